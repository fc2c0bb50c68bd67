// Expression statements as the statement executor evaluates them: the first
// run compiles the statement's tokens into an opcode list, later runs lend the
// kept list to the frame and only run the stack machine. Targets: at least 15
// million statements per second for "$a = $a + $b * 3 - 1" on a quiet core,
// and no heap allocation per statement ("allocs/stmt" counts every allocation
// of a whole statement), built-in calls included. "/compile" is the same statement compiled on every
// run (the statement cache off); BM_StatementVersusCompiling times both in
// alternation on the same machine and reports compile time over cached time.
#include <benchmark/benchmark.h>

#include "script/builtin_default.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/worker.h"
#include "support/allocation_count.h"
#include "support/paired_timing.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_tokenizer.h"

namespace {

class StatementRunner {
public:
    StatementRunner(GxWStringView statement, bool cached) {
        m_Kiv.SetStatementCache(cached);
        m_Builtins.Register(m_Binder);
        GxTestKivScriptBuilder main(m_Kiv, u"main");
        main.Label(u"start");
        main.Script().m_Lines.emplace_back().m_Tokens = GxTestTokenizeLine(statement);
        m_Worker.InitVariables();
        m_Worker.Start(u"start");
        GxKivExecStackElement& frame = m_Worker.GetExecStack().back();
        GxKivVariable one;
        one.SetInt(1);
        frame.m_LocalTable.AddLocal(u"a", one);
        frame.m_LocalTable.AddLocal(u"b", one);
        Run();  // the lists and stacks have their room from here on
    }

    bool Run() {
        GxKivRunPos out;
        return m_Kiv.Eval_Token(nullptr, &m_Binder, &m_Worker, GxKivRunPos(1, 0), out, true);
    }

private:
    GxKiv m_Kiv;
    GxKivWorker m_Worker{m_Kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder m_Binder;
    GxKivBuiltinDefault m_Builtins;
};

void RunStatements(benchmark::State& state, GxWStringView statement, bool cached) {
    StatementRunner runner(statement, cached);
    GxBenchCountingAllocations(
        state, [&runner] { return runner.Run(); }, 1, "allocs/stmt");
}

constexpr GxWStringView kIntegerStatement = u"$a = $a + $b * 3 - 1";
// The same arithmetic without variables: what remains is the machine, with
// no names in the opcode list.
constexpr GxWStringView kIntegerConstants = u"1 + 2 * 3 - 1";

void BM_IntegerStatement(benchmark::State& state) {
    RunStatements(state, kIntegerStatement, true);
}
BENCHMARK(BM_IntegerStatement);

void BM_IntegerStatement_compile(benchmark::State& state) {
    RunStatements(state, kIntegerStatement, false);
}
BENCHMARK(BM_IntegerStatement_compile);

// Built-in calls that do not jump: arguments, a text literal and the calls
// themselves allocate nothing once warm.
constexpr GxWStringView kBuiltinCalls = u"$a = Max($a, $b, 3) + StrLen(\"text\") + Abs(-2)";

void BM_BuiltinCalls(benchmark::State& state) {
    RunStatements(state, kBuiltinCalls, true);
}
BENCHMARK(BM_BuiltinCalls);

void BM_BuiltinCalls_compile(benchmark::State& state) {
    RunStatements(state, kBuiltinCalls, false);
}
BENCHMARK(BM_BuiltinCalls_compile);

void BM_IntegerConstants(benchmark::State& state) {
    RunStatements(state, kIntegerConstants, true);
}
BENCHMARK(BM_IntegerConstants);

void BM_IntegerConstants_compile(benchmark::State& state) {
    RunStatements(state, kIntegerConstants, false);
}
BENCHMARK(BM_IntegerConstants_compile);

// Batches of the integer statement, cached and compiled every time, timed in
// alternation; "ratio" is the compiled batch's time over the cached one's.
void BM_StatementVersusCompiling(benchmark::State& state) {
    constexpr int kBatch = 20000;
    StatementRunner cached(kIntegerStatement, true);
    StatementRunner compiled(kIntegerStatement, false);
    auto batch = [](StatementRunner& runner) {
        return [&runner] {
            for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(runner.Run());
        };
    };
    GxBenchPaired(state, batch(cached), batch(compiled), "cached_ms", "compiled_ms");
    state.counters["cached_Mstmt/s"] = kBatch / (state.counters["cached_ms"] * 1000.0);
    state.counters["compiled_Mstmt/s"] = kBatch / (state.counters["compiled_ms"] * 1000.0);
}
BENCHMARK(BM_StatementVersusCompiling)->Iterations(200);

}  // namespace
