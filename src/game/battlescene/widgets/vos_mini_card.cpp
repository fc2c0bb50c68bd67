/*
 * Paints one small card of a card grid. Draw puts down the face or the back, lays the hover, blink
 * and dimming rectangles over it, and ends with DrawDetails, which calls DrawElementAndCost for
 * the icons and the cost. DrawAtCursor takes the same detail path at the cursor, without the
 * overlays. The card, its flags and its visual colours come from the base class, and Draw stores
 * the current alpha in the first colour before the details read it.
 */
#include "game/battlescene/widgets/vos_mini_card.h"

#include <cmath>

#include "anim2d/nc_image_set.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "foundation/format.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_shown_value.h"
#include "game/battlescene/vos_card_face.h"
#include "graphics/draw.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_menu.h"

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;  // the additive colour (0, 0, 0, 1)

// Offsets are in pixels from the card's corner and are not scaled. A font slot without data, or an
// empty text, draws nothing.
void DrawLabel(const GxVector3& base, float x, float y, const GxWString& text, int32_t font, uint32_t argb) {
    GxFontData* data = GxGetBitmapFont(font);
    if (data == nullptr || text.empty()) return;
    GxSpritePlacement at;
    at.x = base.x + x;
    at.y = base.y + y;
    GxGraphics::DrawString(text.c_str(), data, at, argb, 0, 0);
}

GxVector3 Plus(const GxVector3& base, float x, float y) {
    return GxVector3(base.x + x, base.y + y, base.z);
}

}  // namespace

VosTaskUIMiniCardBase* VosCreateMiniCardIs(GxTaskFolder* parent, const GxWChar* localName,
                                           int32_t localIndex) {
    return new VosTaskUIMiniCardIs(parent, localName, localIndex);
}

VosTaskUIMiniCardIs::VosTaskUIMiniCardIs(GxTaskFolder* parent, const GxWChar* localName, int32_t localIndex)
    : VosTaskUIMiniCardBase(parent, localName, localIndex) {}

VosTaskUIMiniCardIs::~VosTaskUIMiniCardIs() = default;

// The angle is twice the frame, wrapped at 180 degrees, so the sine never leaves its positive half
// for frames from 0 up. Frame 45 gives 90 degrees and 0.5; frame 90 wraps to 0 and gives 0. The
// doubling is done in 64 bits so that a large frame count can't overflow.
float VosTaskUIMiniCardIs::BlinkAlpha(int32_t frame) {
    const int32_t degrees = static_cast<int32_t>((static_cast<int64_t>(frame) * 2) % 180);
    return std::sin(static_cast<float>(degrees) * kDegToRad) * 0.5f;
}

int32_t VosTaskUIMiniCardIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    const GxVector3 pos = GetWorldPos();
    const GxActorVisualParam& visual = GetVisual();
    const GxVector2 scale(visual.m_Scale.x, visual.m_Scale.y);
    const VosCardParam* card = GetCard();
    // The back needs m_IsBack in either case. A covered card without it still shows its face, and
    // an empty slot without it draws no image at all.
    if ((card == nullptr || m_IsCovered) && m_IsBack) {
        GxIconPoolDraw(u"scard_back", pos, scale, 0, kWhite);
    } else if (card != nullptr) {
        GxFColor colour0 = visual.m_Color0;
        // GetAlpha runs from 0 to 255 and the colour from 0 to 1. Storing the result with
        // SetColor0 lets the labels of DrawDetails fade together with the image.
        colour0.a = static_cast<float>(GetAlpha()) / 255.0f;
        SetColor0(colour0);
        GxDrawImageFrame(GetSmallImage(), pos, scale, 0, colour0.ToARGB(), visual.m_Color1.ToARGB());
    }
    // The overlays fill the client size; the visual scale is applied to the image only.
    const GxFRect rect{pos.x, pos.y, pos.x + static_cast<float>(m_ClientWidth),
                       pos.y + static_cast<float>(m_ClientHeight)};
    if (IsInputAllowed() && m_HoverCount != 0 && m_IsClickable) {
        const GxFColor highlight = m_IsHighlightOK ? GxFColor(1, 1, 1, 0.5f) : GxFColor(1, 0, 0, 0.5f);
        GxDrawColorRect(rect, highlight.ToARGB(), kOpaqueBlack, kOverlayBlend);
    }
    if (m_IsBlink) {
        const GxFColor blink(1, 1, 1, BlinkAlpha(m_FrameCount));
        GxDrawColorRect(rect, blink.ToARGB(), kOpaqueBlack, kOverlayBlend);
    }
    // Either a disabled or an unclickable card is dimmed, but only in a battle panel and never
    // while covered.
    if (!m_IsCovered && m_IsBattlePanel && (!m_Enabled || !m_IsClickable)) {
        // Red while the guardian counts down to its revival; -1 means no countdown.
        const bool waiting = card != nullptr && card->m_ReviveCount > 0;
        const GxFColor dim = waiting ? GxFColor(1, 0, 0, 0.3f) : GxFColor(0, 0, 0, 0.5f);
        GxDrawColorRect(rect, dim.ToARGB(), 0, kOverlayBlend);
    }
    // Last, so that the numbers stay readable on top of the dimming and the highlight.
    DrawDetails(pos);
    return 0;
}

