// Expression statements as the statement executor runs them: each evaluation
// compiles the statement's tokens into the frame's opcode list and runs it on
// the stack machine. Target: at least 5 million statements per second, with
// no heap allocation per integer operation ("allocs/stmt" counts every
// allocation of a whole statement, compile included).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/worker.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_tokenizer.h"

namespace {

std::atomic<long long> g_Allocations{0};

}  // namespace

// The replaced allocation functions count every allocation of the program.
// They are a matching pair; GCC's check sees only free() meeting a pointer
// that came from operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

class StatementRunner {
public:
    explicit StatementRunner(GxWStringView statement) {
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
    }

    bool Run() {
        GxKivRunPos out;
        return m_Kiv.Eval_Token(nullptr, &m_Binder, &m_Worker, GxKivRunPos(1, 0), out, true);
    }
    GxKiv& Kiv() { return m_Kiv; }

private:
    GxKiv m_Kiv;
    GxKivWorker m_Worker{m_Kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder m_Binder;
};

void RunStatements(benchmark::State& state, GxWStringView statement) {
    StatementRunner runner(statement);
    runner.Run();  // the lists and stacks have their room from here on
    const long long before = g_Allocations.load();
    for (auto _ : state) {
        if (!runner.Run()) {
            state.SkipWithError("the statement failed");
            break;
        }
    }
    const long long allocations = g_Allocations.load() - before;
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/stmt"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_IntegerStatement(benchmark::State& state) {
    RunStatements(state, u"$a = $a + $b * 3 - 1");
}
BENCHMARK(BM_IntegerStatement);

// The same arithmetic without variables: what remains is compiling and the
// machine, with no names in the opcode list.
void BM_IntegerConstants(benchmark::State& state) {
    RunStatements(state, u"1 + 2 * 3 - 1");
}
BENCHMARK(BM_IntegerConstants);

}  // namespace
