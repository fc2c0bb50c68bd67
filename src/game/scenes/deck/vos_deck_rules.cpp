/*
 * Scores and picks cards, and keeps the working deck in step with its field window and mana gauge.
 * The organiser ranks the owned cards of a filter, picks guardians within the gauge's free mana,
 * and adds them and then spells and traps to the deck. Card and deck state lives in the user
 * data's pool, reached afresh through Pool(), while the rules object holds only references to the
 * window and the gauge. The gauge shows the deck as of its last SetupFromDeck, so deck changes
 * that touch mana need a new setup before its values are read.
 */
#include "game/scenes/deck/vos_deck_rules.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>

#include "foundation/format.h"
#include "foundation/random.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/battlescene/widgets/vos_mini_card.h"

namespace {

constexpr int32_t kKindLeaders = 1;
constexpr int32_t kKindGuardians = 2;
constexpr int32_t kKindSpellsAndTraps = 12;
// The kinds are bits: 14 is 2 plus 12, so this mask covers guardians, spells and traps and leaves
// out the leader bit 1.
constexpr int32_t kKindAllButLeaders = 14;
constexpr int32_t kElements = 6;

VosCardPool& Pool() {
    return *VosGetUserData().m_CardPool;
}

// Returns a reference into the card, so writing through it changes the deck itself; a caller that
// needs the old values must copy them first.
VosCardDeckEntry& EditEntry(VosCardParam& card) {
    return card.GetDeckEntry(kVosEditDeck);
}

// Judged by the guardian-deck position and not by m_FieldSet, so a card at position 2 counts as on
// the field even while its field set is -1.
bool OnField(const VosCardParam& card) {
    // The refresh puts every guardian of positions 0-2 on the field.
    const int32_t position = card.GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex;
    return position >= 0 && position < kVosDeckFieldPositions;
}

// Each call draws one number from the game's global generator, so the same card can score
// differently twice, and the count and order of calls decide which roll a card gets.
int32_t ScoreOf(int32_t mode, int32_t element, VosCardParam& card) {
    VosOrganizeStats stats;
    stats.level = card.m_LV;
    stats.hitPoints = card.CalcMaxHP();
    for (int32_t slot = 0; slot < 2; ++slot)
        stats.attack += card.CalcAttack(card.GetSkillParam(slot), false, nullptr);
    stats.cost = card.GetEffectiveCost();
    stats.roll = GxRandomRange(50, GxGetGlobalMTState());
    const DBVosCardRow& row = card.GetData();
    // The test for -1 keeps "no element" from matching a row that holds -1 itself.
    stats.matchesElement = element != -1 && (row.ELM[0] == element || row.ELM[1] == element);
    return VosOrganizeScore(mode, stats);
}

// Elements 0-5 give their own bit; -1 (and anything else) every element.
int32_t ElementMask(int32_t element) {
    return element >= 0 && element < kElements ? 1 << element : -1;
}

}  // namespace

