/*
 * Decodes an Ogg Vorbis file piece by piece through a decoder library that reads the file by way
 * of FileSource. Open refuses streams that cannot be sought or played, and only then fills in the
 * format, the length and the file size that the other methods rely on. Read and SeekSample share
 * the end flag: a read that runs dry sets it, a successful seek clears it.
 */
#include "sound/decode/sound_loader_ogg.h"

#include <algorithm>
#include <limits>

#include "foundation/log.h"

size_t GxSoundLoaderOgg::FileSource::Read(void* buffer, size_t bytes) {
    size_t total = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (total < bytes) {
        // Pieces of at most 1 GiB keep the size within the 32 bits the file layer takes.
        auto piece = static_cast<uint32_t>(std::min<size_t>(bytes - total, 1u << 30));
        uint32_t got = GxFileRead(out + total, piece, m_File);
        total += got;
        // A short piece means the file has no more to give, so the loop must not ask again.
        if (got < piece) break;
    }
    return total;
}

int GxSoundLoaderOgg::FileSource::Seek(int64_t offset, int origin) {
    // The origins are those of fseek: 0 from the start, 1 from the current position, 2 from the
    // end.
    if (origin < 0 || origin > 2) return -1;
    if (GxFileSeek(m_File, offset, origin)) return 0;
    GxPrintSlightError(u"Error/GxSoundLoaderOgg::CallbackSeek Failed\n");
    return -1;
}

int GxSoundLoaderOgg::FileSource::Close() {
    if (!m_File.IsOpen()) return -1;
    GxFileClose(m_File);
    return 0;
}

GxSoundLoaderOgg::GxSoundLoaderOgg() = default;

GxSoundLoaderOgg::~GxSoundLoaderOgg() {
    Close();
}

bool GxSoundLoaderOgg::Open(const GxWString& name) {
    Close();
    if (!GxFileOpen(m_File, name)) {
        GxPrintSlightError(u"Error/GxSoundLoaderOgg::Open ファイルのオープンに失敗しました(%s)\n", name);
        return false;
    }
    if (!m_Vorbis.Open(m_Source)) {
        // Works whether or not the failed open has closed the file already, since the source's
        // Close leaves a closed file alone.
        m_Source.Close();
        GxPrintSlightError(u"Error/GxSoundLoaderOgg::OpenStream ファイルのオープンに失敗しました\n");
        return false;
    }
    if (!m_Vorbis.IsSeekable()) {
        m_Vorbis.Clear();
        GxPrintSlightError(u"Error/GxSoundLoaderOgg::OpenStream シーク可能なファイルではありません\n");
        return false;
    }
    // A stream the mixer cannot play is refused here: its channel count would
    // also size a whole decode (217 channels: gigabytes from a few kilobytes).
    const int32_t channels = m_Vorbis.Channels();
    const int32_t rate = m_Vorbis.Rate();
    // The values are clamped before the casts, which could otherwise turn 65,537 channels into 1.
    // As 3 channels are clamped to 2 here, the test below looks at the unclamped count as well.
    const GxSysWaveFormat format = GxSysMakePcmFormat(static_cast<uint16_t>(std::clamp(channels, 0, 2)),
                                                      static_cast<uint32_t>(std::max(rate, 0)), 16);
    if (channels < 1 || channels > 2 || !GxSysIsPlayableFormat(format)) {
        m_Vorbis.Clear();
        GxPrintSlightError(u"Error/GxSoundLoaderOgg::OpenStream 再生できない形式です(channels:%d,rate:%d)\n",
                           channels, rate);
        return false;
    }
    m_Format = format;
    const int64_t total = m_Vorbis.PcmTotal();
    // A negative total, the library's way to report an error, becomes a length of 0.
    m_TotalFrames =
        static_cast<uint32_t>(std::clamp<int64_t>(total, 0, std::numeric_limits<uint32_t>::max()));
    m_FileBytes = m_File.GetSize();
    m_EndOfData = false;
    return true;
}

void GxSoundLoaderOgg::Close() {
    m_Vorbis.Clear();  // closes the file through the source
    if (m_File.IsOpen()) GxFileClose(m_File);
    m_Format = GxSysWaveFormat{};
    m_TotalFrames = 0;
    m_FileBytes = 0;
    m_LoopPos = 0;
    m_EndOfData = false;
}

bool GxSoundLoaderOgg::Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!IsOpen()) return false;
    auto* out = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < bytes) {
        int ask = static_cast<int>(std::min<uint32_t>(bytes - done, 1u << 30));
        long got = m_Vorbis.Read(out + done, ask);
        // Zero is the end and a negative value an error; both end the sound. A read that stops
        // exactly at the last frame does not come here, so the end flag is set only by the next
        // one.
        if (got <= 0) {
            m_EndOfData = true;
            break;
        }
        done += static_cast<uint32_t>(got);
    }
    if (bytesRead) *bytesRead = done;
    return true;
}

bool GxSoundLoaderOgg::SeekSample(uint32_t frame) {
    if (!IsOpen() || m_Vorbis.PcmSeek(frame) != 0) return false;
    // Cleared even when the seek lands on the very end; the next read sets it again.
    m_EndOfData = false;
    return true;
}

uint32_t GxSoundLoaderOgg::TellSample() {
    int64_t at = m_Vorbis.PcmTell();
    return static_cast<uint32_t>(std::clamp<int64_t>(at, 0, std::numeric_limits<uint32_t>::max()));
}

GxSysWaveFormat* GxSoundLoaderOgg::GetFormat(GxSysWaveFormat* out) const {
    if (out) *out = m_Format;
    return out;
}

uint32_t GxSoundLoaderOgg::GetTotalBytes() const {
    // Two bytes a sample, held at the 32-bit maximum: 2,000,000,000 stereo frames would be
    // 8,000,000,000 bytes and give 4,294,967,295.
    uint64_t bytes = uint64_t{m_TotalFrames} * m_Format.channels * 2;
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, std::numeric_limits<uint32_t>::max()));
}

uint64_t GxSoundLoaderOgg::GetSizeBound() const {
    // For example, a mono file of 10,000 bytes may hold at most 10,000 x 4096 x 2 = 81,920,000
    // bytes of PCM.
    return uint64_t{m_FileBytes} * kMaxFramesPerFileByte * m_Format.blockAlign;
}
