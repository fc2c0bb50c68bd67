/*
 * Drives the judging and result states through the battle's state machine and checks what they
 * change and stage. A test fills the selection slots, enters a state by name and steps until the
 * next state is reached. Staging calls are recorded as text in m_Staging, and taking them empties
 * the record, so a check sees only the calls made since the last take. BattleCard is asked for a
 * place and a side: place 0 is the leader, side 0 the player.
 */
#include "game/battle/battle_states_judge.h"

#include <gtest/gtest.h>

#include "core/seq_base.h"
#include "game/battle/battle_states_test_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

class BattleStatesJudgeTest : public VosBattleStatesTestBase {
protected:
    // The state's Enter has run when this returns, so tests can check its effects without a step.
    void Enter(const GxWChar* name) { m_Battle->GetStateMachine()->ChangeState(name); }
    // Only tops the hand up with traps and never removes a card, so a caller that needs an exact
    // count clears the hand first.
    void FillHand(int32_t side, int32_t count) {
        while (static_cast<int32_t>(m_Battle->m_HandCards[side].size()) < count) HandCard(kVosCardTrap, side);
    }
};

TEST_F(BattleStatesJudgeTest, ExtraDrawsShowOnlyForASideWithRoomAndCards) {
    struct Case {
        const char* what;
        int32_t draws[2];
        int32_t hand[2];
        bool emptyDeck[2];
        bool target;
        int32_t effects;
        // The text "camera to the leader" marks a case whose coordinates are asked from the battle
        // instead of written into the table.
        Calls camera;
        int32_t handAfter[2];
    };
    // In the first case the player's hand grows from 1 to 1 + 2 = 3 and the enemy's stays at 1. A
    // hand of 4 is full, so the request for 2 changes nothing there.
    const Case cases[] = {
        {"the player alone", {2, 0}, {1, 1}, {false, false}, false, 1, {"camera to the leader"}, {3, 1}},
        {"both sides", {1, 1}, {1, 1}, {false, false}, false, 2, {"Camera -100 -20 -80"}, {2, 2}},
        {"one side with a target", {1, 0}, {1, 1}, {false, false}, true, 1, {}, {2, 1}},
        {"a full hand", {2, 0}, {4, 1}, {false, false}, false, 0, {}, {4, 1}},
        {"an empty deck", {2, 0}, {1, 1}, {true, false}, false, 0, {}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t side = 0; side < kVosSides; ++side) {
            m_Battle->m_HandCards[side].clear();
            FillHand(side, c.hand[side]);
            m_Battle->m_EffectDraw[side] = c.draws[side];
            if (c.emptyDeck[side]) m_Battle->m_DeckCount[side] = 0;
        }
        // Passing null empties slot 1, so the target of one case does not hold the camera still in
        // the next.
        Select(1, c.target ? BattleCard(1, 1) : nullptr);
        // Drops the calls made while setting up.
        m_Staging.Take();
        Enter(u"StateJudgeAction");
        ASSERT_TRUE(StepUntil(u"StateJudgeUseTrap", 100)) << GxWideToUtf8(Phase());
        const Calls calls = m_Staging.Take();
        // Returns the matching calls themselves, not their number, so both size and text can be
        // compared.
        const auto count = [&calls](const std::string& prefix) {
            Calls picked;
            for (const std::string& call : calls)
                if (call.rfind(prefix, 0) == 0) picked.push_back(call);
            return picked;
        };
        EXPECT_EQ(count("Effect EFE_USE_SKILL").size(), static_cast<size_t>(c.effects));
        Calls camera = count("Camera");
        if (c.camera == Calls{"camera to the leader"}) {
            ASSERT_EQ(camera.size(), 1u);
            // The expected text is built from the coordinates cut to whole numbers, so -12.7 would
            // be written as -12.
            const GxVector3 at = m_Battle->GetLeaderCameraLookAt(0);
            EXPECT_EQ(camera[0], "Camera " + std::to_string(static_cast<int32_t>(at.x)) + " " +
                                     std::to_string(static_cast<int32_t>(at.y)) + " " +
                                     std::to_string(static_cast<int32_t>(at.z)));
        } else {
            // For the cases with an empty list this proves that the camera did not move at all.
            EXPECT_EQ(camera, c.camera);
        }
        for (int32_t side = 0; side < kVosSides; ++side) {
            // Holds for the full hand and the empty deck as well: the request is spent even if no
            // card was drawn.
            EXPECT_EQ(m_Battle->m_EffectDraw[side], 0) << side;
            EXPECT_EQ(static_cast<int32_t>(m_Battle->m_HandCards[side].size()), c.handAfter[side]) << side;
            // The empty deck case sets the count to 0; taking it from the list again keeps the
            // cases independent.
            m_Battle->m_DeckCount[side] = static_cast<int32_t>(m_Battle->m_DeckList[side].m_Elements.size());
        }
    }
}

