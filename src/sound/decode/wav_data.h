// A whole sound decoded into memory, shared by name through the sound cache.
//   GxWavData
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_format.h"
#include "platform/sys/wide_string.h"

class GxWavData {
public:
    GxWavData() = default;
    ~GxWavData() = default;
    GxWavData(const GxWavData&) = delete;
    GxWavData& operator=(const GxWavData&) = delete;

    // Every field zero and the name empty; frees the data.
    void Reset();
    void AddRef() { ++m_RefCount; }
    // Counts down while above 0; never deletes (the cache does).
    void Release();
    int32_t GetRefCount() const { return m_RefCount; }
    // Frees the data; the format, sizes and name are reset.
    void Free();

    // Frees, then allocates `bytes` zero-filled for the format, takes one
    // reference, stores the lower-cased name and touches. False (with the
    // allocation message) when the memory cannot be had.
    bool Create(const GxWString& name, const GxSysWaveFormat& format, uint32_t bytes);
    bool Create(const std::string& ansiName, const GxSysWaveFormat& format, uint32_t bytes);
    // As Create, keeping `bytes` of PCM already decoded into `pcm`.
    void Adopt(const GxWString& name, const GxSysWaveFormat& format, std::unique_ptr<uint8_t[]> pcm,
               uint32_t bytes);
    // Decodes a whole ".wav" or ".ogg" file. The data holds what decodes, at
    // most the length the file states.
    bool Load(const GxWString& name);
    bool Load(const std::string& ansiName);

    GxSysWaveFormat* GetFormat(GxSysWaveFormat* out) const;
    const uint8_t* GetData() const { return m_Data.get(); }
    uint8_t* GetData() { return m_Data.get(); }
    uint32_t GetSampleCount() const { return m_FrameCount; }
    // Frames x 1000 / rate; 0 when the rate is 0.
    uint32_t GetLengthMs() const;
    // The frame's two samples on a 16-bit scale (mono: the same in both);
    // 8-bit samples are centred and scaled by 257. Zero outside the sound.
    void GetSamplePair(int32_t* left, int32_t* right, uint32_t frame) const;
    void Touch();
    const GxWString& GetName() const { return m_Name; }
    uint32_t GetDataSize() const { return m_DataSize; }
    void SetKeep(bool keep) { m_Keep = keep; }
    bool IsKept() const { return m_Keep; }
    uint32_t GetLastUseTime() const { return m_LastUse; }

private:
    uint32_t m_DataSize = 0;
    std::unique_ptr<uint8_t[]> m_Data;
    // Touched by a stream thread's reads while the main thread asks.
    std::atomic<uint32_t> m_LastUse{0};
    GxSysWaveFormat m_Format;
    GxWString m_Name;
    std::atomic<int32_t> m_RefCount{0};
    uint32_t m_FrameCount = 0;
    bool m_Keep = false;
};
