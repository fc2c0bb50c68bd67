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

// The largest rectangle of the source's proportions centred in an area of
// the given size: how a full-screen picture fills a display of another shape,
// with black bars on the long side. Empty sizes give an empty rectangle.
GxGpuRect GxGpuFitRect(int32_t sourceWidth, int32_t sourceHeight, int32_t areaWidth, int32_t areaHeight);
