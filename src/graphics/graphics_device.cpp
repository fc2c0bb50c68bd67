/*
 * Brings up the Direct3D 9 device for a window, frames its scenes and keeps it going through
 * losses and screen mode changes. Init looks the adapter over, builds presentation parameters for
 * the basic modes and creates the device with the chosen ones. In a frame, BeginScene, EndScene
 * and Present run in that order, and Present calls ResetDevice when the device was lost.
 * ChangeScreenMode goes through the same ResetDevice with edited parameters. Settings holds the
 * wishes and outlives Init, while State holds the running device's data and starts afresh with
 * each Init.
 */
#include "graphics/graphics_device.h"

#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "graphics/d3d_resource.h"
#include "graphics/device_report.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "graphics/swap_chain.h"
#include "graphics/texture_factory.h"
#include "platform/gpu/gpu_message.h"
#include "platform/gpu/gpu_window.h"
#include "platform/sys/clock.h"
#include "platform/sys/process.h"

namespace GxGraphics {

namespace {

// The latest device reset failed; the error is logged when a run of failed
// resets begins, not at each retry of Present.
bool& ResetFailing() {
    // Init clears the flag and ResetDevice sets it from the result of each reset.
    static bool failing = false;
    return failing;
}

// Indexed by screen mode number, so the order has to follow the SCRMODE constants.
constexpr const char16_t* kScreenModeNames[kGxScreenModeCount] = {
    u"SCRMODE_WINDOW",        u"SCRMODE_WINDOWSIZE",    u"SCRMODE_FULLSCREEN",   u"SCRMODE_FULLSCREENFIXED",
    u"SCRMODE_FULL320X240",   u"SCRMODE_FULL640X480",   u"SCRMODE_FULL800X600",  u"SCRMODE_FULL1024X576",
    u"SCRMODE_FULL1024X768",  u"SCRMODE_FULL1280X720",  u"SCRMODE_FULL1280X800", u"SCRMODE_FULL1280X960",
    u"SCRMODE_FULL1280X1024", u"SCRMODE_FULL1920X1080",
};

std::unique_ptr<GxGpuAdapterProvider>& PendingProvider() {
    // Holds the provider between SetAdapterProviderForInit and the Init that takes it.
    static std::unique_ptr<GxGpuAdapterProvider> provider;
    return provider;
}

// The gpu layer's diagnostics go to the engine's logs.
void ConnectGpuMessages() {
    // Init sets the hook before it creates the system, so messages from the creation are logged as
    // well.
    GxGpuSetMessageHook([](GxGpuMessageLevel level, std::string_view text) {
        const GxWString wide = GxUtf8ToWide(text);
        switch (level) {
            case GxGpuMessageLevel::Error:
                GxPrintError(u"GxGpu/%s\n", wide);
                break;
            case GxGpuMessageLevel::Warning:
                GxPrintSlightError(u"GxGpu/%s\n", wide);
                break;
            case GxGpuMessageLevel::Info:
                GxPrintDebug(u"GxGpu/%s\n", wide);
                break;
        }
    });
}

// 0 does not wait for the vertical blank, 1 to 4 wait for that many, and other values take
// Direct3D's default.
uint32_t PresentIntervalOf(int32_t kind) {
    switch (kind) {
        case 0:
            return kGxGpuPresentIntervalImmediate;
        case 1:
            return kGxGpuPresentIntervalOne;
        case 2:
            return kGxGpuPresentIntervalTwo;
        case 3:
            return kGxGpuPresentIntervalThree;
        case 4:
            return kGxGpuPresentIntervalFour;
        default:
            return kGxGpuPresentIntervalDefault;
    }
}

// Multisampling of 2 or 4 samples when the adapter has qualities for it both
// full screen and windowed; otherwise the setting falls back to 0.
void ApplyMultiSample(GxGpuPresentParams& p, int32_t& setting) {
    // Off is the starting point, so the early return leaves a valid pair. A setting other than 2
    // or 4 keeps its value although no multisampling is used.
    p.multiSampleType = kGxGpuMultiSampleNone;
    p.multiSampleQuality = 0;
    if (setting != 2 && setting != 4) return;
    const GxGraphicsState& s = State();
    const auto samples = static_cast<size_t>(setting);
    if (s.multiSampleFull[samples] != 0 && s.multiSampleWindowed[samples] != 0) {
        p.multiSampleType = static_cast<uint32_t>(setting);
        // The table holds the number of quality levels and these count from 0, so 3 levels give
        // quality 2. The test above rules out a count of 0.
        p.multiSampleQuality = s.multiSampleWindowed[samples] - 1;
    } else {
        // Written back to the caller. From BuildPresentParams this is Settings().multiSampleMode,
        // so the modes built afterwards see 0 too.
        setting = 0;
    }
}

void ReleaseSystem() {
    // The device goes first because it was created from the system. With neither in place this
    // does nothing.
    State().device.reset();
    State().system.reset();
}

// startMode must be a valid index into presentParams; Init sees to that before the call.
bool CreateDevice(int32_t startMode) {
    GxGraphicsState& s = State();
    struct Try {
        GxGpuDevType type;
        uint32_t vertexProcessing;
        const char16_t* report;
    };
    // Tried in this order until one succeeds: hardware before the reference rasterizer, and for
    // each of them mixed vertex processing before software.
    const Try tries[] = {
        {GxGpuDevType::Hal, kGxGpuCreateMixedVertexProcessing,
         u"\t・Direct3Dを D3DDEVTYPE_HAL - D3DCREATE_MIXED_VERTEXPROCESSING で初期化しました\n"},
        {GxGpuDevType::Hal, kGxGpuCreateSoftwareVertexProcessing,
         u"\t・Direct3Dを D3DDEVTYPE_HAL - D3DCREATE_SOFTWARE_VERTEXPROCESSING で初期化しました\n"},
        {GxGpuDevType::Ref, kGxGpuCreateMixedVertexProcessing,
         u"\t・Direct3Dを D3DDEVTYPE_REF - D3DCREATE_MIXED_VERTEXPROCESSING で初期化しました\n"},
        {GxGpuDevType::Ref, kGxGpuCreateSoftwareVertexProcessing,
         u"\t・Direct3Dを D3DDEVTYPE_REF - D3DCREATE_SOFTWARE_VERTEXPROCESSING で初期化しました\n"},
    };
    GxGpuResult result = kGxGpuErrNotAvailable;
    for (const Try& t : tries) {
        // A new copy for each try, so values written during a failed one do not reach the next. A
        // success is stored back in the table, where Init reads the final back buffer size.
        GxGpuPresentParams params = s.presentParams[static_cast<size_t>(startMode)];
        // The multithreaded flag makes Direct3D guard its calls against use from several threads;
        // FPU preserve keeps it from changing the calling thread's floating-point precision.
        result = s.system->CreateDevice(
            s.adapter, t.type, s.window,
            t.vertexProcessing | kGxGpuCreateMultithreaded | kGxGpuCreateFpuPreserve, &params, &s.device);
        if (GxGpuFailed(result)) continue;
        s.presentParams[static_cast<size_t>(startMode)] = params;
        GxPrintDevice(t.report);
        if (t.type == GxGpuDevType::Ref) {
            GxPrintDevice(u"\t注意：このモードでは正常に表示されません\n");
            s.referenceDevice = true;
        }
        // Kept in State as well, because SelectVertexProcessing must stay with software on such a
        // device whatever shader version it is asked for.
        if (t.type == GxGpuDevType::Ref || t.vertexProcessing == kGxGpuCreateSoftwareVertexProcessing) {
            s.device->SetSoftwareVertexProcessing(true);
            s.softwareVertexProcessing = true;
        }
        return true;
    }
    // The code reported is that of the last try, the reference device with software vertex
    // processing.
    const uint32_t code = static_cast<uint32_t>(result);
    GxPrintError(u"D3D9 CreateDevice Failed(Code:0x%x %s)\n", code, GetErrorText(result));
    GxMessageBox(u"起動できません",
                 u"Direct3Dデバイスの作成に失敗しました(Code:0x%x)\n1.最新のDirectX(August "
                 u"2009以降)をインストールして下さい\n2.ビデオカードが推奨環境を満たしているか確認して下さい",
                 code);
    return false;
}

}  // namespace

// Takes effect at the next Init; a provider still waiting is replaced.
void SetAdapterProviderForInit(std::unique_ptr<GxGpuAdapterProvider> provider) {
    PendingProvider() = std::move(provider);
}

// Moving it out leaves null, so a provider serves one Init. An Init that stops at a null window
// has not taken it yet, and it stays for the next.
std::unique_ptr<GxGpuAdapterProvider> TakeAdapterProviderForInit() {
    return std::move(PendingProvider());
}

// Init does not reset this object, so values set beforehand are the ones it reads.
GxGraphicsSettings& Settings() {
    static GxGraphicsSettings settings;
    return settings;
}

// Init replaces the whole object, so listener and callbacks have to be passed in again each time.
GxGraphicsState& State() {
    static GxGraphicsState state;
    return state;
}

// Copies the window, display modes, formats and sample tables from State, so these must be filled
// in first. For a mode outside the range the table is left alone.
void BuildPresentParams(int32_t mode) {
    GxGraphicsState& s = State();
    GxGraphicsSettings& set = Settings();
    if (mode < 0 || mode > SCRMODE_FULLSCREENFIXED) return;
    GxGpuPresentParams p;
    switch (mode) {
        case SCRMODE_WINDOW:
            p.backBufferWidth = static_cast<uint32_t>(set.backBufferWidth);
            p.backBufferHeight = static_cast<uint32_t>(set.backBufferHeight);
            p.backBufferFormat = s.desktopMode.format;
            p.windowed = true;
            break;
        case SCRMODE_WINDOWSIZE:
            p.backBufferWidth = s.desktopMode.width;
            p.backBufferHeight = s.desktopMode.height;
            p.backBufferFormat = s.desktopMode.format;
            p.windowed = true;
            break;
        default: {
            const GxGpuDisplayMode& m = mode == SCRMODE_FULLSCREEN ? s.fullScreenMode : s.fullScreenFixedMode;
            p.backBufferWidth = m.width;
            p.backBufferHeight = m.height;
            p.backBufferFormat = m.format;
            p.windowed = false;
            // Set for full screen only; Direct3D 9 wants 0 for a windowed device.
            p.fullScreenRefreshRateInHz = m.refreshRate;
            break;
        }
    }
    p.backBufferCount = 1;
    p.swapEffect = static_cast<GxGpuSwapEffect>(set.swapEffect);
    p.deviceWindow = s.window;
    // With this off Direct3D makes no depth buffer of its own and ignores the format set below.
    p.enableAutoDepthStencil = false;
    p.autoDepthStencilFormat = s.depthStencilFormat;
    p.flags = set.lockableBackBuffer ? kGxGpuPresentFlagLockableBackBuffer : 0;
    p.presentationInterval = PresentIntervalOf(set.vsyncInterval);
    ApplyMultiSample(p, set.multiSampleMode);
    s.presentParams[static_cast<size_t>(mode)] = p;
}

bool Init(GxWindowHandle window, GxGraphicsDeviceListener* listener, GxGraphicsResetCallback beforeReset,
          GxGraphicsResetCallback afterReset) {
    // Runs before State is overwritten, so an earlier device is destroyed ahead of its system.
    ReleaseSystem();
    GxGraphicsState& s = State();
    s = GxGraphicsState{};
    ResetFailing() = false;
    s.listener = listener;
    s.beforeReset = beforeReset;
    s.afterReset = afterReset;
    s.window = window;
    s.forceSquareTextures = Settings().forceSquareTextures;
    ClearRenderStateCache();
    // One stack is enough until the caps tell how many render targets can be used at once; it is
    // set again after the device exists.
    InitRenderTargetStacks(1);
    ConnectGpuMessages();
    GxPrintDevice(u"Direct3D9の初期化を開始します\n");

    if (!window) {
        GxPrintError(u"Direct3DCreate9 Failed m_hWnd is NULL\n");
        GxMessageBox(u"起動できません", u"ウインドウハンドルが取得できません");
        return false;
    }
    s.system = GxGpuSystem::Create(window, TakeAdapterProviderForInit());
    if (!s.system) {
        GxPrintError(u"Direct3DCreate9 Failed\n");
        GxMessageBox(u"起動できません",
                     u"Direct3Dの初期化に失敗しました\n1.ビデオカードのドライバをインストールして下さい\n2."
                     u"ビデオカードが推奨環境を満たしているか確認して下さい");
        return false;
    }
    s.adapterCount = s.system->Adapter().GetAdapterCount();
    if (!SearchAdapterModes()) {
        GxPrintError(u"D3D9 GetAdapterInfo Failed\n");
        ReleaseSystem();
        return false;
    }
    // Not fatal: the user is told, and both window modes are declared possible so that the start
    // can go on.
    if (!ReadDeviceCaps()) {
        GxMessageBox(u"ビデオデバイス情報が取得できません",
                     u"デフォルト設定で起動しますが正常に動作しない可能性があります");
        s.windowPossible = true;
        s.windowSizePossible = true;
        s.windowImpossible = false;
    }
    CheckMultiSampleTypes(s.renderTargetFormat, s.depthStencilFormat, true);
    // Follows the adapter search and the sample check, because the parameters are built from what
    // State holds by now.
    for (int32_t mode = SCRMODE_WINDOW; mode <= SCRMODE_FULLSCREENFIXED; ++mode) BuildPresentParams(mode);
    ReportRequestedMode();

    // A window where none is possible becomes full screen, and a number outside the table becomes
    // SCRMODE_WINDOW. The result goes to Settings().screenMode because ResetDevice picks its
    // parameters by it.
    int32_t start = Settings().requestedScreenMode;
    if (s.windowImpossible && start == SCRMODE_WINDOW) start = SCRMODE_FULLSCREEN;
    if (start < 0 || start >= kGxPresentParamCount) start = SCRMODE_WINDOW;
    ReportStartMode(start);
    Settings().screenMode = start;
    s.backBufferWidth = s.presentParams[static_cast<size_t>(start)].backBufferWidth;
    s.backBufferHeight = s.presentParams[static_cast<size_t>(start)].backBufferHeight;
    s.desktopWidth = s.desktopMode.width;
    s.desktopHeight = s.desktopMode.height;

    if (!CreateDevice(start)) {
        ReleaseSystem();
        return false;
    }
    // The device fills in what the parameters left open (a zero size is the window's).
    s.backBufferWidth = s.presentParams[static_cast<size_t>(start)].backBufferWidth;
    s.backBufferHeight = s.presentParams[static_cast<size_t>(start)].backBufferHeight;

    // A failure here does not stop the start; the size is then kept as 0.
    if (GxGpuSucceeded(GxGetVideoMemory(s.system->Adapter(), &s.videoMemoryMB))) {
        GxPrintDevice(u"\t・VRAM:%uMByte\n", s.videoMemoryMB);
    } else {
        s.videoMemoryMB = 0;
        GxPrintDevice(u"\t・VRAM:取得失敗\n");
    }

    InitRenderTargetStacks(s.caps.numSimultaneousRTs);
    s.swapChain = nullptr;
    // The default chain belongs to the device, so it is set up only after CreateDevice.
    // UpdateViewScale comes last and works from the final back buffer size.
    GxGetDefaultSwapChain().InitDefault(nullptr);
    SetSwapChain(nullptr, nullptr);
    InitRenderState();
    UpdateViewScale();
    return true;
}

void Term() {
    GxGetDefaultSwapChain().Release();
    // The counts are read before Clear empties the factories, so they show what the game has not
    // released. The textures go while the device still exists.
    if (const int32_t count = GxGetTextureFactory().GetCount(); count != 0)
        GxPrintSlightError(u"Warning/GxTextureFactory is not Released(count=%d)\n", count);
    if (const int32_t count = GxGetTextureFlexFactory().GetCount(); count != 0)
        GxPrintSlightError(u"Warning/GxTextureFlexFactory is not Released(count=%d)\n", count);
    GxGetTextureFactory().Clear();
    GxGetTextureFlexFactory().Clear();
    InitRenderTargetStacks(1);
    State().swapChain = nullptr;
    ReleaseSystem();
    // Cleared last, so messages raised while the device is released still reach the logs.
    GxGpuSetMessageHook(nullptr);
}

bool BeginScene() {
    GxGpuDevice* device = Device();
    if (!device) return false;
    // A second call inside an open scene succeeds without doing anything and is not counted, so a
    // single EndScene closes the scene.
    if (State().sceneFlag != 0) return true;
    State().sceneFlag = 1;
    return GxGpuSucceeded(device->BeginScene());
}

bool EndScene() {
    GxGpuDevice* device = Device();
    if (!device) return false;
    // The flag falls from 1 to 0 here; Present refuses to run while it is not 0.
    if (--State().sceneFlag == 0) return GxGpuSucceeded(device->EndScene());
    return true;
}

bool Clear(uint32_t flags, GxGpuColor color, float depth, uint32_t stencil, const GxGpuRect* rect) {
    GxGpuDevice* device = Device();
    if (!device) return false;
    // Without a rectangle the count is 0, which makes Direct3D clear the whole viewport.
    return GxGpuSucceeded(device->Clear(rect ? 1 : 0, rect, flags, color, depth, stencil));
}

bool Present(const GxGpuRect* source, const GxGpuRect* dest, GxWindowHandle window) {
    GxGpuDevice* device = Device();
    if (!device) return false;
    if (State().sceneFlag != 0) {
        GxPrintError(u"BeginScene～EndSceneが完了していないのにPresentが呼ばれました\n");
        return false;
    }
    // Logged only; the frame is still presented.
    if (GetRenderTargetStackDepth(0) != 0) GxPrintError(u"RenderTarget Stack is't empty\n");
    GxSwapChain* chain = State().swapChain;
    GxGpuSwapChain* gpuChain = chain ? chain->GetD3DSwapChain() : nullptr;
    // A chain dropped by a failed reset counts as a lost device, so the reset is tried again.
    const GxGpuResult result = gpuChain ? gpuChain->Present(source, dest, window, 0) : kGxGpuErrDeviceLost;
    if (result == kGxGpuErrDriverInternalError) {
        GxPrintError(u"PresentでD3DERR_DRIVERINTERNALERRORが発生しました\n");
        // A fault, not a normal end: the exit code says so.
        GxSysExitProcess(kGxExitCodeDriverError);
        return false;
    }
    if (result == kGxGpuErrDeviceLost) {
        // Still lost: wait 10 ms and leave it to the next frame. Ready to be reset: reset now. OK
        // but without a chain: an earlier reset dropped it, so the reset is repeated.
        const GxGpuResult level = device->TestCooperativeLevel();
        if (level == kGxGpuErrDeviceLost) {
            GxSysSleepMs(10);
        } else if (level == kGxGpuErrDeviceNotReset || (level == kGxGpuOk && !gpuChain)) {
            // New and old mode are the same, so the listener sees a recovery and no mode change.
            ResetDevice(false, Settings().screenMode, Settings().screenMode, nullptr);
        }
    }
    // True after a lost device too, so the result does not tell that a picture was shown.
    return true;
}

bool ResetDevice(bool force, int32_t newMode, int32_t oldMode, GxGpuPresentParams* params) {
    GxGraphicsState& s = State();
    GxGpuDevice* device = Device();
    if (!device) return false;
    // Nothing to do when the device answers OK and the chain exists. A forced reset skips this
    // test.
    if (!force && device->TestCooperativeLevel() == kGxGpuOk && s.swapChain && s.swapChain->GetD3DSwapChain())
        return true;
    // Direct3D 9 refuses a reset while resources in its default pool exist, so the manager, the
    // listener and the callback are told before it to let theirs go.
    GxGetD3DResourceManage().OnLostDevice();
    if (s.listener) s.listener->OnBeforeReset(newMode, oldMode);
    if (s.beforeReset) s.beforeReset(newMode, oldMode);
    const int32_t current = Settings().screenMode;
    // Picked by Settings().screenMode and not by newMode, so a caller that passes no parameters
    // must set it first. A copy is handed over, so what the device writes there does not reach the
    // table.
    GxGpuPresentParams stored = current >= 0 && current < kGxPresentParamCount
                                    ? s.presentParams[static_cast<size_t>(current)]
                                    : GxGpuPresentParams{};
    bool result = GxGpuSucceeded(device->Reset(params ? params : &stored));
    // A reset that keeps failing is retried at every Present: it is logged
    // once per run of failures, not at every frame.
    if (!result && !ResetFailing()) GxPrintError(u"Resetでデバイスの復帰に失敗しました\n");
    ResetFailing() = !result;
    // These steps run after a failed reset too, so each notice before a reset is followed by one
    // after it.
    GxGetD3DResourceManage().OnResetDevice();
    RestoreRenderTargets();
    RestoreRenderStates();
    if (s.listener) s.listener->OnAfterReset(newMode, oldMode);
    if (s.afterReset) s.afterReset(newMode, oldMode);
    return result;
}

bool ChangeScreenMode(int32_t mode, const GxScreenModeRequest* request, bool keepPosition) {
    GxGraphicsState& s = State();
    if (mode < 0 || mode >= kGxPresentParamCount ||
        s.presentParams[static_cast<size_t>(mode)].backBufferHeight == 0)
        return false;
    // The request edits this copy; the table entry keeps its own values.
    GxGpuPresentParams copy = s.presentParams[static_cast<size_t>(mode)];
    const int32_t oldMode = Settings().screenMode;
    Settings().screenMode = mode;
    if (request) {
        // A size or format of 0 keeps the mode's value, as do an interval outside 0 to 4 and -1
        // for lockable or multisampling.
        if (request->backBufferWidth != 0)
            copy.backBufferWidth = static_cast<uint32_t>(request->backBufferWidth);
        if (request->backBufferHeight != 0)
            copy.backBufferHeight = static_cast<uint32_t>(request->backBufferHeight);
        if (request->backBufferFormat != 0)
            copy.backBufferFormat = static_cast<GxGpuFormat>(request->backBufferFormat);
        if (request->presentInterval >= 0 && request->presentInterval <= 4)
            copy.presentationInterval = PresentIntervalOf(request->presentInterval);
        if (request->lockable == 0) {
            copy.flags = 0;
        } else if (request->lockable != -1) {
            copy.flags = kGxGpuPresentFlagLockableBackBuffer;
        }
        // Direct3D 9 cannot lock a multisampled back buffer, so the lockable flag wins and the
        // request's multisampling is passed over.
        if (copy.flags != 0) {
            copy.multiSampleType = kGxGpuMultiSampleNone;
            copy.multiSampleQuality = 0;
        } else if (request->multiSampleMode != -1) {
            // A local copy takes the fallback, so the request is not changed. The stored setting
            // is cleared only when 2 or 4 was asked for and refused; a plain request for 0 leaves
            // it.
            int32_t setting = request->multiSampleMode;
            ApplyMultiSample(copy, setting);
            if (setting == 0 && (request->multiSampleMode == 2 || request->multiSampleMode == 4))
                Settings().multiSampleMode = 0;
        }
    }
    // Forced, because a device in working order would otherwise be left as it is.
    const bool result = ResetDevice(true, mode, oldMode, &copy);
    if (result) {
        ApplyWindowStyle(s.presentParams[static_cast<size_t>(mode)].windowed,
                         request ? request->windowWidth : 0, request ? request->windowHeight : 0,
                         keepPosition);
        s.backBufferWidth = copy.backBufferWidth;
        s.backBufferHeight = copy.backBufferHeight;
    } else if (oldMode >= 0 && oldMode < kGxPresentParamCount && oldMode != mode) {
        // Refused: back to the mode that worked, in its own window style, so
        // the player is not left with a window that shows nothing; Present
        // retries it while it cannot be reset yet.
        Settings().screenMode = oldMode;
        // No parameters are passed, so ResetDevice takes them from the table by screenMode, which
        // is why that is set back first. The result stays false even if this reset works.
        ResetDevice(true, oldMode, mode, nullptr);
        const GxGpuPresentParams& old = s.presentParams[static_cast<size_t>(oldMode)];
        // Zeros give a window the logical size. Full screen takes the back buffer size in State,
        // which is still the old mode's because only a success changes it.
        ApplyWindowStyle(old.windowed, old.windowed ? 0 : static_cast<int32_t>(s.backBufferWidth),
                         old.windowed ? 0 : static_cast<int32_t>(s.backBufferHeight), true);
    }
    UpdateViewScale();
    return result;
}

void ApplyWindowStyle(bool windowed, int32_t width, int32_t height, bool keepPosition) {
    // Each side is filled in by itself, so a caller may give one and leave the other 0.
    if (width == 0) width = Settings().logicalWidth;
    if (height == 0) height = Settings().logicalHeight;
    GxGpuPlaceWindow(State().window, windowed, width, height, keepPosition);
}

// Fits the logical picture into the back buffer without distortion and centres it. Logical 640x480
// on 1920x1080 gives factors 3 and 2.25; the smaller one is used, the picture is 1440 wide and
// offsetX is (1920 - 1440) / 2 = 240. It must run again whenever either size changes, and the
// logical size must not be 0.
void UpdateViewScale() {
    GxGraphicsState& s = State();
    const float lw = static_cast<float>(Settings().logicalWidth);
    const float lh = static_cast<float>(Settings().logicalHeight);
    const float bw = static_cast<float>(s.backBufferWidth);
    const float bh = static_cast<float>(s.backBufferHeight);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (lw != bw || lh != bh) {
        const float sx = bw / lw;
        const float sy = bh / lh;
        if (sx > sy) {
            scaleX = scaleY = sy;
            offsetX = (bw - sy * lw) * 0.5f;
        } else if (sy > sx) {
            // The height has room to spare: 640x480 on 1280x1024 gives factor 2 and offsetY (1024
            // - 960) / 2 = 32.
            scaleX = scaleY = sx;
            offsetY = (bh - sx * lh) * 0.5f;
        } else {
            scaleX = sx;
            scaleY = sy;
        }
    }
    s.viewLogicalWidth = lw;
    s.viewLogicalHeight = lh;
    s.viewBackBufferWidth = bw;
    s.viewBackBufferHeight = bh;
    s.viewScaleX = scaleX;
    s.viewScaleY = scaleY;
    // The fraction is cut off so that the picture starts on a whole pixel: 32.5 becomes 32.
    s.viewOffsetX = static_cast<float>(static_cast<int32_t>(offsetX));
    s.viewOffsetY = static_cast<float>(static_cast<int32_t>(offsetY));
}

bool NeedsSoftwareVertexProcessing(uint32_t major, uint32_t minor) {
    const GxGpuCaps& caps = State().caps;
    // Without hardware transform and lighting the shader version does not matter.
    if ((caps.devCaps & kGxGpuDevCapsHwTransformAndLight) == 0) return true;
    // Versions compare as numbers with the major part above the minor, so hardware with 2.0 asked
    // for 3.0 gives true.
    return caps.vertexShaderVersion < GxGpuVertexShaderVersion(major & 0xFF, minor & 0xFF);
}

void SelectVertexProcessing(uint32_t major, uint32_t minor) {
    GxGpuDevice* device = Device();
    if (!device) return;
    const GxGraphicsState& s = State();
    // One reason is enough for software. A device created for software only cannot switch to
    // hardware, so its flag overrides what the caps say.
    const bool software =
        s.referenceDevice || s.softwareVertexProcessing || NeedsSoftwareVertexProcessing(major, minor);
    device->SetSoftwareVertexProcessing(software);
}

GxGpuFormat GetTextureFormat() {
    return State().textureFormat;
}
GxGpuFormat GetRenderTargetFormat() {
    return State().renderTargetFormat;
}
GxGpuFormat GetDepthStencilFormat() {
    return State().depthStencilFormat;
}

// Asks the device itself. Without a device it returns false and does not touch *value.
bool GetRenderState(uint32_t state, uint32_t* value) {
    GxGpuDevice* device = Device();
    return device && GxGpuSucceeded(device->GetRenderState(state, value));
}

}  // namespace GxGraphics

const char16_t* GxGetScreenModeName(int32_t mode) {
    // An unknown mode gives an empty string and not null, so the result can be printed directly.
    if (mode < 0 || mode >= kGxScreenModeCount) return u"";
    return GxGraphics::kScreenModeNames[mode];
}
