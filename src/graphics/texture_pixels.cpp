// GxTexture: the CPU side — locks, pixel reads, fills, scrolling, copies with
// format conversion, stretching, surfaces handed out, the render target's
// memory copy and saving.
#include <algorithm>
#include <cstring>

#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "graphics/device_report.h"
#include "graphics/graphics_device.h"
#include "graphics/texture.h"
#include "platform/gpu/gpu_image.h"

namespace {

using F = GxGpuFormat;

// Is32 and Is16 sort formats by pixel size. A format in neither group is skipped by CopyFrom,
// reads as 0 in GetPixel, and is handled as 2 bytes per pixel by FillRow and Scroll.
bool Is32(GxGpuFormat format) {
    return format == F::A8R8G8B8 || format == F::X8R8G8B8;
}
bool Is16(GxGpuFormat format) {
    return format == F::A4R4G4B4 || format == F::X4R4G4B4;
}

// Goes through A4R4G4B4 for both 16-bit formats, as X4R4G4B4 has its colour bits in the same
// places. Each channel drops from 8 bits to 4, so going to 16 bits and back does not restore the
// exact colour.
uint16_t To16(uint32_t argb) {
    uint16_t v = 0;
    GxGpuWritePixel(F::A4R4G4B4, argb, &v);
    return v;
}
uint32_t To32(uint16_t v) {
    uint32_t argb = 0;
    GxGpuReadPixel(F::A4R4G4B4, &v, &argb);
    return argb;
}

// Steps by pitch, not by width times pixel size, because rows may be padded. The offset is widened
// before the multiplication.
uint8_t* Row(const GxGpuLockedRect& locked, uint32_t y) {
    return static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch;
}

// Converts the colour once per row. The memcpy calls write pixels without assuming that the row is
// aligned for their type.
void FillRow(uint8_t* row, uint32_t width, GxGpuFormat format, uint32_t color) {
    if (Is32(format)) {
        for (uint32_t x = 0; x < width; ++x) std::memcpy(row + x * 4, &color, 4);
    } else {
        const uint16_t v = To16(color);
        for (uint32_t x = 0; x < width; ++x) std::memcpy(row + x * 2, &v, 2);
    }
}

void GetLevel0(GxGpuTexture* texture, GxGpuSurface** out) {
    *out = nullptr;
    // The output was cleared first, so a caller finds null when there is no texture. On success
    // the surface comes with a reference the caller has to release.
    if (texture) texture->GetSurfaceLevel(0, out);
}

// Passed to CopyRows as an int. Its default branch handles kCopy16To32, so a new kind without a
// case of its own would be treated as that one.
enum Copier { kCopy32, kCopy16, kCopy32To16, kCopy16To32 };

}  // namespace

// Picks the texture the processor can lock: for the Default pool the separate memory copy, which
// may be null, otherwise the texture itself. Locking and unlocking must both go through here to
// reach the same texture.
GxGpuTexture* GxTexture::CpuTexture() {
    return m_Pool == GxGpuPool::Default ? m_pMemoryTexture.Get() : m_pTexture.Get();
}

void GxTexture::GetSurface(GxGpuSurface** out) {
    GxMutexScopedLock lock(GetMutex());
    GetLevel0(m_pTexture.Get(), out);
}

// Prefers the memory copy, then a managed texture itself; for other pools without a copy the
// output is null.
void GxTexture::GetMemorySurface(GxGpuSurface** out) {
    GxMutexScopedLock lock(GetMutex());
    GetLevel0(m_pMemoryTexture ? m_pMemoryTexture.Get()
                               : (m_Pool == GxGpuPool::Managed ? m_pTexture.Get() : nullptr),
              out);
}

// The reference is added while the lock is held, so another thread can't release the texture
// between the read and the AddRef. The caller has to release it.
void GxTexture::AcquireD3DTexture(GxGpuTexture** out) {
    GxMutexScopedLock lock(GetMutex());
    *out = m_pTexture.Get();
    if (*out) (*out)->AddRef();
}

