/*
 * Turns the choices of the acting side into state changes: picking a card, choosing its action,
 * moving, returning or summoning a guardian, and playing a hand card. Choices arrive through the
 * battle's selection slots, deck slot, skill index and flags, or through the AI's m_MainAction;
 * slot 0 holds the acting card and slot 1 the target or destination. StateCardSelect is the hub,
 * which clears the old selection on entering before the AI decides. As the AI decides only on
 * entering a state, a choice that leads nowhere is recorded through VosAIFallBack, so that it is
 * not tried again in the same turn.
 */
#include "game/battle/battle_states_select.h"

#include <algorithm>

#include "core/ui_widget_base.h"
#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_task_battle_card.h"

namespace {

constexpr int32_t kVoiceSummon = 17;
constexpr int32_t kVoiceReturn = 18;
constexpr float kSummonEffectZ = 11010.0f;
constexpr int32_t kSummonFadeMs = 250;
constexpr const GxWChar* kErrorDialog = u"SeqVosBattle_ERROR";

int32_t ActingSide(const SeqVosBattle& battle) {
    return VosActingSide(battle);
}

// Callers have to allow for null: IsChosen then answers false and VosIsAIGateOpen stays shut.
VosDuelPlayerAI* ActingAI(const SeqVosBattle& battle) {
    return VosSideAI(battle, VosActingSide(battle));
}

// Asked after the routing, to learn whether a choice really led out of the state.
bool IsCurrentState(const SeqVosBattle& battle, const GxWChar* name) {
    return battle.GetStateMachine()->GetCurrentStateName() == name;
}

// The choices read the input's flags under manual input, else the AI's record.
bool IsChosen(const SeqVosBattle& battle, uint32_t flag, int32_t aiAction) {
    if (battle.m_IsManualInput) return (battle.m_SelectFlags & flag) != 0;
    const VosDuelPlayerAI* ai = ActingAI(battle);
    return ai != nullptr && ai->m_MainAction == aiAction;
}

bool IsReturnChosen(const SeqVosBattle& battle) {
    return IsChosen(battle, kVosSelReturn, kVosAIActionReturnGuardian);
}

// A skill that asks a sacrifice marks it for the target selection.
void MarkSacrifice(SeqVosBattle& battle) {
    // Writes both records, the flag and the AI's follow-up action, whichever of the two is
    // steering the side.
    battle.m_SelectFlags |= kVosSelSacrifice;
    if (VosDuelPlayerAI* ai = ActingAI(battle)) ai->m_FollowUpAction = kVosAIActionSelSacrifice;
}

// A null skill asks for nothing, so callers may use the skill without a check of their own once
// this is true.
bool AsksTargetOrSacrifice(const VosSkillParam* skill) {
    return skill != nullptr && (skill->NeedsTargetSelect() || skill->GetSacrificeType() != 0);
}

// The message that refuses a hand card, or empty when it may be played.
// Sets `broken` for a spell whose use check failed outright.
GxWString RefuseHandCard(const SeqVosBattle& battle, const VosCardParam& card, bool* broken) {
    *broken = false;
    if (card.GetCardType() == kVosCardSpell) {
        // -2 refuses for lack of mana and -1 for lack of a card to target. Any value without a
        // case lets the spell be played.
        switch (battle.CheckUseSpell(&card)) {
            case -3:
                *broken = true;
                return GxWString();
            case -2:
                return u"魔素不足";
            case -1:
                return u"不存在可以成为目标的卡牌";
            default:
                return GxWString();
        }
    }
    if (card.GetCardType() == kVosCardTrap) {
        // The codes do not match those of the spell check: here -1 means too little mana, and 0
        // means that no further trap can be set.
        switch (battle.CheckSetTrap(&card)) {
            case -1:
                return u"魔素不足";
            case 0:
                return u"无法继续设置陷阱卡";
            default:
                return GxWString();
        }
    }
    return GxWString();
}

}  // namespace

