#include "platform/window/cursor.h"

#include <SDL.h>

#include <array>

#include "platform/window/cursor_internal.h"

namespace {

struct CursorState {
    GxSysCursorShape m_Shape = GxSysCursorShape::Arrow;
    std::array<SDL_Cursor*, 6> m_Cursors{};  // made on first use, kept for the whole run
    GxWindowHandle m_Capture = nullptr;
    // The pointer as the window's own mouse events last placed it: the
    // desktop's global state is stale under remote or synthetic input and
    // does not exist on some window systems.
    bool m_PointerKnown = false;
    uint32_t m_PointerWindow = 0;  // SDL window id the position is relative to
    int32_t m_PointerX = 0;
    int32_t m_PointerY = 0;
};

CursorState& State() {
    static CursorState state;
    return state;
}

SDL_SystemCursor SystemCursorOf(GxSysCursorShape shape) {
    switch (shape) {
        case GxSysCursorShape::Cross:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case GxSysCursorShape::Move:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case GxSysCursorShape::SizeNS:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case GxSysCursorShape::SizeWE:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case GxSysCursorShape::No:
            return SDL_SYSTEM_CURSOR_NO;
        default:
            return SDL_SYSTEM_CURSOR_ARROW;
    }
}

}  // namespace

void GxSysSetCursorShape(GxSysCursorShape shape) {
    CursorState& s = State();
    s.m_Shape = shape;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (shape == GxSysCursorShape::Hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    const auto index = static_cast<size_t>(shape);
    if (!s.m_Cursors[index]) s.m_Cursors[index] = SDL_CreateSystemCursor(SystemCursorOf(shape));
    if (s.m_Cursors[index] && SDL_GetCursor() != s.m_Cursors[index]) SDL_SetCursor(s.m_Cursors[index]);
    SDL_ShowCursor(SDL_ENABLE);
}

GxSysCursorShape GxSysGetCursorShape() {
    return State().m_Shape;
}

bool GxSysGetCursorScreenPos(int32_t* x, int32_t* y) {
    const CursorState& s = State();
    int32_t cx = s.m_PointerX;
    int32_t cy = s.m_PointerY;
    bool known = s.m_PointerKnown && SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (known) {
        SDL_Window* window = SDL_GetWindowFromID(s.m_PointerWindow);
        int left = 0;
        int top = 0;
        if (window) SDL_GetWindowPosition(window, &left, &top);
        known = window != nullptr;
        cx += left;
        cy += top;
    }
    if (x) *x = known ? cx : 0;
    if (y) *y = known ? cy : 0;
    return known;
}

bool GxSysGetPointerInWindow(uint32_t windowId, int32_t* x, int32_t* y) {
    const CursorState& s = State();
    if (!s.m_PointerKnown || s.m_PointerWindow != windowId) return false;
    *x = s.m_PointerX;
    *y = s.m_PointerY;
    return true;
}

void GxSysNotePointerEvent(const SDL_Event& event) {
    CursorState& s = State();
    switch (event.type) {
        case SDL_MOUSEMOTION:
            s.m_PointerWindow = event.motion.windowID;
            s.m_PointerX = event.motion.x;
            s.m_PointerY = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            s.m_PointerWindow = event.button.windowID;
            s.m_PointerX = event.button.x;
            s.m_PointerY = event.button.y;
            break;
        case SDL_MOUSEWHEEL:
            s.m_PointerWindow = event.wheel.windowID;
            s.m_PointerX = event.wheel.mouseX;
            s.m_PointerY = event.wheel.mouseY;
            break;
        case SDL_WINDOWEVENT:
            // A pointer that left the window is nowhere on it: the last place
            // it was seen would go on hovering what lies there (and waking the
            // loop for it). While the button is held the window keeps the
            // pointer (capture) and its moves still come.
            if (event.window.event == SDL_WINDOWEVENT_LEAVE && event.window.windowID == s.m_PointerWindow &&
                s.m_Capture == nullptr)
                s.m_PointerKnown = false;
            return;
        default:
            return;
    }
    s.m_PointerKnown = true;
}

void GxSysSetCapture(GxWindowHandle window) {
    State().m_Capture = window;
    // Drivers without capture (offscreen) still keep the state: the window
    // procedure asks it before it delivers a release.
    if (window && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_CaptureMouse(SDL_TRUE);
}

void GxSysReleaseCapture() {
    if (State().m_Capture && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_CaptureMouse(SDL_FALSE);
    State().m_Capture = nullptr;
}

GxWindowHandle GxSysGetCapture() {
    return State().m_Capture;
}
