// The device's start, scene bracket, presentation, reset and screen-mode
// changes, the view scaling, the resource registry and the default swap chain.
#include "graphics/graphics_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/d3d_resource.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "graphics/swap_chain.h"
#include "platform/gpu/gpu_render_states.h"
#include "platform/gpu/gpu_window.h"
#include "platform/sys/process.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

using F = GxGpuFormat;

// A resource that records its device-loss hooks in a shared journal.
class JournalResource : public GxD3DResourceBase {
public:
    // A null journal is allowed: the loss and reset hooks then record nothing, which the registry
    // tests use.
    JournalResource(std::vector<std::string>* journal, std::string name) : m_Journal(journal), m_Tag(name) {}
    ~JournalResource() override { ReleaseAll(); }

    // Stands in for a real loader. It drops whatever the object held, then sets type and name, and
    // only a success registers the object and takes the first reference. A failure leaves the
    // count at 0 and the object unregistered, but the type and name stay set.
    bool Create(const GxWString& name, bool succeed) {
        GxMutexScopedLock lock(GetMutex());
        ReleaseAll();
        SetObjectType(OBJTYPE_TEXTURE);
        SetName(name);
        if (!succeed) {
            SetLoadFailed(true);
            return false;
        }
        // Registration and the first reference go together: Release removes the entry when that
        // reference goes, so one without the other would leave a stale entry or a live resource
        // that gets no loss hooks.
        GxGetD3DResourceManage().Register(this);
        AddRef();
        return true;
    }
    // Gives up one reference and, with the last one, clears type and name and leaves the registry.
    // Going from 2 to 1 keeps the entry.
    void Release() override {
        GxMutexScopedLock lock(GetMutex());
        // Read before the base call lowers it, so a value of 1 means that this call gives up the
        // last reference.
        const int32_t count = GetRefCount();
        // A surplus release stops here; otherwise the count could fall below zero.
        if (count <= 0) return;
        GxD3DResourceBase::Release();
        if (count == 1) {
            SetObjectType(OBJTYPE_NONE);
            SetName(u"");
            GxGetD3DResourceManage().Unregister(this);
        }
    }
    void OnLostDevice() override {
        if (m_Journal) m_Journal->push_back("lost " + m_Tag);
    }
    void OnResetDevice() override {
        if (m_Journal) m_Journal->push_back("reset " + m_Tag);
    }
    // A fixed size makes the registry's total predictable: one registered resource gives 100.
    uint64_t GetMemorySize() override { return 100; }

private:
    std::vector<std::string>* m_Journal;
    std::string m_Tag;
};

// The two callbacks are plain functions with no context argument, so they reach the journal
// through this global. They and the listener use it unchecked, so it must point to a live vector
// before a reset can call them.
std::vector<std::string>* g_Journal = nullptr;

// Writes the new mode and then the old one with no separator, so a change from 0 to 1 reads "10".
class JournalListener : public GxGraphicsDeviceListener {
public:
    void OnBeforeReset(int32_t newMode, int32_t oldMode) override {
        g_Journal->push_back("listener before " + std::to_string(newMode) + std::to_string(oldMode));
    }
    void OnAfterReset(int32_t newMode, int32_t oldMode) override {
        g_Journal->push_back("listener after " + std::to_string(newMode) + std::to_string(oldMode));
    }
};

void BeforeCallback(int32_t newMode, int32_t oldMode) {
    g_Journal->push_back("callback before " + std::to_string(newMode) + std::to_string(oldMode));
}

// Adds the cull mode as the device itself reports it, so the journal shows whether the states were
// restored before this callback ran, not merely that it ran.
void AfterCallback(int32_t newMode, int32_t oldMode) {
    // The cached states are already back on the device when this runs.
    uint32_t cull = 0;
    // The result is not checked: a failed read leaves 0, which shows up as "cull 0" and breaks the
    // comparison with the expected "cull 3".
    GxGraphics::GetRenderState(kGxGpuRsCullMode, &cull);
    g_Journal->push_back("callback after " + std::to_string(newMode) + std::to_string(oldMode) + " cull " +
                         std::to_string(cull));
}

class GraphicsDevice : public GxGraphicsDeviceFixture {};

