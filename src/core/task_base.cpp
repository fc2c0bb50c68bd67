/*
 * Keeps each task linked into a tree of parents and sibling chains, and its names and ID
 * registered with the manager and the nearest folder. A task is linked before it is named, because
 * a local name needs a folder found by walking up the parents. The destructor goes the other way:
 * it unregisters while the parent link still stands and unlinks last. State changes pass through
 * guards, so a hook runs only on a real change.
 */
#include "core/task_base.h"

#include "core/seq_base.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "foundation/log.h"

GxTaskBase::GxTaskBase(GxTaskBase* parent, const GxWChar* taskName, const GxWChar* localName,
                       int32_t localIndex) {
    AttachToParent(parent, nullptr);
    ApplyNames(taskName, localName, localIndex);
}

GxTaskBase::GxTaskBase(GxTaskManage* manager) {
    AttachToParent(nullptr, manager);
}

GxTaskBase::~GxTaskBase() {
    if (m_Manager) {
        if (m_TaskID != 0) m_Manager->UnregisterTaskID(m_TaskID, this);
        if (!m_TaskName.empty()) m_Manager->UnregisterTaskName(m_TaskName, this);
        m_Manager->OnTaskDestroyed(this);
    }
    if (!m_TaskLocalName.empty()) {
        // The search goes up through m_Parent, so it has to come before Detach clears that link.
        if (GxTaskFolder* folder = FindFolderAncestor()) {
            folder->UnregisterTaskLocalName(m_TaskLocalName, m_TaskLocalIndex, this);
        }
    }
    Detach();
}

void GxTaskBase::AttachToParent(GxTaskBase* parent, GxTaskManage* manager) {
    if (parent) {
        m_Manager = parent->m_Manager;
        m_Parent = parent;
        // New tasks go to the end of the chain, so children are walked in the order they were
        // attached.
        if (!parent->m_LastChild) {
            parent->m_FirstChild = this;
        } else {
            parent->m_LastChild->m_NextSibling = this;
            m_PrevSibling = parent->m_LastChild;
        }
        parent->m_LastChild = this;
        ++parent->m_ChildCount;
        // Cached here, and refreshed only through UpdateOwnerSequence or the protected setter.
        m_OwnerSequence = FindOwnerSequence();
    } else {
        m_Manager = manager;
    }
    if (m_Manager) m_Manager->OnTaskAttached(this);
}

// Each end of the chain is moved only if this task was that end. A task without parent or siblings
// passes through unchanged; its own children are not touched.
void GxTaskBase::Detach() {
    if (m_PrevSibling) m_PrevSibling->m_NextSibling = m_NextSibling;
    if (m_NextSibling) m_NextSibling->m_PrevSibling = m_PrevSibling;
    if (m_Parent) {
        if (m_Parent->m_FirstChild == this) m_Parent->m_FirstChild = m_NextSibling;
        if (m_Parent->m_LastChild == this) m_Parent->m_LastChild = m_PrevSibling;
        --m_Parent->m_ChildCount;
    }
    m_Parent = m_PrevSibling = m_NextSibling = nullptr;
}

// Runs inside the constructor, where virtual calls reach this class's setters even if a derived
// class overrides them.
void GxTaskBase::ApplyNames(const GxWChar* taskName, const GxWChar* localName, int32_t localIndex) {
    if (taskName) SetTaskName(taskName);
    if (localName) SetTaskLocalName(localName, localIndex);
}

void GxTaskBase::UpdateOwnerSequence() {
    m_OwnerSequence = FindOwnerSequence();
}

void GxTaskBase::SetTaskID(uint64_t id) {
    if (m_TaskID != 0) {
        GxPrintError(u"GxTaskBase::SetTaskID/TaskIDは後から変更できませんTaskID=%I64u->%I64u\n", m_TaskID,
                     id);
        return;
    }
    m_TaskID = id;
    if (m_Manager) m_Manager->RegisterTaskID(id, this);
}