// Makes the same choice as GetMemorySurface, but hands out the texture, with a reference for the
// caller to release.
void GxTexture::GetMemoryTexture(GxGpuTexture** out) {
    GxMutexScopedLock lock(GetMutex());
    *out = m_pMemoryTexture ? m_pMemoryTexture.Get()
                            : (m_Pool == GxGpuPool::Managed ? m_pTexture.Get() : nullptr);
    if (*out) (*out)->AddRef();
}

bool GxTexture::StretchFrom(const GxGpuRect& dest, GxTexture* source, const GxGpuRect& sourceRect,
                            GxGpuTextureFilter filter) {
    GxMutexScopedLock lock(GetMutex());
    GxGpuDevice* device = GxGraphics::Device();
    if (!device || !source) return false;
    GxGpuRef<GxGpuSurface> own;
    GxGpuRef<GxGpuSurface> from;
    // GetSurface takes this object's mutex again while it is already held, so the mutex has to
    // allow nested locking. The local references release both surfaces on every way out.
    GetSurface(own.Out());
    source->GetSurface(from.Out());
    return own && from &&
           GxGpuSucceeded(device->StretchRect(from.Get(), &sourceRect, own.Get(), &dest, filter));
}

// Brings the GPU's picture into the memory copy, the opposite direction to UpdateTexture.
// LockRect, GetPixel and SaveToFile call it for any texture and ignore the result: for one that is
// not a render target it returns false and changes nothing.
bool GxTexture::TransferRenderTargetToMemory() {
    GxMutexScopedLock lock(GetMutex());
    GxGpuDevice* device = GxGraphics::Device();
    if (GetObjectType() != OBJTYPE_RENDERTARGET || !m_pTexture || !m_pMemoryTexture || !device) return false;
    GxGpuRef<GxGpuSurface> target;
    GxGpuRef<GxGpuSurface> memory;
    GxGpuResult result = m_pTexture->GetSurfaceLevel(0, target.Out());
    if (GxGpuFailed(result)) {
        GxPrintSlightError(
            u"Error/Texture TransferRenderTargetToMemory GetSurfaceLevel Failed(Type:m_pTexture "
            u"Name:\"%s\" Size:%d,%d %s)\n",
            GetName(), m_Width, m_Height, GxGraphics::GetErrorText(result));
        return false;
    }
    result = m_pMemoryTexture->GetSurfaceLevel(0, memory.Out());
    if (GxGpuFailed(result)) {
        GxPrintSlightError(
            u"Error/Texture TransferRenderTargetToMemory GetSurfaceLevel Failed(Type:m_pMemoryTexture "
            u"Name:\"%s\" Size:%d,%d %s)\n",
            GetName(), m_Width, m_Height, GxGraphics::GetErrorText(result));
        return false;
    }
    // Copies the whole surface, so reading a single pixel of a render target through GetPixel
    // costs a full transfer.
    result = device->GetRenderTargetData(target.Get(), memory.Get());
    if (GxGpuFailed(result)) {
        GxPrintSlightError(
            u"Error/Texture TransferRenderTargetToMemory GetRenderTargetData "
            u"Failed(Type:m_pMemoryTexture Name:\"%s\" Size:%d,%d %s)\n",
            GetName(), m_Width, m_Height, GxGraphics::GetErrorText(result));
        return false;
    }
    return true;
}

// Pushes the memory copy to the GPU. A texture without such a copy gets a silent false, which
// FillRect and Scroll ignore because they have then written to the texture itself.
bool GxTexture::UpdateTexture() {
    GxMutexScopedLock lock(GetMutex());
    GxGpuDevice* device = GxGraphics::Device();
    if (!device || !m_pTexture || !m_pMemoryTexture) return false;
    // Direct3D's UpdateTexture transfers only regions marked dirty; a null rectangle marks
    // everything, so the whole picture goes across.
    m_pMemoryTexture->AddDirtyRect(nullptr);
    m_pTexture->AddDirtyRect(nullptr);
    const GxGpuResult result = device->UpdateTexture(m_pMemoryTexture.Get(), m_pTexture.Get());
    if (GxGpuFailed(result)) {
        GxPrintSlightError(u"Error/Texture UpdateTexture Failed(Name:\"%s\" Size:%d,%d %s)\n", GetName(),
                           m_Width, m_Height, GxGraphics::GetErrorText(result));
        return false;
    }
    return true;
}

