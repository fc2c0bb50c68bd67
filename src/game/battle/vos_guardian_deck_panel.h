// A side's guardian deck in the battle, as the rules use it:
//   VosTaskUIGuardianDeckSlot    - one of the six slots: the guardian at that
//                                  guardian-deck position and its marks
//                                  (clickable, covered while on the field,
//                                  blinking while it may be revived)
//   VosTaskUIGuardianDeckPanelFx - the six slots of one side: filled from the
//                                  battle deck, marks refreshed, dead guardians
//                                  and free field slots found
//   VosBitMask64                 - the tutorial's 64-bit allowed-action mask
// Drawing, hover order and clicks come with the battle's view.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/task_actor.h"

class SeqVosBattle;
class VosCardParam;

constexpr int32_t kVosGuardianDeckSlots = 6;

struct VosBitMask64 {
    uint32_t m_Words[2] = {0, 0};  // low word first

    bool Test(int32_t n) const {
        if (n < 0 || n >= 64) return false;
        return ((m_Words[n / 32] >> (n % 32)) & 1u) != 0;
    }
    void Set(int32_t n, bool on);
    void Clear() { m_Words[0] = m_Words[1] = 0; }
};

class VosTaskUIGuardianDeckSlot : public GxTaskActor {
public:
    VosTaskUIGuardianDeckSlot(GxTaskBase* parent, int32_t localIndex);

    void SetCard(VosCardParam* card) { m_pCard = card; }
    VosCardParam* GetCard() const { return m_pCard; }

    bool m_IsClickable = false;
    bool m_IsCovered = false;  // the guardian stands on the field
    bool m_IsBlink = false;    // it may be chosen to revive
    bool m_IsInspected = false;
    float m_RestOrderZ = 0.0f;

private:
    VosCardParam* m_pCard = nullptr;  // not owned
};

class VosTaskUIGuardianDeckPanelFx : public GxTaskActor {
public:
    VosTaskUIGuardianDeckPanelFx(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex);

    // Fills the slots from the side's battle deck; nothing without a scene.
    void SetupFromBattleDeck(int32_t side, SeqVosBattle* battle);
    // Marks which slots may be chosen; returns the scene it asked.
    SeqVosBattle* RefreshSlotMarks();
    static GxVector3 GetSlotPos(int32_t slot, int32_t side);
    // The first guardian that shows no hit points left and may revive.
    VosTaskUIGuardianDeckSlot* FindDeadGuardianSlot() const;
    // The free guardian field slots (0-2) of the acting side, in order.
    void GetEnableSummonField(std::vector<int32_t>* result, int32_t slot) const;
    VosTaskUIGuardianDeckSlot* GetSlot(int32_t index) const;

    void SetBattle(SeqVosBattle* battle) { m_pBattle = battle; }

    std::array<VosTaskUIGuardianDeckSlot*, kVosGuardianDeckSlots> m_Slots{};
    float m_FrontOrderZ = 13000.0f;
    bool m_IsReviveSelect = false;

private:
    SeqVosBattle* m_pBattle = nullptr;
};
