// The render thread's OpenGL work on single resources: creating their objects,
// uploading CPU changes, reading pixels back, and the deferred deletion of
// objects released on other threads.
#include <SDL.h>

#include <algorithm>

#include "platform/gpu/gl_renderer.h"
#include "platform/gpu/gpu_format.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_message.h"

namespace {

// OpenGL counts the row length in pixels: a pitch of 1024 bytes at 4 bytes per pixel gives 256.
// The pitch must therefore be a multiple of the pixel size. Alignment 1 stops OpenGL from padding
// rows by itself. Callers put the row length back to 0 after the upload.
void SetUnpackRows(const GxGlFormat& format, uint32_t pitch) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / GxGpuFormatBytesPerPixel(format.format)));
}

// Leaves the new texture bound on the upload unit, and both callers rely on that: they go straight
// on to glTexImage2D to give it storage.
GLuint CreateTextureObject(GxGpuCore& core, const GxGlFormat& format, uint32_t levels) {
    core.BeginOtherGlWork();
    GLuint name = 0;
    glGenTextures(1, &name);
    GxGpuBackend::BindForUpload(name);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // The default limit expects a chain down to 1x1, and a texture with fewer levels would count
    // as incomplete and not be sampled. Three levels give a last level of 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels) - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

// The caller holds the surface's mutex, and the image must already have storage, because this
// replaces pixels and does not allocate. While the surface is locked the upload waits, as its
// bytes may still be changing.
void UploadDirtyLocked(GxGpuCore& core, GxGpuSurfaceData& d, const GxGlImage& image) {
    // Kept work draws with the pixels of its moment; what changed since goes
    // up at the next use outside it.
    if (!d.hasDirty || d.locked || d.cpu.empty() || core.replaying) return;
    // Draws kept back may still read the old pixels.
    core.BeginOtherGlWork();
    const uint32_t bpp = GxGpuFormatBytesPerPixel(d.desc.format);
    // First byte of the changed rectangle: with left 8, top 2, a pitch of 256 and 4 bytes per
    // pixel it lies 2 * 256 + 8 * 4 = 544 bytes in.
    const uint8_t* start =
        d.cpu.data() + static_cast<size_t>(d.dirty.top) * d.pitch + static_cast<size_t>(d.dirty.left) * bpp;
    GxGpuBackend::Upload(image, d.dirty, start, d.pitch);
    d.hasDirty = false;
}

}  // namespace

// ---------------------------------------------------------------------------
// GxGlContext and GxGpuCore

GxGlContext::~GxGlContext() {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

// Makes no OpenGL call, so a thread without the context can give up its objects; the name waits
// for CollectGarbage. After Close it is dropped.
void GxGpuCore::DeleteTextureLater(GLuint name) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Closed) m_DeadTextures.push_back(name);
}

void GxGpuCore::DeleteRenderbufferLater(GLuint name) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Closed) m_DeadRenderbuffers.push_back(name);
}

void GxGpuCore::DeleteBufferLater(GLuint name) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Closed) m_DeadBuffers.push_back(name);
}

// Runs on the thread that has the OpenGL context. The lists are swapped out under the mutex and
// deleted after it is released, so other threads do not wait for the driver; a name queued
// meanwhile goes at the next call.
void GxGpuCore::CollectGarbage() {
    std::vector<GLuint> textures;
    std::vector<GLuint> renderbuffers;
    std::vector<GLuint> buffers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        textures.swap(m_DeadTextures);
        renderbuffers.swap(m_DeadRenderbuffers);
        buffers.swap(m_DeadBuffers);
    }
    // Drawing binds vertex and index buffers afresh for every draw: their
    // names can go without the renderer forgetting anything.
    if (!buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    // Buffers alone end here and spare the renderer the break in its work that textures and
    // renderbuffers need.
    if (textures.empty() && renderbuffers.empty()) return;
    BeginOtherGlWork();
    // OpenGL hands freed names out again: what drawing remembers by name is void.
    if (renderer) renderer->ForgetObjectNames();
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    if (!renderbuffers.empty()) {
        glDeleteRenderbuffers(static_cast<GLsizei>(renderbuffers.size()), renderbuffers.data());
    }
}

