// The manager's walks over the task tree: input (children before parents,
// siblings in creation order), update and render submission (parents first),
// the scene notifications and the reaping of dead tasks.
//
// Every walk reads a task's next sibling only after the task's own call has
// returned, so a task appended by a handler is visited when the walk has not
// passed its place yet; a killed task is skipped from then on. Nothing but
// ReapDeadTasks deletes a task, so no handler can free the task a walk holds.
#include <algorithm>

#include "core/seq_base.h"
#include "core/task_base.h"
#include "core/task_manage.h"

// One input channel: the event-mask bits that hide a task (and its subtree)
// or only its children, and whether the input locks stop it.
struct GxTaskInputChannel {
    // Tested against GetEventMask, where a set bit switches the channel off: a running task with
    // mask 0 is offered everything that reaches its level.
    uint32_t skipBit;
    uint32_t childrenBit;  // 0: the channel has none
    bool locked;
};

namespace {

// Not stopped by the locks, so activation, closing and window events reach the tasks while input
// is locked.
const GxTaskInputChannel kWindowChannel{kGxTaskEventWindow, kGxTaskEventWindowChildren, false};
const GxTaskInputChannel kMouseChannel{kGxTaskEventMouse, kGxTaskEventMouseChildren, true};
const GxTaskInputChannel kKeyInputChannel{kGxTaskEventKeyInput, kGxTaskEventKeyInputChildren, true};
// With childrenBit 0 the test in InputWalk is never true, so a task can hide its whole subtree
// from this channel but not its children alone.
const GxTaskInputChannel kKeyActionChannel{kGxTaskEventKeyAction, 0, true};

}  // namespace

// Depth first, each task after its children. For A with children a1 and a2, followed by sibling B,
// the order is a1, a2, A, B; if a2 returns 5, A and B are not asked and the 5 is handed up through
// every level.
template <typename Call>
int32_t GxTaskManage::InputWalk(GxTaskBase* chain, const GxTaskInputChannel& channel, Call& call) {
    for (GxTaskBase* task = chain; task; task = task->GetNextSibling()) {
        if (task->IsRunning() && !(task->GetEventMask() & channel.skipBit)) {
            // Read for each task rather than once per walk, so a lock set by one sibling's handler
            // keeps the next siblings from being offered the input.
            if (channel.locked && AnyInputLock()) return 0;
            if (!(task->GetEventMask() & channel.childrenBit)) {
                if (int32_t result = InputWalk(task->GetFirstChild(), channel, call)) return result;
            }
            if (int32_t result = call(task)) return result;
        }
        // Tested for skipped tasks too, so the end mark holds whatever the state of its task. It
        // is what keeps a walk started at a scene from running on into the scenes beside it. The 0
        // means that nobody took the input, so the caller goes on.
        if (task->GetControlFlags() & kGxTaskCtrlWalkEnd) return 0;
    }
    return 0;
}

// Takes the call by value and lends it to the walks by reference, so the recursion makes no
// copies. A nonzero result from the system task keeps the input from both scenes.
template <typename Call>
int32_t GxTaskManage::Dispatch(const GxTaskInputChannel& channel, Call call) {
    if (int32_t result = InputWalk(m_SystemTask, channel, call)) return result;
    for (int32_t i = kSeqWorkerCount - 1; i >= 0; --i) {
        // Read afresh: a handler of an earlier walk may have asked for a change.
        const GxSeqWorker& worker = m_Workers[i];
        // A request for a change clears m_Active, so a scene on its way out is passed over, even
        // when the request came from a handler earlier in this same dispatch.
        if (!worker.m_Active || !worker.m_Current) continue;
        if (int32_t result = InputWalk(worker.m_Current, channel, call)) return result;
    }
    return 0;
}

int32_t GxTaskManage::OnWindowActivate() {
    return Dispatch(kWindowChannel, [](GxTaskBase* t) { return t->OnWindowActivate(); });
}

int32_t GxTaskManage::OnWindowDeactivate() {
    return Dispatch(kWindowChannel, [](GxTaskBase* t) { return t->OnWindowDeactivate(); });
}

int32_t GxTaskManage::OnWindowClose() {
    return Dispatch(kWindowChannel, [](GxTaskBase* t) { return t->OnWindowClose(); });
}