// Manual input passes at once; the waiting concerns the AI alone. Its wait count must have reached
// the think delay, and then the camera, the side's deck cards and the tutorial window must be at
// rest. With a delay of 30, a count of 29 keeps the gate shut and 30 passes on to those checks.
bool VosIsAIGateOpen(const SeqVosBattle& battle) {
    if (battle.m_IsManualInput) return true;
    const VosDuelPlayerAI* ai = ActingAI(battle);
    if (ai == nullptr || ai->m_WaitCount < ai->m_ThinkDelay) return false;
    return !battle.GetStaging().IsCameraMoving() && battle.IsDeckCardsIdle(ActingSide(battle)) &&
           !battle.GetStaging().IsTutorialWindowActive();
}

// --- card selection ---

void BattleStateCardSelect::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    const int32_t side = ActingSide(battle);
    // While a click is awaited after a spell the request stays set, and a later entry of this
    // state carries it out.
    if (battle.m_AutoPlayStopRequested && battle.m_IsAutoPlay && !battle.IsWaitClickAfterSpell()) {
        battle.m_AutoPlayStopRequested = false;
        battle.m_IsAutoPlay = false;
        // Input goes back to the player on side 0 only. On the other side auto play is switched
        // off but the input mode stays as it is.
        if (side == 0) {
            battle.m_IsManualInput = true;
            battle.m_IsPlayerTurn = false;
        }
    }
    VosBattleSelection& selection = battle.m_BattleManage;
    if (VosTaskBattleCard* acting = selection.FindSelectTask(0)) {
        // Only a card shown on the field gets this motion; a hand card is simply taken out of the
        // slot.
        if (acting->m_DisplayState == kVosDisplayField) acting->StartSetFieldMotion(&battle);
        selection.SetSelectTask(0, nullptr);
    }
    selection.SetSelectTask(1, nullptr);
    battle.m_SelectedDeckSlot = -1;
    battle.m_SelectedSkillIndex = -1;
    selection.SetSelectTask(2, nullptr);
    battle.m_SelectFlags &= ~kVosSelDoubleAttack;
    if (battle.IsSpecialSkillSelected(side)) battle.m_SelectFlags &= ~kVosSelSpecial;
    if (battle.m_IsManualInput) battle.GetStaging().SlideInBattleUI();
    if (VosTaskUIGuardianDeckPanelFx* panel = battle.m_GuardianDeckPanel[side]) {
        panel->m_IsReviveSelect = false;
        panel->RefreshSlotMarks();
    }
    battle.SetupTargetFilter();
    // Allows a broken spell to be logged again if it is chosen after a new entry.
    m_ReportedBroken = nullptr;
    // Has to follow the resets above, which would otherwise wipe the slots and the deck slot that
    // the AI fills.
    if (!battle.m_IsManualInput) DecideByAI();
    VosCardList actors;
    battle.CollectTargetCards(actors, *battle.GetTargetFilter(0), false);
    // No card passes filter 0, so there is nothing left to pick and ending the turn is suggested.
    battle.m_IsTurnEndSuggested = actors.m_Elements.empty();
    battle.GetStaging().MoveCameraToPosition(GxVector3(-100.0f, -20.0f, -80.0f));
}

// Ties the remembered cards to one turn of one side. Both the turn count and the side are
// compared, so a change of side clears them even under the same count.
void BattleStateCardSelect::SyncFallBackTurn() {
    const SeqVosBattle& battle = *m_pBattle;
    if (m_FallBackTurn == battle.m_TurnCount && m_FallBackSide == ActingSide(battle)) return;
    m_FallBacks.clear();
    m_SummonFellBack = false;
    m_FallBackTurn = battle.m_TurnCount;
    m_FallBackSide = ActingSide(battle);
}

