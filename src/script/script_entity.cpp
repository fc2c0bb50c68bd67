/*
 * Runs one compiled script for one worker and keeps that script's STATIC values. The definitions
 * stay in the script and the values in the entity's own table, so entities of the same script do
 * not share values. The interpreter, worker and script are only pointed to and must outlive their
 * use here.
 */
#include "script/script_entity.h"

#include "foundation/format.h"
#include "script/kiv.h"
#include "script/script_lines.h"
#include "script/variable_place_internal.h"
#include "script/worker.h"

GxKivScriptEntity::GxKivScriptEntity(GxKiv* kiv, GxKivWorker* worker, const GxKivScript* script)
    : m_Kiv(kiv), m_Worker(worker), m_Script(script) {
    m_StaticTable.SetTableKind(GxKivTableKind::Static);
}

GxWString GxKivScriptEntity::GetScriptName() const {
    return m_Script ? m_Script->m_ScriptName : GxWString();
}

GxKivVariableSet* GxKivScriptEntity::FindVariable(GxWStringView name) {
    return GxKivLookupVariable(name, nullptr, &m_StaticTable,
                               m_Worker ? &m_Worker->GetGlobalTable() : nullptr,
                               m_Kiv ? &m_Kiv->GetExternTable() : nullptr);
}

void GxKivScriptEntity::InitStaticVariables(const GxKivScript* script) {
    m_StaticTable.Clear();
    AddMissingStaticVariables(script);
}

void GxKivScriptEntity::AddMissingStaticVariables(const GxKivScript* script) {
    // Works from the script passed in, not from m_Script, which ResetStaticVariables uses; null
    // adds nothing.
    if (script) GxKivAddPlaceDefinitions(m_StaticTable, script->m_VariableDefine, GxKivScope::StaticPerman);
}

void GxKivScriptEntity::ResetStaticVariables(int32_t saveKind) {
    if (m_Script) {
        GxKivResetPlaceVariables(m_StaticTable, m_Script->m_VariableDefine, GxKivScope::StaticPerman,
                                 saveKind);
    }
}

void GxKivScriptEntity::DumpVariables(GxWString& out, int32_t indent) const {
    out += GxFormatString(u"------Script:%s\n", GetScriptName());
    m_StaticTable.Dump(out, indent);
}
