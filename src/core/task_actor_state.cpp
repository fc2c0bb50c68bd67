// Saving and loading an actor: the folder's keys, the visual record, both
// action lists (each under "m_ActionList") and m_ActionPause. Actions keep
// whether they had begun, so a loaded action goes on from its saved start.
#include "core/state_sync_internal.h"
#include "core/task_actor.h"
#include "foundation/content_sync.h"

template <typename Sync, typename Self>
bool GxTaskActor::SyncFields(Sync& sync, Self& self) {
    GxSyncStateRecord(sync, self.m_Visual);
    for (auto& list : self.m_ActionLists) {
        sync.List("m_ActionList", "", list, [&](auto& action) { GxSyncStateRecord(sync, action); });
    }
    sync.Value("m_ActionPause", self.m_ActionPause);
    return sync.Ok();
}

bool GxTaskActor::SaveState(GxContentWriterBase& writer) {
    const bool folderSaved = GxTaskFolder::SaveState(writer);
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this) && folderSaved;
}

bool GxTaskActor::LoadState(GxContentReaderBase& reader) {
    const bool folderLoaded = GxTaskFolder::LoadState(reader);
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this) && folderLoaded;
}
