// Conditions, the shield count, element matchups, field distance and the
// passive-effect query of a card.
#include <algorithm>
#include <cstdlib>

#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"

namespace {

bool IsCondition(int32_t index) {
    return index >= 0 && index < kVosConditions;
}

// Skill element against card element: fire beats tree, water fire, tree
// water, light dark and dark light.
bool Beats(int32_t attacker, int32_t defender) {
    // The numbers are 1 fire, 2 water, 3 tree, 4 light and 5 dark; any other value neither beats
    // nor is beaten.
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

// An index outside the table answers false instead of reading past it.
bool VosCardParam::IsConditionActive(int32_t index) const {
    return IsCondition(index) && m_Conditions[index].m_Active;
}

// Apart from attack-up, a condition is overwritten even by a weaker one. An attack-up of equal
// power passes as well, which renews its turns.
void VosCardParam::SetCondition(float power, int32_t index, int32_t turns) {
    if (!IsCondition(index)) return;
    VosCardCondition& condition = m_Conditions[index];
    // A weaker attack-up does not replace a stronger one.
    if (index == kVosCondAttackUp && condition.m_Active && power < condition.m_Power) return;
    condition.m_Active = true;
    condition.m_Turns = turns;
    condition.m_Power = power;
}

// Ends all conditions, curable or not. m_Turns keeps its old value: TickConditions skips inactive
// entries, and SetCondition writes new turns.
void VosCardParam::ClearConditionValues() {
    for (VosCardCondition& condition : m_Conditions) {
        condition.m_Active = false;
        condition.m_Power = 0.0f;
    }
}

void VosCardParam::CureConditions() {
    for (int32_t index = 0; index < kVosConditions; ++index) {
        if (!VosIsCurableCondition(index)) continue;
        m_Conditions[index].m_Active = false;
        m_Conditions[index].m_Power = 0.0f;
    }
}

// Rests on the order of the condition numbers: whatever lies between kVosCondStun and
// kVosCondPoison is curable.
bool VosIsCurableCondition(int32_t index) {
    return (index >= kVosCondStun && index <= kVosCondPoison) || index == kVosCondPreventDoubleAttack ||
           index == kVosCondSealTrap;
}

// The effect plays even when the index is not curable or the condition was not active, so a caller
// that wants it for real cures only has to check first.
int32_t VosCardParam::CureCondition(int32_t index, SeqVosBattle* scene, int32_t delay) {
    if (VosIsCurableCondition(index)) {
        m_Conditions[index].m_Active = false;
        m_Conditions[index].m_Power = 0.0f;
    }
    if (scene == nullptr) return 0;
    return scene->GetStaging().PlayEffect2D(scene->CardWorldPos(this), delay, true, u"EFE_CURE",
                                            kVosCardEffectZ);
}

int32_t VosCardParam::CureAllConditions(SeqVosBattle* scene) {
    CureConditions();
    if (scene == nullptr) return 0;
    return scene->GetStaging().PlayEffect2D(scene->CardWorldPos(this), 0, true, u"EFE_CURE", kVosCardEffectZ);
}

bool VosCardParam::HasCurableCondition() const {
    for (int32_t index = 0; index < kVosConditions; ++index) {
        if (VosIsCurableCondition(index) && m_Conditions[index].m_Active) return true;
    }
    return false;
}

// Returns the length of the last cure effect started, or 0 if there was none. It is not a sum,
// because the effects all start after the same delay.
int32_t VosCardParam::TickConditions(SeqVosBattle* scene, int32_t delay) {
    int32_t duration = 0;
    for (int32_t index = 0; index < kVosConditions; ++index) {
        VosCardCondition& condition = m_Conditions[index];
        // Turns of -1 last until cured.
        if (!condition.m_Active || condition.m_Turns <= 0) continue;
        // 2 turns become 1 and the condition stays; 1 becomes 0 and it ends below.
        if (--condition.m_Turns >= 1) continue;
        condition.m_Turns = 0;
        if (VosIsCurableCondition(index)) {
            duration = CureCondition(index, scene, delay);
        } else {
            condition.m_Active = false;
            condition.m_Power = 0.0f;
        }
    }
    return duration;
}

// Gives one letter per active condition, counted on from C: index 0 is C, index 4 is G.
// BuildConditionTurns walks the table in the same order with the same exception, so its entries
// follow these letters; a change to one needs the other changed too.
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
        // A condition without a turn limit gets a blank, so that its place is kept.
        text += condition.m_Turns < 0 ? GxWString(u" ") : GxFormatString(u"%d", condition.m_Turns);
    }
}

