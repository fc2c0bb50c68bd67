// The replay list: entries enabled by the passed labels, the replay flag, the
// screen's music, and a chosen entry handed to the novel scene.
#include "scenes/replay/seq_rp_mode.h"

#include <gtest/gtest.h>

#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/scenes/gallery/extras_test_fixture.h"
#include "support/script/kiv_program_builder.h"

namespace {

constexpr GxWChar kRpGroup[] = u"$UI:SeqRPMode";

// Each test adds its rows first and then calls Enter, since the scene takes its entry list from
// the table on entry.
class SeqRPModeTest : public GxExtrasSceneFixture {
protected:
    // The script system is global and two of the tests hand it a pointer to m_World.core, so it is
    // ended here before the base fixture takes its own things down. It runs after the tests that
    // never call Init as well.
    void TearDown() override {
        GxGetKivSystem().Term();
        GxExtrasSceneFixture::TearDown();
    }
    // The row number serves as both the record's place in the table and its ID, which is why the
    // tests can compare button values with row numbers.
    void AddRow(int32_t row, int32_t group, const GxWString& label,
                const GxWString& thumbnail = u"th_a.png") {
        DBRPModeRecord* record = Tables().m_RPMode.GetRecord(row);
        record->ID = row;
        record->Group = group;
        record->Label = label;
        record->Thumbnail = thumbnail;
    }
    SeqRPMode* Enter() {
        PlacePages(kRpGroup, u"btn_rpselect", 1);
        scene = new SeqRPMode(m_World.root);
        m_World.MakeCurrent(0, scene);
        return scene;
    }
    // ChangeSequence only queues the change and ApplyPendingSequences carries it out, so both are
    // needed before the scene counts as left. This way out does not press the back button.
    void Leave() {
        m_World.manager->ChangeSequence(0, m_Targets[0], 0, 0);
        m_World.manager->ApplyPendingSequences();
    }
    // Looks at buttons 0 to 24 and collects the value of each one that is both visible and
    // enabled, so a button that is shown but locked is left out.
    std::vector<int32_t> Enabled() {
        std::vector<int32_t> rows;
        for (int32_t i = 0; i < 25; ++i) {
            GxTaskUIBase* button = Button(scene, u"btn_rpselect", i);
            if (button->IsVisible() && button->IsEnabled()) rows.push_back(button->GetValueInt());
        }
        return rows;
    }

