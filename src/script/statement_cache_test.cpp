// Statements keep their compiled form after their first run. What a script
// does may not change by it: each test runs the same program with the cache on
// and off, or shows where the kept lists go (frames running them, saves,
// calls of a statement by itself, a program that is cleared or reloaded).
#include "script/statement_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_convert.h"
#include "script/builtin_default.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_source.h"
#include "support/script/kiv_test_tokenizer.h"
#include "support/script/recording_kiv.h"

namespace {

using namespace gx_kiv_test;

std::string ShowCached(const GxKivVariable& value) {
    if (value.IsType(GxKivValueType::Array)) {
        std::string text = "[";
        for (const GxKivVariable& element : value.GetElements()) text += ShowCached(element) + ",";
        return text + "]";
    }
    return std::to_string(value.GetValueType()) + ":" + GxWideToUtf8(value.ToStr());
}

// mark(n) records n; state() saves the worker's running state, as a game save
// made by a built-in in the middle of a statement does.
class CacheBuiltins {
public:
    bool Mark(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker*, GxKivScriptEntity*,
              GxKivExecStack*, GxKivVariable* result) {
        marks.push_back(GxKivArgument(args, 0).ToInt64());
        result->SetInt(marks.back());
        return true;
    }
    bool State(const GxWString&, int32_t, GxKivVariable&, GxKivWorker* worker, GxKivScriptEntity*,
               GxKivExecStack*, GxKivVariable*) {
        saved = GxTestWriteContent(GxTestContentWriter::Binary,
                                   [&](GxContentWriterBase& writer) { worker->SaveState(writer); });
        return true;
    }
    // here() records the list the calling element runs, and gives 0.
    bool Here(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*,
              GxKivExecStack* stack, GxKivVariable* result) {
        lists.push_back(stack->back().m_OpcodeList.data());
        result->SetInt(0);
        return true;
    }

    std::vector<int64_t> marks;
    std::string saved;
    std::vector<const GxKivVariable*> lists;
};

constexpr GxKivBuiltinEntry<CacheBuiltins> kCacheBuiltins[] = {
    {u"mark", &CacheBuiltins::Mark},
    {u"state", &CacheBuiltins::State},
    {u"here", &CacheBuiltins::Here},
};

// A program "main" with GLOBAL x, the flow built-ins and the test built-ins.
struct CacheRuntime {
    explicit CacheRuntime(bool cached, std::initializer_list<GxWStringView> lines) {
        kiv.SetStatementCache(cached);
        flow.Register(binder);
        GxKivRegisterBuiltins<CacheBuiltins>(binder, &builtins, kCacheBuiltins);
        GxTestKivScriptBuilder main(kiv, u"main");
        main.Variable(u"x", GxKivScope::GlobalInGame, Int(0));
        GxTestKivSource(main, lines);
        kiv.InitExternVariables();
        worker.InitVariables();
    }
    GxKivScript& Main() { return const_cast<GxKivScript&>(*kiv.FindScript(u"main")); }
    GxKivExecStackElement& Top() { return worker.GetExecStack().back(); }

    // Steps from the label until the script ends or stops (at most 200 steps).
    void Run(const GxWString& label) {
        ASSERT_TRUE(worker.Start(label));
        for (int32_t steps = 0; worker.Step(&binder); ++steps)
            ASSERT_LT(steps, 200) << "the script does not end";
    }

