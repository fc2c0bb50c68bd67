// The main novel scene's input: clicks, the wheel, the right button, keys and
// the scene's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system_config.h"
#include "core/ui_event.h"
#include "core/ui_manage.h"
#include "core/user_config_base.h"
#include "novel/seq_vyn_main.h"
#include "platform/window/virtual_key.h"
#include "support/novel/vyn_test_fixture.h"
#include "ui/ui_message_window.h"

namespace {

// Starts each test with the scene built, entered and current. Click, Wheel, RightClick and Key go
// through the task manager as real input would, while Press calls the scene's handler directly.
class SeqVynMainInputTest : public VynSceneFixture {
protected:
    SeqVynMainInputTest() {
        m_Config = m_World.core.CreateUserConfig();
        // Bare scenes under the names that ChangeTo looks up. Without them it would log an error
        // and Pending would stay empty.
        for (const GxWChar* name :
             {u"SeqRPMode", u"SeqVynLog", u"SeqQuickLoad", u"SeqSave", u"SeqLoad", u"SeqConfig"})
            new GxSeqBase(m_World.root, name);
    }
    void SetUp() override {
        BuildAndEnter();
        m_Window = dynamic_cast<GxTaskUIMessageWindowFx*>(m_Scene->GetMessageWindow());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_Window
        // unchecked.
        ASSERT_NE(m_Window, nullptr);
    }

    // A line waiting for its click.
    void ShowLine() {
        // A failed assertion leaves this helper only; the calling test goes on.
        m_Window->SetMessageText(u"A", true, true, false, false);
        ASSERT_TRUE(m_Window->IsClickWaiting());
    }
    GxVector2 Pos() const { return GxVector2(640.0f, 360.0f); }
    int32_t Click() { return m_World.manager->DispatchMouseLeftDown(Pos(), 0); }
    int32_t Wheel(int32_t delta) { return m_World.manager->OnMouseWheel(Pos(), delta, 0); }
    int32_t RightClick() { return m_World.manager->DispatchMouseRightDown(Pos(), 0); }
    int32_t Key(uint32_t key) { return m_World.manager->OnKeyDown(key, 0); }
    // The scene's button event for the button, as the scene's update handles it.
    int32_t Press(const GxWChar* name) {
        GxUIEvent event;
        // The same code that PressButton raises in the scene.
        event.m_Code = 1;
        return m_Scene->OnUIButtonEvent(Button(name), &event);
    }
    // The scene that worker 0 is asked to change to; empty when none.
    GxWString Pending() const {
        // Read it before ApplyPendingSequences or CancelPendingSequences, while the request is
        // still waiting.
        const GxSeqWorker* worker = m_World.manager->GetSeqWorker(0);
        return worker->m_Pending ? worker->m_PendingName : GxWString();
    }

    GxUserConfigBase* m_Config = nullptr;
    GxTaskUIMessageWindowFx* m_Window = nullptr;
};

TEST_F(SeqVynMainInputTest, AClickReleasesAHoldOrShowsTheWindowsOrStopsAModeOrAdvances) {
    ShowLine();
    // 3 is 1 | 2, and bit 2 is the one the click mask matches.
    m_Data.m_Holds.m_Hold_WaitClick = 3;
    EXPECT_EQ(Click(), 1);
    EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitClick, 0);
    EXPECT_TRUE(m_Window->IsClickWaiting()) << "the click released the hold only";

    m_World.ui->m_WindowHidden = true;
    EXPECT_EQ(Click(), 1);
    EXPECT_FALSE(m_World.ui->m_WindowHidden);
    EXPECT_TRUE(m_Window->IsClickWaiting());

    // Both modes follow the same rule: the click switches the mode off and leaves the line
    // waiting.
    for (bool GxUIManage::*mode : {&GxUIManage::m_SkipMode, &GxUIManage::m_AutoMode}) {
        m_World.ui->*mode = true;
        EXPECT_EQ(Click(), 1);
        EXPECT_FALSE(m_World.ui->*mode);
        EXPECT_TRUE(m_Window->IsClickWaiting());
    }

    m_World.ui->RaiseInputLevel();
    EXPECT_EQ(Click(), 0);
    EXPECT_TRUE(m_Window->IsClickWaiting()) << "clicks go to the dialog";
    // Lowered again, or the next click would return 0 without advancing.
    m_World.ui->LowerInputLevel();

    m_Sound.m_Voice = true;
    // The result is 0 just as under the dialog, so the click wait is what shows that the line
    // advanced.
    EXPECT_EQ(Click(), 0);
    EXPECT_FALSE(m_Window->IsClickWaiting());
    EXPECT_EQ(m_Sound.m_Calls, GxTestCalls{"StopAllVoice"});

