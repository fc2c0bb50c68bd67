// Changes of a card's battle state: damage, poison, shields, the per-frame
// HP and shield animations, withdrawal and revival, the reset at battle
// start, and the result screen's experience gauge.
#include "game/battle/vos_card_battle_state.h"

#include <algorithm>

#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"

namespace {

// Experience needed to leave a level; none at the top.
int32_t ExpToNextLevel(int32_t level) {
    return level < kVosMaxLevel ? level * 400 : 0;
}

}  // namespace

// Without a scene the heal still counts; only the effects are left out. A null card leaves
// `healed` unwritten.
int32_t VosHealCard(VosCardParam* card, int32_t amount, int32_t* healed, SeqVosBattle* scene, int32_t delay,
                    bool popup) {
    if (card == nullptr) return 0;
    if (card->IsConditionActive(kVosCondCurse)) amount = VosTruncate(static_cast<float>(amount) * 0.3f);
    // A blow still running down counts: a heal during it starts from where it ends.
    const int32_t damage = card->GetSettledDamage();
    // With 50 damage settled and a heal of 80, `healed` gets 50 and the target stops at 0.
    if (healed != nullptr) *healed = std::min(amount, damage);
    card->m_TargetDamage = std::max(damage - amount, 0);
    card->m_HPAnimActive = true;
    card->m_HPAnimHeal = true;
    card->m_HPAnimDelay = delay;
    if (scene == nullptr) return 0;
    VosBattleStaging& staging = scene->GetStaging();
    const GxVector3 pos = scene->CardWorldPos(card);
    const int32_t length = staging.PlayEffect2D(pos, delay, true, u"EFE_HEAL", kVosCardEffectZ);
    if (card->m_IsLeader) staging.PlayPanelEffect(SeqVosBattle::SideOf(card), u"EFE_RECOVER_PLAYER", delay);
    // The pop-up shows the whole amount, even past the damage.
    if (popup) staging.ShowHealPopup(amount, pos, delay);
    return length;
}

// Tells at once whether the blow knocks the card out, before the animation has moved. With 300
// maximum HP, 250 settled damage and a blow of 60, the target is 310 and the answer true;
// UpdateHPAnimation later trims the target to 300.
bool VosCardParam::TakeDamage(int32_t damage, int32_t delay) {
    // A second blow while the first still runs down (a double attack) adds to
    // it; from the damage shown it would lose what is left of the first.
    m_TargetDamage = GetSettledDamage() + damage;
    m_HPAnimHurt = true;
    m_HPAnimActive = true;
    m_HPAnimDelay = delay;
    return m_TargetDamage >= CalcMaxHP();
}

