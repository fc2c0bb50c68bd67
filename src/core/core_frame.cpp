// GxCore: the main loop, the frame and its logic steps.
#include <algorithm>
#include <cstdint>

#include "core/core.h"
#include "core/frame_render_targets.h"
#include "core/input.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_base.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/format.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "graphics/swap_chain.h"
#include "platform/sys/clock.h"
#include "platform/sys/heap.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"

namespace {

// The caption "title FPS 59.94/60" is cut to this many characters.
constexpr size_t kCaptionLimit = 255;

// The most frames one sleep plans ahead while only input can wake it; the loop
// then runs one still frame and plans again.
constexpr int32_t kMaxPlannedFrames = 600;

// A sleep of at least this long, after frames have run since the last time,
// hands the heap's freed memory back: loading and the renderer's per-frame
// blocks leave megabytes that a program waiting for a click would hold for
// nothing. Shorter sleeps (a turning click-wait icon, a timed wait) keep it,
// so that their frames do not pay its page faults anew after every sleep.
constexpr int64_t kHeapReleaseSleepUs = 1000000;

// Sleeps until the frame timer's clock reads `us` (whole milliseconds).
void SleepUntil(GxFrameTimer& timer, int64_t us) {
    for (int64_t now = timer.NowUs(); now < us; now = timer.NowUs()) {
        GxSysSleepMs(static_cast<uint32_t>((us - now + 999) / 1000));
    }
}

}  // namespace

bool GxCore::MainLoop() {
    GxSysMessagePump& pump = GxSysGetMessagePump();
    while (true) {
        if (m_TaskManage) {
            m_TaskManage->ApplyPendingSequences();
            m_TaskManage->CancelPendingSequences();
        }
        SleepWhileStill();
        // Every waiting message, up to and including the quit message.
        GxSysWindowMessage message;
        while (pump.PeekMessage(message)) {
            if (message.m_Message == GX_WM_QUIT) m_Quit = true;
            WndProc(message);
            if (m_Quit) break;
        }
        GxSoundSystemBase* sound = m_Services.m_Sound;
        if ((m_PassCounter & 3) == 0 && sound) {
            sound->AudioUpdate();
            sound->SoundUpdate();
            sound->AudioUpdate3D();
            sound->SoundUpdate3D();
        }
        ++m_PassCounter;
        if (sound) sound->MovieUpdateAll();
        // The pass the quit arrived in still runs its frame.
        RunFrame();
        if (m_Quit) return false;
    }
}

int64_t GxCore::GetNextWake(int64_t frameUs) {
    if (!m_TaskManage) return kGxTaskWakeEveryFrame;
    GxFrameObserverBase* observer = m_Services.m_FrameObserver;
    if (observer && observer->NeedsEveryFrame()) return kGxTaskWakeEveryFrame;
    if (m_Services.m_Sound && m_Services.m_Sound->ChangesByItself()) return kGxTaskWakeEveryFrame;
    if (m_SharedAssets && !m_SharedAssets->IsSettled()) return kGxTaskWakeEveryFrame;
    // A held key or button repeats its action every step.
    if (GxInputAnyAction()) return kGxTaskWakeEveryFrame;
    return m_TaskManage->GetNextWake(frameUs);
}

int64_t GxCore::GetWakeAfterSteps(int64_t steps) const {
    if (steps <= 0 || !m_FrameTimer.CanSkipFrames()) return kGxTaskWakeEveryFrame;
    GxFrameTimer plan = m_FrameTimer;
    int64_t counted = 0;
    for (int32_t frames = 0; frames < kMaxPlannedFrames; ++frames) {
        const int64_t frameUs = plan.GetNextFrameUs();
        counted += plan.SkipFrame();
        if (counted > steps) return frameUs;
    }
    // Further than one sleep plans: the frame after its last is still early enough.
    return plan.GetNextFrameUs();
}

