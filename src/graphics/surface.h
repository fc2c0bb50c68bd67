// GxSurface: one gpu surface that is not part of a texture: a plain surface
// (default pool, scratch or system memory), a depth-stencil surface, a
// stand-alone render target, or an image file loaded into a scratch surface.
// Named, counted and registered like every gpu resource; default-pool surfaces
// are dropped and made again (empty) around a device reset.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/surface_base.h"

class GxSurface : public GxSurfaceBase {
public:
    GxSurface() = default;
    ~GxSurface() override;

    bool SetAsRenderTarget(uint32_t index) override;
    GxGpuFormat GetFormat() override;
    GxGpuPool GetPool() override;
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    uint32_t GetImageWidth() override;
    uint32_t GetImageHeight() override;
    bool IsLocked() override { return false; }
    GxGpuSurface* GetD3DSurface() override;

    // Format Unknown takes the device's texture format (depth-stencil: its
    // depth-stencil format; render target: its render-target format).
    bool CreateSurface(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format);
    bool CreateScratch(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format);
    bool CreateSystemMemory(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format);
    bool CreateDepthStencil(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                            uint32_t multiSampleType, uint32_t multiSampleQuality);
    bool CreateRenderTarget(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                            uint32_t multiSampleType, uint32_t multiSampleQuality);
    bool CreateFromFile(const GxWString& file, GxGpuFormat format, uint32_t colorKey);
    // The 8-bit names are in the ANSI code page.
    bool CreateSurface(const std::string& name, uint32_t width, uint32_t height, GxGpuFormat format);
    bool CreateScratch(const std::string& name, uint32_t width, uint32_t height, GxGpuFormat format);
    bool CreateSystemMemory(const std::string& name, uint32_t width, uint32_t height, GxGpuFormat format);
    bool CreateDepthStencil(const std::string& name, uint32_t width, uint32_t height, GxGpuFormat format,
                            uint32_t multiSampleType, uint32_t multiSampleQuality);
    bool CreateRenderTarget(const std::string& name, uint32_t width, uint32_t height, GxGpuFormat format,
                            uint32_t multiSampleType, uint32_t multiSampleQuality);
    bool CreateFromFile(const std::string& file, GxGpuFormat format, uint32_t colorKey);
    // The device has no GDI: GetDC fails as such a device answers (false, no
    // context), and ReleaseDC has nothing to give back.
    bool GetDC(GxDeviceContext* out);
    void ReleaseDC(GxDeviceContext dc);
    // Null rectangles: the whole surfaces.
    bool StretchFrom(const GxGpuRect* dest, GxSurface* source, const GxGpuRect* sourceRect,
                     GxGpuTextureFilter filter);
    // With a reference added; null when empty.
    void AcquireD3DSurface(GxGpuSurface** out);
    // Whole surface as an 8-bit RGBA PNG; no partial file is left on failure.
    bool SaveToFile(const GxWString& path);
    bool SaveToFile(const std::string& path);

    void Release() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    uint64_t GetMemorySize() override;

private:
    enum class Kind { Plain, DepthStencil, RenderTarget };
    bool Create(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format, GxGpuPool pool,
                int32_t type, Kind kind, uint32_t samples, uint32_t quality, const char16_t* message);
    GxGpuResult Make(Kind kind, uint32_t samples, uint32_t quality);
    void TakeDescription();

    GxGpuRef<GxGpuSurface> m_Surface;
    GxGpuFormat m_Format = GxGpuFormat::Unknown;
    GxGpuPool m_Pool = GxGpuPool::Scratch;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_ImageWidth = 0;
    uint32_t m_ImageHeight = 0;
};
