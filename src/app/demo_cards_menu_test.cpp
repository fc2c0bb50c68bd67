// The card game's cellar played as a player would when things go against
// them, headless: the program's core with every service of gxplayer on a copy
// of demo_cards/, a temporary save folder, the fake clock and seed 1, started
// in the cellar by the developer's dungeon start: the menu's settings, a save
// that cannot be written, and a duel lost to the moth. Nothing waits on time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/demo_cards_cellar.h"
#include "app/demo_cards_saveload_steps.h"
#include "app/demo_play_fixture.h"
#include "app/player_services.h"
#include "app/start_dungeon.h"
#include "core/core_test_fixture.h"
#include "game/battle/vos_user_battle_param.h"
#include "game/dungeon/master/vos_stage.h"

namespace {

using namespace demo_play;
using namespace cards_play;

// One start in the cellar with the steps after Mira first stands there.
::testing::AssertionResult PlayInTheCellar(DemoPlay*& play, std::vector<DemoPlay::Step> steps) {
    std::vector<DemoPlay::Step> all;
    all.push_back({"the cellar", [&play] { return MiraStands(*play); }, nullptr, false});
    for (DemoPlay::Step& step : steps) all.push_back(std::move(step));
    DemoPlay script(std::move(all));
    play = &script;
    GxPlayerDungeonStart start;
    start.m_Stage = GxUtf8ToWide(kGxCellarStage);
    return PlaysThrough(script, [&](GxPlayerServices& services) {
        services.SetSeed(1);
        services.SetDungeonStart(start);
    });
}

// The menu's Settings show the settings' pages with their controls, as the
// story's do, and Back returns to the cellar.
TEST(CardsDungeonMenuTest, SettingsShowTheirControlsAndBackReturnsToTheCellar) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    DemoPlay* play = nullptr;
    std::vector<std::string> shown;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the menu's settings", [&play] { return MiraStands(*play); },
                     [&play] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_config_dungeon")); }, false});
    steps.push_back({"the settings", [&play] { return play->Scene() == "SeqConfig"; },
                     [&] {
                         for (const char16_t* name : {u"btn_tabconf_system", u"btn_tabconf_sound",
                                                      u"btn_tabconf_voice", u"hsld_textspeed", u"btn_back"})
                             if (play->HasWidget(name)) shown.push_back(GxWideToUtf8(name));
                         EXPECT_TRUE(play->ClickWidget(u"btn_back"));
                     }});
    steps.push_back({"back in the cellar", [&play] { return MiraStands(*play); },
                     [&play] { play->Core().RequestQuit(); }, false});
    ASSERT_TRUE(PlayInTheCellar(play, std::move(steps))) << ReadLog(saves / "error.log");
    EXPECT_EQ(shown, (std::vector<std::string>{"btn_tabconf_system", "btn_tabconf_sound", "btn_tabconf_voice",
                                               "hsld_textspeed", "btn_back"}));
    const std::string errors = ReadLog(saves / "error.log");
    for (const char* part : {"SeqConfig", "ui_config", "ui_facepanel"})
        EXPECT_EQ(errors.find(part), std::string::npos) << part << " in:\n" << errors;
}

