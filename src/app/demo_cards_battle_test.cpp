// The lantern cellar's moth met and beaten as a player would, headless: the
// program's core with every service of gxplayer on a copy of the card game,
// a temporary save folder, the fake clock and seed 1, started on the cellar
// by the developer's dungeon start with deck 1 built as the story builds it.
// Clicks walk Mira to the moth; the encounter screen shows the moth and its
// deck; battle start; one blow by hand, then auto-play to the result, whose
// duel log is the committed one. Then, in the same run, a save and a load and
// the second encounter and duel, as the card widgets meet cards the pool freed.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/demo_cards_assets.h"
#include "app/demo_cards_cellar.h"
#include "app/player_services.h"
#include "app/start_dungeon.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "game/scenes/seq_vos_encount.h"
#include "support/app/demo_cards_battle_steps.h"
#include "support/app/demo_cards_play.h"
#include "support/app/demo_cards_play_steps.h"
#include "support/app/demo_cards_results_play.h"
#include "support/app/demo_cards_saveload_steps.h"
#include "support/app/demo_play_fixture.h"

namespace {

using namespace demo_play;

// The committed log of the duel with seed 1 (tests/data).
constexpr char kDuelLog[] = "battle/cellar_duel_seed_1.log";

// The error log's lines naming the encounter screen (its widgets, cells,
// pictures), the byte-order mark dropped.
std::vector<std::string> EncounterErrors(const std::string& log) {
    return LogLinesNaming(log, {"SeqVosEncount", "ui_vosinfo"});
}

// The moth met and beaten with deck 1 as the committed log gives; then, in
// the same run under the sanitizers, its results, a save, a block walked and
// the load; then the moth shown again
// beside Mira (as a respawn would) for the second encounter, whose moth's tab
// and duel board are filled over the cards the pool freed since the first
// (the enemy's deck is built anew at every encounter, the temporary reward
// cards and the load replace the rest). The second duel's board at its first
// card selection ends the run.
TEST(CardsBattlePlayTest, TheMothIsBeatenAsTheCommittedLogGivesThenMetAgainAfterASaveAndALoad) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    std::optional<cellar_play::MothWalk> walk;
    CardsBattleRecord first, second;
    ResultsRecord results;
    cards_play::SaveLoadRecord saving;
    saving.saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    HeldArrow arrow;
    const auto floor = [&first]() { return cards_play::CurrentScene<SeqVosDungeon>(*first.play); };
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the cellar after its gate",
                     [&] { return floor() != nullptr && !floor()->IsUILocked(); },
                     [&] {
                         VosGetUserData().m_CardPool->BuildDeck(kGxCardsStarterDeckIndex, false, 0,
                                                                GxUtf8ToWide(kGxCardsStarterDeck));
                         walk.emplace(cellar_play::CellarSight::Take(first.play->Read()).mothPos);
                     },
                     false});
    steps.push_back({"Mira walked to the moth",
                     [&] {
                         if (first.play->Scene() == "SeqVosEncount") return true;
                         if (SeqVosDungeon* dungeon = floor()) walk->Step(first.play->Core(), *dungeon);
                         return false;
                     },
                     nullptr, false, 6000});
    AddEncounter(steps, first);
    AddDuel(steps, first);
    AddResults(steps, results);
    steps.push_back({"the cellar's log faded",
                     [&] { return floor() != nullptr && cellar_play::LogLinesShown(*floor()) == 0; }, nullptr,
                     false, cellar_play::kWalkBudget});
    cards_play::AddSaveLoad(steps, saving, arrow);
    steps.push_back({"the moth beside Mira again", [&] { return cards_play::MiraStands(*first.play); },
                     [&] {
                         VosUserDungeon& dungeon = *VosGetUserDungeon();
                         VosUserStageActor* moth =
                             dungeon.GetPlayerUserStage()->FindActor(cards_play::kMothActor);
                         ASSERT_NE(moth, nullptr);
                         moth->m_Visible = true;
                         moth->m_Pos = dungeon.GetPlayer().m_Pos;
                     }});
    // The second encounter opens on the tabs the first left (the moth's spells),
    // over the moth's deck built anew; then the player's guardians are shown.
    steps.push_back(
        {"the second encounter",
         [&] {
             const SeqVosEncount* encounter = cards_play::CurrentScene<SeqVosEncount>(*first.play);
             return encounter != nullptr && !encounter->IsTransiting();
         },
         [&] { EXPECT_TRUE(first.play->ClickWidget(u"vos_btn_deckchecktab_player")); }, false, 3000});
    steps.push_back({"the player's tab", nullptr,
                     [&] { EXPECT_TRUE(first.play->ClickWidget(u"vos_btn_deckchecktab_ldguardian")); }});
    AddEncounter(steps, second);
    steps.push_back({"the second battle's first card selection",
                     [&] {
                         SeqVosBattle* battle = Battle(*second.play);
                         return battle != nullptr && AtCardSelection(*second.play);
                     },
                     [&] {
                         second.board = second.play->Read();
                         second.play->Core().RequestQuit();
                     },
                     false, 3000});
    DemoPlay script(std::move(steps));
    script.FastForwardWith(&env.Clock());
    first.play = second.play = results.play = saving.play = &script;
    GxPlayerDungeonStart start;
    start.m_Stage = GxUtf8ToWide(kGxCellarStage);
    const ::testing::AssertionResult played = PlaysThrough(script, [&](GxPlayerServices& services) {
        services.SetDungeonStart(start);
        services.SetSeed(1);
    });
    std::string scenes;
    for (const std::string& scene : script.Scenes()) scenes += " " + scene;
    ASSERT_TRUE(played) << "scenes:" << scenes << "\n"
                        << (walk ? walk->Where() : std::string("before the gate")) << "\n"
                        << ReadLog(saving.saves / "error.log");
    const std::string errors = ReadLog(saving.saves / "error.log");
    EXPECT_EQ(EncounterErrors(errors), std::vector<std::string>{}) << errors;

    // The encounter: the moth's name and description beside its face, the
    // rules, deck 1 in use and marked, its leader and field guardians; no
    // escape from the moth.
    EXPECT_EQ(first.enemyText.rfind(GxUtf8ToWide(kGxCellarMothName) + u"||", 0), 0u)
        << GxWideToUtf8(first.enemyText);
    EXPECT_GT(first.enemyText.size(), std::u16string(u"Lamp Moth||").size()) << "the description";
    EXPECT_FALSE(first.rules.empty());
    EXPECT_FALSE(first.escapeEnabled);
    EXPECT_TRUE(first.startEnabled);
    EXPECT_EQ(first.useDeck, kGxCardsStarterDeckIndex);
    EXPECT_EQ(first.useMark, u"icon_deck_use");
    EXPECT_GE(first.presets, 1);
    EXPECT_EQ(first.playerField, (std::vector<GxWString>{u"Duelist", u"Sentinel", u"Guard", u""}));
    // The moth's face where the scene draws it (the wings' pale green), and
    // the deck-in-use mark's gold on the first preset row.
    EXPECT_GT(ColourPixels(first.encounter, 0xFF9CD88C, 658, 28, 818, 188), 200) << "the moth's face";
    EXPECT_GT(
        ColourPixels(first.encounter, 0xFFE0A830, 300 + 4 + 248, 20 + 10 + 2, 300 + 4 + 280, 20 + 10 + 32),
        100)
        << "the deck-in-use mark";
    // The first preset row (at (304, 30)): the leader's card at its (8, 8)
    // (the top of the card's blue), the edit button's label at its (112, 100);
    // the rules stay above their panel's foot (y 650).
    constexpr int32_t kRowX = 304, kRowY = 30;
    EXPECT_GT(ColourPixels(first.encounter, 0xFF3A6EA5, kRowX + 10, kRowY + 30, kRowX + 86, kRowY + 40), 300)
        << "the leader's card";
    EXPECT_GT(WhitePixels(first.encounter, kRowX + 112, kRowY + 100, kRowX + 212, kRowY + 134), 40) << "Edit";
    EXPECT_EQ(WhitePixels(first.encounter, 24, 652, 296, 662), 0) << "the rules' last line";
    // The moth's deck on the check panel's tabs: its leader and one guardian
    // on the field, ten bolts.
    EXPECT_TRUE(first.enemyCards);
    EXPECT_EQ(first.enemyField, (std::vector<GxWString>{u"Duelist", u"Guard", u"", u""}));
    EXPECT_EQ(first.enemySpells, std::vector<GxWString>(10, u"Bolt"));
    EXPECT_GT(ChangedPixels(first.encounter, first.enemyPage, 650, 246, 1260, 556), 1000)
        << "the field row redrawn";

    // The duel: the board at the first card selection, the blow struck, the
    // computer's play to victory on the committed log's turn.
    ASSERT_EQ(first.board.pixels.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_GT(ChangedPixels(first.enemyPage, first.board, 0, 0, kWidth, kHeight), kWidth * kHeight / 2);
    EXPECT_FALSE(first.target.empty());
    EXPECT_LT(first.targetHPAfter, first.targetHPBefore);
    EXPECT_EQ(first.result, 1) << "the moth beaten";
    EXPECT_TRUE(first.releaserReached);
    const std::string log = first.log.GetText();
    ExpectCommittedLog(log, kDuelLog);
    EXPECT_NE(log.find("\nturn " + std::to_string(first.turns) + " "), std::string::npos);
    EXPECT_NE(log.find("\nresult "), std::string::npos);

    // Then the results, the save, the load and the second encounter.

    EXPECT_EQ(first.result, 1) << "the first duel won";
    EXPECT_EQ(results.rewardsOwned, static_cast<int32_t>(results.rewards.size()));
    EXPECT_EQ(saving.loadedBlock, saving.savedBlock);
    // The second encounter showed the moth's deck anew on its tab, the player's
    // guardians as the first did, and its duel reached the board.
    EXPECT_EQ(second.playerField, first.playerField);
    EXPECT_TRUE(second.enemyCards);
    EXPECT_EQ(second.enemyField, first.enemyField);
    EXPECT_EQ(second.enemySpells, first.enemySpells);
    EXPECT_EQ(second.board.pixels.size(), static_cast<size_t>(kWidth * kHeight));
}

}  // namespace
