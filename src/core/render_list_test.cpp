/*
 * Checks where render lists insert entries, how drawing treats each entry, and how the core
 * switches between its sets of lists. The insertion tests use null tasks and tell entries apart by
 * their draw parameter. The drawing tests use recording tasks that write to a journal, where
 * "w.Draw7/5" means the task w drawn with parameter 7 from list 5. The last test covers replacing
 * the shared core and deleting a task tree through its manager.
 */
#include "core/render_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/core/task_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// The draw parameters of a list's entries, in draw order.
std::vector<int32_t> Order(const GxTaskRenderManage& list) {
    std::vector<int32_t> params;
    for (const GxTaskRenderEntry& e : list.GetEntries()) params.push_back(e.m_DrawParam);
    return params;
}

TEST(GxTaskRenderManageTest, AddTaskInsertsByMode) {
    // Each comparison with NaN is false, so the four sorted modes all find no place for it and
    // append it.
    const float nan = std::nanf("");
    struct Row {
        const char* name;
        int32_t mode;
        float z;
        std::vector<int32_t> order;  // the new entry has parameter 9
    };
    // The list holds z 1, 2, 2, 3 with parameters 1, 2, 3, 4 (ascending, added in order).
    const Row rows[] = {
        {"0 is the default, ascending after equals", 0, 2.0f, {1, 2, 3, 9, 4}},
        {"3 ascending after equals", 3, 2.0f, {1, 2, 3, 9, 4}},
        {"5 ascending before equals", 5, 2.0f, {1, 9, 2, 3, 4}},
        {"4 descending: before the first smaller z", 4, 2.0f, {9, 1, 2, 3, 4}},
        {"6 descending before equals", 6, 1.0f, {9, 1, 2, 3, 4}},
        {"2 front", 2, 99.0f, {9, 1, 2, 3, 4}},
        {"1 end", 1, -5.0f, {1, 2, 3, 4, 9}},
        {"7 end", 7, -5.0f, {1, 2, 3, 4, 9}},
        {"unknown mode goes to the end", 42, -5.0f, {1, 2, 3, 4, 9}},
        {"no z satisfies the test", 3, 10.0f, {1, 2, 3, 4, 9}},
        {"smallest z ascending", 3, 0.0f, {9, 1, 2, 3, 4}},
        {"NaN ascending goes to the end", 3, nan, {1, 2, 3, 4, 9}},
        {"NaN before-equals goes to the end", 5, nan, {1, 2, 3, 4, 9}},
        {"NaN descending goes to the end", 4, nan, {1, 2, 3, 4, 9}},
        {"NaN descending before equals goes to the end", 6, nan, {1, 2, 3, 4, 9}},
    };
    for (const Row& row : rows) {
        GxTaskRenderManage list;
        // AddTask stores the task pointer without following it, so null is enough here; DrawAll
        // would skip such entries.
        list.AddTask(1.0f, nullptr, 1, 3);
        list.AddTask(2.0f, nullptr, 2, 3);
        list.AddTask(2.0f, nullptr, 3, 3);
        list.AddTask(3.0f, nullptr, 4, 3);
        EXPECT_TRUE(list.AddTask(row.z, nullptr, 9, row.mode));
        EXPECT_EQ(Order(list), row.order) << row.name;
    }
}

