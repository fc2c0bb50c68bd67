/*
 * Checks how the selection states route a turn, using a full board built once per test with a
 * staging object that records camera moves, effects and dialogs. A typical test fills the
 * selection slots and flags by hand, enters a state by name, runs single steps and reads the
 * current state name, the flags and the recorded staging calls. Entering a state already does much
 * of its work, so many expectations come before the first step. Later tests switch manual input
 * off to exercise the AI gate and the fallback. The last one checks when the main loop may sleep.
 */
#include "game/battle/battle_states_select.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_mini_card_base.h"

namespace {

using Calls = std::vector<std::string>;

// A full board under the player's manual input.
class BattleStatesSelectTest : public VosBattleTestBase {
protected:
    // The battle is initialised before the input mode and side are forced, and the final Take
    // drops whatever the staging recorded during set-up, so a test sees just its own calls.
    BattleStatesSelectTest() {
        MakeFullDecks();
        m_Battle->InitBattle();
        m_Battle->m_IsManualInput = true;
        m_Battle->m_CurrentSide = 0;
        m_Staging.Take();
    }
    GxWString Current() const { return m_Battle->GetStateMachine()->GetCurrentStateName(); }
    // The current state is fetched again on each pass, so after a change the next pass executes
    // the new state. Execute comes before the card updates, which give 16 ms each to the four
    // field positions of side 0; deck cards and the enemy's cards do not advance.
    void Step(int32_t times = 1) {
        for (int32_t i = 0; i < times; ++i) {
            m_Battle->GetStateMachine()->GetCurrentState()->Execute();
            for (int32_t position = 0; position < 4; ++position) BattleCard(position, 0)->UpdateStep(16);
        }
    }
    // A deck card of the player's shown as a hand card of the type asked.
    VosTaskBattleCard* HandCard(int32_t cardType) const {
        // Takes the first of the 40 deck slots whose card has the wanted type and changes its
        // display state for good. Null means the deck holds no such card, so callers assert the
        // result.
        for (int32_t i = 0; i < 40; ++i) {
            VosTaskBattleCard* task = m_Battle->GetDeckCardTask(0, i);
            if (task != nullptr && task->m_pCardParam != nullptr &&
                task->m_pCardParam->GetCardType() == cardType) {
                task->m_DisplayState = kVosDisplayHand;
                return task;
            }
        }
        return nullptr;
    }
};

TEST_F(BattleStatesSelectTest, EnteringCardSelectionClearsTheLastActionAndTurnsTheCameraHome) {
    VosTaskBattleCard* guardian = BattleCard(1, 0);
    m_Battle->m_BattleManage.SetSelectTask(0, guardian);
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(1, 1));
    m_Battle->m_BattleManage.SetSelectTask(2, BattleCard(2, 0));
    m_Battle->m_SelectedDeckSlot = 3;
    m_Battle->m_SelectedSkillIndex = 0;
    // Three flags go in and one must survive, which shows that entry removes the flags of the last
    // action but leaves the back flag to Leave.
    m_Battle->m_SelectFlags = kVosSelDoubleAttack | kVosSelSpecial | kVosSelBack;
    m_Battle->ChangeBattleState(u"StateCardSelect");
    ASSERT_EQ(Current(), u"StateCardSelect");
    for (int32_t slot : {0, 1, 2}) EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(slot), nullptr) << slot;
    EXPECT_EQ(m_Battle->m_SelectedDeckSlot, -1);
    EXPECT_EQ(m_Battle->m_SelectedSkillIndex, -1);
    EXPECT_EQ(m_Battle->m_SelectFlags, kVosSelBack);  // back is cleared on leaving
    // Take also empties the record. The camera line must be the last one, so the order of calls on
    // entry is part of what is tested.
    const Calls calls = m_Staging.Take();
    // The field card goes back to its slot; the camera to the home view.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("Motion", 0) == 0; }),
              1);
    EXPECT_EQ(calls.back(), "Camera -100 -20 -80");
}

