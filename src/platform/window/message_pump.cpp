#include "platform/window/message_pump.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/input/sdl_input_source_internal.h"
#include "platform/sys/clock.h"
#include "platform/window/cursor_internal.h"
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
    while (SDL_PollEvent(&event) == 1) {
        ++m_EventCount;
        GxSysGetSdlInputSource().OnEvent(event);
        GxSysNotePointerEvent(event);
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

// How long a wait sleeps between two looks when the video driver cannot block
// on its events: short enough for a close, long enough to cost nothing.
constexpr uint32_t kPollSliceMs = 50;

// Drivers whose event wait sleeps in the system until an event or the timeout
// (others poll every millisecond inside SDL).
bool DriverBlocksOnEvents() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

}  // namespace

bool GxSysMessagePump::HasWaiting() {
    PumpEvents();
    const bool came = !m_Queue.empty() || m_EventCount != m_EventsAsked;
    m_EventsAsked = m_EventCount;
    return came;
}

bool GxSysMessagePump::WaitForWaiting(uint32_t timeoutMs) {
    if (HasWaiting()) return true;
    const bool inSystem = GxSysClockIsReal() && SDL_WasInit(SDL_INIT_EVENTS) != 0 && DriverBlocksOnEvents();
    if (inSystem) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX)));
        return HasWaiting();
    }
    const uint32_t start = GxSysTimeMs();
    const uint32_t slice = GxSysClockIsReal() ? kPollSliceMs : timeoutMs;
    for (;;) {
        const uint32_t passed = GxSysTimeMs() - start;
        if (passed >= timeoutMs) return false;
        GxSysSleepMs(std::min(timeoutMs - passed, slice));
        if (HasWaiting()) return true;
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
