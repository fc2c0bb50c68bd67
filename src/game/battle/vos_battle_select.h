// The six selection slots of the card and target input, as the battle's rules
// read them:
//   VosBattleSelection - 0 the acting card, 1 its target, 2 the double-attack
//                        partner, 3 the trap to use, 4 the card to sacrifice,
//                        5 the card the camera turned to; and the card under
//                        the pointer
// The input manager and the duel AI fill these; the battle scene owns them, so
// there is one context for rules, input and AI.
#pragma once

#include <array>
#include <cstdint>

class VosTaskBattleCard;
class VosCardParam;

constexpr int32_t kVosSelectSlots = 6;

struct VosBattleSelection {
    std::array<VosTaskBattleCard*, kVosSelectSlots> m_SelectCard{};
    VosTaskBattleCard* m_pHoverCard = nullptr;
    // Bit n: empty slot n has been reported.
    mutable uint32_t m_ReportedEmpty = 0;

    // The task in a slot; null outside 0-5.
    VosTaskBattleCard* FindSelectTask(int32_t slot) const;
    // The same, reporting an empty slot once: asked again before a card fills
    // it, it stays quiet (the card-info tip asks every frame).
    VosTaskBattleCard* FindSelectCard(int32_t slot) const;
    // The card of the task in a slot, or null.
    VosCardParam* FindSelectCardParam(int32_t slot) const;
    // True for an empty slot or an actor without a card; false for a spell or
    // trap; otherwise whether the card has no hit points left.
    bool IsSelectCardDown(int32_t slot) const;
    void SetSelectTask(int32_t slot, VosTaskBattleCard* task);
    // The developer's damage: a guardian's or leader's damage becomes that
    // share of its maximum hit points; a spell, a trap or no card is left alone.
    static void SetCardDamageRatio(const VosTaskBattleCard* task, float ratio);
    void SetHoverCardDamageRatio(float ratio) const { SetCardDamageRatio(m_pHoverCard, ratio); }
    void Clear() {
        m_SelectCard.fill(nullptr);
        m_pHoverCard = nullptr;
    }
};
