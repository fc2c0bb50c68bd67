/*
 * Moves a duel from its opening to card selection, and from a turn's end to the next banner. The
 * states share one pattern: Enter starts a draw, an effect or a camera move, and Execute polls the
 * battle until that has finished, then names the next state. Turn start and turn end each run a
 * phase machine of their own inside the battle's machine. The phases share data through the
 * battle: mana owed by the recovery phase is charged to the leader at that side's next turn start.
 * Turn end switches sides on entry, so work for the ending side must come before that.
 */
#include "game/battle/battle_states_flow.h"

#include <algorithm>

#include "core/task_folder.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"

namespace {

// Folds m_CurrentSide to 0 or 1, so that it can index the per-side arrays.
int32_t ActingSide(const SeqVosBattle& battle) {
    return battle.m_CurrentSide != 0 ? 1 : 0;
}

// A phase of the turn start: it steps the machine of the turn-start state the
// scene is in, and nothing while the scene is in another state.
class TurnStartPhase : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override {}
    void Execute() override {
        // Phases implement Step instead of Execute, so this one check keeps them all from acting
        // outside the turn start.
        if (Machine* phases = ParentPhases()) Step(*phases);
    }

protected:
    virtual void Step(Machine& phases) = 0;
    int32_t Side() const { return ActingSide(*m_pBattle); }

private:
    // Looked up afresh on each step through the battle's current state. The result is null without
    // a machine or when the cast fails; the turn-start state keeps ownership.
    Machine* ParentPhases() const {
        SeqVosBase::StateMachine* machine = m_pBattle->GetStateMachine();
        auto* parent =
            machine != nullptr ? dynamic_cast<BattleStateTurnStart*>(machine->GetCurrentState()) : nullptr;
        return parent != nullptr ? parent->m_pStateMachine.get() : nullptr;
    }
};

class TurnStartPhaseDrawCard : public TurnStartPhase {
public:
    using TurnStartPhase::TurnStartPhase;
    void Enter() override {
        // One card, the hand kept at four.
        m_pBattle->SetDrawCount(Side(), 1);
    }

protected:
    void Step(Machine& phases) override {
        if (m_pBattle->IsDrawingCards()) return;
        // With no damaged mana the camera and damage phases are skipped: a count of 4 goes to the
        // leader first, a count of 0 straight to the guardians.
        phases.ChangeState(m_pBattle->m_ManaGauge[Side()]->m_DamagedCount < 1 ? u"TurnStartGuardianExec"
                                                                              : u"TurnStartMoveCamera");
    }
};

class TurnStartPhaseMoveCameraDamageMana : public TurnStartPhase {
public:
    using TurnStartPhase::TurnStartPhase;
    void Enter() override {
        m_pBattle->GetStaging().MoveCameraToPosition(m_pBattle->GetLeaderCameraLookAt(Side()));
    }

protected:
    void Step(Machine& phases) override {
        if (!m_pBattle->GetStaging().IsCameraMoving()) phases.ChangeState(u"TurnStartJudgeManaDamage");
    }
};

class TurnStartPhaseJudgeManaDamage : public TurnStartPhase {
public:
    using TurnStartPhase::TurnStartPhase;
    // Mana the guardians' upkeep could not pay hurts the leader: 7 per cent of
    // its hit points per damaged mana.
    void Enter() override {
        const int32_t side = Side();
        VosTaskBattleCard* task = m_pBattle->GetBattleCardTask(0, side);
        VosCardParam* leader = task != nullptr ? task->m_pCardParam : nullptr;
        if (leader == nullptr) return;
        // A leader with 500 hit points pays 35 per mana, so 4 damaged mana cost 140. The product
        // is made whole once, on the total, so fractions per mana add up first.
        const float perMana = static_cast<float>(leader->CalcMaxHP(leader->m_LV)) * 0.07f;
        const int32_t damage =
            VosTruncate(static_cast<float>(m_pBattle->m_ManaGauge[side]->m_DamagedCount) * perMana);
        const int32_t delay = m_pBattle->GetStaging().PlayManaPhoton(side, 0, true, 0);
        leader->TakeDamage(damage, delay);
        if (damage > 0) m_pBattle->ShowPlayerDamage(side, delay);
    }

protected:
    void Step(Machine& phases) override {
        if (!m_pBattle->HasPendingDamage() && m_pBattle->AreEffectsIdle())
            phases.ChangeState(u"TurnStartGuardianExec");
    }
};

