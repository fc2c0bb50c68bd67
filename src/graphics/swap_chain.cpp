/*
 * Builds, sizes, drops and rebuilds a swap chain together with its depth-stencil surface.
 * InitDefault and Create both go through TakeParams, which fixes size, margins and viewport, and
 * then MakeDepthStencil, which reads that size, so the order matters. Success registers the object
 * and adds a reference; the last Release undoes both through Free. Around a device reset only the
 * gpu objects go: parameters, size and margins stay behind so that OnResetDevice can rebuild from
 * them.
 */
#include "graphics/swap_chain.h"

#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "graphics/device_report.h"
#include "graphics/graphics_device.h"

// Done here because virtual calls made from a base destructor no longer reach this class's
// overrides.
GxSwapChain::~GxSwapChain() {
    ReleaseAll();
}

// Must run before MakeDepthStencil. Any viewport set by hand is replaced, since the call with null
// recomputes it from the new size and margins.
void GxSwapChain::TakeParams(const GxGpuPresentParams& params, const GxRect* margins) {
    m_Params = params;
    m_Width = params.backBufferWidth;
    m_Height = params.backBufferHeight;
    m_Margins = margins ? *margins : GxRect{};
    SetViewport(nullptr);
}

void GxSwapChain::MakeDepthStencil() {
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return;
    // As on the original device, a failure here leaves the chain without one.
    device->CreateDepthStencilSurface(m_Width, m_Height, GxGraphics::GetDepthStencilFormat(),
                                      m_Params.multiSampleType, m_Params.multiSampleQuality, true,
                                      m_DepthStencil.Out());
}

bool GxSwapChain::InitDefault(const GxRect* margins) {
    ReleaseAll();
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return false;
    m_SwapChain.Reset();
    GxGpuPresentParams params;
    if (GxGpuSucceeded(device->GetSwapChain(0, m_SwapChain.Out())))
        m_SwapChain->GetPresentParameters(&params);
    TakeParams(params, margins);
    m_Default = true;
    SetName(u"");
    SetObjectType(OBJTYPE_SWAPCHAIN);
    MakeDepthStencil();
    GxGetD3DResourceManage().Register(this);
    AddRef();
    return true;
}

// On failure the name, size and parameters stay set, but the object is neither registered nor
// referenced.
bool GxSwapChain::Create(const GxWString& name, const GxGpuPresentParams& params, const GxRect* margins) {
    ReleaseAll();
    m_SwapChain.Reset();
    TakeParams(params, margins);
    m_Default = false;
    SetName(name);
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return false;
    // The call takes a non-const pointer, so it gets a copy and m_Params keeps what was asked for.
    GxGpuPresentParams copy = m_Params;
    const GxGpuResult result = device->CreateAdditionalSwapChain(&copy, m_SwapChain.Out());
    if (GxGpuFailed(result)) {
        GxPrintError(u"Error/GxSwapChain CreateAdditionalSwapChain Failed(Name:\"%s\" Size:%d,%d %s)\n", name,
                     m_Width, m_Height, GxGraphics::GetErrorText(result));
        return false;
    }
    SetObjectType(OBJTYPE_SWAPCHAIN);
    MakeDepthStencil();
    GxGetD3DResourceManage().Register(this);
    AddRef();
    return true;
}

bool GxSwapChain::Create(const std::string& name, const GxGpuPresentParams& params, const GxRect* margins) {
    return Create(GxAnsiToWide(name), params, margins);
}

bool GxSwapChain::CreateForWindow(const GxWString& name, GxWindowHandle window, uint32_t width,
                                  uint32_t height, const GxRect* margins) {
    const GxGraphicsState& s = GxGraphics::State();
    const int32_t mode = GxGraphics::Settings().screenMode;
    // The range check comes before the cast, as a negative mode would turn into a huge index. A
    // mode outside the table starts from default parameters.
    GxGpuPresentParams params = mode >= 0 && mode < kGxPresentParamCount
                                    ? s.presentParams[static_cast<size_t>(mode)]
                                    : GxGpuPresentParams{};
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.windowed = true;
    // A null window keeps the device window of the chosen parameters.
    if (window) params.deviceWindow = window;
    return Create(name, params, margins);
}

