// Cost of the software mixer: one second of sound (44,100 output frames)
// mixed from 1, 8 and 32 voices, each playing 16-bit stereo at the output
// rate (no resampling) or at 22,050 Hz (resampled). Reported per voice per
// second of sound and as the share of one core that the whole mix takes
// ("core_pct"; the target is below 3 for 32 resampled voices). The baseline
// is a plain copy of one second of output, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/voice.h"

namespace {

constexpr uint32_t kSecond = 44100;

void BM_CopyOneSecond(benchmark::State& state) {
    std::vector<int16_t> in(kSecond * 2, 123), out(kSecond * 2);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOneSecond)->Unit(benchmark::kMicrosecond);

void BM_MixOneSecond(benchmark::State& state) {
    const auto voices = static_cast<uint32_t>(state.range(0));
    const uint32_t rate = state.range(1) ? 22050 : 44100;
    GxSysAudioMixer mixer(GxSysAudioMixer::Mode::Pull);
    GxSysAudioEngine engine(mixer);
    auto master = engine.CreateMasteringVoice();
    std::vector<int16_t> pcm(rate * 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
    std::vector<std::unique_ptr<GxSysAudioSourceVoice>> list;
    for (uint32_t v = 0; v < voices; ++v) {
        auto voice = engine.CreateSourceVoice(GxSysMakePcmFormat(2, rate, 16), 2.0f, nullptr);
        GxSysAudioPiece piece;
        piece.bytes = static_cast<uint32_t>(pcm.size() * 2);
        piece.data = reinterpret_cast<const uint8_t*>(pcm.data());
        piece.loopCount = kGxSysAudioLoopInfinite;
        voice->SubmitSourceBuffer(piece);
        voice->SetVolume(1.0f / static_cast<float>(voices));
        voice->Start();
        list.push_back(std::move(voice));
    }
    std::vector<int16_t> out(kSecond * 2);
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.Pull(out.data(), kSecond);
        benchmark::DoNotOptimize(out.data());
    }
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
