#include "game/battle/battle_states_target.h"

#include <gtest/gtest.h>

#include "game/battle/battle_states_test_fixture.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_mini_card_base.h"

namespace {

class BattleStatesTargetTest : public VosBattleStatesTestBase {
protected:
    // The spell aims at one of the enemy's guardians.
    BattleStatesTargetTest() { m_Tables->m_Skill.GetRecord(kSpellSkill)->Target = 1; }
    // Enters a state without the guard's checks, as a test of what follows.
    void Enter(const GxWChar* name) { m_Battle->GetStateMachine()->ChangeState(name); }
    // A guardian-deck slot of the player's whose guardian is not on the field.
    int32_t ReserveSlot() const {
        const VosTaskUIGuardianDeckPanelFx& panel = *m_Battle->m_GuardianDeckPanel[0];
        for (int32_t slot = 0; slot < kVosGuardianDeckSlots; ++slot) {
            const VosTaskUIMiniCardBase* mini = panel.GetSlot(slot);
            if (mini != nullptr && mini->GetCard() != nullptr &&
                mini->GetCard()->GetDeckEntry(0).m_FieldSet == -1)
                return slot;
        }
        return -1;
    }
};

TEST_F(BattleStatesTargetTest, LeavingTheSelectionWithBackForgetsTheWholeChoice) {
    struct Case {
        uint32_t flags;
        int32_t side;
        bool autoPlay;
        bool cleared;
        bool manualAfter;
    };
    for (const Case& c : {Case{kVosSelBack | kVosSelSacrifice | kVosSelMove, 0, false, true, true},
                          Case{kVosSelSacrifice | kVosSelMove, 0, false, false, true},
                          Case{kVosSelUseTrap, 1, false, false, false}, Case{0, 0, true, false, false}}) {
        SCOPED_TRACE(c.flags);
        m_Battle->m_CurrentSide = c.side;
        m_Battle->m_IsAutoPlay = c.autoPlay;
        m_Battle->m_IsManualInput = true;
        Enter(u"StateTargetSelect");
        Select(0, BattleCard(1, 0));
        m_Battle->m_SelectedSkillIndex = 0;
        m_Battle->m_SelectedDeckSlot = 2;
        m_Battle->m_SelectFlags = c.flags;
        m_Battle->m_GuardianDeckPanel[c.side]->m_IsReviveSelect = true;
        Enter(u"StateFightPhase");
        EXPECT_EQ(Slot(0) == nullptr, c.cleared);
        EXPECT_EQ(m_Battle->m_SelectedSkillIndex, c.cleared ? -1 : 0);
        EXPECT_EQ(m_Battle->m_SelectedDeckSlot, c.cleared ? -1 : 2);
        EXPECT_EQ(m_Battle->m_SelectFlags, c.cleared ? 0u : c.flags);
        // A reaction of the player in the enemy's turn ends with the selection.
        EXPECT_EQ(m_Battle->m_IsManualInput, c.manualAfter);
        EXPECT_FALSE(m_Battle->m_GuardianDeckPanel[c.side]->m_IsReviveSelect);
    }
}

TEST_F(BattleStatesTargetTest, ASummonOntoAnOccupiedSlotAsksThePlayerOnceAndTheAIReturnsAtOnce) {
    GxTestCalls journal;
    auto* overlay = new GxFakeOverlay(m_World.root, journal);
    const int32_t reserve = ReserveSlot();
    ASSERT_GE(reserve, 0);
    VosTaskBattleCard* occupied = BattleCard(2, 0);
    ASSERT_NE(occupied->m_pCardParam, nullptr);
    Enter(u"StateTargetSelect");
    m_Battle->m_SelectedDeckSlot = reserve;
    Select(1, occupied);
    Step(5);
    EXPECT_EQ(Current(), u"StateTargetSelect");  // waits for the answer
    EXPECT_EQ(journal, (GxTestCalls{"OpenUser 场上已有队员，继续召唤吗？ 3"}));
    EXPECT_EQ(overlay->GetUserDialogID(), u"SeqVosBattle_RETURNGUARDIAN");

    // The AI does not ask: it returns the guardian standing there.
    VosDuelPlayerAI& ai = *m_Battle->m_DuelAI[0];
    ai.m_MainAction = kVosAIActionSummonGuardian;
    Enter(u"StateTargetSelect");
    m_Battle->m_IsManualInput = false;  // leaving the last selection gave the player the input
    m_Battle->m_SelectedDeckSlot = reserve;
    Select(1, occupied);
    ai.m_WaitCount = ai.m_ThinkDelay;
    Step();
    ASSERT_EQ(Phase(), u"StateMoveCamera");
    Step();
    EXPECT_EQ(Current(), u"StateReturnGuardian");
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(BattleStatesTargetTest, TheChoiceDecidesTheNextState) {
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t deckSlot;  // -1 none, 1 the first reserve, 2 the reserve with its revive choice
        bool target;       // slot 1 holds the enemy's guardian
        bool emptyTarget;  // slot 1 is an empty field position
        bool partner;
        const GxWChar* next;
    };
    const Case cases[] = {
        {"a guardian's target", 0, -1, true, false, false, u"StateJudgeDoubleAtk"},
        {"no target yet", 0, -1, false, false, false, u"StateTargetSelect"},
        {"declined double attack", kVosSelSkipDoubleAttack | kVosSelDoubleAttack, -1, true, false, false,
         u"StateCardSelect"},
        {"a move", kVosSelMove, -1, true, false, false, u"StateMoveGuardian"},
        {"a summon onto an empty position", 0, 1, false, true, false, u"StateSummonGuardian"},
        {"a double attack", kVosSelDoubleAttack, -1, true, false, true, u"StateJudgeUsePassiveSkill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Battle->ChangeBattleState(u"StateCardSelect");
        Gauge(0).m_CurrentMana = 10;
        Select(0, BattleCard(1, 0));
        m_Battle->m_SelectedSkillIndex = 0;
        Enter(u"StateTargetSelect");
        m_Battle->m_SelectFlags = c.flags;
        m_Battle->m_SelectedDeckSlot = c.deckSlot == -1 ? -1 : ReserveSlot();
        if (c.target) Select(1, BattleCard(1, 1));
        if (c.emptyTarget) {
            VosTaskBattleCard* room = BattleCard(3, 0);
            room->m_pCardParam->GetDeckEntry(0).m_FieldSet = -1;
            room->m_pCardParam = nullptr;
            Select(1, room);
        }
        if (c.partner) Select(2, BattleCard(2, 0));
        if (c.next == GxWString(u"StateTargetSelect")) {
            Step(3);
            EXPECT_EQ(Current(), c.next);
        } else {
            EXPECT_TRUE(StepUntil(c.next, 3)) << GxWideToUtf8(Current());
        }
    }
}

TEST_F(BattleStatesTargetTest, ASacrificeWaitsForTheTargetOfItsSkill) {
    VosTaskBattleCard* user = BattleCard(1, 0);
    VosTaskBattleCard* victim = BattleCard(2, 0);
    VosCardParam* victimCard = victim->m_pCardParam;
    Select(0, user);
    m_Battle->m_SelectedSkillIndex = 0;
    ASSERT_TRUE(m_Battle->GetSelectedSkillParam()->NeedsTargetSelect());
    Enter(u"StateTargetSelect");
    m_Battle->m_SelectFlags = kVosSelSacrifice;
    Select(4, victim);
    Step();
    ASSERT_EQ(Current(), u"StateJudgeUseSacrifice");
    Step();
    ASSERT_EQ(Current(), u"StateTargetSelect");  // the target comes first
    EXPECT_EQ(m_Battle->m_SelectFlags & kVosSelSacrifice, 0u);
    EXPECT_EQ(victimCard->m_Damage, 0);
    EXPECT_EQ(Slot(4), victim);
    Select(1, BattleCard(1, 1));
    Step();
    ASSERT_EQ(Phase(), u"StateSacrifice");
    Step();
    EXPECT_EQ(Slot(4), nullptr);
    EXPECT_EQ(victimCard->m_Damage, victimCard->CalcMaxHP());
    EXPECT_EQ(Phase(), u"StateMoveCamera");
}

TEST_F(BattleStatesTargetTest, TheDoubleAttackQuestionWaitsForTheDialogAndFollowsTheAnswer) {
    GxTestCalls journal;
    auto* overlay = new GxFakeOverlay(m_World.root, journal);
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        m_Battle->ChangeBattleState(u"StateCardSelect");
        Select(0, BattleCard(1, 0));
        m_Battle->m_SelectedSkillIndex = 0;
        Enter(u"StateJudgeDoubleAtk");
        EXPECT_EQ(m_Staging.TakeStarting("Dialog"),
                  (Calls{"Dialog 3 SeqVosBattle_SELECTDOUBLEATK 是否进行追击？"}));
        overlay->m_UserDialogOpen = true;
        Step(3);
        EXPECT_EQ(Current(), u"StateJudgeDoubleAtk");
        overlay->m_UserDialogOpen = false;
        if (yes) m_Battle->m_SelectFlags |= kVosSelDoubleAttack;
        Step();
        EXPECT_EQ(Current(), yes ? u"StateTargetSelect" : u"StateJudgeUsePassiveSkill");
    }
}

// A spell that needs a target: chosen from the hand, its target picked, the camera
// shown, its cost paid at the pop-up, the click wait, then the trap judgement hands
// over to the field effect.
TEST_F(BattleStatesTargetTest, ASpellTakesItsRouteFromTheHandToTheFieldEffect) {
    m_Battle->ChangeBattleState(u"StateCardSelect");
    GiveMana(0, 10);
    VosTaskBattleCard* spell = HandCard(kVosCardSpell);
    ASSERT_NE(spell, nullptr);
    Select(0, spell);
    Step();
    ASSERT_EQ(Current(), u"StateHandCardAction");
    Step();
    ASSERT_EQ(Current(), u"StateTargetSelect");
    Step(3);
    EXPECT_EQ(Current(), u"StateTargetSelect");  // no target yet
    VosTaskBattleCard* target = BattleCard(1, 1);
    Select(1, target);
    m_Staging.Take();
    Step();
    ASSERT_EQ(Phase(), u"StateMoveCamera");
    EXPECT_EQ(m_Staging.TakeStarting("Camera").size(), 1u);
    Step();
    ASSERT_EQ(Current(), u"StateUseSpell");
    const int32_t before = Gauge(0).m_CurrentMana;
    ASSERT_TRUE(StepUntil(u"StateEntireEffectField"));
    EXPECT_EQ(Gauge(0).m_CurrentMana, before - spell->m_pCardParam->GetEffectiveCost());
    EXPECT_EQ(Slot(1), target);
    EXPECT_EQ(m_HandOvers["StateEntireEffectField"], 1);
    EXPECT_EQ(m_Staging.TakeStarting("Effect EFE_USE_SKILL").size(), 1u);  // the pop-up's
}

// The AI decides its target once: when it finds none, a reacting trap is given
// up and the action goes on; an action of its own falls back to the card selection.
TEST_F(BattleStatesTargetTest, AnAIThatFindsNoTargetFallsBack) {
    m_Battle->m_IsAutoPlay = true;
    m_Battle->m_IsManualInput = false;
    for (auto& ai : m_Battle->m_DuelAI) ai->m_WaitCount = 100;
    m_Battle->GetStateMachine()->SetName(u"StateFightPhase");
    m_Battle->m_DuelAI[1]->m_MainAction = kVosAIActionUseTrap;  // but the enemy has no trap set
    Select(0, BattleCard(1, 0));
    Select(1, BattleCard(1, 1));
    m_Battle->m_SelectedSkillIndex = 0;
    Enter(u"StateTargetSelect");
    Step(2);  // the choice, then the camera on the target
    EXPECT_EQ(m_HandOvers["StateFightPhase"], 1);
    EXPECT_EQ(m_Battle->m_DuelAI[1]->m_MainAction, kVosAIActionNone);

    // The guardian's skill (Target 0) reaches nothing on the board.
    m_Battle->m_DuelAI[0]->m_MainAction = kVosAIActionAttack;
    VosTaskBattleCard* guardian = BattleCard(2, 0);
    Select(0, guardian);
    Select(1, nullptr);
    m_Battle->m_SelectedSkillIndex = 0;
    Enter(u"StateTargetSelect");
    EXPECT_EQ(Slot(1), nullptr);
    Step();
    EXPECT_EQ(Current(), u"StateCardSelect");
    EXPECT_EQ(guardian->m_pCardParam->m_ActionState, 2);
}

}  // namespace
