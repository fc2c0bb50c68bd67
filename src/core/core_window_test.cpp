/*
 * Feeds window messages straight into GxCore::WndProc and checks what comes out: the listener
 * calls written to a journal, the messages posted to the pump and the cursor, capture and timer
 * state. The rest covers the mapping from client to logical positions, the building of screen-mode
 * requests and the version text. Each test has its own core, but GxGraphics::Settings(),
 * GxGraphics::State(), the cursor shape and the mouse capture live outside it. Tests that fill the
 * graphics state put a default one back at their end, so that later tests don't inherit it.
 */
#include <gtest/gtest.h>

#include "core/core.h"
#include "foundation/frame_timer.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_window.h"
#include "platform/window/cursor.h"
#include "platform/window/main_window.h"
#include "platform/window/virtual_key.h"
#include "support/core/core_test_fixture.h"
#include "support/platform/pointer_at.h"

namespace {

// The main window, shown at half the logical size (640x360).
void MakeHalfSizeWindow(GxCore& core) {
    // CreateMainWindow reads its size and frame from these shared settings, so they go back to
    // their defaults first.
    GxGraphics::Settings() = GxGraphicsSettings{};
    // A failed ASSERT leaves only this helper, and the calling test still runs on.
    ASSERT_TRUE(core.CreateMainWindow());
    // At 640x360 ClientToLogicalPos scales by 1280/640 = 2 on both axes, so a position passed
    // through unscaled can't be mistaken for a mapped one.
    GxGpuPlaceWindow(core.GetMainWindowHandle(), true, 640, 360, false);
    int32_t w = 0;
    int32_t h = 0;
    core.GetMainWindow()->GetClientSize(&w, &h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 360);
}

// The cases share one core and one window and run as a sequence. Destroying and closing only post
// messages, which nothing dispatches here, so the window is still there for the steps after the
// table.
TEST(GxCoreWindowTest, WindowMessagesBecomeListenerEvents) {
    GxBareCore t;
    MakeHalfSizeWindow(t.core);
    const int64_t keyData = 0x001E0001;  // scan code 0x1E, one repeat
    struct Case {
        const char* what;
        // Each message goes in on its own; events is the whole journal expected from it and posted
        // the ids of the messages it puts on the pump.
        GxSysWindowMessage message;
        GxCoreJournal events;
        std::vector<uint32_t> posted;
    };
    // Order matters for the mouse: a release counts only while the window holds the capture. The
    // first release therefore stands before any press, and the one after the left press and
    // release finds the capture gone. The two BackSpace presses differ only in bit 30 of lParam,
    // the repeat flag, which keeps the second from acting as a right press. The close request
    // carries an extra 0x2, which WndProc masks off with 0xFFF0 before comparing.
    const Case kCases[] = {
        {"activation", {GX_WM_ACTIVATE, GX_WA_ACTIVE, 0}, {"Activate"}, {}},
        {"deactivation", {GX_WM_ACTIVATE, GX_WA_INACTIVE, 0}, {"Deactivate"}, {}},
        {"a key", {GX_WM_KEYDOWN, 'A', keyData}, {"KeyDown(65,1966081)"}, {}},
        {"a key up", {GX_WM_KEYUP, 'A', keyData}, {"KeyUp(65,1966081)"}, {}},
        {"BackSpace goes back as the right button",
         {GX_WM_KEYDOWN, GX_VK_BACK, 0x000E0001},
         {"KeyDown(8,917505)", "RightDown(-1.0,-1.0)"},
         {}},
        {"its repeats do not", {GX_WM_KEYDOWN, GX_VK_BACK, 0x400E0001}, {"KeyDown(8,1074659329)"}, {}},
        {"F10 as a system key", {GX_WM_SYSKEYDOWN, GX_VK_F10, keyData}, {"KeyDown(121,1966081)"}, {}},
        {"F10 up", {GX_WM_SYSKEYUP, GX_VK_F10, keyData}, {"KeyUp(121,1966081)"}, {}},
        {"Alt with another key keeps the system's handling", {GX_WM_SYSKEYDOWN, 'X', keyData}, {}, {}},
        {"a move, mapped onto 1280x720",
         {GX_WM_MOUSEMOVE, GX_MK_SHIFT, GxSysMakeLParam(320, 180)},
         {"Move(640.0,360.0,4)"},
         {}},
        {"a move outside the client area",
         {GX_WM_MOUSEMOVE, 0, GxSysMakeLParam(-10, 400)},
         {"Move(-20.0,800.0,0)"},
         {}},
        {"a release without a press", {GX_WM_LBUTTONUP, 0, GxSysMakeLParam(10, 10)}, {}, {}},
        {"a left press",
         {GX_WM_LBUTTONDOWN, GX_MK_LBUTTON, GxSysMakeLParam(1, 2)},
         {"LeftDown(2.0,4.0,1)"},
         {}},
        {"its release, outside the window",
         {GX_WM_LBUTTONUP, 0, GxSysMakeLParam(700, 2)},
         {"LeftUp(1400.0,4.0,0)"},
         {}},
        {"the capture went with the release", {GX_WM_LBUTTONUP, 0, GxSysMakeLParam(1, 2)}, {}, {}},
        {"a right press",
         {GX_WM_RBUTTONDOWN, GX_MK_RBUTTON, GxSysMakeLParam(4, 4)},
         {"RightDown(8.0,8.0)"},
         {}},
        {"its release", {GX_WM_RBUTTONUP, 0, GxSysMakeLParam(4, 4)}, {"RightUp(8.0,8.0)"}, {}},
        {"a middle press",
         {GX_WM_MBUTTONDOWN, GX_MK_MBUTTON, GxSysMakeLParam(5, 5)},
         {"MiddleDown(10.0,10.0)"},
         {}},
        {"its release", {GX_WM_MBUTTONUP, 0, GxSysMakeLParam(5, 5)}, {"MiddleUp(10.0,10.0)"}, {}},
        {"a wheel notch with the pointer nowhere on the window goes nowhere",
         {GX_WM_MOUSEWHEEL, GxSysMakeWParam(GX_MK_CONTROL, -120), GxSysMakeLParam(100, 100)},
         {},
         {}},
        {"the screen saver is swallowed", {GX_WM_SYSCOMMAND, GX_SC_SCREENSAVE, 0}, {}, {}},
        {"the monitor's power-off is swallowed", {GX_WM_SYSCOMMAND, GX_SC_MONITORPOWER, 2}, {}, {}},
        {"a close from the window menu asks as the close box does",
         {GX_WM_SYSCOMMAND, GX_SC_CLOSE | 0x2, 0},
         {},
         {GX_WM_CLOSE}},
        {"painting", {GX_WM_PAINT, 0, 0}, {}, {}},
        {"destroying the window posts the quit", {GX_WM_DESTROY, 0, 0}, {}, {GX_WM_QUIT}},
        {"closing: no listener refuses, the window goes", {GX_WM_CLOSE, 0, 0}, {"Close"}, {GX_WM_DESTROY}},
    };
    for (const Case& c : kCases) {
        // Without this, a case would also see the events of the cases before it.
        t.journal.clear();
        t.core.WndProc(c.message);
        EXPECT_EQ(t.journal, c.events) << c.what;
        // Checked even where nothing is expected, so a message that posts something by surprise
        // fails its case.
        EXPECT_EQ(GxCoreTestTakeMessages(), c.posted) << c.what;
    }

    // With the pointer on the window the notch goes to the listeners.
    GxTestPointerAt(*t.core.GetMainWindow(), 100, 100);
    t.journal.clear();
    // The same message went nowhere in the table: the handler takes the cursor's position and not
    // the one in lParam. The journal shows the high word of wParam, -120, and then the low word
    // with the keys, 8 for Control.
    t.core.WndProc({GX_WM_MOUSEWHEEL, GxSysMakeWParam(GX_MK_CONTROL, -120), GxSysMakeLParam(100, 100)});
    EXPECT_EQ(t.journal, GxCoreJournal{"Wheel(-120,8)"}) << "a wheel notch down with Control";

    // A non-zero answer from OnWindowClose skips RequestQuit, so the GX_WM_DESTROY seen in the
    // table's last case is not posted.
    t.scene->m_CloseResult = 1;
    t.journal.clear();
    t.core.WndProc({GX_WM_CLOSE, 0, 0});
    EXPECT_EQ(t.journal, GxCoreJournal{"Close"});
    EXPECT_TRUE(GxCoreTestTakeMessages().empty()) << "a listener that refuses keeps the program running";
}

// No window is created: these three messages are handled without one.
TEST(GxCoreWindowTest, ActivationFlagCursorAndWindowMovesFollowTheirMessages) {
    GxBareCore t;
    EXPECT_FALSE(t.core.IsWindowActive());
    // Activation by a click has another non-zero wParam than GX_WA_ACTIVE; WndProc takes anything
    // but zero as active.
    t.core.WndProc({GX_WM_ACTIVATE, GX_WA_CLICKACTIVE, 0});
    EXPECT_TRUE(t.core.IsWindowActive());
    t.core.WndProc({GX_WM_ACTIVATE, GX_WA_INACTIVE, 0});
    EXPECT_FALSE(t.core.IsWindowActive());

    // A cursor chosen for the picture viewer lasts until the next WM_SETCURSOR.
    for (int32_t kind : {0, 2, 3, 4, 5, 6, 7}) {
        // Kind 1 is left out because it is the arrow itself. Kinds 0 and 7 both fall to the
        // default, which hides the cursor.
        GxSetMouseCursor(kind);
        EXPECT_NE(GxSysGetCursorShape(), GxSysCursorShape::Arrow) << kind;
        // The result is 1 here, where the other messages return 0.
        EXPECT_EQ(t.core.WndProc({GX_WM_SETCURSOR, 0, GxSysMakeLParam(GX_HTCLIENT, GX_WM_MOUSEMOVE)}), 1);
        EXPECT_EQ(GxSysGetCursorShape(), GxSysCursorShape::Arrow) << kind;
    }
    GxSetMouseCursor(0);
    EXPECT_EQ(GxSysGetCursorShape(), GxSysCursorShape::Hidden);
    // The shape outlives this test, so the arrow is put back after the hidden cursor.
    GxSetMouseCursor(1);

    // Moving the window forgets the time it took: the next frame runs one step.
    GxFrameTimer& timer = t.core.GetFrameTimer();
    // Both values differ from what Reset leaves, one step and a frame time of 0, so the checks
    // below can't pass without it.
    timer.SetSteps(7);
    timer.SetFrameTime(99);
    t.core.WndProc({GX_WM_WINDOWPOSCHANGED, 0, 0});
    EXPECT_EQ(timer.GetSteps(), 1);
    EXPECT_EQ(timer.GetFrameTime(), 0);
}

// The starting value 7 shows that a failed mapping leaves the caller's position untouched.
TEST(GxCoreWindowTest, ClientPositionsMapOntoTheLogicalScreen) {
    GxBareCore t;
    GxVector2 pos(7.0f, 7.0f);
    // No window (or a minimised one): no client area, no position; nothing is delivered.
    EXPECT_FALSE(t.core.ClientToLogicalPos(10, 10, &pos));
    EXPECT_EQ(pos.x, 7.0f);
    t.core.WndProc({GX_WM_MOUSEMOVE, 0, GxSysMakeLParam(10, 10)});
    t.core.WndProc({GX_WM_LBUTTONDOWN, 0, GxSysMakeLParam(10, 10)});
    EXPECT_TRUE(t.journal.empty());
    // The press sets the capture before it tries to map the position, so it is released by hand
    // even though no listener was called.
    GxSysReleaseCapture();

    MakeHalfSizeWindow(t.core);
    ASSERT_TRUE(t.core.ClientToLogicalPos(320, 180, &pos));
    EXPECT_FLOAT_EQ(pos.x, 640.0f);
    EXPECT_FLOAT_EQ(pos.y, 360.0f);
}

// Only the user's settings ask for full screen here, not the device's, so ClientToLogicalPos skips
// the display fit. With m_ScreenMode and m_ScreenFix both set it takes x and y as back-buffer
// pixels; otherwise it scales by the client area.
TEST(GxCoreWindowTest, LetterboxedFullScreenMapsTheBordersOutsideTheScreen) {
    GxBareCore t;
    MakeHalfSizeWindow(t.core);
    GxUserConfigBase& user = *t.core.CreateUserConfig();
    // A full-screen back buffer of 1920x1200 holds the picture at 1.5 times,
    // with 60 lines of border above and below.
    GxGraphicsState& state = GxGraphics::State();
    state.backBufferWidth = 1920;
    state.backBufferHeight = 1200;
    // Derives scale and offset from the size just set: 1920/1280 = 1.5 is smaller than 1200/720,
    // so the picture is 1080 lines high and (1200 - 1080) / 2 = 60 remain on each side.
    GxGraphics::UpdateViewScale();
    ASSERT_FLOAT_EQ(state.viewOffsetY, 60.0f);
    ASSERT_FLOAT_EQ(state.viewScaleX, 1.5f);

    struct Case {
        int32_t screenMode, screenFix, x, y;
        float expectedX, expectedY;
    };
    // For the top border, x is 300 / 1.5 = 200 and y is (30 - 60) / 1.5 = -20. Border positions
    // are not clamped.
    const Case kCases[] = {
        {1, 1, 960, 600, 640.0f, 360.0f},     // the centre
        {1, 1, 300, 30, 200.0f, -20.0f},      // the top border: above the screen, as it is
        {1, 1, 1920, 1170, 1280.0f, 740.0f},  // the bottom border: below it
        {1, 0, 320, 180, 640.0f, 360.0f},     // not fixed: the client area (640x360) maps
        {0, 1, 320, 180, 640.0f, 360.0f},     // a window: the same
    };
    for (const Case& c : kCases) {
        user.m_ScreenMode = c.screenMode;
        user.m_ScreenFix = c.screenFix;
        GxVector2 pos;
        ASSERT_TRUE(t.core.ClientToLogicalPos(c.x, c.y, &pos));
        EXPECT_NEAR(pos.x, c.expectedX, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(pos.y, c.expectedY, 0.01f) << c.x << "," << c.y;
    }
    state = GxGraphicsState{};
}

// Full screen on a display of another shape: the 1280x720 back buffer is
// shown fitted into a 1024x768 display, 1024x576 with 96 lines of bar above
// and below; positions map back through the same fit.
TEST(GxCoreWindowTest, FullScreenOnAnotherDisplayMapsThroughTheFit) {
    GxBareCore t;
    GxGraphics::Settings() = GxGraphicsSettings{};
    ASSERT_TRUE(t.core.CreateMainWindow());
    GxGpuPlaceWindow(t.core.GetMainWindowHandle(), true, 1024, 768, false);
    GxUserConfigBase& user = *t.core.CreateUserConfig();
    // The fit is used only if this is set and the device shows full screen too, which needs both
    // the screenMode in the settings and windowed = false in that mode's parameters.
    user.m_ScreenMode = 1;
    GxGraphicsState& state = GxGraphics::State();
    state.presentParams[SCRMODE_FULLSCREEN].windowed = false;
    state.presentParams[SCRMODE_FULLSCREEN].backBufferWidth = 1280;
    state.presentParams[SCRMODE_FULLSCREEN].backBufferHeight = 720;
    GxGraphics::Settings().screenMode = SCRMODE_FULLSCREEN;
    state.backBufferWidth = 1280;
    state.backBufferHeight = 720;
    // The back buffer has the logical size, so the scale is 1 and the offset 0, and the results
    // depend on the display fit alone.
    GxGraphics::UpdateViewScale();

    struct Case {
        int32_t screenFix, x, y;
        float expectedX, expectedY;
    };
    // For the top bar, x is 256 * 1280 / 1024 = 320 and y is (40 - 96) * 720 / 576 = -70. The last
    // row passes through the same branch, which is chosen before m_ScreenFix is looked at.
    const Case kCases[] = {
        {0, 512, 384, 640.0f, 360.0f},    // the centre
        {0, 0, 96, 0.0f, 0.0f},           // the picture's top-left corner
        {0, 1024, 672, 1280.0f, 720.0f},  // its bottom-right corner
        {0, 256, 40, 320.0f, -70.0f},     // the top bar: above the screen
        {1, 512, 384, 640.0f, 360.0f},    // the fixed size maps the same
    };
    for (const Case& c : kCases) {
        user.m_ScreenFix = c.screenFix;
        GxVector2 pos;
        ASSERT_TRUE(t.core.ClientToLogicalPos(c.x, c.y, &pos));
        EXPECT_NEAR(pos.x, c.expectedX, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(pos.y, c.expectedY, 0.01f) << c.x << "," << c.y;
    }
    // The settings go back as well as the state, or the device would still count as full screen in
    // later tests.
    GxGraphics::Settings() = GxGraphicsSettings{};
    state = GxGraphicsState{};
}

TEST(GxCoreWindowTest, ScreenModeRequestsFollowTheUserSettings) {
    GxBareCore t;
    GxGraphicsState& state = GxGraphics::State();
    // The three modes differ in size or format, so a request built from the wrong entry shows:
    // window and fixed full screen share 1280x720 but not the format.
    state.presentParams[SCRMODE_WINDOW].backBufferWidth = 1280;
    state.presentParams[SCRMODE_WINDOW].backBufferHeight = 720;
    state.presentParams[SCRMODE_WINDOW].backBufferFormat = GxGpuFormat::X8R8G8B8;
    state.presentParams[SCRMODE_FULLSCREEN].backBufferWidth = 1920;
    state.presentParams[SCRMODE_FULLSCREEN].backBufferHeight = 1080;
    state.presentParams[SCRMODE_FULLSCREEN].backBufferFormat = GxGpuFormat::X8R8G8B8;
    state.presentParams[SCRMODE_FULLSCREENFIXED].backBufferWidth = 1280;
    state.presentParams[SCRMODE_FULLSCREENFIXED].backBufferHeight = 720;
    state.presentParams[SCRMODE_FULLSCREENFIXED].backBufferFormat = GxGpuFormat::A8R8G8B8;
    const auto x8 = static_cast<int32_t>(GxGpuFormat::X8R8G8B8);
    const auto a8 = static_cast<int32_t>(GxGpuFormat::A8R8G8B8);

    struct Case {
        bool fullScreen;
        int32_t windowSize, screenFix;
        bool vsync;
        int32_t mode, windowWidth, windowHeight, backWidth, backHeight, format, interval;
    };
    // The percentage scales the window and not the back buffer: 75 gives 1280 * 75 / 100 = 960 by
    // 540 over a 1280x720 back buffer. In full screen it is ignored, as the 80 in the last row
    // shows, and m_ScreenFix picks the mode.
    const Case kCases[] = {
        {false, 100, 1, true, SCRMODE_WINDOW, 1280, 720, 1280, 720, x8, 1},
        {false, 0, 1, true, SCRMODE_WINDOW, 1280, 720, 1280, 720, x8, 1},  // 0 % is 100 %
        {false, 150, 0, false, SCRMODE_WINDOW, 1920, 1080, 1280, 720, x8, 0},
        {false, 75, 1, true, SCRMODE_WINDOW, 960, 540, 1280, 720, x8, 1},
        {true, 100, 0, true, SCRMODE_FULLSCREEN, 1920, 1080, 1920, 1080, x8, 1},
        {true, 80, 1, false, SCRMODE_FULLSCREENFIXED, 1280, 720, 1280, 720, a8, 0},
    };
    GxUserConfigBase& user = *t.core.CreateUserConfig();
    for (const Case& c : kCases) {
        user.m_WindowModeSize = c.windowSize;
        user.m_ScreenFix = c.screenFix;
        user.m_WaitVSYNC = c.vsync;
        // A new request for each case, so no field can pass on a value left by the case before.
        GxScreenModeRequest request;
        EXPECT_EQ(GxBuildScreenModeRequest(c.fullScreen, &request), c.mode);
        EXPECT_EQ(request.windowWidth, c.windowWidth);
        EXPECT_EQ(request.windowHeight, c.windowHeight);
        EXPECT_EQ(request.backBufferWidth, c.backWidth);
        EXPECT_EQ(request.backBufferHeight, c.backHeight);
        EXPECT_EQ(request.backBufferFormat, c.format);
        EXPECT_EQ(request.presentInterval, c.interval);
        EXPECT_EQ(request.lockable, -1);
        EXPECT_EQ(request.multiSampleMode, -1);
    }
    state = GxGraphicsState{};
}

// The expected text is a literal and must change with the project version. It also needs the three
// GX_VERSION macros defined in the build of GxCore, as GetVersionString returns an empty string
// without them.
TEST(GxCoreWindowTest, VersionComesFromTheProjectVersion) {
    // The build's version 0.1.0, shown as major "." minor and patch run together.
    EXPECT_EQ(GxCore::GetVersionString(), u"0.10");
}

}  // namespace
