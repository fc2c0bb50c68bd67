// What a lost display keeps (platform/window/x_display_lost.h): the core
// registers GxCoreKeepOnDisplayLost at the end of its Init.
//   before Init ended    nothing is written (the user files may not have been
//                        read yet: their defaults would replace them);
//                        status kGxSysDisplayLostStatus
//   while the game runs  the user files are written as the end writes them,
//                        once; status kGxSysDisplayLostStatus, or the run's
//                        exit code when its end was already asked for (a
//                        quit, SIGTERM or SIGINT): the player's files are
//                        what such an end keeps, so it ends as that end would
//   from Term's save on  nothing more is written over a core half released
//                        (a logout ends the X server right after its SIGTERM,
//                        while the end closes the window on it); the status
//                        is the run's exit code
#pragma once

#include "platform/window/x_display_lost.h"

GxSysDisplayLostEnd GxCoreKeepOnDisplayLost(bool endAsked);
