/*
 * Passes system sound requests on to the sound front's free functions, and hands out the one
 * shared player, which is built on first use.
 */
#include "sound/system_sound_player.h"

#include "core/file_name_lookups.h"
#include "sound/sound_front.h"

void GxSoundFrontPlayer::PlaySystemSound(int32_t soundIndex, int32_t systemVoiceID) {
    GxPlaySystemSound(soundIndex, systemVoiceID);
}

void GxSoundFrontPlayer::PlaySystemSound(const GxWString& path) {
    GxWString name = path;
    GxResolveSoundFileName(name);
    GxPlaySE(name);
}

GxSoundFrontPlayer& GxSoundGetFrontPlayer() {
    static GxSoundFrontPlayer player;
    return player;
}