// The mutex is held for this call only; between LockRect and UnlockRect it is m_Locked that keeps
// a second lock out. With a Default-pool texture the caller writes to the memory copy, and nothing
// reaches the GPU until UpdateTexture is called.
bool GxTexture::LockRect(const GxGpuRect* rect, void** bits, int32_t* pitch, uint32_t* width,
                         uint32_t* height, GxGpuFormat* format, bool readOnly) {
    GxMutexScopedLock lock(GetMutex());
    if (!m_pTexture || !GxGraphics::Device()) return false;
    if (m_Locked) {
        GxPrintSlightError(u"Error/Texture LockRect Failed(Name:\"%s\" Size:%d,%d Texture Already Locked)\n",
                           GetName(), m_Width, m_Height);
        return false;
    }
    // Has to come before the lock, so that the caller sees what was last rendered and not an older
    // memory copy.
    TransferRenderTargetToMemory();
    GxGpuTexture* cpu = CpuTexture();
    GxGpuLockedRect locked;
    // A missing CPU-side texture is turned into an error code, so it takes the same logged failure
    // path as a refused lock.
    const GxGpuResult result =
        cpu ? cpu->LockRect(0, &locked, rect, readOnly ? kGxGpuLockReadOnly : 0) : kGxGpuErrInvalidCall;
    if (GxGpuFailed(result)) {
        GxPrintSlightError(u"Error/Texture LockRect Failed(Name:\"%s\" Size:%d,%d %s)\n", GetName(), m_Width,
                           m_Height, GxGraphics::GetErrorText(result));
        return false;
    }
    m_Locked = true;
    if (format) *format = m_Format;
    // The reported size is that of the rectangle as given, without clipping; FillRect clamps its
    // rectangle before it comes here.
    if (width) *width = rect ? static_cast<uint32_t>(rect->right - rect->left) : m_Width;
    if (height) *height = rect ? static_cast<uint32_t>(rect->bottom - rect->top) : m_Height;
    if (bits) *bits = locked.bits;
    if (pitch) *pitch = locked.pitch;
    return true;
}

// Ends the lock without sending anything to the GPU; FillRect and Scroll call UpdateTexture after
// it for that.
bool GxTexture::UnlockRect() {
    GxMutexScopedLock lock(GetMutex());
    GxGpuTexture* cpu = CpuTexture();
    if (!m_pTexture || !GxGraphics::Device() || !m_Locked || !cpu) return false;
    cpu->UnlockRect(0);
    m_Locked = false;
    return true;
}

// Always refuses, and clears the output so the caller is not left with an old handle. ReleaseDC
// therefore has nothing to do.
bool GxTexture::GetDC(GxDeviceContext* out) {
    if (out) *out = nullptr;
    return false;
}

void GxTexture::ReleaseDC(GxDeviceContext) {}

