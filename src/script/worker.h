// GxKivWorker: one thread of script execution. It holds the exec stack of
// call frames, the value stack of the stack machine, the return value of the
// last RETURN or EXIT, the GLOBAL variables and, per compiled script, a script
// entity with that script's STATIC variables; it starts, jumps, calls, returns
// and exits, and saves and restores its variables and running state.
//
// By file: worker.cpp (stacks, jumps, calls, returns), statement_executor.cpp
// (one statement per step), variable_save.cpp (GLOBAL and STATIC variables
// saved and loaded), worker_state_save.cpp (the running state saved and loaded).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/sys/wide_string.h"
#include "script/exec_stack.h"
#include "script/kiv.h"
#include "script/script_entity.h"
#include "script/value.h"
#include "script/variable_table.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxKivFunctionBinder;
class GxKivScript;
class GxKivToken;

class GxKivWorker {
public:
    using EntityMap = std::map<GxWString, std::unique_ptr<GxKivScriptEntity>, std::less<>>;

    GxKivWorker(GxKiv& kiv, GxWString name);
    virtual ~GxKivWorker() = default;
    GxKivWorker(const GxKivWorker&) = delete;
    GxKivWorker& operator=(const GxKivWorker&) = delete;

    GxKiv& GetKiv() const { return *m_Kiv; }
    const GxWString& GetName() const { return m_Name; }

    // ---- Variables
    // GLOBAL, then the interpreter's EXTERN.
    GxKivVariableSet* FindGlobalVariable(GxWStringView name);
    GxKivVariableTable& GetGlobalTable() { return m_GlobalTable; }
    const GxKivVariableTable& GetGlobalTable() const { return m_GlobalTable; }
    // Null for an empty name or a script the worker has no entity of.
    GxKivScriptEntity* FindScriptEntity(GxWStringView scriptName) const;
    const EntityMap& GetScriptEntities() const { return m_ScriptEntities; }

    // Fills GLOBAL (scopes 5-7) from the interpreter's definitions and makes
    // one entity per compiled script with its STATIC variables.
    void InitVariables();
    // Drops every entity: their scripts are gone (a failed image load cleared
    // them). Frames lose their cached entities and find them again by name.
    void DropScriptEntities();
    void AddMissingVariables();
    void ResetVariables(int32_t saveKind);
    bool ResetForNewGame();
    void DumpVariables(GxWString& out, int32_t indent) const;

    // ---- Saving; each true when the stream reports no error
    // Not const: a value too deep to store whole is reported as a run error at
    // the running line (GxKiv::ReportValueTooDeep).
    bool SaveVariables(GxContentWriterBase& writer, int32_t saveKind);
    // Scripts the program no longer has are read and dropped.
    bool LoadVariables(GxContentReaderBase& reader, int32_t saveKind);
    bool ResetAndLoadVariables(GxContentReaderBase& reader, int32_t saveKind);
    bool SaveState(GxContentWriterBase& writer) const;
    bool LoadState(GxContentReaderBase& reader);
    // The stored running state, for both directions (worker_state_save.cpp).
    template <typename Sync, typename Self>
    static bool SyncState(Sync& sync, Self& self);

    // ---- Control
    // Jump and Call find '@' labels in the script of the innermost call frame;
    // the From forms in the named script. A missing label gives false; Jump
    // and Call then change nothing, the Start forms have cleared the stacks.
    // Every table, value and name passed in is copied before the stacks
    // change, so it may live in a frame that the call removes.
    bool Start(GxWString label, const GxKivVariableTable* locals = nullptr);
    bool Jump(GxWStringView label, const GxKivVariableTable* locals = nullptr);
    // The new frame holds a copy of arg as a LOCAL variable under its name.
    bool Call(GxWStringView label, const GxKivVariableSet* arg = nullptr);
    // False when no frame remains (the script has ended).
    bool Return(const GxKivVariable* value = nullptr);
    void Exit(const GxKivVariable* value = nullptr);
    void ClearStacks();
    bool StartFrom(GxWString label, GxWString scriptName, const GxKivVariableSet* arg = nullptr);
    bool JumpFrom(GxWStringView label, GxWStringView scriptName, const GxKivVariableSet* arg = nullptr);
    bool CallFrom(GxWStringView label, GxWStringView scriptName, const GxKivVariableSet* arg = nullptr);
    bool StartNewGameFrom(GxWString label, GxWString scriptName, const GxKivVariableSet* arg = nullptr);
    // Whether Start (empty script name) or StartFrom would find the label,
    // asked before anything changes: a caller that hands its screen over to
    // the story keeps it when the label is missing.
    bool CanStartAt(GxWStringView label, GxWStringView scriptName = {}) const;

