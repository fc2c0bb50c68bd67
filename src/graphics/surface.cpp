/*
 * Holds one GPU surface together with the size, format, pool and object type needed to make it
 * again. The public create methods for blank surfaces go through Create, which picks the format,
 * has Make call the device and then registers the object and adds a reference; CreateFromFile does
 * the same around an image load. OnLostDevice drops the surface but keeps its description, and
 * OnResetDevice rebuilds it from that. Release clears everything with the last reference. Methods
 * that touch this state hold the object's mutex.
 */
#include "graphics/surface.h"

#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "graphics/device_report.h"
#include "graphics/graphics_device.h"
#include "graphics/image_file.h"
#include "platform/gpu/gpu_image.h"

GxSurface::~GxSurface() {
    ReleaseAll();
}

// Also false while there is no surface, as can be the case between OnLostDevice and OnResetDevice.
bool GxSurface::SetAsRenderTarget(uint32_t index) {
    GxMutexScopedLock lock(GetMutex());
    GxGpuDevice* device = GxGraphics::Device();
    return device && m_Surface && GxGpuSucceeded(device->SetRenderTarget(index, m_Surface.Get()));
}

GxGpuFormat GxSurface::GetFormat() {
    GxMutexScopedLock lock(GetMutex());
    return m_Format;
}
GxGpuPool GxSurface::GetPool() {
    GxMutexScopedLock lock(GetMutex());
    return m_Pool;
}
uint32_t GxSurface::GetWidth() {
    GxMutexScopedLock lock(GetMutex());
    return m_Width;
}
uint32_t GxSurface::GetHeight() {
    GxMutexScopedLock lock(GetMutex());
    return m_Height;
}
// The image size is the size asked for, or the one reported by the image load. It is kept apart
// from m_Width and m_Height, which TakeDescription overwrites with the surface's real size.
uint32_t GxSurface::GetImageWidth() {
    GxMutexScopedLock lock(GetMutex());
    return m_ImageWidth;
}
uint32_t GxSurface::GetImageHeight() {
    GxMutexScopedLock lock(GetMutex());
    return m_ImageHeight;
}
// No reference is added, so the pointer is good only while this object keeps its surface: Release,
// OnLostDevice or a new create can drop it. AcquireD3DSurface is for callers that need it longer.
GxGpuSurface* GxSurface::GetD3DSurface() {
    GxMutexScopedLock lock(GetMutex());
    return m_Surface.Get();
}

// The reference is added under the lock, so no other thread can make this object drop the surface
// between the read and the AddRef. The caller owes one Release for a pointer that is not null.
void GxSurface::AcquireD3DSurface(GxGpuSurface** out) {
    GxMutexScopedLock lock(GetMutex());
    *out = m_Surface.Get();
    if (*out) (*out)->AddRef();
}

// Replaces the requested values by what the device made, which is also what OnResetDevice will ask
// for later. If GetDesc fails, the requested values stay.
void GxSurface::TakeDescription() {
    GxGpuSurfaceDesc desc;
    if (m_Surface && GxGpuSucceeded(m_Surface->GetDesc(&desc))) {
        m_Width = desc.width;
        m_Height = desc.height;
        m_Format = desc.format;
        m_Pool = desc.pool;
    }
}

// Uses the stored size and format, so these must be set first. Only a plain surface takes m_Pool;
// the other two kinds have no pool argument. m_Surface should be empty on entry: Create resets it,
// and OnLostDevice does so before a device reset.
GxGpuResult GxSurface::Make(Kind kind, uint32_t samples, uint32_t quality) {
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return kGxGpuErrInvalidCall;
    switch (kind) {
        case Kind::DepthStencil:
            return device->CreateDepthStencilSurface(m_Width, m_Height, m_Format, samples, quality, true,
                                                     m_Surface.Out());
        case Kind::RenderTarget:
            return device->CreateRenderTarget(m_Width, m_Height, m_Format, samples, quality, true,
                                              m_Surface.Out());
        case Kind::Plain:
            break;
    }
    return device->CreateOffscreenPlainSurface(m_Width, m_Height, m_Format, m_Pool, m_Surface.Out());
}

bool GxSurface::Create(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                       GxGpuPool pool, int32_t type, Kind kind, uint32_t samples, uint32_t quality,
                       const char16_t* message) {
    GxMutexScopedLock lock(GetMutex());
    // The object may be reused for a new surface, so its old references and surface go before the
    // fields are overwritten.
    ReleaseAll();
    m_Surface.Reset();
    m_Width = m_ImageWidth = width;
    m_Height = m_ImageHeight = height;
    if (format == GxGpuFormat::Unknown) {
        // Unknown stands for the current default of the kind. The chosen format is stored, so a
        // rebuild after a device reset does not ask for the default again.
        format = kind == Kind::DepthStencil   ? GxGraphics::GetDepthStencilFormat()
                 : kind == Kind::RenderTarget ? GxGraphics::GetRenderTargetFormat()
                                              : GxGraphics::GetTextureFormat();
    }
    m_Format = format;
    m_Pool = pool;
    // OnResetDevice picks the kind to rebuild from this type, so it has to match the kind passed
    // to Make.
    SetObjectType(type);
    SetName(name);
    if (!GxGraphics::Device()) {
        SetLoadFailed(true);
        return false;
    }
    const GxGpuResult result = Make(kind, samples, quality);
    if (GxGpuFailed(result)) {
        // The message is a format string: each caller's text must take a string, two integers and
        // a string, in this order.
        GxPrintError(message, name, width, height, GxGraphics::GetErrorText(result));
        SetLoadFailed(true);
        return false;
    }
    TakeDescription();
    // Reached only on success, so a failed create is neither registered nor given a reference
    // here. Release undoes both when the last reference goes.
    GxGetD3DResourceManage().Register(this);
    AddRef();
    return true;
}

