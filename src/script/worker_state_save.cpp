// Saving and restoring a worker's running state: its exec stack with every
// frame's position, LOCAL variables and half-run opcode list, its value stack
// and its return value. A game saved in the middle of a statement resumes
// exactly there.
#include "foundation/content_sync.h"
#include "script/exec_stack.h"
#include "script/worker.h"

namespace {

constexpr int32_t kAllVariables = static_cast<int32_t>(GxKivSaveKind::All);

template <typename Sync, typename Values>
void SyncValues(Sync& sync, const char* key, Values& values) {
    sync.List(key, "", values, [&](auto& value) { sync.Record(value); });
}

}  // namespace

// `worker` binds a loaded position's entity by its script name; saving needs none.
template <typename Sync, typename Self>
bool GxKivExecStackElement::SyncFields(Sync& sync, Self& self, GxKivWorker* worker) {
    sync.Value("m_BlockType", self.m_BlockType);
    sync.Record(self.m_Position);
    if constexpr (!Sync::kWriting)
        self.m_Position.m_Entity = worker->FindScriptEntity(self.m_Position.m_ScriptName);
    sync.Record(self.m_LocalTable, kAllVariables);
    if constexpr (!Sync::kWriting) self.ResetOpcodes();
    SyncValues(sync, "m_OpcodeList", self.m_OpcodeList);
    sync.Value("m_OpcodePos", self.m_OpcodePos);
    return sync.Ok();
}

bool GxKivExecStackElement::Save(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this, nullptr);
}

bool GxKivExecStackElement::Load(GxContentReaderBase& reader, GxKivWorker& worker) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this, &worker);
}

template <typename Sync, typename Self>
bool GxKivWorker::SyncState(Sync& sync, Self& self) {
    sync.Value("m_Name", self.m_Name);
    if constexpr (Sync::kWriting) {
        sync.List("m_ExecStack", "", self.m_ExecStack, [&](const GxKivExecStackElement& element) {
            GxKivExecStackElement::SyncFields(sync, element, nullptr);
        });
    } else {
        sync.List("m_ExecStack", "", self.m_ExecStack, [&](GxKivExecStackElement& element) {
            GxKivExecStackElement::SyncFields(sync, element, &self);
        });
        self.m_ValueStack = {};
        self.m_ValueStack.reserve(kStackRoom);
    }
    SyncValues(sync, "m_ValueStack", self.m_ValueStack);
    sync.Record(self.m_ReturnValue);
    return sync.Ok();
}

bool GxKivWorker::SaveState(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncState(sync, *this);
}

bool GxKivWorker::LoadState(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncState(sync, *this);
}