    GxTestRecordingKiv kiv;
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder binder;
    GxKivBuiltinDefault flow;
    CacheBuiltins builtins;
};

// The same program run from the label with the cache on and with it off.
struct CachedAndCompiled {
    CachedAndCompiled(std::initializer_list<GxWStringView> program, const GxWString& label)
        : cached(true, program), compiled(false, program) {
        cached.Run(label);
        compiled.Run(label);
    }
    CacheRuntime cached;
    CacheRuntime compiled;
};

// Everything a run leaves that a script or a developer can see.
struct Trace {
    std::vector<std::string> steps;
    std::vector<GxWString> reports;
    std::vector<int64_t> marks;
    bool operator==(const Trace&) const = default;
};

Trace EvaluateEachThreeTimes(bool cached, const std::vector<GxWStringView>& sources) {
    CacheRuntime runtime(cached, {u"*start"});
    EXPECT_TRUE(runtime.worker.Start(u"start"));
    Trace trace;
    for (GxWStringView source : sources) {
        runtime.Main().m_Lines.emplace_back().m_Tokens = GxTestTokenizeLine(source, {{u"mark", 3}});
        const GxKivRunPos start(runtime.Main().GetLineCount() - 1, 0);
        for (int run = 0; run < 3; ++run) {
            GxKivVariable result;
            GxKivRunPos out;
            const bool ok =
                runtime.kiv.Eval_Token(&result, &runtime.binder, &runtime.worker, start, out, true);
            trace.steps.push_back(GxWideToUtf8(source) + (ok ? " ok " : " failed ") + ShowCached(result) +
                                  " end " + std::to_string(out.m_Pos) +
                                  (runtime.kiv.GetErrorFlag() ? " error" : "") +
                                  (runtime.kiv.GetBreakpointFlag() ? " breakpoint" : ""));
            runtime.kiv.ResetRunState();
            runtime.kiv.ClearBreakpointFlag();
        }
    }
    GxWString variables;
    runtime.worker.DumpVariables(variables, 0);
    trace.reports = runtime.kiv.reports;
    trace.reports.push_back(variables);
    trace.marks = runtime.builtins.marks;
    return trace;
}

TEST(GxKivStatementCacheTest, KeptStatementsGiveTheSameResultsReportsAndLinesAsCompilingEachTime) {
    // Values, side effects, warnings on first use, compile errors (never kept),
    // run errors, built-ins and their failures, stores past the array limit.
    const std::vector<GxWStringView> sources = {
        u"1 + 2 * 3",
        u"$x = $x + 1",
        u"$y",
        u"$a[$x] = $x * 2",
        u"$a[$x]++",
        u"$s = \"n\" : $x",
        u"mark($x, ARRAY(1, , 3))",
        u"$x = ",
        u"(1 + 2",
        u"nothing(1)",
        u"$a[-1] = 1",
        u"$a[16777216] = 1",
        u"7 / 0",
        u"",
    };
    const Trace cached = EvaluateEachThreeTimes(true, sources);
    const Trace compiled = EvaluateEachThreeTimes(false, sources);
    EXPECT_EQ(cached.steps, compiled.steps);
    EXPECT_EQ(cached.reports, compiled.reports);
    EXPECT_EQ(cached.marks, compiled.marks);
    EXPECT_EQ(cached.marks.size(), 3u);
}

TEST(GxKivStatementCacheTest, AStatementWithABreakpointRaisesTheFlagOnEveryRun) {
    CacheRuntime runtime(true, {u"*start"});
    ASSERT_TRUE(runtime.worker.Start(u"start"));
    // A breakpoint compiles to nothing: the kept list is empty, and the flag
    // must still go up whenever the statement runs.
    runtime.Main().m_Lines.emplace_back().m_Tokens = {GxTestToken(GxKivTokenKind::Breakpoint)};
    for (int run = 0; run < 3; ++run) {
        GxKivVariable result;
        GxKivRunPos out;
        ASSERT_TRUE(
            runtime.kiv.Eval_Token(&result, &runtime.binder, &runtime.worker, GxKivRunPos(1, 0), out, true));
        EXPECT_TRUE(result.IsNull());
        EXPECT_TRUE(runtime.kiv.GetBreakpointFlag()) << run;
        runtime.kiv.ClearBreakpointFlag();
    }
}

TEST(GxKivStatementCacheTest, ALaterRunRunsTheListTheFirstRunCompiled) {
    CacheRuntime runtime(true, {u"*start", u"$x = $x + 1 + here()", u"$x = ($x + here()) * 10"});
    ASSERT_TRUE(runtime.worker.Start(u"start"));
    // The list the frame runs when the statement's built-in is called.
    auto evaluate = [&](int32_t line) {
        GxKivRunPos out;
        // Each line opens with its command start; the expression follows it.
        EXPECT_TRUE(runtime.kiv.Eval_Token(nullptr, &runtime.binder, &runtime.worker, GxKivRunPos(line, 1),
                                           out, true));
        return runtime.builtins.lists.back();
    };
    const GxKivVariable* first = evaluate(1);
    const GxKivVariable* other = evaluate(2);
    EXPECT_NE(first, other);
    EXPECT_EQ(evaluate(1), first);  // not compiled again: the same list
    EXPECT_EQ(evaluate(2), other);
    EXPECT_EQ(runtime.worker.GetGlobalTable().Find(u"x")->m_Value.ToInt64(), 110);
}

// A jump not taken lets its statement go on; one taken ends it.
TEST(GxKivStatementCacheTest, ALoopRunsAlikeWithAndWithoutTheCache) {
    const std::initializer_list<GxWStringView> program = {
        u"*start",
        u"$x = $x + 1",
        u"IF ($x % 2 == 0) {",
        u"mark($x)",
        u"}",
        u"mark(GOIF($x > 100, \"start\") + $x * 10)",
        u"mark(GOIF($x < 6, \"start\") + 1000)",
        u"mark(100)",
    };
    CachedAndCompiled runs(program, u"start");
    const CacheRuntime& cached = runs.cached;
    const CacheRuntime& compiled = runs.compiled;
    EXPECT_EQ(cached.builtins.marks, (std::vector<int64_t>{10, 2, 20, 30, 4, 40, 50, 6, 60, 1000, 100}));
    EXPECT_EQ(cached.builtins.marks, compiled.builtins.marks);
    EXPECT_EQ(cached.kiv.reports, compiled.kiv.reports);
}

// A step goes from where it starts to its statement at once once it has
// walked there; what it passed over must still take effect, and a statement
// on a changed line is compiled again.
TEST(GxKivStatementCacheTest, AKeptStepShowsItsTextsAndRunsAChangedLineAnew) {
    const std::initializer_list<GxWStringView> program = {u"*start", u"'hello", u"$x = $x + 1",
                                                          u"GOIF($x < 3, \"start\")", u"mark($x)"};
    CachedAndCompiled runs(program, u"start");
    const CacheRuntime& cached = runs.cached;
    const CacheRuntime& compiled = runs.compiled;
    EXPECT_EQ(cached.kiv.reports, (std::vector<GxWString>{u"msg hello", u"msg hello", u"msg hello"}));
    EXPECT_EQ(cached.kiv.reports, compiled.kiv.reports);
    EXPECT_EQ(cached.builtins.marks, (std::vector<int64_t>{3}));

    CacheRuntime runtime(true, {u"*start", u"$x = $x + 1", u"GOIF($x < 3, \"start\")", u"mark($x)"});
    runtime.Run(u"start");
    runtime.worker.GetGlobalTable().Find(u"x")->m_Value.SetInt(0);
    runtime.Main().m_Lines[1].m_Tokens = GxTestTokenizeLine(u"$x = $x + 2 * 1");
    runtime.Run(u"start");
    EXPECT_EQ(runtime.builtins.marks, (std::vector<int64_t>{3, 4}));
}

// A statement that calls its own label runs again while the calling frame
// still runs its list: the inner run compiles a list of its own.
TEST(GxKivStatementCacheTest, AStatementCallingItselfRunsAgainWhileItsListIsInUse) {
    CacheRuntime runtime(true, {u"*start", u"$x = 3", u"GOSUB(\"@down\")", u"mark(100)", u"EXIT()", u"*@down",
                                u"$x = $x - 1", u"GOSUBIF($x > 0, \"@down\")", u"mark($x)", u"RETURN()"});
    runtime.Run(u"start");
    EXPECT_EQ(runtime.builtins.marks, (std::vector<int64_t>{0, 0, 0, 100}));
    EXPECT_TRUE(runtime.kiv.reports.empty());
    runtime.builtins.marks.clear();
    runtime.Run(u"start");  // and again, with every list kept
    EXPECT_EQ(runtime.builtins.marks, (std::vector<int64_t>{0, 0, 0, 100}));
}

// A built-in that saves the game while its statement runs stores the list the
// frame runs, kept or not, so the loaded frame holds the same list.
TEST(GxKivStatementCacheTest, AGameSavedInTheMiddleOfAKeptStatementHoldsItsList) {
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached);
        CacheRuntime runtime(cached,
                             {u"*start", u"mark(state(7))", u"$x = $x + 1", u"GOIF($x < 2, \"start\")"});
        runtime.Run(u"start");
        ASSERT_EQ(runtime.builtins.marks.size(), 2u);