void BattleStateCardSelect::AddFallBack(const VosTaskBattleCard* card) {
    // Comes before the card is added: synced afterwards, a new turn would wipe the entry just
    // made.
    SyncFallBackTurn();
    if (card != nullptr) m_FallBacks.push_back(card);
    // A summon has no card to remember: a summon that led nowhere is not tried again this turn.
    const VosDuelPlayerAI* ai = ActingAI(*m_pBattle);
    if (ai != nullptr && ai->m_MainAction == kVosAIActionSummonGuardian) m_SummonFellBack = true;
}

void BattleStateCardSelect::DecideByAI() {
    SeqVosBattle& battle = *m_pBattle;
    VosDuelPlayerAI* ai = ActingAI(battle);
    if (ai == nullptr) return;
    SyncFallBackTurn();  // forgets the last turn's cards
    // The results are read back from three places below: slot 0, the deck slot and m_MainAction.
    ai->DecideAction();
    battle.LogAIDecision(VosActingSide(battle), "action");
    const VosTaskBattleCard* chosen = battle.m_BattleManage.FindSelectTask(0);
    // Compares the task, not the card data, so the same task is barred for the rest of the turn.
    const bool repeated =
        chosen != nullptr && std::find(m_FallBacks.begin(), m_FallBacks.end(), chosen) != m_FallBacks.end();
    const bool summon = ai->m_MainAction == kVosAIActionSummonGuardian;
    // A summon counts as nothing without a deck slot or after an earlier summon fell back; a card
    // choice counts as nothing when slot 0 is empty.
    const bool nothing = (summon && (battle.m_SelectedDeckSlot == -1 || m_SummonFellBack)) ||
                         (ai->m_MainAction == kVosAIActionSelectCard && chosen == nullptr);
    if (repeated || nothing) {
        // A choice that already led nowhere this turn ends the turn instead.
        ai->m_MainAction = kVosAIActionTurnEnd;
        battle.m_BattleManage.SetSelectTask(0, nullptr);
        // Route looks at the deck slot before the turn end, so a leftover slot such as 2 would
        // lead to StateTargetSelect and the turn would not end.
        battle.m_SelectedDeckSlot = -1;
    }
}

void BattleStateCardSelect::FallBack(VosTaskBattleCard* chosen) {
    SeqVosBattle& battle = *m_pBattle;
    // Goes first, because AddFallBack reads m_MainAction, and the new decision on entering
    // overwrites it.
    VosAIFallBack(battle, chosen);
    battle.m_SelectedDeckSlot = -1;
    // Enter does not touch the sacrifice flag, so it has to be dropped here together with the
    // special skill.
    battle.m_SelectFlags &= ~(kVosSelSpecial | kVosSelSacrifice);
    // Entered again: the AI decides anew without the card.
    battle.GetStateMachine()->ChangeState(u"StateCardSelect");
}

void BattleStateCardSelect::Execute() {
    // Read before Route, which empties slot 0 when it refuses a hand card; afterwards the card
    // that failed could no longer be named.
    VosTaskBattleCard* chosen = m_pBattle->m_BattleManage.FindSelectTask(0);
    Route();
    SeqVosBattle& battle = *m_pBattle;
    const VosDuelPlayerAI* ai = ActingAI(battle);
    // Still being in this state after routing means that the AI's choice led nowhere. Turn end is
    // excepted, because Route may only be waiting for effects, damage or the camera.
    if (!battle.m_IsManualInput && ai != nullptr && ai->m_MainAction != kVosAIActionTurnEnd &&
        IsCurrentState(battle, u"StateCardSelect")) {
        FallBack(chosen);
    }
}

