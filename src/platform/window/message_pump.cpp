#include "platform/window/message_pump.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/input/sdl_input_source_internal.h"
#include "platform/sys/clock.h"
#include "platform/window/cursor_internal.h"
#include "platform/window/frame_check_internal.h"
#include "platform/window/pump_wake_internal.h"
#include "platform/window/sdl_message_convert_internal.h"

GxSysMessagePump::GxSysMessagePump() : m_Converter(std::make_unique<GxSysSdlMessageConverter>()) {
    // Closing the window is a request the listeners may refuse; SDL must not
    // add a quit of its own behind the close.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
}

GxSysMessagePump::~GxSysMessagePump() = default;

void GxSysMessagePump::PumpEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    std::vector<GxSysWindowMessage> converted;
    SDL_Event event;
    // Not SDL_PollEvent: a poll cycle ends at the marker SDL leaves in its
    // queue, and SDL's event wait leaves one in front of the events that woke
    // it, so a poll right after a wait found nothing and the input stayed
    // queued until the next wait ran out.
    SDL_PumpEvents();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        ++m_EventCount;
        if (GxSysIsPumpWakeEvent(event)) continue;
        GxSysGetSdlInputSource().OnEvent(event);
        GxSysNotePointerEvent(event);
        GxSysCheckFrameOnWindowEvent(event);
        if (event.type == SDL_MOUSEWHEEL) {
            int32_t x = 0;
            int32_t y = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(event.wheel.windowID))
                SDL_GetWindowPosition(window, &x, &y);
            m_Converter->SetWindowOrigin(x, y);
        }
        converted.clear();
        m_Converter->Convert(event, converted);
        m_Queue.insert(m_Queue.end(), converted.begin(), converted.end());
    }
}

namespace {

// While a pad is attached a wait looks at it once a frame: SDL reads pads in
// its pump, and no descriptor tells that one changed.
constexpr uint32_t kPadLookMs = 16;
// A wake that found nothing may have come from another thread just before its
// event went into SDL's queue (SDL tells its watches first): looked again this
// soon before the wait goes on.
constexpr uint32_t kLateEventLookMs = 2;

// Drivers whose own event wait sleeps in the system until an event, the
// timeout or an event from another thread.
bool DriverBlocksOnEvents() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

bool PadAttached() {
    return SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && SDL_NumJoysticks() > 0;
}

// Sleeps on the wake counter, which every event another thread pushes, every
// signal and every GxSysWakeMessagePump sets; true when it was set.
bool WaitOnWakeCounter(uint32_t ms) {
    const int fd = GxSysPumpWakeFd();
    if (fd < 0) {
        GxSysSleepMs(ms);
        return false;
    }
    pollfd wake{fd, POLLIN, 0};
    const int ready = poll(&wake, 1, static_cast<int>(std::min<uint32_t>(ms, INT32_MAX)));
    if (ready > 0) GxSysDrainPumpWake();
    // A signal that interrupted the poll is a wake too.
    return ready != 0;
}

}  // namespace

bool GxSysMessagePump::HasWaiting() {
    PumpEvents();
    const bool came = !m_Queue.empty() || m_EventCount != m_EventsAsked;
    m_EventsAsked = m_EventCount;
    return came;
}

bool GxSysMessagePump::WaitsInWindowSystem() const {
    if (m_WaitKind != GxSysPumpWait::ByDriver) return m_WaitKind == GxSysPumpWait::WindowSystem;
    return SDL_WasInit(SDL_INIT_EVENTS) != 0 && DriverBlocksOnEvents();
}

// Both are looked at, so that a wake's event is taken with it.
bool GxSysMessagePump::HasWaitingOrWake() {
    const bool wake = GxSysTakePumpWakeRequest();
    return HasWaiting() || wake;
}

bool GxSysMessagePump::WaitForWaiting(uint32_t timeoutMs) {
    if (HasWaitingOrWake()) return true;
    const uint32_t start = GxSysTimeMs();
    if (!GxSysClockIsReal()) {
        // A test clock moves on by the sleep (ending early where a test
        // scheduled its input).
        for (;;) {
            const uint32_t passed = GxSysTimeMs() - start;
            if (passed >= timeoutMs) return false;
            GxSysSleepMs(timeoutMs - passed);
            if (HasWaitingOrWake()) return true;
        }
    }
    GxSysWrapTerminationSignals();
    const bool inSystem = WaitsInWindowSystem() && SDL_WasInit(SDL_INIT_EVENTS) != 0;
    if (inSystem) {
        GxSysStartSystemWaitWaker();
    } else {
        GxSysWatchPushedEvents();
    }
    bool lookSoon = false;
    for (;;) {
        const uint32_t passed = GxSysTimeMs() - start;
        if (passed >= timeoutMs) return false;
        uint32_t ms = timeoutMs - passed;
        if (inSystem) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(ms, INT32_MAX)));
        } else {
            if (PadAttached()) ms = std::min(ms, kPadLookMs);
            if (lookSoon) ms = std::min(ms, kLateEventLookMs);
            const bool woken = WaitOnWakeCounter(ms);
            lookSoon = woken && !lookSoon;
        }
        if (HasWaitingOrWake()) return true;
    }
}

bool GxSysMessagePump::PeekMessage(GxSysWindowMessage& message) {
    if (m_Queue.empty()) PumpEvents();
    if (m_Queue.empty()) return false;
    message = m_Queue.front();
    m_Queue.pop_front();
    return true;
}

void GxSysMessagePump::PostMessage(const GxSysWindowMessage& message) {
    m_Queue.push_back(message);
}

void GxSysMessagePump::PostQuitMessage(int32_t exitCode) {
    m_Queue.push_back({GX_WM_QUIT, static_cast<uint64_t>(static_cast<uint32_t>(exitCode)), 0});
}

void GxSysMessagePump::SetDoubleClicks(bool on) {
    m_Converter->SetDoubleClicks(on);
}

GxSysMessagePump& GxSysGetMessagePump() {
    static GxSysMessagePump* pump = new GxSysMessagePump;
    return *pump;
}

bool GxSysPostPointerMove(GxWindowHandle window, int32_t x, int32_t y) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 || window == nullptr) return false;
    const uint32_t id = SDL_GetWindowID(reinterpret_cast<SDL_Window*>(window));
    if (id == 0) return false;
    // The move is relative to where the window's events last left the pointer.
    int32_t lastX = x;
    int32_t lastY = y;
    GxSysGetPointerInWindow(id, &lastX, &lastY);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.timestamp = SDL_GetTicks();
    event.motion.windowID = id;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = x - lastX;
    event.motion.yrel = y - lastY;
    return SDL_PushEvent(&event) == 1;
}
