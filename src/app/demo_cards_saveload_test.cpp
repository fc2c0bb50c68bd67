// The card game's save, load, exit and quit played as a player would,
// headless: the program's core with every service of gxplayer on a copy of
// demo_cards/, a temporary save folder, the fake clock and seed 1, started in the
// cellar by the developer's dungeon start. The moth is beaten as a won duel
// leaves it (hidden), so saving is allowed; then the steps the whole play
// uses: save into slot 1, one block walked, slot 1 loaded, the exit to the
// hub, the quit question. A second start loads the save from the title.
// Nothing waits on time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo_cards_cellar.h"
#include "app/player_services.h"
#include "app/start_dungeon.h"
#include "game/battle/vos_user_battle_param.h"
#include "game/core/vos_tables.h"
#include "platform/gpu/gpu_image.h"
#include "scenes/savedata/game_data_file.h"
#include "support/app/demo_cards_saveload_steps.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"

namespace {

using namespace demo_play;
using namespace cards_play;

// Pixels of the thumbnail far (beyond the tolerance in any channel) from the
// mean of the frame's 8 x 8 block it stands for.
int32_t FarFromTheFrame(const GxGpuImage& thumbnail, const Frame& frame, int32_t tolerance) {
    int32_t far = 0;
    for (int32_t y = 0; y < kHeight / 8; ++y) {
        for (int32_t x = 0; x < kWidth / 8; ++x) {
            uint32_t sum[3] = {};
            for (int32_t dy = 0; dy < 8; ++dy)
                for (int32_t dx = 0; dx < 8; ++dx)
                    for (int32_t c = 0; c < 3; ++c)
                        sum[c] += (frame.At(x * 8 + dx, y * 8 + dy) >> (8 * c)) & 0xFF;
            const uint32_t mean = 0xFF000000u | (sum[2] / 64) << 16 | (sum[1] / 64) << 8 | sum[0] / 64;
            far += Near(thumbnail.pixels[static_cast<size_t>(y * kWidth / 8 + x)], mean, tolerance) ? 0 : 1;
        }
    }
    return far;
}

// Pixels of two frames that differ by more than the tolerance in any channel.
int32_t CardsSaveloadDiffering(const Frame& a, const Frame& b, int32_t tolerance) {
    return ChangedPixels(a, b, 0, 0, kWidth, kHeight, tolerance);
}

TEST(CardsSaveLoadPlayTest,
     ASaveInTheCellarLoadsBackAfterAWalkAndFromTheTitleOfASecondStartAndTheExitLeadsToTheHub) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    SaveLoadRecord r;
    r.saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    bool saveBarredByTheMoth = false, rewardOwned = false;
    std::vector<DemoPlay::Step> steps;
    // The moth on patrol keeps the screen moving: this step waits on Mira, not on stillness.
    steps.push_back({"the cellar after its gate", [&r] { return MiraStands(*r.play); },
                     [&] {
                         // An enemy in reach bars saving.
                         saveBarredByTheMoth = !Enabled(*r.play, u"vos_btn_save_dungeon");
                         // The duel with the moth won, as the battle's return leaves the
                         // cellar, and its reward card owned.
                         VosUserStageEncountInfo met;
                         met.m_StageName = GxUtf8ToWide(kGxCellarStage);
                         met.m_ObjectName = kMothActor;
                         VosGetUserDungeon()->OnReturnFromBattle(kVosBattleWon, met);
                         rewardOwned =
                             VosGetUserData().m_CardPool->AddCard(
                                 VosGetGameTables().m_Card.FindIDByName(u"Bolt", 0), 1, false) != nullptr;
                     },
                     false});
    HeldArrow arrow;
    AddSaveLoad(steps, r, arrow);
    AddExitAndQuit(steps, r);
    DemoPlay script(std::move(steps));
    r.play = &script;
    GxPlayerDungeonStart start;
    start.m_Stage = GxUtf8ToWide(kGxCellarStage);
    std::string scenes;
    const ::testing::AssertionResult played = PlaysThrough(script, [&](GxPlayerServices& services) {
        services.SetSeed(1);
        services.SetDungeonStart(start);
    });
    for (const std::string& scene : script.Scenes()) scenes += " " + scene;
    ASSERT_TRUE(played) << "scenes:" << scenes << "\n" << ReadLog(r.saves / "error.log");

