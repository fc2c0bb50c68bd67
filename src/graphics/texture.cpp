// GxTexture: creation paths, release, device loss and background loading.
#include "graphics/texture.h"

#include <algorithm>

#include "foundation/bin_buffer.h"
#include "foundation/file_handle.h"
#include "foundation/file_load.h"
#include "foundation/log.h"
#include "foundation/math_vector.h"
#include "foundation/missing_file_report.h"
#include "graphics/device_report.h"
#include "graphics/graphics_device.h"
#include "graphics/image_file.h"
#include "graphics/image_prefetch.h"
#include "platform/gpu/gpu_image.h"

// Both outputs are rounded up on their own first. If that gives 512 x 256 and squares are
// required, the result is 512 x 512.
void GxGetTextureSize(uint32_t imageWidth, uint32_t imageHeight, uint32_t* width, uint32_t* height) {
    *width = GxNextPowerOfTwo(imageWidth);
    *height = GxNextPowerOfTwo(imageHeight);
    const GxGraphicsState& s = GxGraphics::State();
    if ((s.caps.textureCaps & kGxGpuTextureCapsSquareOnly) != 0 || s.forceSquareTextures) {
        *width = *height = std::max(*width, *height);
    }
}

void GxGetRenderTargetSize(uint32_t imageWidth, uint32_t imageHeight, uint32_t* width, uint32_t* height) {
    const GxGraphicsState& s = GxGraphics::State();
    // Render targets keep their exact size unless the device or the setting asks otherwise, while
    // ordinary textures are rounded in every case. The lower bound of 1 turns an empty request
    // into 1 x 1.
    if ((s.caps.textureCaps & (kGxGpuTextureCapsPow2 | kGxGpuTextureCapsSquareOnly)) != 0 ||
        s.forceSquareTextures) {
        GxGetTextureSize(imageWidth, imageHeight, width, height);
        return;
    }
    *width = std::max(imageWidth, 1u);
    *height = std::max(imageHeight, 1u);
}

GxTexture::~GxTexture() {
    ReleaseAll();
}

// ---------------------------------------------------------------------------
// Getters

bool GxTexture::SetAsRenderTarget(uint32_t index) {
    // GetD3DSurface takes the same mutex again, so it must allow nested locking by one thread.
    // Several creation paths below rely on this too.
    GxMutexScopedLock lock(GetMutex());
    GxGpuDevice* device = GxGraphics::Device();
    GxGpuSurface* surface = GetD3DSurface();
    return device && surface && GxGpuSucceeded(device->SetRenderTarget(index, surface));
}

// The getters lock because a background load rewrites these fields under the same mutex. They wait
// while Execute runs, and two separate calls may see the state before and after a load.
GxGpuFormat GxTexture::GetFormat() {
    GxMutexScopedLock lock(GetMutex());
    return m_Format;
}
GxGpuPool GxTexture::GetPool() {
    GxMutexScopedLock lock(GetMutex());
    return m_Pool;
}
uint32_t GxTexture::GetWidth() {
    GxMutexScopedLock lock(GetMutex());
    return m_Width;
}
uint32_t GxTexture::GetHeight() {
    GxMutexScopedLock lock(GetMutex());
    return m_Height;
}
// This is the size that was asked for or read from the file, before rounding; GetWidth gives the
// size of the texture itself.
uint32_t GxTexture::GetImageWidth() {
    GxMutexScopedLock lock(GetMutex());
    return m_ImageWidth;
}
uint32_t GxTexture::GetImageHeight() {
    GxMutexScopedLock lock(GetMutex());
    return m_ImageHeight;
}
bool GxTexture::IsLocked() {
    GxMutexScopedLock lock(GetMutex());
    return m_Locked;
}
GxGpuSurface* GxTexture::GetD3DSurface() {
    GxMutexScopedLock lock(GetMutex());
    if (!m_pTexture) return nullptr;
    // A level shares its texture's count, so it stays valid while the texture does.
    GxGpuRef<GxGpuSurface> level;
    m_pTexture->GetSurfaceLevel(0, level.Out());
    // The local reference ends here, so the caller gets a borrowed pointer and must not release
    // it.
    return level.Get();
}
GxGpuTexture* GxTexture::GetD3DTexture() {
    GxMutexScopedLock lock(GetMutex());
    return m_pTexture.Get();
}
bool GxTexture::HasTexture() {
    GxMutexScopedLock lock(GetMutex());
    return static_cast<bool>(m_pTexture);
}
// x is in texture pixels, not image pixels: in a texture 512 wide, x = 256 gives 0.5 whatever the
// width of the picture. The width must not be 0, so a texture has to have been created first.
float GxTexture::ToU(float x) {
    GxMutexScopedLock lock(GetMutex());
    return x / static_cast<float>(m_Width);
}
float GxTexture::ToV(float y) {
    GxMutexScopedLock lock(GetMutex());
    return y / static_cast<float>(m_Height);
}
// One lock covers the pointer and both sizes, so they belong to the same texture even if a load
// finishes between two draws.
GxTextureBase::DrawInfo GxTexture::GetDrawInfo() {
    GxMutexScopedLock lock(GetMutex());
    return {m_pTexture.Get(), static_cast<float>(m_Width), static_cast<float>(m_Height)};
}
uint32_t GxTexture::GetMipLevels() {
    GxMutexScopedLock lock(GetMutex());
    return m_MipLevels;
}
uint32_t GxTexture::GetColorKey() {
    GxMutexScopedLock lock(GetMutex());
    return m_ColorKey;
}
bool GxTexture::IsStretched() {
    GxMutexScopedLock lock(GetMutex());
    return m_Stretch;
}
bool GxTexture::HasName() {
    return !GetName().empty();
}

