#include "platform/sys/message_box.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font/font_face.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_message.h"
#include "platform/sys/message_box_internal.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"
#include "platform/window/pump_wake_internal.h"
#include "platform/window/video_internal.h"
#include "support/platform/gpu_test_device.h"
#include "support/platform/sdl_test_events.h"

namespace {

// The tests run on the offscreen video driver, as a headless run does: a box
// there would wait for a click no one can give, so none is opened and the
// caller is told, whatever display the machine has.
TEST(GxSysMessageBoxTest, NoBoxIsOpenedWhereNoOneCanAnswerIt) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    ASSERT_NE(driver, nullptr);
    ASSERT_STREQ(driver, "offscreen");
    EXPECT_EQ(GxSysMessageBox(u"Headless", u"no one sees this box"), kGxSysMessageBoxNotShown);
}

TEST(GxSysMessageBoxTest, AHookReceivesTheBox) {
    GxWString seen;
    GxSysSetMessageBoxHook([&](const GxWString& caption, const GxWString& text) {
        seen = caption + u"|" + text;
        return kGxSysMessageBoxOk;
    });
    EXPECT_EQ(GxSysMessageBox(u"c", u"t"), kGxSysMessageBoxOk);
    GxSysSetMessageBoxHook(nullptr);
    EXPECT_EQ(seen, u"c|t");
}

std::unique_ptr<GxSysFontFace> BoxFace() {
    const std::string family = kGxSysDefaultFontFamily;
    return GxSysFontFace::Open(GxWString(family.begin(), family.end()), 20);
}

// Dark pixels (the text's ink) in a rectangle of the picture.
int Ink(const GxSysMessageBoxPicture& p, int x, int y, int w, int h) {
    int ink = 0;
    for (int row = y; row < y + h && row < p.height; ++row)
        for (int col = x; col < x + w && col < p.width; ++col)
            ink += (p.pixels[static_cast<size_t>(row * p.width + col)] & 0xFF) < 0x80 ? 1 : 0;
    return ink;
}