class TurnStartPhaseGuardianExec : public TurnStartPhase {
public:
    using TurnStartPhase::TurnStartPhase;
    // Covers the leader's position 0 as well as the guardians. The turn-start effects may add to
    // m_TurnStartExtraMana, which is why this phase must come before the mana recovery.
    void Enter() override {
        const int32_t side = Side();
        for (int32_t position = 0; position < 4; ++position) {
            VosTaskBattleCard* task = m_pBattle->GetBattleCardTask(position, side);
            if (task == nullptr) continue;
            // A trap sealed on this slot opens again.
            VosTaskBattleCard* trap = m_pBattle->FindTrapCardAtSlot(task);
            if (trap != nullptr && trap->m_pCardParam != nullptr &&
                trap->m_pCardParam->IsConditionActive(kVosCondSealTrap) &&
                trap->m_pCardParam->m_Conditions.size() > kVosCondSealTrap) {
                VosCardCondition& seal = trap->m_pCardParam->m_Conditions[kVosCondSealTrap];
                seal.m_Active = false;
                seal.m_Power = 0.0f;
            }
            if (task->m_pCardParam != nullptr) task->ApplyTurnStartEffects(m_pBattle);
        }
        VosTaskUIGuardianDeckPanelFx& panel = *m_pBattle->m_GuardianDeckPanel[side];
        panel.ClearActions();
        for (const VosTaskUIMiniCardBase* slot : panel.m_Slots) {
            // One card at a revive count of exactly 1 is enough to bring the panel in, so the
            // search ends there. The next phase sends a running panel out again in its Leave.
            if (slot != nullptr && slot->GetCard() != nullptr && slot->GetCard()->m_ReviveCount == 1) {
                m_pBattle->GetStaging().SlideInGuardianDeckPanel(side);
                break;
            }
        }
        m_WaitCount = 0;
    }

protected:
    void Step(Machine& phases) override {
        if (m_pBattle->AreEffectsIdle() && m_pBattle->m_GuardianDeckPanel[Side()]->IsActionIdle())
            phases.ChangeState(u"TurnStartGuardianDeckUpdate");
    }
};

class TurnStartPhaseGuardianDeckUpdate : public TurnStartPhase {
public:
    using TurnStartPhase::TurnStartPhase;
    void Enter() override { m_pBattle->m_GuardianDeckPanel[Side()]->RefreshSlotMarks(); }
    void Leave() override {
        if (m_pBattle->m_GuardianDeckPanel[Side()]->IsRunning())
            m_pBattle->GetStaging().SlideOutGuardianDeckPanel(Side());
    }

protected:
    void Step(Machine& phases) override {
        if (!m_pBattle->HasPendingDamage() && m_pBattle->AreEffectsIdle())
            phases.ChangeState(u"TurnStartRecoverMana");
    }
};