// ---------------------------------------------------------------------------
// Creation

void GxTexture::Start(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                      uint32_t mipLevels, GxGpuPool pool, int32_t type) {
    // This must come before any field is set, since the last Release clears size, format, type and
    // name. The explicit resets after it cover an object with no reference, for which Release
    // returns at once.
    ReleaseAll();
    m_pTexture.Reset();
    m_pMemoryTexture.Reset();
    m_ImageWidth = width;
    m_ImageHeight = height;
    if (type == OBJTYPE_RENDERTARGET) {
        GxGetRenderTargetSize(width, height, &m_Width, &m_Height);
    } else {
        GxGetTextureSize(width, height, &m_Width, &m_Height);
    }
    // Unknown stands for the default format of the object's type, which is resolved here so that
    // m_Format holds a real format before the device is called.
    if (format == GxGpuFormat::Unknown) {
        format = type == OBJTYPE_RENDERTARGET ? GxGraphics::GetRenderTargetFormat()
                                              : GxGraphics::GetTextureFormat();
    }
    m_Format = format;
    m_MipLevels = mipLevels;
    m_Pool = pool;
    m_Locked = false;
    SetObjectType(type);
    SetName(name);
}

// Replaces the requested values with those of the texture the device really made, so that ToU, ToV
// and the pixel writers use its true size and format. If the query fails, the requested values
// stay.
void GxTexture::TakeDescription() {
    GxGpuSurfaceDesc desc;
    if (m_pTexture && GxGpuSucceeded(m_pTexture->GetLevelDesc(0, &desc))) {
        m_Width = desc.width;
        m_Height = desc.height;
        m_Format = desc.format;
        m_Pool = desc.pool;
    }
}

// Common end of the creation paths. The message must take name, width, height and error text in
// that order. A failure drops both textures and marks the load as failed, without registering or
// adding a reference.
bool GxTexture::Finish(GxGpuResult result, const char16_t* message) {
    if (GxGpuFailed(result)) {
        GxPrintError(message, GetName(), m_Width, m_Height, GxGraphics::GetErrorText(result));
        m_pTexture.Reset();
        m_pMemoryTexture.Reset();
        SetLoadFailed(true);
        return false;
    }
    TakeDescription();
    // Registration and the creation's own reference go together: Release unregisters the object
    // when its last reference goes.
    GxGetD3DResourceManage().Register(this);
    AddRef();
    return true;
}

bool GxTexture::CreateTexture(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                              uint32_t mipLevels) {
    GxMutexScopedLock lock(GetMutex());
    Start(name, width, height, format, mipLevels, GxGpuPool::Managed, OBJTYPE_TEXTURE);
    GxGpuDevice* device = GxGraphics::Device();
    // Without a device the stored description stays, but there is no texture, no registration and
    // no reference, and the load is not marked as failed.
    if (!device) return false;
    return Finish(device->CreateTexture(m_Width, m_Height, mipLevels, 0, m_Format, GxGpuPool::Managed,
                                        m_pTexture.Out()),
                  u"Error/Texture CreateTexture Failed(Name:\"%s\" Size:%d,%d %s)\n");
}