int32_t GxTaskManage::OnWindowEvent(int32_t code, int32_t value) {
    return Dispatch(kWindowChannel, [&](GxTaskBase* t) { return t->OnWindowEvent(code, value); });
}

int32_t GxTaskManage::OnMouseMove(const GxVector2& pos, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseMove(pos, keys); });
}

int32_t GxTaskManage::OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseWheel(pos, delta, keys); });
}

int32_t GxTaskManage::OnMouseLeftUp(const GxVector2& pos, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseLeftUp(pos, keys); });
}

int32_t GxTaskManage::OnMouseRightUp(const GxVector2& pos, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseRightUp(pos, keys); });
}

int32_t GxTaskManage::OnMouseMiddleUp(const GxVector2& pos, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseMiddleUp(pos, keys); });
}

// Press and double click share one handler in the task; the last argument tells them apart, false
// here and true in DispatchMouseLeftDouble. The right and middle buttons work the same way.
int32_t GxTaskManage::DispatchMouseLeftDown(const GxVector2& pos, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseLeftDown(pos, keys, false); });
}

int32_t GxTaskManage::DispatchMouseLeftDouble(const GxVector2& pos, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseLeftDown(pos, keys, true); });
}

int32_t GxTaskManage::DispatchMouseRightDown(const GxVector2& pos, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseRightDown(pos, keys, false); });
}

int32_t GxTaskManage::DispatchMouseRightDouble(const GxVector2& pos, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseRightDown(pos, keys, true); });
}

int32_t GxTaskManage::DispatchMouseMiddleDown(const GxVector2& pos, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseMiddleDown(pos, keys, false); });
}

int32_t GxTaskManage::DispatchMouseMiddleDouble(const GxVector2& pos, uint32_t keys) {
    return Dispatch(kMouseChannel, [&](GxTaskBase* t) { return t->OnMouseMiddleDown(pos, keys, true); });
}

int32_t GxTaskManage::OnKeyDown(uint32_t virtualKey, uint32_t keyData) {
    return Dispatch(kKeyInputChannel, [&](GxTaskBase* t) { return t->OnKeyDown(virtualKey, keyData); });
}

int32_t GxTaskManage::OnKeyUp(uint32_t virtualKey, uint32_t keyData) {
    return Dispatch(kKeyInputChannel, [&](GxTaskBase* t) { return t->OnKeyUp(virtualKey, keyData); });
}

int32_t GxTaskManage::DispatchKeyAction(const GxInputDevice* actionState, int32_t step, int64_t elapsed) {
    return Dispatch(kKeyActionChannel,
                    [&](GxTaskBase* t) { return t->OnKeyAction(actionState, step, elapsed); });
}

// Uses the key-action channel, so a task that masks key actions gets no stick calls either.
int32_t GxTaskManage::DispatchDeviceStick(const GxInputStick* stick, int32_t device, int32_t stickIndex,
                                          int32_t step, int64_t elapsed) {
    return Dispatch(kKeyActionChannel, [&](GxTaskBase* t) {
        return t->OnDeviceStick(stick, device, stickIndex, step, elapsed);
    });
}

// Parents before children. Asks IsDead and not IsRunning, so paused tasks and their children are
// told as well. The hook is copied at each level and must not keep state of its own; the ones
// below capture just a number.
template <typename Hook>
void GxTaskManage::NotifyWalk(GxTaskBase* chain, Hook hook) {
    for (GxTaskBase* task = chain; task; task = task->GetNextSibling()) {
        if (!task->IsDead()) {
            hook(task);
            // The first child is read after the hook, so a child that the hook creates is notified
            // in this same walk.
            NotifyWalk(task->GetFirstChild(), hook);
        }
        if (task->GetControlFlags() & kGxTaskCtrlWalkEnd) return;
    }
}

void GxTaskManage::NotifySequenceEnterWalk(GxTaskBase* chain, int32_t workIndex) {
    NotifyWalk(chain, [=](GxTaskBase* t) { t->OnSequenceEnter(workIndex); });
}

void GxTaskManage::NotifySequenceStartWalk(GxTaskBase* chain, int32_t workIndex) {
    NotifyWalk(chain, [=](GxTaskBase* t) { t->OnSequenceStart(workIndex); });
}

// The index is the worker's own when a scene is replaced, and -1 when its worker is emptied by a
// reset or by Stop.
void GxTaskManage::NotifySequenceLeaveWalk(GxTaskBase* chain, int32_t workIndex) {
    NotifyWalk(chain, [=](GxTaskBase* t) { t->OnSequenceLeave(workIndex); });
}

