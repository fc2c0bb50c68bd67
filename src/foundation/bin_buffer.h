// A whole file or block of bytes in memory: GxBinBuffer, and GxZeroBytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

void GxZeroBytes(void* buffer, size_t length);

// Owns its bytes. The reference count does not own the object: when it drops to
// 0 the bytes are freed and the (now empty) buffer stays.
class GxBinBuffer {
public:
    GxBinBuffer() = default;
    explicit GxBinBuffer(uint32_t size) { Allocate(size); }
    virtual ~GxBinBuffer() = default;
    GxBinBuffer(GxBinBuffer&&) = default;
    GxBinBuffer& operator=(GxBinBuffer&&) = default;
    GxBinBuffer(const GxBinBuffer&) = delete;
    GxBinBuffer& operator=(const GxBinBuffer&) = delete;

    // Frees any old bytes and holds `size` zero bytes (no storage for 0); count 1.
    uint8_t* Allocate(uint32_t size);
    void Free();
    void AddRef() { ++m_RefCount; }
    void Release();

    uint8_t* GetData() { return m_Data.get(); }
    const uint8_t* GetData() const { return m_Data.get(); }
    uint32_t GetSize() const { return m_Size; }
    int32_t GetRefCount() const { return m_RefCount; }
    // The content readers choose their form by it; 0 for an empty buffer.
    uint8_t GetFirstByte() const { return m_Size > 0 ? m_Data[0] : 0; }

protected:
    std::unique_ptr<uint8_t[]> m_Data;
    uint32_t m_Size = 0;
    int32_t m_RefCount = 0;
};
