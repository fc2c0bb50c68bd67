// VosTaskUIDuelFieldPanelFx: the deck editor's field (UI type 1005): the
// leader's slot and the six guardian-deck slots of the edited deck (deck entry
// 11), each a mini card, a drop target for dragged cards (events 7, 4 and 8
// with the slot as value), the placement rules with the mana-cost limit of the
// front row, and the fills that show where a dragged card may go.
// Slot 0 is the leader, slot s (1-6) guardian-deck position s - 1; positions
// 0-2 are the front row. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/math_vector.h"
#include "ui/ui_panel.h"

class VosCardParam;
class VosTaskManaGauge;
class VosTaskUIMiniCardIs;
class GxTaskUIBase;

class VosTaskUIDuelFieldPanelFx : public GxTaskUIPanelFx {
public:
    static constexpr int32_t kUIType = 1005;
    static constexpr int32_t kSlots = 7;
    // The dragged card's box, its corner at the pointer.
    static constexpr float kBoxWidth = 88.0f;
    static constexpr float kBoxHeight = 124.0f;
    static constexpr float kPulseStep = 0.015f;
    static constexpr uint32_t kEmptySlotFill = 0x7FFF0000u;
    static constexpr uint32_t kFillBlend = 3;

    VosTaskUIDuelFieldPanelFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                              int32_t localIndex);
    ~VosTaskUIDuelFieldPanelFx() override;

    // The panel's update, the leave of slots no longer under the box (event 8),
    // the frame count and the pulse.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Still but for input as a panel: the pulse shows only while the deck
    // editor draws a carried card's places, which keeps the loop awake.
    int64_t GetNextWake(int64_t frameUs) const override;
    // The slept steps' frame counts and pulse, as the awake loop would have stepped them.
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    // The panel, then the empty slots filled red while no guardian stands in
    // the front row (else only an empty leader slot).
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // Event 7 for each slot the box overlaps.
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    // Event 4 for each slot the box overlaps.
    int32_t OnMouseLeftUp(const GxVector2& pos, uint32_t keys) override;

    // Slot indices outside 0-6 are refused with a message by each of these.
    // The rectangle on the logical screen; the slot's card is placed there.
    void SetSlotRect(int32_t slot, const GxFRect& rect);
    void RefreshFromDeck();
    void ClearSlots();
    bool CanPlaceCard(int32_t slot, const VosCardParam* card) const;
    bool SetSlotCard(int32_t slot, VosCardParam* card);
    // The first free guardian-deck position the card may take; -1 when none.
    int32_t FindFreeGuardianSlot(const VosCardParam* card) const;
    // White where the card may go (pulsing), red where not; its own slot left out.
    void DrawPlaceHighlights(const VosCardParam* card);

    VosTaskUIMiniCardIs* GetSlotCard(int32_t slot) const;
    const GxFRect& GetSlotRect(int32_t slot) const;
    int32_t GetSlotHover(int32_t slot) const;

    GxTaskUIBase* m_pLargeCard = nullptr;      // set by the deck editor; not owned
    VosTaskManaGauge* m_pManaGauge = nullptr;  // its maximum is the front row's cost limit
    bool m_IsFrontRowUsed = false;
    float m_Pulse = 0.0f;
    bool m_IsPulseFalling = false;
    int32_t m_FrameCount = 0;

private:
    void StepPulse();
    bool CheckSlot(int32_t slot, const GxWChar* method) const;
    bool BoxOverlaps(int32_t slot, const GxVector2& pointer) const;
    // Raises the event for every slot under the box; 1 when one was consumed.
    int32_t RaiseSlotEvents(int32_t code, const GxVector2& pointer, bool markHover);
    void RaiseSlotEvent(int32_t code, int32_t slot, const GxVector2& pointer);
    int32_t CostLimit() const;

    std::array<int32_t, kSlots> m_SlotHover{};
    std::array<GxFRect, kSlots> m_SlotRects{};
    std::array<VosTaskUIMiniCardIs*, kSlots> m_SlotCards{};
};
