// The lantern cellar's moth met and beaten as a player would, headless: the
// program's core with every service of gxplayer on a copy of the card game,
// a temporary save folder, the fake clock and seed 1, started on the cellar
// by the developer's dungeon start with deck 1 built as the story builds it.
// Clicks walk Mira to the moth; the encounter screen shows the moth and its
// deck; battle start; one blow by hand, then auto-play to the result, whose
// duel log is the committed one.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/demo_cards_assets.h"
#include "app/demo_cards_battle_steps.h"
#include "app/demo_cards_cellar.h"
#include "app/demo_cards_play.h"
#include "app/demo_play_fixture.h"
#include "app/player_services.h"
#include "app/start_dungeon.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"

namespace {

using namespace demo_play;

// The committed log of the duel with seed 1 (tests/data).
constexpr char kDuelLog[] = "battle/cellar_duel_seed_1.log";

// The error log's lines naming the encounter screen (its widgets, cells,
// pictures), the byte-order mark dropped.
std::vector<std::string> EncounterErrors(const std::string& log) {
    return LogLinesNaming(log, {"SeqVosEncount", "ui_vosinfo"});
}

TEST(CardsBattlePlayTest, TheMothMetInTheCellarIsBeatenWithDeck1AsTheCommittedLogGives) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    std::optional<cellar_play::MothWalk> walk;
    CardsBattleRecord r;
    const auto floor = [&r] {
        const GxSeqWorker* worker = r.play->Core().GetTaskManage()->GetSeqWorker(0);
        return dynamic_cast<SeqVosDungeon*>(worker != nullptr ? worker->m_Current : nullptr);
    };
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the cellar after its gate",
                     [&] { return floor() != nullptr && !floor()->IsUILocked(); },
                     [&] {
                         // Deck 1 as the story's start builds it.
                         VosGetUserData().m_CardPool->BuildDeck(kGxCardsStarterDeckIndex, false, 0,
                                                                GxUtf8ToWide(kGxCardsStarterDeck));
                         walk.emplace(cellar_play::CellarSight::Take(r.play->Read()).mothPos);
                     },
                     false});
    steps.push_back({"Mira walked to the moth",
                     [&] {
                         if (r.play->Scene() == "SeqVosEncount") return true;
                         if (SeqVosDungeon* dungeon = floor()) walk->Step(r.play->Core(), *dungeon);
                         return false;
                     },
                     nullptr, false, 6000});
    AddEncounter(steps, r);
    AddDuel(steps, r);
    steps.push_back({"the end", nullptr, [&r] { r.play->Core().RequestQuit(); }, false});
    DemoPlay script(std::move(steps));
    script.FastForwardWith(&env.Clock());
    r.play = &script;
    GxPlayerDungeonStart start;
    start.m_Stage = GxUtf8ToWide(kGxCellarStage);
    const ::testing::AssertionResult played = PlaysThrough(script, [&](GxPlayerServices& services) {
        services.SetDungeonStart(start);
        services.SetSeed(1);
    });
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    std::string scenes;
    for (const std::string& scene : script.Scenes()) scenes += " " + scene;
    ASSERT_TRUE(played) << "scenes:" << scenes << "\n"
                        << (walk ? walk->Where() : std::string("before the gate")) << "\n"
                        << ReadLog(saves / "error.log");
    const std::string errors = ReadLog(saves / "error.log");
    EXPECT_EQ(EncounterErrors(errors), std::vector<std::string>{}) << errors;

    // The encounter: the moth's name and description beside its face, the
    // rules, deck 1 in use and marked, its leader and field guardians; no
    // escape from the moth.
    EXPECT_EQ(r.enemyText.rfind(GxUtf8ToWide(kGxCellarMothName) + u"||", 0), 0u) << GxWideToUtf8(r.enemyText);
    EXPECT_GT(r.enemyText.size(), std::u16string(u"Lamp Moth||").size()) << "the description";
    EXPECT_FALSE(r.rules.empty());
    EXPECT_FALSE(r.escapeEnabled);
    EXPECT_TRUE(r.startEnabled);
    EXPECT_EQ(r.useDeck, kGxCardsStarterDeckIndex);
    EXPECT_EQ(r.useMark, u"icon_deck_use");
    EXPECT_GE(r.presets, 1);
    EXPECT_EQ(r.playerField, (std::vector<GxWString>{u"Duelist", u"Sentinel", u"Guard", u""}));
    // The moth's face where the scene draws it (the wings' pale green), and
    // the deck-in-use mark's gold on the first preset row.
    EXPECT_GT(ColourPixels(r.encounter, 0xFF9CD88C, 658, 28, 818, 188), 200) << "the moth's face";
    EXPECT_GT(ColourPixels(r.encounter, 0xFFE0A830, 300 + 4 + 248, 20 + 10 + 2, 300 + 4 + 280, 20 + 10 + 32),
              100)
        << "the deck-in-use mark";
    // The first preset row (at (304, 30)): the leader's card at its (8, 8)
    // (the top of the card's blue), the edit button's label at its (112, 100);
    // the rules stay above their panel's foot (y 650).
    constexpr int32_t kRowX = 304, kRowY = 30;
    EXPECT_GT(ColourPixels(r.encounter, 0xFF3A6EA5, kRowX + 10, kRowY + 30, kRowX + 86, kRowY + 40), 300)
        << "the leader's card";
    EXPECT_GT(WhitePixels(r.encounter, kRowX + 112, kRowY + 100, kRowX + 212, kRowY + 134), 40) << "Edit";
    EXPECT_EQ(WhitePixels(r.encounter, 24, 652, 296, 662), 0) << "the rules' last line";
    // The moth's deck on the check panel's tabs: its leader and one guardian
    // on the field, ten bolts.
    EXPECT_TRUE(r.enemyCards);
    EXPECT_EQ(r.enemyField, (std::vector<GxWString>{u"Duelist", u"Guard", u"", u""}));
    EXPECT_EQ(r.enemySpells, std::vector<GxWString>(10, u"Bolt"));
    EXPECT_GT(ChangedPixels(r.encounter, r.enemyPage, 650, 246, 1260, 556), 1000) << "the field row redrawn";

    // The duel: the board at the first card selection, the blow struck, the
    // computer's play to victory on the committed log's turn.
    ASSERT_EQ(r.board.pixels.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_GT(ChangedPixels(r.enemyPage, r.board, 0, 0, kWidth, kHeight), kWidth * kHeight / 2);
    EXPECT_FALSE(r.target.empty());
    EXPECT_LT(r.targetHPAfter, r.targetHPBefore);
    EXPECT_EQ(r.result, 1) << "the moth beaten";
    EXPECT_TRUE(r.releaserReached);
    const std::string log = r.log.GetText();
    ExpectCommittedLog(log, kDuelLog);
    EXPECT_NE(log.find("\nturn " + std::to_string(r.turns) + " "), std::string::npos);
    EXPECT_NE(log.find("\nresult "), std::string::npos);
}

}  // namespace
