// VosTaskUIMiniCardIs: the small card face of every card grid, drawn over the
// mini card's state and input (game/battle/vos_mini_card_base.h): the small
// image or the card back, the hover highlight, the blink, the battle panel's
// dimming and revive tint, and the details (element icons, a spell's cost,
// level, mana or shields, the hit-point bar).
//   VosCreateMiniCardIs - the creator the panels below are given
// Main thread, in the draw walk.
#pragma once

#include <cstdint>

#include "game/battle/vos_mini_card_base.h"

class VosTaskUIMiniCardIs : public VosTaskUIMiniCardBase {
public:
    // Bitmap fonts of the details, by the engine's font index.
    static constexpr int32_t kFontLabel = 6;   // "FONT12X18ANSI"
    static constexpr int32_t kFontShield = 3;  // "FONT14X16ANSI"
    static constexpr int32_t kFontHPBar = 7;
    // Where a dragged card's corner sits from the cursor.
    static constexpr float kCursorOffsetX = 44.0f;
    static constexpr float kCursorOffsetY = 62.0f;
    static constexpr uint32_t kOverlayBlend = 2;

    VosTaskUIMiniCardIs(GxTaskFolder* parent, const GxWChar* localName, int32_t localIndex);
    ~VosTaskUIMiniCardIs() override;

    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The small image at the cursor (the dragged card), with its details.
    void DrawAtCursor();
    void DrawDetails(const GxVector3& position);
    void DrawElementAndCost(const GxVector3& position);

    // The fill of the blink at a frame: 0 to 0.5 and back every 90 frames.
    static float BlinkAlpha(int32_t frame);
};

VosTaskUIMiniCardBase* VosCreateMiniCardIs(GxTaskFolder* parent, const GxWChar* localName,
                                           int32_t localIndex);
