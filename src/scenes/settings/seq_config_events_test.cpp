// The settings scene's events: display changes at the press (and what a
// refused one restores), the restart notices, volumes while the sound and voice
// pages show, the title, reset and quit questions, and the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "support/scenes/settings/seq_config_test_fixture.h"
#include "ui/ui_button.h"

namespace {

using GxSeqConfigEventsTest = GxSeqConfigFixture;
using Fixture = GxSeqConfigFixture;

// Reads the text from the dialog's own widget, so the checks cover what is displayed and not just
// what was asked for.
GxWString DialogText(GxSeqConfigFixture& t) {
    return t.Widget(u"dlg_user")->GetText();
}

// Walks through one session in order, and each block relies on the state left by the one before:
// window, full screen, refusals in full screen, then back in a window with changes accepted again.
// Take hands over the recorded display calls and empties the list, so each check covers just the
// presses since the last one.
TEST_F(GxSeqConfigEventsTest, ScreenModePressesChangeTheDisplayAndARefusalRestoresTheSettings) {
    AddLayout();
    GxUserConfigBase& user = User();
    Enter();
    Press(System(u"btn_scrmode", 0));
    EXPECT_TRUE(display.Take().empty()) << "already in a window";
    Press(System(u"btn_scrmode", 1));
    EXPECT_EQ(display.Take(), (GxTestCalls{"full"}));
    EXPECT_EQ(user.m_ScreenMode, 1);

    // In full screen the size is only stored; the fixed picture changes the mode.
    Press(System(u"btn_winsize", 2));
    EXPECT_EQ(user.m_WindowModeSize, 75);
    Press(System(u"btn_scrfix", 0));
    EXPECT_EQ(user.m_ScreenFix, 0);
    // A single call: the size press made none, and the fixed-picture press asked for full screen
    // again to apply itself.
    EXPECT_EQ(display.Take(), (GxTestCalls{"full"}));

    // Refused: the fixed picture flips back and the buttons show it again;
    // what the player set on the page and has not stored yet stays, and the
    // player is told.
    display.m_Accept = false;
    // Neither this slider nor the face-window switch is stored yet. A refusal that refilled the
    // whole page from the settings would lose both, which is why only the display switches are
    // shown again.
    System(u"hsld_textspeed")->SetValue(-37);
    Press(System(u"btn_showface", 0));
    Press(System(u"btn_scrfix", 1));
    EXPECT_EQ(user.m_ScreenFix, 0);
    EXPECT_EQ(On(&Fixture::System, u"btn_scrfix"), 0);
    EXPECT_EQ(System(u"hsld_textspeed")->GetValueInt(), -37);
    EXPECT_EQ(On(&Fixture::System, u"btn_showface"), 0);
    // Stops the test here if the list is empty, since the next line takes its last element.
    ASSERT_EQ(overlay->GetSystemNotices().size(), 1u);
    EXPECT_EQ(overlay->GetSystemNotices().back().m_Text, kGxConfigDisplayRefused);
    Press(System(u"btn_waitvsync", 0));
    EXPECT_TRUE(user.m_WaitVSYNC);
    EXPECT_EQ(On(&Fixture::System, u"btn_waitvsync"), 1);
    // Refused attempts are recorded too: one from the fixed picture, one from the vertical sync.
    EXPECT_EQ(display.Take(), (GxTestCalls{"full", "full"}));
    // Back to a window refused: the setting says window all the same.
    Press(System(u"btn_scrmode", 0));
    EXPECT_EQ(user.m_ScreenMode, 0);
    EXPECT_EQ(On(&Fixture::System, u"btn_scrmode"), 0);

    display.m_Accept = true;
    // Drops the refused call made by the last press, so the next check starts from an empty list.
    display.Take();
    Press(System(u"btn_scrfilter", 1));
    EXPECT_EQ(user.m_ScreenFilter, 1);
    Press(System(u"btn_winsize", 1));
    Press(System(u"btn_waitvsync", 0));
    EXPECT_FALSE(user.m_WaitVSYNC);
    // The filter press adds no call. The size press resizes at once because the mode is now
    // window: 80 % of 1280x720 is 1024x576. The sync press then applies itself by asking for the
    // current mode again, here the window.
    EXPECT_EQ(display.Take(), (GxTestCalls{"resize 1024x576", "window"}));
    EXPECT_EQ(user.m_WindowModeSize, 80);
}

TEST_F(GxSeqConfigEventsTest, WithoutADeviceTheChangeToFullScreenIsRefused) {
    AddLayout();
    Enter();
    // Taking the test's display away leaves nothing that can change the mode. The failure follows
    // the same path as a refusal: the setting goes to 0 and the switches are shown again.
    config->SetDisplay(nullptr);
    Press(System(u"btn_scrmode", 1));
    EXPECT_EQ(User().m_ScreenMode, 0);
    EXPECT_EQ(On(&Fixture::System, u"btn_scrmode"), 0);
}

TEST_F(GxSeqConfigEventsTest, RestartNoticesShowOncePerChangeAwayFromWhatThisRunUses) {
    AddLayout();
    GxUserConfigBase& user = User();
    // The notice compares a press with the mode in effect, not with the stored one, so this makes
    // 1 the silent choice and both 0 and 2 the ones that announce a restart.
    user.m_SoundEngineModeInEffect = 1;
    Enter();
    EXPECT_EQ(Press(System(u"btn_usecompshader", 0)), 1);
    ASSERT_TRUE(overlay->IsUserDialogActive());
    EXPECT_EQ(overlay->GetUserDialogID(), u"SeqConfig_WARNREBOOT");
    EXPECT_EQ(DialogText(*this), u"コンパイル済みシェーダーの設定反映は|再起動が必要です");
    EXPECT_TRUE(user.m_UseCompiledShader) << "stored when the scene is left";
    // A second notice waits for the first to be closed.
    EXPECT_EQ(Press(Sound(u"btn_soundengine", 2)), 1);
    // The press on the engine button still returned 1, but the open dialog was not replaced: a
    // notice is opened only while no user dialog is active.
    EXPECT_EQ(DialogText(*this), u"コンパイル済みシェーダーの設定反映は|再起動が必要です");
    Answer(u"btn_dlguser_ok", 1);
    EXPECT_FALSE(overlay->IsUserDialogActive());

    // Back to the choice in effect: nothing to announce.
    Press(System(u"btn_usecompshader", 1));
    Press(Sound(u"btn_soundengine", 1));
    EXPECT_FALSE(overlay->IsUserDialogActive());
    Press(Sound(u"btn_soundengine", 0));
    EXPECT_EQ(DialogText(*this), u"サウンドエンジンの設定反映は|再起動が必要です");
    Answer(u"btn_dlguser_ok", 1);
    // Opens the shader notice once more, and the scene is left with it still open; the choice is
    // stored all the same.
    Press(System(u"btn_usecompshader", 0));
    Leave();
    EXPECT_FALSE(user.m_UseCompiledShader);
    EXPECT_EQ(user.m_SoundEngineMode, 0);
    // Leaving stores the new choices and keeps the values in effect, which describe the running
    // program until it is started again.
    EXPECT_TRUE(user.m_UseCompiledShaderInEffect);
    EXPECT_EQ(user.m_SoundEngineModeInEffect, 1);
}

TEST_F(GxSeqConfigEventsTest, TheResetQuestionNamesWhatOnlyARestartResets) {
    AddLayout();
    GxUserConfigBase& user = User();
    const struct {
        // These are the in-effect values. The text names an item when its value differs from the
        // default, which is true for the shaders and 0 for the engine, because a reset cannot
        // change that item during this run.
        bool shader;
        int32_t engine;
        const char16_t* text;
    } rows[] = {
        {true, 0, u"要将设置初始化吗？"},
        {true, 2, u"要将设置初始化吗？|※下列设置需要重启游戏才会启用|·サウンドエンジンの設定"},
        {false, 0, u"要将设置初始化吗？|※下列设置需要重启游戏才会启用|·コンパイル済みシェーダーの設定"},
        {false, 1,
         u"要将设置初始化吗？|※下列设置需要重启游戏才会启用|·コンパイル済みシェーダーの設定|"
         u"·サウンドエンジンの設定"},
    };
    // The questions' own buttons, which hold the keyboard's focus.
    world.core.GetUIWidgetFactory().Register(kButtonType, &GxCreateTestWidget<kButtonType, GxTaskUIButtonIs>);
    Enter();
    for (const auto& row : rows) {
        // Can be changed while the scene is open, because the text is built afresh at each press
        // of the reset button.
        user.m_UseCompiledShaderInEffect = row.shader;
        user.m_SoundEngineModeInEffect = row.engine;
        EXPECT_EQ(Press(Tab(u"btn_reset")), 1);
        EXPECT_EQ(overlay->GetUserDialogID(), u"SeqConfig_INITCONF");
        EXPECT_EQ(DialogText(*this), row.text);
        // The cast succeeds only because the real button class was registered above, before the
        // scene was entered.
        const auto* no = dynamic_cast<GxTaskUIButtonIs*>(Local(u"dlg_user", u"btn_dlguser_no"));
        ASSERT_NE(no, nullptr);
        EXPECT_TRUE(no->HasKeyFocus()) << "Yes would put back every setting the player chose";
        // The dialog has to be closed before the next row, since the reset button opens its
        // question only while no dialog is active.
        Answer(u"btn_dlguser_no");
        EXPECT_FALSE(overlay->IsUserDialogActive());
    }
    // No merely closes the question; the reset and both touched marks belong to the Yes branch.
    EXPECT_FALSE(config->IsGameTouched());
}

TEST_F(GxSeqConfigEventsTest, ResettingRestoresTheDefaultsButNotWhatThisRunUses) {
    AddLayout();
    AddVoice(2, 0);
    // The final false makes this voice off by default, while voice 2 is on. The flags seeded below
    // are the opposite of both, so the reset has to change each of them.
    AddVoice(3, 1, u"", u"", false);
    GxUserConfigBase& user = User();
    user.m_TextWaitTime = 10;
    user.m_ScreenMode = 1;
    user.m_SoundEngineMode = user.m_SoundEngineModeInEffect = 2;
    user.m_UseCompiledShader = user.m_UseCompiledShaderInEffect = false;
    user.m_SystemVoice_Activated[2] = 0;
    user.m_SystemVoice_Activated[3] = 1;
    Enter();
    // Throws away the hooks recorded on entry, so the list checked at the end starts with the
    // reset.
    Hooks();
    Press(Tab(u"btn_reset"));
    Answer(u"btn_dlguser_yes");
    EXPECT_FALSE(overlay->IsUserDialogActive());
    const GxUserConfigBase defaults;
    EXPECT_EQ(user.m_TextWaitTime, defaults.m_TextWaitTime);
    EXPECT_EQ(user.m_ScreenMode, 0);
    // The stored engine choice returns to 0 while the one in effect stays 2. The reset saves the
    // in-effect values before setting the defaults and puts them back afterwards.
    EXPECT_EQ(user.m_SoundEngineMode, 0);
    EXPECT_TRUE(user.m_UseCompiledShader);
    EXPECT_EQ(user.m_SoundEngineModeInEffect, 2);
    EXPECT_FALSE(user.m_UseCompiledShaderInEffect);
    EXPECT_EQ(user.m_SystemVoice_Activated[2], 1) << "from the voice-volume table";
    EXPECT_EQ(user.m_SystemVoice_Activated[3], 0);
    // The default mode is window, and the reset asks for it once.
    EXPECT_EQ(display.Take(), (GxTestCalls{"window"}));
    EXPECT_EQ(System(u"hsld_textspeed")->GetValue(), -defaults.m_TextWaitTime);
    // The opacity reaches the novel scene's window during the reset itself, before the scene is
    // left.
    EXPECT_EQ(novelScene->m_Windows[0]->GetImageAlpha(), defaults.m_TextWindowOpacity);
    EXPECT_TRUE(config->IsGameTouched());
    EXPECT_TRUE(config->Is3DTouched());

    Leave();
    // The first four entries come from the reset: the modules reset their own settings, then fill
    // the controls. The others come from leaving, in an order that matters: controls are read
    // first, then the game and 3D changes are announced, and the file is written last.
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"VYN.ResetConfig", "VOS.ResetConfig", "VYN.ConfigToUI",
                                                 "VOS.ConfigToUI", "VYN.ConfigFromUI", "VOS.ConfigFromUI",
                                                 "VYN.NotifyGameConfigChanged", "VOS.NotifyGameConfigChanged",
                                                 "VYN.Notify3DConfigChanged", "VOS.Notify3DConfigChanged",
                                                 "VYN.SaveConfig", "VOS.SaveConfig"}));
}

