// What the window layer's event pump tells the cursor module.
#pragma once

#include <SDL.h>

// Keeps the pointer position a mouse event of a window carries; the cursor's
// position is answered from it.
void GxSysNotePointerEvent(const SDL_Event& event);

// The position the window's own mouse events last put the pointer at, in its
// client pixels; false when none came or the last was another window's.
bool GxSysGetPointerInWindow(uint32_t windowId, int32_t* x, int32_t* y);
