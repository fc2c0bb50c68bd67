/*
 * Drives the spell, trap and skill states through the battle's machine and checks what each one
 * changes and which state follows. A test puts cards into the selection slots, sets the side and
 * the config, enters a state by name and then steps the battle until it moves on. Slot 0 holds the
 * acting card, slot 1 its target, slot 2 a second attacker and slot 3 the sprung trap. The staging
 * stands in for sound, cut-ins and movement: it records calls for the tests to read, and its flags
 * hold a state back until a test releases it.
 */
#include "game/battle/battle_states_skill.h"

#include <gtest/gtest.h>

#include "game/battle/battle_states_test_fixture.h"
#include "game/battle/vos_mana_gauge.h"

namespace {

class BattleStatesSkillTest : public VosBattleStatesTestBase {
protected:
    // The change takes effect at once: several tests read a state's entry work right after this
    // call, before any Step.
    void Enter(const GxWChar* name) { m_Battle->GetStateMachine()->ChangeState(name); }
    // One of the side's traps laid face down in trap zone 0.
    VosTaskBattleCard* SetTrap(int32_t side) {
        // Builds by hand the placement that StateSetTrap makes, but without paying mana or writing
        // the deck entry, so trap tests need not play that state first.
        VosTaskBattleCard* trap = HandCard(kVosCardTrap, side);
        VosTaskBattleCard* zone = m_Battle->GetSetTrapCardTask(side, 0);
        trap->m_DisplayState = kVosDisplaySetTrap;
        trap->m_SlotIndex = zone->m_SlotIndex;
        // Takes the trap back out of the hand. This relies on HandCard having put the new card
        // last.
        m_Battle->m_HandCards[side].pop_back();
        // A paused zone counts as occupied; the trap test expects it running again once the trap
        // is gone.
        zone->Pause();
        return trap;
    }
    // Returns the table's own row, so a test that writes to it changes the skill for the traps it
    // sets afterwards.
    DBVosSkillRow& TrapSkill() { return *m_Tables->m_Skill.GetRecord(kTrapSkill); }
};

// The enemy's trap springs against the player's guardian attacking its guardian.
TEST_F(BattleStatesSkillTest, ATrapOfGroupTenAlwaysCancelsAndOneOfElevenByItsChance) {
    m_Config.m_EnableWaitClickUsingSpell = false;
    struct Case {
        int32_t group;
        int32_t effect;
        int32_t invokeRate;
        const GxWChar* next;
    };
    // Group 10 cancels even at rate 0. Group 11 needs both effect 17 and a successful roll: rate
    // 100 cancels, rate 0 does not, and effect 3 does not cancel even at 100. A cancelled attack
    // goes to StateJudgeAction, otherwise the fight goes on.
    for (const Case& c : {Case{10, 0, 0, u"StateJudgeAction"}, Case{11, 17, 100, u"StateJudgeAction"},
                          Case{11, 17, 0, u"StateFightPhase"}, Case{11, 3, 100, u"StateFightPhase"}}) {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.effect << "/" << c.invokeRate);
        TrapSkill().SkillGroup = c.group;
        TrapSkill().SkillEffect = c.effect;
        TrapSkill().InvokeRate = c.invokeRate;
        // Gives the machine the fight phase as its current state before the change, because an
        // uncancelled trap is expected to lead back there.
        m_Battle->GetStateMachine()->SetName(u"StateFightPhase");
        VosTaskBattleCard* trap = SetTrap(1);
        Select(0, BattleCard(1, 0));
        Select(1, BattleCard(1, 1));
        Select(3, trap);
        m_Battle->m_DuelAI[1]->m_MainAction = kVosAIActionUseTrap;
        // Taken anew for each case, since every sprung trap adds to the same trash pile.
        const size_t trash = m_Battle->m_TrashCards[1].size();
        // Drops the calls recorded so far, so that the sound counted at the end belongs to this
        // case alone.
        m_Staging.Take();
        Enter(u"StateUseTrap");
        EXPECT_TRUE(StepUntil(c.next, 100)) << GxWideToUtf8(Current());
        // Sprung, the trap leaves for the trash and frees its zone.
        EXPECT_EQ(m_Battle->m_TrashCards[1].size(), trash + 1);
        EXPECT_FALSE(m_Battle->GetSetTrapCardTask(1, 0)->IsPaused());
        EXPECT_EQ(Slot(3), nullptr);
        EXPECT_EQ(m_Battle->m_DuelAI[1]->m_MainAction, kVosAIActionNone);
        EXPECT_EQ(m_Staging.TakeStarting("Sound sounds/battle/22").size(), 1u);
    }
}

