// The graphics device of the graphics benchmarks: a 1280x720 back buffer on a
// hidden window, started and shut down around one benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/graphics_device.h"
#include "platform/gpu/headless_window.h"

class GxBenchDevice {
public:
    explicit GxBenchDevice(benchmark::State& state) {
        GxGraphics::Settings().backBufferWidth = 1280;
        GxGraphics::Settings().backBufferHeight = 720;
        m_Window = GxGpuHeadlessWindow::Create(1280, 720);
        m_Started = m_Window && GxGraphics::Init(m_Window->Handle(), nullptr, nullptr, nullptr);
        if (!m_Started) state.SkipWithError("no device");
    }
    ~GxBenchDevice() {
        if (m_Started) GxGraphics::Term();
    }
    GxBenchDevice(const GxBenchDevice&) = delete;
    GxBenchDevice& operator=(const GxBenchDevice&) = delete;
    bool Started() const { return m_Started; }

private:
    std::unique_ptr<GxGpuHeadlessWindow> m_Window;
    bool m_Started = false;
};
