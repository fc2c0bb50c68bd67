/*
 * Fills six mini cards from one side's guardian deck, marks which of them may be chosen and turns
 * their clicks into events of the panel. SetupFromBattleDeck keeps the scene, places the cards and
 * ends in RefreshSlotMarks; no other method here refreshes the marks, so a change of field, revive
 * or tutorial state shows only after another call. Hovering lifts a card to m_FrontOrderZ, and
 * Update drops it back to the order that set-up stored in m_RestOrderZ. The rule queries read the
 * same cards and the scene that FindBattle supplies.
 */
#include "game/battle/vos_guardian_deck_panel.h"

#include "core/task_manage.h"
#include "core/ui_event.h"
#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"

// Bit n lives in word n / 32 at position n % 32, the layout Test reads: n = 37 is bit 5 of the
// second word. A number outside 0-63 changes nothing.
void VosBitMask64::Set(int32_t n, bool on) {
    if (n < 0 || n >= 64) return;
    const uint32_t bit = 1u << (n % 32);
    if (on) {
        m_Words[n / 32] |= bit;
    } else {
        m_Words[n / 32] &= ~bit;
    }
}

VosTaskUIGuardianDeckPanelFx::VosTaskUIGuardianDeckPanelFx(GxTaskFolder* parent, const GxWChar* taskName,
                                                           const GxWChar* localName, int32_t localIndex)
    : GxTaskUIPanelFx(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
    SetAcceptUIEventFlag(true);
    SetInstantUIEventFlag(true);
    m_EventBlockFlag = false;
    for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) {
        // The local name and index given here are what SlotOfSender checks to tell which slot sent
        // an event, so the index must match the position in m_Slots.
        VosTaskUIMiniCardBase* slot = VosCreateMiniCard(this, kSlotName, i);
        slot->m_IsBattlePanel = true;
        slot->m_IsBack = true;
        m_Slots[i] = slot;
    }
}

VosTaskUIGuardianDeckPanelFx::~VosTaskUIGuardianDeckPanelFx() = default;

// The stored scene wins. Without one the task manager is searched on each call, and the result is
// not kept because the method is const; null when neither has a scene.
SeqVosBattle* VosTaskUIGuardianDeckPanelFx::FindBattle() const {
    if (m_pBattle != nullptr) return m_pBattle;
    const GxTaskManage* manager = GetTaskManage();
    return manager != nullptr ? dynamic_cast<SeqVosBattle*>(manager->FindTaskByName(u"SeqVosBattle"))
                              : nullptr;
}

GxVector3 VosTaskUIGuardianDeckPanelFx::GetSlotPos(int32_t slot, int32_t side) {
    static constexpr float kPos[kVosGuardianDeckSlots][2] = {{12, 71}, {106, 71}, {200, 71},
                                                             {25, 16}, {119, 16}, {213, 16}};
    if (slot < 0 || slot >= kVosGuardianDeckSlots) {
        GxPrintError(u"%s/%s (%d)\n", u"VosTaskUIGuardianDeckPanelFx::GetSlotPos",
                     u"スロット番号が範囲外です", slot);
        return GxVector3();
    }
    GxVector3 pos(kPos[slot][0], kPos[slot][1], 0.0f);
    // The enemy's panel is mirrored.
    if (side == 1) pos.x += slot < 3 ? 13.0f : -13.0f;
    return pos;
}

