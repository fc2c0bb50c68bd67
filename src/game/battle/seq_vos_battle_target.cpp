// The battle scene's targeting: which card tasks may be picked under a
// filter, the filters each kind of action builds, the collectors, the set
// traps that react to an action, and whether a repairing skill has work.
#include <algorithm>

#include "foundation/log.h"
#include "game/battle/battle_state_base.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"

namespace {

// Category bits: the player's k, the enemy's k + 11.
constexpr int32_t kEnemyBits = 11;
constexpr int32_t kCatGuardianReady = 0;    // guardian that has not acted
constexpr int32_t kCatGuardianUnmoved = 1;  // guardian in action state 0
constexpr int32_t kCatGuardian = 2;
constexpr int32_t kCatGuardianDone = 3;
// The two ready kinds differ: a guardian is ready in any action state but 2, while the leader has
// to be in state 0 exactly.
constexpr int32_t kCatLeaderReady = 4;
constexpr int32_t kCatLeaderDone = 5;
constexpr int32_t kCatLeader = 6;
// CanTargetCard looks for kinds up to this number on the battle card layer, so the order of the
// constants matters. A kind numbered above it is searched for among the deck cards or the trap
// zones instead.
constexpr int32_t kCatEmptyPosition = 7;
constexpr int32_t kCatSetTrap = 8;
constexpr int32_t kCatTrapZone = 9;
constexpr int32_t kCatHand = 10;

// Any side other than 0 counts as the enemy. Guardian (2) gives bit 2 for the player and bit 13
// for the enemy; the highest bit in use is the enemy's hand, 10 + 11 = 21, which is where the loop
// in CanTargetCard stops.
uint32_t Bit(int32_t category, int32_t side) {
    return 1u << (category + (side != 0 ? kEnemyBits : 0));
}

bool IsLeaderCard(const VosCardParam* card) {
    return card != nullptr && card->m_IsLeader;
}

}  // namespace

// A task without a card still gets an entry, sorted by its task name, but no card pointer is
// filled in. Code that reads the list has to allow for such entries; they come from empty
// positions and free trap zones.
void VosCardList::AddBattleCard(const VosTaskBattleCard* task) {
    if (task == nullptr) return;
    VosCardListElement& element = m_Elements.emplace_back();
    if (task->m_pCardParam == nullptr) {
        element.m_SortText = task->GetTaskLocalName();
        return;
    }
    task->m_pCardParam->GetShowName(element.m_SortText);
    element.m_CardEntityID = task->m_pCardParam->m_CardEntityID;
    element.m_pCard = task->m_pCardParam;
}

// Unlike AddBattleCard, a slot without a card adds nothing, so an entry made here has a card.
void VosCardList::AddSlotCard(const VosTaskUIMiniCardBase* slot) {
    if (slot == nullptr || slot->GetCard() == nullptr) return;
    VosCardListElement& element = m_Elements.emplace_back();
    slot->GetCard()->GetShowName(element.m_SortText);
    element.m_CardEntityID = slot->GetCard()->m_CardEntityID;
    element.m_pCard = slot->GetCard();
}

// Hands out the record itself, not a copy. A later set up that refills the record changes what the
// holder of the pointer sees.
VosTargetFilter* SeqVosBattle::GetTargetFilter(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_TargetFilters.size())) return nullptr;
    return &m_TargetFilters[static_cast<size_t>(index)];
}

