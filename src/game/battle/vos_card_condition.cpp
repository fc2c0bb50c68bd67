// Conditions, the shield count, element matchups, field distance and the
// passive-effect query of a card.
#include <algorithm>
#include <cstdlib>

#include "foundation/log.h"
#include "game/battle/vos_card_param.h"

namespace {

bool IsCurable(int32_t index) {
    return (index >= kVosCondStun && index <= kVosCondPoison) || index == kVosCondPreventDoubleAttack ||
           index == kVosCondSealTrap;
}

bool IsCondition(int32_t index) {
    return index >= 0 && index < kVosConditions;
}

// Skill element against card element: fire beats tree, water fire, tree
// water, light dark and dark light.
bool Beats(int32_t attacker, int32_t defender) {
    switch (attacker) {
        case 1:
            return defender == 3;
        case 2:
            return defender == 1;
        case 3:
            return defender == 2;
        case 4:
            return defender == 5;
        case 5:
            return defender == 4;
        default:
            return false;
    }
}

}  // namespace

bool VosCardParam::IsConditionActive(int32_t index) const {
    return IsCondition(index) && m_Conditions[index].m_Active;
}

void VosCardParam::SetCondition(float power, int32_t index, int32_t turns) {
    if (!IsCondition(index)) return;
    VosCardCondition& condition = m_Conditions[index];
    // A weaker attack-up does not replace a stronger one.
    if (index == kVosCondAttackUp && condition.m_Active && power < condition.m_Power) return;
    condition.m_Active = true;
    condition.m_Turns = turns;
    condition.m_Power = power;
}

void VosCardParam::ClearConditionValues() {
    for (VosCardCondition& condition : m_Conditions) {
        condition.m_Active = false;
        condition.m_Power = 0.0f;
    }
}

void VosCardParam::CureConditions() {
    for (int32_t index = 0; index < kVosConditions; ++index) {
        if (!IsCurable(index)) continue;
        m_Conditions[index].m_Active = false;
        m_Conditions[index].m_Power = 0.0f;
    }
}

int32_t VosCardParam::CureCondition(int32_t index, SeqVosBattle* /*scene*/, int32_t /*delay*/) {
    if (IsCurable(index)) {
        m_Conditions[index].m_Active = false;
        m_Conditions[index].m_Power = 0.0f;
    }
    // The cure effect's length comes from the battle scene's staging.
    return 0;
}

int32_t VosCardParam::CureAllConditions(SeqVosBattle* /*scene*/) {
    CureConditions();
    return 0;
}

bool VosCardParam::HasCurableCondition() const {
    for (int32_t index = 0; index < kVosConditions; ++index) {
        if (IsCurable(index) && m_Conditions[index].m_Active) return true;
    }
    return false;
}

int32_t VosCardParam::TickConditions(SeqVosBattle* scene, int32_t delay) {
    int32_t duration = 0;
    for (int32_t index = 0; index < kVosConditions; ++index) {
        VosCardCondition& condition = m_Conditions[index];
        // Turns of -1 last until cured.
        if (!condition.m_Active || condition.m_Turns <= 0) continue;
        if (--condition.m_Turns >= 1) continue;
        condition.m_Turns = 0;
        if (IsCurable(index)) {
            duration = CureCondition(index, scene, delay);
        } else {
            condition.m_Active = false;
            condition.m_Power = 0.0f;
        }
    }
    return duration;
}

void VosCardParam::BuildConditionLetters(GxWString& text) const {
    text.clear();
    for (int32_t index = 0; index < kVosConditions; ++index) {
        if (index != kVosCondPreventRevive && m_Conditions[index].m_Active) {
            text += static_cast<GxWChar>(u'C' + index);
        }
    }
}

void VosCardParam::BuildConditionTurns(GxWString& text) const {
    text.clear();
    for (int32_t index = 0; index < kVosConditions; ++index) {
        const VosCardCondition& condition = m_Conditions[index];
        if (index == kVosCondPreventRevive || !condition.m_Active) continue;
        text += condition.m_Turns < 0 ? GxWString(u" ") : GxFormatString(u"%d", condition.m_Turns);
    }
}

int32_t VosCardParam::GetShieldMax() const {
    int32_t shields = GetData().ShieldMax;
    if (IsConditionActive(kVosCondIceShield)) ++shields;
    if (IsConditionActive(kVosCondDissolve)) --shields;
    return shields;
}

int32_t VosCardParam::GetShieldLeft() {
    const int32_t max = GetShieldMax();
    m_BrokenShields = std::min(m_BrokenShields, max);
    return max - m_BrokenShields;
}

int32_t VosCardParam::GetFieldDistance(const VosCardParam* other, SeqVosBattle* scene) const {
    // The player's cards stand in the battle scene's deck; the scene hands its
    // index to GetFieldDistanceIn.
    (void)other;
    (void)scene;
    return -1;
}

int32_t VosCardParam::GetFieldDistanceIn(const VosCardParam* other, int32_t playerDeck) const {
    if (other == nullptr) return -1;
    auto slot = [playerDeck](const VosCardParam& card) {
        return card.GetDeckEntry(card.m_IsPlayerCard ? playerDeck : kVosEnemyDeck).m_FieldSet;
    };
    // Slot s of one side faces slot 2 - s of the other.
    return std::abs(slot(*this) + slot(*other) - 2);
}

