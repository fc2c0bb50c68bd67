// Every heap allocation the benchmark program makes, counted by its own
// operator new (allocation_count.cpp).
#pragma once

#include <benchmark/benchmark.h>

long long GxBenchAllocationCount();

// Runs `step` once per iteration until the benchmark has its time or a step
// fails; reports `itemsPerStep` items per step and the heap allocations per
// step under `counter`.
template <typename Step>
void GxBenchCountingAllocations(benchmark::State& state, Step step, int itemsPerStep, const char* counter) {
    const long long before = GxBenchAllocationCount();
    for (auto _ : state) {
        if (!step()) {
            state.SkipWithError("the script stopped");
            break;
        }
    }
    const long long allocations = GxBenchAllocationCount() - before;
    state.SetItemsProcessed(state.iterations() * itemsPerStep);
    state.counters[counter] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