// The category bits are alternatives, tried from bit 0 up: a category that does not fit moves on
// to the next bit. The first one that fits settles the answer, because the class, element and slot
// masks then either refuse the task for good or let it through. An empty category mask admits
// nothing.
bool SeqVosBattle::CanTargetCard(const VosTaskBattleCard* task, const VosTargetFilter& filter) {
    // Cards still in the draw pile are refused here, before any category is tried. Pausing a task
    // is enough to take it out of targeting, which is how a trap zone stops being offered.
    if (task == nullptr || task->IsPaused() || task->m_DisplayState == kVosDisplayDeck) return false;
    VosCardParam* card = task->m_pCardParam;
    const bool guardian = card != nullptr && VosIsPlainGuardian(*card);
    const bool leader = IsLeaderCard(card);
    // Without a card both flags above are false and the state is -1, so just the kinds that do not
    // ask for a guardian or leader can still admit the task.
    const int32_t state = card != nullptr ? card->m_ActionState : -1;
    const VosTaskBattleCard* selected = m_BattleManage.FindSelectTask(0);
    const int32_t acting = m_CurrentSide != 0 ? 1 : 0;
    for (int32_t bit = 0; bit <= 21; ++bit) {
        if ((filter.m_CategoryMask & (1u << bit)) == 0) continue;
        const int32_t side = bit < kEnemyBits ? 0 : 1;
        // Bit 13, for example, gives side 1 and kind 2: a guardian of the enemy.
        const int32_t kind = bit < kEnemyBits ? bit : bit - kEnemyBits;
        bool admitted = false;
        // Hand cards are told by display state and owner, not by layer, and are settled inside
        // this block. The class, element and field slot masks therefore have no effect on them.
        if (kind == kCatHand) {
            if (task->m_DisplayState != kVosDisplayHand || card == nullptr ||
                card->m_IsPlayerCard != (side == 0)) {
                continue;
            }
            // A hand mask of 0 means the whole hand, not none of it.
            if (filter.m_HandMask == 0) return true;
            const std::vector<VosTaskBattleCard*>& hand = m_HandCards[side];
            // The mask has one bit per place in the hand, so 0x2 admits the second card alone.
            // Stopping at 32 keeps the shift within the width of the mask.
            for (size_t n = 0; n < hand.size() && n < 32; ++n) {
                if (hand[n] == task && (filter.m_HandMask & (1u << n)) != 0) return true;
            }
            continue;
        }
        // Layer names are made per side, so this comparison checks the side as well as the kind of
        // place the task stands in.
        const GxWString& name = task->GetTaskLocalName();
        if (kind <= kCatEmptyPosition) {
            if (name != VosGetBattleCardLayerName(side)) continue;
        } else if (kind == kCatSetTrap) {
            if (name != VosGetDeckCardLayerName(side)) continue;
        } else if (name != VosGetSetTrapCardLayerName(side)) {
            continue;
        }
        switch (kind) {
            case kCatGuardianReady:
                admitted = guardian && state != 2;
                // While a double attack is being set up, the remaining choice is the partner: the
                // guardian already selected drops out, and the others must be able to join. The
                // guardian flag has already proved that card is not null.
                if (admitted && IsDoubleAttackSelected(acting) && selected != nullptr) {
                    admitted = task != selected && card->CanDoubleAttack(this);
                }
                break;
            case kCatGuardianUnmoved:
                // The guardian being moved is not a destination for itself; the other unmoved
                // guardians stay eligible.
                admitted = guardian && state == 0 && !(IsMoveGuardianSelected() && task == selected);
                break;
            case kCatGuardian:
                admitted = guardian;
                break;
            case kCatGuardianDone:
                admitted = guardian && state == 2;
                break;
            case kCatLeaderReady:
                admitted = leader && state == 0;
                break;
            case kCatLeaderDone:
                admitted = leader && state == 2;
                break;
            case kCatLeader:
                admitted = leader;
                break;
            case kCatEmptyPosition:
                // Position 0 belongs to the leader, so an emptied leader position is not offered
                // as a free place.
                admitted =
                    card == nullptr && task->GetTaskLocalIndex() >= 1 && task->GetTaskLocalIndex() <= 3;
                break;
            case kCatSetTrap:
                admitted = task->m_DisplayState == kVosDisplaySetTrap;
                // When the defending side is choosing a trap to use, a set trap must also react to
                // the current action. The collector is run again for each trap tested, and its
                // entries are compared by card pointer.
                if (admitted && IsUseTrapSelected(1 - acting)) {
                    VosCardList reacting;
                    CollectReactingTraps(reacting);
                    admitted = card != nullptr &&
                               std::any_of(reacting.m_Elements.begin(), reacting.m_Elements.end(),
                                           [card](const VosCardListElement& e) { return e.m_pCard == card; });
                }
                break;
            // No card is asked for: standing on the trap zone layer without being paused is
            // enough.
            default:  // trap zone
                admitted = true;
                break;
        }
        if (!admitted) continue;
        // The card filters decide once a category admitted the task.
        if (card != nullptr) {
            // An empty mask sets no condition. A class or element outside 0 to 31 has no bit and
            // is refused before the shift; with a class mask of 1 << 9 only class 9 passes. Of the
            // elements, the first one alone is compared. Empty positions skip both tests.
            const DBVosCardRow& row = card->GetData();
            if (VosCountBits32(filter.m_ClassMask) > 0 &&
                (row.Class < 0 || row.Class > 31 || (filter.m_ClassMask & (1u << row.Class)) == 0)) {
                return false;
            }
            if (VosCountBits32(filter.m_ElementMask) > 0 &&
                (row.ELM[0] < 0 || row.ELM[0] > 31 || (filter.m_ElementMask & (1u << row.ELM[0])) == 0)) {
                return false;
            }
        }
        // Slots 0 to 2 are the guardian positions 1 to 3, so 0x2 stands for the middle one. The
        // leader has no field slot and is exempt; an empty position is not, which is what keeps a
        // summon within the fields it may enter.
        if (filter.m_FieldSlotMask != 0 && !leader) {
            const int32_t slot = task->m_SlotIndex;
            if (slot < 0 || slot > 2 || (filter.m_FieldSlotMask & (1u << slot)) == 0) return false;
        }
        return true;
    }
    return false;
}

