// The settings scene's controls both ways: what each page shows of the user
// settings when the scene is entered, and what leaving stores.
#include <gtest/gtest.h>

#include "support/scenes/settings/seq_config_test_fixture.h"

namespace {

using GxSeqConfigControlsTest = GxSeqConfigFixture;
using Fixture = GxSeqConfigFixture;

// One round trip through the system page: settings are seeded, the page is filled on entry, some
// controls are moved, and leaving writes them back. Controls left alone must also survive the
// trip, so both kinds are checked after leaving.
TEST_F(GxSeqConfigControlsTest, TheSystemPageShowsTheSettingsAndLeavingStoresWhatThePlayerSet) {
    AddLayout();
    GxUserConfigBase& user = User();
    user.m_ScreenFix = 0;
    user.m_AllowSkipUnreadText = true;
    user.m_ShowFaceWindow = false;
    user.m_WindowModeSize = 90;  // not a choice
    user.m_TextWaitTime = 60;
    // Deliberately not eight times the text wait of 60, so the check after leaving can tell a
    // recomputed value from a kept one.
    user.m_TextLongWaitTime = 123;
    user.m_AutoWaitTime = 2000;
    user.m_TextWindowOpacity = 200;
    Enter();

    // On gives the index of the button that is lit. The optional last argument is the size of the
    // group, as with the three window sizes below; two-way switches go without it.
    EXPECT_EQ(On(&Fixture::System, u"btn_scrmode"), 0);
    EXPECT_EQ(On(&Fixture::System, u"btn_scrfix"), 0);
    EXPECT_EQ(On(&Fixture::System, u"btn_skipunread"), 1);
    EXPECT_EQ(On(&Fixture::System, u"btn_showface"), 0);
    EXPECT_EQ(On(&Fixture::System, u"btn_usecompshader"), 1);
    EXPECT_EQ(On(&Fixture::System, u"btn_winsize", 3), 0) << "90 shows the 100 % button";
    // The sliders hold the negated settings.
    EXPECT_EQ(System(u"hsld_textspeed")->GetValue(), -60.0);
    EXPECT_EQ(System(u"hsld_autospeed")->GetValue(), -2000.0);
    EXPECT_EQ(System(u"hsld_winalpha")->GetValue(), -200.0);
    // Reading the hooks also empties the list, so the later check after leaving sees nothing of
    // the entry.
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"VYN.ConfigToUI", "VOS.ConfigToUI"}));

    // The press handler has no branch that stores either of these two switches, unlike the display
    // buttons, so only the controls change here.
    Press(System(u"btn_keepautomode", 1));
    Press(System(u"btn_skipunread", 0));
    System(u"hsld_textspeed")->SetValue(-30);
    System(u"hsld_winalpha")->SetValue(-100);
    EXPECT_FALSE(user.m_KeepAutoModeAfterSelect) << "stored only when the scene is left";
    Leave();

    EXPECT_TRUE(user.m_KeepAutoModeAfterSelect);
    EXPECT_FALSE(user.m_AllowSkipUnreadText);
    EXPECT_FALSE(user.m_ShowFaceWindow);
    EXPECT_EQ(user.m_ScreenFix, 0);
    // The unknown 90 lit button 0 on entry, and button 0 is read back as 100, so merely visiting
    // the page turns a stray size into a real choice.
    EXPECT_EQ(user.m_WindowModeSize, 100);
    EXPECT_EQ(user.m_TextWaitTime, 30);
    // The slider at -30 gives a text wait of 30, and 30 * 8 = 240 replaces the seeded 123.
    EXPECT_EQ(user.m_TextLongWaitTime, 240) << "eight times the text wait";
    EXPECT_EQ(user.m_AutoWaitTime, 2000);
    EXPECT_EQ(user.m_TextWindowOpacity, 100);
    // The novel scene's windows take the opacity; the game page goes back to the modules.
    EXPECT_EQ(novelScene->m_Windows[0]->GetImageAlpha(), 100);
    EXPECT_EQ(novelScene->m_Windows[1]->GetImageAlpha(), 100);
    EXPECT_EQ(novelScene->m_Journal, (std::vector<std::string>{"UpdateNameWindowPos"}));
    // Then the settings file is written, each module's record with it.
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"VYN.ConfigFromUI", "VOS.ConfigFromUI", "VYN.SaveConfig",
                                                 "VOS.SaveConfig"}));
    EXPECT_TRUE(log.Errors().empty());
}

