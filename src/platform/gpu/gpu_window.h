// Placing the device window for a screen mode: a framed window of a client
// size, centred on its display (or left where it is), or a borderless window
// covering the display from its top-left corner.
#pragma once

#include <cstdint>

#include "platform/gpu/gpu_types.h"

struct GxGpuWindowPlacement {
    int32_t x = 0;  // client area, in screen pixels
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Windowed: framed, with the client size given, centred unless
// keepPosition; on a display too small for it, the client is scaled down
// with its proportions kept until the whole window fits (GxGpuFitClient). Full screen: no frame,
// covering the display (the size given only when the display's is unknown).
// A null window does nothing.
void GxGpuPlaceWindow(GxWindowHandle window, bool windowed, int32_t width, int32_t height, bool keepPosition);
// Where the window's client area is now.
GxGpuWindowPlacement GxGpuGetWindowPlacement(GxWindowHandle window);
// The size of the display the window is on.
GxGpuWindowPlacement GxGpuGetDisplayBounds(GxWindowHandle window);

// A window's client size on a display with the given free area (beside the
// window's frame): the size itself when it fits, else the largest size of
// its proportions that does. A free side of 0 or less limits nothing.
GxGpuWindowPlacement GxGpuFitClient(int32_t width, int32_t height, int32_t freeWidth, int32_t freeHeight);

// The frame a window manager draws around a client, in pixels per side.
struct GxGpuFrameBorders {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
};

// Where a framed window's client goes so that the whole frame, borders and
// title bar included, is centred in the area (a display's usable part, beside
// its panels; x and y are its offset on the desktop). With fit, a client whose
// frame is larger than the area is scaled down first (GxGpuFitClient).
GxGpuWindowPlacement GxGpuPlaceFramedClient(int32_t width, int32_t height, const GxGpuFrameBorders& borders,
                                            const GxGpuWindowPlacement& area, bool fit);

// A shown framed window whose frame reaches past its display's usable area
// (the frame's size is known only once the window manager framed it) is
// scaled down and moved so that all of the frame is inside; one that fits is
// left alone. A null, full-screen or borderless window does nothing. False
// while the window manager has not told the frame's size (nothing was done).
bool GxGpuKeepFrameOnDisplay(GxWindowHandle window);

// The largest rectangle of the source's proportions centred in an area of
// the given size: how a full-screen picture fills a display of another shape,
// with black bars on the long side. Empty sizes give an empty rectangle.
GxGpuRect GxGpuFitRect(int32_t sourceWidth, int32_t sourceHeight, int32_t areaWidth, int32_t areaHeight);
