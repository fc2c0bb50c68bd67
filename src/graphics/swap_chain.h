// GxSwapChain: a swap chain with a depth-stencil surface of its size, margins
// inside its back buffer and a default viewport. The default chain wraps the
// device's implicit chain; it is the one that GxGraphics::Present shows and
// whose back buffer and depth-stencil surface the render-target stacks fall
// back to. Used on the main thread only (no lock).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/math_vector.h"
#include "graphics/d3d_resource.h"
#include "platform/gpu/gpu_device.h"

class GxSwapChain : public GxD3DResourceBase {
public:
    GxSwapChain() = default;
    ~GxSwapChain() override;

    GxGpuSwapChain* GetD3DSwapChain() { return m_SwapChain.Get(); }
    GxGpuSurface* GetDepthStencilSurface() { return m_DepthStencil.Get(); }
    const GxGpuPresentParams* GetPresentParameters() const { return &m_Params; }
    GxGpuFormat GetBackBufferFormat() const { return m_Params.backBufferFormat; }
    GxGpuFormat GetDepthStencilFormat() const { return m_Params.autoDepthStencilFormat; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    bool IsDefault() const { return m_Default; }
    const GxRect& GetMargins() const { return m_Margins; }
    const GxRect& GetViewport() const { return m_Viewport; }

    // Wraps the device's implicit chain; margins null means none.
    bool InitDefault(const GxRect* margins);
    // An additional windowed chain with the current screen mode's other
    // parameters (the gpu layer offers none, so this fails with its message).
    bool CreateForWindow(const GxWString& name, GxWindowHandle window, uint32_t width, uint32_t height,
                         const GxRect* margins);
    bool Create(const GxWString& name, const GxGpuPresentParams& params, const GxRect* margins);
    bool Create(const std::string& name, const GxGpuPresentParams& params, const GxRect* margins);
    // Null recomputes the viewport from the margins.
    void SetViewport(const GxRect* rect);

    void Release() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    uint64_t GetMemorySize() override;

private:
    void TakeParams(const GxGpuPresentParams& params, const GxRect* margins);
    void MakeDepthStencil();
    void Free();

    GxGpuRef<GxGpuSwapChain> m_SwapChain;
    GxGpuRef<GxGpuSurface> m_DepthStencil;
    GxGpuPresentParams m_Params;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    bool m_Default = false;
    GxRect m_Margins;
    GxRect m_Viewport;
};

// The default swap chain of the run.
GxSwapChain& GxGetDefaultSwapChain();