// Walks the card folder in sibling order and appends, so the list keeps the order of the tasks and
// whatever it already held. With includeAll set, the question whether an own card can act is left
// out.
void SeqVosBattle::CollectTargetCards(VosCardList& list, const VosTargetFilter& shared, bool includeAll) {
    // The walk tests usability and passive reach, which fill filter records
    // of their own: a copy keeps the caller's record from changing under it.
    const VosTargetFilter filter = shared;
    const bool playerActs = m_CurrentSide == 0;
    for (GxTaskBase* child = m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        auto* task = dynamic_cast<VosTaskBattleCard*>(child);
        if (task == nullptr) continue;
        // Reset ahead of the admission test, so the tasks that the filter refuses are reset too.
        task->m_FrameCount = 0;
        if (!CanTargetCard(task, filter)) continue;
        VosCardParam* card = task->m_pCardParam;
        // A card of the acting side is offered only when it can do something.
        if (includeAll || card == nullptr || card->m_IsPlayerCard != playerActs ||
            card->HasUsableActiveSkill(this)) {
            list.AddBattleCard(task);
        }
    }
}

// Serves the targets whose cards are not picked from the battle positions: set traps of the
// opponent (13), cards on the caster's guardian deck (16) and cards in the caster's deck (18, 21,
// 22). Results are appended to the list; any other target leaves it as it was.
void SeqVosBattle::CollectHandCardTargets(VosCardList& list, int32_t target, bool casterIsPlayer) const {
    const int32_t caster = casterIsPlayer ? 0 : 1;
    int32_t kindMask = 0;
    switch (target) {
        case 13:
            for (int32_t i = 0; i < kVosDeckCardTasks; ++i) {
                const VosTaskBattleCard* task = GetDeckCardTask(1 - caster, i);
                if (task == nullptr || task->m_pCardParam == nullptr) continue;
                // The card type alone is not enough, since a trap may still lie in the pile or the
                // hand.
                if (task->m_pCardParam->GetCardType() == kVosCardTrap &&
                    task->m_DisplayState == kVosDisplaySetTrap) {
                    list.AddBattleCard(task);
                }
            }
            return;
        case 16:
            for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) {
                const VosTaskUIMiniCardBase* slot = m_GuardianDeckPanel[caster]->GetSlot(i);
                const VosCardParam* card = slot != nullptr ? slot->GetCard() : nullptr;
                if (card == nullptr) continue;
                // A card qualifies for revival when it is neither spell nor trap, shows no HP
                // left, and carries no condition that prevents reviving.
                if (card->IsSpellOrTrap() || !card->ShowsNoHP() ||
                    card->IsConditionActive(kVosCondPreventRevive)) {
                    continue;
                }
                list.AddSlotCard(slot);
            }
            return;
        case 18:
            kindMask = 4;
            break;
        case 21:
            // The kind mask is a set of bits: 6 is 4 | 2, so target 21 yields the cards of targets
            // 18 and 22 together.
            kindMask = 6;
            break;
        case 22:
            kindMask = 2;
            break;
        default:
            return;
    }
    VosCardList deck;
    VosCardFilter filter;
    filter.m_KindMask = kindMask;
    VosCardPool& pool = *VosGetUserData().m_CardPool;
    // The player's query needs the number of the deck in play; the enemy's takes none.
    if (casterIsPlayer) {
        pool.QueryDeckCards(deck, filter, m_DeckIndex);
    } else {
        pool.QueryEnemyDeckCards(deck, filter);
    }
    for (const VosCardListElement& e : deck.m_Elements) list.m_Elements.push_back(e);
}