class TurnStartPhaseRecoverMana : public TurnStartPhase {
public:
    using TurnStartPhase::TurnStartPhase;
    void Enter() override {
        const int32_t side = Side();
        // The player recovers nothing in the first turn.
        if (side == 1 || m_pBattle->m_TurnCount > 1) {
            VosTaskManaGauge& gauge = *m_pBattle->m_ManaGauge[side];
            const VosCardParam* leader = m_pBattle->GetLeaderCardParam(side);
            const int32_t recovery = leader != nullptr ? leader->CalcRecoverMP() : 0;
            // What the upkeep already uses is taken off: a recovery of 5 with 5 in use and no
            // extra mana gives 0.
            const int32_t amount =
                leader != nullptr ? recovery + m_pBattle->m_TurnStartExtraMana - gauge.m_UsingCount : 0;
            m_pBattle->RecoverMana(side, amount);
            const int32_t usable = gauge.m_UsableCount;
            // What the recovery cannot pay of the upkeep is owed at the next turn start.
            if (leader != nullptr && recovery < usable) {
                // With 9 usable and a recovery of 5, 4 is owed and 5 stays in use; the two add up
                // to the usable count. The minimum matters only for a negative recovery, which
                // would otherwise owe more than is usable.
                gauge.m_DamagedCount = std::min(usable - recovery, usable);
                gauge.m_UsingCount = usable - gauge.m_DamagedCount;
            }
        }
        // Outside the condition above, so the gauge also rises in the player's first turn.
        m_pBattle->SetSpecialGauge(side, m_pBattle->m_SpecialGauge[side] + 5, false);
    }

protected:
    void Step(Machine& /*phases*/) override {
        // The last phase moves the battle's machine and not the phase machine, which ends the turn
        // start.
        if (m_pBattle->AreEffectsIdle()) m_pBattle->ChangeBattleState(u"StateCardSelect");
    }
};

// A resting phase: BattleStateTurnEnd::Execute takes its name as the sign that the turn-end attack
// has not been started yet.
class TurnEndPhaseSetup : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override {}
    void Execute() override {}
};

// The special skill of effect 130 strikes every guardian on the field.
class TurnEndPhaseAttack : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override {
        VosTaskBattleCard* attacker = nullptr;
        // Looks at the two leaders, the player's first, and stops at the first whose special skill
        // has effect 130; if neither has it, the enemy's leader strikes.
        for (int32_t side = 0; side < kVosSides && attacker == nullptr; ++side) {
            VosTaskBattleCard* task = m_pBattle->GetBattleCardTask(0, side);
            const VosCardParam* card = task != nullptr ? task->FindCardParam() : nullptr;
            const VosSkillParam* special = card != nullptr ? card->GetSkillParam(2) : nullptr;
            if (special != nullptr && special->m_SkillID != 0 && special->GetSkillEffect() == 130)
                attacker = task;
        }
        if (attacker == nullptr) attacker = m_pBattle->GetBattleCardTask(0, 1);
        m_pBattle->m_SelectedSkillIndex = 1;
        const VosSkillParam* special = attacker != nullptr && attacker->m_pCardParam != nullptr
                                           ? attacker->m_pCardParam->GetSkillParam(2)
                                           : nullptr;
        // Nothing is struck without a special skill, but Execute still goes on to the judging.
        // Past this line `attacker` cannot be null, since `special` came from it.
        if (special == nullptr || special->m_SkillID == 0) return;
        int32_t delay = 0;
        const GxWString& effect = special->GetData().ShowEffect;
        if (VosIsFieldAttackEffect(effect)) {
            delay = m_pBattle->GetStaging().PlayEffect2D(GxVector3(640.0f, 360.0f, 0.0f), 0, false, effect,
                                                         kVosScreenEffectZ);
        }
        for (int32_t side = 0; side < kVosSides; ++side) {
            // Positions 1 to 3 on both sides, so the striking side's own guardians are hit too and
            // the leaders at 0 are spared.
            for (int32_t position = 1; position <= 3; ++position) {
                VosTaskBattleCard* target = m_pBattle->GetBattleCardTask(position, side);
                if (target == nullptr || target->m_pCardParam == nullptr) continue;
                attacker->UseSkill(target, special, m_pBattle, delay, nullptr, nullptr, true);
            }
        }
    }
    void Execute() override {
        if (!m_pBattle->AreEffectsIdle() || m_pBattle->GetStaging().IsCameraMoving()) return;
        // Set before the change of state, so that the mark is already there when StateJudgeAction
        // is entered.
        m_pBattle->m_IsTurnEndAttack = true;
        m_pBattle->ChangeBattleState(u"StateJudgeAction");
    }
};

}  // namespace

void BattleStateDuelStart::Enter() {
    m_IsFirstExecute = true;
    m_pBattle->m_CurrentSide = 0;
}

