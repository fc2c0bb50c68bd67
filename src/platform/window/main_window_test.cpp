#include "platform/window/main_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/gpu/gpu_window.h"
#include "platform/window/cursor.h"
#include "platform/window/cursor_internal.h"
#include "platform/window/message_pump.h"

namespace {

TEST(SysMainWindowTest, FramedWindowHasItsClientSizeCaptionAndCentre) {
    GxSysWindowDesc desc;
    desc.caption = u"ゲーム demo";
    desc.clientWidth = 320;
    desc.clientHeight = 200;
    desc.hidden = true;
    std::string error;
    auto window = GxSysWindow::Create(desc, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_NE(window->Handle(), nullptr);
    EXPECT_FALSE(window->IsShown());

    int32_t w = 0;
    int32_t h = 0;
    window->GetClientSize(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(window->GetCaption(), u"ゲーム demo");
    window->SetCaption(u"demo FPS 60.00/60");
    EXPECT_EQ(window->GetCaption(), u"demo FPS 60.00/60");

    const GxGpuWindowPlacement screen = GxGpuGetDisplayBounds(window->Handle());
    const GxGpuWindowPlacement placed = GxGpuGetWindowPlacement(window->Handle());
    EXPECT_EQ(placed.x, screen.x + screen.width / 2 - 160);
    EXPECT_EQ(placed.y, screen.y + screen.height / 2 - 100);

    // Screen positions become client positions by the window's origin.
    int32_t x = placed.x + 7;
    int32_t y = placed.y + 9;
    window->ScreenToClient(&x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);

    const uint32_t icon[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x00000000};
    window->SetIcon(icon, 2, 2);
    window->SetIcon(nullptr, 2, 2);  // nothing to set: ignored
    window->SetTopmost(true);
    window->Show();
    EXPECT_TRUE(window->IsShown());
    EXPECT_FALSE(window->IsMinimized());
}

TEST(SysMainWindowTest, EmptyClientSizeIsRefused) {
    GxSysWindowDesc desc;
    desc.clientWidth = 0;
    std::string error;
    EXPECT_EQ(GxSysWindow::Create(desc, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(SysCursorTest, ShapeAndCaptureAreKeptUntilChanged) {
    GxSysWindowDesc desc;
    desc.hidden = true;
    auto window = GxSysWindow::Create(desc);
    ASSERT_NE(window, nullptr);

    for (GxSysCursorShape shape :
         {GxSysCursorShape::Cross, GxSysCursorShape::Move, GxSysCursorShape::SizeNS, GxSysCursorShape::SizeWE,
          GxSysCursorShape::No, GxSysCursorShape::Hidden, GxSysCursorShape::Arrow}) {
        GxSysSetCursorShape(shape);
        EXPECT_EQ(GxSysGetCursorShape(), shape);
    }

    EXPECT_EQ(GxSysGetCapture(), nullptr);
    GxSysSetCapture(window->Handle());
    EXPECT_EQ(GxSysGetCapture(), window->Handle());
    GxSysReleaseCapture();
    EXPECT_EQ(GxSysGetCapture(), nullptr);
}

// A hidden window for the cursor's tests, and its events pushed through the
// message pump as the window system delivers them.
struct CursorWindow {
    CursorWindow() {
        GxSysWindowDesc desc;
        desc.hidden = true;
        window = GxSysWindow::Create(desc);
        if (window) id = SDL_GetWindowID(reinterpret_cast<SDL_Window*>(window->Handle()));
    }
    void Push(SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        GxSysWindowMessage m;
        while (GxSysGetMessagePump().PeekMessage(m)) {
        }
    }
    std::unique_ptr<GxSysWindow> window;
    uint32_t id = 0;
};

// The cursor's position comes from the window's own mouse events (as remote
// and synthetic input deliver them), not from the desktop's global state.
TEST(SysCursorTest, PositionFollowsTheWindowsMouseEvents) {
    CursorWindow w;
    ASSERT_NE(w.window, nullptr);
    const uint32_t id = w.id;

    struct Case {
        Uint32 type;
        int32_t x, y;
    };
    for (const Case& c :
         {Case{SDL_MOUSEMOTION, 37, 21}, Case{SDL_MOUSEBUTTONDOWN, 640, 360}, Case{SDL_MOUSEWHEEL, 5, 700}}) {
        SDL_Event e{};
        e.type = c.type;
        if (c.type == SDL_MOUSEMOTION) {
            e.motion.windowID = id;
            e.motion.x = c.x;
            e.motion.y = c.y;
        } else if (c.type == SDL_MOUSEWHEEL) {
            e.wheel.windowID = id;
            e.wheel.y = 1;
            e.wheel.mouseX = c.x;
            e.wheel.mouseY = c.y;
        } else {
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = c.x;
            e.button.y = c.y;
        }
        w.Push(e);
        int32_t x = -1;
        int32_t y = -1;
        ASSERT_TRUE(GxSysGetCursorScreenPos(&x, &y));
        w.window->ScreenToClient(&x, &y);
        EXPECT_EQ(x, c.x) << c.type;
        EXPECT_EQ(y, c.y) << c.type;
    }
}

// A pointer that leaves the window is no longer on it: the last place it was
// seen there is not where it is (a card under it would stay hovered); the
// next move brings it back.
TEST(SysCursorTest, APointerThatLeftTheWindowIsNowhereOnIt) {
    CursorWindow w;
    ASSERT_NE(w.window, nullptr);
    const uint32_t id = w.id;
    const auto push = [&](SDL_Event e) { w.Push(e); };
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = id;
    move.motion.x = 640;
    move.motion.y = 360;
    push(move);
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(GxSysGetPointerInWindow(id, &x, &y));
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.windowID = id;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    push(leave);
    EXPECT_FALSE(GxSysGetPointerInWindow(id, &x, &y));
    EXPECT_FALSE(GxSysGetCursorScreenPos(&x, &y));
    move.motion.x = 12;
    push(move);
    ASSERT_TRUE(GxSysGetCursorScreenPos(&x, &y));
    w.window->ScreenToClient(&x, &y);
    EXPECT_EQ(x, 12);
}

// A move posted for a window no pointer reaches goes the way of the window
// system's own: it places the cursor and arrives as the window's mouse move.
TEST(SysCursorTest, APostedPointerMoveArrivesAsTheWindowsOwnMotion) {
    GxSysWindowDesc desc;
    desc.hidden = true;
    auto window = GxSysWindow::Create(desc);
    ASSERT_NE(window, nullptr);
    GxSysMessagePump& pump = GxSysGetMessagePump();
    GxSysWindowMessage m;
    while (pump.PeekMessage(m)) {
    }
    for (const auto& [x, y] : {std::pair{412, 233}, std::pair{20, 700}}) {
        ASSERT_TRUE(GxSysPostPointerMove(window->Handle(), x, y));
        std::vector<GxSysWindowMessage> moves;
        while (pump.PeekMessage(m)) {
            if (m.m_Message == GX_WM_MOUSEMOVE) moves.push_back(m);
        }
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].m_LParam, GxSysMakeLParam(x, y));
        int32_t cx = -1;
        int32_t cy = -1;
        ASSERT_TRUE(GxSysGetCursorScreenPos(&cx, &cy));
        window->ScreenToClient(&cx, &cy);
        EXPECT_EQ(cx, x);
        EXPECT_EQ(cy, y);
    }
    EXPECT_FALSE(GxSysPostPointerMove(nullptr, 1, 1));
}

}  // namespace