    // The exit's label runs in the story, which changes to the hub.
    EXPECT_EQ(script.Scenes(),
              (std::vector<std::string>{"SeqBoot+", "SeqVosDungeon+", "SeqSave+", "SeqVosDungeon+",
                                        "SeqLoad+", "SeqVosDungeon+", "SeqVynMain+", "SeqVosMain+"}));
    EXPECT_TRUE(saveBarredByTheMoth);
    ASSERT_TRUE(rewardOwned);
    // Step 10: Mira walked a block and the load put her back where she was
    // saved, the moth still beaten, the same cards owned; the frame after the
    // load is the one at the save.
    EXPECT_FALSE(r.mothShownAtSave);
    EXPECT_EQ(r.savedBlock, GxPoint2(kGxCellarStartX, kGxCellarStartZ));
    EXPECT_EQ(r.walkedBlock, GxPoint2(kGxCellarStartX, kGxCellarStartZ - 1));
    EXPECT_EQ(r.loadedBlock, r.savedBlock);
    EXPECT_FALSE(r.mothShownAfterLoad);
    EXPECT_EQ(r.ownedAfterLoad, r.ownedAtSave);
    EXPECT_NE(std::find(r.ownedAfterLoad.begin(), r.ownedAfterLoad.end(), u"Bolt"), r.ownedAfterLoad.end());
    EXPECT_EQ(r.loadedStartMode, 2);
    EXPECT_EQ(CardsSaveloadDiffering(r.atSave, r.loaded, 2), 0);
    // The save's files: its header names the dungeon screen (the developer's
    // start runs no story, so no title), its thumbnail is the screen at one eighth.
    GxGameDataHeader header;
    EXPECT_TRUE(GxReadGameDataHeader(GxUtf8ToWide((r.saves / "gamesave_001.gd").string()), header));
    EXPECT_EQ(header.m_RestoreSequence, u"SeqVosDungeon");
    EXPECT_EQ(PngSize(r.saves / "thumb_001.png"), std::make_pair(160u, 90u));
    const std::string thumbnailBytes = ReadBytes(r.saves / "thumb_001.png");
    GxGpuImage thumbnail;
    ASSERT_TRUE(GxGpuReadPng(thumbnailBytes.data(), thumbnailBytes.size(), &thumbnail));
    ASSERT_EQ(thumbnail.pixels.size(), 160u * 90u);
    // It is the frame shown at the click, reduced: every block's mean exactly.
    EXPECT_EQ(FarFromTheFrame(thumbnail, r.atSave, 0), 0);
    // Step 11: the exit's question, the hub with the cards owned at the save, the quit question.
    EXPECT_EQ(r.exitQuestion, u"要中断探索回到据点吗？");
    EXPECT_EQ(r.hubCardCount, static_cast<int32_t>(r.ownedAtSave.size()));
    EXPECT_EQ(r.hubShownCardCount, r.hubCardCount);
    EXPECT_TRUE(r.quitAsked);
    // An orderly shut-down: the settings written on the way out.
    EXPECT_TRUE(fs::exists(r.saves / "userconf.dat"));
    // The screens played found every widget and file they use (the later
    // screens the game does not lay out yet report theirs at start).
    const std::string errors = ReadLog(r.saves / "error.log");
    for (const char* screen : {"SeqSave", "SeqLoad", "SeqVosDungeon", "SeqVosMain", "SeqSystem", "not exist"})
        EXPECT_EQ(errors.find(screen), std::string::npos) << screen << " in:\n" << errors;