// Each row is stored, shown and kept in turn. The last two rows hold sizes with no button: both
// fall back to button 0 and leave as 100.
TEST_F(GxSeqConfigControlsTest, TheWindowSizeChoicesMapBothWays) {
    AddLayout();
    const struct {
        int32_t stored;
        int32_t shown;
        int32_t kept;
    } rows[] = {{100, 0, 100}, {80, 1, 80}, {75, 2, 75}, {90, 0, 100}, {0, 0, 100}};
    for (const auto& row : rows) {
        // Must be set before entering, because that is when the buttons take their state from the
        // setting.
        User().m_WindowModeSize = row.stored;
        Enter();
        EXPECT_EQ(On(&Fixture::System, u"btn_winsize", 3), row.shown) << row.stored;
        Leave();
        EXPECT_EQ(User().m_WindowModeSize, row.kept) << row.stored;
    }
}

// The clamp happens in the slider: 500 is negated to -500 and stops at -200, while -5 becomes 5
// and stops at 0. Leaving negates what the slider holds, so the clamped numbers are what gets
// stored.
TEST_F(GxSeqConfigControlsTest, SettingsOutsideASlidersRangeAreClampedAndStoredClamped) {
    AddLayout();
    User().m_TextWaitTime = 500;      // the slider goes to -200
    User().m_TextWindowOpacity = -5;  // to 0
    Enter();
    EXPECT_EQ(System(u"hsld_textspeed")->GetValue(), -200.0);
    Leave();
    EXPECT_EQ(User().m_TextWaitTime, 200);
    // Derived from the clamped wait, 200 * 8 = 1600; the seeded 500 would have given 4000.
    EXPECT_EQ(User().m_TextLongWaitTime, 1600);
    EXPECT_EQ(User().m_TextWindowOpacity, 0);
}

TEST_F(GxSeqConfigControlsTest, TheBackgroundVoiceFollowsTheEffectSliderAndTheSoundEngineIsAChoiceOfThree) {
    AddLayout();
    GxUserConfigBase& user = User();
    user.m_Volume_Sound = 70;
    // Differs from the effect volume on purpose: after leaving, both must read 70, which shows
    // that this value is overwritten.
    user.m_Volume_BGV = 30;
    user.m_Volume_Master = 90;
    user.m_SoundEngineMode = 2;
    user.m_MuteOnInactive = false;
    Enter();
    EXPECT_EQ(Sound(u"hsld_vol_se")->GetValue(), 70.0);
    EXPECT_EQ(Sound(u"hsld_vol_master")->GetValue(), 90.0);
    EXPECT_EQ(On(&Fixture::Sound, u"btn_soundengine", 3), 2);
    EXPECT_EQ(On(&Fixture::Sound, u"btn_muteoninactive"), 0);
    Leave();
    EXPECT_EQ(user.m_Volume_BGV, 70);
    EXPECT_EQ(user.m_Volume_Sound, 70);
    EXPECT_EQ(user.m_SoundEngineMode, 2);

    // Reading the triple: index 1 first, then 2, else 0.
    const struct {
        double values[3];
        int32_t mode;
    } rows[] = {{{1, 0, 0}, 0}, {{0, 1, 0}, 1}, {{0, 0, 1}, 2}, {{0, 1, 1}, 1}, {{0, 0, 0}, 0}};
    for (const auto& row : rows) {
        Enter();
        // Setting the values directly, without a press, allows states that are not a proper single
        // choice, such as two buttons on or none. With {0, 1, 1} the lower index wins and gives 1;
        // with {0, 0, 0} the result is 0.
        for (int32_t i = 0; i < 3; ++i) Sound(u"btn_soundengine", i)->SetValue(row.values[i]);
        Leave();
        EXPECT_EQ(user.m_SoundEngineMode, row.mode);
    }
}

