/*
 * Builds SDL mouse events by hand for a window. A move is handed straight to the pointer tracking
 * and takes effect without a pump, while a click waits in SDL's queue.
 */
#include "support/platform/pointer_at.h"

#include <SDL.h>

#include "platform/window/cursor_internal.h"

void GxTestPointerAt(GxSysWindow& window, int32_t x, int32_t y) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = SDL_GetWindowID(reinterpret_cast<SDL_Window*>(window.Handle()));
    move.motion.x = x;
    move.motion.y = y;
    GxSysNotePointerEvent(move);
}

bool GxTestPushLeftClick(GxWindowHandle window, int32_t x, int32_t y) {
    // SDL window ids start at 1, so 0 stands for no window.
    const uint32_t id = window ? SDL_GetWindowID(reinterpret_cast<SDL_Window*>(window)) : 0;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 || id == 0) return false;
    for (const bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.timestamp = SDL_GetTicks();
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        // The press is queued first; if it is refused, no release follows alone.
        if (SDL_PushEvent(&e) != 1) return false;
    }
    return true;
}
