// The widget base: rounded values, hit tests, tree queries, centring, the
// report mask, delivery of events, the help tip, the end of actions, the hover
// count, the render lists and the saved keys.
#include "core/ui_widget_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ui_test_fixture.h"
#include "support/foundation/content_fixture.h"

namespace {

// The base with no images, hovering by its client rectangle as the buttons do.
class PlainWidget : public GxTaskUIBase {
public:
    // The client rectangle covers the whole widget, so the client and bounds hit tests agree until
    // a test narrows it.
    PlainWidget(GxTaskFolder* parent, const GxWChar* localName, int32_t width = 100, int32_t height = 40)
        : GxTaskUIBase(parent, nullptr, localName, 0) {
        SetWidth(width);
        SetHeight(height);
        SetClientRect(0, 0, width, height);
    }
    bool SetImagePath(const GxWString&) override { return true; }
    bool LoadImage() override { return true; }
    void ReleaseImage() override {}
    // The leave is settled before the help time is counted, so a step that finds the cursor
    // outside ends the hover first. The cursor is read once, which keeps both calls on the same
    // position.
    int32_t Update(int32_t step, int64_t elapsed) override {
        GxTaskUIBase::Update(step, elapsed);
        const GxVector2 cursor = ReadCursor();
        LeaveInUpdate(cursor, GetWorldPos(), HitTestClient(GetWorldPos(), cursor.x, cursor.y));
        UpdateAutoHelp(elapsed, cursor);
        return 0;
    }
    // A hover begins only here, on a move; Update can merely continue or end it. Tests therefore
    // call this before they step, even when the test cursor is already over the widget.
    int32_t OnMouseMove(const GxVector2& pos, uint32_t) override {
        return EnterOnMove(pos, GetWorldPos(), HitTestClient(GetWorldPos(), pos.x, pos.y));
    }
    using GxTaskUIBase::RaiseMouseEvent;
};

// A current scene that queues the events of its widgets, with a widget at (100, 200).
struct Scene {
    Scene() {
        scene = new GxRecordingScene(world.root, u"SeqTest");
        overlay = new GxFakeOverlay(world.root, journal);
        widget = new PlainWidget(scene, u"w");
        widget->SetPos(GxVector3(100, 200, 0));
        world.MakeCurrent(0, scene);
    }
    // One logic step of 100 ms.
    void Step(int32_t step = 0) {
        widget->Update(step, 100000);
        scene->Update(0, 0);
    }

