/*
 * Builds small task trees under one root and checks their links, the manager's name and ID
 * registries, local names in folders, state changes, debug names and the delete delay. The
 * fixture's manager and root are fresh for each test. Reports go to the error log and hook calls
 * to the journal; Take empties what it returns, so each comparison covers just what was noted
 * since the previous Take. A Take whose result is ignored is there to keep earlier reports out of
 * the next comparison.
 */
#include "core/task_base.h"

#include <gtest/gtest.h>

#include "support/core/task_test_fixture.h"

namespace {

class GxTaskBaseTest : public testing::Test {
protected:
    // The manager is declared before the root pointer, so it is already constructed when the root
    // task is given its address. Moving m_Root above it would break that order.
    GxTaskBaseTest() : m_Root(new GxTaskBase(&m_Manager)) {}

    GxTaskErrorLog m_Log;
    GxTaskManage m_Manager{nullptr};
    GxTaskBase* m_Root;
    GxTaskJournal m_Journal;
};

TEST_F(GxTaskBaseTest, ChildrenAreLinkedInCreationOrderAndUnlinkedOnDelete) {
    // The first task made from the manager without a parent becomes the root.
    EXPECT_EQ(m_Manager.GetRootTask(), m_Root);
    auto* a = new GxTaskBase(m_Root, nullptr, nullptr, 0);
    auto* b = new GxTaskBase(m_Root, nullptr, nullptr, 0);
    auto* c = new GxTaskBase(m_Root, nullptr, nullptr, 0);
    EXPECT_EQ(m_Root->GetChildCount(), 3);
    EXPECT_EQ(m_Root->GetFirstChild(), a);
    EXPECT_EQ(m_Root->GetLastChild(), c);
    // Indices count from 0 in creation order, so 1 is b; 3 equals the child count and is already
    // out of range, and a negative index gives null as well.
    EXPECT_EQ(m_Root->GetChildAt(1), b);
    EXPECT_EQ(m_Root->GetChildAt(3), nullptr);
    EXPECT_EQ(m_Root->GetChildAt(-1), nullptr);
    EXPECT_EQ(b->GetPrevSibling(), a);
    EXPECT_EQ(b->GetNextSibling(), c);
    EXPECT_EQ(b->GetTaskManage(), &m_Manager);
    // The root counts too: one root plus three children.
    EXPECT_EQ(m_Manager.GetTaskCount(), 4);

    delete b;  // a leaf, as the reaping walk deletes it
    // Removing the middle child must join its two neighbours in both directions.
    EXPECT_EQ(a->GetNextSibling(), c);
    EXPECT_EQ(c->GetPrevSibling(), a);
    EXPECT_EQ(m_Root->GetChildCount(), 2);
    delete a;
    // Deleting the first child moves the parent's first link on; deleting the last one left clears
    // both ends.
    EXPECT_EQ(m_Root->GetFirstChild(), c);
    delete c;
    EXPECT_EQ(m_Root->GetFirstChild(), nullptr);
    EXPECT_EQ(m_Root->GetLastChild(), nullptr);
    EXPECT_EQ(m_Manager.GetTaskCount(), 1);
}

TEST_F(GxTaskBaseTest, OwnerSequenceIsTheNearestSceneAndASecondParentlessTaskIsNotRoot) {
    // The tree is root, scene, folder, leaf in one line, with underRoot beside the scene, so one
    // lookup has no scene above it.
    auto* scene = new GxSeqBase(m_Root, u"SeqA");
    auto* folder = new GxTaskFolder(scene, nullptr, nullptr, 0);
    auto* leaf = new GxTaskBase(folder, nullptr, nullptr, 0);
    auto* underRoot = new GxTaskBase(m_Root, nullptr, nullptr, 0);
    // The search for the owner scene begins at the task itself, so a scene owns itself.
    // FindFolderAncestor begins at the parent: asked on the folder, it yields the scene and not
    // the folder.
    EXPECT_EQ(scene->GetOwnerSequence(), scene);
    EXPECT_EQ(folder->GetOwnerSequence(), scene);
    EXPECT_EQ(leaf->GetOwnerSequence(), scene);
    EXPECT_EQ(leaf->FindFolderAncestor(), folder);
    EXPECT_EQ(folder->FindFolderAncestor(), scene);
    EXPECT_EQ(underRoot->GetOwnerSequence(), nullptr);
    EXPECT_EQ(scene->GetKindFlags(), kGxTaskKindFolder | kGxTaskKindSeq);
    EXPECT_TRUE(scene->GetControlFlags() & kGxTaskCtrlWalkEnd);

    // A local task is destroyed at the end of the test body, before the fixture's manager. The
    // root slot is already taken, so this one has neither the root role nor a parent.
    GxTaskBase loose(&m_Manager);
    EXPECT_EQ(m_Manager.GetRootTask(), m_Root);
    EXPECT_EQ(loose.GetParent(), nullptr);
}

TEST_F(GxTaskBaseTest, DuplicateTaskNameIsRefusedButStoredAndNeverRemovesTheHolder) {
    auto* first = new GxTaskBase(m_Root, u"Same", nullptr, 0);
    auto* second = new GxTaskBase(m_Root, nullptr, nullptr, 0);
    // False means that the registry refused the name; the task keeps it as its own name all the
    // same. A task's name therefore doesn't prove that a lookup finds that task.
    EXPECT_FALSE(second->SetTaskName(u"Same"));
    EXPECT_EQ(m_Log.Take(),
              std::vector<GxWString>{u"GxTaskManage::RegisterTaskName/TaskName重複を検出 (Same)\n"});
    EXPECT_EQ(second->GetTaskName(), u"Same");
    EXPECT_EQ(m_Manager.FindTaskByName(u"Same"), first);

    // The refused task's rename and its end leave the holder's entry alone.
    EXPECT_TRUE(second->SetTaskName(u"Other"));
    EXPECT_EQ(m_Manager.FindTaskByName(u"Same"), first);
    EXPECT_FALSE(second->SetTaskName(u"Same"));
    m_Log.Take();
    // At this point second is named "Same" again without holding the entry, so its end must check
    // who owns the entry and not just match the name.
    delete second;
    EXPECT_EQ(m_Manager.FindTaskByNameString(u"Same"), first);
    EXPECT_EQ(m_Manager.FindTaskByName(u"Other"), nullptr);

    // An empty name unregisters the old one and reports nothing.
    EXPECT_FALSE(first->SetTaskName(u""));
    EXPECT_EQ(m_Manager.FindTaskByName(u"Same"), nullptr);
    EXPECT_TRUE(m_Log.Take().empty());
}

TEST_F(GxTaskBaseTest, TaskIdIsSetOnceAndZeroAndDuplicatesAreRefused) {
    auto* a = new GxTaskBase(m_Root, u"A", nullptr, 0);
    auto* b = new GxTaskBase(m_Root, u"B", nullptr, 0);
    // The first nonzero ID sticks: the call with 8 is reported and leaves 7 in place.
    a->SetTaskID(7);
    a->SetTaskID(8);
    EXPECT_EQ(a->GetTaskID(), 7u);
    b->SetTaskID(7);  // refused by the registry, but the stored ID stays
    EXPECT_EQ(b->GetTaskID(), 7u);
    auto* c = new GxTaskBase(m_Root, u"C", nullptr, 0);
    c->SetTaskID(0);
    EXPECT_EQ(c->GetTaskID(), 0u);
    // The three reports come from a's change to 8, b's duplicate 7 and c's zero, in call order.
    // The first registration of 7 is silent.
    EXPECT_EQ(m_Log.Take(), (std::vector<GxWString>{
                                u"GxTaskBase::SetTaskID/TaskIDは後から変更できませんTaskID=7->8\n",
                                u"GxTaskManage::RegisterTaskID/TaskID重複を検出 (7,B)\n",
                                u"GxTaskManage::RegisterTaskID/TaskID=0は指定できません(C)\n",
                            }));

    // The refused holder's end keeps A's entry: registering 7 again still fails.
    delete b;
    // If deleting b had removed the entry for 7, this registration would succeed.
    EXPECT_FALSE(m_Manager.RegisterTaskID(7, c));
    m_Log.Take();
    // The first call removes a's entry; the second finds nothing, returns false and reports it.
    EXPECT_TRUE(m_Manager.UnregisterTaskID(7));
    EXPECT_FALSE(m_Manager.UnregisterTaskID(7));
    EXPECT_EQ(m_Log.Take(), std::vector<GxWString>{u"GxTaskManage::UnregisterTaskID/TaskID発見できず (7)\n"});
}

TEST_F(GxTaskBaseTest, LocalNameOutsideAFolderIsRefusedAndTheOldNameStays) {
    auto* folder = new GxTaskFolder(m_Root, nullptr, nullptr, 0);
    auto* inFolder = new GxTaskBase(folder, nullptr, u"btn", 2);
    EXPECT_EQ(folder->FindTaskLocal(u"btn", 2), inFolder);
    EXPECT_TRUE(m_Log.Take().empty());

    // The root is no folder, so there is no folder above this task to register with. Name and
    // index both keep their initial values.
    auto* outside = new GxTaskBase(m_Root, nullptr, u"x", 1);
    EXPECT_EQ(m_Log.Take(),
              std::vector<GxWString>{u"GxTaskBase::SetTaskLocalName/フォルダタスク下にありません (x,1)\n"});
    EXPECT_EQ(outside->GetTaskLocalName(), u"");
    EXPECT_EQ(outside->GetTaskLocalIndex(), 0);

    // Renaming moves the registration; an empty name only removes it.
    EXPECT_TRUE(inFolder->SetTaskLocalName(u"btn", 3));
    // The index is part of the key: after the move from 2 to 3 the same name no longer matches
    // under 2.
    EXPECT_EQ(folder->FindTaskLocal(u"btn", 2), nullptr);
    EXPECT_EQ(folder->FindTaskLocal(u"btn", 3), inFolder);
    EXPECT_FALSE(inFolder->SetTaskLocalName(u"", 0));
    EXPECT_EQ(folder->FindTaskLocal(u"btn", 3), nullptr);
}

TEST_F(GxTaskBaseTest, StateChangesCallTheirHookOnlyWhenTheStateChanges) {
    struct Row {
        int32_t from;
        void (GxTaskBase::*op)();
        int32_t to;
        const char* hook;  // null: no hook
    };
    // The rows pair each of the three states with each of the three operations. Dead is final:
    // neither Pause nor Resume leads out of it.
    const Row rows[] = {
        {kGxTaskRunning, &GxTaskBase::Pause, kGxTaskPaused, "t.Pause"},
        {kGxTaskPaused, &GxTaskBase::Pause, kGxTaskPaused, nullptr},
        {kGxTaskDead, &GxTaskBase::Pause, kGxTaskDead, nullptr},
        {kGxTaskPaused, &GxTaskBase::Resume, kGxTaskRunning, "t.Resume"},
        {kGxTaskRunning, &GxTaskBase::Resume, kGxTaskRunning, nullptr},
        {kGxTaskDead, &GxTaskBase::Resume, kGxTaskDead, nullptr},
        {kGxTaskRunning, &GxTaskBase::Kill, kGxTaskDead, "t.Kill"},
        {kGxTaskPaused, &GxTaskBase::Kill, kGxTaskDead, "t.Kill"},
        {kGxTaskDead, &GxTaskBase::Kill, kGxTaskDead, nullptr},
    };
    for (const Row& row : rows) {
        // A fresh task per row keeps one row's state from reaching the next; it leaves the root's
        // child list when the iteration ends.
        GxRecTask task(m_Journal, "t", m_Root, nullptr, nullptr, 0);
        // Sets the starting state without calling a hook. Otherwise the row that pauses a paused
        // task would find an entry in the journal where none is expected.
        task.SetGlobalState(row.from);
        (task.*row.op)();
        EXPECT_EQ(task.GetGlobalState(), row.to) << row.from;
        std::vector<std::string> expected;
        if (row.hook) expected.push_back(row.hook);
        EXPECT_EQ(m_Journal.Take(), expected) << row.from << " -> " << row.to;
    }
}

TEST_F(GxTaskBaseTest, KillKillsChildrenFirstEvenOnADeadTask) {
    auto* parent = new GxRecTask(m_Journal, "p", m_Root, nullptr, nullptr, 0);
    auto* a = new GxRecTask(m_Journal, "a", parent, nullptr, nullptr, 0);
    auto* a1 = new GxRecTask(m_Journal, "a1", a, nullptr, nullptr, 0);
    new GxRecTask(m_Journal, "b", parent, nullptr, nullptr, 0);
    parent->Kill();
    // Each subtree finishes before its parent: a1 before a, then b, and p last.
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"a1.Kill", "a.Kill", "b.Kill", "p.Kill"}));

    // A child added to the dead parent is still killed by a second Kill.
    auto* late = new GxRecTask(m_Journal, "late", parent, nullptr, nullptr, 0);
    parent->Kill();
    // The second Kill still walks down through the dead parent, but tasks that were already dead
    // don't get their hook again, so only the new child is noted.
    EXPECT_EQ(m_Journal.Take(), std::vector<std::string>{"late.Kill"});
    EXPECT_TRUE(late->IsDead());
    EXPECT_TRUE(a1->IsDead());

    // Pausing a parent leaves the children's own states alone.
    auto* q = new GxRecTask(m_Journal, "q", m_Root, nullptr, nullptr, 0);
    auto* q1 = new GxRecTask(m_Journal, "q1", q, nullptr, nullptr, 0);
    q->Pause();
    EXPECT_TRUE(q1->IsRunning());
    // The two calls act on the children and leave q itself out, which is why the journal has a
    // single entry for q.
    q->PauseChildren();
    q->ResumeChildren();
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"q.Pause", "q1.Pause", "q1.Resume"}));
    (void)a;
}

TEST_F(GxTaskBaseTest, DebugNameAndDeleteDelay) {
    GxTaskBase plain(m_Root, nullptr, nullptr, 0);
    // The form is name/local[index]:type. Empty names leave their separators standing.
    EXPECT_EQ(plain.GetDebugName(), u"/[0]:0");
    auto* folder = new GxTaskFolder(m_Root, nullptr, nullptr, 0);
    GxTaskBase named(folder, u"Name", u"local", 4);
    named.SetTaskType(20);
    EXPECT_EQ(named.GetDebugName(), u"Name/local[4]:20");

    EXPECT_EQ(plain.GetDeleteDelay(), 1);
    // Counting down stops at 0, so a second call returns 0 again; a negative delay is returned
    // unchanged.
    EXPECT_EQ(plain.DecrementDeleteDelay(), 0);
    EXPECT_EQ(plain.DecrementDeleteDelay(), 0);
    plain.SetDeleteDelay(-2);
    EXPECT_EQ(plain.DecrementDeleteDelay(), -2);
}

}  // namespace
