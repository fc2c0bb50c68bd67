// Speed of fixed-function drawing from user memory: a 1280x720 frame of
// 2,000 textured, alpha-blended 64x64 sprites, each sent as the engine's
// sprite code sends it (texture on stage 0, the 2D vertex format, a fan of two
// triangles from memory).
//
// "CPU" is the time of the drawing thread alone: the layer plus Mesa's work on
// that thread (state validation, vertex processing, binning). The software
// rasterizer shades pixels on its own threads, which the frame waits for
// (Finish): "Time" is the whole frame, pixel work included. The "_CallsOnly"
// forms time only the 2,000 draw calls: with few state changes they make no
// OpenGL call at all (the kept batch goes out at the end of the scene), so
// they show the layer's own cost.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gpu/gpu_render_states.h"
#include "platform/gpu/headless_window.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
constexpr uint32_t kSprites = 2000;
constexpr float kSize = 64.0f;

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};
constexpr uint32_t kScreenFvf = kGxGpuFvfXyzRhw | kGxGpuFvfDiffuse | kGxGpuFvfSpecular | kGxGpuFvfTex1;

struct Scene {
    std::unique_ptr<GxGpuHeadlessDevice> headless;
    std::vector<GxGpuRef<GxGpuTexture>> textures;
};

bool MakeScene(benchmark::State& state, uint32_t textureCount, Scene* scene) {
    scene->headless = GxGpuHeadlessDevice::Create(kWidth, kHeight);
    if (!scene->headless) {
        state.SkipWithError("no headless device");
        return false;
    }
    GxGpuDevice& device = *scene->headless->device;
    for (uint32_t t = 0; t < textureCount; ++t) {
        GxGpuRef<GxGpuTexture> texture;
        GxGpuLockedRect locked;
        if (GxGpuFailed(device.CreateTexture(64, 64, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed,
                                             texture.Out())) ||
            GxGpuFailed(texture->LockRect(0, &locked, nullptr, 0))) {
            state.SkipWithError("cannot create the sprite textures");
            return false;
        }
        for (uint32_t y = 0; y < 64; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
            for (uint32_t x = 0; x < 64; ++x) row[x] = ((x + y) * 4u << 24) | (t * 0x3050u + x * 0x10203u);
        }
        texture->UnlockRect(0);
        scene->textures.push_back(texture);
    }
    // The engine's 2D starting state: alpha blending of texture times diffuse.
    device.SetRenderState(kGxGpuRsAlphaBlendEnable, 1);
    device.SetRenderState(kGxGpuRsSrcBlend, kGxGpuBlendSrcAlpha);
    device.SetRenderState(kGxGpuRsDestBlend, kGxGpuBlendInvSrcAlpha);
    device.SetRenderState(kGxGpuRsSeparateAlphaBlendEnable, 1);
    device.SetRenderState(kGxGpuRsBlendOpAlpha, kGxGpuBlendOpMax);
    device.SetRenderState(kGxGpuRsCullMode, kGxGpuCullNone);
    device.SetRenderState(kGxGpuRsLighting, 0);
    device.SetTextureStageState(0, kGxGpuTssAlphaOp, kGxGpuTopModulate);
    device.SetTextureStageState(0, kGxGpuTssAlphaArg2, kGxGpuTaDiffuse);
    return true;
}

// The draws of one frame; sprite i uses texture i / run % count, so that
// `run` sprites in a row share a texture.
void DrawSprites(GxGpuDevice& device, const Scene& scene, uint32_t run, float shift) {
    const uint32_t count = static_cast<uint32_t>(scene.textures.size());
    for (uint32_t i = 0; i < kSprites; ++i) {
        const float x = static_cast<float>((i * 37) % (kWidth - 64)) - 0.5f + shift;
        const float y = static_cast<float>((i * 53) % (kHeight - 64)) - 0.5f;
        const uint32_t diffuse = 0xC0FFFFFF;
        const ScreenVertex quad[4] = {{x, y, 0, 1, diffuse, 0, 0, 0},
                                      {x, y + kSize, 0, 1, diffuse, 0, 0, 1},
                                      {x + kSize, y + kSize, 0, 1, diffuse, 0, 1, 1},
                                      {x + kSize, y, 0, 1, diffuse, 0, 1, 0}};
        device.SetTexture(0, scene.textures[(i / run) % count].Get());
        device.SetFVF(kScreenFvf);
        device.DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
    }
}

