// A small duel whose end is worked out by hand from the rules, staged blow by
// blow (fight phase) and with the fight staging cut (field effect).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "game/battle/battle_duel_test_fixture.h"

namespace {

// Each side a leader without skills (500 HP) and one guardian (100 HP, ATK 30)
// whose one attack skill (rate 100, no cost) may strike the other side's
// guardian or leader; no deck cards, no traps, no turn limit.
class VosTwoCardDuelTest : public VosDuelTestBase, public testing::WithParamInterface<bool> {
protected:
    VosTwoCardDuelTest() : VosDuelTestBase(false) {
        DBVosCardRow& leader = *m_Tables->m_Card.GetRecord(kLeaderCard);
        for (DBNameRef& skill : leader.LeaderSkill) skill = DBNameRef{};
        m_Tables->m_Skill.GetRecord(kAttackSkill)->Target = 4;
        MakeTwoCardSet();
        m_Config.m_Battle_FightStagingCut = GetParam();
    }

    // How many log lines start with the prefix.
    static int32_t Count(const VosDuelLog& log, const std::string& prefix) {
        return static_cast<int32_t>(
            std::count_if(log.GetLines().begin(), log.GetLines().end(),
                          [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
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
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_BattleResult, 1);
    EXPECT_EQ(m_Battle->m_TurnCount, 17);
    EXPECT_EQ(m_EnemyLeader->GetHP(), 0);
    EXPECT_EQ(m_PlayerLeader->GetHP(), 20);
    EXPECT_EQ(m_PlayerGuardian->m_Damage + m_EnemyGuardian->m_Damage, 0);
    EXPECT_EQ(Count(log, "damage E"), 17);
    EXPECT_EQ(Count(log, "damage P"), 16);
    EXPECT_EQ(Count(log, "mana "), 0);
    // Every blow went through the state the staging setting asks for.
    EXPECT_EQ(Count(log, "state StateFightPhase"), GetParam() ? 0 : 33);
    EXPECT_EQ(Count(log, "state StateEntireEffectField"), GetParam() ? 33 : 0);
}

INSTANTIATE_TEST_SUITE_P(StagingCut, VosTwoCardDuelTest, testing::Bool());

}  // namespace