// Reading three absent buttons as off would give mode 0, so a surviving 1 shows that the group is
// skipped as a whole. The empty error log shows that its absence is not reported either, unlike
// that of the face-window switch tested below.
TEST_F(GxSeqConfigControlsTest, AGameWithoutASoundEngineChoiceKeepsTheSettingSilently) {
    AddLayout(true, false);
    User().m_SoundEngineMode = 1;
    Enter();
    Leave();
    EXPECT_EQ(User().m_SoundEngineMode, 1);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GxSeqConfigControlsTest, TheGraphicsPageShowsTheOptionsAndTheirPreset) {
    AddLayout();
    GxUserConfigBase& user = User();
    user.Apply3DPreset(2);
    user.m_3D_Preset = 0;  // stale: the page shows the preset the options match
    Enter(u"btn_tabconf_graphics");
    // The stale number is corrected in the settings themselves, not just on the buttons.
    EXPECT_EQ(user.m_3D_Preset, 2);
    EXPECT_EQ(On(&Fixture::Graphics, u"btn_conf3d_preset", 3), 2);
    EXPECT_EQ(On(&Fixture::Graphics, u"btn_conf3d_shadow", 3), user.m_3D_Shadow);
    EXPECT_EQ(On(&Fixture::Graphics, u"btn_conf3d_ssao"), user.m_3D_SSAO);

    // A preset sets every option at once.
    Press(Graphics(u"btn_conf3d_preset", 0));
    // A separate settings object supplies the expected values, so the test holds no copy of the
    // preset's numbers.
    GxUserConfigBase preset0;
    preset0.Apply3DPreset(0);
    EXPECT_EQ(user.m_3D_Shadow, preset0.m_3D_Shadow);
    EXPECT_EQ(user.m_3D_Preset, 0);
    EXPECT_EQ(On(&Fixture::Graphics, u"btn_conf3d_shadow", 3), preset0.m_3D_Shadow);
    EXPECT_EQ(On(&Fixture::Graphics, u"btn_conf3d_aalias", 3), preset0.m_3D_AntiAlias);

    // One option changed by hand makes a custom mix: no preset button is on.
    const int32_t other = preset0.m_3D_SSAO == 0 ? 1 : 0;
    // Takes whichever value preset 0 does not have, so the press is a real change. The handler
    // then copies the controls to the settings and works out the preset again.
    Press(Graphics(u"btn_conf3d_ssao", other));
    EXPECT_EQ(user.m_3D_SSAO, other);
    EXPECT_EQ(user.m_3D_Preset, user.Match3DPreset());
    EXPECT_EQ(On(&Fixture::Graphics, u"btn_conf3d_preset", 3), user.m_3D_Preset);
    // The two marks are kept apart: presses on the graphics page set this one and leave the game
    // page's alone.
    EXPECT_TRUE(config->Is3DTouched());
    EXPECT_FALSE(config->IsGameTouched());
}

TEST_F(GxSeqConfigControlsTest, AGraphicsPageWithoutThePresetNeverTouchesThe3DSettings) {
    AddLayout(false);
    GxUserConfigBase& user = User();
    user.m_3D_Shadow = 2;
    // There are only three preset buttons, so 7 matches none of them. It would not survive if
    // entering or leaving worked out the preset again.
    user.m_3D_Preset = 7;
    Enter(u"btn_tabconf_graphics");
    Leave();
    EXPECT_EQ(user.m_3D_Shadow, 2);
    EXPECT_EQ(user.m_3D_Preset, 7);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GxSeqConfigControlsTest, AMissingControlIsReportedOnceAndPassedOver) {
    AddLayout();
    // The layout leaves out the face-window switch.
    for (int32_t id = 0; id < tables.Tables().m_UILayout.GetRecordCapacity(); ++id) {
        DBUILayoutRecord* row = tables.Tables().m_UILayout.GetRecord(id);
        // Both button indices share this task name, so the whole switch goes missing. This has to
        // be done before the scene is entered.
        if (row->TaskName == u"btn_showface") row->Create = 0;
    }
    User().m_ShowFaceWindow = false;
    Enter();
    Leave();
    // The second visit looks for the switch again on the way in and out, yet the log must still
    // hold just one report for each button index.
    Enter();
    Leave();
    // An absent switch leaves its setting as it was; it is not read as on or off.
    EXPECT_FALSE(User().m_ShowFaceWindow);
    const std::vector<GxWString> reports = log.Errors();
    EXPECT_EQ(
        reports,
        (std::vector<GxWString>{
            u"GxTaskFolder::GetTaskLocal/ローカルタスクが存在しません $UI_SYSTEM:SeqConfig:btn_showface[0]\n",
            u"GxTaskFolder::GetTaskLocal/ローカルタスクが存在しません $UI_SYSTEM:SeqConfig:btn_showface[1]\n",
        }));
}

TEST_F(GxSeqConfigControlsTest, AnOpenChoiceMenuTakesTheTakenColourOnLeaving) {
    AddLayout();
    GxUserData& data = Data();
    data.m_IsSelecting = true;
    // Button n belongs to item n + 1, as the checks below show: hiding item 3 concerns button 2,
    // while items 1 and 2 colour buttons 0 and 1.
    data.m_SelectMenuItems.assign(4, GxSelectMenuItem{});
    data.m_SelectMenuItems[3].m_Visible = false;
    world.config->m_SelectTextColor0 = 0xFF000001;
    Enter();
    Leave();
    // No permanent data: nothing counts as taken.
    EXPECT_EQ(novelScene->m_Buttons[0]->GetTextColor(), 0xFF000001u);
    EXPECT_EQ(novelScene->m_Buttons[1]->GetTextColor(), 0xFF000001u);
    EXPECT_NE(novelScene->m_Buttons[2]->GetTextColor(), 0xFF000001u) << "item 3 is hidden";
}

}  // namespace