TEST_F(BattleStatesSelectTest, TheTurnEndWaitsUntilTheCameraAndTheCardsHaveStopped) {
    m_Battle->ChangeBattleState(u"StateCardSelect");
    m_Battle->m_SelectFlags |= kVosSelTurnEnd;
    m_Staging.m_CameraMoving = true;
    // Both blockers are set together and then lifted one at a time: with the camera already still,
    // the next step proves that one busy deck card is enough to hold the turn end back.
    m_Staging.m_Busy[m_Battle->GetDeckCardTask(0, 0)] = true;
    Step(3);
    EXPECT_EQ(Current(), u"StateCardSelect");
    m_Staging.m_CameraMoving = false;
    Step();
    EXPECT_EQ(Current(), u"StateCardSelect");  // a deck card still moves
    m_Staging.m_Busy.clear();
    Step();
    EXPECT_EQ(Current(), u"StateTurnEnd");
}

TEST_F(BattleStatesSelectTest, AFieldCardOpensItsActionMenuAndBackReturnsToCardSelection) {
    m_Battle->ChangeBattleState(u"StateCardSelect");
    // Slot 0 is filled after entering, because entering the card selection clears the slots. A
    // field card there leads to the action menu in one step.
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 0));
    Step();
    ASSERT_EQ(Current(), u"StateActionSelect");
    Step();
    EXPECT_EQ(Current(), u"StateActionSelect");  // nothing chosen yet
    m_Battle->m_SelectFlags |= kVosSelBack;
    Step();
    EXPECT_EQ(Current(), u"StateCardSelect");
}

TEST_F(BattleStatesSelectTest, AHandCardThatCannotBePlayedIsRefusedWithTheErrorDialog) {
    struct Case {
        int32_t type;
        int32_t mana;
        bool spellAimsAtSetTraps;  // the enemy has none set
        bool trapZonesFull;
        const char* dialog;
    };
    // With 0 mana the cost check refuses the card. The other two cases get 10 mana so that they
    // pass the cost check and reach the target check or the zone check.
    const Case cases[] = {
        {kVosCardSpell, 0, false, false, "Dialog 1 SeqVosBattle_ERROR 魔素不足"},
        {kVosCardTrap, 0, false, false, "Dialog 1 SeqVosBattle_ERROR 魔素不足"},
        {kVosCardSpell, 10, true, false, "Dialog 1 SeqVosBattle_ERROR 不存在可以成为目标的卡牌"},
        {kVosCardTrap, 10, false, true, "Dialog 1 SeqVosBattle_ERROR 无法继续设置陷阱卡"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // The skill record is shared by all the cases, so the target is written on each pass, also
        // back to 0; otherwise the set-trap aim of one case would leak into the next.
        m_Tables->m_Skill.GetRecord(kSpellSkill)->Target = c.spellAimsAtSetTraps ? 13 : 0;
        for (int32_t zone = 0; zone < 3; ++zone) {
            VosTaskBattleCard* task = m_Battle->GetSetTrapCardTask(0, zone);
            // A paused zone counts as holding a set trap, so pausing all three leaves no room. The
            // other cases resume them to undo an earlier pass.
            if (c.trapZonesFull) {
                task->Pause();
            } else {
                task->Resume();
            }
        }
        // Re-entering clears the slots left by the case before. Mana and slot 0 are set after it,
        // and the staging record is emptied last, so the comparison below sees one dialog and
        // nothing from the entry.
        m_Battle->ChangeBattleState(u"StateCardSelect");
        Gauge(0).m_CurrentMana = c.mana;
        VosTaskBattleCard* card = HandCard(c.type);
        ASSERT_NE(card, nullptr);
        m_Battle->m_BattleManage.SetSelectTask(0, card);
        m_Staging.Take();
        Step();
        EXPECT_EQ(Current(), u"StateCardSelect");
        EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(0), nullptr);
        EXPECT_EQ(m_Staging.TakeStarting("Dialog"), (Calls{c.dialog}));
    }
}

TEST_F(BattleStatesSelectTest, TheTurnEndIsSuggestedWhenNothingCanAct) {
    m_Tables->m_Skill.GetRecord(kAttackSkill)->Target = 1;  // the guardians can strike the enemy
    m_Battle->ChangeBattleState(u"StateCardSelect");
    EXPECT_FALSE(m_Battle->m_IsTurnEndSuggested);
    for (int32_t position = 0; position < 4; ++position) {
        // State 2 marks a guardian as having acted. A field position may have no card, hence the
        // null check.
        if (VosCardParam* card = BattleCard(position, 0)->m_pCardParam) card->m_ActionState = 2;
    }
    // The hand must be emptied too, since a playable hand card would still be something to do.
    m_Battle->m_HandCards[0].clear();
    // The suggestion is worked out on entering the state, so the state is entered again without
    // any step in between.
    m_Battle->GetStateMachine()->ChangeState(u"StateCardSelect");
    EXPECT_TRUE(m_Battle->m_IsTurnEndSuggested);
}

