#include "support/script/kiv_test_tokenizer.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "foundation/string_util.h"
#include "support/script/kiv_program_builder.h"

namespace {

using K = GxKivTokenKind;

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

bool IsWordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'.' || c == u'@' || c >= 0x80;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

GxKivToken Make(K kind, GxWStringView text = {}, int64_t integer = 0) {
    return GxTestToken(kind, text, integer);
}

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

}  // namespace

std::vector<GxKivToken> GxTestTokenizeLine(GxWStringView text,
                                           const std::map<GxWString, int64_t>& builtinIndexes) {
    std::vector<GxKivToken> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const char16_t c = text[at];
        if (c == u' ' || c == u'\t') {
            ++at;
            continue;
        }
        if (c == u'$') {
            size_t end = at + 1;
            while (end < text.size() && IsWordChar(text[end])) ++end;
            const GxWStringView name = text.substr(at + 1, end - at - 1);
            size_t next = end;
            while (next < text.size() && text[next] == u' ') ++next;
            const bool array = next < text.size() && text[next] == u'[';
            tokens.push_back(Make(array ? K::ArrayVarName : K::VarName, name));
            at = end;
            continue;
        }
        if (IsDigit(c)) {
            size_t end = at;
            if (text.substr(at, 2) == u"0x" || text.substr(at, 2) == u"0X") {
                end += 2;
                while (end < text.size() && IsHexDigit(text[end])) ++end;
                const std::string digits(text.begin() + static_cast<ptrdiff_t>(at) + 2,
                                         text.begin() + static_cast<ptrdiff_t>(end));
                tokens.push_back(
                    Make(K::IntLiteral, {}, static_cast<int64_t>(std::stoull(digits, nullptr, 16))));
                at = end;
                continue;
            }
            bool point = false;
            while (end < text.size() && (IsDigit(text[end]) || (text[end] == u'.' && !point))) {
                point = point || text[end] == u'.';
                ++end;
            }
            const std::string digits(text.begin() + static_cast<ptrdiff_t>(at),
                                     text.begin() + static_cast<ptrdiff_t>(end));
            if (point) {
                tokens.push_back(Make(K::FloatLiteral, {}, std::bit_cast<int64_t>(std::stod(digits))));
            } else {
                tokens.push_back(Make(K::IntLiteral, {}, static_cast<int64_t>(std::stoull(digits))));
            }
            at = end;
            continue;
        }
        if (c == u'"') {
            const size_t end = text.find(u'"', at + 1);
            if (end == GxWStringView::npos) {
                ADD_FAILURE() << "unterminated string in a test expression";
                return tokens;
            }
            tokens.push_back(Make(K::StrLiteral, text.substr(at + 1, end - at - 1)));
            at = end + 1;
            continue;
        }
        if (IsWordChar(c)) {
            size_t end = at;
            while (end < text.size() && IsWordChar(text[end])) ++end;
            const GxWString word(text.substr(at, end - at));
            if (word == u"NULL") {
                tokens.push_back(Make(K::NullLiteral));
            } else if (word == u"ARRAY") {
                tokens.push_back(Make(K::ArrayConstructor));
            } else {
                const GxWString name = GxStringToLower(word);
                const auto index = builtinIndexes.find(name);
                tokens.push_back(
                    Make(K::BuiltinName, name, index == builtinIndexes.end() ? 0 : index->second));
            }
            at = end;
            continue;
        }
        bool matched = false;
        for (const Symbol& symbol : kSymbols) {
            if (text.substr(at, symbol.text.size()) != symbol.text) continue;
            K kind = symbol.kind;
            const bool afterTerm = EndsTerm(tokens);
            if (kind == K::Add && !afterTerm) kind = K::UnaryPlus;
            if (kind == K::Sub && !afterTerm) kind = K::UnaryMinus;
            if (kind == K::PostIncrement && !afterTerm) kind = K::PreIncrement;
            if (kind == K::PostDecrement && !afterTerm) kind = K::PreDecrement;
            tokens.push_back(Make(kind));
            at += symbol.text.size();
            matched = true;
            break;
        }
        if (!matched) {
            ADD_FAILURE() << "a test expression holds a character the tokenizer does not know: "
                          << static_cast<int>(c);
            return tokens;
        }
    }
    return tokens;
}
