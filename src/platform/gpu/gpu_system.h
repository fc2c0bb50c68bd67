// The graphics connection on a window: it stands where Direct3D's top object
// stands. It opens an OpenGL 3.3 core context on the window, answers the
// adapter queries through its provider and creates the one device.
// GxGpuSystem by file: gpu_system.cpp; headless_window.cpp makes one on the
// hidden test window.
#pragma once

#include <memory>

#include "platform/gpu/gpu_adapter.h"
#include "platform/gpu/gpu_types.h"

class GxGpuDevice;
struct GxGlContext;

class GxGpuSystem {
public:
    // Opens the connection on a window made with the OpenGL flag. The adapter
    // queries go to the given provider, or to the one that reads the real
    // system when none is given. Null (with a diagnostic) when no OpenGL 3.3
    // core context can be had on the window. Opening also tunes the C
    // library's heap for a software renderer's per-frame memory (see the
    // source).
    static std::unique_ptr<GxGpuSystem> Create(GxWindowHandle window,
                                               std::unique_ptr<GxGpuAdapterProvider> provider = nullptr);
    ~GxGpuSystem();
    GxGpuSystem(const GxGpuSystem&) = delete;
    GxGpuSystem& operator=(const GxGpuSystem&) = delete;

    GxGpuAdapterProvider& Adapter() { return *m_Provider; }

    // Creates the device on the calling thread, which becomes its render
    // thread. The parameters are completed as Direct3D does (a zero back-buffer
    // size takes the window's client size, an unknown windowed format the
    // display format) and written back. Only the HAL device type exists;
    // every behaviour flag is accepted. One device at a time per system, and
    // the system must outlive it (the device asks its provider).
    GxGpuResult CreateDevice(uint32_t adapter, GxGpuDevType type, GxWindowHandle focusWindow,
                             uint32_t behavior, GxGpuPresentParams* params,
                             std::unique_ptr<GxGpuDevice>* device);

private:
    GxGpuSystem() = default;

    std::shared_ptr<GxGlContext> m_Context;
    std::unique_ptr<GxGpuAdapterProvider> m_Provider;
    std::weak_ptr<struct GxGpuCore> m_DeviceCore;
};