// Without a scene the slots keep what they showed before.
void VosTaskUIGuardianDeckPanelFx::SetupFromBattleDeck(int32_t side, SeqVosBattle* battle) {
    if (battle == nullptr) return;
    m_pBattle = battle;
    // The same index must serve the query and each GetDeckEntry below, as a card keeps a separate
    // entry per deck.
    const int32_t deck = side == 1 ? kVosEnemyDeck : battle->m_DeckIndex;
    VosCardList list;
    VosCardFilter filter;
    filter.m_KindMask = 2;
    VosCardPool& pool = *VosGetUserData().m_CardPool;
    if (side == 1) {
        pool.QueryEnemyDeckCards(list, filter);
    } else {
        pool.QueryDeckCards(list, filter, deck);
    }
    // Bad deck data shows as far as it goes and is told once per set-up, never per frame.
    if (list.m_Elements.empty())
        GxPrintSlightError(u"Warning/%s/%s (%s)\n", u"VosTaskUIGuardianDeckPanelFx::SetupFromBattleDeck",
                           u"ガーディアンデッキにカードがありません", GetDebugName());
    // This pass only reports. A card with a position outside 0-5 matches no slot in the loop below
    // and so is not shown.
    for (const VosCardListElement& e : list.m_Elements) {
        const int32_t g = e.m_pCard->GetDeckEntry(deck).m_GuardianDeckIndex;
        if (g < 0 || g >= kVosGuardianDeckSlots) {
            GxPrintSlightError(u"Warning/%s/%s (%s: %d)\n",
                               u"VosTaskUIGuardianDeckPanelFx::SetupFromBattleDeck",
                               u"ガーディアンデッキ番号が範囲外です", e.m_pCard->GetData().Name, g);
        }
    }
    const float z = GetOrderZ();
    for (int32_t c = 0; c < kVosGuardianDeckSlots; ++c) {
        VosTaskUIMiniCardBase& slot = *m_Slots[c];
        VosCardParam* card = nullptr;
        // When two cards claim one position, the first in the list gets the slot. A position
        // nobody claims gets a null card.
        for (const VosCardListElement& e : list.m_Elements) {
            if (e.m_pCard->GetDeckEntry(deck).m_GuardianDeckIndex == c) {
                card = e.m_pCard;
                break;
            }
        }
        slot.SetCard(card);
        // RefreshSlotMarks skips empty slots, so for them this value stays; for filled ones it is
        // decided again at the end.
        slot.m_IsClickable = true;
        slot.SetPos(GetSlotPos(c, side));
        // Each slot lies one step above the one before, all above the panel: with the panel at 100
        // the slots rest at 101 to 106.
        m_RestOrderZ[c] = z + static_cast<float>(c) + 1.0f;
        slot.SetOrderZ(m_RestOrderZ[c]);
        slot.SetEventListener(this);
    }
    // Must be cleared before the refresh, which chooses its rules by this flag.
    m_IsReviveSelect = false;
    RefreshSlotMarks();
}

// Works out each filled slot's marks afresh from its card, then lets the tutorial override them,
// so the order of the two parts matters.
SeqVosBattle* VosTaskUIGuardianDeckPanelFx::RefreshSlotMarks() {
    SeqVosBattle* battle = FindBattle();
    for (VosTaskUIMiniCardBase* slot : m_Slots) {
        const VosCardParam* card = slot->GetCard();
        if (card == nullptr) continue;
        slot->m_IsCovered = false;
        slot->m_IsBlink = false;
        const int32_t deck =
            card->m_IsPlayerCard ? (battle != nullptr ? battle->m_DeckIndex : 0) : kVosEnemyDeck;
        const bool onField = card->GetDeckEntry(deck).m_FieldSet != -1;
        const bool barred = card->IsConditionActive(kVosCondPreventRevive);
        // The two modes split the cards by revive count: while reviving, only a count above 0
        // qualifies, otherwise only 0 or less. Both refuse a card on the field or under the
        // condition that prevents reviving, and only being on the field covers it.
        if (m_IsReviveSelect) {
            if (card->m_ReviveCount > 0 && !onField && !barred) {
                slot->m_IsClickable = true;
                slot->m_IsBlink = true;
            } else {
                slot->m_IsClickable = false;
                slot->m_IsCovered = onField;
            }
        } else if (!onField && card->m_ReviveCount <= 0 && !barred) {
            slot->m_IsClickable = true;
        } else {
            slot->m_IsClickable = false;
            slot->m_IsCovered = onField;
        }
    }
    if (battle != nullptr && battle->m_IsTutorial) {
        const VosBitMask64& mask = battle->m_TutorialMask;
        // Without bit 13 every filled slot is locked, whatever was decided above.
        if (!mask.Test(13)) {
            for (VosTaskUIMiniCardBase* slot : m_Slots) {
                if (slot->GetCard() != nullptr) slot->m_IsClickable = false;
            }
        } else if (mask.Test(4)) {
            for (VosTaskUIMiniCardBase* slot : m_Slots) {
                if (slot->GetCard() == nullptr) continue;
                slot->m_IsClickable = false;
                slot->m_IsBlink = false;
            }
            m_Slots[5]->m_IsClickable = true;
            m_Slots[5]->m_IsBlink = true;
        }
    }
    return battle;
}

// Goes by slot order, so the lowest index wins. Spells, traps and cards barred from reviving are
// passed over; null when no card is left.
VosTaskUIMiniCardBase* VosTaskUIGuardianDeckPanelFx::FindDeadGuardianSlot() const {
    for (VosTaskUIMiniCardBase* slot : m_Slots) {
        const VosCardParam* card = slot->GetCard();
        if (card == nullptr || card->IsConditionActive(kVosCondPreventRevive)) continue;
        if (!card->IsSpellOrTrap() && card->ShowsNoHP()) return slot;
    }
    return nullptr;
}

