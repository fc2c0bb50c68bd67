// The message text of a waiting story game, drawn through the engine's
// immediate drawing as the message window draws it: a full-screen background,
// then 40 glyphs from a glyph page, each as its shadow, eight outline passes
// and its face (GxGraphics::DrawTexture, 401 draws), the face under another
// blend mode; then the end of the scene, Present and waiting for the GPU.
//
// Two forms run in alternation in the same run: the gpu layer's frame
// comparison off (every frame drawn whole) and on with nothing changing (the
// frame is recorded, found unchanged and neither drawn nor shown). "CPU" is
// the process's CPU time per frame (all threads: Mesa's software rasterizer
// works on its own), the best batch of each form is kept, and
// still_vs_off is the ratio. This is the main thread's cost of a frame while
// the game waits for a click, engine side included (texture getters, cached
// states, device calls, recording).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <limits>
#include <string>

#include "graphics/bench_device.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"

namespace {

constexpr int kGlyphs = 40;
constexpr int kFramesPerBatch = 30;
constexpr uint32_t kAlphaBlend = 2;
constexpr uint32_t kAddBlend = 3;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void DrawGlyph(GxTexture& page, float x, float y, const GxFRect& source, uint32_t color, uint32_t blend) {
    GxSpritePlacement at;
    at.x = x;
    at.y = y;
    GxGraphics::DrawTexture(&page, at, source, GxVector2(), color, 0, blend);
}

void DrawFrame(GxTexture& background, GxTexture& page) {
    GxGraphics::BeginScene();
    GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000, 1.0f, 0, nullptr);
    GxGraphics::DrawTexture(&background, GxSpritePlacement(), GxFRect{0, 0, 1280, 720}, GxVector2(),
                            0xFFFFFFFF, 0, kAlphaBlend);
    const float outline[8][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int i = 0; i < kGlyphs; ++i) {
        const float left = static_cast<float>(i % 21) * 24.0f;
        const float top = static_cast<float>(i / 21) * 24.0f;
        const GxFRect source{left, top, left + 24.0f, top + 24.0f};
        const float x = 100.0f + static_cast<float>(i) * 26.0f;
        const float y = 600.0f;
        DrawGlyph(page, x + 2, y + 2, source, 0x80000000, kAlphaBlend);
        for (const auto& o : outline) DrawGlyph(page, x + o[0], y + o[1], source, 0xFF202020, kAlphaBlend);
        DrawGlyph(page, x, y, source, 0xFFFFFFFF, kAddBlend);
    }
    GxGraphics::EndScene();
    GxGraphics::Present(nullptr, nullptr, nullptr);
    GxGraphics::Device()->Finish();
}

struct Form {
    const char* name;
    bool compare;
    double bestCpu = std::numeric_limits<double>::max();
};

void BM_MessageTextWaiting(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    GxTexture background;
    GxTexture page;
    background.CreateTexture(u"background", 1280, 720, GxGpuFormat::A8R8G8B8, 1);
    background.Fill(0xFF336699);
    page.CreateTexture(u"glyphs", 512, 512, GxGpuFormat::A8R8G8B8, 1);
    page.Fill(0x80FFFFFF);
    Form forms[2] = {{"off", false}, {"still", true}};
    for (auto _ : state) {
        for (Form& form : forms) {
            GxGraphics::Device()->SetFrameComparison(form.compare);
            // Settles: the switch draws one whole frame.
            DrawFrame(background, page);
            DrawFrame(background, page);
            const double cpu = CpuMs();
            for (int i = 0; i < kFramesPerBatch; ++i) DrawFrame(background, page);
            form.bestCpu = std::min(form.bestCpu, (CpuMs() - cpu) / kFramesPerBatch);
        }
    }
    for (const Form& form : forms) state.counters[std::string(form.name) + "_cpu_ms"] = form.bestCpu;
    state.counters["still_vs_off"] = forms[1].bestCpu / forms[0].bestCpu;
    background.Release();
    page.Release();
}
BENCHMARK(BM_MessageTextWaiting)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
