// The program's main window: one top-level OpenGL window the graphics device
// draws to. It is made with a client area of a given size, framed (a title bar
// with close and minimise buttons, no sizing border) or borderless, centred on
// its display and no larger than it; its caption, icon and always-on-top state
// can change later. Full screen and back is the graphics device's business
// (it switches the window when its presentation parameters ask for it).
//
// The window lives until its owner drops it. Tests use the hidden window of
// platform/gpu/headless_window.h instead; this one can be hidden too, so that
// the whole start-up runs headless on SDL's offscreen driver.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu/gpu_types.h"
#include "platform/sys/wide_string.h"

struct GxSysWindowDesc {
    GxWString caption;
    int32_t clientWidth = 1280;
    int32_t clientHeight = 720;
    bool framed = true;    // title bar and frame; false: a popup without any
    bool topmost = false;  // stays above the other windows
    bool hidden = false;   // not shown (headless runs and tests)
};

class GxSysWindow {
public:
    // Null when the window system cannot start or refuses the window; the
    // reason is in *error when given.
    static std::unique_ptr<GxSysWindow> Create(const GxSysWindowDesc& desc, std::string* error = nullptr);
    ~GxSysWindow();
    GxSysWindow(const GxSysWindow&) = delete;
    GxSysWindow& operator=(const GxSysWindow&) = delete;

    GxWindowHandle Handle() const { return m_Window; }

    void SetCaption(GxWStringView caption);
    GxWString GetCaption() const;
    // Pixels are 0xAARRGGBB, row after row from the top.
    void SetIcon(const uint32_t* argb, int32_t width, int32_t height);
    void SetTopmost(bool topmost);
    void Show();
    bool IsShown() const;
    // The window is minimised (iconified) on the desktop.
    bool IsMinimized() const;

    // The client area's size in pixels; 0 x 0 while minimised.
    void GetClientSize(int32_t* width, int32_t* height) const;
    // Screen to client coordinates.
    void ScreenToClient(int32_t* x, int32_t* y) const;

private:
    GxSysWindow() = default;

    GxWindowHandle m_Window = nullptr;
};

// The main window last shown and not yet dropped, null when none: the window
// a message box belongs to and stays above.
GxWindowHandle GxSysGetShownMainWindow();