    // Null until Enter runs. The pointer is kept after Leave, so a test can enter the same scene
    // again through MakeCurrent.
    SeqRPMode* scene = nullptr;
};

TEST_F(SeqRPModeTest, EveryLabelledEntryOpensOncePassedAndOneWithoutALabelNever) {
    AddRow(1, 1, u"rp_one", u"th_a.png");
    AddRow(2, 1, u"", u"th_b.png");
    AddRow(3, 1, u"rp_three", u"th_c.png");
    Enter();
    // The page lists all three rows even though none can be opened yet; being listed and being
    // enabled are separate things.
    EXPECT_EQ(scene->GetPageEntries(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(Enabled().empty());
    EXPECT_EQ(scene->GetPercentage(), 0);
    Leave();

    Perman().PassAllReplayLabels();  // what "RP.SETALL" does
    m_World.MakeCurrent(0, scene);
    EXPECT_EQ(Enabled(), (std::vector<int32_t>{1, 3}));
    // Only rows with a label count: rows 1 and 3 are both passed, 2 of 2, which gives 100.
    // Counting row 2 would have given 66.
    EXPECT_EQ(scene->GetPercentage(), 100);
    scene->Draw(SeqRPMode::kOverlayDrawParam, 5);
    // Row 2 has no label, so the plate image stands in its place and th_b.png is not drawn.
    EXPECT_EQ(DrawnImages(), (std::vector<std::string>{"th_a.png", "tip_rpplate.png", "th_c.png"}));
    for (const GxExtrasEntryDraw& draw : scene->GetEntryDraws()) EXPECT_TRUE(draw.m_Text.empty());
}

TEST_F(SeqRPModeTest, AMissingThumbnailIsReportedForLabelledRowsOnly) {
    AddRow(4, 1, u"rp", u"th_gone.png");
    AddRow(5, 1, u"", u"th_none.png");
    Enter();
    EXPECT_TRUE(m_Log.HasError(u"リプレイモードサムネイル th_gone.png (ID=4)が見つかりません\n"));
    EXPECT_FALSE(m_Log.HasError(u"th_none.png"));
}

TEST_F(SeqRPModeTest, TheReplayFlagIsSetOnEnteringAndClearedOnlyByTheBackButton) {
    AddRow(1, 1, u"rp_one");
    // A non-empty value put in beforehand, so that finding it empty after Enter shows that the
    // reset took place.
    GameData().m_SelectHash = u"menu";
    Enter();
    EXPECT_TRUE(GameData().m_ReplayMode);
    EXPECT_TRUE(GameData().m_SelectHash.empty()) << "the game in progress was reset";
    Press(scene, u"btn_pageselect", 1);
    EXPECT_TRUE(GameData().m_ReplayMode);
    Press(scene, u"btn_back");
    EXPECT_FALSE(GameData().m_ReplayMode);
    EXPECT_EQ(Pending(), u"SeqTitle");
}

TEST_F(SeqRPModeTest, TheScreensMusicPlaysOnCrossFadesInOrFadesOut) {
    m_World.config->m_BgmNameRPMode = u"replay.ogg";
    m_World.config->m_BgmLoopRPMode = 2000;
    // Already playing: it goes on, its record kept through the reset.
    GameData().m_BGMTrack.m_FileName = u"bgms/replay.ogg";
    // 777 is a marker: a track started by the scene gets a fade-in of 50, as the next part shows,
    // so finding 777 afterwards proves the record was not written again.
    GameData().m_BGMTrack.m_FadeInTime = 777;
    Enter();
    EXPECT_EQ(GameData().m_BGMTrack.m_FileName, u"bgms/replay.ogg");
    EXPECT_EQ(GameData().m_BGMTrack.m_FadeInTime, 777) << "not started again";
    Leave();

    // With another track in the record, entering replaces it and takes the loop position from the
    // configuration.
    GameData().m_BGMTrack.m_FileName = u"bgms/title.ogg";
    m_World.MakeCurrent(0, scene);
    EXPECT_EQ(GameData().m_BGMTrack.m_FileName, u"bgms/replay.ogg");
    EXPECT_EQ(GameData().m_BGMTrack.m_FadeInTime, 50);
    EXPECT_EQ(GameData().m_BGMTrack.m_LoopPosTime, 2000u);
    Leave();

    // An empty music name means the screen has none, so entering empties the track record instead
    // of leaving the last track in it.
    m_World.config->m_BgmNameRPMode.clear();
    m_World.MakeCurrent(0, scene);
    EXPECT_TRUE(GameData().m_BGMTrack.m_FileName.empty());
}

TEST_F(SeqRPModeTest, AChosenEntryStartsTheScriptAtItsLabelInTheNovelScene) {
    GxKivSystem& script = GxGetKivSystem();
    script.Init(&m_World.core);
    GxTestKivScriptBuilder main(*script.GetKiv(), u"main");
    main.Text(u"before").Label(u"rp_one").Text(u"replayed");
    script.GetWorker()->InitVariables();
    AddRow(1, 1, u"rp_one");
    AddRow(2, 1, u"rp_gone");
    Perman().PassAllReplayLabels();
    Enter();

    Press(scene, u"btn_rpselect", 0);
    EXPECT_EQ(Pending(), u"SeqVynMain");
    EXPECT_EQ(PendingValue(), 1);
    // The script is text, label, text. The last line is the one after the label, so one less is
    // the label itself.
    EXPECT_EQ(script.GetWorker()->GetLine(), main.GetLastLine() - 1) << "at the label's line";
    EXPECT_TRUE(GameData().m_ReplayMode) << "the novel scene comes back while the flag is set";
}

TEST_F(SeqRPModeTest, AnEntryWhoseLabelNoScriptHoldsIsReportedAndStillStartsTheNovelScene) {
    // The script system is started but no script is built, so a search for any label fails while
    // the worker itself exists and can be asked whether it runs.
    GxGetKivSystem().Init(&m_World.core);
    AddRow(2, 1, u"rp_gone");
    Perman().PassAllReplayLabels();
    Enter();
    // Row 2 is the only row here, so it sits on button 0.
    Press(scene, u"btn_rpselect", 0);
    EXPECT_TRUE(m_Log.HasError(u"因脚本中不存在 rp_gone 标签无法执行\n"));
    EXPECT_FALSE(GxGetKivSystem().GetWorker()->IsRunning());
    EXPECT_EQ(Pending(), u"SeqVynMain");
}

}  // namespace
