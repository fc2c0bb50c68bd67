// The device's life (creation, reset, presentation), its scene bracket and
// clearing, and its bound targets. Resource creation and the copies between
// surfaces are in gpu_device_copy.cpp, the stored state and drawing in
// gpu_device_draw.cpp.
#include "platform/gpu/gpu_device.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gpu/gl_program.h"
#include "platform/gpu/gl_renderer.h"
#include "platform/gpu/gpu_format.h"
#include "platform/gpu/gpu_frame_recorder.h"
#include "platform/gpu/gpu_frame_region.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_message.h"
#include "platform/gpu/gpu_window.h"

namespace {

// Runs an OpenGL context in an SDL window as a device with Direct3D 9's behaviour. Initialize and
// Reset both send the presentation parameters through CompleteParams, which fills in and checks
// them, and then ApplyParams, which makes the back buffer and puts the state back to its defaults.
// Clear checks its arguments and hands the work to the frame recorder, and ExecuteClear does the
// OpenGL side of a clear. Present ends the recorded frame and copies the back buffer to the window
// only if the picture or its place has changed. The thread that ran Initialize is the render
// thread, and calls that touch OpenGL or the bindings are refused elsewhere.
constexpr uint64_t kReleaseMemoryFrames = 120;

// The opaque handle is an SDL_Window pointer, so a window handle of the operating system must not
// be passed in its place.
SDL_Window* SdlWindow(GxWindowHandle window) {
    return reinterpret_cast<SDL_Window*>(window);
}

// The display format that shows a back-buffer format in full screen.
GxGpuFormat DisplayFormatFor(GxGpuFormat backBuffer) {
    // A display shows no alpha, so a format with alpha maps to its twin of the same layout with
    // the alpha bits unused. Other formats come back unchanged.
    switch (backBuffer) {
        case GxGpuFormat::A8R8G8B8:
            return GxGpuFormat::X8R8G8B8;
        case GxGpuFormat::A1R5G5B5:
            return GxGpuFormat::X1R5G5B5;
        default:
            return backBuffer;
    }
}

// OpenGL waits for at most one vertical blank per swap; an interval of two to
// four blanks shows the frame through as many swaps.
uint32_t BlanksPerPresent(uint32_t interval) {
    // The result is never 0, so BlitToWindow swaps at least once. Immediate lands in the default
    // too: whether the single swap waits is settled by the swap interval in ApplyParams.
    switch (interval) {
        case kGxGpuPresentIntervalTwo:
            return 2;
        case kGxGpuPresentIntervalThree:
            return 3;
        case kGxGpuPresentIntervalFour:
            return 4;
        default:
            return 1;
    }
}

}  // namespace

// The window's picture is lost when it is uncovered or takes a new size; SDL
// calls this on the thread that gathers its events.
int GxGpuWatchWindowEvents(void* device, SDL_Event* event) {
    auto* d = static_cast<GxGpuDevice*>(device);
    // SDL ignores what an event watch returns, so returning 1 neither keeps nor drops the event.
    // Events of other windows are passed over by their id.
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != d->m_WindowId) return 1;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            d->InvalidateWindow();
            break;
        default:
            break;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Creation and destruction

GxGpuDevice::GxGpuDevice() = default;

// Must run on the thread where the context is current, because that thread is recorded as the
// render thread. On failure the device is left partly made for the destructor to clear up, and
// *params keeps the caller's values.
GxGpuResult GxGpuDevice::Initialize(std::shared_ptr<GxGlContext> context, GxGpuAdapterProvider* provider,
                                    GxWindowHandle window, GxGpuPresentParams* params) {
    m_Context = std::move(context);
    m_Window = window;
    m_Core = std::make_shared<GxGpuCore>();
    m_Core->renderThread = std::this_thread::get_id();
    m_Core->provider = provider;
    if (GxGpuFailed(provider->GetDeviceCaps(0, GxGpuDevType::Hal, &m_Core->caps))) {
        GxGpuReport(GxGpuMessageLevel::Error, "CreateDevice: the adapter reports no capabilities");
        return kGxGpuErrNotAvailable;
    }
    // At least 1, so that target 0 always exists, and at most the size limit, so that an index
    // checked against RenderTargetCount stays within m_RenderTargets.
    m_Core->caps.numSimultaneousRTs =
        std::clamp<uint32_t>(m_Core->caps.numSimultaneousRTs, 1, kGxGpuMaxRenderTargets);

    // Worked on as a copy: CompleteParams changes its argument even when it then refuses it.
    GxGpuPresentParams completed = *params;
    const GxGpuResult checked = CompleteParams(&completed);
    if (GxGpuFailed(checked)) return checked;

    // Drawing has a framebuffer of its own, and copies use the pair in the core, so attaching
    // images for a copy leaves the drawing attachments alone.
    glGenFramebuffers(1, &m_RenderFbo);
    glGenFramebuffers(1, &m_Core->readFbo);
    glGenFramebuffers(1, &m_Core->drawFbo);
    // Direct3D's conventions: the top image row is row 0 and depth runs 0..1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // The device owns the renderer and the recorder; the core has only bare pointers to them,
    // which the destructor must clear before the objects go.
    m_Renderer = std::make_unique<GxGlRenderer>(*this);
    m_Core->renderer = m_Renderer.get();
    m_Recorder = std::make_unique<GxGpuFrameRecorder>(*this);
    m_Core->recorder = m_Recorder.get();
    m_WindowId = SDL_GetWindowID(SdlWindow(m_Window));
    // The watch holds a bare pointer to this device, so the destructor has to remove it.
    SDL_AddEventWatch(GxGpuWatchWindowEvents, this);

    // Made before ApplyParams, which puts the back buffer into it. A reset keeps this same chain
    // and replaces only its back buffer.
    m_SwapChain = GxGpuRef<GxGpuSwapChain>::Adopt(new GxGpuSwapChain(this));
    const GxGpuResult applied = ApplyParams(completed);
    if (GxGpuFailed(applied)) return applied;
    *params = completed;
    return kGxGpuOk;
}