// Deals the damage, then breaks shields, then sets off what follows a knock-out, and returns
// whether there was one. `shieldsBroken` is written only for guardians that are not leaders, so
// callers need to give it a value beforehand.
bool VosCardParam::ApplyAttack(VosCardParam* target, const VosSkillParam* skill, int32_t* damage,
                               int32_t* shieldsBroken, SeqVosBattle* scene, int32_t delay, bool popups) {
    if (target == nullptr || skill == nullptr || scene == nullptr) return false;
    VosBattleStaging& staging = scene->GetStaging();
    int32_t dealt = CalcDamage(target, skill, scene);
    // An invoked skill of effect 15 skips the target's code 131 passives, which would bring the
    // damage to 0. A blow of 0 still goes through TakeDamage and the shield part, but adds nothing
    // to the special gauge.
    const bool pierces = skill->GetSkillEffect() == 15 && skill->IsInvoked();
    if (!pierces && target->ApplyCondEffects(131, scene, skill, nullptr)) dealt = 0;
    if (damage != nullptr) *damage = dealt;
    const bool knocked = target->TakeDamage(dealt, delay);
    const int32_t ownSide = SeqVosBattle::SideOf(this);
    const int32_t targetSide = SeqVosBattle::SideOf(target);
    if (dealt >= 1) scene->SetSpecialGauge(ownSide, scene->m_SpecialGauge[ownSide] + 3, false);
    if (target->m_IsLeader) {
        if (dealt >= 1) scene->ShowPlayerDamage(targetSide, delay);
        if (!target->m_IsPlayerCard) scene->PlayBattleVoice(scene->IsLeaderInDanger(1) ? 12 : 11);
    }
    const GxVector3 pos = scene->CardWorldPos(target);
    if (popups) staging.ShowDamagePopup(dealt, pos, delay);
    if (target->m_IsLeader || target->GetCardType() != kVosCardGuardian) return knocked;
    int32_t shields = CalcShieldDamage(skill, m_IsDoubleAttack, scene);
    if (target->ApplyCondEffects(94, scene, skill, nullptr)) --shields;
    // Code 94 takes one shield off the break. From 0 that would give -1 and lower the target count
    // in StartShieldBreak, hence the floor.
    shields = std::max(shields, 0);
    if (shieldsBroken != nullptr) *shieldsBroken = shields;
    target->StartShieldBreak(shields, delay);
    if (popups && shields > 0) staging.ShowShieldDamagePopup(shields, pos, delay);
    if (!target->m_IsPlayerCard) scene->PlayBattleVoice(11);
    if (!knocked) return false;
    if (skill->GetSkillEffect() == 13 && skill->IsInvoked()) {
        VosCardCondition& barred = target->m_Conditions[kVosCondPreventRevive];
        // Turns of -1 keep TickConditions from counting this down. WithdrawFromDeck reads the
        // condition and sets the revive count to -1.
        barred = VosCardCondition{true, -1, 0.0f, barred.m_Spare};
        staging.PlayCardConditionEffect(kVosCondPreventRevive, pos, delay, kVosCardEffectZ);
    }
    m_Corrections[kVosCorrReviveTurn] = 0.0f;
    // A card felled by its own side brings neither draws nor a shift of its revival.
    if (ownSide != targetSide) {
        const VosSkillParam* selected = scene->GetSelectedSkillParam();
        float draws = 0.0f;
        if (ApplyCondEffects(100, scene, selected, &draws)) scene->AddEffectDraw(ownSide, VosTruncate(draws));
        // `revive` runs on from the attacker's query into the target's: code 102 adds its power,
        // code 101 subtracts its own. Powers of 2 and 1 leave the target with a shift of 1.
        float revive = 0.0f;
        if (ApplyCondEffects(102, scene, selected, &revive))
            target->m_Corrections[kVosCorrReviveTurn] = revive;
        if (target->ApplyCondEffects(101, scene, selected, &revive)) {
            target->m_Corrections[kVosCorrReviveTurn] = revive;
        }
        if (target->ApplyCondEffects(100, scene, selected, &draws)) {
            scene->AddEffectDraw(targetSide, VosTruncate(draws));
        }
        // Credits the fallen card's leader with a share of that card's maximum HP, at the rate of
        // the leader's second skill: 500 HP at 20 stores 100.
        if (target->ApplyCondEffects(134, scene, selected, nullptr)) {
            VosCardParam* leader = scene->GetLeaderCardParam(targetSide);
            const VosSkillParam* store = leader != nullptr ? leader->GetSkillParam(1) : nullptr;
            if (store != nullptr) {
                leader->m_StoredAmount +=
                    VosTruncate(static_cast<float>(target->CalcMaxHP()) *
                                static_cast<float>(store->GetData().HPMaxRate) / 100.0f);
            }
        }
    }
    // With no target selected, the fallen card's own task stands in for finding the trap.
    VosTaskBattleCard* slotTask = scene->m_BattleManage.FindSelectTask(1);
    if (slotTask == nullptr) slotTask = scene->FindBattleCardTask(target);
    if (VosTaskBattleCard* trap = scene->FindTrapCardAtSlot(slotTask)) trap->m_IsTrapTriggered = true;
    return true;
}

