/*
 * Holds the table that ties Direct3D pixel formats to OpenGL storage, upload layout, channel
 * swizzle and permitted uses, and answers lookups in it. GxGlFindFormat scans the table, and
 * GxGpuGetFormatSupport copies the three use flags out of the row it finds, so a format is added
 * or withdrawn by editing one row. The table is constant and nothing else is kept, so there is no
 * order of calls to respect. The swizzles let formats without a direct OpenGL match read correctly
 * in a shader: L8 is stored as a single red channel that is returned for red, green and blue, with
 * alpha fixed at one.
 */
#include "platform/gpu/gl_format.h"

#include "platform/gpu/gpu_format.h"

namespace {

// The CPU copy keeps Direct3D's memory layout; each row names the OpenGL
// upload layout that reads those bytes unchanged. The X formats keep their
// unused bits but are sampled with an alpha of one, as Direct3D does.
const GxGlFormat kFormats[] = {
    {GxGpuFormat::A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, true, false},
    {GxGpuFormat::X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, true, false},
    {GxGpuFormat::A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     true, true, false},
    {GxGpuFormat::X8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     true, true, false},
    {GxGpuFormat::R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     true, true, false},
    {GxGpuFormat::X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, true, false},
    {GxGpuFormat::A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, true, false},
    {GxGpuFormat::A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, true, false},
    {GxGpuFormat::X4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, true, false},
    {GxGpuFormat::A2R10G10B10, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, true, false},
    {GxGpuFormat::A2B10G10R10, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, true, false},
    {GxGpuFormat::A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, true, false,
     false},
    {GxGpuFormat::L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, true, false,
     false},
    {GxGpuFormat::A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, true, false,
     false},
    {GxGpuFormat::L16, GL_R16, GL_RED, GL_UNSIGNED_SHORT, {GL_RED, GL_RED, GL_RED, GL_ONE}, true, false,
     false},
    {GxGpuFormat::G16R16, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true,
     true, false},
    {GxGpuFormat::A16B16G16R16, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, true, false},
    {GxGpuFormat::R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, true, true,
     false},
    {GxGpuFormat::G16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, true,
     false},
    {GxGpuFormat::A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, true, false},
    {GxGpuFormat::R32F, GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, true, true, false},
    {GxGpuFormat::G32R32F, GL_RG32F, GL_RG, GL_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, true,
     false},
    {GxGpuFormat::A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     true, true, false},
    {GxGpuFormat::D16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, true},
    {GxGpuFormat::D24X8, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, true},
    {GxGpuFormat::D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, true},
    {GxGpuFormat::D32, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, true},
    {GxGpuFormat::D32F_LOCKABLE, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, true},
    {GxGpuFormat::D24FS8, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, true},
};

}  // namespace

// Searches row by row and returns the first match, so a format should have one row; a second one
// would never be reached. The pointer leads into the constant table, stays valid for the whole run
// and must not be freed.
const GxGlFormat* GxGlFindFormat(GxGpuFormat format) {
    for (const GxGlFormat& f : kFormats) {
        if (f.format == format) return &f;
    }
    // A format without a row ends here, for example D16_LOCKABLE, even though D16 has one. Callers
    // have to test for null before reading the layout.
    return nullptr;
}

// Answers from the table alone, without asking the driver, so it needs no current OpenGL context.
GxGpuFormatSupport GxGpuGetFormatSupport(GxGpuFormat format) {
    GxGpuFormatSupport support;
    // Without a row the flags keep the values that GxGpuFormatSupport starts with. With one they
    // are copied as they stand: A8L8 gives texture but not render target, and D24S8 gives
    // depth-stencil alone.
    if (const GxGlFormat* f = GxGlFindFormat(format)) {
        support.texture = f->texture;
        support.renderTarget = f->renderTarget;
        support.depthStencil = f->depthStencil;
    }
    return support;
}
