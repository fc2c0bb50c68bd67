// The card face: layout, the rules that choose what is shown, and the one
// text and icon path that draws either flat or projected.
#include "game/battlescene/vos_card_face.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "anim2d/nc_image_set.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "foundation/format.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_shown_value.h"
#include "game/battlescene/vos_projected_draw.h"
#include "graphics/draw.h"
#include "graphics/font_data.h"
#include "graphics/texture.h"

namespace {

// Turns a card's values into texts and icons at fixed pixel offsets from the corner of its
// picture. DrawCardFace steps back to that corner, draws the element icons and then either a cost
// or the full guardian details, and each part can also be called on its own. The world pointer
// decides the path for texts, icons and the bar alike: null draws flat on the screen, a matrix
// projects the same layout onto the board. Number colours follow the card's m_Corrections, and
// CalcShownAttack restores what the attack formula leaves there, so drawing a frame does not alter
// the card.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Green marks a reduced cost, a raised attack or a corrected maximum of hit points; yellow marks a
// lowered attack. The component 0.8 packs to 204, or CC in hex.
const GxFColor kGreen(0.0f, 0.8f, 0.0f, 1.0f);
const GxFColor kYellow(0.8f, 0.8f, 0.0f, 1.0f);

GxVector2 Plus(const GxVector2& a, float x, float y) {
    return GxVector2(a.x + x, a.y + y);
}

GxWString Number(int32_t value) {
    return GxFormatString(u"%d", value);
}

// Gives the pixels a character moves the pen. The layout measures a whole number as its digit
// count times the advance of "0", which holds only while the digits of a font are equally wide. A
// missing font counts as 0 wide.
float AdvanceOf(int32_t fontIndex, char16_t c) {
    const GxFontData* font = GxGetBitmapFont(fontIndex);
    return font ? static_cast<float>(font->GetCharAdvance(c)) : 0.0f;
}

// The record with another diffuse colour.
GxActorVisualParam Recoloured(const GxActorVisualParam& visual, const GxFColor& colour) {
    // The copy keeps the caller's record as it was, since the same record goes on to colour the
    // texts and icons drawn afterwards.
    GxActorVisualParam copy = visual;
    copy.m_Color0 = colour;
    return copy;
}

// Both text paths meet here. With a matrix the rotation argument is not used, because the matrix
// already turns the text; flat, the degrees are converted to the radians the placement takes.
void DrawText(const GxVector2& position, const GxWString& text, int32_t fontIndex, const GxMatrix* world,
              uint32_t diffuse, uint32_t specular, uint32_t blendMode, const GxVector3& rotationDegrees) {
    GxFontData* font = GxGetBitmapFont(fontIndex);
    // An empty string ends here, so callers can pass a text they have just built without testing
    // it first.
    if (!font || text.empty()) return;
    if (world) {
        VosDrawFontTextProjected(0, font, text.c_str(), *world, position, diffuse, specular, blendMode);
        return;
    }
    GxSpritePlacement at;
    at.x = position.x;
    at.y = position.y;
    at.rotation = GxVector3(rotationDegrees.x * kDegToRad, rotationDegrees.y * kDegToRad,
                            rotationDegrees.z * kDegToRad);
    GxGraphics::DrawString(text.c_str(), font, at, diffuse, specular, blendMode);
}

// Flat debug marks: white, default placement.
void DrawMark(const GxVector2& position, const GxWString& text, int32_t fontIndex) {
    DrawText(position, text, fontIndex, nullptr, kWhite, 0, 0, GxVector3());
}

// The first pattern stands for the whole image when it is measured. Null covers both a missing
// image and one without patterns.
const GxNcImagePattern* FirstPattern(const GxNcOriginImage* image) {
    return image && !image->m_Patterns.empty() ? &image->m_Patterns.front() : nullptr;
}

// An empty name means "no icon", as VosGetManaIconName returns for an unknown element, and skips
// the lookup. The result is null for an unknown name too, so callers must test it or measure it
// with IconSize.
const GxNcOriginImage* Icon(const GxWString& name) {
    if (name.empty()) return nullptr;
    const GxIconPoolEntry* entry = GxIconPoolFindEntry(name);
    return entry ? entry->m_Image : nullptr;
}

// A missing image measures 0 x 0, which lets the layout that depends on it carry on.
GxVector2 IconSize(const GxNcOriginImage* image) {
    const GxNcImagePattern* p = FirstPattern(image);
    return p ? GxVector2(static_cast<float>(p->m_Width), static_cast<float>(p->m_Height)) : GxVector2();
}

}  // namespace