uint32_t GxTexture::GetPixel(int32_t x, int32_t y) {
    GxMutexScopedLock lock(GetMutex());
    // The casts catch negative coordinates too: -1 becomes 4294967295, which is not below the
    // width. The 0 returned here looks the same as a transparent black pixel.
    if (!GxGraphics::Device() || !m_pTexture || static_cast<uint32_t>(x) >= m_Width ||
        static_cast<uint32_t>(y) >= m_Height)
        return 0;
    TransferRenderTargetToMemory();
    GxGpuTexture* cpu = CpuTexture();
    // Locks one pixel only, so locked.bits points straight at it and no row or column offset is
    // needed.
    const GxGpuRect one{x, y, x + 1, y + 1};
    GxGpuLockedRect locked;
    const GxGpuResult result =
        cpu ? cpu->LockRect(0, &locked, &one, kGxGpuLockReadOnly) : kGxGpuErrInvalidCall;
    if (GxGpuFailed(result)) {
        GxPrintSlightError(u"Error/Texture GetPixel Failed(Name:\"%s\" Size:%d,%d %s)\n", GetName(), m_Width,
                           m_Height, GxGraphics::GetErrorText(result));
        return 0;
    }
    uint32_t value = 0;
    if (Is32(m_Format)) {
        std::memcpy(&value, locked.bits, 4);
    } else if (Is16(m_Format)) {
        uint16_t v = 0;
        std::memcpy(&v, locked.bits, 2);
        // The result is 32-bit ARGB whatever the texture's format, so callers need not know how it
        // is stored.
        value = To32(v);
    }
    cpu->UnlockRect(0);
    return value;
}

bool GxTexture::Fill(uint32_t color) {
    return FillRect(nullptr, color);
}

bool GxTexture::FillRect(const GxGpuRect* rect, uint32_t color) {
    GxMutexScopedLock lock(GetMutex());
    if (!m_pTexture || !GxGraphics::Device()) return false;
    // Starts as the whole texture, which is what a null rectangle means.
    GxGpuRect r{0, 0, static_cast<int32_t>(m_Width), static_cast<int32_t>(m_Height)};
    if (rect) {
        // Clamps both ends separately. On a texture 100 wide, -10 to 120 becomes 0 to 100, while
        // 150 to 200 becomes 100 to 100, which is empty and returns true below without a lock.
        r.left = std::clamp(rect->left, 0, static_cast<int32_t>(m_Width));
        r.right = std::clamp(rect->right, 0, static_cast<int32_t>(m_Width));
        r.top = std::clamp(rect->top, 0, static_cast<int32_t>(m_Height));
        r.bottom = std::clamp(rect->bottom, 0, static_cast<int32_t>(m_Height));
    }
    if (r.left >= r.right || r.top >= r.bottom) return true;  // nothing to fill
    void* bits = nullptr;
    int32_t pitch = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!LockRect(&r, &bits, &pitch, &width, &height, nullptr, false)) return false;
    const GxGpuLockedRect locked{pitch, bits};
    // The locked bits start at the rectangle's corner, so rows count from 0 and not from r.top.
    for (uint32_t y = 0; y < height; ++y) FillRow(Row(locked, y), width, m_Format, color);
    UnlockRect();
    // Comes after the unlock because the memory copy is the source of this transfer and must not
    // be locked during it.
    UpdateTexture();
    return true;
}

// Passes each edge through ToU or ToV, scales it back by the texture size and cuts off the
// fraction. FillRect then clamps the result.
bool GxTexture::FillRectUV(const GxGpuRect& rect, uint32_t color) {
    GxMutexScopedLock lock(GetMutex());
    const auto u = [&](int32_t e) {
        return static_cast<int32_t>(ToU(static_cast<float>(e)) * static_cast<float>(m_Width));
    };
    const auto v = [&](int32_t e) {
        return static_cast<int32_t>(ToV(static_cast<float>(e)) * static_cast<float>(m_Height));
    };
    const GxGpuRect r{u(rect.left), v(rect.top), u(rect.right), v(rect.bottom)};
    return FillRect(&r, color);
}