    m_Sound.m_Calls.clear();
    // With this setting on, advancing makes no StopAllVoice call.
    m_Config->m_VoiceStopTiming = true;
    ShowLine();
    Click();
    EXPECT_TRUE(m_Sound.m_Calls.empty()) << "the player keeps voices playing";
}

TEST_F(SeqVynMainInputTest, TheWheelActsAsAClickTowardThePlayerAndOpensTheLogAway) {
    ShowLine();
    EXPECT_EQ(Wheel(0), 0);
    // -120 is one notch, handled as a left click, which returns 0 after advancing.
    EXPECT_EQ(Wheel(-120), 0);
    EXPECT_FALSE(m_Window->IsClickWaiting()) << "rolled toward the player: a click";

    EXPECT_EQ(Wheel(120), 1);
    // The wheel merely raises the button's event; the update delivers it to OnUIButtonEvent, which
    // asks for the change.
    m_World.manager->UpdateAll(0, 16667);
    EXPECT_EQ(Pending(), u"SeqVynLog");
    // Lets the change happen and then makes the main scene current again, so that later wheel
    // turns reach it.
    m_World.manager->ApplyPendingSequences();
    m_World.MakeCurrent(0, m_Scene);

    Button(u"btn_log")->SetEnabled(false);
    EXPECT_EQ(Wheel(120), 0) << "the log button may not take input";

    // btn_log is still disabled, so the 1 comes from showing the windows, which is tried before
    // the log.
    m_World.ui->m_WindowHidden = true;
    EXPECT_EQ(Wheel(120), 1);
    EXPECT_FALSE(m_World.ui->m_WindowHidden);
}

TEST_F(SeqVynMainInputTest, TheRightButtonHidesAndShowsTheWindows) {
    EXPECT_EQ(RightClick(), 1);
    // Nothing is hidden until the update has delivered the press of btn_hide.
    m_World.manager->UpdateAll(0, 16667);
    EXPECT_TRUE(m_World.ui->m_WindowHidden) << "through the hide button";
    // The second click shows the windows at once, with no button and no update, and reports 0.
    EXPECT_EQ(RightClick(), 0);
    EXPECT_FALSE(m_World.ui->m_WindowHidden);
}

TEST_F(SeqVynMainInputTest, KeysAdvanceHideAndShow) {
    for (const uint32_t key : {GX_VK_RETURN, GX_VK_RIGHT, GX_VK_DOWN}) {
        ShowLine();
        EXPECT_EQ(Key(key), 1);
        EXPECT_FALSE(m_Window->IsClickWaiting()) << key;
        // The second half of the round: with the windows hidden, the same key shows them and the
        // new line keeps waiting.
        m_World.ui->m_WindowHidden = true;
        ShowLine();
        EXPECT_EQ(Key(key), 1);
        EXPECT_FALSE(m_World.ui->m_WindowHidden);
        EXPECT_TRUE(m_Window->IsClickWaiting()) << "showing the windows does nothing else";
    }
    EXPECT_EQ(Key(GX_VK_SPACE), 1);
    EXPECT_TRUE(m_World.ui->m_WindowHidden);
    EXPECT_EQ(Key(GX_VK_SPACE), 1);
    EXPECT_FALSE(m_World.ui->m_WindowHidden);
    // Space is still taken while the dialog is open, but has no effect.
    m_Overlay->m_ShutdownOpen = true;
    EXPECT_EQ(Key(GX_VK_SPACE), 1);
    EXPECT_FALSE(m_World.ui->m_WindowHidden) << "not while the shutdown dialog is open";
    // A key with no use in the scene is left to others.
    EXPECT_EQ(Key(GX_VK_ESCAPE), 0);
}

struct ButtonCase {
    const GxWChar* name;
    int32_t result;
    const GxWChar* scene;  // the change asked for; null: none
};

