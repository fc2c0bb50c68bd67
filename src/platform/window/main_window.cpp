#include "platform/window/main_window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/gpu/gpu_window.h"
#include "platform/sys/text_codec.h"
#include "platform/window/frame_check_internal.h"
#include "platform/window/video_internal.h"

namespace {

SDL_Window* Sdl(GxWindowHandle window) {
    return reinterpret_cast<SDL_Window*>(window);
}

}  // namespace

std::unique_ptr<GxSysWindow> GxSysWindow::Create(const GxSysWindowDesc& desc, std::string* error) {
    if (desc.clientWidth <= 0 || desc.clientHeight <= 0) {
        if (error) *error = "the client size is empty";
        return nullptr;
    }
    if (!GxSysStartVideo(error)) return nullptr;
    // Made hidden and shown once placed, so it never appears at a wrong spot.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!desc.framed) flags |= SDL_WINDOW_BORDERLESS;
    if (desc.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const std::string caption = GxSysFromWide(desc.caption, GxSysCodePage::Utf8);
    SDL_Window* window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          desc.clientWidth, desc.clientHeight, flags);
    if (!window) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<GxSysWindow> result(new GxSysWindow);
    result->m_Window = reinterpret_cast<GxWindowHandle>(window);
    // Centred with its frame and limited to the display; a borderless window
    // covers the display from its top-left corner.
    GxGpuPlaceWindow(result->m_Window, desc.framed, desc.clientWidth, desc.clientHeight, false);
    if (!desc.hidden) result->Show();
    return result;
}

namespace {

GxWindowHandle g_ShownMainWindow = nullptr;

}  // namespace

GxWindowHandle GxSysGetShownMainWindow() {
    return g_ShownMainWindow;
}

GxSysWindow::~GxSysWindow() {
    if (g_ShownMainWindow == m_Window) g_ShownMainWindow = nullptr;
    SDL_DestroyWindow(Sdl(m_Window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GxSysWindow::SetCaption(GxWStringView caption) {
    SDL_SetWindowTitle(Sdl(m_Window), GxSysFromWide(caption, GxSysCodePage::Utf8).c_str());
}

GxWString GxSysWindow::GetCaption() const {
    const char* title = SDL_GetWindowTitle(Sdl(m_Window));
    return GxSysToWide(title ? title : "", GxSysCodePage::Utf8);
}

void GxSysWindow::SetIcon(const uint32_t* argb, int32_t width, int32_t height) {
    if (!argb || width <= 0 || height <= 0) return;
    std::vector<uint32_t> pixels(argb, argb + static_cast<size_t>(width) * static_cast<size_t>(height));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(Sdl(m_Window), surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
}

void GxSysWindow::SetTopmost(bool topmost) {
    SDL_SetWindowAlwaysOnTop(Sdl(m_Window), topmost ? SDL_TRUE : SDL_FALSE);
}

namespace {

// The shown window whose frame the window manager had not told yet (0: none).
uint32_t g_FrameUnknownWindow = 0;

}  // namespace

void GxSysWindow::Show() {
    SDL_ShowWindow(Sdl(m_Window));
    g_ShownMainWindow = m_Window;
    GxSysKeepFrameOnDisplaySoon(m_Window);
}

void GxSysKeepFrameOnDisplaySoon(GxWindowHandle window) {
    // The window manager's frame is known only once it framed the window: a
    // frame that reaches past the display's free area (its bottom rows under
    // the screen's edge on a small display) is fitted in, now or at the window
    // event that comes once the frame is told.
    g_FrameUnknownWindow = GxGpuKeepFrameOnDisplay(window) ? 0 : SDL_GetWindowID(Sdl(window));
}

void GxSysCheckFrameOnWindowEvent(const SDL_Event& event) {
    if (g_FrameUnknownWindow == 0 || event.type != SDL_WINDOWEVENT ||
        event.window.windowID != g_FrameUnknownWindow)
        return;
    SDL_Window* window = SDL_GetWindowFromID(g_FrameUnknownWindow);
    if (!window || GxGpuKeepFrameOnDisplay(reinterpret_cast<GxWindowHandle>(window)))
        g_FrameUnknownWindow = 0;
}

bool GxSysWindow::IsShown() const {
    return (SDL_GetWindowFlags(Sdl(m_Window)) & SDL_WINDOW_SHOWN) != 0;
}

bool GxSysWindow::IsMinimized() const {
    return (SDL_GetWindowFlags(Sdl(m_Window)) & SDL_WINDOW_MINIMIZED) != 0;
}

void GxSysWindow::GetClientSize(int32_t* width, int32_t* height) const {
    int w = 0;
    int h = 0;
    // A minimised window has no client area, as the system the game was made for reports it.
    if ((SDL_GetWindowFlags(Sdl(m_Window)) & SDL_WINDOW_MINIMIZED) == 0)
        SDL_GetWindowSize(Sdl(m_Window), &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void GxSysWindow::ScreenToClient(int32_t* x, int32_t* y) const {
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(Sdl(m_Window), &left, &top);
    if (x) *x -= left;
    if (y) *y -= top;
}