TEST_F(GraphicsDevice, WithoutAWindowNothingStartsAndEveryCallFails) {
    GxTestLogCapture log;
    EXPECT_FALSE(GxGraphics::Init(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.HasError(u"Direct3DCreate9 Failed m_hWnd is NULL\n"));
    // Asserted, not merely expected, because the next line indexes the first box.
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0], u"起動できません|ウインドウハンドルが取得できません");
    EXPECT_EQ(GxGraphics::Device(), nullptr);
    EXPECT_FALSE(GxGraphics::BeginScene());
    EXPECT_FALSE(GxGraphics::EndScene());
    EXPECT_FALSE(GxGraphics::Clear(kGxGpuClearTarget, 0, 1.0f, 0, nullptr));
    EXPECT_FALSE(GxGraphics::Present(nullptr, nullptr, nullptr));
    // Even a forced reset has to return false when there is no device to reset.
    EXPECT_FALSE(GxGraphics::ResetDevice(true, 0, 0, nullptr));
}

TEST_F(GraphicsDevice, StartsWindowedWithTheChosenFormatsAndTheDefaultChain) {
    ASSERT_TRUE(Start());
    const GxGraphicsState& s = GxGraphics::State();
    EXPECT_EQ(GxGraphics::Settings().screenMode, SCRMODE_WINDOW);
    EXPECT_EQ(s.backBufferWidth, 320u);
    EXPECT_EQ(s.backBufferHeight, 180u);
    EXPECT_EQ(s.videoMemoryMB, 0u);
    EXPECT_EQ(GxGraphics::GetRenderTargetStackCount(), 2u);
    EXPECT_EQ(GxGraphics::GetDepthStencilFormat(), F::D24S8);
    // Modes 0 to 3 are built; 2 and 3 from the modes found (320x180 at 60 Hz;
    // the 1920x1080 desktop for the fixed one).
    EXPECT_EQ(s.presentParams[SCRMODE_FULLSCREEN].backBufferWidth, 320u);
    EXPECT_EQ(s.presentParams[SCRMODE_FULLSCREEN].fullScreenRefreshRateInHz, 60u);
    EXPECT_FALSE(s.presentParams[SCRMODE_FULLSCREEN].windowed);
    EXPECT_EQ(s.presentParams[SCRMODE_FULLSCREENFIXED].backBufferWidth, 1920u);
    EXPECT_EQ(s.presentParams[SCRMODE_WINDOWSIZE].backBufferHeight, 1080u);
    EXPECT_EQ(s.presentParams[SCRMODE_WINDOW].presentationInterval, kGxGpuPresentIntervalOne);
    EXPECT_EQ(s.presentParams[4].backBufferHeight, 0u);

    // The default chain is an object that outlives the device, so this reference can still be read
    // after Term, where its count must be 0.
    GxSwapChain& chain = GxGetDefaultSwapChain();
    EXPECT_EQ(GxGraphics::GetSwapChain(), &chain);
    EXPECT_TRUE(chain.IsDefault());
    EXPECT_EQ(chain.GetRefCount(), 1);
    EXPECT_EQ(chain.GetObjectType(), OBJTYPE_SWAPCHAIN);
    GxRect viewport;
    GxGraphics::GetViewportRect(&viewport);
    EXPECT_EQ(viewport.right, 320);
    EXPECT_EQ(viewport.bottom, 180);
    // X8R8G8B8 back buffer and D24S8 depth stencil, 4 bytes each.
    EXPECT_EQ(chain.GetMemorySize(), uint64_t{320} * 180 * 8);

    // A scene bracket and a frame on the real back end.
    EXPECT_TRUE(GxGraphics::BeginScene());
    EXPECT_TRUE(GxGraphics::Clear(kGxGpuClearTarget, 0xFF102030, 1.0f, 0, nullptr));
    EXPECT_TRUE(GxGraphics::EndScene());
    EXPECT_TRUE(GxGraphics::Present(nullptr, nullptr, nullptr));

    GxGraphics::Term();
    EXPECT_EQ(chain.GetRefCount(), 0);
    EXPECT_EQ(GxGraphics::Device(), nullptr);
}

