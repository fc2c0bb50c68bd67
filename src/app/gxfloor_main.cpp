// gxfloor: the floor the player's start and size are measured against
// (tools/bench_scene.sh). It opens the window and OpenGL context the player
// opens, through the same platform layer, clears the back buffer, presents it
// once and waits for the window to close. It prints, on the monotonic clock,
// "bench-report first-present SECONDS" when that present has returned.
//
// With --draw it also draws, before that present, the least a frame of
// story text asks of the renderer: one full-window picture and one
// translucent plate over it. On a software renderer the first draw is far
// from free (its shader compiler and code generator are loaded and run, the
// picture gets GPU storage), so this second floor tells the renderer's cost
// of drawing at all from the player's own.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_render_states.h"
#include "platform/gpu/gpu_resource.h"
#include "platform/gpu/gpu_system.h"
#include "platform/gpu/gpu_vertex_format.h"
#include "platform/sys/process_usage.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

struct PlateVertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};
constexpr uint32_t kPlateFvf = kGxGpuFvfXyzRhw | kGxGpuFvfDiffuse | kGxGpuFvfSpecular | kGxGpuFvfTex1;

void DrawQuad(GxGpuDevice& device, float left, float top, float right, float bottom, uint32_t colour) {
    const PlateVertex quad[4] = {{left, top, 0.0f, 1.0f, colour, 0, 0.0f, 0.0f},
                                 {left, bottom, 0.0f, 1.0f, colour, 0, 0.0f, 1.0f},
                                 {right, bottom, 0.0f, 1.0f, colour, 0, 1.0f, 1.0f},
                                 {right, top, 0.0f, 1.0f, colour, 0, 1.0f, 0.0f}};
    device.DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad, sizeof(PlateVertex));
}

// A picture the size of the window, filled once and drawn, then a
// translucent plate where a message window would be. The picture is kept,
// as the player keeps its background while it waits.
GxGpuTexture* DrawPictureAndPlate(GxGpuDevice& device) {
    GxGpuTexture* picture = nullptr;
    if (GxGpuFailed(
            device.CreateTexture(kWidth, kHeight, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, &picture)))
        return nullptr;
    GxGpuLockedRect locked;
    if (GxGpuFailed(picture->LockRect(0, &locked, nullptr, 0))) {
        picture->Release();
        return nullptr;
    }
    for (uint32_t y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < kWidth; ++x) row[x] = 0xFF000000u | (((x ^ y) & 0xFFu) * 0x010101u);
    }
    picture->UnlockRect(0);
    picture->ReleaseCpuCopyOnceUploaded();
    device.BeginScene();
    device.SetFVF(kPlateFvf);
    device.SetTexture(0, picture);
    DrawQuad(device, 0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), 0xFFFFFFFFu);
    device.SetTexture(0, nullptr);
    device.SetRenderState(kGxGpuRsAlphaBlendEnable, 1);
    device.SetRenderState(kGxGpuRsSrcBlend, kGxGpuBlendSrcAlpha);
    device.SetRenderState(kGxGpuRsDestBlend, kGxGpuBlendInvSrcAlpha);
    DrawQuad(device, 100.0f, 520.0f, 1180.0f, 700.0f, 0xA0202040u);
    device.EndScene();
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    const bool draw = argc > 1 && std::strcmp(argv[1], "--draw") == 0;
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
    GxGpuTexture* picture = draw ? DrawPictureAndPlate(*device) : nullptr;
    if (draw && !picture) {
        std::fprintf(stderr, "gxfloor: the picture could not be made\n");
        return 1;
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
    std::printf("bench-report first-present %.6f\n", GxSysMonotonicSeconds());
    std::fflush(stdout);
    GxSysMessagePump& pump = GxSysGetMessagePump();
    for (;;) {
        pump.WaitForWaiting(1000);
        GxSysWindowMessage message;
        while (pump.PeekMessage(message)) {
            if (message.m_Message == GX_WM_CLOSE || message.m_Message == GX_WM_DESTROY ||
                message.m_Message == GX_WM_QUIT) {
                if (picture) picture->Release();
                return 0;
            }
        }
    }
}