TEST_F(BattleStatesSelectTest, ASettableTrapIsRoutedToPickItsZone) {
    m_Battle->ChangeBattleState(u"StateCardSelect");
    Gauge(0).m_CurrentMana = 10;
    VosTaskBattleCard* card = HandCard(kVosCardTrap);
    ASSERT_NE(card, nullptr);
    // Asserted first so that a refused trap shows up here and not as a wrong route below. The
    // route takes two steps: one into the hand card state, one from there to the target selection.
    ASSERT_EQ(m_Battle->CheckSetTrap(card->m_pCardParam), 1);
    m_Battle->m_BattleManage.SetSelectTask(0, card);
    Step();
    ASSERT_EQ(Current(), u"StateHandCardAction");
    Step();
    EXPECT_EQ(Current(), u"StateTargetSelect");
}

TEST_F(BattleStatesSelectTest, ReturningAGuardianToMakeRoomGoesOnToTheSummon) {
    VosTaskUIGuardianDeckPanelFx& panel = *m_Battle->m_GuardianDeckPanel[0];
    int32_t reserve = -1;
    for (int32_t slot = 0; slot < kVosGuardianDeckSlots; ++slot) {
        const VosTaskUIMiniCardBase* mini = panel.GetSlot(slot);
        // A field set of -1 means that the card is in the guardian deck and not on the field, so
        // this finds the first card that can be summoned.
        if (mini != nullptr && mini->GetCard() != nullptr &&
            mini->GetCard()->GetDeckEntry(0).m_FieldSet == -1) {
            reserve = slot;
            break;
        }
    }
    ASSERT_GE(reserve, 0);
    VosCardParam* summoned = panel.GetSlot(reserve)->GetCard();
    VosTaskBattleCard* room = BattleCard(1, 0);
    ASSERT_NE(room->m_pCardParam, nullptr);
    VosCardParam* returned = room->m_pCardParam;
    m_Battle->ChangeBattleState(u"StateCardSelect");
    GiveMana(0, 10);
    m_Battle->m_BattleManage.SetSelectTask(0, room);
    // The same task goes in both slots: it is the guardian that returns and also the place where
    // the summoned one will stand.
    m_Battle->m_BattleManage.SetSelectTask(1, room);
    m_Battle->m_SelectedDeckSlot = reserve;
    m_Battle->m_SelectFlags |= kVosSelReturn;
    m_Battle->ChangeBattleState(u"StateReturnGuardian");
    ASSERT_EQ(Current(), u"StateReturnGuardian");
    // The returning card loses its field slot on entry, before any step has run.
    EXPECT_EQ(returned->GetDeckEntry(0).m_FieldSet, -1);
    Step();
    // One step both leaves the return state and enters the summon, whose entry has already placed
    // the card and paid for it: 10 mana less 3 leaves 7.
    ASSERT_EQ(Current(), u"StateSummonGuardian");
    EXPECT_EQ(m_Battle->m_SelectFlags & kVosSelReturn, 0u);
    EXPECT_EQ(room->m_pCardParam, summoned);
    EXPECT_EQ(summoned->GetDeckEntry(0).m_FieldSet, room->m_SlotIndex);
    EXPECT_EQ(m_Staging.TakeStarting("Effect EFE_SUMMON").size(), 1u);
    // The three guardians now on the field bind their cost (3 each); the summon pays its own.
    EXPECT_EQ(Gauge(0).m_UsableCount, 9);
    EXPECT_EQ(Gauge(0).m_UsingCount, 9);
    EXPECT_EQ(Gauge(0).m_CurrentMana, 10 - summoned->GetEffectiveCost());
    EXPECT_EQ(summoned->GetEffectiveCost(), 3);
    Step();
    EXPECT_EQ(Current(), u"StateSummonGuardian");  // the fade-in runs 250 ms
    // At 16 ms a step, the first step leaves the 250 ms fade unfinished; 20 more bring the total
    // to 336 ms, past its end.
    Step(20);
    EXPECT_EQ(Current(), u"StateCardSelect");
    // A guardian just summoned counts as having acted, so it cannot act in the same turn.
    EXPECT_EQ(summoned->m_ActionState, 2);
    EXPECT_EQ(m_Battle->m_SelectedDeckSlot, -1);
}

