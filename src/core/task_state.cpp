// Saving and loading the state of tasks and folders through the typed content
// stream, one sync function per level of the class tree.
#include "core/task_base.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "foundation/content_sync.h"

template <typename Sync, typename Self>
bool GxTaskBase::SyncFields(Sync& sync, Self& self) {
    // A failed read keeps the value the task had.
    GxU32 state = static_cast<GxU32>(self.m_GlobalState);
    GxS64 id = static_cast<GxS64>(self.m_TaskID);
    sync.Value("m_GlobalState", state);
    sync.Value("m_TaskID", id);
    if constexpr (!Sync::kWriting) {
        // Only the three states exist: any other number would leave the task
        // neither walked nor ever reaped.
        const bool stateKnown = state >= kGxTaskRunning && state <= kGxTaskDead;
        if (stateKnown) self.m_GlobalState = static_cast<int32_t>(state);
        self.m_TaskID = static_cast<uint64_t>(id);
        sync.Note(stateKnown);
    }
    return sync.Ok();
}

bool GxTaskBase::SaveState(GxContentWriterBase& writer) {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxTaskBase::LoadState(GxContentReaderBase& reader) {
    if (m_Manager && m_TaskID != 0) m_Manager->UnregisterTaskID(m_TaskID, this);
    GxContentSyncReader sync(reader);
    const bool loaded = SyncFields(sync, *this);
    if (m_Manager && m_TaskID != 0) m_Manager->RegisterTaskID(m_TaskID, this);
    return loaded;
}

template <typename Sync, typename Self>
bool GxTaskFolder::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_AcceptUIEventFlag", self.m_AcceptUIEventFlag);
    sync.Value("m_InstantUIEventFlag", self.m_InstantUIEventFlag);
    return sync.Ok();
}

bool GxTaskFolder::SaveState(GxContentWriterBase& writer) {
    const bool baseSaved = GxTaskBase::SaveState(writer);
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this) && baseSaved;
}

bool GxTaskFolder::LoadState(GxContentReaderBase& reader) {
    const bool baseLoaded = GxTaskBase::LoadState(reader);
    GxContentSyncReader sync(reader);
    const bool loaded = SyncFields(sync, *this);
    ClearUIEvents();
    return loaded && baseLoaded;
}