TEST_F(GraphicsDevice, ImpossibleWindowingStartsInFullScreenMode) {
    auto adapter = GxGraphicsTestAdapter();
    // Must be set before Start, which takes over the adapter.
    adapter->windowedPossible = false;
    ASSERT_TRUE(Start(std::move(adapter)));
    EXPECT_TRUE(GxGraphics::State().windowImpossible);
    // The stored setting itself is switched to full screen, so later code that reads it sees the
    // mode in use and not the one asked for.
    EXPECT_EQ(GxGraphics::Settings().screenMode, SCRMODE_FULLSCREEN);
    EXPECT_EQ(GxGraphics::State().backBufferWidth, 320u);
    EXPECT_FALSE(GxGraphics::State().presentParams[SCRMODE_FULLSCREEN].windowed);
}

// The scene flag is not a depth counter: after two begins a single EndScene closes the scene, so
// nested callers must not expect theirs to stay open.
TEST_F(GraphicsDevice, SceneBracketCountsNestedBeginsOnce) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(GxGraphics::BeginScene());
    EXPECT_TRUE(GxGraphics::BeginScene());  // already open: true at once
    EXPECT_TRUE(GxGraphics::EndScene());    // closes the device's scene
    EXPECT_EQ(GxGraphics::State().sceneFlag, 0);
    // Asks the device directly, which proves that its own scene was closed too and not just the
    // flag cleared.
    EXPECT_EQ(GxGraphics::Device()->EndScene(), kGxGpuErrInvalidCall);  // nothing open any more
}

