// The one-shot sound an object's opening or closing plays: the engine's sound
// effect, or a player a test installs to hear what would play.
#pragma once

#include "platform/sys/wide_string.h"

using VosObjectSoundPlayer = bool (*)(const GxWString& path);

// Plays through the installed player (GxPlaySE unless a test set another).
bool VosPlayObjectSound(const GxWString& path);
// Null puts GxPlaySE back; returns the previous player.
VosObjectSoundPlayer VosSetObjectSoundPlayer(VosObjectSoundPlayer player);