bool VosCardParam::IsWeakToSkillElement(const VosSkillParam* skill, int32_t elementSlot) const {
    if (skill == nullptr || elementSlot < 0 || elementSlot > 1) return false;
    return Beats(skill->GetData().ELM, GetData().ELM[elementSlot]);
}

bool VosCardParam::IsResistantToSkillElement(const VosSkillParam* skill, int32_t elementSlot) const {
    if (skill == nullptr || elementSlot < 0 || elementSlot > 1) return false;
    const int32_t element = GetData().ELM[elementSlot];
    // Light and dark resist nothing.
    return element <= 3 && Beats(element, skill->GetData().ELM);
}

void VosCardParam::BuildPassiveList(SeqVosBattle* /*scene*/) {
    // The passive skills are those of the cards on the field of the card's
    // side, which only a battle scene has.
    m_PassiveEffects.clear();
}

bool VosCardParam::IsSkillEffectTarget(const VosSkillParam* skill, SeqVosBattle* scene) {
    // Who a passive skill reaches is the battle scene's targeting; no card is
    // reached outside a battle.
    (void)skill;
    (void)scene;
    return false;
}

bool VosCardParam::ApplyCondEffects(int32_t code, SeqVosBattle* scene, const VosSkillParam* skillInUse,
                                    float* amount) {
    BuildPassiveList(scene);
    return ApplyPassiveEffects(m_PassiveEffects, code, scene, skillInUse, amount);
}

bool VosCardParam::ApplyPassiveEffects(const std::vector<VosSkillParam*>& passives, int32_t code,
                                       SeqVosBattle* scene, const VosSkillParam* skillInUse, float* amount) {
    bool applied = false;
    const DBVosCardRow& card = GetData();
    for (const VosSkillParam* passive : passives) {
        if (passive == nullptr) continue;
        const DBVosSkillRow& p = passive->GetData();
        if (p.SkillEffect != code) continue;
        if (p.Target != 25 && p.SkillEffect != 130 && !IsSkillEffectTarget(passive, scene)) continue;
        // Timing against the acting side needs the scene; without one such entries wait.
        if (skillInUse != nullptr && skillInUse->GetSkillEffect() == 130 &&
            (p.UseTimingType == 1 || p.UseTimingType == 3) && scene == nullptr) {
            continue;
        }
        if (p.TargetClass != 0 && card.Class != p.TargetClass) continue;
        if (!passive->IsInvoked()) continue;
        const float power = static_cast<float>(p.EffectPower);
        const float rate = power / 100.0f;
        float change = 0.0f;
        enum { kAdd, kSet, kKeep } how = kAdd;
        switch (code) {
            case 80:
                change = rate;
                break;
            case 81:
            case 82:
            case 91:
                if (p.TargetELM != card.ELM[0]) continue;
                change = rate;
                break;
            case 84:
                if (card.CardType != kVosCardSpell) continue;
                change = rate;
                break;
            case 92:
                if (skillInUse == nullptr || p.TargetELM != skillInUse->GetData().ELM) continue;
                change = rate;
                break;
            case 111: {
                const int32_t maxHP = std::max(CalcMaxHP(), 1);
                const float pending = static_cast<float>(maxHP - m_TargetDamage) / static_cast<float>(maxHP);
                // Outside its threshold this code ends the whole query.
                if (!(pending <= static_cast<float>(p.UseTimingValue) / 100.0f) && !m_FieldEffectMark)
                    return false;
                change = rate;
                break;
            }
            case 85:
            case 96:
            case 102:
                change = power;
                break;
            case 100:
                how = kSet;
                change = power;
                break;
            case 101:
                change = -power;
                break;
            case 110:
                if (!(GetHPRatio() >= static_cast<float>(p.UseTimingValue) / 100.0f)) continue;
                how = kKeep;
                break;
            case 119:
                change = -rate;
                break;
            case 132:
                how = kSet;
                change = rate;
                break;
            default:
                if (p.UseTimingType == 6 && GetShieldLeft() != GetShieldMax()) continue;
                change = rate;
                break;
        }
        applied = true;
        if (amount == nullptr || how == kKeep) continue;
        *amount = how == kSet ? change : *amount + change;
    }
    return applied;
}

bool VosCardParam::HasUsableActiveSkill(SeqVosBattle* scene) {
    for (int32_t slot = 0; slot < 3; ++slot) {
        const VosSkillParam* skill = GetSkillParam(slot);
        if (skill == nullptr || skill->GetSkillType() == 2) continue;
        // The special skill waits for a full gauge, which only a battle has.
        if (slot == 2 && scene == nullptr) continue;
        if (IsUsableActiveSkill(skill, scene, false)) return true;
    }
    return false;
}

bool VosCardParam::IsUsableActiveSkill(const VosSkillParam* skill, SeqVosBattle* scene, bool /*quick*/) {
    if (skill == nullptr) return false;
    if (scene == nullptr) {
        GxPrintError(u"%s/%s", u"VosCardParam::IsUsableActiveSkill", u"BATTLE SEQUENCE未找到");
        return false;
    }
    // The mana, hand, trash and field tests are the battle scene's.
    return false;
}
