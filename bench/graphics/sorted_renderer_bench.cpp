// A frame of the sorted renderer: 10,000 packets with random keys added in
// ascending order, rendered once and cleared (target: under 1 ms), against
// a plain sort of the same 10,000 keys as the baseline of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/sorted_renderer.h"

namespace {

constexpr int kPackets = 10000;

class CountingPacket : public GxRenderPacketBase {
public:
    void Draw(int32_t position, GxSortedRenderer*) override { benchmark::DoNotOptimize(position); }
};

std::vector<float> Keys() {
    std::vector<float> keys(kPackets);
    uint32_t seed = 1;
    for (float& key : keys) {
        seed = seed * 1664525u + 1013904223u;
        key = static_cast<float>(seed >> 8) / 65536.0f;
    }
    return keys;
}

void BM_SortedRendererFrame(benchmark::State& state) {
    const std::vector<float> keys = Keys();
    std::vector<CountingPacket> packets(kPackets);
    for (int i = 0; i < kPackets; ++i) packets[static_cast<size_t>(i)].m_Key = keys[static_cast<size_t>(i)];
    GxSortedRenderer renderer;
    for (auto _ : state) {
        for (CountingPacket& packet : packets) renderer.Add(&packet, GXSORT_ASCENDING);
        renderer.Render(0);
        renderer.Clear();
    }
}
BENCHMARK(BM_SortedRendererFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainSortBaseline(benchmark::State& state) {
    const std::vector<float> keys = Keys();
    std::vector<float> work;
    work.reserve(keys.size());
    for (auto _ : state) {
        work.assign(keys.begin(), keys.end());
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_PlainSortBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
