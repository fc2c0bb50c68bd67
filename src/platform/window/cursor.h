// The mouse cursor and mouse capture of the main window.
//   GxSysCursorShape, GxSysSetCursorShape - the system cursor shown over the window
//   GxSysGetCursorScreenPos               - where the cursor is, in screen pixels
//   GxSysSetCapture / GxSysReleaseCapture / GxSysGetCapture - a window that
//       keeps getting the mouse after a button went down in it, until the button
//       comes up, even outside it
#pragma once

#include <cstdint>

#include "platform/gpu/gpu_types.h"

enum class GxSysCursorShape : int32_t {
    Arrow,
    Cross,
    Move,    // four arrows
    SizeNS,  // north-south sizing
    SizeWE,  // west-east sizing
    No,      // not allowed
    Hidden,
};

// Shows the shape (creating the system cursor on first use) or hides the
// cursor. Without a window system only the choice is kept.
void GxSysSetCursorShape(GxSysCursorShape shape);
GxSysCursorShape GxSysGetCursorShape();

// Where the window's own mouse events last put the pointer, turned into
// screen pixels by that window's position; false (and 0, 0) before any.
bool GxSysGetCursorScreenPos(int32_t* x, int32_t* y);

void GxSysSetCapture(GxWindowHandle window);
void GxSysReleaseCapture();
// The window holding the capture, or null.
GxWindowHandle GxSysGetCapture();
