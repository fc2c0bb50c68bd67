#include "platform/gpu/gpu_pixel_store.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace {

// From here on a store is mapped on its own: a whole 1280x720 picture is
// about 3.5 MiB, a glyph page or a button a few hundred KiB at most.
constexpr size_t kMappedFrom = size_t{1} << 20;

}  // namespace

GxGpuPixelStore::~GxGpuPixelStore() {
    Free();
}

void GxGpuPixelStore::Allocate(size_t bytes) {
    Free();
    if (bytes == 0) return;
    void* data = nullptr;
    if (bytes >= kMappedFrom) {
        data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED) data = nullptr;
        m_Mapped = data != nullptr;
    } else {
        data = std::calloc(bytes, 1);
    }
    if (!data) throw std::bad_alloc();
    m_Data = static_cast<uint8_t*>(data);
    m_Size = bytes;
}

void GxGpuPixelStore::Adopt(std::vector<uint32_t>&& pixels) {
    Free();
    m_Adopted = std::move(pixels);
    pixels = std::vector<uint32_t>();
    if (m_Adopted.empty()) return;
    m_Data = reinterpret_cast<uint8_t*>(m_Adopted.data());
    m_Size = m_Adopted.size() * sizeof(uint32_t);
}

void GxGpuPixelStore::Free() {
    if (!m_Adopted.empty()) {
        std::vector<uint32_t>().swap(m_Adopted);
    } else if (m_Data) {
        if (m_Mapped) {
            munmap(m_Data, m_Size);
        } else {
            std::free(m_Data);
        }
    }
    m_Data = nullptr;
    m_Size = 0;
    m_Mapped = false;
}
