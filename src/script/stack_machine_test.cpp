/*
 * These tests compile script expressions and run the resulting opcodes on the stack machine, then
 * compare values, variable tables and report texts with literals. Most go through Eval, which
 * appends the expression to a running script as a new line and has it compiled and executed there.
 * The opcode tests skip the compiler and put a hand-made list on the innermost execution element,
 * so damaged lists can be tried too. Within one test, local variables and collected reports carry
 * over from one evaluation to the next, so the order of statements matters. The last test does
 * without the fixture and runs statements from a loaded image.
 */
#include <gtest/gtest.h>

#include <map>

#include "foundation/text_convert.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/kiv_image.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_tokenizer.h"
#include "support/script/recording_kiv.h"

namespace {

using namespace gx_kiv_test;
using O = GxKivOpcode;

// "Int:3", "Float:1.500000", "Str:ab", "Null", "[Int:1,Str:x]".
std::string Show(const GxKivVariable& value) {
    // Types without a case, an opcode value for one, show as "other", so a stray one makes a
    // comparison fail instead of passing for a number.
    switch (static_cast<GxKivValueType>(value.GetValueType())) {
        case GxKivValueType::Int:
            return "Int:" + GxWideToUtf8(value.ToStr());
        case GxKivValueType::Float:
            return "Float:" + GxWideToUtf8(value.ToStr());
        case GxKivValueType::Str:
            return "Str:" + GxWideToUtf8(value.GetText());
        case GxKivValueType::Null:
            return "Null";
        case GxKivValueType::Array: {
            std::string text = "[";
            for (const GxKivVariable& element : value.GetElements()) {
                // The text starts as "[" and Show never gives an empty string, so a size above 1
                // means that an element already stands before this one.
                if (text.size() > 1) text += ",";
                text += Show(element);
            }
            return text + "]";
        }
        default:
            return "other";
    }
}

// Built-ins for the tests: echo gives back its argument array, fail fails
// without a report, grow reads argument 2 and gives the array's size.
class TestBuiltins {
public:
    bool Echo(const GxWString&, int32_t index, GxKivVariable& args, GxKivWorker*, GxKivScriptEntity*,
              GxKivExecStack*, GxKivVariable* result) {
        lastIndex = index;
        *result = args;
        return true;
    }
    bool Fail(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*, GxKivExecStack*,
              GxKivVariable*) {
        return false;
    }
    bool Grow(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker*, GxKivScriptEntity*,
              GxKivExecStack*, GxKivVariable* result) {
        // The condition is evaluated before GetArraySize, so the size is the one after the read: a
        // single argument comes back as 3. A third argument that is not Null gives -1.
        result->SetInt(GxKivArgument(args, 2).IsNull() ? args.GetArraySize() : -1);
        return true;
    }

    // peek gives its arguments 0 to 2 as one text with "|" between them;
    // the machine calls it with the arguments where they lie, which counts.
    bool Peek(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker*, GxKivScriptEntity*,
              GxKivExecStack*, GxKivVariable* result) {
        // Wraps the array so that both handlers share ReadPeek. This path leaves inPlaceCalls
        // alone, and that is how a test tells which of the two handlers ran.
        return ReadPeek(GxKivArgsInPlace::Of(args), result);
    }
    bool PeekInPlace(const GxWString&, int32_t, const GxKivArgsInPlace& args, GxKivWorker*,
                     GxKivScriptEntity*, GxKivExecStack*, GxKivVariable* result) {
        ++inPlaceCalls;
        return ReadPeek(args, result);
    }

