// What the battle's rules read of the player's and the duel AI's choices:
//   VosBattleSelection - the six selection slots of the card and target
//                        input (0 the acting card, 1 its target, 2 the
//                        double-attack partner, 3 the trap to use, 4 the
//                        card to sacrifice, 5 the card the camera turned to)
//                        and the card under the pointer
//   VosDuelDecision    - a side's duel-AI decision record, with the action codes
// The input manager and the duel AI fill these; the battle scene owns them, so
// there is one context for rules, input and AI.
#pragma once

#include <array>
#include <cstdint>

class VosTaskBattleCard;
class VosCardParam;

constexpr int32_t kVosSelectSlots = 6;

struct VosBattleSelection {
    std::array<VosTaskBattleCard*, kVosSelectSlots> m_Slots{};
    VosTaskBattleCard* m_pHoverCard = nullptr;

    // The task in a slot; null outside 0-5.
    VosTaskBattleCard* FindSelectTask(int32_t slot) const;
    // The same, reporting an empty slot.
    VosTaskBattleCard* GetSelectTask(int32_t slot) const;
    // The card of the task in a slot, or null.
    VosCardParam* FindSelectCard(int32_t slot) const;
    void SetSelectTask(int32_t slot, VosTaskBattleCard* task);
    void Clear() {
        m_Slots.fill(nullptr);
        m_pHoverCard = nullptr;
    }
};

// Duel-AI action codes the rules read.
enum VosAIAction : int32_t {
    kVosAIActionNone = -1,
    kVosAIActionUseSpecial = 0,
    kVosAIActionMoveGuardian = 5,
    kVosAIActionUseTrap = 9,
    kVosAIActionSelDoubleAttack = 10,
    kVosAIActionSelSacrifice = 11,
};

struct VosDuelDecision {
    int32_t m_AIRowIndex = 0;  // the DBVosDuelAI row
    int32_t m_MainAction = kVosAIActionNone;
    int32_t m_FollowUpAction = kVosAIActionNone;
    int32_t m_WaitCount = 0;  // frames since the AI last acted
};
