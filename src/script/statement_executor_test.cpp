/*
 * Steps small scripts through GxKivWorker and checks which statements run, where the position
 * stops and what is reported. Build compiles the source lines into script "main" and prepares the
 * variables, so it comes before SetX, Main and Start; some tests then edit the compiled tokens by
 * hand. Calls to mark go through the binder into one list per fixture, while messages gather in
 * the recording kiv. A Step that returns false ends a run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/text_convert.h"
#include "script/builtin_default.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_source.h"
#include "support/script/recording_kiv.h"

namespace {

using namespace gx_kiv_test;
using K = GxKivTokenKind;

// mark(n) records n and returns it, so tests see which statements and which
// conditions ran, in order.
class Marks {
public:
    bool Mark(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker*, GxKivScriptEntity*,
              GxKivExecStack*, GxKivVariable* result) {
        const int64_t n = GxKivArgument(args, 0).ToInt64();
        values.push_back(n);
        if (result) result->SetInt(n);
        return true;
    }
    // Grows in call order and is not emptied by Build, so a test that runs several cases clears it
    // itself.
    std::vector<int64_t> values;
};

class KivStatementExecutorTest : public testing::Test {
protected:
    void SetUp() override {
        m_Binder.AddFunction(u"mark", std::make_unique<GxKivDelegate<Marks>>(&m_Marks, &Marks::Mark));
        m_Flow.Register(m_Binder);
    }

    // Script "main" from source lines, with the GLOBAL variable $x.
    void Build(std::initializer_list<GxWStringView> lines) {
        GxTestKivScriptBuilder main(m_Kiv, u"main");
        main.Variable(u"x", GxKivScope::GlobalInGame, Int(0));
        GxTestKivSource(main, lines);
        m_Kiv.InitExternVariables();
        m_Worker.InitVariables();
    }
    // Opens the compiled script for editing. Jump positions are absolute line and token indexes,
    // so tokens or lines put in by hand do not shift them.
    GxKivScript& Main() { return const_cast<GxKivScript&>(*m_Kiv.FindScript(u"main")); }
    void SetX(int64_t x) { m_Worker.GetGlobalTable().Find(u"x")->m_Value = Int(x); }

    // Steps from the label until a step returns false; the number of steps.
    int32_t RunToEnd(const GxWString& label) {
        EXPECT_TRUE(m_Worker.Start(label));
        // Starts at 1 to count the last step, the one that returns false: a script with a single
        // mark call gives one true step and one false, so 2.
        int32_t steps = 1;
        while (m_Worker.Step(&m_Binder)) {
            // A script that repeats for ever would hang the test run, so it fails here after 100
            // steps that went on.
            if (++steps > 100) {
                ADD_FAILURE() << "the script does not end";
                break;
            }
        }
        return steps;
    }
    // Reports begin with their kind, such as err, warn or msg, so a prefix picks one kind; the
    // order of arrival stays.
    std::vector<GxWString> Reports(GxWStringView prefix) const {
        std::vector<GxWString> found;
        for (const GxWString& report : m_Kiv.reports) {
            if (report.starts_with(prefix)) found.push_back(report);
        }
        return found;
    }
    // Copies the line and token index of the innermost frame, so the value stays as it was when
    // the worker steps on. Needs a frame on the stack, that is, a started script.
    GxKivRunPos Position() { return m_Worker.GetExecStack().back().m_Position; }

    // Declared before m_Worker, which takes it in its initializer: members are built in this
    // order.
    GxTestRecordingKiv m_Kiv;
    GxKivWorker m_Worker{m_Kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder m_Binder;
    GxKivBuiltinDefault m_Flow;
    Marks m_Marks;
};

}  // namespace

TEST_F(KivStatementExecutorTest, IfElseIfElseRunsOneBranchAndPassesOverTheRest) {
    Build({
        u"*start",
        u"IF ($x == 1) {",
        u"mark(1)",
        u"} ELSE IF (mark(20) == $x * 10) {",
        u"mark(2)",
        u"IF ($x == 2) {",
        u"mark(21)",
        u"} ELSE {",
        u"mark(22)",
        u"}",
        u"} ELSE {",
        u"mark(3)",
        u"}",
        u"mark(9)",
    });
    // For x = 2 the ELSE IF compares 20 with 2 * 10 and holds, so 20, 2, the nested 21 and then 9
    // are recorded. For x = 3 it compares 20 with 30, and the last ELSE gives 3. With x = 1 no 20
    // appears.
    struct Case {
        int64_t x;
        std::vector<int64_t> marks;
    };
    // The ELSE IF condition runs only when the IF was false; a branch's "}"
    // passes over the rest of its chain, nested chains included.
    const Case cases[] = {
        {1, {1, 9}},
        {2, {20, 2, 21, 9}},
        {3, {20, 3, 9}},
    };
    for (const Case& c : cases) {
        m_Marks.values.clear();
        SetX(c.x);
        RunToEnd(u"start");
        EXPECT_EQ(m_Marks.values, c.marks) << "x = " << c.x;
        EXPECT_FALSE(m_Worker.IsRunning());
    }
    EXPECT_TRUE(Reports(u"err").empty());
}

TEST_F(KivStatementExecutorTest, AFalseIfWithoutElseGoesOnAfterItsBlock) {
    Build({u"*start", u"IF ($x) {", u"mark(1)", u"}", u"mark(9)"});
    ASSERT_TRUE(m_Worker.Start(u"start"));
    EXPECT_TRUE(m_Worker.Step(&m_Binder)) << "the IF is a statement of its own";
    EXPECT_EQ(Position(), GxKivRunPos(4, 0));
    EXPECT_TRUE(m_Worker.Step(&m_Binder));
    EXPECT_EQ(m_Marks.values, std::vector<int64_t>{9});
    EXPECT_FALSE(m_Worker.Step(&m_Binder)) << "the end of the lines ends the script";
    EXPECT_FALSE(m_Worker.IsRunning());
}

TEST_F(KivStatementExecutorTest, LabelsAndTextsArePassedOverWithinTheStep) {
    Build({u"*start", u"'hello", u"", u"mark(1)", u"mark(2)"});
    ASSERT_TRUE(m_Worker.Start(u"start"));
    EXPECT_TRUE(m_Worker.Step(&m_Binder));
    EXPECT_EQ(m_Marks.values, std::vector<int64_t>{1}) << "one statement per step";
    EXPECT_EQ(m_Kiv.reports, std::vector<GxWString>{u"msg hello"}) << "the text goes to the debug log";
    EXPECT_TRUE(m_Worker.Step(&m_Binder));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(m_Marks.values, (std::vector<int64_t>{1, 2}));
}

TEST_F(KivStatementExecutorTest, AnUnknownWordIsSkippedWithAWarning) {
    Build({u"*start", u"mark(1)", u"mark(9)"});
    // The unknown word and what follows it on its line go; the next line runs.
    Main().m_Lines[1].m_Tokens.insert(Main().m_Lines[1].m_Tokens.begin(),
                                      GxTestToken(K::UnknownText, u"blah"));
    EXPECT_EQ(RunToEnd(u"start"), 2);
    EXPECT_EQ(m_Marks.values, std::vector<int64_t>{9});
    EXPECT_EQ(Reports(u"warn"),
              std::vector<GxWString>{u"warn main 2 不明な単語を発見。スキップされます[blah]"});
    EXPECT_FALSE(m_Kiv.GetErrorFlag());
}

TEST_F(KivStatementExecutorTest, StatementsTheEngineDoesNotRunStopTheScript) {
    struct Case {
        const char* what;
        GxWStringView line;
        GxWString report;
        bool firstStep;
    };
    // Reports name the line after the statement (counted from 1: line 2 is
    // the third line) where the executor moved on before reporting.
    const Case cases[] = {
        {"loop", u"WHILE ($x < 3) {", u"err main 2 未実装の制御構造です[WHILE]", true},
        {"break", u"BREAK", u"err main 2 未実装の制御構造です[BREAK]", true},
        {"stray else", u"ELSE {", u"err main 2 不正なELSE文です", true},
        {"literal", u"5", u"err main 1 処理できないトークンです[整数値[5]]\n", false},
        {"block", u"{", u"err main 1 処理できないトークンです[{]\n", false},
    };
    for (const Case& c : cases) {
        // An error leaves the flag set and the worker stopped, so each case gets its own pair.
        // m_Binder is shared, which lets the last check see a mark(1) from any case.
        GxTestRecordingKiv kiv;
        GxKivWorker worker(kiv, u"MAIN_WORKER");
        GxTestKivScriptBuilder main(kiv, u"main");
        GxTestKivSource(main, {u"*start", c.line, u"mark(1)"});
        worker.InitVariables();

        ASSERT_TRUE(worker.Start(u"start")) << c.what;
        EXPECT_EQ(worker.Step(&m_Binder), c.firstStep) << c.what;
        EXPECT_EQ(kiv.reports, std::vector<GxWString>{c.report}) << c.what;
        EXPECT_TRUE(kiv.GetErrorFlag()) << c.what;
        const GxKivRunPos stoppedAt = worker.GetExecStack().back().m_Position;
        EXPECT_FALSE(worker.Step(&m_Binder)) << c.what << ": no step after an error";
        EXPECT_EQ(worker.GetExecStack().back().m_Position, stoppedAt) << c.what;
    }
    EXPECT_TRUE(m_Marks.values.empty());
}

TEST_F(KivStatementExecutorTest, TheEndOfALoopBlockIsNotRun) {
    Build({u"*start", u"mark(1)"});
    GxKivToken close = GxTestToken(K::BlockClose);
    close.m_Int = 1;
    Main().m_Lines.emplace_back().m_Tokens = {close};
    EXPECT_EQ(RunToEnd(u"start"), 3) << "the step that reports still goes on; the next one stops";
    EXPECT_EQ(Reports(u"err"), std::vector<GxWString>{u"err main 2 未実装のブロック終端です[}]"});
    EXPECT_TRUE(m_Kiv.GetErrorFlag());
}

TEST_F(KivStatementExecutorTest, BreakpointsAndDeclarationsEndTheStep) {
    Build({u"*start", u"mark(1)"});
    Main().m_Lines.insert(Main().m_Lines.begin() + 1, GxKivScriptStep{{GxTestToken(K::Breakpoint)}});
    Main().m_Lines.insert(Main().m_Lines.begin() + 2,
                          GxKivScriptStep{{GxTestToken(K::Global), GxTestToken(K::VarName, u"y")}});
    ASSERT_TRUE(m_Worker.Start(u"start"));
    EXPECT_TRUE(m_Worker.Step(&m_Binder));
    EXPECT_TRUE(m_Worker.Step(&m_Binder));
    EXPECT_TRUE(m_Marks.values.empty()) << "the declaration's line is passed over, not run";
    EXPECT_EQ(Position(), GxKivRunPos(3, 0));
    EXPECT_TRUE(m_Worker.Step(&m_Binder));
    EXPECT_EQ(m_Marks.values, std::vector<int64_t>{1});
}

TEST_F(KivStatementExecutorTest, TheUnnamedStatementKindRunsWithoutUndefinedVariableWarnings) {
    Build({u"*start", u"$a = $missing", u"$b = $missing2"});
    // In place of the line's command start.
    ASSERT_TRUE(Main().m_Lines[2].m_Tokens.at(0).IsKind(K::CommandStart));
    Main().m_Lines[2].m_Tokens[0] = GxTestToken(static_cast<K>(20));
    EXPECT_EQ(RunToEnd(u"start"), 3);
    const std::vector<GxWString> warnings = Reports(u"warn");
    // Without this an empty list would let the loop below pass with nothing checked.
    EXPECT_FALSE(warnings.empty());
    for (const GxWString& warning : warnings) {
        EXPECT_TRUE(warning.starts_with(u"warn main 1 ")) << "only the plain statement warns";
    }
    EXPECT_FALSE(m_Kiv.GetErrorFlag());
}

TEST_F(KivStatementExecutorTest, AScriptEndTokenInsideALineIsPassedOver) {
    Build({u"*start", u"mark(1)"});
    Main().m_Lines[1].m_Tokens.insert(Main().m_Lines[1].m_Tokens.begin(), GxTestToken(K::ScriptEnd));
    // The added token takes no step of its own: mark(1) runs in the first step and the second ends
    // the script.
    EXPECT_EQ(RunToEnd(u"start"), 2);
    EXPECT_EQ(m_Marks.values, std::vector<int64_t>{1});
}

TEST_F(KivStatementExecutorTest, AFrameAtAnInvalidPositionEndsTheStep) {
    Build({u"*start", u"mark(1)"});
    ASSERT_TRUE(m_Worker.Start(u"start"));
    // -1 is the index of a position that has not stepped onto a token yet. The step gives up
    // without a report and leaves it at -1 rather than moving on to token 0.
    m_Worker.GetExecStack().back().m_Position.m_Pos = -1;
    EXPECT_FALSE(m_Worker.Step(&m_Binder));
    EXPECT_EQ(Position(), GxKivRunPos(0, -1));
    EXPECT_TRUE(m_Marks.values.empty());
    EXPECT_TRUE(m_Kiv.reports.empty());
}

TEST_F(KivStatementExecutorTest, AFrameWithoutItsScriptStopsWithAReport) {
    Build({u"*start", u"mark(1)"});
    ASSERT_TRUE(m_Worker.Start(u"start"));
    GxKivScriptPos& position = m_Worker.GetExecStack().back().m_Position;
    // Both the name and the entity pointer are replaced, so neither leads back to main.
    position.m_ScriptName = u"gone";
    position.m_Entity = nullptr;
    EXPECT_FALSE(m_Worker.Step(&m_Binder));
    EXPECT_EQ(m_Kiv.reports,
              std::vector<GxWString>{u"err gone 0 スクリプトが見つからないので実行できません"});
    EXPECT_TRUE(m_Kiv.GetErrorFlag());
    EXPECT_FALSE(m_Worker.Step(&m_Binder));
    EXPECT_EQ(m_Kiv.reports.size(), 1u) << "a stopped script is not reported again";
}

TEST_F(KivStatementExecutorTest, AConditionThatFailsStopsTheScript) {
    Build({u"*start", u"IF (nosuch(1)) {", u"mark(1)", u"}", u"mark(9)"});
    // The very first step returns false, so neither the block nor mark(9) after it runs: a failed
    // condition is not treated as a false one.
    EXPECT_EQ(RunToEnd(u"start"), 1);
    EXPECT_TRUE(m_Marks.values.empty());
    const std::vector<GxWString> errors = Reports(u"err");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), u"err main 1 条件式が評価できません");
    EXPECT_TRUE(m_Kiv.GetErrorFlag());
}

TEST_F(KivStatementExecutorTest, ACallMadeByAStatementRunsNextAndReturns) {
    Build({u"*start", u"GOSUB(\"@sub\")", u"mark(2)", u"EXIT()", u"*@sub", u"mark(1)", u"RETURN()"});
    // The steps are GOSUB, mark(1), RETURN, mark(2) and EXIT, whose step returns false and counts
    // as the fifth. EXIT also keeps the run from going on into the subroutine's lines.
    EXPECT_EQ(RunToEnd(u"start"), 5);
    EXPECT_EQ(m_Marks.values, (std::vector<int64_t>{1, 2}));
    EXPECT_FALSE(m_Worker.IsRunning());
}

// Jump positions of IF / ELSE chains lead forward; one that leads back to
// its own token or before it comes only from a damaged image, and would
// otherwise run the same tokens for ever within one step.
TEST_F(KivStatementExecutorTest, ABlockJumpThatLeadsBackStopsTheScript) {
    // Which stored jump is bent: entry 1 of the IF or ELSE token for the conditions, entry 0 of
    // the block's "{" for the block ends.
    enum class Bend { IfCondition, IfBlockEnd, ElseCondition, ElseBlockEnd };
    struct Case {
        const char* what;
        Bend bend;
        bool toItself;  // else to the line before
        int64_t x;      // 1 runs the IF block and passes over the ELSE IF; 3 tests both conditions
        std::vector<int64_t> marks;
    };
    const Case cases[] = {
        {"IF condition on the IF", Bend::IfCondition, true, 3, {}},
        {"IF condition before the IF", Bend::IfCondition, false, 3, {}},
        {"IF block end on its {", Bend::IfBlockEnd, true, 3, {}},
        {"IF block end before its {", Bend::IfBlockEnd, false, 3, {}},
        {"ELSE IF condition on the ELSE", Bend::ElseCondition, true, 3, {}},
        {"ELSE IF condition before the ELSE", Bend::ElseCondition, false, 3, {}},
        {"ELSE IF block end on its {", Bend::ElseBlockEnd, true, 3, {}},
        {"ELSE IF block end before its {, tested", Bend::ElseBlockEnd, false, 3, {}},
        {"ELSE IF block end before its {, passed over", Bend::ElseBlockEnd, false, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GxTestRecordingKiv kiv;
        GxKivWorker worker(kiv, u"MAIN_WORKER");
        GxTestKivScriptBuilder main(kiv, u"main");
        main.Variable(u"x", GxKivScope::GlobalInGame, Int(c.x));
        GxTestKivSource(main, {u"*start", u"IF ($x == 1) {", u"mark(1)", u"} ELSE IF ($x == 2) {", u"mark(2)",
                               u"}", u"mark(9)"});
        kiv.InitExternVariables();
        worker.InitVariables();

        GxKivScript& script = const_cast<GxKivScript&>(*kiv.FindScript(u"main"));
        // Takes the first token of the kind on the line. For "} ELSE IF" the condition jump to
        // bend sits on the ELSE token, so K::Else is searched for there.
        auto find = [&](int32_t line, K kind) {
            const std::vector<GxKivToken>& tokens = script.m_Lines[static_cast<size_t>(line)].m_Tokens;
            for (size_t i = 0; i < tokens.size(); ++i) {
                if (tokens[i].IsKind(kind)) return GxKivRunPos(line, static_cast<int32_t>(i));
            }
            ADD_FAILURE() << "no such token";
            return GxKivRunPos(line, 0);
        };
        auto token = [&](const GxKivRunPos& at) -> GxKivToken& {
            return script.m_Lines[static_cast<size_t>(at.m_Line)].m_Tokens[static_cast<size_t>(at.m_Pos)];
        };
        const bool condition = c.bend == Bend::IfCondition || c.bend == Bend::ElseCondition;
        const bool ifBlock = c.bend == Bend::IfCondition || c.bend == Bend::IfBlockEnd;
        const int32_t line = ifBlock ? 1 : 3;
        const GxKivRunPos at = find(line, condition ? (ifBlock ? K::If : K::Else) : K::BlockOpen);
        // For an ELSE IF block end with toItself false, line is 3 and entry 0 of its "{" is set to
        // (2, 0), the start of the mark(1) line; with toItself true the "{" points at itself.
        token(at).SetJumpPos(condition ? 1 : 0, c.toItself ? at : GxKivRunPos(line - 1, 0));

        ASSERT_TRUE(worker.Start(u"start"));
        int32_t steps = 0;
        // The limit catches a script that goes round over several steps; 20 steps that go on fail
        // the check below.
        while (worker.Step(&m_Binder) && ++steps < 20) {
        }
        EXPECT_LT(steps, 20);
        EXPECT_EQ(m_Marks.values, c.marks);
        m_Marks.values.clear();
        EXPECT_TRUE(kiv.GetErrorFlag());
        ASSERT_FALSE(kiv.reports.empty());
        EXPECT_TRUE(kiv.reports.back().starts_with(u"err main ")) << GxWideToUtf8(kiv.reports.back());
        EXPECT_NE(kiv.reports.back().find(u"処理できないトークンです["), GxWString::npos)
            << GxWideToUtf8(kiv.reports.back());
    }
}
