// A side's guardian deck in the battle:
//   VosTaskUIGuardianDeckPanelFx - the free-texture panel (UI type 1006) with
//                                  six mini cards, one per guardian-deck
//                                  position: filled from the battle deck, marked
//                                  (clickable, covered while on the field,
//                                  blinking while it may be revived), a hovered
//                                  card lifted to the front, clicks reported
//                                  with the slot; dead guardians and free field
//                                  slots found for the rules
//   VosBitMask64                 - the tutorial's 64-bit allowed-action mask
// The slots are the mini cards themselves (vos_mini_card_base.h): the rules
// read and mark the same cards the screen draws. The library that draws them
// installs its mini card class (VosSetMiniCardCreator); the panel's own
// drawing is the plain panel's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/battle/vos_mini_card_base.h"
#include "ui/ui_panel.h"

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

class VosTaskUIGuardianDeckPanelFx : public GxTaskUIPanelFx {
public:
    static constexpr int32_t kUIType = 1006;
    static constexpr const GxWChar* kSlotName = u"vos_guardiandeck_card";

    VosTaskUIGuardianDeckPanelFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                 int32_t localIndex);
    VosTaskUIGuardianDeckPanelFx(GxTaskFolder* parent, const GxWChar* localName, int32_t localIndex)
        : VosTaskUIGuardianDeckPanelFx(parent, nullptr, localName, localIndex) {}
    ~VosTaskUIGuardianDeckPanelFx() override;

    // The panel's update, then every slot not under the pointer back at its rest order.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // A slot's click: event 1 with the inspected slot + 1 (1 when none is).
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // A slot entered: it comes to the front; the others, and it when covered, lose the hover.
    int32_t OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // Fills the slots from the side's battle deck; nothing without a scene.
    void SetupFromBattleDeck(int32_t side, SeqVosBattle* battle);
    // Marks which slots may be chosen; returns the scene it asked.
    SeqVosBattle* RefreshSlotMarks();
    // A slot's place in the panel; (0, 0, 0) with a message outside 0-5.
    static GxVector3 GetSlotPos(int32_t slot, int32_t side);
    // The first guardian that shows no hit points left and may revive.
    VosTaskUIMiniCardBase* FindDeadGuardianSlot() const;
    // The free guardian field slots (0-2) of the acting side, in order.
    void GetEnableSummonField(std::vector<int32_t>* result, int32_t slot) const;
    // Null outside 0-5.
    VosTaskUIMiniCardBase* GetSlot(int32_t index) const;

    void SetBattle(SeqVosBattle* battle) { m_pBattle = battle; }

    std::array<VosTaskUIMiniCardBase*, kVosGuardianDeckSlots> m_Slots{};
    std::array<float, kVosGuardianDeckSlots> m_RestOrderZ{};
    float m_FrontOrderZ = 13000.0f;
    bool m_IsReviveSelect = false;

private:
    // The scene set by the battle, else the task "SeqVosBattle".
    SeqVosBattle* FindBattle() const;
    // A slot's index, or -1 for a sender that is none of them (reported once).
    int32_t SlotOfSender(const GxTaskUIBase* sender);

    SeqVosBattle* m_pBattle = nullptr;
    bool m_IsStrangerReported = false;
};
