/*
 * Measures pictures and loads their pixels through the file layer and the gpu layer's decoders.
 * The scratch-surface load first runs the size query, makes a surface of that size, then reads the
 * file again in full to fill it. The band load needs no size query: it uses pixels the global
 * prefetch has decoded ahead when it can get them and decodes the file otherwise, and one lambda
 * treats the pixels on both paths so that they come out alike. When a file load fails on a file
 * that exists but does not decode, the path is also noted as damaged.
 */
#include "graphics/image_file.h"

#include <algorithm>

#include "foundation/bin_buffer.h"
#include "foundation/file_handle.h"
#include "foundation/file_load.h"
#include "foundation/log.h"
#include "foundation/missing_file_report.h"
#include "foundation/path_util.h"
#include "graphics/device_report.h"
#include "graphics/graphics_state.h"
#include "graphics/image_prefetch.h"
#include "platform/gpu/gpu_image.h"

namespace {

// The first `count` bytes of a file through the file layer.
bool ReadHead(const GxWString& path, uint8_t* out, uint32_t count) {
    GxFileHandle handle;
    if (!GxFileOpen(handle, path)) {
        // The log line depends on this being the first report for the path; the caller gets false
        // either way.
        if (GxIsFirstMissingFileReport(path))
            GxPrintError(u"Error/GetInfoFromFile Open error(Name:%s)\n", path);
        return false;
    }
    // A short read is a failure: a 100-byte .dds asked for 128 bytes is logged and noted as
    // damaged, not parsed. The handle is closed before the result is examined, so both outcomes
    // release it.
    const bool read = GxFileRead(out, count, handle) == count;
    GxFileClose(handle);
    if (!read) {
        GxPrintError(u"Error/GetInfoFromFile Read error(Name:%s)\n", path);
        GxNoteDamagedFile(path);
    }
    return read;
}

// A file that is there and did not decode: its reader's watch learns of it
// (a missing one was said as missing already).
void NoteIfDamaged(const GxWString& path) {
    if (GxFileExists(path)) GxNoteDamagedFile(path);
}

void Take(const GxGpuImageInfo& from, GxImageInfo* info, bool withDepth) {
    info->width = from.width;
    info->height = from.height;
    info->depth = withDepth ? from.depth : 0;
}

}  // namespace

// info is zeroed before anything can fail, so a false return leaves width, height and depth at 0.
bool GxGetImageInfoFromFile(const GxWString& path, GxImageInfo* info) {
    *info = GxImageInfo{};
    GxGpuImageInfo header;
    if (GxPathHasExtension(path, u".png") || GxPathHasExtension(path, u".dds")) {
        const bool png = GxPathHasExtension(path, u".png");
        uint8_t head[128] = {};
        // A DDS file opens with a 4-byte magic and a 124-byte header, 128 in all; a PNG's width
        // and height end at byte 24, within the 32 read.
        if (!ReadHead(path, head, png ? 32 : 128)) return false;
        // The extension picks the reader but the content must agree: a PNG renamed to .dds can
        // pass the header parse and still fails on fileFormat.
        if (GxGpuFailed(GxGpuGetImageInfoFromMemory(head, png ? 32 : 128, &header)) ||
            header.fileFormat != (png ? GxGpuImageFileFormat::Png : GxGpuImageFileFormat::Dds)) {
            GxPrintError(png ? u"Error/GetInfoFromFile This file is not PNG image(Name:%s)\n"
                             : u"Error/GetInfoFromFile This file is not DDS image(Name:%s)\n",
                         path);
            GxNoteDamagedFile(path);
            return false;
        }
        Take(header, info, !png);
        return true;
    }
    GxBinBuffer buffer;
    if (!GxLoadFile(buffer, path, true, true) ||
        GxGpuFailed(GxGpuGetImageInfoFromMemory(buffer.GetData(), buffer.GetSize(), &header))) {
        GxPrintError(u"Error/GetInfoFromFile Failed(Name:%s)\n", path);
        NoteIfDamaged(path);
        return false;
    }
    Take(header, info, true);
    return true;
}

bool GxGetImageInfoFromMemory(const void* data, size_t size, GxImageInfo* info) {
    *info = GxImageInfo{};
    GxGpuImageInfo header;
    const GxGpuResult result = GxGpuGetImageInfoFromMemory(data, size, &header);
    if (GxGpuFailed(result)) {
        GxPrintError(u"Error/GetInfoFromMemory Failed(Addr:%08x,size:%u,%s)\n",
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)), static_cast<uint32_t>(size),
                     GxGraphics::GetErrorText(result));
        return false;
    }
    // Here the content decides: anything but a DDS reports depth 0.
    Take(header, info, header.fileFormat == GxGpuImageFileFormat::Dds);
    return true;
}

