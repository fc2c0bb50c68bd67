#include "game/battle/vos_guardian_deck_panel.h"

#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"

void VosBitMask64::Set(int32_t n, bool on) {
    if (n < 0 || n >= 64) return;
    const uint32_t bit = 1u << (n % 32);
    if (on) {
        m_Words[n / 32] |= bit;
    } else {
        m_Words[n / 32] &= ~bit;
    }
}

VosTaskUIGuardianDeckSlot::VosTaskUIGuardianDeckSlot(GxTaskBase* parent, int32_t localIndex)
    : GxTaskActor(parent, nullptr, u"vos_guardiandeck_card", localIndex) {}

VosTaskUIGuardianDeckPanelFx::VosTaskUIGuardianDeckPanelFx(GxTaskBase* parent, const GxWChar* localName,
                                                           int32_t localIndex)
    : GxTaskActor(parent, nullptr, localName, localIndex) {
    SetAcceptUIEventFlag(true);
    SetInstantUIEventFlag(true);
    for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) m_Slots[i] = new VosTaskUIGuardianDeckSlot(this, i);
}

GxVector3 VosTaskUIGuardianDeckPanelFx::GetSlotPos(int32_t slot, int32_t side) {
    static constexpr float kPos[kVosGuardianDeckSlots][2] = {{12, 71}, {106, 71}, {200, 71},
                                                             {25, 16}, {119, 16}, {213, 16}};
    if (slot < 0 || slot >= kVosGuardianDeckSlots) return GxVector3();
    GxVector3 pos(kPos[slot][0], kPos[slot][1], 0.0f);
    // The enemy's panel is mirrored.
    if (side == 1) pos.x += slot < 3 ? 13.0f : -13.0f;
    return pos;
}

void VosTaskUIGuardianDeckPanelFx::SetupFromBattleDeck(int32_t side, SeqVosBattle* battle) {
    if (battle == nullptr) return;
    m_pBattle = battle;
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
    for (int32_t c = 0; c < kVosGuardianDeckSlots; ++c) {
        VosTaskUIGuardianDeckSlot& slot = *m_Slots[c];
        slot.SetCard(nullptr);
        for (const VosCardListElement& e : list.m_Elements) {
            if (e.m_pCard->GetDeckEntry(deck).m_GuardianDeckIndex == c) {
                slot.SetCard(e.m_pCard);
                break;
            }
        }
        slot.m_IsClickable = true;
        slot.SetPos(GetSlotPos(c, side));
        slot.m_RestOrderZ = GetOrderZ() + static_cast<float>(c) + 1.0f;
        slot.SetOrderZ(slot.m_RestOrderZ);
    }
    m_IsReviveSelect = false;
    RefreshSlotMarks();
}

SeqVosBattle* VosTaskUIGuardianDeckPanelFx::RefreshSlotMarks() {
    SeqVosBattle* battle = m_pBattle;
    for (VosTaskUIGuardianDeckSlot* slot : m_Slots) {
        const VosCardParam* card = slot->GetCard();
        if (card == nullptr) continue;
        slot->m_IsCovered = false;
        slot->m_IsBlink = false;
        const int32_t deck =
            card->m_IsPlayerCard ? (battle != nullptr ? battle->m_DeckIndex : 0) : kVosEnemyDeck;
        const bool onField = card->GetDeckEntry(deck).m_FieldSet != -1;
        const bool barred = card->IsConditionActive(kVosCondPreventRevive);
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
        if (!mask.Test(13)) {
            for (VosTaskUIGuardianDeckSlot* slot : m_Slots) {
                if (slot->GetCard() != nullptr) slot->m_IsClickable = false;
            }
        } else if (mask.Test(4)) {
            for (VosTaskUIGuardianDeckSlot* slot : m_Slots) {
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

VosTaskUIGuardianDeckSlot* VosTaskUIGuardianDeckPanelFx::FindDeadGuardianSlot() const {
    for (VosTaskUIGuardianDeckSlot* slot : m_Slots) {
        const VosCardParam* card = slot->GetCard();
        if (card == nullptr || card->IsConditionActive(kVosCondPreventRevive)) continue;
        if (!card->IsSpellOrTrap() && card->ShowsNoHP()) return slot;
    }
    return nullptr;
}

void VosTaskUIGuardianDeckPanelFx::GetEnableSummonField(std::vector<int32_t>* result, int32_t slot) const {
    if (result == nullptr) {
        GxPrintError(u"%s/%s", u"VosTaskUIGuardianDeckPanelFx::GetEnableSummonField",
                     u"resultListがNULLです");
        return;
    }
    if (slot < 0 || slot >= kVosGuardianDeckSlots) return;
    result->clear();
    result->reserve(4);
    if (m_pBattle == nullptr) return;
    const int32_t side = m_pBattle->m_CurrentSide != 0 ? 1 : 0;
    for (int32_t e = 1; e <= 3; ++e) {
        const VosTaskBattleCard* task = m_pBattle->GetBattleCardTask(e, side);
        if (task != nullptr && task->m_pCardParam == nullptr) result->push_back(task->m_SlotIndex);
    }
}

VosTaskUIGuardianDeckSlot* VosTaskUIGuardianDeckPanelFx::GetSlot(int32_t index) const {
    if (index < 0 || index >= kVosGuardianDeckSlots) return nullptr;
    return m_Slots[index];
}
