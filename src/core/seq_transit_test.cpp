/*
 * Checks when a change of scenes captures the screen, how long the fade holds the newcomer in its
 * prepare phase, and what is submitted and drawn meanwhile. The fixture makes one transition scene
 * current; a test then changes the scene, moves time on with UpdateAll and compares the journal of
 * task calls or the list of render calls. Both logs build up, so a test empties them before the
 * part it wants to look at. The alpha curve is tested apart, on a bare parameter struct.
 */
#include "core/seq_transit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ui_test_fixture.h"
#include "support/core/task_test_fixture.h"

namespace {

using GxRecTransit = GxRecordingTask<GxSeqTransitBase>;

class GxSeqTransitTest : public testing::Test {
protected:
    GxSeqTransitTest() {
        world.config->m_SeqTransitTime = 300;
        from = new GxRecTransit(journal, "A", world.root, u"SeqA");
        to = new GxRecTransit(journal, "B", world.root, u"SeqB");
        plain = new GxRecSeq(journal, "P", world.root, u"SeqPlain");
        world.MakeCurrent(0, from);
        // Drops the entries written during set-up, so a test's own Take returns only what that
        // test caused.
        journal.Take();
    }
    // The change is requested and then applied at once, so its effects can be checked before any
    // update has run.
    void Change(GxSeqBase* next) {
        world.manager->ChangeSequence(0, next, 0, 0);
        world.manager->ApplyPendingSequences();
    }
    const GxSeqWorker& Worker() const { return *world.manager->GetSeqWorker(0); }

    GxUITestWorld world;
    GxTaskJournal journal;
    GxRecTransit* from;
    GxRecTransit* to;
    GxRecSeq* plain;
};

TEST_F(GxSeqTransitTest, ATransitionSceneStaysInItsPrepareHalfForTheConfiguredTime) {
    Change(to);
    EXPECT_EQ(world.render.m_Calls, GxTestCalls{"CaptureShown"})
        << "the picture on the screen, not the scene drawn anew";
    EXPECT_TRUE(to->IsTransiting());
    EXPECT_EQ(to->GetTransitParam().m_TransitTimeTotal, 300);
    EXPECT_EQ(to->GetEventMask(), GxSeqTransitBase::kTransitEventMask);
    EXPECT_FALSE(from->IsTransiting());

    // Input is closed while it fades in.
    auto* click = new GxRecTask(journal, "b", to, nullptr, nullptr, 0);
    // This child would take a click, so the 0 below comes from the closed scene above it. The same
    // click at the end of the test returns 1.
    click->Consume("Click");
    EXPECT_EQ(world.manager->DispatchMouseLeftDown(GxVector2(10, 10), 0), 0);

    // Time counts by the frame's elapsed time; catch-up steps add nothing.
    const struct {
        // Elapsed time is in microseconds, the fade's length in milliseconds: 100'000 and 199'999
        // end one microsecond short of 300 ms, so the fade must still run, and the last 1'000 ends
        // it.
        int32_t step;
        int64_t elapsedUs;
        bool mainStarted;
    } frames[] = {
        {0, 100'000, false}, {1, 0, false}, {2, 0, false}, {0, 199'999, false},  // 299 ms
        {0, 1'000, true},                                                        // 300 ms
    };
    for (const auto& frame : frames) {
        world.manager->UpdateAll(frame.step, frame.elapsedUs);
        EXPECT_EQ(Worker().m_MainStarted, frame.mainStarted) << frame.elapsedUs;
    }
    EXPECT_FALSE(to->IsTransiting());
    EXPECT_EQ(to->GetEventMask(), 0u);
    const std::vector<std::string> calls = journal.Take();
    // One prepare call for each of the five frames, the catch-up steps and the frame that ends the
    // fade included. The first main update comes only with the next frame, even when that frame
    // has no elapsed time.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B.Prepare"), 5);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B.Update"), 0);
    world.manager->UpdateAll(0, 0);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"B.Update", "b.Update"}));
    EXPECT_EQ(world.manager->DispatchMouseLeftDown(GxVector2(10, 10), 0), 1);
}