// Forgets the waiting names without deleting the objects, which end with their context. Setting
// the flag under the same mutex means that no name can slip into the lists afterwards.
void GxGpuCore::Close() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Closed = true;
    m_DeadTextures.clear();
    m_DeadRenderbuffers.clear();
    m_DeadBuffers.clear();
    provider = nullptr;
}

bool GxGpuCore::IsClosed() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Closed;
}

// ---------------------------------------------------------------------------
// GxGpuBackend

void GxGpuBackend::BindForUpload(GLuint texture) {
    // The last unit: uploads never disturb the units that drawing binds.
    glActiveTexture(GL_TEXTURE15);
    // Unit 15 stays the active one, so code that binds textures for drawing has to select its own
    // unit first.
    glBindTexture(GL_TEXTURE_2D, texture);
}

// The scissor test would cut off copies and clears, and the colour mask would hold back channels
// in a clear. Neither is put back here, so drawing has to set its own again.
void GxGpuBackend::PrepareCopy() {
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// The levels of a texture share its mutex, while a surface on its own has one to itself. The mutex
// is not recursive: the functions ending in Locked expect it held, and Sync, KeepClear and
// MarkGpuWritten take it themselves and would deadlock under it.
std::mutex& GxGpuBackend::MutexOf(const GxGpuSurface& surface) {
    return surface.m_Container ? surface.m_Container->m_Data->mutex : surface.m_Data->ownMutex;
}

// Surfaces in the system-memory and scratch pools live on the CPU alone, and a format without an
// OpenGL counterpart cannot have storage either.
bool GxGpuBackend::IsBackendSurface(const GxGpuSurface& surface) {
    const GxGpuSurfaceDesc& desc = surface.m_Data->desc;
    if (desc.pool == GxGpuPool::SystemMem || desc.pool == GxGpuPool::Scratch) return false;
    return GxGlFindFormat(desc.format) != nullptr;
}

namespace {

// Frees the CPU copies the GPU now holds whole, for textures that asked for it.
void ReleaseUploadedCopies(const GxGpuCore& core, GxGpuTextureData& t) {
    if (!t.releaseCpuWhenUploaded || t.glTexture == 0 || core.replaying) return;
    for (auto& level : t.levels) {
        GxGpuSurfaceData& d = GxGpuBackend::DataOf(*level);
        // A locked level or one with changes still waiting keeps its copy, since those pixels
        // exist nowhere else yet. A later sync tries again.
        if (d.locked || d.hasDirty || d.cpu.empty()) continue;
        d.cpu.Free();
        // Tells a copy that was freed from one that was never there.
        d.cpuReleased = true;
    }
}

// Gives a depth-stencil surface just made the clears kept for it, through a
// framebuffer of its own. Whatever drawing had bound is set again afterwards.
void ClearNewDepthStencil(GxGpuCore& core, const GxGlImage& image, uint32_t flags, float z,
                          uint32_t stencil) {
    core.BeginOtherGlWork();
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    GxGpuBackend::AttachDepthStencil(GL_DRAW_FRAMEBUFFER, image);
    // The framebuffer has no colour image, so no colour output may be expected of it.
    glDrawBuffer(GL_NONE);
    glDisable(GL_SCISSOR_TEST);
    glClear(GxGpuBackend::PrepareDepthStencilClear(flags, z, stencil));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
}

}  // namespace

// The caller holds the texture's mutex. The first call makes the object and gives every level its
// storage; later calls send up just the changed rectangles. When the format has no OpenGL
// counterpart the name stays 0, which callers must expect.
void GxGpuBackend::SyncTextureLocked(GxGpuTexture& texture) {
    GxGpuTextureData& t = *texture.m_Data;
    const GxGpuSurfaceData& top = *t.levels[0]->m_Data;
    const GxGlFormat* format = GxGlFindFormat(top.desc.format);
    if (!format) return;
    if (t.glTexture == 0) {
        t.glTexture = CreateTextureObject(*texture.m_Core, *format, static_cast<uint32_t>(t.levels.size()));
        for (size_t level = 0; level < t.levels.size(); ++level) {
            GxGpuSurfaceData& d = *t.levels[level]->m_Data;
            // A level that is locked or has no CPU bytes gets storage with undefined contents. It
            // must still be defined now, or the texture would lack a level and be incomplete.
            const bool withData = !d.cpu.empty() && !d.locked;
            if (withData) SetUnpackRows(*format, d.pitch);
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format->internalFormat),
                         static_cast<GLsizei>(d.desc.width), static_cast<GLsizei>(d.desc.height), 0,
                         format->dataFormat, format->dataType, withData ? d.cpu.data() : nullptr);
            if (withData) {
                // The whole level has just gone up, so a rectangle marked earlier has nothing left
                // to add.
                d.hasDirty = false;
            } else if (d.cpuIsCopy) {
                // Locked now: the whole level goes up once the lock ends.
                d.dirty = {0, 0, static_cast<int32_t>(d.desc.width), static_cast<int32_t>(d.desc.height)};
                d.hasDirty = true;
            }
        }
        // The row length is state of the context and not of the texture; left set, it would skew
        // uploads that expect tightly packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        ReleaseUploadedCopies(*texture.m_Core, t);
        return;
    }
    for (size_t level = 0; level < t.levels.size(); ++level) {
        GxGpuSurfaceData& d = *t.levels[level]->m_Data;
        GxGlImage image;
        image.texture = t.glTexture;
        image.level = static_cast<GLint>(level);
        image.format = format;
        image.width = d.desc.width;
        image.height = d.desc.height;
        UploadDirtyLocked(*texture.m_Core, d, image);
    }
    ReleaseUploadedCopies(*texture.m_Core, t);
}