TEST_F(GxSeqConfigEventsTest, LeavingByBackOrByTheTitleStoresTheSameSettings) {
    AddLayout();
    // Both ways out get exactly the same changes, so any difference in the stored settings would
    // come from the way out. The scene is entered on its system page, so the movie volume is not
    // read until leaving.
    auto change = [&] {
        Press(System(u"btn_keepskipmode", 1));
        System(u"hsld_autospeed")->SetValue(-4000);
        Sound(u"hsld_vol_movie")->SetValue(33);
    };
    Enter();
    change();
    EXPECT_EQ(Press(Tab(u"btn_back")), 1);
    // The back button clears the queue after asking for the change, so no leftover event is
    // handled on the way out.
    EXPECT_EQ(config->GetUIEventCount(), 0u);
    // The press only requests the change; the scene is left, and its settings are stored, when the
    // request is applied here.
    world.manager->ApplyPendingSequences();
    const GxSeqWorker* worker = world.manager->GetSeqWorker(0);
    EXPECT_EQ(worker->m_Current, scene);
    // 5 is the start mode the back button hands to the previous scene.
    EXPECT_EQ(worker->m_CurrentParam1, 5);
    // A copy, not a reference: the settings are created anew below for the second round, and these
    // values are still needed for the comparison.
    const GxUserConfigBase byBack = User();
    // What the scene stored is on disk once it is left.
    GxUserConfigBase written;
    // Reads the file into a separate object, so the checks cannot pass on values that exist only
    // in memory.
    ASSERT_TRUE(written.Read(world.core));
    EXPECT_TRUE(written.m_KeepSkipModeAfterSelect);
    EXPECT_EQ(written.m_AutoWaitTime, 4000);
    EXPECT_EQ(written.m_Volume_Movie, 33);

    // Fresh settings for the second round; otherwise the first round's values would already be in
    // place and the title's way out would prove nothing.
    world.core.CreateUserConfig();
    Enter();
    change();
    Press(Tab(u"btn_title"));
    EXPECT_EQ(overlay->GetUserDialogID(), u"SeqConfig_RETURNTITLE");
    EXPECT_EQ(DialogText(*this), u"要返回标题画面吗？");
    Answer(u"btn_dlguser_no");
    // No must leave the scene running, with no change requested. The title button then has to be
    // pressed again to reopen the question.
    EXPECT_FALSE(world.manager->IsSequenceChangePending());
    Press(Tab(u"btn_title"));
    EXPECT_EQ(Answer(u"btn_dlguser_yes"), 1);
    world.manager->ApplyPendingSequences();
    EXPECT_EQ(worker->m_Current, title);
    EXPECT_EQ(worker->m_CurrentParam1, 6) << "the title greets with its system voice";
    const GxUserConfigBase& byTitle = User();
    EXPECT_EQ(byTitle.m_KeepSkipModeAfterSelect, byBack.m_KeepSkipModeAfterSelect);
    EXPECT_EQ(byTitle.m_AutoWaitTime, 4000);
    EXPECT_EQ(byBack.m_AutoWaitTime, 4000);
    EXPECT_EQ(byTitle.m_Volume_Movie, 33);
    EXPECT_EQ(byBack.m_Volume_Movie, 33);
    EXPECT_TRUE(byBack.m_KeepSkipModeAfterSelect);
}

