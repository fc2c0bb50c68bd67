// The music room: the track count, next and previous with their wrapping and
// skips, play, stop and the select buttons, the playing marker, and the way
// in and out. Sound is off: the sound front's music record shows what plays.
#include "scenes/musicroom/seq_bgm_mode.h"

#include <gtest/gtest.h>

#include "foundation/system_files.h"
#include "support/scenes/gallery/extras_test_fixture.h"

namespace {

// The layout group bears the scene's name after "$UI:".
constexpr GxWChar kBgmGroup[] = u"$UI:SeqBGMMode";

// Builds the room from a written table file and placed widgets. LoadTracks must run before Enter,
// because the room counts its tracks on entering and not again later.
class SeqBGMModeTest : public GxExtrasSceneFixture {
protected:
    // The music table as the game's file holds it: tracks 1..n with files
    // "t<id>.ogg" (none where the name is empty) and the ButtonIndex values given.
    void LoadTracks(std::vector<int32_t> buttonIndexes, std::vector<std::string> files = {}) {
        // The header line and row 0 come first, so the tracks start at row 1 as the room expects.
        std::string text = "#ID\tName\tFileName\tLoopPosTime\tButtonIndex\n0\tnone\t\t0\t0\n";
        for (size_t i = 0; i < buttonIndexes.size(); ++i) {
            const std::string id = std::to_string(i + 1);
            // Tracks past the end of the given list get a default name, while an empty name in the
            // list stays empty and so makes a gap.
            const std::string file = i < files.size() ? files[i] : "t" + id + ".ogg";
            // The loop position is the ID followed by two zeros, so track 2 has 200, different for
            // each track.
            text += id + "\ttrack\t" + file + "\t" + id + "00\t" + std::to_string(buttonIndexes[i]) + "\n";
        }
        m_Game.Write("data/db_bgmmode.txt", text);
        ASSERT_TRUE(Tables().m_BGMMode.Load(u"data/db_bgmmode.txt"));
    }
    // The room's widgets: a select radio per track (group 1) 50 pixels apart,
    // play and stop (group 2), previous, next, back and the marker.
    SeqBGMMode* Enter(int32_t tracks) {
        // Track 1 stands at y 150 and track 2 at 200, all at x 300; the marker test counts on
        // these places.
        for (int32_t id = 1; id <= tracks; ++id)
            Place(kBgmGroup, u"radio", u"btn_bgmselect", id, 300, 100.0f + 50.0f * static_cast<float>(id), 1);
        Place(kBgmGroup, u"radio", u"btn_bgmplay", 0, 800, 600, 2);
        Place(kBgmGroup, u"radio", u"btn_bgmstop", 0, 900, 600, 2);
        Place(kBgmGroup, u"btn", u"btn_bgmprev", 0, 700, 600);
        Place(kBgmGroup, u"btn", u"btn_bgmnext", 0, 1000, 600);
        Place(kBgmGroup, u"btn", u"btn_back", 0, 0, 0);
        Place(kBgmGroup, u"null", u"tip_playing", 0, 0, 0);
        scene = new SeqBGMMode(m_World.root);
        // Gives the room a scene to go back to, which is why the tests of the way out expect
        // SeqTitle.
        m_World.MakeCurrent(0, m_Targets[0]);  // the title, the scene before
        m_World.MakeCurrent(0, scene);
        return scene;
    }
    // Reads the game data's music record, which is empty once the music is stopped.
    GxWString Music() { return GameData().m_BGMTrack.m_FileName; }
    bool On(const GxWChar* name, int32_t index = 0) { return Button(scene, name, index)->GetValueBool(); }

