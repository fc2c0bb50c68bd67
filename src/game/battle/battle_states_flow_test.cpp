/*
 * Plays real turns on a full board and compares the staging calls, hands, gauges and damage with
 * numbers worked out from the fixture: leaders with 500 hit points that recover 5 mana, and the
 * player's three guardians of cost 3. A test enters a state by name, then either counts single
 * steps or runs on to card selection. The calls recorded while the board is built are thrown away
 * first, so the comparisons see only what followed. The staging's camera and effect flags hold a
 * state in place for as long as a test wants.
 */
#include "game/battle/battle_states_flow.h"

#include <gtest/gtest.h>

#include "game/battle/vos_battle_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// An empty state, so that the change to StateJudgeAction has somewhere to land and can be read
// back by name.
class NamedState : public BattleStateBase {
public:
    explicit NamedState(SeqVosBattle* battle) : BattleStateBase(battle) {}
};

// A full board run from the opening; card selection is where each run stops.
class BattleStatesFlowTest : public VosBattleTestBase {
protected:
    BattleStatesFlowTest() {
        MakeFullDecks();
        m_Battle->InitBattle();
        for (const GxWChar* name : {u"StateJudgeAction"})
            m_Battle->GetStateMachine()->AddState(std::make_unique<NamedState>(m_Battle), name);
        m_Staging.Take();
    }
    GxWString Current() const { return m_Battle->GetStateMachine()->GetCurrentStateName(); }
    // Logic steps, with the battle cards' hit-point animations, until card selection.
    int32_t RunToCardSelect() {
        // Returns the number of steps taken, 0 if card selection is already current and -1 after
        // 5000 steps, so a test for more than 0 rejects both a stuck run and one that never moved.
        for (int32_t step = 0; step < 5000; ++step) {
            if (Current() == u"StateCardSelect") return step;
            m_Battle->UpdateStep();
            // Some phases wait until no damage is pending, so the cards are stepped too. All eight
            // must be on the field, as none is checked for null.
            for (int32_t side = 0; side < kVosSides; ++side) {
                for (int32_t position = 0; position < 4; ++position)
                    BattleCard(position, side)->UpdateStep(16);
            }
        }
        return -1;
    }
    VosCardParam& Leader(int32_t side) const { return *BattleCard(0, side)->m_pCardParam; }
};

TEST_F(BattleStatesFlowTest, TheOpeningDealsThreeCardsAndThePlayersFirstTurnRecoversNoMana) {
    ASSERT_EQ(Gauge(0).m_DamagedCount, 4);  // three guardians of cost 3 against a recovery of 5
    // Starts on the enemy's side on purpose: the opening has to put it back to the player.
    m_Battle->m_CurrentSide = 1;
    m_Battle->ChangeBattleState(u"StateDuelStart");
    ASSERT_GT(RunToCardSelect(), 0);
    EXPECT_EQ(m_Battle->m_CurrentSide, 0);
    EXPECT_EQ(m_Battle->m_HandCards[0].size(), 4u);  // three, then one at the turn start
    EXPECT_EQ(m_Battle->m_HandCards[1].size(), 3u);
    const Calls calls = m_Staging.Take();
    // Keeps the calls that show the order of events: both banners, the turn to the leader, the
    // panel going out, and last the home view of card selection.
    Calls staging;
    for (const std::string& call : calls) {
        if (call.rfind("Staging", 0) == 0 || call.rfind("Camera", 0) == 0 ||
            call.rfind("SlideOutPanel", 0) == 0)
            staging.push_back(call);
    }
    EXPECT_EQ(staging, (Calls{"Staging EFE_DUEL_START", "Staging EFE_PLAYER_PHASE", "Camera -100 -20 -75",
                              "SlideOutPanel 0", "Camera -100 -20 -80"}));
    // The unpaid upkeep costs the leader 7 per cent of 500 per damaged mana.
    EXPECT_EQ(Leader(0).m_Damage, 4 * 35);
    // No recovery in the first turn; the special gauge rises all the same: 10
    // for the damage taken, 5 for the turn start.
    EXPECT_EQ(Gauge(0).m_CurrentMana, 0);
    EXPECT_EQ(Gauge(0).m_DamagedCount, 4);
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 15);
}

