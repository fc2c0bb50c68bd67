// The decoder of Ogg Vorbis files, read through the file layer (loose or
// packed), giving 16-bit PCM.
//   GxSoundLoaderOgg
#pragma once

#include <memory>

#include "foundation/file_handle.h"
#include "platform/audio/vorbis_file.h"
#include "platform/sys/wide_string.h"
#include "sound/decode/sound_loader.h"

class GxSoundLoaderOgg final : public GxSoundLoaderBase {
public:
    // No stream decodes to more frames per byte of its file: a packet gives at
    // most half of the largest block (4,096 frames) and takes at least one
    // byte. Real files stay far below (ten minutes of silence: about 860).
    static constexpr uint64_t kMaxFramesPerFileByte = 4096;

    GxSoundLoaderOgg();
    ~GxSoundLoaderOgg() override;

    bool Open(const GxWString& name);

    void Close() override;
    bool IsOpen() const override { return m_Vorbis.IsOpen(); }
    bool Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) override;
    bool SeekSample(uint32_t frame) override;
    uint32_t TellSample() override;
    bool IsEndOfData() const override { return m_EndOfData; }
    GxSysWaveFormat* GetFormat(GxSysWaveFormat* out) const override;
    uint32_t GetTotalSamples() const override { return m_TotalFrames; }
    uint32_t GetTotalBytes() const override;
    int32_t GetKind() const override { return kKindOgg; }

protected:
    uint64_t GetSizeBound() const override;

private:
    // The decoder's callbacks over the file handle.
    class FileSource final : public GxSysVorbisSource {
    public:
        explicit FileSource(GxFileHandle& file) : m_File(file) {}
        size_t Read(void* buffer, size_t bytes) override;
        int Seek(int64_t offset, int origin) override;
        int64_t Tell() override { return m_File.GetPosition(); }
        int Close() override;

    private:
        GxFileHandle& m_File;
    };

    GxFileHandle m_File;
    FileSource m_Source{m_File};
    GxSysVorbisFile m_Vorbis;
    GxSysWaveFormat m_Format;
    uint32_t m_TotalFrames = 0;
    uint32_t m_FileBytes = 0;
    bool m_EndOfData = false;
};
