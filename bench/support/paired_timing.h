// Two ways of doing the same work, timed in alternation on a shared machine:
// the fastest run of each is kept, so a burst of load on the machine that hits
// one of them does not decide the ratio between them.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

template <typename A, typename B>
void GxBenchPaired(benchmark::State& state, A a, B b, const char* nameA, const char* nameB) {
    double bestA = std::numeric_limits<double>::max();
    double bestB = std::numeric_limits<double>::max();
    auto time = [](auto& work) {
        auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        bestA = std::min(bestA, time(a));
        bestB = std::min(bestB, time(b));
    }
    state.counters[nameA] = bestA;
    state.counters[nameB] = bestB;
    state.counters["ratio"] = bestB / bestA;
}