    // Starts at a value no test compiles into a call, so finding 12 or 5 here shows that the
    // handler ran and got the index.
    int32_t lastIndex = -1;
    int32_t inPlaceCalls = 0;

private:
    static bool ReadPeek(const GxKivArgsInPlace& args, GxKivVariable* result) {
        // Reads three arguments whatever the call passed. A missing one reads as Null, whose text
        // is empty, so the single argument 7 gives "7||".
        result->SetStr(args[0].ToStr() + u"|" + args[1].ToStr() + u"|" + args[2].ToStr());
        return true;
    }
};

// An entry may name a second handler that takes the arguments in place; the entries without one
// get an argument array.
constexpr GxKivBuiltinEntry<TestBuiltins> kTestBuiltins[] = {
    {u"echo", &TestBuiltins::Echo},
    {u"fail", &TestBuiltins::Fail},
    {u"grow", &TestBuiltins::Grow},
    {u"peek", &TestBuiltins::Peek, &TestBuiltins::PeekInPlace},
};

// "main" holds the label "start" on line 0, on which the worker runs; each
// evaluation writes its expression as a new line. GLOBAL g = 5, STATIC s = 3,
// EXTERN e = 2.
class GxKivEvalTest : public ::testing::Test {
protected:
    // Declares the variables first, then initialises the extern ones and the worker's own, and
    // only then starts the worker. The assertion on Start ends SetUp on failure, and the test body
    // is then not run.
    void SetUp() override {
        GxTestKivScriptBuilder main(kiv, u"main");
        main.Label(u"start").Variable(u"s", GxKivScope::StaticInGame, Int(3));
        GxTestAddVariable(kiv, u"g", GxKivScope::GlobalInGame, Int(5));
        GxTestAddVariable(kiv, u"e", GxKivScope::ExternInGame, Int(2));
        // The pointer is used long after the builder has left scope, so the script it points to
        // must outlive the builder.
        script = &main.Script();
        kiv.InitExternVariables();
        worker.InitVariables();
        ASSERT_TRUE(worker.Start(u"start"));
        GxKivRegisterBuiltins<TestBuiltins>(binder, &builtins, kTestBuiltins);
    }

    bool Eval(GxWStringView source, GxKivVariable* result = nullptr, bool warn = false) {
        // The map gives echo the compiled index 12, which the handler later receives as its index
        // argument.
        script->m_Lines.emplace_back().m_Tokens = GxTestTokenizeLine(source, {{u"echo", 12}});
        GxKivRunPos out;
        return kiv.Eval_Token(result, &binder, &worker, GxKivRunPos(script->GetLineCount() - 1, 0), out,
                              warn);
    }
    // A failed evaluation is recorded together with its source but does not end the test, so the
    // remaining expressions are still checked.
    std::string Value(GxWStringView source) {
        GxKivVariable result;
        EXPECT_TRUE(Eval(source, &result)) << GxWideToUtf8(source);
        return Show(result);
    }
    GxKivExecStackElement& Top() { return worker.GetExecStack().back(); }
    // Locals belong to the innermost execution element and therefore survive from one Eval to the
    // next. Gives null for a name that has no local, which the tests use to show that nothing was
    // created.
    GxKivVariableSet* Local(GxWStringView name) { return Top().m_LocalTable.Find(name); }
    // Joins the reports in the order they came, each ended by a newline. They pile up until a test
    // clears kiv.reports, so a comparison covers everything since then.
    std::string Reports() {
        std::string text;
        for (const GxWString& report : kiv.reports) text += GxWideToUtf8(report) + "\n";
        return text;
    }