// Goes through the deck of the side that is not acting and adds the set traps whose timing fits
// the current selection: slot 0 holds the acting card, slot 1 its target. The answer changes with
// the selection, so it has to be asked for again after either slot changes.
void SeqVosBattle::CollectReactingTraps(VosCardList& list) const {
    const int32_t defender = m_CurrentSide != 0 ? 0 : 1;
    const int32_t deck = defender == 0 ? m_DeckIndex : kVosEnemyDeck;
    const VosTaskBattleCard* selectedTask = m_BattleManage.FindSelectTask(0);
    VosCardParam* selected = selectedTask != nullptr ? selectedTask->m_pCardParam : nullptr;
    const VosCardParam* target = m_BattleManage.FindSelectCardParam(1);
    const VosTaskBattleCard* targetTask = m_BattleManage.FindSelectTask(1);
    // Shared by timings 13 and 10: the actor must be a plain guardian, a target must be chosen,
    // and effect 115 must not apply to the actor. The const_cast is needed because
    // ApplyCondEffects takes a battle it may change, although this method is const.
    const auto unprotectedGuardianAttack = [&] {
        if (selected == nullptr || !VosIsPlainGuardian(*selected) || targetTask == nullptr) return false;
        auto* self = const_cast<SeqVosBattle*>(this);
        return !selected->ApplyCondEffects(115, self, GetSelectedSkillParam(), nullptr);
    };
    for (const VosCardListElement& e : m_DeckList[defender].m_Elements) {
        const VosCardParam* card = e.m_pCard;
        if (card == nullptr) continue;
        // A field of -1 marks a trap that is not set on the field; such a trap is passed over, as
        // is a sealed one.
        const int32_t fieldSlot = card->GetDeckEntry(deck).m_FieldSet;
        if (fieldSlot == -1 || card->IsConditionActive(kVosCondSealTrap)) continue;
        const VosSkillParam* skill = card->GetSkillParam(0);
        // A card without a skill gets timing 0, which no case below handles, so it does not react.
        const int32_t timing = skill != nullptr ? skill->GetUseTimingType() : 0;
        const VosTaskBattleCard* holder = FindBattleCardTask(card);
        bool reacts = false;
        switch (timing) {
            case 12:
                reacts = selected != nullptr && selected->GetCardType() == kVosCardSpell;
                break;
            // Narrower than timing 12: the spell must also have skill group 1.
            case 2: {
                const VosSkillParam* spell = selected != nullptr ? selected->GetSkillParam(0) : nullptr;
                reacts = selected != nullptr && selected->GetCardType() == kVosCardSpell &&
                         spell != nullptr && spell->GetSkillGroup() == 1;
                break;
            }
            case 13:
                reacts = unprotectedGuardianAttack();
                break;
            // The guardian test comes first because it proves that selected and targetTask are not
            // null before they are read. The target must belong to the other side and stand in the
            // trap's own slot: a trap set in field 1 ignores an attack on slot 0.
            case 10:
                reacts = unprotectedGuardianAttack() && target != nullptr &&
                         target->m_IsPlayerCard != selected->m_IsPlayerCard &&
                         targetTask->m_SlotIndex == fieldSlot;
                break;
            // Depends on the mark on the trap's own task, not on what is selected.
            case 11:
                reacts = holder != nullptr && holder->m_IsTrapTriggered;
                break;
            default:
                break;
        }
        // A reacting card without a task on the board is dropped here, as AddBattleCard ignores
        // null.
        if (reacts) list.AddBattleCard(holder);
    }
}

