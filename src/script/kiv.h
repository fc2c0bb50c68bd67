// The interpreter object and the program it holds:
//   GxKiv   - the loaded program (global labels, variable and built-in
//             definitions, scripts), the EXTERN variables, the error flag that
//             stops every script, and the report sinks of the language
//   GxKivEx - the interpreter the engine runs: its sinks write to the logs
//   GxKivFormatReport - the text of one report, cut to the sinks' buffer
//
// GxKiv by file: kiv.cpp (program, scripts, labels, variables, reports),
// stack_machine.cpp (Eval_Token and Exec_Opcode), kiv_image.cpp (the program
// saved and loaded), variable_save.cpp (EXTERN variables saved and loaded).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/format.h"
#include "platform/sys/wide_string.h"
#include "script/exec_stack.h"
#include "script/program_definitions.h"
#include "script/script_lines.h"
#include "script/statement_cache.h"
#include "script/value.h"
#include "script/variable_definition.h"
#include "script/variable_table.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxKivFunctionBinder;
class GxKivScriptEntity;
class GxKivWorker;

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

    // Drops the program: labels, definitions, named values, scripts and
    // their compiled statements. The EXTERN table stays. A worker's script
    // entities point at the scripts, so the worker must rebuild or drop them
    // afterwards.
    void Clear();
    // Statements keep their compiled form after their first run (on unless
    // turned off; turning it off drops what was kept). The results, the
    // reports and their lines are the same either way.
    void SetStatementCache(bool enabled);
    void ResetRunState() { m_ErrorFlag = false; }
    // Once set, no script step runs until ResetRunState; nothing in a running
    // game clears it.
    bool GetErrorFlag() const { return m_ErrorFlag; }
    void SetErrorFlag() { m_ErrorFlag = true; }
    // Reports that a variable's value was stored cut at the nesting limit, as a
    // run error at the given place, and stops the scripts.
    void ReportValueTooDeep(const GxWString& variableName, const GxWString& scriptName, int32_t line);
    // Set when an expression passes a breakpoint token; for debug tools.
    bool GetBreakpointFlag() const { return m_BreakpointFlag; }
    void SetBreakpointFlag() { m_BreakpointFlag = true; }
    void ClearBreakpointFlag() { m_BreakpointFlag = false; }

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
    // FindLabelFrom for the jumps and calls of a running script, which ask
    // for the same few labels again and again: the global labels found last
    // are kept by name.
    const GxKivLabelDefinition* FindLabelToRun(GxWStringView name, const GxKivScriptEntity* entity);
    bool IsLabelExist(GxWStringView labelName, GxWStringView scriptName) const;

    const GxKivLabelMap& GetLabels() const { return m_LabelDefine; }
    const std::vector<GxKivVariableDefinition>& GetVariableDefinitions() const { return m_VariableDefine; }
    const std::vector<GxKivBuiltinDefinition>& GetBuiltinDefinitions() const { return m_BuiltinDefine; }
    const ScriptMap& GetScripts() const { return m_ScriptDefine; }

    // The program as the compiled image stores it (after its header). Load
    // clears the program first and keeps whatever it read when it fails.
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);
    // The stored members, for both directions (kiv_image.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // EXTERN variables (scopes 8-10), filled from the definitions.
    void InitExternVariables();
    void AddMissingExternVariables();
    void ResetExternVariables(int32_t saveKind);
    bool ResetGameExternVariables();
    // Not const: a value too deep to store whole is a run error (ReportValueTooDeep).
    bool SaveExternVariables(GxContentWriterBase& writer, int32_t saveKind);
    bool LoadExternVariables(GxContentReaderBase& reader, int32_t saveKind);
    bool ResetAndLoadExternVariables(GxContentReaderBase& reader, int32_t saveKind);

    void DumpVariables(GxWString& out, int32_t indent) const;

    // ---- Expression evaluation (stack_machine.cpp)
    // Compiles the expression at `start` into the opcode list of the worker's
    // innermost exec-stack element (or lends that element the list compiled
    // at an earlier run) and runs it on the worker's value stack.
    // `out` receives the expression's terminator (not consumed) as soon as the
    // expression is compiled, before anything runs: it may be the position of
    // a frame that a built-in of the expression removes, so it is never
    // touched afterwards. The result gets the one value left on the stack
    // (Null when there is not exactly one). Any failure is reported, sets the
    // error flag and gives false. With `warn`, using a variable that no table
    // holds is reported as a warning.
    bool Eval_Token(GxKivVariable* result, GxKivFunctionBinder* binder, GxKivWorker* worker,
                    GxKivRunPos start, GxKivRunPos& out, bool warn);
    // For the worker's step, which passes over label declarations, command
    // starts and stray script ends to the statement it runs: when a step
    // from the frame's place (the frame is the innermost element and its
    // script is bound) was seen to reach a statement that is kept and that
    // the frame may run, runs it as Eval_Token would, with the frame's
    // position put on the statement's end. 1 when it ran, 0 after a reported failure,
    // -1 when nothing is kept for the place (nothing is touched then).
    int32_t RunKeptStepFrom(GxKivFunctionBinder* binder, GxKivWorker& worker, GxKivExecStackElement& frame,
                            const GxKivScript& script);
    // Remembers that a step from `from` reached the statement at `start`.
    void KeepStep(const GxKivScript& script, const GxKivRunPos& from, const GxKivRunPos& start, bool warn);
    // Runs the innermost element's opcode list from its opcode position. 1 on
    // success (also for an empty list, and when a built-in left the element,
    // by a jump, a call or a return); 0 after a reported failure, with the
    // opcode position on the failing instruction, and, without a report, for
    // a list that has already run to its end.
    int32_t Exec_Opcode(GxKivFunctionBinder* binder, GxKivWorker* worker, GxKivScriptEntity* entity,
                        bool warn);
    // Empties an opcode list for a new statement. Its texts (the names and
    // strings of the last statement) are kept, so that compiling the next
    // statement reuses them instead of allocating.
    void RecycleOpcodes(GxKivOpcodeList& list);
    // Appends a Str item with the text, reusing a kept one when there is one.
    void AppendOpcodeText(GxKivOpcodeList& list, GxWStringView text);
    // For the stack machine: the argument array and the name of a built-in
    // call, one per nesting level of calls, kept with their room between
    // calls so that a warm call allocates nothing. Every Enter is followed by
    // one Leave.
    struct BuiltinCallRoom {
        GxKivVariable m_Args;
        GxWString m_Name;
    };
    BuiltinCallRoom& EnterBuiltinCall();
    void LeaveBuiltinCall();
    // Pushes a copy; an Opcode value is refused and reported.
    bool Exec_PushStack(std::vector<GxKivVariable>& valueStack, const GxKivVariable& value,
                        const GxKivScript* script, int32_t pc);
    // "<message>[pc=<pc>]" with the script's name ("*" without one) and the
    // line of the stack's innermost element (0 without one).
    void ReportExecError(GxWStringView message, const GxKivScript* script, int32_t pc,
                         const GxKivExecStack* execStack);
    void ReportExecWarning(GxWStringView message, const GxKivScript* script, int32_t pc,
                           const GxKivExecStack* execStack);
    // A built-in that failed (or a name nothing is bound to).
    void ReportBuiltinError(GxWStringView name, const GxKivScript* script, const GxKivExecStack* execStack);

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

