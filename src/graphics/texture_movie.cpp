/*
 * Holds two textures of equal size and flips between them, so that one can be drawn while the next
 * video frame is written to the other. Create makes and colours both. A writer then goes through
 * LockRect, UnlockRect and SwapBuffers in that order. One m_Locked flag serves both buffers, and
 * m_Current tells which one is drawn. Release and the device-loss handlers take m_FrameLock
 * themselves, while the lock, unlock and swap methods leave that to their caller.
 */
#include "graphics/texture_movie.h"

#include <cstring>

#include "foundation/log.h"
#include "graphics/device_report.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_image.h"

GxTextureMovie::~GxTextureMovie() {
    ReleaseAll();
}

// Binds the buffer that is current at the time of the call; a later SwapBuffers does not move the
// binding.
bool GxTextureMovie::SetAsRenderTarget(uint32_t index) {
    GxGpuDevice* device = GxGraphics::Device();
    GxGpuSurface* surface = GetD3DSurface();
    return device && surface && GxGpuSucceeded(device->SetRenderTarget(index, surface));
}

GxGpuSurface* GxTextureMovie::GetD3DSurface() {
    GxGpuTexture* current = GetD3DTexture();
    if (!current) return nullptr;
    GxGpuRef<GxGpuSurface> level;
    current->GetSurfaceLevel(0, level.Out());
    return level.Get();
}

// Takes everything from the members, so Create and OnResetDevice build identical buffers; size,
// format, pool and usage must be set first. The result reports the creation alone, not the colour
// fill.
GxGpuResult GxTextureMovie::MakeBuffer(int32_t index) {
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return kGxGpuErrInvalidCall;
    const GxGpuResult result =
        device->CreateTexture(m_Width, m_Height, 1, m_Usage, m_Format, m_Pool, m_Buffers[index].Out());
    if (GxGpuSucceeded(result)) FillBuffer(index, m_FillColor);
    return result;
}

// Keeps size, format, pool and usage, which OnResetDevice needs to build the buffers again.
// Clearing the flags makes IsCurrentFilled false until frames have been swapped in anew.
void GxTextureMovie::FreeBuffers() {
    m_Buffers[0].Reset();
    m_Buffers[1].Reset();
    m_Filled[0] = m_Filled[1] = false;
}

bool GxTextureMovie::Create(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                            uint32_t fillColor, bool dynamic) {
    ReleaseAll();
    FreeBuffers();
    m_ImageWidth = width;
    m_ImageHeight = height;
    // The texture size is kept apart from the image size because it may differ; ToU and ToV divide
    // by the texture size.
    GxGetTextureSize(width, height, &m_Width, &m_Height);
    m_FillColor = fillColor;
    m_Format = format == GxGpuFormat::Unknown ? GxGraphics::GetRenderTargetFormat() : format;
    m_MipLevels = 1;
    // Has to be cleared before MakeBuffer: its colour fill goes through LockRect, which refuses
    // while the flag is set.
    m_Locked = false;
    SetObjectType(OBJTYPE_TEXTURE);
    SetName(name);
    if (!GxGraphics::Device()) return false;
    const bool dynamicOffered = (GxGraphics::State().caps.caps2 & kGxGpuCaps2DynamicTextures) != 0;
    // Pool and usage change together. The pool also decides what happens on device loss: Default
    // buffers are freed and remade, managed ones are left alone.
    m_Pool = dynamic && dynamicOffered ? GxGpuPool::Default : GxGpuPool::Managed;
    m_Usage = dynamic && dynamicOffered ? kGxGpuUsageDynamic : 0;
    for (int32_t index = 0; index < 2; ++index) {
        const GxGpuResult result = MakeBuffer(index);
        if (GxGpuFailed(result)) {
            GxPrintError(
                u"Error/GxTextureMovie::Create Failed(Type:Texture Name:\"%s\" Size:%d,%d CachePos:%d %s)\n",
                name, width, height, index, GxGraphics::GetErrorText(result));
            FreeBuffers();  // the half-made texture holds nothing afterwards
            return false;
        }
    }
    // From here on the members hold what the texture reports instead of what was asked for;
    // locking, memory size and the loss handlers rely on them.
    GxGpuSurfaceDesc desc;
    if (GxGpuSucceeded(m_Buffers[0]->GetLevelDesc(0, &desc))) {
        m_Width = desc.width;
        m_Height = desc.height;
        m_Format = desc.format;
        m_Pool = desc.pool;
    }
    GxGetD3DResourceManage().Register(this);
    AddRef();
    return true;
}

