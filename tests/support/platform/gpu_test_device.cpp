/*
 * Wraps a headless device for tests and moves whole images between surfaces and vectors. Render
 * targets are first copied to a system-memory surface and read from there, while the fill and lock
 * helpers work on the given surface directly. Vectors hold rows without gaps, whereas a locked
 * surface has its own pitch, so each transfer goes row by row.
 */
#include "support/platform/gpu_test_device.h"

#include <cstring>

// Mesa's libraries keep dynamic thread-local storage, and LeakSanitizer's
// scan of it (through its interception of __tls_get_addr) reads stray
// entries and crashes at exit in some memory layouts, depending on no more
// than the length of the program's path. Leak checks do not need that scan:
// the project's own code keeps nothing in dynamic TLS.
extern "C" const char* __asan_default_options() {
    // AddressSanitizer's runtime looks this function up by its exact name at start-up, hence the C
    // linkage. Settings in the ASAN_OPTIONS environment variable still override what it returns.
    return "intercept_tls_get_addr=0";
}

namespace {

// Pixel must be as wide as one pixel of the target's format: the format is not checked here, and
// the row copy takes its byte count from sizeof(Pixel).
template <typename Pixel>
std::vector<Pixel> ReadThroughSystemMemory(GxGpuDevice& device, GxGpuSurface* renderTarget) {
    GxGpuSurfaceDesc desc;
    if (!renderTarget || GxGpuFailed(renderTarget->GetDesc(&desc))) return {};
    GxGpuRef<GxGpuSurface> copy;
    // The copy takes its size and format from the target's own description, so the caller need not
    // know either.
    if (GxGpuFailed(device.CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                       GxGpuPool::SystemMem, copy.Out())) ||
        GxGpuFailed(device.GetRenderTargetData(renderTarget, copy.Get()))) {
        return {};
    }
    GxGpuLockedRect locked;
    if (GxGpuFailed(copy->LockRect(&locked, nullptr, kGxGpuLockReadOnly))) return {};
    std::vector<Pixel> pixels(static_cast<size_t>(desc.width) * desc.height);
    // For a surface 3 pixels wide with 4-byte pixels and a pitch of 16, row 1 starts at byte 16 of
    // the lock but at element 3 of the vector.
    for (uint32_t y = 0; y < desc.height; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y) * desc.width],
                    static_cast<const uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    desc.width * sizeof(Pixel));
    }
    copy->UnlockRect();
    return pixels;
}

}  // namespace

std::unique_ptr<GxGpuTestDevice> GxGpuTestDevice::Create(uint32_t width, uint32_t height,
                                                         std::unique_ptr<GxGpuAdapterProvider> provider,
                                                         const GxGpuPresentParams* params) {
    auto headless = GxGpuHeadlessDevice::Create(width, height, std::move(provider), params);
    // No wrapper is made around a missing device, as Device, System and Window follow the headless
    // pointer without a check.
    if (!headless) return nullptr;
    auto test = std::make_unique<GxGpuTestDevice>();
    test->headless = std::move(headless);
    return test;
}

std::vector<uint32_t> GxGpuTestDevice::ReadPixels32(GxGpuSurface* renderTarget) {
    return ReadThroughSystemMemory<uint32_t>(Device(), renderTarget);
}

std::vector<uint16_t> GxGpuTestDevice::ReadPixels16(GxGpuSurface* renderTarget) {
    return ReadThroughSystemMemory<uint16_t>(Device(), renderTarget);
}

std::vector<uint32_t> GxGpuReadPixels32(GxGpuDevice& device, GxGpuSurface* renderTarget) {
    return ReadThroughSystemMemory<uint32_t>(device, renderTarget);
}

bool GxGpuFillSurface32(GxGpuSurface* surface, const std::vector<uint32_t>& pixels) {
    GxGpuSurfaceDesc desc;
    GxGpuLockedRect locked;
    // The size is compared before locking, so a mismatch returns with the surface unlocked and
    // unchanged. The row copies rely on it, as a shorter vector would be read past its end.
    if (GxGpuFailed(surface->GetDesc(&desc)) ||
        pixels.size() != static_cast<size_t>(desc.width) * desc.height ||
        GxGpuFailed(surface->LockRect(&locked, nullptr, 0))) {
        return false;
    }
    for (uint32_t y = 0; y < desc.height; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    &pixels[static_cast<size_t>(y) * desc.width], desc.width * 4);
    }
    // A failed unlock counts as a failed fill, even though the rows were copied.
    return GxGpuSucceeded(surface->UnlockRect());
}

std::vector<uint32_t> GxGpuLockRead32(GxGpuSurface* surface) {
    GxGpuSurfaceDesc desc;
    GxGpuLockedRect locked;
    // Locks the surface itself with no copy in between, so it suits surfaces that allow a lock;
    // ReadPixels32 takes the longer way for render targets.
    if (GxGpuFailed(surface->GetDesc(&desc)) ||
        GxGpuFailed(surface->LockRect(&locked, nullptr, kGxGpuLockReadOnly))) {
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(desc.width) * desc.height);
    for (uint32_t y = 0; y < desc.height; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y) * desc.width],
                    static_cast<const uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    desc.width * 4);
    }
    surface->UnlockRect();
    return pixels;
}