// The order matters: events stop first, then kept work goes, then references, then OpenGL objects,
// and the core is closed last.
GxGpuDevice::~GxGpuDevice() {
    if (m_WindowId != 0) SDL_DelEventWatch(GxGpuWatchWindowEvents, this);
    // Work still kept is never drawn: the device goes.
    if (m_Core) m_Core->recorder = nullptr;
    m_Recorder.reset();
    ReleaseBindings();
    if (m_SwapChain) {
        // A caller may still hold the chain. Without a device its Present and GetPresentParameters
        // return an invalid-call error instead of reaching a deleted object.
        m_SwapChain->m_Device = nullptr;
        m_SwapChain.Reset();
    }
    m_AutoDepthStencil.Reset();
    // Without a core Initialize never ran, so there are no OpenGL objects to delete.
    if (!m_Core) return;
    // Without the render thread the context is not current here; deleting the
    // context frees the objects all the same.
    if (IsRenderThread()) {
        m_Core->CollectGarbage();
        m_Core->renderer = nullptr;
        if (m_Renderer) m_Renderer->DeleteObjects();
        glDeleteFramebuffers(1, &m_RenderFbo);
        glDeleteFramebuffers(1, &m_Core->readFbo);
        glDeleteFramebuffers(1, &m_Core->drawFbo);
        // ResolveInto makes this texture on first use, so it is still 0 if no multisampled image
        // was ever resolved.
        if (m_ResolveTexture) glDeleteTextures(1, &m_ResolveTexture);
        if (m_ScratchTexture) glDeleteTextures(1, &m_ScratchTexture);
    }
    // Repeated for the case where the branch above was skipped: the renderer is destroyed with the
    // device on any thread, and the core must not keep its address.
    m_Core->renderer = nullptr;
    // Surfaces share the core and can outlive the device, so it is closed here and freed when its
    // last holder lets go.
    m_Core->Close();
}

// The number of programs is asked for at the time of the call, while the other counters are the
// device's own and are copied as they stand.
GxGpuFrameStats GxGpuDevice::GetFrameStats() const {
    GxGpuFrameStats stats = m_FrameStats;
    stats.programsBuilt = GxGlProgramsBuilt();
    return stats;
}

// Also false before Initialize has made the core, so guarded calls on an unfinished device are
// refused.
bool GxGpuDevice::IsRenderThread() const {
    return m_Core && m_Core->IsRenderThread();
}

bool GxGpuDevice::CheckRenderThread(const char* operation) const {
    if (IsRenderThread()) return true;
    GxGpuReport(GxGpuMessageLevel::Error, std::string(operation) + ": called off the render thread");
    return false;
}

