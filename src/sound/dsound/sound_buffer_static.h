// A whole sound in one ring buffer of the sound device, decoded once and then
// playing by itself, once or without end.
//   GxSoundBufferStatic
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/math_vector.h"
#include "foundation/object_base.h"
#include "platform/audio/sound_buffer.h"
#include "sound/decode/sound_loader.h"

class GxSoundBufferStatic {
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

    // Positional values are stored here and reach the buffer with Commit3D.
    // All answer false for a buffer that is not positional; the distance and
    // cone-angle getters only report that and leave their output alone.
    bool Set3DPosition(const GxVector3& position);
    bool Get3DPosition(GxVector3* position);
    bool SetMinDistance(float distance);
    bool GetMinDistance(float* distance);
    bool SetMaxDistance(float distance);
    bool GetMaxDistance(float* distance);
    bool SetConeAngle(uint32_t inside, uint32_t outside);
    bool GetConeAngle(uint32_t* inside, uint32_t* outside);
    bool SetConeOrientation(const GxVector3& orientation);
    bool GetConeOrientation(GxVector3* orientation);
    bool Commit3D(bool immediate);

private:
    bool Fill(GxSoundLoaderBase* decoder, bool want3D, uint64_t bytes, const uint32_t* seekTo);
    bool HasBuffer() const;

    GxMutex m_Mutex;
    uint32_t m_DataBytes = 0;
    std::unique_ptr<GxSysSoundBuffer> m_Buffer;
    GxSysWaveFormat m_Format;
    int32_t m_LoopCount = 0;
    bool m_Is3D = false;
    GxSysSound3DParams m_3D;
};
