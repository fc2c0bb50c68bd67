// The manager's life, its registries and the scene changes of its two workers.
// The walks are in task_manage_walk.cpp.
#include "core/task_manage.h"

#include "core/core.h"
#include "core/seq_base.h"
#include "core/shared_asset.h"
#include "core/task_base.h"
#include "foundation/log.h"
#include "graphics/image_prefetch.h"
#include "graphics/shader_factory.h"

// The core may be null; ApplyPendingSequences tests it before asking for the shared assets.
GxTaskManage::GxTaskManage(GxCore* core) : m_Core(core) {}

GxTaskManage::~GxTaskManage() {
    // Members are destroyed only after this body, so the registries and worker slots still exist
    // while the tasks are deleted.
    DeleteTree(m_RootTask);
}

// Deletes a task, its later siblings and all their descendants, children before their parent.
// Recursion follows the depth and the loop follows the siblings.
void GxTaskManage::DeleteTree(GxTaskBase* chain) {
    GxTaskBase* task = chain;
    while (task) {
        // The sibling has to be read before the delete, since the link lies in the task itself.
        GxTaskBase* next = task->GetNextSibling();
        DeleteTree(task->GetFirstChild());
        delete task;
        task = next;
    }
}

void GxTaskManage::OnTaskAttached(GxTaskBase* task) {
    // Only the first task without a parent becomes the root; a later one is counted but does not
    // replace it.
    if (!task->GetParent() && !m_RootTask) m_RootTask = task;
    ++m_TaskCount;
}

// Nothing may keep pointing at a deleted task: the root, the system task and
// every scene pointer of the workers let go of it. A worker slot loses the
// name with the pointer, so the name no longer refuses a change to a new
// scene that carries it.
void GxTaskManage::OnTaskDestroyed(GxTaskBase* task) {
    --m_TaskCount;
    if (m_RootTask == task) m_RootTask = nullptr;
    if (m_SystemTask == task) m_SystemTask = nullptr;
    for (GxSeqWorker& worker : m_Workers) {
        if (worker.m_Current == task) {
            worker.m_Current = nullptr;
            worker.m_CurrentName.clear();
        }
        if (worker.m_PendingSeq == task) {
            worker.m_PendingSeq = nullptr;
            worker.m_PendingName.clear();
        }
        if (worker.m_Previous == task) worker.m_Previous = nullptr;
    }
}

// Runs the leave hooks of a worker's scene and marks it as not running, so that ChangeSequence
// accepts it again. The hooks receive leaveIndex: the worker's own index on a scene change, -1 on
// stop and reset. The slot still points at the scene afterwards, and the caller has to overwrite
// it.
void GxTaskManage::LeaveCurrent(int32_t workIndex, int32_t leaveIndex) {
    GxSeqBase* current = m_Workers[workIndex].m_Current;
    if (!current) return;
    NotifySequenceLeaveWalk(current, leaveIndex);
    // The leave hooks may kill but never delete, so the scene is still there.
    current->SetSeqWorkIndex(-1);
}

void GxTaskManage::Stop() {
    for (int32_t i = kSeqWorkerCount - 1; i >= 0; --i) {
        GxSeqWorker& worker = m_Workers[i];
        if (worker.m_Active) LeaveCurrent(i, -1);
        worker.m_Current = nullptr;
        worker.m_CurrentName.clear();
        worker.m_CurrentParam0 = worker.m_CurrentParam1 = 0;
        // Without m_Pending a waiting change is dropped, because ApplyPendingSequences skips the
        // worker.
        worker.m_Pending = worker.m_Active = worker.m_MainStarted = worker.m_Entered = false;
        worker.m_ResetRequest = false;
    }
}

bool GxTaskManage::RegisterTaskID(uint64_t id, GxTaskBase* task) {
    if (id == 0) {
        GxPrintError(u"GxTaskManage::RegisterTaskID/TaskID=0は指定できません(%s)\n", task->GetTaskName());
        return false;
    }
    // emplace does not overwrite, so on a duplicate the first task keeps the ID and the second is
    // refused.
    if (!m_TaskIDs.emplace(id, task).second) {
        GxPrintError(u"GxTaskManage::RegisterTaskID/TaskID重複を検出 (%I64u,%s)\n", id, task->GetTaskName());
        return false;
    }
    return true;
}

bool GxTaskManage::UnregisterTaskID(uint64_t id, const GxTaskBase* owner) {
    auto entry = m_TaskIDs.find(id);
    if (entry == m_TaskIDs.end()) {
        GxPrintError(u"GxTaskManage::UnregisterTaskID/TaskID発見できず (%I64u)\n", id);
        return false;
    }
    // A null owner removes the entry whoever holds it. With an owner only its own entry goes: a
    // task refused as a duplicate of ID 5 cannot remove the first task's 5 when it unregisters.
    if (owner && entry->second != owner) return false;
    m_TaskIDs.erase(entry);
    return true;
}

