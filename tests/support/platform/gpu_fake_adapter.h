// An adapter provider whose answers a test sets: identifier, desktop and
// full-screen modes, capabilities, accepted formats and multisample levels.
// Installed in a GxGpuSystem it changes what the start-up searches see and the
// capabilities the device reports, while drawing still runs on the real
// back end.
#pragma once

#include <map>
#include <vector>

#include "platform/gpu/gpu_adapter.h"

class GxGpuFakeAdapter final : public GxGpuAdapterProvider {
public:
    // Starts as a plain adapter: a 1920x1080 60 Hz X8R8G8B8 desktop with the
    // same single mode, the back end's formats, no multisampling, and
    // capabilities that any OpenGL 3.3 device meets.
    GxGpuFakeAdapter();

    GxGpuAdapterIdentifier identifier;
    bool identifierFails = false;
    GxGpuDisplayMode desktop;
    std::vector<GxGpuDisplayMode> modes;  // full-screen modes of every format
    GxGpuCaps caps;
    bool capsFail = false;
    bool windowedPossible = true;
    std::vector<GxGpuFormat> refusedFormats;         // refused for every usage
    std::map<uint32_t, uint32_t> multiSampleLevels;  // sample type -> quality levels (absent: none)
    uint32_t videoMemoryMB = 0;                      // 0: the adapter does not say

    uint32_t GetAdapterCount() override { return 1; }
    GxGpuResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags, GxGpuAdapterIdentifier* out) override;
    GxGpuResult GetAdapterDisplayMode(uint32_t adapter, GxGpuDisplayMode* out) override;
    uint32_t GetAdapterModeCount(uint32_t adapter, GxGpuFormat format) override;
    GxGpuResult EnumAdapterModes(uint32_t adapter, GxGpuFormat format, uint32_t index,
                                 GxGpuDisplayMode* out) override;
    GxGpuResult CheckDeviceType(uint32_t adapter, GxGpuDevType type, GxGpuFormat displayFormat,
                                GxGpuFormat backBufferFormat, bool windowed) override;
    GxGpuResult CheckDeviceFormat(uint32_t adapter, GxGpuDevType type, GxGpuFormat adapterFormat,
                                  uint32_t usage, GxGpuResourceType resourceType,
                                  GxGpuFormat checkFormat) override;
    GxGpuResult CheckDeviceMultiSampleType(uint32_t adapter, GxGpuDevType type, GxGpuFormat surfaceFormat,
                                           bool windowed, uint32_t multiSampleType,
                                           uint32_t* qualityLevels) override;
    GxGpuResult GetDeviceCaps(uint32_t adapter, GxGpuDevType type, GxGpuCaps* out) override;
    GxGpuResult GetVideoMemory(uint32_t adapter, uint32_t* megabytes) override;

private:
    bool Refused(GxGpuFormat format) const;
};
