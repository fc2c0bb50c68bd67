// The game widgets this library builds, registered by UI type into the game's
// widget factory (game/core/vos_ui_widgets.h) at set-up, and the mini card
// class the guardian-deck panels of the battle's rules are given.
#pragma once

#include <cstdint>
#include <span>

#include "ui/ui_widget_registry.h"

// One entry per UI type the library builds: 1001, 1003, 1005, 1006.
std::span<const GxUIWidgetCreator> VosGetGameWidgetCreators();
// Registers every creator of the table and installs the drawn mini card;
// false when the factory refused one.
bool VosRegisterGameWidgets(GxUIWidgetFactory& factory);
