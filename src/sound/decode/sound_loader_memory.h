// The decoder over a sound already decoded into memory. While open it holds a
// reference on the sound, so the cache cannot purge it under a player.
//   GxSoundLoaderMemory
#pragma once

#include "sound/decode/sound_loader.h"
#include "sound/decode/wav_data.h"

class GxSoundLoaderMemory final : public GxSoundLoaderBase {
public:
    GxSoundLoaderMemory() = default;
    ~GxSoundLoaderMemory() override { Close(); }

    // False when the source is null or holds no data.
    bool Open(GxWavData* source);

    void Close() override;
    bool IsOpen() const override { return m_Source != nullptr; }
    bool Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) override;
    bool SeekSample(uint32_t frame) override;
    uint32_t TellSample() override { return m_Format.blockAlign ? m_Position / m_Format.blockAlign : 0; }
    bool IsEndOfData() const override { return IsOpen() && m_Remaining == 0; }
    GxSysWaveFormat* GetFormat(GxSysWaveFormat* out) const override;
    uint32_t GetTotalSamples() const override {
        return m_Format.blockAlign ? m_Total / m_Format.blockAlign : 0;
    }
    uint32_t GetTotalBytes() const override { return m_Total; }
    int32_t GetKind() const override { return kKindMemory; }

private:
    uint32_t m_Position = 0;
    uint32_t m_Total = 0;
    uint32_t m_Remaining = 0;
    GxWavData* m_Source = nullptr;
    GxSysWaveFormat m_Format;
};
