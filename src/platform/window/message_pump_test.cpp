#include "platform/window/message_pump.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(GxSysMessagePumpTest, EventsArriveAsMessagesBehindPostedOnes) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    GxSysMessagePump pump;
    GxSysWindowMessage m;
    while (pump.PeekMessage(m)) {
    }
    pump.PostMessage({GX_WM_DESTROY, 0, 0});

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    key.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    pump.PumpEvents();
    pump.PostQuitMessage(3);

    ASSERT_TRUE(pump.PeekMessage(m));
    EXPECT_EQ(m.m_Message, GX_WM_DESTROY);
    ASSERT_TRUE(pump.PeekMessage(m));
    EXPECT_EQ(m.m_Message, 0x100u);
    EXPECT_EQ(m.m_WParam, 0x1Bu);
    ASSERT_TRUE(pump.PeekMessage(m));
    EXPECT_EQ(m.m_Message, GX_WM_DESTROY) << "a signal's quit event ends the run without the close question";
    ASSERT_TRUE(pump.PeekMessage(m));
    EXPECT_EQ(m.m_Message, 0x12u);
    EXPECT_EQ(m.m_WParam, 3u);
    EXPECT_FALSE(pump.PeekMessage(m));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
