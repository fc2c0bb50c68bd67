// The system overlay: its widgets, the quit confirmation, the user dialog and
// the modal count, notices, the sound factors, the loading indicator, F12 and
// the developer keys' gate.
#include <gtest/gtest.h>

#include "core/core.h"
#include "core/input.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "foundation/async_job.h"
#include "graphics/graphics_device.h"
#include "platform/input/scan_code.h"
#include "platform/window/message_pump.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window_message.h"
#include "support/platform/fake_input_source.h"
#include "support/scenes/system/seq_system_test_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_tip_help.h"

namespace {

constexpr uint32_t kF4 = GX_VK_F1 + 3;
constexpr uint32_t kF12 = GX_VK_F1 + 11;

using GxSeqSystemTest = GxSeqSystemFixture;

std::vector<std::string> Visible(GxSeqSystemFixture& t, const GxWChar* dialog) {
    std::vector<std::string> shown;
    const struct {
        const GxWChar* name;
        int32_t index;
        const char* word;
    } buttons[] = {{u"btn_dlguser_yes", 0, "yes"},
                   {u"btn_dlguser_no", 0, "no"},
                   {u"btn_dlguser_ok", 0, "ok"},
                   {u"btn_dlguser_cancel", 0, "cancel"},
                   {u"btn_dlguser_ok", 1, "single"}};
    for (const auto& b : buttons) {
        GxTaskUIBase* button = t.Local(dialog, b.name, b.index);
        if (button && button->IsVisible()) shown.emplace_back(b.word);
    }
    return shown;
}

int32_t Press(GxTaskUIBase* button) {
    return button->RaiseEvent(kUIEventLButtonDown);
}

TEST_F(GxSeqSystemTest, TheDialogsPlaceTheirButtonsByTheirOwnSizesAndStartPaused) {
    Build();
    GxTaskUIBase* shutdown = Widget(u"dlg_shutdown");
    ASSERT_NE(shutdown, nullptr);
    EXPECT_TRUE(shutdown->IsPaused());
    EXPECT_EQ(shutdown->GetText(), u"确定要结束游戏吗？");
    // Centred on the 1280 x 720 screen, 120 above the middle.
    EXPECT_EQ(shutdown->GetPos().x, 440.0f);
    EXPECT_EQ(shutdown->GetPos().y, 140.0f);
    EXPECT_EQ(shutdown->GetOrderZ(), 19000.0f);
    EXPECT_TRUE(shutdown->GetTopMostFlag());
    EXPECT_TRUE(shutdown->GetModalFlag());

    const struct {
        const GxWChar* dialog;
        const GxWChar* button;
        int32_t index;
        float x, y, z;
    } rows[] = {
        // W 400, H 200: yes 100 x 40, no 120 x 44.
        {u"dlg_shutdown", u"btn_dlgshutdown_yes", 0, 84, 140, 19001},
        {u"dlg_shutdown", u"btn_dlgshutdown_no", 0, 216, 136, 19001},
        // W 500, H 240: OK and Cancel in the places and sizes of Yes and No.
        {u"dlg_user", u"btn_dlguser_yes", 0, 134, 180, 18001},
        {u"dlg_user", u"btn_dlguser_no", 0, 266, 176, 18001},
        {u"dlg_user", u"btn_dlguser_ok", 0, 134, 180, 18001},
        {u"dlg_user", u"btn_dlguser_cancel", 0, 266, 176, 18001},
        // The single OK: its own width (90), the height of Yes.
        {u"dlg_user", u"btn_dlguser_ok", 1, 205, 180, 18001},
    };
    for (const auto& row : rows) {
        GxTaskUIBase* button = Local(row.dialog, row.button, row.index);
        ASSERT_NE(button, nullptr) << GxWideToUtf8(row.button);
        EXPECT_EQ(button->GetPos().x, row.x) << GxWideToUtf8(row.button) << row.index;
        EXPECT_EQ(button->GetPos().y, row.y) << GxWideToUtf8(row.button) << row.index;
        EXPECT_EQ(button->GetOrderZ(), row.z);
    }
    EXPECT_EQ(Widget(u"dlg_user")->GetText(), u"用户窗口");
    // Never entered as a scene, the overlay loads its widgets' images at once.
    for (GxTaskUIBase* widget :
         {Widget(u"dlg_user"), Local(u"dlg_user", u"btn_dlguser_ok", 1), Widget(u"tip_help")})
        EXPECT_TRUE(dynamic_cast<GxSizedTestWidget*>(widget)->m_ImageLoaded);
    EXPECT_TRUE(Visible(*this, u"dlg_user").empty());
    EXPECT_TRUE(Widget(u"tip_help")->IsPaused());
    EXPECT_EQ(Widget(u"tip_help")->GetModalPriority(), 0xFFFF);
    EXPECT_EQ(Widget(u"icon_asload")->GetPos().x, 1240.0f);
    EXPECT_FALSE(Widget(u"tip_sysnotice")->IsVisible());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GxSeqSystemTest, MissingRequiredModulesAreReportedAndTheOptionalOnesSkipped) {
    AddOverlayModules({u"btn_yes", u"dlg_user", u"tip_help", u"icon_asload", u"tip_sysnotice"});
    Build();
    EXPECT_EQ(log.Errors(), (std::vector<GxWString>{
                                u"UIモジュールデータ[btn_yes]が見つかりません:SeqSystem\n",
                                u"UIモジュールデータ[dlg_user]が見つかりません:SeqSystem\n",
                                u"UIモジュールデータ[tip_help]が見つかりません:SeqSystem\n",
                            }));
    EXPECT_EQ(Widget(u"icon_asload"), nullptr);
    // What is there still works; what is missing is passed over.
    overlay->OnKeyDown(GX_VK_ESCAPE, 0);
    EXPECT_TRUE(overlay->IsShutdownDialogActive());
    overlay->OpenUserDialog(scene, u"X", u"t", 1);
    EXPECT_FALSE(overlay->IsUserDialogActive());
    overlay->ShowHelpTip(u"tip", GxVector2());
    Step();
}

TEST_F(GxSeqSystemTest, EscapeOpensAndClosesTheQuitQuestionUnlessTheMessageWindowIsHidden) {
    Build();
    EXPECT_EQ(overlay->OnKeyDown(GX_VK_ESCAPE, 0), 1);
    EXPECT_TRUE(GxIsShutdownDialogActive());
    EXPECT_EQ(sound.Take(), (GxTestCalls{"voice 12", "sound 2 0"}));
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Widget(u"dlg_shutdown")->GetModalPriority(), 1);