void BattleStateCardSelect::Route() {
    BattleStateBase::Execute();
    SeqVosBattle& battle = *m_pBattle;
    const int32_t side = ActingSide(battle);
    // The checks run by priority: a deck slot, the special skill, the turn end, then the acting
    // card. The first that applies ends the call, so a deck slot wins over a card in slot 0.
    if (battle.m_SelectedDeckSlot != -1) {
        battle.ChangeBattleState(u"StateTargetSelect");
        return;
    }
    if (battle.IsSpecialSkillSelected(side)) {
        const VosSkillParam* skill = battle.GetSelectedSkillParam();
        if (AsksTargetOrSacrifice(skill)) {
            if (skill->GetSacrificeType() != 0) MarkSacrifice(battle);
            battle.ChangeBattleState(u"StateTargetSelect");
        } else {
            battle.ChangeBattleState(u"StateUseSpecialPhase");
        }
        return;
    }
    if (VosIsTurnEndChosen(battle)) {
        // The choice stays set while something is still moving, so a later Execute tries again.
        if (battle.AreEffectsIdle() && !battle.HasPendingDamage() && battle.IsDeckCardsIdle(side) &&
            !battle.GetStaging().IsCameraMoving()) {
            battle.ChangeBattleState(u"StateTurnEnd");
        }
        return;
    }
    VosTaskBattleCard* acting = battle.m_BattleManage.FindSelectTask(0);
    if (acting == nullptr) return;
    if (acting->m_DisplayState == kVosDisplayField) {
        battle.ChangeBattleState(u"StateActionSelect");
        return;
    }
    // A card shown neither on the field nor in the hand is left alone until its display state
    // changes.
    if (acting->m_DisplayState != kVosDisplayHand) return;
    const VosCardParam* card = acting->FindCardParam();
    if (card == nullptr) return;
    bool broken = false;
    const GxWString refusal = RefuseHandCard(battle, *card, &broken);
    if (broken) {
        // Reported once for the selection; the player has to choose again.
        if (m_ReportedBroken != acting) {
            GxWString name;
            card->GetShowName(name);
            GxPrintError(u"BattleStateCardSelect/选中的法术卡存在问题(%s)", name);
            m_ReportedBroken = acting;
        }
        // Slot 0 keeps the card, so later calls come through here again; m_ReportedBroken is what
        // keeps the log to one line.
        return;
    }
    if (!refusal.empty()) {
        battle.OpenUserDialog(1, kErrorDialog, refusal);
        // With the card still selected, the next Execute would refuse it again and open another
        // dialog.
        battle.m_BattleManage.SetSelectTask(0, nullptr);
        return;
    }
    battle.ChangeBattleState(u"StateHandCardAction");
}

void BattleStateCardSelect::Leave() {
    // The way back has been taken by now. Left set, the flag would send the next action menu
    // straight back here.
    m_pBattle->m_SelectFlags &= ~kVosSelBack;
}

// --- the action menu ---

void BattleStateActionSelect::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    VosTaskBattleCard* acting = battle.m_BattleManage.FindSelectCard(0);
    // The menu is filled for the AI too (its choices read the same items); only the player sees it.
    battle.GetStaging().OpenCardActionMenu(acting != nullptr ? acting->m_pCardParam : nullptr);
    if (battle.m_IsManualInput) {
        battle.GetStaging().LayoutCardActionMenu();
    } else if (VosDuelPlayerAI* ai = ActingAI(battle)) {
        ai->DecideCardAction();
        battle.LogAIDecision(VosActingSide(battle), "skill");
    }
    battle.GetStaging().MoveCameraToPosition(battle.GetBattleCardCameraLookAt(acting));
}