// Asking has a side effect: a skip mark is used up by the call that finds it and answers false,
// and the next call looks at the traps again. Call it once per decision.
bool SeqVosBattle::HasReactingTrap() {
    if ((m_SelectFlags & kVosSelSkipTrap) != 0) {
        m_SelectFlags &= ~kVosSelSkipTrap;
        return false;
    }
    // Leaders and stealthy cards are exempted here and not in CollectReactingTraps, so the
    // collector may list traps for an actor for which this answers false.
    const VosCardParam* selected = m_BattleManage.FindSelectCardParam(0);
    if (selected != nullptr && (selected->m_IsLeader || selected->IsConditionActive(kVosCondStealth)))
        return false;
    VosCardList reacting;
    CollectReactingTraps(reacting);
    return !reacting.m_Elements.empty();
}

// Fills record 0 for choosing the card to act with. The tutorial steps are tested in this order
// and the first one set wins; they name the player's side whoever is acting. With bit 27 set the
// filter stays empty and nothing can be picked.
void SeqVosBattle::SetupTargetFilter() {
    VosTargetFilter& filter = m_TargetFilters[0];
    filter.Clear();
    if (m_TutorialMask.Test(0)) {
        filter.m_CategoryMask = Bit(kCatGuardianReady, 0);
        filter.m_FieldSlotMask = 0x2;
    } else if (m_TutorialMask.Test(1)) {
        filter.m_CategoryMask = Bit(kCatGuardianReady, 0);
        // 0x5 is slots 0 and 2, the left and right guardians, leaving out the middle.
        filter.m_FieldSlotMask = 0x5;
    } else if (m_TutorialMask.Test(2)) {
        filter.m_CategoryMask = Bit(kCatLeaderReady, 0);
    } else if (m_TutorialMask.Test(25)) {
        filter.m_CategoryMask = Bit(kCatHand, 0);
        filter.m_HandMask = 0x3;
    } else if (m_TutorialMask.Test(26)) {
        filter.m_CategoryMask = Bit(kCatHand, 0);
        // 0x6 is the second and third card of the hand; the step before it allows the first and
        // second (0x3).
        filter.m_HandMask = 0x6;
    } else if (!m_TutorialMask.Test(27)) {
        const int32_t side = m_CurrentSide != 0 ? 1 : 0;
        filter.m_CategoryMask =
            Bit(kCatGuardianReady, side) | Bit(kCatLeaderReady, side) | Bit(kCatHand, side);
    }
}

// Refills record 0 for what the chosen action may be aimed at. The branches are in order of
// precedence: setting a trap, using a trap, double attack, summon, move, and last a skill. State
// left over from an earlier kind of action, such as a selected deck slot, would hide the branches
// below it.
void SeqVosBattle::SetupActionTargetFilter() {
    VosTargetFilter& filter = m_TargetFilters[0];
    filter.Clear();
    const int32_t acting = m_CurrentSide != 0 ? 1 : 0;
    const VosCardParam* selected = m_BattleManage.FindSelectCardParam(0);
    if (selected != nullptr && selected->GetCardType() == kVosCardTrap) {
        filter.m_CategoryMask = Bit(kCatTrapZone, acting);
        if (m_TutorialMask.Test(6)) filter.m_FieldSlotMask = 0x2;
        return;
    }
    if (IsUseTrapSelected(1 - acting)) {
        filter.m_CategoryMask = Bit(kCatSetTrap, 1 - acting);
        return;
    }
    if (IsDoubleAttackSelected(acting)) {
        filter.m_CategoryMask = Bit(kCatGuardianReady, acting);
        return;
    }
    if (m_SelectedDeckSlot != -1) {
        // The panel says which fields the guardian may enter: fields 0 and 2 give a slot mask of
        // 0x5. With no field open the method returns while the category mask is still 0, so
        // nothing is offered.
        std::vector<int32_t> free;
        m_GuardianDeckPanel[acting]->GetEnableSummonField(&free, m_SelectedDeckSlot);
        if (free.empty()) return;
        for (int32_t slot : free) {
            if (slot >= 0 && slot <= 2) filter.m_FieldSlotMask |= 1u << slot;
        }
        if (m_IsTutorial && m_TutorialMask.Test(4)) filter.m_FieldSlotMask = 0x2;
        filter.m_CategoryMask = Bit(kCatGuardian, acting) | Bit(kCatEmptyPosition, acting);
        return;
    }
    if (IsMoveGuardianSelected()) {
        filter.m_CategoryMask = Bit(kCatGuardianUnmoved, acting) | Bit(kCatEmptyPosition, acting);
        return;
    }
    const VosSkillParam* skill = GetSelectedSkillParam();
    const bool casterIsEnemy = acting == 1;
    // A skill with a sacrifice is aimed in two steps. Until selection slot 4 holds the sacrifice,
    // the filter offers cards to give up; after that it is built for the skill's own targets.
    if (skill == nullptr || skill->GetSacrificeType() == 0 || m_BattleManage.FindSelectTask(4) != nullptr) {
        SetupTarget_ClassElemFilter(skill, filter);
        // Has to come before the range flags: for repair effects HasSkillTargets replaces the slot
        // mask with the slots that have something to repair.
        if (m_TutorialMask.Test(3) || (casterIsEnemy && m_TutorialMask.Test(7))) filter.m_FieldSlotMask = 0x2;
        SetupTarget_RangeFlags(skill, filter, casterIsEnemy);
    } else {
        SetupTarget_SacrificeFlags(skill, filter, casterIsEnemy);
    }
}