bool GxSurface::CreateSurface(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format) {
    return Create(name, width, height, format, GxGpuPool::Default, OBJTYPE_SURFACE, Kind::Plain, 0, 0,
                  u"Error/Surface CreateSurface Failed(Name:\"%s\" Size:%d,%d %s)\n");
}
// The scratch pool keeps this surface through a device loss, as OnLostDevice and OnResetDevice
// both pass over it.
bool GxSurface::CreateScratch(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format) {
    return Create(name, width, height, format, GxGpuPool::Scratch, OBJTYPE_SURFACE, Kind::Plain, 0, 0,
                  u"Error/Surface CreateScratch Failed(Name:\"%s\" Size:%d,%d %s)\n");
}
bool GxSurface::CreateSystemMemory(const GxWString& name, uint32_t width, uint32_t height,
                                   GxGpuFormat format) {
    return Create(name, width, height, format, GxGpuPool::SystemMem, OBJTYPE_SURFACE, Kind::Plain, 0, 0,
                  u"Error/Surface CreateSystemMemory Failed(Name:\"%s\" Size:%d,%d %s)\n");
}
bool GxSurface::CreateDepthStencil(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                                   uint32_t multiSampleType, uint32_t multiSampleQuality) {
    return Create(name, width, height, format, GxGpuPool::Default, OBJTYPE_DEPTHSTENCIL, Kind::DepthStencil,
                  multiSampleType, multiSampleQuality,
                  u"Error/Surface CreateDepthStencil Failed(Name:\"%s\" Size:%d,%d %s)\n");
}
bool GxSurface::CreateRenderTarget(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                                   uint32_t multiSampleType, uint32_t multiSampleQuality) {
    return Create(name, width, height, format, GxGpuPool::Default, OBJTYPE_RENDERTARGET, Kind::RenderTarget,
                  multiSampleType, multiSampleQuality,
                  u"Error/Surface CreateRenderTarget Failed(Name:\"%s\" Size:%d,%d %s)\n");
}
bool GxSurface::CreateSurface(const std::string& name, uint32_t width, uint32_t height, GxGpuFormat format) {
    return CreateSurface(GxAnsiToWide(name), width, height, format);
}
bool GxSurface::CreateScratch(const std::string& name, uint32_t width, uint32_t height, GxGpuFormat format) {
    return CreateScratch(GxAnsiToWide(name), width, height, format);
}
bool GxSurface::CreateSystemMemory(const std::string& name, uint32_t width, uint32_t height,
                                   GxGpuFormat format) {
    return CreateSystemMemory(GxAnsiToWide(name), width, height, format);
}
bool GxSurface::CreateDepthStencil(const std::string& name, uint32_t width, uint32_t height,
                                   GxGpuFormat format, uint32_t multiSampleType,
                                   uint32_t multiSampleQuality) {
    return CreateDepthStencil(GxAnsiToWide(name), width, height, format, multiSampleType, multiSampleQuality);
}
bool GxSurface::CreateRenderTarget(const std::string& name, uint32_t width, uint32_t height,
                                   GxGpuFormat format, uint32_t multiSampleType,
                                   uint32_t multiSampleQuality) {
    return CreateRenderTarget(GxAnsiToWide(name), width, height, format, multiSampleType, multiSampleQuality);
}
bool GxSurface::CreateFromFile(const std::string& file, GxGpuFormat format, uint32_t colorKey) {
    return CreateFromFile(GxAnsiToWide(file), format, colorKey);
}

bool GxSurface::GetDC(GxDeviceContext* out) {
    if (out) *out = nullptr;
    return false;
}

void GxSurface::ReleaseDC(GxDeviceContext) {}