    EXPECT_EQ(overlay->OnKeyDown(GX_VK_ESCAPE, 0), 1);
    EXPECT_FALSE(GxIsShutdownDialogActive());
    EXPECT_EQ(sound.Take(), GxTestCalls{"sound 3 0"});
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(Widget(u"dlg_shutdown")->GetModalPriority(), 0);

    world.ui->m_WindowHidden = true;
    EXPECT_EQ(overlay->OnKeyDown(GX_VK_ESCAPE, 0), 0);
    EXPECT_FALSE(GxIsShutdownDialogActive());
    EXPECT_TRUE(sound.Take().empty());
    // The close request brings the message window back with the question.
    EXPECT_EQ(overlay->OnWindowClose(), 1);
    EXPECT_FALSE(world.ui->m_WindowHidden);
}

TEST_F(GxSeqSystemTest, TheCloseRequestIsRefusedOnceThenTheWindowMayClose) {
    Build();
    EXPECT_EQ(world.manager->OnWindowClose(), 1);
    EXPECT_TRUE(overlay->IsShutdownDialogActive());
    EXPECT_EQ(sound.Take(), (GxTestCalls{"voice 12", "sound 2 0"}));
    EXPECT_EQ(world.manager->OnWindowClose(), 0);
    EXPECT_TRUE(sound.Take().empty());
    EXPECT_EQ(Level(), 1);
}

TEST_F(GxSeqSystemTest, TheQuitQuestionsButtons) {
    Build();
    overlay->OpenShutdownDialog();
    sound.Take();
    GxSysMessagePump& pump = GxSysGetMessagePump();
    GxSysWindowMessage message;
    while (pump.PeekMessage(message)) {
    }

    GxTaskUIBase* no = Local(u"dlg_shutdown", u"btn_dlgshutdown_no");
    no->SetSystemSoundID(5);
    // The overlay takes its buttons' events in its update.
    Press(no);
    Step();
    EXPECT_EQ(sound.Take(), (GxTestCalls{"sound 0 5", "sound 3 0"}));
    EXPECT_FALSE(overlay->IsShutdownDialogActive());
    EXPECT_EQ(Level(), 0);

    overlay->OpenShutdownDialog();
    Press(Local(u"dlg_shutdown", u"btn_dlgshutdown_yes"));
    Step();
    ASSERT_TRUE(pump.PeekMessage(message));
    EXPECT_EQ(message.m_Message, GX_WM_CLOSE);
    EXPECT_FALSE(pump.PeekMessage(message));
    // The close that comes back passes, as the question stays open.
    EXPECT_EQ(world.manager->OnWindowClose(), 0);
}