bool GxTaskManage::RegisterTaskName(const GxWString& name, GxTaskBase* task) {
    if (!m_TaskNames.emplace(name, task).second) {
        GxPrintError(u"GxTaskManage::RegisterTaskName/TaskName重複を検出 (%s)\n", task->GetTaskName());
        return false;
    }
    return true;
}

// Follows the owner rule of UnregisterTaskID, but an unknown name returns false without an error
// message.
bool GxTaskManage::UnregisterTaskName(const GxWString& name, const GxTaskBase* owner) {
    auto entry = m_TaskNames.find(name);
    if (entry == m_TaskNames.end() || (owner && entry->second != owner)) return false;
    m_TaskNames.erase(entry);
    return true;
}

GxTaskBase* GxTaskManage::FindTaskByName(const GxWChar* name) const {
    // A null name is looked up as the empty name.
    return FindTaskByNameString(GxWString(name ? name : u""));
}

GxTaskBase* GxTaskManage::FindTaskByNameString(const GxWString& name) const {
    auto entry = m_TaskNames.find(name);
    return entry == m_TaskNames.end() ? nullptr : entry->second;
}

// Only records the wish; ApplyPendingSequences makes the change later. A refused call leaves the
// worker as it was.
bool GxTaskManage::ChangeSequence(int32_t workIndex, GxTaskBase* sequence, int32_t param0, int32_t param1) {
    if (!sequence) return false;
    if (workIndex < 0 || workIndex >= kSeqWorkerCount) {
        GxPrintError(u"指定されたワーカーインデックスでは実行できませんありません(%s:seqworkindex=%d)\n",
                     sequence->GetTaskName(), workIndex);
        return false;
    }
    GxSeqBase* seq = sequence->HasKind(kGxTaskKindSeq) ? dynamic_cast<GxSeqBase*>(sequence) : nullptr;
    if (!seq) {
        GxPrintError(u"指定されたタスクはシーケンスタスクではありません(%s)\n", sequence->GetTaskName());
        return false;
    }
    // -1 means that no worker runs the scene. This keeps one scene from running in two workers at
    // once.
    if (seq->GetSeqWorkIndex() != -1) {
        GxPrintError(u"既に実行中のシーケンスに遷移することはできません(%s:seqworkindex=%d)\n",
                     seq->GetTaskName(), seq->GetSeqWorkIndex());
        return false;
    }
    GxSeqWorker& worker = m_Workers[workIndex];
    // Scenes are compared by name, so another task object with the current scene's name is refused
    // too.
    if (seq->GetTaskName() == worker.m_CurrentName) {
        GxPrintError(u"Can not change the same sequence(%s)\n", seq->GetTaskName());
        return false;
    }
    // ApplyPendingSequences sets both flags, while a request and Stop clear both. A second request
    // before the change is applied therefore passes this test and replaces the first target.
    if (worker.m_Active != worker.m_Entered) {
        GxPrintError(u"ChangeSequence()を実行できない場所から呼んでいます(%s)\n", seq->GetTaskName());
        return false;
    }
    worker.m_PendingSeq = seq;
    worker.m_PendingName = seq->GetTaskName();
    worker.m_PendingParam0 = param0;
    worker.m_PendingParam1 = param1;
    worker.m_Pending = true;
    // Clearing m_ResetRequest lets a scene change override a reset asked for earlier on this
    // worker.
    worker.m_Active = worker.m_MainStarted = worker.m_Entered = worker.m_ResetRequest = false;
    // It begins while the current one is left; a worker's first scene is not
    // prepared (nothing is to run before the game's first scene).
    if (worker.m_Current != nullptr) seq->PrepareEntry();
    return true;
}

bool GxTaskManage::ChangeSequenceByName(int32_t workIndex, const GxWChar* name, int32_t param0,
                                        int32_t param1) {
    GxTaskBase* task = FindTaskByName(name);
    if (!task) {
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", name ? name : u"");
        return false;
    }
    return ChangeSequence(workIndex, task, param0, param1);
}

bool GxTaskManage::ChangeSequenceByNameString(int32_t workIndex, const GxWString& name, int32_t param1) {
    if (name.empty()) {
        GxPrintError(u"名前のないタスクは遷移先のシーケンスに指定できません\n");
        return false;
    }
    return ChangeSequenceByName(workIndex, name.c_str(), 0, param1);
}

