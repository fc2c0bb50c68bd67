/*
 * Turns a player's or AI's selection into the next battle state. BattleStateTargetSelect runs its
 * own phase machine: the first phase reads the selection slots and flags and picks a state name.
 * If slot 1 holds a target, a camera phase shows it, preceded by a sacrifice phase when slot 4 is
 * filled; otherwise the battle changes state directly. The phases share the selection through the
 * battle and the destination through the parent's m_NextStateName. The sacrifice judgement can
 * send the flow back here for a target, and the double-attack judgement sends it here for a
 * partner.
 */
#include "game/battle/battle_states_target.h"

#include "foundation/log.h"
#include "game/battle/battle_states_select.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_task_battle_card.h"

namespace {

// A trap reaction belongs to the side that is not acting, so the other side's AI is asked. Manual
// input rules it out, whatever action that AI still holds.
bool IsAIUsingTrap(const SeqVosBattle& battle) {
    if (battle.m_IsManualInput) return false;
    const VosDuelPlayerAI* other = VosSideAI(battle, VosOtherSide(battle));
    return other != nullptr && other->m_MainAction == kVosAIActionUseTrap;
}

// The camera keeps still while the defending side picks its trap's target.
bool IsTrapCase(const SeqVosBattle& battle) {
    return (battle.m_IsManualInput && (battle.m_SelectFlags & kVosSelUseTrap) != 0) || IsAIUsingTrap(battle);
}

// Gives null once the battle stands on a state of another type, so a phase cannot act for a parent
// that is no longer current.
BattleStateTargetSelect* CurrentTargetSelect(const SeqVosBattle& battle) {
    SeqVosBase::StateMachine* machine = battle.GetStateMachine();
    return machine != nullptr ? dynamic_cast<BattleStateTargetSelect*>(machine->GetCurrentState()) : nullptr;
}

// A phase of the target selection; it steps only while its state is current.
class TargetSelectPhase : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override {}
    void Leave() override {}
    void Execute() override {
        if (BattleStateTargetSelect* parent = CurrentTargetSelect(*m_pBattle)) Step(*parent);
    }

protected:
    virtual void Step(BattleStateTargetSelect& parent) = 0;
    SeqVosBattle& Battle() const { return *m_pBattle; }
    bool CameraIdle() const { return !m_pBattle->GetStaging().IsCameraMoving(); }
};

class TargetSelectPhaseTargetSelect : public TargetSelectPhase {
public:
    using TargetSelectPhase::TargetSelectPhase;
    void Enter() override;

    // Empty means that nothing has been chosen yet. The name survives from step to step, so a
    // choice made while effects still play is not lost. The parent's field of the same name is
    // filled only when there is a target to show.
    GxWString m_NextStateName;

protected:
    void Step(BattleStateTargetSelect& parent) override;

private:
    // The choice table; false when the step ends (a question was asked).
    bool Choose();
    // The AI's choice led nowhere: a trap reaction is dropped, an action
    // falls back to the card selection.
    void FallBack();
};

void TargetSelectPhaseTargetSelect::Enter() {
    SeqVosBattle& battle = Battle();
    m_NextStateName.clear();
    const int32_t acting = VosActingSide(battle);
    if (!battle.m_IsManualInput) {
        // With side 0 acting and the other AI reacting with a trap, 1 - 0 makes side 1 decide;
        // otherwise the acting side decides for itself.
        const int32_t side = IsAIUsingTrap(battle) ? 1 - acting : acting;
        if (VosDuelPlayerAI* ai = VosSideAI(battle, side)) {
            ai->DecideTarget(side);
            battle.LogAIDecision(side, "target");
        }
    }
    VosBattleStaging& staging = battle.GetStaging();
    const bool doubleAttack = battle.IsDoubleAttackSelected(acting);
    VosTaskBattleCard* partner = battle.m_BattleManage.FindSelectTask(2);
    if (battle.m_IsManualInput && (battle.m_SelectFlags & kVosSelUseTrap) != 0) {
        // The reacting player looks at their own leader: when side 1 acts, 1 - 1 gives side 0.
        staging.MoveCameraToPosition(battle.GetLeaderCameraLookAt(1 - acting));
    } else if (IsAIUsingTrap(battle)) {
        // The reacting side picks without a camera move.
    } else if (doubleAttack && partner != nullptr && partner->m_pCardParam != nullptr) {
        staging.MoveCameraToPosition(battle.GetBattleCardCameraLookAt(partner));
    } else if (battle.m_IsManualInput || doubleAttack) {
        VosCardList candidates;
        battle.CollectTargetCards(candidates, *battle.GetTargetFilter(0), false);
        // Only the first candidate with a card matters. Its side decides which leader the camera
        // turns to, and with no candidates the camera stays where it is.
        for (const VosCardListElement& element : candidates.m_Elements) {
            if (element.m_pCard == nullptr) continue;
            staging.MoveCameraToPosition(battle.GetLeaderCameraLookAt(SeqVosBattle::SideOf(element.m_pCard)));
            break;
        }
    }
}

