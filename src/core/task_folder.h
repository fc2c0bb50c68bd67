// GxTaskFolder: a task that the tasks below it are found under, by local name
// and local index, and that receives the UI events of the widgets below it.
// Every actor, layer, widget and scene is a folder.
// By file: task_folder.cpp; task_state.cpp saves and loads the state.
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "core/task_base.h"
#include "core/ui_listener.h"

class GxTaskFolder : public GxTaskBase, public GxUIListenerBase {
public:
    GxTaskFolder(GxTaskBase* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex);
    ~GxTaskFolder() override;

    // A scene that stops being current forgets the events it had not handled yet.
    void OnSequenceLeave(int32_t workIndex) override;
    // Handles the queued events.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Still while no event waits.
    int64_t GetNextWake(int64_t frameUs) const override;
    // The folder's part of a wake: every frame while UI events wait.
    int64_t FolderWake() const { return m_UIEvents.empty() ? kGxTaskWakeOnInput : kGxTaskWakeEveryFrame; }
    // The parent's world position: a folder has no place of its own.
    GxVector3 GetWorldPos() const override;
    // The task's keys, then the two UI event flags. Queued events are never
    // saved; a load empties the queue.
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    // This level's stored members, for both directions (task_state.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // True when the (name, index) pair was new; a duplicate keeps the first task.
    virtual bool RegisterTaskLocalName(const GxWString& name, int32_t index, GxTaskBase* task);
    // True when the pair was found and removed. With an owner, an entry that
    // belongs to another task stays: a task whose own registration was refused
    // must not remove the task that holds the pair.
    virtual bool UnregisterTaskLocalName(const GxWString& name, int32_t index,
                                         const GxTaskBase* owner = nullptr);
    // The task, or null with a report.
    virtual GxTaskBase* GetTaskLocal(const GxWChar* name, int32_t index);
    virtual GxTaskBase* GetTaskLocalByString(const GxWString& name, int32_t index);
    // The task or null, silently.
    virtual GxTaskBase* FindTaskLocal(const GxWChar* name, int32_t index);
    virtual GxTaskBase* FindTaskLocalByString(const GxWString& name, int32_t index);

    virtual void SetAcceptUIEventFlag(bool flag) { m_AcceptUIEventFlag = flag; }
    virtual bool GetAcceptUIEventFlag() const { return m_AcceptUIEventFlag; }
    virtual void SetInstantUIEventFlag(bool flag) { m_InstantUIEventFlag = flag; }
    virtual bool GetInstantUIEventFlag() const { return m_InstantUIEventFlag; }
    // Handles the queued events in arrival order with the listener (null: this
    // folder); returns the sum of the handlers' results.
    virtual int32_t ProcessUIEvents(GxUIListenerBase* listener);
    // The listener's (null: this folder's) handler for the event's kind.
    virtual int32_t DispatchUIEvent(const GxUIEvent* event, GxUIListenerBase* listener);
    virtual void ClearUIEvents();

    // 0 when the folder takes no UI events; else 1, the event being handled
    // now (instant folders) or queued for the next update.
    int32_t OnUIEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    size_t GetUIEventCount() const { return m_UIEvents.size(); }

private:
    std::map<GxWString, std::map<int32_t, GxTaskBase*>> m_LocalNames;
    std::deque<GxUIEvent> m_UIEvents;
    // Counts the clears, so that the processing loop learns that a handler
    // emptied the queue even when events were raised into it again since.
    uint64_t m_UIEventClears = 0;
    bool m_AcceptUIEventFlag = false;
    bool m_InstantUIEventFlag = false;
};
