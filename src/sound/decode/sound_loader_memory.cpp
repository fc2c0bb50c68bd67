/*
 * Plays PCM straight out of a sound held in memory, copying from its buffer and keeping only a
 * read position of its own. Open takes a reference and Close gives it back; reads also touch the
 * sound, so its last use follows the playing.
 */
#include "sound/decode/sound_loader_memory.h"

#include <cstring>

bool GxSoundLoaderMemory::Open(GxWavData* source) {
    if (!source || !source->GetData() || source->GetDataSize() == 0) return false;
    // Close also resets the loop position, so a caller has to set that after Open.
    Close();
    source->GetFormat(&m_Format);
    m_Position = 0;
    m_Total = m_Remaining = source->GetDataSize();
    m_Source = source;
    m_Source->AddRef();
    m_Source->Touch();
    return true;
}

void GxSoundLoaderMemory::Close() {
    if (m_Source) m_Source->Release();
    m_Source = nullptr;
    m_Position = m_Total = m_Remaining = 0;
    m_LoopPos = 0;
    m_Format = GxSysWaveFormat{};
}

bool GxSoundLoaderMemory::Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!m_Source) return false;
    uint32_t n = bytes < m_Remaining ? bytes : m_Remaining;
    if (n > 0) std::memcpy(buffer, m_Source->GetData() + m_Position, n);
    // Position and remaining change together: their sum stays the total.
    m_Position += n;
    m_Remaining -= n;
    m_Source->Touch();
    if (bytesRead) *bytesRead = n;
    return true;
}

bool GxSoundLoaderMemory::SeekSample(uint32_t frame) {
    if (!m_Source) return false;
    // Multiplied in 64 bits, so a huge frame number cannot wrap round to a valid offset. The end
    // itself is accepted.
    const uint64_t byte = uint64_t{frame} * m_Format.blockAlign;
    if (byte > m_Total) return false;
    m_Position = static_cast<uint32_t>(byte);
    m_Remaining = m_Total - m_Position;
    return true;
}

GxSysWaveFormat* GxSoundLoaderMemory::GetFormat(GxSysWaveFormat* out) const {
    if (out) *out = m_Format;
    return out;
}
