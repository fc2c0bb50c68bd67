// X errors that do not end the program.
//
// Xlib's own handler ends the process on the first error a request draws.
// SDL sends its wake-ups through a second connection to the server, to the
// window its wait is on; a window closed meanwhile (a message box answered
// as a wake-up goes out) makes the server answer that request with
// BadWindow, and the game would end with it. No error of a request is worth
// that: each is written to the error stream, and the program goes on.
// Xlib is the one SDL's X11 driver loaded; its functions are looked up
// there, so the program needs no X headers or link of its own.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/window/video_internal.h"

namespace {

// Xlib's XErrorEvent, as its ABI lays it out.
struct XErrorRecord {
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};

using ErrorHandler = int (*)(void* display, XErrorRecord* error);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler handler);
using GetErrorText = int (*)(void* display, int code, char* buffer, int length);

GetErrorText g_GetErrorText = nullptr;

int TellXError(void* display, XErrorRecord* error) {
    char text[160] = "";
    if (g_GetErrorText != nullptr) g_GetErrorText(display, error->errorCode, text, sizeof text);
    std::fprintf(stderr, "X error, the program goes on: %s (error %u, request %u.%u, resource 0x%lx)\n",
                 text[0] != '\0' ? text : "unknown", static_cast<unsigned>(error->errorCode),
                 static_cast<unsigned>(error->requestCode), static_cast<unsigned>(error->minorCode),
                 error->resourceId);
    return 0;
}

}  // namespace

bool GxSysKeepXErrorsNonFatal() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (xlib == nullptr) return false;
    auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    g_GetErrorText = reinterpret_cast<GetErrorText>(dlsym(xlib, "XGetErrorText"));
    // The library stays loaded with the video driver, for the process's life.
    dlclose(xlib);
    if (set == nullptr) return false;
    set(&TellXError);
    return true;
}
