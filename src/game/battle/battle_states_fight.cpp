/*
 * Plays one fight between the cards in selection slots 0 (attacker), 1 (target) and 2 (double
 * attacker). The phase classes mostly start motions, effects and damage when entered, while
 * BattleStateFightPhase::Execute polls for their end and picks the next phase. The path runs from
 * lock-on through card display, versus effect, attack and damage, with a counter if one is
 * pending. A double attacker then takes its own blow through the same damage and counter phases,
 * before the cards return to the field and the battle goes to StateJudgeAction. The phases share
 * the effect timing and the double-attack flag through the parent state, so Enter has to reset
 * these before each fight.
 */
#include "game/battle/battle_states_fight.h"

#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/core/vos_tables.h"

namespace {

constexpr int32_t kVoiceAttack = 4;
constexpr int32_t kVoicePartnerAttack = 5;
// Counted in Execute calls of the counter phase, not in milliseconds.
constexpr int32_t kCounterShakeDelay = 75;
constexpr float kLungeX = 40.0f;
constexpr int32_t kLungeMs = 50;

GxVector3 Moved(const GxVector3& v, float dx, float dy) {
    return GxVector3(v.x + dx, v.y + dy, v.z);
}

// A saved position with the card's shake on it.
void PlaceShaken(VosTaskBattleCard& task, const GxVector3& saved) {
    // Builds on the saved position, not the current one, so offsets from earlier steps do not add
    // up: saved x 100 with a shake of 3 gives 103 on this step and on the next.
    const GxVector3& shake = task.GetVisual().m_ShakeOffsetPos;
    task.SetPos(GxVector3(saved.x + shake.x, saved.y + shake.y, saved.z + shake.z));
}

// An empty slot counts as idle, otherwise a fight without a double attacker would wait for ever.
bool IsIdle(const VosTaskBattleCard* task) {
    return task == nullptr || task->IsMotionIdle();
}

// Stricter than IsIdle: a card that was just hit must also have stopped shaking before the fight
// moves on.
bool IsStill(const VosTaskBattleCard* task) {
    return task == nullptr || (task->IsMotionIdle() && !task->m_IsShaking);
}

// The attack skill a card strikes with: its first skill.
const VosSkillParam* StrikeSkill(const VosTaskBattleCard* task) {
    // The skill selected by the player or enemy only decides in BattleStateFightPhase::Enter
    // whether there is a fight; blows are struck with index 0.
    return task != nullptr && task->m_pCardParam != nullptr ? task->m_pCardParam->GetSkillParam(0) : nullptr;
}

// Plays the striking card's effect on the target; its AttackTiming.
int32_t PlayStrikeEffect(SeqVosBattle& battle, const VosSkillParam& skill, const VosTaskBattleCard& target) {
    const GxWString& effect = skill.GetData().ShowEffect;
    battle.GetStaging().PlayEffect2D(target.GetWorldPos(), 0, true, effect, kVosCardEffectZ);
    return VosGetEffectAttackTiming(effect);
}

// Common base of the phases. It reaches the fight's shared fields through the parent, so a phase
// must be built with a BattleStateFightPhase as its parent, or the cast below is invalid.
class FightPhase : public BattleOwnedPhase {
public:
    using BattleOwnedPhase::BattleOwnedPhase;

protected:
    BattleStateFightPhase& Fight() const { return static_cast<BattleStateFightPhase&>(*m_pParent); }
    VosBattleSelection& Slots() const { return Battle().m_BattleManage; }
    // The card that strikes now (or is hit back): the double attacker during its blow.
    VosTaskBattleCard* Striker() const { return Slots().FindSelectTask(Fight().m_IsDoubleAttacking ? 2 : 0); }
};

class FightPhaseTargetLockOn : public FightPhase {
public:
    using FightPhase::FightPhase;
    void Enter() override { Slots().FindSelectCard(1); }
};

// Starts the motions for whichever slots are filled. The parent waits for attacker and target
// before the versus effect, and for the double attacker only after it.
class FightPhaseShowCard : public FightPhase {
public:
    using FightPhase::FightPhase;
    void Enter() override {
        if (VosTaskBattleCard* attacker = Slots().FindSelectTask(0)) attacker->StartShowCardMotion(0, false);
        if (VosTaskBattleCard* partner = Slots().FindSelectTask(2)) partner->StartShowCardMotion(0, true);
        if (VosTaskBattleCard* target = Slots().FindSelectTask(1)) target->StartShowCardMotion(1, false);
        Battle().GetStaging().PlayVersusPanel();
    }
};

class FightPhaseShowVSEffect : public FightPhase {
public:
    using FightPhase::FightPhase;
    void Enter() override { Battle().GetStaging().PlayVersusEffect(); }
};

class FightPhaseAttack : public FightPhase {
public:
    using FightPhase::FightPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        VosTaskBattleCard* attacker = Slots().FindSelectTask(0);
        const VosCardParam* card = attacker != nullptr ? attacker->m_pCardParam : nullptr;
        // With no card in slot 0 the acting side decides instead, side 1 being the enemy. The
        // voice is played for enemy attacks only.
        const bool enemy = card != nullptr ? !card->m_IsPlayerCard : VosActingSide(battle) == 1;
        if (enemy) battle.PlayBattleVoice(kVoiceAttack);
        VosTaskBattleCard* target = Slots().FindSelectTask(1);
        const VosSkillParam* skill = StrikeSkill(attacker);
        // Without a target or a skill the timing stays at the 0 set when the fight began, so the
        // attack phase ends on its first check.
        if (target != nullptr && skill != nullptr)
            Fight().m_AttackTiming = PlayStrikeEffect(battle, *skill, *target);
    }
};