// A value of 0 in the row means no requirement, so its bit is not set. TargetELM 2 sets 0x4; the
// upper bound keeps the shift within 32 bits.
void SeqVosBattle::SetupTarget_ClassElemFilter(const VosSkillParam* skill, VosTargetFilter& filter) const {
    if (skill == nullptr) {
        GxPrintError(u"%s/%s", u"SeqVosBattle::SetupTarget_ClassElemFilter", u"pSkillParamがNULLです");
        return;
    }
    const DBVosSkillRow& row = skill->GetData();
    if (row.TargetELM > 0 && row.TargetELM < 32) filter.m_ElementMask |= 1u << row.TargetELM;
    if (row.TargetClass > 0 && row.TargetClass < 32) filter.m_ClassMask |= 1u << row.TargetClass;
}

void SeqVosBattle::SetupTarget_SacrificeFlags(const VosSkillParam* skill, VosTargetFilter& filter,
                                              bool casterIsEnemy) const {
    if (skill == nullptr) return;
    const int32_t caster = casterIsEnemy ? 1 : 0;
    switch (skill->GetSacrificeType()) {
        case 1:
            filter.m_CategoryMask |= Bit(kCatHand, caster);
            break;
        case 2:
            // A sacrifice of type 2 must be a guardian of class 9, hence a class condition on top
            // of the category.
            filter.m_ClassMask |= 1u << 9;
            filter.m_CategoryMask |= Bit(kCatGuardian, caster);
            break;
        default:
            break;
    }
}

// Turns the skill's Target into category bits, replacing the earlier mask. The mask is cleared
// first, so a missing skill, a repair with nothing to do, or a Target without a case leaves
// nothing to pick.
void SeqVosBattle::SetupTarget_RangeFlags(const VosSkillParam* skill, VosTargetFilter& filter,
                                          bool casterIsEnemy) {
    filter.m_CategoryMask = 0;
    if (skill == nullptr || !HasSkillTargets(skill, filter, casterIsEnemy)) return;
    const int32_t own = casterIsEnemy ? 1 : 0;
    const int32_t other = 1 - own;
    const bool revive = skill->GetSkillGroup() == 16;
    uint32_t& mask = filter.m_CategoryMask;
    switch (skill->GetTarget()) {
        case 1:
            mask = Bit(kCatGuardian, other);
            break;
        case 2:
            mask = Bit(kCatLeader, other);
            break;
        case 3:
            // The leader joins the targets only when exposed at this moment. The result is stored
            // in the mask, so the filter must be built again after shields change.
            mask = Bit(kCatGuardian, other) | (IsLeaderExposed(other) ? Bit(kCatLeader, other) : 0);
            break;
        case 4:
            mask = Bit(kCatGuardian, other) | Bit(kCatLeader, other);
            break;
        case 5:
            // Skill group 16 works on cards whose turn is spent, so it asks for action state 2
            // instead of any state.
            mask = revive ? Bit(kCatGuardianDone, own) : Bit(kCatGuardian, own);
            break;
        case 6:
            mask = Bit(kCatLeader, own);
            break;
        case 7:
            mask = Bit(kCatGuardian, own) | (IsLeaderExposed(own) ? Bit(kCatLeader, own) : 0);
            break;
        case 8:
            mask = revive ? Bit(kCatGuardianDone, own) | Bit(kCatLeaderDone, own)
                          : Bit(kCatGuardian, own) | Bit(kCatLeader, own);
            break;
        case 9:
            mask = Bit(kCatGuardian, 0) | Bit(kCatLeader, 0) | Bit(kCatGuardian, 1) | Bit(kCatLeader, 1);
            break;
        case 10:
            mask = Bit(kCatGuardian, 0) | Bit(kCatGuardian, 1);
            break;
        case 13:
            mask = Bit(kCatSetTrap, other);
            break;
        // No category bit is set, so no card on the board is admitted.
        case 16:
            // A card to revive is picked on the caster's guardian deck.
            m_pStaging->SlideInGuardianDeckPanel(own);
            break;
        default:
            break;
    }
}

