// Cost of the software mixer: one second of sound (44,100 output frames)
// mixed from 1, 8 and 32 voices, each playing 16-bit stereo at the output
// rate (no resampling) or at 22,050 Hz (resampled). Reported per voice per
// second of sound and as the share of one core that the whole mix takes
// ("core_pct"; the target is below 3 for 32 resampled voices). The paired
// run sets 32 resampled voices against 32 at the output rate in the same run:
// its ratio is the cost of resampling.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/audio/voice.h"
#include "support/paired_timing.h"

namespace {

constexpr uint32_t kSecond = 44100;

// A pull-mode mixer with `voices` voices looping a second of 16-bit stereo.
struct MixSetup {
    GxSysAudioMixer mixer{GxSysAudioMixer::Mode::Pull};
    GxSysAudioEngine engine{mixer};
    std::unique_ptr<GxSysAudioMasteringVoice> master = engine.CreateMasteringVoice();
    std::vector<int16_t> pcm;
    std::vector<std::unique_ptr<GxSysAudioSourceVoice>> voices;
    std::vector<int16_t> out = std::vector<int16_t>(kSecond * 2);

    MixSetup(uint32_t count, uint32_t rate) : pcm(rate * 2) {
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
        for (uint32_t v = 0; v < count; ++v) {
            auto voice = engine.CreateSourceVoice(GxSysMakePcmFormat(2, rate, 16), 2.0f, nullptr);
            GxSysAudioPiece piece;
            piece.bytes = static_cast<uint32_t>(pcm.size() * 2);
            piece.data = reinterpret_cast<const uint8_t*>(pcm.data());
            piece.loopCount = kGxSysAudioLoopInfinite;
            voice->SubmitSourceBuffer(piece);
            voice->SetVolume(1.0f / static_cast<float>(count));
            voice->Start();
            voices.push_back(std::move(voice));
        }
    }
    void MixOneSecond() {
        mixer.Pull(out.data(), kSecond);
        benchmark::DoNotOptimize(out.data());
    }
};

void BM_ResamplingAgainstOutputRate(benchmark::State& state) {
    MixSetup plain(32, 44100), resampled(32, 22050);
    GxBenchPaired(
        state, [&] { plain.MixOneSecond(); }, [&] { resampled.MixOneSecond(); }, "plain_ms", "resampled_ms");
}
BENCHMARK(BM_ResamplingAgainstOutputRate)->Unit(benchmark::kMillisecond);

void BM_MixOneSecond(benchmark::State& state) {
    const auto voices = static_cast<uint32_t>(state.range(0));
    MixSetup setup(voices, state.range(1) ? 22050 : 44100);
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) setup.MixOneSecond();
    // Each iteration mixes one second of sound.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() /
                     static_cast<double>(state.iterations());
    state.counters["per_voice_us"] = seconds * 1e6 / voices;
    state.counters["core_pct"] = seconds * 100.0;
}
BENCHMARK(BM_MixOneSecond)
    ->ArgNames({"voices", "resampled"})
    ->ArgsProduct({{1, 8, 32}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
