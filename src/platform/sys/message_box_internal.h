// The message box's own window (message_box.cpp shows it): its text drawn
// with the fonts the game's text uses (fontconfig and FreeType), so that the
// Chinese and Japanese of the engine's messages read on a desktop whose X
// server has no such core fonts (SDL's own box draws with those, and shows
// them as unreadable Latin letters). Internal to the platform layer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sys/wide_string.h"

class GxSysFontFace;
struct SDL_Surface;
struct SDL_Window;

// The box as pixels: the text in lines at its line breaks and wrapped to keep
// the box no wider than kMaxWidth, an OK button centred under it.
struct GxSysMessageBoxPicture {
    static constexpr int32_t kMaxWidth = 640;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top first
    // The button's rectangle: left, top, width, height.
    int32_t buttonX = 0, buttonY = 0, buttonWidth = 0, buttonHeight = 0;
    int32_t lines = 0;  // the text's lines after wrapping

    bool IsOnButton(int32_t x, int32_t y) const {
        return x >= buttonX && x < buttonX + buttonWidth && y >= buttonY && y < buttonY + buttonHeight;
    }
};
GxSysMessageBoxPicture GxSysDrawMessageBox(GxSysFontFace& face, GxWStringView text);

// How the box reaches its window's pixels: SDL_GetWindowSurface; tests put in
// one that fails, as on a video driver without a software surface.
using GxSysWindowSurfaceOf = SDL_Surface* (*)(SDL_Window* window);

// Opens the box's window on the started video driver and waits for its OK
// (Return, Space, Escape, a click on the button or the window's close, which
// is never taken for the program's quit); kGxSysMessageBoxNotShown, having
// shown nothing, when no window, font or surface to draw it on could be had.
// The box stays above the other windows and belongs to the shown main window
// (GxSysGetShownMainWindow), if any. The OpenGL context current on the calling
// thread before the box is current after it. `shown`, when given, is called
// with the window's id once it is on screen (tests send it their input
// there). Events for other windows wait in the queue for the program.
int GxSysRunMessageBoxWindow(GxWStringView caption, GxWStringView text,
                             const std::function<void(uint32_t windowId)>& shown = nullptr,
                             GxSysWindowSurfaceOf surfaceOf = nullptr);