void BattleStateDuelStart::Execute() {
    // The effect starts on the first step and not on entry; the flag keeps later steps from
    // starting it again while the state waits.
    if (m_IsFirstExecute) {
        m_pBattle->GetStaging().PlayStagingEffect(u"EFE_DUEL_START");
        m_IsFirstExecute = false;
    }
    if (m_pBattle->AreOnceEffectsIdle()) m_pBattle->ChangeBattleState(u"StateDrawFirstCards");
}

void BattleStateDrawFirstCards::Enter() {
    m_pBattle->SetDrawCount(1, 3);
    m_pBattle->SetDrawCount(0, 3);
}

void BattleStateDrawFirstCards::Execute() {
    if (!m_pBattle->IsDrawingCards()) m_pBattle->ChangeBattleState(u"StatePlayerPhase");
}

void BattleStatePlayerPhase::Enter() {
    m_pBattle->GetStaging().PlayStagingEffect(u"EFE_PLAYER_PHASE");
}

void BattleStatePlayerPhase::Execute() {
    if (m_pBattle->AreOnceEffectsIdle()) m_pBattle->ChangeBattleState(u"StateTurnStart");
}

void BattleStateEnemyPhase::Enter() {
    m_pBattle->GetStaging().PlayStagingEffect(u"EFE_ENEMY_PHASE");
    if (m_pBattle->m_CurrentSide != 0) m_pBattle->PlayBattleVoice(m_pBattle->IsLeaderInDanger(1) ? 1 : 0);
}

void BattleStateEnemyPhase::Execute() {
    if (m_pBattle->AreOnceEffectsIdle()) m_pBattle->ChangeBattleState(u"StateTurnStart");
}

BattleStateTurnStart::BattleStateTurnStart(SeqVosBattle* battle) : BattleStateBase(battle) {
    Machine& phases = MakePhaseMachine(battle);
    // These names are the ones the phases pass to ChangeState, so a rename has to be made in both
    // places.
    phases.AddState(std::make_unique<TurnStartPhaseDrawCard>(battle), u"TurnStartDrawCard");
    phases.AddState(std::make_unique<TurnStartPhaseMoveCameraDamageMana>(battle), u"TurnStartMoveCamera");
    phases.AddState(std::make_unique<TurnStartPhaseJudgeManaDamage>(battle), u"TurnStartJudgeManaDamage");
    phases.AddState(std::make_unique<TurnStartPhaseGuardianExec>(battle), u"TurnStartGuardianExec");
    phases.AddState(std::make_unique<TurnStartPhaseGuardianDeckUpdate>(battle),
                    u"TurnStartGuardianDeckUpdate");
    phases.AddState(std::make_unique<TurnStartPhaseRecoverMana>(battle), u"TurnStartRecoverMana");
}

void BattleStateTurnStart::Enter() {
    // Every turn start begins again at the draw. The last one stopped in its recovery phase, which
    // moved only the battle's machine, so that phase is cleared first.
    m_pStateMachine->ClearCurrent();
    m_pStateMachine->ChangeState(u"TurnStartDrawCard");
    m_pBattle->ClearTrapTriggerMarks();
    // The guardians' turn-start effects add to it (mirror-slot mana).
    m_pBattle->m_TurnStartExtraMana = 0;
}

BattleStateTurnEnd::BattleStateTurnEnd(SeqVosBattle* battle) : BattleStateBase(battle) {
    Machine& phases = MakePhaseMachine(battle);
    phases.AddState(std::make_unique<TurnEndPhaseSetup>(battle), u"TurnEndSetup");
    phases.AddState(std::make_unique<TurnEndPhaseAttack>(battle), u"TurnEndAttack");
}

