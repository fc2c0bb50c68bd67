// The results of a won duel against the moth, played as the game reaches
// them, headless on a copy of the card game with seed 1 and the fake clock:
// the developer's start into the cellar on the moth's way (the player's deck 1
// built as the story builds it), the moth walking into Mira, the encounter,
// the duel handed to the computer, then the EXP result and the card reward
// (demo_cards_results_play.h) and back in the cellar.
#include "app/demo_cards_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/demo_cards_assets.h"
#include "app/demo_cards_cellar.h"
#include "app/start_dungeon.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/scenes/seq_vos_encount.h"
#include "support/app/demo_cards_results_play.h"
#include "support/app/demo_duel_steps.h"
#include "support/app/demo_play_fixture.h"

namespace {

using namespace demo_play;

// Where Mira starts: in the oil store, at the far end of the moth's patrol, which
// brings it to her on its patrol.
constexpr int32_t kStartX = kGxCellarMothX, kStartZ = kGxCellarMothZ - 2;
constexpr uint32_t kSeed = 1;
// The duel under the computer runs a few thousand steps.
constexpr int32_t kDuelBudget = 20000;

TEST(CardsResultsPlayTest, AWonDuelWithTheMothRaisesTheLeaderOnceAndGivesTheCaptain) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    ResultsRecord r;
    int32_t duelResult = 0;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the cellar", [&r] { return r.play->Scene() == "SeqVosDungeon"; },
                     [] {
                         // What the story's "vos_BuildPlayerDeck" builds for a new game.
                         VosGetUserData().m_CardPool->BuildDeck(kGxCardsStarterDeckIndex, false, 0,
                                                                GxUtf8ToWide(kGxCardsStarterDeck));
                     },
                     false});
    steps.push_back(
        {"the encounter with the moth",
         [&r] {
             const GxSeqWorker* worker = r.play->Core().GetTaskManage()->GetSeqWorker(0);
             const auto* encounter =
                 dynamic_cast<const SeqVosEncount*>(worker != nullptr ? worker->m_Current : nullptr);
             // Ready once its entry has dealt the decks into the check panel.
             return encounter != nullptr && !encounter->IsTransiting() &&
                    encounter->GetFieldCard(0) != nullptr && encounter->GetFieldCard(0)->GetCard() != nullptr;
         },
         [&r] { EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_battlestart")); }, false, kStepBudget, true});
    // The duel on deck 1 is played out by its own steps; here the moth's leader
    // comes in worn down to 1 HP, so the computer's first blow on it wins.
    steps.push_back({"the first card selection", [&r] { return AtCardSelection(*r.play); },
                     [&r] {
                         VosCardParam& moth = *Battle(*r.play)->GetBattleCardTask(0, 1)->m_pCardParam;
                         moth.m_Damage = moth.CalcMaxHP() - 1;
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_autoplay"));
                     },
                     false, kStepBudget, true});
    // The duel's result phase (its banner shows a while): from there every
    // step is drawn, so the EXP result runs from its entry one 16 ms step a
    // frame. The moth's spells stay shown until the player clicks, as the
    // game's settings ask.
    std::string duelState;
    bool clicked = false;
    steps.push_back({"the duel's end",
                     [&r, &duelResult, &duelState, &clicked] {
                         const SeqVosBattle* battle = Battle(*r.play);
                         if (battle == nullptr || r.play->Scene() != "SeqVosBattle") return false;
                         const GxWString state = battle->GetStateMachine()->GetCurrentStateName();
                         duelState = GxWideToUtf8(state) + " on turn " + std::to_string(battle->m_TurnCount);
                         const bool waits = battle->IsWaitClickAfterSpell();
                         if (waits && !clicked) DemoPlay::Click(kWidth / 2, kHeight / 2);
                         clicked = waits;
                         if (state != u"StateResultPhase") return false;
                         duelResult = VosGetUserData().m_BattleParam.m_BattleResult;
                         return true;
                     },
                     nullptr, false, kDuelBudget, true});
    AddResults(steps, r);
    steps.push_back({"the end", nullptr, [&r] { r.play->Core().RequestQuit(); }});
    DemoPlay script(std::move(steps));
    script.FastForwardWith(&env.Clock());
    r.play = &script;
    GxPlayerDungeonStart start;
    start.m_Stage = GxUtf8ToWide(kGxCellarStage);
    start.m_HasBlock = true;
    start.m_X = kStartX;
    start.m_Z = kStartZ;
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    std::string scenes;
    const ::testing::AssertionResult played = PlaysThrough(script, [&](GxPlayerServices& services) {
        services.SetDungeonStart(start);
        services.SetSeed(kSeed);
    });
    for (const std::string& scene : script.Scenes()) scenes += " " + scene;
    ASSERT_TRUE(played) << "scenes:" << scenes << "; the duel: " << duelState << ", result " << duelResult
                        << "\n"
                        << ReadLog(saves / "error.log");
    EXPECT_EQ(duelResult, kVosBattleWon);
    const std::string errors = ReadLog(saves / "error.log");
    EXPECT_EQ(errors.find("SeqVosResult"), std::string::npos) << errors;

    // 8. The EXP result: the leader gains what the moth pays its level, the guardians what it pays theirs.
    ASSERT_FALSE(r.gains.empty());
    EXPECT_EQ(r.gains[0], kGxCardsLeaderExp);
    EXPECT_EQ(r.levelBefore, 1);
    EXPECT_TRUE(r.barPartFilled) << "the leader's bar never showed filling";
    // Its gain rises one level (400 to level 2) and leaves the rest on the new level's bar.
    EXPECT_EQ(r.levelAfter, 2);
    EXPECT_EQ(r.expAfter, kGxCardsLeaderExp - 400);
    EXPECT_EQ(r.levelUps, (std::set<int32_t>{0})) << "one level-up effect, the leader's";
    // The button comes on in the step the two seconds of filling end (the
    // 125th of 16 ms, as the screen's own test counts): off while a step's time was left.
    EXPECT_GT(r.timeLeftBeforeNext, 0);
    EXPECT_LE(r.timeLeftBeforeNext, 16);
    EXPECT_GT(r.expPasses, 100);
    // "EXP+480" in white under the leader's bar.
    const auto x = static_cast<int32_t>(r.leaderBarAt.x), y = static_cast<int32_t>(r.leaderBarAt.y);
    EXPECT_GT(WhitePixels(r.expFrame, x, y + 26, x + 120, y + 50), 40);
    // The bar shows the rest on the new level (96 of 800): blue over its first eighth, dark beyond.
    EXPECT_GT(ColourPixels(r.expFrame, 0xFF4090E0, x, y, x + 30, y + 16), 100);
    EXPECT_EQ(ColourPixels(r.expFrame, 0xFF4090E0, x + 60, y, x + 260, y + 16), 0);

    // 9. The card reward: the captain, temporary while shown, with the new-card effect.
    EXPECT_EQ(r.rewards, std::vector<GxWString>{kGxCardsRewardCard});
    EXPECT_TRUE(r.rewardsTemporary);
    EXPECT_EQ(r.newCardEffects, (std::set<int32_t>{0}));
    // Back in the cellar: the card owned for good, the moth gone from the floor.
    EXPECT_TRUE(r.backInCellar);
    EXPECT_EQ(r.rewardsOwned, 1);
    EXPECT_EQ(r.rewardsStillTemporary, 0);
    EXPECT_EQ(r.ownedAfter, r.ownedBefore + 1);
    EXPECT_FALSE(r.mothVisible);
}

}  // namespace
