/*
 * Checks, entry by entry, in which order GxTaskManage visits a task tree and which tasks it passes
 * over. The recording tasks of a WalkTree write "name.event" into one shared journal; a test
 * empties it with Take, triggers a dispatch or walk, and compares the next Take with an exact
 * list, so a missing, extra or reordered visit fails. Two row tables cover masks, locks and
 * control flags, and the fixture tests after them change the tree or its scenes in the middle of a
 * walk or reap dead tasks. The wake tests at the end use no journal and ask a manager or a task
 * directly when it next needs a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/task_manage.h"
#include "core/ui_event.h"
#include "support/core/task_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// root
//   sys            the system task (a scene)
//   S1 - C         current in worker 1 (only where a test makes it so)
//   S0 - A - A1
//          - A2
//      - B         current in worker 0
struct WalkTree {
    // The order of creation is the order of siblings, and the expected lists depend on it: A
    // before B, A1 before A2. S1 and C exist from the start but stay out of every dispatch until
    // S1 is made current in worker 1.
    WalkTree() {
        root = new GxTaskBase(&manager);
        sys = new GxRecSeq(journal, "sys", root, u"SeqSystem");
        S1 = new GxRecSeq(journal, "S1", root, u"SeqOne");
        C = new GxRecTask(journal, "C", S1, nullptr, nullptr, 0);
        S0 = new GxRecSeq(journal, "S0", root, u"SeqZero");
        A = new GxRecFolder(journal, "A", S0, nullptr, nullptr, 0);
        A1 = new GxRecTask(journal, "A1", A, nullptr, nullptr, 0);
        A2 = new GxRecTask(journal, "A2", A, nullptr, nullptr, 0);
        B = new GxRecTask(journal, "B", S0, nullptr, nullptr, 0);
        manager.SetSystemTask(sys);
        MakeCurrent(0, S0);
    }

    // ChangeSequence only files the request; the scene becomes current when the pending changes
    // are applied. With started false the worker stays in its prepare phase. The final Take throws
    // away what the change itself recorded, so a test starts with an empty journal.
    void MakeCurrent(int32_t worker, GxSeqBase* scene, bool started = true) {
        EXPECT_TRUE(manager.ChangeSequence(worker, scene, 0, 0));
        manager.ApplyPendingSequences();
        if (started) manager.SetSeqMainStarted(worker);
        journal.Take();
    }

    // Returns 0 when no handler took the click, otherwise the value of the handler that did.
    int32_t Click() { return manager.DispatchMouseLeftDown(GxVector2(10, 20), 0); }

    // Declared before the manager and therefore destroyed after it, because the tasks hold on to
    // this journal.
    GxTaskJournal journal;
    GxTaskManage manager{nullptr};
    GxTaskBase* root;
    GxRecSeq* sys;
    GxRecSeq* S1;
    GxRecTask* C;
    GxRecSeq* S0;
    GxRecFolder* A;
    GxRecTask* A1;
    GxRecTask* A2;
    GxRecTask* B;
};

class GxTaskWalkTest : public testing::Test {
protected:
    // Declared before the tree, so it is in place while the tree is built and goes away after it.
    GxTaskErrorLog m_Log;
    WalkTree t;
};

// One input case: change a fresh tree, send one event, then compare the return value and the
// visits.
struct InputRow {
    const char* name;
    // Null when the row uses the tree as built; the loop tests for that before calling it.
    std::function<void(WalkTree&)> setup;
    std::function<int32_t(GxTaskManage&)> send;
    int32_t result;
    Calls calls;
};

// This and the four senders below bring dispatchers with different parameters to one signature, so
// that a row can name its channel as plain data.
int32_t SendClick(GxTaskManage& m) {
    return m.DispatchMouseLeftDown(GxVector2(1, 2), 0);
}
int32_t SendKey(GxTaskManage& m) {
    return m.OnKeyDown(0x41, 0);
}
int32_t SendAction(GxTaskManage& m) {
    return m.DispatchKeyAction(nullptr, 0, 16000);
}
int32_t SendStick(GxTaskManage& m) {
    return m.DispatchDeviceStick(nullptr, 2, 0, 0, 16000);
}
int32_t SendActivate(GxTaskManage& m) {
    return m.OnWindowActivate();
}

// The system task comes first, then worker 0's scene with children before their parent: A1 and A2
// before A, A and B before S0. It has to stay above the table, whose rows copy it during
// initialisation, which runs from top to bottom.
const Calls kFullClick = {"sys.Click", "A1.Click", "A2.Click", "A.Click", "B.Click", "S0.Click"};

// Masks and flags are put on A because it has both children and a later sibling, so one list shows
// whether A, its subtree and B were reached. For example, A2 consuming with 5 leaves sys, A1 and
// A2 in the journal and returns 5; A, B and S0 are never asked.
const InputRow kInputRows[] = {
    {"children first, siblings in order", nullptr, SendClick, 0, kFullClick},
    {"a consuming handler ends the walk",
     [](WalkTree& t) { t.A2->Consume("Click", 5); },
     SendClick,
     5,
     {"sys.Click", "A1.Click", "A2.Click"}},
    {"paused subtree hidden",
     [](WalkTree& t) { t.A->Pause(); },
     SendClick,
     0,
     {"sys.Click", "B.Click", "S0.Click"}},
    {"dead subtree hidden",
     [](WalkTree& t) { t.A->Kill(); },
     SendClick,
     0,
     {"sys.Click", "B.Click", "S0.Click"}},
    {"mouse mask hides task and subtree",
     [](WalkTree& t) { t.A->SetEventMask(kGxTaskEventMouse); },
     SendClick,
     0,
     {"sys.Click", "B.Click", "S0.Click"}},
    {"mouse children mask hides only the children",
     [](WalkTree& t) { t.A->SetEventMask(kGxTaskEventMouseChildren); },
     SendClick,
     0,
     {"sys.Click", "A.Click", "B.Click", "S0.Click"}},
    {"another channel's bits leave the mouse alone",
     [](WalkTree& t) { t.A->SetEventMask(kGxTaskEventKeyInputChildren | kGxTaskEventKeyAction); }, SendClick,
     0, kFullClick},
    {"walk-end flag ends the level after the task",
     [](WalkTree& t) { t.A->SetControlFlags(kGxTaskCtrlWalkEnd); },
     SendClick,
     0,
     {"sys.Click", "A1.Click", "A2.Click", "A.Click", "S0.Click"}},
    {"walk-end flag on a hidden task still ends the level",
     [](WalkTree& t) {
         // The flag is read even though A is paused. A, A1 and A2 are skipped as hidden and B is
         // cut off by the flag, but the parent S0 still gets its turn, since only A's level ends.
         t.A->SetControlFlags(kGxTaskCtrlWalkEnd);
         t.A->Pause();
     },
     SendClick,
     0,
     {"sys.Click", "S0.Click"}},
    {"an input lock stops the mouse", [](WalkTree& t) { t.manager.SetInputLock(1, true); }, SendClick, 0, {}},
    {"key input children mask",
     [](WalkTree& t) { t.A->SetEventMask(kGxTaskEventKeyInputChildren); },
     SendKey,
     0,
     {"sys.Key", "A.Key", "B.Key", "S0.Key"}},
    {"an input lock stops key input", [](WalkTree& t) { t.manager.SetInputLock(2, true); }, SendKey, 0, {}},
    {"key-action mask hides the subtree",
     [](WalkTree& t) { t.A->SetEventMask(kGxTaskEventKeyAction); },
     SendAction,
     0,
     {"sys.Action", "B.Action", "S0.Action"}},
    {"key actions have no children bit",
     [](WalkTree& t) { t.A->SetEventMask(kGxTaskEventMouseChildren); },
     SendAction,
     0,
     {"sys.Action", "A1.Action", "A2.Action", "A.Action", "B.Action", "S0.Action"}},
    {"sticks share the key-action mask and locks",
     [](WalkTree& t) { t.A->SetEventMask(kGxTaskEventKeyAction); },
     SendStick,
     0,
     {"sys.Stick", "B.Stick", "S0.Stick"}},
    {"an input lock stops key actions",
     [](WalkTree& t) { t.manager.SetInputLock(0, true); },
     SendAction,
     0,
     {}},
    {"window events ignore the locks",
     [](WalkTree& t) { t.manager.SetInputLock(0, true); },
     SendActivate,
     0,
     {"sys.Activate", "A1.Activate", "A2.Activate", "A.Activate", "B.Activate", "S0.Activate"}},
    {"window children mask",
     [](WalkTree& t) { t.A->SetEventMask(kGxTaskEventWindowChildren); },
     SendActivate,
     0,
     {"sys.Activate", "A.Activate", "B.Activate", "S0.Activate"}},
};

TEST(GxTaskInputWalkTest, OrderMasksAndLocks) {
    GxTaskErrorLog log;
    for (const InputRow& row : kInputRows) {
        // A new tree for each row, so that a kill, mask or lock of one row cannot reach the next.
        WalkTree tree;
        if (row.setup) row.setup(tree);
        // A setup may record something itself, as Kill does, and that must not count as part of
        // the dispatch.
        tree.journal.Take();
        EXPECT_EQ(row.send(tree.manager), row.result) << row.name;
        EXPECT_EQ(tree.journal.Take(), row.calls) << row.name;
    }
}

TEST_F(GxTaskWalkTest, DispatchGoesToSystemThenWorkerOneThenWorkerZero) {
    // With both workers filled the full order shows: system task, worker 1's scene, worker 0's
    // scene, each scene with its children first.
    t.MakeCurrent(1, t.S1);
    EXPECT_EQ(t.Click(), 0);
    EXPECT_EQ(t.journal.Take(), (Calls{"sys.Click", "C.Click", "S1.Click", "A1.Click", "A2.Click", "A.Click",
                                       "B.Click", "S0.Click"}));

    // The system task takes the event: no scene sees it.
    t.sys->Consume("Click");
    // Consume without a value answers 1.
    EXPECT_EQ(t.Click(), 1);
    EXPECT_EQ(t.journal.Take(), Calls{"sys.Click"});
    // A value of 0 means not consumed, so from here on clicks pass the system task again.
    t.sys->Consume("Click", 0);

    // A change asked for in a handler takes input from the outgoing scene at once.
    auto* next = new GxRecSeq(t.journal, "N", t.root, u"SeqNext");
    // The system handler runs before the scenes are walked, so C and S1 already drop out of this
    // same click although the change is only pending. Worker 0 has no change waiting and is walked
    // as usual.
    t.sys->OnCall("Click", [&] { t.manager.ChangeSequence(1, next, 0, 0); });
    t.Click();
    EXPECT_EQ(t.journal.Take(),
              (Calls{"sys.Click", "A1.Click", "A2.Click", "A.Click", "B.Click", "S0.Click"}));

    // No system task: the scenes still get the event.
    t.sys->OnCall("Click", nullptr);
    // Worker 1's change has still not been applied, so S1 and C are missing from this list too,
    // and worker 0's five tasks are left.
    t.manager.SetSystemTask(nullptr);
    t.Click();
    EXPECT_EQ(t.journal.Take(), (Calls{"A1.Click", "A2.Click", "A.Click", "B.Click", "S0.Click"}));
}

TEST_F(GxTaskWalkTest, PressDispatchersPassTheDoubleClickFlag) {
    t.manager.DispatchMouseLeftDouble(GxVector2(), 0);
    // The recorded name tells a double press from a single one, and sys is visited first, so
    // looking at the front entry is enough.
    EXPECT_EQ(t.journal.Take().front(), "sys.Double");
    t.manager.DispatchMouseLeftDown(GxVector2(), 0);
    EXPECT_EQ(t.journal.Take().front(), "sys.Click");
}

// One case for the walks that start at a scene: what is set on A, which walk runs and whom it
// visits.
struct UpdateRow {
    const char* name;
    uint32_t flagsOnA;
    bool pauseA;
    std::function<void(GxTaskManage&, GxTaskBase*)> walk;
    Calls calls;
};

// The three helpers start a walk at the given task, bypassing the workers, so neither the phase of
// a scene nor the system task plays a part.
void Update(GxTaskManage& m, GxTaskBase* s) {
    m.UpdateWalk(s, 0, 0);
}
void Prepare(GxTaskManage& m, GxTaskBase* s) {
    m.UpdatePrepareWalk(s, 0, 0);
}
void Submit(GxTaskManage& m, GxTaskBase* s) {
    m.SubmitDrawSubtreeWalk(s, 0, 0);
}

// These walks visit a parent before its children, the reverse of the input walk. The two ways to
// end a level differ: a sibling stop on A lets A1 and A2 run, drops B and has no effect while A is
// paused, whereas a walk end counts even on a paused A.
TEST_F(GxTaskWalkTest, UpdateWalksVisitParentsFirstAndObeyTheirFlags) {
    const UpdateRow rows[] = {
        {"parents first", 0, false, Update, {"S0.Update", "A.Update", "A1.Update", "A2.Update", "B.Update"}},
        {"skip subtree", kGxTaskCtrlNoUpdate, false, Update, {"S0.Update", "B.Update"}},
        {"task without children",
         kGxTaskCtrlNoUpdateChildren,
         false,
         Update,
         {"S0.Update", "A.Update", "B.Update"}},
        {"sibling stop",
         kGxTaskCtrlUpdateSiblingsStop,
         false,
         Update,
         {"S0.Update", "A.Update", "A1.Update", "A2.Update"}},
        {"sibling stop of a skipped task does nothing",
         kGxTaskCtrlUpdateSiblingsStop,
         true,
         Update,
         {"S0.Update", "B.Update"}},
        {"walk end of a skipped task ends the level", kGxTaskCtrlWalkEnd, true, Update, {"S0.Update"}},
        {"prepare flags leave the update alone",
         kGxTaskCtrlNoUpdatePrepare,
         false,
         Update,
         {"S0.Update", "A.Update", "A1.Update", "A2.Update", "B.Update"}},
        {"prepare walk skip", kGxTaskCtrlNoUpdatePrepare, false, Prepare, {"S0.Prepare", "B.Prepare"}},
        {"prepare walk without children",
         kGxTaskCtrlNoUpdatePrepareChildren,
         false,
         Prepare,
         {"S0.Prepare", "A.Prepare", "B.Prepare"}},
        {"prepare walk sibling stop",
         kGxTaskCtrlUpdateSiblingsStop,
         false,
         Prepare,
         {"S0.Prepare", "A.Prepare", "A1.Prepare", "A2.Prepare"}},
        {"submit skip", kGxTaskCtrlNoSubmitDraw, false, Submit, {"S0.Submit", "B.Submit"}},
        {"submit without children",
         kGxTaskCtrlNoSubmitDrawChildren,
         false,
         Submit,
         {"S0.Submit", "A.Submit", "B.Submit"}},
        {"submit ignores the sibling stop",
         kGxTaskCtrlUpdateSiblingsStop,
         false,
         Submit,
         {"S0.Submit", "A.Submit", "A1.Submit", "A2.Submit", "B.Submit"}},
        {"submit skips paused", 0, true, Submit, {"S0.Submit", "B.Submit"}},
    };
    for (const UpdateRow& row : rows) {
        // All rows share one tree, so every flag left by the row before is cleared first;
        // otherwise the flags would add up.
        t.A->ClearControlFlags(~0u);
        t.A->SetControlFlags(row.flagsOnA);
        // Set in both cases, since a row that does not pause A must also undo the pause of an
        // earlier row.
        t.A->SetGlobalState(row.pauseA ? kGxTaskPaused : kGxTaskRunning);
        row.walk(t.manager, t.S0);
        EXPECT_EQ(t.journal.Take(), row.calls) << row.name;
    }
}

TEST_F(GxTaskWalkTest, UpdateStopSetInsideAnUpdateEndsTheWalk) {
    // A1 is already being visited when it raises the stop, so it is the last entry: A2, its
    // sibling, and B, one level up, are both dropped.
    t.A1->OnCall("Update", [&] { t.manager.SetUpdateStop(true); });
    t.manager.UpdateWalk(t.S0, 0, 0);
    EXPECT_EQ(t.journal.Take(), (Calls{"S0.Update", "A.Update", "A1.Update"}));
    // The render submission does not read it.
    t.manager.SubmitDrawSubtreeWalk(t.S0, 0, 0);
    // Five entries are the whole scene: S0, A, A1, A2 and B.
    EXPECT_EQ(t.journal.Take().size(), 5u);
    t.manager.ClearStepFlags();
    EXPECT_FALSE(t.manager.GetUpdateStop());
}

TEST_F(GxTaskWalkTest, UpdateAllRunsWorkerOneThenZeroThenSystemByTheirPhase) {
    // Passing false keeps worker 1 in its prepare phase while worker 0 is already in its main
    // phase, so a single UpdateAll shows both kinds of walk.
    t.MakeCurrent(1, t.S1, false);
    t.manager.UpdateAll(0, 0);
    // Worker 1 has not started: its prepare walk, in which the scene starts its main phase.
    EXPECT_EQ(t.journal.Take(), (Calls{"S1.Prepare", "C.Prepare", "S0.Update", "A.Update", "A1.Update",
                                       "A2.Update", "B.Update", "sys.Update"}));
    // Set during the prepare walk just done, so the next UpdateAll gives worker 1 a normal update.
    EXPECT_TRUE(t.manager.GetSeqWorker(1)->m_MainStarted);
    t.manager.SubmitDrawAll(0, 0);
    EXPECT_EQ(t.journal.Take(), (Calls{"S1.Submit", "C.Submit", "S0.Submit", "A.Submit", "A1.Submit",
                                       "A2.Submit", "B.Submit", "sys.Submit"}));

    // The first input lock holds the whole update; the second does not.
    t.manager.SetInputLock(1, true);
    t.manager.UpdateAll(0, 0);
    // Eight entries are the full round: two from worker 1, five from worker 0 and the system task.
    EXPECT_EQ(t.journal.Take().size(), 8u);
    t.manager.SetInputLock(0, true);
    t.manager.UpdateAll(0, 0);
    // Nothing is recorded at all, so the first lock holds back the system task as well as the
    // scenes.
    EXPECT_TRUE(t.journal.Take().empty());
}

TEST_F(GxTaskWalkTest, AChangeAskedDuringAnUpdateTurnsTheOutgoingSceneToPrepareAtOnce) {
    t.MakeCurrent(1, t.S1);
    auto* next = new GxRecSeq(t.journal, "N", t.root, u"SeqNext");
    // C belongs to worker 1, which is updated before worker 0. The request therefore arrives
    // before S0 is walked, and S0 gets prepare calls instead of updates in the same round.
    t.C->OnCall("Update", [&] { t.manager.ChangeSequence(0, next, 0, 0); });
    t.manager.UpdateAll(0, 0);
    EXPECT_EQ(t.journal.Take(), (Calls{"S1.Update", "C.Update", "S0.Prepare", "A.Prepare", "A1.Prepare",
                                       "A2.Prepare", "B.Prepare", "sys.Update"}));
    // The outgoing scene's prepare update cannot start it again: the worker is not active.
    EXPECT_FALSE(t.manager.GetSeqWorker(0)->m_MainStarted);
    EXPECT_EQ(
        m_Log.Take(),
        std::vector<GxWString>{u"GxTaskManage::StartMain/シーケンスの準備ができていません seqworkindex=0\n"});
    // UpdateAll does not carry out the change; it waits for ApplyPendingSequences.
    EXPECT_TRUE(t.manager.IsSequenceChangePending());
}

TEST_F(GxTaskWalkTest, TasksAppendedOrKilledDuringAWalkAreVisitedOrSkipped) {
    GxRecTask* appended = nullptr;
    GxRecTask* grandchild = nullptr;
    // While A is being visited, N is added behind B and A3 behind A2. Both places still lie ahead
    // of the walk, so both tasks are updated in the same pass, while B, killed before its turn, is
    // not.
    t.A->OnCall("Update", [&] {
        appended = new GxRecTask(t.journal, "N", t.S0, nullptr, nullptr, 0);
        grandchild = new GxRecTask(t.journal, "A3", t.A, nullptr, nullptr, 0);
        t.B->Kill();
    });
    t.manager.UpdateWalk(t.S0, 0, 0);
    EXPECT_EQ(t.journal.Take(),
              (Calls{"S0.Update", "A.Update", "B.Kill", "A1.Update", "A2.Update", "A3.Update", "N.Update"}));
    t.A->OnCall("Update", nullptr);

    // A task killing itself during the input walk is still there for the rest of it.
    t.A1->OnCall("Click", [&] { t.A1->Kill(); });
    t.Click();
    EXPECT_EQ(t.journal.Take(), (Calls{"sys.Click", "A1.Click", "A1.Kill", "A2.Click", "A3.Click", "A.Click",
                                       "N.Click", "S0.Click"}));
    (void)appended;
    (void)grandchild;
}

TEST_F(GxTaskWalkTest, ReapingDeletesDeadLeavesAfterTheirDelay) {
    // The reap calls below return the number of tasks left, so each one is compared with this
    // starting count.
    const int32_t before = t.manager.GetTaskCount();
    t.B->OnCall("Update", [&] { t.B->Kill(); });
    t.manager.UpdateWalk(t.S0, 0, 0);
    EXPECT_EQ(t.S0->GetLastChild(), t.B);  // still in the tree for the rest of the step
    // The first pass only counts B's delete delay down from 1 to 0, so the number of tasks stays
    // the same; the second pass deletes B.
    EXPECT_EQ(t.manager.ReapDeadTasks(t.root), before);
    EXPECT_EQ(t.S0->GetLastChild(), t.B);
    EXPECT_EQ(t.B->GetDeleteDelay(), 0);
    EXPECT_EQ(t.manager.ReapDeadTasks(t.root), before - 1);
    EXPECT_EQ(t.S0->GetLastChild(), t.A);

    // A killed subtree with no delay goes leaf first in one walk.
    for (GxTaskBase* t :
         {static_cast<GxTaskBase*>(t.A), static_cast<GxTaskBase*>(t.A1), static_cast<GxTaskBase*>(t.A2)}) {
        // Inside the body t is the loop's task and hides the fixture's t, while the list in the
        // loop header still reads the fixture's.
        t->SetDeleteDelay(0);
    }
    t.A->Kill();
    t.journal.Take();
    // B went earlier and A, A1 and A2 go now, which makes four fewer than at the start.
    EXPECT_EQ(t.manager.ReapDeadTasks(t.root), before - 4);
    EXPECT_EQ(t.S0->GetFirstChild(), nullptr);
}

TEST_F(GxTaskWalkTest, ADeadParentWaitsForItsLiveChildAndReapingClearsTheSiblingStop) {
    t.A->SetDeleteDelay(0);
    t.A->Kill();
    // Created after A was killed, so the kill did not reach it: a live child under a dead parent.
    auto* late = new GxRecTask(t.journal, "late", t.A, nullptr, nullptr, 0);
    late->SetControlFlags(kGxTaskCtrlUpdateSiblingsStop);
    t.B->SetControlFlags(kGxTaskCtrlUpdateSiblingsStop);
    // Two passes, because A1 and A2 still have a delay of 1: the first counts it down, the second
    // deletes them. A has no delay of its own but stays for as long as late is its child.
    t.manager.ReapDeadTasks(t.root);
    t.manager.ReapDeadTasks(t.root);
    EXPECT_EQ(t.S0->GetFirstChild(), t.A);
    EXPECT_EQ(t.A->GetChildCount(), 1);
    EXPECT_FALSE(late->GetControlFlags() & kGxTaskCtrlUpdateSiblingsStop);
    EXPECT_FALSE(t.B->GetControlFlags() & kGxTaskCtrlUpdateSiblingsStop);
    late->SetDeleteDelay(0);
    late->Kill();
    // Now late and A both have no delay left, and since children go first, one pass removes the
    // two of them.
    t.manager.ReapDeadTasks(t.root);
    EXPECT_EQ(t.S0->GetFirstChild(), t.B);
}

TEST_F(GxTaskWalkTest, AReapedSceneOrSystemTaskLeavesNothingDangling) {
    t.MakeCurrent(1, t.S1);
    auto* next = new GxRecSeq(t.journal, "N", t.root, u"SeqNext");
    // next is only waiting for worker 0 and has never been current, so its removal has to clear
    // the pending slot rather than the current one.
    ASSERT_TRUE(t.manager.ChangeSequence(0, next, 0, 0));
    // C dies with S1. With a delay left it would stay, and S1 would have to wait for it beyond the
    // single pass below.
    t.C->SetDeleteDelay(0);
    for (GxSeqBase* scene :
         {static_cast<GxSeqBase*>(t.S1), static_cast<GxSeqBase*>(next), static_cast<GxSeqBase*>(t.sys)}) {
        scene->SetDeleteDelay(0);
        scene->Kill();
    }
    t.manager.ReapDeadTasks(t.root);
    t.journal.Take();
    EXPECT_EQ(t.manager.GetSystemTask(), nullptr);
    EXPECT_EQ(t.manager.GetSeqWorker(1)->m_Current, nullptr);
    EXPECT_EQ(t.manager.GetSeqWorker(1)->m_CurrentName, u"");
    EXPECT_EQ(t.manager.GetSeqWorker(0)->m_PendingSeq, nullptr);
    EXPECT_EQ(t.manager.FindTaskByName(u"SeqOne"), nullptr);

    // Every walk and the apply go on without them: worker 1 is empty, worker 0's
    // outgoing scene takes no input and runs its prepare hooks until the change.
    t.Click();
    t.manager.UpdateAll(0, 0);
    t.manager.SubmitDrawAll(0, 0);
    EXPECT_EQ(t.journal.Take(), (Calls{"S0.Prepare", "A.Prepare", "A1.Prepare", "A2.Prepare", "B.Prepare",
                                       "S0.Submit", "A.Submit", "A1.Submit", "A2.Submit", "B.Submit"}));
    // Drops what the prepare calls of the outgoing scene may have reported, as it is not the
    // subject here.
    m_Log.Take();
    // The change goes through although the scene it was meant for is gone: S0 leaves, the worker
    // ends up empty and S0 becomes the previous scene.
    t.manager.ApplyPendingSequences();
    EXPECT_EQ(t.journal.Take(), (Calls{"S0.Leave0", "A.Leave0", "A1.Leave0", "A2.Leave0", "B.Leave0"}));
    EXPECT_EQ(t.manager.GetSeqWorker(0)->m_Current, nullptr);
    EXPECT_EQ(t.manager.GetSeqWorker(0)->m_Previous, t.S0);

    // The previous scene of a slot is let go as well, and a new scene of the same name can be made current.
    t.S0->SetDeleteDelay(0);
    t.S0->Kill();
    // Each level waits out its own delay of 1 once its children are gone.
    for (int i = 0; i < 3; ++i) t.manager.ReapDeadTasks(t.root);
    EXPECT_EQ(t.manager.GetSeqWorker(0)->m_Previous, nullptr);
    auto* again = new GxRecSeq(t.journal, "S1b", t.root, u"SeqOne");
    EXPECT_TRUE(t.manager.ChangeSequence(1, again, 0, 0));
}

}  // namespace

namespace {

// Says when it next changes (a fixed wake) and counts the frames it slept through.
template <typename Base>
class WakeTask final : public Base {
public:
    // The wake time comes first and the rest goes to Base unchanged, so the same template wraps
    // scenes and plain tasks with their different constructors.
    template <typename... Args>
    explicit WakeTask(int64_t wake, Args&&... args) : Base(std::forward<Args>(args)...), m_Wake(wake) {}
    int64_t GetNextWake(int64_t /*frameUs*/) const override { return m_Wake; }
    void OnFramesSlept(int32_t frames, int32_t /*steps*/, int64_t /*us*/) override { m_Slept += frames; }
    int64_t m_Wake;
    int32_t m_Slept = 0;
};

}  // namespace

