// Whole duels between the two duel AIs on the headless scene. The guardians
// and leaders have no skills, so no attack and no field effect is ever chosen:
// the AIs summon, set traps and end their turns until the battle is decided.
#include <gtest/gtest.h>

#include "support/game/battle/battle_duel_test_fixture.h"

namespace {

class BattleStatesDuelTest : public VosDuelTestBase {
protected:
    BattleStatesDuelTest() {
        DBVosCardRow& leader = *m_Tables->m_Card.GetRecord(kLeaderCard);
        for (DBNameRef& skill : leader.LeaderSkill) skill = DBNameRef{};
        DBVosCardRow& guardian = *m_Tables->m_Card.GetRecord(kGuardianCard);
        for (DBNameRef& skill : guardian.Skill) skill = DBNameRef{};
        guardian.CardLimit = 6;
        guardian.Cost = 1;  // cheap enough to leave mana for traps
        m_Tables->m_Card.GetRecord(kTrapCard)->CardLimit = 30;
    }
};

TEST_F(BattleStatesDuelTest, TwoAIsPlayToTheTurnLimitAndTheResultReachesTheReleaser) {
    MakeSide(0, 5, 12);
    MakeSide(1, 5, 12);
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    params.m_TurnLimit = 4;
    Duel(30000);
    ASSERT_TRUE(m_World.manager->IsSequenceChangePending()) << GxWideToUtf8(Current());
    EXPECT_EQ(Current(), u"StateResultPhase");
    EXPECT_EQ(params.m_BattleResult, 2);  // the turn limit counts as a defeat
    EXPECT_EQ(params.m_RewardMoney, 75);
    EXPECT_EQ(m_Battle->m_TurnCount, 4);
    // Both sides played: each turn began with its banner and summons and traps were made.
    EXPECT_EQ(m_Entered["StatePlayerPhase"], 4);
    EXPECT_EQ(m_Entered["StateEnemyPhase"], 3);
    EXPECT_GE(m_Entered["StateSummonGuardian"], 2);
    EXPECT_GE(m_Entered["StateSetTrap"], 2);
    for (int32_t side = 0; side < kVosSides; ++side) {
        int32_t onField = 0;
        for (int32_t position = 1; position <= 3; ++position)
            onField += BattleCard(position, side)->m_pCardParam != nullptr ? 1 : 0;
        EXPECT_GT(onField, 0) << side;
    }
    EXPECT_EQ(m_HandOvers["StateFightPhase"] + m_HandOvers["StateEntireEffectField"], 0);
}

TEST_F(BattleStatesDuelTest, AnEnemyWithNothingLeftLosesByDeckOutAtItsTurnEnd) {
    MakeSide(0, 3, 6);
    MakeSide(1, 0, 0);
    Duel(5000);
    ASSERT_TRUE(m_World.manager->IsSequenceChangePending()) << GxWideToUtf8(Current());
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_BattleResult, 1);
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_RewardMoney, 75);
    EXPECT_EQ(m_Entered["StateTurnEnd"], 2);  // the player's, then the enemy's first
    EXPECT_EQ(m_Entered["StateResultPhase"], 1);
}

TEST_F(BattleStatesDuelTest, ThePlayerWithNothingLeftLosesByDeckOutAtItsTurnEnd) {
    MakeSide(0, 0, 0);
    MakeSide(1, 3, 6);
    Duel(5000);
    ASSERT_TRUE(m_World.manager->IsSequenceChangePending()) << GxWideToUtf8(Current());
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_BattleResult, 2);
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_RewardMoney, 75);
    EXPECT_EQ(m_Entered["StateTurnEnd"], 1);
    EXPECT_EQ(m_Entered["StateResultPhase"], 1);
}

// With a skill on its guardians the AI attacks: it picks the guardian and its
// target, and the battle hands over to the fight phase with both in their slots.
TEST_F(BattleStatesDuelTest, AnAIsAttackReachesTheFightPhaseWithAttackerAndTarget) {
    m_Tables->m_Card.GetRecord(kGuardianCard)->Skill[0] = Ref(kAttackSkill, u"Strike");
    m_Tables->m_Skill.GetRecord(kAttackSkill)->Target = 1;  // one of the other side's cards
    MakeSide(0, 3, 6);
    MakeSide(1, 3, 6);
    Duel(3000);
    ASSERT_EQ(m_HandOvers["StateFightPhase"], 1);
    const VosCardParam* attacker = m_Battle->m_BattleManage.FindSelectCardParam(0);
    const VosCardParam* target = m_Battle->m_BattleManage.FindSelectCardParam(1);
    ASSERT_NE(attacker, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(SeqVosBattle::SideOf(attacker), m_Battle->m_CurrentSide);
    EXPECT_NE(SeqVosBattle::SideOf(target), m_Battle->m_CurrentSide);
    // The route: the action menu, the target, the judgements in front of the fight.
    for (const char* state : {"StateActionSelect", "StateTargetSelect", "StateJudgeUseTrap"})
        EXPECT_GT(m_Entered[state], 0) << state;
}

}  // namespace

namespace {

// The same duel with the real fight and field-effect states.
class BattleStatesFullDuelTest : public BattleStatesDuelTest, public testing::WithParamInterface<bool> {
protected:
    BattleStatesFullDuelTest() { m_StandIns = false; }
};

// Guardians strike each other and the leaders until a leader falls or the
// turn limit ends it, staged blow by blow or (the fight staging cut) through
// the field effect.
TEST_P(BattleStatesFullDuelTest, AttacksArePlayedOutAndTheDuelEndsWithAResult) {
    m_Tables->m_Card.GetRecord(kGuardianCard)->Skill[0] = Ref(kAttackSkill, u"Strike");
    m_Tables->m_Skill.GetRecord(kAttackSkill)->Target = 4;  // the other side's guardians and leader
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    params.m_TurnLimit = 40;
    m_Config.m_Battle_FightStagingCut = GetParam();
    MakeSide(0, 3, 6);
    MakeSide(1, 3, 6);
    Duel(kWatchdogFrames);
    ASSERT_TRUE(m_World.manager->IsSequenceChangePending()) << GxWideToUtf8(Current());
    EXPECT_EQ(Current(), u"StateResultPhase");
    EXPECT_NE(params.m_BattleResult, 0);
    EXPECT_LE(m_Battle->m_TurnCount, 40);
    const char* staged = GetParam() ? "StateEntireEffectField" : "StateFightPhase";
    const char* cut = GetParam() ? "StateFightPhase" : "StateEntireEffectField";
    EXPECT_GT(m_Entered[staged], 0);
    EXPECT_EQ(m_Entered[cut], 0);
}

INSTANTIATE_TEST_SUITE_P(StagingCut, BattleStatesFullDuelTest, testing::Bool());

}  // namespace
