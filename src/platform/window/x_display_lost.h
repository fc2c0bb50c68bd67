// The end of the program when its connection to the X server is lost (the
// server ended: a logout, a crash). No X call succeeds after that, and Xlib's
// own way out, exit(), runs the exit handlers, which close windows and
// contexts on the dead connection: SDL then waits there for an answer that
// never comes, at full CPU, for ever. Where SDL's X11 driver runs, the program
// ends at once instead (GxSysStartVideo sets this up): the keeper a higher
// layer registered writes what must be kept, the loss is told on standard
// error and to the X error sink (x_errors.h, the error log), and the process
// ends with _exit, so no exit handler runs and no X call follows.
#pragma once

#include <string>

// The status a lost display ends the program with unless its keeper gives
// another: the display went away while the program ran.
constexpr int kGxSysDisplayLostStatus = 3;

// What a keeper did: the status to end with, and what was kept, as the told
// line says it ("the settings and the permanent data were written").
struct GxSysDisplayLostEnd {
    int status = kGxSysDisplayLostStatus;
    std::string kept;
};

// Called at most once per process, inside Xlib, on the thread that ends the
// program (the main thread, unless it is stuck: x_display_lost.cpp): it must
// make no X call. `endAsked`: SIGTERM or SIGINT came before the loss, so the
// program was to end anyway. Null (the default): nothing is kept.
using GxSysDisplayLostKeeper = GxSysDisplayLostEnd (*)(bool endAsked);
void GxSysSetDisplayLostKeeper(GxSysDisplayLostKeeper keeper);
