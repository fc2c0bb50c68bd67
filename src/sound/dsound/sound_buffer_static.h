// A whole sound in one ring buffer of the sound device, decoded once and then
// playing by itself, once or without end. Its positional operations are
// those of GxSoundBuffer3D.
//   GxSoundBufferStatic
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/sound_buffer.h"
#include "sound/decode/sound_loader.h"
#include "sound/dsound/sound_buffer_3d.h"

class GxSoundBufferStatic : public GxSoundBuffer3D {
public:
    GxSoundBufferStatic();
    ~GxSoundBufferStatic();
    GxSoundBufferStatic(const GxSoundBufferStatic&) = delete;
    GxSoundBufferStatic& operator=(const GxSoundBufferStatic&) = delete;

    // Stops and lets go of the buffer; data bytes and format become 0.
    void ReleaseBuffer();
    // Decodes the whole sound of an open decoder into a new buffer. Positional
    // only when asked and the sound is mono.
    bool Create(GxSoundLoaderBase* decoder, bool want3D);
    // The same for `count` frames from `start` (cut at the end of the sound).
    bool CreateRange(GxSoundLoaderBase* decoder, bool want3D, uint32_t start, uint32_t count);
    bool PlayWith(int32_t loops, uint32_t priority, uint32_t startFrame, int32_t volume, int32_t pan);
    // Loops without end only for -1; any other count plays once.
    bool Play(int32_t loops, uint32_t priority, uint32_t startFrame);
    bool Stop();
    bool IsPlaying();
    // Hundredths of a decibel, set every time.
    bool SetVolume(int32_t volume);
    bool GetVolume(int32_t* volume);
    bool SetPan(int32_t pan);
    bool GetPan(int32_t* pan);
    uint32_t GetBufferBytes();
    // The loop count of the last play; 0 without a buffer.
    int32_t GetLoopCount();

private:
    bool Fill(GxSoundLoaderBase* decoder, bool want3D, uint64_t bytes, const uint32_t* seekTo);
    bool HasBuffer() const;

    uint32_t m_DataBytes = 0;
    std::unique_ptr<GxSysSoundBuffer> m_Buffer;
    GxSysWaveFormat m_Format;
    int32_t m_LoopCount = 0;
};
