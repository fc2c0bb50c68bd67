#include "platform/window/message_pump.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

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

// SDL's event wait leaves the marker of a poll cycle in front of the events
// that woke it; they are taken on the first look after it, not one wait later.
TEST(GxSysMessagePumpTest, EventsBehindTheMarkerOfAWaitAreTakenOnTheFirstLook) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    GxSysMessagePump pump;
    GxSysWindowMessage m;
    while (pump.PeekMessage(m)) {
    }
    SDL_WaitEventTimeout(nullptr, 1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    key.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    EXPECT_TRUE(pump.HasWaiting());
    ASSERT_TRUE(pump.PeekMessage(m));
    EXPECT_EQ(m.m_Message, 0x100u);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The wait on the real clock, in either kind, ends at once for an event that
// another thread puts into the queue and for a signal whose handler runs on
// another thread: far inside its timeout, with the event or the wake.
class GxSysMessagePumpWaitTest : public testing::TestWithParam<GxSysPumpWait> {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        m_Pump.SetWaitKind(GetParam());
        GxSysWindowMessage m;
        while (m_Pump.PeekMessage(m)) {
        }
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Waits up to a minute while `other` runs on its own thread; the seconds the wait took.
    double TimedWait(const std::function<void()>& other, bool* came) {
        const auto start = std::chrono::steady_clock::now();
        std::thread thread(other);
        *came = m_Pump.WaitForWaiting(60'000);
        thread.join();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    GxSysMessagePump m_Pump;
};

// The other thread gives the wait a moment to block first (a wake before it
// blocks must end it as well, so the test holds either way).
void LetTheWaitBlock() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_P(GxSysMessagePumpWaitTest, AnEventFromAnotherThreadEndsTheWaitAtOnce) {
    bool came = false;
    const double seconds = TimedWait(
        [] {
            LetTheWaitBlock();
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.scancode = SDL_SCANCODE_LEFT;
            key.key.keysym.sym = SDLK_LEFT;
            SDL_PushEvent(&key);
        },
        &came);
    EXPECT_TRUE(came);
    EXPECT_LT(seconds, 30.0) << "woken by the event, not by the timeout";
    GxSysWindowMessage m;
    ASSERT_TRUE(m_Pump.PeekMessage(m));
    EXPECT_EQ(m.m_Message, 0x100u);
    EXPECT_EQ(m.m_WParam, 0x25u);
}

std::atomic<int> g_Terms{0};

TEST_P(GxSysMessagePumpWaitTest, ASignalHandledOnAnotherThreadEndsTheWaitAtOnce) {
    // A handler of the program's own that only counts, as a signal handler may.
    struct sigaction counting {};
    counting.sa_handler = [](int) { ++g_Terms; };
    sigemptyset(&counting.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGTERM, &counting, &previous), 0);
    g_Terms = 0;
    bool came = false;
    const double seconds = TimedWait(
        [] {
            LetTheWaitBlock();
            pthread_kill(pthread_self(), SIGTERM);
        },
        &came);
    sigaction(SIGTERM, &previous, nullptr);
    EXPECT_EQ(g_Terms.load(), 1) << "the handler ran once";
    EXPECT_TRUE(came);
    EXPECT_LT(seconds, 30.0) << "woken by the signal, not by the timeout";
}

TEST_P(GxSysMessagePumpWaitTest, AWakeBeforeTheWaitEndsItAtOnce) {
    GxSysWakeMessagePump();
    bool came = false;
    const double seconds = TimedWait([] {}, &came);
    EXPECT_TRUE(came);
    EXPECT_LT(seconds, 30.0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GxSysMessagePumpWaitTest,
                         testing::Values(GxSysPumpWait::WindowSystem, GxSysPumpWait::OwnCounter),
                         [](const testing::TestParamInfo<GxSysPumpWait>& info) {
                             return info.param == GxSysPumpWait::WindowSystem ? "WindowSystem" : "OwnCounter";
                         });

}  // namespace