    GxTestRecordingKiv kiv;
    // Built from kiv, so kiv has to stay declared above it: members are constructed in the order
    // of declaration.
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder binder;
    // The binder is given this object's address, and the counters are read straight from here
    // after a call.
    TestBuiltins builtins;
    GxKivScript* script = nullptr;
};

TEST_F(GxKivEvalTest, ExpressionsGiveTheirValues) {
    // Operators of one level group from the left: 10 - 4 - 3 is 6 - 3, and 1 << 4 >> 2 is 16 >> 2.
    // For 6 ^ 3 | 8 the steps are 5, then 13. Integer division drops the fraction, 0.5 counts as
    // false in a logical operator, and a remainder by zero is Null. An argument left out between
    // commas becomes Null, so echo(,) has two arguments while echo() has none.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"1 + 2", "Int:3"},
        {u"10 - 4 - 3", "Int:3"},
        {u"2 + 3 * 4", "Int:14"},
        {u"(2 + 3) * 4", "Int:20"},
        // Bitwise operators bind looser than comparisons: 2 & (2 == 2).
        {u"2 & 2 == 2", "Int:0"},
        // && and || share one level: (1 || 0) && 0.
        {u"1 || 0 && 0", "Int:0"},
        {u"0.5 && 1", "Int:0"},
        {u"2 || 0", "Int:1"},
        {u"1 < 2", "Int:1"},
        {u"2 <= 1", "Int:0"},
        {u"3 != 3", "Int:0"},
        {u"1 << 4 >> 2", "Int:4"},
        {u"6 ^ 3 | 8", "Int:13"},
        {u"7 / 2", "Int:3"},
        {u"7 % 0", "Null"},
        {u"1.5 * 2", "Float:3.000000"},
        {u"-3 * 2", "Int:-6"},
        {u"+4", "Int:4"},
        {u"~0", "Int:-1"},
        {u"!5", "Int:0"},
        {u"\"ab\" : 12", "Str:ab12"},
        {u"NULL", "Null"},
        {u"ARRAY()", "[]"},
        {u"ARRAY(1, \"x\")", "[Int:1,Str:x]"},
        {u"ARRAY(1, , ARRAY(2))", "[Int:1,Null,[Int:2]]"},
        {u"echo(1, \"b\", 2.5)", "[Int:1,Str:b,Float:2.500000]"},
        {u"echo()", "[]"},
        {u"echo(,)", "[Null,Null]"},
        // The variables of every place are found: STATIC, GLOBAL, EXTERN.
        {u"$s * 100 + $g * 10 + $e", "Int:352"},
        {u"", "Null"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(Value(source), expected) << GxWideToUtf8(source);
    }
    EXPECT_EQ(builtins.lastIndex, 12);  // the compiled index reaches the handler
    // Even 7 % 0 and the empty expression pass without a report; their Null is an ordinary value.
    EXPECT_EQ(Reports(), "");
    EXPECT_FALSE(kiv.GetErrorFlag());
}

TEST_F(GxKivEvalTest, AssignmentsStoreWhereTheVariableLivesOrCreateALocal) {
    EXPECT_EQ(Value(u"$a = 5"), "Int:5");
    ASSERT_NE(Local(u"a"), nullptr);
    EXPECT_EQ(Local(u"a")->m_Scope, static_cast<int32_t>(GxKivScope::Local));

    // A name that already lives in another table is stored there. A local g would hide the global,
    // so the test checks both that none appeared and that the global table holds 7.
    EXPECT_EQ(Value(u"$g = 7"), "Int:7");
    EXPECT_EQ(Local(u"g"), nullptr);
    EXPECT_EQ(worker.GetGlobalTable().Find(u"g")->m_Value.ToInt64(), 7);

    // Right to left: b first, then a.
    EXPECT_EQ(Value(u"$a = $b = 3"), "Int:3");
    EXPECT_EQ(Show(Local(u"a")->m_Value), "Int:3");
    EXPECT_EQ(Show(Local(u"b")->m_Value), "Int:3");

    // Each line works on the value the line before stored, so none can be moved: 3 becomes 5, 4,
    // 12, 2, 0, 6, 2 and 5, and := then joins texts to "5x". The value of the expression is the
    // one stored, not the right-hand operand.
    EXPECT_EQ(Value(u"$a += 2"), "Int:5");
    EXPECT_EQ(Value(u"$a -= 1"), "Int:4");
    EXPECT_EQ(Value(u"$a *= 3"), "Int:12");
    EXPECT_EQ(Value(u"$a /= 5"), "Int:2");
    EXPECT_EQ(Value(u"$a %= 2"), "Int:0");
    EXPECT_EQ(Value(u"$a |= 6"), "Int:6");
    EXPECT_EQ(Value(u"$a &= 3"), "Int:2");
    EXPECT_EQ(Value(u"$a ^= 7"), "Int:5");
    EXPECT_EQ(Value(u"$a := \"x\""), "Str:5x");
    EXPECT_EQ(Show(Local(u"a")->m_Value), "Str:5x");
    EXPECT_EQ(Value(u"$new += 4"), "Int:4");  // a missing variable starts as Null
    EXPECT_EQ(Reports(), "");
}

TEST_F(GxKivEvalTest, PostfixPushesTheOldValueAndStoresAnInt) {
    Eval(u"$i = 1.5");
    // The float is pushed unchanged, but the variable turns into the integer 2, not 2.5.
    EXPECT_EQ(Value(u"$i++"), "Float:1.500000");
    EXPECT_EQ(Show(Local(u"i")->m_Value), "Int:2");
    // The old value 2 enters the sum, giving 12, while the variable already drops to 1.
    EXPECT_EQ(Value(u"$i-- + 10"), "Int:12");
    EXPECT_EQ(Show(Local(u"i")->m_Value), "Int:1");
    // A missing variable pushes Null rather than 0, yet counts as 0 for the step and ends as 1.
    EXPECT_EQ(Value(u"$fresh++"), "Null");
    EXPECT_EQ(Show(Local(u"fresh")->m_Value), "Int:1");
    Eval(u"$m = 0x7FFFFFFFFFFFFFFF");
    Eval(u"$m++");
    EXPECT_EQ(Local(u"m")->m_Value.ToInt64(), INT64_MIN);  // integers wrap
}

TEST_F(GxKivEvalTest, ElementsGrowArraysAndTurnOtherValuesIntoArrays) {
    // Storing at index 3 makes an array of four elements, with Null in the gap.
    EXPECT_EQ(Value(u"$a[3] = 1"), "Int:1");
    EXPECT_EQ(Show(Local(u"a")->m_Value), "[Null,Null,Null,Int:1]");
    // Reading grows the array as well: index 10 stretches it from 4 to 11 elements. A script that
    // only looks past the end therefore changes the variable.
    EXPECT_EQ(Value(u"$a[10]"), "Null");
    EXPECT_EQ(Local(u"a")->m_Value.GetArraySize(), 11);
    EXPECT_EQ(Value(u"$a[3] + $a[(1 + 2)]"), "Int:2");
    // Index -1 on a read stands for the whole array; as the target of a store it is refused.
    EXPECT_EQ(Value(u"$a[-1]"), "[Null,Null,Null,Int:1,Null,Null,Null,Null,Null,Null,Null]");
    EXPECT_EQ(Value(u"$a[1]++"), "Null");
    EXPECT_EQ(Value(u"$a[1]"), "Int:1");

    Eval(u"$s2 = \"abc\"");
    // Using an index on a string replaces it by an array and the old text is lost. The new element
    // starts as Null, so adding 1 gives 1.
    EXPECT_EQ(Value(u"$s2[0] += 1"), "Int:1");
    EXPECT_EQ(Show(Local(u"s2")->m_Value), "[Int:1]");
    EXPECT_EQ(Value(u"$b[1]--"), "Null");
    EXPECT_EQ(Show(Local(u"b")->m_Value), "[Null,Int:-1]");
    // A mere read of an element of a missing variable creates the variable, here as an array of
    // three Nulls.
    EXPECT_EQ(Value(u"$c[2]"), "Null");
    EXPECT_EQ(Show(Local(u"c")->m_Value), "[Null,Null,Null]");
    EXPECT_EQ(Reports(), "");
}

TEST_F(GxKivEvalTest, UndefinedVariablesWarnOnceWhenAskedAndBecomeLocals) {
    // Starts as 9 so that the Null checked below must have been written by the evaluation.
    GxKivVariable result = Int(9);
    ASSERT_TRUE(Eval(u"$x", &result, true));
    EXPECT_TRUE(result.IsNull());
    ASSERT_NE(Local(u"x"), nullptr);
    // The first read created x as a local holding Null, so this one finds it and adds no second
    // warning.
    ASSERT_TRUE(Eval(u"$x", &result, true));
    EXPECT_EQ(Reports(), "warn main 0 未定義の変数 $x を使用しました[pc=0]\n");

    kiv.reports.clear();
    ASSERT_TRUE(Eval(u"$quiet", &result, false));
    EXPECT_EQ(Reports(), "");
    // The index is compiled ahead of the variable: the 1 takes slots 0 and 1, the 2 takes slots 2
    // and 3, and the read of y that warns sits at 4.
    ASSERT_TRUE(Eval(u"1 + $y[2]", &result, true));
    EXPECT_EQ(Reports(), "warn main 0 未定義の変数 $y を使用しました[pc=4]\n");
}

struct FailureCase {
    const char16_t* source;
    const char* report;
};

TEST_F(GxKivEvalTest, RunFailuresAreReportedOnceAndStopTheScripts) {
    // The pc is the slot of the storing instruction. A constant takes two slots and a unary minus
    // one, so $a[-1] = 5 has its store at 2 + 2 + 1 = 5 and $a[16777216] = 7 at 4. A postfix step
    // has no right-hand value and comes two slots earlier.
    const FailureCase cases[] = {
        {u"$a[-1] = 5", "err main 0 OPC_ASSIGN 変数の要素 $a[-1] に代入できません[pc=5]"},
        {u"$a[-2] += 5", "err main 0 OPC_ASSIGN_* 変数の要素 $a[-2] に代入できません[pc=5]"},
        {u"$a[-3]++", "err main 0 OPC_AFTER_* 変数の要素 $a[-3] に代入できません[pc=3]"},
        // Arrays stop below 16777216 elements: a store at the limit or past it
        // is refused the same way.
        {u"$a[16777216] = 7", "err main 0 OPC_ASSIGN 変数の要素 $a[16777216] に代入できません[pc=4]"},
        {u"$a[20000000] += 7", "err main 0 OPC_ASSIGN_* 変数の要素 $a[20000000] に代入できません[pc=4]"},
        {u"$a[2147483647]--", "err main 0 OPC_AFTER_* 変数の要素 $a[2147483647] に代入できません[pc=2]"},
        {u"fail(1)", "err main 0 関数実行時にエラーが発生したので停止します[builtin:fail]"},
        // A name nothing is bound to fails like a failing built-in.
        {u"nobody()", "err main 0 関数実行時にエラーが発生したので停止します[builtin:nobody]"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.source));
        // The case before left its report in the list and the error flag raised, so both are reset
        // before the next one runs.
        kiv.reports.clear();
        kiv.ResetRunState();
        GxKivVariable result;
        EXPECT_FALSE(Eval(c.source, &result));
        EXPECT_TRUE(kiv.GetErrorFlag());
        EXPECT_EQ(Reports(), std::string(c.report) + "\n");
        EXPECT_EQ(Local(u"a"), nullptr);  // a refused store creates nothing
    }
}