TEST_F(GxSeqSystemTest, EachButtonTypeShowsItsButtonsAnsweringToTheOpener) {
    Build();
    const struct {
        int32_t type;
        std::vector<std::string> shown;
    } rows[] = {
        {1, {"single"}}, {2, {"ok", "cancel"}}, {3, {"yes", "no"}}, {0, {"single"}}, {7, {"single"}},
    };
    for (const auto& row : rows) {
        overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"line|line", row.type);
        EXPECT_EQ(Visible(*this, u"dlg_user"), row.shown) << row.type;
        overlay->CloseUserDialog(false);
    }
    overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"Sure?", 3);
    EXPECT_EQ(overlay->GetUserDialogID(), u"SeqTest_ASK");
    EXPECT_EQ(overlay->GetUserDialogOwner(), scene);
    EXPECT_EQ(Widget(u"dlg_user")->GetText(), u"Sure?");
    EXPECT_TRUE(GxIsUserDialogActive());

    // The answer reaches the opener, not the overlay.
    Press(Local(u"dlg_user", u"btn_dlguser_no"));
    ASSERT_EQ(scene->handled.size(), 1u);
    EXPECT_EQ(scene->handled[0].m_Sender, Local(u"dlg_user", u"btn_dlguser_no"));
    overlay->CloseUserDialog(true);
    EXPECT_EQ(overlay->GetUserDialogOwner(), nullptr);
    EXPECT_EQ(overlay->GetUserDialogID(), u"SeqTest_ASK") << "the ID stays for the answering scene";
}

// A keyboard player answers both questions: each opens with its first
// answer focused, so Return at once says Yes (OK); the arrows go the way the
// buttons stand and stop at the ends, Tab goes round; Escape and BackSpace
// answer No; Escape on the user's question answers it instead of opening the
// quit question over it.
TEST_F(GxSeqSystemTest, TheQuestionsAreAnsweredByTheKeyboard) {
    world.core.GetUIWidgetFactory().Register(kButtonType, &GxCreateTestWidget<kButtonType, GxTaskUIButtonIs>);
    Build();
    const auto key = [&](uint32_t vk) {
        const int32_t used = overlay->OnKeyDown(vk, 0);
        Step();
        return used;
    };
    const auto focused = [&](const GxWChar* dialog, const GxWChar* name) {
        auto* button = dynamic_cast<GxTaskUIButtonIs*>(Local(dialog, name));
        return button != nullptr && button->HasKeyFocus();
    };
    const struct {
        int32_t type;
        const GxWChar* first;
        const GxWChar* last;
    } questions[] = {{3, u"btn_dlguser_yes", u"btn_dlguser_no"},
                     {2, u"btn_dlguser_ok", u"btn_dlguser_cancel"}};
    for (const auto& q : questions) {
        SCOPED_TRACE(q.type);
        for (uint32_t no : {GX_VK_ESCAPE, GX_VK_BACK}) {
            overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"Sure?", q.type);
            scene->handled.clear();
            EXPECT_EQ(key(no), 1);
            EXPECT_FALSE(GxIsShutdownDialogActive()) << "no quit question over the user's";
            ASSERT_EQ(scene->handled.size(), 1u);
            EXPECT_EQ(scene->handled[0].m_Sender, Local(u"dlg_user", q.last));
            overlay->CloseUserDialog(false);
        }
        overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"Sure?", q.type);
        scene->handled.clear();
        EXPECT_TRUE(focused(u"dlg_user", q.first)) << "the default answer";
        EXPECT_FALSE(focused(u"dlg_user", q.last));
        EXPECT_EQ(key(GX_VK_LEFT), 1);
        EXPECT_TRUE(focused(u"dlg_user", q.first)) << "Left on the first stays there";
        EXPECT_EQ(key(GX_VK_RIGHT), 1);
        EXPECT_TRUE(focused(u"dlg_user", q.last));
        EXPECT_EQ(key(GX_VK_RIGHT), 1);
        EXPECT_TRUE(focused(u"dlg_user", q.last)) << "Right on the last stays there";
        EXPECT_EQ(key(GX_VK_TAB), 1);
        EXPECT_TRUE(focused(u"dlg_user", q.first)) << "Tab goes round";
        EXPECT_TRUE(scene->handled.empty());
        overlay->CloseUserDialog(false);
        // Opened again, the focus is on the default answer, whatever it was left on.
        overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"Sure?", q.type);
        EXPECT_EQ(key(GX_VK_RIGHT), 1);
        overlay->CloseUserDialog(false);
        overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"Sure?", q.type);
        EXPECT_EQ(key(GX_VK_RETURN), 1);
        ASSERT_EQ(scene->handled.size(), 1u);
        EXPECT_EQ(scene->handled[0].m_Sender, Local(u"dlg_user", q.first));
        overlay->CloseUserDialog(false);
    }

    // The quit question: it opens on Yes, and Return says it (the close
    // comes back through the window); BackSpace says No.
    GxSysMessagePump& pump = GxSysGetMessagePump();
    GxSysWindowMessage message;
    while (pump.PeekMessage(message)) {
    }
    EXPECT_EQ(key(GX_VK_ESCAPE), 1);
    ASSERT_TRUE(GxIsShutdownDialogActive());
    EXPECT_EQ(key(GX_VK_BACK), 1);
    EXPECT_FALSE(GxIsShutdownDialogActive());
    EXPECT_EQ(key(GX_VK_ESCAPE), 1);
    EXPECT_TRUE(focused(u"dlg_shutdown", u"btn_dlgshutdown_yes"));
    EXPECT_EQ(key(GX_VK_RETURN), 1);
    ASSERT_TRUE(pump.PeekMessage(message));
    EXPECT_EQ(message.m_Message, GX_WM_CLOSE);
}

