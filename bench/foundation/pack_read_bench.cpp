// Reading a 64 MiB file from a scrambled pack may take at most 1.5 times as
// long as reading the same bytes as a loose file.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/bin_buffer.h"
#include "foundation/file_handle.h"
#include "support/foundation/pack_writer.h"
#include "support/paired_timing.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"

namespace {

constexpr size_t kSize = 64u << 20;

struct ReadFixture {
    GxTestTempFolder dir;
    std::unique_ptr<GxTestWorkingFolder> cwd;
    ReadFixture() {
        std::string data(kSize, '\0');
        for (size_t i = 0; i < kSize; ++i) data[i] = static_cast<char>((i * 2654435761u) >> 13);
        dir.WriteFile("loose/big.bin", data);
        dir.WriteFile("scrambled.gxp",
                      GxTestPackWriter().SetScrambled(true).Add(u"packed/big.bin", data).Build());
        cwd = std::make_unique<GxTestWorkingFolder>(dir.Native().string());
        GxMountPackFile(u"scrambled.gxp");
    }
};

ReadFixture& Fixture() {
    static ReadFixture fixture;
    return fixture;
}

// Reads the whole file through a handle into the buffer; false when it did not.
bool ReadWhole(GxBinBuffer& buffer, const GxWString& path) {
    GxFileHandle handle;
    bool ok = GxFileOpen(handle, path) && GxFileRead(buffer.GetData(), kSize, handle) == kSize;
    GxFileClose(handle);
    benchmark::DoNotOptimize(buffer.GetData());
    return ok;
}

// The figure the target is about: scrambled pack time / loose time, both read
// through a handle into one reused buffer (no page faults, so the descrambling
// weighs as much as it ever can), fastest of the alternating runs.
void BM_Read64MiBScrambledVsLoose(benchmark::State& state) {
    Fixture();
    GxBinBuffer buffer(kSize);
    if (!ReadWhole(buffer, u"loose/big.bin") || !ReadWhole(buffer, u"packed/big.bin")) {
        state.SkipWithError("read failed");
        return;
    }
    auto reader = [&buffer](const char16_t* path) { return [&buffer, path] { ReadWhole(buffer, path); }; };
    GxBenchPaired(state, reader(u"loose/big.bin"), reader(u"packed/big.bin"), "loose_ms", "scrambled_ms");
}
BENCHMARK(BM_Read64MiBScrambledVsLoose)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