TEST_F(BattleStatesSelectTest, TheAIGateWaitsForTheThinkDelayTheCameraAndTheTutorialWindow) {
    m_Battle->m_IsManualInput = false;
    VosDuelPlayerAI& ai = *m_Battle->m_DuelAI[0];
    // One count short of the delay keeps the gate shut and reaching it opens it, so the limit is
    // inclusive. Each further condition is then tried alone with the delay already met.
    ai.m_WaitCount = ai.m_ThinkDelay - 1;
    EXPECT_FALSE(VosIsAIGateOpen(*m_Battle));
    ai.m_WaitCount = ai.m_ThinkDelay;
    EXPECT_TRUE(VosIsAIGateOpen(*m_Battle));
    m_Staging.m_CameraMoving = true;
    EXPECT_FALSE(VosIsAIGateOpen(*m_Battle));
    m_Staging.m_CameraMoving = false;
    // The computer does not act behind an open tutorial window.
    m_Staging.m_TutorialWindowOpen = true;
    EXPECT_FALSE(VosIsAIGateOpen(*m_Battle));
    // The tutorial window is still open here, which shows that manual input bypasses the wait
    // conditions altogether.
    m_Battle->m_IsManualInput = true;
    EXPECT_TRUE(VosIsAIGateOpen(*m_Battle));
}

// Under the AI a guardian whose skill needs no target leads nowhere from its
// menu: it counts as having acted and the card selection decides again.
TEST_F(BattleStatesSelectTest, TheAIFallsBackFromAnActionMenuThatLeadsNowhere) {
    m_Tables->m_Skill.GetRecord(kAttackSkill)->TargetRange = 4;
    m_Battle->m_IsManualInput = false;
    VosTaskBattleCard* guardian = BattleCard(1, 0);
    m_Battle->m_BattleManage.SetSelectTask(0, guardian);
    m_Battle->GetStateMachine()->ChangeState(u"StateActionSelect");
    // Under the AI, entering the menu already picks the skill, so the step below only has to find
    // that it leads nowhere.
    ASSERT_EQ(m_Battle->m_SelectedSkillIndex, 0);
    VosDuelPlayerAI& ai = *m_Battle->m_DuelAI[0];
    ai.m_WaitCount = ai.m_ThinkDelay;
    Step();
    EXPECT_EQ(Current(), u"StateCardSelect");
    EXPECT_EQ(guardian->m_pCardParam->m_ActionState, 2);
    // The card selection has run its entry again and may have put another card in slot 0, so the
    // test only rules out this guardian.
    EXPECT_NE(m_Battle->m_BattleManage.FindSelectTask(0), guardian);
}

// A summon that led nowhere (its target selection found no place) is not chosen
// again in the same turn: the AI ends its turn instead of looping.
TEST_F(BattleStatesSelectTest, TheAIDoesNotRetryASummonThatLedNowhereThisTurn) {
    VosTaskBattleCard* room = BattleCard(3, 0);
    // The link is cut on both sides, in the deck entry and in the field task, so that the position
    // reads as empty and the card as summonable.
    room->m_pCardParam->GetDeckEntry(0).m_FieldSet = -1;
    room->m_pCardParam = nullptr;
    GiveMana(0, 10);
    m_Battle->m_IsManualInput = false;
    VosDuelPlayerAI& ai = *m_Battle->m_DuelAI[0];
    m_Battle->ChangeBattleState(u"StateCardSelect");
    ASSERT_EQ(ai.m_MainAction, kVosAIActionSummonGuardian);
    // A null card stands for a summon that failed: no field card can be marked, so the refusal is
    // remembered for the turn instead.
    VosAIFallBack(*m_Battle, nullptr);
    m_Battle->GetStateMachine()->ChangeState(u"StateCardSelect");
    EXPECT_EQ(ai.m_MainAction, kVosAIActionTurnEnd);
    EXPECT_EQ(m_Battle->m_SelectedDeckSlot, -1);
    // The next turn may summon again.
    ++m_Battle->m_TurnCount;
    m_Battle->GetStateMachine()->ChangeState(u"StateCardSelect");
    EXPECT_EQ(ai.m_MainAction, kVosAIActionSummonGuardian);
}

