// A small duel whose end is worked out by hand from the rules, staged blow by
// blow (fight phase) and with the fight staging cut (field effect).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/game/battle/battle_duel_test_fixture.h"

namespace {

// Deck "TwoCard": each side a leader without skills (500 HP) and one guardian
// (100 HP, ATK 30) in slot 1 whose one attack skill (rate 100, no cost) may
// strike the other side's guardian or leader; no deck cards, no traps, no
// turn limit.
class VosTwoCardDuelTest : public VosDuelTestBase, public testing::WithParamInterface<bool> {
protected:
    VosTwoCardDuelTest() : VosDuelTestBase(false) {
        MakeFixtureDuel(kTwoCardRival, -1);
        for (const auto& [id, card] : Pool().GetCards()) {
            if (card->m_IsLeader) continue;
            (card->m_IsPlayerCard ? m_PlayerGuardian : m_EnemyGuardian) = card.get();
        }
        m_Config.m_Battle_FightStagingCut = GetParam();
    }
};

// Worked out by hand: a blow is ATK 30 x rate 1.0 x bias 1.0 = 30 at level 1,
// and a leader takes it whole (no distance factor, no reduction, no element).
// Each side's AI strikes the other leader once a turn (its guardian's only
// action; one guardian gives no double attack, no special skill, no draws;
// the upkeep of 3 stays inside the leader's 5 recovered mana, so no mana
// damage). The player moves first: its n-th blow comes in turn n and leaves
// the enemy leader 500 - 30n, which reaches 0 with the 17th blow, in turn 17.
// The enemy has struck 16 times by then: the player's leader keeps 20 HP.
TEST_P(VosTwoCardDuelTest, ThePlayerWinsInTurn17WithItsLeaderOn20HP) {
    VosDuelLog log;
    Duel(kWatchdogFrames, 5, &log);
    ASSERT_TRUE(IsOver()) << GxWideToUtf8(Current());
    ASSERT_NE(m_PlayerGuardian, nullptr);
    ASSERT_NE(m_EnemyGuardian, nullptr);
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_BattleResult, 1);
    EXPECT_EQ(m_Battle->m_TurnCount, 17);
    EXPECT_EQ(m_EnemyLeader->GetHP(), 0);
    EXPECT_EQ(m_PlayerLeader->GetHP(), 20);
    EXPECT_EQ(m_PlayerGuardian->m_Damage + m_EnemyGuardian->m_Damage, 0);
    EXPECT_EQ(log.CountStarting("damage E"), 17);
    EXPECT_EQ(log.CountStarting("damage P"), 16);
    EXPECT_EQ(log.CountStarting("mana "), 0);
    // Every blow went through the state the staging setting asks for.
    EXPECT_EQ(log.CountStarting("state StateFightPhase"), GetParam() ? 0 : 33);
    EXPECT_EQ(log.CountStarting("state StateEntireEffectField"), GetParam() ? 33 : 0);
}

INSTANTIATE_TEST_SUITE_P(StagingCut, VosTwoCardDuelTest, testing::Bool());

}  // namespace

namespace {

// Decks "NetDeck" (the player's) and "SpikeDeck" (the opponent's): full decks
// of spells that strike a guardian and one kind of trap each: the player's
// "Net" cancels a spell (group 10), the opponent's "Spike" answers a spell
// with a blow of its own without cancelling it; the leaders' special skill
// strikes the other side. No upkeep, so the duel lasts until the turn limit
// or a leader falls, long enough for the special gauges to fill.
class VosSpellTrapDuelTest : public VosDuelTestBase {
protected:
    static constexpr int32_t kSpikeCard = 5;
    static constexpr int32_t kNetCard = 10;

    VosSpellTrapDuelTest() : VosDuelTestBase(false) { MakeFixtureDuel(kTrapRival, 30, u"NetDeck"); }
};

// Played to its end: spells cast, each kind of trap answering a spell (the
// cancelling one sends the battle to the action's judgement, the other lets
// the spell go on into its field effect), the special skill used once a gauge
// stood at 100, and a result within the turn limit.
TEST_F(VosSpellTrapDuelTest, SpellsTrapsAndTheSpecialSkillPlayToAResult) {
    VosDuelLog log;
    Duel(kWatchdogFrames, 3, &log);
    ASSERT_TRUE(IsOver()) << GxWideToUtf8(Current()) << "/" << GxWideToUtf8(Phase());
    EXPECT_NE(VosGetUserData().m_BattleParam.m_BattleResult, 0);
    EXPECT_LE(m_Battle->m_TurnCount, 30);
    EXPECT_GT(log.CountStarting("state StateUseSpell"), 0);

    // After each trap: the trap in selection slot 3 (last AI line before it)
    // and the next state.
    const std::vector<std::string>& lines = log.GetLines();
    std::map<std::string, std::string> nextStateByTrap;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "state StateUseTrap") continue;
        std::string trap;
        for (size_t j = i; j-- > 0 && trap.empty();) {
            if (lines[j].rfind("ai ", 0) != 0) continue;
            std::string slots = lines[j].substr(lines[j].find("slots=") + 6);
            std::stringstream cells(slots);
            for (int32_t slot = 0; slot <= 3 && std::getline(cells, trap, ','); ++slot) {
            }
        }
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (lines[j].rfind("state ", 0) == 0) {
                nextStateByTrap[trap.substr(trap.find('.') + 1)] = lines[j];
                break;
            }
        }
    }
    std::string sprung;
    for (const auto& [card, next] : nextStateByTrap) sprung += " " + card + ":" + next;
    EXPECT_EQ(nextStateByTrap[std::to_string(kNetCard)], "state StateJudgeAction") << sprung;
    EXPECT_EQ(nextStateByTrap[std::to_string(kSpikeCard)], "state StateEntireEffectField");

    // The special skill only with a full gauge.
    const auto special = std::find(lines.begin(), lines.end(), "state StateUseSpecialPhase");
    ASSERT_NE(special, lines.end());
    bool full = false;
    for (auto it = lines.begin(); it != special; ++it)
        full = full || (it->rfind("special ", 0) == 0 && it->ends_with(" 100"));
    EXPECT_TRUE(full);
}

}  // namespace