// For each waiting worker the order is fixed: remember the current scene as previous, leave it,
// release what it used, move the pending fields over, then run the enter and start hooks.
void GxTaskManage::ApplyPendingSequences() {
    // Workers run from the highest to 0. A hook of worker 1 that requests a change on worker 0
    // sees it applied in this same pass; the other way round it waits for the next call.
    for (int32_t i = kSeqWorkerCount - 1; i >= 0; --i) {
        GxSeqWorker& worker = m_Workers[i];
        if (!worker.m_Pending) continue;
        worker.m_Previous = worker.m_Current;
        worker.m_PreviousName = worker.m_CurrentName;
        worker.m_PreviousParam0 = worker.m_CurrentParam0;
        worker.m_PreviousParam1 = worker.m_CurrentParam1;
        // A scene that asks for a change while it is left replaces the target read below.
        LeaveCurrent(i, i);
        // The main scene's change thins the shared assets to those the new scene
        // keeps, and the effects' pool lets go of the textures the last draws set.
        if (i == 0) GxShaderReleasePoolTextures();
        if (i == 0 && m_Core && m_Core->GetSharedAssetManage())
            m_Core->GetSharedAssetManage()->ReleaseUnusedScopes(worker.m_PendingName);
        worker.m_Current = worker.m_PendingSeq;
        worker.m_CurrentName = worker.m_PendingName;
        worker.m_CurrentParam0 = worker.m_PendingParam0;
        worker.m_CurrentParam1 = worker.m_PendingParam1;
        worker.m_Entered = true;
        worker.m_PendingSeq = nullptr;
        worker.m_PendingName.clear();
        worker.m_PendingParam0 = worker.m_PendingParam1 = 0;
        // The pending fields are emptied before the hooks run. A change requested inside an enter
        // or start hook is thus kept and waits for the next call, where clearing later would erase
        // it.
        worker.m_Pending = false;
        worker.m_Active = true;
        // This is null when the target was deleted after the request: OnTaskDestroyed clears the
        // pointer but leaves m_Pending set. The old scene is still left, and the worker then has
        // none.
        if (GxSeqBase* current = worker.m_Current) {
            current->SetSeqWorkIndex(i);
            NotifySequenceEnterWalk(current, i);
            NotifySequenceStartWalk(current, i);
            // Pictures decoded ahead for the entry that it did not load are not kept.
            GxGetImagePrefetch().DropUnclaimed();
        }
    }
}

// Acts only on workers with a reset request; a pending change without one stays in place.
void GxTaskManage::CancelPendingSequences() {
    for (int32_t i = kSeqWorkerCount - 1; i >= 0; --i) {
        GxSeqWorker& worker = m_Workers[i];
        if (!worker.m_ResetRequest) continue;
        if (worker.m_Active) LeaveCurrent(i, -1);
        // A fresh slot drops the current, pending and previous scene together with the request
        // itself.
        worker = GxSeqWorker();
    }
}

const GxSeqWorker* GxTaskManage::GetSeqWorker(int32_t workIndex) const {
    if (workIndex < 0 || workIndex >= kSeqWorkerCount) return nullptr;
    return &m_Workers[workIndex];
}

void GxTaskManage::SetSeqMainStarted(int32_t workIndex) {
    if (workIndex >= 0 && workIndex < kSeqWorkerCount) m_Workers[workIndex].m_MainStarted = true;
}

// Only sets a mark, which CancelPendingSequences acts on later.
void GxTaskManage::RequestSeqReset(int32_t workIndex) {
    if (workIndex >= 0 && workIndex < kSeqWorkerCount) m_Workers[workIndex].m_ResetRequest = true;
}

bool GxTaskManage::IsSequenceChangePending() const {
    for (const GxSeqWorker& worker : m_Workers) {
        if (worker.m_Pending || worker.m_ResetRequest) return true;
    }
    return false;
}

void GxTaskManage::SetInputLock(int32_t n, bool lock) {
    if (n >= 0 && n < kInputLockCount) m_InputLocks[n] = lock;
}

bool GxTaskManage::GetInputLock(int32_t n) const {
    // The range test comes first, so an index outside the array reads nothing and counts as
    // unlocked.
    return n >= 0 && n < kInputLockCount && m_InputLocks[n];
}

bool GxTaskManage::AnyInputLock() const {
    return m_InputLocks[0] || m_InputLocks[1] || m_InputLocks[2];
}

void GxTaskManage::ClearStepFlags() {
    // Lock 2 is dropped with each call, while locks 0 and 1 keep their state until SetInputLock
    // changes them.
    m_InputLocks[2] = false;
    m_UpdateStop = false;
    m_EndStepsRequest = false;
}