GxWString VosGetManaIconName(bool large, int32_t element) {
    // The position in the table is the element number, so the order must not change. Element 3 in
    // the small form gives "mana_plant" plus "_s".
    static const char16_t* const kNames[] = {u"mana_mono",  u"mana_fire",  u"mana_water",
                                             u"mana_plant", u"mana_light", u"mana_dark"};
    // An element outside the table has no icon: nothing is drawn for it.
    if (element < 0 || element >= static_cast<int32_t>(std::size(kNames))) return GxWString();
    GxWString name = kNames[element];
    if (!large) name += u"_s";
    return name;
}

void VosDrawCardImageQuad(float width, float height, const GxActorVisualParam& visual, const GxFRect& source,
                          GxTextureBase* texture) {
    if (!texture || !texture->HasTexture()) return;
    // The absolute values keep the scale positive when the source rectangle runs backwards to
    // mirror the picture; the rectangle itself is passed on unchanged.
    const float sourceW = std::fabs(source.right - source.left);
    const float sourceH = std::fabs(source.bottom - source.top);
    // Both sizes are divisors below, so an empty source rectangle draws nothing.
    if (sourceW <= 0.0f || sourceH <= 0.0f) return;
    GxSpritePlacement at;
    at.x = visual.m_Pos.x;
    at.y = visual.m_Pos.y;
    // The scale stretches the source to the requested size before the record's own scale applies:
    // a source 256 wide drawn at width 128 with record scale 1 gives 0.5.
    at.scale = GxVector2(visual.m_Scale.x * width / sourceW, visual.m_Scale.y * height / sourceH);
    at.rotation =
        GxVector3(visual.m_Rot.x * kDegToRad, visual.m_Rot.y * kDegToRad, visual.m_Rot.z * kDegToRad);
    // The record's pivot is in pixels of the drawn size.
    at.pivot = GxVector2(width > 0.0f ? visual.m_CenterPos.x / width : 0.0f,
                         height > 0.0f ? visual.m_CenterPos.y / height : 0.0f);
    GxGraphics::DrawTexture(texture, at, source, GxVector2(), visual.m_Color0.ToARGB(),
                            visual.m_Color1.ToARGB(), static_cast<uint32_t>(visual.m_BlendMode));
}

// Takes the colours, blend mode and rotation from the record but not its position or scale: a text
// stands where the caller puts it, at the font's own size.
void VosCardFaceDrawText(const GxVector2& position, const GxWString& text, const GxActorVisualParam& visual,
                         int32_t fontIndex, const GxMatrix* world) {
    DrawText(position, text, fontIndex, world, visual.m_Color0.ToARGB(), visual.m_Color1.ToARGB(),
             static_cast<uint32_t>(visual.m_BlendMode), visual.m_Rot);
}

// Flat, the icon follows the record's scale; projected, no scale is passed on. The blend mode is
// handed over only on the projected path, so a record with a special blend can look different
// flat.
void VosCardFaceDrawIcon(const GxVector2& position, const GxWString& name, const GxActorVisualParam& visual,
                         int32_t /*ignored*/, const GxMatrix* world) {
    const GxNcOriginImage* image = Icon(name);
    if (!image) return;
    if (!world) {
        GxDrawImageFrame(image, GxVector3(position.x, position.y, 0.0f),
                         GxVector2(visual.m_Scale.x, visual.m_Scale.y), 0, visual.m_Color0.ToARGB(),
                         visual.GetColorARGB());
        return;
    }
    // Icons are placed by their corner; the projected image by its centre.
    GxVector2 centre = position;
    if (position.x != 0.0f || position.y != 0.0f) {
        // Half the image size turns the corner into the centre: a 20 x 16 icon with its corner at
        // (212, 8) is centred at (222, 16).
        const GxVector2 size = IconSize(image);
        centre = Plus(position, size.x / 2, size.y / 2);
    }
    VosDrawImageProjected(image, *world, centre, visual.m_Color0.ToARGB(), visual.GetColorARGB(),
                          static_cast<uint32_t>(visual.m_BlendMode));
}

// The drawing methods that read the row test this themselves, because they are also called
// directly and not only through DrawCardFace.
bool VosCardFace::HasRow() const {
    return m_Card.m_CardID != 0;
}

GxWString VosCardFace::GetElementIconName(bool large, int32_t slot) const {
    // The slot is tested before it indexes ELM, which is read for slots 0 and 1 only. The empty
    // name then finds no icon, so a bad slot simply draws nothing.
    if (slot < 0 || slot > 1 || !HasRow()) return GxWString();
    return VosGetManaIconName(large, m_Card.GetData().ELM[slot]);
}

