/*
 * Allocates, zeroes and frees one byte block, keeping its size and reference count in step.
 */
#include "foundation/bin_buffer.h"

#include <cstring>

void GxZeroBytes(void* buffer, size_t length) {
    if (buffer && length > 0) std::memset(buffer, 0, length);
}

uint8_t* GxBinBuffer::Allocate(uint32_t size) {
    // Freed before the new block is made, so both are not held at once.
    m_Data.reset();
    m_Data = size > 0 ? std::make_unique<uint8_t[]>(size) : nullptr;  // value-initialised: zeros
    m_Size = size;
    m_RefCount = 1;
    return m_Data.get();
}

void GxBinBuffer::Free() {
    m_Data.reset();
    m_Size = 0;
    m_RefCount = 0;
}

void GxBinBuffer::Release() {
    if (m_RefCount <= 0) return;
    if (--m_RefCount == 0) {
        m_Data.reset();
        m_Size = 0;
    }
}
