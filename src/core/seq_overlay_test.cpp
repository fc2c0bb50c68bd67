// The scene's handling of the system overlay: the user dialog's and the
// tutorial's buttons, and what leaving a scene closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/seq_base.h"
#include "core/system_overlay.h"
#include "core/ui_test_fixture.h"
#include "foundation/log.h"
#include "foundation/missing_file_report.h"
#include "support/foundation/log_capture.h"

namespace {

// Builds a fake overlay with the parts the handlers recognise by name: the dialog folder, the
// tutorial screen and the mini window with its close button. The overlay, the screen and the close
// button write to one journal, calls, so a test sees the order of calls across all three.
class GxSeqOverlayTest : public testing::Test {
protected:
    GxSeqOverlayTest() {
        overlay = new GxFakeOverlay(world.root, calls);
        dialog = new GxTaskFolder(overlay, u"dlg_user", nullptr, 0);
        screen = new GxFakeWidget(overlay, u"$TUTOSCR:SeqSystem", nullptr, 0, &calls);
        screen->m_JournalName = "screen";
        miniWindow = new GxTaskFolder(overlay, u"$MINIWIN:SeqSystem", nullptr, 0);
        closeButton = new GxFakeWidget(miniWindow, nullptr, u"btn_mini_close", 0, &calls);
        closeButton->m_JournalName = "close";
        // The overlay listens to the close button, so the event the scene raises on the last page
        // can reach it.
        closeButton->SetEventListener(overlay);
        scene = new GxSeqBase(world.root, u"SeqMain");
        world.MakeCurrent(0, scene);
    }
    // These buttons get no journal, so they add no entries to calls.
    GxFakeWidget* Button(GxTaskFolder* parent, const GxWChar* name) {
        return new GxFakeWidget(parent, nullptr, name, 0);
    }
    // Calls the handler directly and not through the event queue, so the result is the handler's
    // own.
    int32_t Press(GxTaskUIBase* sender) {
        GxUIEvent event;
        event.Init(sender, kUIEventLButtonDown, 0);
        return scene->OnUIButtonEvent(sender, &event);
    }