// A game without the settings' image set: the screen would be black with
// nothing to press. The missing set is reported once and the player is back
// where the settings were opened, the settings neither read nor stored.
TEST_F(GxSeqConfigEventsTest, WithoutItsImageSetTheScreenReportsOnceAndGoesBack) {
    AddLayout();
    // Removed after the layout is set up and before entering, so the load fails while the scene
    // starts.
    std::filesystem::remove("uigis/ui_config.gis");
    Enter();
    // No button was pressed: entering asked for the return by itself, and it is applied here.
    world.manager->ApplyPendingSequences();
    const GxSeqWorker* worker = world.manager->GetSeqWorker(0);
    EXPECT_EQ(worker->m_Current, scene);
    EXPECT_EQ(worker->m_CurrentParam1, 5);
    const std::vector<GxWString>& errors = log.Errors();
    // One failed load: the image-set pool's report, once.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const GxWString& e) {
                                // Matches both the load-failure message and the file name, so
                                // other reports neither add to the count nor hide a repeat.
                                return e.find(u"イメージセット読み込み失敗") != GxWString::npos &&
                                       e.find(u"ui_config.gis") != GxWString::npos;
                            }),
              1);
    // The name part covers filling the controls, reading them back and saving, for each module.
    for (const std::string& hook : Hooks()) {
        EXPECT_EQ(hook.find("Config"), std::string::npos) << hook << ": the settings neither read nor stored";
    }
    EXPECT_FALSE(log.HasError(u"ui_facepanel.gis"));
}

