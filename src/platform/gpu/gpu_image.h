// Image files for textures and surfaces: what the helper library of the
// original device offered for pictures, over libpng (PNG), stb_image (JPEG,
// TGA, BMP) and a DDS reader of our own (uncompressed and DXT1/3/5 data,
// decompressed on load).
//   - image information without decoding;
//   - decoding to 32-bit pixels;
//   - textures and surfaces filled from a file in memory: colour key, resizing
//     to the requested size (or placing unscaled at the top left), a mip chain,
//     conversion to the requested format;
//   - surface-to-surface loads;
//   - PNG reading with the engine's own transformations, and PNG saving.
// Bad input (a wrong signature, a truncated or corrupt stream, absurd sizes)
// fails with kGxGpuErrInvalidData; nothing is allocated from a size that has
// not been checked against kGxGpuMaxImagePixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gpu/gpu_resource.h"
#include "platform/gpu/gpu_types.h"
#include "platform/sys/wide_string.h"

class GxGpuDevice;

enum class GxGpuImageFileFormat : uint32_t { Bmp = 0, Jpg = 1, Tga = 2, Png = 3, Dds = 4 };

struct GxGpuImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t mipLevels = 1;
    GxGpuFormat format = GxGpuFormat::Unknown;  // the pixels as stored
    GxGpuImageFileFormat fileFormat = GxGpuImageFileFormat::Bmp;
};

// A decoded picture: rows top to bottom, 32-bit pixels 0xAARRGGBB (memory
// bytes B, G, R, A).
struct GxGpuImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

// The largest picture decoded: 64 Mi pixels (8192 x 8192).
constexpr uint64_t kGxGpuMaxImagePixels = uint64_t{1} << 26;

// Filters (the low bits; the rest is ignored).
constexpr uint32_t kGxGpuImageFilterNone = 1;  // unscaled at the top left, the rest transparent black
constexpr uint32_t kGxGpuImageFilterPoint = 2;
constexpr uint32_t kGxGpuImageFilterLinear = 3;
constexpr uint32_t kGxGpuImageFilterTriangle = 4;
constexpr uint32_t kGxGpuImageFilterBox = 5;
constexpr uint32_t kGxGpuImageFilterDefault = 0xFFFFFFFF;

GxGpuResult GxGpuGetImageInfoFromMemory(const void* data, size_t size, GxGpuImageInfo* info);
GxGpuResult GxGpuDecodeImage(const void* data, size_t size, GxGpuImage* image,
                             GxGpuImageInfo* info = nullptr);

// One band of a picture: `rows` rows of `width` pixels as GxGpuImage holds
// them, the first of them row `top`. The receiver may change them in place;
// false stops the decoding, which then fails with kGxGpuErrFail.
using GxGpuImageBandSink = std::function<bool(uint32_t top, uint32_t rows, uint32_t width, uint32_t* pixels)>;
// The picture handed to `sink` `bandRows` rows at a time, top first (the last
// band holds what is left). A non-interlaced PNG is decoded band by band, so
// a large picture placed elsewhere as it comes (the tiles of a flex texture)
// never needs memory for all of it at once; other pictures are decoded whole
// first. A failure part way may come after some bands were handed over.
GxGpuResult GxGpuDecodeImageInBands(const void* data, size_t size, uint32_t bandRows,
                                    const GxGpuImageBandSink& sink);

// A texture of width x height (0: the image's size) with `mipLevels` levels
// (0: the full chain), filled from the file; format Unknown keeps A8R8G8B8.
// Pixels equal to the colour key (0: none) become transparent black.
GxGpuResult GxGpuCreateTextureFromFileInMemory(GxGpuDevice* device, const void* data, size_t size,
                                               uint32_t width, uint32_t height, uint32_t mipLevels,
                                               uint32_t usage, GxGpuFormat format, GxGpuPool pool,
                                               uint32_t filter, uint32_t mipFilter, GxGpuColor colorKey,
                                               GxGpuImageInfo* info, GxGpuTexture** texture);
// The same texture from a picture decoded already (GxGpuDecodeImage of the
// file): the pixels are handed over and changed in place. Invalid call when
// the pixels do not fill width x height.
GxGpuResult GxGpuCreateTextureFromImage(GxGpuDevice* device, GxGpuImage&& image, uint32_t width,
                                        uint32_t height, uint32_t mipLevels, uint32_t usage,
                                        GxGpuFormat format, GxGpuPool pool, uint32_t filter,
                                        GxGpuColor colorKey, GxGpuTexture** texture);
// The file into a rectangle of a lockable surface (null: all of it).
GxGpuResult GxGpuLoadSurfaceFromFileInMemory(GxGpuSurface* dest, const GxGpuRect* destRect, const void* data,
                                             size_t size, const GxGpuRect* sourceRect, uint32_t filter,
                                             GxGpuColor colorKey, GxGpuImageInfo* info);
// width x height pixels (0xAARRGGBB, rows `stride` pixels apart) into the
// rectangle at (x, y) of a lockable surface, converted to its format.
GxGpuResult GxGpuLoadSurfaceFromPixels(GxGpuSurface* dest, uint32_t x, uint32_t y, uint32_t width,
                                       uint32_t height, const uint32_t* pixels, size_t stride);
// One lockable surface into another, converting and resizing.
GxGpuResult GxGpuLoadSurfaceFromSurface(GxGpuSurface* dest, const GxGpuRect* destRect, GxGpuSurface* source,
                                        const GxGpuRect* sourceRect, uint32_t filter, GxGpuColor colorKey);
// Writes a lockable surface (a texture's level 0) as an 8-bit RGBA PNG, through
// a temporary file renamed over the target, so a failure leaves no partial file.
GxGpuResult GxGpuSaveSurfaceToPngFile(GxWStringView path, GxGpuSurface* surface);
GxGpuResult GxGpuSaveTextureToPngFile(GxWStringView path, GxGpuTexture* texture);

// PNG through libpng: a tRNS chunk becomes alpha, palettes and grey become
// RGB, fewer than 8 bits are expanded and 16 bits stripped, missing alpha is
// 255. Pixels as GxGpuImage. False for anything that is not a whole PNG.
bool GxGpuReadPng(const void* data, size_t size, GxGpuImage* image);
// The same pixels in bands, for a non-interlaced PNG only (an interlaced one
// fails with kGxGpuErrInvalidData: its passes need every row at once).
GxGpuResult GxGpuReadPngInBands(const void* data, size_t size, uint32_t bandRows,
                                const GxGpuImageBandSink& sink);
// Pixels in memory order B, G, R, A, rows top first; zlib's default level and
// memory level 9. Through a temporary file renamed over the target.
bool GxGpuWritePngFile(GxWStringView path, uint32_t width, uint32_t height, const void* bgraPixels);

// Pixel conversions used by the loads: one 0xAARRGGBB colour to and from the
// formats the loads can write (32-bit, 16-bit, A8, L8); false for others.
bool GxGpuWritePixel(GxGpuFormat format, uint32_t argb, void* out);
bool GxGpuReadPixel(GxGpuFormat format, const void* in, uint32_t* argb);