// The call looks the name up as written, so ECHO misses the bound echo and ends with the same
// report as a name nobody registered.
TEST_F(GxKivEvalTest, UpperCaseNamesInACompiledCallFindNothing) {
    // The tokenizer lower-cases built-in names; a hand-made token keeps them.
    script->m_Lines.emplace_back().m_Tokens = {GxTestToken(GxKivTokenKind::BuiltinName, u"ECHO")};
    GxKivRunPos out;
    EXPECT_FALSE(
        kiv.Eval_Token(nullptr, &binder, &worker, GxKivRunPos(script->GetLineCount() - 1, 0), out, false));
    EXPECT_EQ(Reports(), "err main 0 関数実行時にエラーが発生したので停止します[builtin:ECHO]\n");
}

TEST_F(GxKivEvalTest, FailedBuiltinLeavesTheMachineOnItsCall) {
    EXPECT_FALSE(Eval(u"1 + fail(2)"));
    // A failure does not move the position past the call. The three instructions before it take
    // two slots each, which puts the call at 6.
    EXPECT_EQ(Top().m_OpcodePos, 6);  // PUSH_INT 1, PUSH_INT 2, ELEMENTNUM 1, then the call
    EXPECT_EQ(Top().m_OpcodeList[6].GetOpcode(), static_cast<int32_t>(O::CallBuiltin));
}