    GxUITestWorld world;
    GxTestCalls calls;
    GxFakeOverlay* overlay;
    GxTaskFolder* dialog;
    GxFakeWidget* screen;
    GxTaskFolder* miniWindow;
    GxFakeWidget* closeButton;
    GxSeqBase* scene;
};

TEST_F(GxSeqOverlayTest, TheNovelsUserDialogStoresItsAnswerAndCloses) {
    const struct {
        const GxWChar* button;
        int32_t result;
        GxTestCalls calls;
    } rows[] = {
        {u"btn_dlguser_yes", 1, {"Result1", "CloseUser(sound)"}},
        {u"btn_dlguser_ok", 1, {"Result1", "CloseUser(sound)"}},
        {u"btn_dlguser_no", 1, {"Result0", "CloseUser(sound)"}},
        {u"btn_dlguser_cancel", 1, {"Result0", "CloseUser(sound)"}},
        {u"btn_other", 0, {}},  // falls through to the tutorial checks
    };
    // The ID that OnUIButtonEvent compares with; the answer buttons work only while the overlay
    // reports it.
    overlay->m_UserDialogID = u"SeqVynMain_USERDIALOG";
    for (const auto& row : rows) {
        EXPECT_EQ(Press(Button(dialog, row.button)), row.result);
        // Taking the journal out with exchange also empties it, so each row sees only its own
        // calls. The answer must be stored before the close.
        EXPECT_EQ(std::exchange(calls, {}), row.calls);
    }
    // Another dialog's buttons are left to the scene that opened it.
    overlay->m_UserDialogID = u"SeqSave_OVERWRITE";
    EXPECT_EQ(Press(Button(dialog, u"btn_dlguser_ok")), 0);
    // A button of that name elsewhere is not the dialog's.
    overlay->m_UserDialogID = u"SeqVynMain_USERDIALOG";
    EXPECT_EQ(Press(Button(miniWindow, u"btn_dlguser_ok")), 0);
    // Covers both presses above: neither reached the overlay.
    EXPECT_TRUE(calls.empty());
}

TEST_F(GxSeqOverlayTest, TheTutorialScreenTurnsPagesOrPressesCloseOnTheLastPage) {
    EXPECT_EQ(Press(screen), 1);
    EXPECT_EQ(std::exchange(calls, {}), GxTestCalls{"NextPage"});

    // On the last page the click acts as the mini window's close button; its
    // event reaches the overlay, which handles it like the real button.
    overlay->m_LastPage = true;
    // With the two flags set the overlay handles the raised event at once, so its close call is
    // already in the journal when Press returns.
    overlay->SetAcceptUIEventFlag(true);
    overlay->SetInstantUIEventFlag(true);
    EXPECT_EQ(Press(screen), 1);
    // The first entry is the close button raising its event, the second the overlay answering it.
    // The scene itself does not close the tutorial on this path.
    EXPECT_EQ(std::exchange(calls, {}), (GxTestCalls{"close.Raise1", "CloseTutorial(sound)"}));

    // A mini window without its close button is reported and nothing more happens.
    GxTestLogCapture log;
    delete closeButton;
    // The click is still taken: the handler returns 1 for the tutorial screen whether or not a
    // close button was found.
    EXPECT_EQ(Press(screen), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.Errors().size(), 1u);
}

// The close button does its work but gives 0, as a button with an unknown name does; only the
// journal tells the two apart.
TEST_F(GxSeqOverlayTest, TheMiniWindowsButtons) {
    const struct {
        const GxWChar* button;
        int32_t result;
        GxTestCalls calls;
    } rows[] = {
        {u"btn_mini_next", 1, {"NextPage"}},
        {u"btn_mini_prev", 1, {"PrevPage"}},
        {u"btn_mini_close", 0, {"CloseTutorial(sound)"}},
        {u"btn_mini_other", 0, {}},
    };
    for (const auto& row : rows) {
        // The new btn_mini_close shares its name with the fixture's button. Press hands over the
        // sender itself, so no lookup by name can mix them up.
        EXPECT_EQ(Press(Button(miniWindow, row.button)), row.result);
        EXPECT_EQ(std::exchange(calls, {}), row.calls);
    }
    // A button of the scene's own is not the overlay's business.
    EXPECT_EQ(Press(Button(scene, u"btn_mini_next")), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(GxSeqOverlayTest, RightClicksAndWheelStepsOnTheTutorialScreen) {
    auto* other = Button(scene, u"btn");
    GxUIEvent event;
    // The event is left unfilled because the right-click handler looks only at the sender.
    EXPECT_EQ(scene->OnUIRightClickEvent(screen, &event), 1);
    EXPECT_EQ(scene->OnUIRightClickEvent(other, &event), 0);

    const struct {
        int32_t step;
        GxTestCalls calls;
    } rows[] = {{-120, {"NextPage"}}, {120, {"PrevPage"}}, {0, {}}};
    for (const auto& row : rows) {
        // Negative steps go to the next page, positive ones to the previous.
        event.Init(screen, kUIEventWheel, row.step);
        EXPECT_EQ(scene->OnUIWheelEvent(screen, &event), 1) << row.step;  // a step of 0 is taken too
        EXPECT_EQ(std::exchange(calls, {}), row.calls) << row.step;
    }
    event.Init(other, kUIEventWheel, -120);
    EXPECT_EQ(scene->OnUIWheelEvent(other, &event), 0);
    EXPECT_TRUE(calls.empty());

    // Queued events reach the handlers through the scene's dispatch.
    scene->SetAcceptUIEventFlag(true);
    event.Init(screen, kUIEventWheel, 1);
    // OnUIEvent puts the event into the scene's queue, and ProcessUIEvents passes it on to
    // OnUIWheelEvent. The step of 1 turns a page just as 120 did above.
    scene->OnUIEvent(screen, &event);
    EXPECT_EQ(scene->ProcessUIEvents(nullptr), 1);
    EXPECT_EQ(calls, GxTestCalls{"PrevPage"});
}

// The help tip is hidden in every row, even when nothing is open. The other parts close only when
// open, the user dialog only if this scene owns it, and the tutorial only if its window is there
// and its state is not 0. The last row fixes the order.
TEST_F(GxSeqOverlayTest, LeavingASceneClosesWhatTheOverlayShowsForIt) {
    const struct {
        const char* name;
        bool shutdown;
        bool userDialog;
        bool ownsDialog;
        bool miniWindow;
        int32_t tutorialState;
        GxTestCalls calls;
    } rows[] = {
        {"nothing open", false, false, false, false, 0, {"HideHelpTip"}},
        {"shutdown dialog", true, false, false, false, 0, {"HideHelpTip", "CloseShutdown(silent)"}},
        {"its user dialog", false, true, true, false, 0, {"HideHelpTip", "CloseUser(silent)"}},
        {"another scene's user dialog", false, true, false, false, 0, {"HideHelpTip"}},
        {"open tutorial", false, false, false, true, 1, {"HideHelpTip", "CloseTutorial(silent)"}},
        {"tutorial window but closed state", false, false, false, true, 0, {"HideHelpTip"}},
        {"all",
         true,
         true,
         true,
         true,
         1,
         {"HideHelpTip", "CloseShutdown(silent)", "CloseUser(silent)", "CloseTutorial(silent)"}},
    };
    for (const auto& row : rows) {
        overlay->m_ShutdownOpen = row.shutdown;
        overlay->m_UserDialogOpen = row.userDialog;
        // Another scene's dialog is represented by a null owner; what matters is that the owner is
        // not this scene.
        overlay->m_UserDialogOwner = row.ownsDialog ? scene : nullptr;
        overlay->m_MiniWindow = row.miniWindow ? miniWindow : nullptr;
        overlay->m_TutorialState = row.tutorialState;
        scene->SetAcceptUIEventFlag(true);
        GxUIEvent event;
        // One event is queued so that the count of 0 after the leave shows the queue was emptied.
        // It is never dispatched, so it needs no sender.
        event.Init(nullptr, kUIEventLButtonDown, 0);
        scene->OnUIEvent(nullptr, &event);

        scene->OnSequenceLeave(0);
        // The same scene and overlay serve every row, so the journal must be emptied each time.
        EXPECT_EQ(std::exchange(calls, {}), row.calls) << row.name;
        EXPECT_EQ(scene->GetUIEventCount(), 0u) << row.name;
    }
}

// The folder and the button carry the names the handler looks for, so only the absence of an
// overlay can make it return 0.
TEST(GxSeqOverlayAbsentTest, WithoutTheOverlayScenesLeaveAndIgnoreItsButtons) {
    GxUITestWorld world;
    auto* scene = new GxSeqBase(world.root, u"SeqMain");
    auto* dialog = new GxTaskFolder(scene, u"dlg_user", nullptr, 0);
    auto* button = new GxFakeWidget(dialog, nullptr, u"btn_dlguser_ok", 0);
    world.MakeCurrent(0, scene);
    GxUIEvent event;
    event.Init(button, kUIEventLButtonDown, 0);
    EXPECT_EQ(scene->OnUIButtonEvent(button, &event), 0);
    scene->OnSequenceLeave(0);  // nothing to close
    EXPECT_EQ(GxFindSystemOverlay(world.manager), nullptr);
    // A system task that is not an overlay is not taken for one.
    world.manager->SetSystemTask(new GxSeqBase(world.root, u"SeqPlain"));
    EXPECT_EQ(GxFindSystemOverlay(world.manager), nullptr);
}

// Each damaged file is told once per run, however often it is loaded again;
// a new run (a new error log) tells it again.
TEST_F(GxSeqOverlayTest, EachDamagedFileIsToldToThePlayerOncePerRun) {
    // Setting the path begins a new run, so files told in earlier tests count as untold here.
    GxSetErrorLogPath(u"");
    calls.clear();
    // The watch is created before the files are noted and lives for one load only; what has been
    // told is remembered beyond it.
    auto load = [&] {
        GxDamagedFileWatch damaged;
        GxNoteDamagedFile(u"models/board.geo");
        GxNoteDamagedFile(u"models/tray.geo");
        GxNoteDamagedFile(u"models/board.geo");
        GxNoticeDamagedFiles(world.manager, damaged, u"damaged [%s]");
    };
    load();
    load();
    const GxTestCalls told{"SystemNotice damaged [models/board.geo]  1 FFFFFF00",
                           "SystemNotice damaged [models/tray.geo]  1 FFFFFF00"};
    // Two loads note six files, board.geo four times and tray.geo twice, yet the player gets two
    // notices, in the order the files were first noted.
    EXPECT_EQ(calls, told);
    calls.clear();
    GxSetErrorLogPath(u"");
    load();
    EXPECT_EQ(calls, told);
}

}  // namespace