// Picks one of three kinds of storage, making it if needed: a level of the containing texture, a
// renderbuffer, or a texture of the surface's own. The caller holds the mutex of MutexOf. A
// surface that OpenGL does not hold gives an empty image, so callers test IsValid.
GxGlImage GxGpuBackend::SyncLocked(GxGpuSurface& surface) {
    GxGlImage image;
    GxGpuSurfaceData& d = *surface.m_Data;
    const GxGlFormat* format = GxGlFindFormat(d.desc.format);
    if (!format || !IsBackendSurface(surface)) return image;
    image.format = format;
    image.width = d.desc.width;
    image.height = d.desc.height;
    image.samples = GxGpuSampleCount(d.desc);

    if (GxGpuTexture* container = surface.m_Container) {
        SyncTextureLocked(*container);
        image.texture = container->m_Data->glTexture;
        image.level = static_cast<GLint>(surface.m_Level);
        return image;
    }

    // Depth-stencil and multisampled surfaces are drawn to but not sampled through this path, so a
    // renderbuffer will do. No CPU bytes are uploaded to it.
    const bool useRenderbuffer = format->depthStencil || image.samples > 1;
    if (useRenderbuffer) {
        if (d.glRenderbuffer == 0) {
            glGenRenderbuffers(1, &d.glRenderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, d.glRenderbuffer);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(image.samples),
                                             GxGlSizedFormat(*format), static_cast<GLsizei>(d.desc.width),
                                             static_cast<GLsizei>(d.desc.height));
        }
        image.renderbuffer = d.glRenderbuffer;
        return image;
    }
    // Storage comes first with undefined contents; the upload below then fills in the changed
    // rectangle.
    if (d.glTexture == 0) {
        d.glTexture = CreateTextureObject(*surface.m_Core, *format, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format->internalFormat),
                     static_cast<GLsizei>(d.desc.width), static_cast<GLsizei>(d.desc.height), 0,
                     format->dataFormat, format->dataType, nullptr);
    }
    image.texture = d.glTexture;
    UploadDirtyLocked(*surface.m_Core, d, image);
    return image;
}