TEST_F(GxKivEvalTest, ACompileErrorStopsTheScriptsBeforeAnythingRuns) {
    EXPECT_FALSE(Eval(u"$a = 1 +"));
    EXPECT_TRUE(kiv.GetErrorFlag());
    // The whole expression is compiled before its first opcode runs, so the assignment at its
    // start leaves no trace.
    EXPECT_EQ(Local(u"a"), nullptr);
    // A compile error names the line holding the expression, here 1, unlike run reports, which use
    // the worker's position.
    EXPECT_EQ(Reports(), "err main 1 Phase_IsTermRight 右側に項が存在しないか不正な式です[スクリプト終端]\n");
}

TEST_F(GxKivEvalTest, ResultIsTheOneValueLeftAndTheStackKeepsIt) {
    GxKivVariable result;
    ASSERT_TRUE(Eval(u"4 * 4", &result));
    EXPECT_EQ(Show(result), "Int:16");
    // Handing out the result does not take the value off the stack.
    ASSERT_EQ(worker.GetValueStack().size(), 1u);
    // The next evaluation starts from an empty value stack.
    ASSERT_TRUE(Eval(u"", &result));
    // With no value left on the stack the result becomes Null, overwriting the 16 from before.
    EXPECT_TRUE(result.IsNull());
    EXPECT_TRUE(worker.GetValueStack().empty());
}

TEST_F(GxKivEvalTest, EvaluationNeedsARunningWorkerWithAScript) {
    GxKivWorker idle(kiv, u"IDLE");
    GxKivRunPos out;
    EXPECT_FALSE(kiv.Eval_Token(nullptr, &binder, &idle, GxKivRunPos(0, 0), out, false));
    EXPECT_TRUE(kiv.GetErrorFlag());
    // A worker that was never started has no script or line to name, so the report carries "*" and
    // -1.
    EXPECT_EQ(Reports(), "err * -1 GxKiv::Eval_Token 実行中ではないWorkerを計算しようとしました\n");

    kiv.reports.clear();
    // The worker is still running, so the first check passes. With an unknown name and no entity
    // there is no script to run, which has a report of its own.
    Top().m_Position.m_ScriptName = u"gone";
    Top().m_Position.m_Entity = nullptr;
    EXPECT_FALSE(kiv.Eval_Token(nullptr, &binder, &worker, GxKivRunPos(0, 0), out, false));
    EXPECT_EQ(Reports(), "err gone 0 スクリプトが見つからないので実行できません\n");
}

