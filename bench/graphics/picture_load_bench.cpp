// A 1280x720 background from a PNG file into the 128-pixel tiles a layer
// draws (GxTextureFlex::CreateFromFile), then drawn once so that the tiles
// reach the renderer: the load a story's BG command and every jump's default
// background make on the way to the first text. The baseline in the same run
// is the PNG's decode alone, its rows handed to a sink that keeps nothing:
// the ratio is what holding the picture costs over reading it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "graphics/bench_device.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/texture_flex.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

// A room-like picture: vertical gradients with a few flat blocks, so that the
// file compresses as a painted background does, not as one colour.
GxWString WritePicture() {
    const auto path = std::filesystem::temp_directory_path() / "gx_picture_load_bench.png";
    std::vector<uint32_t> pixels(size_t{kWidth} * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint32_t shade = (y * 160 / kHeight) + ((x / 160) % 2) * 24;
            const bool block = x > 760 && x < 1180 && y > 470 && y < 494;
            pixels[size_t{y} * kWidth + x] =
                block ? 0xFF6A4630 : 0xFF000000 | shade << 16 | (shade / 2) << 8 | 90;
        }
    }
    const GxWString file = GxUtf8ToWide(path.string());
    GxSavePngFile(file, kWidth, kHeight, pixels.data());
    return file;
}

void BM_PictureDecodeOnly(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    const GxWString file = WritePicture();
    uint64_t sum = 0;
    for (auto _ : state) {
        const bool read =
            GxLoadImageFileInBands(file, kGxFlexTileSize, GxGpuFormat::A8R8G8B8, 0,
                                   [&sum](uint32_t, uint32_t rows, uint32_t width, const uint32_t* pixels) {
                                       sum += pixels[size_t{rows - 1} * width + width - 1];
                                       return true;
                                   });
        if (!read) state.SkipWithError("no picture");
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PictureDecodeOnly)->Unit(benchmark::kMillisecond);

void BM_PictureIntoTilesAndDrawn(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    const GxWString file = WritePicture();
    for (auto _ : state) {
        GxTextureFlex picture;
        if (!picture.CreateFromFile(file, GxGpuFormat::Unknown, 0)) state.SkipWithError("no picture");
        GxGraphics::BeginScene();
        GxGraphics::ResetRenderState();
        GxGraphics::DrawTextureFlex(&picture, GxSpritePlacement{}, 0xFFFFFFFF, 0, 2);
        GxGraphics::EndScene();
        GxGraphics::Device()->Finish();
        picture.Release();
    }
}
BENCHMARK(BM_PictureIntoTilesAndDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
