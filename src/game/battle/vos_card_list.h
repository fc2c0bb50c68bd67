// Lists of cards and what fills them:
//   VosCardListElement   - one card of a list, by pointer and entity id
//   VosCardList          - a list; it never owns its cards
//   VosCardFilter        - kind, element, cost, name and flag tests, sort mode
//   VosCardFilterAccept  - appends an element that passes a filter
//   VosSortCardList      - the seven sort modes
//   VosCalcDeckFieldCost - the mana the guardians on a deck's field bind
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sys/wide_string.h"

class VosCardParam;
class VosTaskBattleCard;
class VosTaskUIMiniCardBase;

struct VosCardListElement {
    virtual ~VosCardListElement() = default;

    GxWString m_SortText;  // the show name once a filter admitted the card
    uint64_t m_CardEntityID = 0;
    VosCardParam* m_pCard = nullptr;
};

class VosCardList {
public:
    explicit VosCardList(size_t reserve = 100) { m_Elements.reserve(reserve); }
    virtual ~VosCardList() = default;

    int32_t GetCount() const { return static_cast<int32_t>(m_Elements.size()); }
    // Null outside 0..count - 1.
    VosCardListElement* GetElement(int32_t index);
    const VosCardListElement* GetElement(int32_t index) const;
    // Cards not deleted whose row Name is `name`.
    int32_t CountByName(const GxWString& name) const;
    VosCardParam* FindByName(const GxWString& name) const;
    VosCardParam* FindByCardID(int32_t cardId) const;
    void Add(VosCardParam* card);
    // The task's card under its show name; a task without a card gives its
    // local name, entity id 0 and no card.
    void AddBattleCard(const VosTaskBattleCard* task);
    // The card a guardian-deck slot holds; nothing for an empty slot.
    void AddSlotCard(const VosTaskUIMiniCardBase* slot);
    void Clear() { m_Elements.clear(); }

    std::vector<VosCardListElement> m_Elements;
};

using VosCardElementIt = std::vector<VosCardListElement>::iterator;
VosCardElementIt VosFindCardElementByEntityID(VosCardElementIt first, VosCardElementIt last,
                                              uint64_t entityId);
// Moves the elements whose card is not deleted to the front, in order; returns the new end.
VosCardElementIt VosRemoveDeletedElements(VosCardElementIt first, VosCardElementIt last);

enum VosCardSortMode : int32_t {
    kVosSortCardID = 0,
    kVosSortElement = 1,
    kVosSortNewest = 2,
    kVosSortCost = 3,
    kVosSortClass = 4,
    kVosSortLevel = 5,  // highest first
    kVosSortHP = 6,
};

struct VosCardFilter {
    int32_t m_SortMode = kVosSortLevel;
    bool m_Descending = false;  // reverses the sorted list once more
    int32_t m_KindMask = -1;    // bit 0 leaders, bit CardType the others
    int32_t m_ElementMask = -1;
    int32_t m_Cost = -1;  // -1: any
    GxWString m_Name;     // plain guardians of this show name are refused
    bool m_RequireFlag1 = false;
    bool m_RequireFlag2 = false;
    bool m_RequireNoFlag1 = false;
    bool m_RequireNoFlag2 = false;
    bool m_SellableOnly = false;
};

// Not a leader, and a guardian.
bool VosIsPlainGuardian(const VosCardParam& card);
void VosCardFilterAccept(const VosCardListElement& element, VosCardList& list, const VosCardFilter& filter);
// A stable sort: cards that compare equal keep their list order.
void VosSortCardList(VosCardList& list, const VosCardFilter& filter);
// extraCard may be null; skippedSlot -1 skips none.
int32_t VosCalcDeckFieldCost(int32_t skippedSlot, int32_t deckIndex, const VosCardParam* extraCard,
                             bool playerDeck);