bool GxTexture::CreateBufferedTexture(const GxWString& name, uint32_t width, uint32_t height,
                                      GxGpuFormat format) {
    GxMutexScopedLock lock(GetMutex());
    // The managed pool means OnLostDevice leaves this texture alone; the object type and the fixed
    // single level set it apart from CreateTexture.
    Start(name, width, height, format, 1, GxGpuPool::Managed, OBJTYPE_BUFFEREDTEXTURE);
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return false;
    return Finish(
        device->CreateTexture(m_Width, m_Height, 1, 0, m_Format, GxGpuPool::Managed, m_pTexture.Out()),
        u"Error/Texture CreateBufferedTexture Failed(Name:\"%s\" Size:%d,%d %s)\n");
}

bool GxTexture::CreateRenderTarget(const GxWString& name, uint32_t width, uint32_t height,
                                   GxGpuFormat format) {
    GxMutexScopedLock lock(GetMutex());
    Start(name, width, height, format, 1, GxGpuPool::Default, OBJTYPE_RENDERTARGET);
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return false;
    // The copy in system memory is made first, with the same size and format. It survives a lost
    // device, since OnLostDevice resets only m_pTexture. If the second creation fails, Finish
    // drops this copy as well.
    GxGpuResult result = device->CreateTexture(m_Width, m_Height, 1, 0, m_Format, GxGpuPool::SystemMem,
                                               m_pMemoryTexture.Out());
    if (GxGpuFailed(result)) {
        return Finish(
            result,
            u"Error/Texture CreateRenderTarget Failed(Type:MemoryTexture Name:\"%s\" Size:%d,%d %s)\n");
    }
    result = device->CreateTexture(m_Width, m_Height, 1, kGxGpuUsageRenderTarget, m_Format,
                                   GxGpuPool::Default, m_pTexture.Out());
    return Finish(result,
                  u"Error/Texture CreateRenderTarget Failed(Type:Texture Name:\"%s\" Size:%d,%d %s)\n");
}

// The stored file loaded into a new gpu texture with the stored parameters.
bool GxTexture::LoadFile(const GxWString& file, GxGpuRef<GxGpuTexture>* out, GxGpuResult* result) {
    // There are two ways to fail. False means the header could not be read, and result is left
    // untouched; true means result holds the outcome, good or bad. A prefetched picture skips the
    // file altogether.
    GxGpuImage prefetched;
    if (GxGetImagePrefetch().Take(file, &prefetched)) {
        m_ImageWidth = prefetched.width;
        m_ImageHeight = prefetched.height;
        GxGetTextureSize(prefetched.width, prefetched.height, &m_Width, &m_Height);
        // Worked out before the picture is moved into the call below. With stretching, a 300 x 200
        // picture in a 512 x 256 texture is scaled with the triangle filter; without it, or when
        // the sizes match, no filter is used.
        const bool scaled = m_Stretch && (m_Width != prefetched.width || m_Height != prefetched.height);
        out->Reset();
        *result = GxGpuCreateTextureFromImage(
            GxGraphics::Device(), std::move(prefetched), m_Width, m_Height, m_MipLevels, 0, m_Format, m_Pool,
            scaled ? kGxGpuImageFilterTriangle : kGxGpuImageFilterNone, m_ColorKey, out->Out());
        if (GxGpuSucceeded(*result) && out->Get()) out->Get()->ReleaseCpuCopyOnceUploaded();
        return true;
    }
    GxImageInfo info;
    // The header alone gives the size, so an unreadable file is turned away before its whole
    // content is loaded.
    if (!GxGetImageInfoFromFile(file, &info)) return false;
    m_ImageWidth = info.width;
    m_ImageHeight = info.height;
    GxGetTextureSize(info.width, info.height, &m_Width, &m_Height);
    GxBinBuffer buffer;
    // Reported through result rather than by returning false, so that CreateFromFile logs it but
    // does not note the file as damaged.
    if (!GxLoadFile(buffer, file, true, true)) {
        *result = kGxGpuErrNotFound;
        return true;
    }
    const bool scaled = m_Stretch && (m_Width != info.width || m_Height != info.height);
    out->Reset();
    *result = GxGpuCreateTextureFromFileInMemory(GxGraphics::Device(), buffer.GetData(), buffer.GetSize(),
                                                 m_Width, m_Height, m_MipLevels, 0, m_Format, m_Pool,
                                                 scaled ? kGxGpuImageFilterTriangle : kGxGpuImageFilterNone,
                                                 kGxGpuImageFilterDefault, m_ColorKey, nullptr, out->Out());
    // A picture from a file is only drawn from now on (a later lock reads it
    // back): its pixels need not stay in memory beside the GPU's copy.
    if (GxGpuSucceeded(*result) && out->Get()) out->Get()->ReleaseCpuCopyOnceUploaded();
    return true;
}