// Parents first: for A with child a1, followed by sibling B, the order is A, a1, B. The two bits
// choose the phase, so the normal and the prepare walk share these stops.
template <typename Call>
void GxTaskManage::UpdateWalkWith(GxTaskBase* chain, uint32_t skipBit, uint32_t childrenBit, Call& call) {
    for (GxTaskBase* task = chain; task; task = task->GetNextSibling()) {
        if (task->IsRunning() && !(task->GetControlFlags() & skipBit)) {
            // The stop is a member and stays set, so the outer levels of the recursion and the
            // later walks of UpdateAll end at their next eligible task as well. It holds until it
            // is cleared from outside.
            if (m_UpdateStop) return;
            call(task);
            // Tested again so that a task which sets the stop in its own update also spares its
            // children.
            if (m_UpdateStop) return;
            // Read after the call, so a task can switch its children off or on in its own update
            // with effect in the same step.
            if (!(task->GetControlFlags() & childrenBit)) {
                UpdateWalkWith(task->GetFirstChild(), skipBit, childrenBit, call);
            }
            // Comes after the children, so a task that sets this flag still has its subtree
            // updated; only the siblings behind it are spared, and the levels above go on.
            // ReapDeadTasks clears the flag again.
            if (task->GetControlFlags() & kGxTaskCtrlUpdateSiblingsStop) return;
        }
        if (task->GetControlFlags() & kGxTaskCtrlWalkEnd) return;
    }
}

void GxTaskManage::UpdateWalk(GxTaskBase* chain, int32_t step, int64_t elapsed) {
    auto call = [=](GxTaskBase* t) { t->Update(step, elapsed); };
    UpdateWalkWith(chain, kGxTaskCtrlNoUpdate, kGxTaskCtrlNoUpdateChildren, call);
}

// Has its own pair of flags, so a task can sit out the prepare phase and still be updated in the
// main phase, or the reverse.
void GxTaskManage::UpdatePrepareWalk(GxTaskBase* chain, int32_t step, int64_t elapsed) {
    auto call = [=](GxTaskBase* t) { t->UpdatePrepare(step, elapsed); };
    UpdateWalkWith(chain, kGxTaskCtrlNoUpdatePrepare, kGxTaskCtrlNoUpdatePrepareChildren, call);
}

// The same shape as the update walks without their stops: nothing reads the
// update stop or the sibling stop here.
void GxTaskManage::SubmitDrawSubtreeWalk(GxTaskBase* chain, int32_t step, int64_t elapsed) {
    for (GxTaskBase* task = chain; task; task = task->GetNextSibling()) {
        // Calls that stop updates do not reach this walk, so a task spared by them is still drawn.
        if (task->IsRunning() && !(task->GetControlFlags() & kGxTaskCtrlNoSubmitDraw)) {
            task->SubmitDraw(step, elapsed);
            if (!(task->GetControlFlags() & kGxTaskCtrlNoSubmitDrawChildren)) {
                SubmitDrawSubtreeWalk(task->GetFirstChild(), step, elapsed);
            }
        }
        if (task->GetControlFlags() & kGxTaskCtrlWalkEnd) return;
    }
}

// Worker 1, worker 0, then the system task, which comes last here although it is first for input.
// The first input lock holds back all three.
void GxTaskManage::UpdateAll(int32_t step, int64_t elapsed) {
    if (m_InputLocks[0]) return;
    for (int32_t i = kSeqWorkerCount - 1; i >= 0; --i) {
        const GxSeqWorker& worker = m_Workers[i];
        if (!worker.m_Current) continue;
        // Chosen once per worker before its walk: a scene that starts its main phase during the
        // prepare walk gets its first Update in the next call. m_Active is not asked, so a scene
        // with a change waiting is updated until the change is applied.
        if (worker.m_MainStarted) {
            UpdateWalk(worker.m_Current, step, elapsed);
        } else {
            UpdatePrepareWalk(worker.m_Current, step, elapsed);
        }
    }
    UpdateWalk(m_SystemTask, step, elapsed);
}

