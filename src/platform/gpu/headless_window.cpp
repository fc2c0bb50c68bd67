/*
 * Builds a hidden SDL window and, on top of it, a gpu system and a device. Both Create functions
 * work in steps and return null at the first one that fails, releasing what was already made. The
 * window object gives back SDL's video subsystem when it dies, so it has to outlive whatever draws
 * into it.
 */
#include "platform/gpu/headless_window.h"

#include <SDL.h>

#include <string>

#include "platform/gpu/gpu_message.h"
#include "platform/window/video_internal.h"

std::unique_ptr<GxGpuHeadlessWindow> GxGpuHeadlessWindow::Create(int width, int height) {
    // A default-priority hint yields to the SDL_VIDEODRIVER variable.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
    std::string error;
    // The driver hint must be set before this call, since SDL picks its video driver when the
    // subsystem starts.
    if (!GxSysStartVideo(&error)) {
        GxGpuReport(GxGpuMessageLevel::Error, "headless window: SDL video: " + error);
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("gx", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        GxGpuReport(GxGpuMessageLevel::Error, std::string("headless window: ") + SDL_GetError());
        // No window object exists yet whose destructor would do this, so the video start is
        // balanced by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<GxGpuHeadlessWindow> result(new GxGpuHeadlessWindow);
    result->m_Window = reinterpret_cast<GxWindowHandle>(window);
    return result;
}

// The window goes first, while the video subsystem that it belongs to is still held.
GxGpuHeadlessWindow::~GxGpuHeadlessWindow() {
    SDL_DestroyWindow(reinterpret_cast<SDL_Window*>(m_Window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GxGpuHeadlessDevice> GxGpuHeadlessDevice::Create(
    uint32_t width, uint32_t height, std::unique_ptr<GxGpuAdapterProvider> provider,
    const GxGpuPresentParams* params) {
    // Members are destroyed in reverse order of declaration: device, system, window. The early
    // returns below rely on this too, so the struct's field order matters.
    auto result = std::make_unique<GxGpuHeadlessDevice>();
    result->window = GxGpuHeadlessWindow::Create(static_cast<int>(width), static_cast<int>(height));
    if (!result->window) return nullptr;
    result->system = GxGpuSystem::Create(result->window->Handle(), std::move(provider));
    if (!result->system) return nullptr;
    // A copy, because the device window is filled in and CreateDevice takes a non-const pointer;
    // the caller's parameters stay as they were.
    GxGpuPresentParams p = params ? *params : GxGpuPresentParams{};
    p.deviceWindow = result->window->Handle();
    if (GxGpuFailed(result->system->CreateDevice(
            0, GxGpuDevType::Hal, p.deviceWindow,
            kGxGpuCreateMixedVertexProcessing | kGxGpuCreateMultithreaded, &p, &result->device))) {
        return nullptr;
    }
    return result;
}
