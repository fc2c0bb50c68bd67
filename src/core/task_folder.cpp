/*
 * Keeps a two-level map from local name and index to task, and a queue of UI events. OnUIEvent
 * refuses an event, handles it at once or queues it; Update later drains the queue through
 * ProcessUIEvents and DispatchUIEvent. The map holds plain pointers and doesn't own the tasks, so
 * an entry must be unregistered before its task is gone. ClearUIEvents also advances a counter by
 * which a running drain learns of the clear.
 */
#include "core/task_folder.h"

#include "foundation/log.h"

GxTaskFolder::GxTaskFolder(GxTaskBase* parent, const GxWChar* taskName, const GxWChar* localName,
                           int32_t localIndex)
    : GxTaskBase(parent, taskName, localName, localIndex) {
    AddKindFlags(kGxTaskKindFolder);
}

GxTaskFolder::~GxTaskFolder() = default;

void GxTaskFolder::OnSequenceLeave(int32_t /*workIndex*/) {
    ClearUIEvents();
}

int32_t GxTaskFolder::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    ProcessUIEvents(nullptr);
    return 0;
}

int64_t GxTaskFolder::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class may have per-frame work of its own, so only an exact folder rests on the
    // queue's state.
    return IsExactly<GxTaskFolder>() ? FolderWake() : kGxTaskWakeEveryFrame;
}

GxVector3 GxTaskFolder::GetWorldPos() const {
    return GetParent() ? GetParent()->GetWorldPos() : GxVector3();
}

bool GxTaskFolder::RegisterTaskLocalName(const GxWString& name, int32_t index, GxTaskBase* task) {
    // This creates the inner map for a new name. The emplace then always fills it, so no empty map
    // is left behind; for a taken index it changes nothing.
    auto& indices = m_LocalNames[name];
    if (!indices.emplace(index, task).second) {
        GxPrintError(u"GxTaskFolder::RegisterTaskLocalName/TaskLocalNameまたはIndex重複を検出 %s (%s,%d)\n",
                     GetTaskName(), name, index);
        return false;
    }
    return true;
}

bool GxTaskFolder::UnregisterTaskLocalName(const GxWString& name, int32_t index, const GxTaskBase* owner) {
    auto entry = m_LocalNames.find(name);
    if (entry == m_LocalNames.end()) return false;
    auto pair = entry->second.find(index);
    // A null owner skips the ownership check and removes whichever task holds the pair.
    if (pair == entry->second.end() || (owner && pair->second != owner)) return false;
    entry->second.erase(pair);
    if (entry->second.empty()) m_LocalNames.erase(entry);
    return true;
}

GxTaskBase* GxTaskFolder::GetTaskLocal(const GxWChar* name, int32_t index) {
    GxTaskBase* task = FindTaskLocal(name, index);
    if (!task) {
        GxPrintError(u"GxTaskFolder::GetTaskLocal/ローカルタスクが存在しません %s:%s[%d]\n", GetTaskName(),
                     name ? name : u"", index);
    }
    return task;
}

GxTaskBase* GxTaskFolder::GetTaskLocalByString(const GxWString& name, int32_t index) {
    return GetTaskLocal(name.c_str(), index);
}

GxTaskBase* GxTaskFolder::FindTaskLocal(const GxWChar* name, int32_t index) {
    auto entry = m_LocalNames.find(GxWString(name ? name : u""));
    if (entry == m_LocalNames.end()) return nullptr;
    auto pair = entry->second.find(index);
    return pair == entry->second.end() ? nullptr : pair->second;
}

GxTaskBase* GxTaskFolder::FindTaskLocalByString(const GxWString& name, int32_t index) {
    return FindTaskLocal(name.c_str(), index);
}

int32_t GxTaskFolder::OnUIEvent(GxTaskUIBase* /*sender*/, const GxUIEvent* event) {
    if (!m_AcceptUIEventFlag || !event) return 0;
    if (m_InstantUIEventFlag) {
        DispatchUIEvent(event, nullptr);
        return 1;
    }
    // The queue stores a copy, so the caller's event may go out of scope before the next update.
    m_UIEvents.push_back(*event);
    return 1;
}

int32_t GxTaskFolder::DispatchUIEvent(const GxUIEvent* event, GxUIListenerBase* listener) {
    return (listener ? listener : this)->CallKindHandler(event);
}

// The record leaves the queue before its handler runs: the handler reads a
// copy that a clear cannot free, and a nested call cannot handle it again.
int32_t GxTaskFolder::ProcessUIEvents(GxUIListenerBase* listener) {
    int32_t sum = 0;
    while (!m_UIEvents.empty()) {
        const GxUIEvent current = m_UIEvents.front();
        m_UIEvents.pop_front();
        // Read just before the handler runs, so that only clears made during this event's handling
        // end the loop.
        const uint64_t clears = m_UIEventClears;
        sum += DispatchUIEvent(&current, listener);
        // Cleared by the handler: what was raised since waits for the next update.
        if (clears != m_UIEventClears) break;
    }
    return sum;
}

void GxTaskFolder::ClearUIEvents() {
    m_UIEvents.clear();
    ++m_UIEventClears;
}