TEST_F(GxSeqConfigEventsTest, TheRightButtonGoesBackOnlyWhileInputIsAllowed) {
    AddLayout();
    Enter();
    Press(Tab(u"btn_title"));  // the question blocks input
    // The return value is 0 whether or not the back button reacts, so it proves little; the
    // pending change checked below is the real evidence.
    EXPECT_EQ(config->OnMouseRightDown(GxVector2(), 0, false), 0);
    config->ProcessUIEvents(nullptr);
    EXPECT_FALSE(world.manager->IsSequenceChangePending());
    Answer(u"btn_dlguser_no");

    config->OnMouseRightDown(GxVector2(), 0, false);
    // The right button only queues a press on the back button, and nothing happens until the queue
    // is processed. Without this step the refusal checked above would pass for the wrong reason.
    config->ProcessUIEvents(nullptr);
    EXPECT_TRUE(world.manager->GetSeqWorker(0)->m_Pending);
    EXPECT_EQ(world.manager->GetSeqWorker(0)->m_PendingSeq, scene);

    // While a change is pending the button does nothing.
    world.manager->ChangeSequence(0, title, 0, 0);
    config->OnMouseRightDown(GxVector2(), 0, false);
    config->ProcessUIEvents(nullptr);
    // The title is still the target: a back press that got through would have asked for the
    // previous scene instead.
    EXPECT_EQ(world.manager->GetSeqWorker(0)->m_PendingSeq, title);
}

