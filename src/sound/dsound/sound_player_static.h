// A player of a whole decoded sound in a static buffer: the manager's fixed
// static players and its one-shot effects. The buffer holds its own copy of
// the samples, so the source may go once the play has started.
//   GxSoundPlayerStatic
#pragma once

#include <string>

#include "platform/sys/wide_string.h"
#include "sound/decode/sound_loader.h"
#include "sound/decode/sound_loader_memory.h"
#include "sound/decode/wav_data.h"
#include "sound/dsound/sound_buffer_static.h"
#include "sound/dsound/sound_player.h"

class GxSoundPlayerStatic final : public GxSoundPlayerBase {
public:
    GxSoundPlayerStatic() = default;
    ~GxSoundPlayerStatic() override;

    // Plays a ".wav" or ".ogg" file from `startMs`, fading in over `fadeInMs`
    // (0: at the volume at once). Loops without end only for `loops` -1. The
    // position and orientation are read from the sources at each 3D update;
    // the forms with vectors keep copies of them.
    bool PlayFromFile(const GxWString& name, int32_t loops, uint32_t priority, int32_t startMs,
                      uint32_t fadeInMs, int32_t volume, int32_t pan, bool want3D,
                      const GxVector3* positionSource, const GxVector3* orientationSource);
    bool PlayFromFile(const std::string& ansiName, int32_t loops, uint32_t priority, int32_t startMs,
                      uint32_t fadeInMs, int32_t volume, int32_t pan, bool want3D,
                      const GxVector3* positionSource, const GxVector3* orientationSource);
    bool PlayFromFile(const GxWString& name, int32_t loops, uint32_t priority, int32_t startMs,
                      uint32_t fadeInMs, int32_t volume, int32_t pan, bool want3D, const GxVector3& position,
                      const GxVector3& orientation);
    bool PlayFromMemory(GxWavData* data, int32_t loops, uint32_t priority, int32_t startMs, uint32_t fadeInMs,
                        int32_t volume, int32_t pan, bool want3D, const GxVector3* positionSource,
                        const GxVector3* orientationSource);
    bool PlayFromMemory(GxWavData* data, int32_t loops, uint32_t priority, int32_t startMs, uint32_t fadeInMs,
                        int32_t volume, int32_t pan, bool want3D, const GxVector3& position,
                        const GxVector3& orientation);
    // Plays `lengthMs` of the sound from `startMs` (cut at its end).
    bool PlayFromMemoryRange(GxWavData* data, int32_t loops, uint32_t priority, int32_t startMs,
                             int32_t lengthMs, uint32_t fadeInMs, int32_t volume, int32_t pan, bool want3D,
                             const GxVector3* positionSource, const GxVector3* orientationSource);

    bool Stop() override;
    bool SetPan(int32_t pan) override { return m_Buffer.SetPan(pan); }
    bool GetVolume(int32_t* volume) override { return m_Buffer.GetVolume(volume); }
    bool GetPan(int32_t* pan) override { return m_Buffer.GetPan(pan); }
    int32_t GetLoopCount() override { return m_Buffer.GetLoopCount(); }
    bool IsPlaying() override { return m_Buffer.IsPlaying(); }

    GxSoundBufferStatic& GetBuffer() { return m_Buffer; }

protected:
    GxSoundBuffer3D& Positional() override { return m_Buffer; }
    bool ApplyVolume(int32_t volume) override { return m_Buffer.SetVolume(volume); }
    // A finished sound's samples are let go.
    void OnIdle() override;

private:
    // Opens the decoder on the sound, with the message of a refusal.
    static bool OpenMemory(GxSoundLoaderMemory& decoder, GxWavData* data);
    bool PlayDecoder(GxSoundLoaderBase& decoder, GxWStringView seekError, const GxWString& name,
                     int32_t loops, uint32_t priority, int32_t startMs, uint32_t fadeInMs, int32_t volume,
                     int32_t pan, bool want3D, const GxVector3* positionSource,
                     const GxVector3* orientationSource);

    GxSoundBufferStatic m_Buffer;
};
