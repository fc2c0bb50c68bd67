/*
 * Grows and trims a zeroed byte block for appending. Append asks Reserve for room, Reserve goes
 * through Resize when the block is too small, and Resize copies the old bytes into a new block, so
 * pointers from GetData don't survive growth.
 */
#include "foundation/auto_extend_bin_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

bool GxAutoExtendBinBuffer::Resize(uint32_t capacity) {
    std::unique_ptr<uint8_t[]> block = capacity > 0 ? std::make_unique<uint8_t[]>(capacity) : nullptr;
    uint32_t kept = std::min(capacity, m_Size);
    if (kept > 0) std::memcpy(block.get(), m_Data.get(), kept);
    m_Data = std::move(block);
    m_Size = capacity;
    m_UsedSize = std::min(m_UsedSize, capacity);
    return m_Data != nullptr;
}

bool GxAutoExtendBinBuffer::Reserve(uint32_t capacity) {
    if (m_Size < capacity) {
        // Half again of what is needed, without wrapping past the 32-bit size.
        uint64_t grown = uint64_t{capacity} + capacity / 2;
        return Resize(static_cast<uint32_t>(std::min<uint64_t>(grown, std::numeric_limits<uint32_t>::max())));
    }
    return m_Data != nullptr;
}

uint32_t GxAutoExtendBinBuffer::SetUsedSize(uint32_t used) {
    m_UsedSize = m_Data ? std::min(used, m_Size) : 0;
    return m_UsedSize;
}

// Allocate and Free of the base may have shrunk the block under the used size.
uint32_t GxAutoExtendBinBuffer::GetUsedSize() const {
    return std::min(m_UsedSize, m_Size);
}

void GxAutoExtendBinBuffer::Clear() {
    GxZeroBytes(m_Data.get(), m_Size);
}

void GxAutoExtendBinBuffer::Reset() {
    Clear();
    m_UsedSize = 0;
}

bool GxAutoExtendBinBuffer::Append(const void* data, uint32_t size) {
    uint32_t used = GetUsedSize();
    // Compared by subtraction, as used + size could wrap: 2 + 0xFFFFFFFF gives 1, which Reserve
    // would accept before the copy.
    if (size > std::numeric_limits<uint32_t>::max() - used) return false;
    // data must not point into this block, which Reserve may free. Zero bytes onto an empty buffer
    // return false, since Reserve(0) allocates nothing.
    if (!Reserve(used + size)) return false;
    if (size > 0) std::memcpy(m_Data.get() + used, data, size);
    m_UsedSize = used + size;
    return true;
}