// Refusals come first: code 118 on the mirror slot card outweighs code 136 on this one. Without
// either, this card's first element must match that of the selected attacker.
bool VosCardParam::CanDoubleAttack(SeqVosBattle* scene) {
    if (m_ActionState == 2 || IsConditionActive(kVosCondPreventDoubleAttack) ||
        IsConditionActive(kVosCondStun)) {
        return false;
    }
    if (scene == nullptr) return false;
    const VosSkillParam* selected = scene->GetSelectedSkillParam();
    if (VosCardParam* mirror = scene->FindMirrorSlotCard(this)) {
        if (mirror->ApplyCondEffects(118, scene, selected, nullptr)) return false;
    }
    if (ApplyCondEffects(136, scene, selected, nullptr)) return true;
    const VosCardParam* attacker = scene->m_BattleManage.FindSelectCardParam(0);
    return attacker != nullptr && GetData().ELM[0] == attacker->GetData().ELM[0];
}

// Takes 8 % of the maximum HP, so 40 of 500. A card at 480 damage loses only 19 and stops at 499;
// the return value is that reduced amount.
int32_t VosCardParam::ApplyPoisonDamage() {
    const int32_t maxHP = CalcMaxHP();
    int32_t amount = VosTruncate(static_cast<float>(maxHP) * 8.0f / 100.0f);
    // Poison never knocks a card out.
    if (m_Damage + amount >= maxHP) {
        m_TargetDamage = maxHP - 1;
        amount = maxHP - m_Damage - 1;
    } else {
        m_TargetDamage += amount;
    }
    m_HPAnimActive = true;
    m_HPAnimHurt = true;
    return amount;
}

// Only curable conditions can be resisted; the others keep the skill's plain rate. Code 95
// passives add up to a fraction that is stored negated: a power of 25 gives -0.25, which lowers a
// rate of 60 to 35.
int32_t VosCardParam::CalcConditionChance(const VosSkillParam* skill, int32_t condition,
                                          SeqVosBattle* scene) {
    if (skill == nullptr) return 0;
    float total = 0.0f;
    const VosSkillParam* current = scene != nullptr ? scene->GetSelectedSkillParam() : nullptr;
    if (ApplyCondEffects(95, scene, current, &total)) m_Corrections[kVosCorrConditionRate] = -total;
    // The same set as in VosIsCurableCondition; a change to one needs the other changed too.
    const bool curable = (condition >= kVosCondStun && condition <= kVosCondPoison) ||
                         condition == kVosCondPreventDoubleAttack || condition == kVosCondSealTrap;
    const int32_t rate = skill->GetData().InvokeRate;
    if (!curable) return rate;
    return std::max(0, rate - VosTruncate(m_Corrections[kVosCorrConditionRate] * -100.0f));
}

void VosCardParam::StartShieldBreak(int32_t count, int32_t delay) {
    // As with damage: a break while the last one still runs adds to it.
    const int32_t broken = m_ShieldAnimActive ? m_TargetBroken : m_BrokenShields;
    // With 3 shields and 2 broken, a break of 2 aims at 3, not 4.
    m_TargetBroken = std::min(broken + count, GetShieldMax());
    m_ShieldAnimActive = true;
    m_ShieldAnimDelay = delay;
}

void VosCardParam::RestoreShields() {
    m_BrokenShields = std::max(0, m_BrokenShields - GetShieldMax());
    // The mark goes only when a shield is really back; a card with a maximum of 0 keeps it.
    if (m_IsShieldsGone && GetShieldLeft() > 0) m_IsShieldsGone = false;
}