// A duel lost to the moth, as the battle's result phase hands it to the
// releaser: the story shows Mira back in the shop, then the hub, where she
// can mend her deck.
TEST(CardsDungeonMenuTest, ADuelLostToTheMothGoesOnInTheStoryAndBackToTheHub) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    DemoPlay* play = nullptr;
    int32_t lit = 0, clicks = 0;
    std::vector<std::string> scenes;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the duel lost", [&play] { return MiraStands(*play); },
                     [&play] {
                         VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
                         params.m_BattleKind = kVosBattleKindDungeon;
                         params.m_BattleResult = kVosBattleLost;
                         // The moth's encounter as its stage action fills the record.
                         VosUserStageEncountInfo& met = params.m_EncountInfo;
                         met.m_IsEncountBattle = true;
                         met.m_StageName = GxUtf8ToWide(kGxCellarStage);
                         met.m_ObjectName = kMothActor;
                         met.m_ScriptName = u"map/" + met.m_StageName + u".txt";
                         const VosStageEnemy* moth =
                             VosGetUserDungeon()->GetPlayerStage()->FindEnemy(kMothActor);
                         ASSERT_NE(moth, nullptr);
                         met.m_DefeatedLabel = moth->m_DefeatScript.m_LabelName;
                         play->Core().GetTaskManage()->ChangeSequenceByName(0, u"SeqVosBattleReleaser", 0, 0);
                     },
                     false});
    // The story fades in from black: the step waits for the shop's picture
    // to light most of the screen (a black dead end never does).
    steps.push_back({"Mira back in the shop",
                     [&] {
                         if (play->Scene() != "SeqVynMain") return false;
                         const Frame frame = play->Read();
                         lit = kWidth * kHeight - ColourPixels(frame, 0xFF000000, 0, 0, kWidth, kHeight);
                         return lit > kWidth * kHeight / 2;
                     },
                     [] { DemoPlay::Click(640, 300); }});
    steps.push_back({"the story clicked through to the hub",
                     [&] {
                         if (play->Scene() == "SeqVosMain") return true;
                         if (++clicks <= 10) DemoPlay::Click(640, 300);
                         return false;
                     },
                     [&] {
                         scenes = play->Scenes();
                         play->Core().RequestQuit();
                     }});
    ASSERT_TRUE(PlayInTheCellar(play, std::move(steps))) << ReadLog(saves / "error.log");
    EXPECT_GT(lit, kWidth * kHeight / 2) << "the shop's picture, not a black screen";
    // The releaser handed the lost duel to the story, which went on to the hub.
    const std::vector<std::string> last(scenes.end() - std::min<size_t>(scenes.size(), 3), scenes.end());
    EXPECT_EQ(last, (std::vector<std::string>{"SeqVosBattleReleaser+", "SeqVynMain+", "SeqVosMain+"}));
    EXPECT_EQ(ReadLog(saves / "error.log").find("标签"), std::string::npos) << ReadLog(saves / "error.log");
}

// A save the folder will not take (a folder stands where its file goes):
// a log line naming the file, no thumbnail, and the save screen's Back still
// returns to the cellar.
TEST(CardsDungeonMenuTest, ASaveThatCannotBeWrittenIsLoggedAndBackStillLeads) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    DemoPlay* play = nullptr;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the moth beaten, the save allowed", [&play] { return MiraStands(*play); },
                     [&play] {
                         // As a won duel leaves it: an enemy in reach bars saving.
                         VosUserStageEncountInfo met;
                         met.m_StageName = GxUtf8ToWide(kGxCellarStage);
                         met.m_ObjectName = kMothActor;
                         VosGetUserDungeon()->OnReturnFromBattle(kVosBattleWon, met);
                     },
                     false});
    steps.push_back({"the menu's save",
                     [&play] { return MiraStands(*play) && Enabled(*play, u"vos_btn_save_dungeon"); },
                     [&play] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_save_dungeon")); }, false});
    steps.push_back({"the save screen", [&play] { return play->Scene() == "SeqSave"; },
                     [&] {
                         fs::create_directories(saves / "gamesave_001.gd");
                         std::ofstream(saves / "gamesave_001.gd" / "keep") << "not a save";
                         EXPECT_TRUE(play->ClickWidget(u"btn_fileplate", 0));
                     }});
    steps.push_back({"the save question", [&play] { return play->HasWidget(u"btn_dlguser_yes"); },
                     [&play] { EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes")); }});
    steps.push_back({"the failure written to the log",
                     [&saves] { return ReadLog(saves / "error.log").find("存档失败[") != std::string::npos; },
                     [&play] { EXPECT_TRUE(play->ClickWidget(u"btn_back")); }, false});
    steps.push_back({"back in the cellar", [&play] { return MiraStands(*play); },
                     [&play] { play->Core().RequestQuit(); }, false});
    ASSERT_TRUE(PlayInTheCellar(play, std::move(steps))) << ReadLog(saves / "error.log");
    EXPECT_FALSE(fs::exists(saves / "thumb_001.png"));
    const std::string log = ReadLog(saves / "error.log");
    EXPECT_NE(log.find("存档失败["), std::string::npos) << log;
    EXPECT_NE(log.find("gamesave_001.gd"), std::string::npos) << log;
}

}  // namespace
