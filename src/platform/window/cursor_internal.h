// What the window layer's event pump tells the cursor module.
#pragma once

#include <SDL.h>

// Keeps the pointer position a mouse event of a window carries; the cursor's
// position is answered from it.
void GxSysNotePointerEvent(const SDL_Event& event);