TEST_F(BattleStatesJudgeTest, TheActingCardsAreSettledBeforeTheDraws) {
    VosTaskBattleCard* guardian = BattleCard(1, 0);
    VosTaskBattleCard* partner = BattleCard(2, 0);
    partner->m_pCardParam->m_IsDoubleAttack = true;
    Select(0, guardian);
    Select(2, partner);
    // No step follows, because StateCardAction runs inside the judging state's Enter.
    Enter(u"StateJudgeAction");
    EXPECT_EQ(Slot(0), nullptr);
    EXPECT_EQ(guardian->m_pCardParam->m_ActionState, 2);
    EXPECT_EQ(partner->m_pCardParam->m_ActionState, 2);
    EXPECT_FALSE(partner->m_pCardParam->m_IsDoubleAttack);

    // A spell goes to the trash; the leader's special skill leaves it free to act.
    VosTaskBattleCard* spell = HandCard(kVosCardSpell);
    Select(0, spell);
    Enter(u"StateJudgeAction");
    EXPECT_EQ(m_Battle->m_TrashCards[0].back(), spell);
    EXPECT_TRUE(m_Battle->m_HandCards[0].empty());
    VosTaskBattleCard* leader = BattleCard(0, 0);
    Select(0, leader);
    // Assigns the whole flag set, so no other choice is active beside the special skill.
    m_Battle->m_SelectFlags = kVosSelSpecial;
    Enter(u"StateJudgeAction");
    EXPECT_EQ(leader->m_pCardParam->m_ActionState, 0);
}

// A modded card table may give the leader a spell's or a trap's row: it acts
// from the board all the same, once a turn, and never goes to the trash.
TEST_F(BattleStatesJudgeTest, ALeaderWhoseRowIsNoGuardianIsDoneForTheTurnUntilTheNext) {
    for (const int32_t kind : {kVosCardSpell, kVosCardTrap}) {
        SCOPED_TRACE(kind);
        // Changes the card table's row, not the task, to show that coming from the hand decides
        // the outcome and not the row's kind.
        m_Tables->m_Card.GetRecord(kLeaderCard)->CardType = kind;
        VosTaskBattleCard* leader = BattleCard(0, 0);
        // The second round uses the same leader, which must start it free to act.
        leader->m_pCardParam->m_ActionState = 0;
        const size_t trash = m_Battle->m_TrashCards[0].size();
        Select(0, leader);
        Enter(u"StateJudgeAction");
        EXPECT_EQ(leader->m_pCardParam->m_ActionState, 2);
        EXPECT_EQ(m_Battle->m_TrashCards[0].size(), trash);
        // The start of a turn lifts the mark, so the leader is held back for one turn only.
        leader->ApplyTurnStartEffects(m_Battle);
        EXPECT_EQ(leader->m_pCardParam->m_ActionState, 0);
    }
}

