/*
 * Holds one sound fully decoded in memory, filled from a file or from PCM the caller supplies.
 * Load obtains an opened decoder, DecodeAll pulls its PCM into a local buffer, and Adopt takes
 * that buffer over together with format, sizes and name. Create and Adopt free the old sound first
 * and, on success, add one reference. Only the reference count and last-use time are atomic, so
 * filling or freeing must not overlap with readers of the data.
 */
#include "sound/decode/wav_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/byte_order.h"
#include "foundation/log.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "platform/sys/clock.h"
#include "sound/decode/sound_loader_file.h"

namespace {

constexpr GxWStringView kAllocationFailed = u"Error/GxWavData::Create バッファの確保に失敗しました(%s)\n";

// The first piece of a whole decode; it doubles while PCM keeps coming.
constexpr uint32_t kFirstPieceBytes = 1u << 20;

// Decodes an opened decoder whole into `data`. The buffer grows as PCM comes,
// up to the length the header states: a damaged header may state any length,
// and only what really decodes is allocated.
bool DecodeAll(GxWavData& data, GxSoundLoaderBase& decoder, const GxWString& name) {
    if (!decoder.FitsSizeBound()) {
        GxPrintSlightError(kAllocationFailed, name);
        return false;
    }
    GxSysWaveFormat format;
    decoder.GetFormat(&format);
    const uint32_t total = decoder.GetTotalBytes();
    std::unique_ptr<uint8_t[]> pcm;
    uint32_t capacity = 0;
    uint32_t size = 0;
    while (size < total) {
        if (size == capacity) {
            // Doubling in 64 bits cannot wrap before the total caps it. A total of 5,000,000 gives
            // capacities of 1,048,576, 2,097,152, 4,194,304 and finally 5,000,000.
            const auto grown = static_cast<uint32_t>(
                std::min<uint64_t>(total, capacity == 0 ? kFirstPieceBytes : uint64_t{capacity} * 2));
            std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[grown]);
            if (!bigger) {
                GxPrintSlightError(kAllocationFailed, name);
                return false;
            }
            if (size > 0) std::memcpy(bigger.get(), pcm.get(), size);
            pcm = std::move(bigger);
            capacity = grown;
        }
        // Asking for all the free space means a full read leaves size equal to capacity, so the
        // next pass grows the buffer. A read that delivers nothing ends the loop and what came
        // before is kept.
        const uint32_t asked = capacity - size;
        uint32_t got = 0;
        decoder.Read(pcm.get() + size, asked, &got);
        size += std::min(got, asked);
        if (got < asked) break;  // the stream ended
    }
    data.Adopt(name, format, std::move(pcm), size);
    decoder.Close();
    return true;
}

}  // namespace

// Clears the reference count, keep flag and last-use time too, which Free leaves alone, so nobody
// may still rely on a reference.
void GxWavData::Reset() {
    m_DataSize = 0;
    m_Data.reset();
    m_LastUse = 0;
    m_Format = GxSysWaveFormat{};
    m_Name.clear();
    m_RefCount = 0;
    m_FrameCount = 0;
    m_Keep = false;
}

void GxWavData::Release() {
    int32_t count = m_RefCount.load();
    // A failed exchange reloads count, so the test against 0 is repeated on the fresh value and
    // racing releases cannot push it negative.
    while (count > 0 && !m_RefCount.compare_exchange_weak(count, count - 1)) {
    }
}

void GxWavData::Free() {
    m_Data.reset();
    m_DataSize = 0;
    m_FrameCount = 0;
    m_Format = GxSysWaveFormat{};
    m_Name.clear();
}

bool GxWavData::Create(const GxWString& name, const GxSysWaveFormat& format, uint32_t bytes) {
    Free();
    std::unique_ptr<uint8_t[]> zeros;
    if (bytes > 0) {
        // The trailing parentheses zero the array. If this fails the old sound is already gone,
        // but the reference count is unchanged.
        zeros.reset(new (std::nothrow) uint8_t[bytes]());
        if (!zeros) {
            GxPrintSlightError(kAllocationFailed, name);
            return false;
        }
    }
    Adopt(name, format, std::move(zeros), bytes);
    return true;
}

void GxWavData::Adopt(const GxWString& name, const GxSysWaveFormat& format, std::unique_ptr<uint8_t[]> pcm,
                      uint32_t bytes) {
    Free();
    m_Data = bytes > 0 ? std::move(pcm) : nullptr;
    m_Format = format;
    m_DataSize = bytes;
    // A partial last frame is not counted: 10 bytes with a block of 4 give 2 frames.
    m_FrameCount = format.blockAlign ? bytes / format.blockAlign : 0;
    AddRef();
    m_Name = GxStringToLower(name);
    Touch();
}

bool GxWavData::Create(const std::string& ansiName, const GxSysWaveFormat& format, uint32_t bytes) {
    return Create(GxAnsiToWide(ansiName), format, bytes);
}

// Every failure returns before Adopt, so the sound held earlier stays in place.
bool GxWavData::Load(const GxWString& name) {
    std::unique_ptr<GxSoundLoaderBase> decoder;
    switch (GxSoundOpenFileLoader(name, decoder)) {
        case GxSoundFileOpen::kOpened:
            return DecodeAll(*this, *decoder, name);
        case GxSoundFileOpen::kFailed:
            return false;
        case GxSoundFileOpen::kUnknownKind:
            break;
    }
    GxPrintSlightError(u"Error/GxWavData::Create 未対応の形式です(%s)\n", name);
    return false;
}

bool GxWavData::Load(const std::string& ansiName) {
    return Load(GxAnsiToWide(ansiName));
}

GxSysWaveFormat* GxWavData::GetFormat(GxSysWaveFormat* out) const {
    if (out) *out = m_Format;
    return out;
}

uint32_t GxWavData::GetLengthMs() const {
    if (m_Format.samplesPerSec == 0) return 0;
    // The product needs 64 bits: at 44100 Hz it passes 32 bits after about 97 seconds. 66150
    // frames at that rate give 1500 ms.
    return static_cast<uint32_t>(uint64_t{m_FrameCount} * 1000 / m_Format.samplesPerSec);
}

void GxWavData::GetSamplePair(int32_t* left, int32_t* right, uint32_t frame) const {
    int32_t l = 0, r = 0;
    const uint32_t bytesPerSample = m_Format.bitsPerSample / 8;
    // Besides the frame range, this makes sure both samples lie inside one block, so the reads
    // below stay within the data.
    if (frame < m_FrameCount && m_Data && (bytesPerSample == 1 || bytesPerSample == 2) &&
        m_Format.channels > 0 && uint64_t{bytesPerSample} * m_Format.channels <= m_Format.blockAlign) {
        const uint8_t* p = m_Data.get() + size_t{frame} * m_Format.blockAlign;
        auto sample = [&](uint32_t channel) -> int32_t {
            const uint8_t* s = p + channel * bytesPerSample;
            // 8-bit PCM is unsigned around 128: 255 gives 127 * 257 = 32639, 128 gives 0 and 0
            // gives -32896, which needs more than 16 bits.
            if (bytesPerSample == 1) return (static_cast<int32_t>(s[0]) - 128) * 257;
            return GxLoadLE<int16_t>(s);
        };
        l = sample(0);
        r = m_Format.channels >= 2 ? sample(1) : l;
    }
    if (left) *left = l;
    if (right) *right = r;
}

void GxWavData::Touch() {
    m_LastUse = GxSysTimeMs();
}