// The box draws its text with the game's fonts, Chinese and Japanese
// included: every line has ink, lines break at the text's breaks and wrap
// before the box grows past its width, and the OK button sits centred under them.
TEST(GxSysMessageBoxTest, TheBoxDrawsItsTextInLinesWithTheGamesFontsAndAnOkButtonUnderThem) {
    std::unique_ptr<GxSysFontFace> face = BoxFace();
    ASSERT_NE(face, nullptr);
    const struct {
        const char16_t* text;
        int lines;
    } cases[] = {
        {u"存档文件夹 [gxplayer_demo_SAVE] 已创建。", 1},
        {u"游戏运行中。\n第二行", 2},
        {u"one\r\ntwo\nthree", 3},
        {u"システム設定ファイルの読み込みに失敗しました。考えられる原因は以下の通りです。"
         u"ウイルス対策ソフトによって動作がブロックされている。インストールが正しく行われていない。",
         3},
        {u"a long line of Latin words that the box wraps at its spaces rather than in the middle of a word",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const GxSysMessageBoxPicture p = GxSysDrawMessageBox(*face, c.text);
        EXPECT_EQ(p.lines, c.lines);
        EXPECT_LE(p.width, GxSysMessageBoxPicture::kMaxWidth);
        ASSERT_EQ(p.pixels.size(), static_cast<size_t>(p.width * p.height));
        for (int line = 0; line < p.lines; ++line)
            EXPECT_GT(Ink(p, 0, 18 + line * 26, p.width, 26), 20) << line;
        EXPECT_LE(std::abs(p.width - (p.buttonX * 2 + p.buttonWidth)), 1) << "centred";
        EXPECT_GT(p.buttonY, 18 + (p.lines - 1) * 26 + 20) << "under the text";
        EXPECT_LE(p.buttonY + p.buttonHeight, p.height);
        EXPECT_GT(Ink(p, p.buttonX + 2, p.buttonY + 2, p.buttonWidth - 4, p.buttonHeight - 4), 10)
            << "its label";
        EXPECT_TRUE(p.IsOnButton(p.buttonX + 1, p.buttonY + 1));
        EXPECT_FALSE(p.IsOnButton(p.buttonX - 1, p.buttonY + 1));
    }
    // The box's text itself: each of its Chinese characters renders.
    GxSysGlyphBitmap glyph;
    for (char32_t code : U"存档文件夹已创建游戏运行中") {
        if (code) EXPECT_TRUE(face->RenderGlyph(code, &glyph)) << static_cast<uint32_t>(code);
    }
}

// The box's window takes its answer from Return, Escape, or a click on its
// button (a click beside it is no answer), and leaves the program's own
// events in the queue.
TEST(GxSysMessageBoxTest, TheWindowWaitsForItsAnswerAndLeavesOtherEventsQueued) {
    std::string error;
    ASSERT_TRUE(GxSysStartVideo(&error)) << error;
    std::unique_ptr<GxSysFontFace> face = BoxFace();
    ASSERT_NE(face, nullptr);
    const GxSysMessageBoxPicture p = GxSysDrawMessageBox(*face, u"存档文件夹 [SAVE] 已创建。");
    const Uint32 kProgramsOwn = SDL_RegisterEvents(1);
    auto key = [](uint32_t id, SDL_Keycode sym) {
        SDL_Event e = GxTestKeyEvent(SDL_KEYDOWN, SDL_GetScancodeFromKey(sym), sym);
        e.key.windowID = id;
        SDL_PushEvent(&e);
    };
    auto click = [](uint32_t id, int x, int y) {
        SDL_Event e = GxTestButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
        e.button.windowID = id;
        SDL_PushEvent(&e);
    };
    const struct {
        const char* what;
        std::function<void(uint32_t)> input;
    } cases[] = {
        {"Return", [&](uint32_t id) { key(id, SDLK_RETURN); }},
        {"Escape after a letter", [&](uint32_t id) { key(id, SDLK_a), key(id, SDLK_ESCAPE); }},
        {"a click on the button after one beside it",
         [&](uint32_t id) {
             click(id, p.buttonX - 5, p.buttonY + 5);
             click(id, p.buttonX + p.buttonWidth / 2, p.buttonY + p.buttonHeight / 2);
         }},
        {"the program's key, then Return",
         [&](uint32_t id) {
             key(id + 1000, SDLK_RETURN);
             SDL_Event own{};
             own.type = kProgramsOwn;
             SDL_PushEvent(&own);
             key(id, SDLK_RETURN);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        uint32_t shownId = 0;
        EXPECT_EQ(GxSysRunMessageBoxWindow(u"Box", u"存档文件夹 [SAVE] 已创建。",
                                           [&](uint32_t id) {
                                               shownId = id;
                                               c.input(id);
                                           }),
                  kGxSysMessageBoxOk);
        EXPECT_NE(shownId, 0u);
    }
    // The last case's events of the program are back in the queue.
    int programs = 0;
    int otherKeys = 0;
    SDL_Event events[16];
    const int queued = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < queued; ++i) {
        programs += events[i].type == kProgramsOwn ? 1 : 0;
        otherKeys += events[i].type == SDL_KEYDOWN ? 1 : 0;
    }
    EXPECT_EQ(programs, 1);
    EXPECT_EQ(otherKeys, 1);
}

// A box shown while the game runs (a damaged table found after its window
// is up): once it is answered the game's device draws on in its own OpenGL
// context, which is current again, and a frame reads back as drawn.
TEST(GxSysMessageBoxTest, TheGameDrawsOnInItsOwnContextAfterABox) {
    std::unique_ptr<GxGpuTestDevice> game = GxGpuTestDevice::Create(64, 64);
    ASSERT_NE(game, nullptr);
    const SDL_GLContext context = SDL_GL_GetCurrentContext();
    ASSERT_NE(context, nullptr);
    std::vector<std::string> errors;
    GxGpuSetMessageHook([&](GxGpuMessageLevel level, std::string_view text) {
        if (level == GxGpuMessageLevel::Error) errors.emplace_back(text);
    });
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(GxSysRunMessageBoxWindow(u"gxplayer demo", u"游戏文件 [data/db_cgmode.txt] 已损坏。",
                                       [](uint32_t id) {
                                           SDL_Event e =
                                               GxTestKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
                                           e.key.windowID = id;
                                           SDL_PushEvent(&e);
                                       }),
              kGxSysMessageBoxOk);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context);
    GxGpuDevice& device = game->Device();
    GxGpuRef<GxGpuSurface> back;
    ASSERT_EQ(device.GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out()), kGxGpuOk);
    ASSERT_EQ(device.SetRenderTarget(0, back.Get()), kGxGpuOk);
    EXPECT_EQ(device.Clear(0, nullptr, kGxGpuClearTarget, 0xFF336699, 1.0f, 0), kGxGpuOk);
    const std::vector<uint32_t> pixels = game->ReadPixels32(back.Get());
    EXPECT_EQ(device.Present(nullptr, nullptr, nullptr, nullptr), kGxGpuOk);
    GxGpuSetMessageHook(nullptr);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    EXPECT_EQ(pixels[0], 0xFF336699u);
    EXPECT_EQ(pixels[64 * 64 - 1], 0xFF336699u);
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// Return for the box that was just shown.
void AnswerBox(uint32_t id) {
    SDL_Event e = GxTestKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    e.key.windowID = id;
    SDL_PushEvent(&e);
}

// On a video driver without a software surface for a window (SDL's Wayland
// one) the box could show nothing and would wait for ever: it opens nothing
// and says so, so that the caller shows the text another way.
TEST(GxSysMessageBoxTest, ABoxWithoutASurfaceToDrawOnIsNotShownAndWaitsForNothing) {
    std::string error;
    ASSERT_TRUE(GxSysStartVideo(&error)) << error;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    static int asked = 0;
    asked = 0;
    bool shown = false;
    EXPECT_EQ(GxSysRunMessageBoxWindow(
                  u"gxplayer demo", u"游戏文件 [data/db_cgmode.txt] 已损坏。",
                  [&](uint32_t id) {
                      shown = true;
                      AnswerBox(id);  // never left waiting, even where the failure went unseen
                  },
                  [](SDL_Window*) -> SDL_Surface* {
                      ++asked;
                      SDL_SetError("No framebuffer for this window");
                      return nullptr;
                  }),
              kGxSysMessageBoxNotShown);
    EXPECT_GT(asked, 0);
    EXPECT_FALSE(shown);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A box shown while the game's window is up stays above it: a click on the
// game's window does not bury the box the game waits on.
TEST(GxSysMessageBoxTest, ABoxStandsAboveTheGamesWindow) {
    GxSysWindowDesc desc;
    desc.caption = u"gxplayer demo";
    desc.clientWidth = 320;
    desc.clientHeight = 240;
    std::string error;
    std::unique_ptr<GxSysWindow> game = GxSysWindow::Create(desc, &error);
    ASSERT_NE(game, nullptr) << error;
    EXPECT_EQ(GxSysGetShownMainWindow(), game->Handle());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Uint32 flags = 0;
    EXPECT_EQ(GxSysRunMessageBoxWindow(u"gxplayer demo", u"游戏文件 [data/db_cgmode.txt] 已损坏。",
                                       [&](uint32_t id) {
                                           flags = SDL_GetWindowFlags(SDL_GetWindowFromID(id));
                                           AnswerBox(id);
                                       }),
              kGxSysMessageBoxOk);
    EXPECT_NE(flags & SDL_WINDOW_SHOWN, 0u);
    EXPECT_NE(flags & SDL_WINDOW_ALWAYS_ON_TOP, 0u);
    game.reset();
    EXPECT_EQ(GxSysGetShownMainWindow(), nullptr);
}

// A wake of the program from another thread while a box is open is held
// until the box's window is gone (SDL would send it to that window, which may
// be destroyed before it arrives), and then ends the program's wait as before.
TEST(GxSysMessageBoxTest, AWakeFromAnotherThreadWaitsUntilTheBoxIsGone) {
    std::string error;
    ASSERT_TRUE(GxSysStartVideo(&error)) << error;
    GxSysStartSystemWaitWaker();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // An event of the program sent during the box comes back once the box's
    // window is gone: from then on the box is no longer open.
    static Uint32 boxGone = 0;
    if (boxGone == 0) boxGone = SDL_RegisterEvents(1);
    static std::atomic<bool> boxOpen{false};
    static std::atomic<int> wakesWhileOpen{0};
    static std::atomic<int> wakes{0};
    boxOpen = false;
    wakesWhileOpen = 0;
    wakes = 0;
    const SDL_EventFilter watch = [](void*, SDL_Event* event) {
        if (event->type == boxGone) boxOpen = false;
        if (GxSysIsPumpWakeEvent(*event)) {
            ++wakes;
            if (boxOpen) ++wakesWhileOpen;
        }
        return 1;
    };
    SDL_AddEventWatch(watch, nullptr);
    bool held = false;
    EXPECT_EQ(GxSysRunMessageBoxWindow(u"Box", u"存档文件夹 [SAVE] 已创建。",
                                       [&](uint32_t id) {
                                           SDL_Event gone{};
                                           gone.type = boxGone;
                                           SDL_PushEvent(&gone);
                                           boxOpen = true;
                                           GxSysWakeMessagePump();
                                           // The waker has either pushed its event or waits.
                                           const Uint32 deadline = SDL_GetTicks() + 30000;
                                           while (!GxSysSystemWaitWakeHold::IsWakeWaiting() &&
                                                  wakesWhileOpen == 0 && SDL_GetTicks() < deadline)
                                               SDL_Delay(1);
                                           held = GxSysSystemWaitWakeHold::IsWakeWaiting();
                                           AnswerBox(id);
                                       }),
              kGxSysMessageBoxOk);
    EXPECT_FALSE(boxOpen);
    EXPECT_TRUE(held);
    EXPECT_EQ(wakesWhileOpen, 0);
    // Once the box is gone the wake comes.
    const Uint32 deadline = SDL_GetTicks() + 30000;
    while (wakes == 0 && SDL_GetTicks() < deadline) SDL_Delay(1);
    EXPECT_EQ(wakes, 1);
    SDL_DelEventWatch(watch, nullptr);
    GxSysTakePumpWakeRequest();
    GxSysDrainPumpWake();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
