// The interpreter object and the program it holds:
//   GxKiv   - the loaded program (global labels, variable and built-in
//             definitions, scripts), the EXTERN variables, the error flag that
//             stops every script, and the report sinks of the language
//   GxKivEx - the interpreter the engine runs: its sinks write to the logs
//   GxKivFormatReport - the text of one report, cut to the sinks' buffer
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "foundation/format.h"
#include "platform/sys/wide_string.h"
#include "script/program_definitions.h"
#include "script/script_lines.h"
#include "script/value.h"
#include "script/variable_definition.h"
#include "script/variable_table.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxKivScriptEntity;

// Reports are formatted into a buffer of this many characters, the last one
// the terminator: a longer text is cut.
constexpr size_t kGxKivReportBufferSize = 1024;

GxWString GxKivCutReport(GxWString text);

template <typename... A>
GxWString GxKivFormatReport(GxWStringView format, const A&... args) {
    return GxKivCutReport(GxFormatString(format, args...));
}

class GxKiv {
public:
    using ScriptMap = std::map<GxWString, GxKivScript, std::less<>>;

    GxKiv();
    virtual ~GxKiv() = default;
    GxKiv(const GxKiv&) = delete;
    GxKiv& operator=(const GxKiv&) = delete;

    // Drops the program: labels, definitions, named values and scripts. The
    // EXTERN table stays. A worker's script entities point at the scripts, so
    // the worker must rebuild or drop them afterwards.
    void Clear();
    void ResetRunState() { m_ErrorFlag = false; }
    // Once set, no script step runs until ResetRunState; nothing in a running
    // game clears it.
    bool GetErrorFlag() const { return m_ErrorFlag; }
    void SetErrorFlag() { m_ErrorFlag = true; }

    // Each adds a copy; false, adding nothing, when the name is taken.
    bool AddLabel(const GxKivLabelDefinition& label);
    bool AddVariableDefinition(const GxKivVariableDefinition& definition);
    bool AddBuiltinDefinition(const GxKivBuiltinDefinition& definition);
    bool AddNamedValue(const GxWString& name, const GxKivVariable& value);
    // Takes the script under its name; null, dropping it, when the name is taken.
    GxKivScript* AddScript(GxKivScript script);

    // Exact, case-sensitive lookups; null when nothing has the name.
    const GxKivLabelDefinition* FindLabel(GxWStringView name) const;
    const GxKivVariableDefinition* FindVariableDefinition(GxWStringView name) const;
    const GxKivBuiltinDefinition* FindBuiltinDefinition(GxWStringView name) const;
    GxKivVariable* FindNamedValue(GxWStringView name);
    const GxKivScript* FindScript(GxWStringView name) const;
    GxKivVariableTable& GetExternTable() { return m_ExternTable; }
    const GxKivVariableTable& GetExternTable() const { return m_ExternTable; }

    // An '@' label is looked up among the given script's labels only (none
    // without a script); any other non-empty name among the global labels.
    const GxKivLabelDefinition* FindLabelInScript(GxWStringView name, const GxKivScript* script) const;
    const GxKivLabelDefinition* FindLabelFrom(GxWStringView name, const GxKivScriptEntity* entity) const;
    bool IsLabelExist(GxWStringView labelName, GxWStringView scriptName) const;

    const GxKivLabelMap& GetLabels() const { return m_LabelDefine; }
    const std::vector<GxKivVariableDefinition>& GetVariableDefinitions() const { return m_VariableDefine; }
    const std::vector<GxKivBuiltinDefinition>& GetBuiltinDefinitions() const { return m_BuiltinDefine; }
    const ScriptMap& GetScripts() const { return m_ScriptDefine; }

    // The program as the compiled image stores it (after its header). Load
    // clears the program first and keeps whatever it read when it fails.
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);

    // EXTERN variables (scopes 8-10), filled from the definitions.
    void InitExternVariables();
    void AddMissingExternVariables();
    void ResetExternVariables(int32_t saveKind);
    bool ResetGameExternVariables();
    bool SaveExternVariables(GxContentWriterBase& writer, int32_t saveKind) const;
    bool LoadExternVariables(GxContentReaderBase& reader, int32_t saveKind);
    bool ResetAndLoadExternVariables(GxContentReaderBase& reader, int32_t saveKind);

    void DumpVariables(GxWString& out, int32_t indent) const;

    // The report sinks. The line is the 0-based line of the reporting place,
    // -1 when unknown. They never touch the error flag: the caller sets it.
    template <typename... A>
    void Message(GxWStringView format, const A&... args) {
        WriteMessage(GxKivFormatReport(format, args...));
    }
    template <typename... A>
    void Warning(const GxWString& scriptName, int32_t line, GxWStringView format, const A&... args) {
        WriteWarning(scriptName, line, GxKivFormatReport(format, args...));
    }
    template <typename... A>
    void Error(const GxWString& scriptName, int32_t line, GxWStringView format, const A&... args) {
        WriteError(scriptName, line, GxKivFormatReport(format, args...));
    }

protected:
    // The base interpreter drops every report.
    virtual void WriteMessage(const GxWString& text);
    virtual void WriteWarning(const GxWString& scriptName, int32_t line, const GxWString& message);
    virtual void WriteError(const GxWString& scriptName, int32_t line, const GxWString& message);

private:
    GxKivLabelMap m_LabelDefine;
    std::vector<GxKivVariableDefinition> m_VariableDefine;
    std::vector<GxKivBuiltinDefinition> m_BuiltinDefine;
    std::map<GxWString, GxKivVariable, std::less<>> m_NamedValues;
    ScriptMap m_ScriptDefine;
    GxKivVariableTable m_ExternTable;
    bool m_ErrorFlag = false;
};

class GxKivEx : public GxKiv {
protected:
    // Messages go to the debug log, warnings as slight errors and errors as
    // errors, both with the script name and the 1-based line.
    void WriteMessage(const GxWString& text) override;
    void WriteWarning(const GxWString& scriptName, int32_t line, const GxWString& message) override;
    void WriteError(const GxWString& scriptName, int32_t line, const GxWString& message) override;
};