void VosCardFace::DrawCardFace(const GxVector2& position, const GxActorVisualParam& visual,
                               GxTextureBase* texture, SeqVosBattle* scene, const GxMatrix* world,
                               bool withDetails) {
    if (!texture || !texture->HasTexture() || !HasRow()) return;
    // Undoes the 4 pixels the caller added, so the offsets below count from the picture's corner:
    // a position of (4, 4) gives a base of (0, 0).
    const GxVector2 base = Plus(position, -4, -4);
    DrawElementIcons(base, visual, world);
    if (!withDetails) return;
    // Any card that is not a guardian shows its cost in place of level, skills and hit points.
    if (m_Card.GetCardType() != kVosCardGuardian) {
        DrawCostNumber(base, visual, world);
        return;
    }
    VosCardFaceDrawIcon(Plus(base, 4, 4), u"icon_cardlv", visual, 0, world);
    const GxWString level = Number(m_Card.m_LV);
    // Half of this width is taken off x = 39, so the level stays centred however many digits it
    // has. With an advance of 11, level 9 starts at 33.5 and level 10 at 28.
    const float levelWidth = static_cast<float>(level.size()) * AdvanceOf(kVosFaceFontNumber, u'0');
    VosCardFaceDrawText(Plus(base, 39 - levelWidth / 2, 29), level, visual, kVosFaceFontNumber, world);
    // Leaders show mana per turn and maximum mana where other guardians show shields; skill rows
    // and the hit-point bar follow for both.
    if (m_Card.IsLeaderCard()) {
        VosCardFaceDrawText(Plus(base, 24, 342), u"MP", visual, kVosFaceFontSmall, world);
        const GxWString perTurn = Number(m_Card.CalcRecoverMP());
        // The slash starts where the mana per turn ends: with an advance of 7, one digit puts it
        // at 81 and two digits at 88. The maximum then follows one slash further on.
        const float slashX = 74 + static_cast<float>(perTurn.size()) * AdvanceOf(kVosFaceFontSmall, u'0');
        VosCardFaceDrawText(Plus(base, 74, 342), perTurn, visual, kVosFaceFontSmall, world);
        VosCardFaceDrawText(Plus(base, slashX, 342), u"/", visual, kVosFaceFontSmall, world);
        VosCardFaceDrawText(Plus(base, slashX + AdvanceOf(kVosFaceFontSmall, u'/'), 342),
                            Number(m_Card.CalcMaxMP()), visual, kVosFaceFontSmall, world);
    } else {
        VosCardFaceDrawIcon(Plus(base, 208, 42), u"icon_shield", visual, 0, world);
        VosCardFaceDrawText(Plus(base, 224, 56), Number(m_Card.GetShieldLeft()), visual, kVosFaceFontNumber,
                            world);
    }
    DrawSkillInfo(base, visual, scene, world);
    DrawHPBar(Plus(base, 8, 320), kVosFaceFontSmall, 2, visual, world, true);
}

void VosCardFace::DrawElementIcons(const GxVector2& base, const GxActorVisualParam& visual,
                                   const GxMatrix* world) {
    if (!HasRow()) return;
    VosCardFaceDrawIcon(Plus(base, 212, 8), GetElementIconName(true, 0), visual, 0, world);
    const DBVosCardRow& row = m_Card.GetData();
    // Two equal elements show one icon. The second icon keeps its place at 235 even when the first
    // slot has none to draw.
    if (row.ELM[0] != row.ELM[1])
        VosCardFaceDrawIcon(Plus(base, 235, 8), GetElementIconName(true, 1), visual, 0, world);
}

void VosCardFace::DrawCostNumber(const GxVector2& base, const GxActorVisualParam& visual,
                                 const GxMatrix* world) {
    if (!HasRow()) return;
    const int32_t printed = m_Card.GetData().Cost;
    const float correction = m_Card.m_Corrections[kVosCorrCostReduction];
    // Only a printed cost of 2 or more is reduced, and by the whole part of the correction: 4 with
    // a correction of 1.7 shows 3, while a printed 1 stays 1.
    const int32_t cost = printed >= 2 ? printed - VosTruncate(correction) : printed;
    GxFColor colour = visual.m_Color0;
    // Only the hue is replaced; the record's alpha is kept so that the number fades together with
    // the card.
    if (correction > 0.0f && printed > 1) colour = GxFColor(kGreen.r, kGreen.g, kGreen.b, visual.m_Color0.a);
    VosCardFaceDrawText(Plus(base, 238, 12), Number(cost), Recoloured(visual, colour), kVosFaceFontSmall,
                        world);
}