// The questions over the engine's own buttons, as the keys and the pointer reach them.
class GxSeqSystemQuestionTest : public GxSeqSystemTest {
protected:
    void SetUp() override {
        world.core.GetUIWidgetFactory().Register(kButtonType,
                                                 &GxCreateTestWidget<kButtonType, GxTaskUIButtonIs>);
        AddOverlayModules();
        // The answers take the pointer over their whole face.
        for (int32_t id = 3; id <= 6; ++id) {
            DBUIModuleRecord* button = tables.Tables().m_UIModule.GetRecord(id);
            button->ClientWidth = button->Width;
            button->ClientHeight = button->Height;
        }
        Build();
    }
    // A key message as the window brings it: `repeat` for the key's auto-repeat.
    void KeyDown(uint32_t vk, bool repeat = false) {
        world.core.WndProc({GX_WM_KEYDOWN, vk, 1 | (repeat ? GX_KF_REPEAT : 0)});
        Step();
    }
    void KeyUp(uint32_t vk) {
        world.core.WndProc({GX_WM_KEYUP, vk, 1 | GX_KF_REPEAT | GX_KF_UP});
        Step();
    }
    bool Focused(const GxWChar* dialog, const GxWChar* name, int32_t index = 0) {
        auto* button = dynamic_cast<GxTaskUIButtonIs*>(Local(dialog, name, index));
        return button != nullptr && button->HasKeyFocus();
    }
    // The buttons that answered since the last call.
    std::vector<GxTaskBase*> Answers() {
        std::vector<GxTaskBase*> senders;
        for (const GxUIEvent& event : scene->handled)
            if (event.m_Code == kUIEventLButtonDown) senders.push_back(event.m_Sender);
        scene->handled.clear();
        return senders;
    }
    // The pointer moved there, the widgets reading it in the step after.
    void MoveTo(float x, float y) {
        cursor.MoveTo(x, y);
        world.manager->OnMouseMove(GxVector2(x, y), 0);
        Step();
    }

    GxTestCursor cursor;
};

// A Return held on the button that asked comes again and again as its
// auto-repeat: the question stays open until the key is released and pressed
// again. Escape and BackSpace held over a question, and Escape held after it
// opened the quit question, leave those open too.
TEST_F(GxSeqSystemQuestionTest, AHeldKeysRepeatsLeaveTheQuestionOpenUntilAFreshPress) {
    KeyDown(GX_VK_RETURN);
    // The press asked the question (a save slot chosen): the key stays down.
    overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"Sure?", 3);
    for (uint32_t held : {GX_VK_RETURN, GX_VK_ESCAPE, GX_VK_BACK}) {
        for (int32_t n = 0; n < 3; ++n) KeyDown(held, true);
        EXPECT_TRUE(overlay->IsUserDialogActive()) << held;
        EXPECT_TRUE(Answers().empty()) << held;
    }
    EXPECT_FALSE(GxIsShutdownDialogActive());
    KeyUp(GX_VK_RETURN);
    KeyDown(GX_VK_RETURN);
    EXPECT_EQ(Answers(), std::vector<GxTaskBase*>{Local(u"dlg_user", u"btn_dlguser_yes")}) << "a fresh press";
    overlay->CloseUserDialog(false);

    KeyDown(GX_VK_ESCAPE);
    ASSERT_TRUE(GxIsShutdownDialogActive());
    KeyDown(GX_VK_ESCAPE, true);
    EXPECT_TRUE(GxIsShutdownDialogActive()) << "the quit question stays while Escape is held";
    KeyUp(GX_VK_ESCAPE);
    KeyDown(GX_VK_ESCAPE);
    EXPECT_FALSE(GxIsShutdownDialogActive());
}

