// The token lines of one compiled script:
//   GxKivScriptStep - the tokens of one source line
//   GxKivScript     - a compiled script: its name, its own labels, its
//                     variable definitions and its lines, with token access
//                     by position
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sys/wide_string.h"
#include "script/program_definitions.h"
#include "script/token.h"
#include "script/variable_definition.h"

class GxContentReaderBase;
class GxContentWriterBase;

struct GxKivScriptStep {
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);

    std::vector<GxKivToken> m_Tokens;
};

class GxKivScript {
public:
    // The token at a place; any place outside the lines gives one shared
    // script-end token (kind 17), so callers never receive null.
    const GxKivToken& GetToken(int32_t line, int32_t pos) const;
    const GxKivToken& GetToken(const GxKivRunPos& at) const { return GetToken(at.m_Line, at.m_Pos); }

    // 0 when either is negative, -2 past the last line, 1 inside the line,
    // -1 past the line's end.
    int32_t CheckTokenPos(int32_t line, int32_t pos) const;

    // Walks forward from the start, across lines, to the next "{": true with
    // the out position on it; false when the script ends first.
    bool FindBlockStart(int32_t line, int32_t pos, GxKivRunPos& out) const;

    int32_t GetLineCount() const { return static_cast<int32_t>(m_Lines.size()); }
    // The token count of a line; 0 for a line outside the script.
    int32_t GetTokenCount(int32_t line) const;

    // Each true when the stream reports no error. Load empties the script
    // first; a second label of one name is dropped.
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);

    GxWString m_ScriptName;
    GxKivLabelMap m_LabelDefine;  // the script's own labels, '@' labels among them
    std::vector<GxKivVariableDefinition> m_VariableDefine;
    std::vector<GxKivScriptStep> m_Lines;
};