// Whole frames (clear, draws, end of scene, waiting for the pixels), or only
// the 2,000 draw calls, the rest of each frame untimed. Frames that are
// presented (as the engine's are) move every sprite by a pixel each frame, so
// that frame comparison finds everything changed and draws it all.
struct SpriteForm {
    bool callsOnly = false;
    bool comparison = true;
    bool present = false;
};
void Sprites(benchmark::State& state, uint32_t textureCount, uint32_t run, SpriteForm form) {
    Scene scene;
    if (!MakeScene(state, textureCount, &scene)) return;
    GxGpuDevice& device = *scene.headless->device;
    device.SetFrameComparison(form.comparison);
    uint32_t frames = 0;
    auto frame = [&](bool timedAround) {
        device.BeginScene();
        device.Clear(0, nullptr, kGxGpuClearTarget, 0xFF203040, 1.0f, 0);
        if (timedAround) state.ResumeTiming();
        DrawSprites(device, scene, run, form.present ? static_cast<float>(++frames % 2) : 0.0f);
        if (timedAround) state.PauseTiming();
        device.EndScene();
        if (form.present) device.Present(nullptr, nullptr, nullptr, nullptr);
        device.Finish();
    };
    frame(false);  // uploads the textures and builds the programs
    for (auto _ : state) {
        if (form.callsOnly) state.PauseTiming();
        frame(form.callsOnly);
        if (form.callsOnly) state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSprites);
}

// Text, image-set cells and tiles: many sprites from one texture in a row.
void BM_SpritesSharingATexture(benchmark::State& state) {
    Sprites(state, 1, kSprites, {});
}
void BM_SpritesSharingATexture_CallsOnly(benchmark::State& state) {
    Sprites(state, 1, kSprites, {.callsOnly = true});
}
// Presented frames, comparison on and off (the baseline).
void BM_SpritesSharingATexture_Presented(benchmark::State& state) {
    Sprites(state, 1, kSprites, {.present = true});
}
void BM_SpritesSharingATexture_Presented_ComparisonOff(benchmark::State& state) {
    Sprites(state, 1, kSprites, {.comparison = false, .present = true});
}
// Comparison off without Present: the recorder keeps the same work either
// way until a frame ends, so these show the measure's noise.
void BM_SpritesSharingATexture_ComparisonOff(benchmark::State& state) {
    Sprites(state, 1, kSprites, {.comparison = false});
}
void BM_SpritesSharingATexture_CallsOnly_ComparisonOff(benchmark::State& state) {
    Sprites(state, 1, kSprites, {.callsOnly = true, .comparison = false});
}

// Runs of 50 sprites per texture, 8 textures.
void BM_SpritesInRunsOf50(benchmark::State& state) {
    Sprites(state, 8, 50, {});
}
void BM_SpritesInRunsOf50_CallsOnly(benchmark::State& state) {
    Sprites(state, 8, 50, {.callsOnly = true});
}

// The worst case: every sprite changes the texture.
void BM_SpritesEachChangingTheTexture(benchmark::State& state) {
    Sprites(state, 8, 1, {});
}
void BM_SpritesEachChangingTheTexture_CallsOnly(benchmark::State& state) {
    Sprites(state, 8, 1, {.callsOnly = true});
}

}  // namespace

BENCHMARK(BM_SpritesSharingATexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesSharingATexture_CallsOnly)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SpritesSharingATexture_Presented)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesSharingATexture_Presented_ComparisonOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesSharingATexture_ComparisonOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesSharingATexture_CallsOnly_ComparisonOff)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SpritesInRunsOf50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesInRunsOf50_CallsOnly)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SpritesEachChangingTheTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesEachChangingTheTexture_CallsOnly)->Unit(benchmark::kMillisecond)->Iterations(20);
