/*
 * Pins the names, descriptions and positions that tokens and scripts give, so that a shifted
 * number or a changed edge case shows. Name tables are joined into one string per range and
 * compared whole. MakeToken builds single tokens, and MakeScript puts them into a six-line script
 * with empty lines between, which the tests of token lookup, block search and position moves
 * share.
 */
#include "script/token.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "script/kiv_codes.h"
#include "script/script_lines.h"

namespace {

// Both ends are included, and the names come out in number order with one space between, so a name
// that is missing or moved changes the string from that point on.
GxWString JoinNames(GxWString (*name)(int32_t), int32_t from, int32_t to) {
    GxWString joined;
    for (int32_t i = from; i <= to; ++i) {
        if (i > from) joined += u' ';
        joined += name(i);
    }
    return joined;
}

// These names are what saved dumps and error messages show; the numbers are
// stored in the compiled image and in saves.
TEST(GxKivNamesTest, TokenKindNames) {
    EXPECT_EQ(JoinNames(GxKivGetTokenKindName, 0, 19),
              u"未定義 組み込み関数名 不明文字列 整数値 小数値 文字列 NULL ラベル宣言 テキスト 変数名 "
              u"配列変数名 &変数名 &配列変数名 ARRAY コマンド開始 ブレークポイント ヒアドキュメント終端 "
              u"スクリプト終端 DEFINE BUILTIN");
    EXPECT_EQ(
        JoinNames(GxKivGetTokenKindName, 21, 41),
        u"STATIC GLOBAL EXTERN NOSAVE INGAME PERMAN IF ELSE WHILE FOR DO CONTINUE BREAK ; , { } [ ] ( )");
    EXPECT_EQ(JoinNames(GxKivGetTokenKindName, 42, 79),
              u"== != > >= < <= + : - * / % 単項+ 単項- & | ^ ~ << >> ! && || ++単項 --単項 単項++ 単項-- "
              u"= += := -= *= /= %= &= |= ^= ?");
    // 20 is the gap between the ranges above, 80 the first number past the last name.
    for (int32_t unnamed : {20, 80, 1000, -1}) EXPECT_EQ(GxKivGetTokenKindName(unnamed), u"**不明トークン**");
}

TEST(GxKivNamesTest, OpcodeNames) {
    EXPECT_EQ(JoinNames(GxKivGetOpcodeName, 0, 14),
              u"NONE セパレータ PUSH_INT PUSH_FLT PUSH_STR PUSH_NULL PUSH_VAR PUSH_VARARY OPC_ALTER_VAR "
              u"OPC_ALTER_VARARY CALL_BUILTIN ELEMENT ELEMENTNUM ARRAYINIT ARRAYINDEX");
    EXPECT_EQ(JoinNames(GxKivGetOpcodeName, 15, 51),
              u"== != > >= < <= + : - * / % 単項+ 単項- & | ^ 単項~ << >> 単項! && || ++単項 --単項 単項++ "
              u"単項-- = += := -= *= /= %= &= |= ^=");
    // The tables above check names by number; these two tie enumerators to them, CallBuiltin to 10
    // and BitXorAssign to 51, the last named one.
    EXPECT_EQ(GxKivGetOpcodeName(static_cast<int32_t>(GxKivOpcode::CallBuiltin)), u"CALL_BUILTIN");
    EXPECT_EQ(GxKivGetOpcodeName(static_cast<int32_t>(GxKivOpcode::BitXorAssign)), u"^=");
    EXPECT_EQ(GxKivGetOpcodeName(52), u"ERROR");
    EXPECT_EQ(GxKivGetOpcodeName(-1), u"ERROR");
}

TEST(GxKivNamesTest, ScopeAndValueTypeNames) {
    EXPECT_EQ(
        JoinNames(GxKivGetScopeName, 0, 10),
        u"NONE LOCAL STATIC_PERMAN STATIC_INGAME STATIC_NOSAVE GLOBAL_PERMAN GLOBAL_INGAME GLOBAL_NOSAVE "
        u"EXTERN_PERMAN EXTERN_INGAME EXTERN_NOSAVE");
    EXPECT_EQ(GxKivGetScopeName(11), u"ERROR");
    EXPECT_EQ(GxKivGetScopeName(-1), u"ERROR");

    // The codes are not consecutive, so they are listed in pairs; 26 shows that a number next to a
    // known one, 25, is still unknown.
    const std::vector<std::pair<uint32_t, GxWString>> types = {
        {7, u"Int"},      {10, u"Float"}, {25, u"Str"},    {39, u"Array"},   {250, u"RefVar"},
        {253, u"Opcode"}, {254, u"Null"}, {0, u"Unknown"}, {26, u"Unknown"},
    };
    for (const auto& [code, name] : types) EXPECT_EQ(GxKivGetValueTypeName(code), name) << code;
}

// The upper half of the kind word stays 0. A null text leaves the token without a string, while
// u"" gives it an empty one, and HasStr tells the two apart.
GxKivToken MakeToken(GxKivTokenKind kind, int64_t integer = 0, const char16_t* text = nullptr) {
    GxKivToken token;
    token.m_TokenTypeAndScope = static_cast<uint32_t>(kind);
    token.m_Int = integer;
    if (text) token.SetStr(text);
    return token;
}

TEST(GxKivTokenTest, DescriptionsForErrorMessages) {
    EXPECT_EQ(MakeToken(GxKivTokenKind::IntLiteral, 42, u"abc").GetDescription(), u"整数値[42] String:abc");
    EXPECT_EQ(MakeToken(GxKivTokenKind::IntLiteral, -5).GetDescription(), u"整数値[-5]");
    // The double travels as its bits in m_Int, and %f prints six decimals, so 1.5 shows as
    // 1.500000.
    EXPECT_EQ(MakeToken(GxKivTokenKind::FloatLiteral, std::bit_cast<int64_t>(1.5)).GetDescription(),
              u"小数値[1.500000]");
    EXPECT_EQ(MakeToken(GxKivTokenKind::BuiltinName, 3, u"print").GetDescription(),
              u"組み込み関数名 String:print");
    EXPECT_EQ(MakeToken(GxKivTokenKind::VarName, 0, u"").GetDescription(),
              u"変数名");  // empty text: no suffix
    EXPECT_EQ(MakeToken(GxKivTokenKind::ArrayVarName).GetDescription(), u"配列変数名");
    EXPECT_EQ(MakeToken(GxKivTokenKind::ScriptEnd).GetDescription(), u"スクリプト終端");
    EXPECT_EQ(MakeToken(GxKivTokenKind::BlockOpen).GetDescription(), u"{");

    GxKivToken unknown;
    unknown.m_TokenTypeAndScope = 20;
    EXPECT_EQ(unknown.GetDescription(), u"**不明トークン**");
    // Only the low 16 bits are the kind; the upper half is kept but not read.
    unknown.m_TokenTypeAndScope = 0x00070003;
    unknown.m_Int = 7;
    // 0x00070003 & 0xFFFF is 3, the integer literal, so the description prints m_Int.
    EXPECT_EQ(unknown.GetKind(), 3);
    EXPECT_EQ(unknown.GetDescription(), u"整数値[7]");
}

TEST(GxKivTokenTest, JumpPositionsAndCopies) {
    GxKivToken token = MakeToken(GxKivTokenKind::BlockOpen, 0, u"t");
    EXPECT_FALSE(token.HasJumps());
    EXPECT_EQ(token.GetJumpPos(0), GxKivRunPos(0, -1));
    EXPECT_EQ(token.GetJumpLine(3), 0);

    token.SetJumpPos(0, GxKivRunPos(12, 3));
    // Only the entry number is checked when setting; a negative line is stored as given.
    token.SetJumpPos(3, GxKivRunPos(-1, 0));
    EXPECT_TRUE(token.HasJumps());
    EXPECT_EQ(token.GetJumpPos(0), GxKivRunPos(12, 3));
    EXPECT_EQ(token.GetJumpPos(1), GxKivRunPos(0, -1));  // entries not set keep the new-position default
    EXPECT_EQ(token.GetJumpLine(3), -1);
    EXPECT_EQ(token.GetJumpPos(4), GxKivRunPos(0, -1));  // outside the four entries

    GxKivToken copy(token);
    // Changing the original after the copy shows that the copy has its own jump array and text.
    token.SetJumpPos(0, GxKivRunPos(1, 1));
    token.SetStr(u"changed");
    EXPECT_EQ(copy.GetJumpPos(0), GxKivRunPos(12, 3));
    EXPECT_EQ(copy.GetStr(), u"t");
    EXPECT_EQ(copy.GetKind(), static_cast<int32_t>(GxKivTokenKind::BlockOpen));

    // Assignment replaces the optional parts too: the Comma token has neither, so the old ones
    // must not survive.
    copy = MakeToken(GxKivTokenKind::Comma);
    EXPECT_FALSE(copy.HasJumps());
    EXPECT_FALSE(copy.HasStr());
    EXPECT_EQ(copy.GetStr(), u"");
}

// Lines: 0 "a {", 1 empty, 2 empty, 3 "b", 4 "{ }", 5 empty.
GxKivScript MakeScript() {
    GxKivScript script;
    script.m_ScriptName = u"test";
    script.m_Lines.resize(6);
    script.m_Lines[0].m_Tokens = {MakeToken(GxKivTokenKind::VarName, 0, u"a"),
                                  MakeToken(GxKivTokenKind::BlockOpen)};
    script.m_Lines[3].m_Tokens = {MakeToken(GxKivTokenKind::VarName, 0, u"b")};
    script.m_Lines[4].m_Tokens = {MakeToken(GxKivTokenKind::BlockOpen, 1),
                                  MakeToken(GxKivTokenKind::BlockClose)};
    return script;
}

TEST(GxKivScriptTest, TokensOutsideTheLinesAreTheSharedScriptEnd) {
    const GxKivScript script = MakeScript();
    EXPECT_EQ(script.GetToken(3, 0).GetStr(), u"b");
    // Kept by reference, since the checks below compare addresses: lookups outside the lines give
    // one shared token, not equal copies.
    const GxKivToken& end = script.GetToken(-1, 0);
    EXPECT_TRUE(end.IsKind(GxKivTokenKind::ScriptEnd));
    EXPECT_EQ(end.GetDescription(), u"スクリプト終端");
    EXPECT_FALSE(end.HasStr());
    EXPECT_FALSE(end.HasJumps());
    EXPECT_EQ(end.m_Int, 0);
    EXPECT_EQ(&script.GetToken(6, 0), &end);  // line count
    EXPECT_EQ(&script.GetToken(3, 1), &end);  // length of its line
    EXPECT_EQ(&script.GetToken(1, 0), &end);  // an empty line
    EXPECT_EQ(&script.GetToken(0, -1), &end);
    EXPECT_EQ(&GxKivScript().GetToken(0, 0), &end);  // shared by every script

    // 1 means a token is there, 0 a negative line or index, -2 a line equal to the line count and
    // -1 an index equal to the line's length.
    EXPECT_EQ(script.CheckTokenPos(-1, 0), 0);
    EXPECT_EQ(script.CheckTokenPos(0, -1), 0);
    EXPECT_EQ(script.CheckTokenPos(6, 0), -2);
    EXPECT_EQ(script.CheckTokenPos(0, 1), 1);
    EXPECT_EQ(script.CheckTokenPos(0, 2), -1);
    EXPECT_EQ(script.CheckTokenPos(1, 0), -1);
}

TEST(GxKivScriptTest, FindBlockStartWalksAcrossLines) {
    const GxKivScript script = MakeScript();
    GxKivRunPos at;
    EXPECT_TRUE(script.FindBlockStart(0, 0, at));
    EXPECT_EQ(at, GxKivRunPos(0, 1));
    EXPECT_TRUE(script.FindBlockStart(0, 1, at));  // the start itself may be the "{"
    EXPECT_EQ(at, GxKivRunPos(0, 1));
    // From inside a line without "{", over the empty lines, to the first "{" after them.
    EXPECT_TRUE(script.FindBlockStart(3, 0, at));
    EXPECT_EQ(at, GxKivRunPos(4, 0));
    EXPECT_EQ(script.GetToken(at).m_Int, 1);
    // Past the last "{": the walk ends at the end of the script.
    EXPECT_FALSE(script.FindBlockStart(4, 1, at));
    // On failure the output position is still written: here the line count, below the negative
    // start itself.
    EXPECT_EQ(at, GxKivRunPos(6, 0));
    EXPECT_FALSE(script.FindBlockStart(-1, 0, at));
    EXPECT_EQ(at, GxKivRunPos(-1, 0));
}

TEST(GxKivRunPosTest, NextTokenCrossesEmptyLinesAndStopsAtTheEnd) {
    const GxKivScript script = MakeScript();
    GxKivRunPos at(0, 1);  // the last token of line 0, before two empty lines
    EXPECT_TRUE(at.NextToken(script));
    EXPECT_EQ(at, GxKivRunPos(3, 0));
    at = GxKivRunPos(4, 1);  // the last token of the script
    EXPECT_FALSE(at.NextToken(script));
    EXPECT_EQ(at, GxKivRunPos(6, 0));
    // A position far past the end is pulled back to (line count, 0).
    at = GxKivRunPos(9, 4);
    EXPECT_FALSE(at.NextToken(script));
    EXPECT_EQ(at, GxKivRunPos(6, 0));
    at = GxKivRunPos(-2, 0);
    EXPECT_FALSE(at.NextToken(script));
    at = GxKivRunPos(0, -1);  // a new position steps onto the first token
    EXPECT_TRUE(at.NextToken(script));
    EXPECT_EQ(at, GxKivRunPos(0, 0));
}

}  // namespace