// The frames slept through are those a loop awake would have run without
// anything changing: up to the last one before the wake, or, when an event
// comes, up to the first one at or after it (an awake loop takes an event in
// the pass after the frame it came during). The frame timer counts each as
// run on time, so every frame after the sleep keeps its time, and the tasks,
// the assets and the pass counter count the steps.
void GxCore::SleepWhileStill() {
    if (!m_SleepWhenStill || m_Quit || !m_FrameTimer.CanSkipFrames()) return;
    GxSysMessagePump& pump = GxSysGetMessagePump();
    if (pump.HasWaiting()) return;
    int64_t wake = GetNextWake(m_FrameTimer.GetLastFrameUs());
    if (m_Services.m_Sound) {
        const int32_t askAgainMs = m_Services.m_Sound->SuspendIdleOutput();
        if (askAgainMs >= 0) wake = std::min(wake, m_FrameTimer.NowUs() + int64_t{askAgainMs} * 1000 + 1);
    }
    GxFrameTimer plan = m_FrameTimer;
    int32_t planned = 0;
    int64_t sleepEnd = 0;
    while (planned < kMaxPlannedFrames && plan.GetNextFrameUs() < wake) {
        sleepEnd = plan.GetNextFrameUs();
        plan.SkipFrame();
        ++planned;
    }
    if (planned == 0) return;
    const int64_t now = m_FrameTimer.NowUs();
    if (sleepEnd - now >= kHeapReleaseSleepUs && m_FramesRunSinceHeapRelease) {
        GxSysReleaseFreedMemory(0);
        m_FramesRunSinceHeapRelease = false;
        ++m_HeapReleases;
    }
    const bool woke =
        sleepEnd > now && pump.WaitForWaiting(static_cast<uint32_t>((sleepEnd - now + 999) / 1000));
    const int64_t eventUs = woke ? m_FrameTimer.NowUs() : sleepEnd;
    int32_t frames = 0;
    int32_t steps = 0;
    int64_t slept = 0;
    int64_t frameUs = 0;
    while (frames < planned) {
        frameUs = m_FrameTimer.GetNextFrameUs();
        steps += m_FrameTimer.SkipFrame();
        slept += m_FrameTimer.GetFrameTime();
        ++frames;
        if (frameUs >= eventUs) break;
    }
    SleepUntil(m_FrameTimer, frameUs);
    m_PassCounter += static_cast<uint32_t>(frames);
    m_FramesSlept += static_cast<uint64_t>(frames);
    if (m_SharedAssets) m_SharedAssets->OnStepsSlept(steps);
    m_TaskManage->OnFramesSlept(frames, steps, slept);
}

