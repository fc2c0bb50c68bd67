// Reading a 64 MiB file from a scrambled pack may take at most 1.5 times as
// long as reading the same bytes as a loose file.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/bin_buffer.h"
#include "foundation/file_handle.h"
#include "foundation/file_load.h"
#include "support/pack_writer.h"
#include "support/temp_dir.h"

namespace {

constexpr size_t kSize = 64u << 20;

struct ReadFixture {
    GxTestTempDir dir;
    std::unique_ptr<GxTestWorkingFolder> cwd;
    ReadFixture() {
        std::string data(kSize, '\0');
        for (size_t i = 0; i < kSize; ++i) data[i] = static_cast<char>((i * 2654435761u) >> 13);
        dir.Write("loose/big.bin", data);
        dir.Write("scrambled.gxp", GxTestPackWriter().SetScrambled(true).Add(u"packed/big.bin", data).Build());
        dir.Write("plain.gxp", GxTestPackWriter().Add(u"plain/big.bin", data).Build());
        cwd = std::make_unique<GxTestWorkingFolder>(dir.Path());
        GxMountPackFile(u"scrambled.gxp");
        GxMountPackFile(u"plain.gxp");
    }
};

ReadFixture& Fixture() {
    static ReadFixture fixture;
    return fixture;
}

// Whole-file loading as the engine does it: a fresh zero-filled buffer each
// time, so the page faults of 64 MiB are part of both figures.
void Load(benchmark::State& state, const GxWString& path) {
    Fixture();
    GxBinBuffer buffer;
    for (auto _ : state) {
        if (!GxLoadFile(buffer, path)) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(buffer.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}

// Reading through a handle into one reused buffer: no page faults, so the
// descrambling weighs as much as it ever can against the plain read.
void Read(benchmark::State& state, const GxWString& path) {
    Fixture();
    GxBinBuffer buffer(kSize);
    for (auto _ : state) {
        GxFileHandle handle;
        if (!GxFileOpen(handle, path) || GxFileRead(buffer.GetData(), kSize, handle) != kSize) {
            state.SkipWithError("read failed");
            return;
        }
        GxFileClose(handle);
        benchmark::DoNotOptimize(buffer.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}

void BM_Read64MiBLoose(benchmark::State& state) { Read(state, u"loose/big.bin"); }
void BM_Read64MiBPackPlain(benchmark::State& state) { Read(state, u"plain/big.bin"); }
void BM_Read64MiBPackScrambled(benchmark::State& state) { Read(state, u"packed/big.bin"); }
BENCHMARK(BM_Read64MiBLoose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read64MiBPackPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read64MiBPackScrambled)->Unit(benchmark::kMillisecond);

void BM_Load64MiBLoose(benchmark::State& state) { Load(state, u"loose/big.bin"); }
void BM_Load64MiBPackPlain(benchmark::State& state) { Load(state, u"plain/big.bin"); }
void BM_Load64MiBPackScrambled(benchmark::State& state) { Load(state, u"packed/big.bin"); }
BENCHMARK(BM_Load64MiBLoose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load64MiBPackPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load64MiBPackScrambled)->Unit(benchmark::kMillisecond);

}  // namespace
