/*
 * Sends object sounds through one replaceable function pointer; the setter turns null into
 * GxPlaySE, so playing needs no null check.
 */
#include "game/dungeon/runtime/vos_object_sound.h"

#include "sound/sound_front.h"

namespace {

VosObjectSoundPlayer g_Player = &GxPlaySE;

}  // namespace

bool VosPlayObjectSound(const GxWString& path) {
    return g_Player(path);
}

VosObjectSoundPlayer VosSetObjectSoundPlayer(VosObjectSoundPlayer player) {
    // Read before the overwrite, so the caller can hand it back later.
    const VosObjectSoundPlayer previous = g_Player;
    g_Player = player != nullptr ? player : &GxPlaySE;
    return previous;
}
