/*
 * Settles the board after an action and closes a finished battle. The judging state drives a
 * nested machine of five phases: a phase does its work once on entering, and the state's Execute
 * picks the next one when effects, camera or draws have come to rest. The phases pass data through
 * the battle's selection slots (0 the acting card, 1 the target, 2 the partner of a double attack)
 * and the m_EffectDraw requests. Their order matters, since the effect and camera phases read the
 * requests that the draw phase then clears. The result state stages the ending, stores the results
 * once and asks for the next scene.
 */
#include "game/battle/battle_states_judge.h"

#include "core/task_manage.h"
#include "foundation/log.h"
#include "game/battle/battle_states_select.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_battle_state.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"

namespace {

constexpr int32_t kVoicePlayerShieldBreak = 14;
constexpr int32_t kVoiceEnemyShieldBreak = 15;
constexpr int32_t kTutorialShieldBreakBit = 17;  // bit 0x20000 of the tutorial mask
constexpr const GxWChar* kReleaserScene = u"SeqVosBattleReleaser";

// A side draws extra cards when skills asked for some, its hand has room and its deck has cards.
bool QualifiesForExtraDraw(const SeqVosBattle& battle, int32_t side) {
    // All three must hold. A side that asks for 2 cards with its hand at kVosHandLimit gets
    // neither the effect nor the camera move, though StateDrawCard still clears its request.
    return battle.m_EffectDraw[side] > 0 &&
           static_cast<int32_t>(battle.m_HandCards[side].size()) < kVosHandLimit &&
           battle.m_DeckCount[side] > 0;
}

// The phases only act on entering; the state's Execute moves them on.
class JudgeActionPhase : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Execute() override {}
};

class JudgeActionPhaseCardAction : public JudgeActionPhase {
public:
    using JudgeActionPhase::JudgeActionPhase;
    void Enter() override {
        SeqVosBattle& battle = *m_pBattle;
        VosBattleSelection& slots = battle.m_BattleManage;
        if (VosTaskBattleCard* acting = slots.FindSelectTask(0)) {
            VosCardParam* card = acting->m_pCardParam;
            // The special skill leaves the leader free to act. A spell played
            // from the hand is used up; any other card that acted (a leader or
            // guardian, whatever its row's kind) is done for the turn, so that
            // no card can act again and again.
            if (!battle.IsSpecialSkillSelected(VosActingSide(battle)) && card != nullptr) {
                // A trap played from the hand passes through unchanged: it is neither discarded
                // here nor marked as having acted.
                if (card->IsPlayedFromHand()) {
                    if (card->GetCardType() == kVosCardSpell)
                        battle.DiscardHandCard(SeqVosBattle::SideOf(card), acting, true);
                } else {
                    acting->SetGuardianActState(2);
                }
            }
            // Emptied after the special skill too. Slot 1 is left alone, because the camera and
            // field effect phases still read the target.
            slots.SetSelectTask(0, nullptr);
        }
        if (VosTaskBattleCard* partner = slots.FindSelectTask(2)) {
            partner->SetGuardianActState(2);
            if (partner->m_pCardParam != nullptr) partner->m_pCardParam->m_IsDoubleAttack = false;
        }
        // Stands outside both branches, so defeated guardians are queued even when neither slot
        // holds a card.
        battle.QueueDefeatedGuardians();
    }
};

class JudgeActionPhaseUsePassiveSkill : public JudgeActionPhase {
public:
    using JudgeActionPhase::JudgeActionPhase;
    void Enter() override {
        SeqVosBattle& battle = *m_pBattle;
        for (int32_t side = 0; side < kVosSides; ++side) {
            if (!QualifiesForExtraDraw(battle, side)) continue;
            // Only the player's position follows the deck: with 30 cards left the second
            // coordinate is 30 * 0.3 = 9, while the enemy's stays 0.
            const GxVector3 pile =
                side == 0 ? GxVector3(120.0f, static_cast<float>(battle.m_DeckCount[0]) * 0.3f, 40.0f)
                          : GxVector3(-120.0f, 0.0f, -40.0f);
            battle.GetStaging().PlayEffect2D(pile, 0, true, u"EFE_USE_SKILL", kVosCardEffectZ);
        }
    }
};

