// The engine's image-file functions shared by textures and surfaces: image
// information before a texture is made (PNG and DDS headers read here, the
// rest asked of the gpu layer), an image file loaded into a scratch surface,
// PNG decoding to 32-bit pixels for layer blending, and the PNG writer of the
// save thumbnails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gpu/gpu_image.h"
#include "platform/gpu/gpu_resource.h"
#include "platform/sys/wide_string.h"

struct GxImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
};

// By extension: ".png" and ".dds" read their headers through the file layer,
// anything else is measured from the whole file. Failures are logged.
bool GxGetImageInfoFromFile(const GxWString& path, GxImageInfo* info);
// By content; a block too short for its header fails with the message.
bool GxGetImageInfoFromMemory(const void* data, size_t size, GxImageInfo* info);
// A scratch surface of the image's size holding the picture unscaled, with the
// colour key made transparent black. On a failed load the surface is still
// handed out; the caller releases it.
bool GxCreateScratchSurfaceFromFile(const GxWString& path, GxGpuSurface** surface, GxGpuFormat format,
                                    GxImageInfo* info, uint32_t colorKey);
// The same picture handed to `sink` `bandRows` rows at a time, top first
// (GxGpuDecodeImageInBands: a PNG is never held whole), each pixel as a
// surface of `format` holds it (its precision, an X format's opaque alpha) and
// the colour key transparent black: what the scratch surface above would hold,
// without a surface of the picture's size. Failures are logged.
bool GxLoadImageFileInBands(const GxWString& path, uint32_t bandRows, GxGpuFormat format, uint32_t colorKey,
                            const GxGpuImageBandSink& sink);
// 32-bit pixels 0xAARRGGBB (bytes B, G, R, A), rows top first; empty on failure
// (width and height 0).
std::vector<uint32_t> GxReadPngFromMemory(const void* data, size_t size, uint32_t* width, uint32_t* height);
// 1 written, 0 failed; pixels as GxReadPngFromMemory gives them. The file
// appears only when complete.
int32_t GxSavePngFile(const GxWString& path, uint32_t width, uint32_t height, const void* pixels);
