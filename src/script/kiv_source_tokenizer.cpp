/*
 * Cuts one line of script into tokens, from left to right. GxKivTokenizeLine chooses by the
 * character at the current place and hands numbers, words and operators to helpers; Number and
 * Operator move the place forward themselves. The only context is the list of tokens made so far,
 * whose last entry decides whether an operator is unary or binary. Command starts, labels and
 * jumps are not made here.
 */
#include <bit>

#include "foundation/string_util.h"
#include "script/kiv_source.h"
#include "script/number_text.h"

namespace {

using K = GxKivTokenKind;

// A fixed spelling and the token kind it stands for; the operator and keyword tables share it.
// Keyword spellings must be in lower case, because Word folds its input before comparing.
struct Symbol {
    GxWStringView text;
    K kind;
};

// Longest first, so that "<<" wins over "<" and "+=" over "+".
constexpr Symbol kSymbols[] = {
    {u"==", K::Equal},
    {u"!=", K::NotEqual},
    {u">=", K::GreaterEqual},
    {u"<=", K::LessEqual},
    {u"<<", K::ShiftLeft},
    {u">>", K::ShiftRight},
    {u"&&", K::LogicalAnd},
    {u"||", K::LogicalOr},
    {u"++", K::PostIncrement},
    {u"--", K::PostDecrement},
    {u"+=", K::AddAssign},
    {u":=", K::ConcatAssign},
    {u"-=", K::SubAssign},
    {u"*=", K::MulAssign},
    {u"/=", K::DivAssign},
    {u"%=", K::ModAssign},
    {u"&=", K::BitAndAssign},
    {u"|=", K::BitOrAssign},
    {u"^=", K::BitXorAssign},
    {u">", K::Greater},
    {u"<", K::Less},
    {u"+", K::Add},
    {u":", K::Concat},
    {u"-", K::Sub},
    {u"*", K::Mul},
    {u"/", K::Div},
    {u"%", K::Mod},
    {u"&", K::BitAnd},
    {u"|", K::BitOr},
    {u"^", K::BitXor},
    {u"~", K::BitNot},
    {u"!", K::LogicalNot},
    {u"=", K::Assign},
    {u"(", K::ParenOpen},
    {u")", K::ParenClose},
    {u"[", K::BracketOpen},
    {u"]", K::BracketClose},
    {u"{", K::BlockOpen},
    {u"}", K::BlockClose},
    {u";", K::Semicolon},
    {u",", K::Comma},
};

// The words of the language, in any case; they carry no text of their own.
constexpr Symbol kKeywords[] = {
    {u"null", K::NullLiteral},
    {u"array", K::ArrayConstructor},
    {u"if", K::If},
    {u"else", K::Else},
    {u"while", K::While},
    {u"for", K::For},
    {u"do", K::Do},
    {u"continue", K::Continue},
    {u"break", K::Break},
    {u"static", K::Static},
    {u"global", K::Global},
    {u"extern", K::Extern},
    {u"perman", K::Perman},
    {u"ingame", K::InGame},
    {u"nosave", K::NoSave},
};

// The '.' keeps a name such as "BG.Show" in one piece, and everything from 0x80 up is accepted, so
// names may use letters of other scripts and a surrogate pair is not split.
bool IsWordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'.' || c == u'@' || c >= 0x80;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The -1 for a character that is no hex digit is what ends the digit loop in Number.
int HexValue(char16_t c) {
    if (IsDigit(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Tells whether the last token completes a value, so that a following '+', '-', "++" or "--"
// belongs to it. After "$a[0]" the last token is the closing bracket, and '-' subtracts; after "("
// or at the start of the line it is a sign. A new token kind that can end a value has to be added
// here.
bool EndsTerm(const std::vector<GxKivToken>& tokens) {
    if (tokens.empty()) return false;
    switch (static_cast<K>(tokens.back().GetKind())) {
        case K::BuiltinName:  // a call without parentheses
        case K::IntLiteral:
        case K::FloatLiteral:
        case K::StrLiteral:
        case K::NullLiteral:
        case K::VarName:
        case K::BracketClose:
        case K::ParenClose:
        case K::PostIncrement:
        case K::PostDecrement:
            return true;
        default:
            return false;
    }
}

// Integers wrap at 64 bits, so 0xFFFFFFFFFFFFFFFF is -1.
GxKivToken Number(GxWStringView text, size_t* at) {
    // The caller has seen a digit at the place. Digits are gathered unsigned, where overflow is
    // defined to wrap, and cast to signed at the end: "0x1F" gives 1 * 16 + 15 = 31.
    size_t end = *at;
    uint64_t value = 0;
    if (text.substr(end, 2) == u"0x" || text.substr(end, 2) == u"0X") {
        end += 2;
        for (; end < text.size() && HexValue(text[end]) >= 0; ++end) {
            value = value * 16 + static_cast<uint64_t>(HexValue(text[end]));
        }
        *at = end;
        return GxKivMakeToken(K::IntLiteral, {}, static_cast<int64_t>(value));
    }
    bool point = false;
    // Only the first point is taken into the number; a second one ends it.
    for (; end < text.size() && (IsDigit(text[end]) || (text[end] == u'.' && !point)); ++end) {
        if (text[end] == u'.') {
            point = true;
        } else {
            value = value * 10 + static_cast<uint64_t>(text[end] - u'0');
        }
    }
    const GxWStringView digits = text.substr(*at, end - *at);
    *at = end;
    // With a point, the gathered integer is dropped and the double is read from the digits' text,
    // then kept bit for bit in the token's integer field.
    if (point) return GxKivMakeToken(K::FloatLiteral, {}, std::bit_cast<int64_t>(GxKivTextToDouble(digits)));
    return GxKivMakeToken(K::IntLiteral, {}, static_cast<int64_t>(value));
}

// Keywords are tried first, so a builtin with a keyword's name could not be reached. Any other
// word becomes a builtin name in lower case; one that is not in the table gets index 0 and is not
// a fault here.
GxKivToken Word(GxWStringView word, const GxKivBuiltinIndexes& builtinIndexes) {
    const GxWString name = GxStringToLower(GxWString(word));
    for (const Symbol& keyword : kKeywords) {
        if (name == keyword.text) return GxKivMakeToken(keyword.kind);
    }
    const auto index = builtinIndexes.find(name);
    return GxKivMakeToken(K::BuiltinName, name, index == builtinIndexes.end() ? 0 : index->second);
}

// The operator at the place, made unary or prefix where no term ends before it.
bool Operator(GxWStringView text, size_t* at, std::vector<GxKivToken>* tokens) {
    for (const Symbol& symbol : kSymbols) {
        // Near the end of the line substr returns a shorter piece, which simply does not match, so
        // longer symbols need no length check.
        if (text.substr(*at, symbol.text.size()) != symbol.text) continue;
        K kind = symbol.kind;
        // The table lists the binary and postfix kinds; just these four symbols have a second
        // meaning without a value before them. The check must come before the push, since it looks
        // at the last token.
        if (!EndsTerm(*tokens)) {
            if (kind == K::Add) kind = K::UnaryPlus;
            if (kind == K::Sub) kind = K::UnaryMinus;
            if (kind == K::PostIncrement) kind = K::PreIncrement;
            if (kind == K::PostDecrement) kind = K::PreDecrement;
        }
        tokens->push_back(GxKivMakeToken(kind));
        *at += symbol.text.size();
        return true;
    }
    // Neither the place nor the token list has changed, so the caller can name the character it
    // stands on.
    return false;
}

}  // namespace

// The integer means whatever the kind needs: a literal's value, the bits of a double or a
// builtin's index. Empty text is not set at all, so an empty string literal is told apart by its
// kind alone.
GxKivToken GxKivMakeToken(GxKivTokenKind kind, GxWStringView text, int64_t integer) {
    GxKivToken token;
    token.m_TokenTypeAndScope = static_cast<uint32_t>(kind);
    token.m_Int = integer;
    if (!text.empty()) token.SetStr(text);
    return token;
}

// Tokens are appended, so the list should come in empty: a leftover last token would change how a
// leading operator is read. On a fault the tokens made before it stay in the list.
bool GxKivTokenizeLine(GxWStringView text, const GxKivBuiltinIndexes& builtinIndexes,
                       std::vector<GxKivToken>* tokens, GxWString* error) {
    size_t at = 0;
    while (at < text.size()) {
        const char16_t c = text[at];
        if (c == u' ' || c == u'\t') {
            ++at;
        } else if (c == u'$') {
            size_t end = at + 1;
            while (end < text.size() && IsWordChar(text[end])) ++end;
            const GxWStringView name = text.substr(at + 1, end - at - 1);
            // Looks past spaces for a '[' to tell an array from a plain variable, so "$a [0]" is
            // an array too. The place then moves only to the end of the name, and the bracket
            // becomes a token of its own.
            size_t next = end;
            while (next < text.size() && text[next] == u' ') ++next;
            const bool array = next < text.size() && text[next] == u'[';
            tokens->push_back(GxKivMakeToken(array ? K::ArrayVarName : K::VarName, name));
            at = end;
        } else if (IsDigit(c)) {
            tokens->push_back(Number(text, &at));
        } else if (c == u'"') {
            // The next quotation mark ends the string whatever stands before it; there are no
            // escapes. The token holds the text without its quotation marks.
            const size_t end = text.find(u'"', at + 1);
            if (end == GxWStringView::npos) {
                *error = u"a string without its closing quotation mark";
                return false;
            }
            tokens->push_back(GxKivMakeToken(K::StrLiteral, text.substr(at + 1, end - at - 1)));
            at = end + 1;
        } else if (IsWordChar(c)) {
            // Digits are word characters too, but the branch for numbers comes earlier, so a word
            // that starts here does not begin with a digit, though it may contain some.
            size_t end = at;
            while (end < text.size() && IsWordChar(text[end])) ++end;
            tokens->push_back(Word(text.substr(at, end - at), builtinIndexes));
            at = end;
        } else if (!Operator(text, &at, tokens)) {
            *error = u"an unknown character '" + GxWString(1, c) + u"'";
            return false;
        }
    }
    return true;
}
