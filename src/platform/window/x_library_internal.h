// Xlib as SDL's X11 driver loaded it. Its functions are looked up there, so
// the program needs no X headers or link of its own.
#pragma once

// The function of that name, or null when SDL's video does not run on its X11
// driver (or the library has no such function). The library stays loaded with
// the video driver, for the process's life.
void* GxSysXlibSymbol(const char* name);

template <typename F>
F GxSysXlibFunction(const char* name) {
    return reinterpret_cast<F>(GxSysXlibSymbol(name));
}