// At an even chance, the seeded rolls let some traps cancel and others not.
TEST_F(BattleStatesSkillTest, ATrapOfElevenCancelsByItsRollAtEvenChance) {
    m_Config.m_EnableWaitClickUsingSpell = false;
    TrapSkill().SkillGroup = 11;
    TrapSkill().SkillEffect = 17;
    TrapSkill().InvokeRate = 50;
    int32_t cancelled = 0;
    // Each use needs a fresh trap and fresh selections, because springing one discards it and
    // empties slot 3. With 3 of 8 cancelled the test passes; 0 or 8 would mean the rate is not
    // being rolled.
    for (int32_t use = 0; use < 8; ++use) {
        m_Battle->GetStateMachine()->SetName(u"StateFightPhase");
        Select(0, BattleCard(1, 0));
        Select(1, BattleCard(1, 1));
        Select(3, SetTrap(1));
        m_Battle->m_DuelAI[1]->m_MainAction = kVosAIActionUseTrap;
        Enter(u"StateUseTrap");
        for (int32_t i = 0; i < 100 && Current() == u"StateUseTrap"; ++i) Step();
        // A trap still stuck after 100 steps fails here instead of being counted as not cancelled.
        ASSERT_TRUE(Current() == u"StateJudgeAction" || Current() == u"StateFightPhase");
        if (Current() == u"StateJudgeAction") ++cancelled;
    }
    EXPECT_GT(cancelled, 0);
    EXPECT_LT(cancelled, 8);
}