// Both error exits come before the clear and leave the caller's list as it was. Past them the old
// content is gone, even when no scene is found and the list stays empty.
void VosTaskUIGuardianDeckPanelFx::GetEnableSummonField(std::vector<int32_t>* result, int32_t slot) const {
    if (result == nullptr) {
        GxPrintError(u"%s/%s", u"VosTaskUIGuardianDeckPanelFx::GetEnableSummonField",
                     u"resultListがNULLです");
        return;
    }
    if (slot < 0 || slot >= kVosGuardianDeckSlots) {
        GxPrintError(u"%s/%s (%d)\n", u"VosTaskUIGuardianDeckPanelFx::GetEnableSummonField",
                     u"スロット番号が範囲外です", slot);
        return;
    }
    result->clear();
    result->reserve(4);
    const SeqVosBattle* battle = FindBattle();
    if (battle == nullptr) return;
    // Any side other than 0 counts as 1.
    const int32_t side = battle->m_CurrentSide != 0 ? 1 : 0;
    for (int32_t e = 1; e <= 3; ++e) {
        // A field place is free when its task exists but holds no card; a place without a task is
        // not offered.
        const VosTaskBattleCard* task = battle->GetBattleCardTask(e, side);
        if (task != nullptr && task->m_pCardParam == nullptr) result->push_back(task->m_SlotIndex);
    }
}

VosTaskUIMiniCardBase* VosTaskUIGuardianDeckPanelFx::GetSlot(int32_t index) const {
    if (index < 0 || index >= kVosGuardianDeckSlots) return nullptr;
    return m_Slots[index];
}

int32_t VosTaskUIGuardianDeckPanelFx::SlotOfSender(const GxTaskUIBase* sender) {
    if (sender != nullptr && sender->GetTaskLocalName() == kSlotName) {
        const int32_t index = sender->GetTaskLocalIndex();
        if (index >= 0 && index < kVosGuardianDeckSlots) return index;
    }
    // The flag is not reset here, so a stray sender is logged once per panel instead of on every
    // event.
    if (!m_IsStrangerReported) {
        m_IsStrangerReported = true;
        GxPrintSlightError(u"Warning/%s/%s (%s)\n", u"VosTaskUIGuardianDeckPanelFx",
                           u"不明な送信元のイベントです",
                           sender != nullptr ? sender->GetDebugName() : GxWString(u"null"));
    }
    return -1;
}

int32_t VosTaskUIGuardianDeckPanelFx::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (SlotOfSender(sender) < 0) return 0;
    // The sender only proves that the click came from a slot; the number reported is that of the
    // first filled slot under the pointer. With slot 3 inspected the event carries 4, so a
    // receiver subtracts 1.
    int32_t inspected = 0;
    for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) {
        if (m_Slots[i]->GetCard() != nullptr && m_Slots[i]->IsInspecting()) {
            inspected = i;
            break;
        }
    }
    m_EventState = kUIEventLButtonDown;
    if (CanRaiseEvents(kUIEventLButtonDown)) {
        GxUIEvent event;
        event.Init(this, kUIEventLButtonDown, inspected + 1);
        DeliverEvent(&event);
    }
    return 1;
}

int32_t VosTaskUIGuardianDeckPanelFx::OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    const int32_t hovered = SlotOfSender(sender);
    // An empty slot is not lifted and leaves the other slots' hover alone.
    if (hovered < 0 || m_Slots[hovered]->GetCard() == nullptr) return 0;
    VosTaskUIMiniCardBase& slot = *m_Slots[hovered];
    slot.SetOrderZ(m_FrontOrderZ);
    // A covered guardian cannot stay hovered.
    for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) {
        if (i != hovered || slot.m_IsCovered) m_Slots[i]->ResetHoverState();
    }
    return 1;
}

int32_t VosTaskUIGuardianDeckPanelFx::Update(int32_t step, int64_t elapsed) {
    GxTaskUIPanelFx::Update(step, elapsed);
    for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) {
        // Polling here replaces a leave event: a lifted card returns to its rest order on the
        // first update that finds it no longer inspected.
        if (!m_Slots[i]->IsInspecting()) m_Slots[i]->SetOrderZ(m_RestOrderZ[i]);
    }
    return 0;
}
