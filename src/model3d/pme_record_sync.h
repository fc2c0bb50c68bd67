// GxPmeSyncRecord: a member record inside a SyncFields-style function of the
// model records, whose member records save and load themselves through Write
// and Read.
#pragma once

template <typename Sync, typename Record>
void GxPmeSyncRecord(Sync& sync, Record& record) {
    if constexpr (Sync::kWriting) {
        sync.Note(record.Write(sync.GetWriter()));
    } else {
        sync.Note(record.Read(sync.GetReader()));
    }
}
