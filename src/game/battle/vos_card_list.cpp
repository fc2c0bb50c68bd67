/*
 * Looks up, filters and sorts lists that refer to cards by pointer. VosCardFilterAccept copies an
 * element that passes every test into a list, and VosSortCardList orders such a list by the sort
 * mode and direction of the same kind of filter. The lookups and the filter treat a null or
 * deleted card as absent, while the sort sets aside only the null ones. VosCalcDeckFieldCost has
 * the card pool fill a list with a deck's cards and adds up the costs of those that stand on a
 * place of the field.
 */
#include "game/battle/vos_card_list.h"

#include <algorithm>

#include "game/battle/vos_card_param.h"
#include "game/battle/vos_user_data.h"

namespace {

bool Live(const VosCardParam* card) {
    return card != nullptr && !card->m_IsDeleted;
}

}  // namespace

VosCardListElement* VosCardList::GetElement(int32_t index) {
    // The range check comes before the cast to size_t, where a negative index would turn into a
    // huge one.
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_Elements[static_cast<size_t>(index)];
}

const VosCardListElement* VosCardList::GetElement(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_Elements[static_cast<size_t>(index)];
}

int32_t VosCardList::CountByName(const GxWString& name) const {
    return static_cast<int32_t>(std::count_if(m_Elements.begin(), m_Elements.end(), [&name](const auto& e) {
        return Live(e.m_pCard) && e.m_pCard->GetData().Name == name;
    }));
}

// Returns the first match in list order, so with several copies of a card the current sorting
// decides which one is found.
VosCardParam* VosCardList::FindByName(const GxWString& name) const {
    for (const VosCardListElement& e : m_Elements) {
        if (Live(e.m_pCard) && e.m_pCard->GetData().Name == name) return e.m_pCard;
    }
    return nullptr;
}

VosCardParam* VosCardList::FindByCardID(int32_t cardId) const {
    for (const VosCardListElement& e : m_Elements) {
        if (Live(e.m_pCard) && e.m_pCard->m_CardID == cardId) return e.m_pCard;
    }
    return nullptr;
}

void VosCardList::Add(VosCardParam* card) {
    VosCardListElement& element = m_Elements.emplace_back();
    element.m_pCard = card;
    // The id is copied once and does not follow the card later; VosFindCardElementByEntityID
    // compares the card's own id instead. A null card is accepted and makes an empty place.
    element.m_CardEntityID = card != nullptr ? card->m_CardEntityID : 0;
}

// Returns last when nothing matches, so compare the result with last before dereferencing it.
VosCardElementIt VosFindCardElementByEntityID(VosCardElementIt first, VosCardElementIt last,
                                              uint64_t entityId) {
    return std::find_if(first, last, [entityId](const VosCardListElement& e) {
        return Live(e.m_pCard) && e.m_pCard->m_CardEntityID == entityId;
    });
}

VosCardElementIt VosRemoveDeletedElements(VosCardElementIt first, VosCardElementIt last) {
    // Nothing is erased. With A, a deleted B and C the order becomes A, C, B and the result points
    // at B; the container keeps its size until the caller erases from there.
    return std::stable_partition(first, last, [](const VosCardListElement& e) { return Live(e.m_pCard); });
}

bool VosIsPlainGuardian(const VosCardParam& card) {
    return !card.m_IsLeader && card.GetCardType() == kVosCardGuardian;
}

void VosCardFilterAccept(const VosCardListElement& element, VosCardList& list, const VosCardFilter& filter) {
    const VosCardParam* card = element.m_pCard;
    if (!Live(card)) return;
    const DBVosCardRow& row = card->GetData();
    // The range check keeps the shift defined. A number outside 0..31 matches no mask, not even -1
    // with all its bits set.
    auto bit = [](int32_t mask, int32_t n) { return n >= 0 && n < 32 && (mask & (1 << n)) != 0; };
    // One matching element of the two is enough: with mask 4 (bit 2) a card of elements 2 and 4
    // passes, one of 1 and 4 does not.
    if (!bit(filter.m_ElementMask, row.ELM[0]) && !bit(filter.m_ElementMask, row.ELM[1])) return;
    if (filter.m_RequireFlag1 && !card->m_ReservedFlag1) return;
    if (filter.m_RequireFlag2 && !card->m_ReservedFlag2) return;
    if (filter.m_RequireNoFlag1 && card->m_ReservedFlag1) return;
    if (filter.m_RequireNoFlag2 && card->m_ReservedFlag2) return;
    // A leader answers to bit 0 whatever CardType its row holds.
    if (!bit(filter.m_KindMask, card->m_IsLeader ? 0 : row.CardType)) return;
    if (VosIsPlainGuardian(*card) && row.ShowName == filter.m_Name) return;
    // The cost compared is the one after reductions, and leaders pass whatever cost is asked for.
    if (!card->m_IsLeader && filter.m_Cost != -1 && card->GetEffectiveCost() != filter.m_Cost) return;
    if (filter.m_SellableOnly && row.SellMoney == 0) return;
    VosCardListElement& added = list.m_Elements.emplace_back(element);
    added.m_SortText = row.ShowName;
}

