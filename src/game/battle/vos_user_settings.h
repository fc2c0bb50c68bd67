// VosGetUserConfig: the card game's settings as the battle reads them (battle
// speed, voices, card reverse, click waits). The module core puts its own
// record in place; tests put theirs.
#pragma once

#include "game/core/vos_user_config.h"

// Null puts the built-in defaults back. Returns the previous one.
VosUserConfig& VosGetUserConfig();
VosUserConfig* VosSetUserConfig(VosUserConfig* config);