void BattleStateActionSelect::Execute() {
    BattleStateBase::Execute();
    SeqVosBattle& battle = *m_pBattle;
    if (!VosIsAIGateOpen(battle)) return;
    // Taken before the choices are tried: a skill that finds no target takes a
    // spell's card out of the selection, and the fall-back below must still
    // count the card that chose, or the AI would choose it again for ever.
    VosTaskBattleCard* chosen = battle.m_BattleManage.FindSelectTask(0);
    // Each check stands on its own, as the menu may have set more than one choice.
    if ((battle.m_SelectFlags & kVosSelBack) != 0) battle.ChangeBattleState(u"StateCardSelect");
    // A skill index of -1 means that none is chosen; 0 is already a valid choice.
    if (battle.IsSpecialSkillSelected(ActingSide(battle)) || battle.m_SelectedSkillIndex >= 0) {
        const VosSkillParam* skill = battle.GetSelectedSkillParam();
        if (AsksTargetOrSacrifice(skill)) {
            if (skill->GetSacrificeType() != 0) MarkSacrifice(battle);
            battle.ChangeBattleState(u"StateTargetSelect");
        } else {
            const VosCardParam* card = battle.m_BattleManage.FindSelectCardParam(0);
            // With no target or sacrifice to ask for, the skill starts at once for a leader, or
            // for a plain guardian whose chosen skill has index 1. In other cases the state stays,
            // which the AI check below treats as a choice that led nowhere.
            if (card != nullptr &&
                (card->m_IsLeader || (VosIsPlainGuardian(*card) && battle.GetSelectedSkillIndex() == 1)))
                battle.ChangeBattleState(u"StateUseSkill");
        }
    }
    if (battle.IsMoveGuardianSelected()) battle.ChangeBattleState(u"StateTargetSelect");
    if (IsReturnChosen(battle)) battle.ChangeBattleState(u"StateReturnGuardian");
    // The AI decided once at Enter: a choice that was refused or leads nowhere stays refused.
    if (!battle.m_IsManualInput && IsCurrentState(battle, u"StateActionSelect")) {
        // Recorded before the change of state, so the card is already barred when StateCardSelect
        // lets the AI decide anew.
        VosAIFallBack(battle, chosen);
        battle.ChangeBattleState(u"StateCardSelect");
    }
}

void BattleStateActionSelect::Leave() {
    // The menu was laid out under manual input only, so there is nothing to put away for the AI.
    if (!m_pBattle->m_IsManualInput) return;
    for (GxTaskUIBase* item : m_pBattle->m_ActionMenuButtons) {
        if (item != nullptr && item->IsVisible()) item->Pause();
    }
}

// --- moving a guardian ---

void BattleStateMoveGuardian::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    VosTaskBattleCard* moving = battle.m_BattleManage.FindSelectTask(0);
    VosTaskBattleCard* destination = battle.m_BattleManage.FindSelectTask(1);
    if (moving != nullptr && destination != nullptr)
        moving->StartMoveGuardianMotion(ActingSide(battle), destination, &battle);
}

void BattleStateMoveGuardian::Execute() {
    BattleStateBase::Execute();
    VosTaskBattleCard* moving = m_pBattle->m_BattleManage.FindSelectTask(0);
    // The slots are still filled at this point, as Leave needs both of them to set the act state.
    if (moving != nullptr && moving->IsMotionIdle()) m_pBattle->ChangeBattleState(u"StateCardSelect");
}

void BattleStateMoveGuardian::Leave() {
    SeqVosBattle& battle = *m_pBattle;
    // Moving sets both places to act state 1, not to the 2 that marks a card as done for the turn.
    for (int32_t slot : {0, 1}) {
        if (VosTaskBattleCard* task = battle.m_BattleManage.FindSelectTask(slot))
            task->SetGuardianActState(1);
    }
    // Otherwise the next action menu could take the old flag for a new choice to move.
    battle.m_SelectFlags &= ~kVosSelMove;
}

// --- returning a guardian ---

namespace {

// The guardian that goes back: the acting card, or the one that makes room for a summon.
VosTaskBattleCard* ReturningTask(const SeqVosBattle& battle) {
    // A deck slot of -1 picks selection slot 0; one from 0 up, such as 2, picks slot 1, the place
    // the summon is aimed at. Enter and Execute both ask here, so the deck slot must not change
    // while the guardian returns.
    return battle.m_BattleManage.FindSelectTask(battle.m_SelectedDeckSlot == -1 ? 0 : 1);
}

}  // namespace

