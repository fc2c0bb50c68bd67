/*
 * Runs a real UI manager over small task trees of fake widgets and checks either the state and
 * counts it keeps or the calls the widgets receive. The trees hang under the fixture world's root
 * task, and widgets given the shared journal append "name.Call" to it, so one comparison proves
 * which widgets were reached and in what order. Entries pile up within a test, so a step that
 * follows a comparison relies on the journal having been emptied.
 */
#include "core/ui_manage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui_test_fixture.h"

namespace {

class GxUIManageTest : public testing::Test {
protected:
    // The cast lets a test pass any task as the parent, but one that is not a folder gives the
    // widget a null parent.
    GxFakeWidget* Widget(GxTaskBase* parent, const char* label) {
        auto* folder = dynamic_cast<GxTaskFolder*>(parent);
        auto* widget = new GxFakeWidget(folder, nullptr, nullptr, 0, &calls);
        widget->m_JournalName = label;
        return widget;
    }

    GxUITestWorld world;
    GxTestCalls calls;
    GxUIManage& ui = *world.ui;
};

TEST_F(GxUIManageTest, StoppingAModeTurnsTheTextLogsToggleOffOnlyWhenTheModeWasOn) {
    auto* scene = new GxSeqBase(world.root, u"SeqVynMain");
    auto* textLog = new GxFakeWidget(scene, nullptr, u"msgwnd", 0);
    auto* autoButton = new GxFakeWidget(textLog, nullptr, u"btn_auto", 0, &calls);
    auto* skipButton = new GxFakeWidget(textLog, nullptr, u"btn_skip", 0, &calls);
    autoButton->m_JournalName = "auto";
    skipButton->m_JournalName = "skip";

    ui.StopAutoMode(textLog);
    ui.StopSkipMode(textLog);
    EXPECT_TRUE(calls.empty());

    ui.m_AutoMode = ui.m_SkipMode = true;
    // With no text log there is no button to switch, yet the mode still ends. m_SkipMode stays on
    // for the next step.
    ui.StopAutoMode(nullptr);
    EXPECT_FALSE(ui.m_AutoMode);
    EXPECT_TRUE(calls.empty());

    ui.m_AutoMode = true;
    ui.StopAutoMode(textLog);
    ui.StopSkipMode(textLog);
    EXPECT_FALSE(ui.m_AutoMode);
    EXPECT_FALSE(ui.m_SkipMode);
    EXPECT_EQ(calls, (GxTestCalls{"auto.ValueOff", "skip.ValueOff"}));

    // A text log without the buttons just loses the mode.
    ui.m_SkipMode = true;
    // The auto button stands in for a text log here, as it has no children to find.
    ui.StopSkipMode(autoButton);
    EXPECT_FALSE(ui.m_SkipMode);
}

TEST_F(GxUIManageTest, WidgetWalksVisitChildrenBeforeParentsAndSkipOtherTasks) {
    // root widget w0: [w1: [w2], plain folder: [w3], w4]
    auto* scene = new GxSeqBase(world.root, u"SeqSystem");
    GxFakeWidget* w0 = Widget(scene, "w0");
    GxFakeWidget* w1 = Widget(w0, "w1");
    Widget(w1, "w2");
    auto* plain = new GxTaskFolder(w0, nullptr, nullptr, 0);
    Widget(plain, "w3");
    Widget(w0, "w4");
    GxFakeWidget* sibling = Widget(scene, "w5");

    ui.ResetWidgets(w0);
    // The exchange empties the journal for the next walk. The plain folder leaves no entry itself,
    // and w5, a sibling of w0, is not visited.
    EXPECT_EQ(std::exchange(calls, {}), (GxTestCalls{"w2.ResetHover", "w1.ResetHover", "w3.ResetHover",
                                                     "w4.ResetHover", "w0.ResetHover"}));
    // From a task that is not a widget: only what is below it.
    ui.ResetWidgets(plain);
    EXPECT_EQ(std::exchange(calls, {}), GxTestCalls{"w3.ResetHover"});

    // The tree walk takes the whole sibling chain.
    GxUIResetWidgetsInTree(scene->GetFirstChild());
    EXPECT_EQ(std::exchange(calls, {}), (GxTestCalls{"w2.LoadImage", "w1.LoadImage", "w3.LoadImage",
                                                     "w4.LoadImage", "w0.LoadImage", "w5.LoadImage"}));

    auto* tutorial = new GxTaskFolder(scene, nullptr, nullptr, 0);
    // The listener reaches w0 and its descendants, while w5 beside it keeps null.
    ui.BroadcastToWidgets(w0, tutorial);
    EXPECT_EQ(w0->GetEventListener(), tutorial);
    EXPECT_EQ(w1->GetEventListener(), tutorial);
    EXPECT_EQ(sibling->GetEventListener(), nullptr);
    ui.ResetWidgets(nullptr);
    GxUIResetWidgetsInTree(nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(GxUIManageTest, TheInputLevelNeverDropsBelowZero) {
    EXPECT_EQ(ui.RaiseInputLevel(), 1);
    EXPECT_EQ(ui.RaiseInputLevel(), 2);
    EXPECT_EQ(ui.LowerInputLevel(), 1);
    EXPECT_EQ(ui.LowerInputLevel(), 0);
    // The level is already 0, so this extra call must return 0 and not -1.
    EXPECT_EQ(ui.LowerInputLevel(), 0);
}

}  // namespace
