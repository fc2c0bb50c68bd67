// Helpers of the core's sync functions (not a public header).
#pragma once

// A member record that saves and loads itself through SaveState and LoadState
// (the stream's Record calls Save and Load).
template <typename Sync, typename Record>
void GxSyncStateRecord(Sync& sync, Record& record) {
    if constexpr (Sync::kWriting) {
        sync.Note(record.SaveState(sync.GetWriter()));
    } else {
        sync.Note(record.LoadState(sync.GetReader()));
    }
}
