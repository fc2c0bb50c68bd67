// GxTaskBase: a node of the task tree. Scenes, layers, widgets and effects are
// all tasks; the task manager walks the tree each frame and reads the flags
// below to decide what each walk visits.
// By file: task_base.cpp; task_state.cpp saves and loads the state.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "core/task_listener.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxTaskManage;
class GxTaskFolder;
class GxSeqBase;

// Global states.
constexpr int32_t kGxTaskRunning = 1;
constexpr int32_t kGxTaskPaused = 2;
constexpr int32_t kGxTaskDead = 3;

// Control flags: which walks skip or stop at a task.
constexpr uint32_t kGxTaskCtrlNoUpdate = 0x2;            // update walk skips task and subtree
constexpr uint32_t kGxTaskCtrlNoUpdatePrepare = 0x4;     // prepare-update walk skips them
constexpr uint32_t kGxTaskCtrlNoSubmitDraw = 0x8;        // render-submit walk skips them
constexpr uint32_t kGxTaskCtrlNoDraw = 0x10;             // render lists do not draw its entries
constexpr uint32_t kGxTaskCtrlNoMessage = 0x40;          // takes no task messages
constexpr uint32_t kGxTaskCtrlNoUpdateChildren = 0x200;  // update walk calls it, not its children
constexpr uint32_t kGxTaskCtrlNoUpdatePrepareChildren = 0x400;
constexpr uint32_t kGxTaskCtrlNoSubmitDrawChildren = 0x800;
constexpr uint32_t kGxTaskCtrlWalkEnd = 0x100000;              // every walk ends its level after this task
constexpr uint32_t kGxTaskCtrlUpdateSiblingsStop = 0x2000000;  // update walks skip later siblings; per step

// Event mask: a set bit hides the task and its subtree from one input channel;
// the "children" bits hide only the subtree below it.
constexpr uint32_t kGxTaskEventWindow = 0x4;
constexpr uint32_t kGxTaskEventMouse = 0x8;
constexpr uint32_t kGxTaskEventKeyInput = 0x10;
constexpr uint32_t kGxTaskEventKeyAction = 0x20;  // key actions and per-device sticks
constexpr uint32_t kGxTaskEventWindowChildren = 0x400;
constexpr uint32_t kGxTaskEventMouseChildren = 0x800;
constexpr uint32_t kGxTaskEventKeyInputChildren = 0x1000;

// Kind flags: each class ORs its bit in, so a task carries the bits of all its classes.
constexpr uint32_t kGxTaskKindFolder = 0x2;
constexpr uint32_t kGxTaskKindSeq = 0x4;
constexpr uint32_t kGxTaskKindUI = 0x8;
constexpr uint32_t kGxTaskKindActor = 0x10;
constexpr uint32_t kGxTaskKindLayer = 0x20;
constexpr uint32_t kGxTaskKindSeqTransit = 0x40;

// When a task next changes by itself, as GxTaskBase::GetNextWake tells it: a
// frame time on the frame timer's clock (µs), or one of these.
constexpr int64_t kGxTaskWakeEveryFrame = INT64_MIN;  // it changes every frame
constexpr int64_t kGxTaskWakeOnInput = INT64_MAX;     // only input or a message changes it

// A wake `ms` milliseconds after the frame at `frameUs`: the first frame whose
// time has moved on by at least that much.
inline int64_t GxTaskWakeAfterMs(int64_t frameUs, int64_t ms) {
    return frameUs + ms * 1000;
}

