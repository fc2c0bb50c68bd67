// GxSurfaceBase: what surfaces (GxSurface) and textures (GxTexture) share as
// drawing targets: binding as a render target, format, pool, sizes, and the
// gpu surface behind them (level 0 for a texture).
#pragma once

#include <cstdint>

#include "graphics/d3d_resource.h"
#include "platform/gpu/gpu_resource.h"

// A GDI device context. This device draws through no GDI, so surfaces and
// textures never hand one out (see GetDC).
using GxDeviceContext = void*;

class GxSurfaceBase : public GxD3DResourceBase {
public:
    // Binds the surface (or level 0 of the texture) as render target `index`.
    virtual bool SetAsRenderTarget(uint32_t index) = 0;
    virtual GxGpuFormat GetFormat() = 0;
    virtual GxGpuPool GetPool() = 0;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual uint32_t GetImageWidth() = 0;
    virtual uint32_t GetImageHeight() = 0;
    virtual bool IsLocked() = 0;
    // Without a reference added; null when empty.
    virtual GxGpuSurface* GetD3DSurface() = 0;
};
