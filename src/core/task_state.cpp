// Saving and loading the state of tasks and folders through the typed content
// stream. Each record's writer and reader stand side by side, in key order.
#include "core/task_base.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"

bool GxTaskBase::SaveState(GxContentWriterBase& writer) {
    writer.WriteU32("m_GlobalState", static_cast<GxU32>(m_GlobalState));
    writer.WriteS64("m_TaskID", static_cast<GxS64>(m_TaskID));
    return writer.GetErrorCount() == 0;
}

bool GxTaskBase::LoadState(GxContentReaderBase& reader) {
    if (m_Manager && m_TaskID != 0) m_Manager->UnregisterTaskID(m_TaskID, this);
    // A failed read keeps the value the task had.
    GxU32 state = static_cast<GxU32>(m_GlobalState);
    reader.ReadU32("m_GlobalState", &state);
    GxS64 id = static_cast<GxS64>(m_TaskID);
    reader.ReadS64("m_TaskID", &id);
    // Only the three states exist: any other number would leave the task
    // neither walked nor ever reaped.
    const bool stateKnown = state >= kGxTaskRunning && state <= kGxTaskDead;
    if (stateKnown) m_GlobalState = static_cast<int32_t>(state);
    m_TaskID = static_cast<uint64_t>(id);
    if (m_Manager && m_TaskID != 0) m_Manager->RegisterTaskID(m_TaskID, this);
    return stateKnown && reader.GetErrorCount() == 0;
}

bool GxTaskFolder::SaveState(GxContentWriterBase& writer) {
    GxTaskBase::SaveState(writer);
    writer.WriteBool("m_AcceptUIEventFlag", m_AcceptUIEventFlag);
    writer.WriteBool("m_InstantUIEventFlag", m_InstantUIEventFlag);
    return writer.GetErrorCount() == 0;
}

bool GxTaskFolder::LoadState(GxContentReaderBase& reader) {
    const bool baseLoaded = GxTaskBase::LoadState(reader);
    reader.ReadBool("m_AcceptUIEventFlag", &m_AcceptUIEventFlag);
    reader.ReadBool("m_InstantUIEventFlag", &m_InstantUIEventFlag);
    ClearUIEvents();
    return baseLoaded && reader.GetErrorCount() == 0;
}