void BattleStateReturnGuardian::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    VosTaskBattleCard* returning = ReturningTask(battle);
    if (returning != nullptr && returning->m_pCardParam != nullptr) {
        VosCardParam& card = *returning->m_pCardParam;
        // -1 takes the deck entry off the field, the counterpart of the place number that
        // StateSummonGuardian writes. It is set before the panel's marks are refreshed.
        card.GetDeckEntry(battle.BattleDeckOf(&card)).m_FieldSet = -1;
        card.WithdrawFromField(&battle, 0, true);
        if (VosTaskUIGuardianDeckPanelFx* panel = battle.m_GuardianDeckPanel[SeqVosBattle::SideOf(&card)])
            panel->RefreshSlotMarks();
    }
    if (ActingSide(battle) == 1) battle.PlayBattleVoice(kVoiceReturn);
}

void BattleStateReturnGuardian::Execute() {
    BattleStateBase::Execute();
    SeqVosBattle& battle = *m_pBattle;
    VosTaskBattleCard* returning = ReturningTask(battle);
    if (returning == nullptr || !returning->IsMotionIdle() || !battle.AreEffectsIdle()) return;
    // The place is emptied only when motion and effects have ended; until then the task keeps the
    // card that is being withdrawn.
    returning->m_pCardParam = nullptr;
    // The deck slot was kept through the return, so a summon that needed the room goes on by
    // itself.
    battle.ChangeBattleState(battle.m_SelectedDeckSlot == -1 ? u"StateCardSelect" : u"StateSummonGuardian");
}

void BattleStateReturnGuardian::Leave() {
    // Under manual input the flag alone means a return, so a leftover would start another from the
    // next menu.
    m_pBattle->m_SelectFlags &= ~kVosSelReturn;
}

// --- summoning a guardian ---

void BattleStateSummonGuardian::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    const int32_t side = ActingSide(battle);
    VosTaskUIGuardianDeckPanelFx* panel = battle.m_GuardianDeckPanel[side];
    const int32_t slot = battle.m_SelectedDeckSlot;
    // A missing panel or a slot outside 0 to kVosGuardianDeckSlots - 1 gives no card. Nothing is
    // then placed or paid, though the effect at the destination still plays.
    VosTaskUIMiniCardBase* mini =
        panel != nullptr && slot >= 0 && slot < kVosGuardianDeckSlots ? panel->GetSlot(slot) : nullptr;
    VosCardParam* card = mini != nullptr ? mini->GetCard() : nullptr;
    VosTaskBattleCard* destination = battle.m_BattleManage.FindSelectTask(1);
    if (destination != nullptr) {
        battle.GetStaging().PlayEffect2D(destination->GetWorldPos(), 0, true, u"EFE_SUMMON_GUARDIAN",
                                         kSummonEffectZ);
    }
    if (card != nullptr) {
        const int32_t deck = battle.BattleDeckOf(card);
        // Written before the cost is summed, so that the new guardian is among those on the field.
        if (destination != nullptr) card->GetDeckEntry(deck).m_FieldSet = destination->m_SlotIndex;
        // The guardians now on the field bind their cost; the summon pays its own.
        if (VosTaskManaGauge* gauge = battle.m_ManaGauge[side]) {
            const int32_t bound = VosCalcDeckFieldCost(-1, deck, nullptr, side == 0);
            gauge->m_UsingCount = bound;
            gauge->m_UsableCount = bound;
            // The gauge gets what is left after paying: 10 mana less an effective cost of 3 makes
            // 7.
            gauge->CalcManaCost(gauge->m_CurrentMana - card->GetEffectiveCost());
        }
    }
    if (panel != nullptr) panel->RefreshSlotMarks();
    if (card != nullptr && destination != nullptr) {
        // Assigned before PreloadCardImage, which is handed no card and works from the task.
        destination->m_pCardParam = card;
        destination->PreloadCardImage();
        VosAddFadeAction(*destination, kSummonFadeMs, 255.0f);
    }
    if (side == 1) battle.PlayBattleVoice(kVoiceSummon);
}