// Runs a hand-made opcode list on the top element, as the novel executor does.
class GxKivExecOpcodeTest : public GxKivEvalTest {
protected:
    // Gives 1 when the list ran to its end and 0 when it stopped. The position is rewound so that
    // every pc counts from the start of the given list, and the value stack is emptied because
    // values left by an earlier run could serve as operands. Locals and reports are kept. Without
    // a binder, a list that calls a built-in stops at the call.
    int32_t Run(std::vector<GxKivVariable> list, GxKivFunctionBinder* withBinder = nullptr) {
        Top().m_OpcodeList = std::move(list);
        Top().m_OpcodePos = 0;
        worker.GetValueStack().clear();
        return kiv.Exec_Opcode(withBinder, &worker, worker.GetCurrentEntity(), false);
    }
    // Opcodes are a value type of their own: a plain Int where an instruction is due is refused,
    // and so is an opcode where PUSH_INT expects its number.
    static GxKivVariable Op(O opcode) { return Opc(static_cast<int32_t>(opcode)); }
    // Lists the stack from the bottom up, with a space after each value, the last one included.
    std::string Values() {
        std::string text;
        for (const GxKivVariable& value : worker.GetValueStack()) text += Show(value) + " ";
        return text;
    }
};

TEST_F(GxKivExecOpcodeTest, DamagedListsFailWithTheirReports) {
    struct Damaged {
        std::vector<GxKivVariable> list;
        const char* report;
    };
    // The pc counts operands as slots and names the instruction that failed. PUSH_INT 1 followed
    // by ADD fails at 2, because only one of the two operands is there. A wrong element count is
    // not noticed at ELEMENTNUM but at the instruction that uses it: a count of 2 over a single
    // Null fails at ARRAY_INIT in slot 3, and -1 fails there too. The last list has a value to
    // store but no index for the element.
    const Damaged cases[] = {
        {{Int(1)}, "err main 0 Exec_Opcode Opcodeではないパラメータを演算しようとしました[pc=0]"},
        {{Opc(52)}, "err main 0 Exec_Opcode 不正な演算コードです[pc=0]"},
        {{Opc(-1)}, "err main 0 Exec_Opcode 不正な演算コードです[pc=0]"},
        // An instruction cut short is as broken as an unknown one.
        {{Op(O::PushNull), Op(O::PushInt)}, "err main 0 Exec_Opcode 不正な演算コードです[pc=1]"},
        {{Op(O::AlterVar), Str(u"a")}, "err main 0 OPC_ALTER_VAR 単体でこのコードは実行できません[pc=0]"},
        {{Op(O::AlterVarArray), Str(u"a")},
         "err main 0 OPC_ALTER_VARARY 単体でこのコードは実行できません[pc=0]"},
        {{Op(O::PushInt), Int(1), Op(O::Add)},
         "err main 0 Exec_IsValueLastTwo 計算スタックに必要なパラメータが積まれていません[pc=2]"},
        {{Op(O::LogicalAnd)},
         "err main 0 Exec_IsValueLastTwo 計算スタックに必要なパラメータが積まれていません[pc=0]"},
        {{Op(O::UnaryMinus)},
         "err main 0 Exec_IsValueLastOne 計算スタックに必要なパラメータが積まれていません[pc=0]"},
        {{Op(O::PushInt), Opc(2)},
         "err main 0 Exec_PushStack 計算スタックに積むパラメータが不足しています[pc=0]"},
        {{Op(O::PushNull), Op(O::ElementNum), Int(2), Op(O::ArrayInit)},
         "err main 0 Exec_IsValueLastOne 計算スタックに必要なパラメータが積まれていません[pc=3]"},
        {{Op(O::ElementNum), Int(-1), Op(O::ArrayInit)},
         "err main 0 Exec_IsValueLastOne 計算スタックに必要なパラメータが積まれていません[pc=2]"},
        {{Op(O::PushInt), Int(1), Op(O::Assign), Op(O::AlterVarArray), Str(u"a")},
         "err main 0 Exec_IsValueLastOne 計算スタックに必要なパラメータが積まれていません[pc=2]"},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.report);
        kiv.reports.clear();
        EXPECT_EQ(Run(c.list), 0);
        EXPECT_EQ(Reports(), std::string(c.report) + "\n");
    }
    // The line comes from the innermost element only for some reports.
    Top().m_Position.m_Line = 6;
    kiv.reports.clear();
    Run({Op(O::AlterVar), Str(u"a")});
    Run({Op(O::UnaryMinus)});
    // Run passes no binder here, so the call fails although the fixture's binder knows echo.
    Run({Op(O::CallBuiltin), Int(0), Str(u"echo")});
    EXPECT_EQ(Reports(),
              "err main 6 OPC_ALTER_VAR 単体でこのコードは実行できません[pc=0]\n"
              "err main 0 Exec_IsValueLastOne 計算スタックに必要なパラメータが積まれていません[pc=0]\n"
              "err main 6 OPC_CALL_BUILTIN 組み込み関数ポインタが設定されていません[pc=0]\n");
}

