// The adapter as the graphics start-up sees it before a device exists: its
// identifier, display modes, format and multisample checks and capabilities.
// One provider answers all of these; the system object (gpu_system.h) holds
// it and the device takes its capabilities from it, so a test that installs
// a fake provider changes what the whole start-up sees.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gpu/gpu_caps.h"
#include "platform/gpu/gpu_types.h"

class GxGpuAdapterProvider {
public:
    virtual ~GxGpuAdapterProvider() = default;

    virtual uint32_t GetAdapterCount() = 0;
    virtual GxGpuResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags,
                                             GxGpuAdapterIdentifier* out) = 0;
    virtual GxGpuResult GetAdapterDisplayMode(uint32_t adapter, GxGpuDisplayMode* out) = 0;
    // Full-screen modes of one display format.
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, GxGpuFormat format) = 0;
    virtual GxGpuResult EnumAdapterModes(uint32_t adapter, GxGpuFormat format, uint32_t index,
                                         GxGpuDisplayMode* out) = 0;
    virtual GxGpuResult CheckDeviceType(uint32_t adapter, GxGpuDevType type, GxGpuFormat displayFormat,
                                        GxGpuFormat backBufferFormat, bool windowed) = 0;
    // usage is a mask of kGxGpuUsage bits; kNotAvailable when the format cannot
    // serve that usage and resource type.
    virtual GxGpuResult CheckDeviceFormat(uint32_t adapter, GxGpuDevType type, GxGpuFormat adapterFormat,
                                          uint32_t usage, GxGpuResourceType resourceType,
                                          GxGpuFormat checkFormat) = 0;
    // qualityLevels (may be null) receives the number of quality levels.
    virtual GxGpuResult CheckDeviceMultiSampleType(uint32_t adapter, GxGpuDevType type,
                                                   GxGpuFormat surfaceFormat, bool windowed,
                                                   uint32_t multiSampleType, uint32_t* qualityLevels) = 0;
    virtual GxGpuResult GetDeviceCaps(uint32_t adapter, GxGpuDevType type, GxGpuCaps* out) = 0;
    // Video memory of the adapter's display device in megabytes.
    // kGxGpuErrNotAvailable when the system does not say.
    virtual GxGpuResult GetVideoMemory(uint32_t adapter, uint32_t* megabytes) = 0;
};
