/*
 * Plays whole fights on a real battle and checks what they leave behind: the order and length of
 * the phases, the recorded staging calls, the damage and the selected slots. A test sets up the
 * cards and the skill, then calls Fight, which enters the state, steps it until the machine moves
 * on and returns one phase name per step. The length of a phase is therefore its count in that
 * list. Hooks in m_OnStep run between steps, to sample the board or to change what the next step
 * sees.
 */
#include "game/battle/battle_states_fight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/battle/battle_states_test_fixture.h"
#include "game/core/vos_tables.h"

namespace {

// The real fight on the full board: the player's guardian 1 strikes the enemy's guardian 1.
class BattleStatesFightTest : public VosBattleStatesTestBase {
protected:
    // Slot 0 holds the attacker and slot 1 its target; slot 2, the double attacker, is left to the
    // tests that need one. A negative skill index would end the fight as it is entered.
    BattleStatesFightTest() : VosBattleStatesTestBase(true, false) {
        Select(0, BattleCard(1, 0));
        Select(1, BattleCard(1, 1));
        m_Battle->m_SelectedSkillIndex = 0;
    }
    // The strike's effect lands `timing` steps after it starts.
    void SetAttackTiming(int32_t timing) {
        DBEffectRow& hit = *m_Tables->m_Effect.GetRecord(3);
        hit.ID = 3;
        hit.Name = u"EFE_HIT";
        hit.AttackTiming = timing;
        m_Tables->m_Effect.AddNameMap(u"EFE_HIT", 3);
        m_Tables->m_Skill.GetRecord(kAttackSkill)->ShowEffect = u"EFE_HIT";
    }
    // Enters the fight and steps until it is left; the phase at the start of each step.
    std::vector<std::string> Fight(int32_t limit = 2000) {
        m_Staging.Take();
        m_Battle->GetStateMachine()->ChangeState(u"StateFightPhase");
        std::vector<std::string> phases;
        // A fight refused on entry never reaches the loop, so the list is empty; one that does not
        // end stops at `limit` with the state still current.
        for (int32_t i = 0; i < limit && Current() == u"StateFightPhase"; ++i) {
            phases.push_back(GxWideToUtf8(Phase()));
            // Called before Step, so a change the hook makes already counts for the step just
            // listed.
            if (m_OnStep) m_OnStep(phases.back());
            Step();
        }
        return phases;
    }
    static int32_t Count(const std::vector<std::string>& phases, const std::string& name) {
        return static_cast<int32_t>(std::count(phases.begin(), phases.end(), name));
    }
    // The phases in order, each run of steps once.
    static std::vector<std::string> Order(const std::vector<std::string>& phases) {
        std::vector<std::string> order;
        for (const std::string& p : phases) {
            // Only neighbours are merged: a phase that comes back later is listed again, as
            // PhaseDamage is after a second blow.
            if (order.empty() || order.back() != p) order.push_back(p);
        }
        return order;
    }
    std::function<void(const std::string&)> m_OnStep;
};

TEST_F(BattleStatesFightTest, ABlowWithoutAttackTimingLungesAtOnceAndShowsItsDamageWithoutDelay) {
    VosCardParam& target = *BattleCard(1, 1)->m_pCardParam;
    bool lunged = false;
    m_OnStep = [&](const std::string& phase) {
        // With no timing the attack phase lasts a single step, so the lunge it starts can first be
        // seen in the damage phase.
        if (phase == "PhaseDamage" && !lunged) lunged = !BattleCard(1, 0)->IsActionIdle();
    };
    const auto phases = Fight();
    EXPECT_EQ(Order(phases),
              (std::vector<std::string>{"PhaseTargetLockOn", "PhaseShowCard", "PhaseShowVSEffect",
                                        "PhaseAttack", "PhaseDamage", "PhaseSetField"}));
    EXPECT_EQ(Count(phases, "PhaseAttack"), 1);
    EXPECT_TRUE(lunged);
    EXPECT_NE(Current(), u"StateFightPhase");
    EXPECT_GT(target.m_Damage, 0);
    const auto calls = m_Staging.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "VersusPanel"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "VersusEffect"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CloseVersusPanel"), 1);
    EXPECT_EQ(
        std::count(calls.begin(), calls.end(), "Damage " + std::to_string(target.m_Damage) + " delay=0"), 1);
}

// A running versus effect holds the attack until its frame 80; none lets it go on.
TEST_F(BattleStatesFightTest, TheVersusEffectHoldsTheAttackUntilItsFrame) {
    m_Staging.m_VersusFrame = 79;
    int32_t waited = 0;
    // Nine steps see frame 79 and stay. The tenth call raises it to 80 before its step runs, so
    // that step goes on and the phase counts ten.
    m_OnStep = [&](const std::string& phase) {
        if (phase == "PhaseShowVSEffect" && ++waited == 10) m_Staging.m_VersusFrame = 80;
    };
    const auto phases = Fight();
    EXPECT_EQ(Count(phases, "PhaseShowVSEffect"), 10);
    EXPECT_EQ(Count(phases, "PhaseSetField"), 1);
}

TEST_F(BattleStatesFightTest, TheSecondBlowWaitsOneStepLessThanTheFirst) {
    SetAttackTiming(6);
    Select(2, BattleCard(2, 0));
    const auto phases = Fight();
    EXPECT_EQ(Order(phases), (std::vector<std::string>{"PhaseTargetLockOn", "PhaseShowCard",
                                                       "PhaseShowVSEffect", "PhaseAttack", "PhaseDamage",
                                                       "PhaseDoubleAttack", "PhaseDamage", "PhaseSetField"}));
    // With a timing of 6 the first blow takes 6 + 1 steps and the second 6; the damage delay is 6
    // / 2 = 3 for both.
    EXPECT_EQ(Count(phases, "PhaseAttack"), 7);
    EXPECT_EQ(Count(phases, "PhaseDoubleAttack"), 6);
    // Both blows show their numbers half the timing late.
    const auto damage = m_Staging.TakeStarting("Damage ");
    ASSERT_EQ(damage.size(), 2u);
    for (const std::string& call : damage) EXPECT_NE(call.find("delay=3"), std::string::npos) << call;
}

TEST_F(BattleStatesFightTest, ADoubleAttackerAlreadyDownIsDroppedAfterOneBlow) {
    Select(2, BattleCard(2, 0));
    VosCardParam& partner = *BattleCard(2, 0)->m_pCardParam;
    // Damage equal to the full hit points means the card is down while still selected, so the
    // fight itself has to empty slot 2.
    partner.m_Damage = partner.CalcMaxHP();
    const auto phases = Fight();
    EXPECT_EQ(Count(phases, "PhaseDoubleAttack"), 0);
    EXPECT_EQ(Count(phases, "PhaseSetField"), 1);
    EXPECT_EQ(Slot(2), nullptr);
    EXPECT_EQ(m_Staging.TakeStarting("Damage ").size(), 1u);
}

// The card that is hit back starts shaking 75 steps into the counter phase,
// and the fight waits for its shake before the cards go home.
TEST_F(BattleStatesFightTest, TheCounterBlowShakesTheAttacker75StepsIn) {
    VosTaskBattleCard* attacker = BattleCard(1, 0);
    int32_t counterSteps = 0;
    int32_t shakeAt = -1;
    m_OnStep = [&](const std::string& phase) {
        // Set during the damage phase, so the fight finds a counter waiting when that phase ends;
        // the final check for 0 shows that the fight clears it.
        if (phase == "PhaseDamage") BattleCard(1, 1)->m_pCardParam->m_CounterPending = 1;
        // The effect is running for counts 0 to 98 and stops at 99, so the hundredth step is the
        // first that can end the phase; the shake may hold it longer.
        if (phase == "PhaseCounterDamage") {
            // The counter's effect runs for 100 steps.
            m_Staging.m_EffectRunning = counterSteps < 99;
            if (attacker->m_IsShaking && shakeAt < 0) shakeAt = counterSteps;
            ++counterSteps;
        }
    };
    const auto phases = Fight();
    EXPECT_EQ(shakeAt, 76);  // started by the 76th step, seen before the 77th
    EXPECT_GE(Count(phases, "PhaseCounterDamage"), 100);
    EXPECT_EQ(Order(phases).back(), "PhaseSetField");
    EXPECT_EQ(BattleCard(1, 1)->m_pCardParam->m_CounterPending, 0);
}

TEST_F(BattleStatesFightTest, ADamageOfZeroStillShowsItsNumberAndNoShieldNumber) {
    // A skill that deals no damage.
    m_Tables->m_Skill.GetRecord(kAttackSkill)->SkillGroup = 3;
    Fight();
    const auto calls = m_Staging.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Damage 0 delay=0"), 1);
    for (const std::string& call : calls) EXPECT_EQ(call.rfind("ShieldDamage", 0), std::string::npos) << call;
}

TEST_F(BattleStatesFightTest, TheHelpTipsSlideOutWhenTheFightTakesPlace) {
    GxTaskUIBase* tip = ShowHelpTip();
    // A fight that does not take place leaves them.
    m_Battle->m_SelectedSkillIndex = -1;
    m_Battle->GetStateMachine()->ChangeState(u"StateFightPhase");
    EXPECT_NE(Current(), u"StateFightPhase");
    EXPECT_EQ(SettledX(tip), 22.0f);
    // The refused fight emptied slot 0, so the attacker is selected again.
    Select(0, BattleCard(1, 0));
    m_Battle->m_SelectedSkillIndex = 0;
    m_Battle->GetStateMachine()->ChangeState(u"StateFightPhase");
    EXPECT_EQ(Current(), u"StateFightPhase");
    EXPECT_EQ(SettledX(tip), -500.0f);
}

TEST_F(BattleStatesFightTest, ADeadAttackerOrAMissingSkillEndsAtOnce) {
    for (int32_t kase = 0; kase < 3; ++kase) {
        SCOPED_TRACE(kase);
        // Each refused fight clears slots 0 and 2, so both are filled again. Case 0 is an attacker
        // without hit points, case 1 no skill, case 2 no attacker; the damage and the index are
        // reset so that one cause acts at a time.
        Select(0, BattleCard(1, 0));
        Select(2, BattleCard(2, 0));
        VosCardParam& attacker = *BattleCard(1, 0)->m_pCardParam;
        attacker.m_Damage = kase == 0 ? attacker.CalcMaxHP() : 0;
        m_Battle->m_SelectedSkillIndex = kase == 1 ? -1 : 0;
        if (kase == 2) Select(0, nullptr);
        const auto phases = Fight();
        EXPECT_TRUE(phases.empty());
        EXPECT_NE(Current(), u"StateFightPhase");
        EXPECT_EQ(Slot(0), nullptr);
        EXPECT_EQ(Slot(2), nullptr);
        EXPECT_TRUE(m_Staging.TakeStarting("Damage").empty());
    }
}

}  // namespace