// Applies one blow. It serves both the attacker's and the double attacker's, and Striker() tells
// them apart by the flag that FightPhaseDoubleAttack sets.
class FightPhaseDamage : public FightPhase {
public:
    using FightPhase::FightPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        VosTaskBattleCard* target = Slots().FindSelectTask(1);
        // Taken before the hit reaction starts and before the check below, because Execute places
        // the target from it in either case.
        m_SavedPos = target != nullptr ? target->GetWorldPos() : GxVector3();
        if (!IsParentCurrent()) {
            GxPrintError(u"%s/%s", u"FightPhaseDamage::Enter", u"FightPhaseが見つかりません");
            return;
        }
        if (target != nullptr) target->StartHitReaction();
        // Both stay 0 when no card strikes. The damage number is shown even at 0, the shield
        // number only above 0.
        int32_t damage = 0;
        int32_t shields = 0;
        if (VosTaskBattleCard* striker = Striker())
            striker->UseSkill(target, StrikeSkill(striker), &battle, 0, &damage, &shields, false);
        // Numbers appear after half the effect's timing, in whole steps: a timing of 31 gives a
        // delay of 15.
        const int32_t delay = Fight().m_AttackTiming / 2;
        VosBattleStaging& staging = battle.GetStaging();
        staging.ShowDamagePopup(damage, Moved(m_SavedPos, 0.0f, -20.0f), delay);
        if (shields > 0) staging.ShowShieldDamagePopup(shields, Moved(m_SavedPos, 15.0f, 30.0f), delay);
    }
    void Execute() override {
        if (VosTaskBattleCard* target = Slots().FindSelectTask(1)) PlaceShaken(*target, m_SavedPos);
    }

private:
    GxVector3 m_SavedPos;
};

// Hits back at the card that just struck. The damage is dealt on entry, but the visible reaction
// waits for kCounterShakeDelay.
class FightPhaseCounterDamage : public FightPhase {
public:
    using FightPhase::FightPhase;
    void Enter() override {
        VosTaskBattleCard* hit = Striker();
        m_SavedPos = hit != nullptr ? hit->GetWorldPos() : GxVector3();
        Battle().ExecCounterDamage(Fight().m_IsDoubleAttacking);
        m_IsHitStarted = false;
        m_FrameCount = 0;
    }
    void Execute() override {
        VosTaskBattleCard* hit = Striker();
        // The counter is tested before it is raised, so with a delay of 75 the reaction starts on
        // the 76th Execute. The flag keeps it from restarting on later steps.
        if (m_FrameCount >= kCounterShakeDelay && !m_IsHitStarted) {
            if (hit != nullptr) hit->StartHitReaction();
            m_IsHitStarted = true;
        }
        ++m_FrameCount;
        if (hit != nullptr) PlaceShaken(*hit, m_SavedPos);
    }

private:
    GxVector3 m_SavedPos;
    int32_t m_FrameCount = 0;
    bool m_IsHitStarted = false;
};