TEST_F(BattleStatesSelectTest, AMoveSwapsTwoGuardiansAndMarksBothMoved) {
    VosTaskBattleCard* moving = BattleCard(1, 0);
    VosTaskBattleCard* other = BattleCard(3, 0);
    VosCardParam* movingCard = moving->m_pCardParam;
    VosCardParam* otherCard = other->m_pCardParam;
    const int32_t from = movingCard->GetDeckEntry(0).m_FieldSet;
    const int32_t to = otherCard->GetDeckEntry(0).m_FieldSet;
    // Two equal slots would let the swap checks below pass without any swap.
    ASSERT_NE(from, to);
    m_Battle->m_BattleManage.SetSelectTask(0, moving);
    m_Battle->m_BattleManage.SetSelectTask(1, other);
    m_Battle->m_SelectFlags = kVosSelMove;
    m_Battle->GetStateMachine()->ChangeState(u"StateMoveGuardian");
    // The slots are exchanged on entry, before the cards have travelled. The state then waits for
    // the motion, and the test reads the action marks after it has ended.
    EXPECT_EQ(movingCard->GetDeckEntry(0).m_FieldSet, to);
    EXPECT_EQ(otherCard->GetDeckEntry(0).m_FieldSet, from);
    m_Staging.m_Busy[moving] = true;
    Step(3);
    EXPECT_EQ(Current(), u"StateMoveGuardian");  // the cards still move
    m_Staging.m_Busy.clear();
    Step();
    EXPECT_EQ(Current(), u"StateCardSelect");
    // State 1 marks a guardian as moved, as distinct from 2, which marks it as having acted.
    EXPECT_EQ(movingCard->m_ActionState, 1);
    EXPECT_EQ(otherCard->m_ActionState, 1);
    EXPECT_EQ(m_Battle->m_SelectFlags & kVosSelMove, 0u);
}

// The main loop may sleep only while the card selection waits on the
// player's hand with nothing of the duel under way; anything that moves the
// duel on by itself keeps it awake. The steps slept through still count.
TEST_F(BattleStatesSelectTest, TheLoopSleepsOnlyWhileTheCardSelectionWaitsOnThePlayer) {
    m_Battle->ChangeBattleState(u"StateCardSelect");
    Step();
    // The baseline must allow sleeping, or the cases below would prove nothing.
    ASSERT_EQ(m_Battle->GetNextWake(0), kGxTaskWakeOnInput);
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    SeqVosBattle& b = *m_Battle;
    const Case cases[] = {
        {"a card chosen", [&] { b.m_BattleManage.SetSelectTask(0, BattleCard(1, 0)); },
         [&] { b.m_BattleManage.SetSelectTask(0, nullptr); }},
        {"the turn's end chosen", [&] { b.m_SelectFlags |= kVosSelTurnEnd; }, [&] { b.m_SelectFlags = 0; }},
        {"a draw pending", [&] { b.m_PendingDraw[1] = 1; }, [&] { b.m_PendingDraw[1] = 0; }},
        {"auto-play", [&] { b.m_IsAutoPlay = true; }, [&] { b.m_IsAutoPlay = false; }},
        {"the computer's input", [&] { b.m_IsManualInput = false; }, [&] { b.m_IsManualInput = true; }},
        {"the enemy's turn", [&] { b.m_CurrentSide = 1; }, [&] { b.m_CurrentSide = 0; }},
        {"a result decided", [&] { VosGetUserData().m_BattleParam.m_BattleResult = 1; },
         [&] { VosGetUserData().m_BattleParam.m_BattleResult = 0; }},
    };
    // Each change is undone before the next, and the wake value is checked both ways, so every
    // condition is shown to keep the loop awake by itself.
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(b.GetNextWake(0), kGxTaskWakeEveryFrame) << c.what;
        c.undo();
        EXPECT_EQ(b.GetNextWake(0), kGxTaskWakeOnInput) << c.what << " undone";
    }
    const int32_t frames = b.m_FrameCount;
    const int32_t waited = b.m_DuelAI[1]->m_WaitCount;
    const int32_t drawTimer = b.m_DrawTimer[0];
    // The second argument is the number of steps slept: the frame and AI wait counts grow by 6,
    // while the draw timer grows by 6 times the battle speed, so by 12 at a speed of 2.
    b.OnFramesSlept(4, 6, 100'000);
    EXPECT_EQ(b.m_FrameCount, frames + 6);
    EXPECT_EQ(b.m_DuelAI[1]->m_WaitCount, waited + 6);
    EXPECT_EQ(b.m_DrawTimer[0], drawTimer + 6 * SeqVosBattle::GetBattleSpeed());
}

}  // namespace
