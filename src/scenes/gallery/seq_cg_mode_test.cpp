// The picture gallery: entries enabled by the pictures seen, the counts and
// the percentage, the Count column, pages and their wrapping, the wheel and
// the right button, the overlay's images, the way to the viewer and back to
// the title, and the screen's music.
#include "scenes/gallery/seq_cg_mode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/system_files.h"
#include "support/scenes/gallery/extras_test_fixture.h"

namespace {

constexpr GxWChar kCgGroup[] = u"$UI:SeqCGMode";

// Fixture that fills the gallery table by hand. Rows and seen flags are set before Enter, because
// the scene's counts come from the table and the player's record as they stand when it collects
// its entries.
class SeqCGModeTest : public GxExtrasSceneFixture {
protected:
    // Row `row` of page `group` with the pictures and the thumbnail.
    void AddRow(int32_t row, int32_t group, std::vector<GxWString> pictures,
                const GxWString& thumbnail = u"th_a.png", int32_t count = 0) {
        DBCGModeRecord* record = Tables().m_CGMode.GetRecord(row);
        record->ID = row;
        record->Group = group;
        record->Thumbnail = thumbnail;
        for (size_t k = 0; k < pictures.size(); ++k) record->FileName[k] = pictures[k];
        // The default of 0 stands for an empty column, which the scene fills with the number of
        // pictures.
        record->Count = count;
    }
    // The gallery built with `pages` page buttons and made current.
    SeqCGMode* Enter(int32_t pages = 1) {
        PlacePages(kCgGroup, u"btn_cgselect", pages);
        auto* scene = new SeqCGMode(m_World.root);
        m_World.MakeCurrent(0, scene);
        return scene;
    }
    // Rows, not button indices, of the entries a player could press: a button's value carries its
    // row. Buttons that are hidden or disabled are left out.
    std::vector<int32_t> EnabledEntries(SeqCGMode* scene) {
        std::vector<int32_t> rows;
        for (int32_t i = 0; i < 25; ++i) {
            GxTaskUIBase* button = Button(scene, u"btn_cgselect", i);
            if (button->IsVisible() && button->IsEnabled()) rows.push_back(button->GetValueInt());
        }
        return rows;
    }
};

TEST_F(SeqCGModeTest, NothingSeenShowsPlatesOnDisabledEntriesAndNoPercent) {
    AddRow(3, 1, {u"ev_a", u"ev_b", u"ev_c"});
    AddRow(7, 1, {u"ev_d"}, u"th_b.png");
    AddRow(9, 2, {u"ev_e"});
    SeqCGMode* scene = Enter();

    EXPECT_EQ(scene->GetPageEntries(), (std::vector<int32_t>{3, 7}));
    for (int32_t i = 0; i < 25; ++i) {
        GxTaskUIBase* button = Button(scene, u"btn_cgselect", i);
        EXPECT_EQ(button->IsVisible(), i < 2) << i;
        EXPECT_FALSE(button->IsVisible() && button->IsEnabled()) << i;
        // Rows 3 and 7 take the first two buttons in table order; the unused buttons hold 0.
        EXPECT_EQ(button->GetValueInt(), i == 0 ? 3 : i == 1 ? 7 : 0) << i;
    }
    // The total covers all pages: 3 + 1 pictures on page 1 and 1 on page 2.
    EXPECT_EQ(scene->GetTotalCount(), 5);
    EXPECT_EQ(scene->GetPercentage(), 0);
    scene->Draw(SeqCGMode::kOverlayDrawParam, 5);
    // Two plates and no more, so the 23 hidden buttons add nothing to the overlay.
    EXPECT_EQ(DrawnImages(), (std::vector<std::string>{"tip_cgplate.png", "tip_cgplate.png"}));
    const std::vector<GxExtrasEntryDraw> draws = scene->GetEntryDraws();
    // An assertion that ends the test, since the lines below index into the list.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].m_Text, u"0/3");
    EXPECT_EQ(draws[1].m_Text, u"0/1");
}

TEST_F(SeqCGModeTest, OneOfThreeSeenEnablesTheEntryWithItsThumbnailAndCount) {
    AddRow(3, 1, {u"ev_a", u"ev_b", u"ev_c"}, u"th_c.png");
    AddRow(4, 1, {u"ev_d"});
    // Marked with folder and extension while the table holds the bare name "ev_b"; the two still
    // have to match.
    Perman().SetCGShown(u"cg/ev/ev_b.png");
    SeqCGMode* scene = Enter();

    EXPECT_EQ(EnabledEntries(scene), (std::vector<int32_t>{3}));
    EXPECT_EQ(scene->GetShownCount(3), 1);
    EXPECT_EQ(scene->GetPercentage(), 25);  // one of four pictures
    scene->Draw(SeqCGMode::kOverlayDrawParam, 5);
    // The seen entry shows its own thumbnail, the unseen one beside it the plate.
    EXPECT_EQ(DrawnImages(), (std::vector<std::string>{"th_c.png", "tip_cgplate.png"}));

    // Right-aligned under the button (100 x 40 at (0, 100)) at 8 pixels a character.
    const GxExtrasEntryDraw draw = scene->GetEntryDraws()[0];
    EXPECT_EQ(draw.m_Text, u"1/3");
    // "1/3" is three characters, 24 pixels wide, so it starts at 76 and ends at the button's right
    // edge, 100. The button's bottom is at 140 and the text begins one pixel below.
    EXPECT_EQ(draw.m_TextPos.x, 100.0f - 24.0f);
    EXPECT_EQ(draw.m_TextPos.y, 141.0f);
    EXPECT_EQ(draw.m_Brightness, 0.0f);
}

TEST_F(SeqCGModeTest, TheHoveredEntryBrightensWithTheSceneFrames) {
    AddRow(3, 1, {u"ev_a"});
    Perman().SetCGShown(u"ev_a");
    SeqCGMode* scene = Enter();
    // A point inside the first button, which spans 0 to 100 across and 100 to 140 down.
    MoveTo(50, 120);
    Step(45);
    ASSERT_GT(Button(scene, u"btn_cgselect")->GetHoverCount(), 0);
    // The pulse swings between 0 and 0.25. The frame count is read from the scene instead of
    // assuming 45, so updates made while entering do not upset the expected value.
    const float expected = std::fabs(std::sin(static_cast<float>(scene->GetUpdateCount()) / 30.0f)) * 0.25f;
    // Keeps the comparison below meaningful: at an expected 0 an entry that never brightened would
    // pass too.
    EXPECT_GT(expected, 0.0f);
    EXPECT_FLOAT_EQ(scene->GetEntryDraws()[0].m_Brightness, expected);
}

TEST_F(SeqCGModeTest, TheCountColumnLimitsWhatARowCountsAndNeverReachesPastItsCells) {
    std::vector<GxWString> full;
    for (int32_t k = 0; k < 32; ++k) full.push_back(u"r" + GxIntToString(k));
    AddRow(1, 1, {u"p0", u"p1", u"p2"});                  // Count left empty: the scene counts 3
    AddRow(2, 1, {u"q0", u"q1", u"q2"}, u"th_a.png", 2);  // Count 2: the third picture is not counted
    AddRow(3, 1, full, u"th_a.png", 40);                  // Count beyond the row: its 32 cells count
    // Row 1 gets two hits. In row 2 only q1 counts, as q2 lies beyond its Count of 2. In row 3 the
    // first and last cells, 0 and 31, test both ends of the mask.
    for (const char16_t* seen : {u"p0", u"p2", u"q1", u"q2", u"r0", u"r31"}) Perman().SetCGShown(seen);
    SeqCGMode* scene = Enter();

    // The filled Count is written back into the table itself, not kept in the scene.
    EXPECT_EQ(Tables().m_CGMode.GetRecord(1)->Count, 3);
    EXPECT_EQ(scene->GetTotalCount(), 3 + 2 + 32);
    EXPECT_EQ(scene->GetSeenCount(), 2 + 1 + 2);
    std::vector<GxWString> texts;
    for (const GxExtrasEntryDraw& draw : scene->GetEntryDraws()) texts.push_back(draw.m_Text);
    // Row 3 adds 32 to the total but its text keeps the table's 40.
    EXPECT_EQ(texts, (std::vector<GxWString>{u"2/3", u"1/2", u"2/40"}));
}

TEST_F(SeqCGModeTest, PagesWrapBothWaysAndFollowTheCheckedPageButton) {
    AddRow(1, 1, {u"a"});
    AddRow(2, 2, {u"b"});
    AddRow(3, 3, {u"c"});
    AddRow(4, 3, {u"d"});
    SeqCGMode* scene = Enter(3);
    EXPECT_EQ(scene->GetPageCount(), 3);
    EXPECT_EQ(scene->GetCurrentPage(), 1);

    // Going back from page 1 wraps to the last page, 3.
    Press(scene, u"btn_prev");
    EXPECT_EQ(scene->GetCurrentPage(), 3);
    EXPECT_EQ(scene->GetPageEntries(), (std::vector<int32_t>{3, 4}));
    EXPECT_TRUE(Button(scene, u"btn_pageselect", 3)->GetValueBool());
    EXPECT_FALSE(Button(scene, u"btn_pageselect", 1)->GetValueBool());

    // Going on from page 3 wraps to page 1.
    Press(scene, u"btn_next");
    EXPECT_EQ(scene->GetCurrentPage(), 1);
    EXPECT_EQ(scene->GetPageEntries(), (std::vector<int32_t>{1}));

    // A page button pressed: its page.
    Button(scene, u"btn_pageselect", 2)->SetValueBool(true);
    // The checked states are set by hand, so that button 2 is checked and button 1 is not when the
    // press arrives.
    Button(scene, u"btn_pageselect", 1)->SetValueBool(false);
    Press(scene, u"btn_pageselect", 2);
    EXPECT_EQ(scene->GetPageEntries(), (std::vector<int32_t>{2}));
}

TEST_F(SeqCGModeTest, TheWheelTurnsPagesOnlyByWholeNotches) {
    AddRow(1, 1, {u"a"});
    AddRow(2, 2, {u"b"});
    SeqCGMode* scene = Enter(2);
    m_World.manager->OnMouseWheel(GxVector2(600, 300), 60, 0);
    Step();
    EXPECT_EQ(scene->GetCurrentPage(), 1) << "half a notch does nothing";
    // With two pages, a second press would wrap back to page 1, so ending on page 2 shows that
    // only one was made.
    m_World.manager->OnMouseWheel(GxVector2(600, 300), 240, 0);
    Step();
    EXPECT_EQ(scene->GetCurrentPage(), 2) << "two notches up press the previous page once";
    m_World.manager->OnMouseWheel(GxVector2(600, 300), -120, 0);
    Step();
    EXPECT_EQ(scene->GetCurrentPage(), 1);
}

TEST_F(SeqCGModeTest, AMissingThumbnailIsReportedAndTheEntryStaysListed) {
    AddRow(5, 1, {u"a"}, u"th_gone.png");
    Perman().SetCGShown(u"a");
    SeqCGMode* scene = Enter();
    // The full line proves that the thumbnail's name and the row's ID both reach the message.
    EXPECT_TRUE(m_Log.HasError(u"CGモードサムネイル th_gone.png (ID=5)が見つかりません\n"));
    EXPECT_EQ(EnabledEntries(scene), (std::vector<int32_t>{5}));
    // The entry is still drawn, but without an image.
    EXPECT_EQ(scene->GetEntryDraws()[0].m_Image, nullptr);
}

TEST_F(SeqCGModeTest, AnEntryOpensTheViewerWithItsRow) {
    AddRow(6, 1, {u"a"});
    Perman().SetCGShown(u"a");
    SeqCGMode* scene = Enter();
    Press(scene, u"btn_cgselect", 0);
    EXPECT_EQ(Pending(), u"SeqCGModeView");
    // The button's index is 0 and its row is 6, so this tells the two apart.
    EXPECT_EQ(PendingValue(), 6);
    EXPECT_EQ(m_World.sound.m_Played, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}})) << "the push sound";
}