// Positive values move the picture down and negative ones up; the rows this opens get the colour.
// Zero changes no pixel but still locks and updates.
bool GxTexture::Scroll(int32_t lines, uint32_t color) {
    GxMutexScopedLock lock(GetMutex());
    void* bits = nullptr;
    int32_t pitch = 0;
    if (!LockRect(nullptr, &bits, &pitch, nullptr, nullptr, nullptr, false)) return false;
    const GxGpuLockedRect locked{pitch, bits};
    // The bytes of the pixels alone, without the padding that pitch may add.
    const uint32_t rowBytes = m_Width * (Is32(m_Format) ? 4 : 2);
    // A scroll by the height or more only fills.
    const uint32_t shift =
        std::min<uint32_t>(static_cast<uint32_t>(lines < 0 ? -int64_t{lines} : lines), m_Height);
    if (lines > 0) {
        // Goes from the bottom up, so each row is read before it is overwritten. With 10 rows and
        // a scroll of 3, row 9 takes row 6, down to row 3 taking row 0; then rows 0 to 2 are
        // filled.
        for (uint32_t r = m_Height; r-- > shift;)
            std::memmove(Row(locked, r), Row(locked, r - shift), rowBytes);
        for (uint32_t r = 0; r < shift; ++r) FillRow(Row(locked, r), m_Width, m_Format, color);
    } else if (lines < 0) {
        // Goes from the top down for the same reason. With 10 rows and a scroll of -3, row 0 takes
        // row 3, up to row 6 taking row 9; then rows 7 to 9 are filled.
        for (uint32_t r = 0; r + shift < m_Height; ++r)
            std::memmove(Row(locked, r), Row(locked, r + shift), rowBytes);
        for (uint32_t r = m_Height - shift; r < m_Height; ++r)
            FillRow(Row(locked, r), m_Width, m_Format, color);
    }
    UnlockRect();
    UpdateTexture();
    return true;
}

// Returns true on every path, including a null source, an empty overlap and a pair of formats
// without a converter, so the result does not tell whether pixels were copied.
bool GxTexture::CopyFrom(GxTexture* source, const GxGpuRect* sourceRect, int32_t x, int32_t y) {
    GxMutexScopedLock lock(GetMutex());
    if (!source) return true;
    const int32_t sw = static_cast<int32_t>(source->GetWidth());
    const int32_t sh = static_cast<int32_t>(source->GetHeight());
    GxGpuRect r = sourceRect ? *sourceRect : GxGpuRect{0, 0, sw, sh};
    // Clip the source to its texture and the destination to this one; a
    // negative destination cuts the same amount off the source's start.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, sw);
    r.bottom = std::min(r.bottom, sh);
    // With x = -10 and a source 64 wide, left becomes 10 and x becomes 0: the 54 columns that
    // still fall on this texture are copied.
    if (x < 0) {
        r.left -= x;
        x = 0;
    }
    if (y < 0) {
        r.top -= y;
        y = 0;
    }
    // Limits the width to the room right of x. With a destination 100 wide, x = 80 and a source 64
    // wide, right becomes 0 + 100 - 80 = 20. An x beyond the edge puts right below left, which the
    // next check catches.
    r.right = std::min<int32_t>(r.right, r.left + static_cast<int32_t>(m_Width) - x);
    r.bottom = std::min<int32_t>(r.bottom, r.top + static_cast<int32_t>(m_Height) - y);
    if (r.left >= r.right || r.top >= r.bottom) return true;  // nothing left: no lock
    const GxGpuFormat to = m_Format;
    const GxGpuFormat from = source->GetFormat();
    // The two formats choose the converter, and the comma drops its result.
    if (Is32(to) && Is32(from)) return CopyPixels32(source, r, x, y), true;
    if (Is32(to) && Is16(from)) return CopyPixels16To32(source, r, x, y), true;
    if (Is16(to) && Is32(from)) return CopyPixels32To16(source, r, x, y), true;
    if (Is16(to) && Is16(from)) return CopyPixels16(source, r, x, y), true;
    return true;
}

