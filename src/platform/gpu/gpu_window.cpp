#include "platform/gpu/gpu_window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/window/frame_check_internal.h"

namespace {

SDL_Window* SdlWindow(GxWindowHandle window) {
    return reinterpret_cast<SDL_Window*>(window);
}

// The offscreen and dummy drivers report a made-up 1024x768 display; a
// window limited to it would show a 1280x720 game squeezed.
bool HasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0);
}

// The frame the window manager adds (none where it does not say, as before
// the window was first shown).
GxGpuFrameBorders FrameBorders(SDL_Window* w) {
    GxGpuFrameBorders b;
    if (SDL_GetWindowBordersSize(w, &b.top, &b.left, &b.bottom, &b.right) != 0) b = GxGpuFrameBorders{};
    return b;
}

// The part of the window's display that its panels leave free; the whole
// display where the system does not say.
GxGpuWindowPlacement UsableArea(SDL_Window* w) {
    const int display = std::max(SDL_GetWindowDisplayIndex(w), 0);
    SDL_Rect usable{0, 0, 0, 0};
    if (HasRealDisplay() && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0)
        return {usable.x, usable.y, usable.w, usable.h};
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return {};
    return {bounds.x, bounds.y, bounds.w, bounds.h};
}

}  // namespace

GxGpuWindowPlacement GxGpuGetDisplayBounds(GxWindowHandle window) {
    GxGpuWindowPlacement out;
    SDL_Rect bounds{0, 0, 0, 0};
    const int display = window ? std::max(SDL_GetWindowDisplayIndex(SdlWindow(window)), 0) : 0;
    if (SDL_GetDisplayBounds(display, &bounds) == 0) out = {bounds.x, bounds.y, bounds.w, bounds.h};
    return out;
}

GxGpuWindowPlacement GxGpuGetWindowPlacement(GxWindowHandle window) {
    GxGpuWindowPlacement out;
    if (!window) return out;
    SDL_GetWindowPosition(SdlWindow(window), &out.x, &out.y);
    SDL_GetWindowSize(SdlWindow(window), &out.width, &out.height);
    return out;
}

void GxGpuPlaceWindow(GxWindowHandle window, bool windowed, int32_t width, int32_t height,
                      bool keepPosition) {
    if (!window || width <= 0 || height <= 0) return;
    SDL_Window* w = SdlWindow(window);
    const GxGpuWindowPlacement screen = GxGpuGetDisplayBounds(window);
    if (!windowed) {
        // The window covers the display whatever the back buffer's size (the
        // fixed 1280x720 one too): Present fits the whole picture into it.
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowSize(w, screen.width > 0 ? screen.width : width,
                          screen.height > 0 ? screen.height : height);
        SDL_SetWindowPosition(w, screen.x, screen.y);
        return;
    }
    if ((SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0) SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowBordered(w, SDL_TRUE);
    const GxGpuWindowPlacement placed =
        GxGpuPlaceFramedClient(width, height, FrameBorders(w), UsableArea(w), HasRealDisplay());
    SDL_SetWindowSize(w, placed.width, placed.height);
    if (!keepPosition) SDL_SetWindowPosition(w, placed.x, placed.y);
    // The frame's size may not be known here (just given back, after full
    // screen): the frame is fitted as at the window's first show. A hidden
    // window is fitted when it is shown.
    if ((SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0) GxSysKeepFrameOnDisplaySoon(window);
}

bool GxGpuKeepFrameOnDisplay(GxWindowHandle window) {
    if (!window || !HasRealDisplay()) return true;
    SDL_Window* w = SdlWindow(window);
    if ((SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS)) != 0) return true;
    const GxGpuFrameBorders b = FrameBorders(w);
    // A window manager frames a window after it is shown, and says so a few
    // events later: until it has, the frame is not known and nothing is moved.
    if (b.top + b.left + b.bottom + b.right == 0) return false;
    const GxGpuWindowPlacement area = UsableArea(w);
    const GxGpuWindowPlacement client = GxGpuGetWindowPlacement(window);
    const bool inside = client.x - b.left >= area.x && client.y - b.top >= area.y &&
                        client.x + client.width + b.right <= area.x + area.width &&
                        client.y + client.height + b.bottom <= area.y + area.height;
    if (inside) return true;
    const GxGpuWindowPlacement placed = GxGpuPlaceFramedClient(client.width, client.height, b, area, true);
    SDL_SetWindowSize(w, placed.width, placed.height);
    SDL_SetWindowPosition(w, placed.x, placed.y);
    return true;
}

GxGpuWindowPlacement GxGpuPlaceFramedClient(int32_t width, int32_t height, const GxGpuFrameBorders& borders,
                                            const GxGpuWindowPlacement& area, bool fit) {
    GxGpuWindowPlacement out;
    out.width = width;
    out.height = height;
    if (fit) {
        out = GxGpuFitClient(width, height, area.width - borders.left - borders.right,
                             area.height - borders.top - borders.bottom);
    }
    out.width = std::max(out.width, 1);
    out.height = std::max(out.height, 1);
    const int32_t outerWidth = out.width + borders.left + borders.right;
    const int32_t outerHeight = out.height + borders.top + borders.bottom;
    out.x = area.x + std::max(area.width / 2 - outerWidth / 2, 0) + borders.left;
    out.y = area.y + std::max(area.height / 2 - outerHeight / 2, 0) + borders.top;
    return out;
}

GxGpuWindowPlacement GxGpuFitClient(int32_t width, int32_t height, int32_t freeWidth, int32_t freeHeight) {
    GxGpuWindowPlacement out;
    out.width = width;
    out.height = height;
    // An unknown free area limits nothing.
    if (freeWidth <= 0 || freeHeight <= 0 || (width <= freeWidth && height <= freeHeight)) return out;
    const GxGpuRect fit = GxGpuFitRect(width, height, freeWidth, freeHeight);
    out.width = std::max(fit.right - fit.left, 1);
    out.height = std::max(fit.bottom - fit.top, 1);
    return out;
}

GxGpuRect GxGpuFitRect(int32_t sourceWidth, int32_t sourceHeight, int32_t areaWidth, int32_t areaHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return GxGpuRect{};
    // Compared in 64 bits: which side limits the scale, without rounding.
    const int64_t wide = static_cast<int64_t>(areaWidth) * sourceHeight;
    const int64_t tall = static_cast<int64_t>(areaHeight) * sourceWidth;
    int32_t width = areaWidth;
    int32_t height = areaHeight;
    if (wide > tall) {
        width = static_cast<int32_t>((static_cast<int64_t>(areaHeight) * sourceWidth + sourceHeight / 2) /
                                     sourceHeight);
    } else if (tall > wide) {
        height = static_cast<int32_t>((static_cast<int64_t>(areaWidth) * sourceHeight + sourceWidth / 2) /
                                      sourceWidth);
    }
    const int32_t left = (areaWidth - width) / 2;
    const int32_t top = (areaHeight - height) / 2;
    return GxGpuRect{left, top, left + width, top + height};
}
