// Looking a name up among many pack entries must cost about the same as among
// a few: the index is hashed on the lower-cased name.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/format.h"
#include "foundation/pack_file.h"
#include "support/foundation/pack_writer.h"
#include "support/paired_timing.h"
#include "support/platform/temp_folder.h"

namespace {

struct LookupFixture {
    GxTestTempFolder dir;
    GxPackFileHeaderCache pack;
    // Up to 1,024 names spread evenly over the whole index, asked in another
    // case and with '\': the queries stay in the processor's cache (as a
    // caller's freshly built path does), the entries they hit do not.
    std::vector<GxWString> queries;

    explicit LookupFixture(int count) {
        GxTestPackWriter writer;
        for (int i = 0; i < count; ++i) {
            writer.Add(GxFormatString(u"data/folder%03d/file_%06d.png", i % 97, i), "x");
        }
        dir.WriteFile("big.gxp", writer.Build());
        pack.Open(dir.Join(u"big.gxp"));
        int n = count < 1024 ? count : 1024;
        for (int k = 0; k < n; ++k) {
            int i = static_cast<int>(static_cast<int64_t>(k) * count / n);
            queries.push_back(GxFormatString(u"DATA\\Folder%03d\\File_%06d.PNG", i % 97, i));
        }
    }
};

LookupFixture& Fixture(int count) {
    static std::map<int, std::unique_ptr<LookupFixture>> fixtures;
    auto& f = fixtures[count];
    if (!f) f = std::make_unique<LookupFixture>(count);
    return *f;
}

void BM_PackFind(benchmark::State& state) {
    LookupFixture& f = Fixture(static_cast<int>(state.range(0)));
    if (f.pack.GetEntryCount() != static_cast<size_t>(state.range(0))) {
        state.SkipWithError("pack did not mount");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const GxPackEntry* e = f.pack.Find(f.queries[i]);
        benchmark::DoNotOptimize(e ? e->size : 0);  // touch the entry, as opening it would
        if (++i == f.queries.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackFind)->Arg(10)->Arg(1000)->Arg(100000);

// The figure the target is about: the time of 1,024 lookups among 100,000
// entries over the time of as many among 10, fastest of the alternating runs.
void BM_PackFindManyVsFew(benchmark::State& state) {
    LookupFixture& few = Fixture(10);
    LookupFixture& many = Fixture(100000);
    auto lookups = [](LookupFixture& f) {
        return [&f] {
            for (int n = 0; n < 1024; ++n) {
                const GxPackEntry* e = f.pack.Find(f.queries[static_cast<size_t>(n) % f.queries.size()]);
                benchmark::DoNotOptimize(e ? e->size : 0);
            }
        };
    };
    GxBenchPaired(state, lookups(few), lookups(many), "among10_ms", "among100000_ms");
}
BENCHMARK(BM_PackFindManyVsFew)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