bool GxTexture::CreateFromFile(const GxWString& file, GxGpuFormat format, uint32_t mipLevels,
                               uint32_t colorKey, bool stretch) {
    GxMutexScopedLock lock(GetMutex());
    // The size is not known yet, so 0 x 0 is only a placeholder that LoadFile replaces. The path
    // becomes the object's name, and ReloadFromFile later uses that name as the path.
    Start(file, 0, 0, format, mipLevels, GxGpuPool::Managed, OBJTYPE_TEXTURE);
    // Set after Start, because a Release inside it puts the colour key and the stretch flag back
    // to their defaults.
    m_ColorKey = colorKey;
    m_Stretch = stretch;
    if (!GxGraphics::Device()) return false;
    GxGpuResult result = kGxGpuOk;
    if (!LoadFile(file, &m_pTexture, &result)) {
        SetLoadFailed(true);
        return false;
    }
    // A file whose header read but whose pictures did not decode.
    if (GxGpuFailed(result) && result != kGxGpuErrNotFound && GxFileExists(file)) GxNoteDamagedFile(file);
    return Finish(result, u"Error/Texture CreateFromFile Failed(Name:\"%s\" Size:%d,%d %s)\n");
}

// Loads again with the stored format, levels, pool, colour key and stretch flag. It does not go
// through Finish, so the reference count and the registration stay as they were.
bool GxTexture::ReloadFromFile() {
    GxMutexScopedLock lock(GetMutex());
    GxAsyncJobBase::Reset();
    SetLoadFailed(false);
    if (!GxGraphics::Device()) return false;
    GxGpuResult result = kGxGpuOk;
    // The old texture goes just before the new one is made.
    if (!LoadFile(GetName(), &m_pTexture, &result)) {
        // Here the header could not be read and LoadFile has not reset anything, so the old
        // texture is still in place. After a failed creation below, the old one is already gone.
        SetLoadFailed(true);
        return false;
    }
    if (GxGpuFailed(result)) {
        GxPrintError(u"Error/Texture ReloadFromFile Failed(Name:\"%s\" Size:%d,%d %s)\n", GetName(), m_Width,
                     m_Height, GxGraphics::GetErrorText(result));
        SetLoadFailed(true);
        return false;
    }
    TakeDescription();
    return true;
}

namespace {

// One layer over the base, both 0xAARRGGBB, with straight alpha in integers.
uint32_t BlendOver(uint32_t base, uint32_t layer) {
    // t and v are the alphas of base and layer, and e is 255 times the combined alpha. For t = 255
    // and v = 128, e is 65025 and the alpha 255; a layer channel of 200 over a base of 100 then
    // gives 9766500 / 65025 = 150.
    const uint32_t t = base >> 24;
    const uint32_t v = layer >> 24;
    const uint32_t e = t * v + (255 - v) * t + (255 - t) * v;
    // e is 0 only when both alphas are 0; returning here avoids dividing by it.
    if (e == 0) return 0;
    uint32_t out = ((e / 255) & 0xFF) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t l = (layer >> shift) & 0xFF;
        const uint32_t b = (base >> shift) & 0xFF;
        // The weights v and 255 - v keep the numerator at or below 255 * 255 * 255, well within 32
        // bits.
        out |= (((255 * v * l + t * (255 - v) * b) / e) & 0xFF) << shift;
    }
    return out;
}

