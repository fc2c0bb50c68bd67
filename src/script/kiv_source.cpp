/*
 * Compiles script source text into token lines with label and built-in definitions, collecting
 * faults as text instead of stopping at the first. GxKivCompileProgram splits each file and hands
 * it to GxKivCompileSourceLines, which appends one script line per source line: code goes through
 * the tokenizer and the declaration compiler, and BlockResolver then sets the jump positions over
 * the appended lines. Built-ins are numbered after the last script, since their order depends on
 * the names used in all of them.
 */
#include "script/kiv_source.h"

#include <set>

#include "foundation/string_util.h"
#include "script/kiv_source_internal.h"
#include "script/number_text.h"

namespace {

using K = GxKivTokenKind;

bool IsKindAt(const std::vector<GxKivToken>& tokens, size_t i, K kind) {
    return i < tokens.size() && tokens[i].IsKind(kind);
}

// Matches braces with a stack over all the lines it is given, so a block may span lines. A
// keyword's block code waits in m_NextBlock until the next "{" takes it. Positions count tokens,
// so a line must have its final tokens before it is visited.
class BlockResolver {
public:
    BlockResolver(GxKivScript& script, std::vector<GxWString>* errors, bool allowOpenBlocks)
        : m_Script(script), m_Errors(errors), m_AllowOpenBlocks(allowOpenBlocks) {}

    void Resolve(int32_t firstLine) {
        for (int32_t line = firstLine; line < m_Script.GetLineCount(); ++line) {
            std::vector<GxKivToken>& tokens = m_Script.m_Lines[static_cast<size_t>(line)].m_Tokens;
            for (size_t i = 0; i < tokens.size(); ++i) Visit(tokens, line, i);
        }
        if (m_AllowOpenBlocks) return;
        for (const Open& block : m_Open) Fail(block.at.m_Line, u"a \"{\" without its \"}\"");
    }

private:
    struct Open {
        GxKivRunPos at;
        int64_t block;
    };

    void Fail(int32_t line, GxWStringView text) {
        m_Errors->push_back(GxKivSourceLineText(line) + u": " + GxWString(text));
    }

    // The condition of an IF starts after the "(" that follows it.
    GxKivRunPos ConditionAfter(const std::vector<GxKivToken>& tokens, int32_t line, size_t ifAt) {
        if (!IsKindAt(tokens, ifAt + 1, K::ParenOpen)) Fail(line, u"IF without \"(\"");
        // In `IF ($a)` the tokens are command-start 0, IF 1, "(" 2 and $a 3, so ifAt 1 gives
        // position 3. Without the "(" a position is still returned, but the fault has already made
        // the compile fail.
        return GxKivRunPos(line, static_cast<int32_t>(ifAt + 2));
    }

    void Visit(std::vector<GxKivToken>& tokens, int32_t line, size_t i) {
        GxKivToken& token = tokens[i];
        switch (static_cast<K>(token.GetKind())) {
            case K::If:
                // m_NextBlock stays 4 from the ELSE, so the closing brace of an ELSE IF block
                // carries 4 and not 3.
                if (i > 0 && tokens[i - 1].IsKind(K::Else)) break;  // the ELSE holds the condition
                token.SetJumpPos(1, ConditionAfter(tokens, line, i));
                m_NextBlock = 3;
                break;
            case K::Else:
                // `} ELSE IF ($b) {` has "}" 0, ELSE 1, IF 2 and "(" 3, so the ELSE points at 4.
                token.SetJumpPos(1, IsKindAt(tokens, i + 1, K::If) ? ConditionAfter(tokens, line, i + 1)
                                                                   : GxKivRunPos(-1, -1));
                m_NextBlock = 4;
                break;
            case K::While:
            case K::For:
            case K::Do:
                m_NextBlock = 1;
                break;
            case K::BlockOpen:
                m_Open.push_back({GxKivRunPos(line, static_cast<int32_t>(i)), m_NextBlock});
                // The code is used up here; a "{" with no keyword before it closes with 0.
                m_NextBlock = 0;
                break;
            case K::BlockClose: {
                if (m_Open.empty()) {
                    if (!m_AllowOpenBlocks) Fail(line, u"a \"}\" without its \"{\"");
                    break;
                }
                const Open block = m_Open.back();
                m_Open.pop_back();
                m_Script.m_Lines[static_cast<size_t>(block.at.m_Line)]
                    .m_Tokens[static_cast<size_t>(block.at.m_Pos)]
                    .SetJumpPos(0, GxKivRunPos(line, static_cast<int32_t>(i)));
                token.m_Int = block.block;
                break;
            }
            default:
                break;
        }
    }