// Mends at once, without the shield animation. The pop-up shows the count capped at the maximum,
// not what was mended: 2 asked of a card with 3 shields and 1 broken shows 2.
int32_t VosCardParam::RecoverShields(int32_t count, SeqVosBattle* scene, int32_t delay, bool popup) {
    count = std::min(count, GetShieldMax());
    m_BrokenShields = std::max(0, m_BrokenShields - count);
    if (m_IsShieldsGone && GetShieldLeft() > 0) m_IsShieldsGone = false;
    if (scene == nullptr) return 0;
    const GxVector3 pos = scene->CardWorldPos(this);
    const int32_t length =
        scene->GetStaging().PlayEffect2D(pos, delay, true, u"EFE_RECOVER_SHIELD", kVosCardEffectZ);
    if (popup) scene->GetStaging().ShowShieldRecoverPopup(count, pos, delay);
    return length;
}

void VosCardParam::RestoreAll() {
    // Damage and target are cleared together with the animation flags, so a blow still running
    // down can not go on hurting the restored card.
    m_Damage = 0;
    m_TargetDamage = 0;
    m_HPAnimHurt = false;
    m_HPAnimHeal = false;
    m_HPAnimActive = false;
    RestoreShields();
    ClearConditionValues();
}

void VosCardParam::UpdateHPAnimation() {
    if (!m_HPAnimActive) return;
    if (m_HPAnimDelay > 0) {
        --m_HPAnimDelay;
        return;
    }
    const int32_t maxHP = CalcMaxHP();
    if (m_Damage <= m_TargetDamage) {
        // The step grows with the target: 400 moves by 6, anything below 80 by 1, and the added 1
        // guarantees progress. Equal values come in here too, so a blow of 0 ends on its first
        // step.
        m_Damage += m_TargetDamage / 80 + 1;
        if (m_Damage >= m_TargetDamage) {
            m_Damage = m_TargetDamage;
            m_HPAnimActive = false;
            m_HPAnimHurt = false;
        }
    } else {
        // A heal's step grows with the HP it ends on: 1000 HP and a target of 200 damage give 800
        // / 80 + 1 = 11.
        m_Damage -= (maxHP - m_TargetDamage) / 80 + 1;
        if (m_Damage <= m_TargetDamage) {
            m_Damage = m_TargetDamage;
            m_HPAnimActive = false;
            m_HPAnimHeal = false;
        }
    }
    if (m_Damage <= 0) {
        m_Damage = 0;
        m_HPAnimActive = false;
        m_HPAnimHeal = false;
    }
    if (m_Damage >= maxHP) {
        // A blow past the last hit point ends here too: the damage can not
        // pass the maximum, so a target beyond it would never be reached and
        // everything waiting for the animation would wait for ever.
        m_Damage = maxHP;
        m_TargetDamage = std::min(m_TargetDamage, maxHP);
        m_HPAnimHurt = false;
        if (m_TargetDamage >= maxHP) m_HPAnimActive = false;
    }
}

void VosCardParam::UpdateShieldAnimation() {
    if (!m_ShieldAnimActive) return;
    if (m_ShieldAnimDelay > 0) {
        --m_ShieldAnimDelay;
        return;
    }
    // One shield breaks per step. Equal counts also enter, and the increment is then taken back,
    // which is how a break of 0 ends.
    if (m_TargetBroken >= m_BrokenShields) {
        ++m_BrokenShields;
        if (m_BrokenShields >= m_TargetBroken) {
            m_BrokenShields = m_TargetBroken;
            m_ShieldAnimActive = false;
        }
    }
    const int32_t max = GetShieldMax();
    if (m_BrokenShields <= 0) {
        m_BrokenShields = 0;
        m_ShieldAnimActive = false;
    }
    if (m_BrokenShields >= max) {
        m_BrokenShields = max;
        m_ShieldAnimActive = false;
    }
}

