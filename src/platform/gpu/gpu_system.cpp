#include "platform/gpu/gpu_system.h"

#include <SDL.h>

#include <string>

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_message.h"
#include "platform/sys/heap.h"

namespace {

void ReportSdlFailure(const char* what) {
    GxGpuReport(GxGpuMessageLevel::Error, std::string(what) + ": " + SDL_GetError());
}

// Freed memory past this is handed back to the system when the device asks.
constexpr size_t kKeptFreeBytes = size_t{16} << 20;

}  // namespace

void GxGpuReleaseKeptMemory() {
    // What loading freed stays in the heap (GxSysKeepFreedMemory); a program
    // that has gone still would hold it for nothing. A frame's own memory
    // comes back with a few page faults.
    GxSysReleaseFreedMemory(kKeptFreeBytes);
}

std::unique_ptr<GxGpuSystem> GxGpuSystem::Create(GxWindowHandle window,
                                                 std::unique_ptr<GxGpuAdapterProvider> provider) {
    if (!window) {
        GxGpuReport(GxGpuMessageLevel::Error, "GxGpuSystem: no window");
        return nullptr;
    }
    SDL_Window* sdlWindow = reinterpret_cast<SDL_Window*>(window);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        ReportSdlFailure("GxGpuSystem: no OpenGL 3.3 core context");
        return nullptr;
    }
    auto glContext = std::make_shared<GxGlContext>(sdlWindow, context);
    if (epoxy_gl_version() < 33) {
        GxGpuReport(GxGpuMessageLevel::Error, "GxGpuSystem: the OpenGL context is older than 3.3");
        return nullptr;
    }
    // Direct3D's depth range 0..1 and top-left origin need clip control.
    if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control")) {
        GxGpuReport(GxGpuMessageLevel::Error, "GxGpuSystem: the OpenGL driver lacks clip control");
        return nullptr;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GxGpuReport(GxGpuMessageLevel::Info,
                std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?") +
                    " (video driver " + (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") +
                    ")");

    // Mesa's software renderer allocates its memory for a frame's draws and
    // frees it when the frame is done: kept by the heap, the next frame takes
    // it again without page faults.
    GxSysKeepFreedMemory();
    std::unique_ptr<GxGpuSystem> system(new GxGpuSystem);
    system->m_Context = std::move(glContext);
    system->m_Provider = provider ? std::move(provider) : GxGlCreateAdapterProvider(sdlWindow);
    return system;
}

GxGpuSystem::~GxGpuSystem() = default;

GxGpuResult GxGpuSystem::CreateDevice(uint32_t adapter, GxGpuDevType type, GxWindowHandle focusWindow,
                                      uint32_t /*behavior*/, GxGpuPresentParams* params,
                                      std::unique_ptr<GxGpuDevice>* device) {
    if (!params || !device) return kGxGpuErrInvalidCall;
    device->reset();
    if (adapter >= m_Provider->GetAdapterCount()) return kGxGpuErrInvalidCall;
    if (type != GxGpuDevType::Hal) return kGxGpuErrNotAvailable;
    const GxWindowHandle window = params->deviceWindow ? params->deviceWindow : focusWindow;
    if (reinterpret_cast<void*>(window) != m_Context->window) {
        GxGpuReport(GxGpuMessageLevel::Error,
                    "CreateDevice: the window is not the one the system was opened on");
        return kGxGpuErrInvalidCall;
    }
    if (auto core = m_DeviceCore.lock(); core && !core->IsClosed()) {
        GxGpuReport(GxGpuMessageLevel::Error, "CreateDevice: the system already has a device");
        return kGxGpuErrNotAvailable;
    }
    if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_Context->window),
                           static_cast<SDL_GLContext>(m_Context->context)) != 0) {
        ReportSdlFailure("CreateDevice: cannot make the OpenGL context current");
        return kGxGpuErrNotAvailable;
    }
    std::unique_ptr<GxGpuDevice> created(new GxGpuDevice);
    const GxGpuResult result = created->Initialize(m_Context, m_Provider.get(), window, params);
    if (GxGpuFailed(result)) return result;
    m_DeviceCore = created->m_Core;
    *device = std::move(created);
    return kGxGpuOk;
}
