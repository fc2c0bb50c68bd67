// A hidden OpenGL window for tests and benchmarks. Unless SDL_VIDEODRIVER
// names another driver it uses SDL's "offscreen" video driver, which on Mesa
// gives an OpenGL core context through EGL on the llvmpipe software renderer:
// no display and no GPU are needed.
#pragma once

#include <memory>

#include "platform/gpu/gpu_adapter.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_system.h"
#include "platform/gpu/gpu_types.h"

class GxGpuHeadlessWindow {
public:
    // Null (with a diagnostic through the gpu message hook) when SDL's video
    // cannot start or the window cannot be made.
    static std::unique_ptr<GxGpuHeadlessWindow> Create(int width, int height);
    ~GxGpuHeadlessWindow();
    GxGpuHeadlessWindow(const GxGpuHeadlessWindow&) = delete;
    GxGpuHeadlessWindow& operator=(const GxGpuHeadlessWindow&) = delete;

    GxWindowHandle Handle() const { return m_Window; }

private:
    GxGpuHeadlessWindow() = default;

    GxWindowHandle m_Window = nullptr;
};

// A device on a hidden window, as tests and benchmarks need it.
struct GxGpuHeadlessDevice {
    // A windowed device with a back buffer of the window's size, on the calling
    // thread; the provider replaces the real adapter when given. Null when no
    // device can be made.
    static std::unique_ptr<GxGpuHeadlessDevice> Create(
        uint32_t width, uint32_t height, std::unique_ptr<GxGpuAdapterProvider> provider = nullptr,
        const GxGpuPresentParams* params = nullptr);

    std::unique_ptr<GxGpuHeadlessWindow> window;
    std::unique_ptr<GxGpuSystem> system;
    std::unique_ptr<GxGpuDevice> device;
};
