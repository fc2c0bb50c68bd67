#include "platform/window/cursor.h"

#include <SDL.h>

#include <array>

namespace {

struct CursorState {
    GxSysCursorShape m_Shape = GxSysCursorShape::Arrow;
    std::array<SDL_Cursor*, 6> m_Cursors{};  // made on first use, kept for the whole run
    GxWindowHandle m_Capture = nullptr;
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
    int cx = 0;
    int cy = 0;
    const bool known = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (known) SDL_GetGlobalMouseState(&cx, &cy);
    if (x) *x = cx;
    if (y) *y = cy;
    return known;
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