// The order of the branches is the priority: back and the two skips win over any card already
// chosen. A branch that lacks its card leaves m_NextStateName as it was, so the player can go on
// choosing and the AI ends in FallBack.
bool TargetSelectPhaseTargetSelect::Choose() {
    SeqVosBattle& battle = Battle();
    VosBattleSelection& slots = battle.m_BattleManage;
    const int32_t acting = VosActingSide(battle);
    uint32_t& flags = battle.m_SelectFlags;
    const bool doubleAttack = battle.IsDoubleAttackSelected(acting);
    const bool move = battle.IsMoveGuardianSelected();
    VosTaskBattleCard* target = slots.FindSelectTask(1);
    // The back flag stays set on purpose, because the parent's Leave reads it to clear the rest of
    // the selection. Slot 4 is emptied here since Leave does not touch it.
    if ((flags & kVosSelBack) != 0) {
        slots.SetSelectTask(4, nullptr);
        m_NextStateName = u"StateCardSelect";
    } else if ((flags & kVosSelSkipDoubleAttack) != 0) {
        // Both flags go, and slot 1 with them, so Step skips the camera phase. The back flag is
        // not involved, so slot 0 and the chosen skill survive the return to the card selection.
        flags &= ~(kVosSelDoubleAttack | kVosSelSkipDoubleAttack);
        slots.SetSelectTask(1, nullptr);
        m_NextStateName = u"StateCardSelect";
    } else if ((flags & kVosSelSkipTrap) != 0) {
        flags &= ~kVosSelSkipTrap;
        // The battle machine's own name serves as the state to resume after a trap reaction. If it
        // was set to StateFightPhase, declining the trap leads there.
        m_NextStateName = battle.GetStateMachine()->GetName();
    } else if (battle.IsUseTrapSelected(1 - acting)) {
        if (slots.FindSelectTask(3) != nullptr) m_NextStateName = u"StateUseTrap";
    } else if (battle.IsSacrificeSelected(acting) && slots.FindSelectTask(4) != nullptr) {
        m_NextStateName = u"StateJudgeUseSacrifice";
    } else if (battle.IsSpecialSkillSelected(acting)) {
        if (target != nullptr) m_NextStateName = u"StateUseSpecialPhase";
    } else if (!doubleAttack && !move) {
        const VosTaskUIGuardianDeckPanelFx* panel = battle.m_GuardianDeckPanel[acting];
        // A deck slot of -1 means no guardian-deck card is in play, so the card in slot 0 decides
        // what follows. With any other value a target that holds a card is an occupied position,
        // and one without a card is free for the summon.
        if (battle.m_SelectedDeckSlot == -1) {
            if (target != nullptr) m_NextStateName = GetNextStateForSelectedCard();
        } else if (panel != nullptr && panel->m_IsReviveSelect) {
            // A revive skill waits for its guardian-deck card.
            const VosCardParam* card = slots.FindSelectCardParam(0);
            if (card != nullptr && card->GetCardType() == kVosCardSpell) m_NextStateName = u"StateUseSpell";
        } else if (target != nullptr && target->m_pCardParam != nullptr) {
            if (battle.m_IsManualInput) {
                VosAskUser(battle, u"SeqVosBattle_RETURNGUARDIAN", u"场上已有队员，继续召唤吗？");
                // Ends the step before a state change or FallBack can happen, so the selection
                // stays open for the answer.
                return false;
            }
            m_NextStateName = u"StateReturnGuardian";
        } else if (target != nullptr) {
            m_NextStateName = u"StateSummonGuardian";
        }
    } else if (move) {
        if (target != nullptr) m_NextStateName = u"StateMoveGuardian";
    } else if (slots.FindSelectTask(2) != nullptr) {
        m_NextStateName = u"StateJudgeUsePassiveSkill";
    }
    return true;
}

