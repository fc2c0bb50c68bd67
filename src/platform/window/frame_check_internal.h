// The check that a shown window's whole frame lies on its display, made again
// from the event pump until the window manager has said how large its frame is.
#pragma once

#include <SDL.h>

#include "platform/gpu/gpu_types.h"

// Fits a shown framed window's whole frame on its display (GxGpuKeepFrameOnDisplay)
// now or, while the window manager has not told the frame's size, at the first
// window event after it has. The one way a frame is fitted: at the window's
// first show and after every framed placement (leaving full screen too, where
// the frame comes back only after the window manager framed it again).
void GxSysKeepFrameOnDisplaySoon(GxWindowHandle window);

// Called by the pump for every event: a window event of the window whose
// frame was not known when it was shown checks the frame again.
void GxSysCheckFrameOnWindowEvent(const SDL_Event& event);
