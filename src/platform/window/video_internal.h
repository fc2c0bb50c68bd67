// Starting SDL's video for the windows of the platform layer.
#pragma once

#include <string>

// Starts SDL's video (one more reference of the subsystem, which the caller
// gives back with SDL_QuitSubSystem(SDL_INIT_VIDEO)). The first start also
// loads the OpenGL library, and both stay loaded until the process ends: SDL
// would unload the driver with the last OpenGL window, and Mesa's software
// renderer with it, so each new window would load it again. When no driver is
// named (SDL_VIDEODRIVER unset) and the display's own one cannot start, the
// offscreen driver is taken, so a run without a display still works headless.
// False, with SDL's reason in *error, when no driver starts.
bool GxSysStartVideo(std::string* error);

// On the X11 driver, an error the server answers a request with is told
// (x_errors.h) instead of ending the process (Xlib's own handler exits).
// False on other drivers. GxSysStartVideo does it once.
bool GxSysKeepXErrorsNonFatal();

// On the X11 driver, a lost connection to the X server ends the program at
// once, after what a higher layer keeps (x_display_lost.h), instead of
// leaving it to Xlib's exit. The calling thread is taken for the main one.
// False on other drivers. GxSysStartVideo does it once.
bool GxSysEndAtOnceOnDisplayLoss();
