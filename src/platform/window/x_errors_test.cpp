// On a real X server (an Xvfb of the test's own), an error the server
// answers a request with is told on the error stream and the program goes
// on: Xlib's own handler would end the process there.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/window/video_internal.h"

namespace {

// Xvfb on a free display number, ended with the object.
class TestXServer {
public:
    TestXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_Pid = fork();
        if (m_Pid == 0) {
            // Ends with the test, whichever way the test ends; says nothing on
            // the test's streams, which its runner waits to see closed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display's number and a newline once it takes clients.
        char c = 0;
        while (m_Pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') m_Display += c;
        close(fds[0]);
        if (!m_Display.empty()) m_Display = ":" + m_Display;
    }
    ~TestXServer() {
        if (m_Pid <= 0) return;
        kill(m_Pid, SIGTERM);
        waitpid(m_Pid, nullptr, 0);
    }
    const std::string& Display() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};

template <typename F>
F XFunction(void* xlib, const char* name) {
    return reinterpret_cast<F>(dlsym(xlib, name));
}

TEST(XErrorsTest, AnErrorTheServerAnswersIsToldAndTheProgramGoesOn) {
    TestXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start (tools/setup.sh installs it)";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    ASSERT_TRUE(GxSysStartVideo(&error)) << error;
    ASSERT_STREQ("x11", SDL_GetCurrentVideoDriver());

    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(nullptr, xlib);
    auto openDisplay = XFunction<void* (*)(const char*)>(xlib, "XOpenDisplay");
    auto map = XFunction<int (*)(void*, unsigned long)>(xlib, "XMapWindow");
    auto sync = XFunction<int (*)(void*, int)>(xlib, "XSync");
    auto closeDisplay = XFunction<int (*)(void*)>(xlib, "XCloseDisplay");
    ASSERT_TRUE(openDisplay && map && sync && closeDisplay);
    void* display = openDisplay(server.Display().c_str());
    ASSERT_NE(nullptr, display);

    // A window that does not exist, as a wake-up's window closed meanwhile:
    // the server answers BadWindow, which Xlib reads at the sync.
    testing::internal::CaptureStderr();
    map(display, 0x1fffffUL);
    sync(display, 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, told.find("BadWindow")) << told;
    EXPECT_NE(std::string::npos, told.find("the program goes on")) << told;

    closeDisplay(display);
    dlclose(xlib);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