// Weights the stats by mode; an unknown mode scores the element bonus alone. For level 10, 1000
// hit points, attack 500, cost 2, roll 10 and a matching element, hp10 is 100 and level mode gives
// 27000 + 6 + 300 + 1000 + 20000 + 200 = 48506. The roll adds at most 980, less than one level in
// that mode.
int32_t VosOrganizeScore(int32_t mode, const VosOrganizeStats& s) {
    // 64-bit sums: a table's extreme values must not wrap the ranking around.
    const int64_t hp10 = static_cast<int64_t>(static_cast<float>(s.hitPoints) * 0.1f);
    const int64_t bonus = s.matchesElement ? 27000 : 0;
    const int64_t lv = s.level;
    const int64_t atk = s.attack;
    const int64_t cost = s.cost;
    const int64_t r = s.roll;
    int64_t score = bonus;
    switch (mode) {
        case kVosOrganizeLevel:
            score = bonus + 3 * cost + 3 * hp10 + 2 * atk + 2000 * lv + 20 * r;
            break;
        case kVosOrganizeBalance:
            score = bonus + 3 * hp10 + 2 * atk + 100 * lv + 20 * r;
            // The whole sum is divided, element bonus included, so a cheap card gains: 29500 at
            // cost 2 becomes 14750. A cost of 0 or less keeps the full sum and avoids a division
            // by zero.
            if (cost > 0) score /= cost;
            break;
        case kVosOrganizeAttack:
            score = bonus + 3 * hp10 + 100 * atk + 100 * lv + 20 * r;
            break;
        case kVosOrganizeHitPoints:
            score = bonus + 3 * cost + 5 * lv + 100 * hp10 + 20 * r;
            break;
        default:
            break;
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(score, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t VosCalcOrganizeScore(int32_t mode, int32_t element, uint64_t entityId) {
    VosCardParam* card = Pool().FindByEntityID(entityId);
    // Cards that fail here return before ScoreOf, so they use up no roll.
    if (card == nullptr || !card->m_IsPlayerCard || card->m_CardAssign != kVosAssignOwned) return 0;
    return ScoreOf(mode, element, *card);
}

void VosRankOrganizeCandidates(VosCardList& ranked, const VosCardFilter& filter, int32_t mode,
                               int32_t element) {
    VosCardList list(kVosOwnedCardLimit);
    Pool().QueryCards(list, filter, 0, true);
    std::vector<int32_t> scores;
    scores.reserve(list.m_Elements.size());
    // Scores are fixed before the sort. Scoring inside the comparison would roll anew each time
    // and break the consistent order std::stable_sort relies on.
    for (const VosCardListElement& e : list.m_Elements) scores.push_back(ScoreOf(mode, element, *e.m_pCard));
    std::vector<size_t> order(list.m_Elements.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable: equal scores keep the query's order, so a seed decides the deck.
    std::stable_sort(order.begin(), order.end(),
                     [&scores](size_t a, size_t b) { return scores[a] > scores[b]; });
    // Old contents are replaced, so a caller can use one list for several rankings.
    ranked.m_Elements.clear();
    ranked.m_Elements.reserve(order.size());
    for (size_t i : order) ranked.m_Elements.push_back(list.m_Elements[i]);
}

// The budget is passed by value and the count restarts at 3, so each run spends the full budget;
// only the picks carry over from one run to the next.
void VosPickOrganizeGuardians(std::vector<VosCardParam*>& picks, const VosCardList& ranked, int32_t budget) {
    int32_t remaining = 3;
    if (budget < 1) return;
    for (const VosCardListElement& e : ranked.m_Elements) {
        VosCardParam* card = e.m_pCard;
        if (std::find(picks.begin(), picks.end(), card) != picks.end()) continue;
        const DBVosCardRow& row = card->GetData();
        // Counts cards of the same show name over all picks, earlier runs included, so the row's
        // CardLimit holds for both runs together.
        const auto named = std::count_if(picks.begin(), picks.end(), [&row](const VosCardParam* picked) {
            return picked->GetData().ShowName == row.ShowName;
        });
        const int32_t cost = card->GetEffectiveCost();
        // One mana is held back for each pick still open after this one. With budget 6 and three
        // picks open, cost 4 passes (2 + 4 = 6) and cost 5 does not; the 2 left then allow two
        // cards of cost 1.
        if (named >= row.CardLimit || (remaining - 1) + cost > budget) continue;
        picks.push_back(card);
        --remaining;
        budget -= cost;
        if (budget < 1 || remaining == 0) return;
    }
}

void VosClearDeckCards(int32_t deckIndex, int32_t kindMask) {
    VosCardList list;
    Pool().QueryDeckCardsOfKinds(list, deckIndex, kindMask);
    // The list is filled before the first removal, so the loop does not depend on the deck it is
    // shrinking.
    for (const VosCardListElement& e : list.m_Elements) Pool().RemoveFromDeck(e.m_CardEntityID, deckIndex);
}

// ---- the rules on the field window ----

int32_t VosDeckRules::FieldCost() const {
    return VosCalcDeckFieldCost(-1, kVosEditDeck, nullptr, true);
}

int32_t VosDeckRules::ManaMax() const {
    // As of the gauge's last setup; ValidateDeck and TrimFieldByMana run SetupFromDeck before they
    // compare with it.
    return m_Gauge.m_MaxMana;
}

// Slots count the leader as 0 and guardian-deck position n as n + 1. The slot stays set when mana
// or the card limit refuses the card, and stays -1 for an accepted spell or trap, so only the
// returned text tells whether the card may join.
GxWString VosDeckRules::CheckStockCard(const VosCardParam& card, int32_t& targetSlot) const {
    using namespace vos_deck_text;
    targetSlot = -1;
    if (card.GetCardType() == kVosCardGuardian) {
        if (card.m_IsLeader) {
            targetSlot = 0;
        } else {
            const int32_t free = m_Field.FindFreeGuardianSlot(&card);
            targetSlot = free == -1 ? -1 : free + 1;
        }
        if (targetSlot == -1) return kNoGuardianSlot;
        // Only slots 1-3 are on the field and bind mana; a reserve slot skips this test. With 5
        // bound and a maximum of 7, a card of cost 3 is refused and one of cost 2 fits exactly.
        if (targetSlot >= 1 && targetSlot <= kVosDeckFieldPositions &&
            FieldCost() + card.GetEffectiveCost() > ManaMax())
            return kOverMana;
        if (VosIsPlainGuardian(card) && Pool().IsDeckCardLimitReached(&card, kVosEditDeck, true))
            return kGuardianLimit;
        return GxWString();
    }
    // The full deck is tested first, so its message wins when the card's own limit is reached too.
    if (Pool().CountDeckSpellTrapCards(kVosEditDeck) >= kVosDeckSpellTrapMax) return kSpellTrapFull;
    if (Pool().IsDeckCardLimitReached(&card, kVosEditDeck, true)) return kSpellTrapLimit;
    return GxWString();
}

int32_t VosDeckRules::ValidateDeck(GxWString& message) {
    using namespace vos_deck_text;
    if (Pool().CountDeckSpellTrapCards(kVosEditDeck) < kVosDeckSpellTrapMin) {
        message = GxFormatString(kSpellTrapMinimum, kVosDeckSpellTrapMin);
        return -1;
    }
    if (!Pool().HasFieldSetGuardian(kVosEditDeck)) {
        message = kNoFieldGuardian;
        return -1;
    }
    // The field may not bind more mana than the leader has (the refresh's trim
    // finds no free reserve position for a guardian only when all are taken).
    m_Gauge.SetupFromDeck(kVosEditDeck, true);
    // A cost equal to the maximum still passes.
    if (FieldCost() > ManaMax()) {
        message = kOverMana;
        return -1;
    }
    return 1;
}

// Names only the first thing missing, in the order leader, field guardian, spells and traps; empty
// when nothing is.
GxWString VosDeckRules::HelpText() const {
    using namespace vos_deck_text;
    if (!Pool().HasLeaderInDeck11()) return kHelpLeader;
    if (!Pool().HasFieldSetGuardian(kVosEditDeck)) return kHelpGuardian;
    if (Pool().CountDeckSpellTrapCards(kVosEditDeck) < kVosDeckSpellTrapMin)
        return GxFormatString(kHelpSpellTrap, kVosDeckSpellTrapMin);
    return GxWString();
}

void VosDeckRules::PurgeLeaderlessDeck() {
    if (Pool().HasLeaderInDeck11()) return;
    VosClearDeckCards(kVosEditDeck, kKindAllButLeaders);
}

// Adds up field costs in query order and moves out each guardian that finds the total over the
// maximum. A moved card's cost stays in the total: with maximum 6 and costs 3, 4 and 1 the totals
// are 3, 7 and 8, so the second and third both leave.
void VosDeckRules::TrimFieldByMana() {
    m_Gauge.SetupFromDeck(kVosEditDeck, true);
    VosCardList guardians;
    Pool().QueryDeckCardsOfKinds(guardians, kVosEditDeck, kKindGuardians);
    // Marks the occupied positions before anything moves, so a trimmed guardian cannot land on a
    // reserve position already held.
    std::array<bool, kVosDeckGuardianPositions> taken{};
    for (const VosCardListElement& e : guardians.m_Elements) {
        const int32_t position = EditEntry(*e.m_pCard).m_GuardianDeckIndex;
        if (position >= 0 && position < kVosDeckGuardianPositions)
            taken[static_cast<size_t>(position)] = true;
    }
    int32_t total = 0;
    for (const VosCardListElement& e : guardians.m_Elements) {
        VosCardParam& card = *e.m_pCard;
        if (!OnField(card)) continue;
        total += card.GetEffectiveCost();
        if (total <= ManaMax()) continue;
        VosCardDeckEntry& entry = EditEntry(card);
        entry.m_FieldSet = -1;
        // Off the field means a reserve position: the field window's refresh
        // would put a guardian of positions 0-2 back on the field.
        for (int32_t r = kVosDeckFieldPositions; r < kVosDeckGuardianPositions; ++r) {
            if (taken[static_cast<size_t>(r)]) continue;
            // OnField has shown the old position to be 0-2, so the index is in range; it must be
            // released before the entry is overwritten below.
            taken[static_cast<size_t>(entry.m_GuardianDeckIndex)] = false;
            taken[static_cast<size_t>(r)] = true;
            entry.m_GuardianDeckIndex = r;
            break;
        }
    }
}

int32_t VosDeckRules::FindNamesakeSlot(const VosCardParam& card) const {
    VosCardList guardians;
    Pool().QueryDeckCardsOfKinds(guardians, kVosEditDeck, kKindGuardians);
    const GxWString& name = card.GetData().ShowName;
    for (const VosCardListElement& e : guardians.m_Elements)
        if (e.m_pCard->GetData().ShowName == name) return EditEntry(*e.m_pCard).m_GuardianDeckIndex;
    return -1;
}

// Example: leader A gives way to B while a guardian B stands at position 4. That guardian leaves,
// and the first owned guardian A not yet in the deck enters at position 4, with field set -1
// because 4 is a reserve position.
void VosDeckRules::ChangeLeader(VosCardParam& leader) {
    VosCardPool& pool = Pool();
    // Read before the deck changes, while the namesake still holds its position.
    const int32_t p = FindNamesakeSlot(leader);
    GxWString oldName;
    if (VosCardParam* old = pool.FindDeckLeader(kVosEditDeck, true)) {
        oldName = old->GetData().ShowName;
        pool.RemoveFromDeck(old->m_CardEntityID, kVosEditDeck);
    }
    pool.AddToDeck(leader.m_CardEntityID, kVosEditDeck, true, false);
    // Without a namesake there is no position to hand over, and the old leader simply leaves the
    // deck.
    if (p < 0 || p >= kVosDeckGuardianPositions) return;
    // Slot 0 of the field window is the leader's, hence p + 1.
    if (VosCardParam* namesake = m_Field.GetSlotCard(p + 1)->GetCard())
        pool.RemoveFromDeck(namesake->m_CardEntityID, kVosEditDeck);
    if (oldName.empty()) return;
    VosCardFilter filter;
    filter.m_KindMask = kKindGuardians;
    VosCardList owned(kVosOwnedCardLimit);
    pool.QueryCards(owned, filter, 0, true);
    for (const VosCardListElement& e : owned.m_Elements) {
        VosCardParam& card = *e.m_pCard;
        // One already in the deck keeps its own position.
        if (card.GetData().ShowName != oldName || card.IsAssignDeck(kVosEditDeck)) continue;
        pool.AddToDeck(card.m_CardEntityID, kVosEditDeck, false, false);
        card.m_Corrections.fill(0.0f);
        EditEntry(card).m_GuardianDeckIndex = p;
        EditEntry(card).m_FieldSet = p < kVosDeckFieldPositions ? p : -1;
        return;
    }
}

// Callers write the new position before joining, so they must copy the entry beforehand and pass
// that copy. Only a limit refusal restores it; any other failure returns false with the entry as
// the pool left it.
bool VosDeckRules::JoinDeck(VosCardParam& card, bool leader, const VosCardDeckEntry& before) {
    const int32_t result = Pool().AddToDeck(card.m_CardEntityID, kVosEditDeck, leader, true);
    if (result == kVosCardLimit) {
        VosCardDeckEntry& entry = EditEntry(card);
        entry.m_GuardianDeckIndex = before.m_GuardianDeckIndex;
        entry.m_FieldSet = before.m_FieldSet;
    }
    return result == kVosCardOk;
}

bool VosDeckRules::AutoOrganize(int32_t mode, int32_t element) {
    VosCardPool& pool = Pool();
    // Clearing comes before the leader search, so a false return also leaves the deck without
    // guardians, spells and traps. A leader already in the deck is kept.
    VosClearDeckCards(kVosEditDeck, kKindAllButLeaders);
    VosCardFilter filter;
    // Element 3 gives mask 8. Element 0 gives 1 and -1 gives all bits, so both carry the low bit
    // that widens the leader search below.
    filter.m_ElementMask = ElementMask(element);
    VosCardParam* leader = pool.FindDeckLeader(kVosEditDeck, true);
    if (leader == nullptr) {
        VosCardFilter leaders;
        leaders.m_KindMask = kKindLeaders;
        // Mono and no element look for a leader among every element.
        leaders.m_ElementMask = (filter.m_ElementMask & 1) != 0 ? -1 : filter.m_ElementMask;
        VosCardList ranked;
        VosRankOrganizeCandidates(ranked, leaders, mode, element);
        if (ranked.m_Elements.empty()) return false;
        leader = ranked.m_Elements.front().m_pCard;
        if (pool.AddToDeck(leader->m_CardEntityID, kVosEditDeck, true, true) != kVosCardOk) return false;
    }
    // Name and element mask stay in the filter for both searches that follow; only the kind mask
    // changes.
    filter.m_Name = leader->GetData().ShowName;

    // Must follow the leader's joining and the clearing, since the budget is read from the gauge
    // this sets up.
    m_Gauge.SetupFromDeck(kVosEditDeck, true);
    // The free mana of a field without guardians: min(recovery, maximum).
    const int32_t budget = m_Gauge.m_CurrentMana;

    filter.m_KindMask = kKindGuardians;
    VosCardList ranked;
    VosRankOrganizeCandidates(ranked, filter, mode, element);
    std::vector<VosCardParam*> picks;
    VosPickOrganizeGuardians(picks, ranked, budget);
    // The second run skips the first run's picks and starts again from the full budget, which
    // brings the picks to at most six, one for each guardian position.
    VosPickOrganizeGuardians(picks, ranked, budget);
    int32_t placed = 0;
    int32_t fieldSlot = 0;
    for (VosCardParam* card : picks) {
        // A copy and not a reference, because the next line already overwrites the position.
        const VosCardDeckEntry before = EditEntry(*card);
        EditEntry(*card).m_GuardianDeckIndex = placed;
        if (!JoinDeck(*card, false, before)) continue;
        // Advances only after a successful join, so a refused card leaves no gap in the positions.
        ++placed;
        // The count already includes this card, so only the first three joined are tried for the
        // field; one over the budget keeps its position without a field slot.
        if (placed <= kVosDeckFieldPositions && VosCalcDeckFieldCost(-1, kVosEditDeck, card, true) <= budget)
            EditEntry(*card).m_FieldSet = fieldSlot++;
        if (placed == kVosDeckGuardianPositions) break;
    }

    filter.m_KindMask = kKindSpellsAndTraps;
    VosRankOrganizeCandidates(ranked, filter, mode, element);
    int32_t counted = 0;
    for (const VosCardListElement& e : ranked.m_Elements) {
        VosCardParam& card = *e.m_pCard;
        // A card already in the deck is not added again but still counts towards the maximum; one
        // refused by its limit does not count.
        if (!(card.m_IsPlayerCard && card.IsAssignDeck(kVosEditDeck))) {
            if (pool.IsDeckCardLimitReached(&card, kVosEditDeck, true)) continue;
            pool.AddToDeck(card.m_CardEntityID, kVosEditDeck, false, false);
        }
        EditEntry(card).m_FieldSet = -1;
        if (++counted == kVosDeckSpellTrapMax) break;
    }
    return true;
}
