/*
 * Checks how a GxTaskManage refuses, stores, applies and cancels scene changes in its two workers.
 * Most tests build a SceneSet, bring scenes in with MakeCurrent, ask for a change and then compare
 * the journal, where the recording tasks write their calls as name, hook and work index
 * ("X.Leave1"). Requests only fill the pending half of a worker, so a test must call
 * ApplyPendingSequences or CancelPendingSequences before it can expect a leave or an enter. The
 * journal is emptied by Take, which is why tests take it once after the set-up and again after the
 * step they examine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/task_manage.h"
#include "graphics/image_prefetch.h"
#include "graphics/shader_factory.h"
#include "platform/gpu/gpu_effect.h"
#include "support/core/task_test_fixture.h"
#include "support/platform/gpu_test_device.h"

namespace {

using Calls = std::vector<std::string>;
using Lines = std::vector<GxWString>;

// Scenes X, Y and Z under the root, each with one child (x, y, z).
struct SceneSet {
    // Nothing here is deleted by hand: the tasks hang from the root, and the manager's destructor
    // deletes the root's chain. The scenes are siblings in the order X, Y, Z, so a walk that ran
    // on past its scene would show up in the journal as calls of the next one.
    SceneSet() {
        root = new GxTaskBase(&manager);
        X = new GxRecSeq(journal, "X", root, u"SeqX");
        new GxRecTask(journal, "x", X, nullptr, nullptr, 0);
        Y = new GxRecSeq(journal, "Y", root, u"SeqY");
        new GxRecTask(journal, "y", Y, nullptr, nullptr, 0);
        Z = new GxRecSeq(journal, "Z", root, u"SeqZ");
        new GxRecTask(journal, "z", Z, nullptr, nullptr, 0);
    }
    // Applies whatever is pending in both workers, not just this one, and throws the journal away
    // so that the caller's next Take holds only later calls.
    void MakeCurrent(int32_t worker, GxSeqBase* scene) {
        EXPECT_TRUE(manager.ChangeSequence(worker, scene, 0, 0));
        manager.ApplyPendingSequences();
        journal.Take();
    }
    // Dereferences without a check, and GetSeqWorker gives null for other indices, so i must be 0
    // or 1.
    const GxSeqWorker& Worker(int32_t i) const { return *manager.GetSeqWorker(i); }

    // Must stay declared before the manager: members are destroyed in reverse order, so the tasks,
    // which were handed this journal, are deleted by the manager while it still exists.
    GxTaskJournal journal;
    GxTaskManage manager{nullptr};
    GxTaskBase* root;
    GxRecSeq* X;
    GxRecSeq* Y;
    GxRecSeq* Z;
};

struct RefusalRow {
    const char* name;
    // Runs on a fresh SceneSet and may prepare it first; only the result of its last request is
    // returned.
    std::function<bool(SceneSet&)> request;
    bool accepted;
    Lines log;
};

// The log column lists the exact lines in order, those of the row's own set-up included. A null
// sequence is refused without a line.
const RefusalRow kRefusals[] = {
    {"null sequence", [](SceneSet& s) { return s.manager.ChangeSequence(0, nullptr, 0, 0); }, false, {}},
    {"worker index 2",
     [](SceneSet& s) { return s.manager.ChangeSequence(2, s.X, 0, 0); },
     false,
     {u"指定されたワーカーインデックスでは実行できませんありません(SeqX:seqworkindex=2)\n"}},
    {"worker index -1",
     [](SceneSet& s) { return s.manager.ChangeSequence(-1, s.X, 0, 0); },
     false,
     {u"指定されたワーカーインデックスでは実行できませんありません(SeqX:seqworkindex=-1)\n"}},
    {"not a scene",
     [](SceneSet& s) {
         // A folder is a task but not a scene, and ChangeSequence takes any GxTaskBase, so this
         // can only be refused at run time.
         auto* folder = new GxTaskFolder(s.root, u"Plain", nullptr, 0);
         return s.manager.ChangeSequence(0, folder, 0, 0);
     },
     false,
     {u"指定されたタスクはシーケンスタスクではありません(Plain)\n"}},
    {"current in the other worker",
     [](SceneSet& s) {
         // The line names the worker that holds the scene (1), not the one asked for (0).
         s.MakeCurrent(1, s.X);
         return s.manager.ChangeSequence(0, s.X, 0, 0);
     },
     false,
     {u"既に実行中のシーケンスに遷移することはできません(SeqX:seqworkindex=1)\n"}},
    {"the worker's current name",
     [](SceneSet& s) {
         // The twin is a different object from X, so comparing pointers would let it through; the
         // refusal has to come from the name the worker keeps in m_CurrentName.
         s.MakeCurrent(0, s.X);
         auto* twin = new GxSeqBase(s.root, u"SeqX");  // its registration is refused, the name stays
         return s.manager.ChangeSequence(0, twin, 0, 0);
     },
     false,
     {u"GxTaskManage::RegisterTaskName/TaskName重複を検出 (SeqX)\n",
      u"Can not change the same sequence(SeqX)\n"}},
    {"by a name nobody carries",
     [](SceneSet& s) { return s.manager.ChangeSequenceByName(0, u"SeqNone", 0, 0); },
     false,
     {u"遷移先のシーケンスが見つかりません(SeqNone)\n"}},
    {"by an empty name string",
     [](SceneSet& s) { return s.manager.ChangeSequenceByNameString(0, u"", 0); },
     false,
     {u"名前のないタスクは遷移先のシーケンスに指定できません\n"}},
    {"by a name string nobody carries",
     [](SceneSet& s) { return s.manager.ChangeSequenceByNameString(0, u"SeqNone", 0); },
     false,
     {u"遷移先のシーケンスが見つかりません(SeqNone)\n"}},
    {"by name", [](SceneSet& s) { return s.manager.ChangeSequenceByName(1, u"SeqY", 3, 4); }, true, {}},
    {"a scene already asked for in the same worker",
     [](SceneSet& s) {
         // Y is only pending here, not current, so asking again is no change to the same scene and
         // is accepted silently.
         s.manager.ChangeSequence(0, s.Y, 0, 0);
         return s.manager.ChangeSequence(0, s.Y, 0, 0);
     },
     true,
     {}},
};

TEST(GxChangeSequenceTest, RefusalsLeaveTheWorkersAsTheyWere) {
    for (const RefusalRow& row : kRefusals) {
        // Declared before the scene set so that lines written while the scenes are built are
        // caught too.
        GxTaskErrorLog log;
        SceneSet s;
        // Kept in a variable because the request must have run before the log is taken and the
        // pending state is read.
        const bool accepted = row.request(s);
        EXPECT_EQ(accepted, row.accepted) << row.name;
        EXPECT_EQ(log.Take(), row.log) << row.name;
        // Rows that first make a scene current have applied that change already, so a pending
        // change here could come only from the refused request.
        if (!accepted) {
            EXPECT_FALSE(s.manager.IsSequenceChangePending()) << row.name;
        }
    }
}

// This overload has no first parameter, so the worker must receive 0 there and the 9 as the second
// value. The pending fields are read before any apply, which would move them to the current ones.
TEST(GxChangeSequenceTest, ByNameStringPassesZeroAndTheSecondValue) {
    SceneSet s;
    ASSERT_TRUE(s.manager.ChangeSequenceByNameString(1, u"SeqZ", 9));
    EXPECT_EQ(s.Worker(1).m_PendingSeq, s.Z);
    EXPECT_EQ(s.Worker(1).m_PendingName, u"SeqZ");
    EXPECT_EQ(s.Worker(1).m_PendingParam0, 0);
    EXPECT_EQ(s.Worker(1).m_PendingParam1, 9);
}

// The requests are made for worker 0 first, yet worker 1 is served first, so the order comes from
// the apply and not from the requests.
TEST(GxApplySequencesTest, WorkerOneThenZeroLeaveEnterAndStart) {
    GxTaskErrorLog log;
    SceneSet s;
    auto* w = new GxRecSeq(s.journal, "W", s.root, u"SeqW");
    s.MakeCurrent(1, s.X);
    s.MakeCurrent(0, s.Y);
    ASSERT_TRUE(s.manager.ChangeSequence(0, s.Z, 5, 6));
    ASSERT_TRUE(s.manager.ChangeSequence(1, w, 7, 8));
    // The request itself clears m_Active, so the outgoing scene takes no more input although it
    // stays current until the apply.
    EXPECT_FALSE(s.Worker(0).m_Active);
    EXPECT_TRUE(s.manager.IsSequenceChangePending());
    EXPECT_TRUE(s.journal.calls.empty());  // nothing happens before the apply

    s.manager.ApplyPendingSequences();
    // Worker 1 is finished before worker 0 begins. Within a worker each walk covers the whole
    // subtree before the next starts: Z and z are both entered before Z is started. W has no
    // child, hence its single lines.
    EXPECT_EQ(s.journal.Take(),
              (Calls{"X.Leave1", "x.Leave1", "W.Enter1", "W.Start1",  //
                     "Y.Leave0", "y.Leave0", "Z.Enter0", "z.Enter0", "Z.Start0", "z.Start0"}));
    // A scene that was left carries -1 again, the same value as one that never ran.
    EXPECT_EQ(s.X->GetSeqWorkIndex(), -1);
    EXPECT_EQ(s.Y->GetSeqWorkIndex(), -1);
    EXPECT_EQ(w->GetSeqWorkIndex(), 1);
    EXPECT_EQ(s.Z->GetSeqWorkIndex(), 0);
    const GxSeqWorker& zero = s.Worker(0);
    EXPECT_EQ(zero.m_Current, s.Z);
    EXPECT_EQ(zero.m_CurrentName, u"SeqZ");
    EXPECT_EQ(zero.m_CurrentParam0, 5);
    EXPECT_EQ(zero.m_CurrentParam1, 6);
    EXPECT_EQ(zero.m_Previous, s.Y);
    EXPECT_EQ(zero.m_PreviousName, u"SeqY");
    EXPECT_EQ(zero.m_PendingSeq, nullptr);
    EXPECT_EQ(zero.m_PendingName, u"");
    EXPECT_TRUE(zero.m_Active);
    EXPECT_TRUE(zero.m_Entered);
    EXPECT_FALSE(zero.m_Pending);
    // A newly entered scene begins in its prepare phase, so the first UpdateAll below takes the
    // prepare walk and only the second one calls Update.
    EXPECT_FALSE(zero.m_MainStarted);
    EXPECT_EQ(s.Worker(1).m_CurrentParam1, 8);
    EXPECT_FALSE(s.manager.IsSequenceChangePending());

    // A dead task of the scene hears nothing; the first prepare update starts the main phase.
    s.manager.UpdateAll(0, 0);
    EXPECT_TRUE(s.Worker(0).m_MainStarted);
    s.journal.Take();
    s.manager.UpdateAll(0, 0);
    EXPECT_EQ(s.journal.Take(), (Calls{"W.Update", "Z.Update", "z.Update"}));
    EXPECT_TRUE(log.Take().empty());
}

// The effects' pool keeps the last texture set under each name, which would
// keep a texture alive after its scene let it go; the main scene's change
// lets go of them, a change in another worker does not.
TEST(GxApplySequencesTest, TheMainSceneChangeLetsGoOfTheEffectPoolsTextures) {
    auto test = GxGpuTestDevice::Create(16, 16);
    ASSERT_NE(test, nullptr);
    GxGpuRef<GxGpuTexture> texture;
    ASSERT_EQ(kGxGpuOk, test->Device().CreateTexture(4, 4, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed,
                                                     texture.Out()));
    // Creates the pool used on the next line; GxShaderTerm at the end is its counterpart.
    ASSERT_EQ(kGxGpuOk, GxShaderInit());
    GxGetShaderEffectPool()->SetTexture("Texture0", texture.Get());
    // Counted after SetTexture, so it includes the pool's own reference; that is the one missing
    // in held - 1 below.
    const uint32_t held = texture->GetRefCount();
    SceneSet s;
    s.MakeCurrent(1, s.Y);
    EXPECT_EQ(GxGetShaderEffectPool()->GetTexture("Texture0"), texture.Get());
    s.MakeCurrent(0, s.X);
    EXPECT_EQ(GxGetShaderEffectPool()->GetTexture("Texture0"), nullptr);
    EXPECT_EQ(texture->GetRefCount(), held - 1) << "the pool's reference went";
    GxShaderTerm();
}

// X is left once and Y neither entered nor left: the second request overwrites the first, and its
// parameter 2 arrives instead of 1.
TEST(GxApplySequencesTest, TheLastRequestOfAPassWins) {
    SceneSet s;
    s.MakeCurrent(0, s.X);
    ASSERT_TRUE(s.manager.ChangeSequence(0, s.Y, 1, 0));
    ASSERT_TRUE(s.manager.ChangeSequence(0, s.Z, 2, 0));
    s.manager.ApplyPendingSequences();
    EXPECT_EQ(s.journal.Take(),
              (Calls{"X.Leave0", "x.Leave0", "Z.Enter0", "z.Enter0", "Z.Start0", "z.Start0"}));
    EXPECT_EQ(s.Worker(0).m_CurrentParam0, 2);
}

TEST(GxApplySequencesTest, ARequestDuringTheLeaveWalkReplacesTheTarget) {
    GxTaskErrorLog log;
    SceneSet s;
    s.MakeCurrent(0, s.X);
    // Runs inside the apply, after Y was chosen but before anything of Y was entered. The apply
    // must therefore read its target after the leave walk; reading it earlier would enter Y.
    s.X->OnCall("Leave0", [&] { EXPECT_TRUE(s.manager.ChangeSequence(0, s.Z, 0, 0)); });
    ASSERT_TRUE(s.manager.ChangeSequence(0, s.Y, 0, 0));
    s.manager.ApplyPendingSequences();
    EXPECT_EQ(s.Worker(0).m_Current, s.Z);
    EXPECT_EQ(s.Y->GetSeqWorkIndex(), -1);
    EXPECT_FALSE(s.manager.IsSequenceChangePending());
    EXPECT_EQ(s.journal.Take(),
              (Calls{"X.Leave0", "x.Leave0", "Z.Enter0", "z.Enter0", "Z.Start0", "z.Start0"}));
    EXPECT_TRUE(log.Take().empty());
}

// Once entering has begun the target is fixed, so the new request stays pending and Y remains
// current for one pass. m_Active stays false, since a change is already waiting.
TEST(GxApplySequencesTest, ARequestDuringTheEnterWalkWaitsForTheNextPass) {
    SceneSet s;
    s.Y->OnCall("Enter0", [&] { EXPECT_TRUE(s.manager.ChangeSequence(0, s.Z, 0, 0)); });
    ASSERT_TRUE(s.manager.ChangeSequence(0, s.Y, 0, 0));
    s.manager.ApplyPendingSequences();
    EXPECT_EQ(s.Worker(0).m_Current, s.Y);
    EXPECT_TRUE(s.Worker(0).m_Pending);
    EXPECT_FALSE(s.Worker(0).m_Active);
    s.journal.Take();
    s.manager.ApplyPendingSequences();
    EXPECT_EQ(s.Worker(0).m_Current, s.Z);
    // Y is left in full although it never became active, so each entered scene still gets its
    // leave call when it is replaced.
    EXPECT_EQ(s.journal.Take(),
              (Calls{"Y.Leave0", "y.Leave0", "Z.Enter0", "z.Enter0", "Z.Start0", "z.Start0"}));
}

// Pictures a scene had decoded ahead for its entry but did not load there are
// not held past the entry (nor are their workers' results).
TEST(GxApplySequencesTest, PicturesDecodedAheadThatTheEntryLeftAreDropped) {
    SceneSet s;
    GxImagePrefetch& prefetch = GxGetImagePrefetch();
    // The hook sees both names held, which shows that the drop happens after the enter walk and
    // not before it.
    s.Y->OnCall("Enter0", [&] {
        prefetch.Prefetch({u"never_loaded.png", u"nor_this.png"});
        EXPECT_EQ(prefetch.GetHeldCount(), 2u);
    });
    ASSERT_TRUE(s.manager.ChangeSequence(0, s.Y, 0, 0));
    s.manager.ApplyPendingSequences();
    EXPECT_EQ(s.Worker(0).m_Current, s.Y);
    EXPECT_EQ(prefetch.GetHeldCount(), 0u);
    // The prefetch object is reached through a global function and not owned by the set, so its
    // workers are ended here rather than left to later tests.
    prefetch.Stop();
    EXPECT_FALSE(prefetch.HasWorkers());
}

// A scene replacing the current one is asked to prepare its entry when the
// change is asked for; a worker's first scene and a refused change are not.
TEST(GxApplySequencesTest, AReplacingSceneIsPreparedWhenAskedForButNotTheFirst) {
    // Counts the calls itself because PrepareEntry is to be seen at the moment of the request,
    // apart from the journal's enter and leave lines.
    struct PreparedSeq : GxRecSeq {
        using GxRecSeq::GxRecSeq;
        void PrepareEntry() override { ++prepared; }
        int prepared = 0;
    };
    GxTaskErrorLog log;
    SceneSet s;
    auto* p = new PreparedSeq(s.journal, "P", s.root, u"SeqP");
    s.MakeCurrent(0, p);
    EXPECT_EQ(p->prepared, 0);
    // Makes X current so that the next request for P replaces a scene, the case in which
    // PrepareEntry is called.
    s.MakeCurrent(0, s.X);
    ASSERT_TRUE(s.manager.ChangeSequence(0, p, 0, 0));
    EXPECT_EQ(p->prepared, 1);
    EXPECT_TRUE(s.journal.calls.empty()) << "prepared before any leave or entry";
    s.manager.ApplyPendingSequences();
    EXPECT_EQ(s.Worker(0).m_Current, p);
    // P is current by now, so the request is refused and the count must stay at 1.
    EXPECT_FALSE(s.manager.ChangeSequence(0, p, 0, 0));
    EXPECT_EQ(p->prepared, 1);
    log.Take();
}

// The dead task's child dc was not killed itself, yet it is silent because the walk does not go
// below a dead task. No reaping runs here, so d is still in the tree when the walk passes it.
TEST(GxApplySequencesTest, NotificationsSkipDeadTasksButNotPausedOnes) {
    SceneSet s;
    auto* paused = new GxRecTask(s.journal, "p", s.X, nullptr, nullptr, 0);
    new GxRecTask(s.journal, "pc", paused, nullptr, nullptr, 0);
    paused->Pause();
    auto* dead = new GxRecTask(s.journal, "d", s.X, nullptr, nullptr, 0);
    new GxRecTask(s.journal, "dc", dead, nullptr, nullptr, 0);
    dead->Kill();
    s.journal.Take();
    ASSERT_TRUE(s.manager.ChangeSequence(0, s.X, 0, 0));
    s.manager.ApplyPendingSequences();
    EXPECT_EQ(s.journal.Take(), (Calls{"X.Enter0", "x.Enter0", "p.Enter0", "pc.Enter0",  //
                                       "X.Start0", "x.Start0", "p.Start0", "pc.Start0"}));
}

TEST(GxApplySequencesTest, ResetRequestLeavesTheActiveSceneAndEmptiesTheWorker) {
    SceneSet s;
    s.MakeCurrent(1, s.X);
    // Replaces X so that m_Previous is filled and the reset has something to clear there.
    s.MakeCurrent(1, s.Y);
    // A reset counts as a waiting change for IsSequenceChangePending, but only
    // CancelPendingSequences carries it out.
    s.manager.RequestSeqReset(1);
    EXPECT_TRUE(s.manager.IsSequenceChangePending());
    s.manager.ApplyPendingSequences();  // nothing pending: no change
    EXPECT_TRUE(s.journal.calls.empty());
    s.manager.CancelPendingSequences();
    // The leave call gets -1 instead of the worker's index 1, as no scene follows.
    EXPECT_EQ(s.journal.Take(), (Calls{"Y.Leave-1", "y.Leave-1"}));
    EXPECT_EQ(s.Y->GetSeqWorkIndex(), -1);
    const GxSeqWorker& one = s.Worker(1);
    EXPECT_EQ(one.m_Current, nullptr);
    EXPECT_EQ(one.m_Previous, nullptr);
    EXPECT_EQ(one.m_CurrentName, u"");
    EXPECT_EQ(one.m_PreviousName, u"");
    EXPECT_FALSE(one.m_Active || one.m_Entered || one.m_ResetRequest);
    EXPECT_FALSE(s.manager.IsSequenceChangePending());

    // A worker whose scene is already on its way out is emptied without a second leave.
    s.MakeCurrent(0, s.X);
    // This request clears m_Active, and the cancel leaves only an active scene, so the journal
    // stays empty.
    ASSERT_TRUE(s.manager.ChangeSequence(0, s.Z, 0, 0));
    s.manager.RequestSeqReset(0);
    s.manager.CancelPendingSequences();
    EXPECT_TRUE(s.journal.calls.empty());
    EXPECT_EQ(s.Worker(0).m_PendingSeq, nullptr);
    EXPECT_FALSE(s.Worker(0).m_Pending);
}

// X was made current first but is left last: the order is by worker index, 1 before 0, not by age.
// The scenes left this way are not remembered as previous ones.
TEST(GxApplySequencesTest, StopLeavesWorkerOneThenZeroWithMinusOne) {
    SceneSet s;
    s.MakeCurrent(0, s.X);
    s.MakeCurrent(1, s.Y);
    s.manager.Stop();
    EXPECT_EQ(s.journal.Take(), (Calls{"Y.Leave-1", "y.Leave-1", "X.Leave-1", "x.Leave-1"}));
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(s.Worker(i).m_Current, nullptr);
        EXPECT_EQ(s.Worker(i).m_CurrentName, u"");
        EXPECT_FALSE(s.Worker(i).m_Active);
    }
    EXPECT_EQ(s.X->GetSeqWorkIndex(), -1);
    EXPECT_EQ(s.Worker(0).m_PreviousName, u"");
    EXPECT_EQ(s.manager.GetSeqWorker(2), nullptr);
}

// X is current in no worker, so its prepare update has no worker to move into the main phase; it
// must do so without a log line.
TEST(GxApplySequencesTest, StartMainOutsideAWorkerDoesNothing) {
    GxTaskErrorLog log;
    SceneSet s;
    s.X->UpdatePrepare(0, 0);
    EXPECT_FALSE(s.Worker(0).m_MainStarted);
    EXPECT_TRUE(log.Take().empty());
}

}  // namespace
