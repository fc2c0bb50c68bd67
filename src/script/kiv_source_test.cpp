/*
 * Checks the script compiler at two levels: single lines given straight to GxKivTokenizeLine, and
 * whole programs held in memory and compiled by GxKivCompileProgram. The program tests build a
 * KivSourceCompiled, which compiles in its constructor, then look at its scripts, labels, builtins
 * and errors. Token kinds are compared as lists of integers made by the two Kinds overloads. Lines
 * and token places count from 0 in the compiled script, but from 1 in the fault messages.
 */
#include "script/kiv_source.h"

#include <gtest/gtest.h>

#include <bit>

#include "foundation/text_convert.h"

namespace {

using K = GxKivTokenKind;

// A program compiled from sources given in the test. A failed compile does not stop the
// constructor, so a test looks at `ok` first and can still examine the errors and whatever was
// compiled.
struct KivSourceCompiled {
    GxKiv kiv;
    std::vector<GxWString> errors;
    bool ok = false;

    explicit KivSourceCompiled(std::initializer_list<GxKivSourceFile> files) {
        ok = GxKivCompileProgram(kiv, std::vector<GxKivSourceFile>(files), &errors);
    }
    // ASSERT_NE needs a function that returns void, so a missing script is recorded with EXPECT_NE
    // and an empty script is returned for the reference to bind to.
    const GxKivScript& Script(GxWStringView name) {
        const GxKivScript* script = kiv.FindScript(name);
        EXPECT_NE(script, nullptr);
        static const GxKivScript none;
        return script ? *script : none;
    }
};

std::vector<int32_t> Kinds(const std::vector<GxKivToken>& tokens) {
    std::vector<int32_t> kinds;
    for (const GxKivToken& token : tokens) kinds.push_back(token.GetKind());
    return kinds;
}

// The expected side in the same integer form, so that EXPECT_EQ can compare and print both lists.
std::vector<int32_t> Kinds(std::initializer_list<K> kinds) {
    std::vector<int32_t> numbers;
    for (K kind : kinds) numbers.push_back(static_cast<int32_t>(kind));
    return numbers;
}

TEST(GxKivSourceTest, TokenizesEveryKindOfTermAndMakesLeadingOperatorsUnary) {
    struct Case {
        GxWStringView text;
        std::initializer_list<K> kinds;
    };
    // In "-$x - -1" the first minus has nothing before it and is unary, the second follows a name
    // and subtracts, and the third follows an operator and is unary again. "++" splits the same
    // way: prefix before $x, postfix after it.
    const Case cases[] = {
        {u"$a[$i] = f(1, \"x\") + 2.5;",
         {K::ArrayVarName, K::BracketOpen, K::VarName, K::BracketClose, K::Assign, K::BuiltinName,
          K::ParenOpen, K::IntLiteral, K::Comma, K::StrLiteral, K::ParenClose, K::Add, K::FloatLiteral,
          K::Semicolon}},
        {u"-$x - -1", {K::UnaryMinus, K::VarName, K::Sub, K::UnaryMinus, K::IntLiteral}},
        {u"++$x; $x++", {K::PreIncrement, K::VarName, K::Semicolon, K::VarName, K::PostIncrement}},
        {u"$s := \"a\" : NULL", {K::VarName, K::ConcatAssign, K::StrLiteral, K::Concat, K::NullLiteral}},
        {u"IF ($a >= 2 && !$b) {",
         {K::If, K::ParenOpen, K::VarName, K::GreaterEqual, K::IntLiteral, K::LogicalAnd, K::LogicalNot,
          K::VarName, K::ParenClose, K::BlockOpen}},
        {u"} else {", {K::BlockClose, K::Else, K::BlockOpen}},
    };
    for (const Case& c : cases) {
        std::vector<GxKivToken> tokens;
        GxWString error;
        EXPECT_TRUE(GxKivTokenizeLine(c.text, {}, &tokens, &error)) << GxWideToUtf8(c.text);
        EXPECT_EQ(Kinds(tokens), Kinds(c.kinds)) << GxWideToUtf8(c.text);
    }
}

TEST(GxKivSourceTest, NumbersNamesAndIndexesKeepTheirValues) {
    std::vector<GxKivToken> tokens;
    GxWString error;
    ASSERT_TRUE(
        GxKivTokenizeLine(u"BG.Show(0x1F, 0.25, 18446744073709551615)", {{u"bg.show", 7}}, &tokens, &error));
    // The eight tokens are the name, the opening parenthesis, three numbers with two commas
    // between them, and the closing parenthesis, which puts the numbers at 2, 4 and 6.
    ASSERT_EQ(tokens.size(), 8u);
    EXPECT_EQ(tokens[0].GetStr(), u"bg.show");
    // The index comes from the table passed in, whose key is in lower case; the name in the line
    // is folded before it is looked up.
    EXPECT_EQ(tokens[0].m_Int, 7);
    EXPECT_EQ(tokens[2].m_Int, 0x1F);
    // A float literal travels as the bit pattern of its double in the integer field, so it has to
    // be cast back before comparing.
    EXPECT_EQ(std::bit_cast<double>(tokens[4].m_Int), 0.25);
    EXPECT_EQ(tokens[6].m_Int, -1);  // integers wrap at 64 bits
}

TEST(GxKivSourceTest, AnUnknownCharacterOrAnOpenStringIsAFault) {
    // The first text fails at the '#', the second because no quotation mark follows the opening
    // one.
    for (GxWStringView text : {u"$a = #1", u"f(\"open)"}) {
        std::vector<GxKivToken> tokens;
        GxWString error;
        EXPECT_FALSE(GxKivTokenizeLine(text, {}, &tokens, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(GxKivSourceTest, LabelsTextLinesCommentsAndEmptyLinesKeepTheirLineNumbers) {
    // Six lines with mixed endings: label, comment, empty line, text, label, call. The comment and
    // the empty line stay as lines without tokens, which keeps the later line numbers equal to
    // those of the source.
    KivSourceCompiled program(
        {{u"Main.TXT", u"*start\r\n  // a comment\n\n'Aki「Hello」\n  *@again \nmsg(\"x\")"}});
    ASSERT_TRUE(program.ok);
    const GxKivScript& main = program.Script(u"main.txt");
    ASSERT_EQ(main.GetLineCount(), 6);
    EXPECT_EQ(Kinds(main.m_Lines[0].m_Tokens), Kinds({K::LabelDeclaration}));
    EXPECT_TRUE(main.m_Lines[1].m_Tokens.empty());
    EXPECT_TRUE(main.m_Lines[2].m_Tokens.empty());
    // The apostrophe that marks a text line is not part of the text.
    EXPECT_EQ(main.m_Lines[3].m_Tokens.at(0).GetStr(), u"Aki「Hello」");
    const GxKivLabelDefinition* start = program.kiv.FindLabel(u"start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->m_Position.m_ScriptName, u"main.txt");
    EXPECT_EQ(start->m_Position.m_Line, 0);
    EXPECT_EQ(start->m_Position.m_Pos, 0);
    // '@' labels belong to their script.
    EXPECT_EQ(program.kiv.FindLabel(u"@again"), nullptr);
    const GxKivLabelDefinition* again = program.kiv.FindLabelInScript(u"@again", &main);
    ASSERT_NE(again, nullptr);
    // The label is found on the fifth source line in spite of the spaces around it, and its stored
    // name keeps the '@' but not the '*'.
    EXPECT_EQ(again->m_Position.m_Line, 4);
}

TEST(GxKivSourceTest, TheCalledBuiltinsAreDefinedInNameOrderAndCallsCarryTheirIndexes) {
    KivSourceCompiled program({{u"b.txt", u"Wait(1)\nbg(\"x\")"}, {u"a.txt", u"MSG(\"y\")\n$x = bg(\"z\")"}});
    ASSERT_TRUE(program.ok);
    const std::vector<GxKivBuiltinDefinition>& builtins = program.kiv.GetBuiltinDefinitions();
    // The names of both scripts are gathered into one list without regard to case or repetition:
    // bg is called twice and listed once. Sorted, they get bg 0, msg 1 and wait 2, whatever the
    // order of the files.
    ASSERT_EQ(builtins.size(), 3u);
    EXPECT_EQ(builtins[0].m_Name, u"bg");
    EXPECT_EQ(builtins[1].m_Name, u"msg");
    EXPECT_EQ(builtins[2].m_Name, u"wait");
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(builtins[static_cast<size_t>(i)].m_BuiltinIndex, i);
    // Each line opens with its command-start token.
    EXPECT_EQ(program.Script(u"b.txt").m_Lines[0].m_Tokens[1].m_Int, 2);
    EXPECT_EQ(program.Script(u"b.txt").m_Lines[1].m_Tokens[1].m_Int, 0);
    EXPECT_EQ(program.Script(u"a.txt").m_Lines[0].m_Tokens[1].m_Int, 1);
    // Here the call is the fourth token, after the command start, $x and the assignment.
    EXPECT_EQ(program.Script(u"a.txt").m_Lines[1].m_Tokens[3].GetStr(), u"bg");
    EXPECT_EQ(program.Script(u"a.txt").m_Lines[1].m_Tokens[3].m_Int, 0);
}

TEST(GxKivSourceTest, IfElseChainsPointAtTheirConditionsAndBracesAtTheirPartners) {
    KivSourceCompiled program({{u"m.txt", u"IF ($a) {\n'one\n} ELSE IF ($b) {\n'two\n} ELSE {\n'three\n}"}});
    ASSERT_TRUE(program.ok);
    const GxKivScript& m = program.Script(u"m.txt");
    EXPECT_TRUE(m.GetToken(0, 0).IsKind(K::CommandStart));
    // Jump 1 of the IF leads to the first token of its condition, $a at place 3; jump 0 of the
    // opening brace leads to the brace that closes it.
    EXPECT_EQ(m.GetToken(0, 1).GetJumpPos(1), GxKivRunPos(0, 3));
    EXPECT_EQ(m.GetToken(0, 5).GetJumpPos(0), GxKivRunPos(2, 0));
    EXPECT_EQ(m.GetToken(2, 0).m_Int, 3);  // closes the IF
    EXPECT_EQ(m.GetToken(2, 1).GetJumpPos(1), GxKivRunPos(2, 4));
    EXPECT_FALSE(m.GetToken(2, 2).HasJumps());  // the ELSE holds the condition
    EXPECT_EQ(m.GetToken(4, 0).m_Int, 4);
    // A plain ELSE has no condition to point at, which is stored as the position -1, -1.
    EXPECT_EQ(m.GetToken(4, 1).GetJumpPos(1), GxKivRunPos(-1, -1));
    EXPECT_EQ(m.GetToken(4, 2).GetJumpPos(0), GxKivRunPos(6, 0));
    EXPECT_EQ(m.GetToken(6, 0).m_Int, 4);
}

TEST(GxKivSourceTest, StatementLinesOpenWithACommandStartAndTheOtherLinesDoNot) {
    KivSourceCompiled program({{u"m.txt",
                                u"*start\n"
                                u"GLOBAL $g\n"
                                u"VO(\"v\")\n"
                                u"$g = 1\n"
                                u"$a[0] = 2\n"
                                u"IF ($g)\n"
                                u"{\n"
                                u"'text\n"
                                u"}\n"
                                u"ELSE {\n"
                                u"}\n"
                                u"\"name\""}});
    ASSERT_TRUE(program.ok);
    const GxKivScript& m = program.Script(u"m.txt");
    // The expected first token of each source line, in order. An IF and a line that is only a
    // string count as statements; labels, declarations, text, braces and ELSE do not.
    const std::vector<int32_t> first = {
        static_cast<int32_t>(K::LabelDeclaration), static_cast<int32_t>(K::Global),
        static_cast<int32_t>(K::CommandStart),     static_cast<int32_t>(K::CommandStart),
        static_cast<int32_t>(K::CommandStart),     static_cast<int32_t>(K::CommandStart),
        static_cast<int32_t>(K::BlockOpen),        static_cast<int32_t>(K::Text),
        static_cast<int32_t>(K::BlockClose),       static_cast<int32_t>(K::Else),
        static_cast<int32_t>(K::BlockClose),       static_cast<int32_t>(K::CommandStart),
    };
    ASSERT_EQ(m.GetLineCount(), static_cast<int32_t>(first.size()));
    for (int32_t line = 0; line < m.GetLineCount(); ++line) {
        EXPECT_EQ(m.GetToken(line, 0).GetKind(), first[static_cast<size_t>(line)]) << "line " << line + 1;
    }
    // Behind the command start, the statement's own tokens begin at place 1.
    EXPECT_TRUE(m.GetToken(2, 1).IsKind(K::BuiltinName));
    EXPECT_TRUE(m.GetToken(4, 1).IsKind(K::ArrayVarName));
}

TEST(GxKivSourceTest, FaultsNameTheScriptAndLineAndTheRestStillCompiles) {
    KivSourceCompiled program(
        {{u"a.txt", u"*x\n'fine\n$a = #\nIF $b {\n}\n}\n{\nFOR ($i = 0; $i < 2; $i++) {\n}\nf(1);"},
         {u"A.txt", u""},
         {u"b.txt", u"*x"}});
    EXPECT_FALSE(program.ok);
    const std::vector<std::string> expected = {
        "a.txt line 3: an unknown character '#'",
        "a.txt line 10: a \";\" after a statement (a statement ends with its line)",
        "a.txt line 4: IF without \"(\"",
        "a.txt line 6: a \"}\" without its \"{\"",
        "a.txt line 7: a \"{\" without its \"}\"",
        "a.txt: a second script of this name",
        "b.txt line 1: the label x is already there",
    };
    std::vector<std::string> errors;
    for (const GxWString& error : program.errors) errors.push_back(GxWideToUtf8(error));
    EXPECT_EQ(errors, expected);
    // Faulty lines still count, so all ten remain, and the empty second "A.txt" has not replaced
    // the first script.
    EXPECT_EQ(program.Script(u"a.txt").GetLineCount(), 10);
    // Of two labels with the same name, the first one stays.
    EXPECT_EQ(program.kiv.FindLabel(u"x")->m_Position.m_ScriptName, u"a.txt");
}

}  // namespace