bool GxTextureMovie::FillBuffer(int32_t index, uint32_t color) {
    void* bits = nullptr;
    int32_t pitch = 0;
    if (index < 0 || index > 1 || !LockRect(index, nullptr, &bits, &pitch, nullptr, nullptr, nullptr, false))
        return false;
    // Formats other than the two 32-bit ones are written as 2-byte pixels in the A4R4G4B4 layout,
    // converted once before the loops.
    const bool wide = m_Format == GxGpuFormat::A8R8G8B8 || m_Format == GxGpuFormat::X8R8G8B8;
    uint16_t narrow = 0;
    GxGpuWritePixel(GxGpuFormat::A4R4G4B4, color, &narrow);
    for (uint32_t y = 0; y < m_Height; ++y) {
        // Rows are found by pitch, since a row in memory may be longer than its pixels.
        uint8_t* row = static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(y) * pitch;
        for (uint32_t x = 0; x < m_Width; ++x) {
            if (wide) {
                std::memcpy(row + x * 4, &color, 4);
            } else {
                std::memcpy(row + x * 2, &narrow, 2);
            }
        }
    }
    return UnlockRect(index);
}

bool GxTextureMovie::LockRect(int32_t index, const GxGpuRect* rect, void** bits, int32_t* pitch,
                              uint32_t* width, uint32_t* height, GxGpuFormat* format, bool readOnly) {
    if (index < 0 || index > 1 || !m_Buffers[index] || !GxGraphics::Device()) return false;
    // The flag covers the pair: while one buffer is locked, a lock on the other is refused too.
    if (m_Locked) {
        GxPrintError(u"Error/Texture LockRect Failed(Name:\"%s\" Size:%d,%d Texture Already Locked)\n",
                     GetName(), m_Width, m_Height);
        return false;
    }
    GxGpuLockedRect locked;
    const GxGpuResult result =
        m_Buffers[index]->LockRect(0, &locked, rect, readOnly ? kGxGpuLockReadOnly : 0);
    if (GxGpuFailed(result)) {
        GxPrintError(u"Error/Texture LockRect Failed(Name:\"%s\" Size:%d,%d %s)\n", GetName(), m_Width,
                     m_Height, GxGraphics::GetErrorText(result));
        return false;
    }
    // Set only once the device has granted the lock, so a failed attempt needs no unlock.
    m_Locked = true;
    if (bits) *bits = locked.bits;
    if (pitch) *pitch = locked.pitch;
    if (width) *width = rect ? static_cast<uint32_t>(rect->right - rect->left) : m_Width;
    if (height) *height = rect ? static_cast<uint32_t>(rect->bottom - rect->top) : m_Height;
    if (format) *format = m_Format;
    return true;
}

// The index must be the one given to LockRect; the flag does not remember which buffer was locked.
bool GxTextureMovie::UnlockRect(int32_t index) {
    if (index < 0 || index > 1 || !m_Buffers[index] || !GxGraphics::Device() || !m_Locked) return false;
    m_Buffers[index]->UnlockRect(0);
    m_Locked = false;
    return true;
}

void GxTextureMovie::SwapBuffers() {
    // Marks the buffer being left, not the one moved to. From buffer 0, the first swap marks 0 and
    // moves to 1; the second marks 1 and returns to 0.
    m_Filled[m_Current] = true;
    m_Current = (m_Current + 1) % 2;
}

void GxTextureMovie::Release() {
    // The media thread uploads under the frame lock: never free a buffer under it.
    GxMutexScopedLock frame(m_FrameLock);
    // The count before the decrement tells whether this was the last reference; the object is
    // emptied only when it was 1.
    const int32_t count = GetRefCount();
    if (count <= 0) return;
    GxD3DResourceBase::Release();
    if (count != 1) return;
    FreeBuffers();
    m_Format = GxGpuFormat::Unknown;
    m_Pool = GxGpuPool::Scratch;
    m_Width = m_Height = m_ImageWidth = m_ImageHeight = m_MipLevels = 0;
    m_Locked = false;
    m_Usage = 0;
    SetObjectType(OBJTYPE_NONE);
    SetName(u"");
    GxGetD3DResourceManage().Unregister(this);
}

void GxTextureMovie::OnLostDevice() {
    GxMutexScopedLock frame(m_FrameLock);
    // Direct3D can't reset a device while Default-pool textures exist. m_Pool stays Default, which
    // is how OnResetDevice knows to rebuild.
    if (m_Pool == GxGpuPool::Default) FreeBuffers();
}

void GxTextureMovie::OnResetDevice() {
    GxMutexScopedLock frame(m_FrameLock);
    if (m_Pool != GxGpuPool::Default) return;
    // A failure is logged and the loop goes on, so one buffer can come back without the other.
    // Remade buffers hold the fill colour, not the last frame.
    for (int32_t index = 0; index < 2; ++index) {
        const GxGpuResult result = MakeBuffer(index);
        if (GxGpuFailed(result)) {
            GxPrintError(u"Error/GxTextureMovie::Restore Failed(Size:%d,%d CachePos:%d %s)\n", m_Width,
                         m_Height, index, GxGraphics::GetErrorText(result));
        }
    }
}

uint64_t GxTextureMovie::GetMemorySize() {
    if (m_Pool == GxGpuPool::Scratch || m_Pool == GxGpuPool::SystemMem) return 0;
    // Counts both buffers: 1024x512 at 4 bytes is 2 MiB each, 4 MiB together. It works from size
    // and pool, so the figure stays the same between device loss and reset.
    return uint64_t{GxD3DFormatBytesPerPixel(m_Format)} * m_Width * m_Height * 2;
}