// The old name is released before it is overwritten. An empty name only clears, and returns false.
bool GxTaskBase::SetTaskName(const GxWString& name) {
    if (m_Manager && !m_TaskName.empty()) m_Manager->UnregisterTaskName(m_TaskName, this);
    m_TaskName = name;
    if (m_Manager && !name.empty()) return m_Manager->RegisterTaskName(name, this);
    return false;
}

bool GxTaskBase::SetTaskLocalName(const GxWString& name, int32_t index) {
    // Without a folder the old name and index stay as they were.
    GxTaskFolder* folder = FindFolderAncestor();
    if (!folder) {
        GxPrintError(u"GxTaskBase::SetTaskLocalName/フォルダタスク下にありません (%s,%d)\n", name, index);
        return false;
    }
    // Needs the old name and index together, so it must run before both are replaced.
    if (!m_TaskLocalName.empty()) folder->UnregisterTaskLocalName(m_TaskLocalName, m_TaskLocalIndex, this);
    m_TaskLocalName = name;
    m_TaskLocalIndex = index;
    if (!name.empty()) return folder->RegisterTaskLocalName(name, index, this);
    return false;
}

GxWString GxTaskBase::GetDebugName() const {
    return GxFormatString(u"%s/%s[%d]:%d", m_TaskName, m_TaskLocalName, m_TaskLocalIndex, m_TaskType);
}

void GxTaskBase::Resume() {
    // Only a paused task resumes; a dead one stays dead.
    if (m_GlobalState != kGxTaskPaused) return;
    m_GlobalState = kGxTaskRunning;
    OnResume();
}

void GxTaskBase::Pause() {
    if (m_GlobalState != kGxTaskRunning) return;
    m_GlobalState = kGxTaskPaused;
    OnPause();
}

void GxTaskBase::Kill() {
    // Runs even when this task is already dead, so children attached since then die too.
    KillChildren();
    if (m_GlobalState == kGxTaskDead) return;
    // Set before the hook, so a Kill from inside OnKill does not call the hook again.
    m_GlobalState = kGxTaskDead;
    OnKill();
}

// The child walks read the next link after the call, so a child appended by a
// hook is reached as well.
void GxTaskBase::ResumeChildren() {
    for (GxTaskBase* child = m_FirstChild; child; child = child->m_NextSibling) child->Resume();
}

void GxTaskBase::PauseChildren() {
    for (GxTaskBase* child = m_FirstChild; child; child = child->m_NextSibling) child->Pause();
}

void GxTaskBase::KillChildren() {
    for (GxTaskBase* child = m_FirstChild; child; child = child->m_NextSibling) child->Kill();
}

int32_t GxTaskBase::DecrementDeleteDelay() {
    // Stops at 0. With the initial delay of 1, the first call already returns 0.
    if (m_DeleteDelay > 0) --m_DeleteDelay;
    return m_DeleteDelay;
}

GxTaskBase* GxTaskBase::GetChildAt(int32_t n) const {
    if (n < 0) return nullptr;
    GxTaskBase* child = m_FirstChild;
    // Running out of children ends the loop with null, the answer for an n past the end.
    for (; child && n > 0; --n) child = child->m_NextSibling;
    return child;
}

GxTaskBase* GxTaskBase::FindAncestorOfKind(uint32_t kind) const {
    for (GxTaskBase* task = m_Parent; task; task = task->m_Parent) {
        if (task->HasKind(kind)) return task;
    }
    return nullptr;
}

GxSeqBase* GxTaskBase::FindOwnerSequence() const {
    // The nearest task with the kind bit decides: if the cast fails, the result is null and the
    // search goes no higher.
    return dynamic_cast<GxSeqBase*>(FindAncestorOfKind(kGxTaskKindSeq));
}

GxTaskFolder* GxTaskBase::FindFolderAncestor() const {
    return dynamic_cast<GxTaskFolder*>(FindAncestorOfKind(kGxTaskKindFolder));
}
