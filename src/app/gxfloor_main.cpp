// gxfloor: the floor the player's start and size are measured against
// (tools/bench_scene.sh). It opens the window and OpenGL context the player
// opens, through the same platform layer, clears the back buffer, presents it
// once and waits for the window to close. It prints, on the monotonic clock,
// "bench-report first-present SECONDS" when that present has returned.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_system.h"
#include "platform/sys/process_usage.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"

int main() {
    GxSysWindowDesc desc;
    desc.caption = u"gxfloor";
    std::string error;
    std::unique_ptr<GxSysWindow> window = GxSysWindow::Create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "gxfloor: no window: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<GxGpuSystem> system = GxGpuSystem::Create(window->Handle());
    if (!system) {
        std::fprintf(stderr, "gxfloor: no OpenGL context\n");
        return 1;
    }
    GxGpuPresentParams params;
    params.deviceWindow = window->Handle();
    std::unique_ptr<GxGpuDevice> device;
    if (GxGpuFailed(system->CreateDevice(0, GxGpuDevType::Hal, window->Handle(), 0, &params, &device))) {
        std::fprintf(stderr, "gxfloor: no device\n");
        return 1;
    }
    device->Clear(0, nullptr, kGxGpuClearTarget, 0xFF000000, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    std::printf("bench-report first-present %.6f\n", GxSysMonotonicSeconds());
    std::fflush(stdout);
    GxSysMessagePump& pump = GxSysGetMessagePump();
    for (;;) {
        pump.WaitForWaiting(1000);
        GxSysWindowMessage message;
        while (pump.PeekMessage(message)) {
            if (message.m_Message == GX_WM_CLOSE || message.m_Message == GX_WM_QUIT) return 0;
        }
    }
}
