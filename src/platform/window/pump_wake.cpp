#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/window/message_pump.h"
#include "platform/window/pump_wake_internal.h"

namespace {

// Two counters, both written by every wake: the pump's own wait polls the
// first; the second is read by the thread that wakes SDL's wait. Made at
// start, before any handler can run.
struct WakeFds {
    int m_Own = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int m_System = eventfd(0, EFD_CLOEXEC);
};
const WakeFds g_Fds;

void Signal(int fd) {
    if (fd < 0) return;
    const uint64_t one = 1;
    // A full counter (never, in practice) is a pending wake all the same.
    while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

std::atomic<uint32_t> g_WakeEventType{0};
// Set by GxSysWakeMessagePump: the wait returns even when no event came.
std::atomic<bool> g_WakeRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from signal handlers");

// Every event put into SDL's queue from another thread (the main thread's own
// are found by the look that follows its pump).
int OnPushedEvent(void* /*userdata*/, SDL_Event* event) {
    if (event->type != g_WakeEventType.load()) Signal(g_Fds.m_Own);
    return 1;
}

constexpr int kSignals[] = {SIGTERM, SIGINT};
struct sigaction g_Wrapped[2];
std::atomic<bool> g_TerminationAsked{false};

void WakeAfterHandler(int sig, siginfo_t* info, void* context) {
    const int saved = errno;
    const struct sigaction& previous = g_Wrapped[sig == SIGTERM ? 0 : 1];
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        if (previous.sa_sigaction) previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
        previous.sa_handler(sig);
    }
    g_TerminationAsked.store(true);
    GxSysWakeMessagePump();
    errno = saved;
}

// The waker's pushes wait while a message box is open (see
// GxSysHoldSystemWaitWakes); each push is made under the mutex, so a hold
// taken is never overtaken by a push begun before it.
struct WakerHold {
    std::mutex m_Mutex;
    std::condition_variable m_Released;
    int m_Holds = 0;
    bool m_WakeWaiting = false;  // a wake came and waits for the hold's end
};
WakerHold& Hold() {
    static WakerHold* hold = new WakerHold;  // the detached waker uses it until the process ends
    return *hold;
}

}  // namespace

void GxSysWakeMessagePump() {
    g_WakeRequested.store(true);
    Signal(g_Fds.m_Own);
    Signal(g_Fds.m_System);
}

bool GxSysTakePumpWakeRequest() {
    return g_WakeRequested.exchange(false);
}

int GxSysPumpWakeFd() {
    return g_Fds.m_Own;
}

void GxSysDrainPumpWake() {
    uint64_t count = 0;
    if (g_Fds.m_Own >= 0) (void)!read(g_Fds.m_Own, &count, sizeof count);
}

void GxSysWatchPushedEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    // SDL forgets its watches when its event subsystem stops; taken off first
    // so that it is never there twice.
    SDL_DelEventWatch(&OnPushedEvent, nullptr);
    SDL_AddEventWatch(&OnPushedEvent, nullptr);
}

void GxSysStartSystemWaitWaker() {
    static std::atomic<bool> started{false};
    if (g_WakeEventType.load() == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type != static_cast<Uint32>(-1)) g_WakeEventType = type;
    }
    if (g_Fds.m_System < 0 || g_WakeEventType.load() == 0 || started.exchange(true)) return;
    // Lives as long as the process, asleep in poll but for a wake.
    std::thread([] {
        pollfd fd{g_Fds.m_System, POLLIN, 0};
        for (;;) {
            if (poll(&fd, 1, -1) <= 0) continue;
            uint64_t count = 0;
            (void)!read(g_Fds.m_System, &count, sizeof count);
            WakerHold& hold = Hold();
            std::unique_lock<std::mutex> lock(hold.m_Mutex);
            hold.m_WakeWaiting = hold.m_Holds > 0;
            hold.m_Released.wait(lock, [&] { return hold.m_Holds == 0; });
            hold.m_WakeWaiting = false;
            if (SDL_WasInit(SDL_INIT_EVENTS) == 0) continue;
            SDL_Event event{};
            event.type = g_WakeEventType.load();
            SDL_PushEvent(&event);
        }
    }).detach();
}

GxSysSystemWaitWakeHold::GxSysSystemWaitWakeHold() {
    std::lock_guard<std::mutex> lock(Hold().m_Mutex);
    ++Hold().m_Holds;
}

GxSysSystemWaitWakeHold::~GxSysSystemWaitWakeHold() {
    {
        std::lock_guard<std::mutex> lock(Hold().m_Mutex);
        --Hold().m_Holds;
    }
    Hold().m_Released.notify_all();
}

bool GxSysSystemWaitWakeHold::IsWakeWaiting() {
    std::lock_guard<std::mutex> lock(Hold().m_Mutex);
    return Hold().m_WakeWaiting;
}

bool GxSysIsPumpWakeEvent(const SDL_Event& event) {
    return event.type != 0 && event.type == g_WakeEventType.load();
}

bool GxSysTerminationAsked() {
    return g_TerminationAsked.load();
}

void GxSysWrapTerminationSignals() {
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        if (sigaction(kSignals[i], nullptr, &current) != 0) continue;
        const bool siginfo = (current.sa_flags & SA_SIGINFO) != 0;
        if (siginfo && current.sa_sigaction == &WakeAfterHandler) continue;
        // The default ends the process, an ignored signal wakes nothing.
        if (!siginfo && (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)) continue;
        g_Wrapped[i] = current;
        struct sigaction wrapped = current;
        wrapped.sa_sigaction = &WakeAfterHandler;
        wrapped.sa_flags = current.sa_flags | SA_SIGINFO;
        sigaction(kSignals[i], &wrapped, nullptr);
    }
}