// Auto-play plays on: the setting paces a player who plays by hand. The wait
// changes nothing until the click, so the loop may sleep through it; the rest
// of the spell keeps it awake.
TEST_F(BattleStatesSkillTest, OnlyAnEnemySpellWaitsForThePlayersClick) {
    struct Case {
        int32_t side;
        bool setting;
        int32_t waits;
        bool autoPlay;
    };
    // The first case meets all the conditions for a wait: enemy side, setting on, no auto-play.
    // Each of the others changes just one of them and must not wait at all.
    for (const Case& c : {Case{1, true, 10, false}, Case{0, true, 0, false}, Case{1, false, 0, false},
                          Case{1, true, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.side << c.setting << c.autoPlay);
        const int32_t side = c.side;
        m_Config.m_EnableWaitClickUsingSpell = c.setting;
        m_Battle->m_IsAutoPlay = c.autoPlay;
        m_Battle->m_CurrentSide = side;
        Select(0, HandCard(kVosCardSpell, side));
        Select(1, BattleCard(1, 1 - side));
        Enter(u"StateUseSpell");
        int32_t waited = 0;
        for (int32_t i = 0; i < 60 && Current() == u"StateUseSpell"; ++i) {
            Step();
            if (Phase() != u"UseSpellPhaseWaitClick") {
                EXPECT_EQ(m_Battle->GetNextWake(0), kGxTaskWakeEveryFrame) << "the spell plays on";
                continue;
            }
            ++waited;
            EXPECT_TRUE(m_Battle->IsWaitClickAfterSpell());
            // Only the click moves the wait on: the loop may sleep through it.
            if (waited == 9) EXPECT_EQ(m_Battle->GetNextWake(0), kGxTaskWakeOnInput);
            // Clearing the flag after the tenth waiting step lets the next Step leave the phase,
            // so the count ends at exactly 10. A state that ignored the flag would give a
            // different count.
            if (waited == 10) m_Battle->m_WaitPopUpClick = false;  // the player's click
        }
        EXPECT_EQ(waited, c.waits);
        EXPECT_TRUE(StepUntil(u"StateJudgeUsePassiveSkill", 40)) << GxWideToUtf8(Phase());
        EXPECT_FALSE(m_Battle->m_WaitPopUpClick);
    }
}

TEST_F(BattleStatesSkillTest, AnEnemySpellsClickWaitShowsTheHelpTipsAndSkillsHideThem) {
    m_Config.m_EnableWaitClickUsingSpell = true;
    m_Battle->m_CurrentSide = 1;
    Select(0, HandCard(kVosCardSpell, 1));
    Select(1, BattleCard(1, 0));
    GxTaskUIBase* tip = ShowHelpTip();
    // Starts the tip at its hidden position, so that reaching 22 proves the wait brought it in.
    tip->SetPos(GxVector3(-500.0f, 0.0f, 0.0f));
    Enter(u"StateUseSpell");
    for (int32_t i = 0; i < 60 && Phase() != u"UseSpellPhaseWaitClick"; ++i) Step();
    ASSERT_EQ(Phase(), u"UseSpellPhaseWaitClick");
    EXPECT_EQ(SettledX(tip), 22.0f);
    m_Battle->m_WaitPopUpClick = false;  // the player's click
    Step();
    EXPECT_EQ(SettledX(tip), -500.0f);
    // A skill and the special skill start with the tips out of the way.
    for (const GxWChar* state : {u"StateUseSkill", u"StateUseSpecialPhase"}) {
        // Back to the shown position, otherwise a state that left the tips alone would pass as
        // well.
        tip->SetPos(GxVector3(22.0f, 0.0f, 0.0f));
        Enter(state);
        EXPECT_EQ(SettledX(tip), -500.0f) << GxWideToUtf8(state);
    }
}

TEST_F(BattleStatesSkillTest, TheSpecialSkillSpendsTheGaugeWithOrWithoutItsCutIn) {
    DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(3);
    rival.CutinMotion = u"cutin_rival";
    rival.CutinMotionGroup = u"rival";
    m_Tables->m_Enemy.AddNameMap(u"Rival", 3);
    VosGetUserData().m_BattleParam.m_EnemyName = u"Rival";
    struct Case {
        int32_t side;
        bool cutIn;
        Calls shown;
    };
    // The player's side plays the pc cut-in and the enemy's side the motion named in the rival's
    // row. With the setting off no cut-in is recorded, yet the gauge must still drop from 100 to
    // 0.
    for (const Case& c : {Case{0, true, {"CutIn cutin_pc.gnc pc cutin_pc"}},
                          Case{1, true, {"CutIn cutin_rival.gnc rival cutin_rival"}}, Case{0, false, {}}}) {
        SCOPED_TRACE(testing::Message() << c.side << c.cutIn);
        m_Config.m_EnableSpecialSkillEffect = c.cutIn;
        m_Battle->m_CurrentSide = c.side;
        m_Battle->m_SpecialGauge[c.side] = 100;
        m_Staging.Take();
        Enter(u"StateUseSpecialPhase");
        EXPECT_EQ(m_Staging.TakeStarting("CutIn"), c.shown);
        EXPECT_EQ(m_Battle->m_SpecialGauge[c.side], 0);
        // The test never selects a card here: the state itself puts the side's own card into slot
        // 0.
        EXPECT_EQ(Slot(0), BattleCard(0, c.side));
        // The state waits while the cut-in plays.
        m_Staging.m_EffectRunning = true;
        Step(3);
        EXPECT_EQ(Current(), u"StateUseSpecialPhase");
        m_Staging.m_EffectRunning = false;
        Step();
        EXPECT_EQ(Current(), u"StateEntireEffectField");
    }
}

// Where the battle goes on after the trap judgement, when no trap springs.
TEST_F(BattleStatesSkillTest, TheTrapJudgementSetsTheContinuationFromWhereTheActionCame) {
    struct Case {
        const char* what;
        const GxWChar* from;
        int32_t side;
        bool spell;
        int32_t skill;
        bool stagingCut;
        bool turnEndAttack;
        const GxWChar* next;
    };
    // Coming from StateJudgeUsePassiveSkill the action is still ahead, so the next state carries
    // it out. Coming from StateJudgeAction it is over, so play returns to card selection or, after
    // a turn-end attack, to the phase of the side that attacked.
    const Case cases[] = {
        {"a guardian's attack", u"StateJudgeUsePassiveSkill", 0, false, 0, false, false, u"StateFightPhase"},
        {"an attack with the fight staging cut", u"StateJudgeUsePassiveSkill", 0, false, 0, true, false,
         u"StateEntireEffectField"},
        {"a guardian's second skill", u"StateJudgeUsePassiveSkill", 0, false, 1, false, false,
         u"StateEntireEffectField"},
        {"a spell", u"StateJudgeUsePassiveSkill", 0, true, 0, false, false, u"StateEntireEffectField"},
        {"after an action", u"StateJudgeAction", 0, false, 0, false, false, u"StateCardSelect"},
        {"after the enemy's turn-end attack", u"StateJudgeAction", 1, false, 0, false, true,
         u"StateEnemyPhase"},
        {"after the player's turn-end attack", u"StateJudgeAction", 0, false, 0, false, true,
         u"StatePlayerPhase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Config.m_Battle_FightStagingCut = c.stagingCut;
        m_Battle->m_CurrentSide = c.side;
        m_Battle->m_IsManualInput = c.side == 0;
        m_Battle->m_IsTurnEndAttack = c.turnEndAttack;
        Select(0, c.spell ? HandCard(kVosCardSpell) : BattleCard(1, 0));
        m_Battle->m_SelectedSkillIndex = c.skill;
        m_Battle->m_SelectFlags = 0;
        // Entered only so that the judgement has a state to come from; no Step runs in between.
        Enter(c.from);
        Enter(u"StateJudgeUseTrap");
        Step();
        EXPECT_EQ(Current(), c.next);
        // Holds for every row: the judgement uses the flag up, so a later action is not taken for
        // a turn-end attack.
        EXPECT_FALSE(m_Battle->m_IsTurnEndAttack);
    }
}

TEST_F(BattleStatesSkillTest, SettingATrapPaysItsCostAndHoldsItsZone) {
    GiveMana(0, 10);
    VosTaskBattleCard* trap = HandCard(kVosCardTrap);
    VosTaskBattleCard* zone = m_Battle->GetSetTrapCardTask(0, 2);
    Select(0, trap);
    Select(1, zone);
    Enter(u"StateSetTrap");
    // Payment and placement are complete on entry. With an effective cost of 3, for example, 7
    // mana would remain.
    EXPECT_EQ(Gauge(0).m_CurrentMana, 10 - trap->m_pCardParam->GetEffectiveCost());
    EXPECT_EQ(trap->m_DisplayState, kVosDisplaySetTrap);
    EXPECT_EQ(trap->m_SlotIndex, zone->m_SlotIndex);
    // The deck entry records the zone's slot index as well, and must agree with the card's own.
    EXPECT_EQ(trap->m_pCardParam->GetDeckEntry(0).m_FieldSet, zone->m_SlotIndex);
    EXPECT_TRUE(zone->IsPaused());
    EXPECT_TRUE(m_Battle->m_HandCards[0].empty());
    m_Staging.m_Busy[trap] = true;
    Step(3);
    EXPECT_EQ(Current(), u"StateSetTrap");  // the card still moves
    m_Staging.m_Busy.clear();
    Step();
    EXPECT_EQ(Current(), u"StateCardSelect");
}

TEST_F(BattleStatesSkillTest, TheTrapQuestionSaysWhoActsOnWhat) {
    m_Battle->m_CurrentSide = 1;
    Select(0, BattleCard(1, 1));  // the enemy's left slot 0, seen from the player on the right
    Select(1, BattleCard(2, 0));
    m_Battle->m_SelectedSkillIndex = 0;
    // Positions are worded from the player's view, so the enemy's card 1 reads as right and its
    // card 3, added below, as left.
    EXPECT_EQ(VosBuildUseTrapQuestion(*m_Battle), u"右【Guard】向中央【Guard】攻击|要发动陷阱吗？");
    Select(2, BattleCard(3, 1));
    EXPECT_EQ(VosBuildUseTrapQuestion(*m_Battle),
              u"右【Guard】と左【Guard】向中央【Guard】攻击|要发动陷阱吗？");
    // Empties the second attacker's slot again before the spell takes slot 0; the spell's wording
    // names the opponent, the spell and then the target.
    Select(2, nullptr);
    Select(0, HandCard(kVosCardSpell, 1));
    EXPECT_EQ(VosBuildUseTrapQuestion(*m_Battle), u"对手向【Spell】使用了|中央【Guard】攻击|要发动陷阱吗？");
}

}  // namespace
