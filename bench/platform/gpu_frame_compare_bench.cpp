// Frame comparison: the CPU a frame costs while a story game waits for a
// click. Headless at 1280x720, each frame as the engine draws it: into the
// 1280x720 frame texture a full-screen background, a 40-character text line
// (40 quads from a glyph page) and a 64x64 icon; the frame texture onto the
// back buffer; Present; then waiting for the GPU (Mesa's software rasterizer
// works on its own threads, so the process's CPU time is what is counted).
//
// Five forms run in alternation in the same run: comparison off (every
// frame drawn whole), comparison on with nothing changing, and comparison on
// with only the icon moving; then the text drawn as the message window draws
// it (each glyph as its shadow, eight outline passes and its face, the face
// under another blend state: 400 draws and 80 state changes), comparison off
// and on with nothing changing. "CPU" is process CPU time per frame (all
// threads), "wall" the elapsed time; the best batch of each form is kept, and
// the ratios are against comparison off. Targets: nothing changing under
// 0.3 ms CPU a frame (0.02 CPU seconds a second at 60 frames), the icon moving
// under 1.5 ms.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/gpu/gpu_render_states.h"
#include "platform/gpu/headless_window.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
constexpr int kFramesPerBatch = 30;

struct Vertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
constexpr uint32_t kFvf = kGxGpuFvfXyzRhw | kGxGpuFvfDiffuse | kGxGpuFvfTex1;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Scene {
    std::unique_ptr<GxGpuHeadlessDevice> headless;
    GxGpuRef<GxGpuSurface> backBuffer;
    GxGpuRef<GxGpuTexture> frameTexture;
    GxGpuRef<GxGpuSurface> frame;
    GxGpuRef<GxGpuTexture> background;
    GxGpuRef<GxGpuTexture> glyphs;
    GxGpuRef<GxGpuTexture> icon;
};

GxGpuRef<GxGpuTexture> MakeTexture(GxGpuDevice& device, uint32_t width, uint32_t height, uint32_t seed) {
    GxGpuRef<GxGpuTexture> texture;
    GxGpuLockedRect locked;
    if (GxGpuFailed(device.CreateTexture(width, height, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed,
                                         texture.Out())) ||
        GxGpuFailed(texture->LockRect(0, &locked, nullptr, 0))) {
        return {};
    }
    for (uint32_t y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + size_t{y} * locked.pitch);
        for (uint32_t x = 0; x < width; ++x) row[x] = 0xFF000000u | ((x * 3 + y * 5 + seed) * 0x010203u);
    }
    texture->UnlockRect(0);
    return texture;
}

bool MakeScene(Scene* scene) {
    scene->headless = GxGpuHeadlessDevice::Create(kWidth, kHeight);
    if (!scene->headless) return false;
    GxGpuDevice& device = *scene->headless->device;
    scene->background = MakeTexture(device, kWidth, kHeight, 1);
    scene->glyphs = MakeTexture(device, 512, 512, 2);
    scene->icon = MakeTexture(device, 64, 64, 3);
    return scene->background && scene->glyphs && scene->icon &&
           GxGpuSucceeded(device.GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, scene->backBuffer.Out())) &&
           GxGpuSucceeded(device.CreateTexture(kWidth, kHeight, 1, kGxGpuUsageRenderTarget,
                                               GxGpuFormat::A8R8G8B8, GxGpuPool::Default,
                                               scene->frameTexture.Out())) &&
           GxGpuSucceeded(scene->frameTexture->GetSurfaceLevel(0, scene->frame.Out()));
}

void Quad(GxGpuDevice& device, GxGpuTexture* texture, float x, float y, float w, float h, float u0, float v0,
          float u1, float v1) {
    const Vertex fan[4] = {{x - 0.5f, y - 0.5f, 0, 1, 0xFFFFFFFF, u0, v0},
                           {x - 0.5f, y + h - 0.5f, 0, 1, 0xFFFFFFFF, u0, v1},
                           {x + w - 0.5f, y + h - 0.5f, 0, 1, 0xFFFFFFFF, u1, v1},
                           {x + w - 0.5f, y - 0.5f, 0, 1, 0xFFFFFFFF, u1, v0}};
    device.SetTexture(0, texture);
    device.DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, fan, sizeof(Vertex));
}

void Blend(GxGpuDevice& device, bool additive) {
    device.SetRenderState(kGxGpuRsDestBlend, additive ? kGxGpuBlendOne : kGxGpuBlendInvSrcAlpha);
}