TEST_F(BattleStatesFlowTest, LaterTurnStartsRecoverDrawUpToFourAndOweTheUnpaidUpkeep) {
    m_Battle->ChangeBattleState(u"StateDuelStart");
    ASSERT_GT(RunToCardSelect(), 0);
    // The enemy's first turn recovers.
    m_Battle->SwitchTurnSide();
    // Read before the run: the turn start first charges this debt and then replaces it with the
    // new one.
    const int32_t owed = Gauge(1).m_DamagedCount;
    const int32_t usable = Gauge(1).m_UsableCount;
    m_Battle->ChangeBattleState(u"StateEnemyPhase");
    ASSERT_GT(RunToCardSelect(), 0);
    EXPECT_EQ(m_Battle->m_HandCards[1].size(), 4u);
    EXPECT_EQ(Leader(1).m_Damage, owed * 35);
    ASSERT_GT(owed, 0);
    EXPECT_EQ(m_Battle->m_SpecialGauge[1], 15);
    ASSERT_GT(usable, 5);  // the leader recovers 5 a turn
    EXPECT_EQ(Gauge(1).m_DamagedCount, usable - 5);
    EXPECT_EQ(Gauge(1).m_UsingCount, 5);
    // A side with four hand cards draws nothing; a damaged count of 0 skips the camera.
    m_Battle->SwitchTurnSide();
    Gauge(0).m_DamagedCount = 0;
    m_Staging.Take();
    m_Battle->ChangeBattleState(u"StatePlayerPhase");
    ASSERT_GT(RunToCardSelect(), 0);
    EXPECT_EQ(m_Battle->m_TurnCount, 2);
    EXPECT_EQ(m_Battle->m_HandCards[0].size(), 4u);
    // Only card selection's home view, no turn to the leader.
    EXPECT_EQ(m_Staging.TakeStarting("Camera"), (Calls{"Camera -100 -20 -80"}));
    EXPECT_EQ(Leader(0).m_Damage, 4 * 35);
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 20);  // no damage this time: 5 more
}

TEST_F(BattleStatesFlowTest, StatesWaitForTheCameraAndTheOneShotEffects) {
    m_Staging.m_EffectRunning = true;
    m_Battle->ChangeBattleState(u"StateDuelStart");
    for (int32_t i = 0; i < 10; ++i) m_Battle->UpdateStep();
    EXPECT_EQ(Current(), u"StateDuelStart");
    EXPECT_EQ(m_Staging.TakeStarting("Staging"), (Calls{"Staging EFE_DUEL_START"}));  // once
    m_Staging.m_EffectRunning = false;
    m_Staging.m_CameraMoving = true;
    // The banner and the draw do not look at the camera, so a moving one holds the run only at the
    // leader, where the 4 damaged mana lead.
    for (int32_t i = 0; i < 200 && Current() != u"StateTurnStart"; ++i) m_Battle->UpdateStep();
    ASSERT_EQ(Current(), u"StateTurnStart");
    for (int32_t i = 0; i < 50; ++i) m_Battle->UpdateStep();
    auto* turnStart = dynamic_cast<BattleStateTurnStart*>(m_Battle->GetStateMachine()->GetCurrentState());
    ASSERT_NE(turnStart, nullptr);
    EXPECT_EQ(turnStart->m_pStateMachine->GetCurrentStateName(), u"TurnStartMoveCamera");
    m_Staging.m_CameraMoving = false;
    EXPECT_GT(RunToCardSelect(), 0);
}

TEST_F(BattleStatesFlowTest, TheTurnEndHandsOverToTheOtherSidesBanner) {
    m_Battle->ChangeBattleState(u"StateTurnEnd");
    EXPECT_EQ(m_Battle->m_CurrentSide, 1);
    // The side changes as the turn end is entered; the banner follows one step later, from
    // Execute.
    m_Battle->UpdateStep();
    EXPECT_EQ(Current(), u"StateEnemyPhase");
    m_Battle->ChangeBattleState(u"StateTurnEnd");
    EXPECT_EQ(m_Battle->m_CurrentSide, 0);
    EXPECT_EQ(m_Battle->m_TurnCount, 2);
    m_Battle->UpdateStep();
    EXPECT_EQ(Current(), u"StatePlayerPhase");
}

