/*
 * Holds pixels on the CPU side, hands them out through lock and unlock, and records what changed
 * so that the GPU side can be brought up to date. A texture owns one surface per mip level, and
 * most of its calls pass to the level's surface, which does the checks and holds the pixels. A
 * lock lends a pointer into the CPU copy, and the matching unlock merges the locked area into the
 * dirty rectangle and raises the version. Lock state, dirty areas and release flags are changed
 * under a mutex, while OpenGL work needs the render thread and a core that is still open. GPU
 * names left over at destruction are queued on the shared core.
 */
#include "platform/gpu/gpu_resource.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/gpu_format.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_message.h"

// ---------------------------------------------------------------------------
// Reference counting

uint32_t GxGpuRefCounted::AddRef() {
    return m_RefCount.fetch_add(1) + 1;
}

// Uses a compare-and-swap loop instead of a plain subtraction so that a call at zero returns 0 and
// the counter never wraps round. When the exchange fails, `count` is reloaded with the current
// value and the zero test runs again.
uint32_t GxGpuRefCounted::Release() {
    uint32_t count = m_RefCount.load();
    do {
        if (count == 0) return 0;
    } while (!m_RefCount.compare_exchange_weak(count, count - 1));
    // Only the caller that took the count from 1 to 0 gets here, so the final step runs once for
    // that drop. The return value comes from the local `count`, not from the member, because the
    // object may be gone by then.
    if (count == 1) OnFinalRelease();
    return count - 1;
}

// ---------------------------------------------------------------------------
// Regions

bool GxGpuRectIsInside(const GxGpuRect& rect, uint32_t width, uint32_t height) {
    // Right and bottom are exclusive, so they may equal the width and height, while an empty
    // rectangle fails. Since left is at least 0 and less than right, right is positive and the
    // cast to unsigned cannot turn a negative value into a huge one; the same goes for bottom.
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<uint32_t>(rect.right) <= width && static_cast<uint32_t>(rect.bottom) <= height;
}

void GxGpuRectUnion(GxGpuRect* into, bool* valid, const GxGpuRect& add) {
    if (!*valid) {
        *into = add;
        *valid = true;
        return;
    }
    // The result is a bounding box, so it can cover pixels that neither rectangle held: {0,0,4,4}
    // with {8,8,10,10} gives {0,0,10,10}.
    into->left = std::min(into->left, add.left);
    into->top = std::min(into->top, add.top);
    into->right = std::max(into->right, add.right);
    into->bottom = std::max(into->bottom, add.bottom);
}

