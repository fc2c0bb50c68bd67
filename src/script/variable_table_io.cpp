// The stored form of named variables and of the variable tables, filtered by
// save kind.
#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "script/variable_table.h"

// Stores the variables that a save kind selects as a count followed by one record each, and reads
// them back. A single field list serves both directions, so its order is the stored order and
// changing it makes existing data unreadable. Loading replaces the values of names the table has
// and appends the rest; variables missing from the data keep their values unless the caller resets
// them first.
template <typename Sync, typename Self>
bool GxKivVariableSet::SyncFields(Sync& sync, Self& self) {
    sync.Record(self.m_Value);
    sync.Value("m_Scope", self.m_Scope);
    sync.Value("m_Name", self.m_Name);
    return sync.Ok();
}

bool GxKivVariableSet::Save(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxKivVariableSet::Load(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}

bool GxKivVariableTable::Save(GxContentWriterBase& writer, int32_t saveKind,
                              std::vector<GxWString>* tooDeep) const {
    int32_t count = 0;
    for (const GxKivVariableSet& variable : m_Variables) {
        // This must be the same filter as in the writing loop, or the count would not match the
        // records.
        if (GxKivIsScopeInSaveKind(variable.m_Scope, saveKind)) ++count;
    }
    bool ok = writer.WriteS32("m_VariablesSize", count);
    for (const GxKivVariableSet& variable : m_Variables) {
        if (!GxKivIsScopeInSaveKind(variable.m_Scope, saveKind) || variable.Save(writer)) continue;
        // A failed record does not end the loop; the remaining variables are still written.
        ok = false;
        if (tooDeep && variable.m_Value.NestsDeeperThan(GxKivVariable::kMaxNestingDepth)) {
            tooDeep->push_back(variable.m_Name);
        }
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
    const bool complete = GxContentReadRecords(reader, count, [&] {
        GxKivVariableSet record;
        recordsOk &= record.Load(reader);
        // The filter comes after the whole record is read, so the next record starts at the right
        // position.
        if (!GxKivIsScopeInSaveKind(record.m_Scope, saveKind)) return;
        if (GxKivVariableSet* existing = Find(record.m_Name)) {
            // Only the value is taken; the table's own scope for the variable stays.
            existing->m_Value = std::move(record.m_Value);
        } else {
            m_Variables.push_back(std::move(record));
            ChangeLayout();
        }
    });
    return complete && recordsOk && reader.GetErrorCount() == 0;
}
