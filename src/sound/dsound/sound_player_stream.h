// A player that streams a file (or a decoded sound) through a stream buffer
// and its thread: the manager's 32 channels. It owns the decoder the buffer
// reads, from the play until the next play or stop.
//   GxSoundPlayerStream
#pragma once

#include <memory>
#include <string>

#include "platform/sys/wide_string.h"
#include "sound/decode/sound_loader.h"
#include "sound/decode/wav_data.h"
#include "sound/dsound/sound_buffer_stream.h"
#include "sound/dsound/sound_player.h"

class GxSoundPlayerStream final : public GxSoundPlayerBase {
public:
    GxSoundPlayerStream() = default;
    ~GxSoundPlayerStream() override;

    // Plays a ".wav" or ".ogg" file from `startMs`, fading in over `fadeInMs`
    // (0: at the volume at once). `loops`: 0 once, n further passes from
    // `loopMs` (from the start when that lies beyond the sound), negative
    // without end. The position and orientation are read from the sources at
    // each 3D update; the forms with vectors keep copies of them.
    bool PlayFromFile(const GxWString& name, int32_t loops, uint32_t priority, int32_t startMs,
                      uint32_t fadeInMs, int32_t volume, int32_t pan, int32_t loopMs, bool want3D,
                      const GxVector3* positionSource, const GxVector3* orientationSource);
    bool PlayFromFile(const std::string& ansiName, int32_t loops, uint32_t priority, int32_t startMs,
                      uint32_t fadeInMs, int32_t volume, int32_t pan, int32_t loopMs, bool want3D,
                      const GxVector3* positionSource, const GxVector3* orientationSource);
    bool PlayFromFile(const GxWString& name, int32_t loops, uint32_t priority, int32_t startMs,
                      uint32_t fadeInMs, int32_t volume, int32_t pan, int32_t loopMs, bool want3D,
                      const GxVector3& position, const GxVector3& orientation);
    bool PlayFromMemory(GxWavData* data, int32_t loops, uint32_t priority, int32_t startMs, uint32_t fadeInMs,
                        int32_t volume, int32_t pan, int32_t loopMs, bool want3D,
                        const GxVector3* positionSource, const GxVector3* orientationSource);
    bool PlayFromMemory(GxWavData* data, int32_t loops, uint32_t priority, int32_t startMs, uint32_t fadeInMs,
                        int32_t volume, int32_t pan, int32_t loopMs, bool want3D, const GxVector3& position,
                        const GxVector3& orientation);

    // Stops, ends the buffer's thread and lets go of the decoder.
    bool Stop() override;
    bool SetPan(int32_t pan) override { return m_Buffer.SetPan(pan); }
    bool GetVolume(int32_t* volume) override { return m_Buffer.GetVolume(volume); }
    bool GetPan(int32_t* pan) override { return m_Buffer.GetPan(pan); }
    // The passes still to play.
    int32_t GetLoopCount() override { return m_Buffer.GetRemainingLoops(); }
    bool IsPlaying() override { return m_Buffer.IsPlaying(); }

    GxSoundBufferStream& GetBuffer() { return m_Buffer; }

protected:
    GxSoundBuffer3D& Positional() override { return m_Buffer; }
    bool ApplyVolume(int32_t volume) override { return m_Buffer.SetVolume(volume); }

private:
    bool PlayDecoder(std::unique_ptr<GxSoundLoaderBase> decoder, GxWStringView seekError,
                     const GxWString& name, int32_t loops, uint32_t priority, int32_t startMs,
                     uint32_t fadeInMs, int32_t volume, int32_t pan, int32_t loopMs, bool want3D,
                     const GxVector3* positionSource, const GxVector3* orientationSource);

    // Declared before the buffer, so the buffer (and its thread) goes first.
    std::unique_ptr<GxSoundLoaderBase> m_Decoder;
    GxSoundBufferStream m_Buffer;
};