// A base of 3 gives 4 under an ice shield, 2 under dissolve and 3 under both.
int32_t VosCardParam::GetShieldMax() const {
    int32_t shields = GetData().ShieldMax;
    if (IsConditionActive(kVosCondIceShield)) ++shields;
    if (IsConditionActive(kVosCondDissolve)) --shields;
    return shields;
}

// Not const, because a maximum that has dropped trims the broken count with it. When an ice shield
// ends with 4 of 4 broken, the card goes to 3 of 3 broken and has none left.
int32_t VosCardParam::GetShieldLeft() {
    const int32_t max = GetShieldMax();
    m_BrokenShields = std::min(m_BrokenShields, max);
    return max - m_BrokenShields;
}

int32_t VosCardParam::GetFieldDistance(const VosCardParam* other, SeqVosBattle* scene) const {
    // The player's cards stand in the battle scene's deck.
    if (scene == nullptr) return -1;
    return GetFieldDistanceIn(other, scene->m_DeckIndex);
}

// Slots 0 and 2 face each other and give 0, while slots 0 and 0 give 2; the formula is meant for
// cards of opposite sides. The -1 for a missing card is no distance, so callers test for it before
// comparing.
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
    // Resistance is the match-up turned round: a water card (2) beats fire and so resists a fire
    // skill (1). Without the limit of 3, light and dark would be both weak and resistant to each
    // other.
    const int32_t element = GetData().ELM[elementSlot];
    // Light and dark resist nothing.
    return element <= 3 && Beats(element, skill->GetData().ELM);
}

// ApplyCondEffects rebuilds the list for each query, so it follows the cards that are in battle at
// that moment. Without a scene it stays empty and the query finds nothing.
void VosCardParam::BuildPassiveList(SeqVosBattle* scene) {
    // The passive skills are the second skills of the battle cards of the card's side.
    m_PassiveEffects.clear();
    if (scene == nullptr) return;
    const int32_t side = SeqVosBattle::SideOf(this);
    for (int32_t position = 0; position < 4; ++position) {
        const VosTaskBattleCard* task = scene->GetBattleCardTask(position, side);
        if (task == nullptr || task->m_pCardParam == nullptr) continue;
        VosSkillParam* passive = task->m_pCardParam->GetSkillParam(1);
        if (passive != nullptr && passive->GetSkillType() != 1) m_PassiveEffects.push_back(passive);
    }
}

bool VosCardParam::IsSkillEffectTarget(const VosSkillParam* skill, SeqVosBattle* scene) {
    if (skill == nullptr || scene == nullptr) return false;
    const DBVosSkillRow& row = skill->GetData();
    const VosTaskBattleCard* acting = scene->m_BattleManage.FindSelectTask(0);
    // Without an acting card the side is not tested, and the range alone decides.
    if (acting != nullptr && (row.UseTimingType == 1 || row.UseTimingType == 3)) {
        // Timing 1 works for the acting card's own side, 3 against it.
        const VosCardParam* card = acting->m_pCardParam;
        if (card == nullptr) return false;
        const bool sameSide = card->m_IsPlayerCard == m_IsPlayerCard;
        if (sameSide != (row.UseTimingType == 1)) return false;
    }
    if (row.TargetRange == 4) return true;
    int32_t slot = 0;
    // `holder` means that this card carries the skill itself. Range 2 leaves the holder out and
    // range 3 lets it in; ranges without a branch of their own reach nobody but the holder.
    const bool holder = FindSkillSlot(skill, slot);
    if (row.TargetRange == 2 || row.TargetRange == 3) {
        if (row.TargetRange == 2 && holder) return false;
        if (row.Target == 25) return scene->m_BattleManage.FindSelectCardParam(3) == this;
        // A passive whose reach asks other passives would go round for ever.
        if (scene->m_ReachTestDepth > 0) return false;
        // Each way out below has to lower the counter again, so the result goes through `reached`
        // instead of an early return. A count left standing would make later reach tests fail.
        ++scene->m_ReachTestDepth;
        const bool casterIsEnemy = !m_IsPlayerCard;
        VosTargetFilter& filter = *scene->GetTargetFilter(2);
        bool reached = false;
        // These three targets are looked up in a list of hand cards; the others are tested through
        // the filter.
        if (row.Target == 18 || row.Target == 21 || row.Target == 22) {
            VosCardList candidates;
            scene->CollectHandCardTargets(candidates, row.Target, m_IsPlayerCard);
            reached = std::any_of(candidates.m_Elements.begin(), candidates.m_Elements.end(),
                                  [this](const VosCardListElement& e) { return e.m_pCard == this; });
        } else {
            scene->SetupTarget_RangeFlags(skill, filter, casterIsEnemy);
            // With timing 1 it is the selected target that must be in reach, otherwise this card.
            const VosTaskBattleCard* task = row.UseTimingType == 1 ? scene->m_BattleManage.FindSelectTask(1)
                                                                   : scene->FindBattleCardTask(this);
            reached = scene->CanTargetCard(task, filter);
        }
        --scene->m_ReachTestDepth;
        return reached;
    }
    return holder;
}