TEST_F(SeqVynMainInputTest, TheSystemButtons) {
    // btn_qload returns 0 because no quick save is on disk yet. btn_hide comes last, and the
    // checks after the loop rely on that.
    const ButtonCase cases[] = {
        {u"btn_rend", 1, u"SeqRPMode"}, {u"btn_log", 1, u"SeqVynLog"},    {u"btn_save", 1, u"SeqSave"},
        {u"btn_load", 1, u"SeqLoad"},   {u"btn_config", 1, u"SeqConfig"}, {u"btn_qload", 0, nullptr},
        {u"btn_qsave", 1, nullptr},     {u"btn_hide", 1, nullptr},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.name));
        m_World.sound.m_Played.clear();
        EXPECT_EQ(Press(c.name), c.result);
        EXPECT_EQ(Pending(), c.scene ? GxWString(c.scene) : GxWString());
        // One sound per press, even for the quick load that finds nothing.
        ASSERT_EQ(m_World.sound.m_Played.size(), 1u) << "the push sound";
        EXPECT_EQ(m_World.sound.m_Played[0].first, 0);
        // Drops the request and restores the scene, so the next row starts with nothing pending.
        m_World.manager->CancelPendingSequences();
        m_World.MakeCurrent(0, m_Scene);
    }
    // A button without a sound ID of its own passes 0.
    EXPECT_EQ(m_World.sound.m_Played.back().second, 0);
    m_World.sound.m_Played.clear();
    Button(u"btn_config")->SetSystemSoundID(7);
    Press(u"btn_config");
    EXPECT_EQ(m_World.sound.m_Played[0].second, 7) << "with the button's system voice";
    EXPECT_TRUE(m_World.ui->m_WindowHidden) << "btn_hide";
    // A single write in the whole loop, that of btn_qsave: pressing btn_save changes the scene and
    // writes no file.
    EXPECT_EQ(
        m_Data.m_Writes,
        std::vector<GxWString>{u"binary " + m_World.core.GetSystemConfigOrDefaults().GetSaveFilePath(165)});

    // The quick load with a quick save on disk.
    m_Game.Write(GxWideToUtf8(m_World.core.GetSystemConfigOrDefaults().GetSaveFilePath(165)), "BGD");
    // With a file at the path the quick save uses, the same button now asks for the change.
    EXPECT_EQ(Press(u"btn_qload"), 1);
    EXPECT_EQ(Pending(), u"SeqQuickLoad");
}

// The quick save says whether it was written.
TEST_F(SeqVynMainInputTest, TheQuickSaveTellsThePlayer) {
    for (const bool works : {true, false}) {
        // Makes the data's write succeed or fail. The button counts as handled both times; the
        // notice alone tells them apart.
        m_Data.m_WriteWorks = works;
        m_OverlayCalls.clear();
        EXPECT_EQ(Press(u"btn_qsave"), 1);
        EXPECT_EQ(m_OverlayCalls, (GxTestCalls{works ? "SystemNotice 快速存档完成  1 FFFFFF00"
                                                     : "SystemNotice 存档失败  1 FFFFFF00"}));
    }
}

// A quick load without a quick save changes no scene and leaves the button
// to the other tests, but the player sees why nothing happens.
TEST_F(SeqVynMainInputTest, AQuickLoadWithoutAQuickSaveTellsThePlayer) {
    m_OverlayCalls.clear();
    EXPECT_EQ(Press(u"btn_qload"), 0);
    EXPECT_EQ(m_OverlayCalls, (GxTestCalls{"SystemNotice 没有快速存档  1 FFFFFF00"}));
    // The check for the file comes before the change, so no scene was asked for.
    EXPECT_EQ(Pending(), u"");
}

TEST_F(SeqVynMainInputTest, TheModeButtonsToggle) {
    m_Config->m_AutoWaitTime = 1234;
    EXPECT_EQ(Press(u"btn_auto"), 1);
    EXPECT_TRUE(m_World.ui->m_AutoMode);
    // Switching on loads the configured wait; the second press just switches off.
    EXPECT_EQ(m_World.ui->m_AutoCountdown, 1234);
    EXPECT_EQ(Press(u"btn_auto"), 1);
    EXPECT_FALSE(m_World.ui->m_AutoMode);
    EXPECT_EQ(Press(u"btn_skip"), 1);
    EXPECT_TRUE(m_World.ui->m_SkipMode);
    EXPECT_EQ(Press(u"btn_skip"), 1);
    EXPECT_FALSE(m_World.ui->m_SkipMode);
}

TEST_F(SeqVynMainInputTest, TheVoiceButtonReplaysTheLinesVoices) {
    // Handled even with nothing to replay.
    EXPECT_EQ(Press(u"btn_voice"), 1);
    EXPECT_TRUE(m_Sound.m_Calls.empty()) << "no voice recorded";
    // Track 2 alone has a voice, yet the calls below cover all four tracks: the record is tested
    // once for the whole set, not per track.
    m_World.core.GetUserData()->m_VoiceTracks[2].m_FileName = u"voices/taro/001.ogg";
    EXPECT_EQ(Press(u"btn_voice"), 1);
    EXPECT_EQ(m_Sound.m_Calls,
              (GxTestCalls{"FadeOutVoice 0", "Replay 0", "Replay 1", "Replay 2", "Replay 3"}));
}

TEST_F(SeqVynMainInputTest, AReplayReturnsToItsSceneWhenTheScriptEnds) {
    m_Data.m_ReplayMode = true;
    // With replay mode set, a single update is enough to ask for the change.
    m_World.manager->UpdateAll(0, 16667);
    EXPECT_EQ(Pending(), u"SeqRPMode");
}

}  // namespace
