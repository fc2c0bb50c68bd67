// Saving and loading the variables of the interpreter (EXTERN), the worker
// (GLOBAL) and the script entities (STATIC), filtered by save kind. Game saves
// and the permanent data call these in the order: interpreter, then worker.
#include "foundation/content_reader.h"
#include "foundation/content_sync.h"
#include "foundation/content_writer.h"
#include "script/kiv.h"
#include "script/script_entity.h"
#include "script/worker.h"

// ---- Interpreter

void GxKiv::ReportValueTooDeep(const GxWString& variableName, const GxWString& scriptName, int32_t line) {
    // A refused operation like any other: the scripts stop and the report says where.
    Error(scriptName, line, u"%s:SaveVariables/配列の入れ子が深すぎます。%d段目より深い要素は保存されません",
          variableName, GxKivVariable::kMaxNestingDepth);
    SetErrorFlag();
}

bool GxKiv::SaveExternVariables(GxContentWriterBase& writer, int32_t saveKind) {
    std::vector<GxWString> tooDeep;
    const bool saved = m_ExternTable.Save(writer, saveKind, &tooDeep);
    for (const GxWString& name : tooDeep) ReportValueTooDeep(name, u"*", -1);
    return saved;
}

bool GxKiv::LoadExternVariables(GxContentReaderBase& reader, int32_t saveKind) {
    return m_ExternTable.Load(reader, saveKind);
}

bool GxKiv::ResetAndLoadExternVariables(GxContentReaderBase& reader, int32_t saveKind) {
    ResetExternVariables(saveKind);
    const bool loaded = m_ExternTable.Load(reader, saveKind);
    // Definitions added to the program since the save.
    AddMissingExternVariables();
    return loaded;
}

// ---- Script entity

bool GxKivScriptEntity::SaveVariables(GxContentWriterBase& writer, int32_t saveKind,
                                      std::vector<GxWString>* tooDeep) const {
    return m_StaticTable.Save(writer, saveKind, tooDeep);
}

bool GxKivScriptEntity::LoadVariables(GxContentReaderBase& reader, int32_t saveKind) {
    return m_StaticTable.Load(reader, saveKind);
}

bool GxKivScriptEntity::ResetAndLoadVariables(GxContentReaderBase& reader, int32_t saveKind) {
    ResetStaticVariables(saveKind);
    return m_StaticTable.Load(reader, saveKind);
}

// ---- Worker

bool GxKivWorker::SaveVariables(GxContentWriterBase& writer, int32_t saveKind) {
    std::vector<GxWString> tooDeep;
    bool ok = m_GlobalTable.Save(writer, saveKind, &tooDeep);
    ok = writer.WriteS32("m_pScriptEntitySize", static_cast<int32_t>(m_ScriptEntities.size())) && ok;
    for (const auto& [name, entity] : m_ScriptEntities) {
        ok = writer.WriteString("m_ScriptName", name) && ok;
        ok = entity->SaveVariables(writer, saveKind, &tooDeep) && ok;
    }
    if (!tooDeep.empty()) {
        const GxKivScriptEntity* entity = GetCurrentEntity();
        const GxWString scriptName =
            entity && entity->GetScript() ? entity->GetScriptName() : GxWString(u"*");
        const GxKivExecStackElement* top = GxKivGetExecStackTop(&m_ExecStack);
        for (const GxWString& name : tooDeep)
            m_Kiv->ReportValueTooDeep(name, scriptName, top ? top->m_Position.m_Line : -1);
    }
    return ok && writer.GetErrorCount() == 0;
}

bool GxKivWorker::LoadScriptVariables(GxContentReaderBase& reader, int32_t saveKind, bool reset) {
    const int32_t count = reader.GetS32("m_pScriptEntitySize");
    bool ok = true;
    const bool complete = GxContentReadRecords(reader, count, [&] {
        const GxWString name = reader.GetString("m_ScriptName");
        if (GxKivScriptEntity* entity = FindScriptEntity(name)) {
            ok = (reset ? entity->ResetAndLoadVariables(reader, saveKind)
                        : entity->LoadVariables(reader, saveKind)) &&
                 ok;
        } else {
            // A script the program no longer has: its variables are read
            // and dropped, so the names after it are still found.
            GxKivVariableTable scratch;
            scratch.SetTableKind(GxKivTableKind::Static);
            ok = scratch.Load(reader, saveKind) && ok;
        }
    });
    return complete && ok;
}

bool GxKivWorker::LoadVariables(GxContentReaderBase& reader, int32_t saveKind) {
    const int32_t errorsBefore = reader.GetErrorCount();
    bool ok = m_GlobalTable.Load(reader, saveKind);
    ok = LoadScriptVariables(reader, saveKind, false) && ok;
    return ok && reader.GetErrorCount() == errorsBefore;
}

bool GxKivWorker::ResetAndLoadVariables(GxContentReaderBase& reader, int32_t saveKind) {
    const int32_t errorsBefore = reader.GetErrorCount();
    ResetVariables(saveKind);
    bool ok = m_GlobalTable.Load(reader, saveKind);
    ok = LoadScriptVariables(reader, saveKind, true) && ok;
    // Definitions added to the program since the save.
    AddMissingVariables();
    return ok && reader.GetErrorCount() == errorsBefore;
}
