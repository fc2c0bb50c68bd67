// The sound front as the libraries below the sound reach it: the core plays
// UI sounds through GxSystemSoundPlayerBase (an actor's sound action), the
// animation library plays its motions' sound keys through
// GxNcSystemSoundPlayer. The program puts this player on both at its start.
//   GxSoundFrontPlayer, GxSoundGetFrontPlayer
#pragma once

#include <cstdint>

#include "anim2d/nc_callback.h"
#include "core/system_sound.h"

class GxSoundFrontPlayer final : public GxSystemSoundPlayerBase, public GxNcSystemSoundPlayer {
public:
    // GxPlaySystemSound.
    void PlaySystemSound(int32_t soundIndex, int32_t systemVoiceID) override;
    // A sound file as a one-shot at the effects' volume; a name without its
    // extension gets the one of the file that exists (".ogg", then ".wav").
    void PlaySystemSound(const GxWString& path) override;
};

GxSoundFrontPlayer& GxSoundGetFrontPlayer();