    // A second start loads the save from the title: what the file holds puts
    // Mira back in the cellar on the saved block, the moth beaten, the reward owned.
    SaveLoadRecord again;
    std::vector<DemoPlay::Step> second;
    second.push_back({"the title", [&again] { return again.play->Scene() == "SeqTitle"; },
                      [&again] { EXPECT_TRUE(again.play->ClickWidget(u"btn_title_load")); }});
    AddLoadOfSlotOne(second, again);
    second.push_back({"the loaded cellar", nullptr, [] { DemoPlay::Key(GX_VK_ESCAPE); }});
    second.push_back({"the quit question", [&again] { return again.play->HasWidget(u"btn_dlgshutdown_yes"); },
                      [&again] { EXPECT_TRUE(again.play->ClickWidget(u"btn_dlgshutdown_yes")); }});
    DemoPlay secondScript(std::move(second));
    again.play = &secondScript;
    ASSERT_TRUE(PlaysThrough(secondScript, [](GxPlayerServices& services) { services.SetSeed(1); }))
        << ReadLog(r.saves / "error.log");
    EXPECT_EQ(secondScript.Scenes(),
              (std::vector<std::string>{"SeqBoot+", "SeqTitle+", "SeqLoad+", "SeqVosDungeon+"}));
    EXPECT_EQ(again.loadedBlock, r.savedBlock);
    EXPECT_FALSE(again.mothShownAfterLoad);
    EXPECT_EQ(again.ownedAfterLoad, r.ownedAtSave);
    EXPECT_EQ(CardsSaveloadDiffering(r.atSave, again.loaded, 2), 0);
}

// The story opens the cellar to explore at the new game's hub: saved there and
// loaded in a second start, the hub's Explore takes a click again.
TEST(CardsSaveLoadPlayTest, TheHubsExploreStaysOpenAfterAHubSaveIsLoadedInASecondStart) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    DemoPlay* play = nullptr;
    bool exploreAtSave = false, exploreAfterLoad = false;
    auto atHub = [&play] { return CurrentScene<SeqVosMain>(*play) != nullptr; };
    std::vector<DemoPlay::Step> first;
    first.push_back({"the new game's hub", atHub, [&] {
                         exploreAtSave = Enabled(*play, u"vos_btn_main_explore");
                         EXPECT_TRUE(play->ClickWidget(u"vos_btn_main_save"));
                     }});
    first.push_back({"the save screen", [&play] { return play->Scene() == "SeqSave"; },
                     [&play] { EXPECT_TRUE(play->ClickWidget(u"btn_fileplate", 0)); }});
    first.push_back({"the save question", [&play] { return play->HasWidget(u"btn_dlguser_yes"); },
                     [&play] { EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes")); }});
    first.push_back({"saved", [&saves] { return fs::exists(saves / "gamesave_001.gd"); },
                     [&play] { play->Core().RequestQuit(); }});
    DemoPlay firstScript(std::move(first));
    play = &firstScript;
    ASSERT_TRUE(PlaysThrough(firstScript, SeededStartAt(u"NEW_GAME_HUB"))) << ReadLog(saves / "error.log");
    ASSERT_TRUE(exploreAtSave);

    std::vector<DemoPlay::Step> second;
    second.push_back({"the title", [&play] { return play->Scene() == "SeqTitle"; },
                      [&play] { EXPECT_TRUE(play->ClickWidget(u"btn_title_load")); }});
    second.push_back({"the load screen", [&play] { return play->Scene() == "SeqLoad"; },
                      [&play] { EXPECT_TRUE(play->ClickWidget(u"btn_fileplate", 0)); }});
    second.push_back({"the load question", [&play] { return play->HasWidget(u"btn_dlguser_yes"); },
                      [&play] { EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes")); }});
    second.push_back({"the loaded hub", atHub, [&] {
                          exploreAfterLoad = Enabled(*play, u"vos_btn_main_explore");
                          play->Core().RequestQuit();
                      }});
    DemoPlay secondScript(std::move(second));
    play = &secondScript;
    ASSERT_TRUE(PlaysThrough(secondScript, [](GxPlayerServices& services) { services.SetSeed(1); }))
        << ReadLog(saves / "error.log");
    EXPECT_TRUE(exploreAfterLoad);
}

}  // namespace