TEST_F(BattleStatesJudgeTest, StoredHealingAndTheShieldBreakStagingComeOncePerCard) {
    VosCardParam& leader = *BattleCard(0, 0)->m_pCardParam;
    leader.m_Damage = 200;
    leader.m_TargetDamage = 200;
    leader.m_StoredAmount = 50;
    VosTaskBattleCard* target = BattleCard(1, 1);
    // All shields are broken while m_IsShieldsGone is not yet set, which is what lets the break be
    // shown.
    target->m_pCardParam->m_BrokenShields = target->m_pCardParam->GetShieldMax();
    ASSERT_EQ(target->m_pCardParam->GetShieldLeft(), 0);
    // The second visit selects the same target again; the spent healing and the set flag must keep
    // both effects from repeating.
    for (int32_t visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        Select(1, target);
        m_Staging.Take();
        Enter(u"StateJudgeAction");
        ASSERT_TRUE(StepUntil(u"StateJudgeUseTrap", 100));
        const Calls calls = m_Staging.Take();
        const auto has = [&calls](const std::string& call) {
            return std::count(calls.begin(), calls.end(), call);
        };
        EXPECT_EQ(has("Heal 50 delay=0"), visit == 0 ? 1 : 0);
        EXPECT_EQ(has("Effect EFE_SHIELD_BREAK delay=0"), visit == 0 ? 1 : 0);
        EXPECT_EQ(leader.m_StoredAmount, 0);
        EXPECT_TRUE(target->m_pCardParam->m_IsShieldsGone);
    }
    // 200 - 50 = 150 after two visits; a second payout would have given 100.
    EXPECT_EQ(leader.m_TargetDamage, 150);
}

TEST_F(BattleStatesJudgeTest, TheTurnEndAttackLeadsToTheNextSidesBanner) {
    m_Battle->m_CurrentSide = 1;
    m_Battle->m_IsManualInput = false;
    // Under the AI the judging moves on only when the wait count has reached the think delay, so
    // the count is set high beforehand.
    m_Battle->m_DuelAI[1]->m_WaitCount = 100;
    m_Battle->m_IsTurnEndAttack = true;
    Enter(u"StateJudgeAction");
    ASSERT_TRUE(StepUntil(u"StateEnemyPhase", 100)) << GxWideToUtf8(Current());
    EXPECT_FALSE(m_Battle->m_IsTurnEndAttack);
}

TEST_F(BattleStatesJudgeTest, ADownedLeaderEndsTheBattleThroughTheResult) {
    VosCardParam& enemyLeader = *BattleCard(0, 1)->m_pCardParam;
    // Damage equal to the maximum leaves 0 hit points.
    enemyLeader.m_Damage = enemyLeader.CalcMaxHP();
    Enter(u"StateJudgeAction");
    EXPECT_EQ(Phase(), u"");  // no phase: the result takes over
    // The result is already known when Enter returns; the change to StateResultPhase takes the
    // step below.
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_BattleResult, 1);
    m_Staging.Take();
    Step();
    EXPECT_EQ(Current(), u"StateResultPhase");
    EXPECT_EQ(m_Staging.TakeStarting("Staging"), (Calls{"Staging EFE_VICTORY"}));
}

TEST_F(BattleStatesJudgeTest, TheResultStoresTheBattleAndAsksForTheReleaserOnce) {
    DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(3);
    rival.Gold = 120;
    m_Tables->m_Enemy.AddNameMap(u"Rival", 3);
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    params.m_EnemyName = u"Rival";
    params.m_BattleResult = 2;
    {
        GxTestLogCapture log;
        Enter(u"StateResultPhase");
        EXPECT_EQ(m_Staging.TakeStarting("Staging"), (Calls{"Staging EFE_DEFEATED"}));
        // Several steps, so that a repeated request would show up as more than one logged line.
        Step(5);
        int32_t missing = 0;
        for (const auto& [level, line] : log.Lines())
            if (line.find(u"SeqVosBattleReleaser") != GxWString::npos) ++missing;
        EXPECT_EQ(missing, 1);
        // The rival's gold is granted although the battle was lost.
        EXPECT_EQ(params.m_RewardMoney, 120);
    }
    auto* releaser = new GxSeqBase(m_World.root, u"SeqVosBattleReleaser");
    // Entering again resets the request flag, and this time the releaser can be found.
    Enter(u"StateResultPhase");
    Step();
    EXPECT_TRUE(m_World.manager->IsSequenceChangePending());
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(releaser->GetSeqWorkIndex(), 0);
    // Zeroed so that a second taking of the reward would show as 120 again.
    params.m_RewardMoney = 0;
    GxTestLogCapture log;
    Step(5);
    EXPECT_FALSE(m_World.manager->IsSequenceChangePending());
    EXPECT_EQ(params.m_RewardMoney, 0);  // taken once
    EXPECT_TRUE(log.Errors().empty());   // no second request for the running releaser
}

}  // namespace