TEST(GxTaskWakeTest, TheTreeWakesAtItsEarliestTaskAndATaskThatCannotSayKeepsItAwake) {
    GxTaskManage manager{nullptr};
    auto* root = new GxTaskBase(&manager);
    auto* scene = new WakeTask<GxSeqBase>(kGxTaskWakeOnInput, root, u"SeqZero");
    // A real folder rather than a WakeTask, so its own answer takes part: it waits for input until
    // an event is left with it.
    auto* folder = new GxTaskFolder(scene, nullptr, nullptr, 0);
    auto* soon = new WakeTask<GxTaskBase>(5'000'000, folder, nullptr, nullptr, 0);
    auto* later = new WakeTask<GxTaskBase>(9'000'000, scene, nullptr, nullptr, 0);
    ASSERT_TRUE(manager.ChangeSequence(0, scene, 0, 0));
    manager.ApplyPendingSequences();
    EXPECT_EQ(manager.GetNextWake(1'000'000), kGxTaskWakeEveryFrame) << "a scene before its main phase";
    manager.SetSeqMainStarted(0);

    // Of input only, 5,000,000 and 9,000,000 the earliest time wins, even though soon sits one
    // level deeper than later.
    EXPECT_EQ(manager.GetNextWake(1'000'000), 5'000'000);
    manager.OnFramesSlept(3, 3, 50'000);
    EXPECT_EQ(soon->m_Slept, 3);
    EXPECT_EQ(later->m_Slept, 3);
    EXPECT_EQ(scene->m_Slept, 3);

    // Tasks the update walk passes over are not asked, nor told.
    soon->Pause();
    // With soon paused, the next earliest is later's 9,000,000; once that is flagged too, only the
    // scene and the folder answer, and both wait for input.
    EXPECT_EQ(manager.GetNextWake(1'000'000), 9'000'000);
    later->SetControlFlags(kGxTaskCtrlNoUpdate);
    EXPECT_EQ(manager.GetNextWake(1'000'000), kGxTaskWakeOnInput);
    manager.OnFramesSlept(2, 2, 30'000);
    EXPECT_EQ(soon->m_Slept, 3);
    EXPECT_EQ(later->m_Slept, 3);

    // A plain task cannot say; a folder with an event waiting changes next frame.
    auto* plain = new GxTaskBase(folder, nullptr, nullptr, 0);
    EXPECT_EQ(manager.GetNextWake(1'000'000), kGxTaskWakeEveryFrame);
    // Names the task that keeps the tree awake, or null when there is none, as two lines further
    // down.
    EXPECT_EQ(manager.FindAwakeTask(1'000'000), plain);
    plain->SetControlFlags(kGxTaskCtrlNoUpdate);
    EXPECT_EQ(manager.FindAwakeTask(1'000'000), nullptr);
    EXPECT_EQ(manager.GetNextWake(1'000'000), kGxTaskWakeOnInput);
    // Makes the folder take the event, which the assert below confirms before the wake is checked.
    folder->SetAcceptUIEventFlag(true);
    GxUIEvent event;
    event.Init(nullptr, kUIEventActionEnd, 0);
    ASSERT_EQ(folder->OnUIEvent(nullptr, &event), 1);
    EXPECT_EQ(manager.GetNextWake(1'000'000), kGxTaskWakeEveryFrame);
}

TEST(GxTaskWakeTest, AClassDerivedFromAStillOneDoesNotInheritItsAnswer) {
    GxTaskManage manager{nullptr};
    auto* root = new GxTaskBase(&manager);
    // A folder subclass that might change by itself in its own update.
    class Derived final : public GxTaskFolder {
    public:
        using GxTaskFolder::GxTaskFolder;
    };
    const auto* folder = new GxTaskFolder(root, nullptr, nullptr, 0);
    EXPECT_EQ(folder->GetNextWake(0), kGxTaskWakeOnInput);
    // Derived overrides nothing, yet it answers differently: the folder's calm answer holds for
    // exactly that class, and a subclass must give its own to be allowed to sleep.
    const auto* derived = new Derived(root, nullptr, nullptr, 0);
    EXPECT_EQ(derived->GetNextWake(0), kGxTaskWakeEveryFrame);
}