GxGlImage GxGpuBackend::Sync(GxGpuSurface& surface) {
    GxGlImage image;
    uint32_t clear = 0;
    float z = 1.0f;
    uint32_t stencil = 0;
    {
        std::lock_guard<std::mutex> lock(MutexOf(surface));
        GxGpuSurfaceData& d = *surface.m_Data;
        // Has to be read before SyncLocked, which creates the storage and would make each surface
        // look old.
        const bool fresh = !HasStorage(surface);
        image = SyncLocked(surface);
        if (fresh && image.IsValid()) {
            // The swap leaves 0 behind, so the kept clear runs once, for the storage just made. It
            // is carried out below, after the mutex is released.
            std::swap(clear, d.pendingClear);
            z = d.pendingZ;
            stencil = d.pendingStencil;
        }
    }
    if (clear) ClearNewDepthStencil(*surface.m_Core, image, clear, z, stencil);
    return image;
}

// SyncTextureLocked defines the levels together, so one of them has storage as soon as the texture
// has a name.
bool GxGpuBackend::HasStorage(const GxGpuSurface& surface) {
    if (surface.m_Container) return surface.m_Container->m_Data->glTexture != 0;
    const GxGpuSurfaceData& d = *surface.m_Data;
    return d.glRenderbuffer != 0 || d.glTexture != 0;
}

// Records a clear for a depth-stencil surface that has no storage yet, and Sync carries it out
// when the storage is made. False means that nothing was recorded and the caller has to clear for
// real.
bool GxGpuBackend::KeepClear(GxGpuSurface& surface, uint32_t flags, float z, uint32_t stencil, bool whole) {
    std::lock_guard<std::mutex> lock(MutexOf(surface));
    GxGpuSurfaceData& d = *surface.m_Data;
    if (surface.m_Container || !(d.desc.usage & kGxGpuUsageDepthStencil) || HasStorage(surface)) return false;
    // A partial clear is kept as one of the whole surface, which is right only if no other value
    // is waiting. With depth 1.0 kept, a partial clear to 1.0 changes nothing and is accepted, but
    // one to 0.5 would need both values and is refused. With nothing kept, the rest of the surface
    // has no defined contents to lose.
    if (!whole) {
        if ((flags & d.pendingClear & kGxGpuClearZBuffer) && d.pendingZ != z) return false;
        if ((flags & d.pendingClear & kGxGpuClearStencil) && d.pendingStencil != stencil) return false;
    }
    if (flags & kGxGpuClearZBuffer) d.pendingZ = z;
    if (flags & kGxGpuClearStencil) d.pendingStencil = stencil;
    // Flags add up, so a depth clear followed by a stencil clear runs as one. Flags other than
    // these two are dropped.
    d.pendingClear |= flags & (kGxGpuClearZBuffer | kGxGpuClearStencil);
    return true;
}

GLuint GxGpuBackend::SyncTexture(GxGpuTexture& texture) {
    GxGpuTextureData& t = *texture.m_Data;
    std::lock_guard<std::mutex> lock(t.mutex);
    SyncTextureLocked(texture);
    return t.glTexture;
}

bool GxGpuBackend::ReadBackLocked(GxGpuSurface& surface) {
    GxGpuSurfaceData& d = *surface.m_Data;
    // Waiting CPU changes go up first; otherwise the download would overwrite them with older
    // pixels.
    const GxGlImage image = SyncLocked(surface);
    // glReadPixels cannot read a multisampled image directly, and without a CPU copy there is
    // nowhere to put the pixels.
    if (!image.IsValid() || image.samples > 1 || d.cpu.empty()) return false;
    Download(*surface.m_Core, image,
             {0, 0, static_cast<int32_t>(d.desc.width), static_cast<int32_t>(d.desc.height)}, d.cpu.data(),
             d.pitch);
    d.gpuNewer = false;
    return true;
}

void GxGpuBackend::MarkGpuWritten(GxGpuSurface& surface) {
    std::lock_guard<std::mutex> lock(MutexOf(surface));
    GxGpuSurfaceData& d = *surface.m_Data;
    if (!d.cpuIsCopy) d.gpuNewer = true;
    // Kept work that frame comparison runs again changes nothing it has not
    // accounted for already.
    if (!surface.m_Core->replaying) BumpVersion(surface);
}

