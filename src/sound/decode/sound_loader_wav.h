// The decoder of RIFF WAVE files with integer PCM data, read through the file
// layer (loose or packed).
//   GxSoundLoaderWav
#pragma once

#include "foundation/file_handle.h"
#include "platform/sys/wide_string.h"
#include "sound/decode/sound_loader.h"

class GxSoundLoaderWav final : public GxSoundLoaderBase {
public:
    GxSoundLoaderWav() = default;
    ~GxSoundLoaderWav() override { Close(); }

    // Closes what is open, opens the file and finds its format and data
    // chunks; true when ready to read.
    bool Open(const GxWString& name);

    void Close() override;
    bool IsOpen() const override { return m_File.IsOpen(); }
    bool Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) override;
    bool SeekSample(uint32_t frame) override;
    uint32_t TellSample() override;
    bool IsEndOfData() const override { return IsOpen() && m_Remaining == 0; }
    GxSysWaveFormat* GetFormat(GxSysWaveFormat* out) const override;
    uint32_t GetTotalSamples() const override {
        return m_Format.blockAlign ? m_DataSize / m_Format.blockAlign : 0;
    }
    uint32_t GetTotalBytes() const override { return m_DataSize; }
    int32_t GetKind() const override { return kKindWav; }

private:
    GxFileHandle m_File;
    uint32_t m_DataStart = 0;
    uint32_t m_DataSize = 0;
    uint32_t m_Remaining = 0;
    GxSysWaveFormat m_Format;
};
