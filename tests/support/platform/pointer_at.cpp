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