// `withdraw` tells a card taken back from one knocked out: it picks the effect, fills up the
// damage and returns mana.
void VosCardParam::WithdrawFromField(SeqVosBattle* scene, int32_t delay, bool withdraw) {
    if (scene == nullptr) {
        // Without a battle only the card changes, in the deck the player fights with.
        WithdrawFromDeck(VosGetUserData().m_BattleParam.m_BattleUseDeck, withdraw);
        return;
    }
    VosBattleStaging& staging = scene->GetStaging();
    VosTaskBattleCard* task = scene->FindBattleCardTask(this);
    const GxVector3 pos = task != nullptr ? task->GetWorldPos() : GxVector3();
    const float reviveShift = m_Corrections[kVosCorrReviveTurn];
    int32_t lead = 0;
    // A negative shift shows the earlier revival, a positive one the later. The effect's length
    // then holds back the withdrawal effect, so that the two play in turn.
    if (!IsConditionActive(kVosCondPreventRevive) && reviveShift != 0.0f) {
        const int32_t condition = reviveShift < 0.0f ? kVosCondForwardRevive : kVosCondDelayRevive;
        lead = staging.PlayCardConditionEffect(condition, pos, delay, kVosCardEffectZ);
    }
    staging.PlayEffect2D(pos, delay + lead, true, withdraw ? u"EFE_WITHDRAW_GUARDIAN" : u"EFE_DEAD_GUARDIAN",
                         kVosCardEffectZ);
    if (task != nullptr) {
        VosCardMotion motion{VosCardMotionKind::kWithdraw, SeqVosBattle::SideOf(this)};
        // The wait before the card fades lasts while the revive shift shows.
        motion.m_Slot = reviveShift != 0.0f ? 2500 / SeqVosBattle::GetBattleSpeed() : 0;
        staging.StartCardMotion(*task, motion);
    }
    const int32_t side = SeqVosBattle::SideOf(this);
    WithdrawFromDeck(scene->m_DeckIndex, withdraw);
    scene->RefreshManaUpkeep(side);
    if (scene->m_IsTutorial && m_IsPlayerCard) scene->m_TutorialMask.Set(13, true);
    // A card of cost 4 gives back 3.
    if (withdraw) scene->RecoverMana(side, GetEffectiveCost() - 1);
}

void VosCardParam::WithdrawFromDeck(int32_t deckIndex, bool withdraw) {
    // A card taken back alive gets full damage, as if it had been knocked out.
    if (withdraw) m_Damage = CalcMaxHP();
    // -1 means no revival. Otherwise the shift is added to the card's own wait: a ReviveTurn of 3
    // and a shift of -1 give 2.
    m_ReviveCount = IsConditionActive(kVosCondPreventRevive)
                        ? -1
                        : VosTruncate(m_Corrections[kVosCorrReviveTurn]) + GetData().ReviveTurn;
    CureConditions();
    m_Corrections[kVosCorrAttackAdd1] = 0.0f;
    m_ActionState = 0;
    // Enemy cards have one fixed deck, so `deckIndex` matters for the player's cards only.
    GetDeckEntry(m_IsPlayerCard ? deckIndex : kVosEnemyDeck).m_FieldSet = -1;
    m_FieldEffectMark = false;
    m_IsDoubleAttack = false;
    m_IsWithdrawn = true;
}

bool VosCardParam::ReviveGuardian(SeqVosBattle* scene, const GxVector3& position) {
    if (IsConditionActive(kVosCondPreventRevive)) return false;
    m_IsWithdrawn = false;
    m_ReviveCount = 0;
    if (scene != nullptr) {
        GxVector3 at = position;
        at.AddSelf(GxVector3(44.0f, 124.0f, 0.0f));
        scene->GetStaging().PlayEffect2D(at, 0, false, u"EFE_REVIVE_GUARDIAN", kVosScreenEffectZ);
    }
    RestoreAll();
    return true;
}