void GxSwapChain::SetViewport(const GxRect* rect) {
    if (rect) {
        m_Viewport = *rect;
        return;
    }
    // The casts keep the subtraction signed. Width 640 with left and right margins of 10 gives a
    // viewport from 10 to 630.
    m_Viewport = GxRect{m_Margins.left, m_Margins.top, static_cast<int32_t>(m_Width) - m_Margins.right,
                        static_cast<int32_t>(m_Height) - m_Margins.bottom};
}

void GxSwapChain::Free() {
    m_DepthStencil.Reset();
    m_SwapChain.Reset();
    m_Width = 0;
    m_Height = 0;
    m_Default = false;
    SetObjectType(OBJTYPE_NONE);
    SetName(u"");
    GxGetD3DResourceManage().Unregister(this);
}

void GxSwapChain::Release() {
    GxMutexScopedLock lock(GetMutex());
    // The count is read before the base class lowers it: 1 here means this call gives up the last
    // reference. At zero nothing happens, so Free does not run twice.
    const int32_t count = GetRefCount();
    if (count <= 0) return;
    GxD3DResourceBase::Release();
    if (count == 1) Free();
}

void GxSwapChain::OnLostDevice() {
    // Saved before the chain is dropped, because OnResetDevice creates an additional chain from
    // m_Params. After a failed reset there is no chain to ask, and the earlier values stand.
    if (!m_Default && m_SwapChain) m_SwapChain->GetPresentParameters(&m_Params);
    m_SwapChain.Reset();
    m_DepthStencil.Reset();
}

void GxSwapChain::OnResetDevice() {
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return;
    if (m_Default) {
        const GxGpuResult result = device->GetSwapChain(0, m_SwapChain.Out());
        if (GxGpuFailed(result)) {
            GxPrintError(u"Error/GxSwapChain OnReset Failed(DefaultChain Size:%d,%d %s)\n", m_Width, m_Height,
                         GxGraphics::GetErrorText(result));
            // Leaves the chain without a depth-stencil surface too; the kept size and parameters
            // serve the next reset.
            return;
        }
        // A mode change may give the back buffer another size (the display's
        // in fixed full screen): the chain's size, viewport and depth buffer
        // follow it, or drawing stays cut to the old size.
        GxGpuPresentParams params;
        m_SwapChain->GetPresentParameters(&params);
        if (params.backBufferWidth != m_Width || params.backBufferHeight != m_Height) {
            const GxRect margins = m_Margins;
            // Passing the margins matters, as null would clear them. With an unchanged size the
            // other branch leaves a viewport set by hand alone.
            TakeParams(params, &margins);
        } else {
            m_Params = params;
        }
    } else {
        GxGpuPresentParams copy = m_Params;
        const GxGpuResult result = device->CreateAdditionalSwapChain(&copy, m_SwapChain.Out());
        if (GxGpuFailed(result)) {
            GxPrintError(u"Error/GxSwapChain OnReset Failed(Name:\"%s\" Size:%d,%d %s)\n", GetName(), m_Width,
                         m_Height, GxGraphics::GetErrorText(result));
            return;
        }
    }
    MakeDepthStencil();
}

uint64_t GxSwapChain::GetMemorySize() {
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits. After Free the size is
    // 0, and so is the result.
    const uint64_t pixels = uint64_t{m_Width} * m_Height;
    return GxD3DFormatBytesPerPixel(GetBackBufferFormat()) * pixels +
           GxD3DFormatBytesPerPixel(GetDepthStencilFormat()) * pixels;
}

GxSwapChain& GxGetDefaultSwapChain() {
    static GxSwapChain chain;
    return chain;
}