bool GxCore::RunFrame() {
    m_FrameTimer.WaitFrame();
    m_FramesRunSinceHeapRelease = true;
    UpdateFrameRateCaption();
    RunLogicSteps();
    GxFrameObserverBase* observer = m_Services.m_FrameObserver;
    if (GxGraphics::Device() && observer && observer->SkipsDrawing(*this)) {
        // The next steps find the pointer's hover counted afresh, as after a drawn frame.
        if (m_UIManage) m_UIManage->m_HoverCount = 0;
        GxGetFrameRenderTargets().SetShownFrame(GxFrameRenderTargets::ShownFrame::None);
        observer->OnFramePresented(*this);
        return true;
    }
    // Without a device (a start whose window or device failed) only the steps run.
    if (GxGraphics::Device()) {
        GxFrameRenderTargets& targets = GxGetFrameRenderTargets();
        const GxRect viewport{0, 0, kLogicalWidth, kLogicalHeight};
        GxTexture* frame = targets.GetTarget(GxFrameRenderTargets::kFrameBuffer);
        if (frame && DrawsStraightToBackBuffer() &&
            GxGraphics::PushRenderTarget(0, nullptr, &targets.GetDepthStencil(), &viewport)) {
            // The frame target would only be copied texel for texel: the lists
            // go onto the back buffer, finished as the copy would have left them,
            // and the target's picture is never made.
            DrawRenderLists();
            GxGraphics::PopRenderTarget(0);
            if (GxGraphics::BeginScene()) {
                GxBlendOverBlackInPlace(static_cast<float>(kLogicalWidth),
                                        static_cast<float>(kLogicalHeight));
                GxGraphics::EndScene();
            }
            targets.SetShownFrame(GxFrameRenderTargets::ShownFrame::BackBuffer);
        } else if (frame && GxGraphics::PushRenderTarget(0, frame, &targets.GetDepthStencil(), &viewport)) {
            DrawRenderLists();
            GxGraphics::PopRenderTarget(0);
            ComposeToBackBuffer();
            targets.SetShownFrame(GxFrameRenderTargets::ShownFrame::FrameTarget);
        } else {
            // No frame target: the lists go straight onto the back buffer.
            DrawRenderLists();
            targets.SetShownFrame(GxFrameRenderTargets::ShownFrame::BackBuffer);
        }
        GxGraphics::SetViewport(nullptr);
        if (m_UIManage) m_UIManage->m_HoverCount = 0;
        int32_t width = 0;
        int32_t height = 0;
        GetClientSize(&width, &height);
        // A window shows the part of the back buffer its client area covers;
        // full screen shows the whole back buffer (the fixed 1280x720 one
        // too), fitted into the display.
        const bool fullScreen = m_UserConfig && m_UserConfig->m_ScreenMode != 0;
        const GxGpuRect source{0, 0, width, height};
        if (m_Services.m_FrameObserver) m_Services.m_FrameObserver->OnFrameDrawn(*this);
        GxGraphics::Present(!fullScreen && width > 0 && height > 0 ? &source : nullptr, nullptr,
                            GetMainWindowHandle());
    }
    if (m_Services.m_FrameObserver) m_Services.m_FrameObserver->OnFramePresented(*this);
    return true;
}

bool GxCore::DrawsStraightToBackBuffer() const {
    if (m_UserConfig && m_UserConfig->m_ScreenMode != 0) return false;
    int32_t width = 0;
    int32_t height = 0;
    GetClientSize(&width, &height);
    const GxGraphicsState& s = GxGraphics::State();
    const GxSwapChain* chain = GxGraphics::GetSwapChain();
    const GxRect& margins = (chain ? *chain : GxGetDefaultSwapChain()).GetMargins();
    return width == kLogicalWidth && height == kLogicalHeight &&
           s.backBufferWidth == static_cast<uint32_t>(kLogicalWidth) &&
           s.backBufferHeight == static_cast<uint32_t>(kLogicalHeight) &&
           s.viewLogicalWidth == static_cast<float>(kLogicalWidth) &&
           s.viewLogicalHeight == static_cast<float>(kLogicalHeight) && margins.left == 0 &&
           margins.top == 0 && margins.right == 0 && margins.bottom == 0;
}

