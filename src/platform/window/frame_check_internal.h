// The check that a shown window's whole frame lies on its display, made again
// from the event pump until the window manager has said how large its frame is.
#pragma once

#include <SDL.h>

// Called by the pump for every event: a window event of the window whose
// frame was not known when it was shown checks the frame again.
void GxSysCheckFrameOnWindowEvent(const SDL_Event& event);
