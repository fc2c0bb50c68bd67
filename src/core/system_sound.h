// GxSystemSoundPlayerBase: how the core plays a UI sound. The sound library
// sits above the core, so it implements this and puts it on the core at set-up
// (GxCore::SetSystemSoundPlayer); without one, UI sounds are skipped.
#pragma once

#include <cstdint>

class GxSystemSoundPlayerBase {
public:
    virtual ~GxSystemSoundPlayerBase() = default;

    // Plays UI sound soundIndex of the system configuration; systemVoiceID 0 plays no voice with it.
    virtual void PlaySystemSound(int32_t soundIndex, int32_t systemVoiceID) = 0;
};
