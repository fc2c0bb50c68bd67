// Xlib calls its I/O error handler when a connection breaks, on the thread
// whose call found it broken, and ends the process once the handler returns.
// Ours never returns. XSetIOErrorExitHandler (libX11 1.7 on) is not needed:
// Xlib calls a display's exit handler only after the I/O error handler
// returned, and it is set per connection, where this one covers SDL's, its
// wake-up connection and the OpenGL driver's alike.
//
// Which thread ends the program: the main thread, where the game's state is
// whole between two of its X calls. Another thread meets the loss when it
// wakes SDL's event wait (SDL sends that wake through a connection of its
// own); the main thread's connection is gone as well, and it meets the loss
// at its next X call: at once while it waits on events (the connection's end
// wakes the wait), within a frame while it draws. The other thread leaves the
// end to it and ends the program itself only if the main thread does not come
// in time: one stuck on a lock that thread holds would never come.
#include "platform/window/x_display_lost.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/window/pump_wake_internal.h"
#include "platform/window/video_internal.h"
#include "platform/window/x_errors.h"
#include "platform/window/x_library_internal.h"

namespace {

using IOErrorHandler = int (*)(void* display);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler handler);
using DisplayString = char* (*)(void* display);

constexpr auto kMainThreadComesWithin = std::chrono::seconds(5);

std::atomic<GxSysDisplayLostKeeper> g_Keeper{nullptr};
// Set before the handler is installed, read only by it.
std::thread::id g_MainThread;
DisplayString g_DisplayString = nullptr;
// Taken by the one thread that ends the program.
std::atomic<bool> g_Ending{false};
thread_local bool t_Ending = false;

[[noreturn]] void SleepForEver() {
    for (;;) pause();
}

std::string DisplayName(void* display) {
    const char* name = g_DisplayString != nullptr ? g_DisplayString(display) : nullptr;
    return name != nullptr && name[0] != '\0' ? std::string(" ") + name : std::string();
}

[[noreturn]] void EndProgram(void* display) {
    if (t_Ending) {
        // The keeper itself made an X call: what it wrote so far stays.
        std::fputs("X display lost again while its end kept the program's files\n", stderr);
        _exit(kGxSysDisplayLostStatus);
    }
    // Another thread is ending the program.
    if (g_Ending.exchange(true)) SleepForEver();
    t_Ending = true;
    GxSysDisplayLostEnd end;
    end.kept = "nothing was kept";
    if (GxSysDisplayLostKeeper keeper = g_Keeper.load()) end = keeper(GxSysTerminationAsked());
    const std::string line = "X display" + DisplayName(display) + " lost, the program ends with status " +
                             std::to_string(end.status) + ": " + end.kept;
    GxSysTellXLine(line);
    std::fflush(stdout);
    _exit(end.status);
}

int OnConnectionLost(void* display) {
    if (std::this_thread::get_id() != g_MainThread) std::this_thread::sleep_for(kMainThreadComesWithin);
    EndProgram(display);
}

}  // namespace

void GxSysSetDisplayLostKeeper(GxSysDisplayLostKeeper keeper) {
    g_Keeper.store(keeper);
}

bool GxSysEndAtOnceOnDisplayLoss() {
    auto set = GxSysXlibFunction<SetIOErrorHandler>("XSetIOErrorHandler");
    if (set == nullptr) return false;
    g_DisplayString = GxSysXlibFunction<DisplayString>("XDisplayString");
    g_MainThread = std::this_thread::get_id();
    set(&OnConnectionLost);
    return true;
}