TEST_F(GxSeqConfigEventsTest, VolumesApplyWhileTheSoundAndVoicePagesShow) {
    AddLayout();
    AddVoice(0, 0, u"", u"aya");
    GxUserConfigBase& user = User();
    user.m_Volume_Master = 100;
    user.m_Volume_BGM = 100;
    ASSERT_TRUE(GxPlayBGM(u"bgm/theme.wav", 0, 0, 0, 0, false));
    // The music may be playing on stream 0 or 1, so the test finds out which before checking its
    // volume.
    const uint32_t music = GxAudioIsPlaying(0) ? 0 : 1;
    Enter(u"btn_tabconf_system");
    // The value-changed handler goes by the page being shown, not by the slider that moved, so on
    // the system page this drag stores nothing.
    Drag(Sound(u"hsld_vol_bgm"), 50);
    EXPECT_EQ(user.m_Volume_BGM, 100) << "the sound page is not shown";

    Press(Tab(u"btn_tabconf_sound"));
    Drag(Sound(u"hsld_vol_bgm"), 50);
    EXPECT_EQ(user.m_Volume_BGM, 50);
    // Master 100 % times music 50 % gives 0.5.
    EXPECT_FLOAT_EQ(audio.GetStreamPlayer(music).GetVolume(), 0.5f);
    // Any press on the page reads it again.
    Sound(u"hsld_vol_master")->SetValue(50);
    // The master slider was set without an event, so it is this press that makes the handler read
    // the page: 0.5 * 0.5 = 0.25.
    Press(Sound(u"btn_waitvoice", 0));
    EXPECT_EQ(user.m_Volume_Master, 50);
    EXPECT_FLOAT_EQ(audio.GetStreamPlayer(music).GetVolume(), 0.25f);
    EXPECT_TRUE(user.m_WaitVoiceEndOnAutoMode) << "that switch waits for the leaving";

    Press(Tab(u"btn_tabconf_voice"));
    Press(Voice(u"btn_test_voice", 0));
    // If the test voice were not playing, the comparison of volumes below would mean nothing.
    ASSERT_TRUE(GxAudioIsPlaying(14));
    const float before = audio.GetStreamPlayer(14).GetVolume();
    Drag(Voice(u"hsld_vol_voice", 0), 50);
    EXPECT_EQ(user.m_Volume_Voice[0], 50);
    // Only a drop is checked, not an exact figure, so the test does not depend on what else goes
    // into the voice's volume.
    EXPECT_LT(audio.GetStreamPlayer(14).GetVolume(), before);
}