TEST_F(GraphicsDevice, PresentRefusesAnOpenSceneAndReportsAPushedTarget) {
    ASSERT_TRUE(Start());
    GxTestLogCapture log;
    ASSERT_TRUE(GxGraphics::BeginScene());
    EXPECT_FALSE(GxGraphics::Present(nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.HasError(u"BeginScene～EndSceneが完了していないのにPresentが呼ばれました\n"));
    ASSERT_TRUE(GxGraphics::EndScene());

    // Even a push with null targets adds a stack entry. Present logs the leftover entry but still
    // shows the frame and returns true, unlike the open scene above, which it refuses.
    GxGraphics::PushRenderTarget(0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(GxGraphics::Present(nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.HasError(u"RenderTarget Stack is't empty\n"));
    // Balances the push above so that the stack is back at its earlier depth.
    GxGraphics::PopRenderTarget(0);
}

TEST_F(GraphicsDevice, PresentRecoversALostDeviceAndEndsTheProgramOnADriverError) {
    ASSERT_TRUE(Start());
    GxGpuDevice& device = *GxGraphics::Device();
    GxGraphics::SetCullMode(kGxGpuCullCw);

    device.SetSimulatedLoss(GxGpuSimulatedLoss::Lost);  // not ready yet: wait
    // Present returns true although the device is still lost, so a caller cannot take true as
    // proof that the frame was shown.
    EXPECT_TRUE(GxGraphics::Present(nullptr, nullptr, nullptr));
    EXPECT_EQ(device.TestCooperativeLevel(), kGxGpuErrDeviceLost);

    device.SetSimulatedLoss(GxGpuSimulatedLoss::NotReset);  // ready: reset in the current mode
    // Here the reset happens inside Present, which also puts back the cached render states; the
    // cull mode set at the top is the probe for that.
    EXPECT_TRUE(GxGraphics::Present(nullptr, nullptr, nullptr));
    EXPECT_EQ(device.TestCooperativeLevel(), kGxGpuOk);
    uint32_t cull = 0;
    ASSERT_TRUE(GxGraphics::GetRenderState(kGxGpuRsCullMode, &cull));
    EXPECT_EQ(cull, kGxGpuCullCw);  // the cached state came back
    EXPECT_TRUE(GxGraphics::Present(nullptr, nullptr, nullptr));

    std::vector<int32_t> exits;
    // The hook records the exit code and lets the test run on past the point where the program
    // would end.
    GxSysSetExitHook([&](int32_t code) { exits.push_back(code); });
    GxTestLogCapture log;
    device.SetSimulatedLoss(GxGpuSimulatedLoss::DriverError);
    GxGraphics::Present(nullptr, nullptr, nullptr);
    // Removed before the test ends, because the hook's lambda refers to the local vector of exit
    // codes.
    GxSysSetExitHook(nullptr);
    EXPECT_TRUE(log.HasError(u"PresentでD3DERR_DRIVERINTERNALERRORが発生しました\n"));
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NE(exits[0], 0);
}

TEST_F(GraphicsDevice, ForcedResetDropsAndRebuildsEveryResourceAroundTheHooks) {
    std::vector<std::string> journal;
    g_Journal = &journal;
    JournalListener listener;
    // Init is called directly here in order to pass the listener and callbacks, so the test
    // adapter has to be put in place first.
    GxGraphics::SetAdapterProviderForInit(GxGraphicsTestAdapter());
    ASSERT_TRUE(GxGraphics::Init(m_Window->Handle(), &listener, &BeforeCallback, &AfterCallback));
    // Two resources, registered in address order.
    JournalResource pair[2] = {{&journal, "a"}, {&journal, "b"}};
    ASSERT_TRUE(pair[0].Create(u"A", true));
    ASSERT_TRUE(pair[1].Create(u"B", true));
    GxGraphics::SetCullMode(kGxGpuCullCcw);
    // Drops anything recorded during start, so the comparison below covers the one reset alone.
    journal.clear();

    // The mode numbers 1 and 0 are what the hooks receive, hence the "10" in the journal entries.
    EXPECT_TRUE(GxGraphics::ResetDevice(true, 1, 0, nullptr));
    // The order matters: resources let go before the listener and callback hear of the reset,
    // since Direct3D 9 refuses to reset while default-pool resources exist. Afterwards the
    // resources come back first, so the listener and callback can already use them. The 3 is the
    // value of the counter-clockwise cull mode set above.
    const std::vector<std::string> expected = {
        "lost a",  "lost b",  "listener before 10", "callback before 10",
        "reset a", "reset b", "listener after 10",  "callback after 10 cull 3",
    };
    EXPECT_EQ(journal, expected);

    // Not forced on a working device: nothing happens.
    journal.clear();
    EXPECT_TRUE(GxGraphics::ResetDevice(false, 0, 0, nullptr));
    EXPECT_TRUE(journal.empty());
    // The default chain is bound again after the reset.
    EXPECT_TRUE(GxGraphics::BeginScene());
    EXPECT_TRUE(GxGraphics::EndScene());
    EXPECT_TRUE(GxGraphics::Present(nullptr, nullptr, nullptr));
    // Each holds one reference from Create, so this takes it to 0 and removes it from the registry
    // while the journal is still alive.
    pair[0].Release();
    pair[1].Release();
    // The journal is a local vector, so the global must not keep pointing at it after the test.
    g_Journal = nullptr;
}

TEST_F(GraphicsDevice, ScreenModeChangesHonourTheOverrideAndRefuseEmptyModes) {
    auto adapter = GxGraphicsTestAdapter();
    adapter->multiSampleLevels = {{2, 2}};
    // Set before Start, because the check against what the adapter offers happens during start.
    // Only 2 is offered, so 4 becomes 0 in the stored settings as well.
    GxGraphics::Settings().multiSampleMode = 4;  // not offered: falls back to none
    ASSERT_TRUE(Start(std::move(adapter)));
    const GxGraphicsState& s = GxGraphics::State();
    EXPECT_EQ(GxGraphics::Settings().multiSampleMode, 0);
    EXPECT_EQ(s.presentParams[SCRMODE_WINDOW].multiSampleType, 0u);

    // Only modes 0 to 3 are filled in, so mode 5 has no parameters to use. The refusal must leave
    // the current mode alone.
    EXPECT_FALSE(GxGraphics::ChangeScreenMode(5, nullptr, false));
    EXPECT_EQ(GxGraphics::Settings().screenMode, SCRMODE_WINDOW);

    GxScreenModeRequest request;
    request.windowWidth = 640;
    request.windowHeight = 360;
    request.backBufferWidth = 256;
    request.backBufferHeight = 144;
    request.presentInterval = 2;
    request.lockable = 1;
    request.multiSampleMode = 2;  // offered, but a lockable back buffer switches it off
    ASSERT_TRUE(GxGraphics::ChangeScreenMode(SCRMODE_WINDOW, &request, false));
    GxGpuPresentParams now;
    // Read from the swap chain itself, so the checks see what the device was really given and not
    // the engine's stored copy.
    ASSERT_EQ(kGxGpuOk, GxGetDefaultSwapChain().GetD3DSwapChain()->GetPresentParameters(&now));
    EXPECT_EQ(now.backBufferWidth, 256u);
    EXPECT_EQ(now.multiSampleType, 0u);
    EXPECT_EQ(now.flags, kGxGpuPresentFlagLockableBackBuffer);
    // A present interval of 2 means that each frame waits for two vertical blanks.
    EXPECT_EQ(GxGraphics::Device()->GetBlanksPerPresent(), 2u);
    EXPECT_EQ(s.backBufferWidth, 256u);
    EXPECT_EQ(s.presentParams[SCRMODE_WINDOW].backBufferWidth, 320u);  // the stored mode is unchanged
    const GxGpuWindowPlacement placed = GxGpuGetWindowPlacement(m_Window->Handle());
    EXPECT_EQ(placed.width, 640);
    EXPECT_EQ(placed.height, 360);

    // Puts every field back to its default. A lockable value of 1 left from the first change would
    // switch multisampling off again.
    request = GxScreenModeRequest{};
    request.multiSampleMode = 2;  // offered now
    ASSERT_TRUE(GxGraphics::ChangeScreenMode(SCRMODE_WINDOW, &request, true));
    ASSERT_EQ(kGxGpuOk, GxGetDefaultSwapChain().GetD3DSwapChain()->GetPresentParameters(&now));
    EXPECT_EQ(now.multiSampleType, 2u);
    // Direct3D 9 quality values run from 0 to one below the number of levels, so with two levels
    // the highest is 1.
    EXPECT_EQ(now.multiSampleQuality, 1u);
    EXPECT_TRUE(GxGraphics::Present(nullptr, nullptr, nullptr));
}

// A change the device refuses (a resource the engine forgot still holds the
// device) goes back to the mode that worked; the retries at each Present log
// the failure once, and the device comes back once the resource is gone.
TEST_F(GraphicsDevice, ARefusedChangeFallsBackToTheModeThatWorkedAndLogsOnce) {
    ASSERT_TRUE(Start());
    GxGpuDevice& device = *GxGraphics::Device();
    GxGpuRef<GxGpuTexture> held;
    // Created straight on the device and not registered, so the loss hooks cannot free it. A
    // default-pool render target that is still held makes the reset fail.
    ASSERT_EQ(kGxGpuOk, device.CreateTexture(4, 4, 1, kGxGpuUsageRenderTarget, GxGpuFormat::A8R8G8B8,
                                             GxGpuPool::Default, held.Out()));
    GxTestLogCapture log;
    EXPECT_FALSE(GxGraphics::ChangeScreenMode(SCRMODE_WINDOWSIZE, nullptr, false));
    EXPECT_EQ(GxGraphics::Settings().screenMode, SCRMODE_WINDOW);
    // Each Present tries the reset again while the texture is held. The log capture began before
    // the mode change, so the single failure line counted below covers that change and all five
    // frames.
    for (int32_t frame = 0; frame < 5; ++frame) GxGraphics::Present(nullptr, nullptr, nullptr);
    const auto failures = std::count_if(log.Errors().begin(), log.Errors().end(), [](const GxWString& line) {
        return line.find(u"Resetでデバイスの復帰に失敗しました") != GxWString::npos;
    });
    EXPECT_EQ(failures, 1);

    // Frees the last obstacle, so the very next Present can reset the device without any other
    // call.
    held.Reset();
    EXPECT_TRUE(GxGraphics::Present(nullptr, nullptr, nullptr));
    EXPECT_EQ(device.TestCooperativeLevel(), kGxGpuOk);
    GxGpuPresentParams now;
    ASSERT_EQ(kGxGpuOk, GxGetDefaultSwapChain().GetD3DSwapChain()->GetPresentParameters(&now));
    // The recovered device must use the window mode's stored size, not that of the refused mode.
    EXPECT_EQ(now.backBufferWidth, GxGraphics::State().presentParams[SCRMODE_WINDOW].backBufferWidth);
}

// Fixed full screen gives the back buffer the display's size (1920x1080 here,
// the window's was 320x180). The default chain, its depth buffer and the
// viewport follow, so what a frame draws after its targets are popped reaches
// the back buffer's far corner instead of stopping at the old size.
TEST_F(GraphicsDevice, ABackBufferOfAnotherSizeIsDrawnWhole) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(GxGraphics::ChangeScreenMode(SCRMODE_FULLSCREENFIXED, nullptr, false));
    const GxGraphicsState& s = GxGraphics::State();
    ASSERT_EQ(s.backBufferWidth, 1920u);
    ASSERT_EQ(s.backBufferHeight, 1080u);
    // The same chain object serves both mode changes, so this reference shows the new sizes after
    // each one.
    const GxSwapChain& chain = GxGetDefaultSwapChain();
    EXPECT_EQ(chain.GetWidth(), 1920u);
    EXPECT_EQ(chain.GetHeight(), 1080u);
    EXPECT_EQ(chain.GetViewport().right, 1920);
    EXPECT_EQ(chain.GetViewport().bottom, 1080);

    // Takes off the pushed target so that the clear below goes to the back buffer itself.
    ASSERT_TRUE(GxGraphics::PopRenderTarget(0));
    ASSERT_TRUE(GxGraphics::BeginScene());
    // A Direct3D 9 clear stays inside the viewport, so one left at 320x180 would leave the rest of
    // the picture unpainted.
    ASSERT_TRUE(GxGraphics::Clear(kGxGpuClearTarget | kGxGpuClearZBuffer, 0xFFFF0000, 1.0f, 0, nullptr));
    ASSERT_TRUE(GxGraphics::EndScene());
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), 1920u * 1080u);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);
    // The index is row 540, column 1900: 540 x 1920 + 1900 = 1,038,700, well past the old width of
    // 320.
    EXPECT_EQ(pixels[1080 * 1920 / 2 + 1900] & 0xFFFFFF, 0xFF0000u) << "right of the old width";
    EXPECT_EQ(pixels.back() & 0xFFFFFF, 0xFF0000u) << "the far corner";

    // Back in the window, the chain takes the window's size again.
    ASSERT_TRUE(GxGraphics::ChangeScreenMode(SCRMODE_WINDOW, nullptr, false));
    EXPECT_EQ(chain.GetWidth(), 320u);
    EXPECT_EQ(chain.GetViewport().bottom, 180);
}

