// A script loop run the way the game runs scripts, through the worker's
// statement executor: a label, a statement, an increment and a GOIF back to
// the label, three statements per pass. Targets: at least 8 million statements
// per second with no heap allocation per pass once warm ("allocs/pass").
// "/compile" turns the statement cache off, and BM_LoopVersusCompiling times
// both in alternation, reporting compile time over cached time ("ratio").
//
// BM_LoopVersusLuaShaped sets the worker's loop against the same loop written
// the way a small dynamic language runs it with global variables: every read
// and write of a variable finds it in a table of globals by its interned name,
// and the arithmetic and the test go through the script's own value type.
// "ratio" is the worker's time over the baseline's (target: at most 3).
#include <benchmark/benchmark.h>

#include <unordered_map>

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

// The baseline: globals by interned name, values of the script's type.
class LuaShapedLoop {
public:
    LuaShapedLoop() {
        GxKivVariable value;
        value.SetInt(1);
        m_Globals[&m_A] = value;
        m_Globals[&m_B] = value;
        value.SetInt(0);
        m_Globals[&m_I] = value;
        value.SetInt(INT64_MAX);
        m_Globals[&m_N] = value;
        m_Three.SetInt(3);
        m_One.SetInt(1);
    }

    // a = a + b * 3 - 1; i = i + 1; if i < n then goto loop
    bool Pass() {
        Set(m_A, Get(m_A).Add(Get(m_B).Mul(m_Three)).Sub(m_One));
        Set(m_I, Get(m_I).Add(m_One));
        return Get(m_I).IsLess(Get(m_N));
    }

private:
    const GxKivVariable& Get(const GxWString& name) { return m_Globals.find(&name)->second; }
    void Set(const GxWString& name, GxKivVariable value) { m_Globals.find(&name)->second = std::move(value); }

    const GxWString m_A = u"a";
    const GxWString m_B = u"b";
    const GxWString m_I = u"i";
    const GxWString m_N = u"n";
    std::unordered_map<const GxWString*, GxKivVariable> m_Globals;
    GxKivVariable m_Three;
    GxKivVariable m_One;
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

void BM_LoopLuaShapedBaseline(benchmark::State& state) {
    LuaShapedLoop baseline;
    GxBenchCountingAllocations(
        state, [&baseline] { return baseline.Pass(); }, 1, "allocs/pass");
}
BENCHMARK(BM_LoopLuaShapedBaseline);

void BM_LoopVersusLuaShaped(benchmark::State& state) {
    constexpr int kPasses = 5000;
    LoopRunner worker(true);
    LuaShapedLoop baseline;
    GxBenchPaired(
        state,
        [&baseline] {
            for (int i = 0; i < kPasses; ++i) benchmark::DoNotOptimize(baseline.Pass());
        },
        [&worker] {
            for (int i = 0; i < kPasses; ++i) benchmark::DoNotOptimize(worker.Pass());
        },
        "baseline_ms", "worker_ms");
    state.counters["baseline_ns/pass"] = state.counters["baseline_ms"] * 1e6 / kPasses;
    state.counters["worker_ns/pass"] = state.counters["worker_ms"] * 1e6 / kPasses;
}
BENCHMARK(BM_LoopVersusLuaShaped)->Iterations(200);

}  // namespace