class FightPhaseDoubleAttack : public FightPhase {
public:
    using FightPhase::FightPhase;
    void Enter() override {
        // Set before the early return, so that the damage phase that follows takes slot 2 as the
        // striker even when the target is missing.
        Fight().m_IsDoubleAttacking = true;
        VosTaskBattleCard* target = Slots().FindSelectTask(1);
        if (target == nullptr) return;
        VosTaskBattleCard* partner = Slots().FindSelectTask(2);
        // If the partner has no skill, no effect plays and the timing of the first blow remains in
        // force.
        if (const VosSkillParam* skill = StrikeSkill(partner))
            Fight().m_AttackTiming = PlayStrikeEffect(Battle(), *skill, *target);
        if (partner != nullptr && partner->m_pCardParam != nullptr && !partner->m_pCardParam->m_IsPlayerCard)
            Battle().PlayBattleVoice(kVoicePartnerAttack);
    }
};

class FightPhaseSetField : public FightPhase {
public:
    using FightPhase::FightPhase;
    void Enter() override {
        Battle().GetStaging().CloseVersusPanel();
        for (int32_t slot : {0, 1, 2}) {
            if (VosTaskBattleCard* task = Slots().FindSelectTask(slot)) task->StartSetFieldMotion(&Battle());
        }
    }
};

}  // namespace

BattleStateFightPhase::BattleStateFightPhase(SeqVosBattle* battle) : BattleStateBase(battle) {
    // Phases are reached by name, so each name here must match the strings used in Enter and
    // Execute; the order of adding them does not set the order of play.
    Machine& phases = MakePhaseMachine(battle);
    phases.AddState(std::make_unique<FightPhaseTargetLockOn>(battle, this), u"PhaseTargetLockOn");
    phases.AddState(std::make_unique<FightPhaseShowCard>(battle, this), u"PhaseShowCard");
    phases.AddState(std::make_unique<FightPhaseShowVSEffect>(battle, this), u"PhaseShowVSEffect");
    phases.AddState(std::make_unique<FightPhaseAttack>(battle, this), u"PhaseAttack");
    phases.AddState(std::make_unique<FightPhaseDamage>(battle, this), u"PhaseDamage");
    phases.AddState(std::make_unique<FightPhaseCounterDamage>(battle, this), u"PhaseCounterDamage");
    phases.AddState(std::make_unique<FightPhaseDoubleAttack>(battle, this), u"PhaseDoubleAttack");
    phases.AddState(std::make_unique<FightPhaseSetField>(battle, this), u"PhaseSetField");
}

void BattleStateFightPhase::Enter() {
    // The state object is reused for later fights, so the phase the last one ended in is dropped
    // first, even when this fight is refused below.
    m_pStateMachine->ClearCurrent();
    SeqVosBattle& battle = *m_pBattle;
    VosBattleSelection& slots = battle.m_BattleManage;
    const VosCardParam* attacker = slots.FindSelectCardParam(0);
    // A fight needs a selected skill and an attacker that can act. Spells and traps skip the HP
    // test; a guardian with 100 max HP fights at 99 damage (1 left) but not at 100.
    const bool fights = battle.GetSelectedSkillParam() != nullptr && attacker != nullptr &&
                        (attacker->IsSpellOrTrap() || attacker->CalcMaxHP() - attacker->m_Damage > 0);
    if (!fights) {
        // A refused fight empties both striking slots but leaves the target selected, and returns
        // before any phase starts.
        slots.SetSelectTask(0, nullptr);
        slots.SetSelectTask(2, nullptr);
        battle.ChangeBattleState(u"StateJudgeAction");
        return;
    }
    // A double attacker that is already down does not strike.
    if (slots.IsSelectCardDown(2)) slots.SetSelectTask(2, nullptr);
    battle.HideHelpTips(kVosHelpTipsHideMs);
    m_IsFinished = false;
    m_IsLastBlow = false;
    m_IsDoubleAttacking = false;
    m_pStateMachine->ChangeState(u"PhaseTargetLockOn");
    m_WaitCount = 0;
    m_AttackTiming = 0;
}

