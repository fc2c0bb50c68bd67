// The sound service gxplayer lends the core (core/core_services.h): the
// voice back end, the ring-buffer back end and the movie slots, each started,
// updated and shut down where the core asks. Both back ends start with
// positional sound off. The set-up and the release empty the sound front's
// character-voice table and voice test.
//   GxPlayerSound
#pragma once

#include "core/core_services.h"

class GxPlayerSound final : public GxSoundSystemBase {
public:
    bool AudioInit() override;
    bool SoundInit(GxWindowHandle window) override;
    bool MovieInit() override;
    void AudioUpdate() override;
    void SoundUpdate() override;
    void AudioUpdate3D() override;
    void SoundUpdate3D() override;
    void MovieUpdateAll() override;
    bool ChangesByItself() override;
    int32_t SuspendIdleOutput() override;
    void ResetFrontGlobals() override;
    void SoundTerm() override;
    void AudioTerm() override;
    void MovieTerm() override;
};