void BattleStateTurnEnd::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    // A decided battle must not find the last turn end's attack mark.
    m_HasTurnEndAttack = false;
    battle.JudgeDeckOut();
    battle.JudgeTurnLimit();
    // A decided duel stops here, before the effects and the switch, so the side and the turn
    // number stay as they were.
    if (VosGetUserData().m_BattleParam.m_BattleResult != 0) return;
    // Kept now, because SwitchTurnSide below changes the side that ActingSide reports.
    const int32_t ending = ActingSide(battle);
    const VosSkillParam* selected = battle.GetSelectedSkillParam();
    for (int32_t side = 0; side < kVosSides; ++side) {
        for (int32_t position = 0; position < 4; ++position) {
            VosTaskBattleCard* task = battle.GetBattleCardTask(position, side);
            VosCardParam* card = task != nullptr ? task->m_pCardParam : nullptr;
            if (card == nullptr) continue;
            float grow = 0.0f;
            if (card->ApplyCondEffects(120, &battle, selected, &grow) &&
                SeqVosBattle::SideOf(card) == ending) {
                float& attackAdd = card->m_Corrections[kVosCorrAttackAdd1];
                // The limit is tested before adding. With a growth of 0.3 the value runs 0.3, 0.6
                // and then 0.5 on the third turn end, which plays no effect.
                if (attackAdd < 0.5f) {
                    attackAdd += grow;
                    battle.GetStaging().PlayCardConditionEffect(kVosCondAttackUp, task->GetWorldPos(), 0,
                                                                kVosCardEffectZ);
                } else {
                    attackAdd = 0.5f;
                }
            }
            // One card on either side is enough to call for the attack.
            if (card->ApplyCondEffects(130, &battle, selected, nullptr)) m_HasTurnEndAttack = true;
        }
    }
    if (ending == 1) {
        if (const VosCardParam* leader = battle.GetLeaderCardParam(1)) {
            const float max = static_cast<float>(leader->CalcMaxHP());
            // The share of hit points left: 360 damage of 500 leaves 0.28 and picks voice 3, 340
            // leaves 0.32 and picks voice 2. A maximum of 0 counts as nothing left and avoids the
            // division.
            const float ratio = max > 0.0f ? (max - static_cast<float>(leader->m_TargetDamage)) / max : 0.0f;
            battle.PlayBattleVoice(ratio < 0.3f ? 3 : 2);
        }
    }
    battle.SwitchTurnSide();
    // The machine's name carries the next banner from here to Execute. It is chosen after the
    // switch, so side 0 means that the player's turn comes next.
    battle.GetStateMachine()->SetName(battle.m_CurrentSide == 0 ? u"StatePlayerPhase" : u"StateEnemyPhase");
    m_pStateMachine->ClearCurrent();
    m_pStateMachine->ChangeState(u"TurnEndSetup");
}

void BattleStateTurnEnd::Execute() {
    BattleStateBase::Execute();
    SeqVosBattle& battle = *m_pBattle;
    // The sides have been switched by now, so the deck waited for is that of the side whose turn
    // comes next.
    if (!battle.AreEffectsIdle() || battle.GetStaging().IsCameraMoving() ||
        !battle.IsDeckCardsIdle(ActingSide(battle)) || battle.HasPendingDamage()) {
        return;
    }
    // Without an attack the banner follows at once. Otherwise the first idle step enters the
    // attack phase; after that neither branch applies, and the phase itself moves the battle on to
    // the judging.
    if (!m_HasTurnEndAttack) {
        battle.ChangeBattleState(battle.GetStateMachine()->GetName());
    } else if (m_pStateMachine->GetCurrentStateName() == u"TurnEndSetup") {
        m_pStateMachine->ChangeState(u"TurnEndAttack");
    }
}

void VosAddDuelFlowStates(SeqVosBattle& battle) {
    SeqVosBase::StateMachine& machine = *battle.GetStateMachine();
    machine.AddState(std::make_unique<BattleStateDuelStart>(&battle), u"StateDuelStart");
    machine.AddState(std::make_unique<BattleStateDrawFirstCards>(&battle), u"StateDrawFirstCards");
    machine.AddState(std::make_unique<BattleStatePlayerPhase>(&battle), u"StatePlayerPhase");
    machine.AddState(std::make_unique<BattleStateEnemyPhase>(&battle), u"StateEnemyPhase");
    machine.AddState(std::make_unique<BattleStateTurnStart>(&battle), u"StateTurnStart");
    machine.AddState(std::make_unique<BattleStateTurnEnd>(&battle), u"StateTurnEnd");
}
