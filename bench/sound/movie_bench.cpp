// A 1280x720 movie played frame by frame: the media thread decodes each
// picture, converts it to 24-bit rows and hands it to the texture renderer,
// which copies it into a movie texture. The clock is moved one picture at a
// time, so every picture goes the whole way. Reported: pictures a second
// (target: at least 60), and the same without the renderer's copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "graphics/graphics_device.h"
#include "graphics/texture_movie.h"
#include "platform/gpu/headless_window.h"
#include "platform/media/media_graph.h"
#include "sound/movie/movie_renderer.h"
#include "support/platform/fake_clock.h"
#include "support/platform/test_movie.h"

namespace {

constexpr int kFrames = 50;

// Takes the pictures and does nothing with them: the baseline without the copy.
class NullSink : public GxSysMediaVideoSink {
public:
    GxSysMediaResult CheckMediaType(const GxSysMediaType&) override { return GxSysMediaError::kOk; }
    GxSysMediaResult SetMediaType(const GxSysMediaType&) override { return GxSysMediaError::kOk; }
    GxSysMediaResult DoRenderSample(const GxSysMediaSample* sample) override {
        benchmark::DoNotOptimize(sample->data[0]);
        return GxSysMediaError::kOk;
    }
};

const std::string& Clip() {
    static const std::string clip = [] {
        GxTestMovieOptions options;
        options.width = 1280;
        options.height = 720;
        options.frames = kFrames;
        options.sound = false;
        return GxTestMakeMovie(options);
    }();
    return clip;
}

void Play(benchmark::State& state, GxSysMediaVideoSink& sink) {
    GxFakeClock clock;
    GxTestMovieBytes source(Clip());
    GxSysMediaGraph graph;
    if (Clip().empty() || graph.Open(&source, GxSysMediaSubtype::Mpeg1System) != GxSysMediaError::kOk ||
        graph.Render(&sink) != GxSysMediaError::kOk) {
        state.SkipWithError("the clip does not play");
        return;
    }
    graph.Run();
    graph.WaitUntilIdle();
    int shown = 1;
    int64_t pictures = 0;
    for (auto _ : state) {
        if (shown == kFrames) {
            state.PauseTiming();
            graph.SetPosition(0.0);
            graph.WaitUntilIdle();
            shown = 1;
            state.ResumeTiming();
        }
        clock.AdvanceMs(40);
        graph.WaitUntilIdle();
        ++shown;
        ++pictures;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}

void BM_Movie720pDecodeConvertCopy(benchmark::State& state) {
    auto window = GxGpuHeadlessWindow::Create(320, 180);
    GxGraphics::Settings().backBufferWidth = 320;
    GxGraphics::Settings().backBufferHeight = 180;
    if (!window || !GxGraphics::Init(window->Handle(), nullptr, nullptr, nullptr)) {
        state.SkipWithError("no device");
        return;
    }
    {
        GxTextureMovie texture;
        texture.Create(u"movie", 1280, 720, GxGpuFormat::A8R8G8B8, 0xFF000000u, false);
        GxMovieRenderer renderer(&texture, false);
        Play(state, renderer);
    }
    GxGraphics::Term();
}
BENCHMARK(BM_Movie720pDecodeConvertCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_Movie720pDecodeConvert(benchmark::State& state) {
    NullSink sink;
    Play(state, sink);
}
BENCHMARK(BM_Movie720pDecodeConvert)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