void VosSortCardList(VosCardList& list, const VosCardFilter& filter) {
    std::vector<VosCardListElement>& all = list.m_Elements;
    const bool sorted = filter.m_SortMode >= kVosSortCardID && filter.m_SortMode <= kVosSortHP;
    // An unknown sort mode leaves the list as it is, or merely reverses it when descending is
    // asked for.
    if (!sorted && !filter.m_Descending) return;
    // Elements without a card (the battle's lists hold the empty places of
    // the board) follow the cards, in their order.
    const auto first = all.begin();
    // The sort keys below dereference m_pCard, so null elements must be out of the range first.
    const auto last = std::stable_partition(first, all.end(),
                                            [](const VosCardListElement& e) { return e.m_pCard != nullptr; });
    auto sortBy = [first, last](auto key) {
        std::stable_sort(first, last, [&key](const auto& a, const auto& b) {
            const auto ka = key(*a.m_pCard);
            const auto kb = key(*b.m_pCard);
            // Equal keys fall back to the card id: cost 3 id 7, cost 2 id 9 and cost 3 id 5 come
            // out as ids 9, 5, 7.
            if (ka != kb) return ka < kb;
            return a.m_pCard->m_CardID < b.m_pCard->m_CardID;
        });
    };
    switch (filter.m_SortMode) {
        case kVosSortCardID:
            // A constant key makes every pair tie, which leaves the order to the card id.
            sortBy([](const VosCardParam&) { return 0; });
            break;
        case kVosSortElement:
            sortBy([](const VosCardParam& c) { return c.GetData().ELM[0]; });
            break;
        case kVosSortNewest:
            std::stable_sort(first, last, [](const auto& a, const auto& b) {
                return a.m_pCard->m_CardEntityID < b.m_pCard->m_CardEntityID;
            });
            std::reverse(first, last);
            break;
        case kVosSortCost:
            sortBy([](const VosCardParam& c) { return c.GetEffectiveCost(); });
            break;
        case kVosSortClass:
            sortBy([](const VosCardParam& c) { return c.GetData().Class; });
            break;
        case kVosSortLevel:
            sortBy([](const VosCardParam& c) { return c.m_LV; });
            // The reversal flips the tie-break as well: within one level the higher card id comes
            // first.
            std::reverse(first, last);
            break;
        case kVosSortHP:
            sortBy([](const VosCardParam& c) { return c.GetHP(); });
            break;
        default:
            break;
    }
    // For the newest and level modes this undoes their own reversal and gives ascending order. The
    // empty places stay at the end because the range stops at last.
    if (filter.m_Descending) std::reverse(first, last);
}

int32_t VosCalcDeckFieldCost(int32_t skippedSlot, int32_t deckIndex, const VosCardParam* extraCard,
                             bool playerDeck) {
    VosCardFilter filter;
    filter.m_KindMask = 2;
    VosCardList list;
    VosCardPool& pool = *VosGetUserData().m_CardPool;
    if (playerDeck) {
        pool.QueryDeckCards(list, filter, deckIndex);
    } else {
        // This query takes no deck index, yet deckIndex still picks the entry read in the loop
        // below, so the caller must pass the enemy's entry here.
        pool.QueryEnemyDeckCards(list, filter);
    }
    int32_t total = extraCard != nullptr ? extraCard->GetEffectiveCost() : 0;
    for (const VosCardListElement& e : list.m_Elements) {
        const int32_t slot = e.m_pCard->GetDeckEntry(deckIndex).m_FieldSet;
        // A card on no place (-1) binds nothing. To try a replacement, skip the place it would
        // take: with costs 3 on place 0 and 2 on place 1, skipping 0 and adding a card of cost 4
        // gives 4 + 2 = 6.
        if (slot == -1 || (skippedSlot != -1 && slot == skippedSlot)) continue;
        total += e.m_pCard->GetEffectiveCost();
    }
    return total;
}
