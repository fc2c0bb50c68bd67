// The rules a battle state applies through a card actor: attacks, skills by
// their group, mana skills, revive skills, the turn-start effects and the
// conditions a skill puts on its target.
#include <algorithm>

#include "foundation/log.h"
#include "foundation/random.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_battle_state.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_task_battle_card.h"

namespace {

// The condition a skill effect puts on its target and for how many turns; 0 for none.
struct CondChange {
    // Result of ConditionOf. A default-built value asks for nothing, so AddCondEffectExec returns
    // early on it. A turns value of -1 is handed on as it stands and is not counted from the
    // skill's EffectTurn.
    int32_t condition = 0;
    int32_t turns = 0;
    bool resetsAction = false;  // effect 24: the guardian may act again
};

// Pure lookup with no roll and no change to the target; AddCondEffectExec decides afterwards
// whether the condition lands. With EffectTurn 3, effect 5 gives kVosCondPreventDoubleAttack for 4
// turns and effect 21 gives kVosCondStealth for 3.
CondChange ConditionOf(const VosSkillParam& skill, const VosCardParam& target) {
    const int32_t effect = skill.GetSkillEffect();
    const int32_t turn = skill.GetEffectTurn();
    switch (effect) {
        // Effects 1 to 4 are used directly as condition indexes, so neither numbering can change
        // alone. The extra turn is part of the stored count: EffectTurn 1 is kept as 2.
        case 1:
        case 2:
        case 3:
        case 4:
            return {effect, turn + 1};
        case 5:
            return {kVosCondPreventDoubleAttack, turn + 1};
        case 6:
            // The fixed count of 2 ignores the skill's EffectTurn, as it does for the mirage.
            return {kVosCondSealTrap, 2};
        case 22:
            return {kVosCondMirage, 2};
        case 21:
            return {kVosCondStealth, turn};
        case 23:
            return {kVosCondIceShield, -1};
        case 20:
            return {kVosCondAttackUp, turn};
        case 60:
        case 62:
            // The target decides here: one that is no plain guardian gets the empty change, so it
            // receives no attack bonus from these effects.
            if (VosIsPlainGuardian(target)) return {kVosCondAttackUp, turn};
            return {};
        case 24:
            // Condition stays 0, so the caller has to look at resetsAction before it treats 0 as
            // nothing to do.
            return {0, 0, true};
        default:
            return {};
    }
}

}  // namespace

// Checks both cards, then leaves the attack to ApplyAttack. On an early return the two outputs are
// not written, so callers must initialise them. A null target is logged, while a target without a
// card returns false silently.
bool VosTaskBattleCard::AttackCard(VosTaskBattleCard* target, const VosSkillParam* skill, int32_t delay,
                                   int32_t* damage, int32_t* shieldDamage, SeqVosBattle* battle, bool play) {
    if (target == nullptr) {
        GxPrintError(u"%s/%s", u"VosTaskBattleCard::AttackCard", u"TargetがNULLです。");
        return false;
    }
    if (target->m_pCardParam == nullptr) return false;
    if (m_pCardParam == nullptr) {
        GxPrintError(u"%s/%s", u"VosTaskBattleCard::AttackCard", u"AttackerのCardParamがNULLです");
        return false;
    }
    return m_pCardParam->ApplyAttack(target->m_pCardParam, skill, damage, shieldDamage, battle, delay, play);
}

