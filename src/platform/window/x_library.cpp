#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/window/x_library_internal.h"

void* GxSysXlibSymbol(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return nullptr;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (xlib == nullptr) return nullptr;
    void* symbol = dlsym(xlib, name);
    // Only this reference goes: the driver's keeps the library loaded.
    dlclose(xlib);
    return symbol;
}