class JudgeActionPhaseMoveCamera : public JudgeActionPhase {
public:
    using JudgeActionPhase::JudgeActionPhase;
    void Enter() override {
        SeqVosBattle& battle = *m_pBattle;
        // Asks the same question as the effect phase, so it has to run before StateDrawCard sets
        // the requests to 0.
        const bool player = QualifiesForExtraDraw(battle, 0);
        const bool enemy = QualifiesForExtraDraw(battle, 1);
        if (player && enemy) {
            battle.GetStaging().MoveCameraToPosition(GxVector3(-100.0f, -20.0f, -80.0f));
        } else if ((player || enemy) && battle.m_BattleManage.FindSelectTask(1) == nullptr) {
            // Reached when just one side draws. A target in slot 1 keeps the camera where it is.
            battle.GetStaging().MoveCameraToPosition(battle.GetLeaderCameraLookAt(player ? 0 : 1));
        }
    }
};

class JudgeActionPhaseDrawCard : public JudgeActionPhase {
public:
    using JudgeActionPhase::JudgeActionPhase;
    void Enter() override {
        SeqVosBattle& battle = *m_pBattle;
        for (int32_t side = 0; side < kVosSides; ++side) {
            if (battle.m_EffectDraw[side] <= 0) continue;
            // A full hand or an empty deck schedules nothing, but the request is spent.
            battle.SetDrawCount(side, battle.m_EffectDraw[side]);
            // Without this the next judging would grant the same cards again.
            battle.m_EffectDraw[side] = 0;
        }
    }
};

class JudgeActionPhaseFieldEffect : public JudgeActionPhase {
public:
    using JudgeActionPhase::JudgeActionPhase;
    void Enter() override;
};

// Pays out each leader's stored healing, then stages the target's broken shield. The early exits
// differ: with no target the field effect cards are still marked, with delay 0, but a target task
// without a card, or a card with no hit points left, ends the phase before any marking.
void JudgeActionPhaseFieldEffect::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    for (int32_t side = 0; side < kVosSides; ++side) {
        VosTaskBattleCard* task = battle.GetBattleCardTask(0, side);
        VosCardParam* leader = task != nullptr ? task->m_pCardParam : nullptr;
        if (leader == nullptr || leader->m_StoredAmount <= 0) continue;
        int32_t healed = 0;
        VosHealCard(leader, leader->m_StoredAmount, &healed, &battle, 0, true);
        // Spent at once, so a later judging skips this leader. For example, 50 stored against a
        // damage of 200 brings the target damage to 150 a single time.
        leader->m_StoredAmount = 0;
    }
    VosTaskBattleCard* target = battle.m_BattleManage.FindSelectTask(1);
    if (target == nullptr) {
        battle.MarkFieldEffectCards(0);
        return;
    }
    VosCardParam* card = target->m_pCardParam;
    if (card == nullptr) return;
    // Hit points left are the maximum less the damage, so 300 - 300 = 0 stops here. Spells and
    // traps are exempt from the test.
    if (!card->IsSpellOrTrap() && card->CalcMaxHP(card->m_LV) - card->m_Damage <= 0) return;
    int32_t delay = 0;
    // The shields-gone flag shows the break once per card.
    if (VosIsPlainGuardian(*card) && card->GetShieldLeft() <= 0 && !card->m_IsShieldsGone) {
        delay = battle.GetStaging().PlayEffect2D(target->GetWorldPos(), 0, true, u"EFE_SHIELD_BREAK",
                                                 kVosCardEffectZ);
        card->m_IsShieldsGone = true;
        battle.PlayBattleVoice(card->m_IsPlayerCard ? kVoicePlayerShieldBreak : kVoiceEnemyShieldBreak);
        if (battle.m_IsTutorial) battle.m_TutorialMask.Set(kTutorialShieldBreakBit, true);
    }
    // The delay is 0 unless the shield break was staged just above; then it is the value
    // PlayEffect2D returned.
    battle.MarkFieldEffectCards(delay);
}

}  // namespace

// Registers the phases without entering one. Execute compares these names as strings, so a name
// changed here alone would stop the chain at that phase.
BattleStateJudgeAction::BattleStateJudgeAction(SeqVosBattle* battle) : BattleStateBase(battle) {
    Machine& phases = MakePhaseMachine(battle);
    phases.AddState(std::make_unique<JudgeActionPhaseCardAction>(battle), u"StateCardAction");
    phases.AddState(std::make_unique<JudgeActionPhaseUsePassiveSkill>(battle), u"StateUsePassiveSkill");
    phases.AddState(std::make_unique<JudgeActionPhaseMoveCamera>(battle), u"StateMoveCamera");
    phases.AddState(std::make_unique<JudgeActionPhaseDrawCard>(battle), u"StateDrawCard");
    phases.AddState(std::make_unique<JudgeActionPhaseFieldEffect>(battle), u"StateFieldEffect");
}

