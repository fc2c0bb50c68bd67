// GxTaskManage owns the task tree and runs it: the registries of tasks by
// TaskID and TaskName, the root, the always-present system task, and the two
// sequence workers in which scenes are current. Window messages and the
// frame's per-step calls arrive here and are walked through the tree.
//   GxSeqWorker  - one sequence worker slot
//   GxTaskManage - the manager
//     by file: task_manage.cpp (registries, sequences, messages),
//     task_manage_walk.cpp (the per-frame walks)
// Main thread only. Tasks are deleted only by ReapDeadTasks and by the
// destructor, so a handler may create, kill and change scenes during any walk.
#pragma once

#include <cstdint>
#include <map>

#include "core/task_listener.h"
#include "platform/sys/wide_string.h"

class GxCore;
class GxTaskBase;
class GxSeqBase;
struct GxTaskInputChannel;

// The scene current in a worker, the one waiting to replace it and the one
// it replaced, each with its TaskName and the two values of its change.
struct GxSeqWorker {
    GxSeqBase* m_Current = nullptr;
    GxWString m_CurrentName;
    int32_t m_CurrentParam0 = 0;
    int32_t m_CurrentParam1 = 0;
    bool m_Pending = false;      // a change waits to be applied
    bool m_Active = false;       // the current scene is entered and takes input
    bool m_MainStarted = false;  // the current scene runs Update, not its prepare hooks
    bool m_Entered = false;      // set while a change is applied and afterwards
    bool m_ResetRequest = false;
    GxSeqBase* m_PendingSeq = nullptr;
    GxWString m_PendingName;
    int32_t m_PendingParam0 = 0;
    int32_t m_PendingParam1 = 0;
    GxSeqBase* m_Previous = nullptr;
    GxWString m_PreviousName;
    int32_t m_PreviousParam0 = 0;
    int32_t m_PreviousParam1 = 0;
};