// `amount` is added to or overwritten but not initialised, so callers set it first. Passing null
// asks only whether some passive applies.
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
        // Target 25 and effect 130 count without a reach test.
        if (p.Target != 25 && p.SkillEffect != 130 && !IsSkillEffectTarget(passive, scene)) continue;
        // Under an all-out skill, timing 1 counts on the card's own turn, 3 on the other side's.
        if (skillInUse != nullptr && skillInUse->GetSkillEffect() == 130 &&
            (p.UseTimingType == 1 || p.UseTimingType == 3)) {
            if (scene == nullptr) continue;
            // Side 0 is the player's, so this is true when the turn belongs to this card's side.
            const bool ownTurn = (scene->m_CurrentSide == 0) == m_IsPlayerCard;
            if (ownTurn != (p.UseTimingType == 1)) continue;
        }
        // A TargetClass of 0 takes cards of any class.
        if (p.TargetClass != 0 && card.Class != p.TargetClass) continue;
        if (!passive->IsInvoked()) continue;
        const float power = static_cast<float>(p.EffectPower);
        const float rate = power / 100.0f;
        float change = 0.0f;
        // kAdd sums the passives, so powers of 20 and 30 give 0.5; kSet lets the last one in the
        // list win; kKeep reports a hit and leaves `amount` as it was.
        enum { kAdd, kSet, kKeep } how = kAdd;
        switch (code) {
            case 80:
                change = rate;
                break;
            case 81:
            case 82:
            case 91:
                // This moves on to the next passive, not just out of the switch, so a failed test
                // does not count as applied.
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
                // The floor of 1 avoids a division by zero. The share is taken from
                // m_TargetDamage, so a blow still running down counts in full: 200 HP with a
                // target of 150 leaves 0.25, which passes a threshold of 30. With
                // m_FieldEffectMark set, the HP does not matter.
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
                // Whole amounts, not percentages: ApplyAttack uses code 102 as a number of revive
                // turns.
                change = power;
                break;
            case 100:
                how = kSet;
                // Overwriting lets ApplyAttack use one variable for the draws of both sides
                // without adding them up.
                change = power;
                break;
            case 101:
                // Negative, so that it brings the revival forward where code 102 puts it off.
                change = -power;
                break;
            case 110:
                // A threshold of 50 asks for an HP ratio of at least 0.5.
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
                // For codes without a case of their own, timing 6 asks that no shield is broken.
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
    // Slot 2 is tested against the gauge of the side whose turn it is, which need not be this
    // card's side, and the gauge has to stand at exactly 100.
    for (int32_t slot = 0; slot < 3; ++slot) {
        const VosSkillParam* skill = GetSkillParam(slot);
        if (skill == nullptr || skill->GetSkillType() == 2) continue;
        // The special skill waits for a full gauge.
        if (slot == 2 &&
            (scene == nullptr || scene->m_SpecialGauge[scene->m_CurrentSide != 0 ? 1 : 0] != 100)) {
            continue;
        }
        if (IsUsableActiveSkill(skill, scene, false)) return true;
    }
    return false;
}