// This and the three functions after it only fix the kind. It must fit the real formats of both
// textures, since CopyRows takes its byte steps from the kind and does not check the formats.
bool GxTexture::CopyPixels32(GxTexture* source, const GxGpuRect& r, int32_t x, int32_t y) {
    return CopyRows(source, r, x, y, kCopy32);
}
bool GxTexture::CopyPixels16(GxTexture* source, const GxGpuRect& r, int32_t x, int32_t y) {
    return CopyRows(source, r, x, y, kCopy16);
}
bool GxTexture::CopyPixels32To16(GxTexture* source, const GxGpuRect& r, int32_t x, int32_t y) {
    return CopyRows(source, r, x, y, kCopy32To16);
}
bool GxTexture::CopyPixels16To32(GxTexture* source, const GxGpuRect& r, int32_t x, int32_t y) {
    return CopyRows(source, r, x, y, kCopy16To32);
}

// Locks the two textures themselves, not their memory copies, and leaves m_Locked alone. The
// rectangle and position must already be clipped, as CopyFrom does; only an empty rectangle is
// turned away here.
bool GxTexture::CopyRows(GxTexture* source, const GxGpuRect& r, int32_t x, int32_t y, int kind) {
    GxMutexScopedLock lock(GetMutex());
    GxGpuTexture* from = source ? source->GetD3DTexture() : nullptr;
    if (!from || !m_pTexture || r.left >= r.right || r.top >= r.bottom) return false;
    const uint32_t width = static_cast<uint32_t>(r.right - r.left);
    const uint32_t height = static_cast<uint32_t>(r.bottom - r.top);
    const GxGpuRect to{x, y, x + static_cast<int32_t>(width), y + static_cast<int32_t>(height)};
    GxGpuLockedRect in;
    GxGpuLockedRect out;
    if (GxGpuFailed(from->LockRect(0, &in, &r, kGxGpuLockReadOnly))) return false;
    if (GxGpuFailed(m_pTexture->LockRect(0, &out, &to, 0))) {
        // The source is already locked at this point and would stay so if the destination's
        // failure simply returned.
        from->UnlockRect(0);
        return false;
    }
    // Goes row by row because the two textures may have different pitches, even when their pixel
    // formats agree.
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* s = Row(in, row);
        uint8_t* d = Row(out, row);
        switch (kind) {
            case kCopy32:
                std::memcpy(d, s, size_t{width} * 4);
                break;
            case kCopy16:
                std::memcpy(d, s, size_t{width} * 2);
                break;
            case kCopy32To16:
                // Reads 4 bytes and writes 2 per pixel, through local values so that neither row
                // has to be aligned.
                for (uint32_t i = 0; i < width; ++i) {
                    uint32_t v = 0;
                    std::memcpy(&v, s + i * 4, 4);
                    const uint16_t w = To16(v);
                    std::memcpy(d + i * 2, &w, 2);
                }
                break;
            // The kCopy16To32 case: 2 bytes in, 4 bytes out.
            default:
                for (uint32_t i = 0; i < width; ++i) {
                    uint16_t v = 0;
                    std::memcpy(&v, s + i * 2, 2);
                    const uint32_t w = To32(v);
                    std::memcpy(d + i * 4, &w, 4);
                }
                break;
        }
    }
    m_pTexture->UnlockRect(0);
    from->UnlockRect(0);
    return true;
}

bool GxTexture::SaveToFile(const GxWString& path) {
    GxMutexScopedLock lock(GetMutex());
    if (!GxGraphics::Device() || !m_pTexture) return false;
    // Refreshes a render target's memory copy first, because the file is written from the CPU
    // side. The output is PNG whatever extension the path has.
    TransferRenderTargetToMemory();
    const GxGpuResult result = GxGpuSaveTextureToPngFile(path, CpuTexture());
    if (GxGpuFailed(result)) {
        GxPrintError(u"Error/Texture SaveToFile Failed(Name:\"%s\" Size:%d,%d %s)\n", GetName(), m_Width,
                     m_Height, GxGraphics::GetErrorText(result));
        return false;
    }
    return true;
}

// Converts the path and hands over to the wide version, so both share its locking and error
// reporting.
bool GxTexture::SaveToFile(const std::string& path) {
    return SaveToFile(GxAnsiToWide(path));
}