// A question opens with the answer its opener asks for focused: the first,
// or the safe one (No, Cancel) where Yes would throw the player's work away;
// Return then says that answer.
TEST_F(GxSeqSystemQuestionTest, AQuestionOpensOnTheAnswerItsOpenerAsksFor) {
    constexpr GxQuestionFocus kFirst = GxQuestionFocus::kFirstAnswer;
    constexpr GxQuestionFocus kSafe = GxQuestionFocus::kSafeAnswer;
    const struct {
        int32_t type;
        GxQuestionFocus focus;
        const GxWChar* focused;
        int32_t index;
    } rows[] = {
        {3, kFirst, u"btn_dlguser_yes", 0}, {3, kSafe, u"btn_dlguser_no", 0},
        {2, kFirst, u"btn_dlguser_ok", 0},  {2, kSafe, u"btn_dlguser_cancel", 0},
        {1, kFirst, u"btn_dlguser_ok", 1},  {1, kSafe, u"btn_dlguser_ok", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << " " << GxWideToUtf8(row.focused));
        // Asked over a question left on its other answer.
        overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"Sure?", 3, kFirst);
        KeyDown(GX_VK_RIGHT);
        overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"Sure?", row.type, row.focus);
        for (const GxWChar* name : {u"btn_dlguser_yes", u"btn_dlguser_no", u"btn_dlguser_cancel"})
            EXPECT_EQ(Focused(u"dlg_user", name), name == GxWString(row.focused)) << GxWideToUtf8(name);
        EXPECT_TRUE(Focused(u"dlg_user", row.focused, row.index));
        Answers();
        KeyDown(GX_VK_RETURN);
        EXPECT_EQ(Answers(), std::vector<GxTaskBase*>{Local(u"dlg_user", row.focused, row.index)});
        overlay->CloseUserDialog(false);
    }
}

// The pointer leaves the answer the keys chose where it is, wherever it
// moves; only coming onto the other answer moves the choice there.
TEST_F(GxSeqSystemQuestionTest, ThePointerLeavesTheQuestionsFocusUntilItComesOntoTheOtherAnswer) {
    overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"Sure?", 3);
    // The dialog stands at (390, 120): Yes at (524, 300), No at (656, 296), 120 x 44.
    MoveTo(100.0f, 650.0f);
    MoveTo(120.0f, 640.0f);
    EXPECT_TRUE(Focused(u"dlg_user", u"btn_dlguser_yes")) << "moves away from the question";
    KeyDown(GX_VK_RETURN);
    EXPECT_EQ(Answers(), std::vector<GxTaskBase*>{Local(u"dlg_user", u"btn_dlguser_yes")});
    overlay->CloseUserDialog(false);

    overlay->OpenUserDialog(scene, u"SeqTest_ASK", u"Sure?", 3);
    MoveTo(700.0f, 310.0f);
    EXPECT_TRUE(Focused(u"dlg_user", u"btn_dlguser_no")) << "onto No";
    EXPECT_FALSE(Focused(u"dlg_user", u"btn_dlguser_yes"));
    MoveTo(100.0f, 650.0f);
    EXPECT_TRUE(Focused(u"dlg_user", u"btn_dlguser_no")) << "and off it again";
    KeyDown(GX_VK_RETURN);
    EXPECT_EQ(Answers(), std::vector<GxTaskBase*>{Local(u"dlg_user", u"btn_dlguser_no")});
}

TEST_F(GxSeqSystemTest, TheNovelsDialogAnswerLandsInTheGameData) {
    Build();
    overlay->OpenUserDialog(scene, kGxNovelUserDialogID, u"?", 3);
    sound.Take();
    Press(Local(u"dlg_user", u"btn_dlguser_yes"));
    EXPECT_EQ(Data().m_LastDialogResult, 1);
    EXPECT_FALSE(overlay->IsUserDialogActive());
    EXPECT_EQ(sound.Take(), GxTestCalls{"sound 3 0"});
}