void GxCore::ComposeToBackBuffer() {
    GxTexture* frame = GxGetFrameRenderTargets().GetTarget(GxFrameRenderTargets::kFrameBuffer);
    if (!frame || !GxGraphics::BeginScene()) return;
    GxClearScreen(0xFF000000, 1.0f, 0);
    GxGraphics::ResetRenderState();
    GxGraphics::SetBlendMode(0, 2);
    static const GxUserConfigBase kDefaults;
    const GxUserConfigBase& user = m_UserConfig ? *m_UserConfig : kDefaults;
    const GxGraphicsState& s = GxGraphics::State();
    if (user.m_ScreenMode == 0) {
        int32_t width = 0;
        int32_t height = 0;
        GetClientSize(&width, &height);
        const auto w = static_cast<float>(width);
        const auto h = static_cast<float>(height);
        // Point filtering when the client area has the configured size: texel for pixel.
        const bool same = w == s.viewLogicalWidth && h == s.viewLogicalHeight;
        GxGraphics::SetTextureFilter(same ? GxGpuTextureFilter::Point : GxGpuTextureFilter::Linear);
        GxDrawTargetQuad(frame, 0.0f, 0.0f, w, h);
    } else if (GxPostEffect_Bicubic* bicubic = GxGetFrameRenderTargets().GetBicubic();
               bicubic && user.m_ScreenFix != 0 && user.m_ScreenFilter != 0) {
        // Fixed full screen, smoothed: the letterboxed picture resampled bicubically.
        GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
        bicubic->SetTechnique(0);
        bicubic->SetTexture(u"Texture0", frame);
        bicubic->Draw(
            frame->GetWidth(), frame->GetHeight(),
            GxFRect{0.0f, 0.0f, static_cast<float>(kLogicalWidth), static_cast<float>(kLogicalHeight)},
            static_cast<int32_t>(s.backBufferWidth), s.viewOffsetX, s.viewOffsetY, s.viewScaleX,
            s.viewScaleY);
        // Bound, the effect would hold the frame target through a device
        // reset (leaving full screen), and the reset would fail.
        bicubic->SetTexture(u"Texture0", nullptr);
    } else {
        // Letterboxed: the picture scaled into the back buffer, centred between black borders.
        const bool same =
            s.viewLogicalWidth == s.viewBackBufferWidth && s.viewLogicalHeight == s.viewBackBufferHeight;
        GxGraphics::SetTextureFilter(same ? GxGpuTextureFilter::Point : GxGpuTextureFilter::Linear);
        GxDrawTargetQuad(frame, s.viewOffsetX, s.viewOffsetY,
                         s.viewOffsetX + s.viewScaleX * static_cast<float>(kLogicalWidth),
                         s.viewOffsetY + s.viewScaleY * static_cast<float>(kLogicalHeight));
    }
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
    GxGraphics::EndScene();
}

void GxCore::RunLogicSteps() {
    GxTaskManage* manager = m_TaskManage.get();
    const int32_t steps = m_FrameTimer.GetSteps();
    for (int32_t step = 0; step < steps; ++step) {
        ClearRenderLists();
        if (manager) {
            manager->ReapDeadTasks(manager->GetRootTask());
            manager->ClearStepFlags();
        }
        // Finished loads are taken over here, and only here.
        if (m_SharedAssets) m_SharedAssets->UpdateAssets();
        GxInputPoll();
        // Only the frame's first step gets the time since the previous frame.
        const int64_t elapsed = step == 0 ? m_FrameTimer.GetFrameTime() : 0;
        if (!manager) continue;
        if (GxInputAnyAction()) manager->DispatchKeyAction(&GxInputGetActionDevice(), step, elapsed);
        for (int32_t d = 0; d < kGxInputDeviceCount; ++d) {
            GxInputDevice* device = GxInputGetDevice(d);
            for (int32_t s = 0; device && s < kGxInputStickCount; ++s) {
                if (device->m_StickChanged[s])
                    manager->DispatchDeviceStick(&device->m_Stick[s], d, s, step, elapsed);
            }
        }
        manager->UpdateAll(step, elapsed);
        manager->SubmitDrawAll(step, elapsed);
        // A new scene never runs steps meant for the old one; the message
        // window ends the steps when it finished a display step.
        if (manager->IsSequenceChangePending() || manager->GetEndStepsRequest()) break;
    }
}

void GxCore::UpdateFrameRateCaption() {
    const int32_t mode = GxGraphics::Settings().screenMode;
    const bool windowed = mode == SCRMODE_WINDOW || mode == SCRMODE_WINDOWSIZE;
    if (!m_MainWindow || !windowed || m_FrameTimer.GetMeasuredFrames() != 0 ||
        !GetSystemConfigOrDefaults().m_DebugModeFlag)
        return;
    GxWString caption = GxFormatString(u"%s FPS %2.2f/%d", m_AppTitle, m_FrameTimer.GetMeasuredRate(),
                                       m_FrameTimer.GetTargetRate());
    if (caption.size() > kCaptionLimit) caption.resize(kCaptionLimit);
    m_MainWindow->SetCaption(caption);
}
