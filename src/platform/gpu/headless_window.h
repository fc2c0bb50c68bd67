// A hidden OpenGL window for tests and benchmarks. Unless SDL_VIDEODRIVER
// names another driver it uses SDL's "offscreen" video driver, which on Mesa
// gives an OpenGL core context through EGL on the llvmpipe software renderer:
// no display and no GPU are needed.
#pragma once

#include <memory>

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