class GxTaskBase : public GxTaskListenerBase,
                   public GxTaskWindowListenerBase,
                   public GxTaskMouseListenerBase,
                   public GxTaskKeyInputListenerBase,
                   public GxTaskKeyActionListenerBase {
public:
    // Any name may be null; a null name is not applied.
    GxTaskBase(GxTaskBase* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex);
    // A parentless task of a manager; the manager's first one becomes its root.
    explicit GxTaskBase(GxTaskManage* manager);
    // Unregisters the names and unlinks the task. Only the manager deletes
    // tasks, and only once their children are gone.
    ~GxTaskBase() override;
    GxTaskBase(const GxTaskBase&) = delete;
    GxTaskBase& operator=(const GxTaskBase&) = delete;

    // Hooks of the walks; each default does nothing and returns 0.
    void OnResume() override {}
    void OnPause() override {}
    void OnKill() override {}
    void OnSequenceEnter(int32_t /*workIndex*/) override {}
    void OnSequenceStart(int32_t /*workIndex*/) override {}
    void OnSequenceLeave(int32_t /*workIndex*/) override {}
    void UpdateOwnerSequence() override;
    int32_t Update(int32_t /*step*/, int64_t /*elapsed*/) override { return 0; }
    int32_t UpdatePrepare(int32_t step, int64_t elapsed) override { return Update(step, elapsed); }
    int32_t SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) override { return 0; }
    int32_t Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) override { return 0; }
    int32_t DrawPrepare(int32_t drawParam, int32_t listIndex) override { return Draw(drawParam, listIndex); }
    int32_t OnMessage(const GxTaskMessage* /*message*/) override { return 0; }

    // Asked before the main loop sleeps: the first frame time (µs, on the frame
    // timer's clock; `frameUs` is the time of the frame just run) at which this
    // task must be updated, kGxTaskWakeOnInput when it only changes on input or
    // a message. A task that cannot say changes every frame: the loop then
    // stays awake. A class answers for itself only (IsExactly): a class derived
    // from it that changes in its own ways must answer again.
    virtual int64_t GetNextWake(int64_t /*frameUs*/) const { return kGxTaskWakeEveryFrame; }
    // The loop slept through `frames` frames of `steps` logic steps, `us` in
    // all, before the frame to come: a task that counts its updates, frames or
    // time counts these too.
    virtual void OnFramesSlept(int32_t /*frames*/, int32_t /*steps*/, int64_t /*us*/) {}

    // A TaskID is set once; 0 means none.
    virtual void SetTaskID(uint64_t id);
    virtual uint64_t GetTaskID() const { return m_TaskID; }
    // True when the name was registered with the manager; the name is stored either way.
    virtual bool SetTaskName(const GxWString& name);
    virtual const GxWString& GetTaskName() const { return m_TaskName; }
    // Registers (name, index) with the nearest folder ancestor.
    virtual bool SetTaskLocalName(const GxWString& name, int32_t index);
    virtual const GxWString& GetTaskLocalName() const { return m_TaskLocalName; }
    virtual int32_t GetTaskLocalIndex() const { return m_TaskLocalIndex; }
    // "TaskName/LocalName[index]:type"
    virtual GxWString GetDebugName() const;

    virtual int32_t GetGlobalState() const { return m_GlobalState; }
    // Without notification.
    virtual void SetGlobalState(int32_t state) { m_GlobalState = state; }
    virtual bool IsRunning() const { return m_GlobalState == kGxTaskRunning; }
    virtual bool IsPaused() const { return m_GlobalState == kGxTaskPaused; }
    virtual bool IsDead() const { return m_GlobalState == kGxTaskDead; }
    virtual void Resume();
    virtual void Pause();
    // Kills the children first; a dead task never comes back.
    virtual void Kill();
    virtual void ResumeChildren();
    virtual void PauseChildren();
    virtual void KillChildren();

    virtual int32_t GetTaskType() const { return m_TaskType; }
    virtual void SetTaskType(int32_t type) { m_TaskType = type; }
    // Reaping walks a dead task waits before it is deleted.
    virtual int32_t GetDeleteDelay() const { return m_DeleteDelay; }
    virtual void SetDeleteDelay(int32_t delay) { m_DeleteDelay = delay; }
    virtual int32_t DecrementDeleteDelay();
    virtual GxSeqBase* GetOwnerSequence() const { return m_OwnerSequence; }

    virtual GxVector3 GetPos() const { return GxVector3(); }
    virtual GxVector3 GetWorldPos() const { return GxVector3(); }
    virtual GxVector3 GetScale() const { return GxVector3(1.0f, 1.0f, 1.0f); }
    virtual GxVector3 GetRot() const { return GxVector3(); }
    virtual GxVector3 GetCenterPos() const { return GxVector3(); }

    // The state and the TaskID under "m_GlobalState" and "m_TaskID"; derived
    // classes write these first, then their own keys. True without stream errors.
    virtual bool SaveState(GxContentWriterBase& writer);
    // Reads them back (the state without OnPause or OnResume) and registers the
    // read TaskID in place of the old one.
    virtual bool LoadState(GxContentReaderBase& reader);
    // This level's stored members, for both directions (task_state.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // The n-th direct child (0-based) or null.
    GxTaskBase* GetChildAt(int32_t n) const;
    // Nearest ancestor (from the parent upward) of each kind, or null.
    GxSeqBase* FindOwnerSequence() const;
    GxTaskFolder* FindFolderAncestor() const;

    // Set and Clear change only the bits given.
    uint32_t GetControlFlags() const { return m_ControlFlags; }
    void SetControlFlags(uint32_t bits) { m_ControlFlags |= bits; }
    void ClearControlFlags(uint32_t bits) { m_ControlFlags &= ~bits; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t bits) { m_EventMask |= bits; }
    void ClearEventMask(uint32_t bits) { m_EventMask &= ~bits; }
    uint32_t GetKindFlags() const { return m_KindFlags; }
    bool HasKind(uint32_t bits) const { return (m_KindFlags & bits) != 0; }

    GxTaskManage* GetTaskManage() const { return m_Manager; }
    GxTaskBase* GetParent() const { return m_Parent; }
    GxTaskBase* GetFirstChild() const { return m_FirstChild; }
    GxTaskBase* GetLastChild() const { return m_LastChild; }
    GxTaskBase* GetPrevSibling() const { return m_PrevSibling; }
    GxTaskBase* GetNextSibling() const { return m_NextSibling; }
    int32_t GetChildCount() const { return m_ChildCount; }
    int32_t GetUpdateCount() const { return m_UpdateCount; }

