// A lost X display, on a real X server (an Xvfb of the test's own) that ends
// under a program with a window: the program ends at once with the status its
// keeper gives, after the keeper ran once, and runs no exit handler (the one
// here closes the window on the dead connection, as the player's core does,
// and would wait there for ever). Each run is a process of its own (a death
// test): the end is the process's, and the video driver is chosen once per
// process.
#include "platform/window/x_display_lost.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/window/message_pump.h"
#include "platform/window/pump_wake_internal.h"
#include "platform/window/video_internal.h"
#include "support/platform/temp_folder.h"
#include "support/platform/test_x_server.h"

namespace {

constexpr int kKeptStatus = 7;
// Where the keeper of the test's process writes, named by the test's own
// process to the death test's (which inherits its environment).
constexpr char kKeptRecordVariable[] = "GX_TEST_DISPLAY_LOST_RECORD";

std::thread::id g_LostMainThread;

// One line per call, read by the test once the process has ended.
GxSysDisplayLostEnd KeepARecord(bool endAsked) {
    std::ofstream(std::getenv(kKeptRecordVariable), std::ios::app)
        << "kept; end asked: " << (endAsked ? "yes" : "no")
        << "; on the main thread: " << (std::this_thread::get_id() == g_LostMainThread ? "yes" : "no")
        << "\n";
    return {kKeptStatus, "the test's record"};
}

SDL_Window* g_LostWindow = nullptr;

// As the player's core closes its window when the process exits.
void CloseTheWindowAtExit() {
    if (g_LostWindow != nullptr) SDL_DestroyWindow(g_LostWindow);
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::_Exit(2);
}

// How the program stands when its server ends.
enum class LostWhile : uint8_t {
    Waiting,                 // the main thread waits for events
    WaitingAfterSigterm,     // the same, after a SIGTERM came
    AnotherThreadDrawsAlone  // only another thread's connection is in use
};

// A program with a window on a server of its own, which ends under it. Ends
// with the keeper's status; a failure to set up ends with 2 and says why; a
// program that does not end is ended by SIGALRM.
[[noreturn]] void LoseTheDisplay(LostWhile state) {
    alarm(60);
    g_LostMainThread = std::this_thread::get_id();
    GxTestXServer server;
    if (server.Display().empty()) Fail("Xvfb did not start (tools/setup.sh installs it)");
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    if (!GxSysStartVideo(&error) || std::string("x11") != SDL_GetCurrentVideoDriver())
        Fail("no x11 video: " + error);
    g_LostWindow = SDL_CreateWindow("lost", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
    if (g_LostWindow == nullptr) Fail(std::string("no window: ") + SDL_GetError());
    std::atexit(&CloseTheWindowAtExit);
    GxSysSetDisplayLostKeeper(&KeepARecord);
    if (state == LostWhile::AnotherThreadDrawsAlone) {
        // A connection of the other thread's own, waiting for an event until
        // it breaks; the main thread sleeps outside X and never meets the loss.
        void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        auto openDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
        auto nextEvent = reinterpret_cast<int (*)(void*, long*)>(dlsym(xlib, "XNextEvent"));
        void* display = openDisplay && nextEvent ? openDisplay(server.Display().c_str()) : nullptr;
        if (display == nullptr) Fail("no Xlib connection");
        std::thread([display, nextEvent] {
            long event[24];  // an XEvent
            for (;;) nextEvent(display, event);
        }).detach();
        server.End();
        for (;;) pause();
    }
    if (state == LostWhile::WaitingAfterSigterm) {
        GxSysWrapTerminationSignals();
        raise(SIGTERM);
    }
    std::thread([&server] { server.End(); }).detach();
    GxSysMessagePump& pump = GxSysGetMessagePump();
    for (;;) {
        pump.WaitForWaiting(60'000);
        GxSysWindowMessage message;
        while (pump.PeekMessage(message)) {
        }
    }
}

TEST(XDisplayLostDeathTest, TheProgramEndsAtOnceWithItsKeepersStatusAfterItKeptOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<GxTestTempFolder> folder;
    if (std::getenv(kKeptRecordVariable) == nullptr) {
        folder.emplace();
        setenv(kKeptRecordVariable, (folder->Native() / "kept.txt").c_str(), 1);
    }
    const std::string record = std::getenv(kKeptRecordVariable);
    struct Case {
        const char* name;
        LostWhile state;
        const char* kept;
    };
    const Case cases[] = {
        {"waiting for events", LostWhile::Waiting, "kept; end asked: no; on the main thread: yes\n"},
        {"waiting after a SIGTERM", LostWhile::WaitingAfterSigterm,
         "kept; end asked: yes; on the main thread: yes\n"},
        // The main thread never comes: the thread that met the loss ends the
        // program itself, after waiting for it.
        {"with another thread's connection alone", LostWhile::AnotherThreadDrawsAlone,
         "kept; end asked: no; on the main thread: no\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(record.c_str());
        EXPECT_EXIT(LoseTheDisplay(c.state), testing::ExitedWithCode(kKeptStatus),
                    "X display :[0-9]+ lost, the program ends with status 7: the test's record");
        std::ostringstream kept;
        kept << std::ifstream(record).rdbuf();
        EXPECT_EQ(c.kept, kept.str());
    }
    unsetenv(kKeptRecordVariable);
}

}  // namespace