// The tasks the next update walks visit, as far as they can be known between
// two frames: the per-step stops are left out, so a task they may spare is
// asked too.
template <typename Call>
void GxTaskManage::SleepWalk(GxTaskBase* chain, Call& call) {
    for (GxTaskBase* task = chain; task; task = task->GetNextSibling()) {
        if (task->IsRunning() && !(task->GetControlFlags() & kGxTaskCtrlNoUpdate)) {
            call(task);
            if (!(task->GetControlFlags() & kGxTaskCtrlNoUpdateChildren))
                SleepWalk(task->GetFirstChild(), call);
        }
        if (task->GetControlFlags() & kGxTaskCtrlWalkEnd) return;
    }
}

// Keeps the smallest answer: tasks that answer 50000 and 20000, both below the starting value,
// give 20000. If no task is visited the result is kGxTaskWakeOnInput.
int64_t GxTaskManage::GetNextWake(int64_t frameUs) {
    if (m_InputLocks[0] || IsSequenceChangePending()) return kGxTaskWakeEveryFrame;
    int64_t wake = kGxTaskWakeOnInput;
    auto ask = [&](GxTaskBase* t) { wake = std::min(wake, t->GetNextWake(frameUs)); };
    for (const GxSeqWorker& worker : m_Workers) {
        if (!worker.m_Current) continue;
        // SleepWalk goes by the flags of the normal update, which say nothing about the prepare
        // walk this scene would get.
        if (!worker.m_MainStarted) return kGxTaskWakeEveryFrame;
        SleepWalk(worker.m_Current, ask);
    }
    SleepWalk(m_SystemTask, ask);
    return wake;
}

// The walk cannot be broken off, so the test of found keeps the first hit and spares the later
// tasks the question. The locks, waiting changes and the prepare phase are not looked at, so the
// result can be null while GetNextWake asks for every frame.
GxTaskBase* GxTaskManage::FindAwakeTask(int64_t frameUs) {
    GxTaskBase* found = nullptr;
    auto ask = [&](GxTaskBase* t) {
        if (!found && t->GetNextWake(frameUs) == kGxTaskWakeEveryFrame) found = t;
    };
    for (const GxSeqWorker& worker : m_Workers) SleepWalk(worker.m_Current, ask);
    SleepWalk(m_SystemTask, ask);
    return found;
}

// Goes in the order of UpdateAll, so tasks learn of the missed frames in the order in which they
// would have been updated.
void GxTaskManage::OnFramesSlept(int32_t frames, int32_t steps, int64_t us) {
    auto tell = [=](GxTaskBase* t) { t->OnFramesSlept(frames, steps, us); };
    for (int32_t i = kSeqWorkerCount - 1; i >= 0; --i) {
        SleepWalk(m_Workers[i].m_Current, tell);
    }
    SleepWalk(m_SystemTask, tell);
}

// Looks at neither the locks nor m_MainStarted, so a scene is submitted in its prepare phase too.
// An empty worker passes null, which ends the walk at once.
void GxTaskManage::SubmitDrawAll(int32_t step, int64_t elapsed) {
    for (int32_t i = kSeqWorkerCount - 1; i >= 0; --i) {
        SubmitDrawSubtreeWalk(m_Workers[i].m_Current, step, elapsed);
    }
    SubmitDrawSubtreeWalk(m_SystemTask, step, elapsed);
}

// Does not heed kGxTaskCtrlWalkEnd, so the whole chain is covered, scenes that are not current
// included.
int32_t GxTaskManage::ReapDeadTasks(GxTaskBase* chain) {
    GxTaskBase* task = chain;
    while (task) {
        // Taken before anything of this task is deleted.
        GxTaskBase* next = task->GetNextSibling();
        // Done for living tasks as well: this is what limits a sibling stop to the time until the
        // next reaping.
        task->ClearControlFlags(kGxTaskCtrlUpdateSiblingsStop);
        // Children go first, so the child count below is already the one after their removal. A
        // dead task stays while it has any child left.
        ReapDeadTasks(task->GetFirstChild());
        if (task->IsDead() && task->GetChildCount() == 0) {
            // The delay counts passes in which the task is dead and childless. With a delay of 2
            // the first pass lowers it to 1, the second to 0, and the third deletes the task.
            if (task->GetDeleteDelay() <= 0) {
                delete task;
            } else {
                task->DecrementDeleteDelay();
            }
        }
        task = next;
    }
    // The manager's total and not the number removed; the results of the inner calls are therefore
    // ignored.
    return m_TaskCount;
}