    GxUITestWorld world;
    GxTestCursor cursor;
    GxTestCalls journal;
    GxRecordingScene* scene;
    GxFakeOverlay* overlay;
    PlainWidget* widget;
};

TEST(GxTaskUIBaseTest, RoundedValueStopsAtTheEndOfTheRangeItRoundsTowards) {
    struct Row {
        double min, max, value;
        int32_t rounded;
    };
    // A range that starts or ends at 0 rounds to the nearest integer: 9.6 gives 10 and -9.6 gives
    // -10. A range with 0 inside it truncates, so 2.7 gives 2 and -2.7 gives -2. The empty range
    // 0..0 truncates as well and does not limit the value: 7.9 gives 7. Not-a-number gives 0.
    const Row rows[] = {
        {0, 10, 9.6, 10},     {0, 10, 10.4, 10},
        {0, 10, 3.4, 3},      {-10, 0, -9.6, -10},
        {-10, 0, -10.4, -10}, {-10, 0, -3.4, -3},
        {-5, 5, 2.7, 2},      {-5, 5, -2.7, -2},
        {0, 0, 7.9, 7},       {0, 10, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    GxUITestWorld world;
    auto* scene = new GxSeqBase(world.root, u"SeqTest");
    PlainWidget w(scene, u"w");
    for (const Row& row : rows) {
        w.SetMin(row.min);
        w.SetMax(row.max);
        w.SetValue(row.value);
        EXPECT_EQ(w.GetValueRounded(), row.rounded) << row.min << ".." << row.max << " " << row.value;
    }
    // The range meant here is that of int32_t, not the widget's. The last row left 0..10 in place,
    // yet 1e30 comes out as 2147483647.
    w.SetValue(1e30);
    EXPECT_EQ(w.GetValueInt(), std::numeric_limits<int32_t>::max()) << "beyond the range: its end";
    // -0.9 truncates to 0 and so reads as false, although the value itself is not zero.
    w.SetValue(-0.9);
    EXPECT_FALSE(w.GetValueBool()) << "the bool form truncates";
}

TEST(GxTaskUIBaseTest, HitTestsIncludeTheTopLeftEdgesExcludeTheOthersAndEndAtTheScreen) {
    GxUITestWorld world;
    auto* scene = new GxSeqBase(world.root, u"SeqTest");
    PlainWidget w(scene, u"w", 100, 40);
    // The client rectangle is relative to the widget. With the widget at (100, 200) it spans x
    // from 110 up to but not including 190 and y from 205 to 235, inside bounds of 100 to 200 and
    // 200 to 240. The rows probe both sides of these edges.
    w.SetClientRect(10, 5, 80, 30);
    const GxVector3 at(100, 200, 0);
    struct Row {
        float x, y;
        bool client, bounds;
    };
    const Row rows[] = {
        {110, 205, true, true},                                 // client top-left corner
        {189.9f, 234.9f, true, true}, {190, 220, false, true},  // right edge of the client
        {150, 235, false, true},                                // bottom edge of the client
        {109.9f, 220, false, true},   {100, 200, false, true},  // bounds top-left corner
        {200, 220, false, false},                               // right edge of the bounds
        {150, 240, false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(w.HitTestClient(at, row.x, row.y), row.client) << row.x << "," << row.y;
        EXPECT_EQ(w.HitTestBounds(at, row.x, row.y), row.bounds) << row.x << "," << row.y;
    }
    // A widget reaching past the screen hits only on it.
    PlainWidget wide(scene, u"wide", 3000, 3000);
    // From -100 the widget reaches to 2900 on both axes, so each miss below lies inside its
    // rectangle and is refused only because it is off the 1280 x 720 screen.
    const GxVector3 off(-100, -100, 0);
    EXPECT_TRUE(wide.HitTestBounds(off, 0, 0));
    EXPECT_TRUE(wide.HitTestBounds(off, 1279.5f, 719.5f));
    EXPECT_FALSE(wide.HitTestBounds(off, -1, 10));
    EXPECT_FALSE(wide.HitTestBounds(off, 1280, 10));
    EXPECT_FALSE(wide.HitTestClient(off, 10, 720));
}

TEST(GxTaskUIBaseTest, TreeQueriesWalkTheWidgetAncestorsUpToTheFirstTaskThatIsNotOne) {
    GxUITestWorld world;
    auto* scene = new GxSeqBase(world.root, u"SeqTest");
    auto* outer = new PlainWidget(scene, u"outer");
    // The folder sits between outer and panel, so child's chain of widgets is child and panel
    // alone.
    auto* folder = new GxTaskFolder(outer, nullptr, u"folder", 0);  // not a widget: the walk stops here
    auto* panel = new PlainWidget(folder, u"panel");
    auto* child = new PlainWidget(panel, u"child");

    EXPECT_TRUE(child->IsEnabledInTree());
    panel->SetEnabled(false);
    EXPECT_FALSE(child->IsEnabledInTree()) << "a disabled parent widget disables its children";
    panel->SetEnabled(true);
    // Each of these settings would change one of the answers below if the walk went on past the
    // folder. For instance, the modal priority would be 9 instead of 0, the result when no widget
    // in the chain is modal.
    outer->SetEnabled(false);
    outer->Hide();
    outer->Lock();
    outer->SetTopMostFlag(true);
    outer->SetModalFlag(true);
    outer->SetModalPriority(9);
    EXPECT_TRUE(child->IsEnabledInTree()) << "beyond the folder";
    EXPECT_TRUE(child->IsVisibleInTree());
    EXPECT_FALSE(child->IsLockedInTree());
    EXPECT_FALSE(child->IsTopMostInTree());
    EXPECT_EQ(child->GetTreeModalPriority(), 0);

    panel->Hide();
    EXPECT_FALSE(child->IsVisibleInTree());
    panel->Lock();
    EXPECT_TRUE(child->IsLockedInTree());
    // The single Lock made the count 1, so the first Unlock already reaches 0 and the second has
    // nothing left to take away.
    EXPECT_EQ(panel->Unlock(), 0);
    EXPECT_EQ(panel->Unlock(), 0) << "never below 0";
    EXPECT_FALSE(child->IsLockedInTree());

    // The highest priority among the modal ones only.
    child->SetModalPriority(50);
    panel->SetModalFlag(true);
    panel->SetModalPriority(-3);
    EXPECT_EQ(child->GetTreeModalPriority(), -3);
    child->SetModalFlag(true);
    EXPECT_EQ(child->GetTreeModalPriority(), 50);

    panel->SetAlpha(128);
    child->SetAlpha(128);
    EXPECT_EQ(child->GetTreeAlpha(), 64);  // 128 x 128 / 255
    outer->SetAlpha(0);
    EXPECT_EQ(child->GetTreeAlpha(), 64) << "beyond the folder";

    child->AddWait(0, 100);
    EXPECT_FALSE(child->IsActionIdleInTree());
    // Clearing child's own wait makes sure that the second answer comes from the action on panel
    // alone.
    child->ClearActions();
    panel->AddWait(1, 100);
    EXPECT_FALSE(child->IsActionIdleInTree());
}

TEST(GxTaskUIBaseTest, CentringUsesTheParentActorsContentSizeElseTheScreen) {
    GxUITestWorld world;
    auto* scene = new GxSeqBase(world.root, u"SeqTest");
    auto* w = new PlainWidget(scene, u"w", 200, 100);
    w->SetCenterPosX(0);
    w->SetCenterPosY(10);
    // A widget directly under the scene is centred on the screen: (1280 - 200) / 2 + 0 = 540
    // across and (720 - 100) / 2 + 10 = 320 down. The argument is an offset from the centred
    // position.
    EXPECT_EQ(w->GetPos().x, 540.0f);
    EXPECT_EQ(w->GetPos().y, 320.0f);
    auto* panel = new PlainWidget(scene, u"panel", 401, 51);
    auto* inner = new PlainWidget(panel, u"inner", 200, 20);
    inner->SetCenterPosX(-5);
    inner->SetCenterPosY(0);
    EXPECT_EQ(inner->GetPos().x, 95.0f);  // (401 - 200) / 2 in integers, less 5
    // (51 - 20) / 2 is 15 in integers; a division in floating point would put the widget on half a
    // pixel, at 15.5.
    EXPECT_EQ(inner->GetPos().y, 15.0f);
}

TEST(GxTaskUIBaseTest, EventsAreQueuedOrHandledAtOnceAndDroppedByAPausedOrDeadReceiver) {
    Scene t;
    // The 1 says that the event was accepted, not that it has been handled.
    EXPECT_EQ(t.widget->RaiseEvent(kUIEventValueChange), 1);
    EXPECT_TRUE(t.scene->handled.empty()) << "queued until the scene's update";
    t.scene->Update(0, 0);
    EXPECT_EQ(t.scene->TakeCodes(), std::vector<int32_t>{kUIEventValueChange});

    // With this flag the scene handles the event inside RaiseEvent, which is why no Update comes
    // before the codes are read.
    t.scene->SetInstantUIEventFlag(true);
    EXPECT_EQ(t.widget->RaiseEvent(kUIEventItemSelect), 1);
    EXPECT_EQ(t.scene->TakeCodes(), std::vector<int32_t>{kUIEventItemSelect}) << "instant";

    t.scene->Pause();
    EXPECT_EQ(t.widget->RaiseEvent(kUIEventItemSelect), 0);
    EXPECT_TRUE(t.scene->handled.empty());

    // A listener takes the events even while the owner scene would refuse them.
    auto* listener = new GxRecordingScene(t.world.root, u"SeqListener", true);
    t.widget->SetEventListener(listener);
    EXPECT_EQ(t.widget->RaiseEvent(kUIEventKeyDown), 1);
    EXPECT_EQ(listener->TakeCodes(), std::vector<int32_t>{kUIEventKeyDown});
    listener->SetAcceptUIEventFlag(false);
    EXPECT_EQ(t.widget->RaiseEvent(kUIEventKeyDown), 0) << "a receiver that takes no events";
    listener->SetAcceptUIEventFlag(true);
    // Accepting is switched on again first, so the refusal that follows comes from the kill alone.
    listener->Kill();
    EXPECT_EQ(t.widget->RaiseEvent(kUIEventKeyDown), 0);

    // A mouse event carries the cursor, the sender's position and the key state.
    t.widget->SetEventListener(nullptr);
    t.scene->Resume();
    // The sender's position is passed in by the caller, and the double click given as true arrives
    // in the event as 1.
    t.widget->RaiseMouseEvent(kUIEventLButtonDown, GxVector2(120, 210), GxVector3(100, 200, 0), 5, true);
    t.scene->Update(0, 0);
    ASSERT_EQ(t.scene->handled.size(), 1u);
    const GxUIEvent& e = t.scene->handled[0];
    EXPECT_EQ(e.m_Sender, t.widget);
    EXPECT_EQ(e.m_CursorPos.x, 120.0f);
    EXPECT_EQ(e.m_SenderPos.y, 200.0f);
    EXPECT_EQ(e.m_KeyState, 5);
    EXPECT_EQ(e.m_DoubleClick, 1);
}

TEST(GxTaskUIBaseTest, TheReportMaskSilencesOneCodeButTheLeaveStillClearsTheHover) {
    Scene t;
    t.widget->DisableEventReport(kUIEventMouseLeave);
    EXPECT_FALSE(t.widget->CanRaiseEvents(kUIEventMouseLeave));
    // The mask has 32 bits, so two codes that lie 32 apart share one bit and are silenced
    // together.
    EXPECT_FALSE(t.widget->CanRaiseEvents(kUIEventMouseLeave + 32)) << "bit (code & 31)";
    EXPECT_TRUE(t.widget->CanRaiseEvents(kUIEventMouseEnter));

    // The 0 only says that the move was not consumed. The widget has still entered its hover, as
    // the event and the count below show.
    EXPECT_EQ(t.widget->OnMouseMove(GxVector2(150, 220), 0), 0) << "moves pass by default";
    t.scene->Update(0, 0);
    EXPECT_EQ(t.scene->TakeCodes(), std::vector<int32_t>{kUIEventMouseEnter});
    EXPECT_EQ(t.widget->GetHoverCount(), 1);

    // The leave is found in Update from the cursor's position, so moving the cursor and stepping
    // is enough, with no further move message. The mask holds back the event only; the count and
    // the event state change all the same.
    t.cursor.MoveTo(10, 10);
    t.Step();
    EXPECT_EQ(t.widget->GetHoverCount(), 0);
    EXPECT_EQ(t.widget->GetEventState(), kUIEventMouseLeave);
    EXPECT_TRUE(t.scene->TakeCodes().empty());

    t.widget->EnableEventReport(kUIEventMouseLeave);
    t.widget->SetMouseMoveBlockFlag(true);
    // The test cursor still rests at (10, 10), so the enter depends on the position passed in. The
    // Step below then reads the cursor, finds it outside and raises the leave. Both events are
    // queued by then, and the scene handles them in that order.
    EXPECT_EQ(t.widget->OnMouseMove(GxVector2(150, 220), 0), 1) << "a blocking widget takes the move";
    EXPECT_EQ(t.widget->OnMouseMove(GxVector2(10, 10), 0), 0) << "but not one beside it";
    t.Step();
    EXPECT_EQ(t.scene->TakeCodes(), (std::vector<int32_t>{kUIEventMouseEnter, kUIEventMouseLeave}));
}

TEST(GxTaskUIBaseTest, HelpTipIsAskedForFromItsTimeForTwoSecondsWhileTheCursorRests) {
    struct Row {
        int32_t autoHelpTime;
        int32_t firstStep;  // the first step (of 100 ms) asking for the tip; -1: never
        int32_t lastStep;
    };
    // Step n has rested (n + 1) x 100 ms.
    const Row rows[] = {{500, 4, 23}, {0, 0, 39}, {-1, -1, -1}};
    for (const Row& row : rows) {
        Scene t;
        t.widget->SetAutoHelpTime(row.autoHelpTime);
        t.widget->SetDescript(u"tip");
        t.cursor.MoveTo(150, 220);
        t.widget->OnMouseMove(GxVector2(150, 220), 0);
        std::vector<int32_t> asked;
        for (int32_t n = 0; n < 40; ++n) {
            // Emptying the journal before each step ties its entry to that step. The tip is asked
            // for anew in each step of its time, with exactly one call, rather than once at the
            // start.
            t.journal.clear();
            t.Step();
            if (!t.journal.empty()) {
                EXPECT_EQ(t.journal, GxTestCalls{"ShowHelpTip tip 150,220"});
                asked.push_back(n);
            }
        }
        if (row.firstStep < 0) {
            EXPECT_TRUE(asked.empty()) << row.autoHelpTime;
            continue;
        }
        ASSERT_FALSE(asked.empty()) << row.autoHelpTime;
        EXPECT_EQ(asked.front(), row.firstStep) << row.autoHelpTime;
        EXPECT_EQ(asked.back(), row.lastStep) << row.autoHelpTime;
        // Together with the first and last step, the count rules out gaps: 23 - 4 + 1 = 20 steps
        // for 500.
        EXPECT_EQ(asked.size(), static_cast<size_t>(row.lastStep - row.firstStep + 1)) << row.autoHelpTime;
    }

    // Moving off starts the time again; catch-up steps add nothing.
    Scene t;
    // 300 ms is more than the two steps below add up to, so the tip is not yet due when the time
    // is read.
    t.widget->SetAutoHelpTime(300);
    t.cursor.MoveTo(150, 220);
    t.widget->OnMouseMove(GxVector2(150, 220), 0);
    t.Step();
    t.Step();
    // A catch-up step has a step number above 0 and no elapsed time, so the 200 ms from the two
    // full steps stay as they are.
    t.widget->Update(1, 0);
    EXPECT_EQ(t.widget->GetHoverTime(), 200);
    t.cursor.MoveTo(10, 10);
    t.Step();
    EXPECT_EQ(t.widget->GetHoverTime(), 0);
}

TEST(GxTaskUIBaseTest, TheEndOfTheActionsRaisesOneEventInTheStepTheLastOneEnds) {
    Scene t;
    // The two waits run side by side. The first ends during step 1 (200 ms) without an event
    // because the second is still running; that one ends during step 2 (300 ms). One after the
    // other they would take 400 ms and end in step 3.
    t.widget->AddWait(0, 150);
    t.widget->AddWait(1, 250);
    std::vector<int32_t> stepsWithEvent;
    for (int32_t n = 0; n < 5; ++n) {
        t.Step();
        if (!t.scene->TakeCodes().empty()) stepsWithEvent.push_back(n);
    }
    EXPECT_EQ(stepsWithEvent, std::vector<int32_t>{2});

    // Not while the widget takes no input, nor when the code is not reported.
    t.widget->SetEnabled(false);
    t.widget->AddWait(0, 50);
    t.Step();
    t.widget->SetEnabled(true);
    t.widget->DisableEventReport(kUIEventActionEnd);
    t.widget->AddWait(0, 50);
    t.Step();
    EXPECT_TRUE(t.scene->handled.empty());
    // Hidden widgets still report it.
    t.widget->EnableEventReport(kUIEventActionEnd);
    // The widget is enabled and the code reported again by now, so being hidden is the only thing
    // that differs from the normal case.
    t.widget->Hide();
    t.widget->AddWait(0, 50);
    t.Step();
    EXPECT_EQ(t.scene->TakeCodes(), std::vector<int32_t>{kUIEventActionEnd});
}

TEST(GxTaskUIBaseTest, HoveredWidgetsCountInTheFirstStepOnlyAndDrawInTheirList) {
    Scene t;
    t.cursor.MoveTo(150, 220);
    t.widget->OnMouseMove(GxVector2(150, 220), 0);
    t.Step(0);
    // This is a catch-up step. The widget is still hovered in it, so the shared count would be 2
    // if such steps were counted as well.
    t.Step(1);
    EXPECT_EQ(t.world.ui->m_HoverCount, 1);

    auto* topPanel = new PlainWidget(t.scene, u"top");
    auto* inTop = new PlainWidget(topPanel, u"inTop");
    // Only the parent carries the flag. inTop lands in the top-most list because the question is
    // asked of the whole chain of widgets, not of inTop alone.
    topPanel->SetTopMostFlag(true);
    // The order values differ on purpose: the lists are chosen by the top-most flag, and the Z
    // order has no say in it.
    t.widget->SetOrderZ(5);
    inTop->SetOrderZ(1);
    t.widget->SubmitDraw(0, 0);
    inTop->SubmitDraw(0, 0);
    const auto& normal = t.world.core.GetRenderList(GxTaskUIBase::kRenderList)->GetEntries();
    const auto& top = t.world.core.GetRenderList(GxTaskUIBase::kTopMostRenderList)->GetEntries();
    ASSERT_EQ(normal.size(), 1u);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(normal.front().m_Task, t.widget);
    EXPECT_EQ(top.front().m_Task, inTop);
}

TEST(GxTaskUIBaseTest, SavedKeysFollowTheActorsInOrderAndComeBack) {
    Scene t;
    PlainWidget& w = *t.widget;
    w.SetValue(2.5);
    w.SetMax(10);
    w.SetText(u"テキスト");
    w.SetLabel(u"label");
    w.SetAutoHelpTime(700);
    w.DisableEventReport(kUIEventMouseEnter);
    w.SetEventBlockFlag(false);
    w.Lock();
    // The drag state is changed in the source so that the check on the copy would notice if it
    // were written and read back.
    w.GetDragState().m_Pressed = 1;
    const std::string text = GxTestWriteContent(
        GxTestContentWriter::String, [&](GxContentWriterBase& writer) { EXPECT_TRUE(w.SaveState(writer)); });

    // The widget's keys come last, in this order, right after the actor's.
    const std::vector<std::string> widgetKeys = {"m_ActionPause",
                                                 "m_Enabled",
                                                 "m_Value",
                                                 "m_Max",
                                                 "m_Min",
                                                 "m_Change",
                                                 "m_GroupID",
                                                 "m_ModuleID",
                                                 "m_Text",
                                                 "m_Label",
                                                 "m_SystemSoundID",
                                                 "m_AutoHelpTime",
                                                 "m_Descript",
                                                 "m_Width",
                                                 "m_Height",
                                                 "m_ClientLeft",
                                                 "m_ClientTop",
                                                 "m_ClientWidth",
                                                 "m_ClientHeight",
                                                 "m_ShapeType",
                                                 "m_AnimeSpeed",
                                                 "m_ModalFlag",
                                                 "m_ModalPriority",
                                                 "m_TopMostFlag",
                                                 "m_ImageAlpha",
                                                 "m_EventState",
                                                 "m_HoverCount",
                                                 "m_EventReportFlags",
                                                 "m_EventBlockFlag",
                                                 "m_MouseMoveBlockFlag",
                                                 "m_AutoReleaseImageFlag",
                                                 "m_LockCount"};
    // The keys are taken from the end of the text, so a key added behind m_LockCount, or anywhere
    // among the widget's, shifts the list and fails here.
    EXPECT_EQ(GxTestLastTextKeys(text, widgetKeys.size()), widgetKeys);

    // The copy has none of the settings made above, so the values checked below can only have come
    // from the text. It has to be read in the same String form in which it was written.
    PlainWidget copy(t.scene, u"copy");
    GxTestContentSource reader(GxTestContentReader::String, text);
    ASSERT_TRUE(copy.LoadState(*reader));
    EXPECT_EQ(copy.GetValue(), 2.5);
    EXPECT_EQ(copy.GetMax(), 10.0);
    EXPECT_EQ(copy.GetText(), u"テキスト");
    EXPECT_EQ(copy.GetLabel(), u"label");
    EXPECT_EQ(copy.GetAutoHelpTime(), 700);
    EXPECT_FALSE(copy.CanRaiseEvents(kUIEventMouseEnter));
    EXPECT_FALSE(copy.GetEventBlockFlag());
    EXPECT_EQ(copy.GetLockCount(), 1);
    EXPECT_EQ(copy.GetDragState().m_Pressed, 0) << "not saved";
    // -1 is the press position that Reset leaves behind, not a value from the text.
    EXPECT_EQ(copy.GetDragState().m_PressX, -1.0f);
}

}  // namespace