        CacheRuntime loaded(cached, {u"*start"});
        GxTestContentSource source(GxTestContentReader::Binary, runtime.builtins.saved);
        ASSERT_TRUE(loaded.worker.LoadState(*source));
        const GxKivExecStackElement& frame = loaded.Top();
        // PUSH_INT 7, ELEMENTNUM 1, CALL_BUILTIN state, ELEMENTNUM 1, CALL_BUILTIN mark
        ASSERT_EQ(frame.m_OpcodeList.size(), 12u);
        EXPECT_EQ(frame.m_OpcodeList[4].GetOpcode(), static_cast<int32_t>(GxKivOpcode::CallBuiltin));
        EXPECT_EQ(frame.m_OpcodeList[6].GetText(), u"state");
        EXPECT_EQ(frame.m_OpcodeList[11].GetText(), u"mark");
        EXPECT_EQ(frame.m_OpcodePos, 4);
    }
}

// A kept statement also keeps the variables and built-ins it found by name;
// each case changes what the name finds between two runs of one statement.
TEST(GxKivStatementCacheTest, WhatAKeptStatementFoundIsFoundAgainOnceItMayHaveChanged) {
    struct Case {
        const char* what;
        std::function<void(CacheRuntime&)> change;
        int64_t expected;
    };
    CacheBuiltins other;
    const std::vector<Case> cases = {
        {"a LOCAL made under the GLOBAL's name",
         [](CacheRuntime& r) { r.Top().m_LocalTable.AddLocal(u"x", Int(5)); }, 5},
        {"a STATIC made under the GLOBAL's name",
         [](CacheRuntime& r) {
             const GxKivVariable seven = Int(7);
             r.worker.FindScriptEntity(u"main")->GetStaticTable().SetValue(u"x", -1, &seven);
         },
         7},
        {"the GLOBAL table made again",
         [](CacheRuntime& r) {
             r.worker.InitVariables();
             r.worker.GetGlobalTable().Find(u"x")->m_Value.SetInt(7);
         },
         7},
        {"the frame made again with other LOCALs",
         [](CacheRuntime& r) {
             GxKivVariableTable locals;
             locals.AddLocal(u"x", Int(9));
             ASSERT_TRUE(r.worker.Jump(u"start", &locals));
         },
         9},
        {"the built-in bound again to another handler",
         [&other](CacheRuntime& r) {
             ASSERT_TRUE(r.binder.RemoveFunction(u"mark"));
             r.binder.AddFunction(
                 u"mark", std::make_unique<GxKivDelegate<CacheBuiltins>>(&other, &CacheBuiltins::Mark));
             r.worker.GetGlobalTable().Find(u"x")->m_Value.SetInt(3);
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CacheRuntime runtime(true, {u"*start", u"mark($x)"});
        runtime.worker.GetGlobalTable().Find(u"x")->m_Value.SetInt(1);
        ASSERT_TRUE(runtime.worker.Start(u"start"));
        auto evaluate = [&runtime] {
            GxKivRunPos out;
            ASSERT_TRUE(runtime.kiv.Eval_Token(nullptr, &runtime.binder, &runtime.worker, GxKivRunPos(1, 1),
                                               out, true));
        };
        evaluate();
        evaluate();
        c.change(runtime);
        evaluate();
        const std::vector<int64_t>& marks = other.marks.empty() ? runtime.builtins.marks : other.marks;
        ASSERT_FALSE(marks.empty());
        EXPECT_EQ(marks.back(), c.expected);
        EXPECT_EQ(runtime.builtins.marks.size(), other.marks.empty() ? 3u : 2u);
    }
}

// Frames of one depth come and go at the same place: a kept statement in a
// subroutine reads each call's own argument.
TEST(GxKivStatementCacheTest, AKeptStatementInASubroutineReadsEachCallsArgument) {
    CacheRuntime runtime(true, {u"*start", u"GOSUB(\"@f\", 1)", u"GOSUB(\"@f\", 2)", u"$x = $x + 1",
                                u"GOIF($x < 2, \"start\")", u"EXIT()", u"*@f", u"mark($_)", u"RETURN()"});
    runtime.Run(u"start");
    EXPECT_EQ(runtime.builtins.marks, (std::vector<int64_t>{1, 2, 1, 2}));
    EXPECT_TRUE(runtime.kiv.reports.empty());
}

// Clearing or loading the program drops what was kept: a new program with
// another statement at the same place runs its own statement.
TEST(GxKivStatementCacheTest, ClearingTheProgramDropsTheKeptStatements) {
    CacheRuntime runtime(true, {u"*start", u"mark(1)"});
    runtime.Run(u"start");
    runtime.Run(u"start");
    for (int64_t n = 2; n <= 4; ++n) {
        runtime.kiv.Clear();
        GxTestKivScriptBuilder main(runtime.kiv, u"main");
        GxTestKivSource(main, {u"*start", n == 3 ? u"mark(3)" : n == 2 ? u"mark(2)" : u"mark(4)"});
        runtime.worker.InitVariables();
        runtime.Run(u"start");
    }
    EXPECT_EQ(runtime.builtins.marks, (std::vector<int64_t>{1, 1, 2, 3, 4}));
}

// A frame that still runs a kept list when the program is dropped keeps the
// list as its own, even when the interpreter goes before the worker.
TEST(GxKivStatementCacheTest, AFrameKeepsItsListWhenTheProgramGoesFirst) {
    auto kiv = std::make_unique<GxKiv>();
    GxKivWorker worker(*kiv, u"MAIN_WORKER");
    GxTestKivScriptBuilder main(*kiv, u"main");
    main.Label(u"start");
    // The frame holds a kept list from its built-in call on.
    main.Script().m_Lines.emplace_back().m_Tokens = GxTestTokenizeLine(u"$x = 2 * here()", {{u"here", 0}});
    worker.InitVariables();
    ASSERT_TRUE(worker.Start(u"start"));
    GxKivFunctionBinder binder;
    CacheBuiltins builtins;
    GxKivRegisterBuiltins<CacheBuiltins>(binder, &builtins, kCacheBuiltins);
    GxKivRunPos out;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(kiv->Eval_Token(nullptr, &binder, &worker, GxKivRunPos(1, 0), out, false));
    }
    const std::vector<GxKivVariable> list = worker.GetExecStack().back().m_OpcodeList;
    ASSERT_EQ(list.size(), 11u);    // PUSH_INT 2, ELEMENTNUM 0, CALL_BUILTIN here, MUL, ASSIGN x
    kiv->SetStatementCache(false);  // drops the kept statements
    EXPECT_EQ(worker.GetExecStack().back().m_OpcodeList.size(), list.size());
    kiv->Clear();
    kiv.reset();
    ASSERT_EQ(worker.GetExecStack().back().m_OpcodeList.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(ShowCached(worker.GetExecStack().back().m_OpcodeList[i]), ShowCached(list[i])) << i;
    }
}

// Fused instructions do what their instructions do one after another: each
// statement runs on every pass of a loop (compiled on the first, kept with
// its variables found on the later ones), cache on and off. The cases cover
// Ints and the other types the fused paths must leave to the value type,
// variables no table has yet, a variable the statement itself changes,
// integers that wrap, jumps taken and not taken, and a constant label read
// from the list as the last argument of two or of three.
TEST(GxKivStatementCacheTest, FusedInstructionsGiveWhatTheirInstructionsGive) {
    const std::initializer_list<GxWStringView> program = {
        u"*begin",
        u"$f = 0.5",
        u"$s = \"12\"",
        u"$big = 9223372036854775807",
        u"*start",
        u"$x = $x + 1",
        u"$r = $r : \",\" : ($x + $x) : \"/\" : ($x * 3 - 1) : \"/\" : ($x < $big) : \"/\" : ($big * 3)",
        u"$r = $r : \",\" : ($x == 2) : ($x != 2) : ($x > 2) : ($x >= 2) : ($x <= 2) : ($x & 6) : ($x | 1) : "
        u"($x ^ 3)",
        u"$r = $r : \",\" : ($f + $x) : \"/\" : ($f < $x) : \"/\" : ($s + 1) : \"/\" : ($s < $x) : \"/\" : "
        u"($x / 2)",
        u"$r = $r : \",\" : ($u + $v) : \"/\" : ($w + 1) : \"/\" : ($f * 2) : \"/\" : ($x - $s)",
        u"$y = ($y = $y + 2) * $y + $y",
        u"$z = $z + $x * 3 - 1",
        u"$q = $x - $z",
        u"$t = $f - 1",
        u"$e[1] = $x + 1",
        u"GOIF($x == 2, \"two\", \"other\")",
        u"*two",
        u"mark(20)",
        u"GO(\"other\")",
        u"mark(999)",
        u"*other",
        u"mark(GOIF($x >= 3, \"after\") + $x)",
        u"mark($x, $y)",
        u"GOIF($x < $big, \"start\")",
        u"*after",
        u"mark(GOIF($x > 100, \"start\") + 1)",
        u"mark()",
        u"$x = $r : \"|\" : $y : \"|\" : $z : \"|\" : $q : \"|\" : $t : \"|\" : $e[1]",
    };
    CachedAndCompiled runs(program, u"begin");
    CacheRuntime& cached = runs.cached;
    CacheRuntime& compiled = runs.compiled;
    EXPECT_EQ(cached.builtins.marks, (std::vector<int64_t>{1, 1, 20, 2, 2, 1, 0}));
    EXPECT_EQ(cached.builtins.marks, compiled.builtins.marks);
    EXPECT_EQ(cached.kiv.reports, compiled.kiv.reports);
    EXPECT_FALSE(cached.kiv.reports.empty());  // the warnings for $u, $v and $w
    GxWString cachedVariables;
    GxWString compiledVariables;
    cached.worker.DumpVariables(cachedVariables, 0);
    compiled.worker.DumpVariables(compiledVariables, 0);
    EXPECT_EQ(cachedVariables, compiledVariables);
    // The first pass's Ints, the product wrapped; the sums the last pass
    // stored (z = 2 + 5 + 8, q = 3 - z).
    EXPECT_NE(cachedVariables.find(u",2/2/1/9223372036854775805,"), GxWString::npos)
        << GxWideToUtf8(cachedVariables);
    EXPECT_NE(cachedVariables.find(u"|15|-12|"), GxWString::npos) << GxWideToUtf8(cachedVariables);
}

// Only instructions whose operands the fast paths can take are fused: names
// that are texts, a constant that is an Int, an operator with an Int rule.
// A damaged list (a constant of another type) is left to the plain path.
TEST(GxKivStatementCacheTest, SitesFuseOnlyTheShapesTheirFastPathsTake) {
    using O = GxKivOpcode;
    using F = GxKivFusedCode;
    struct Case {
        const char* what;
        std::function<void(GxKivOpcodeList&)> build;
        uint8_t fused;  // at item 0
        uint8_t length;
    };
    auto push = [](GxKivOpcodeList& list, O opcode, auto operand) {
        GxKivPushOpcode(list, opcode);
        if constexpr (std::is_same_v<decltype(operand), int>) {
            list.emplace_back().SetInt(operand);
        } else if constexpr (std::is_same_v<decltype(operand), double>) {
            list.emplace_back().SetFloat(operand);
        } else {
            list.emplace_back().SetStr(operand);
        }
    };
    auto code = [](F fused) { return static_cast<uint8_t>(fused); };
    constexpr uint8_t kNone = GxKivResolvedSite::kUnfused;
    const Case cases[] = {
        {"var var less",
         [&](GxKivOpcodeList& l) {
             push(l, O::PushVar, u"a");
             push(l, O::PushVar, u"b");
             GxKivPushOpcode(l, O::Less);
         },
         code(F::VarVarOperator), 5},
        {"var var divide",
         [&](GxKivOpcodeList& l) {
             push(l, O::PushVar, u"a");
             push(l, O::PushVar, u"b");
             GxKivPushOpcode(l, O::Div);
         },
         code(F::VarVar), 4},
        {"var var at the end",
         [&](GxKivOpcodeList& l) { push(l, O::PushVar, u"a"), push(l, O::PushVar, u"b"); }, code(F::VarVar),
         4},
        {"var with a name of another type",
         [&](GxKivOpcodeList& l) {
             push(l, O::PushVar, 5);
             push(l, O::PushVar, u"b");
             GxKivPushOpcode(l, O::Add);
         },
         kNone, 0},
        {"int mul",
         [&](GxKivOpcodeList& l) {
             push(l, O::PushInt, 3);
             GxKivPushOpcode(l, O::Mul);
         },
         code(F::ConstOperator), 3},
        {"int add, assigned",
         [&](GxKivOpcodeList& l) {
             push(l, O::PushInt, 1);
             GxKivPushOpcode(l, O::Add);
             GxKivPushOpcode(l, O::Assign);
             GxKivPushOpcode(l, O::AlterVar);
             l.emplace_back().SetStr(u"a");
         },
         code(F::ConstOperatorAssign), 6},
        {"var var sub, assigned",
         [&](GxKivOpcodeList& l) {
             push(l, O::PushVar, u"a");
             push(l, O::PushVar, u"b");
             GxKivPushOpcode(l, O::Sub);
             GxKivPushOpcode(l, O::Assign);
             GxKivPushOpcode(l, O::AlterVar);
             l.emplace_back().SetStr(u"a");
         },
         code(F::VarVarOperatorAssign), 8},
        {"int add, assigned to an element",  // the index comes off the stack
         [&](GxKivOpcodeList& l) {
             push(l, O::PushInt, 1);
             GxKivPushOpcode(l, O::Add);
             GxKivPushOpcode(l, O::Assign);
             GxKivPushOpcode(l, O::AlterVarArray);
             l.emplace_back().SetStr(u"a");
         },
         code(F::ConstOperator), 3},
        {"int shift", [&](GxKivOpcodeList& l) { push(l, O::PushInt, 3), GxKivPushOpcode(l, O::ShiftLeft); },
         kNone, 0},
        {"float add", [&](GxKivOpcodeList& l) { push(l, O::PushFloat, 1.5), GxKivPushOpcode(l, O::Add); },
         kNone, 0},
        {"push int holding a text",
         [&](GxKivOpcodeList& l) { push(l, O::PushInt, u"3"), GxKivPushOpcode(l, O::Add); }, kNone, 0},
        {"count and call",
         [&](GxKivOpcodeList& l) {
             push(l, O::ElementNum, 0);
             GxKivPushOpcode(l, O::CallBuiltin);
             l.emplace_back().SetInt(0);
             l.emplace_back().SetStr(u"f");
         },
         code(F::CountedCall), 5},
        {"text then count and call",
         [&](GxKivOpcodeList& l) {
             push(l, O::PushStr, u"label");
             push(l, O::ElementNum, 1);
             GxKivPushOpcode(l, O::CallBuiltin);
             l.emplace_back().SetInt(0);
             l.emplace_back().SetStr(u"GO");
         },
         code(F::ConstantArgumentCall), 7},
        {"text then a call without arguments",  // the text is no argument of it
         [&](GxKivOpcodeList& l) {
             push(l, O::PushStr, u"label");
             push(l, O::ElementNum, 0);
             GxKivPushOpcode(l, O::CallBuiltin);
             l.emplace_back().SetInt(0);
             l.emplace_back().SetStr(u"f");
         },
         kNone, 0},
        {"call cut short",
         [&](GxKivOpcodeList& l) {
             push(l, O::ElementNum, 0);
             GxKivPushOpcode(l, O::CallBuiltin);
         },
         kNone, 0},
    };
    for (const Case& c : cases) {
        GxKivOpcodeList list;
        c.build(list);
        std::vector<GxKivResolvedSite> sites;
        GxKivMakeSites(list, sites);
        ASSERT_EQ(sites.size(), list.size()) << c.what;
        EXPECT_EQ(sites[0].m_Fused, c.fused) << c.what;
        if (c.fused != kNone) EXPECT_EQ(sites[0].m_FusedLength, c.length) << c.what;
    }
}

// A kept list's instructions are checked once, when it is kept: the machine
// then trusts the code and length of every site that has one, so a site may
// have one only where the item is a known instruction whose operands the list
// holds. Everything else stays for the machine to check and report.
TEST(GxKivStatementCacheTest, SitesHoldOnlyInstructionsTheListCanRun) {
    using O = GxKivOpcode;
    GxKivOpcodeList list;
    GxKivPushOpcode(list, O::PushInt);                         // 0: two items
    list.emplace_back().SetInt(static_cast<int64_t>(O::Add));  // 1: an operand that looks like a code
    GxKivPushOpcode(list, O::Add);                             // 2: one item
    list.emplace_back().SetOpcode(99);                         // 3: unknown
    list.emplace_back().SetOpcode(-1);                         // 4: unknown, read as unsigned
    GxKivPushOpcode(list, O::CallBuiltin);                     // 5: needs three items, the list has two
    list.emplace_back().SetInt(0);                             // 6
    std::vector<GxKivResolvedSite> sites;
    sites.resize(2);
    sites[0].Keep(5, &list, nullptr, nullptr);  // made afresh: nothing from an older list stays
    GxKivMakeSites(list, sites);

    constexpr uint8_t kNone = GxKivResolvedSite::kUnchecked;
    const std::vector<std::pair<uint8_t, uint8_t>> expected = {{static_cast<uint8_t>(O::PushInt), 2},
                                                               {kNone, 1},
                                                               {static_cast<uint8_t>(O::Add), 1},
                                                               {kNone, 1},
                                                               {kNone, 1},
                                                               {kNone, 1},
                                                               {kNone, 1}};
    ASSERT_EQ(sites.size(), list.size());
    for (size_t pc = 0; pc < sites.size(); ++pc) {
        EXPECT_EQ(sites[pc].m_Code, expected[pc].first) << "pc " << pc;
        if (sites[pc].m_Code != kNone) EXPECT_EQ(sites[pc].m_Length, expected[pc].second) << "pc " << pc;
        EXPECT_EQ(sites[pc].m_Stamp, 0u) << "pc " << pc;
    }
}

}  // namespace