    SeqBGMMode* scene = nullptr;
};

TEST_F(SeqBGMModeTest, TracksEndAtTheFirstRowWithoutAFile) {
    // Row 6 has no file, so row 7 doesn't count although it has one.
    LoadTracks({1, 1, 1, 1, 1, 1, 1}, {"a", "b", "c", "d", "e", "", "g"});
    Enter(7);
    EXPECT_EQ(scene->GetTrackCount(), 5);
}

TEST_F(SeqBGMModeTest, NextAndPreviousWrapAndSkipTracksWithoutAButtonIndex) {
    LoadTracks({1, 0, 2});
    Enter(3);
    struct Case {
        int32_t from;
        int32_t next;
        int32_t previous;
    };
    // Track 2 has ButtonIndex 0 and is passed over: from 1 both ways lead to 3, and from 3 both
    // lead to 1. Starting on 2 itself works, and 0, no choice, leads to the first or the last
    // track.
    for (const Case& c : {Case{1, 3, 3}, Case{3, 1, 1}, Case{2, 3, 1}, Case{0, 1, 3}}) {
        EXPECT_EQ(scene->NextTrack(c.from), c.next) << c.from;
        EXPECT_EQ(scene->PreviousTrack(c.from), c.previous) << c.from;
    }

    Press(scene, u"btn_bgmselect", 2);
    EXPECT_EQ(Music(), u"bgms/t2.ogg") << "a select button plays its track whatever its ButtonIndex";
    EXPECT_EQ(GameData().m_BGMTrack.m_LoopPosTime, 200u);
    // Next goes on from the unreachable track 2 that was chosen by hand, so it lands on 3; the
    // press after it wraps to 1, and previous wraps back to 3.
    Press(scene, u"btn_bgmnext");
    EXPECT_EQ(scene->GetCurrentTrack(), 3);
    EXPECT_EQ(Music(), u"bgms/t3.ogg");
    EXPECT_TRUE(On(u"btn_bgmselect", 3));
    EXPECT_FALSE(On(u"btn_bgmselect", 2));
    EXPECT_TRUE(On(u"btn_bgmplay"));
    Press(scene, u"btn_bgmnext");
    EXPECT_EQ(scene->GetCurrentTrack(), 1);
    Press(scene, u"btn_bgmprev");
    EXPECT_EQ(scene->GetCurrentTrack(), 3);
}

TEST_F(SeqBGMModeTest, PlayWithoutAChoiceStartsTheFirstReachableTrack) {
    // Track 1 has ButtonIndex 0, so play has to pass it and settle on 2.
    LoadTracks({0, 1, 1});
    Enter(3);
    EXPECT_EQ(scene->GetCurrentTrack(), 0);
    Press(scene, u"btn_bgmplay");
    EXPECT_EQ(scene->GetCurrentTrack(), 2);
    EXPECT_EQ(Music(), u"bgms/t2.ogg");
    EXPECT_TRUE(On(u"btn_bgmselect", 2));
}

TEST_F(SeqBGMModeTest, StopThenPlayStartsTheChosenTrackAgain) {
    LoadTracks({1, 1});
    Enter(2);
    Press(scene, u"btn_bgmselect", 2);
    Press(scene, u"btn_bgmstop");
    // Stop empties the music record but not the room's choice, which the next press of play
    // depends on.
    EXPECT_TRUE(Music().empty());
    Press(scene, u"btn_bgmplay");
    EXPECT_EQ(Music(), u"bgms/t2.ogg");
}

TEST_F(SeqBGMModeTest, ASelectPressOnThePlayingTrackDoesNotStartItOver) {
    // Here sound runs, because the music record can't show a new start: it would hold the same
    // file name either way. The channel in use does show it.
    GxExtrasAudio audio(*m_World.config, m_Game);
    LoadTracks({1, 1}, {"a.wav", "b.wav"});
    Enter(2);
    Press(scene, u"btn_bgmselect", 1);
    ASSERT_EQ(audio.MusicChannels(), "0");
    Press(scene, u"btn_bgmselect", 1);
    EXPECT_EQ(audio.MusicChannels(), "0") << "a new start would cross-fade onto the other channel";
    Press(scene, u"btn_bgmselect", 2);
    EXPECT_EQ(audio.MusicChannels(), "1") << "another track takes the other channel";
}

TEST_F(SeqBGMModeTest, TheMarkerStandsBesideThePlayingTrackAndHidesOnStop) {
    LoadTracks({1, 1, 1});
    Enter(3);
    GxTaskUIBase* marker = Button(scene, u"tip_playing");
    EXPECT_FALSE(marker->IsVisible()) << "the room starts silent with stop on";
    EXPECT_TRUE(On(u"btn_bgmstop"));

    Press(scene, u"btn_bgmselect", 2);
    EXPECT_TRUE(marker->IsVisible());
    // The button's x of 300 less the marker's offset of 37 gives 263, and y is the button's own,
    // 100 + 50 x 2.
    EXPECT_EQ(marker->GetPos().x, 300.0f - 37.0f);
    EXPECT_EQ(marker->GetPos().y, 200.0f);

    // The value is set by hand before the press, since the marker's update reads the stop button's
    // value and not the event.
    Button(scene, u"btn_bgmstop")->SetValueBool(true);
    Press(scene, u"btn_bgmstop");
    EXPECT_FALSE(marker->IsVisible());
}

TEST_F(SeqBGMModeTest, EnteringSilencesTheMusicAndLeavingKeepsTheTrack) {
    LoadTracks({1});
    // Stands for music still playing from the scene before, so the empty record below proves that
    // entering stopped it.
    GameData().m_BGMTrack.m_FileName = u"bgms/title.ogg";
    Enter(1);
    EXPECT_TRUE(Music().empty());
    Press(scene, u"btn_bgmselect", 1);
    Press(scene, u"btn_back");
    EXPECT_EQ(Pending(), u"SeqTitle") << "the scene before";
    // Carries out the change, so the room has really been left when the music record is read
    // again.
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(Music(), u"bgms/t1.ogg");
}

TEST_F(SeqBGMModeTest, TheRightButtonGoesBackOnlyWhileInputIsAllowed) {
    LoadTracks({1});
    Enter(1);
    m_World.ui->RaiseInputLevel();  // a dialog is open
    m_World.manager->DispatchMouseRightDown(GxVector2(600, 300), 0);
    // The step gives a button event, had one been raised, time to act, so an empty pending name
    // shows the click was refused.
    Step();
    EXPECT_TRUE(Pending().empty());
    // The same click at the same place now works, so the input level alone made the difference.
    m_World.ui->LowerInputLevel();
    m_World.manager->DispatchMouseRightDown(GxVector2(600, 300), 0);
    Step();
    EXPECT_EQ(Pending(), u"SeqTitle");
}

}  // namespace