// Effects other than 30, 31, 33 and 61 pass at once with the filter untouched. For those four the
// field slot mask is rebuilt from the positions that need repair, so the caller's earlier slot
// mask is lost.
bool SeqVosBattle::HasSkillTargets(const VosSkillParam* skill, VosTargetFilter& filter,
                                   bool casterIsEnemy) const {
    if (skill == nullptr) return false;
    const DBVosSkillRow& row = skill->GetData();
    const int32_t effect = row.SkillEffect;
    if (effect != 30 && effect != 31 && effect != 33 && effect != 61) return true;
    filter.m_FieldSlotMask = 0;
    const int32_t caster = casterIsEnemy ? 1 : 0;
    std::vector<int32_t> listed;
    switch (effect) {
        case 33:
            Enum_BattleCardIndexFromState(&listed, kVosQueryCurable, caster);
            break;
        case 30:
            Enum_BattleCardIndexFromState(
                &listed, row.Target == 6 ? kVosQueryDamagedNotGuardian : kVosQueryDamaged, caster);
            break;
        case 31:
            Enum_BattleCardIndexFromState(&listed, kVosQueryBrokenShields, caster);
            break;
        default:  // 61
            // Effect 61 gathers from two queries. A position named by both does no harm, since it
            // sets the same bit twice.
            Enum_BattleCardIndexFromState(&listed, kVosQueryBrokenShields, caster);
            Enum_BattleCardIndexFromState(&listed, kVosQueryDamagedNotGuardian, caster);
            break;
    }
    if (listed.empty()) return false;
    // Numbers are battle positions, slots start at 0: position 3 sets 0x4. A number outside 1 to 3
    // sets no bit, yet it still makes the list non-empty.
    for (int32_t number : listed) {
        if (number >= 1 && number <= 3) filter.m_FieldSlotMask |= 1u << (number - 1);
    }
    // Guardians only: the leader alone does not count.
    return row.Target != 5 || filter.m_FieldSlotMask != 0;
}

// One gap is enough: a position whose task holds no card, or a plain guardian with no shield left.
// Positions without a task are passed over.
bool SeqVosBattle::IsLeaderExposed(int32_t side) const {
    for (int32_t position = 0; position < 4; ++position) {
        const VosTaskBattleCard* task = GetBattleCardTask(position, side);
        if (task == nullptr) continue;
        VosCardParam* card = task->m_pCardParam;
        if (card == nullptr) return true;
        if (VosIsPlainGuardian(*card) && card->GetShieldLeft() < 1) return true;
    }
    return false;
}

// Shows nothing while input is not manual, so callers need not check whose turn it is.
void SeqVosBattle::OpenUserDialog(int32_t buttonKind, const GxWString& dialogId, const GxWString& text) {
    if (m_IsManualInput) m_pStaging->OpenUserDialog(buttonKind, dialogId, text);
}

void SeqVosBattle::ShowTargetErrorMessage() {
    // An open question keeps its place: its answer must not be read as this one's.
    if (VosIsUserDialogActive(*this)) return;
    GxWString text;
    const int32_t acting = m_CurrentSide != 0 ? 1 : 0;
    // A selected skill takes precedence over a summon, and a summon over a move.
    if (const VosSkillParam* skill = GetSelectedSkillParam()) {
        BuildTargetErrorText(text, skill);
    } else if (m_SelectedDeckSlot != -1) {
        const VosTaskUIMiniCardBase* slot = m_GuardianDeckPanel[acting]->GetSlot(m_SelectedDeckSlot);
        const VosCardParam* card = slot != nullptr ? slot->GetCard() : nullptr;
        if (card == nullptr) {
            GxPrintError(u"%s/%s", u"SeqVosBattle::ShowTargetErrorMessage", u"未找到选中队员的CardParam");
            return;
        }
        // Mana is looked at first: with cost 3 and 2 mana the message is about mana, and with 3
        // mana the full field is the remaining reason.
        text = m_ManaGauge[acting]->m_CurrentMana < card->GetEffectiveCost() ? u"召唤队员所需的魔素不足"
                                                                             : u"场地已满，无法召唤";
    } else if (IsMoveGuardianSelected()) {
        text = u"该Warden无法移动。";
    }
    OpenUserDialog(1, u"SeqVosBattle_TARGETERROR", text);
}

