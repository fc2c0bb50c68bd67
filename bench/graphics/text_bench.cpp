// Laying out and drawing a 40-character CJK line from a warm font map (every
// glyph already on its page): the engine side of a frame's text (target: under
// 0.2 ms).
#include <benchmark/benchmark.h>

#include "graphics/bench_device.h"
#include "graphics/gdi_font_map.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"

namespace {

void BM_FontMapLine40(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    {
        GxGDIFontMap map;
        map.SetFont(24, nullptr);
        const char16_t* line =
            u"吾輩は猫である名前はまだ無いどこで生れたかとんと見当がつかぬ何でも薄暗いじめじめした所でニャー"
            u"ニャー";
        GxGraphics::BeginScene();
        GxDrawFontMapText(&map, line, 10, 10, GxVector2(1, 1), 0xFFFFFFFF, 0, 2, u'\n');  // warms the pages
        GxGraphics::EndScene();
        for (auto _ : state) {
            state.PauseTiming();
            GxGraphics::BeginScene();
            GxGraphics::ResetRenderState();
            state.ResumeTiming();
            GxDrawFontMapText(&map, line, 10, 10, GxVector2(1, 1), 0xFFFFFFFF, 0, 2, u'\n');
            state.PauseTiming();
            GxGraphics::EndScene();
            GxGraphics::Device()->Finish();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FontMapLine40)->Unit(benchmark::kMicrosecond);

}  // namespace
