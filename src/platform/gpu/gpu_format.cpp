/*
 * Classifies pixel formats by switching on their code, and derives row pitch from the pixel size.
 * The functions keep no state, and codes they do not list fall through to 0 or false.
 */
#include "platform/gpu/gpu_format.h"

uint32_t GxGpuFormatBytesPerPixel(GxGpuFormat format) {
    using F = GxGpuFormat;
    switch (format) {
        case F::R3G3B2:
        case F::A8:
        case F::P8:
        case F::L8:
        case F::A4L4:
        case F::S8_LOCKABLE:
            return 1;
        case F::R5G6B5:
        case F::X1R5G5B5:
        case F::A1R5G5B5:
        case F::A4R4G4B4:
        case F::A8R3G3B2:
        case F::X4R4G4B4:
        case F::A8P8:
        case F::A8L8:
        case F::V8U8:
        case F::L6V5U5:
        // In UYVY, YUY2, R8G8_B8G8 and G8R8_G8B8 two neighbouring pixels share four bytes, so 2 is
        // an average.
        case F::UYVY:
        case F::R8G8_B8G8:
        case F::YUY2:
        case F::G8R8_G8B8:
        case F::D16_LOCKABLE:
        case F::D15S1:
        case F::D16:
        case F::L16:
        case F::INDEX16:
        case F::R16F:
        case F::CxV8U8:
            return 2;
        case F::R8G8B8:
            return 3;
        case F::A8R8G8B8:
        case F::X8R8G8B8:
        case F::A2B10G10R10:
        case F::A8B8G8R8:
        case F::X8B8G8R8:
        case F::G16R16:
        case F::A2R10G10B10:
        case F::X8L8V8U8:
        case F::Q8W8V8U8:
        case F::V16U16:
        case F::A2W10V10U10:
        case F::D32:
        case F::D24S8:
        case F::D24X8:
        case F::D24X4S4:
        case F::D32F_LOCKABLE:
        case F::D24FS8:
        case F::D32_LOCKABLE:
        case F::INDEX32:
        case F::G16R16F:
        case F::R32F:
            return 4;
        case F::A16B16G16R16:
        case F::Q16W16V16U16:
        case F::A16B16G16R16F:
        case F::G32R32F:
            return 8;
        case F::A32B32G32R32F:
            return 16;
        default:
            return 0;
    }
}

bool GxGpuFormatIsDepth(GxGpuFormat format) {
    using F = GxGpuFormat;
    switch (format) {
        case F::D16_LOCKABLE:
        case F::D32:
        case F::D15S1:
        case F::D24S8:
        case F::D24X8:
        case F::D24X4S4:
        case F::D16:
        case F::D32F_LOCKABLE:
        case F::D24FS8:
        case F::D32_LOCKABLE:
        // Holds stencil without depth, yet counts here: true means usable as depth-stencil data,
        // not that depth values exist.
        case F::S8_LOCKABLE:
            return true;
        default:
            return false;
    }
}

bool GxGpuFormatHasStencil(GxGpuFormat format) {
    using F = GxGpuFormat;
    // Each format named here must also be listed in GxGpuFormatIsDepth.
    return format == F::D15S1 || format == F::D24S8 || format == F::D24X4S4 || format == F::D24FS8 ||
           format == F::S8_LOCKABLE;
}

uint32_t GxGpuFormatPitch(GxGpuFormat format, uint32_t width) {
    // Widened first because 32 bits could wrap: 16 bytes x 0x10000000 pixels is 2^32, which would
    // become 0.
    const uint64_t row = static_cast<uint64_t>(GxGpuFormatBytesPerPixel(format)) * width;
    // Five R8G8B8 pixels take 15 bytes and round up to 16; a row of 16 stays 16.
    const uint64_t pitch = (row + 3) & ~uint64_t{3};
    // A pitch beyond the signed 32-bit maximum also gives 0, so 0 can mean an unsized format, a
    // zero width or a row too long.
    return pitch > 0x7FFFFFFF ? 0 : static_cast<uint32_t>(pitch);
}
