// The decoder interface every player reads PCM through, with the rules its
// three kinds share (the loop position, the length in milliseconds, the size
// bound of a whole decode).
//   GxSoundLoaderBase
#pragma once

#include <cstdint>

#include "platform/audio/audio_format.h"

class GxSoundLoaderBase {
public:
    enum Kind : int32_t { kKindNone = 0, kKindMemory = 1, kKindWav = 2, kKindOgg = 4 };

    GxSoundLoaderBase() = default;
    // Each kind closes in its own destructor.
    virtual ~GxSoundLoaderBase() = default;
    GxSoundLoaderBase(const GxSoundLoaderBase&) = delete;
    GxSoundLoaderBase& operator=(const GxSoundLoaderBase&) = delete;

    // Releases the source; safe when nothing is open.
    virtual void Close() {}
    virtual bool IsOpen() const = 0;
    // Copies up to `bytes` of PCM from the read position. True whenever the
    // decoder is open, also when fewer bytes (or none) came.
    virtual bool Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) = 0;
    // False when not open or the frame lies beyond the end.
    virtual bool SeekSample(uint32_t frame) = 0;
    virtual uint32_t TellSample() = 0;
    virtual bool IsEndOfData() const = 0;
    virtual GxSysWaveFormat* GetFormat(GxSysWaveFormat* out) const = 0;
    virtual uint32_t GetTotalSamples() const = 0;
    virtual uint32_t GetTotalBytes() const = 0;
    virtual int32_t GetKind() const { return kKindNone; }

    void SetLoopPos(uint32_t frame) { m_LoopPos = frame; }
    // The stored loop position, or 0 when it lies beyond the loop limit.
    uint32_t GetLoopPos() const { return m_LoopPos > GetLoopLimit() ? 0 : m_LoopPos; }
    uint32_t GetLoopLimit() const { return GetTotalSamples(); }
    // Total bytes x 1000 / block / rate; 0 when the rate or the block is 0.
    uint32_t GetLengthMs() const;

    // Whether a decode of the whole sound may be allocated: the total bytes do
    // not exceed what the source can plausibly hold (a damaged header can
    // declare any size).
    bool FitsSizeBound() const { return GetTotalBytes() <= GetSizeBound(); }

protected:
    // The most PCM bytes the source can hold; the kinds that read files derive
    // it from the file's size.
    virtual uint64_t GetSizeBound() const { return GetTotalBytes(); }

    uint32_t m_LoopPos = 0;
};
