// The stored form of named variables and of the variable tables, filtered by
// save kind.
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/log.h"
#include "script/io_internal.h"
#include "script/variable_table.h"

bool GxKivVariableSet::Save(GxContentWriterBase& writer) const {
    bool ok = m_Value.Save(writer);
    ok &= writer.WriteS32("m_Scope", m_Scope);
    ok &= writer.WriteString("m_Name", m_Name);
    return ok && writer.GetErrorCount() == 0;
}

bool GxKivVariableSet::Load(GxContentReaderBase& reader) {
    bool ok = m_Value.Load(reader);
    reader.ReadS32("m_Scope", &m_Scope);
    reader.ReadString("m_Name", m_Name);
    return ok && reader.GetErrorCount() == 0;
}

bool GxKivVariableTable::Save(GxContentWriterBase& writer, int32_t saveKind) const {
    int32_t count = 0;
    for (const GxKivVariableSet& variable : m_Variables) {
        if (GxKivIsScopeInSaveKind(variable.m_Scope, saveKind)) ++count;
    }
    bool ok = writer.WriteS32("m_VariablesSize", count);
    for (const GxKivVariableSet& variable : m_Variables) {
        if (GxKivIsScopeInSaveKind(variable.m_Scope, saveKind)) ok &= variable.Save(writer);
    }
    return ok && writer.GetErrorCount() == 0;
}

bool GxKivVariableTable::Load(GxContentReaderBase& reader, int32_t saveKind) {
    const int32_t count = reader.GetS32("m_VariablesSize");
    if (count < 0) {
        GxPrintError(u"GxKivVariableTable::Load/変数の数が不正です (%d)\n", count);
        return false;
    }
    bool recordsOk = true;
    const bool complete = GxKivReadRecords(reader, count, [&] {
        GxKivVariableSet record;
        recordsOk &= record.Load(reader);
        if (!GxKivIsScopeInSaveKind(record.m_Scope, saveKind)) return;
        if (GxKivVariableSet* existing = Find(record.m_Name)) {
            existing->m_Value = std::move(record.m_Value);
        } else {
            m_Variables.push_back(std::move(record));
        }
    });
    return complete && recordsOk && reader.GetErrorCount() == 0;
}