// Assumes the skill has already been refused and puts a reason into words; most branches do not
// look at the board again. The first match wins in the order cost, sacrifice, skill group, effect,
// then element and class.
void SeqVosBattle::BuildTargetErrorText(GxWString& text, const VosSkillParam* skill) const {
    text.clear();
    if (skill == nullptr) return;
    const DBVosSkillRow& row = skill->GetData();
    const VosCardParam* selected = m_BattleManage.FindSelectCardParam(0);
    const int32_t acting = m_CurrentSide != 0 ? 1 : 0;
    if (selected != nullptr) {
        // The reduction is passed as a negative correction, so a reduction of 2 becomes -2. It
        // counts for spells alone.
        const float correction =
            selected->GetCardType() == kVosCardSpell ? -selected->m_Corrections[kVosCorrCostReduction] : 0.0f;
        if (!skill->CanPayCost(correction, m_ManaGauge[SideOf(selected)]->m_CurrentMana)) {
            text = u"魔素不足";
            return;
        }
    }
    if (row.SacrificeType != 0) {
        if (row.SacrificeType == 2) {
            text = u"没有可以献祭的亡灵";
            return;
        }
        // Counts the hand of the selected card's side and falls back on the acting side when
        // nothing is selected.
        const size_t hand = m_HandCards[selected != nullptr ? SideOf(selected) : acting].size();
        if (row.UseTimingType == 7 && hand >= 4) {
            text = u"因有4张手牌，无法使用法术";
        } else if (row.SkillGroup == 13 && hand != 0) {
            // With cards in hand to give up, a group 13 skill can only have lacked something to
            // restore.
            text = u"没有需要回复的卡牌";
        } else {
            text = u"没有可以弃置的手牌";
        }
        return;
    }
    const int32_t hand = static_cast<int32_t>(m_HandCards[acting].size());
    switch (row.SkillGroup) {
        case 6:
            text = u"没有可以成为目标的陷阱卡";
            return;
        case 16:
            text = u"没有行动结束的卡牌";
            return;
        case 17:
            text = u"没有可以复活的卡牌";
            return;
        case 4:
            text = u"因对方没有手牌无法使用";
            return;
        default:
            break;
    }
    switch (row.SkillEffect) {
        case 40:
            // With timing 7 the row's value is compared with the hand: for a value of 3, a hand of
            // 4 gives the first text and a hand of 3 the second.
            text = row.UseTimingType == 7 && hand > row.UseTimingValue ? u"无法继续回收卡牌"
                                                                       : u"没有可以回收的卡牌";
            return;
        case 33:
            text = u"没有处于状态异常的卡牌";
            return;
        case 30:
        case 61:
            text = u"没有需要回复的卡牌";
            return;
        case 31:
            text = u"没有可以回复护盾的卡牌";
            return;
        case 32:
            text = u"无法继续回复魔素";
            return;
        case 11:
            text = u"无法继续吸收对方的魔素";
            return;
        case 12:
            text = u"无法继续向对方的魔素造成伤害";
            return;
        case 42:
            text = u"对手没有可以弃置的手牌";
            return;
        case 41:
            // An empty deck is told apart from a draw that is refused while cards remain.
            text = m_DeckCount[acting] == 0 ? u"卡组中没有卡牌了" : u"无法继续抽卡";
            return;
        case 15:
            text = u"没有可以破坏的目标";
            return;
        default:
            break;
    }
    if (row.TargetELM != 0) {
        text = u"目标没有属性";
    } else if (row.TargetClass != 0) {
        text = u"目标没有种族";
    } else if (row.SkillGroup == 1) {
        text = u"没有可以攻击的目标";
    } else {
        text = u"没有可以选中的目标";
    }
}