namespace {

GxGpuRect WholeRect(const GxGpuSurfaceDesc& desc) {
    return {0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
}

// Pools whose resources keep their pixels on the CPU side for good.
bool KeepsCpuCopy(GxGpuPool pool, uint32_t usage) {
    return pool != GxGpuPool::Default || (usage & kGxGpuUsageDynamic) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// GxGpuResource

GxGpuResource::GxGpuResource(std::shared_ptr<GxGpuCore> core, GxGpuResourceType type, GxGpuPool pool,
                             uint32_t usage, bool countsForReset)
    : m_Core(std::move(core)), m_Type(type), m_Pool(pool), m_Usage(usage), m_CountsForReset(countsForReset) {
    // Reads `m_Core`, as the `core` parameter has been moved from by now. The flag is stored so
    // that the destructor takes back exactly what was added here.
    if (m_CountsForReset) ++m_Core->resetBlockers;
}

GxGpuResource::~GxGpuResource() {
    if (m_CountsForReset) --m_Core->resetBlockers;
}

// ---------------------------------------------------------------------------
// GxGpuSurface

GxGpuSurface::GxGpuSurface(std::shared_ptr<GxGpuCore> core, const GxGpuSurfaceDesc& desc, bool lockable,
                           GxGpuTexture* container, uint32_t level, bool countsForReset)
    : GxGpuResource(std::move(core), GxGpuResourceType::Surface, desc.pool, desc.usage, countsForReset),
      m_Container(container),
      m_Level(level),
      m_Data(std::make_unique<GxGpuSurfaceData>()) {
    GxGpuSurfaceData& d = *m_Data;
    d.desc = desc;
    d.pitch = GxGpuFormatPitch(desc.format, desc.width);
    d.lockable = lockable;
    d.cpuIsCopy = KeepsCpuCopy(desc.pool, desc.usage);
    // Other surfaces start with no CPU memory; LockRect allocates it on the first lock. The cast
    // makes the product a size_t calculation.
    if (d.cpuIsCopy) d.cpu.Allocate(static_cast<size_t>(d.pitch) * desc.height);
}

// The last release can come on a thread that may not touch OpenGL, so the names are handed to the
// core. `m_Core` belongs to the base class and is still alive while this body runs.
GxGpuSurface::~GxGpuSurface() {
    if (m_Data->glTexture) m_Core->DeleteTextureLater(m_Data->glTexture);
    if (m_Data->glRenderbuffer) m_Core->DeleteRenderbufferLater(m_Data->glRenderbuffer);
}

// For a texture level the surface's own counter stays out of use. AddRef, Release and GetRefCount
// must all forward alike, or a reference taken on one object would be dropped on the other.
uint32_t GxGpuSurface::AddRef() {
    return m_Container ? m_Container->AddRef() : GxGpuResource::AddRef();
}

uint32_t GxGpuSurface::Release() {
    return m_Container ? m_Container->Release() : GxGpuResource::Release();
}

uint32_t GxGpuSurface::GetRefCount() const {
    return m_Container ? m_Container->GetRefCount() : GxGpuResource::GetRefCount();
}

GxGpuResult GxGpuSurface::GetDesc(GxGpuSurfaceDesc* desc) const {
    if (!desc) return kGxGpuErrInvalidCall;
    *desc = m_Data->desc;
    return kGxGpuOk;
}

bool GxGpuSurface::IsLocked() const {
    std::lock_guard<std::mutex> lock(GxGpuBackend::MutexOf(*this));
    return m_Data->locked;
}

// Arguments are checked first, then the CPU memory is made current if need be, and only then is
// the lock recorded. Every failure returns before `locked` is written and before the surface is
// marked as locked.
GxGpuResult GxGpuSurface::LockRect(GxGpuLockedRect* locked, const GxGpuRect* rect, uint32_t flags) {
    GxGpuSurfaceData& d = *m_Data;
    // A pitch of 0 means that rows have no usable layout, so no pointer could be worked out.
    if (!locked || !d.lockable || d.pitch == 0) return kGxGpuErrInvalidCall;
    const bool discard = (flags & kGxGpuLockDiscard) != 0;
    if (discard && ((d.desc.usage & kGxGpuUsageDynamic) == 0 || (flags & kGxGpuLockReadOnly) != 0)) {
        return kGxGpuErrInvalidCall;
    }
    const GxGpuRect area = rect ? *rect : WholeRect(d.desc);
    if (!GxGpuRectIsInside(area, d.desc.width, d.desc.height)) return kGxGpuErrInvalidCall;

    // Drawing kept back for the end of the frame that uses this surface runs
    // first, so that the lock sees it.
    if (!d.cpuIsCopy && m_Core->IsRenderThread()) m_Core->BeforeAccess(*this);
    std::lock_guard<std::mutex> lock(GxGpuBackend::MutexOf(*this));
    if (d.locked) return kGxGpuErrInvalidCall;
    if (d.cpuReleased) {
        // The copy was freed once uploaded: it comes back from the GPU, which
        // needs the render thread, and stays from now on.
        if (!m_Core->IsRenderThread() || m_Core->IsClosed()) {
            GxGpuReport(
                GxGpuMessageLevel::Error,
                "LockRect: a texture whose CPU copy was released can only be locked on the render thread");
            return kGxGpuErrInvalidCall;
        }
        // Cleared before the copy is rebuilt, so that the request to free it no longer stands and
        // the texture keeps its copies.
        m_Container->m_Data->releaseCpuWhenUploaded = false;
        d.cpu.Allocate(static_cast<size_t>(d.pitch) * d.desc.height);
        d.cpuReleased = false;
        GxGpuBackend::ReadBackLocked(*this);
    } else if (!d.cpuIsCopy) {
        // A default-pool surface lends a staging copy; filling it from the
        // GPU needs the render thread.
        if (d.cpu.empty() || d.gpuNewer) {
            if (!m_Core->IsRenderThread() || m_Core->IsClosed()) {
                GxGpuReport(GxGpuMessageLevel::Error,
                            "LockRect: a default-pool surface can only be locked on the render thread");
                return kGxGpuErrInvalidCall;
            }
            if (d.cpu.empty()) d.cpu.Allocate(static_cast<size_t>(d.pitch) * d.desc.height);
            if (!discard) GxGpuBackend::ReadBackLocked(*this);
        }
    }
    const uint32_t bpp = GxGpuFormatBytesPerPixel(d.desc.format);
    locked->pitch = static_cast<int32_t>(d.pitch);
    // Points at the first pixel of the area, while the pitch stays that of the whole surface. With
    // pitch 64, 4 bytes a pixel, top 2 and left 3, the offset is 2 * 64 + 3 * 4 = 140 bytes.
    locked->bits =
        d.cpu.data() + static_cast<size_t>(area.top) * d.pitch + static_cast<size_t>(area.left) * bpp;
    d.locked = true;
    // UnlockRect takes no arguments and relies on the flags and area kept here.
    d.lockFlags = flags;
    d.lockRect = area;
    return kGxGpuOk;
}

GxGpuResult GxGpuSurface::UnlockRect() {
    GxGpuSurfaceData& d = *m_Data;
    std::lock_guard<std::mutex> lock(GxGpuBackend::MutexOf(*this));
    if (!d.locked) return kGxGpuErrInvalidCall;
    d.locked = false;
    // The whole locked area counts as changed, whether or not the caller wrote to all of it.
    if ((d.lockFlags & (kGxGpuLockReadOnly | kGxGpuLockNoDirtyUpdate)) == 0) {
        GxGpuRectUnion(&d.dirty, &d.hasDirty, d.lockRect);
    }
    // Raised even with kGxGpuLockNoDirtyUpdate: that flag holds back the dirty rectangle, but the
    // pixels may still have changed.
    if ((d.lockFlags & kGxGpuLockReadOnly) == 0) GxGpuBackend::BumpVersion(*this);
    return kGxGpuOk;
}

void GxGpuSurface::PreLoad() {
    if (m_Container) {
        m_Container->PreLoad();
        return;
    }
    if (m_Core->IsRenderThread() && !m_Core->IsClosed() && GxGpuBackend::IsBackendSurface(*this)) {
        m_Core->BeforeAccess(*this);
        GxGpuBackend::Sync(*this);
    }
}

// ---------------------------------------------------------------------------
// GxGpuTexture

GxGpuTexture::GxGpuTexture(std::shared_ptr<GxGpuCore> core, uint32_t width, uint32_t height, uint32_t levels,
                           uint32_t usage, GxGpuFormat format, GxGpuPool pool)
    : GxGpuResource(core, GxGpuResourceType::Texture, pool, usage, pool == GxGpuPool::Default),
      m_Data(std::make_unique<GxGpuTextureData>()) {
    const bool lockable = KeepsCpuCopy(pool, usage);
    for (uint32_t level = 0; level < levels; ++level) {
        GxGpuSurfaceDesc desc;
        desc.format = format;
        desc.type = GxGpuResourceType::Surface;
        desc.usage = usage;
        desc.pool = pool;
        // Each level halves the one before and stops at 1: an 8x2 texture has levels of 8x2, 4x1,
        // 2x1 and 1x1. Without the minimum, the height would be 0 from level 2 on.
        desc.width = std::max(1u, width >> level);
        desc.height = std::max(1u, height >> level);
        // Levels pass false for `countsForReset`, since the texture itself is already counted
        // once. `core` is copied, not moved, because each level needs it.
        m_Data->levels.emplace_back(new GxGpuSurface(core, desc, lockable, this, level, false));
    }
}

GxGpuTexture::~GxGpuTexture() {
    if (m_Data->glTexture) m_Core->DeleteTextureLater(m_Data->glTexture);
}

uint32_t GxGpuTexture::GetLevelCount() const {
    return static_cast<uint32_t>(m_Data->levels.size());
}

GxGpuResult GxGpuTexture::GetLevelDesc(uint32_t level, GxGpuSurfaceDesc* desc) const {
    if (level >= m_Data->levels.size()) return kGxGpuErrInvalidCall;
    return m_Data->levels[level]->GetDesc(desc);
}

GxGpuResult GxGpuTexture::GetSurfaceLevel(uint32_t level, GxGpuSurface** surface) {
    if (!surface) return kGxGpuErrInvalidCall;
    *surface = nullptr;
    if (level >= m_Data->levels.size()) return kGxGpuErrInvalidCall;
    // The reference goes to the texture, which is also where the surface's Release takes it from.
    AddRef();
    *surface = m_Data->levels[level].get();
    return kGxGpuOk;
}

GxGpuResult GxGpuTexture::LockRect(uint32_t level, GxGpuLockedRect* locked, const GxGpuRect* rect,
                                   uint32_t flags) {
    if (level >= m_Data->levels.size()) return kGxGpuErrInvalidCall;
    return m_Data->levels[level]->LockRect(locked, rect, flags);
}

GxGpuResult GxGpuTexture::UnlockRect(uint32_t level) {
    if (level >= m_Data->levels.size()) return kGxGpuErrInvalidCall;
    return m_Data->levels[level]->UnlockRect();
}

bool GxGpuTexture::AdoptLevelPixels(uint32_t level, std::vector<uint32_t>&& pixels) {
    if (level >= m_Data->levels.size()) return false;
    GxGpuSurface& surface = *m_Data->levels[level];
    GxGpuSurfaceData& d = *surface.m_Data;
    // The vector holds its rows without gaps, so the level's pitch must have no padding either: a
    // level 100 pixels wide needs a pitch of exactly 400.
    const bool wholeRows = GxGpuFormatBytesPerPixel(d.desc.format) == sizeof(uint32_t) &&
                           d.pitch == d.desc.width * sizeof(uint32_t);
    if (!wholeRows || pixels.size() != size_t{d.desc.width} * d.desc.height) return false;
    std::lock_guard<std::mutex> lock(m_Data->mutex);
    if (!d.cpuIsCopy || !d.lockable || d.locked || d.cpuReleased) return false;
    // The move comes after every check, which is what leaves `pixels` untouched on failure.
    d.cpu.Adopt(std::move(pixels));
    GxGpuRectUnion(&d.dirty, &d.hasDirty, WholeRect(d.desc));
    GxGpuBackend::BumpVersion(surface);
    return true;
}

GxGpuResult GxGpuTexture::AddDirtyRect(const GxGpuRect* rect) {
    const GxGpuSurfaceDesc& top = m_Data->levels[0]->m_Data->desc;
    const GxGpuRect area = rect ? *rect : WholeRect(top);
    if (!GxGpuRectIsInside(area, top.width, top.height)) return kGxGpuErrInvalidCall;
    std::lock_guard<std::mutex> lock(m_Data->mutex);
    for (uint32_t level = 0; level < m_Data->levels.size(); ++level) {
        GxGpuSurfaceData& d = *m_Data->levels[level]->m_Data;
        // The matching region of a smaller level, rounded outwards.
        GxGpuRect scaled{
            area.left >> level, area.top >> level,
            static_cast<int32_t>((static_cast<uint32_t>(area.right) + (1u << level) - 1) >> level),
            static_cast<int32_t>((static_cast<uint32_t>(area.bottom) + (1u << level) - 1) >> level)};
        // Keeps the rounded edge inside the level. For a texture 5 wide, a right edge of 5 becomes
        // (5 + 1) >> 1 = 3 on level 1, which is only 2 wide, so it is cut to 2.
        scaled.right = std::min<int32_t>(std::max(scaled.right, scaled.left + 1), d.desc.width);
        scaled.bottom = std::min<int32_t>(std::max(scaled.bottom, scaled.top + 1), d.desc.height);
        GxGpuRectUnion(&d.dirty, &d.hasDirty, scaled);
    }
    // The GPU copy changes at the next sync: a new version, as a write is.
    GxGpuBackend::BumpVersion(*m_Data->levels[0]);
    return kGxGpuOk;
}

bool GxGpuTexture::ReleaseCpuCopyOnceUploaded() {
    if (GetPool() != GxGpuPool::Managed) return false;
    // Level 0 answers for all levels, since the constructor gives them the same format.
    const GxGlFormat* format = GxGlFindFormat(m_Data->levels[0]->m_Data->desc.format);
    // Reading a level back goes through a framebuffer.
    if (!format || !format->renderTarget) return false;
    std::lock_guard<std::mutex> lock(m_Data->mutex);
    // Only records the wish; no memory is freed in this call.
    m_Data->releaseCpuWhenUploaded = true;
    return true;
}

void GxGpuTexture::PreLoad() {
    if (!m_Core->IsRenderThread() || m_Core->IsClosed() ||
        !GxGpuBackend::IsBackendSurface(*m_Data->levels[0])) {
        return;
    }
    m_Core->BeforeAccess(*this);
    // Taken after BeforeAccess, in the same order as in the surface's LockRect, and held for the
    // whole sync so that no lock or unlock changes the levels meanwhile.
    std::lock_guard<std::mutex> lock(m_Data->mutex);
    GxGpuBackend::SyncTextureLocked(*this);
}