TEST_F(GxSeqSystemTest, TheModalCountRisesOncePerOpenDialogAndNeverFallsBelowZero) {
    Build();
    overlay->CloseUserDialog(true);
    EXPECT_EQ(Level(), 0);
    EXPECT_TRUE(sound.Take().empty()) << "a closed dialog closes silently";

    overlay->OpenUserDialog(scene, u"A", u"a", 1);
    EXPECT_EQ(Level(), 1);
    overlay->OpenUserDialog(scene, u"B", u"b", 2);
    EXPECT_EQ(Level(), 1) << "opening the open dialog again";
    EXPECT_EQ(Widget(u"dlg_user")->GetModalPriority(), 1);
    EXPECT_EQ(overlay->GetUserDialogID(), u"B");

    // A game scene's own modal widget stacks on top; the quit question above that.
    world.ui->RaiseInputLevel();
    overlay->OpenShutdownDialog();
    EXPECT_EQ(Widget(u"dlg_shutdown")->GetModalPriority(), 3);
    overlay->CloseShutdownDialog(false);
    overlay->CloseShutdownDialog(false);
    EXPECT_EQ(Level(), 2);
    overlay->CloseUserDialog(false);
    overlay->CloseUserDialog(false);
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Widget(u"dlg_user")->GetModalPriority(), 0);
}

TEST_F(GxSeqSystemTest, LeavingTheOpenersSceneClosesItsDialogAndTheQuitQuestion) {
    Build();
    overlay->OpenUserDialog(scene, u"A", u"a", 1);
    overlay->OpenShutdownDialog();
    overlay->ShowHelpTip(u"help", GxVector2(10.0f, 20.0f));
    EXPECT_EQ(Widget(u"tip_help")->GetText(), u"help");
    EXPECT_EQ(Widget(u"tip_help")->GetPos().y, 20.0f);
    sound.Take();
    auto* next = new GxSeqBase(world.root, u"SeqNext");
    world.MakeCurrent(0, next);
    EXPECT_FALSE(overlay->IsUserDialogActive());
    EXPECT_FALSE(overlay->IsShutdownDialogActive());
    EXPECT_TRUE(Widget(u"tip_help")->IsPaused());
    EXPECT_TRUE(sound.Take().empty());
    EXPECT_EQ(Level(), 0);
}

TEST_F(GxSeqSystemTest, NoticesShowOneAtATimeSystemFirstAndUserNoticesWaitWhileHeld) {
    Build();
    auto* systemPanel = dynamic_cast<GxTaskUINoticePanelFx*>(Widget(u"tip_sysnotice"));
    auto* userPanel = dynamic_cast<GxTaskUINoticePanelFx*>(Widget(u"tip_usernotice"));
    GxAddUserNotice(u"user 1", u"", 1, 0xFF00FF00u);
    GxAddUserNotice(u"user 2", u"", 1, 0xFF00FF00u);
    overlay->AddSystemNotice(u"system", u"", 2, 0xFFFFFF00u);
    ASSERT_EQ(Data().m_Notices.size(), 2u);
    EXPECT_EQ(Data().m_Notices[0].m_UISoundID, 8);
    EXPECT_EQ(Data().m_Notices[0].m_ShowTime, 2500);

    Step();
    EXPECT_TRUE(systemPanel->IsVisible());
    EXPECT_EQ(systemPanel->GetText(), u"system");
    EXPECT_EQ(systemPanel->GetTextColor(), 0xFFFFFF00u);
    EXPECT_EQ(sound.Take(), GxTestCalls{"sound 7 0"});
    Step();
    EXPECT_FALSE(userPanel->IsVisible()) << "one notice at a time";

    // Held while a save, load or settings scene is shown.
    overlay->m_HoldUserNotices = true;
    systemPanel->FlushActions();
    Step();
    EXPECT_FALSE(userPanel->IsVisible());
    EXPECT_TRUE(systemPanel->IsPaused());
    overlay->m_HoldUserNotices = false;
    Step();
    EXPECT_EQ(userPanel->GetText(), u"user 1");
    EXPECT_EQ(sound.Take(), GxTestCalls{"sound 8 0"});

    // A system notice queued meanwhile goes before the second user notice.
    overlay->AddSystemNotice(u"late", u"", 1, 0);
    userPanel->FlushActions();
    Step();
    EXPECT_EQ(systemPanel->GetText(), u"late");
    EXPECT_EQ(Data().m_Notices.size(), 1u);

    // Clearing the user notices ends one on screen at once.
    systemPanel->FlushActions();
    Step();
    ASSERT_TRUE(userPanel->IsVisible());
    GxClearUserNotices();
    EXPECT_FALSE(userPanel->IsVisible());
    EXPECT_TRUE(Data().m_Notices.empty());
}

