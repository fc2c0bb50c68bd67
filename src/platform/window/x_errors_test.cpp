// X errors: told a few of a kind, then only counted; and, on a real X server
// (an Xvfb of the test's own), an error the server answers a request with is
// told and the program goes on, where Xlib's own handler would end it.
#include "platform/window/x_errors.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/video_internal.h"
#include "support/platform/test_x_server.h"

namespace {

std::vector<std::string> g_Sunk;

void Sink(const std::string& line) {
    g_Sunk.push_back(line);
}

size_t CountOf(const std::vector<std::string>& lines, const std::string& part) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// A request that draws the same error every frame tells it three times, then
// only its count at the 10th, 100th and 1000th; another kind is told on its own.
TEST(XErrorsTest, AFewOfAKindAreToldWholeThenOnlyTheirCount) {
    GxSysXError every;
    every.name = "BadDrawable (invalid Pixmap or Window parameter)";
    every.code = 9;
    every.request = 201;
    every.resource = 0x2a;
    GxSysXError other = every;
    other.request = 202;
    g_Sunk.clear();
    GxSysForgetXErrors();
    GxSysSetXErrorSink(&Sink);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 1000; ++i) {
        GxSysTellXError(every);
        if (i == 500 || i == 501) GxSysTellXError(other);
    }
    const std::string told = testing::internal::GetCapturedStderr();
    GxSysSetXErrorSink(nullptr);

    const std::vector<std::string> whole = {
        "X error, the program goes on: BadDrawable (invalid Pixmap or Window parameter) (error 9, request "
        "201.0, resource 0x2a)",
        "X error, the program goes on: BadDrawable (invalid Pixmap or Window parameter) (error 9, request "
        "201.0, resource 0x2a)",
        "X error, the program goes on: BadDrawable (invalid Pixmap or Window parameter) (error 9, request "
        "201.0, resource 0x2a); more of this kind are only counted",
        "X error, the program goes on: BadDrawable (invalid Pixmap or Window parameter) (error 9, request "
        "201.0): 10 of this kind so far",
        "X error, the program goes on: BadDrawable (invalid Pixmap or Window parameter) (error 9, request "
        "201.0): 100 of this kind so far",
    };
    ASSERT_EQ(8u, g_Sunk.size()) << told;
    EXPECT_EQ(whole, std::vector<std::string>(g_Sunk.begin(), g_Sunk.begin() + 5));
    EXPECT_EQ(2u, CountOf(g_Sunk, "(error 9, request 202.0, resource 0x2a)"));
    EXPECT_EQ(std::string::npos, g_Sunk[6].find("counted"));
    EXPECT_EQ(
        "X error, the program goes on: BadDrawable (invalid Pixmap or Window parameter) (error 9, request "
        "201.0): 1000 of this kind so far",
        g_Sunk[7]);
    // Standard error holds the same lines, each ended.
    std::string lines;
    for (const std::string& line : g_Sunk) lines += line + "\n";
    EXPECT_EQ(lines, told);
}

template <typename F>
F XFunction(void* xlib, const char* name) {
    return reinterpret_cast<F>(dlsym(xlib, name));
}

// A window that does not exist, as a wake-up's window closed meanwhile: the
// server answers BadWindow, which Xlib reads at the sync. True when it was
// told to the sink and the program went on; what went wrong else on standard
// error.
bool AnErrorIsToldAndTheProgramGoesOn() {
    GxTestXServer server;
    if (server.Display().empty()) {
        std::fprintf(stderr, "Xvfb did not start (tools/setup.sh installs it)\n");
        return false;
    }
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    if (!GxSysStartVideo(&error) || std::string("x11") != SDL_GetCurrentVideoDriver()) {
        std::fprintf(stderr, "no x11 video: %s\n", error.c_str());
        return false;
    }
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    auto openDisplay = XFunction<void* (*)(const char*)>(xlib, "XOpenDisplay");
    auto map = XFunction<int (*)(void*, unsigned long)>(xlib, "XMapWindow");
    auto sync = XFunction<int (*)(void*, int)>(xlib, "XSync");
    auto closeDisplay = XFunction<int (*)(void*)>(xlib, "XCloseDisplay");
    void* display = xlib && openDisplay ? openDisplay(server.Display().c_str()) : nullptr;
    if (!display || !map || !sync || !closeDisplay) {
        std::fprintf(stderr, "no Xlib connection\n");
        return false;
    }
    g_Sunk.clear();
    GxSysForgetXErrors();
    GxSysSetXErrorSink(&Sink);
    map(display, 0x1fffffUL);
    sync(display, 0);
    GxSysSetXErrorSink(nullptr);
    closeDisplay(display);
    dlclose(xlib);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const std::string told = "X error, the program goes on: BadWindow";
    if (g_Sunk.size() != 1 || g_Sunk[0].compare(0, told.size(), told) != 0 ||
        g_Sunk[0].find("(error 3, request 8.0, resource 0x1fffff)") == std::string::npos) {
        std::fprintf(stderr, "told %zu lines, not the map's BadWindow\n", g_Sunk.size());
        return false;
    }
    return true;
}

// In a process of its own: the video driver is chosen once per process, and
// a test program run whole has taken the offscreen one before this test.
TEST(XErrorsDeathTest, AnErrorTheServerAnswersIsToldAndTheProgramGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(AnErrorIsToldAndTheProgramGoesOn() ? 0 : 2), testing::ExitedWithCode(0),
                "X error, the program goes on: BadWindow");
}

}  // namespace
