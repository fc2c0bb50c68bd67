// The card game "The Lantern Cellar" played as a player would, headless: the
// program's core with every service of gxplayer on a copy of demo_cards/, a
// temporary save folder, the fake clock and seed 1, input posted to the
// window's message queue from the frames. The whole play's steps
// (demo_cards_play_steps.h) go from the title through the story, the hub,
// deck editing, the cellar, the duel with the moth and its results to a save,
// a load, the exit to the hub and the quit; the test checks what they saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/demo_cards_assets.h"
#include "app/demo_cards_cellar.h"
#include "app/demo_cards_dungeon_screen.h"
#include "app/demo_cards_results.h"
#include "game/battle/vos_user_battle_param.h"
#include "platform/gpu/gpu_image.h"
#include "scenes/savedata/game_data_file.h"
#include "support/app/demo_cards_play_steps.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"

namespace {

using namespace demo_play;
using namespace cellar_play;

// The committed log of the duel the whole play plays with seed 1: deck 1 as
// edited in step 4 (the battle test's duel plays it unedited).
constexpr char kWholePlayDuelLog[] = "battle/cellar_duel_whole_play_seed_1.log";
// What the seeded draw gives after the moth (the rewards' first draw of seed 1).
const std::vector<GxWString> kSeededReward = {kGxCardsRewardCard};

// The whole play once, with seed 1, on the copy of the game in the working
// folder: every step ran and the program ended with 0 after the quit
// question's yes; else the failure with the scenes played and where the walk stood.
::testing::AssertionResult PlaysWhole(GxCoreStartEnvironment& env, WholePlayRecord& r,
                                      std::vector<std::string>& scenes) {
    std::vector<DemoPlay::Step> steps;
    AddWholePlay(steps, r);
    DemoPlay script(std::move(steps));
    script.FastForwardWith(&env.Clock());
    r.Attach(script, env.Clock(), env.Home() / "Documents" / "gxplayer_cards_SAVE");
    ::testing::AssertionResult played =
        PlaysThrough(script, [](GxPlayerServices& services) { services.SetSeed(1); });
    scenes = script.Scenes();
    if (!played) {
        played << "\nscenes:";
        for (const std::string& scene : scenes) played << " " << scene;
        if (r.cards.walk) played << "\n" << r.cards.walk->Where();
    }
    return played;
}

// Pixels of two frames that differ by more than the tolerance in any channel.
int32_t Differing(const Frame& a, const Frame& b, int32_t tolerance) {
    return ChangedPixels(a, b, 0, 0, kWidth, kHeight, tolerance);
}

TEST(CardsPlayTest, ANewGamePlaysFromTheTitleToTheMothsDefeatSavesLoadsAndQuits) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    WholePlayRecord r;
    std::vector<std::string> scenes;
    const ::testing::AssertionResult played = PlaysWhole(env, r, scenes);
    const std::string errors = ReadLog(r.saving.saves / "error.log");
    ASSERT_TRUE(played) << errors;
    EXPECT_EQ(ErrorLinesBesideTheFolderBox(r.saving.saves / "error.log"), std::vector<std::string>{});
    // The hub hands the deck list's choice to the story at its label, which
    // changes to the editor; its explore item the cellar's label, which
    // changes to the dungeon; the cellar's exit label goes back through the story.
    EXPECT_EQ(scenes, (std::vector<std::string>{"SeqBoot+",
                                                "SeqTitle+",
                                                "SeqVynMain+",
                                                "SeqVosMain+",
                                                "SeqVynMain+",
                                                "SeqVosDeck+",
                                                "SeqVosMain+",
                                                "SeqVynMain+",
                                                "SeqVosDungeon+",
                                                "SeqVosEncount+",
                                                "SeqVosBattleLoader+",
                                                "SeqVosBattle+",
                                                "SeqVosBattleReleaser+",
                                                "SeqVosResultGetExp+",
                                                "SeqVosResultGetCard+",
                                                "SeqVosDungeon+",
                                                "SeqSave+",
                                                "SeqVosDungeon+",
                                                "SeqLoad+",
                                                "SeqVosDungeon+",
                                                "SeqVynMain+",
                                                "SeqVosMain+"}));
    const CardsRecord& c = r.cards;

