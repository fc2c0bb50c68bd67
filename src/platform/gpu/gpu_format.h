// Facts about pixel formats: size of a pixel and what kind of data it holds,
// and whether this layer's OpenGL back end can hold, sample or render it.
#pragma once

#include <cstdint>

#include "platform/gpu/gpu_types.h"

// Bytes of one pixel; 0 for unknown codes and block-compressed formats.
uint32_t GxGpuFormatBytesPerPixel(GxGpuFormat format);

bool GxGpuFormatIsDepth(GxGpuFormat format);
bool GxGpuFormatHasStencil(GxGpuFormat format);

// What the back end can do with a format, independent of any adapter provider.
struct GxGpuFormatSupport {
    bool texture = false;       // can be a texture and be sampled
    bool renderTarget = false;  // can be drawn into
    bool depthStencil = false;  // can be a depth-stencil surface
};
GxGpuFormatSupport GxGpuGetFormatSupport(GxGpuFormat format);

// Bytes from one row to the next in the layer's CPU copies: the row rounded up
// to 4 bytes. 0 when the format has no per-pixel size.
uint32_t GxGpuFormatPitch(GxGpuFormat format, uint32_t width);
