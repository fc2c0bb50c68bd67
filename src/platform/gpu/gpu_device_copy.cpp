// Resource creation and the copies between surfaces: stretch-rect, render-target
// readback, update-surface and update-texture.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gpu/gl_renderer.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_format.h"
#include "platform/gpu/gpu_frame_recorder.h"
#include "platform/gpu/gpu_frame_region.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_message.h"

namespace {

// CPU copies larger than this are refused rather than risked.
constexpr uint64_t kMaxResourceBytes = uint64_t{1} << 30;

// Clearing the lowest set bit leaves 0 only when there was a single one: 8 & 7 is 0, but 6 & 5 is
// 4. Zero would pass that test too, so it is excluded first.
bool IsPowerOfTwo(uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

// Halves the longer side, rounding down, until it reaches 1. A 256x64 texture has 9 levels, and a
// 5x3 one has 3 (5, 2, 1). Width and height must have passed CheckSize.
uint32_t FullChainLevels(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

GxGpuResult CheckSize(const GxGpuCaps& caps, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight) {
        return kGxGpuErrInvalidCall;
    }
    return kGxGpuOk;
}

// Without multisampling the only valid quality is 0. Otherwise the provider reports how many
// quality levels the format has, and valid values run from 0 to that number less one; with no
// provider to ask, the request is refused.
GxGpuResult CheckMultiSample(GxGpuCore& core, GxGpuFormat format, uint32_t type, uint32_t quality) {
    if (type == kGxGpuMultiSampleNone) return quality == 0 ? kGxGpuOk : kGxGpuErrInvalidCall;
    uint32_t levels = 0;
    if (!core.provider || GxGpuFailed(core.provider->CheckDeviceMultiSampleType(0, GxGpuDevType::Hal, format,
                                                                                true, type, &levels))) {
        return kGxGpuErrInvalidCall;
    }
    return quality < levels ? kGxGpuOk : kGxGpuErrInvalidCall;
}

// Right and bottom are exclusive, so width is right - left throughout the copies.
GxGpuRect Whole(const GxGpuSurfaceDesc& desc) {
    return {0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
}

// Only rowBytes of each row are touched, so padding or neighbouring pixels between the end of a
// row and the next pitch stay as they are. The two pitches may differ.
void CopyRows(const uint8_t* src, uint32_t srcPitch, uint8_t* dst, uint32_t dstPitch, uint32_t rowBytes,
              uint32_t rows) {
    for (uint32_t y = 0; y < rows; ++y) {
        std::memcpy(dst + static_cast<size_t>(y) * dstPitch, src + static_cast<size_t>(y) * srcPitch,
                    rowBytes);
    }
}

// The row is widened to size_t before multiplying, so the product is not cut to 32 bits where
// size_t is wider. Pixel (10, 2) with a pitch of 1024 and 4 bytes per pixel lies at 2048 + 40 =
// 2088.
size_t OffsetOf(const GxGpuSurfaceData& d, int32_t x, int32_t y) {
    return static_cast<size_t>(y) * d.pitch +
           static_cast<size_t>(x) * GxGpuFormatBytesPerPixel(d.desc.format);
}

// Writes a rectangle of CPU rows into a default-pool surface: into its CPU
// copy when it keeps one (dynamic textures), else into its GPU copy.
void WriteRect(GxGpuCore& core, GxGpuSurface& dest, const GxGpuRect& area, const uint8_t* rows,
               uint32_t pitch) {
    GxGpuSurfaceData& d = GxGpuBackend::DataOf(dest);
    if (d.cpuIsCopy) {
        std::lock_guard<std::mutex> lock(GxGpuBackend::MutexOf(dest));
        const uint32_t rowBytes = (area.right - area.left) * GxGpuFormatBytesPerPixel(d.desc.format);
        CopyRows(rows, pitch, d.cpu.data() + OffsetOf(d, area.left, area.top), d.pitch, rowBytes,
                 static_cast<uint32_t>(area.bottom - area.top));
        // The area joins whatever was already dirty, and the version moves on under the same lock
        // as the bytes, so no holder of the mutex sees new pixels without their mark.
        GxGpuRectUnion(&d.dirty, &d.hasDirty, area);
        GxGpuBackend::BumpVersion(dest);
        return;
    }
    // Draws kept back in a batch may still read the old pixels.
    core.BeginOtherGlWork();
    const GxGlImage image = GxGpuBackend::Sync(dest);
    GxGpuBackend::Upload(image, area, rows, pitch);
    GxGpuBackend::MarkGpuWritten(dest);
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

GxGpuResult GxGpuDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                       GxGpuFormat format, GxGpuPool pool, GxGpuTexture** texture) {
    if (!texture) return kGxGpuErrInvalidCall;
    *texture = nullptr;
    const GxGpuCaps& caps = m_Core->caps;
    if (GxGpuFailed(CheckSize(caps, width, height))) return kGxGpuErrInvalidCall;
    if ((caps.textureCaps & kGxGpuTextureCapsSquareOnly) && width != height) return kGxGpuErrInvalidCall;
    // The conditional capability lifts the power-of-two rule here; the rule applies only when the
    // device reports the first flag without the second.
    if ((caps.textureCaps & kGxGpuTextureCapsPow2) &&
        !(caps.textureCaps & kGxGpuTextureCapsNonPow2Conditional) &&
        (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) {
        return kGxGpuErrInvalidCall;
    }
    constexpr uint32_t kTextureUsages = kGxGpuUsageRenderTarget | kGxGpuUsageDynamic | kGxGpuUsageWriteOnly;
    if ((usage & ~kTextureUsages) != 0) return kGxGpuErrInvalidCall;
    const bool renderTarget = (usage & kGxGpuUsageRenderTarget) != 0;
    const bool dynamic = (usage & kGxGpuUsageDynamic) != 0;
    // Render targets live in the default pool and cannot be dynamic, and dynamic textures cannot
    // be managed, as with the buffers.
    if ((renderTarget && (pool != GxGpuPool::Default || dynamic)) ||
        (dynamic && pool == GxGpuPool::Managed)) {
        return kGxGpuErrInvalidCall;
    }
    const GxGpuFormatSupport support = GxGpuGetFormatSupport(format);
    // A scratch texture needs no GPU support for its format, only a known pixel size. In the other
    // pools the format must be usable as a texture, and as a render target too when that usage is
    // asked for.
    const bool formatOk = pool == GxGpuPool::Scratch
                              ? GxGpuFormatBytesPerPixel(format) != 0
                              : support.texture && (!renderTarget || support.renderTarget);
    if (!formatOk) return kGxGpuErrInvalidCall;
    const uint32_t maxLevels = FullChainLevels(width, height);
    // Zero levels asks for the full chain down to 1x1. An explicit count may be shorter but not
    // longer.
    if (levels == 0) levels = maxLevels;
    if (levels > maxLevels) return kGxGpuErrInvalidCall;
    // The doubling leaves room for the mip chain, whose levels at least halve each time: a 1024x1
    // texture has 1024 + 512 + ... + 1 = 2047 pixels, below 2 * 1024. The product is taken in 64
    // bits so it cannot wrap before the comparison.
    if (uint64_t{GxGpuFormatPitch(format, width)} * height * 2 > kMaxResourceBytes)
        return kGxGpuErrOutOfMemory;

    *texture = new GxGpuTexture(m_Core, width, height, levels, usage, format, pool);
    // A new system-memory texture counts as changed everywhere, so that the
    // first UpdateTexture copies it whole.
    if (pool == GxGpuPool::SystemMem) (*texture)->AddDirtyRect(nullptr);
    return kGxGpuOk;
}

// The checks and record shared by render-target and depth-stencil surfaces.
static GxGpuResult MakeTargetDesc(GxGpuCore& core, uint32_t width, uint32_t height, GxGpuFormat format,
                                  uint32_t usage, uint32_t multiSampleType, uint32_t multiSampleQuality,
                                  GxGpuSurfaceDesc* desc) {
    const GxGpuFormatSupport support = GxGpuGetFormatSupport(format);
    // The usage value chooses which kind of support counts: anything other than depth-stencil is
    // judged as a render target.
    const bool formatOk = usage == kGxGpuUsageDepthStencil ? support.depthStencil : support.renderTarget;
    if (GxGpuFailed(CheckSize(core.caps, width, height)) || !formatOk ||
        GxGpuFailed(CheckMultiSample(core, format, multiSampleType, multiSampleQuality))) {
        return kGxGpuErrInvalidCall;
    }
    // The record is filled only once all checks have passed, so the caller must not read it after
    // a failure.
    desc->format = format;
    desc->usage = usage;
    desc->pool = GxGpuPool::Default;
    desc->multiSampleType = multiSampleType;
    desc->multiSampleQuality = multiSampleQuality;
    desc->width = width;
    desc->height = height;
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::CreateRenderTarget(uint32_t width, uint32_t height, GxGpuFormat format,
                                            uint32_t multiSampleType, uint32_t multiSampleQuality,
                                            bool lockable, GxGpuSurface** surface) {
    if (!surface) return kGxGpuErrInvalidCall;
    *surface = nullptr;
    GxGpuSurfaceDesc desc;
    // The order matters: the sample count is read from desc, which holds its values only if
    // MakeTargetDesc succeeded. A multisampled target cannot be lockable.
    if (GxGpuFailed(MakeTargetDesc(*m_Core, width, height, format, kGxGpuUsageRenderTarget, multiSampleType,
                                   multiSampleQuality, &desc)) ||
        (lockable && GxGpuSampleCount(desc) != 0)) {
        return kGxGpuErrInvalidCall;
    }
    *surface = new GxGpuSurface(m_Core, desc, lockable, nullptr, 0, true);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, GxGpuFormat format,
                                                   uint32_t multiSampleType, uint32_t multiSampleQuality,
                                                   bool, GxGpuSurface** surface) {
    if (!surface) return kGxGpuErrInvalidCall;
    *surface = nullptr;
    GxGpuSurfaceDesc desc;
    // The unnamed bool parameter is ignored, and the surface is made with false where
    // CreateRenderTarget passes its lockable flag.
    if (GxGpuFailed(MakeTargetDesc(*m_Core, width, height, format, kGxGpuUsageDepthStencil, multiSampleType,
                                   multiSampleQuality, &desc))) {
        return kGxGpuErrInvalidCall;
    }
    *surface = new GxGpuSurface(m_Core, desc, false, nullptr, 0, true);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GxGpuFormat format,
                                                     GxGpuPool pool, GxGpuSurface** surface) {
    if (!surface) return kGxGpuErrInvalidCall;
    *surface = nullptr;
    if (GxGpuFailed(CheckSize(m_Core->caps, width, height)) || pool == GxGpuPool::Managed) {
        return kGxGpuErrInvalidCall;
    }
    // Only a default-pool surface needs GPU support for its format. The others just need a pixel
    // size, so formats the GPU cannot sample are still allowed in them.
    const bool formatOk = pool == GxGpuPool::Default ? GxGpuGetFormatSupport(format).texture
                                                     : GxGpuFormatBytesPerPixel(format) != 0;
    if (!formatOk || GxGpuFormatIsDepth(format)) return kGxGpuErrInvalidCall;
    // A plain surface has a single level, so the size is not doubled as it is for textures.
    if (uint64_t{GxGpuFormatPitch(format, width)} * height > kMaxResourceBytes) return kGxGpuErrOutOfMemory;
    GxGpuSurfaceDesc desc;
    desc.format = format;
    desc.pool = pool;
    desc.width = width;
    desc.height = height;
    *surface = new GxGpuSurface(m_Core, desc, true, nullptr, 0, pool == GxGpuPool::Default);
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// Copies

GxGpuResult GxGpuDevice::StretchRect(GxGpuSurface* source, const GxGpuRect* sourceRect, GxGpuSurface* dest,
                                     const GxGpuRect* destRect, GxGpuTextureFilter filter) {
    // Copying a surface onto itself is refused even when the two rectangles do not overlap.
    if (!CheckRenderThread("StretchRect") || !source || !dest || source == dest) return kGxGpuErrInvalidCall;
    if (source->m_Core != m_Core || dest->m_Core != m_Core) return kGxGpuErrInvalidCall;
    if (filter != GxGpuTextureFilter::Linear && filter != GxGpuTextureFilter::None &&
        filter != GxGpuTextureFilter::Point) {
        return kGxGpuErrInvalidCall;
    }
    const GxGpuSurfaceDesc& s = GxGpuBackend::DataOf(*source).desc;
    const GxGpuSurfaceDesc& d = GxGpuBackend::DataOf(*dest).desc;
    const bool sourceOk = GxGpuBackend::IsBackendSurface(*source) && !GxGpuFormatIsDepth(s.format);
    // The destination must be a single-sampled colour surface in the default pool and not dynamic.
    // A surface that belongs to a container, such as a texture level, also needs render-target
    // usage; a free-standing one does not.
    const bool destOk = d.pool == GxGpuPool::Default && !GxGpuFormatIsDepth(d.format) &&
                        GxGpuSampleCount(d) == 0 && (d.usage & kGxGpuUsageDynamic) == 0 &&
                        ((d.usage & kGxGpuUsageRenderTarget) != 0 || !dest->GetContainer());
    const GxGpuRect src = sourceRect ? *sourceRect : Whole(s);
    const GxGpuRect dst = destRect ? *destRect : Whole(d);
    // Rectangles are not clipped: one that reaches past its surface makes the whole call fail.
    if (!sourceOk || !destOk || !GxGpuRectIsInside(src, s.width, s.height) ||
        !GxGpuRectIsInside(dst, d.width, d.height)) {
        return kGxGpuErrInvalidCall;
    }
    const bool sameSize =
        src.right - src.left == dst.right - dst.left && src.bottom - src.top == dst.bottom - dst.top;
    // A multisampled source may be resolved but not scaled or converted in the same call.
    if (GxGpuSampleCount(s) != 0 && (!sameSize || s.format != d.format)) return kGxGpuErrInvalidCall;
    // The copied pixels may carry any alpha, so a destination remembered as the opaque-alpha
    // target is forgotten. UpdateSurface and UpdateTexture do the same.
    if (dest == m_OpaqueAlphaTarget) m_OpaqueAlphaTarget = nullptr;
    return m_Recorder->RecordCopy(source, src, dest, dst, filter);
}

GxGpuResult GxGpuDevice::ExecuteStretchRect(GxGpuSurface* source, const GxGpuRect& src, GxGpuSurface* dest,
                                            const GxGpuRect& dst, GxGpuTextureFilter filter,
                                            const GxGpuRect* limit) {
    // None and Point both end up as nearest sampling.
    const GLenum glFilter = filter == GxGpuTextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    const bool sameSize =
        src.right - src.left == dst.right - dst.left && src.bottom - src.top == dst.bottom - dst.top;
    // Draws kept back in a batch come first: they may draw into the source.
    m_Core->BeginOtherGlWork();
    GxGlImage from = GxGpuBackend::Sync(*source);
    const GxGlImage to = GxGpuBackend::Sync(*dest);
    if (!from.IsValid() || !to.IsValid()) return kGxGpuErrInvalidCall;
    // StretchRect refuses depth formats, so a depth destination comes from another caller of this
    // method.
    if (GxGpuFormatIsDepth(GxGpuBackend::DataOf(*dest).desc.format)) {
        return ExecuteDepthCopy(from, src, to, dst, limit, *dest);
    }
    GxGlImage resolved;
    // A multisampled image is first resolved to a single-sampled one, which then takes its place
    // as the source, because the blits below may scale and GL does not scale a multisampled source
    // in a plain blit.
    if (from.samples > 1) {
        ResolveInto(from, &m_ResolveTexture, &resolved);
        from = resolved;
    }
    GxGpuBackend::PrepareCopy();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Core->readFbo);
    GxGpuBackend::AttachColor(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, from);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Core->drawFbo);
    const GxGpuRect part = limit ? GxGpuRectIntersect(dst, *limit) : dst;
    if (GxGpuRectIsEmpty(part)) return kGxGpuOk;
    if (limit && !sameSize) {
        // A scaled copy cut by a scissor does not sample exactly as the whole
        // copy does: the whole copy goes to scratch, and the part from there.
        const GLint w = dst.right - dst.left;
        const GLint h = dst.bottom - dst.top;
        // The scratch image takes over the destination's format, but points at level 0 of a
        // texture and is only as large as the destination rectangle. The renderbuffer is cleared
        // because the storage is now a texture.
        GxGlImage scratch = to;
        scratch.renderbuffer = 0;
        scratch.level = 0;
        scratch.width = static_cast<uint32_t>(w);
        scratch.height = static_cast<uint32_t>(h);
        scratch.texture = ScratchTexture(*to.format, scratch.width, scratch.height);
        GxGpuBackend::AttachColor(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, scratch);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        // The source is scaled onto the full destination size, moved to the origin, so each pixel
        // is sampled as in an uncut copy. The scratch texture may be larger than w by h, and the
        // rest of it is not used.
        glBlitFramebuffer(src.left, src.top, src.right, src.bottom, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          glFilter);
        GxGpuBackend::AttachColor(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, scratch);
        GxGpuBackend::AttachColor(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, to);
        // Subtracting the corner of dst turns target positions into scratch positions. With dst
        // (100, 50)-(300, 150) and part (150, 60)-(200, 100), scratch pixels (50, 10)-(100, 50)
        // are copied at their own size, so nearest sampling changes nothing.
        glBlitFramebuffer(part.left - dst.left, part.top - dst.top, part.right - dst.left,
                          part.bottom - dst.top, part.left, part.top, part.right, part.bottom,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        GxGpuBackend::AttachColor(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, to);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        // With equal sizes each target pixel has one source pixel, so cutting the blit with the
        // scissor gives the same pixels as the whole copy would.
        if (limit) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(part.left, part.top, part.right - part.left, part.bottom - part.top);
        }
        glBlitFramebuffer(src.left, src.top, src.right, src.bottom, dst.left, dst.top, dst.right, dst.bottom,
                          GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : glFilter);
        // The test is switched off again at once so that it does not cut later blits or clears.
        if (limit) glDisable(GL_SCISSOR_TEST);
    }
    GxGpuBackend::MarkGpuWritten(*dest);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::ExecuteDepthCopy(const GxGlImage& from, const GxGpuRect& src, const GxGlImage& to,
                                          const GxGpuRect& dst, const GxGpuRect* limit, GxGpuSurface& dest) {
    const GxGpuRect part = limit ? GxGpuRectIntersect(dst, *limit) : dst;
    // An empty part ends the copy before any GL state has been changed, and the destination is not
    // marked as written.
    if (GxGpuRectIsEmpty(part)) return kGxGpuOk;
    GxGpuBackend::PrepareCopy();
    // Write masks are set wide open, as a clear sets them; drawing sets its own again.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFF);
    GLbitfield mask = GL_DEPTH_BUFFER_BIT;
    // Stencil is copied along with depth only when the destination format has it.
    if (to.format && GxGpuFormatHasStencil(to.format->format)) mask |= GL_STENCIL_BUFFER_BIT;
    const GxGlImage none;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Core->readFbo);
    // Colour images left on the shared framebuffers by earlier copies are taken off first, since
    // their size or sample count need not match the depth images.
    GxGpuBackend::AttachColor(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, none);
    GxGpuBackend::AttachDepthStencil(GL_READ_FRAMEBUFFER, from);
    // With no colour image attached, the read and draw buffers are set to none, so neither
    // framebuffer names a missing attachment.
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Core->drawFbo);
    GxGpuBackend::AttachColor(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, none);
    GxGpuBackend::AttachDepthStencil(GL_DRAW_FRAMEBUFFER, to);
    glDrawBuffer(GL_NONE);
    if (limit) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(part.left, part.top, part.right - part.left, part.bottom - part.top);
    }
    // The full rectangles are passed and the scissor cuts them, so the mapping does not depend on
    // the limit. GL accepts only nearest sampling when depth or stencil is in the mask.
    glBlitFramebuffer(src.left, src.top, src.right, src.bottom, dst.left, dst.top, dst.right, dst.bottom,
                      mask, GL_NEAREST);
    if (limit) glDisable(GL_SCISSOR_TEST);
    // The copy framebuffers hold colour images only between copies.
    GxGpuBackend::AttachDepthStencil(GL_READ_FRAMEBUFFER, none);
    GxGpuBackend::AttachDepthStencil(GL_DRAW_FRAMEBUFFER, none);
    GxGpuBackend::MarkGpuWritten(dest);
    return kGxGpuOk;
}

GLuint GxGpuDevice::ScratchTexture(const GxGlFormat& format, uint32_t width, uint32_t height) {
    // One texture is shared by all scaled and cut copies, and its contents last only until the
    // next use. A change of internal format also makes new storage, even if the size would do.
    if (m_ScratchTexture == 0 || m_ScratchWidth < width || m_ScratchHeight < height ||
        m_ScratchFormat != format.internalFormat) {
        if (m_ScratchTexture == 0) glGenTextures(1, &m_ScratchTexture);
        // Each side only grows: with 512x128 in hand, a request for 256x256 leads to 512x256.
        // Copies of alternating shapes therefore soon stop reallocating.
        m_ScratchWidth = std::max(m_ScratchWidth, width);
        m_ScratchHeight = std::max(m_ScratchHeight, height);
        m_ScratchFormat = format.internalFormat;
        GxGpuBackend::BindForUpload(m_ScratchTexture);
        // Only level 0 is ever given storage; without this limit GL would expect a mip chain and
        // could treat the texture as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.internalFormat),
                     static_cast<GLsizei>(m_ScratchWidth), static_cast<GLsizei>(m_ScratchHeight), 0,
                     format.dataFormat, format.dataType, nullptr);
    }
    return m_ScratchTexture;
}

GxGpuResult GxGpuDevice::GetRenderTargetData(GxGpuSurface* renderTarget, GxGpuSurface* dest) {
    if (!CheckRenderThread("GetRenderTargetData") || !renderTarget || !dest) return kGxGpuErrInvalidCall;
    // A lost device is reported here, unlike in DrawIndexedPrimitive, because the caller expects
    // pixels that could not be delivered.
    if (m_SimulatedLoss != GxGpuSimulatedLoss::None || m_NeedsReset) return kGxGpuErrDeviceLost;
    const GxGpuSurfaceDesc& s = GxGpuBackend::DataOf(*renderTarget).desc;
    GxGpuSurfaceData& d = GxGpuBackend::DataOf(*dest);
    // The readback is a plain copy: the destination must be in system memory and match the source
    // in size and format, and a multisampled target has to be resolved with StretchRect first.
    if ((s.usage & kGxGpuUsageRenderTarget) == 0 || s.pool != GxGpuPool::Default ||
        GxGpuSampleCount(s) != 0 || d.desc.pool != GxGpuPool::SystemMem || d.desc.width != s.width ||
        d.desc.height != s.height || d.desc.format != s.format) {
        return kGxGpuErrInvalidCall;
    }
    // Work kept for the end of the frame that draws into it runs first.
    m_Core->BeforeAccess(*renderTarget);
    const GxGlImage image = GxGpuBackend::Sync(*renderTarget);
    if (!image.IsValid()) return kGxGpuErrInvalidCall;
    // The mutex is held through the download, because the pixels go straight into the
    // destination's CPU copy. A surface the application has locked is refused rather than
    // overwritten.
    std::lock_guard<std::mutex> lock(GxGpuBackend::MutexOf(*dest));
    if (d.locked) return kGxGpuErrInvalidCall;
    GxGpuBackend::Download(*m_Core, image, Whole(s), d.cpu.data(), d.pitch);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::UpdateSurface(GxGpuSurface* source, const GxGpuRect* sourceRect, GxGpuSurface* dest,
                                       const GxGpuPoint* destPoint) {
    if (!CheckRenderThread("UpdateSurface") || !source || !dest) return kGxGpuErrInvalidCall;
    const GxGpuSurfaceData& s = GxGpuBackend::DataOf(*source);
    const GxGpuSurfaceDesc& d = GxGpuBackend::DataOf(*dest).desc;
    if (s.desc.pool != GxGpuPool::SystemMem || d.pool != GxGpuPool::Default || s.desc.format != d.format ||
        GxGpuSampleCount(d) != 0 || GxGpuFormatIsDepth(d.format) || !GxGpuBackend::IsBackendSurface(*dest)) {
        return kGxGpuErrInvalidCall;
    }
    const GxGpuRect src = sourceRect ? *sourceRect : Whole(s.desc);
    const GxGpuPoint at = destPoint ? *destPoint : GxGpuPoint{};
    // The target area takes its size from the source rectangle and its place from the point: (8,
    // 8)-(24, 16) copied to (100, 40) covers (100, 40)-(116, 48). Without a point it starts at (0,
    // 0).
    const GxGpuRect area{at.x, at.y, at.x + (src.right - src.left), at.y + (src.bottom - src.top)};
    if (!GxGpuRectIsInside(src, s.desc.width, s.desc.height) || !GxGpuRectIsInside(area, d.width, d.height)) {
        return kGxGpuErrInvalidCall;
    }
    if (dest->IsLocked()) return kGxGpuErrInvalidCall;
    if (dest == m_OpaqueAlphaTarget) m_OpaqueAlphaTarget = nullptr;
    // Recorded work that uses the destination has to run before its pixels change, so this comes
    // ahead of WriteRect.
    m_Core->BeforeAccess(*dest);
    // Held until the copy is done, as WriteRect reads the source bytes directly. WriteRect may
    // take the destination's mutex as well; the pool checks above guarantee that the two surfaces
    // are different.
    std::lock_guard<std::mutex> lock(GxGpuBackend::MutexOf(*source));
    if (s.locked) return kGxGpuErrInvalidCall;
    WriteRect(*m_Core, *dest, area, s.cpu.data() + OffsetOf(s, src.left, src.top), s.pitch);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::UpdateTexture(GxGpuTexture* source, GxGpuTexture* dest) {
    if (!CheckRenderThread("UpdateTexture") || !source || !dest) return kGxGpuErrInvalidCall;
    auto& from = source->m_Data->levels;
    auto& to = dest->m_Data->levels;
    const GxGpuSurfaceDesc& s = GxGpuBackend::DataOf(*from[0]).desc;
    const GxGpuSurfaceDesc& d = GxGpuBackend::DataOf(*to[0]).desc;
    // Levels are paired by index from the top, so the top sizes must match and the source needs at
    // least as many levels as the destination. Further source levels are not copied.
    if (s.pool != GxGpuPool::SystemMem || d.pool != GxGpuPool::Default || s.format != d.format ||
        s.width != d.width || s.height != d.height || to.size() > from.size() ||
        !GxGpuBackend::IsBackendSurface(*to[0])) {
        return kGxGpuErrInvalidCall;
    }
    if (to[0].get() == m_OpaqueAlphaTarget) m_OpaqueAlphaTarget = nullptr;
    m_Core->BeforeAccess(*dest);
    std::lock_guard<std::mutex> lock(source->m_Data->mutex);
    // All source levels are tested before the first one is copied, including those the destination
    // lacks, so a locked level cannot leave the texture half updated.
    for (const auto& level : from) {
        if (GxGpuBackend::DataOf(*level).locked) return kGxGpuErrInvalidCall;
    }
    for (size_t level = 0; level < to.size(); ++level) {
        GxGpuSurfaceData& sd = GxGpuBackend::DataOf(*from[level]);
        // Only the area changed since the last update is copied, and levels without changes are
        // skipped.
        if (!sd.hasDirty) continue;
        WriteRect(*m_Core, *to[level], sd.dirty, sd.cpu.data() + OffsetOf(sd, sd.dirty.left, sd.dirty.top),
                  sd.pitch);
        // The mark belongs to the source and not to the pair: updating a second texture from the
        // same source right afterwards copies nothing until the source is marked dirty again.
        sd.hasDirty = false;
    }
    return kGxGpuOk;
}