TEST_F(GxKivExecOpcodeTest, BrokenTargetsAreReportedButTheInstructionFinishes) {
    // ASSIGN needs ALTER_VAR or ALTER_VARARY behind it. The two slots of the broken target are
    // still skipped; otherwise the name would be taken for an instruction and the run would give
    // 0.
    EXPECT_EQ(Run({Op(O::PushInt), Int(4), Op(O::Assign), Op(O::PushVar), Str(u"a")}), 1);
    // The postfix step still pushes an old value, and with no variable to read that is Null.
    EXPECT_EQ(Run({Op(O::PostIncrement), Int(8), Str(u"a")}), 1);
    EXPECT_EQ(Values(), "Null ");
    // The right-hand 4 stays on the stack as the value of the expression although no variable
    // received it.
    EXPECT_EQ(Run({Op(O::PushInt), Int(4), Op(O::AddAssign), Str(u"x"), Str(u"a")}), 1);
    EXPECT_EQ(Values(), "Int:4 ");
    EXPECT_EQ(Local(u"a"), nullptr);  // nothing was stored
    EXPECT_EQ(Reports(),
              "err main 0 OPC_ASSIGN Opecodeが壊れています[pc=2]\n"
              "err main 0 OPC_AFTER_* Opecodeが壊れています[pc=0]\n"
              "err main 0 OPC_ASSIGN_* Opecodeが壊れています[pc=2]\n");
}

TEST_F(GxKivExecOpcodeTest, EmptyFinishedAndSilentLists) {
    // An empty list counts as finished at once, unlike a list that is run again after its end.
    EXPECT_EQ(Run({}), 1);
    const std::vector<GxKivVariable> quiet = {Op(O::None),       Op(O::Separator),    Op(O::Element),
                                              Op(O::ArrayIndex), Op(O::PreIncrement), Op(O::PreDecrement),
                                              Op(O::PushNull),   Op(O::UnaryPlus)};
    EXPECT_EQ(Run(quiet), 1);
    // The six opcodes ahead of PUSH_NULL leave the stack alone, and unary plus keeps the Null as
    // it is.
    EXPECT_EQ(Values(), "Null ");
    // A finished run leaves the position at the size of the list: eight instructions of one slot
    // each.
    EXPECT_EQ(Top().m_OpcodePos, 8);
    // Running a list again that has run to its end gives 0 without a report.
    EXPECT_EQ(kiv.Exec_Opcode(nullptr, &worker, worker.GetCurrentEntity(), false), 0);
    EXPECT_EQ(kiv.Exec_Opcode(nullptr, nullptr, nullptr, false), 0);
    EXPECT_EQ(Reports(), "err * 0 Exec_Opcode ExecStackとValueStackが指定されていません[pc=-1]\n");
}

TEST_F(GxKivExecOpcodeTest, ArgumentsReachTheBuiltinInSourceOrder) {
    // ELEMENTNUM tells the call how many values to take from the top of the stack. The operands of
    // the call are the compiled index and then the name.
    const std::vector<GxKivVariable> call = {
        Op(O::PushStr),    Str(u"title"), Op(O::PushInt),     Int(1), Op(O::PushNull),
        Op(O::ElementNum), Int(3),        Op(O::CallBuiltin), Int(5), Str(u"echo")};
    EXPECT_EQ(Run(call, &binder), 1);
    EXPECT_EQ(Values(), "[Str:title,Int:1,Null] ");
    EXPECT_EQ(builtins.lastIndex, 5);

    // A handler reading a missing argument grows the array.
    EXPECT_EQ(
        Run({Op(O::PushInt), Int(1), Op(O::ElementNum), Int(1), Op(O::CallBuiltin), Int(0), Str(u"grow")},
            &binder),
        1);
    EXPECT_EQ(Values(), "Int:3 ");
}

