// The token lines of one compiled script:
//   GxKivScriptStep - the tokens of one source line
//   GxKivScript     - a compiled script: its name, its own labels, its
//                     variable definitions and its lines, with token access
//                     by position and the expression compiler over its lines
//                     (expression_compiler.cpp)
// GxKivScript by file: script_lines.cpp (tokens and lines),
// expression_compiler.cpp (the Phase_ compiler), kiv_image.cpp (saved and loaded).
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sys/wide_string.h"
#include "script/opcode_list.h"
#include "script/program_definitions.h"
#include "script/token.h"
#include "script/variable_definition.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxKiv;

struct GxKivScriptStep {
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);
    // The stored members, for both directions (kiv_image.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    std::vector<GxKivToken> m_Tokens;
};

// A script's lines with a stamp that changes whenever they may change: every
// access that can edit a line (a non-const element, iterator or vector, an
// insertion, a resize) takes a new stamp first, and a copy or a moved script
// has a stamp of its own. What was kept from the lines, such as a step from
// one statement to the next, holds only under the stamp it was kept with, so
// the interpreter compares one number instead of looking at the lines again.
// Stamps come from one counter: two sets of lines never share one.
class GxKivScriptLines {
public:
    using Lines = std::vector<GxKivScriptStep>;

    GxKivScriptLines() = default;
    GxKivScriptLines(const GxKivScriptLines& other) : m_Lines(other.m_Lines) {}
    GxKivScriptLines(GxKivScriptLines&& other) noexcept : m_Lines(std::move(other.m_Lines)) { other.Touch(); }
    GxKivScriptLines& operator=(const GxKivScriptLines& other) {
        Touch();
        m_Lines = other.m_Lines;
        return *this;
    }
    GxKivScriptLines& operator=(GxKivScriptLines&& other) noexcept {
        Touch();
        other.Touch();
        m_Lines = std::move(other.m_Lines);
        return *this;
    }
    ~GxKivScriptLines() = default;

    uint64_t Stamp() const { return m_Stamp; }

    // Reading.
    const Lines& Vector() const { return m_Lines; }
    size_t size() const { return m_Lines.size(); }
    bool empty() const { return m_Lines.empty(); }
    const GxKivScriptStep& operator[](size_t line) const { return m_Lines[line]; }
    const GxKivScriptStep& back() const { return m_Lines.back(); }
    Lines::const_iterator begin() const { return m_Lines.begin(); }
    Lines::const_iterator end() const { return m_Lines.end(); }

    // Editing: each takes a new stamp before it hands anything out.
    Lines& Vector() {
        Touch();
        return m_Lines;
    }
    GxKivScriptStep& operator[](size_t line) { return Vector()[line]; }
    GxKivScriptStep& back() { return Vector().back(); }
    Lines::iterator begin() { return Vector().begin(); }
    Lines::iterator end() { return Vector().end(); }
    template <typename... A>
    GxKivScriptStep& emplace_back(A&&... args) {
        return Vector().emplace_back(std::forward<A>(args)...);
    }
    void push_back(GxKivScriptStep line) { Vector().push_back(std::move(line)); }
    template <typename... A>
    Lines::iterator insert(Lines::const_iterator at, A&&... args) {
        return Vector().insert(at, std::forward<A>(args)...);
    }
    void resize(size_t count) { Vector().resize(count); }
    void clear() { Vector().clear(); }

private:
    void Touch() { m_Stamp = NextStamp(); }
    static uint64_t NextStamp() {
        static std::atomic<uint64_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    Lines m_Lines;
    uint64_t m_Stamp = NextStamp();
};

class GxKivScript {
public:
    // The token at a place; any place outside the lines gives one shared
    // script-end token (kind 17), so callers never receive null.
    // Inline: the expression compiler asks for a token many times per term.
    const GxKivToken& GetToken(int32_t line, int32_t pos) const {
        if (line < 0 || pos < 0 || line >= GetLineCount()) return GetScriptEndToken();
        const std::vector<GxKivToken>& tokens = m_Lines[static_cast<size_t>(line)].m_Tokens;
        return pos < static_cast<int32_t>(tokens.size()) ? tokens[static_cast<size_t>(pos)]
                                                         : GetScriptEndToken();
    }
    const GxKivToken& GetToken(const GxKivRunPos& at) const { return GetToken(at.m_Line, at.m_Pos); }
    // The shared kind-17 token, built on first use and kept until exit.
    static const GxKivToken& GetScriptEndToken() {
        static const GxKivToken endToken = MakeScriptEndToken();
        return endToken;
    }