TEST(GxTaskRenderManageTest, EqualZKeepsOrderInModeThreeAndReversesInModeFive) {
    GxTaskRenderManage three, five, four, six;
    // With all z equal, the strict modes 3 and 4 pass over every entry and append, while the
    // inclusive modes 5 and 6 match at the first entry and insert at the front, which reverses the
    // order.
    for (int32_t i = 1; i <= 3; ++i) {
        three.AddTask(0.0f, nullptr, i, 3);
        five.AddTask(0.0f, nullptr, i, 5);
        four.AddTask(0.0f, nullptr, i, 4);
        six.AddTask(0.0f, nullptr, i, 6);
    }
    EXPECT_EQ(Order(three), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Order(five), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(Order(four), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Order(six), (std::vector<int32_t>{3, 2, 1}));
    // A NaN already in the list is passed over by every test.
    GxTaskRenderManage withNan;
    withNan.AddTask(std::nanf(""), nullptr, 1, 1);
    withNan.AddTask(5.0f, nullptr, 2, 1);
    // The search for z 1 passes the NaN, since NaN > 1 is false, and stops at 5, since 5 > 1.
    // Entry 3 therefore lands between the two.
    withNan.AddTask(1.0f, nullptr, 3, 3);
    EXPECT_EQ(Order(withNan), (std::vector<int32_t>{1, 3, 2}));
}

class GxRenderDrawTest : public testing::Test {
protected:
    GxRenderDrawTest() {
        m_Manager = m_Core.CreateTaskManage();
        m_Root = new GxTaskBase(m_Manager);
        m_Scene = new GxRecSeq(m_Journal, "S", m_Root, u"SeqS");
        m_Widget = new GxRecTask(m_Journal, "w", m_Scene, nullptr, nullptr, 0);
        m_Effect = new GxRecTask(m_Journal, "fx", m_Root, nullptr, nullptr, 0);  // no scene above it
    }

    GxCore m_Core;
    GxTaskJournal m_Journal;
    GxTaskManage* m_Manager;
    GxTaskBase* m_Root;
    GxRecSeq* m_Scene;
    GxRecTask* m_Widget;
    GxRecTask* m_Effect;
};

TEST_F(GxRenderDrawTest, DrawOrDrawPrepareFollowsTheSceneWorker) {
    GxTaskRenderManage list;
    // Mode 0 resolves to ascending, so the widget at z 0 is drawn before the effect at z 1.
    list.AddTask(0.0f, m_Widget, 7, 0);
    list.AddTask(1.0f, m_Effect, 8, 0);

    // Not current in a worker (index -1), and no scene at all: plain draws.
    list.DrawAll(m_Manager, 5);
    EXPECT_EQ(m_Journal.Take(), (Calls{"w.Draw7/5", "fx.Draw8/5"}));

    // The change takes effect in worker 0 only when the pending sequences are applied. The Take
    // that follows drops whatever the change itself recorded, so the next expectation sees just
    // the draws.
    ASSERT_TRUE(m_Manager->ChangeSequence(0, m_Scene, 0, 0));
    m_Manager->ApplyPendingSequences();
    m_Journal.Take();
    list.DrawAll(m_Manager, 5);
    EXPECT_EQ(m_Journal.Take(), (Calls{"w.DrawPrepare7/5", "fx.Draw8/5"}));
    // This flag alone turns the widget's DrawPrepare into Draw. The effect has no owner scene, so
    // it was drawn plainly all along.
    m_Manager->SetSeqMainStarted(0);
    list.DrawAll(m_Manager, 5);
    EXPECT_EQ(m_Journal.Take(), (Calls{"w.Draw7/5", "fx.Draw8/5"}));
}

TEST_F(GxRenderDrawTest, PausedDeadAndNoDrawTasksAreSkipped) {
    GxTaskRenderManage list;
    auto* paused = new GxRecTask(m_Journal, "p", m_Root, nullptr, nullptr, 0);
    auto* dead = new GxRecTask(m_Journal, "d", m_Root, nullptr, nullptr, 0);
    for (GxTaskBase* t : {static_cast<GxTaskBase*>(m_Widget), static_cast<GxTaskBase*>(paused),
                          static_cast<GxTaskBase*>(dead), static_cast<GxTaskBase*>(m_Effect)}) {
        // Mode 1 appends, so all four tasks are in the list before any of them is paused, killed
        // or flagged. The skipping is thus shown to happen while drawing.
        list.AddTask(0.0f, t, 0, 1);
    }
    paused->Pause();
    dead->Kill();
    m_Effect->SetControlFlags(kGxTaskCtrlNoDraw);
    m_Journal.Take();
    list.DrawAll(m_Manager, 0);
    EXPECT_EQ(m_Journal.Take(), Calls{"w.Draw0/0"});
}

TEST_F(GxRenderDrawTest, TheCoreDrawsAndClearsOnlyTheCurrentRenderSet) {
    // The valid list numbers are 0 to 9; a number outside them gives null.
    EXPECT_EQ(m_Core.GetRenderList(10), nullptr);
    EXPECT_EQ(m_Core.GetRenderList(-1), nullptr);
    // These two entries go into set 0, which is current at the start, and stay there while set 1
    // is in use.
    m_Core.GetRenderList(5)->AddTask(0.0f, m_Widget, 1, 0);
    m_Core.GetRenderList(2)->AddTask(0.0f, m_Effect, 2, 0);

    m_Core.SetCurrentRenderSet(1);
    EXPECT_TRUE(m_Core.GetRenderList(5)->GetEntries().empty());
    m_Core.GetRenderList(9)->AddTask(0.0f, m_Effect, 3, 0);
    m_Core.DrawRenderLists();
    EXPECT_EQ(m_Journal.Take(), Calls{"fx.Draw3/9"});
    // Empties set 1 only: the entries of set 0 are still drawn once it is current again.
    m_Core.ClearRenderLists();
    m_Core.SetCurrentRenderSet(7);  // ignored
    EXPECT_EQ(m_Core.GetCurrentRenderSet(), 1);

    m_Core.SetCurrentRenderSet(0);
    m_Core.DrawRenderLists();
    // Lists are drawn by rising number, so list 2 comes before list 5 although it was filled
    // later.
    EXPECT_EQ(m_Journal.Take(), (Calls{"fx.Draw2/2", "w.Draw1/5"}));
    m_Core.ClearRenderLists();
    m_Core.DrawRenderLists();
    EXPECT_TRUE(m_Journal.Take().empty());
}

// The scene's clear comes first in list 0, also before tasks drawn below z 0
// that entered the list before it.
TEST_F(GxRenderDrawTest, ASceneEntersListZeroOfTheCurrentSetAheadOfEverything) {
    m_Core.GetRenderList(0)->AddTask(-1.0f, m_Widget, 0, kGxRenderAddAscending);
    m_Manager->SubmitDrawSubtreeWalk(m_Scene, 0, 0);
    // The ascending search passes the scene's entry, whose z is not above -2, and stops at the
    // widget, since -1 > -2. The result is scene, effect, widget.
    m_Core.GetRenderList(0)->AddTask(-2.0f, m_Effect, 0, kGxRenderAddAscending);
    const auto& entries = m_Core.GetRenderList(0)->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.front().m_Task, m_Scene);
    EXPECT_EQ(entries.front().m_DrawParam, 0);
    EXPECT_EQ(std::next(entries.begin())->m_Task, m_Effect);
    EXPECT_EQ(entries.back().m_Task, m_Widget);
}

TEST(GxCoreTest, InstanceCanBeReplacedForATest) {
    GxCore* shared = GxCore::GetInstance();
    EXPECT_EQ(GxCore::GetInstance(), shared);
    GxCore mine;
    GxCore::SetInstance(&mine);
    EXPECT_EQ(GxCore::GetInstance(), &mine);
    // Null brings back the same shared core as before, not a new one.
    GxCore::SetInstance(nullptr);
    EXPECT_EQ(GxCore::GetInstance(), shared);

    // Deleting the manager deletes the whole tree.
    GxTaskManage* manager = mine.CreateTaskManage();
    auto* root = new GxTaskBase(manager);
    // The inner task is created first, as a child of the root, and becomes the folder's parent.
    // With the root that makes the three tasks counted below.
    new GxTaskFolder(new GxTaskBase(root, nullptr, nullptr, 0), nullptr, nullptr, 0);
    EXPECT_EQ(manager->GetTaskCount(), 3);
    mine.DeleteTaskManage();
    EXPECT_EQ(mine.GetTaskManage(), nullptr);
}

}  // namespace