// Runs without a device by writing back buffer sizes straight into the shared state. The scale is
// the smaller of width / 1280 and height / 720, and the spare space is split in two. For 640x480
// the scale is 0.5, the picture is 360 high, and half of the remaining 120 gives an offset of 60.
// For 1281x720 half of the one spare pixel is dropped, giving 0.
TEST(GraphicsViewScale, LetterboxOrPillarboxTheLogicalScreen) {
    const struct {
        uint32_t width, height;
        float scaleX, scaleY, offsetX, offsetY;
    } cases[] = {
        {1280, 720, 1.0f, 1.0f, 0, 0},   {1920, 1080, 1.5f, 1.5f, 0, 0}, {1280, 1024, 1.0f, 1.0f, 0, 152},
        {1600, 720, 1.0f, 1.0f, 160, 0}, {1281, 720, 1.0f, 1.0f, 0, 0},  {640, 480, 0.5f, 0.5f, 0, 60},
        {1920, 1200, 1.5f, 1.5f, 0, 60},
    };
    // Settings are shared by the whole test program, so this removes what an earlier test may have
    // changed.
    GxGraphics::Settings() = GxGraphicsSettings{};
    for (const auto& c : cases) {
        GxGraphics::State().backBufferWidth = c.width;
        GxGraphics::State().backBufferHeight = c.height;
        GxGraphics::UpdateViewScale();
        const GxGraphicsState& s = GxGraphics::State();
        EXPECT_FLOAT_EQ(s.viewScaleX, c.scaleX) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.viewScaleY, c.scaleY) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.viewOffsetX, c.offsetX) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.viewOffsetY, c.offsetY) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.viewBackBufferWidth, static_cast<float>(c.width));
    }
    // Leaves no made-up back buffer size behind for the tests that follow.
    GxGraphics::State() = GxGraphicsState{};
}