// Hands out the device's copy, in which numSimultaneousRTs has been clamped.
GxGpuResult GxGpuDevice::GetDeviceCaps(GxGpuCaps* caps) const {
    if (!caps) return kGxGpuErrInvalidCall;
    *caps = m_Core->caps;
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetDisplayMode(uint32_t swapChain, GxGpuDisplayMode* mode) const {
    if (swapChain != 0 || !mode) return kGxGpuErrInvalidCall;
    // In a window the desktop's mode is the answer. In full screen the back buffer's size is
    // reported as if the display had switched to it: with an 800 by 600 back buffer on a 1920 by
    // 1080 display the answer is 800 by 600.
    if (m_Params.windowed) return m_Core->provider->GetAdapterDisplayMode(0, mode);
    mode->width = m_Params.backBufferWidth;
    mode->height = m_Params.backBufferHeight;
    mode->refreshRate = m_Params.fullScreenRefreshRateInHz;
    mode->format = DisplayFormatFor(m_Params.backBufferFormat);
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// Presentation parameters

GxGpuResult GxGpuDevice::CompleteParams(GxGpuPresentParams* p) const {
    // Fills in what was left open first and checks afterwards, so the checks see final values. It
    // alters *p even when it fails but nothing of the device, so a refused set of parameters
    // leaves the current surfaces as they were.
    GxGpuAdapterProvider& adapter = *m_Core->provider;
    GxGpuDisplayMode desktop;
    // If the desktop's mode can't be read, a common 32-bit format stands in so that the checks
    // below still have a display format.
    if (GxGpuFailed(adapter.GetAdapterDisplayMode(0, &desktop))) desktop.format = GxGpuFormat::X8R8G8B8;
    if (p->windowed) {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(SdlWindow(m_Window), &width, &height);
        // Measured in pixels, and raised to 1 because a drawable can be 0 wide or high. Only a
        // window gets its size filled in; in full screen a size of 0 is refused below.
        if (p->backBufferWidth == 0) p->backBufferWidth = static_cast<uint32_t>(std::max(width, 1));
        if (p->backBufferHeight == 0) p->backBufferHeight = static_cast<uint32_t>(std::max(height, 1));
        if (p->backBufferFormat == GxGpuFormat::Unknown) p->backBufferFormat = desktop.format;
    }
    if (p->backBufferCount == 0) p->backBufferCount = 1;
    // The smaller limit serves for both sides, which keeps the check simple at the cost of
    // refusing some oblong sizes.
    const uint32_t maxSize = std::min(m_Core->caps.maxTextureWidth, m_Core->caps.maxTextureHeight);
    if (p->backBufferWidth == 0 || p->backBufferHeight == 0 || p->backBufferWidth > maxSize ||
        p->backBufferHeight > maxSize || p->backBufferCount > 3) {
        GxGpuReport(GxGpuMessageLevel::Error, "presentation parameters: bad back-buffer size or count");
        return kGxGpuErrInvalidCall;
    }
    // In full screen the display format follows from the back buffer, so A8R8G8B8 is checked
    // against an X8R8G8B8 display. A window has to go with the desktop as it is.
    const GxGpuFormat display = p->windowed ? desktop.format : DisplayFormatFor(p->backBufferFormat);
    // Two separate questions: whether the adapter allows the pairing of formats, and whether the
    // format table says this format can be rendered to.
    if (GxGpuFailed(
            adapter.CheckDeviceType(0, GxGpuDevType::Hal, display, p->backBufferFormat, p->windowed)) ||
        !GxGpuGetFormatSupport(p->backBufferFormat).renderTarget) {
        GxGpuReport(GxGpuMessageLevel::Error,
                    "presentation parameters: the back-buffer format is not supported");
        return kGxGpuErrInvalidCall;
    }
    uint32_t qualities = 0;
    // The call gives a number of quality levels, so valid levels run from 0 to one less: with 1
    // reported, only level 0 passes. Starting from 0 means that an adapter reporting no levels
    // refuses even level 0.
    if (GxGpuFailed(adapter.CheckDeviceMultiSampleType(0, GxGpuDevType::Hal, p->backBufferFormat, p->windowed,
                                                       p->multiSampleType, &qualities)) ||
        p->multiSampleQuality >= qualities) {
        GxGpuReport(GxGpuMessageLevel::Error, "presentation parameters: multisampling is not supported");
        return kGxGpuErrInvalidCall;
    }
    // The depth-stencil format is looked at only when the automatic surface is wanted, so it may
    // hold anything otherwise.
    if (p->enableAutoDepthStencil &&
        (GxGpuFailed(adapter.CheckDeviceFormat(0, GxGpuDevType::Hal, display, kGxGpuUsageDepthStencil,
                                               GxGpuResourceType::Surface, p->autoDepthStencilFormat)) ||
         !GxGpuGetFormatSupport(p->autoDepthStencilFormat).depthStencil)) {
        GxGpuReport(GxGpuMessageLevel::Error,
                    "presentation parameters: the depth-stencil format is not supported");
        return kGxGpuErrInvalidCall;
    }
    return kGxGpuOk;
}

// Expects parameters that CompleteParams has passed. It replaces the back buffer and the automatic
// depth-stencil surface, so Reset first makes sure that nobody outside holds the old back buffer.
// A refused full screen is only a warning, and the device carries on in the window it has.
GxGpuResult GxGpuDevice::ApplyParams(const GxGpuPresentParams& p) {
    SDL_Window* window = SdlWindow(m_Window);
    // SDL's desktop full-screen flag contains the plain full-screen bit, so this is true for both
    // kinds.
    const bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == SDL_WINDOW_FULLSCREEN;
    if (!p.windowed) {
        // The display keeps its own mode: the window covers it and the back
        // buffer, whatever its size, is scaled to fit at Present. Switching
        // the display's mode is refused by many systems (remote desktops,
        // Wayland) and would show a smaller picture where it is.
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            GxGpuReport(GxGpuMessageLevel::Warning, std::string("full screen refused: ") + SDL_GetError());
        }
    } else if (fullScreen) {
        SDL_SetWindowFullscreen(window, 0);
    }
    // Every interval but Immediate uses 1 here; longer ones come from repeating the swap
    // m_BlanksPerPresent times.
    SDL_GL_SetSwapInterval(p.presentationInterval == kGxGpuPresentIntervalImmediate ? 0 : 1);
    m_BlanksPerPresent = BlanksPerPresent(p.presentationInterval);

    ReleaseBindings();
    GxGpuSurfaceDesc desc;
    desc.format = p.backBufferFormat;
    desc.usage = kGxGpuUsageRenderTarget;
    desc.pool = GxGpuPool::Default;
    desc.multiSampleType = p.multiSampleType;
    desc.multiSampleQuality = p.multiSampleQuality;
    desc.width = p.backBufferWidth;
    desc.height = p.backBufferHeight;
    // A multisampled back buffer is never lockable, and the flag is then dropped without an error.
    const bool lockable = (p.flags & kGxGpuPresentFlagLockableBackBuffer) != 0 && GxGpuSampleCount(desc) == 0;
    m_SwapChain->m_BackBuffer =
        GxGpuRef<GxGpuSurface>::Adopt(new GxGpuSurface(m_Core, desc, lockable, nullptr, 0, false));
    m_AutoDepthStencil.Reset();
    if (p.enableAutoDepthStencil) {
        // The rest of the description carries over from the back buffer. Size and sample count
        // have to agree for both to be attached to one framebuffer.
        desc.format = p.autoDepthStencilFormat;
        desc.usage = kGxGpuUsageDepthStencil;
        m_AutoDepthStencil =
            GxGpuRef<GxGpuSurface>::Adopt(new GxGpuSurface(m_Core, desc, false, nullptr, 0, false));
    }
    m_Params = p;
    // As in Direct3D 9, the starting depth-test state depends on whether there is an automatic
    // depth-stencil surface.
    m_States.Reset(p.enableAutoDepthStencil);
    m_Fvf = 0;
    m_Layout = GxGpuVertexLayout{};
    MarkDirty(kGxGlDirtyAll);
    // ReleaseBindings emptied all the slots, so after this only target 0 and, if there is one, the
    // automatic depth-stencil surface are bound.
    m_RenderTargets[0] = m_SwapChain->m_BackBuffer;
    m_DepthStencil = m_AutoDepthStencil;
    m_Viewport = GxGpuViewport{0, 0, p.backBufferWidth, p.backBufferHeight, 0.0f, 1.0f};
    m_InScene = false;
    return kGxGpuOk;
}

// Drops the device's own references to whatever is bound. Reset depends on this before it counts
// what is still alive, since a bound texture would otherwise look like one the caller forgot.
void GxGpuDevice::ReleaseBindings() {
    for (auto& target : m_RenderTargets) target.Reset();
    m_DepthStencil.Reset();
    for (auto& texture : m_Textures) texture.Reset();
    m_Declaration.Reset();
    for (auto& stream : m_Streams) stream = Stream{};
    m_Indices.Reset();
    m_Program = nullptr;
    MarkDirty(kGxGlDirtyAll);
}

// ---------------------------------------------------------------------------
// Loss, reset, presentation

void GxGpuDevice::SetSimulatedLoss(GxGpuSimulatedLoss loss) {
    // Seen by the next TestCooperativeLevel, Reset or Present. A successful Reset clears
    // DriverError and NotReset, but Lost makes Reset itself fail and so lasts until another value
    // is set here.
    m_SimulatedLoss = loss;
}

GxGpuResult GxGpuDevice::TestCooperativeLevel() const {
    // A simulated loss takes precedence over a real need for a reset.
    switch (m_SimulatedLoss.load()) {
        case GxGpuSimulatedLoss::DriverError:
            return kGxGpuErrDriverInternalError;
        case GxGpuSimulatedLoss::Lost:
            return kGxGpuErrDeviceLost;
        case GxGpuSimulatedLoss::NotReset:
            return kGxGpuErrDeviceNotReset;
        case GxGpuSimulatedLoss::None:
            break;
    }
    return m_NeedsReset ? kGxGpuErrDeviceNotReset : kGxGpuOk;
}

// Checks the parameters before letting go of anything, then releases what the device holds, counts
// what others still hold, and rebuilds only if nothing is left. Each failure from CompleteParams
// onwards leaves m_NeedsReset set, so Present refuses to show frames until a later Reset succeeds.
GxGpuResult GxGpuDevice::Reset(GxGpuPresentParams* params) {
    if (!CheckRenderThread("Reset") || !params) return kGxGpuErrInvalidCall;
    // A lost device can't be reset yet; the caller waits until it is reported as not reset.
    if (m_SimulatedLoss == GxGpuSimulatedLoss::Lost) return kGxGpuErrDeviceLost;
    // Done ahead of the checks below, so an open scene is over even if the reset then fails.
    m_InScene = false;
    m_OpaqueAlphaTarget = nullptr;
    GxGpuPresentParams completed = *params;
    GxGpuResult result = CompleteParams(&completed);
    if (GxGpuFailed(result)) {
        m_NeedsReset = true;
        return result;
    }
    m_Core->BeginOtherGlWork();
    // Kept work holds resources and the old frames say nothing of the new device.
    m_Recorder->Forget();
    // Kept pictures are default-pool surfaces, which a reset needs gone.
    m_Recorder->ForgetAllKept();
    // The new back buffer may have the same rectangles as the last picture shown, so the
    // comparison in WindowNeedsPicture would not notice the change.
    m_ShowWhole = true;
    ReleaseBindings();
    // Read only after the recorder and the bindings have let go, so the number covers what is held
    // elsewhere.
    const int32_t blockers = m_Core->resetBlockers.load();
    // One reference is the normal state: the device's own to the chain, and the chain's to its
    // back buffer. A second one comes from a caller, for instance through GetBackBuffer without a
    // matching release.
    const bool chainHeld = m_SwapChain->GetRefCount() > 1 || m_SwapChain->m_BackBuffer->GetRefCount() > 1;
    if (blockers > 0 || chainHeld) {
        // Said when the device stops working, not at each retry: the engine
        // tries the reset again every frame.
        if (!m_NeedsReset)
            GxGpuReport(GxGpuMessageLevel::Error,
                        "Reset: " + std::to_string(blockers) + " default-pool resources are still alive" +
                            (chainHeld ? " and the swap chain or its back buffer is still held" : ""));
        m_NeedsReset = true;
        return kGxGpuErrInvalidCall;
    }
    m_Core->CollectGarbage();
    result = ApplyParams(completed);
    if (GxGpuFailed(result)) {
        m_NeedsReset = true;
        return result;
    }
    *params = completed;
    // Reached only after complete success, so both the real and the simulated loss end together.
    m_NeedsReset = false;
    m_SimulatedLoss = GxGpuSimulatedLoss::None;
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::Present(const GxGpuRect* source, const GxGpuRect* dest, GxWindowHandle destWindow,
                                 const void* dirtyRegion) {
    if (!CheckRenderThread("Present")) return kGxGpuErrInvalidCall;
    // A presented back buffer's pixels are the window's: the next frame starts anew.
    m_OpaqueAlphaTarget = nullptr;
    m_Core->CollectGarbage();
    // Every two seconds at 60 frames, the heap gives back what it keeps freed.
    if ((m_FrameStats.framesPresented + m_FrameStats.framesSkipped) % kReleaseMemoryFrames == 0)
        GxGpuReleaseKeptMemory();
    // Partial updates by region are not supported, and a frame can't be shown while its scene is
    // open.
    if (dirtyRegion || m_InScene) return kGxGpuErrInvalidCall;
    if (destWindow && destWindow != m_Window) return kGxGpuErrInvalidCall;
    const GxGpuSimulatedLoss loss = m_SimulatedLoss;
    if (loss != GxGpuSimulatedLoss::None || m_NeedsReset) {
        // The frame's kept work is lost with the device.
        m_Recorder->Forget();
        m_ShowWhole = true;
        // NotReset is reported as lost here as well; TestCooperativeLevel tells the caller which
        // of the two it is.
        return loss == GxGpuSimulatedLoss::DriverError ? kGxGpuErrDriverInternalError : kGxGpuErrDeviceLost;
    }
    m_Core->BeginOtherGlWork();
    GxGpuSurface& backBuffer = *m_SwapChain->m_BackBuffer;
    const GxGpuSurfaceDesc& desc = GxGpuBackend::DataOf(backBuffer).desc;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(SdlWindow(m_Window), &drawableWidth, &drawableHeight);
    const GxGpuRect src =
        source ? *source
               : GxGpuRect{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
    // The whole picture with its proportions kept, full screen or not: a
    // window has the picture's shape, unless a window manager squeezed it,
    // and then the picture is letterboxed rather than drawn out of shape.
    const GxGpuRect dst =
        dest ? *dest
             : GxGpuFitRect(src.right - src.left, src.bottom - src.top, drawableWidth, drawableHeight);
    // The source must lie inside the back buffer. The destination only has to have an area, and
    // may reach beyond the window.
    if (!GxGpuRectIsInside(src, desc.width, desc.height) || dst.left >= dst.right || dst.top >= dst.bottom) {
        // Nothing is shown, but the drawing kept so far still has to reach its targets, as later
        // frames may build on it.
        m_Recorder->RunKept();
        return kGxGpuErrInvalidCall;
    }
    // Called before the window is considered and not inside the condition, because the recorded
    // frame has to be ended even when the window needs the picture anyway.
    const bool changed = m_Recorder->EndFrame(&backBuffer);
    m_FrameStats.damagedPixels += m_Recorder->TakeRedrawnPixels();
    if (!changed && !WindowNeedsPicture(src, dst)) {
        // A skipped frame counts as success and makes no swap, so this return does not wait for a
        // vertical blank.
        ++m_FrameStats.framesSkipped;
        return kGxGpuOk;
    }
    const GxGpuResult result = BlitToWindow(src, dst, drawableHeight);
    // Remembered only once the picture is really shown; after a failure m_ShowWhole and the old
    // rectangles stay, and the next Present judges by them.
    if (GxGpuSucceeded(result)) {
        ++m_FrameStats.framesPresented;
        m_ShowWhole = false;
        m_ShownSource = src;
        m_ShownDest = dst;
    }
    return result;
}

// An unchanged frame must still be shown if the window lost its picture or if it would be shown
// elsewhere. Enlarging the window, for example, changes the fitted destination.
bool GxGpuDevice::WindowNeedsPicture(const GxGpuRect& source, const GxGpuRect& dest) {
    auto same = [](const GxGpuRect& a, const GxGpuRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    return m_ShowWhole || !same(source, m_ShownSource) || !same(dest, m_ShownDest);
}

GxGpuResult GxGpuDevice::BlitToWindow(const GxGpuRect& src, const GxGpuRect& dst, int drawableHeight) {
    GxGpuSurface& backBuffer = *m_SwapChain->m_BackBuffer;
    GxGlImage image = GxGpuBackend::Sync(backBuffer);
    if (!image.IsValid()) return kGxGpuErrInvalidCall;
    GxGlImage resolved;
    // OpenGL can't scale while resolving samples, so a multisampled back buffer goes through a
    // single-sampled texture of its own size first.
    if (image.samples > 1) {
        if (!ResolveInto(image, &m_ResolveTexture, &resolved)) return kGxGpuErrInvalidCall;
        image = resolved;
    }
    GxGpuBackend::PrepareCopy();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Core->readFbo);
    GxGpuBackend::AttachColor(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, image);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Framebuffer 0 is the window's own.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The window's row 0 is its bottom row: the copy turns the image over.
    const bool sameSize =
        src.right - src.left == dst.right - dst.left && src.bottom - src.top == dst.bottom - dst.top;
    int drawableWidth = 0;
    SDL_GL_GetDrawableSize(SdlWindow(m_Window), &drawableWidth, nullptr);
    // A full-screen picture of another shape than the display leaves bars.
    const bool clearFirst = !m_Params.windowed && (dst.left > 0 || dst.top > 0 || dst.right < drawableWidth ||
                                                   dst.bottom < drawableHeight);
    // The window's contents are undefined after a swap, so each further blank
    // of a longer interval shows the frame again.
    for (uint32_t blank = 0; blank < m_BlanksPerPresent; ++blank) {
        if (clearFirst) {
            // The bars around the picture are black on every frame.
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Giving the larger row first is what turns the image over: in a window 768 high, a
        // destination from row 0 to row 600 becomes 768 down to 168. At equal size nearest
        // filtering copies pixels exactly, and linear filtering is used only when scaling.
        glBlitFramebuffer(src.left, src.top, src.right, src.bottom, dst.left, drawableHeight - dst.top,
                          dst.right, drawableHeight - dst.bottom, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(SdlWindow(m_Window));
    }
    return kGxGpuOk;
}

// Makes or reuses the texture behind resolvedTexture and copies the samples into it. The
// remembered width, height and format are a single set, so they are right only as long as every
// call passes the same texture variable.
bool GxGpuDevice::ResolveInto(const GxGlImage& source, uint32_t* resolvedTexture, GxGlImage* resolved) {
    const GxGlFormat& format = *source.format;
    if (*resolvedTexture == 0 || m_ResolveWidth != source.width || m_ResolveHeight != source.height ||
        m_ResolveFormat != format.internalFormat) {
        if (*resolvedTexture == 0) glGenTextures(1, resolvedTexture);
        GxGpuBackend::BindForUpload(*resolvedTexture);
        // Only level 0 gets storage, and this limit lets the texture count as complete without
        // further levels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // No pixels are given: this only reserves storage, which the copy below fills.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.internalFormat),
                     static_cast<GLsizei>(source.width), static_cast<GLsizei>(source.height), 0,
                     format.dataFormat, format.dataType, nullptr);
        m_ResolveWidth = source.width;
        m_ResolveHeight = source.height;
        m_ResolveFormat = format.internalFormat;
    }
    *resolved = source;
    // Size and format stay those of the source. The renderbuffer is cleared so that the image
    // refers to the texture alone, and 0 samples marks it as single-sampled.
    resolved->renderbuffer = 0;
    resolved->texture = *resolvedTexture;
    resolved->level = 0;
    resolved->samples = 0;
    GxGpuBackend::PrepareCopy();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Core->readFbo);
    GxGpuBackend::AttachColor(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, source);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Core->drawFbo);
    GxGpuBackend::AttachColor(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, *resolved);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    const GLint w = static_cast<GLint>(source.width);
    const GLint h = static_cast<GLint>(source.height);
    // Equal rectangles are required when samples are resolved; the blending of samples comes from
    // the resolve itself, not from the filter.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return true;
}

void GxGpuDevice::Finish() {
    if (!CheckRenderThread("Finish")) return;
    // Kept work must be issued first, or glFinish would return with part of the drawing not yet
    // begun.
    m_Recorder->RunKept();
    m_Core->BeginOtherGlWork();
    glFinish();
}

GxGpuResult GxGpuDevice::GetSwapChain(uint32_t index, GxGpuSwapChain** chain) {
    if (!chain) return kGxGpuErrInvalidCall;
    *chain = nullptr;
    if (index != 0) return kGxGpuErrInvalidCall;
    // The caller gets a reference of its own and must release it: while it is held, Reset fails
    // because the chain's count is above 1.
    m_SwapChain->AddRef();
    *chain = m_SwapChain.Get();
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, GxGpuBackBufferType type,
                                       GxGpuSurface** surface) {
    if (surface) *surface = nullptr;
    if (swapChain != 0) return kGxGpuErrInvalidCall;
    return m_SwapChain->GetBackBuffer(index, type, surface);
}

// The chain made in Initialize is the only one, so this always fails and leaves *chain null.
GxGpuResult GxGpuDevice::CreateAdditionalSwapChain(GxGpuPresentParams*, GxGpuSwapChain** chain) {
    if (chain) *chain = nullptr;
    return kGxGpuErrNotAvailable;
}

// ---------------------------------------------------------------------------
// GxGpuSwapChain

GxGpuSwapChain::GxGpuSwapChain(GxGpuDevice* device) : m_Device(device) {}

GxGpuSwapChain::~GxGpuSwapChain() = default;

// The last argument is ignored. The device pointer is null once the device has gone, which is why
// a chain still held can answer with an error.
GxGpuResult GxGpuSwapChain::Present(const GxGpuRect* source, const GxGpuRect* dest, GxWindowHandle destWindow,
                                    uint32_t) {
    return m_Device ? m_Device->Present(source, dest, destWindow, nullptr) : kGxGpuErrInvalidCall;
}

// The buffer type is ignored and only index 0 exists. The reference handed out belongs to the
// caller and blocks Reset until it is released.
GxGpuResult GxGpuSwapChain::GetBackBuffer(uint32_t index, GxGpuBackBufferType, GxGpuSurface** surface) {
    if (!surface) return kGxGpuErrInvalidCall;
    *surface = nullptr;
    if (index != 0 || !m_BackBuffer) return kGxGpuErrInvalidCall;
    m_BackBuffer->AddRef();
    *surface = m_BackBuffer.Get();
    return kGxGpuOk;
}

// These are the completed parameters, so a size or count that the caller left at 0 appears with
// the value chosen for it.
GxGpuResult GxGpuSwapChain::GetPresentParameters(GxGpuPresentParams* params) const {
    if (!params || !m_Device) return kGxGpuErrInvalidCall;
    *params = m_Device->m_Params;
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// Scene and clearing

GxGpuResult GxGpuDevice::BeginScene() {
    // Scenes don't nest: a second BeginScene without an EndScene fails and leaves the first one
    // open.
    if (!CheckRenderThread("BeginScene") || m_InScene) return kGxGpuErrInvalidCall;
    m_Core->CollectGarbage();
    m_InScene = true;
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::EndScene() {
    if (!CheckRenderThread("EndScene") || !m_InScene) return kGxGpuErrInvalidCall;
    m_InScene = false;
    m_Core->BeginOtherGlWork();
    // Starts the driver on the commands issued so far without waiting for them, unlike Finish.
    glFlush();
    return kGxGpuOk;
}

uint32_t GxGpuDevice::RenderTargetCount() const {
    return m_Core->caps.numSimultaneousRTs;
}

// The serial goes up on every call, even while there is no renderer, so an unchanged serial means
// that nothing was marked in between.
void GxGpuDevice::MarkDirty(uint32_t groups) {
    ++m_StateSerial;
    if (m_Renderer) m_Renderer->MarkDirty(groups);
}

GxGpuResult GxGpuDevice::Clear(uint32_t rectCount, const GxGpuRect* rects, uint32_t flags, GxGpuColor color,
                               float z, uint32_t stencil) {
    if (!CheckRenderThread("Clear")) return kGxGpuErrInvalidCall;
    constexpr uint32_t kAll = kGxGpuClearTarget | kGxGpuClearZBuffer | kGxGpuClearStencil;
    // Count and pointer must agree: no rectangles means 0 with null, and then the whole viewport
    // is cleared. Unknown flag bits are refused, not ignored.
    if (flags == 0 || (flags & ~kAll) != 0 || (rectCount == 0) != (rects == nullptr))
        return kGxGpuErrInvalidCall;
    if ((flags & kGxGpuClearTarget) && !m_RenderTargets[0]) return kGxGpuErrInvalidCall;
    if (flags & (kGxGpuClearZBuffer | kGxGpuClearStencil)) {
        if (!m_DepthStencil) return kGxGpuErrInvalidCall;
        if ((flags & kGxGpuClearStencil) &&
            !GxGpuFormatHasStencil(GxGpuBackend::DataOf(*m_DepthStencil).desc.format)) {
            return kGxGpuErrInvalidCall;
        }
        // Written as a negated range so that a NaN depth fails too; testing z < 0 or z > 1 would
        // let it through.
        if ((flags & kGxGpuClearZBuffer) && !(z >= 0.0f && z <= 1.0f)) return kGxGpuErrInvalidCall;
    }
    const GxGpuRect viewport{static_cast<int32_t>(m_Viewport.x), static_cast<int32_t>(m_Viewport.y),
                             static_cast<int32_t>(m_Viewport.x + m_Viewport.width),
                             static_cast<int32_t>(m_Viewport.y + m_Viewport.height)};
    std::vector<GxGpuRect> areas;
    const uint32_t count = rects ? rectCount : 1;
    for (uint32_t i = 0; i < count; ++i) {
        // Rectangles are cut to the viewport and dropped if nothing is left, so the list may end
        // up empty.
        const GxGpuRect area = GxGpuRectIntersect(rects ? rects[i] : viewport, viewport);
        if (!GxGpuRectIsEmpty(area)) areas.push_back(area);
    }
    if (flags & kGxGpuClearTarget) {
        const GxGpuSurfaceDesc& desc = GxGpuBackend::DataOf(*m_RenderTargets[0]).desc;
        // One area has to cover the target by itself. Two halves of 400 by 600 on an 800 by 600
        // target don't count as whole, which only means that the target is not noted as opaque.
        const bool whole = std::any_of(areas.begin(), areas.end(), [&](const GxGpuRect& a) {
            return a.left <= 0 && a.top <= 0 && a.right >= static_cast<int32_t>(desc.width) &&
                   a.bottom >= static_cast<int32_t>(desc.height);
        });
        // A part cleared opaque keeps an opaque target opaque.
        if ((color >> 24) != 0xFF) {
            if (m_OpaqueAlphaTarget == m_RenderTargets[0].Get()) m_OpaqueAlphaTarget = nullptr;
        } else if (whole) {
            m_OpaqueAlphaTarget = m_RenderTargets[0].Get();
        }
    }
    return m_Recorder->RecordClear(areas.data(), static_cast<uint32_t>(areas.size()), flags, color, z,
                                   stencil);
}

// The pointer is only compared and holds no reference, so it must be cleared or replaced when
// target 0 changes.
bool GxGpuDevice::IsTargetAlphaOpaque() const {
    return m_RenderTargets[0] && m_OpaqueAlphaTarget == m_RenderTargets[0].Get();
}

// Forgets that the target is opaque unless the draw provably leaves alpha at full: either alpha
// isn't written, or it is blended by maximum.
void GxGpuDevice::NoteDrawAlpha() {
    if (!IsTargetAlphaOpaque()) return;
    const GxGpuStateBlock& s = m_States;
    if ((s.Rs(kGxGpuRsColorWriteEnable) & kGxGpuColorWriteAlpha) == 0) return;
    const uint32_t alphaOp =
        s.Rs(kGxGpuRsSeparateAlphaBlendEnable) ? s.Rs(kGxGpuRsBlendOpAlpha) : s.Rs(kGxGpuRsBlendOp);
    // The maximum ignores the blend factors, so with 1.0 in the target and 0.3 drawn the result is
    // still 1.0. With blending off the source alpha is written as it is, hence the test of both
    // states.
    if (s.Rs(kGxGpuRsAlphaBlendEnable) && alphaOp == kGxGpuBlendOpMax) return;
    m_OpaqueAlphaTarget = nullptr;
}

// Works on the targets bound at the time of the call. If limit is given, each rectangle is cut to
// it, so a clear can be repeated for just a part of the frame.
GxGpuResult GxGpuDevice::ExecuteClear(const GxGpuRect* rects, uint32_t rectCount, uint32_t flags,
                                      GxGpuColor color, float z, uint32_t stencil, const GxGpuRect* limit) {
    constexpr uint32_t kDepthFlags = kGxGpuClearZBuffer | kGxGpuClearStencil;
    if ((flags & kDepthFlags) && m_DepthStencil) {
        // A depth-stencil surface nothing has drawn with yet keeps the clear
        // for when it is made: a 2D frame never makes it.
        const GxGpuSurfaceDesc& desc = GxGpuBackend::DataOf(*m_DepthStencil).desc;
        bool whole = false;
        for (uint32_t i = 0; i < rectCount && !whole; ++i) {
            const GxGpuRect area = limit ? GxGpuRectIntersect(rects[i], *limit) : rects[i];
            whole = area.left <= 0 && area.top <= 0 && area.right >= static_cast<int32_t>(desc.width) &&
                    area.bottom >= static_cast<int32_t>(desc.height);
        }
        // If the surface takes the clear over, only the colour part is left to do, and a clear of
        // depth and stencil alone ends here without any OpenGL work.
        if (GxGpuBackend::KeepClear(*m_DepthStencil, flags & kDepthFlags, z, stencil, whole))
            flags &= ~kDepthFlags;
        if (flags == 0) return kGxGpuOk;
    }
    m_Core->BeginOtherGlWork();
    if (!m_Renderer->BindTargets((flags & kDepthFlags) != 0)) return kGxGpuErrInvalidCall;

    // Clearing ignores the write masks; drawing sets its own masks again.
    GLbitfield mask = 0;
    if (flags & kGxGpuClearTarget) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The colour is packed as alpha, red, green, blue from the top byte down: 0x80FF0000 gives
        // red 1.0 and alpha 128 / 255, about 0.5.
        glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(color & 0xFF) / 255.0f,
                     static_cast<float>((color >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    mask |= GxGpuBackend::PrepareDepthStencilClear(flags, z, stencil);
    // glClear ignores the viewport but obeys the scissor, so the scissor is what confines it to
    // each rectangle.
    glEnable(GL_SCISSOR_TEST);
    for (uint32_t i = 0; i < rectCount; ++i) {
        const GxGpuRect area = limit ? GxGpuRectIntersect(rects[i], *limit) : rects[i];
        if (GxGpuRectIsEmpty(area)) continue;
        // Row 0 is the image's top row, so rectangles go in without being turned over.
        glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
        glClear(mask);
    }
    // Left on, the scissor would also cut later framebuffer copies, including the one to the
    // window.
    glDisable(GL_SCISSOR_TEST);
    if (flags & kGxGpuClearTarget) {
        // A colour clear writes to all the attached draw buffers, so each bound target is marked
        // and not just the first.
        for (auto& target : m_RenderTargets) {
            if (target) GxGpuBackend::MarkGpuWritten(*target);
        }
    }
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// Targets and viewport

GxGpuResult GxGpuDevice::SetRenderTarget(uint32_t index, GxGpuSurface* surface) {
    if (!CheckRenderThread("SetRenderTarget") || index >= RenderTargetCount()) return kGxGpuErrInvalidCall;
    // Target 0 can be replaced but not emptied, while the other slots accept null to unbind.
    if (!surface && index == 0) return kGxGpuErrInvalidCall;
    if (surface && ((surface->GetUsage() & kGxGpuUsageRenderTarget) == 0 || surface->m_Core != m_Core)) {
        return kGxGpuErrInvalidCall;
    }
    // Alpha is followed only while the surface is target 0. Binding the same surface again keeps
    // the note; another one drops it, since drawing to the old surface in a different slot would
    // go unnoticed.
    if (index == 0 && surface != m_OpaqueAlphaTarget) m_OpaqueAlphaTarget = nullptr;
    m_RenderTargets[index] = GxGpuRef<GxGpuSurface>(surface);
    MarkDirty(kGxGlDirtyTargets);
    if (index == 0) {
        const GxGpuSurfaceDesc& desc = GxGpuBackend::DataOf(*surface).desc;
        // As in Direct3D 9, setting target 0 resets the viewport to the whole surface, even when
        // the same surface is set again. A caller's own viewport has to be set afterwards.
        m_Viewport = GxGpuViewport{0, 0, desc.width, desc.height, 0.0f, 1.0f};
        MarkDirty(kGxGlDirtyViewport);
    }
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetRenderTarget(uint32_t index, GxGpuSurface** surface) {
    if (!surface) return kGxGpuErrInvalidCall;
    *surface = nullptr;
    if (!CheckRenderThread("GetRenderTarget") || index >= RenderTargetCount()) return kGxGpuErrInvalidCall;
    // An empty slot is a different error from a bad index, and *surface is null in both cases. On
    // success the caller owns a reference.
    if (!m_RenderTargets[index]) return kGxGpuErrNotFound;
    m_RenderTargets[index]->AddRef();
    *surface = m_RenderTargets[index].Get();
    return kGxGpuOk;
}

// Null unbinds the surface, after which Clear refuses depth and stencil flags. The viewport is
// left alone, unlike with target 0.
GxGpuResult GxGpuDevice::SetDepthStencilSurface(GxGpuSurface* surface) {
    if (!CheckRenderThread("SetDepthStencilSurface")) return kGxGpuErrInvalidCall;
    if (surface && ((surface->GetUsage() & kGxGpuUsageDepthStencil) == 0 || surface->m_Core != m_Core)) {
        return kGxGpuErrInvalidCall;
    }
    m_DepthStencil = GxGpuRef<GxGpuSurface>(surface);
    MarkDirty(kGxGlDirtyTargets);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetDepthStencilSurface(GxGpuSurface** surface) {
    if (!surface) return kGxGpuErrInvalidCall;
    *surface = nullptr;
    if (!CheckRenderThread("GetDepthStencilSurface")) return kGxGpuErrInvalidCall;
    if (!m_DepthStencil) return kGxGpuErrNotFound;
    m_DepthStencil->AddRef();
    *surface = m_DepthStencil.Get();
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::SetViewport(const GxGpuViewport& viewport) {
    if (!CheckRenderThread("SetViewport") || !m_RenderTargets[0]) return kGxGpuErrInvalidCall;
    const GxGpuSurfaceDesc& desc = GxGpuBackend::DataOf(*m_RenderTargets[0]).desc;
    // Added in 64 bits because a 32-bit sum could wrap: x = 0xFFFFFFFF with width 2 would give 1
    // and pass the check.
    const uint64_t right = uint64_t{viewport.x} + viewport.width;
    const uint64_t bottom = uint64_t{viewport.y} + viewport.height;
    // Both depths must lie in 0..1, and NaN fails the negated tests. Their order isn't checked, so
    // minZ may be above maxZ for reversed depth.
    if (viewport.width == 0 || viewport.height == 0 || right > desc.width || bottom > desc.height ||
        !(viewport.minZ >= 0.0f && viewport.minZ <= 1.0f) ||
        !(viewport.maxZ >= 0.0f && viewport.maxZ <= 1.0f)) {
        return kGxGpuErrInvalidCall;
    }
    m_Viewport = viewport;
    MarkDirty(kGxGlDirtyViewport);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetViewport(GxGpuViewport* viewport) const {
    if (!viewport) return kGxGpuErrInvalidCall;
    *viewport = m_Viewport;
    return kGxGpuOk;
}
