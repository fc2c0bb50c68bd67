// Puts the pointer on a window as the window's own mouse move there would, for
// tests of code that reads where the pointer is (a wheel notch goes where the
// pointer is, and nowhere while the pointer is off the window).
#pragma once

#include <cstdint>

#include "platform/window/main_window.h"

void GxTestPointerAt(GxSysWindow& window, int32_t x, int32_t y);

// A left button's press and release at (x, y) of the window put into SDL's
// event queue, as the window system delivers a click: the message pump takes
// them at its next pump. Callable from any thread; false when SDL's events
// are not running or the window is unknown.
bool GxTestPushLeftClick(GxWindowHandle window, int32_t x, int32_t y);