// Counts from 1, so 0 is free to mean no serial. Threads can call it together, and each gets a
// number of its own.
uint64_t GxGpuNextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

uint64_t GxGpuBackend::SerialOf(const GxGpuTexture& texture) {
    return texture.m_Data->serial;
}

// Levels share their texture's version, so a write to one level makes the others look changed too.
uint64_t GxGpuBackend::VersionOf(const GxGpuSurface& surface) {
    return surface.m_Container ? surface.m_Container->m_Data->version.load() : surface.m_Data->version.load();
}

uint64_t GxGpuBackend::VersionOf(const GxGpuTexture& texture) {
    return texture.m_Data->version.load();
}

void GxGpuBackend::BumpVersion(GxGpuSurface& surface) {
    if (surface.m_Container) {
        ++surface.m_Container->m_Data->version;
    } else {
        ++surface.m_Data->version;
    }
}

// Null past the last level. The texture keeps ownership, so the pointer must not outlive it.
GxGpuSurface* GxGpuBackend::LevelOf(const GxGpuTexture& texture, uint32_t level) {
    const auto& levels = texture.m_Data->levels;
    return level < levels.size() ? levels[level].get() : nullptr;
}

void GxGpuBackend::AttachColor(GLenum target, GLenum attachment, const GxGlImage& image) {
    if (image.renderbuffer) {
        // Both calls act on the same attachment point, and a name of 0 detaches whatever is there.
        // The other kind must be detached first; the other way round it would remove the image
        // just attached.
        glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, 0, 0);
        glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, image.renderbuffer);
    } else {
        glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, image.texture, image.level);
    }
}

// glClear obeys the depth and stencil write masks, and a mask left off by drawing would silently
// keep the old values. The masks are opened here and stay open. Without a matching flag the result
// is 0, for which glClear does nothing.
GLbitfield GxGpuBackend::PrepareDepthStencilClear(uint32_t flags, float z, uint32_t stencil) {
    GLbitfield mask = 0;
    if (flags & kGxGpuClearZBuffer) {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kGxGpuClearStencil) {
        glStencilMask(0xFFFFFFFF);
        // Stencil values have 8 bits: 0x1FF clears to 0xFF.
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    return mask;
}

void GxGpuBackend::AttachDepthStencil(GLenum target, const GxGlImage& image) {
    const bool stencil = image.format && GxGpuFormatHasStencil(image.format->format);
    // Detaching both first keeps the stencil part of a former image from staying behind when a
    // depth-only one follows. An invalid image therefore leaves no depth-stencil at all.
    glFramebufferRenderbuffer(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (!image.IsValid()) return;
    glFramebufferRenderbuffer(target, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, image.renderbuffer);
}

// The data starts at the rectangle's first pixel and not at the image's, while the pitch is that
// of the full CPU row. Right and bottom are exclusive: {8, 2, 40, 10} sends 32 x 8 pixels.
void GxGpuBackend::Upload(const GxGlImage& image, const GxGpuRect& rect, const uint8_t* data,
                          uint32_t pitch) {
    if (!image.texture || !image.format) return;
    BindForUpload(image.texture);
    SetUnpackRows(*image.format, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, image.level, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, image.format->dataFormat, image.format->dataType, data);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GxGpuBackend::Download(GxGpuCore& core, const GxGlImage& image, const GxGpuRect& rect, uint8_t* data,
                            uint32_t pitch) {
    if (!image.IsValid() || !image.format) return;
    // Kept draws may still have to write this image, so they come before the read.
    core.BeginOtherGlWork();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, core.readFbo);
    AttachColor(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, image);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // As in SetUnpackRows, the pitch is turned from bytes into pixels, here for writing to memory.
    // Rows arrive in the order Upload sends them, so an upload and a download together turn
    // nothing upside down.
    glPixelStorei(GL_PACK_ROW_LENGTH,
                  static_cast<GLint>(pitch / GxGpuFormatBytesPerPixel(image.format->format)));
    glReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 image.format->dataFormat, image.format->dataType, data);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}
