// The card game's cellar played as a player would when things go against
// them, headless: the program's core with every service of gxplayer on a copy
// of demo_cards/, a temporary save folder, the fake clock and seed 1, started
// in the cellar by the developer's dungeon start: the menu's settings, a save
// that cannot be written (its log line; its notice on the screen and the slot
// kept), and a duel lost to the moth. Nothing waits on time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_cards_cellar.h"
#include "app/player_services.h"
#include "app/start_dungeon.h"
#include "game/battle/vos_user_battle_param.h"
#include "game/dungeon/master/vos_stage.h"
#include "platform/sys/write_file.h"
#include "scenes/saveload/seq_save.h"
#include "support/app/demo_cards_saveload_steps.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/platform/read_only_folder.h"

namespace {

using namespace demo_play;
using namespace cards_play;

// The colour the overlay's notices are written in, and the pixels of it a
// drawn notice text gives at the least (its four letters give several hundred).
constexpr uint32_t kNoticeYellow = 0xFFFFFF00;
constexpr int32_t kNoticeTextPixels = 60;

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

// The moth beaten as a won duel leaves it (an enemy in reach bars saving),
// then the dungeon menu's save: the steps up to the save screen.
void AddToTheSaveScreen(std::vector<DemoPlay::Step>& steps, DemoPlay*& play) {
    steps.push_back({"the moth beaten, the save allowed", [&play] { return MiraStands(*play); },
                     [&play] {
                         VosUserStageEncountInfo met;
                         met.m_StageName = GxUtf8ToWide(kGxCellarStage);
                         met.m_ObjectName = kMothActor;
                         VosGetUserDungeon()->OnReturnFromBattle(kVosBattleWon, met);
                     },
                     false});
    steps.push_back({"the menu's save",
                     [&play] { return MiraStands(*play) && Enabled(*play, u"vos_btn_save_dungeon"); },
                     [&play] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_save_dungeon")); }, false});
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
    AddToTheSaveScreen(steps, play);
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

// Slot 1 saved, then saved over once the save folder can no longer be
// written: the player sees the failure's notice on the screen (its panel
// shown with the text, the text's yellow drawn in the panel), and the slot
// keeps the save it had, its picture and its plate.
TEST(CardsDungeonMenuTest, ASaveIntoAFolderThatCannotBeWrittenShowsItsNoticeAndKeepsTheSlot) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    const fs::path slot = saves / "gamesave_001.gd";
    const fs::path thumb = saves / "thumb_001.png";
    DemoPlay* play = nullptr;
    std::unique_ptr<GxTestReadOnlyFolder> readOnly;
    Frame beforeAnswer, withNotice;
    std::string savedSlot, savedThumb, noticeText;
    bool folderHeld = false, plateKeptAfter = false;
    int32_t mostYellow = 0;
    int32_t noticeLeft = 0, noticeTop = 0, noticeRight = 0, noticeBottom = 0;
    const auto yellowInTheNotice = [&](const Frame& frame) {
        return ColourPixels(frame, kNoticeYellow, noticeLeft, noticeTop, noticeRight, noticeBottom);
    };
    std::vector<DemoPlay::Step> steps;
    AddToTheSaveScreen(steps, play);
    steps.push_back({"the save screen", [&play] { return play->Scene() == "SeqSave"; },
                     [&play] { EXPECT_TRUE(play->ClickWidget(u"btn_fileplate", 0)); }});
    steps.push_back({"the save question", [&play] { return play->HasWidget(u"btn_dlguser_yes"); },
                     [&play] { EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes")); }});
    steps.push_back({"saved into slot 1, the folder made read-only",
                     [&] { return fs::exists(slot) && fs::exists(thumb); },
                     [&] {
                         savedSlot = ReadBytes(slot);
                         savedThumb = ReadBytes(thumb);
                         readOnly = std::make_unique<GxTestReadOnlyFolder>(saves);
                         folderHeld = readOnly->Holds();
                         EXPECT_TRUE(play->ClickWidget(u"btn_fileplate", 0));
                     }});
    steps.push_back({"the overwrite question", [&play] { return play->HasWidget(u"btn_dlguser_yes"); },
                     [&] {
                         beforeAnswer = play->Read();
                         EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes"));
                     }});
    // The notice fades in: ready once its text is drawn, while it shows.
    steps.push_back({"the failure's notice on the screen",
                     [&] {
                         // The overlay's panel, by its task name (it has no local name).
                         const auto* notice = dynamic_cast<const GxTaskUIBase*>(
                             play->Core().GetTaskManage()->FindTaskByName(u"tip_sysnotice"));
                         if (notice == nullptr || !notice->IsVisible() || !notice->IsRunning()) return false;
                         const GxVector3 pos = notice->GetWorldPos();
                         noticeLeft = std::max(0, static_cast<int32_t>(pos.x));
                         noticeTop = std::max(0, static_cast<int32_t>(pos.y));
                         noticeRight = std::min(kWidth, noticeLeft + notice->GetContentWidth());
                         noticeBottom = std::min(kHeight, noticeTop + notice->GetContentHeight());
                         noticeText = GxWideToUtf8(notice->GetText());
                         withNotice = play->Read();
                         mostYellow = std::max(mostYellow, yellowInTheNotice(withNotice));
                         return yellowInTheNotice(withNotice) >= kNoticeTextPixels;
                     },
                     [&] {
                         const auto* save = CurrentScene<SeqSave>(*play);
                         plateKeptAfter = save != nullptr && save->GetHeader(0).m_Valid;
                         readOnly.reset();
                         EXPECT_TRUE(play->ClickWidget(u"btn_back"));
                     },
                     false});
    steps.push_back({"back in the cellar", [&play] { return MiraStands(*play); },
                     [&play] { play->Core().RequestQuit(); }, false});
    ASSERT_TRUE(PlayInTheCellar(play, std::move(steps)))
        << "the notice shown: \"" << noticeText << "\" in " << noticeLeft << "," << noticeTop << "-"
        << noticeRight << "," << noticeBottom << ", its yellow pixels at most " << mostYellow
        << "; the folder held: " << folderHeld << "; the slot: " << savedSlot.size() << " bytes\n"
        << ReadLog(saves / "error.log");
    EXPECT_TRUE(folderHeld) << "the folder took a new file: the failure was not made";
    EXPECT_EQ(noticeText, "存档失败");
    EXPECT_GE(yellowInTheNotice(withNotice), kNoticeTextPixels);
    EXPECT_LT(yellowInTheNotice(beforeAnswer), kNoticeTextPixels / 4) << "the yellow is the notice's";
    EXPECT_TRUE(plateKeptAfter) << "the slot's plate still shows its save";
    EXPECT_FALSE(savedSlot.empty());
    EXPECT_TRUE(ReadBytes(slot) == savedSlot) << "the slot's save is the one it had";
    EXPECT_TRUE(ReadBytes(thumb) == savedThumb) << "the slot's picture is the one it had";
    for (const fs::directory_entry& entry : fs::directory_iterator(saves))
        EXPECT_FALSE(GxSysIsWriteFileTemporary(entry.path().filename().string())) << entry.path();
}

}  // namespace