TEST_F(BattleStatesFlowTest, ADecidedTurnEndDoesNotSwitchSides) {
    // A limit of 1 is reached in the first turn, so the judges set a result and the turn end
    // returns before the switch.
    VosGetUserData().m_BattleParam.m_TurnLimit = 1;
    m_Battle->ChangeBattleState(u"StateTurnEnd");
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_BattleResult, 2);
    EXPECT_EQ(m_Battle->m_CurrentSide, 0);
    EXPECT_EQ(m_Battle->m_TurnCount, 1);
}

TEST_F(BattleStatesFlowTest, Effect120GrowsTheAttackAddToExactlyAHalfOnTheEndingSide) {
    DBVosSkillRow& row = Skill(44, u"Growth");
    row.SkillType = 2;
    row.SkillEffect = 120;
    row.EffectPower = 30;
    row.TargetRange = 4;
    m_Tables->m_Card.GetRecord(kLeaderCard)->LeaderSkill[1] = Ref(44, u"Growth");
    // The leader's skill parameters have to be built again before it knows the skill just added to
    // the table.
    Leader(0).BuildSkillParams();
    VosCardParam& guardian = *BattleCard(1, 0)->m_pCardParam;
    std::vector<float> seen;
    for (int32_t turn = 0; turn < 3; ++turn) {
        // Each turn end hands the turn over, so the side is set back for the next one.
        m_Battle->m_CurrentSide = 0;
        m_Battle->ChangeBattleState(u"StateTurnEnd");
        seen.push_back(guardian.m_Corrections[kVosCorrAttackAdd1]);
    }
    ASSERT_GT(seen[0], 0.0f);
    ASSERT_LT(seen[0], 0.5f);
    // One growth stays below a half and two reach it, so the third turn end takes the branch that
    // sets exactly 0.5. That branch plays no effect, hence two rounds of effects for the four
    // cards.
    EXPECT_FLOAT_EQ(seen[1], 2 * seen[0]);
    ASSERT_GE(seen[1], 0.5f);
    EXPECT_EQ(seen[2], 0.5f);
    // The enemy's cards grow only at the enemy's turn end.
    EXPECT_EQ(BattleCard(1, 1)->m_pCardParam->m_Corrections[kVosCorrAttackAdd1], 0.0f);
    EXPECT_EQ(m_Staging.TakeStarting("Condition").size(), 2u * 4u);
}

TEST_F(BattleStatesFlowTest, TheTurnEndAttackStrikesEveryGuardianThenJudges) {
    DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kSpecialSkill);
    row.SkillEffect = 130;
    row.Target = 9;
    // Two skills are needed: this passive makes the turn end call for the attack, and the special
    // skill above, also of effect 130, is what strikes.
    DBVosSkillRow& passive = Skill(45, u"Finale passive");
    passive.SkillType = 2;
    passive.SkillEffect = 130;
    passive.TargetRange = 4;
    m_Tables->m_Card.GetRecord(kLeaderCard)->LeaderSkill[1] = Ref(45, u"Finale passive");
    Leader(0).BuildSkillParams();
    m_Battle->ChangeBattleState(u"StateTurnEnd");
    m_Staging.Take();
    // One step both leaves the resting phase and strikes, as the blows are dealt when the attack
    // phase is entered.
    m_Battle->UpdateStep();
    auto* turnEnd = dynamic_cast<BattleStateTurnEnd*>(m_Battle->GetStateMachine()->GetCurrentState());
    ASSERT_NE(turnEnd, nullptr);
    EXPECT_TRUE(turnEnd->m_HasTurnEndAttack);
    EXPECT_EQ(turnEnd->m_pStateMachine->GetCurrentStateName(), u"TurnEndAttack");
    EXPECT_EQ(m_Battle->m_SelectedSkillIndex, 1);
    for (int32_t side = 0; side < kVosSides; ++side) {
        for (int32_t position = 1; position <= 3; ++position) {
            const VosCardParam& card = *BattleCard(position, side)->m_pCardParam;
            EXPECT_GT(card.m_TargetDamage, 0) << side << position;
        }
    }
    m_Battle->UpdateStep();
    EXPECT_EQ(Current(), u"StateJudgeAction");
    EXPECT_TRUE(m_Battle->m_IsTurnEndAttack);
}

}  // namespace
