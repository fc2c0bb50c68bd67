/*
 * Turns the numeric codes of value types, tokens, opcodes and scopes into display names. Value
 * types go through a switch; the other three use the code as an index into a table, through
 * NameAt, and each caller picks its own text for a code without a name. The order of the table
 * entries is therefore part of their meaning.
 */
#include "script/kiv_codes.h"

#include <array>

namespace {

// These texts appear in error messages and in the variable dump.

constexpr std::array<const char16_t*, 80> kTokenKindNames = {
    u"未定義",
    u"組み込み関数名",
    u"不明文字列",
    u"整数値",
    u"小数値",
    u"文字列",
    u"NULL",
    u"ラベル宣言",
    u"テキスト",
    u"変数名",
    u"配列変数名",
    u"&変数名",
    u"&配列変数名",
    u"ARRAY",
    u"コマンド開始",
    u"ブレークポイント",
    u"ヒアドキュメント終端",
    u"スクリプト終端",
    u"DEFINE",
    u"BUILTIN",
    nullptr,
    u"STATIC",
    u"GLOBAL",
    u"EXTERN",
    u"NOSAVE",
    u"INGAME",
    u"PERMAN",
    u"IF",
    u"ELSE",
    u"WHILE",
    u"FOR",
    u"DO",
    u"CONTINUE",
    u"BREAK",
    u";",
    u",",
    u"{",
    u"}",
    u"[",
    u"]",
    u"(",
    u")",
    u"==",
    u"!=",
    u">",
    u">=",
    u"<",
    u"<=",
    u"+",
    u":",
    u"-",
    u"*",
    u"/",
    u"%",
    u"単項+",
    u"単項-",
    u"&",
    u"|",
    u"^",
    u"~",
    u"<<",
    u">>",
    u"!",
    u"&&",
    u"||",
    u"++単項",
    u"--単項",
    u"単項++",
    u"単項--",
    u"=",
    u"+=",
    u":=",
    u"-=",
    u"*=",
    u"/=",
    u"%=",
    u"&=",
    u"|=",
    u"^=",
    u"?",
};
constexpr const char16_t* kUnknownTokenName = u"**不明トークン**";

// The position is the opcode, so an entry put in the middle renames those after it: PUSH_INT is 2
// and CALL_BUILTIN is 10. With fewer entries than the stated 52, the tail would be null and read
// as unnamed.
constexpr std::array<const char16_t*, 52> kOpcodeNames = {
    u"NONE",
    u"セパレータ",
    u"PUSH_INT",
    u"PUSH_FLT",
    u"PUSH_STR",
    u"PUSH_NULL",
    u"PUSH_VAR",
    u"PUSH_VARARY",
    u"OPC_ALTER_VAR",
    u"OPC_ALTER_VARARY",
    u"CALL_BUILTIN",
    u"ELEMENT",
    u"ELEMENTNUM",
    u"ARRAYINIT",
    u"ARRAYINDEX",
    u"==",
    u"!=",
    u">",
    u">=",
    u"<",
    u"<=",
    u"+",
    u":",
    u"-",
    u"*",
    u"/",
    u"%",
    u"単項+",
    u"単項-",
    u"&",
    u"|",
    u"^",
    u"単項~",
    u"<<",
    u">>",
    u"単項!",
    u"&&",
    u"||",
    u"++単項",
    u"--単項",
    u"単項++",
    u"単項--",
    u"=",
    u"+=",
    u":=",
    u"-=",
    u"*=",
    u"/=",
    u"%=",
    u"&=",
    u"|=",
    u"^=",
};

// Indexed by scope: 0 is NONE, 2 is STATIC_PERMAN and 10, the last, is EXTERN_NOSAVE.
constexpr std::array<const char16_t*, 11> kScopeNames = {
    u"NONE",          u"LOCAL",         u"STATIC_PERMAN", u"STATIC_INGAME",
    u"STATIC_NOSAVE", u"GLOBAL_PERMAN", u"GLOBAL_INGAME", u"GLOBAL_NOSAVE",
    u"EXTERN_PERMAN", u"EXTERN_INGAME", u"EXTERN_NOSAVE",
};

// Returns null both for an index outside the table and for a null entry inside it, so callers need
// one test for the two cases.
template <size_t N>
const char16_t* NameAt(const std::array<const char16_t*, N>& names, int64_t index) {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int64_t>(N)) return nullptr;
    return names[static_cast<size_t>(index)];
}

}  // namespace

GxWString GxKivGetValueTypeName(uint32_t type) {
    // A number that matches no case leaves the switch and gives "Unknown".
    switch (static_cast<GxKivValueType>(type)) {
        case GxKivValueType::Int:
            return u"Int";
        case GxKivValueType::Float:
            return u"Float";
        case GxKivValueType::Str:
            return u"Str";
        case GxKivValueType::Array:
            return u"Array";
        case GxKivValueType::RefVar:
            return u"RefVar";
        case GxKivValueType::Opcode:
            return u"Opcode";
        case GxKivValueType::Null:
            return u"Null";
    }
    return u"Unknown";
}

// Kind 20 has a null entry and kind 80 is one past the end; both give the unknown token text.
GxWString GxKivGetTokenKindName(int32_t kind) {
    const char16_t* name = NameAt(kTokenKindNames, kind);
    return name ? name : kUnknownTokenName;
}

GxWString GxKivGetOpcodeName(int32_t opcode) {
    const char16_t* name = NameAt(kOpcodeNames, opcode);
    return name ? name : u"ERROR";
}

GxWString GxKivGetScopeName(int32_t scope) {
    const char16_t* name = NameAt(kScopeNames, scope);
    return name ? name : u"ERROR";
}
