/*
 * Moves a position over the token lines of a script and searches from it. The moves check the
 * position against the script themselves, so a caller may hold one that lies outside the lines.
 * Running off the end parks it at the line count, where GetToken gives the shared end token;
 * FindBlockStart relies on this to stop.
 */
#include "script/script_lines.h"

#include <algorithm>
#include <limits>

GxKivToken GxKivScript::MakeScriptEndToken() {
    GxKivToken token;
    token.m_TokenTypeAndScope = static_cast<uint32_t>(GxKivTokenKind::ScriptEnd);
    return token;
}

bool GxKivScript::FindBlockStart(int32_t line, int32_t pos, GxKivRunPos& out) const {
    out = GxKivRunPos(line, pos);
    // Every step moves forward or parks at the end, where the end token stops the walk.
    for (;;) {
        const GxKivToken& token = GetToken(out);
        if (token.IsKind(GxKivTokenKind::BlockOpen)) return true;
        if (token.IsKind(GxKivTokenKind::ScriptEnd)) return false;
        out.NextToken(*this);
    }
}

bool GxKivRunPos::NextToken(const GxKivScript& script) {
    if (m_Pos == std::numeric_limits<int32_t>::max()) return false;
    ++m_Pos;
    if (m_Line < 0 || m_Pos < 0) return false;
    const int32_t count = script.GetLineCount();
    if (m_Line >= count) {
        m_Line = count;
        m_Pos = 0;
        return false;
    }
    if (m_Pos < script.GetTokenCount(m_Line)) return true;
    do {
        ++m_Line;
        m_Pos = 0;
    } while (m_Line < count && script.GetTokenCount(m_Line) == 0);
    return m_Line < count;
}

bool GxKivRunPos::NextTokenInLine(const GxKivScript& script) {
    const int32_t count = script.GetLineCount();
    if (m_Line >= count) {
        m_Line = count;
        m_Pos = 0;
        return false;
    }
    if (m_Line < 0) return false;
    const int32_t tokens = script.GetTokenCount(m_Line);
    if (m_Pos < std::numeric_limits<int32_t>::max()) ++m_Pos;
    if (m_Pos >= 0 && m_Pos < tokens) return true;
    // Parks just behind the last token instead of going on to the next line, so repeated calls
    // stay there.
    m_Pos = tokens;
    return false;
}

void GxKivRunPos::NextLine(const GxKivScript& script) {
    if (m_Line == std::numeric_limits<int32_t>::max()) return;
    if (m_Line < 0 || m_Pos < 0 || m_Line < script.GetLineCount()) {
        ++m_Line;
        m_Pos = 0;
    }
}

bool GxKivRunPos::PrevToken(const GxKivScript& script) {
    const int32_t count = script.GetLineCount();
    if (m_Line < 0 || m_Line >= count) {
        m_Line = m_Line < 0 ? -1 : count;
        m_Pos = 0;
        return false;
    }
    // Stays within the line: from token 0 it goes to -1, stops there and returns false.
    m_Pos = m_Pos > -1 ? m_Pos - 1 : -1;
    return script.CheckTokenPos(m_Line, m_Pos) == 1;
}

int32_t GxKivRunPos::FindNonEmptyLineBefore(const GxKivScript& script) const {
    // Lines past the end have no tokens, so the walk may start at the last one.
    for (int32_t line = std::min(m_Line, script.GetLineCount() - 1); line >= 1; --line) {
        if (script.GetTokenCount(line) > 0) return line;
    }
    return -1;
}