    // 0 when either is negative, -2 past the last line, 1 inside the line,
    // -1 past the line's end.
    // Inline: every step asks.
    int32_t CheckTokenPos(int32_t line, int32_t pos) const {
        if (line < 0 || pos < 0) return 0;
        if (line >= GetLineCount()) return -2;
        return pos < GetTokenCount(line) ? 1 : -1;
    }

    // Walks forward from the start, across lines, to the next "{": true with
    // the out position on it; false when the script ends first.
    bool FindBlockStart(int32_t line, int32_t pos, GxKivRunPos& out) const;

    int32_t GetLineCount() const { return static_cast<int32_t>(m_Lines.size()); }
    // The token count of a line; 0 for a line outside the script.
    int32_t GetTokenCount(int32_t line) const {
        if (line < 0 || line >= GetLineCount()) return 0;
        return static_cast<int32_t>(m_Lines[static_cast<size_t>(line)].m_Tokens.size());
    }

    // Each true when the stream reports no error. Load empties the script
    // first; a second label of one name is dropped.
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);
    // The stored members, for both directions (kiv_image.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // ---- Expression compiler
    // Expressions are compiled from the tokens when they first run (the
    // interpreter keeps the result), into an opcode list in reverse Polish order. Every phase appends to the
    // list, sets `out` to `start` and moves it over the tokens it takes (never past the end of the line), and
    // reports its own error through the interpreter; on false the list is incomplete and must not run. The
    // flags restrict what the expression may contain (kGxKivCompileNo...).
    bool Phase_Expr(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    // Comma-separated expressions, ending with ELEMENTNUM and the count; stops
    // before the closing ")" or "]". An empty element pushes Null.
    bool Phase_Element(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    // Steps over a token of the kind; anything else is reported.
    bool Phase_Skip(int32_t kind, GxKivRunPos& position) const;
    bool Phase_LogicalOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    bool Phase_BitOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    bool Phase_CompEqNeOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    bool Phase_CompLeGeOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    bool Phase_BitShiftOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    bool Phase_AddOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    bool Phase_MulOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    bool Phase_SingleOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    bool Phase_Term(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    // At the assignment operator after a variable or an element.
    bool Phase_AssignOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const;
    // Whether a term ends just before, or starts just after, the operator at
    // the position; a failed test is reported.
    bool Phase_IsTermLeft(GxKivRunPos position) const;
    bool Phase_IsTermRight(GxKivRunPos position) const;
    bool Phase_IsTermBoth(GxKivRunPos position) const;
    // "<message>[<token description>]" (or "トークン無し" without a token)
    // through the interpreter's error sink at the position's line; false.
    bool ReportCompileError(GxWStringView message, const GxKivToken* token,
                            const GxKivRunPos& position) const;

    // The interpreter that holds this script and hears its compile errors;
    // null for a script no interpreter holds, whose reports are dropped.
    GxKiv* m_Kiv = nullptr;
    GxWString m_ScriptName;
    GxKivLabelMap m_LabelDefine;  // the script's own labels, '@' labels among them
    std::vector<GxKivVariableDefinition> m_VariableDefine;
    GxKivScriptLines m_Lines;

private:
    static GxKivToken MakeScriptEndToken();
};