bool GxSurface::CreateFromFile(const GxWString& file, GxGpuFormat format, uint32_t colorKey) {
    GxMutexScopedLock lock(GetMutex());
    ReleaseAll();
    m_Surface.Reset();
    m_Format = format == GxGpuFormat::Unknown ? GxGraphics::GetTextureFormat() : format;
    // Scratch, so the loaded pixels outlast a device loss and the file need not be read again.
    m_Pool = GxGpuPool::Scratch;
    SetObjectType(OBJTYPE_SURFACE);
    SetName(file);
    if (!GxGraphics::Device()) {
        SetLoadFailed(true);
        return false;
    }
    GxImageInfo info;
    if (!GxCreateScratchSurfaceFromFile(file, m_Surface.Out(), m_Format, &info, colorKey)) {
        m_Surface.Reset();  // a surface handed out by a failed load is released here
        SetLoadFailed(true);
        return false;
    }
    // The image size comes from the load, while the surface size comes from the surface itself
    // just below.
    m_ImageWidth = info.width;
    m_ImageHeight = info.height;
    TakeDescription();
    GxGetD3DResourceManage().Register(this);
    AddRef();
    return true;
}

bool GxSurface::StretchFrom(const GxGpuRect* dest, GxSurface* source, const GxGpuRect* sourceRect,
                            GxGpuTextureFilter filter) {
    GxMutexScopedLock lock(GetMutex());
    GxGpuDevice* device = GxGraphics::Device();
    if (!device || !m_Surface || !source || !source->GetD3DSurface()) return false;
    // A null rectangle means the whole surface: for one of 256 by 128 it becomes 0, 0, 256, 128.
    // The same holds for the source, measured by its surface size and not its image size.
    const GxGpuRect to =
        dest ? *dest : GxGpuRect{0, 0, static_cast<int32_t>(m_Width), static_cast<int32_t>(m_Height)};
    const GxGpuRect from = sourceRect ? *sourceRect
                                      : GxGpuRect{0, 0, static_cast<int32_t>(source->GetWidth()),
                                                  static_cast<int32_t>(source->GetHeight())};
    return GxGpuSucceeded(device->StretchRect(source->GetD3DSurface(), &from, m_Surface.Get(), &to, filter));
}

bool GxSurface::SaveToFile(const GxWString& path) {
    GxMutexScopedLock lock(GetMutex());
    return m_Surface && GxGpuSucceeded(GxGpuSaveSurfaceToPngFile(path, m_Surface.Get()));
}

bool GxSurface::SaveToFile(const std::string& path) {
    return SaveToFile(GxAnsiToWide(path));
}

// Drops one reference. From 2 to 1 nothing else happens; from 1 the surface goes, the fields
// return to their empty values and the object is unregistered. Calls at a count of 0 or below do
// nothing.
void GxSurface::Release() {
    GxMutexScopedLock lock(GetMutex());
    // Read before the base class releases, so that a count of 1 marks this call as the one giving
    // up the last reference.
    const int32_t count = GetRefCount();
    if (count <= 0) return;
    GxD3DResourceBase::Release();
    if (count != 1) return;
    m_Surface.Reset();
    // With pool Scratch and type OBJTYPE_NONE, a later device loss or reset finds nothing to do on
    // this object.
    m_Format = GxGpuFormat::Unknown;
    m_Pool = GxGpuPool::Scratch;
    m_Width = m_Height = m_ImageWidth = m_ImageHeight = 0;
    SetObjectType(OBJTYPE_NONE);
    SetName(u"");
    GxGetD3DResourceManage().Unregister(this);
}

// Size, format, pool and type stay, since OnResetDevice needs them to rebuild. Scratch surfaces
// are kept here and skipped there, so the two pool tests must agree.
void GxSurface::OnLostDevice() {
    GxMutexScopedLock lock(GetMutex());
    if (m_Pool != GxGpuPool::Scratch) m_Surface.Reset();
}

// Makes an empty surface of the stored description; the former pixels are not brought back, so
// whoever drew them has to draw again. Objects without a type hold no surface and are skipped.
void GxSurface::OnResetDevice() {
    GxMutexScopedLock lock(GetMutex());
    const int32_t type = GetObjectType();
    if (m_Pool == GxGpuPool::Scratch || type == OBJTYPE_NONE) return;
    // Starts as a failure, so a type that matches no branch below is reported as an error too.
    GxGpuResult result = kGxGpuErrInvalidCall;
    if (type == OBJTYPE_RENDERTARGET) {
        result = Make(Kind::RenderTarget, 0, 0);
    } else if (type == OBJTYPE_DEPTHSTENCIL) {
        result = Make(Kind::DepthStencil, 0, 0);
    } else if (type == OBJTYPE_SURFACE) {
        result = Make(Kind::Plain, 0, 0);
    }
    if (GxGpuFailed(result)) {
        GxPrintError(u"Error/Surface OnReset Failed(Name:\"%s\" Size:%d,%d %s)\n", GetName(), m_Width,
                     m_Height, GxGraphics::GetErrorText(result));
    }
}

// Counts only default-pool surfaces; others give 0. A surface of 256 by 128 at 4 bytes a pixel
// gives 131072. Widening the first factor makes the whole product 64-bit, so large sizes do not
// wrap.
uint64_t GxSurface::GetMemorySize() {
    GxMutexScopedLock lock(GetMutex());
    if (m_Pool != GxGpuPool::Default) return 0;
    return uint64_t{GxD3DFormatBytesPerPixel(m_Format)} * m_Width * m_Height;
}
