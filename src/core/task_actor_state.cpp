// Saving and loading an actor: the folder's keys, the visual record, both
// action lists (each under "m_ActionList") and m_ActionPause. Actions keep
// whether they had begun, so a loaded action goes on from its saved start.
#include "core/task_actor.h"
#include "foundation/content_sync.h"

namespace {

// A member record that saves and loads itself through SaveState and LoadState.
template <typename Sync, typename Record>
void SyncRecord(Sync& sync, Record& record) {
    if constexpr (Sync::kWriting) {
        sync.Note(record.SaveState(sync.GetWriter()));
    } else {
        sync.Note(record.LoadState(sync.GetReader()));
    }
}

template <typename Sync, typename Visual, typename Lists, typename Pause>
bool SyncActor(Sync& sync, Visual& visual, Lists& lists, Pause& actionPause) {
    SyncRecord(sync, visual);
    for (auto& list : lists) {
        sync.List("m_ActionList", "", list, [&](auto& action) { SyncRecord(sync, action); });
    }
    sync.Value("m_ActionPause", actionPause);
    return sync.Ok();
}

}  // namespace

bool GxTaskActor::SaveState(GxContentWriterBase& writer) {
    const bool folderSaved = GxTaskFolder::SaveState(writer);
    GxContentSyncWriter sync(writer);
    return SyncActor(sync, m_Visual, m_ActionLists, m_ActionPause) && folderSaved;
}

bool GxTaskActor::LoadState(GxContentReaderBase& reader) {
    const bool folderLoaded = GxTaskFolder::LoadState(reader);
    GxContentSyncReader sync(reader);
    return SyncActor(sync, m_Visual, m_ActionLists, m_ActionPause) && folderLoaded;
}
