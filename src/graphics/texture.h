// Textures:
//   GxTextureBase - what drawing code needs of any texture (shared with the
//                   movie texture): the gpu texture, the size, texel coordinates
//   GxTexture     - the engine's texture: an image file, a blend of image
//                   layers, an empty texture or a render target with a
//                   memory copy; shared by name through the texture factory,
//                   loadable by a background job, rebuilt after a device reset.
// The creation paths, device loss and background loading are in texture.cpp,
// the pixel operations (locks, fills, scrolling, copies, transfers, saving) in
// texture_pixels.cpp. A texture made from a Windows resource has no
// counterpart here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface_base.h"

class GxTextureBase : public GxSurfaceBase {
public:
    // Without a reference added.
    virtual GxGpuTexture* GetD3DTexture() = 0;
    virtual bool HasTexture() = 0;
    // Texel coordinates of a pixel position: x / width, y / height.
    virtual float ToU(float x) = 0;
    virtual float ToV(float y) = 0;
    // What a textured draw reads, taken at once (one lock where the texture
    // has one): the gpu texture, without a reference added, and the size
    // texel coordinates divide by (ToU(x) is x / width).
    struct DrawInfo {
        GxGpuTexture* texture = nullptr;
        float width = 0.0f;
        float height = 0.0f;
    };
    virtual DrawInfo GetDrawInfo() = 0;
};

// The size rule: each side the smallest power of two at least the image side
// (0 gives 1); both the larger side when the device wants square textures.
void GxGetTextureSize(uint32_t imageWidth, uint32_t imageHeight, uint32_t* width, uint32_t* height);
// Render targets are only drawn into and read whole, never tiled or mipmapped:
// where the device takes textures of any side they are made at the image's
// own size (a 1280x720 frame target holds 3.5 MiB instead of the 8 MiB of
// 2048x1024); otherwise the size rule above.
void GxGetRenderTargetSize(uint32_t imageWidth, uint32_t imageHeight, uint32_t* width, uint32_t* height);

class GxTexture : public GxTextureBase {
public:
    GxTexture() = default;
    ~GxTexture() override;

    // GxSurfaceBase
    bool SetAsRenderTarget(uint32_t index) override;
    GxGpuFormat GetFormat() override;
    GxGpuPool GetPool() override;
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    uint32_t GetImageWidth() override;
    uint32_t GetImageHeight() override;
    bool IsLocked() override;
    GxGpuSurface* GetD3DSurface() override;
    // GxTextureBase
    GxGpuTexture* GetD3DTexture() override;
    bool HasTexture() override;
    float ToU(float x) override;
    float ToV(float y) override;
    DrawInfo GetDrawInfo() override;

    uint32_t GetMipLevels();
    uint32_t GetColorKey();
    bool IsStretched();

    // Format Unknown takes the device's texture format (render targets: its
    // render-target format). Mip levels 0: the full chain.
    bool CreateTexture(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                       uint32_t mipLevels);
    bool CreateRenderTarget(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format);
    bool CreateBufferedTexture(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format);
    // Without stretch an image smaller than the texture sits unscaled at the
    // top left and the rest is transparent black.
    bool CreateFromFile(const GxWString& file, GxGpuFormat format, uint32_t mipLevels, uint32_t colorKey,
                        bool stretch);
    bool ReloadFromFile();
    // Image layers blended over the first in list order (straight alpha).
    bool CreateFromFileMultiBlend(const GxWString& name, const std::vector<GxWString>& files,
                                  GxGpuFormat format, uint32_t mipLevels);

    // Pixel operations (texture_pixels.cpp).
    bool Fill(uint32_t color);
    bool FillRect(const GxGpuRect* rect, uint32_t color);
    bool FillRectUV(const GxGpuRect& rect, uint32_t color);
    bool Scroll(int32_t lines, uint32_t color);
    bool StretchFrom(const GxGpuRect& dest, GxTexture* source, const GxGpuRect& sourceRect,
                     GxGpuTextureFilter filter);
    // Each out pointer may be null.
    bool LockRect(const GxGpuRect* rect, void** bits, int32_t* pitch, uint32_t* width, uint32_t* height,
                  GxGpuFormat* format, bool readOnly);
    bool UnlockRect();
    // As GxSurface's: the device has no GDI, so there is never a context.
    bool GetDC(GxDeviceContext* out);
    void ReleaseDC(GxDeviceContext dc);
    // With a reference added, or null.
    void GetSurface(GxGpuSurface** out);
    void GetMemorySurface(GxGpuSurface** out);
    void AcquireD3DTexture(GxGpuTexture** out);
    void GetMemoryTexture(GxGpuTexture** out);
    bool TransferRenderTargetToMemory();
    bool UpdateTexture();
    // The CPU-side picture as an 8-bit RGBA PNG (render targets refreshed first).
    bool SaveToFile(const GxWString& path);
    bool SaveToFile(const std::string& path);
    uint32_t GetPixel(int32_t x, int32_t y);
    // Clipped to both textures; true also when nothing is left to copy.
    bool CopyFrom(GxTexture* source, const GxGpuRect* sourceRect, int32_t x, int32_t y);
    bool CopyPixels32(GxTexture* source, const GxGpuRect& sourceRect, int32_t x, int32_t y);
    bool CopyPixels16(GxTexture* source, const GxGpuRect& sourceRect, int32_t x, int32_t y);
    bool CopyPixels32To16(GxTexture* source, const GxGpuRect& sourceRect, int32_t x, int32_t y);
    bool CopyPixels16To32(GxTexture* source, const GxGpuRect& sourceRect, int32_t x, int32_t y);

    // Prepares a load by a job: the name and parameters, no reference.
    void SetAsyncParams(const GxWString& file, GxGpuFormat format, uint32_t mipLevels, uint32_t colorKey,
                        bool stretch);
    bool HasName();
    void Execute(GxThread* worker, GxAsyncJobManage* manager) override;

    void Release() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    uint64_t GetMemorySize() override;

private:
    void Start(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format, uint32_t mipLevels,
               GxGpuPool pool, int32_t type);
    bool Finish(GxGpuResult result, const char16_t* message);
    bool LoadFile(const GxWString& file, GxGpuRef<GxGpuTexture>* out, GxGpuResult* result);
    void TakeDescription();
    GxGpuTexture* CpuTexture();
    bool CopyRows(GxTexture* source, const GxGpuRect& sourceRect, int32_t x, int32_t y, int kind);

    GxGpuRef<GxGpuTexture> m_pTexture;
    GxGpuRef<GxGpuTexture> m_pMemoryTexture;
    GxGpuFormat m_Format = GxGpuFormat::Unknown;
    GxGpuPool m_Pool = GxGpuPool::Scratch;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_ImageWidth = 0;
    uint32_t m_ImageHeight = 0;
    uint32_t m_MipLevels = 0;
    bool m_Locked = false;
    uint32_t m_ColorKey = 0;
    bool m_Stretch = true;
};