// Unlike RestoreAll, this wipes the conditions with their turns, but leaves m_Damage,
// m_BrokenShields and the HP animation alone.
void VosCardParam::ResetBattleState() {
    for (VosCardCondition& condition : m_Conditions) condition = VosCardCondition{};
    m_Corrections.fill(0.0f);
    m_ActionState = 0;
    m_IsDoubleAttack = false;
    m_IsShieldsGone = false;
    m_IsWithdrawn = false;
    m_FieldEffectMark = false;
    m_StoredAmount = 0;
    m_ReviveCount = -1;
    m_TargetBroken = 0;
    m_ShieldAnimActive = false;
    m_ExpAnimActive = false;
    m_ExpTarget = 0;
    m_ExpStart = 0;
    m_ExpTimeLeft = 0;
    m_ExpTimeTotal = 0;
    m_BattleFlag = false;
}

// The target counts from the start of the current level and may lie past its end: at level 1, 300
// with a reward of 500 aims at 800 although 400 fills the level.
void VosCardParam::StartExpGain(int32_t reward, int32_t totalMs) {
    if (m_LV >= kVosMaxLevel) return;
    m_ExpTarget = m_EXP + reward;
    m_ExpStart = m_EXP;
    m_ExpTimeLeft = totalMs;
    m_ExpTimeTotal = totalMs;
    m_ExpAnimActive = true;
}

bool VosCardParam::StepExpGain(int64_t elapsedUs, int32_t* barValue, int32_t* barMax) {
    if (!m_ExpAnimActive || m_EXP > m_ExpTarget || m_ExpTimeTotal <= 0) return false;
    m_ExpTimeLeft -= elapsedUs / 1000;
    const float x = static_cast<float>(m_ExpTimeTotal - m_ExpTimeLeft) / static_cast<float>(m_ExpTimeTotal);
    // With 1000 ms in all and 750 left, a run from 100 to 500 stands at 200.
    m_EXP = VosTruncate((1.0f - x) * static_cast<float>(m_ExpStart) + x * static_cast<float>(m_ExpTarget));
    const int32_t levelBefore = m_LV;
    const int32_t need = ExpToNextLevel(m_LV);
    if (m_EXP >= need) {
        // The run goes on from 0 towards the rest, on the same clock. From 300 to 800 at level 1,
        // 400 is reached after a fifth of the time; the target becomes 400 and the gauge resumes
        // at about 80. One call gains one level at most.
        m_EXP = 0;
        m_ExpStart = 0;
        m_ExpTarget -= need;
        SetLevel(m_LV + 1);
        if (m_LV >= kVosMaxLevel) {
            m_ExpTarget = 0;
            m_EXP = 0;
        }
    }
    if (barValue != nullptr) *barValue = m_EXP;
    if (barMax != nullptr) *barMax = ExpToNextLevel(m_LV);
    if (m_ExpTimeLeft <= 0) {
        // Lands exactly on the target whatever the rounding. The user data gets the result only
        // here, so a gauge cut short has to be run out with FinishExpGain.
        m_EXP = m_ExpTarget;
        m_ExpTimeLeft = 0;
        m_ExpTimeTotal = 0;
        m_ExpAnimActive = false;
        VosGetUserData().SetCommonPartyParam(GetData().ShowName, m_LV, m_EXP);
    }
    // At the top level nothing is needed, yet the level stays: no level-up then.
    return m_LV != levelBefore;
}

bool VosCardParam::FinishExpGain(int32_t* barValue, int32_t* barMax) {
    bool levelUp = false;
    // Each step moves at least 10 ms, so the gauge ends within its total time.
    while (m_ExpAnimActive) {
        // In these states StepExpGain returns without clearing the active flag, and the loop would
        // not end.
        const bool moved = m_EXP <= m_ExpTarget && m_ExpTimeTotal > 0;
        if (!moved) {
            m_ExpAnimActive = false;
            break;
        }
        // The step stands left of the || so that it still runs once a level-up has been seen.
        levelUp = StepExpGain(10000, barValue, barMax) || levelUp;
    }
    return levelUp;
}