// An empty result means failure, and the sizes must not be used then. Otherwise the pixels are in
// rows of width entries with no padding.
std::vector<uint32_t> DecodeFile(const GxWString& file, uint32_t* width, uint32_t* height) {
    GxGpuImage prefetched;
    if (GxGetImagePrefetch().Take(file, &prefetched)) {
        *width = prefetched.width;
        *height = prefetched.height;
        // The pixels are a member of a local object, so without the explicit move they would be
        // copied.
        return std::move(prefetched.pixels);
    }
    GxBinBuffer buffer;
    if (!GxLoadFile(buffer, file, true, true)) return {};
    return GxReadPngFromMemory(buffer.GetData(), buffer.GetSize(), width, height);
}

}  // namespace

bool GxTexture::CreateFromFileMultiBlend(const GxWString& name, const std::vector<GxWString>& files,
                                         GxGpuFormat format, uint32_t mipLevels) {
    GxMutexScopedLock lock(GetMutex());
    ReleaseAll();
    if (!GxGraphics::Device() || files.empty()) return false;
    GxImageInfo info;
    // The first file is required: it sets the size of the result, and any failure to read it ends
    // the creation.
    if (!GxGetImageInfoFromFile(files[0], &info)) {
        SetLoadFailed(true);
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> base = DecodeFile(files[0], &width, &height);
    if (base.empty()) {
        GxPrintError(u"Error/Texture CreateFromFileMultiBlend Failed(Name:\"%s\")\n", files[0]);
        if (GxFileExists(files[0])) GxNoteDamagedFile(files[0]);
        SetLoadFailed(true);
        return false;
    }
    // Later files lie over earlier ones, so their order matters. A layer that cannot be decoded is
    // logged and skipped, and the rest are still blended.
    for (size_t i = 1; i < files.size(); ++i) {
        uint32_t lw = 0;
        uint32_t lh = 0;
        const std::vector<uint32_t> layer = DecodeFile(files[i], &lw, &lh);
        if (layer.empty()) {
            GxPrintError(u"Error/Texture CreateFromFileMultiBlend Failed(Name:\"%s\")\n", files[i]);
            if (GxFileExists(files[i])) GxNoteDamagedFile(files[i]);
            continue;
        }
        // Layers are aligned at the top left and only the overlap is blended: a 300 x 100 layer on
        // a 256 x 256 base changes 256 x 100 pixels. Each image is indexed with its own width.
        for (uint32_t y = 0; y < std::min(height, lh); ++y)
            for (uint32_t x = 0; x < std::min(width, lw); ++x)
                base[size_t{y} * width + x] =
                    BlendOver(base[size_t{y} * width + x], layer[size_t{y} * lw + x]);
    }
    // Called only once the blend is complete, because it registers the object and adds the
    // reference. It may round the size up, so m_Width can exceed width.
    if (!CreateTexture(name, width, height, format, mipLevels)) {
        SetLoadFailed(true);
        return false;
    }
    GxGpuLockedRect locked;
    // Nothing is written through a lock that failed.
    if (GxGpuFailed(m_pTexture->LockRect(0, &locked, nullptr, 0))) return true;
    const bool wide = m_Format == GxGpuFormat::A8R8G8B8;
    // The row step below knows pixels of 4 and 2 bytes, so only these two formats are filled.
    if (wide || m_Format == GxGpuFormat::A4R4G4B4) {
        // Both limits matter: the texture may be larger than the picture, and its real size comes
        // from the device. Rows are found through the pitch, which may be more than the width in
        // bytes.
        for (uint32_t y = 0; y < std::min(height, m_Height); ++y) {
            uint8_t* row = static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch;
            for (uint32_t x = 0; x < std::min(width, m_Width); ++x)
                GxGpuWritePixel(m_Format, base[size_t{y} * width + x], row + x * (wide ? 4 : 2));
        }
    }
    m_pTexture->UnlockRect(0);
    m_pTexture->ReleaseCpuCopyOnceUploaded();
    return true;
}

// ---------------------------------------------------------------------------
// Life

void GxTexture::Release() {
    GxMutexScopedLock lock(GetMutex());
    // The count is read before the base class lowers it, so 1 means this call gives up the last
    // reference. From 3 the call only goes down to 2 and returns.
    const int32_t count = GetRefCount();
    if (count <= 0) return;
    // The members are still used after this call, so the base Release must not destroy the object.
    GxD3DResourceBase::Release();
    if (count != 1) return;
    // The last reference takes the object back to its empty state, after which a creation path can
    // fill it again.
    m_pTexture.Reset();
    m_pMemoryTexture.Reset();
    m_Format = GxGpuFormat::Unknown;
    m_Pool = GxGpuPool::Scratch;
    m_Width = m_Height = m_ImageWidth = m_ImageHeight = m_MipLevels = 0;
    m_Locked = false;
    m_ColorKey = 0;
    m_Stretch = true;
    SetObjectType(OBJTYPE_NONE);
    SetName(u"");
    GxGetD3DResourceManage().Unregister(this);
}

void GxTexture::OnLostDevice() {
    GxMutexScopedLock lock(GetMutex());
    // Only the default pool is lost with the device. Size, format and type stay, as OnResetDevice
    // needs them to make the texture again.
    if (m_Pool == GxGpuPool::Default) m_pTexture.Reset();
}

void GxTexture::OnResetDevice() {
    GxMutexScopedLock lock(GetMutex());
    GxGpuDevice* device = GxGraphics::Device();
    if (m_Pool != GxGpuPool::Default || !device) return;
    // Types other than the two below leave result at its initial success, so nothing is created or
    // logged for them.
    const int32_t type = GetObjectType();
    GxGpuResult result = kGxGpuOk;
    if (type == OBJTYPE_TEXTURE) {
        result = device->CreateTexture(m_Width, m_Height, m_MipLevels, 0, m_Format, GxGpuPool::Default,
                                       m_pTexture.Out());
        if (GxGpuSucceeded(result)) UpdateTexture();
    } else if (type == OBJTYPE_RENDERTARGET) {
        // Only the texture is made again; its earlier picture is not restored here, so a render
        // target has to be drawn anew.
        result = device->CreateTexture(m_Width, m_Height, 1, kGxGpuUsageRenderTarget, m_Format,
                                       GxGpuPool::Default, m_pTexture.Out());
    }
    if (GxGpuFailed(result)) {
        GxPrintError(u"Error/Texture CreateTexture Failed at OnReset Device(Name:\"%s\" Size:%d,%d %s)\n",
                     GetName(), m_Width, m_Height, GxGraphics::GetErrorText(result));
    }
}

uint64_t GxTexture::GetMemorySize() {
    GxMutexScopedLock lock(GetMutex());
    if (m_Pool == GxGpuPool::Scratch || m_Pool == GxGpuPool::SystemMem) return 0;
    // Widening the first factor makes the whole product 64-bit. A 512 x 256 texture of 4 bytes a
    // pixel counts as 524288.
    const uint64_t bytes = uint64_t{GxD3DFormatBytesPerPixel(m_Format)} * m_Width * m_Height;
    // A level count of 0 asks for the full mip chain, which really adds about a third; half is a
    // high estimate, making 786432 of 524288. A fixed count is charged for its top level only.
    return m_MipLevels == 0 ? bytes + bytes / 2 : bytes;
}

// Stores what Execute later passes to CreateFromFile, so it must be called before the job runs.
// The file path is kept as the object's name. An existing texture is left in place until the load
// starts.
void GxTexture::SetAsyncParams(const GxWString& file, GxGpuFormat format, uint32_t mipLevels,
                               uint32_t colorKey, bool stretch) {
    GxMutexScopedLock lock(GetMutex());
    GxAsyncJobBase::Reset();
    SetLoadFailed(false);
    SetName(file);
    m_Format = format;
    m_MipLevels = mipLevels;
    m_ColorKey = colorKey;
    m_Stretch = stretch;
}

void GxTexture::Execute(GxThread*, GxAsyncJobManage*) {
    GxMutexScopedLock lock(GetMutex());
    // Holders that took references while the load was pending keep them: the
    // creation starts from no reference and adds its own to theirs.
    const int32_t pending = GetRefCount();
    // With a count of 0, Release returns at once, so Start cannot clear the description or
    // unregister the object on account of the waiting holders.
    SetRefCountUnlocked(0);
    // The mutex stays held for the whole load, so other threads never see the temporary count
    // through a locked method.
    const bool loaded = CreateFromFile(GetName(), m_Format, m_MipLevels, m_ColorKey, m_Stretch);
    // With two holders waiting, the count goes from 2 to 0, creation makes it 1, and it ends at 3.
    // After a failure it returns to 2.
    SetRefCountUnlocked(loaded ? pending + 1 : pending);
}