void VosTaskUIMiniCardIs::DrawAtCursor() {
    const GxVector2 cursor = ReadCursor();
    // A cursor at (150, 100) puts the corner at (106, 38).
    const GxVector3 at(cursor.x - kCursorOffsetX, cursor.y - kCursorOffsetY, 0.0f);
    const GxActorVisualParam& visual = GetVisual();
    GxUIDrawScope scope;
    GxDrawImageFrame(GetSmallImage(), at, GxVector2(visual.m_Scale.x, visual.m_Scale.y), 0, kWhite, 0);
    DrawDetails(at);
}

void VosTaskUIMiniCardIs::DrawDetails(const GxVector3& position) {
    VosCardParam* card = GetCard();
    // A covered card must not reveal its numbers, so this check precedes every detail.
    if (card == nullptr || m_IsCovered || card->m_CardID == 0) return;
    DrawElementAndCost(position);
    // Icons and cost are already drawn here, as they don't depend on m_IsDetails; the level, the
    // shields and the bar are for guardians alone.
    if (!m_IsDetails || card->GetCardType() != kVosCardGuardian) return;
    const GxActorVisualParam& visual = GetVisual();
    const uint32_t colour0 = visual.m_Color0.ToARGB();
    DrawLabel(position, 4, 6, GxFormatString(u"LV%2d", card->m_LV), kFontLabel, colour0);
    GxVector3 bar = Plus(position, 4, 108);
    if (card->m_IsLeader) {
        // The leader's bar moves up 16 pixels, from 108 to 92, to leave room for the mana line at
        // 104.
        bar = Plus(position, 4, 92);
        DrawLabel(position, 5, 104, u"MP", kFontLabel, colour0);
        DrawLabel(position, 32, 104, GxFormatString(u"%d/%d", card->CalcRecoverMP(), card->CalcMaxMP()),
                  kFontLabel, colour0);
    } else {
        GxIconPoolDraw(u"icon_shield_s", Plus(position, 60, 24), GxVector2(1, 1), 0, kWhite);
        int32_t shields = 0;
        {
            // The inner braces end this scope right after the one shield read, before anything is
            // drawn.
            VosShownValueScope shown;
            shields = card->GetShieldLeft();
        }
        DrawLabel(position, 65, 28, GxFormatString(u"%d", shields), kFontShield, colour0);
        if (m_IsBattlePanel && card->IsConditionActive(kVosCondPreventRevive))
            GxIconPoolDraw(u"scard_preventrevive", position, GxVector2(1, 1), 0, kWhite);
    }
    VosCardFace(*card).DrawHPBar(GxVector2(bar.x, bar.y), kFontHPBar, 0, visual, nullptr, true);
}

void VosTaskUIMiniCardIs::DrawElementAndCost(const GxVector3& position) {
    VosCardParam* card = GetCard();
    if (card == nullptr || card->m_CardID == 0) return;
    const DBVosCardRow& row = card->GetData();
    const float alpha = static_cast<float>(GetAlpha()) / 255.0f;
    VosCardFace face(*card);
    if (row.CardType != kVosCardItem) {
        const GxFColor c = GetVisual().m_Color0;
        const float colour[4] = {c.r, c.g, c.b, alpha};
        face.DrawElementIconsAt(GxVector2(position.x + 52, position.y + 6), 0, colour);
        // The second icon sits 16 pixels right of the first, and only for a leader whose two
        // elements differ; equal ones would show the same icon twice.
        if (card->m_IsLeader && row.ELM[0] != row.ELM[1])
            face.DrawElementIconsAt(GxVector2(position.x + 68, position.y + 6), 1, colour);
    }
    if (!card->IsSpellOrTrap()) return;
    const float reduction = card->m_Corrections[kVosCorrCostReduction];
    // Green marks a lowered cost: 3 with a reduction of 1.5 is green, while a cost of 1 stays
    // white whatever the reduction.
    const GxFColor colour =
        row.Cost > 1 && reduction > 0.0f ? GxFColor(0, 0.8f, 0, alpha) : GxFColor(1, 1, 1, alpha);
    DrawLabel(position, 70, 6, GxFormatString(u"%d", card->GetEffectiveCost()), kFontLabel, colour.ToARGB());
}