void BattleStateJudgeAction::Enter() {
    // Has to come before the leader check: when that returns early, the phase name must be empty
    // so that Execute matches no branch and does not carry on from an earlier judging.
    m_pStateMachine->ClearCurrent();
    // A downed leader: the scene's judge step hands over to the result.
    if (m_pBattle->JudgeLeaderDown()) return;
    m_pStateMachine->ChangeState(u"StateCardAction");
}

void BattleStateJudgeAction::Execute() {
    BattleStateBase::Execute();
    SeqVosBattle& battle = *m_pBattle;
    if (!VosIsAIGateOpen(battle)) return;
    const GxWString phase = m_pStateMachine->GetCurrentStateName();
    // Read once, together with the phase name, so a call moves on by one phase at most.
    const bool effectsIdle = battle.AreEffectsIdle();
    if (phase == u"StateCardAction") {
        if (effectsIdle && battle.IsDeckCardsIdle(VosActingSide(battle)))
            m_pStateMachine->ChangeState(u"StateUsePassiveSkill");
    } else if (phase == u"StateUsePassiveSkill") {
        if (effectsIdle) m_pStateMachine->ChangeState(u"StateMoveCamera");
    } else if (phase == u"StateMoveCamera") {
        if (!battle.GetStaging().IsCameraMoving()) m_pStateMachine->ChangeState(u"StateDrawCard");
    } else if (phase == u"StateDrawCard") {
        if (effectsIdle && !battle.IsDrawingCards()) m_pStateMachine->ChangeState(u"StateFieldEffect");
    } else if (phase == u"StateFieldEffect") {
        // The last phase also waits for pending damage, so the next state does not begin with hits
        // still to land.
        if (battle.HasPendingDamage() || !effectsIdle) return;
        if (battle.m_IsTurnEndAttack) {
            // Cleared before leaving, so that the next ordinary action goes to the trap judgement
            // again.
            battle.m_IsTurnEndAttack = false;
            // The acting side is already the one whose turn comes: 1 leads to StateEnemyPhase, 0
            // to StatePlayerPhase.
            battle.ChangeBattleState(VosActingSide(battle) == 1 ? u"StateEnemyPhase" : u"StatePlayerPhase");
        } else {
            battle.ChangeBattleState(u"StateJudgeUseTrap");
        }
    }
}

void BattleStateResultPhase::Enter() {
    // The state object is reused, so a flag left from an earlier entry would keep Execute from
    // storing this result.
    m_IsReleaseRequested = false;
    switch (VosGetUserData().m_BattleParam.m_BattleResult) {
        // No staging for 0, yet Execute still stores the deck, takes the reward and changes the
        // scene.
        case 0:
            break;
        case 2:
            m_pBattle->GetStaging().PlayStagingEffect(u"EFE_DEFEATED");
            break;
        case 3:
            m_pBattle->GetStaging().PlayStagingEffect(u"EFE_WITHDRAWL");
            break;
        // Takes the 1 that a downed enemy leader gives, and any other value without a case of its
        // own.
        default:
            m_pBattle->GetStaging().PlayStagingEffect(u"EFE_VICTORY");
            break;
    }
}

void BattleStateResultPhase::Execute() {
    SeqVosBattle& battle = *m_pBattle;
    if (m_IsReleaseRequested || !battle.AreOnceEffectsIdle()) return;
    // Once: storing the deck and taking the reward again would count the battle twice.
    m_IsReleaseRequested = true;
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    params.StoreBattleUseDeck();
    params.SetRewardFromEnemy();
    GxTaskManage* manager = battle.GetTaskManage();
    GxTaskBase* releaser = manager != nullptr ? manager->FindTaskByName(kReleaserScene) : nullptr;
    // The flag is already set, so a missing releaser is logged once and not looked for again until
    // the state is entered anew.
    if (releaser == nullptr) {
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", kReleaserScene);
        return;
    }
    manager->ChangeSequence(0, releaser, 0, 0);
}

void VosAddJudgeStates(SeqVosBattle& battle) {
    SeqVosBase::StateMachine& machine = *battle.GetStateMachine();
    machine.AddState(std::make_unique<BattleStateJudgeAction>(&battle), u"StateJudgeAction");
    machine.AddState(std::make_unique<BattleStateResultPhase>(&battle), u"StateResultPhase");
}
