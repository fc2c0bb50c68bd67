// A gpu device on a hidden window (SDL's offscreen driver and Mesa's software
// renderer), for tests that need real drawing without a display, plus pixel
// helpers to read what a render target holds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpu/headless_window.h"

struct GxGpuTestDevice {
    // A windowed device with a back buffer of the window's size; the provider
    // replaces the real adapter when given. Null when no device can be made.
    static std::unique_ptr<GxGpuTestDevice> Create(uint32_t width = 64, uint32_t height = 64,
                                                   std::unique_ptr<GxGpuAdapterProvider> provider = nullptr,
                                                   const GxGpuPresentParams* params = nullptr);

    GxGpuDevice& Device() { return *headless->device; }
    GxGpuSystem& System() { return *headless->system; }
    GxWindowHandle Window() const { return headless->window->Handle(); }

    // Reads a 32-bit render target (or back buffer) through a system-memory
    // surface; empty on failure.
    std::vector<uint32_t> ReadPixels32(GxGpuSurface* renderTarget);
    // The same for 16-bit formats.
    std::vector<uint16_t> ReadPixels16(GxGpuSurface* renderTarget);

    std::unique_ptr<GxGpuHeadlessDevice> headless;
};

// A 32-bit render target of any device read through a system-memory surface;
// empty on failure.
std::vector<uint32_t> GxGpuReadPixels32(GxGpuDevice& device, GxGpuSurface* renderTarget);

// Writes and reads whole 32-bit or 16-bit images through a lock.
bool GxGpuFillSurface32(GxGpuSurface* surface, const std::vector<uint32_t>& pixels);
std::vector<uint32_t> GxGpuLockRead32(GxGpuSurface* surface);
