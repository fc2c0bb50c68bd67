// X errors, where SDL's X11 driver runs: an error the server answers a
// request with is told and the program goes on (GxSysStartVideo sets this up).
// A fault repeated each frame must not flood standard error or the error log:
// the first few of a kind (the same error on the same request) are told whole,
// after them only their count, at the 10th, the 100th, the 1000th and so on.
#pragma once

#include <cstdint>
#include <string>

// One error as the server answered it.
struct GxSysXError {
    std::string name;  // Xlib's text for the code, "BadWindow (invalid Window parameter)"
    uint32_t code = 0;
    uint32_t request = 0;  // the request's major and minor opcodes
    uint32_t minor = 0;
    unsigned long resource = 0;
};

// Where the told lines go besides standard error, one line each without its
// end (the error log, which only a higher layer knows); null for nowhere. A
// lost display is told there too (x_display_lost.h).
// It is called on the thread whose request drew the error, inside Xlib: it
// must make no X call.
using GxSysXErrorSink = void (*)(const std::string& line);
void GxSysSetXErrorSink(GxSysXErrorSink sink);

// What is done with each error: its line, or its count, or nothing, on
// standard error and to the sink.
void GxSysTellXError(const GxSysXError& error);

// A line of the program's about its X connection, as the errors are told: on
// standard error and to the sink.
void GxSysTellXLine(const std::string& line);

// Every kind counted afresh, as if none had come yet (for tests).
void GxSysForgetXErrors();