TEST_F(GxSeqTransitTest, OnlyATransitionToATransitionSceneCapturesAndFades) {
    Change(plain);  // transition scene to plain scene
    EXPECT_TRUE(world.render.m_Calls.empty());
    world.manager->UpdateAll(0, 0);
    EXPECT_TRUE(Worker().m_MainStarted);

    Change(to);  // plain scene to transition scene
    EXPECT_TRUE(world.render.m_Calls.empty());
    EXPECT_FALSE(to->IsTransiting());
    world.manager->UpdateAll(0, 0);
    EXPECT_TRUE(Worker().m_MainStarted);  // no fade: the first prepare update starts it

    // A scene left without a successor (shut-down) captures nothing either.
    to->StartTransitIn(100);
    // A fade is running at this point, so the checks show that stopping ends it without a capture.
    world.manager->Stop();
    EXPECT_TRUE(world.render.m_Calls.empty());
    EXPECT_FALSE(to->IsTransiting());
}

TEST_F(GxSeqTransitTest, EndTransitStopsAFadeOnceAndLeavesAnIdleScenesMaskAlone) {
    EXPECT_TRUE(to->StartTransitIn(500));
    EXPECT_TRUE(to->EndTransit());
    EXPECT_FALSE(to->IsTransiting());
    EXPECT_EQ(to->GetTransitParam().m_TransitTimeLeft, 0);
    EXPECT_EQ(to->GetEventMask(), 0u);

    // These are the very bits a fade sets, here set by hand. An EndTransit that cleared them
    // without first asking for a running fade would fail the check below.
    to->SetEventMask(GxSeqTransitBase::kTransitEventMask | kGxTaskEventWindow);
    EXPECT_FALSE(to->EndTransit());
    EXPECT_EQ(to->GetEventMask(), GxSeqTransitBase::kTransitEventMask | kGxTaskEventWindow);
}

TEST_F(GxSeqTransitTest, AFadingSceneClearsTheScreenAndDrawsTheOldPictureLast) {
    auto* scene = new GxSeqTransitBase(world.root, u"SeqDraw");
    world.config->m_BackBufferColor = 0xFF102030;
    Change(scene);
    // Removes the capture logged by the scene change, leaving only the draw calls to compare.
    world.render.m_Calls.clear();
    world.manager->UpdateAll(0, 150'000);  // half of the 300 ms

    world.manager->SubmitDrawAll(0, 0);
    const auto& list0 = world.core.GetRenderList(0)->GetEntries();
    const auto& list9 = world.core.GetRenderList(9)->GetEntries();
    ASSERT_EQ(list0.size(), 1u);
    EXPECT_EQ(list0.front().m_DrawParam, 0);
    ASSERT_EQ(list9.size(), 1u);
    EXPECT_EQ(list9.front().m_DrawParam, 1);
    world.core.DrawRenderLists();
    // 4279246896 is 0xFF102030 in decimal, the colour set above. With 150 of 300 ms left the alpha
    // is 255 * 150 / 300 = 127.5, cut to 127.
    EXPECT_EQ(world.render.m_Calls, (GxTestCalls{"Clear 4279246896 1.000000 0", "Transit 127"}));

    // Once the fade is over only the clear is submitted.
    world.core.ClearRenderLists();
    world.render.m_Calls.clear();
    world.manager->UpdateAll(0, 150'000);
    world.manager->SubmitDrawAll(0, 0);
    EXPECT_EQ(world.core.GetRenderList(9)->GetEntries().size(), 0u);
    world.core.DrawRenderLists();
    EXPECT_EQ(world.render.m_Calls, GxTestCalls{"Clear 4279246896 1.000000 0"});
    scene->Draw(1, 9);  // the old picture only while fading
    scene->Draw(2, 0);  // other parameters draw nothing
    EXPECT_EQ(world.render.m_Calls.size(), 1u);
}

TEST(GxTransitAlphaTest, TheOldPictureFadesFromOpaqueToClear) {
    // Fractions are cut: 100 of 400 gives 63.75, so 63. The last three rows are the edges: a total
    // of 0 gives 0 instead of a division by zero, more time left than the total stays at 255, and
    // negative time stays at 0.
    const struct {
        int32_t left;
        int32_t total;
        int32_t alpha;
    } rows[] = {
        {400, 400, 255}, {200, 400, 127}, {100, 400, 63}, {0, 400, 0},
        {0, 0, 0},       {500, 400, 255}, {-5, 400, 0},
    };
    for (const auto& row : rows) {
        GxTransitParam transit;
        transit.m_Transit = true;
        transit.m_TransitTimeLeft = row.left;
        transit.m_TransitTimeTotal = row.total;
        EXPECT_EQ(GxTransitAlpha(transit), row.alpha) << row.left << "/" << row.total;
    }
}

}  // namespace
