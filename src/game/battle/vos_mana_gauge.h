// VosTaskManaGauge: a side's mana as the battle rules count it - the upkeep of
// the guardians on the field (paid and unpaid), the free mana and the row's
// size - and the delayed change the mana staging leaves for it to apply.
// It draws its own icon row, one icon per slot of the maximum, so the battle
// and the deck screens show it alike.
#pragma once

#include <cstdint>

#include "core/task_base.h"

class VosTaskManaGauge : public GxTaskBase {
public:
    VosTaskManaGauge(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex);

    // Applies a pending change once its delay has run out; returns 0.
    int32_t Update(int32_t step, int64_t elapsed) override;
    int64_t GetNextWake(int64_t frameUs) const override;
    // The parent's world position + m_Pos.
    GxVector3 GetWorldPos() const override;
    // Render list m_RenderList at m_DrawOrderZ.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // The row from the world position, one icon width apart; nothing without
    // the "icon_mana_using" icon.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The icon of slot 0..m_MaxMana-1: the paid upkeep first, then the free
    // mana, then the unpaid upkeep, then disabled slots; null outside the row.
    const GxWChar* GetSlotIcon(int32_t slot) const;
    // The width of the "icon_mana_using" icon, the row's step; 0 without it.
    static int32_t IconWidth();

    // Recomputes using, current and damaged from a new free mana; returns
    // maximum - usable.
    int32_t CalcManaCost(int32_t current);
    // Fills every count from a deck of the card pool (the player's deck when
    // `playerDeck`, else the enemy's).
    void SetupFromDeck(int32_t deckIndex, bool playerDeck);
    // A staged change: applied after `delay` update steps. A change still
    // pending is added to, so overlapping stagings all count; the latest delay
    // applies.
    void SetPendingChange(int32_t delay, int32_t amount, bool raise);

    int32_t m_UsingCount = 0;
    int32_t m_UsableCount = 0;
    int32_t m_CurrentMana = 0;
    int32_t m_DamagedCount = 0;
    int32_t m_MaxMana = 0;
    GxVector3 m_Pos;
    float m_DrawOrderZ = 12000.0f;
    // The battle's board list; a screen with a background picture (drawn in
    // the widgets' list, after list 0) puts its gauge into the widgets' list
    // over its panel, or the picture hides it.
    int32_t m_RenderList = 0;
    int32_t m_PendingDelay = 0;
    int32_t m_PendingAmount = 0;  // 0: none
    int32_t m_PendingRaise = 0;   // non-zero: the change raises the free mana
    int32_t m_FrameCount = 0;
};