void BattleStateSummonGuardian::Execute() {
    BattleStateBase::Execute();
    SeqVosBattle& battle = *m_pBattle;
    if (!VosIsAIGateOpen(battle)) return;
    VosTaskBattleCard* destination = battle.m_BattleManage.FindSelectTask(1);
    // Both the destination's fade and the summon effect have to end before another choice is
    // offered.
    if (destination != nullptr && destination->IsMotionIdle() && battle.AreEffectsIdle())
        battle.ChangeBattleState(u"StateCardSelect");
}

void BattleStateSummonGuardian::Leave() {
    SeqVosBattle& battle = *m_pBattle;
    // Act state 2 marks the new guardian as done, so it cannot act in the turn it was summoned.
    if (VosTaskBattleCard* destination = battle.m_BattleManage.FindSelectTask(1))
        destination->SetGuardianActState(2);
    // Route and ReturningTask both read any value but -1 as a summon under way, so a used slot
    // must not stay set.
    battle.m_SelectedDeckSlot = -1;
}

// --- a hand card ---

void BattleStateHandCardAction::Execute() {
    SeqVosBattle& battle = *m_pBattle;
    if (!VosIsAIGateOpen(battle)) return;
    VosTaskBattleCard* acting = battle.m_BattleManage.FindSelectTask(0);
    // The selection may have been emptied in the meantime; going back lets the side choose again.
    if (acting == nullptr) {
        battle.ChangeBattleState(u"StateCardSelect");
        return;
    }
    const VosCardParam* card = acting->m_pCardParam;
    if (card == nullptr) return;
    if (card->GetCardType() == kVosCardSpell) {
        const VosSkillParam* skill = card->GetSkillParam(0);
        // A spell without a skill, or with one that needs no target, is used straight away.
        battle.ChangeBattleState(skill != nullptr && skill->NeedsTargetSelect() ? u"StateTargetSelect"
                                                                                : u"StateUseSpell");
    } else if (card->GetCardType() == kVosCardTrap) {
        battle.ChangeBattleState(u"StateTargetSelect");
    }
}

// Records that the AI's choice led nowhere, for the card selection and the action menu alike. A
// board card is also marked as done for the turn; a hand card keeps its act state and is held back
// by the remembered list alone.
void VosAIFallBack(SeqVosBattle& battle, VosTaskBattleCard* card) {
    if (card != nullptr && card->m_pCardParam != nullptr && !card->m_pCardParam->IsPlayedFromHand())
        card->SetGuardianActState(2);
    // A null card is passed on too, because AddFallBack also notes a failed summon, which has no
    // card. If the lookup finds no such state, the cast gives null and nothing is remembered.
    if (auto* select =
            dynamic_cast<BattleStateCardSelect*>(battle.GetStateMachine()->FindState(u"StateCardSelect")))
        select->AddFallBack(card);
}

// The states change to one another by these names, and VosAIFallBack finds StateCardSelect by its
// name, so renaming one means changing the matching strings as well.
void VosAddSelectStates(SeqVosBattle& battle) {
    SeqVosBase::StateMachine& machine = *battle.GetStateMachine();
    machine.AddState(std::make_unique<BattleStateCardSelect>(&battle), u"StateCardSelect");
    machine.AddState(std::make_unique<BattleStateActionSelect>(&battle), u"StateActionSelect");
    machine.AddState(std::make_unique<BattleStateMoveGuardian>(&battle), u"StateMoveGuardian");
    machine.AddState(std::make_unique<BattleStateReturnGuardian>(&battle), u"StateReturnGuardian");
    machine.AddState(std::make_unique<BattleStateSummonGuardian>(&battle), u"StateSummonGuardian");
    machine.AddState(std::make_unique<BattleStateHandCardAction>(&battle), u"StateHandCardAction");
}