class GxTaskManage : public GxTaskWindowListenerBase,
                     public GxTaskMouseListenerBase,
                     public GxTaskKeyInputListenerBase {
public:
    static constexpr int32_t kSeqWorkerCount = 2;
    static constexpr int32_t kInputLockCount = 3;

    explicit GxTaskManage(GxCore* core);
    // Deletes the root's sibling chain, each subtree children first.
    ~GxTaskManage() override;
    GxTaskManage(const GxTaskManage&) = delete;
    GxTaskManage& operator=(const GxTaskManage&) = delete;

    // Shut-down: each worker's active scene is left (work index -1) and the worker emptied.
    void Stop();

    GxCore* GetCore() const { return m_Core; }
    GxTaskBase* GetRootTask() const { return m_RootTask; }
    int32_t GetTaskCount() const { return m_TaskCount; }
    GxTaskBase* GetSystemTask() const { return m_SystemTask; }
    void SetSystemTask(GxTaskBase* task) { m_SystemTask = task; }

    // Registries. With an owner, Unregister removes only an entry that belongs
    // to that task, so a task refused as a duplicate never removes the holder.
    bool RegisterTaskID(uint64_t id, GxTaskBase* task);
    bool UnregisterTaskID(uint64_t id, const GxTaskBase* owner = nullptr);
    bool RegisterTaskName(const GxWString& name, GxTaskBase* task);
    bool UnregisterTaskName(const GxWString& name, const GxTaskBase* owner = nullptr);
    GxTaskBase* FindTaskByName(const GxWChar* name) const;
    GxTaskBase* FindTaskByNameString(const GxWString& name) const;

    // Scene changes: requested at any time, applied at the start of the next pass.
    bool ChangeSequence(int32_t workIndex, GxTaskBase* sequence, int32_t param0, int32_t param1);
    bool ChangeSequenceByName(int32_t workIndex, const GxWChar* name, int32_t param0, int32_t param1);
    bool ChangeSequenceByNameString(int32_t workIndex, const GxWString& name, int32_t param1);
    void ApplyPendingSequences();
    void CancelPendingSequences();
    // The worker slot, or null for an index other than 0 and 1.
    const GxSeqWorker* GetSeqWorker(int32_t workIndex) const;
    // The scene of the worker has begun its main phase.
    void SetSeqMainStarted(int32_t workIndex);
    // Asks CancelPendingSequences to empty the worker.
    void RequestSeqReset(int32_t workIndex);
    // Either worker has a change or a reset waiting: the frame runs no further step.
    bool IsSequenceChangePending() const;

    // The earliest wake (task_base.h) of the tasks the update walk would visit;
    // every frame while a scene change, a prepare phase or the update lock
    // keeps the walk from being the usual one.
    int64_t GetNextWake(int64_t frameUs);
    // The first of those tasks that changes every frame, or null: what keeps
    // the loop awake.
    GxTaskBase* FindAwakeTask(int64_t frameUs);
    // Tells the tasks the update walk would visit that the loop slept
    // (GxTaskBase::OnFramesSlept).
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us);

    // Per logic step, in this order.
    int32_t ReapDeadTasks(GxTaskBase* chain);
    void UpdateAll(int32_t step, int64_t elapsed);
    void SubmitDrawAll(int32_t step, int64_t elapsed);
    // The per-step flags: the third input lock, the update stop and the end-steps request.
    void ClearStepFlags();

    // Walks over a sibling chain (a walk started at a scene covers its subtree).
    void UpdateWalk(GxTaskBase* chain, int32_t step, int64_t elapsed);
    void UpdatePrepareWalk(GxTaskBase* chain, int32_t step, int64_t elapsed);
    void SubmitDrawSubtreeWalk(GxTaskBase* chain, int32_t step, int64_t elapsed);
    void NotifySequenceEnterWalk(GxTaskBase* chain, int32_t workIndex);
    void NotifySequenceStartWalk(GxTaskBase* chain, int32_t workIndex);
    void NotifySequenceLeaveWalk(GxTaskBase* chain, int32_t workIndex);

    // Input, offered to the system task, then worker 1's and worker 0's active
    // scene, children before parents; the first nonzero result is returned.
    int32_t OnWindowActivate() override;
    int32_t OnWindowDeactivate() override;
    int32_t OnWindowClose() override;
    int32_t OnWindowEvent(int32_t code, int32_t value) override;
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) override;
    int32_t OnMouseLeftUp(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseRightUp(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseMiddleUp(const GxVector2& pos, uint32_t keys) override;
    int32_t DispatchMouseLeftDown(const GxVector2& pos, uint32_t keys);
    int32_t DispatchMouseLeftDouble(const GxVector2& pos, uint32_t keys);
    int32_t DispatchMouseRightDown(const GxVector2& pos, uint32_t keys);
    int32_t DispatchMouseRightDouble(const GxVector2& pos, uint32_t keys);
    int32_t DispatchMouseMiddleDown(const GxVector2& pos, uint32_t keys);
    int32_t DispatchMouseMiddleDouble(const GxVector2& pos, uint32_t keys);
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;
    int32_t OnKeyUp(uint32_t virtualKey, uint32_t keyData) override;
    // The frame's key-action and analogue-stick walks.
    int32_t DispatchKeyAction(const GxInputDevice* actionState, int32_t step, int64_t elapsed);
    int32_t DispatchDeviceStick(const GxInputStick* stick, int32_t device, int32_t stickIndex, int32_t step,
                                int64_t elapsed);

    // While any input lock is set the mouse, key and key-action walks offer
    // nothing; the first one also stops UpdateAll.
    void SetInputLock(int32_t n, bool lock);
    bool GetInputLock(int32_t n) const;
    void SetUpdateStop(bool stop) { m_UpdateStop = stop; }
    bool GetUpdateStop() const { return m_UpdateStop; }
    // Set by the message window to end the frame's remaining logic steps.
    void SetEndStepsRequest(bool request) { m_EndStepsRequest = request; }
    bool GetEndStepsRequest() const { return m_EndStepsRequest; }

    // Called by every task of this manager as it is created and destroyed.
    void OnTaskAttached(GxTaskBase* task);
    void OnTaskDestroyed(GxTaskBase* task);

private:
    template <typename Call>
    int32_t InputWalk(GxTaskBase* chain, const GxTaskInputChannel& channel, Call& call);
    template <typename Call>
    int32_t Dispatch(const GxTaskInputChannel& channel, Call call);
    template <typename Hook>
    void NotifyWalk(GxTaskBase* chain, Hook hook);
    template <typename Call>
    void UpdateWalkWith(GxTaskBase* chain, uint32_t skipBit, uint32_t childrenBit, Call& call);
    template <typename Call>
    void SleepWalk(GxTaskBase* chain, Call& call);
    bool AnyInputLock() const;
    void LeaveCurrent(int32_t workIndex, int32_t leaveIndex);
    static void DeleteTree(GxTaskBase* chain);

    std::map<uint64_t, GxTaskBase*> m_TaskIDs;
    std::map<GxWString, GxTaskBase*> m_TaskNames;
    GxCore* m_Core = nullptr;
    GxTaskBase* m_RootTask = nullptr;
    int32_t m_TaskCount = 0;
    GxTaskBase* m_SystemTask = nullptr;
    GxSeqWorker m_Workers[kSeqWorkerCount];
    bool m_InputLocks[kInputLockCount] = {false, false, false};
    bool m_UpdateStop = false;
    bool m_EndStepsRequest = false;
};