// Runs one skill in three steps: the 2D effect, the rule of the skill's group, then the condition
// through AddCondEffectExec. The returned delay tells the caller when the staging has got this
// far; a missing argument gives 0 after one log entry.
int32_t VosTaskBattleCard::UseSkill(VosTaskBattleCard* target, const VosSkillParam* skill,
                                    SeqVosBattle* battle, int32_t delay, int32_t* damage,
                                    int32_t* shieldDamage, bool playEffect) {
    // The chain stops at the first fault, so one call logs one message. Its order matters, since a
    // target must be known before its card can be read.
    const GxWChar* fault = nullptr;
    if (target == nullptr) {
        fault = u"TargetがNULLです";
    } else if (target->m_pCardParam == nullptr) {
        fault = u"TargetのCardParamがNULLです";
    } else if (m_pCardParam == nullptr) {
        fault = u"AttackerのCardParamがNULLです";
    } else if (skill == nullptr) {
        fault = u"AttackerのSkillParamがNULLです";
    } else if (battle == nullptr) {
        // Every caller hands its scene; without one no rule can be staged or judged.
        fault = u"BATTLE SEQUENCE未找到";
    }
    if (fault != nullptr) {
        GxPrintError(u"%s/%s", u"VosTaskBattleCard::UseSkill", fault);
        return 0;
    }
    VosCardParam& user = *m_pCardParam;
    VosCardParam& aim = *target->m_pCardParam;
    VosBattleStaging& staging = battle->GetStaging();
    const DBVosSkillRow& row = skill->GetData();
    // The new delay is the midpoint of the old delay and the effect's length, not their sum: 20
    // with a length of 100 gives 60. Field attack effects are not played here and leave the delay
    // alone.
    if (playEffect && !VosIsFieldAttackEffect(row.ShowEffect)) {
        const int32_t length =
            staging.PlayEffect2D(target->GetWorldPos(), 0, true, row.ShowEffect, kVosCardEffectZ);
        delay = (delay + length) / 2;
    }
    const int32_t group = row.SkillGroup;
    const int32_t effect = row.SkillEffect;
    // Effect 130 attacks whatever its group, and since the branches exclude each other the rule of
    // that group is then skipped.
    if (group == 1 || group == 2 || group == 4 || effect == 130) {
        // Local results let the drain below read the damage even when the caller passed null
        // outputs. They start at 0, so a failed attack reports 0 and not a stale number.
        int32_t dealt = 0;
        int32_t shields = 0;
        AttackCard(target, skill, delay, &dealt, &shields, battle, playEffect);
        if (damage != nullptr) *damage = dealt;
        if (shieldDamage != nullptr) *shieldDamage = shields;
        if (effect == 10) {
            // A drain heals by its share of the damage dealt, even when that is 0.
            const float share = static_cast<float>(row.EffectPower) / 100.0f * static_cast<float>(dealt);
            // With EffectPower 50 and 30 damage dealt the user heals 15. Adding the heal's length
            // pushes the condition step back behind it.
            delay += VosHealCard(&user, VosTruncate(share), nullptr, battle, delay, true);
        }
        // The check uses the skill selected in the scene, not the one passed in. It runs before
        // the test of the user, so ApplyCondEffects is called even when the attacker is no plain
        // guardian.
        if (aim.ApplyCondEffects(133, battle, battle->GetSelectedSkillParam(), nullptr) &&
            VosIsPlainGuardian(user)) {
            aim.m_CounterPending = 1;
        }
    } else if (group == 13) {
        const VosSkillParam* selected = battle->GetSelectedSkillParam();
        // Both the rate and the kind of healing come from the selected skill; the passed skill
        // only chose this branch. With nothing selected no healing happens, but the condition step
        // still follows.
        if (selected != nullptr) {
            const DBVosSkillRow& chosen = selected->GetData();
            // A share of the target's own maximum: 200 HP at an HPMaxRate of 40 heals 80.
            const int32_t amount = VosTruncate(static_cast<float>(aim.CalcMaxHP()) *
                                               static_cast<float>(chosen.HPMaxRate) / 100.0f);
            const int32_t kind = chosen.SkillEffect;
            if (kind == 30 || kind == 60) {
                delay += VosHealCard(&aim, amount, nullptr, battle, delay, playEffect);
            } else if (kind == 61 || kind == 62) {
                if (aim.m_IsLeader) delay += VosHealCard(&aim, amount, nullptr, battle, delay, playEffect);
                // This shield repair does not lengthen the delay, unlike the heals around it and
                // the repair of group 14.
                if (kind == 61 && VosIsPlainGuardian(aim)) {
                    aim.RecoverShields(chosen.EffectPower, battle, delay, playEffect);
                }
            }
        }
    } else if (group == 14) {
        delay += aim.RecoverShields(row.EffectPower, battle, delay, playEffect);
    } else if (group == 15) {
        // The effect is compared first because IsInvoked draws from the shared random generator;
        // other effects of this group must not use up a draw.
        if (effect == 33 && skill->IsInvoked()) aim.CureAllConditions(battle);
    } else if (group == 6) {
        if (effect == 44 && skill->IsInvoked()) {
            // The side is the opponent's: a player's card discards from hand 1, an enemy card from
            // hand 0.
            battle->DiscardHandCard(user.m_IsPlayerCard ? 1 : 0, target, true);
        }
    }
    // Runs after every group, since a skill can attack and also leave a condition. It starts 25
    // frames before the returned delay, so 60 gives 35, and a delay of 0 stays 0.
    AddCondEffectExec(target, skill, battle, delay > 0 ? delay - 25 : 0);
    return delay;
}

