// A script loop run the way the game runs scripts, through the worker's
// statement executor: a label, a statement, an increment and a GOIF back to
// the label, three statements per pass. Targets: at least 8 million statements
// per second with no heap allocation per pass once warm ("allocs/pass").
// "/compile" turns the statement cache off, and BM_LoopVersusCompiling times
// both in alternation, reporting compile time over cached time ("ratio").
#include <benchmark/benchmark.h>

#include "script/builtin_default.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/worker.h"
#include "support/allocation_count.h"
#include "support/paired_timing.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_source.h"

namespace {

constexpr int kStatementsPerPass = 3;

class LoopRunner {
public:
    explicit LoopRunner(bool cached) {
        m_Kiv.SetStatementCache(cached);
        m_Builtins.Register(m_Binder);
        GxTestKivScriptBuilder main(m_Kiv, u"main");
        GxTestKivSource(main, {u"*loop", u"$a = $a + $b * 3 - 1", u"$i++", u"GOIF($i < $n, \"loop\")"});
        m_Worker.InitVariables();
        m_Worker.Start(u"loop");
        GxKivExecStackElement& frame = m_Worker.GetExecStack().back();
        GxKivVariable value;
        value.SetInt(1);
        frame.m_LocalTable.AddLocal(u"a", value);
        frame.m_LocalTable.AddLocal(u"b", value);
        value.SetInt(0);
        frame.m_LocalTable.AddLocal(u"i", value);
        value.SetInt(INT64_MAX);
        frame.m_LocalTable.AddLocal(u"n", value);
        for (int i = 0; i < 3; ++i) Pass();  // every list and stack has its room from here on
    }

    // One pass: each step runs one statement; the label is passed over
    // within the first.
    bool Pass() {
        bool ok = true;
        for (int s = 0; s < kStatementsPerPass; ++s) ok = m_Worker.Step(&m_Binder) && ok;
        return ok;
    }

private:
    GxKiv m_Kiv;
    GxKivWorker m_Worker{m_Kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder m_Binder;
    GxKivBuiltinDefault m_Builtins;
};

void RunLoop(benchmark::State& state, bool cached) {
    LoopRunner runner(cached);
    GxBenchCountingAllocations(
        state, [&runner] { return runner.Pass(); }, kStatementsPerPass, "allocs/pass");
}

void BM_LoopThroughWorkerStep(benchmark::State& state) {
    RunLoop(state, true);
}
BENCHMARK(BM_LoopThroughWorkerStep);

void BM_LoopThroughWorkerStep_compile(benchmark::State& state) {
    RunLoop(state, false);
}
BENCHMARK(BM_LoopThroughWorkerStep_compile);

void BM_LoopVersusCompiling(benchmark::State& state) {
    constexpr int kPasses = 5000;
    LoopRunner cached(true);
    LoopRunner compiled(false);
    auto batch = [](LoopRunner& runner) {
        return [&runner] {
            for (int i = 0; i < kPasses; ++i) benchmark::DoNotOptimize(runner.Pass());
        };
    };
    GxBenchPaired(state, batch(cached), batch(compiled), "cached_ms", "compiled_ms");
    constexpr double kStatements = kPasses * kStatementsPerPass;
    state.counters["cached_Mstmt/s"] = kStatements / (state.counters["cached_ms"] * 1000.0);
    state.counters["compiled_Mstmt/s"] = kStatements / (state.counters["compiled_ms"] * 1000.0);
}
BENCHMARK(BM_LoopVersusCompiling)->Iterations(200);

}  // namespace
