/*
 * Checks how a tokenized script line becomes a reverse Polish opcode list, which errors are
 * reported, and how single phases behave when called directly. Most cases go through one helper
 * that tokenizes a source, compiles it in a fresh recording interpreter and returns the list as
 * text with the stop position and the reports. The tables compare that text exactly, so a changed
 * opcode name, operand format or report wording fails here. The fixture and some later tests drive
 * the script object themselves, where a position, an interpreter flag or an absent interpreter
 * matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "foundation/text_convert.h"
#include "script/kiv.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_tokenizer.h"
#include "support/script/recording_kiv.h"

namespace {

// Opcodes by their names, Int and Float operands as numbers, Str operands
// quoted: "PUSH_VAR 'a' PUSH_INT 2 +".
GxWString ShowList(const GxKivOpcodeList& list) {
    GxWString text;
    for (const GxKivVariable& item : list) {
        if (!text.empty()) text += u' ';
        // Opcodes and operands share one flat list and are told apart by value type alone, so an
        // Int operand prints as a number even if it equals some opcode's code.
        if (item.IsType(GxKivValueType::Opcode)) {
            text += GxKivGetOpcodeName(item.GetOpcode());
        } else if (item.IsType(GxKivValueType::Str)) {
            text += u"'" + item.GetText() + u"'";
        } else {
            text += item.ToStr();
        }
    }
    return text;
}

struct Compiled {
    bool ok = false;
    GxWString list;
    // Stays -1 if the compiler never writes the out position, which no table row accepts, because
    // a -1 in a row is replaced by the token count before comparing.
    int32_t stop = -1;  // token index of the out position
    std::vector<GxWString> reports;
};

// Compiles the expression written on line 1 of a script (line 0 is empty, so
// reports show the line they name).
Compiled Compile(GxWStringView source, uint32_t flags = 0) {
    GxTestRecordingKiv kiv;
    GxTestKivScriptBuilder builder(kiv, u"main");
    builder.Line();
    // Only f is given a built-in index, 7. Any other built-in name keeps index 0, which is why g
    // compiles to CALL_BUILTIN 0 'g'.
    builder.Script().m_Lines.emplace_back().m_Tokens = GxTestTokenizeLine(source, {{u"f", 7}});
    GxKivOpcodeList list;
    GxKivRunPos out;
    Compiled result;
    result.ok = builder.Script().Phase_Expr(list, GxKivRunPos(1, 0), out, flags);
    result.list = ShowList(list);
    result.stop = out.m_Pos;
    // Copied out because the recording interpreter is local and ends with this function.
    result.reports = kiv.reports;
    // Has to be an EXPECT: the ASSERT macros return without a value, which a function returning a
    // struct cannot do.
    EXPECT_EQ(out.m_Line, 1) << "an expression never leaves its line";
    return result;
}

struct ShapeCase {
    const char16_t* source;
    const char16_t* opcodes;
    int32_t stop;  // -1: the end of the line
};

TEST(GxKivExpressionCompilerTest, CompilesToReversePolishOrderWithTheLanguagesPrecedence) {
    // Operands are emitted in source order and an operator follows once its right side is
    // complete. In 1 < 2 != 3 >= 4 << 1, the < closes over 1 and 2, then << joins 4 and 1, >=
    // compares 3 with that, and != comes last. An element's index is emitted before the assigned
    // value, and the variable's name comes at the very end, after the alter opcode. In a call, one
    // comma already makes two arguments, and an empty place becomes PUSH_NULL, so f(,) counts 2
    // while f() counts 0.
    const ShapeCase cases[] = {
        {u"$a + 2 * $b", u"PUSH_VAR 'a' PUSH_INT 2 PUSH_VAR 'b' * +", -1},
        {u"$a[$i] = 5", u"PUSH_VAR 'i' PUSH_INT 5 = OPC_ALTER_VARARY 'a'", -1},
        {u"$n++", u"単項++ OPC_ALTER_VAR 'n'", -1},
        {u"f(1, , 3)", u"PUSH_INT 1 PUSH_NULL PUSH_INT 3 ELEMENTNUM 3 CALL_BUILTIN 7 'f'", -1},
        {u"ARRAY(1, 2)", u"PUSH_INT 1 PUSH_INT 2 ELEMENTNUM 2 ARRAYINIT", -1},
        {u"ARRAY()", u"ELEMENTNUM 0 ARRAYINIT", -1},
        {u"1 + 2 * 3", u"PUSH_INT 1 PUSH_INT 2 PUSH_INT 3 * +", -1},
        {u"(1 + 2) * 3", u"PUSH_INT 1 PUSH_INT 2 + PUSH_INT 3 *", -1},
        // Bitwise operators bind looser than comparisons.
        {u"$a & 1 == 1", u"PUSH_VAR 'a' PUSH_INT 1 PUSH_INT 1 == &", -1},
        {u"1 ^ 2 | 3 & 4", u"PUSH_INT 1 PUSH_INT 2 ^ PUSH_INT 3 | PUSH_INT 4 &", -1},
        // && and || share one level, left to right.
        {u"$a || $b && $c", u"PUSH_VAR 'a' PUSH_VAR 'b' || PUSH_VAR 'c' &&", -1},
        {u"10 - 4 - 3", u"PUSH_INT 10 PUSH_INT 4 - PUSH_INT 3 -", -1},
        // ":" joins text on the level of + and -.
        {u"\"x\" : 1 + 2", u"PUSH_STR 'x' PUSH_INT 1 : PUSH_INT 2 +", -1},
        // Orderings bind tighter than equalities, shifts tighter than both.
        {u"1 < 2 != 3 >= 4 << 1", u"PUSH_INT 1 PUSH_INT 2 < PUSH_INT 3 PUSH_INT 4 PUSH_INT 1 << >= !=", -1},
        {u"$a = $b = 3", u"PUSH_INT 3 = OPC_ALTER_VAR 'b' = OPC_ALTER_VAR 'a'", -1},
        {u"$a[$i] += 2", u"PUSH_VAR 'i' PUSH_INT 2 += OPC_ALTER_VARARY 'a'", -1},
        {u"$s := \"t\"", u"PUSH_STR 't' := OPC_ALTER_VAR 's'", -1},
        {u"$a[1]--", u"PUSH_INT 1 単項-- OPC_ALTER_VARARY 'a'", -1},
        {u"$a[($i + 1)]", u"PUSH_VAR 'i' PUSH_INT 1 + PUSH_VARARY 'a'", -1},
        {u"-$a + ~1", u"PUSH_VAR 'a' 単項- PUSH_INT 1 単項~ +", -1},
        {u"!-+1", u"PUSH_INT 1 単項+ 単項- 単項!", -1},
        {u"2.5 % NULL", u"PUSH_FLT 2.500000 PUSH_NULL %", -1},
        // A built-in without parentheses passes no arguments.
        {u"f()", u"ELEMENTNUM 0 CALL_BUILTIN 7 'f'", -1},
        {u"f", u"ELEMENTNUM 0 CALL_BUILTIN 7 'f'", -1},
        {u"f(1,)", u"PUSH_INT 1 PUSH_NULL ELEMENTNUM 2 CALL_BUILTIN 7 'f'", -1},
        {u"f(,)", u"PUSH_NULL PUSH_NULL ELEMENTNUM 2 CALL_BUILTIN 7 'f'", -1},
        {u"f(g(1), $x)",
         u"PUSH_INT 1 ELEMENTNUM 1 CALL_BUILTIN 0 'g' PUSH_VAR 'x' ELEMENTNUM 2 CALL_BUILTIN 7 'f'", -1},
        // Terminators end the expression without being consumed.
        {u"1 + 2 ; $x", u"PUSH_INT 1 PUSH_INT 2 +", 3},
        {u"$x , 2", u"PUSH_VAR 'x'", 1},
        {u"", u"", 0},
        {u"}", u"", 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.source));
        const Compiled compiled = Compile(c.source);
        EXPECT_TRUE(compiled.ok);
        EXPECT_EQ(GxWideToUtf8(compiled.list), GxWideToUtf8(c.opcodes));
        // The built-in table is left out here because only the number of tokens is used. For 1 + 2
        // * 3 that is 5, one past the last index; 1 + 2 ; $x instead gives its stop explicitly as
        // 3, the index of the semicolon.
        const int32_t end = static_cast<int32_t>(GxTestTokenizeLine(c.source).size());
        EXPECT_EQ(compiled.stop, c.stop < 0 ? end : c.stop);
        EXPECT_TRUE(compiled.reports.empty());
    }
}

struct ErrorCase {
    const char16_t* source;
    uint32_t flags;
    // Holds the phase name, the message and the token in brackets; the level, script name and line
    // are put in front when comparing.
    const char16_t* report;
};

TEST(GxKivExpressionCompilerTest, ReportsEachSyntaxErrorOnceWithTheOffendingToken) {
    // The phase named is the one that gave up, not always the one where the expression began. In
    // $a[$i + 1] the index ends after $i, so the skip that wants the closing bracket meets + and
    // reports it. Rows with flags hold expressions that are refused only because of the
    // restriction.
    const ErrorCase cases[] = {
        // A compound index needs parentheses.
        {u"$a[$i + 1]", 0, u"Phase_Skip 次に来るべき記号] がありません[+]"},
        {u"1 $a", 0, u"Phase_Expr 式に間違いがあります[変数名 String:a]"},
        {u"++$a", 0, u"Phase_Term 式として認識できないトークンです[++単項]"},
        // The place after the line's last token reads as the script end.
        {u"1 +", 0, u"Phase_IsTermRight 右側に項が存在しないか不正な式です[スクリプト終端]"},
        {u"1 == == 2", 0, u"Phase_IsTermRight 右側に項が存在しないか不正な式です[==]"},
        // A built-in name without parentheses cannot stand left of an operator.
        {u"f + 1", 0, u"Phase_IsTermLeft 左側に項が存在しないか不正な式です[組み込み関数名 String:f]"},
        {u"f(1 ; 2)", 0, u"Phase_Element 式に予期しない記号を見つけました。式が間違っています[;]"},
        {u"f(1", 0, u"Phase_Element 式に予期しない記号を見つけました。式が間違っています[スクリプト終端]"},
        {u"(1 + 2", 0, u"Phase_Skip 次に来るべき記号) がありません[スクリプト終端]"},
        {u"ARRAY 1", 0, u"Phase_Skip 次に来るべき記号( がありません[整数値[1]]"},
        {u"= 1", 0, u"Phase_Term 式として認識できないトークンです[=]"},
        {u"[1]", 0, u"Phase_Term []演算子の前に配列変数名がありません[[]"},
        {u"$a = ", 0, u"Phase_IsTermRight 右側に項が存在しないか不正な式です[スクリプト終端]"},
        {u"1 + $a", kGxKivCompileNoVariables,
         u"Phase_Term この式に変数を使用することはできません[変数名 String:a]"},
        {u"$a[0]", kGxKivCompileNoVariables,
         u"Phase_Term この式に変数を使用することはできません[配列変数名 String:a]"},
        {u"f(1)", kGxKivCompileNoBuiltins,
         u"Phase_Term この式に組み込み関数を使用することはできません[組み込み関数名 String:f]"},
        // The restriction reaches nested phases.
        {u"(1 + f())", kGxKivCompileNoBuiltins,
         u"Phase_Term この式に組み込み関数を使用することはできません[組み込み関数名 String:f]"},
        {u"$a = 1", kGxKivCompileNoAlteration, u"Phase_Term この式で変数の内容を変えることはできません[=]"},
        {u"$a[2]++", kGxKivCompileNoAlteration,
         u"Phase_Term この式で変数の内容を変えることはできません[単項++]"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.source));
        const Compiled compiled = Compile(c.source, c.flags);
        EXPECT_FALSE(compiled.ok);
        // An ASSERT, since the next line indexes the first report. It also pins that an error deep
        // in nested phases is not reported again by each phase on the way out.
        ASSERT_EQ(compiled.reports.size(), 1u);
        EXPECT_EQ(GxWideToUtf8(compiled.reports[0]), "err main 1 " + GxWideToUtf8(c.report));
    }
}

// Parentheses, unary operators, indexes, call arguments and assignment right
// sides nest one term inside another. 250 levels compile; deeper nesting is a
// compile error on the statement's line, never a stack overflow.
TEST(GxKivExpressionCompilerTest, NestingBeyondTheBoundIsACompileError) {
    auto repeat = [](GxWStringView part, int32_t times) {
        GxWString text;
        for (int32_t i = 0; i < times; ++i) text += part;
        return text;
    };
    const struct {
        const char* what;
        // The full source is open repeated, middle once, then close repeated: two levels of
        // parentheses give ((1)). Prefix shapes have an empty close. The minus carries a space so
        // that neighbouring signs are not read as the -- operator, and the empty middle of the
        // call shape makes the innermost call f().
        GxWStringView open;
        GxWStringView middle;
        GxWStringView close;
    } shapes[] = {
        {"parentheses", u"(", u"1", u")"},    {"unary minus", u"- ", u"1", u""},
        {"indexes", u"$a[", u"0", u"]"},      {"call arguments", u"f(", u"", u")"},
        {"assignments", u"$a = ", u"1", u""},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        // 250 must still compile and 300 must already fail, so the bound may lie anywhere from 250
        // up to just below 300. 100000 shows that the refusal comes before the recursion can use
        // up the stack.
        for (const int32_t levels : {250, 300, 100000}) {
            SCOPED_TRACE(levels);
            const Compiled compiled =
                Compile(repeat(shape.open, levels) + GxWString(shape.middle) + repeat(shape.close, levels));
            if (levels == 250) {
                EXPECT_TRUE(compiled.ok);
                EXPECT_TRUE(compiled.reports.empty());
                continue;
            }
            EXPECT_FALSE(compiled.ok);
            ASSERT_EQ(compiled.reports.size(), 1u);
            // Only the start is compared, because the token in the brackets depends on the shape
            // and on where the bound is hit.
            EXPECT_TRUE(compiled.reports[0].starts_with(u"err main 1 Phase_Term 式の入れ子が深すぎます["))
                << GxWideToUtf8(compiled.reports[0]);
        }
    }
}

TEST(GxKivExpressionCompilerTest, RestrictedExpressionsStillCompileWhatTheyAllow) {
    // Flags combine by bitwise or. Each of the two expressions uses exactly what its pair of flags
    // leaves open: a built-in call here, reads of an element and a variable below.
    const Compiled constant = Compile(u"1 + f(2)", kGxKivCompileNoVariables | kGxKivCompileNoAlteration);
    EXPECT_TRUE(constant.ok);
    EXPECT_EQ(GxWideToUtf8(constant.list), "PUSH_INT 1 PUSH_INT 2 ELEMENTNUM 1 CALL_BUILTIN 7 'f' +");
    const Compiled reading = Compile(u"$a[1] + $b", kGxKivCompileNoAlteration | kGxKivCompileNoBuiltins);
    EXPECT_TRUE(reading.ok);
    EXPECT_EQ(GxWideToUtf8(reading.list), "PUSH_INT 1 PUSH_VARARY 'a' PUSH_VAR 'b' +");
}

// The phases the novel statement executor calls on its own.
class GxKivCompilerPhaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        GxTestKivScriptBuilder builder(kiv, u"main");
        // The token positions used by the tests are 0 word, 1 opening parenthesis, 2 the number 1,
        // 3 comma, 4 "x", 5 closing parenthesis, 6 plus and 7 the number 2. Changing this text
        // shifts all of them.
        builder.Script().m_Lines.emplace_back().m_Tokens = GxTestTokenizeLine(u"word(1, \"x\") + 2");
        // Overwritten so that the kind is UnknownText whatever the tokenizer chose, since the
        // first skip asks for exactly that kind.
        builder.Script().m_Lines[0].m_Tokens[0] = GxTestToken(GxKivTokenKind::UnknownText, u"word");
        // The builder ends with SetUp while the tests keep using this pointer, so the script must
        // live on without it.
        script = &builder.Script();
    }

    GxTestRecordingKiv kiv;
    const GxKivScript* script = nullptr;
};

TEST_F(GxKivCompilerPhaseTest, SkipAndElementBuildACallOfTheirOwn) {
    GxKivRunPos at(0, 0);
    ASSERT_TRUE(script->Phase_Skip(static_cast<int32_t>(GxKivTokenKind::UnknownText), at));
    ASSERT_TRUE(script->Phase_Skip(static_cast<int32_t>(GxKivTokenKind::ParenOpen), at));
    EXPECT_EQ(at, GxKivRunPos(0, 2));
    GxKivOpcodeList list;
    // The same variable is start and out position, so the phase must still read its arguments
    // correctly when both refer to one object. It emits the arguments and ELEMENTNUM but no call
    // opcode, which leaves the kind of call to the caller.
    ASSERT_TRUE(script->Phase_Element(list, at, at, 0));
    EXPECT_EQ(GxWideToUtf8(ShowList(list)), "PUSH_INT 1 PUSH_STR 'x' ELEMENTNUM 2");
    EXPECT_EQ(at, GxKivRunPos(0, 5));  // on the ")" it does not consume
    ASSERT_TRUE(script->Phase_Skip(static_cast<int32_t>(GxKivTokenKind::ParenClose), at));
    EXPECT_TRUE(kiv.reports.empty());

    // A wrong token stays where it is and is reported with the kind's name.
    GxKivRunPos wrong(0, 6);
    EXPECT_FALSE(script->Phase_Skip(static_cast<int32_t>(GxKivTokenKind::Comma), wrong));
    EXPECT_EQ(wrong, GxKivRunPos(0, 6));
    ASSERT_EQ(kiv.reports.size(), 1u);
    EXPECT_EQ(GxWideToUtf8(kiv.reports[0]), "err main 0 Phase_Skip 次に来るべき記号, がありません[+]");
}

TEST_F(GxKivCompilerPhaseTest, AssignmentPhaseRefusesAnythingButAnAssignmentOperator) {
    GxKivOpcodeList list;
    GxKivRunPos out;
    // Position 6 holds +, a valid operator but not an assigning one. The refusal must leave the
    // list untouched, not half filled.
    EXPECT_FALSE(script->Phase_AssignOp(list, GxKivRunPos(0, 6), out, 0));
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(kiv.reports.size(), 1u);
    EXPECT_EQ(GxWideToUtf8(kiv.reports[0]), "err main 0 Phase_AssignOp 代入式が不正です[+]");
}

TEST(GxKivExpressionCompilerTest, BreakpointRaisesTheInterpretersFlagAndCompilesToNothing) {
    GxTestRecordingKiv kiv;
    GxTestKivScriptBuilder builder(kiv, u"main");
    builder.Line({GxTestToken(GxKivTokenKind::Breakpoint)});
    GxKivOpcodeList list;
    GxKivRunPos out;
    EXPECT_TRUE(builder.Script().Phase_Expr(list, GxKivRunPos(0, 0), out, 0));
    EXPECT_TRUE(list.empty());
    // The breakpoint token is consumed although it emits nothing, so the position moves from 0 to
    // 1. The only trace is the flag on the interpreter, raised while compiling.
    EXPECT_EQ(out, GxKivRunPos(0, 1));
    EXPECT_TRUE(kiv.GetBreakpointFlag());
    EXPECT_FALSE(kiv.GetErrorFlag());
}

TEST(GxKivExpressionCompilerTest, ScriptWithoutInterpreterCompilesAndDropsItsReports) {
    // With no interpreter attached there is nowhere to record an error, so the return value is the
    // only sign of failure.
    GxKivScript script;
    script.m_Lines.emplace_back().m_Tokens = GxTestTokenizeLine(u"1 +");
    GxKivOpcodeList list;
    GxKivRunPos out;
    EXPECT_FALSE(script.Phase_Expr(list, GxKivRunPos(0, 0), out, 0));
    script.m_Lines[0].m_Tokens = GxTestTokenizeLine(u"1 + 2");
    // The failed compile may have left opcodes behind, and the exact comparison below would show
    // them.
    list.clear();
    EXPECT_TRUE(script.Phase_Expr(list, GxKivRunPos(0, 0), out, 0));
    EXPECT_EQ(GxWideToUtf8(ShowList(list)), "PUSH_INT 1 PUSH_INT 2 +");
}

TEST(GxKivOpcodeListTest, InstructionLengthsCoverTheOperands) {
    using O = GxKivOpcode;
    // A length counts the opcode itself plus what follows it: PushInt is 2 with its number,
    // CallBuiltin 3 with index and name. Assigning and post-step operators are 3 because the alter
    // opcode and the variable name belong to them, as in the three items of $n++. AlterVar on its
    // own therefore counts 1.
    const std::map<O, int32_t> expected = {
        {O::None, 1},          {O::PushInt, 2},       {O::PushFloat, 2},    {O::PushStr, 2},
        {O::PushNull, 1},      {O::PushVar, 2},       {O::PushVarArray, 2}, {O::AlterVar, 1},
        {O::CallBuiltin, 3},   {O::ElementNum, 2},    {O::ArrayInit, 1},    {O::Add, 1},
        {O::PostIncrement, 3}, {O::PostDecrement, 3}, {O::Assign, 3},       {O::ConcatAssign, 3},
        {O::BitXorAssign, 3},  {O::LogicalOr, 1},
    };
    for (const auto& [opcode, length] : expected) {
        // The opcode is cast for the message because a scoped enum has no stream output of its
        // own.
        EXPECT_EQ(GxKivGetOpcodeLength(static_cast<int32_t>(opcode)), length) << static_cast<int32_t>(opcode);
    }
}

}  // namespace
