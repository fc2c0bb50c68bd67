// Inside the sound front: the back end a call goes to, the volumes of each
// kind of sound in both back ends' units, the records and the settings it
// reads, and the argument checks. Not for other folders.
//   GxFrontVolume, GxFrontBackEnd, GxFrontConfig, GxFrontData, GxFrontCheckTrack,
//   GxFrontLoopCount, GxFrontTime
#pragma once

#include <cstdint>

#include "core/user_config_base.h"
#include "platform/sys/wide_string.h"

// Channels of the front (see sound_front.h).
inline constexpr int32_t kGxChannelBGV = 2;
inline constexpr int32_t kGxChannelBGV2 = 3;
inline constexpr int32_t kGxChannelSETrack = 4;
inline constexpr int32_t kGxChannelSETest = 8;
inline constexpr int32_t kGxChannelVoiceTrack = 10;
inline constexpr int32_t kGxChannelVoiceTest = 14;
inline constexpr int32_t kGxChannelSystemVoice = 15;
inline constexpr int32_t kGxChannelSystemVoiceTest = 16;
inline constexpr int32_t kGxChannelCharacterVoice = 17;
// Records 0-7 of the character-voice table are assigned; the ninth is not.
inline constexpr int32_t kGxAssignedCharacterVoices = 8;

// A volume in both units: linear for the voice back end, hundredths of a
// decibel for the ring-buffer back end.
struct GxFrontVolume {
    float m_Linear = 0.0f;
    int32_t m_Attenuation = GxUserConfigBase::kSilentAttenuation;
};

// The back end a call goes to, read from the system configuration's flags
// when it is made: sound disabled wins, else the voice back end when chosen,
// else the ring-buffer back end. Every operation answers false while disabled.
class GxFrontBackEnd {
public:
    static GxFrontBackEnd Active();

    bool IsEnabled() const { return m_Enabled; }
    bool IsPlaying(int32_t channel) const;
    // loop is the number of further passes (0 once, negative endless).
    bool PlayStream(int32_t channel, const GxWString& name, int32_t loop, uint32_t startMs, uint32_t fadeInMs,
                    const GxFrontVolume& volume, uint32_t loopMs) const;
    // From the start, once, without a fade.
    bool PlayOnce(int32_t channel, const GxWString& name, const GxFrontVolume& volume) const;
    bool PlayBGM(const GxWString& name, int32_t loop, uint32_t startMs, uint32_t fadeInMs,
                 const GxFrontVolume& volume, uint32_t loopMs) const;
    bool PlayOneShot(const GxWString& name, const GxFrontVolume& volume) const;
    bool SetVolume(int32_t channel, const GxFrontVolume& volume) const;
    // Sets the volume only when the channel plays.
    void RefreshVolume(int32_t channel, const GxFrontVolume& volume) const;
    bool Stop(int32_t channel) const;
    bool FadeOut(int32_t channel, uint32_t ms) const;
    bool StopBGM(uint32_t ms) const;
    bool StopOneShots() const;

private:
    bool m_Enabled = false;
    bool m_Voice = false;
};

// The user settings (their defaults while the core has none).
const GxUserConfigBase& GxFrontConfig();
// The game data whose records the front keeps; null while the core has none.
GxUserDataBase* GxFrontData();

// The volumes of each kind of sound.
GxFrontVolume GxFrontBGMVolume();
GxFrontVolume GxFrontBGVVolume(bool silent);
GxFrontVolume GxFrontSEVolume();
GxFrontVolume GxFrontSystemVoiceVolume();
// The slot must lie in 0-31.
GxFrontVolume GxFrontSlotVolume(int32_t slot);

// False, with a slight error naming the caller, for a track outside 0-3.
bool GxFrontCheckTrack(int32_t track, GxWStringView caller);
// Plays (0 endless) as the further passes the back ends take.
int32_t GxFrontLoopCount(int32_t plays);
// A time in milliseconds as the back ends take it; a negative one is 0.
uint32_t GxFrontTime(int32_t ms);