int32_t VosCardFace::CalcShownAttack(const VosSkillParam* skill, SeqVosBattle* scene, float* correction) {
    // The attack formula keeps its working in the card; the face puts it back.
    const auto corrections = m_Card.m_Corrections;
    // Copies the list of pointers, not the effects they point to; that is enough to put the list
    // back after CalcAttack has run.
    const std::vector<VosSkillParam*> passives = m_Card.m_PassiveEffects;
    int32_t attack = 0;
    {
        // While this scope is alive a chance is answered without rolling the generator. It closes
        // right after the calculation, so the rules roll as usual again.
        VosShownValueScope shown;
        attack = m_Card.CalcAttack(skill, false, scene);
    }
    // Must be read before the restore below, which would replace it with the value from before the
    // calculation. A null pointer means the caller does not want it.
    if (correction) *correction = m_Card.m_Corrections[kVosCorrAttackRate];
    m_Card.m_Corrections = corrections;
    m_Card.m_PassiveEffects = passives;
    return attack;
}

// Prints up to two rows, 31 pixels apart at 256 and 287 below the base: icon, then cost, then
// attack with the colour of its correction.
void VosCardFace::DrawSkillInfo(const GxVector2& base, const GxActorVisualParam& visual, SeqVosBattle* scene,
                                const GxMatrix* world) {
    if (!HasRow()) return;
    for (int32_t slot = 0; slot < 2; ++slot) {
        const VosSkillParam* skill = m_Card.GetSkillParam(slot);
        // An empty slot leaves its row blank; the second skill does not move up.
        if (!skill) continue;
        const GxVector2 row = Plus(base, 22, 256.0f + 31.0f * static_cast<float>(slot));
        // The icon is found by m_ShowName, the shown name of the skill, so an icon filed under
        // another name is not drawn.
        VosCardFaceDrawIcon(row, u"desc_skl_" + skill->m_ShowName, visual, 0, world);
        const DBVosSkillRow& data = skill->GetData();
        if (data.SkillType == 2) continue;  // a passive shows its icon only
        if (data.Cost > 0)
            VosCardFaceDrawText(Plus(row, 27, 5), Number(data.Cost), visual, kVosFaceFontSmall, world);
        float correction = 0.0f;
        const int32_t attack = CalcShownAttack(skill, scene, &correction);
        // An attack of 0 or less leaves the place empty, while the icon and cost already drawn
        // stay.
        if (attack <= 0) continue;
        GxFColor colour = visual.m_Color0;
        // The sign of the correction picks the colour; at exactly 0 the record's own colour
        // remains.
        if (correction > 0.0f) colour = kGreen;
        if (correction < 0.0f) colour = kYellow;
        // The field is four characters wide and padded with blanks, so in a fixed-width font the
        // last digits of both rows line up.
        VosCardFaceDrawText(Plus(row, 170, 5), GxFormatString(u"%4d", attack), Recoloured(visual, colour),
                            kVosFaceFontSmall, world);
    }
}

