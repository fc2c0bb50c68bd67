// The voice page: the grid of character plates, its scrolling, the faces drawn
// over the plates, the per-character settings and the test sounds.
#include <gtest/gtest.h>

#include "core/render_list.h"
#include "support/scenes/settings/seq_config_test_fixture.h"

namespace {

class GxSeqConfigVoiceTest : public GxSeqConfigFixture {
public:
    // Which of the nine positions show their four widgets (all or none).
    std::string Shown() {
        std::string shown;
        for (int32_t i = 0; i < SeqConfig::kShownPlates; ++i) {
            const bool tip = Voice(u"tip_voiceplate", i)->IsVisible();
            // The volume slider and test button must agree with the tip. The system-voice switch
            // is not compared, because a shown plate without a system voice hides its own.
            EXPECT_EQ(Voice(u"hsld_vol_voice", i)->IsVisible(), tip) << i;
            EXPECT_EQ(Voice(u"btn_test_voice", i)->IsVisible(), tip) << i;
            shown += tip ? '+' : '-';
        }
        return shown;
    }
    // The slots in grid order, so a test can check sorting and filtering in one comparison.
    std::vector<int32_t> Slots() {
        std::vector<int32_t> slots;
        for (const SeqConfigVoicePlate& plate : config->GetVoicePlates()) slots.push_back(plate.m_VoiceSlot);
        return slots;
    }
    GxTaskUIBase* ScrollSlider() { return Voice(u"hsld_scroll_voice"); }
};

TEST_F(GxSeqConfigVoiceTest, WithoutVisibleCharactersNothingShowsAndNothingScrolls) {
    AddLayout();
    Enter(u"btn_tabconf_voice");
    EXPECT_TRUE(config->GetVoicePlates().empty());
    // No plates make 0 rows, and 0 - 3 is raised to 0, so the range cannot turn negative.
    EXPECT_EQ(config->GetMaxVoiceRow(), 0);
    EXPECT_EQ(Shown(), "---------");
    EXPECT_FALSE(ScrollSlider()->IsVisible());
    EXPECT_FALSE(Voice(u"btn_scrollup_voice")->IsVisible());
    EXPECT_FALSE(Voice(u"btn_scrolldown_voice")->IsVisible());
    config->Draw(2, 5);
    EXPECT_TRUE(m_Draw.calls.empty());
}

TEST_F(GxSeqConfigVoiceTest, TenCharactersScrollOneRowByButtonsWheelAndSlider) {
    AddLayout();
    // The tenth plate alone starts a fourth row, the smallest count that scrolls.
    for (int32_t id = 0; id < 10; ++id) AddVoice(id, id);
    Enter(u"btn_tabconf_voice");
    EXPECT_EQ(config->GetMaxVoiceRow(), 1);
    EXPECT_EQ(ScrollSlider()->GetMax(), 1.0);
    EXPECT_TRUE(ScrollSlider()->IsVisible());
    EXPECT_EQ(Shown(), "+++++++++");
    EXPECT_FALSE(Voice(u"btn_scrollup_voice")->IsEnabled());
    EXPECT_TRUE(Voice(u"btn_scrolldown_voice")->IsEnabled());

    EXPECT_EQ(Press(Voice(u"btn_scrolldown_voice")), 1);
    EXPECT_EQ(config->GetCurrentVoiceRow(), 1);
    // Row 1 starts at plate 3, so position 6 shows plate 9, the last, and positions 7 and 8 are
    // empty.
    EXPECT_EQ(Shown(), "+++++++--") << "plates 3-11: the last two do not exist";
    EXPECT_TRUE(Voice(u"btn_scrollup_voice")->IsEnabled());
    EXPECT_FALSE(Voice(u"btn_scrolldown_voice")->IsEnabled());
    Press(Voice(u"btn_scrolldown_voice"));
    // The value already equals the maximum, so ScrollVoiceGrid has no room to add to it.
    EXPECT_EQ(ScrollSlider()->GetValue(), 1.0) << "no further than the last row";

    // The wheel: one row a turn however far, and only on the voice page.
    EXPECT_EQ(config->OnMouseWheel(GxVector2(), 360, 0), 0);
    EXPECT_EQ(config->GetCurrentVoiceRow(), 0);
    config->OnMouseWheel(GxVector2(), 60, 0);
    // The turn of 60 could not move a grid already at the top; this one would show if a partial
    // step were counted.
    config->OnMouseWheel(GxVector2(), -60, 0);
    EXPECT_EQ(config->GetCurrentVoiceRow(), 0) << "less than a step does nothing";
    config->OnMouseWheel(GxVector2(), -240, 0);
    EXPECT_EQ(config->GetCurrentVoiceRow(), 1);

    // The slider's value rounds up from just past the middle.
    Drag(ScrollSlider(), 0.5);
    EXPECT_EQ(config->GetCurrentVoiceRow(), 0);
    EXPECT_EQ(Shown(), "+++++++++");
    // 0.5 + 0.4 is cut to 0 and 0.6 + 0.4 to 1, so the two drags fall on either side of the change
    // of row.
    Drag(ScrollSlider(), 0.6);
    EXPECT_EQ(config->GetCurrentVoiceRow(), 1);
    EXPECT_EQ(Shown(), "+++++++--");

    Press(Tab(u"btn_tabconf_sound"));
    // A full step up, which would bring the grid back to row 0 if the voice page still took the
    // wheel.
    config->OnMouseWheel(GxVector2(), 120, 0);
    EXPECT_EQ(config->GetCurrentVoiceRow(), 1);

    // A second visit with as many plates keeps the place.
    Leave();
    Enter();
    // The second build finds the same maximum of 1, so it does not reset the slider.
    EXPECT_EQ(config->GetCurrentVoiceRow(), 1);
    EXPECT_EQ(config->GetSelectedPage(), SeqConfig::Page::Sound) << "and the tab";
}

TEST_F(GxSeqConfigVoiceTest, PlatesFollowTheirOrderThenTheirIDAndFindTheirFacesInLowerCase) {
    AddLayout();
    AddVoice(0, 5, u"FACE_BEN.png");
    AddVoice(1, 2, u"face_aya.png", u"aya", false);
    AddVoice(2, 5, u"nobody.png");
    AddVoice(3, 1);
    // Order 0 would put this one first, but it is not visible in the panel and so gets no plate.
    AddVoice(4, 0, u"", u"", true, false);
    Enter(u"btn_tabconf_voice");
    // IDs 0 to 3 have the orders 5, 2, 5 and 1: ID 3 leads, then ID 1, and the tie at 5 leaves 0
    // before 2.
    EXPECT_EQ(Slots(), (std::vector<int32_t>{3, 1, 0, 2}));
    const std::vector<SeqConfigVoicePlate>& plates = config->GetVoicePlates();
    EXPECT_EQ(plates[0].m_FaceImage, nullptr);
    ASSERT_NE(plates[1].m_FaceImage, nullptr);
    EXPECT_EQ(plates[1].m_FaceImage->m_FileName, u"face_aya.png");
    ASSERT_NE(plates[2].m_FaceImage, nullptr);
    EXPECT_EQ(plates[2].m_FaceImage->m_FileName, u"face_ben.png");
    EXPECT_EQ(plates[3].m_FaceImage, nullptr);
    EXPECT_EQ(Shown(), "++++-----") << "a plate without a face still shows";
    EXPECT_TRUE(Voice(u"btn_test_voice", 1)->IsEnabled());
    EXPECT_FALSE(Voice(u"btn_test_voice", 0)->IsEnabled());
    EXPECT_FALSE(Voice(u"btn_systemvoice", 1)->IsVisible()) << "no system voice";
    EXPECT_TRUE(Voice(u"btn_systemvoice", 0)->IsVisible());

    // While the voice page shows, the scene draws the two faces over their plates.
    world.core.ClearRenderLists();
    config->SubmitDraw(0, 0);
    EXPECT_EQ(world.core.GetRenderList(5)->GetEntries().size(), 1u);
    m_Draw.calls.clear();
    config->Draw(2, 5);
    // Four plates but two calls: plates 0 and 3 have no face, so the calls belong to plates 1 and
    // 2.
    ASSERT_EQ(m_Draw.calls.size(), 2u);
    EXPECT_EQ(m_Draw.calls[0].points[0].x, 400.0f) << "plate 1's place";
    EXPECT_EQ(m_Draw.calls[0].points[0].y, 100.0f);
    EXPECT_EQ(m_Draw.calls[1].points[0].x, 700.0f);
    EXPECT_EQ(m_Draw.calls[0].blend, 2u);

    Press(Tab(u"btn_tabconf_system"));
    world.core.ClearRenderLists();
    config->SubmitDraw(0, 0);
    // The list was cleared after the tab changed, so the count shows that this submission added
    // nothing.
    EXPECT_EQ(world.core.GetRenderList(5)->GetEntries().size(), 0u);
}

TEST_F(GxSeqConfigVoiceTest, CharacterSettingsShowByTheirSlotAndAChangedSwitchSurvivesScrolling) {
    AddLayout();
    // The orders run against the IDs, so on row 0 position p shows slot 9 - p. A mix-up of
    // position and slot would then give wrong numbers.
    for (int32_t id = 0; id < 10; ++id) AddVoice(id, 10 - id);  // slot 9 first
    GxUserConfigBase& user = User();
    for (int32_t slot = 0; slot < 10; ++slot) {
        user.m_Volume_Voice[slot] = 50 + slot;
        user.m_SystemVoice_Activated[slot] = 1;
    }
    Enter(u"btn_tabconf_voice");
    EXPECT_EQ(Voice(u"hsld_vol_voice", 0)->GetValue(), 59.0);
    // Position 4 shows slot 5, whose volume was set to 50 + 5.
    EXPECT_EQ(Voice(u"hsld_vol_voice", 4)->GetValue(), 55.0);

    // Switching slot 8's system voice off takes effect at once.
    GxTaskUIBase* voiceSwitch = Voice(u"btn_systemvoice", 1);
    voiceSwitch->SetValue(0.0);
    Press(voiceSwitch);
    EXPECT_EQ(user.m_SystemVoice_Activated[8], 0);
    Drag(Voice(u"hsld_vol_voice", 2), 20);
    EXPECT_EQ(user.m_Volume_Voice[7], 20);
    Drag(Voice(u"hsld_vol_voicemaster"), 40);
    EXPECT_EQ(user.m_Volume_VoiceMaster, 40);

    Press(Voice(u"btn_scrolldown_voice"));
    // One row down, position 0 holds plate 3, which is slot 6: 50 + 6 = 56.
    EXPECT_EQ(Voice(u"hsld_vol_voice", 0)->GetValue(), 56.0);
    Press(Voice(u"btn_scrollup_voice"));
    // Meanwhile this widget showed slot 5, which is on. Scrolling back reloads it from the
    // settings, so the 0 proves the change was stored under slot 8.
    EXPECT_EQ(Voice(u"btn_systemvoice", 1)->GetValue(), 0.0);
    Leave();
    EXPECT_EQ(user.m_SystemVoice_Activated[8], 0);
    // The neighbouring slot must keep its 1, as only the pressed plate's character may change.
    EXPECT_EQ(user.m_SystemVoice_Activated[9], 1);
    EXPECT_EQ(user.m_Volume_Voice[7], 20);
}

TEST_F(GxSeqConfigVoiceTest, TestSoundsPlayOnTheirChannelsUntilTheSceneIsLeft) {
    AddLayout();
    // Slot 0 has a test sound and slot 1 none, which decides whether each plate's test button is
    // enabled.
    AddVoice(0, 0, u"", u"aya");
    AddVoice(1, 1);
    Enter(u"btn_tabconf_voice");
    EXPECT_EQ(Press(Sound(u"btn_test_se")), 1);
    EXPECT_TRUE(GxAudioIsPlaying(8));
    Press(Sound(u"btn_test_systemvoice"));
    EXPECT_TRUE(GxAudioIsPlaying(16));
    EXPECT_FALSE(Voice(u"btn_test_voice", 1)->IsEnabled()) << "plate 1 has no test voice";
    Press(Voice(u"btn_test_voice", 0));
    EXPECT_TRUE(GxAudioIsPlaying(14));
    EXPECT_EQ(GxSoundGetFrontState().m_TestedVoice.m_Slot, 0);
    // Every press plays the push sound with the button's system voice.
    EXPECT_EQ(world.sound.m_Played.size(), 3u);
    Leave();
    // The effect, character and system voice tests were each seen playing above, on 8, 14 and 16,
    // so silence here comes from leaving the scene.
    for (uint32_t channel : {8u, 14u, 16u}) EXPECT_FALSE(GxAudioIsPlaying(channel)) << channel;
}

}  // namespace
