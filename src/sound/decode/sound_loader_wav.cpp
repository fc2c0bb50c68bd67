#include "sound/decode/sound_loader_wav.h"

#include <cstring>

#include "foundation/byte_order.h"
#include "foundation/log.h"

namespace {

bool HasTag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

}  // namespace

bool GxSoundLoaderWav::Open(const GxWString& name) {
    Close();
    if (!GxFileOpen(m_File, name)) return false;

    uint8_t riff[20] = {};
    if (GxFileRead(riff, sizeof riff, m_File) != sizeof riff || !HasTag(riff, "RIFF") ||
        !HasTag(riff + 8, "WAVE") || !HasTag(riff + 12, "fmt ")) {
        GxFileClose(m_File);
        GxPrintSlightError(u"Error/GxSoundLoaderWav::Open riffヘッダが見つかりません(%s)\n", name);
        return false;
    }
    const uint32_t riffSize = GxLoadLE<uint32_t>(riff + 4);
    const uint32_t formatSize = GxLoadLE<uint32_t>(riff + 16);

    uint8_t fmt[16] = {};
    bool formatRead = GxFileRead(fmt, sizeof fmt, m_File) == sizeof fmt;
    GxSysWaveFormat f;
    f.formatTag = GxLoadLE<uint16_t>(fmt);
    f.channels = GxLoadLE<uint16_t>(fmt + 2);
    f.samplesPerSec = GxLoadLE<uint32_t>(fmt + 4);
    f.avgBytesPerSec = GxLoadLE<uint32_t>(fmt + 8);
    f.blockAlign = GxLoadLE<uint16_t>(fmt + 12);
    f.bitsPerSample = GxLoadLE<uint16_t>(fmt + 14);
    f.extraSize = 0;
    // A block or rate of 0 describes no sound and would divide by zero later.
    if (!formatRead || f.formatTag != kGxSysWaveFormatPcm || f.blockAlign == 0 || f.samplesPerSec == 0) {
        GxFileClose(m_File);
        GxPrintSlightError(
            u"Error/GxSoundLoaderWav::Open PCMWAVEFORMATヘッダが読み込めませんでした。未対応の形式です(%s)\n",
            name);
        return false;
    }
    m_Format = f;

    // The chunks after "fmt ". Positions are 64-bit and the scan ends at the
    // end of the file or at a short header, so no declared size can make it
    // loop or run past the file.
    const uint64_t fileSize = m_File.GetSize();
    const uint64_t riffEnd = uint64_t{riffSize} + 8;
    uint64_t position = 20 + uint64_t{formatSize};
    while (position < riffEnd && position < fileSize) {
        uint8_t header[8];
        if (!GxFileSeek(m_File, static_cast<int64_t>(position), 0) ||
            GxFileRead(header, sizeof header, m_File) != sizeof header) {
            break;
        }
        const uint32_t chunkSize = GxLoadLE<uint32_t>(header + 4);
        if (HasTag(header, "data")) {
            m_DataStart = static_cast<uint32_t>(position + 8);
            // A chunk that declares more than the file holds is read as far as
            // the file goes.
            const uint64_t held = fileSize - (position + 8);
            m_DataSize = chunkSize <= held ? chunkSize : static_cast<uint32_t>(held);
            m_DataSize -= m_DataSize % f.blockAlign;
            m_Remaining = m_DataSize;
            return true;
        }
        position += uint64_t{chunkSize} + 8;  // no pad byte after an odd-sized chunk
    }
    GxFileClose(m_File);
    GxPrintSlightError(
        u"Error/GxSoundLoaderWav::Open dataチャンクが見つかりません。ファイルが壊れています(%s)\n", name);
    return false;
}

void GxSoundLoaderWav::Close() {
    if (m_File.IsOpen()) GxFileClose(m_File);
    m_DataStart = m_DataSize = m_Remaining = 0;
    m_LoopPos = 0;
    m_Format = GxSysWaveFormat{};
}

bool GxSoundLoaderWav::Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!IsOpen()) return false;
    uint32_t want = bytes < m_Remaining ? bytes : m_Remaining;
    uint32_t got = want ? GxFileRead(buffer, want, m_File) : 0;
    m_Remaining -= got;
    if (bytesRead) *bytesRead = got;
    return true;
}

bool GxSoundLoaderWav::SeekSample(uint32_t frame) {
    if (!IsOpen()) return false;
    const uint64_t byte = uint64_t{frame} * m_Format.blockAlign;
    if (byte > m_DataSize || !GxFileSeek(m_File, static_cast<int64_t>(m_DataStart + byte), 0)) return false;
    m_Remaining = m_DataSize - static_cast<uint32_t>(byte);
    return true;
}

uint32_t GxSoundLoaderWav::TellSample() {
    if (!IsOpen()) return 0;
    return (m_DataSize - m_Remaining) / m_Format.blockAlign;
}

GxSysWaveFormat* GxSoundLoaderWav::GetFormat(GxSysWaveFormat* out) const {
    if (out) *out = m_Format;
    return out;
}