TEST_F(GraphicsDevice, DefaultSwapChainViewportFollowsItsMargins) {
    GxGraphics::Settings().backBufferWidth = 1280;
    GxGraphics::Settings().backBufferHeight = 720;
    ASSERT_TRUE(Start());
    GxSwapChain& chain = GxGetDefaultSwapChain();
    const GxRect& v = chain.GetViewport();
    EXPECT_EQ(v.left, 0);
    EXPECT_EQ(v.right, 1280);
    EXPECT_EQ(v.bottom, 720);
    // 1280 x 720 pixels at 8 bytes each, colour and depth together.
    EXPECT_EQ(chain.GetMemorySize(), 7372800u);

    // These are distances from the edges, not a rectangle: right becomes 1280 - 30 = 1250 and
    // bottom 720 - 40 = 680.
    const GxRect margins{10, 20, 30, 40};
    ASSERT_TRUE(chain.InitDefault(&margins));
    // Setting up the chain a second time must not add a reference, or one release would no longer
    // be enough to free it.
    EXPECT_EQ(chain.GetRefCount(), 1);
    EXPECT_EQ(chain.GetViewport().left, 10);
    EXPECT_EQ(chain.GetViewport().top, 20);
    EXPECT_EQ(chain.GetViewport().right, 1250);
    EXPECT_EQ(chain.GetViewport().bottom, 680);
    // SetViewport takes plain edges, so right becomes 3 as given, with no margin arithmetic.
    const GxRect other{1, 2, 3, 4};
    chain.SetViewport(&other);
    EXPECT_EQ(chain.GetViewport().right, 3);
    // Null goes back to the viewport worked out from the stored margins, which is 1250 wide at the
    // right edge and not the full 1280.
    chain.SetViewport(nullptr);
    EXPECT_EQ(chain.GetViewport().right, 1250);

    // No additional chains on this platform: the failure names the chain.
    GxSwapChain extra;
    GxTestLogCapture log;
    EXPECT_FALSE(extra.CreateForWindow(u"Sub", nullptr, 64, 64, nullptr));
    EXPECT_TRUE(log.HasError(u"Error/GxSwapChain CreateAdditionalSwapChain Failed(Name:\"Sub\" Size:64,64 "));
    EXPECT_EQ(extra.GetRefCount(), 0);
}