void BattleStateFightPhase::Execute() {
    BattleStateBase::Execute();
    SeqVosBattle& battle = *m_pBattle;
    // The base step may already have moved the battle to another state; going on would change
    // phases or states from a state that is no longer current.
    if (battle.GetStateMachine()->GetCurrentState() != this) return;
    VosBattleSelection& slots = battle.m_BattleManage;
    // One name is read per step and one branch runs, so a phase entered below is first checked on
    // the next Execute.
    const GxWString phase = m_pStateMachine->GetCurrentStateName();
    VosTaskBattleCard* attacker = slots.FindSelectTask(0);
    VosTaskBattleCard* target = slots.FindSelectTask(1);
    VosTaskBattleCard* partner = slots.FindSelectTask(2);
    if (phase == u"PhaseTargetLockOn") {
        if (!battle.GetStaging().IsCameraMoving()) m_pStateMachine->ChangeState(u"PhaseShowCard");
    } else if (phase == u"PhaseShowCard") {
        if (IsIdle(attacker) && IsIdle(target)) m_pStateMachine->ChangeState(u"PhaseShowVSEffect");
    } else if (phase == u"PhaseShowVSEffect") {
        // Without a versus effect (no staging shows one, or it failed to load)
        // the fight goes on as if it had reached its frame.
        const int32_t frame = battle.GetStaging().GetVersusEffectFrame();
        const bool ready = frame < 0 || frame >= kVosVersusEffectReadyFrame;
        if (ready && IsIdle(partner)) m_pStateMachine->ChangeState(u"PhaseAttack");
    } else if (phase == u"PhaseAttack") {
        // The count starts at 0, so a timing of 30 lets 30 steps pass and moves on at the 31st.
        if (m_WaitCount >= m_AttackTiming) {
            if (attacker != nullptr) {
                // Read before either move is added, so that the second move brings the attacker
                // back to where it stood and not to the lunge's end.
                const GxVector3 home = attacker->GetWorldPos();
                attacker->AddMoveTo(Moved(home, kLungeX, 0.0f), kLungeMs, 2);
                attacker->AddMoveTo(home, kLungeMs, 2);
            }
            m_WaitCount = 0;
            m_pStateMachine->ChangeState(u"PhaseDamage");
        }
        ++m_WaitCount;
    } else if (phase == u"PhaseDamage") {
        slots.FindSelectCard(0);
        // With no double attacker, including one removed in Enter because it was down, the first
        // blow is also the last.
        if (partner == nullptr) m_IsLastBlow = true;
        // A pending counter must be played before the fight goes on. The phase stays here until
        // effects have ended and the target is still.
        if (target != nullptr && target->m_pCardParam != nullptr &&
            target->m_pCardParam->m_CounterPending != 0) {
            if (battle.AreEffectsIdle() && IsStill(target))
                m_pStateMachine->ChangeState(u"PhaseCounterDamage");
        } else {
            ChangeDoubleAtkState(target);
        }
    } else if (phase == u"PhaseCounterDamage") {
        if (battle.AreEffectsIdle()) {
            // Cleared before the next blow, because the damage phase tests it again and a leftover
            // value would start a second counter.
            if (target != nullptr && target->m_pCardParam != nullptr)
                target->m_pCardParam->m_CounterPending = 0;
            // The card to wait for is the one that was hit back: the partner in its own blow,
            // otherwise the attacker.
            ChangeDoubleAtkState(m_IsDoubleAttacking ? partner : attacker);
        }
    } else if (phase == u"PhaseDoubleAttack") {
        slots.FindSelectCard(2);
        // Set before the second damage phase, so that ChangeDoubleAtkState then closes the fight
        // instead of starting another double attack.
        m_IsLastBlow = true;
        if (m_WaitCount >= m_AttackTiming) {
            m_WaitCount = 0;
            m_pStateMachine->ChangeState(u"PhaseDamage");
        }
        ++m_WaitCount;
    } else if (phase == u"PhaseSetField") {
        if (IsIdle(attacker) && IsIdle(target) && IsIdle(partner)) m_IsFinished = true;
    }
    if (m_IsFinished) battle.ChangeBattleState(u"StateJudgeAction");
}

// Chooses what follows a blow or its counter: the partner's attack if one is still due, otherwise
// the return to the field. It is called on each step until it succeeds, since the phase stays
// unchanged while effects run or the card is moving.
void BattleStateFightPhase::ChangeDoubleAtkState(VosTaskBattleCard* card) {
    // A null card is logged but does not block the fight, as IsStill accepts it.
    if (card == nullptr)
        GxPrintError(u"%s/%s", u"BattleStateFightPhase::ChangeDoubleAtkState", u"pCardがNULLです");
    m_IsDoubleAttacking = false;
    if (!m_pBattle->AreEffectsIdle()) return;
    if (m_IsLastBlow) {
        // Only the last blow waits for the card to be still; the double attack starts as soon as
        // effects are idle.
        if (IsStill(card)) m_pStateMachine->ChangeState(u"PhaseSetField");
    } else {
        m_pStateMachine->ChangeState(u"PhaseDoubleAttack");
    }
}

void VosAddFightStates(SeqVosBattle& battle) {
    battle.GetStateMachine()->AddState(std::make_unique<BattleStateFightPhase>(&battle), u"StateFightPhase");
}
