// 2,000 alpha-blended 64x64 sprites a frame through the immediate drawing,
// engine side only: the timed part is the drawing calls (placement, culling,
// cached states, the gpu layer taking the vertices); ending the scene and the
// software rasterizer run outside the timing. Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graphics/bench_device.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"

namespace {

constexpr int kSprites = 2000;

void BM_DrawSpritesEngineSide(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    {
        GxTexture texture;
        texture.CreateTexture(u"sprite", 64, 64, GxGpuFormat::A8R8G8B8, 1);
        texture.Fill(0x80FF8040);
        std::vector<GxSpritePlacement> placements(kSprites);
        for (int i = 0; i < kSprites; ++i) {
            placements[static_cast<size_t>(i)].x = static_cast<float>((i * 37) % 1216);
            placements[static_cast<size_t>(i)].y = static_cast<float>((i * 53) % 656);
        }
        const GxFRect source{0, 0, 64, 64};
        for (auto _ : state) {
            state.PauseTiming();
            GxGraphics::BeginScene();
            GxGraphics::ResetRenderState();
            state.ResumeTiming();
            for (const GxSpritePlacement& p : placements)
                GxGraphics::DrawTexture(&texture, p, source, GxVector2(), 0xFFFFFFFF, 0, 2);
            state.PauseTiming();
            GxGraphics::EndScene();
            GxGraphics::Device()->Finish();
            state.ResumeTiming();
        }
        texture.Release();
    }
}
BENCHMARK(BM_DrawSpritesEngineSide)->Unit(benchmark::kMicrosecond);

}  // namespace
