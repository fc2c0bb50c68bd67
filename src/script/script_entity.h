// GxKivScriptEntity: one compiled script as one worker runs it, with the
// script's STATIC variables.
// By file: script_entity.cpp; variable_save.cpp saves and loads the variables.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"
#include "script/variable_table.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxKiv;
class GxKivScript;
class GxKivWorker;

class GxKivScriptEntity {
public:
    // The worker and the script may be null (a scratch entity has neither).
    GxKivScriptEntity(GxKiv* kiv, GxKivWorker* worker, const GxKivScript* script);
    GxKivScriptEntity(const GxKivScriptEntity&) = delete;
    GxKivScriptEntity& operator=(const GxKivScriptEntity&) = delete;

    const GxKivScript* GetScript() const { return m_Script; }
    GxKivWorker* GetWorker() const { return m_Worker; }
    // The script's name; empty without a script.
    GxWString GetScriptName() const;

    // STATIC, then the worker's GLOBAL (when there is a worker), then EXTERN.
    GxKivVariableSet* FindVariable(GxWStringView name);
    GxKivVariableTable& GetStaticTable() { return m_StaticTable; }
    const GxKivVariableTable& GetStaticTable() const { return m_StaticTable; }

    // Empties the STATIC table and adds the script's definitions of scopes 2-4.
    void InitStaticVariables(const GxKivScript* script);
    void AddMissingStaticVariables(const GxKivScript* script);
    // Sets the variables the save kind selects back to the definitions of this
    // entity's script; nothing without a script.
    void ResetStaticVariables(int32_t saveKind);

    bool SaveVariables(GxContentWriterBase& writer, int32_t saveKind,
                       std::vector<GxWString>* tooDeep = nullptr) const;
    bool LoadVariables(GxContentReaderBase& reader, int32_t saveKind);
    bool ResetAndLoadVariables(GxContentReaderBase& reader, int32_t saveKind);

    void DumpVariables(GxWString& out, int32_t indent) const;

private:
    GxKiv* m_Kiv;
    GxKivWorker* m_Worker;
    const GxKivScript* m_Script;
    GxKivVariableTable m_StaticTable;
};