TEST_F(GxSeqSystemTest, WithoutThePanelsTheQueuesStopAt256WithASlightError) {
    AddOverlayModules({u"tip_usernotice"});
    Build();
    for (int32_t i = 0; i < 258; ++i) {
        overlay->AddSystemNotice(u"s", u"", 1, 0);
        GxAddUserNotice(u"u", u"", 1, 0);
    }
    Step();
    EXPECT_EQ(overlay->GetSystemNotices().size(), 256u);
    EXPECT_EQ(Data().m_Notices.size(), 256u);
    EXPECT_EQ(log.SlightErrors().size(), 4u);
    EXPECT_FALSE(Widget(u"tip_sysnotice")->IsVisible());
}

TEST_F(GxSeqSystemTest, AnInactiveWindowFadesAllSoundInTenCountedUpdatesWhenTheSettingAsks) {
    Build();
    GxUserConfigBase& user = *world.core.GetUserConfig();
    world.core.WndProc({GX_WM_ACTIVATE, 0, 0});
    user.m_MuteOnInactive = false;
    for (int32_t i = 0; i < 4; ++i) Step(i % 2);
    EXPECT_EQ(world.core.GetSoundFadeFactor(), 100);
    EXPECT_TRUE(sound.Take().empty());

    user.m_MuteOnInactive = true;
    std::vector<int32_t> factors;
    for (int32_t i = 0; i < 20; ++i) {
        Step(i % 2);
        factors.push_back(world.core.GetSoundFadeFactor());
    }
    // The count is even on every second logic step.
    EXPECT_EQ(factors, (std::vector<int32_t>{90, 90, 80, 80, 70, 70, 60, 60, 50, 50,
                                             40, 40, 30, 30, 20, 20, 10, 10, 0,  0}));
    EXPECT_EQ(std::count(sound.m_Calls.begin(), sound.m_Calls.end(), "all"), 10);
    sound.Take();

    // A voice keeps the background voice silent in the refresh.
    sound.m_Voice = true;
    world.core.WndProc({GX_WM_ACTIVATE, 1, 0});
    Step(1);
    Step(1);
    EXPECT_EQ(world.core.GetSoundFadeFactor(), 10);
    EXPECT_EQ(sound.Take(), GxTestCalls{"all silent"});
}

TEST_F(GxSeqSystemTest, AVoiceRestrainsTheMusicByTwentyAFrameAndReleasesItByFive) {
    Build();
    sound.m_Voice = true;
    std::vector<int32_t> factors;
    for (int32_t frame = 0; frame < 6; ++frame) {
        Step(0);
        Step(1);  // a catch-up step leaves it alone
        factors.push_back(world.core.GetBGMRestraintFactor());
    }
    EXPECT_EQ(factors, (std::vector<int32_t>{80, 60, 40, 20, 0, 0}));
    EXPECT_EQ(std::count(sound.m_Calls.begin(), sound.m_Calls.end(), "music silent"), 5);
    sound.Take();
    sound.m_Voice = false;
    Step(0);
    EXPECT_EQ(world.core.GetBGMRestraintFactor(), 5);
    EXPECT_EQ(sound.Take(), GxTestCalls{"music"});
    for (int32_t frame = 0; frame < 30; ++frame) Step(0);
    EXPECT_EQ(world.core.GetBGMRestraintFactor(), 100);
}

class GxTestJob : public GxAsyncJobBase {
public:
    void Execute(GxThread* /*worker*/, GxAsyncJobManage* /*manager*/) override {}
};

TEST_F(GxSeqSystemTest, TheLoadingIndicatorBlinksWhileJobsWait) {
    GxSharedAssetManage* assets = world.core.CreateSharedAssetManage();
    Build();
    GxTaskUIBase* indicator = Widget(u"icon_asload");
    Step();
    EXPECT_TRUE(indicator->IsPaused());
    GxTestJob job;
    ASSERT_TRUE(assets->GetJobManage().AddJob(&job));
    std::vector<bool> paused;
    for (int32_t i = 0; i < 4; ++i) {
        Step();
        paused.push_back(indicator->IsPaused());
    }
    EXPECT_EQ(paused, (std::vector<bool>{false, true, false, true}));
    Step();
    assets->GetJobManage().CancelPendingJobs();
    Step();
    Step();
    EXPECT_TRUE(indicator->IsPaused());
}

