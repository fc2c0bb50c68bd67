// Whole headless duels of the full-deck fixture, the two duel AIs playing
// each other with the real fight and field-effect states, a new seed each
// duel. Reported: frames per duel, CPU per frame (target under 50 µs; a frame
// has 16,667) and duels per second.
#include <benchmark/benchmark.h>

#include "support/game/battle/battle_duel_test_fixture.h"

namespace {

class FullDeckDuel : public VosDuelTestBase {
public:
    FullDeckDuel() : VosDuelTestBase(false) { MakeFullDeckDuel(30); }
    void TestBody() override {}

    // The frames the duel took (the watchdog's count when it did not end).
    int32_t Play(uint32_t seed) {
        Duel(kWatchdogFrames, seed);
        return m_Frames;
    }
    using VosDuelTestBase::IsOver;
};

void BM_FullDeckDuel(benchmark::State& state) {
    uint32_t seed = 1;
    int64_t frames = 0;
    int64_t duels = 0;
    int64_t unfinished = 0;
    for (auto _ : state) {
        // The set-up of the board is not the duel: keep it out of the timing.
        state.PauseTiming();
        auto duel = std::make_unique<FullDeckDuel>();
        state.ResumeTiming();
        frames += duel->Play(seed++);
        unfinished += duel->IsOver() ? 0 : 1;
        ++duels;
        state.PauseTiming();
        duel.reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_duel"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(duels));
    // CPU seconds per frame (printed with an SI prefix: 12.3u is 12.3 µs).
    state.counters["cpu_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["duels_per_second"] =
        benchmark::Counter(static_cast<double>(duels), benchmark::Counter::kIsRate);
    state.counters["unfinished"] = static_cast<double>(unfinished);
}
BENCHMARK(BM_FullDeckDuel)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(20)
    ->Repetitions(3);

}  // namespace