TEST(GraphicsResources, CountsRegistrationAndTheLeakReport) {
    GxD3DResourceManage& registry = GxGetD3DResourceManage();
    JournalResource res(nullptr, "r");
    ASSERT_TRUE(res.Create(u"Tex/Name.PNG", true));
    // Names are stored in lower case, so a lookup or comparison must use the lower-case form.
    EXPECT_EQ(res.GetName(), u"tex/name.png");
    EXPECT_EQ(res.GetJobName(), u"tex/name.png");
    res.AddRef();
    res.Release();
    EXPECT_TRUE(registry.IsRegistered(&res));
    EXPECT_EQ(res.GetRefCount(), 1);
    res.DecRef();  // drops the count but frees nothing
    EXPECT_EQ(res.GetRefCount(), 0);
    EXPECT_TRUE(registry.IsRegistered(&res));
    // Brings the count back to 1, so that the following Release sees a last reference and does the
    // clean-up that DecRef skipped.
    res.AddRef();
    res.Release();
    EXPECT_FALSE(registry.IsRegistered(&res));
    EXPECT_EQ(res.GetName(), u"");
    res.Release();  // a surplus release changes nothing
    EXPECT_EQ(res.GetRefCount(), 0);

    JournalResource failed(nullptr, "f");
    EXPECT_FALSE(failed.Create(u"x", false));
    EXPECT_EQ(failed.GetRefCount(), 0);
    EXPECT_TRUE(failed.IsLoadFailed());
    EXPECT_FALSE(registry.IsRegistered(&failed));

    // A registry of its own, reported when it goes.
    GxSetSkipSlightError(false);
    GxTestLogCapture log;
    JournalResource held(nullptr, "h");
    ASSERT_TRUE(held.Create(u"Chara/Face01.png", true));
    {
        // The resource is now in two registries, the shared one from Create and this one. The
        // inner block ends this one's life while the resource is still held, which sets off the
        // report.
        GxD3DResourceManage local;
        local.Register(&held);
        EXPECT_EQ(local.GetTotalMemorySize(), 100u);
    }
    // The address is cut to 32 bits to match the report's format, and the name appears in the
    // lower case it was stored in.
    const GxWString line = GxFormatString(
        u"Warning/未解放のまま終了したリソースがあります 0x%x [OBJTYPE_TEXTURE:chara/face01.png]\n",
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&held)));
    ASSERT_EQ(log.SlightErrors().size(), 1u);
    EXPECT_EQ(log.SlightErrors()[0], line);
    // A closed registry ignores removals.
    GxD3DResourceManage closed;
    closed.Register(&held);
    // Reporting also closes the registry, so the removal that follows returns false even though
    // the resource was registered.
    closed.ReportLeaks();
    EXPECT_FALSE(closed.Unregister(&held));
    // Drops the reference from Create and with it the entry in the shared registry, so later tests
    // do not find it there.
    held.Release();
}

}  // namespace