    GxKivScript& m_Script;
    std::vector<GxWString>* m_Errors;
    const bool m_AllowOpenBlocks;
    std::vector<Open> m_Open;
    int64_t m_NextBlock = 0;
};

GxWStringView TrimLeadingBlanks(GxWStringView line) {
    const size_t start = line.find_first_not_of(u" \t");
    return start == GxWStringView::npos ? GxWStringView() : line.substr(start);
}

GxWStringView TrimTrailingBlanks(GxWStringView text) {
    const size_t end = text.find_last_not_of(u" \t");
    return end == GxWStringView::npos ? GxWStringView() : text.substr(0, end + 1);
}

// The statement executor takes no ";" where a statement starts, so one that
// ends a statement stops the story when it runs; it is reported here, where
// the writer can still see the line. Inside parentheses (FOR's three parts)
// it belongs to the expression.
bool HasStatementSemicolon(const std::vector<GxKivToken>& tokens) {
    int32_t depth = 0;
    for (const GxKivToken& token : tokens) {
        if (token.IsKind(K::ParenOpen)) ++depth;
        if (token.IsKind(K::ParenClose)) --depth;
        // `FOR($i = 0; $i < 3; ++$i)` has its semicolons at depth 1 and passes, while `$a = 1;`
        // has one at depth 0. A surplus ")" makes the depth negative, which still counts as
        // outside.
        if (token.IsKind(K::Semicolon) && depth <= 0) return true;
    }
    return false;
}

// Lines of a file's text; a last line without its "\n" counts, an empty
// piece after the final "\n" does not.
std::vector<GxWStringView> SplitLines(GxWStringView text) {
    // The pieces are views into `text`, so its storage must outlive them. "a\r\nb" gives "a" and
    // "b"; "a\n\nb\n" gives "a", an empty line and "b", which keeps the line numbers.
    std::vector<GxWStringView> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == GxWStringView::npos) end = text.size();
        GxWStringView line = text.substr(start, end - start);
        if (line.ends_with(u'\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Defines the built-ins the scripts call, in name order, and gives every
// call its built-in's index.
void DefineBuiltins(GxKiv& kiv, std::vector<GxKivScript>& scripts) {
    // The set drops repeats and sorts, so the numbering does not depend on the order of files or
    // calls: scripts that call "wait" and "exit" get exit 0 and wait 1.
    std::set<GxWString, std::less<>> names;
    for (const GxKivScript& script : scripts) {
        for (const GxKivScriptStep& line : script.m_Lines) {
            for (const GxKivToken& token : line.m_Tokens) {
                if (token.IsKind(K::BuiltinName)) names.insert(token.GetStr());
            }
        }
    }
    GxKivBuiltinIndexes indexes;
    for (const GxWString& name : names) {
        GxKivBuiltinDefinition definition;
        definition.m_Name = name;
        definition.m_BuiltinIndex = static_cast<int32_t>(indexes.size());
        indexes.emplace(name, definition.m_BuiltinIndex);
        kiv.AddBuiltinDefinition(definition);
    }
    for (GxKivScript& script : scripts) {
        for (GxKivScriptStep& line : script.m_Lines) {
            for (GxKivToken& token : line.m_Tokens) {
                if (token.IsKind(K::BuiltinName)) token.m_Int = indexes.find(token.GetStrView())->second;
            }
        }
    }
}

// Statement lines open with a command-start token, as compiled images have
// them: the voice built-ins look ahead by it for the line their voice belongs
// to. A line that goes on with a block ("{", "}", ELSE) has none, since the
// executor looks for those right where the block before it ends.
bool StartsStatement(const std::vector<GxKivToken>& tokens) {
    if (tokens.empty()) return false;
    const GxKivToken& first = tokens.front();
    return !first.IsKind(K::BlockOpen) && !first.IsKind(K::BlockClose) && !first.IsKind(K::Else);
}

}  // namespace

GxWString GxKivSourceLineText(int32_t line) {
    return u"line " + GxKivInt64ToText(line + 1);
}

bool GxKivAddLabelLine(GxKiv& kiv, GxKivScript& script, GxWStringView name) {
    // The line is appended before the definition is made, so its index is the line count less one.
    // It stays even when the name is refused, which keeps later line numbers right.
    script.m_Lines.emplace_back().m_Tokens.push_back(GxKivMakeToken(K::LabelDeclaration, name));
    GxKivLabelDefinition label;
    label.m_Name = GxWString(name);
    label.m_Position.m_Line = script.GetLineCount() - 1;
    label.m_Position.m_Pos = 0;
    label.m_Position.m_ScriptName = script.m_ScriptName;
    return name.starts_with(u'@') ? GxKivInsertLabel(script.m_LabelDefine, label) : kiv.AddLabel(label);
}

bool GxKivCompileSourceLines(GxKiv& kiv, GxKivScript& script, std::span<const GxWStringView> lines,
                             const GxKivBuiltinIndexes& builtinIndexes, std::vector<GxWString>* errors,
                             bool allowOpenBlocks) {
    const size_t errorsBefore = errors->size();
    const int32_t firstLine = script.GetLineCount();
    // Given firstLine so that it also knows the variables used in lines the script had before this
    // call.
    GxKivDeclarationCompiler declarations(kiv, script, firstLine);
    for (GxWStringView source : lines) {
        const GxWStringView line = TrimLeadingBlanks(source);
        if (line.starts_with(u'*')) {
            const GxWStringView name = TrimTrailingBlanks(line.substr(1));
            if (!GxKivAddLabelLine(kiv, script, name)) {
                errors->push_back(GxKivSourceLineText(script.GetLineCount() - 1) + u": the label " +
                                  GxWString(name) + u" is already there");
            }
            continue;
        }
        // Each source line takes its script line before it is classified, so blank, comment and
        // faulty lines keep their numbers. The next emplace_back may move the lines, which ends
        // the use of this reference.
        std::vector<GxKivToken>& tokens = script.m_Lines.emplace_back().m_Tokens;
        // Text lines skip the declaration compiler, so a $name inside the text is not a use of the
        // variable. Trailing blanks stay, unlike in a label's name.
        if (line.starts_with(u'\'')) {
            tokens.push_back(GxKivMakeToken(K::Text, line.substr(1)));
        } else if (!line.starts_with(u"//")) {
            const int32_t at = script.GetLineCount() - 1;
            GxWString error;
            if (!GxKivTokenizeLine(line, builtinIndexes, &tokens, &error)) {
                errors->push_back(GxKivSourceLineText(at) + u": " + error);
                continue;
            }
            if (HasStatementSemicolon(tokens)) {
                errors->push_back(GxKivSourceLineText(at) +
                                  u": a \";\" after a statement (a statement ends with its line)");
            }
            // TakeLine is true for a faulty declaration as well, so that gets no command-start
            // token either. The insertion moves the other tokens by one, which is why blocks are
            // resolved after the loop.
            if (!declarations.TakeLine(tokens, at, errors) && StartsStatement(tokens)) {
                tokens.insert(tokens.begin(), GxKivMakeToken(K::CommandStart));
            }
        }
    }
    BlockResolver(script, errors, allowOpenBlocks).Resolve(firstLine);
    return errors->size() == errorsBefore;
}

bool GxKivCompileProgram(GxKiv& kiv, std::span<const GxKivSourceFile> files, std::vector<GxWString>* errors) {
    kiv.Clear();
    const size_t errorsBefore = errors->size();
    std::vector<GxKivScript> scripts;
    std::set<GxWString, std::less<>> names;
    for (const GxKivSourceFile& file : files) {
        GxKivScript& script = scripts.emplace_back();
        script.m_ScriptName = GxStringToLower(file.m_Name);
        if (!names.insert(script.m_ScriptName).second) {
            errors->push_back(script.m_ScriptName + u": a second script of this name");
            scripts.pop_back();
            continue;
        }
        std::vector<GxWString> scriptErrors;
        GxKivCompileSourceLines(kiv, script, SplitLines(file.m_Text), {}, &scriptErrors);
        for (const GxWString& error : scriptErrors) errors->push_back(script.m_ScriptName + u" " + error);
    }
    // Needs all the scripts, since a later file can declare a GLOBAL with the name of an earlier
    // file's STATIC. This check and DefineBuiltins read `scripts`, so both come before the move
    // into the program.
    GxKivCheckStaticNamesAgainstProgram(kiv, scripts, errors);
    DefineBuiltins(kiv, scripts);
    for (GxKivScript& script : scripts) kiv.AddScript(std::move(script));
    return errors->size() == errorsBefore;
}