protected:
    void AddKindFlags(uint32_t bits) { m_KindFlags |= bits; }
    void SetOwnerSequence(GxSeqBase* sequence) { m_OwnerSequence = sequence; }
    // The derived Update operations count their calls; the actor's shake reads it.
    void CountUpdate() { ++m_UpdateCount; }
    // Whether this task is of class T itself, not of a class derived from it.
    template <typename T>
    bool IsExactly() const {
        return typeid(*this) == typeid(T);
    }
    // The updates a sleeping loop skipped count as run.
    void CountSleptUpdates(int32_t steps) { m_UpdateCount += steps; }
    // Owners that restart a task's counting (the effect tasks' start).
    void ResetUpdateCount() { m_UpdateCount = 0; }

private:
    void AttachToParent(GxTaskBase* parent, GxTaskManage* manager);
    void Detach();
    void ApplyNames(const GxWChar* taskName, const GxWChar* localName, int32_t localIndex);
    GxTaskBase* FindAncestorOfKind(uint32_t kind) const;

    uint32_t m_ControlFlags = 0;
    uint32_t m_EventMask = 0;
    int32_t m_GlobalState = kGxTaskRunning;
    int32_t m_TaskType = 0;
    uint32_t m_KindFlags = 0;
    int32_t m_ChildCount = 0;
    GxTaskManage* m_Manager = nullptr;
    GxTaskBase* m_Parent = nullptr;
    GxTaskBase* m_FirstChild = nullptr;
    GxTaskBase* m_LastChild = nullptr;
    GxTaskBase* m_PrevSibling = nullptr;
    GxTaskBase* m_NextSibling = nullptr;
    GxWString m_TaskName;
    GxWString m_TaskLocalName;
    int32_t m_TaskLocalIndex = 0;
    uint64_t m_TaskID = 0;
    int32_t m_UpdateCount = 0;
    int32_t m_DeleteDelay = 1;
    GxSeqBase* m_OwnerSequence = nullptr;
};
