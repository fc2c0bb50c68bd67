// What start-up learns about the adapter before the device exists, and the
// names every graphics message uses: the adapter, mode and format searches,
// the capability and multisample reports written to "device.log", the names
// of formats and gpu errors, bytes per pixel, and the video-memory query.
#pragma once

#include <cstdint>

#include "graphics/graphics_state.h"
#include "platform/gpu/gpu_types.h"
#include "platform/sys/wide_string.h"

namespace GxGraphics {

// Adapter strings, display modes, their availability and the chosen formats;
// false only when the adapter's identifier cannot be read.
bool SearchAdapterModes();
// The capability record; false when the adapter gave none and the fixed
// defaults were used.
bool ReadDeviceCaps();
// The multisample table for the render-target format (and the depth-stencil
// format when withDepth); always true.
bool CheckMultiSampleTypes(GxGpuFormat renderTargetFormat, GxGpuFormat depthStencilFormat, bool withDepth);
// The settings report of Init: the requested, the desktop and the start mode.
void ReportRequestedMode();
void ReportStartMode(int32_t startMode);

// The format constant's own name ("D3DFMT_A8R8G8B8"), "ERROR" for others.
GxWString GetFormatName(GxGpuFormat format);
// A description of a gpu result code.
GxWString GetErrorText(GxGpuResult code);

}  // namespace GxGraphics

// Bytes per pixel for the memory estimates of surfaces, textures and swap
// chains (4 for every code not listed).
uint32_t GxD3DFormatBytesPerPixel(GxGpuFormat format);

// Video memory in megabytes of the adapter's display device; fails when the
// system does not say (megabytes is then 0).
GxGpuResult GxGetVideoMemory(GxGpuAdapterProvider& adapter, uint32_t* megabytes);