// Draws back and gauge, then the numbers above or over them. Without the bar only the images are
// left out; the texts keep their places.
void VosCardFace::DrawHPBar(const GxVector2& position, int32_t fontIndex, int32_t barSize,
                            const GxActorVisualParam& visual, const GxMatrix* world, bool withBar) {
    if (!HasRow()) return;
    static const char16_t* const kBars[] = {u"vos_hbar_hp_small", u"vos_hbar_hp_middle",
                                            u"vos_hbar_hp_large"};
    // The size indexes kBars, so a value out of range takes the nearest size.
    const int32_t size = std::clamp(barSize, 0, 2);
    const GxWString back = GxWString(kBars[size]) + u"_back";
    const GxWString mid = GxWString(kBars[size]) + u"_mid";
    const GxVector2 bar = Plus(position, size == 2 ? 44.0f : 28.0f, 0);
    const int32_t maxHP = m_Card.CalcMaxHP();
    // Overkill shows as 0 left.
    const int32_t left = std::max(m_Card.GetHP(), 0);
    // A maximum of 0 is replaced by 1 to avoid the division by zero. With 7 of 50 hit points left
    // the ratio is 0.14.
    const float ratio = static_cast<float>(left) / static_cast<float>(maxHP != 0 ? maxHP : 1);
    const uint32_t diffuse = visual.m_Color0.ToARGB();
    const uint32_t specular = visual.m_Color1.ToARGB();
    const auto blend = static_cast<uint32_t>(visual.m_BlendMode);
    // Looked up even when no bar is drawn, because the height of the back image also places the
    // texts.
    const GxNcOriginImage* backImage = Icon(back);
    const GxVector2 backSize = IconSize(backImage);
    if (withBar) {
        if (world) {
            // The gauge shares the centre of the back image, which keeps the two aligned on the
            // card.
            const GxVector2 centre = Plus(bar, backSize.x / 2, backSize.y / 2);
            VosDrawImageProjected(backImage, *world, centre, diffuse, specular, blend);
            VosDrawImageGaugeProjected(Icon(mid), ratio, *world, centre, diffuse, specular, blend);
        } else {
            GxIconPoolDrawByString(back, GxVector3(bar.x, bar.y, 0.0f), GxVector2(1.0f, 1.0f), 0, diffuse, 0);
            GxIconPoolDrawGauge(mid, GxVector3(bar.x, bar.y, 0.0f), diffuse, ratio);
        }
    }
    const float h = backSize.y;
    // With a back image 16 high, the large size sets the text 6 pixels above the position, over
    // the bar; the other sizes set it the full 16 above.
    const GxVector2 text = size == 2 ? Plus(position, 56, 2 - h / 2) : Plus(position, 28, -h);
    // Flat, the label and the small number take the diffuse colour alone.
    const uint32_t plainSpecular = world ? specular : 0;
    const uint32_t plainBlend = world ? blend : 0;
    const GxVector3 rotation = world ? GxVector3() : visual.m_Rot;
    DrawText(GxVector2(position.x + (size == 0 ? 1.0f : 16.0f), text.y), u"HP", fontIndex, world, diffuse,
             plainSpecular, plainBlend, rotation);
    // The small size has room for the hit points left only, padded to three characters, and stops
    // before the slash and maximum.
    if (size == 0) {
        DrawText(text, GxFormatString(u"%3d", left), fontIndex, world, diffuse, plainSpecular, plainBlend,
                 rotation);
        return;
    }
    const GxWString leftText = Number(left);
    DrawText(text, leftText, fontIndex, world, diffuse, specular, blend, rotation);
    // Each part starts where the last one ended: "32" at x = 28 with an advance of 7 puts the
    // slash at 42 and the maximum at 49.
    const float slashX = text.x + static_cast<float>(leftText.size()) * AdvanceOf(fontIndex, u'0');
    DrawText(GxVector2(slashX, text.y), u"/", fontIndex, world, diffuse, specular, blend, rotation);
    // Any correction of the hit-point rate, up or down, turns the maximum green. Without one it is
    // white, whatever the record's colour.
    const float r = m_Card.m_Corrections[kVosCorrHPRate] != 0.0f ? kGreen.r : 1.0f;
    const float g = m_Card.m_Corrections[kVosCorrHPRate] != 0.0f ? kGreen.g : 1.0f;
    const float b = m_Card.m_Corrections[kVosCorrHPRate] != 0.0f ? kGreen.b : 1.0f;
    const GxFColor maxColour(r, g, b, world ? 1.0f : visual.m_Color0.a);
    DrawText(GxVector2(slashX + AdvanceOf(fontIndex, u'/'), text.y), Number(maxHP), fontIndex, world,
             maxColour.ToARGB(), specular, blend, rotation);
}

void VosCardFace::DrawElementIconsAt(const GxVector2& position, int32_t slot, const float colour[4]) {
    if (!HasRow()) return;
    // A slot other than 0 or 1 gives an empty name and so no image, which ends the call below.
    const GxNcOriginImage* image = Icon(GetElementIconName(false, slot));
    if (!image) return;
    const GxFColor packed(colour[0], colour[1], colour[2], colour[3]);
    GxDrawImageFrame(image, GxVector3(position.x, position.y, 0.0f), GxVector2(1.0f, 1.0f), 0,
                     packed.ToARGB(), 0);
}

// States other than 1 and 2 leave no mark.
void VosCardFace::DrawActionMark(const GxVector2& position) {
    if (m_Card.m_ActionState == 1) DrawMark(position, u"B", kVosFaceFontMark);
    if (m_Card.m_ActionState == 2) DrawMark(position, u"A", kVosFaceFontMark);
}

// The card writes its letters into one string, drawn in a single call; if it stays empty, DrawText
// draws nothing.
void VosCardFace::DrawConditionLetters(const GxVector2& position) {
    GxWString text;
    m_Card.BuildConditionLetters(text);
    DrawMark(position, text, kVosFaceFontMark);
}

// Works like the letters but in the small font, so the two strings advance by different widths.
void VosCardFace::DrawConditionTurns(const GxVector2& position) {
    GxWString text;
    m_Card.BuildConditionTurns(text);
    DrawMark(position, text, kVosFaceFontSmall);
}