// info keeps the measured size even if creating or filling the surface fails afterwards.
bool GxCreateScratchSurfaceFromFile(const GxWString& path, GxGpuSurface** surface, GxGpuFormat format,
                                    GxImageInfo* info, uint32_t colorKey) {
    *surface = nullptr;
    if (!GxGetImageInfoFromFile(path, info)) return false;
    GxGpuDevice* device = GxGraphics::Device();
    // Without a device the result becomes an error code, so both cases share the log line below
    // and *surface stays null.
    const GxGpuResult result = device ? device->CreateOffscreenPlainSurface(info->width, info->height, format,
                                                                            GxGpuPool::Scratch, surface)
                                      : kGxGpuErrInvalidCall;
    if (GxGpuFailed(result)) {
        GxPrintError(u"Error/CreateScratchSurfaceFromFile Failed(Name:\"%s\" %s)\n", path,
                     GxGraphics::GetErrorText(result));
        return false;
    }
    GxBinBuffer buffer;
    if (!GxLoadFile(buffer, path, true, true) ||
        GxGpuFailed(GxGpuLoadSurfaceFromFileInMemory(*surface, nullptr, buffer.GetData(), buffer.GetSize(),
                                                     nullptr, kGxGpuImageFilterNone, colorKey, nullptr))) {
        GxPrintError(u"Error/ImageLoadFromFile Failed(Name:\"%s\")\n", path);
        NoteIfDamaged(path);
        return false;
    }
    return true;
}

bool GxLoadImageFileInBands(const GxWString& path, uint32_t bandRows, GxGpuFormat format, uint32_t colorKey,
                            const GxGpuImageBandSink& sink) {
    const bool asIs = format == GxGpuFormat::A8R8G8B8;
    const auto held = [&](uint32_t top, uint32_t rows, uint32_t width, uint32_t* pixels) {
        // Nothing to key out or narrow: the rows go on as decoded.
        if (colorKey == 0 && asIs) return sink(top, rows, width, pixels);
        // Works in place on the band's own pixels. The key is compared before narrowing, because a
        // pixel rounded to fewer bits might no longer equal a 32-bit key.
        for (uint32_t* p = pixels; p != pixels + size_t{rows} * width; ++p) {
            if (colorKey != 0 && *p == colorKey) *p = 0;
            uint8_t stored[4];
            // Writing the pixel in the target format and reading it back leaves the precision that
            // format can hold. stored has room for 4 bytes a pixel.
            if (!asIs && GxGpuWritePixel(format, *p, stored)) GxGpuReadPixel(format, stored, p);
        }
        return sink(top, rows, width, pixels);
    };
    GxGpuImage prefetched;
    // With bandRows 0 the loop below would never advance, so that case goes to the decoder. Take
    // removes the picture from the prefetch, so a second load of the path decodes the file.
    if (bandRows > 0 && GxGetImagePrefetch().Take(path, &prefetched)) {
        // Decoded ahead: handed on in the same bands as the decoder's.
        for (uint32_t top = 0; top < prefetched.height; top += bandRows) {
            // The last band may be shorter: 150 rows in bands of 64 give 64, 64 and 22.
            const uint32_t rows = std::min(bandRows, prefetched.height - top);
            if (!held(top, rows, prefetched.width,
                      prefetched.pixels.data() + size_t{top} * prefetched.width)) {
                // The sink refused the band; the picture itself had decoded, so the file is not
                // noted as damaged.
                GxPrintError(u"Error/ImageLoadFromFile Failed(Name:\"%s\")\n", path);
                return false;
            }
        }
        return true;
    }
    GxBinBuffer buffer;
    if (!GxLoadFile(buffer, path, true, true) ||
        GxGpuFailed(GxGpuDecodeImageInBands(buffer.GetData(), buffer.GetSize(), bandRows, held))) {
        GxPrintError(u"Error/ImageLoadFromFile Failed(Name:\"%s\")\n", path);
        NoteIfDamaged(path);
        return false;
    }
    return true;
}

std::vector<uint32_t> GxReadPngFromMemory(const void* data, size_t size, uint32_t* width, uint32_t* height) {
    *width = 0;
    *height = 0;
    GxGpuImage image;
    if (!GxGpuReadPng(data, size, &image)) return {};
    *width = image.width;
    *height = image.height;
    // A member of a local is not moved implicitly on return; without std::move the pixels would be
    // copied.
    return std::move(image.pixels);
}

int32_t GxSavePngFile(const GxWString& path, uint32_t width, uint32_t height, const void* pixels) {
    return GxGpuWritePngFile(path, width, height, pixels) ? 1 : 0;
}
