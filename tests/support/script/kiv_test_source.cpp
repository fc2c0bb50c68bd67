#include "support/script/kiv_test_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/script/kiv_test_tokenizer.h"

namespace {

using K = GxKivTokenKind;

struct Keyword {
    GxWStringView word;  // lower case, as the tokenizer gives built-in names
    K kind;
};

constexpr Keyword kKeywords[] = {
    {u"if", K::If}, {u"else", K::Else},         {u"while", K::While}, {u"for", K::For},
    {u"do", K::Do}, {u"continue", K::Continue}, {u"break", K::Break},
};

void MarkKeywords(std::vector<GxKivToken>& tokens) {
    for (GxKivToken& token : tokens) {
        if (!token.IsKind(K::BuiltinName)) continue;
        for (const Keyword& keyword : kKeywords) {
            // Keywords carry no text of their own.
            if (token.GetStr() == keyword.word) token = GxTestToken(keyword.kind);
        }
    }
}

bool IsKindAt(const std::vector<GxKivToken>& tokens, size_t i, K kind) {
    return i < tokens.size() && tokens[i].IsKind(kind);
}

// The condition of an IF starts after the "(" that follows it.
GxKivRunPos ConditionAfter(const std::vector<GxKivToken>& tokens, int32_t line, size_t ifAt) {
    EXPECT_TRUE(IsKindAt(tokens, ifAt + 1, K::ParenOpen)) << "IF without \"(\" in line " << line;
    return GxKivRunPos(line, static_cast<int32_t>(ifAt + 2));
}

void ResolveBlocks(GxKivScript& script, int32_t firstLine) {
    struct Open {
        GxKivRunPos at;
        int64_t block;
    };
    std::vector<Open> open;
    int64_t nextBlock = 0;
    for (int32_t line = firstLine; line < script.GetLineCount(); ++line) {
        std::vector<GxKivToken>& tokens = script.m_Lines[static_cast<size_t>(line)].m_Tokens;
        for (size_t i = 0; i < tokens.size(); ++i) {
            GxKivToken& token = tokens[i];
            const GxKivRunPos here(line, static_cast<int32_t>(i));
            switch (static_cast<K>(token.GetKind())) {
                case K::If:
                    if (i > 0 && tokens[i - 1].IsKind(K::Else)) break;  // the ELSE holds the condition
                    token.SetJumpPos(1, ConditionAfter(tokens, line, i));
                    nextBlock = 3;
                    break;
                case K::Else:
                    token.SetJumpPos(1, IsKindAt(tokens, i + 1, K::If) ? ConditionAfter(tokens, line, i + 1)
                                                                       : GxKivRunPos(-1, -1));
                    nextBlock = 4;
                    break;
                case K::While:
                case K::For:
                case K::Do:
                    nextBlock = 1;
                    break;
                case K::BlockOpen:
                    open.push_back({here, nextBlock});
                    nextBlock = 0;
                    break;
                case K::BlockClose: {
                    if (open.empty()) break;  // left unresolved, as a test may want
                    const Open block = open.back();
                    open.pop_back();
                    script.m_Lines[static_cast<size_t>(block.at.m_Line)]
                        .m_Tokens[static_cast<size_t>(block.at.m_Pos)]
                        .SetJumpPos(0, here);
                    token.m_Int = block.block;
                    break;
                }
                default:
                    break;
            }
        }
    }
}

}  // namespace

void GxTestKivSource(GxTestKivScriptBuilder& builder, std::initializer_list<GxWStringView> lines,
                     const std::map<GxWString, int64_t>& builtinIndexes) {
    GxKivScript& script = builder.Script();
    const int32_t firstLine = script.GetLineCount();
    for (GxWStringView line : lines) {
        if (line.starts_with(u'*')) {
            builder.Label(line.substr(1));
        } else if (line.starts_with(u'\'')) {
            builder.Text(line.substr(1));
        } else {
            std::vector<GxKivToken> tokens = GxTestTokenizeLine(line, builtinIndexes);
            MarkKeywords(tokens);
            script.m_Lines.emplace_back().m_Tokens = std::move(tokens);
        }
    }
    ResolveBlocks(script, firstLine);
}
