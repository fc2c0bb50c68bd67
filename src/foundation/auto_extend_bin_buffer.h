// GxAutoExtendBinBuffer: the growing byte buffer the in-memory and compressed
// content writers append to. Its GxBinBuffer data and size are the block and its
// capacity; the bytes written so far are the used size, which never exceeds it.
// It grows by half again of what is needed, so appending n bytes costs O(n).
#pragma once

#include <cstdint>

#include "foundation/bin_buffer.h"

class GxAutoExtendBinBuffer : public GxBinBuffer {
public:
    GxAutoExtendBinBuffer() = default;
    ~GxAutoExtendBinBuffer() override = default;

    // A zeroed block of `capacity` bytes keeping the old bytes that fit; the used
    // size is cut to it. False when no block remains (capacity 0).
    virtual bool Resize(uint32_t capacity);
    // Grows to capacity + capacity / 2 when the block holds fewer than `capacity`
    // bytes. False when no block remains.
    virtual bool Reserve(uint32_t capacity);
    // At most the capacity; returns the used size set.
    virtual uint32_t SetUsedSize(uint32_t used);
    virtual uint32_t GetUsedSize() const;
    // Zeroes the whole block and empties it.
    virtual void Reset();
    // Copies the bytes after the used ones, growing as needed. False (nothing
    // appended) when the buffer cannot grow that far.
    virtual bool Append(const void* data, uint32_t size);

    // Zero-fills all GetSize() bytes.
    void Clear();

private:
    uint32_t m_UsedSize = 0;
};