TEST_F(GxKivExecOpcodeTest, InPlaceArgumentsAreReadWhereTheyLieAndGoWithTheCall) {
    // 10 peek(1, "two"): the arguments in order, a third one read as Null, and
    // the result in their place, over the 10 below them.
    const std::vector<GxKivVariable> call = {Op(O::PushInt),     Int(10),     Op(O::PushInt),    Int(1),
                                             Op(O::PushStr),     Str(u"two"), Op(O::ElementNum), Int(2),
                                             Op(O::CallBuiltin), Int(0),      Str(u"peek")};
    EXPECT_EQ(Run(call, &binder), 1);
    EXPECT_EQ(Values(), "Int:10 Str:1|two| ");
    // The counter shows that the machine chose the in-place handler; the resulting text would be
    // the same either way.
    EXPECT_EQ(builtins.inPlaceCalls, 1);

    // A count the stack cannot serve fails before the call, as for an array.
    EXPECT_EQ(
        Run({Op(O::PushInt), Int(1), Op(O::ElementNum), Int(2), Op(O::CallBuiltin), Int(0), Str(u"peek")},
            &binder),
        0);
    // The count is still 1: two arguments were announced with one on the stack, and the handler
    // was not reached.
    EXPECT_EQ(builtins.inPlaceCalls, 1);
    EXPECT_EQ(Reports(),
              "err main 0 Exec_IsValueLastOne 計算スタックに必要なパラメータが積まれていません[pc=4]\n");

    // Through the binder the same built-in reads an argument array.
    GxKivVariable args;
    // Storing element 0 turns the Null variable into an array with one argument.
    args.SetElement(Int(7), 0);
    GxKivVariable result;
    ASSERT_TRUE(binder.Invoke(u"peek", 0, args, &worker, nullptr, &worker.GetExecStack(), &result));
    EXPECT_EQ(Show(result), "Str:7||");
    // Invoke went to the handler that takes an array, so the in-place counter has not moved.
    EXPECT_EQ(builtins.inPlaceCalls, 1);
}

}  // namespace

namespace {

// Runs the call statement of the hand-written image, line 4 of "main":
// print("こんにちは");
class PrintRecorder {
public:
    bool Print(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker*,
               GxKivScriptEntity* entity, GxKivExecStack*, GxKivVariable*) {
        // Joins the name, the first argument and the script's name, so that one comparison checks
        // what reached the handler and from which script.
        calls.push_back(name + u"/" + GxKivArgument(args, 0).ToStr() + u"/" + entity->GetScriptName());
        lastIndex = index;
        return true;
    }
    std::vector<GxWString> calls;
    int32_t lastIndex = -1;
};

TEST(GxKivLoadedImageEvalTest, StatementsOfALoadedImageCompileAndRun) {
    GxKiv kiv;
    GxKivWorker worker(kiv, u"MAIN_WORKER");
    GxBinBuffer image;
    GxTestFillBuffer(image, GxTestReadSmallKivImage());
    ASSERT_TRUE(GxKivLoadImage(kiv, worker, image));
    ASSERT_TRUE(worker.Start(u"start"));
    GxKivFunctionBinder binder;
    PrintRecorder recorder;
    // Registered as "Print" but called as "print": names are lower-cased when they are added,
    // while a call's own spelling is taken as it stands.
    ASSERT_TRUE(binder.AddFunction(
        u"Print", std::make_unique<GxKivDelegate<PrintRecorder>>(&recorder, &PrintRecorder::Print)));

    // A reference into the worker's execution stack, so the changes below move the worker itself.
    GxKivScriptPos& position = worker.GetExecStack().back().m_Position;
    position.m_Line = 4;
    position.m_Pos = 0;
    // The same position is passed as start and as end, so the evaluation moves the worker on to
    // where the expression stopped.
    ASSERT_TRUE(kiv.Eval_Token(nullptr, &binder, &worker, position, position, true));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], u"print/こんにちは/main");
    // The index comes from the image; the registration above names none.
    EXPECT_EQ(recorder.lastIndex, 2);
    EXPECT_EQ(position.m_Line, 4);
    // The name, the opening bracket, the text and the closing bracket are tokens 0 to 3.
    EXPECT_EQ(position.m_Pos, 4);  // on the ";" that ends the statement

    // The loaded scripts report their compile errors through the interpreter.
    GxTestLogCapture log;
    GxKivEx reporting;
    GxKivWorker reportingWorker(reporting, u"MAIN_WORKER");
    ASSERT_TRUE(GxKivLoadImage(reporting, reportingWorker, image));
    // "routine" line 1 holds IF, $count and -7: from the variable on, the
    // integer cannot follow it.
    ASSERT_TRUE(reportingWorker.Start(u"routine"));
    GxKivRunPos out;
    // Starts at token 1, behind the IF, so that the text is read as an expression. It fails while
    // compiling, and the binder is not called.
    EXPECT_FALSE(reporting.Eval_Token(nullptr, &binder, &reportingWorker, GxKivRunPos(1, 1), out, true));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(GxWideToUtf8(log.Errors()[0]),
              "err:[Script=\"routine\"/line=2] Phase_Expr 式に間違いがあります[整数値[-7]]\n");
    EXPECT_TRUE(reporting.GetErrorFlag());
}

}  // namespace