    // Runs the top frame's script up to the end of one statement
    // (statement_executor.cpp). True while the script can go on; false when
    // it has ended, after an error that stopped it, or when nothing could run.
    virtual bool Step(GxKivFunctionBinder* binder);

    // ---- The statement executor's hooks, through which a worker gives two
    // token kinds a meaning of its own. Each is called with the top frame
    // standing on the token; true when it handled the token, with *goOn the
    // step's result (the step then ends). The plain worker handles neither:
    // a text token goes to the debug log and an unrecognised word skips its line.
    virtual bool StepTextToken(GxKivFunctionBinder* /*binder*/, GxKivExecStackElement& /*frame*/,
                               const GxKivScript& /*script*/, const GxKivToken& /*token*/, bool* /*goOn*/) {
        return false;
    }
    virtual bool StepUnknownText(GxKivFunctionBinder* /*binder*/, GxKivExecStackElement& /*frame*/,
                                 const GxKivScript& /*script*/, const GxKivToken& /*token*/, bool* /*goOn*/) {
        return false;
    }
    // The report of a token that cannot begin a statement; its %s is the token's description.
    virtual GxWStringView GetUnhandledTokenMessage() const { return u"処理できないトークンです[%s]\n"; }

    // ---- Queries; a null element means the top of the exec stack
    bool IsRunning() const { return !m_ExecStack.empty(); }
    GxWString GetScriptName(const GxKivExecStackElement* element = nullptr) const;
    // -1 without an element.
    int32_t GetLine(const GxKivExecStackElement* element = nullptr) const;
    // The line to show for the statement just executed: the last line with
    // tokens before the element's line, counted from 1 (0 when none); the
    // element's line when its entity is not known; -1 without an element.
    int32_t GetReportLine(const GxKivExecStackElement* element = nullptr) const;
    GxKivExecStack& GetExecStack() { return m_ExecStack; }
    const GxKivExecStack& GetExecStack() const { return m_ExecStack; }
    std::vector<GxKivVariable>& GetValueStack() { return m_ValueStack; }
    const GxKivVariable& GetReturnValue() const { return m_ReturnValue; }
    // The entity of the innermost call frame, bound by its script name when
    // the frame has none cached; null without a call frame.
    GxKivScriptEntity* GetCurrentEntity();

    // Reports "<name>:<message>" through the interpreter's error sink with the
    // entity's script name ("*" without one) and the line of the stack's top
    // (-1 without one). The error flag is left to the caller.
    template <typename... A>
    void ReportError(const GxWString& name, const GxKivScriptEntity* entity, const GxKivExecStack* execStack,
                     GxWStringView format, const A&... args) {
        ReportErrorText(name, entity, execStack, GxKivFormatReport(format, args...));
    }

private:
    static constexpr size_t kStackRoom = 8;

    void ReportErrorText(const GxWString& name, const GxKivScriptEntity* entity,
                         const GxKivExecStack* execStack, const GxWString& message);
    // Puts the element on the label and binds its entity by script name.
    void SetToLabel(GxKivExecStackElement& element, const GxKivLabelDefinition& label) const;
    GxKivExecStackElement MakeCallFrame(const GxKivLabelDefinition& label, const GxKivVariableSet* arg) const;
    bool JumpToLabel(const GxKivLabelDefinition& label, const GxKivVariableTable* locals);
    bool EnterFrom(GxWStringView label, GxWStringView scriptName, const GxKivVariableSet* arg,
                   bool replaceTop);
    void RebindFrameEntities();
    // The stored script names with their STATIC tables, after the GLOBAL table.
    bool LoadScriptVariables(GxContentReaderBase& reader, int32_t saveKind, bool reset);

    GxKiv* m_Kiv;
    GxWString m_Name;
    GxKivVariableTable m_GlobalTable;
    EntityMap m_ScriptEntities;
    GxKivExecStack m_ExecStack;
    std::vector<GxKivVariable> m_ValueStack;
    GxKivVariable m_ReturnValue;
};