private:
    // Eval_Token once the element, the entity and the script are known, with
    // the statement's cache entry (null without the cache).
    bool RunStatement(GxKivVariable* result, GxKivFunctionBinder* binder, GxKivWorker& worker,
                      GxKivExecStackElement& element, GxKivScriptEntity* entity, const GxKivScript& script,
                      GxKivCompiledStatement* cached, GxKivRunPos start, GxKivRunPos& out, bool warn);
    // The statement a step from `at` was seen to reach, when it is kept and
    // the element may run it (null otherwise, and always without the cache);
    // `warn` receives the warning flag of that step.
    GxKivCompiledStatement* FindKeptStep(const GxKivScript& script, const GxKivRunPos& at,
                                         const GxKivExecStackElement& element, bool& warn);

protected:
    // The base interpreter drops every report.
    virtual void WriteMessage(const GxWString& text);
    virtual void WriteWarning(const GxWString& scriptName, int32_t line, const GxWString& message);
    virtual void WriteError(const GxWString& scriptName, int32_t line, const GxWString& message);

private:
    GxKivLabelMap m_LabelDefine;
    // The global labels found last by FindLabelToRun. Labels are only added
    // until Clear and a map entry never moves, so a label found stays the one
    // its name finds until then.
    struct FoundLabel {
        GxWString m_Name;
        const GxKivLabelDefinition* m_Label = nullptr;
    };
    static constexpr size_t kFoundLabels = 4;
    FoundLabel m_FoundLabels[kFoundLabels];
    size_t m_NextFoundLabel = 0;
    std::vector<GxKivVariableDefinition> m_VariableDefine;
    std::vector<GxKivBuiltinDefinition> m_BuiltinDefine;
    std::map<GxWString, GxKivVariable, std::less<>> m_NamedValues;
    ScriptMap m_ScriptDefine;
    GxKivVariableTable m_ExternTable;
    bool m_ErrorFlag = false;
    bool m_BreakpointFlag = false;
    // The last emptied opcode list, whose texts the next compile reuses.
    GxKivOpcodeList m_SpareOpcodes;
    size_t m_SpareOpcodeCursor = 0;
    GxKivStatementCache m_StatementCache;
    bool m_CacheStatements = true;
    // Each room on its own: a deeper call never moves an outer room.
    std::vector<std::unique_ptr<BuiltinCallRoom>> m_CallRooms;
    size_t m_CallDepth = 0;
};

class GxKivEx : public GxKiv {
protected:
    // Messages go to the debug log, warnings as slight errors and errors as
    // errors, both with the script name and the 1-based line.
    void WriteMessage(const GxWString& text) override;
    void WriteWarning(const GxWString& scriptName, int32_t line, const GxWString& message) override;
    void WriteError(const GxWString& scriptName, int32_t line, const GxWString& message) override;
};