void TargetSelectPhaseTargetSelect::FallBack() {
    SeqVosBattle& battle = Battle();
    if (IsAIUsingTrap(battle)) {
        // Dropping the action makes IsAIUsingTrap false from here on. Left in place, it would
        // count as a trap reaction again at the next selection.
        VosSideAI(battle, VosOtherSide(battle))->m_MainAction = kVosAIActionNone;
        m_NextStateName = battle.GetStateMachine()->GetName();
        return;
    }
    VosAIFallBack(battle, battle.m_BattleManage.FindSelectTask(0));
    // Setting the back flag lets the parent's Leave forget slot 0, the skill, the deck slot and
    // the flags, just as when the player goes back.
    battle.m_SelectFlags |= kVosSelBack;
    battle.m_BattleManage.SetSelectTask(4, nullptr);
    m_NextStateName = u"StateCardSelect";
}

void TargetSelectPhaseTargetSelect::Step(BattleStateTargetSelect& parent) {
    SeqVosBattle& battle = Battle();
    if (!VosIsAIGateOpen(battle) || !CameraIdle()) return;
    if (!battle.m_IsManualInput) {
        const VosDuelPlayerAI* ai = VosSideAI(battle, VosActingSide(battle));
        // Set before Choose, which may still replace it. Being non-empty, it also keeps FallBack
        // from running when the AI simply ends its turn.
        if (ai != nullptr && ai->m_MainAction == kVosAIActionTurnEnd) m_NextStateName = u"StateCardSelect";
    }
    if (!Choose()) return;
    // The AI decided once at Enter: a choice that found nothing will not change.
    if (!battle.m_IsManualInput && m_NextStateName.empty()) FallBack();
    // While effects play, Choose runs again on later steps. The skip branches clear their flags
    // the first time, and the stored name carries their result until the effects are idle.
    if (!battle.AreEffectsIdle() || m_NextStateName.empty()) return;
    if (battle.m_BattleManage.FindSelectTask(1) != nullptr) {
        // The destination moves to the parent because the later phases read it there. With slots 1
        // and 4 both filled the route is StateSacrifice, StateMoveCamera, then this name.
        parent.m_NextStateName = m_NextStateName;
        parent.m_pStateMachine->ChangeState(
            battle.m_BattleManage.FindSelectTask(4) != nullptr ? u"StateSacrifice" : u"StateMoveCamera");
    } else {
        battle.ChangeBattleState(m_NextStateName);
    }
}

class TargetSelectPhaseMoveCamera : public TargetSelectPhase {
public:
    using TargetSelectPhase::TargetSelectPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        // The phase is still entered for a trap, but with no camera move it hands over as soon as
        // camera and effects are idle.
        if (IsTrapCase(battle)) return;
        battle.GetStaging().MoveCameraToPosition(
            battle.GetBattleCardCameraLookAt(battle.m_BattleManage.FindSelectTask(1)));
    }

protected:
    void Step(BattleStateTargetSelect& parent) override {
        if (CameraIdle() && Battle().AreEffectsIdle()) Battle().ChangeBattleState(parent.m_NextStateName);
    }
};

class TargetSelectPhaseSacrifice : public TargetSelectPhase {
public:
    using TargetSelectPhase::TargetSelectPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        battle.GetStaging().MoveCameraToPosition(
            battle.GetBattleCardCameraLookAt(battle.m_BattleManage.FindSelectTask(4)));
    }

protected:
    void Step(BattleStateTargetSelect& parent) override {
        SeqVosBattle& battle = Battle();
        // The sacrifice that waited for its skill's target is made now.
        if (CameraIdle() && battle.m_BattleManage.FindSelectTask(4) != nullptr &&
            battle.GetStateMachine()->GetPreviousStateName() == u"StateJudgeUseSacrifice") {
            // Empties slot 4, which keeps the sacrifice from being made twice and lets the check
            // below move on, in the same step if no effect is playing.
            battle.SacrificeSelectedCard();
        }
        if (battle.m_BattleManage.FindSelectTask(4) == nullptr && battle.AreEffectsIdle())
            parent.m_pStateMachine->ChangeState(u"StateMoveCamera");
    }
};

}  // namespace

// These names belong to the phase machine, not the battle's: StateSelectTarget is the first phase,
// while StateTargetSelect is this whole state.
BattleStateTargetSelect::BattleStateTargetSelect(SeqVosBattle* battle) : BattleStateBase(battle) {
    Machine& phases = MakePhaseMachine(battle);
    phases.AddState(std::make_unique<TargetSelectPhaseTargetSelect>(battle), u"StateSelectTarget");
    phases.AddState(std::make_unique<TargetSelectPhaseMoveCamera>(battle), u"StateMoveCamera");
    phases.AddState(std::make_unique<TargetSelectPhaseSacrifice>(battle), u"StateSacrifice");
}

