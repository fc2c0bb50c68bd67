/*
 * Drives a folder through its local-name index and its event queue, using a subclass that records
 * what reaches its handlers. Each test starts with an empty folder named Panel under a fresh root,
 * and that name shows up in the expected reports. Raise sends an event in through OnUIEvent;
 * ProcessUIEvents or Update then drains the queue into the handled list. The optional action runs
 * inside a handler, which lets a test clear, raise or drain while a drain is already under way.
 */
#include "core/task_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/core/task_test_fixture.h"

namespace {

// A folder that notes every handled event as "kind:value" and can run an
// action from inside the handler of a chosen value.
class EventFolder : public GxTaskFolder {
public:
    explicit EventFolder(GxTaskBase* parent) : GxTaskFolder(parent, u"Panel", nullptr, 0) {
        // Folders refuse UI events by default, so without this Raise would queue nothing.
        SetAcceptUIEventFlag(true);
    }
    int32_t OnUIButtonEvent(GxTaskUIBase*, const GxUIEvent* e) override { return Handle(e); }
    int32_t OnUIWheelEvent(GxTaskUIBase*, const GxUIEvent* e) override { return Handle(e); }
    int32_t OnUIEvent26(GxTaskUIBase*, const GxUIEvent* e) override { return Handle(e); }

    std::vector<std::string> handled;
    std::function<void(int32_t value)> action;

private:
    // The event is noted before the action runs, so entries from a nested drain follow the outer
    // event. Returning the value lets the sum from ProcessUIEvents show which events were handled.
    int32_t Handle(const GxUIEvent* e) {
        handled.push_back(std::to_string(e->m_Code) + ":" + std::to_string(e->m_Value));
        if (action) action(e->m_Value);
        return e->m_Value;
    }
};

GxUIEvent Event(int32_t kind, int32_t value) {
    GxUIEvent e;
    e.Init(nullptr, kind, value);
    return e;
}

class GxTaskFolderTest : public testing::Test {
protected:
    GxTaskFolderTest() : m_Root(new GxTaskBase(&m_Manager)), m_Folder(new EventFolder(m_Root)) {}

    int32_t Raise(int32_t kind, int32_t value) {
        // The event is a local that ends with this call; what waits in the queue is the folder's
        // own copy.
        GxUIEvent e = Event(kind, value);
        return m_Folder->OnUIEvent(nullptr, &e);
    }