// Tests the card's state and the cost first, then the cards in hand, trash and deck, and searches
// for targets last. It chooses no target; true means that the skill can be started.
bool VosCardParam::IsUsableActiveSkill(const VosSkillParam* skill, SeqVosBattle* scene, bool quick) {
    if (skill == nullptr) return false;
    if (scene == nullptr) {
        GxPrintError(u"%s/%s", u"VosCardParam::IsUsableActiveSkill", u"BATTLE SEQUENCE未找到");
        return false;
    }
    if (IsConditionActive(kVosCondStun)) return false;
    const DBVosSkillRow& row = skill->GetData();
    const int32_t type = GetCardType();
    // The quick check takes a free skill of a card other than a spell without looking for targets,
    // unless the special skill is selected.
    if (quick && !scene->IsSpecialSkillSelected(scene->m_CurrentSide) && type != kVosCardSpell &&
        row.Cost == 0) {
        return true;
    }
    const int32_t side = SeqVosBattle::SideOf(this);
    const int32_t other = 1 - side;
    const float correction = type == kVosCardSpell ? -m_Corrections[kVosCorrCostReduction] : 0.0f;
    if (!skill->CanPayCost(correction, scene->m_ManaGauge[side]->m_CurrentMana)) return false;
    // A trap needs just a free place in its zone; what its skill could hit is not asked.
    if (type == kVosCardTrap) return !scene->IsTrapZoneFull(side);
    const auto& hand = scene->m_HandCards[side];
    const auto& trash = scene->m_TrashCards[side];
    // Timing 7 limits the hand: with a value of 2, a hand of 3 cards refuses the skill.
    if (row.UseTimingType == 7 && static_cast<int32_t>(hand.size()) > row.UseTimingValue) return false;
    if (row.SkillEffect == 40) {
        if (trash.empty()) return false;
        if (row.Target == 19) {
            const bool hasTrap = std::any_of(trash.begin(), trash.end(), [](const VosTaskBattleCard* t) {
                return t != nullptr && t->m_pCardParam != nullptr &&
                       t->m_pCardParam->GetCardType() == kVosCardTrap;
            });
            if (!hasTrap) return false;
        }
    }
    // A scratch filter: the usability checks run while the selection filter is in use.
    VosTargetFilter filter;
    const bool casterIsEnemy = side == 1;
    // Holds the filter by reference, so the filter has to be set up before each call. Starting at
    // 1 leaves out battle position 0.
    const auto anyBattleCard = [&](int32_t first) {
        for (int32_t position = first; position < 4; ++position) {
            if (scene->CanTargetCard(scene->GetBattleCardTask(position, side), filter)) return true;
        }
        return false;
    };
    // Asks only whether there is a card to give up, not whether the skill then finds a target.
    if (row.SacrificeType == 2) {
        scene->SetupTarget_SacrificeFlags(skill, filter, casterIsEnemy);
        return anyBattleCard(1);
    }
    if (row.SacrificeType == 1) {
        // Groups 13 and 20 also need a target or a card left in the deck, so that no hand card is
        // given up for nothing.
        if (row.SkillGroup == 13 && !scene->HasSkillTargets(skill, filter, casterIsEnemy)) return false;
        if (row.SkillGroup == 20 && scene->m_DeckCount[side] <= 0) return false;
        return !hand.empty();
    }
    if (row.SacrificeType != 0) return false;
    if (row.SkillEffect == 25 || row.SkillEffect == 51) {
        return scene->m_GuardianDeckPanel[side]->FindDeadGuardianSlot() != nullptr;
    }
    const VosTaskManaGauge& own = *scene->m_ManaGauge[side];
    const VosTaskManaGauge& theirs = *scene->m_ManaGauge[other];
    // Apart from 16, the groups named here are answered from counts and slots, without a target
    // filter.
    switch (row.SkillGroup) {
        case 6:
            return scene->IsAnyTrapSlotPaused(other);
        case 4:
        case 5:
            return !scene->m_HandCards[other].empty();
        case 18:
            // With an m_MaxMana of 10 and an m_UsableCount of 7, the current mana has to be below
            // 3.
            return own.m_CurrentMana < own.m_MaxMana - own.m_UsableCount;
        case 8:
        case 9:
            return theirs.m_CurrentMana > 0 || theirs.m_DamagedCount < theirs.m_UsableCount;
        case 20:
            // Effect 40 does not need the deck: its cards in the trash were checked above.
            return row.SkillEffect == 40 || scene->m_DeckCount[side] > 0;
        case 10:
        case 11:
            return true;
        case 16:
            scene->SetupTarget_RangeFlags(skill, filter, casterIsEnemy);
            return anyBattleCard(0);
        default:
            break;
    }
    // For the remaining groups one reachable card among the scene's cards is enough. Both setups
    // write to the same filter, and both have to be done before the first card is tested.
    scene->SetupTarget_ClassElemFilter(skill, filter);
    scene->SetupTarget_RangeFlags(skill, filter, casterIsEnemy);
    for (GxTaskBase* child = scene->m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        // The folder's children are plain tasks to this loop; the cast gives null for those that
        // are not battle cards, and they are passed over.
        const auto* task = dynamic_cast<const VosTaskBattleCard*>(child);
        if (task != nullptr && task->m_pCardParam != nullptr && scene->CanTargetCard(task, filter))
            return true;
    }
    return false;
}
