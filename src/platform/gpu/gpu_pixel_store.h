// The CPU side of a surface's pixels.
//
// Large stores are mapped straight from the system: their pages stay
// uncommitted until first written, so a copy that is never filled (the
// memory side of a render target before any readback, the unused rows of a
// texture rounded up to a power of two) costs no resident memory and no time
// to clear. Small ones come from the heap, zeroed as well.
// A store may also take over 32-bit pixels decoded elsewhere as its bytes
// (Adopt), so that a picture decoded whole is not copied once more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GxGpuPixelStore {
public:
    GxGpuPixelStore() = default;
    ~GxGpuPixelStore();
    GxGpuPixelStore(const GxGpuPixelStore&) = delete;
    GxGpuPixelStore& operator=(const GxGpuPixelStore&) = delete;

    // Replaces the store with bytes zero bytes; throws std::bad_alloc, as a
    // vector would, when the system has no memory left.
    void Allocate(size_t bytes);
    // Replaces the store with the pixels' own memory (their bytes in order):
    // `pixels` is left empty and the store frees the memory with Free.
    void Adopt(std::vector<uint32_t>&& pixels);
    void Free();

    bool empty() const { return m_Size == 0; }
    size_t size() const { return m_Size; }
    uint8_t* data() { return m_Data; }
    const uint8_t* data() const { return m_Data; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    bool m_Mapped = false;
    std::vector<uint32_t> m_Adopted;  // the memory Adopt took over
};