void DrawFrame(Scene& scene, float iconX, bool outlined) {
    GxGpuDevice& device = *scene.headless->device;
    device.SetRenderTarget(0, scene.frame.Get());
    device.BeginScene();
    device.SetRenderState(kGxGpuRsAlphaBlendEnable, 1);
    device.SetRenderState(kGxGpuRsSrcBlend, kGxGpuBlendSrcAlpha);
    device.SetRenderState(kGxGpuRsDestBlend, kGxGpuBlendInvSrcAlpha);
    device.SetRenderState(kGxGpuRsCullMode, kGxGpuCullNone);
    device.SetRenderState(kGxGpuRsLighting, 0);
    device.SetTextureStageState(0, kGxGpuTssAlphaOp, kGxGpuTopModulate);
    device.SetTextureStageState(0, kGxGpuTssAlphaArg2, kGxGpuTaDiffuse);
    device.SetFVF(kFvf);
    device.Clear(0, nullptr, kGxGpuClearTarget, 0xFF000000, 1.0f, 0);
    Quad(device, scene.background.Get(), 0, 0, kWidth, kHeight, 0, 0, 1, 1);
    // The text line: 40 glyphs of 24 pixels from a page of 21 x 21 cells.
    for (int i = 0; i < 40; ++i) {
        const float u = static_cast<float>(i % 21) * 24.0f / 512.0f;
        const float v = static_cast<float>(i / 21) * 24.0f / 512.0f;
        const float x = 100.0f + i * 26.0f;
        if (outlined) {
            Blend(device, false);
            for (int pass = 0; pass < 9; ++pass) {
                Quad(device, scene.glyphs.Get(), x + pass % 3 - 1, 601 + pass / 3 - 1, 24, 24, u, v,
                     u + 24.0f / 512, v + 24.0f / 512);
            }
            Blend(device, true);
        }
        Quad(device, scene.glyphs.Get(), x, 600, 24, 24, u, v, u + 24.0f / 512, v + 24.0f / 512);
    }
    Blend(device, false);
    Quad(device, scene.icon.Get(), iconX, 500, 64, 64, 0, 0, 1, 1);
    device.SetRenderTarget(0, scene.backBuffer.Get());
    device.Clear(0, nullptr, kGxGpuClearTarget, 0xFF000000, 1.0f, 0);
    Quad(device, scene.frameTexture.Get(), 0, 0, kWidth, kHeight, 0, 0, 1, 1);
    device.EndScene();
    device.Present(nullptr, nullptr, nullptr, nullptr);
    device.Finish();
}

struct Form {
    const char* name;
    bool compare;
    bool iconMoves;
    bool outlined;
    double bestCpu = std::numeric_limits<double>::max();
    double bestWall = std::numeric_limits<double>::max();
};

void BM_FrameComparison(benchmark::State& state) {
    Scene scene;
    if (!MakeScene(&scene)) {
        state.SkipWithError("no headless device");
        return;
    }
    GxGpuDevice& device = *scene.headless->device;
    Form forms[5] = {{"off", false, false, false},
                     {"still", true, false, false},
                     {"icon", true, true, false},
                     {"outlined_off", false, false, true},
                     {"outlined_still", true, false, true}};
    int frame = 0;
    for (auto _ : state) {
        for (Form& form : forms) {
            device.SetFrameComparison(form.compare);
            // Settles: the switch draws one whole frame.
            DrawFrame(scene, 600, form.outlined);
            DrawFrame(scene, 600, form.outlined);
            const double cpu = CpuMs();
            const double wall = WallMs();
            for (int i = 0; i < kFramesPerBatch; ++i, ++frame) {
                DrawFrame(scene, form.iconMoves ? 600.0f + 200.0f * std::sin(frame * 0.1f) : 600.0f,
                          form.outlined);
            }
            form.bestCpu = std::min(form.bestCpu, (CpuMs() - cpu) / kFramesPerBatch);
            form.bestWall = std::min(form.bestWall, (WallMs() - wall) / kFramesPerBatch);
        }
    }
    for (const Form& form : forms) {
        state.counters[std::string(form.name) + "_cpu_ms"] = form.bestCpu;
        state.counters[std::string(form.name) + "_wall_ms"] = form.bestWall;
    }
    state.counters["still_vs_off"] = forms[1].bestCpu / forms[0].bestCpu;
    state.counters["icon_vs_off"] = forms[2].bestCpu / forms[0].bestCpu;
    state.counters["outlined_still_vs_off"] = forms[4].bestCpu / forms[3].bestCpu;
    const GxGpuFrameStats stats = device.GetFrameStats();
    state.counters["skipped"] = static_cast<double>(stats.framesSkipped);
    state.counters["presented"] = static_cast<double>(stats.framesPresented);
}

}  // namespace

BENCHMARK(BM_FrameComparison)->Unit(benchmark::kMillisecond)->Iterations(5);