// Sides are indexes, 0 for the player and 1 for the enemy. Each handled effect calls IsInvoked
// once, and a failed roll leaves both gauges alone; an unknown effect does not roll at all.
void VosTaskBattleCard::ExecManaSkill(const VosSkillParam* skill, SeqVosBattle* battle) {
    if (m_pCardParam == nullptr || skill == nullptr || battle == nullptr) return;
    const int32_t own = m_pCardParam->m_IsPlayerCard ? 0 : 1;
    const int32_t other = 1 - own;
    const int32_t power = skill->GetEffectPower();
    // Effects 52 and 53 take their amount from the cost of the selected card instead of
    // EffectPower; with no card selected that amount is 0.
    const VosCardParam* selected = battle->m_BattleManage.FindSelectCardParam(0);
    const int32_t selectedCost = selected != nullptr ? selected->GetEffectiveCost() : 0;
    switch (skill->GetSkillEffect()) {
        case 12:
            if (skill->IsInvoked()) battle->DecreaseMana(other, power);
            break;
        case 53:
            if (skill->IsInvoked()) battle->DecreaseMana(other, selectedCost);
            break;
        case 11:
            // One roll covers both halves, so the drain and the gain succeed or fail together.
            if (skill->IsInvoked()) {
                battle->DecreaseMana(other, power);
                battle->RecoverMana(own, power);
            }
            break;
        case 32:
            if (skill->IsInvoked()) battle->RecoverMana(own, power);
            break;
        case 52:
            if (skill->IsInvoked()) battle->RecoverMana(own, selectedCost);
            break;
        default:
            break;
    }
}

// The selection is cleared whether or not the card comes back, so a failed roll still ends the
// choice of a slot.
void VosExecReviveSkill(VosTaskUIMiniCardBase* slot, const VosSkillParam* skill, SeqVosBattle* battle) {
    if (slot == nullptr || slot->GetCard() == nullptr) return;
    VosCardParam& card = *slot->GetCard();
    const int32_t effect = skill != nullptr ? skill->GetSkillEffect() : 0;
    if ((effect == 25 || effect == 51) && skill->IsInvoked()) {
        card.ReviveGuardian(battle, slot->GetWorldPos());
        if (effect == 51) {
            // The bonus grows by 0.25 for each such revival and stops at 0.5, so a third one adds
            // nothing.
            float& bonus = card.m_Corrections[kVosCorrAttackAdd2];
            bonus = std::min(bonus + 0.25f, 0.5f);
        }
    }
    if (battle == nullptr) return;
    battle->m_SelectedDeckSlot = -1;
    battle->m_GuardianDeckPanel[card.m_IsPlayerCard ? 0 : 1]->RefreshSlotMarks();
}