    // The title: the cellar's dark gradient at its top, the name in pale gold.
    EXPECT_TRUE(Near(c.title.At(20, 0), 0xFF140E0A, 4));
    EXPECT_GT(ColourPixels(c.title, 0xFFFFE8C0, 80, 170, 800, 260), 500);
    // The story: the shop behind the message window, Mira's face and name plate.
    EXPECT_TRUE(c.faceShown);
    // The name plate's light border above the message window, where the settings put it beside a face.
    EXPECT_GT(ColourPixels(c.firstLine, 0xFFB8C4DC, 230, 466, 480, 518), 300);
    EXPECT_GT(ChangedPixels(c.title, c.firstLine, 0, 0, kWidth, kHeight), kWidth * kHeight / 2);
    // The hub: what the script set, the money and count the status line shows.
    EXPECT_EQ(c.money, 1000);
    EXPECT_EQ(c.deckGuardians, 3) << "the guardians, the leader apart";
    EXPECT_EQ(c.deckSpells, 10);
    EXPECT_EQ(c.shownCardCount, c.cardCount);
    // The status line drawn in white over the hub's background: the card count, the money.
    EXPECT_GT(WhitePixels(c.hub, 951, 23, 1080, 40), 20);
    EXPECT_GT(WhitePixels(c.hub, 1145, 23, 1230, 40), 20);
    EXPECT_EQ(c.standLayers, (std::vector<GxWString>{u"mira", u"mira_stand", u"mira_smile"}));
    EXPECT_EQ(c.charaMessage, u"The lamps are lit. Shall we go down?");
    EXPECT_TRUE(c.cellarPlayable);
    EXPECT_TRUE(c.exploreEnabled);
    EXPECT_EQ(c.presentedAfterRest, c.presentedAtRest) << "frames presented while the hub stood still";
    // The explore button's label is drawn white only while it is enabled.
    EXPECT_GT(WhitePixels(c.hub, 40, 650, 190, 694), 20);
    // The deck list opened over the hub.
    EXPECT_GT(ChangedPixels(c.hub, c.deckList, 400, 100, 880, 580), 480 * 480 / 2);
    // Deck editing: the first deck, the duelist leading the sentinel and a
    // guard on the field, its third slot free, the second guard in reserve.
    EXPECT_EQ(c.selectedDeck, kGxCardsStarterDeckIndex);
    EXPECT_EQ(c.fieldCards,
              (std::vector<GxWString>{u"Duelist", u"Sentinel", u"Guard", u"", u"Guard", u"", u""}));
    EXPECT_EQ(c.editedSpells, 10);
    EXPECT_EQ(c.countBefore, u"10/30");
    // The count line drawn in white over the editor's background.
    EXPECT_GT(WhitePixels(c.deckEditor, 1190, 52, 1260, 70), 20);
    // The spare spell from the stock's spell tab: counted, and gone from the stock.
    EXPECT_EQ(c.stockSpell, u"Bolt");
    EXPECT_EQ(c.countAfterSpell, u"11/30");
    EXPECT_TRUE(c.stockEmptied);
    // The reserve guard dragged to the free field slot.
    EXPECT_EQ(c.draggedCard, u"Guard");
    EXPECT_EQ(c.fieldCardsAfterDrag,
              (std::vector<GxWString>{u"Duelist", u"Sentinel", u"Guard", u"Guard", u"", u"", u""}));
    // The gauge shows the upkeep of the guardians on the field (the sentinel
    // 2, a guard 1) on the duelist's ten slots; she recovers five a turn, and
    // what the upkeep leaves of it is free for spells and traps: 2, and 1
    // with the second guard on the field. Nothing is unpaid.
    EXPECT_EQ(c.gaugeBefore.paid, 3);
    EXPECT_EQ(c.gaugeBefore.free, 2);
    EXPECT_EQ(c.gaugeBefore.unpaid, 0);
    EXPECT_EQ(c.gaugeAfter.paid, 4);
    EXPECT_EQ(c.gaugeAfter.free, 1);
    EXPECT_EQ(c.gaugeAfter.unpaid, 0);
    EXPECT_EQ(c.gaugeAfter.maximum, 10);
    // Deck 1 after the confirmation holds the spell and all three guardians on the field.
    EXPECT_EQ(c.spellsAfter, 11);
    EXPECT_EQ(c.stockSpellsAfter, 6) << "five Bolts of the starter deck and the spare";
    EXPECT_EQ(c.guardiansAfter, 3);
    EXPECT_EQ(c.fieldGuardiansAfter, 3);
    // The cellar after its gate: the lit floor, both sprites, the minimap's
    // wall marks (white) inside its frame.
    c.cellar.Expect();
    EXPECT_TRUE(c.minimapShown);
    EXPECT_EQ(c.presentedWhileStanding, 0u);
    const GxDemoCardsBox map = kGxCardsMinimapBox;
    EXPECT_GT(WhitePixels(c.cellar.frame, map.left, map.top, map.left + map.width, map.top + map.height),
              200);
    // Two clicks walked Mira from the stair foot into the oil store and on to the moth on its patrol.
    ASSERT_TRUE(c.walk.has_value());
    EXPECT_EQ(c.walk->Walked(), (std::vector<GxPoint2>{GxPoint2(kGxCellarStartX, kGxCellarStartZ),
                                                       GxPoint2(kGxCellarStartX, 25)}));
    EXPECT_TRUE(c.walk->MothPatrolled());
    EXPECT_TRUE(c.walk->EffectPlayed());
    // The doorway's line in the log, drawn white just under the log's box.
    EXPECT_EQ(c.logLine, u"Wing dust on the oil jars. The moth is near.");
    const GxDemoCardsBox log = kGxCardsTextLogBox;
    const int32_t lineTop = log.top + log.height;
    EXPECT_GT(WhitePixels(c.logFrame, log.left, lineTop, log.left + log.width, lineTop + 24), 100);
    EXPECT_EQ(c.metEnemy, GxUtf8ToWide(kGxCellarMoth));
    // 6. The encounter: the moth, deck 1 in use with both guardians the edit
    // put on the field, no escape.
    EXPECT_EQ(r.battle.enemyText.rfind(GxUtf8ToWide(kGxCellarMothName) + u"||", 0), 0u);
    EXPECT_FALSE(r.battle.escapeEnabled);
    EXPECT_TRUE(r.battle.startEnabled);
    EXPECT_EQ(r.battle.useDeck, kGxCardsStarterDeckIndex);
    EXPECT_EQ(r.battle.useMark, u"icon_deck_use");
    EXPECT_EQ(r.battle.playerField, (std::vector<GxWString>{u"Duelist", u"Sentinel", u"Guard", u"Guard"}));
    EXPECT_EQ(r.battle.enemyField, (std::vector<GxWString>{u"Duelist", u"Guard", u"", u""}));
    // 7. The duel: the board at the first card selection, the blow struck,
    // the computer's play to victory on the turn of the committed log.
    ASSERT_EQ(r.battle.board.pixels.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_GT(ChangedPixels(r.battle.enemyPage, r.battle.board, 0, 0, kWidth, kHeight), kWidth * kHeight / 2);
    EXPECT_LT(r.battle.targetHPAfter, r.battle.targetHPBefore);
    EXPECT_EQ(r.battle.result, kVosBattleWon);
    EXPECT_TRUE(r.battle.releaserReached);
    const std::string duelLog = r.battle.log.GetText();
    ExpectCommittedLog(duelLog, kWholePlayDuelLog);
    EXPECT_NE(duelLog.find("\nturn " + std::to_string(r.battle.turns) + " "), std::string::npos);
    // 8. The EXP result: the leader rises once, one level-up effect, the
    // next button on in the step the filling ends.
    ASSERT_FALSE(r.results.gains.empty());
    EXPECT_EQ(r.results.gains[0], kGxCardsLeaderExp);
    EXPECT_EQ(r.results.levelBefore, 1);
    EXPECT_EQ(r.results.levelAfter, 2);
    EXPECT_TRUE(r.results.barPartFilled);
    EXPECT_EQ(r.results.levelUps, (std::set<int32_t>{0}));
    EXPECT_GT(r.results.timeLeftBeforeNext, 0);
    EXPECT_LE(r.results.timeLeftBeforeNext, 16);
    const auto x = static_cast<int32_t>(r.results.leaderBarAt.x),
               y = static_cast<int32_t>(r.results.leaderBarAt.y);
    EXPECT_GT(WhitePixels(r.results.expFrame, x, y + 26, x + 120, y + 50), 40) << "EXP+n under the bar";
    // 9. The card reward of seed 1, new, then owned for good; the moth gone.
    EXPECT_EQ(r.results.rewards, kSeededReward);
    EXPECT_TRUE(r.results.rewardsTemporary);
    EXPECT_EQ(r.results.newCardEffects, (std::set<int32_t>{0}));
    EXPECT_TRUE(r.results.backInCellar);
    EXPECT_EQ(r.results.rewardsOwned, 1);
    EXPECT_EQ(r.results.rewardsStillTemporary, 0);
    EXPECT_FALSE(r.results.mothVisible);
    // 10. Saved where the duel left Mira (below the oil store's top row, so
    // a block up is free), a block walked up, slot 1 loaded: Mira back on
    // the saved block, the moth still beaten, the reward owned, the frame as
    // at the save.
    const cards_play::SaveLoadRecord& s = r.saving;
    EXPECT_FALSE(s.mothShownAtSave);
    EXPECT_EQ(s.walkedBlock, GxPoint2(s.savedBlock.x, s.savedBlock.y - 1));
    EXPECT_EQ(s.loadedBlock, s.savedBlock);
    EXPECT_FALSE(s.mothShownAfterLoad);
    EXPECT_EQ(s.ownedAfterLoad, s.ownedAtSave);
    EXPECT_NE(std::find(s.ownedAfterLoad.begin(), s.ownedAfterLoad.end(), kGxCardsRewardCard),
              s.ownedAfterLoad.end());
    EXPECT_EQ(Differing(s.atSave, s.loaded, 2), 0);
    GxGameDataHeader header;
    EXPECT_TRUE(GxReadGameDataHeader(GxUtf8ToWide((s.saves / "gamesave_001.gd").string()), header));
    EXPECT_EQ(header.m_RestoreSequence, u"SeqVosDungeon");
    EXPECT_EQ(header.m_GameDataTitle, u"The Lantern Cellar") << "the save screen's title line";
    EXPECT_EQ(PngSize(s.saves / "thumb_001.png"), std::make_pair(160u, 90u));
    // 11. The exit to the hub, whose count is one higher than before the
    // duel; the quit question; the settings written on the orderly way out.
    EXPECT_EQ(s.exitQuestion, u"要中断探索回到据点吗？");
    EXPECT_EQ(s.hubCardCount, c.cardCount + 1);
    EXPECT_EQ(s.hubShownCardCount, s.hubCardCount);
    EXPECT_TRUE(s.quitAsked);
    EXPECT_TRUE(fs::exists(s.saves / "userconf.dat"));
}

// Files the play loads removed from the copy: a model (the cellar's wall),
// a sprite (Mira's picture in the cellar), a sound (her steps there) and a
// card face (the guard's, in deck editing, the encounter and the duel). The
// play ends as it does with them, and each missing file is reported once.
TEST(CardsPlayTest, WithFilesRemovedTheWholePlayEndsAlikeAndReportsEachMissingFileOnce) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    const char* const removed[] = {"models/cellar_wall.geo", "gnc/gis/cha01.png",
                                   "sounds/battle/cellar_walk.wav", "cg/card/guard.png"};
    for (const char* file : removed) ASSERT_TRUE(fs::remove(fs::current_path() / file)) << file;
    WholePlayRecord r;
    std::vector<std::string> scenes;
    const ::testing::AssertionResult played = PlaysWhole(env, r, scenes);
    const std::string errors = ReadLog(r.saving.saves / "error.log");
    ASSERT_TRUE(played) << errors;
    // The same duel, reward, save and load as with every file there.
    EXPECT_EQ(r.battle.result, kVosBattleWon);
    ExpectCommittedLog(r.battle.log.GetText(), kWholePlayDuelLog);
    EXPECT_EQ(r.results.levelAfter, 2);
    EXPECT_EQ(r.results.rewards, kSeededReward);
    EXPECT_EQ(r.results.rewardsOwned, 1);
    EXPECT_FALSE(r.results.mothVisible);
    const cards_play::SaveLoadRecord& s = r.saving;
    EXPECT_EQ(s.walkedBlock, GxPoint2(s.savedBlock.x, s.savedBlock.y - 1));
    EXPECT_EQ(s.loadedBlock, s.savedBlock);
    EXPECT_EQ(s.ownedAfterLoad, s.ownedAtSave);
    EXPECT_EQ(Differing(s.atSave, s.loaded, 2), 0);
    EXPECT_EQ(PngSize(s.saves / "thumb_001.png"), std::make_pair(160u, 90u));
    EXPECT_TRUE(fs::exists(s.saves / "gamesave_001.gd"));
    EXPECT_EQ(s.hubCardCount, r.cards.cardCount + 1);
    EXPECT_TRUE(s.quitAsked);
    for (const char* file : removed) EXPECT_EQ(TimesNamed(errors, file), 1u) << file << " in\n" << errors;
}

}  // namespace