void BattleStateTargetSelect::Enter() {
    m_NextStateName.clear();
    // The phase machine outlives a single selection and may still stand on the phase where the
    // last one ended, so it is cleared before the first phase starts again.
    m_pStateMachine->ClearCurrent();
    m_pStateMachine->ChangeState(u"StateSelectTarget");
}

void BattleStateTargetSelect::Leave() {
    SeqVosBattle& battle = *m_pBattle;
    // Without the back flag the selection is kept, because the state that follows still works with
    // the chosen card, skill and slots.
    if ((battle.m_SelectFlags & kVosSelBack) != 0) {
        battle.m_BattleManage.SetSelectTask(0, nullptr);
        battle.m_SelectedSkillIndex = -1;
        battle.m_SelectedDeckSlot = -1;
        battle.m_SelectFlags = 0;
    }
    // A reaction of the player during the enemy's turn ends here.
    battle.m_IsManualInput = VosActingSide(battle) == 0 && !battle.m_IsAutoPlay;
    if (VosTaskUIGuardianDeckPanelFx* panel = battle.m_GuardianDeckPanel[VosActingSide(battle)]) {
        // Left set, the mark would send a later summon into the revive branch of Choose.
        panel->m_IsReviveSelect = false;
        panel->RefreshSlotMarks();
    }
}

// --- the sacrifice judgement ---

void BattleStateJudgeUseSacrifice::Enter() {
    m_NextStateName.clear();
}

void BattleStateJudgeUseSacrifice::Execute() {
    SeqVosBattle& battle = *m_pBattle;
    const VosSkillParam* skill = battle.GetSelectedSkillParam();
    // The name doubles as a done mark: once it is set, waiting for effects cannot make the
    // sacrifice a second time.
    if (m_NextStateName.empty()) {
        if (skill != nullptr && skill->NeedsTargetSelect()) {
            // The sacrifice phase of that selection carries it out after the target.
            m_NextStateName = u"StateTargetSelect";
        } else {
            m_NextStateName = GetNextStateForSelectedCard();
            battle.SacrificeSelectedCard();
        }
    }
    if (battle.AreEffectsIdle() && !m_NextStateName.empty()) battle.ChangeBattleState(m_NextStateName);
}

void BattleStateJudgeUseSacrifice::Leave() {
    SeqVosBattle& battle = *m_pBattle;
    // If the flag stayed set while slot 4 is still filled, Choose would send the target selection
    // straight back here, and the two states would alternate without reaching the target.
    battle.m_SelectFlags &= ~kVosSelSacrifice;
    if (VosDuelPlayerAI* ai = VosSideAI(battle, VosActingSide(battle)))
        ai->m_FollowUpAction = kVosAIActionNone;
}

// --- the double-attack question ---

void BattleStateJudgeDoubleAtk::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    // The dialog is opened for the AI's turn as well; the AI's decision is then made right away.
    battle.OpenUserDialog(3, u"SeqVosBattle_SELECTDOUBLEATK", u"是否进行追击？");
    if (!battle.m_IsManualInput) {
        if (VosDuelPlayerAI* ai = VosSideAI(battle, VosActingSide(battle))) {
            ai->DecideDoubleAttack();
            battle.LogAIDecision(VosActingSide(battle), "double");
        }
    }
}

void BattleStateJudgeDoubleAtk::Execute() {
    SeqVosBattle& battle = *m_pBattle;
    if (!VosIsAIGateOpen(battle) || VosIsUserDialogActive(battle)) return;
    // The answer is read from the selection, not from the dialog, so a dialog closed without
    // choosing the double attack counts as a no. A yes returns to the target selection, which then
    // waits for the partner in slot 2.
    battle.ChangeBattleState(battle.IsDoubleAttackSelected(VosActingSide(battle))
                                 ? u"StateTargetSelect"
                                 : u"StateJudgeUsePassiveSkill");
}

// The battle must already have its state machine, as the pointer is used unchecked. The machine
// takes ownership of the states, which keep a plain pointer to the battle. The names must match
// the strings passed to ChangeBattleState.
void VosAddTargetStates(SeqVosBattle& battle) {
    SeqVosBase::StateMachine& machine = *battle.GetStateMachine();
    machine.AddState(std::make_unique<BattleStateTargetSelect>(&battle), u"StateTargetSelect");
    machine.AddState(std::make_unique<BattleStateJudgeUseSacrifice>(&battle), u"StateJudgeUseSacrifice");
    machine.AddState(std::make_unique<BattleStateJudgeDoubleAtk>(&battle), u"StateJudgeDoubleAtk");
}