    GxTaskErrorLog m_Log;
    GxTaskManage m_Manager{nullptr};
    GxTaskBase* m_Root;
    EventFolder* m_Folder;
};

TEST_F(GxTaskFolderTest, LocalNameIndexKeepsTheFirstOfADuplicateAndDropsEmptyNames) {
    auto* plain = new GxTaskBase(m_Folder, nullptr, nullptr, 0);  // not a folder: names pass through it
    auto* first = new GxTaskBase(plain, nullptr, u"row", 0);
    auto* second = new GxTaskBase(m_Folder, nullptr, u"row", 1);
    // The pair (row, 0) already belongs to first, though that task sits one level deeper: both
    // register with the same folder.
    auto* dup = new GxTaskBase(m_Folder, nullptr, u"row", 0);
    EXPECT_EQ(m_Log.Take(),
              std::vector<GxWString>{
                  u"GxTaskFolder::RegisterTaskLocalName/TaskLocalNameまたはIndex重複を検出 Panel (row,0)\n"});
    EXPECT_EQ(m_Folder->FindTaskLocal(u"row", 0), first);
    EXPECT_EQ(m_Folder->GetTaskLocalByString(u"row", 1), second);

    // The refused duplicate's end must not take the first task's entry with it.
    delete dup;
    EXPECT_EQ(m_Folder->FindTaskLocalByString(u"row", 0), first);

    // No owner is passed, so the entry goes whichever task holds it. Index 1 under the same name
    // must survive.
    EXPECT_TRUE(m_Folder->UnregisterTaskLocalName(u"row", 0));
    EXPECT_EQ(m_Folder->FindTaskLocal(u"row", 1), second);
    EXPECT_FALSE(m_Folder->UnregisterTaskLocalName(u"row", 0));
    EXPECT_TRUE(m_Folder->UnregisterTaskLocalName(u"row", 1));
    EXPECT_FALSE(m_Folder->UnregisterTaskLocalName(u"row", 1));
    // The name entry went with its last index: registering any index is new again.
    EXPECT_TRUE(m_Folder->RegisterTaskLocalName(u"row", 5, first));
    // Unregistering a missing pair returns false without a report, so the log stays empty after
    // the failed calls too.
    EXPECT_TRUE(m_Log.Take().empty());
}

TEST_F(GxTaskFolderTest, GetTaskLocalReportsAMissingPairAndFindDoesNot) {
    EXPECT_EQ(m_Folder->FindTaskLocal(u"btn_ok", 0), nullptr);
    EXPECT_TRUE(m_Log.Take().empty());
    // The result is null as with Find; the report is the only difference.
    EXPECT_EQ(m_Folder->GetTaskLocal(u"btn_ok", 3), nullptr);
    EXPECT_EQ(
        m_Log.Take(),
        std::vector<GxWString>{u"GxTaskFolder::GetTaskLocal/ローカルタスクが存在しません Panel:btn_ok[3]\n"});
}

TEST_F(GxTaskFolderTest, NestedFolderRegistersWithTheFolderAboveItNotItself) {
    auto* inner = new GxTaskFolder(m_Folder, nullptr, u"inner", 0);
    auto* leaf = new GxTaskBase(inner, nullptr, u"leaf", 0);
    // A task looks for its folder from its parent upwards. The inner folder is therefore listed in
    // the outer one, and the leaf stops at the inner folder and is unknown further up.
    EXPECT_EQ(m_Folder->FindTaskLocal(u"inner", 0), inner);
    EXPECT_EQ(m_Folder->FindTaskLocal(u"leaf", 0), nullptr);
    EXPECT_EQ(inner->FindTaskLocal(u"leaf", 0), leaf);
    EXPECT_EQ(inner->FindTaskLocal(u"inner", 0), nullptr);
}

TEST_F(GxTaskFolderTest, OnUIEventAcceptsQueuesOrHandlesAtOnce) {
    struct Row {
        bool accept;
        bool instant;
        int32_t expectedResult;
        size_t queued;
        size_t handledAtOnce;
    };
    const Row rows[] = {
        {false, false, 0, 0, 0},
        {false, true, 0, 0, 0},
        {true, false, 1, 1, 0},
        {true, true, 1, 0, 1},  // 1 whatever the handler returned
    };
    for (const Row& row : rows) {
        // The rows share one folder, and the accepting row without the instant flag leaves an
        // event queued, so queue and record are emptied first.
        m_Folder->ClearUIEvents();
        m_Folder->handled.clear();
        m_Folder->SetAcceptUIEventFlag(row.accept);
        m_Folder->SetInstantUIEventFlag(row.instant);
        // The handler returns the event's value, 0 here, while the instant row still expects 1:
        // the result tells that the event was taken, not what the handler said. Refusal comes
        // first, so the instant flag has no effect without acceptance.
        EXPECT_EQ(Raise(kUIEventLButtonDown, 0), row.expectedResult) << row.accept << row.instant;
        EXPECT_EQ(m_Folder->GetUIEventCount(), row.queued) << row.accept << row.instant;
        EXPECT_EQ(m_Folder->handled.size(), row.handledAtOnce) << row.accept << row.instant;
    }
}

TEST_F(GxTaskFolderTest, UpdateHandlesTheQueueInOrderAndDropsUnknownKinds) {
    Raise(kUIEventLButtonDown, 1);
    Raise(0, 50);
    Raise(kUIEventWheel, 2);
    Raise(27, 70);
    Raise(26, 4);
    // Kinds aren't checked on arrival, so 0 and 27 are queued like the rest.
    EXPECT_EQ(m_Folder->GetUIEventCount(), 5u);
    // The two kinds without a handler add 0 in place of their values 50 and 70, which leaves 7.
    EXPECT_EQ(m_Folder->ProcessUIEvents(nullptr), 1 + 2 + 4);
    EXPECT_EQ(m_Folder->handled, (std::vector<std::string>{"1:1", "10:2", "26:4"}));
    EXPECT_EQ(m_Folder->GetUIEventCount(), 0u);

    // Update processes the queue too; another listener can take the events instead.
    Raise(kUIEventLButtonDown, 5);
    m_Folder->Update(0, 0);
    EXPECT_EQ(m_Folder->handled.back(), "1:5");
    EventFolder other(m_Root);
    Raise(kUIEventLButtonDown, 6);
    // The events come from this folder's queue but run the other listener's handlers, so the sum
    // and the record are the other's.
    EXPECT_EQ(m_Folder->ProcessUIEvents(&other), 6);
    EXPECT_EQ(other.handled, std::vector<std::string>{"1:6"});
}

TEST_F(GxTaskFolderTest, HandlerThatClearsTheQueueEndsProcessingAndKeepsWhatItRaisedAfter) {
    Raise(kUIEventLButtonDown, 1);
    Raise(kUIEventLButtonDown, 2);
    Raise(kUIEventLButtonDown, 3);
    m_Folder->action = [&](int32_t value) {
        if (value != 1) return;
        m_Folder->ClearUIEvents();
        Raise(kUIEventLButtonDown, 9);  // lands in the emptied queue
    };
    // The handler of event 1 clears 2 and 3 and then raises 9. The loop sees the clear and stops,
    // although the queue isn't empty, so the sum is 1.
    EXPECT_EQ(m_Folder->ProcessUIEvents(nullptr), 1);
    EXPECT_EQ(m_Folder->handled, std::vector<std::string>{"1:1"});
    // The event raised after the clear is not mistaken for the handled one.
    ASSERT_EQ(m_Folder->GetUIEventCount(), 1u);
    m_Folder->action = nullptr;
    m_Folder->ProcessUIEvents(nullptr);
    EXPECT_EQ(m_Folder->handled.back(), "1:9");
}

TEST_F(GxTaskFolderTest, EventsRaisedByAHandlerAreHandledInTheSameCall) {
    Raise(kUIEventLButtonDown, 1);
    m_Folder->action = [&](int32_t value) {
        if (value == 1) Raise(kUIEventWheel, 2);
    };
    // Without a clear the loop goes on until the queue is empty, so the event raised by the first
    // handler is included: 1 + 2.
    EXPECT_EQ(m_Folder->ProcessUIEvents(nullptr), 3);
    EXPECT_EQ(m_Folder->handled, (std::vector<std::string>{"1:1", "10:2"}));
}

TEST_F(GxTaskFolderTest, NestedProcessingDoesNotDropAnEventTwice) {
    Raise(kUIEventLButtonDown, 1);
    Raise(kUIEventLButtonDown, 2);
    Raise(kUIEventLButtonDown, 3);
    bool nested = false;
    m_Folder->action = [&](int32_t) {
        // Only the first event starts an inner drain; the handlers that run inside it return here.
        if (nested) return;
        nested = true;
        // Event 1 has already left the queue, so this call handles 2 and 3. The outer loop then
        // finds nothing and ends.
        m_Folder->ProcessUIEvents(nullptr);
    };
    m_Folder->ProcessUIEvents(nullptr);
    // The inner call handles what is left; each event is handled once.
    EXPECT_EQ(m_Folder->handled, (std::vector<std::string>{"1:1", "1:2", "1:3"}));
    EXPECT_EQ(m_Folder->GetUIEventCount(), 0u);
}

TEST_F(GxTaskFolderTest, LeavingASceneClearsTheQueueAndWorldPositionIsTheParents) {
    Raise(kUIEventLButtonDown, 1);
    m_Folder->OnSequenceLeave(0);
    EXPECT_EQ(m_Folder->GetUIEventCount(), 0u);
    // The waiting event was dropped, not handled on the way out.
    EXPECT_TRUE(m_Folder->handled.empty());

    class Placed : public GxTaskBase {
    public:
        using GxTaskBase::GxTaskBase;
        // A fixed position that differs from the default shows that the folder passes on its
        // parent's value.
        GxVector3 GetWorldPos() const override { return GxVector3(3, 4, 5); }
    };
    auto* placed = new Placed(m_Root, nullptr, nullptr, 0);
    auto* inner = new GxTaskFolder(placed, nullptr, nullptr, 0);
    EXPECT_EQ(inner->GetWorldPos(), GxVector3(3, 4, 5));
    // With no parent to ask, the position falls back to a default vector.
    GxTaskFolder parentless(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(parentless.GetWorldPos(), GxVector3());
}

}  // namespace