TEST_F(GxSeqSystemTest, F12LeavesFullScreenForAWindowAndDoesNothingInAWindow) {
    Build();
    int32_t events = 0;
    struct EventScene : GxSeqBase {
        EventScene(GxTaskBase* parent, int32_t& count) : GxSeqBase(parent, u"SeqEvents"), m_Count(count) {}
        int32_t OnWindowEvent(int32_t code, int32_t value) override {
            if (code == 2 && value == 0) ++m_Count;
            return 0;
        }
        int32_t& m_Count;
    };
    world.MakeCurrent(0, new EventScene(world.root, events));
    GxUserConfigBase& user = *world.core.GetUserConfig();
    user.m_ScreenMode = 1;
    user.m_ScreenFilter = 1;
    const int32_t savedMode = GxGraphics::Settings().screenMode;

    GxGraphics::Settings().screenMode = SCRMODE_WINDOW;
    EXPECT_EQ(overlay->OnKeyDown(kF12, 0), 0);
    EXPECT_EQ(user.m_ScreenMode, 1);
    EXPECT_EQ(events, 0);

    // Without a device the change fails: the settings fall back to a plain window.
    GxGraphics::Settings().screenMode = SCRMODE_FULLSCREEN;
    EXPECT_EQ(overlay->OnKeyDown(kF12, 0), 0);
    EXPECT_EQ(user.m_ScreenMode, 0);
    EXPECT_EQ(user.m_ScreenFilter, 0);
    EXPECT_EQ(events, 1);
    GxGraphics::Settings().screenMode = savedMode;
}

TEST_F(GxSeqSystemTest, DeveloperKeysNeedDeveloperModeAndShift) {
    Build();
    GxFakeInputSource source;
    GxInputSystem input;
    ASSERT_TRUE(input.Init(source));
    input.SetActive(true);
    GxInputSetSystem(&input);
    GxFrameTimer& timer = world.core.GetFrameTimer();
    timer.SetTargetRate(60);
    const struct {
        bool developer;
        bool shift;
        int32_t rate;
    } rows[] = {{false, false, 60}, {false, true, 60}, {true, false, 60}, {true, true, 45}};
    for (const auto& row : rows) {
        world.config->m_DebugModeFlag = row.developer;
        source.SetKey(GX_SCAN_RSHIFT, row.shift);
        input.Poll();
        EXPECT_EQ(overlay->OnKeyDown(kF4, 0), 0);
        EXPECT_EQ(timer.GetTargetRate(), row.rate) << row.developer << row.shift;
    }
    GxInputSetSystem(nullptr);
}

TEST_F(GxSeqSystemTest, WidgetQueriesAreTheCurrentScenesAndTrueWithoutOne) {
    Build(false);
    world.ui->m_LockWords[1] = 1;
    GxTaskUIBase* tip = Widget(u"tip_help");
    EXPECT_TRUE(overlay->IsUILockClear2());
    EXPECT_TRUE(overlay->IsUIInputAllowed(nullptr, 0));
    EXPECT_TRUE(overlay->IsWidgetActive(tip));

    world.MakeCurrent(0, new GxSeqBase(world.root, u"SeqMain"));
    EXPECT_TRUE(overlay->IsUILockClear1());
    EXPECT_FALSE(overlay->IsUILockClear2());
    EXPECT_FALSE(overlay->IsWidgetActive(tip)) << "paused";
    EXPECT_FALSE(overlay->IsUIInputAllowed(tip, 0));
    overlay->ShowHelpTip(u"x", GxVector2());
    EXPECT_TRUE(overlay->IsWidgetActive(tip));
    EXPECT_TRUE(overlay->IsUIInputAllowed(tip, 0));
}

TEST_F(GxSeqSystemTest, TheHelpBalloonPlacesItselfOnTheScreen) {
    world.core.GetUIWidgetFactory().Register(
        GxTaskUITipHelpIs::kUIType, &GxCreateTestWidget<GxTaskUITipHelpIs::kUIType, GxTaskUITipHelpIs>);
    AddOverlayModules({u"tip_help"});
    AddModule(7, u"tip_help", GxTaskUITipHelpIs::kUIType, 0, 0);
    Build();
    GxTaskUIBase* tip = Widget(u"tip_help");
    GxShowHelpTip(u"help", GxVector2(100.0f, 100.0f));
    EXPECT_FALSE(tip->IsPaused());
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(tip->GetText(), u"help");
    EXPECT_EQ(tip->GetPos().x, 76.0f);
    EXPECT_EQ(tip->GetPos().y, 124.0f);
    // Near the bottom right corner it goes to the left of and above the point.
    GxShowHelpTip(u"help", GxVector2(1270.0f, 710.0f));
    EXPECT_LE(tip->GetPos().x + static_cast<float>(tip->GetContentWidth()), 1280.0f);
    EXPECT_LE(tip->GetPos().y + static_cast<float>(tip->GetContentHeight()), 720.0f);
    GxHideHelpTip();
    EXPECT_TRUE(tip->IsPaused());
}

}  // namespace