TEST_F(GxSeqConfigEventsTest, EnteringEndsSkipAndAutoModeAndHoldsUserNoticesUntilLeaving) {
    AddLayout();
    // Both modes are switched on first, so the checks after entering show that the scene itself
    // ended them.
    world.ui->m_SkipMode = true;
    world.ui->m_AutoMode = true;
    Enter();
    EXPECT_FALSE(world.ui->m_SkipMode);
    EXPECT_FALSE(world.ui->m_AutoMode);
    EXPECT_TRUE(overlay->m_HoldUserNotices);
    // The face-panel image set is held only while the scene is active: found in the pool after
    // entering, gone after leaving.
    EXPECT_NE(GxNcImageSetPool::Find(u"uigis/ui_facepanel.gis"), nullptr);
    Leave();
    EXPECT_FALSE(overlay->m_HoldUserNotices);
    EXPECT_EQ(GxNcImageSetPool::Find(u"uigis/ui_facepanel.gis"), nullptr);
}

TEST_F(GxSeqConfigEventsTest, TheExitButtonAsksWhetherToEndTheProgram) {
    AddLayout();
    Enter();
    EXPECT_EQ(Press(Tab(u"btn_exit")), 1);
    // The button ends nothing by itself. It passes the request to the overlay, whose shutdown
    // question is then open.
    EXPECT_TRUE(overlay->IsShutdownDialogActive());
}

TEST_F(GxSeqConfigEventsTest, TheGamePageMarksItselfTouched) {
    AddLayout();
    Enter(u"btn_tabconf_game");
    EXPECT_FALSE(config->IsGameTouched());
    // The handler has no branch for this particular button; a press that falls through to the end
    // while the game page shows is enough to set the mark.
    Press(Control(u"$UI_GAME:SeqConfig", u"btn_battlespeed"));
    EXPECT_TRUE(config->IsGameTouched());
    // Empties the hook list, so the counts below cover leaving alone.
    Hooks();
    Leave();
    const std::vector<std::string> hooks = Hooks();
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "VOS.NotifyGameConfigChanged"), 1);
    // The graphics page was not used, so its mark is unset and leaving announces no 3D change.
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "VOS.Notify3DConfigChanged"), 0);
}

}  // namespace