TEST_F(SeqCGModeTest, TheRightButtonGoesBackToTheTitle) {
    AddRow(6, 1, {u"a"});
    Enter();
    // The point lies off the entry button, so the right button works anywhere on the screen, with
    // no picture seen.
    m_World.manager->DispatchMouseRightDown(GxVector2(600, 300), 0);
    Step();
    EXPECT_EQ(Pending(), u"SeqTitle");
}

TEST_F(SeqCGModeTest, TheScreensMusicFadesInOrTheMusicStops) {
    // Set before Enter, because the music is chosen when the scene becomes current.
    m_World.config->m_BgmNameCGMode = u"gallery.ogg";
    m_World.config->m_BgmLoopCGMode = 1500;
    SeqCGMode* scene = Enter();
    // The configured name is given without a folder; "bgms/" is put in front of it.
    EXPECT_EQ(GameData().m_BGMTrack.m_FileName, u"bgms/gallery.ogg");
    EXPECT_EQ(GameData().m_BGMTrack.m_FadeInTime, 50);
    EXPECT_EQ(GameData().m_BGMTrack.m_LoopPosTime, 1500u);

    // The scene is left for another one and the change applied first, so that making it current
    // again is a real entry that reads the emptied name.
    m_World.manager->ChangeSequence(0, m_Targets[0], 0, 0);
    m_World.manager->ApplyPendingSequences();
    m_World.config->m_BgmNameCGMode.clear();
    m_World.MakeCurrent(0, scene);
    EXPECT_TRUE(GameData().m_BGMTrack.m_FileName.empty()) << "no music of its own: the music stops";
}

}  // namespace