// The order is part of the rule: poison, field marks, recovery and bonuses, then the countdown of
// conditions, and last the action state. The delay is carried along so that later staging follows
// earlier staging.
void VosTaskBattleCard::ApplyTurnStartEffects(SeqVosBattle* battle) {
    if (m_pCardParam == nullptr || battle == nullptr) return;
    VosCardParam& card = *m_pCardParam;
    VosBattleStaging& staging = battle->GetStaging();
    int32_t delay = 0;
    // Stands outside the first-turn exemption below, so poison hurts on any turn. The popup waits
    // until the effect has played.
    if (card.IsConditionActive(kVosCondPoison)) {
        const int32_t damage = card.ApplyPoisonDamage();
        const int32_t length =
            staging.PlayEffect2D(GetWorldPos(), 0, true, u"EFE_POWERDOWN", kVosCardEffectZ);
        staging.ShowDamagePopup(damage, GetWorldPos(), length);
        delay = length;
    }
    battle->MarkFieldEffectCards(delay);
    // Only side 0 is exempt, so the enemy recovers on its opening turn.
    const bool playersFirstTurn = battle->m_CurrentSide == 0 && battle->m_TurnCount <= 1;
    if (!playersFirstTurn) {
        if (card.GetCardType() == kVosCardGuardian && !card.m_IsLeader) {
            delay += card.RecoverShields(card.CalcTurnShieldRecovery(battle), battle, 0, true);
        }
        const VosSkillParam* selected = battle->GetSelectedSkillParam();
        float value = 0.0f;
        if (card.ApplyCondEffects(116, battle, selected, &value)) {
            // Half the cost of the card in the mirror slot, rounded down: a cost of 5 adds 2. The
            // sum gathers over several cards and is not paid out here.
            if (const VosCardParam* mirror = battle->FindMirrorSlotCard(&card)) {
                battle->m_TurnStartExtraMana += mirror->GetEffectiveCost() / 2;
            }
        }
        if (card.ApplyCondEffects(117, battle, selected, &value)) {
            // The value filled in by effect 117 is a fraction of the maximum: 0.1 of 300 HP heals
            // 30.
            const int32_t amount = VosTruncate(static_cast<float>(card.CalcMaxHP()) * value);
            delay += VosHealCard(&card, amount, nullptr, battle, delay, true);
        }
    }
    // Ticking comes last so that a condition still counts for the turn that ends it; poison with 3
    // turns does its damage first and then stands at 2.
    card.TickConditions(battle, delay);
    // Every card on the board is ready again, whatever its row's kind.
    card.m_ActionState = 0;
}

// Takes one of three ways: effect 24 only resets the action state, curable conditions must win a
// roll, and all others are set outright.
void VosTaskBattleCard::AddCondEffectExec(VosTaskBattleCard* target, const VosSkillParam* skill,
                                          SeqVosBattle* battle, int32_t delay) {
    if (target == nullptr) {
        GxPrintError(u"%s/%s", u"VosTaskBattleCard::AddCondEffectExec", u"pTargetがNULLです。");
        return;
    }
    if (skill == nullptr) {
        GxPrintError(u"%s/%s", u"VosTaskBattleCard::AddCondEffectExec", u"pSkillParamがNULLです");
        return;
    }
    if (target->m_pCardParam == nullptr) return;
    VosCardParam& aim = *target->m_pCardParam;
    const CondChange change = ConditionOf(*skill, aim);
    if (change.resetsAction) {
        target->SetGuardianActState(0);
        return;
    }
    if (change.condition == 0) return;
    // Staging is optional: without a battle the show step does nothing.
    VosBattleStaging* staging = battle != nullptr ? &battle->GetStaging() : nullptr;
    const auto show = [&] {
        if (staging != nullptr) {
            staging->PlayCardConditionEffect(change.condition, target->GetWorldPos(), delay, kVosCardEffectZ);
        }
    };
    if (VosIsCurableCondition(change.condition)) {
        // An active curable condition is neither renewed nor rolled for again, so its remaining
        // turns stay as they are.
        if (aim.IsConditionActive(change.condition)) return;
        // The roll lies between 0 and 99, so a chance of 0 never lands and 100 always does. It is
        // drawn before the leader check, so a spared leader still uses up a draw.
        const int32_t roll = GxRandomRange(32767, GxGetGlobalMTState()) % 100;
        if (roll >= aim.CalcConditionChance(skill, change.condition, battle)) return;
        // A leader only takes a condition from the wall of the dead.
        if (aim.m_IsLeader && skill->GetData().ShowName != u"死灵之墙") return;
        aim.SetCondition(0.0f, change.condition, change.turns);
        show();
        return;
    }
    if (change.condition == kVosCondAttackUp) {
        // EffectPower is a percentage and is stored as a factor, 40 becoming 0.4. The effect is
        // shown even when a stronger bonus already there is kept.
        aim.SetCondition(static_cast<float>(skill->GetEffectPower()) / 100.0f, kVosCondAttackUp,
                         change.turns);
        show();
        return;
    }
    aim.SetCondition(0.0f, change.condition, change.turns);
    show();
}
