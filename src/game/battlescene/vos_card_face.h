// What is printed over a card's picture: element icons, level, mana, shields,
// skill rows with cost and attack, the hit-point bar and numbers, a spell's
// cost, and the battle overlay's debug marks.
//   VosCardFace                - the face of one card (VosCardParam), drawn flat
//                                on the screen or, given the card's world
//                                matrix, projected onto the card on the board
//   VosGetManaIconName         - the mana icon of an element
//   VosDrawCardImageQuad       - the card's picture, once its texture is ready
//   VosCardFaceDrawText / Icon - one text or icon of a face, flat or projected
// The face lives a layer above the card's rules because it draws; the rules
// never call it. Drawing changes nothing in the card and draws no number
// from the duel's generators (vos_shown_value.h). Main thread, in the draw walk.
#pragma once

#include <cstdint>

#include "core/actor_params.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxTextureBase;
class SeqVosBattle;
class VosCardParam;
class VosSkillParam;

// Bitmap fonts of the face, by the engine's font index.
constexpr int32_t kVosFaceFontSmall = 3;   // "FONT14X16ANSI"
constexpr int32_t kVosFaceFontNumber = 7;  // "FONT16X22NUM"
constexpr int32_t kVosFaceFontMark = 10;   // "FONT16X16COND"

// "mana_fire" and so on; "_s" appended for the small form; empty outside 0-5.
GxWString VosGetManaIconName(bool large, int32_t element);

// The picture at width x height from the source rectangle, placed by the
// record; nothing until the texture is ready.
void VosDrawCardImageQuad(float width, float height, const GxActorVisualParam& visual, const GxFRect& source,
                          GxTextureBase* texture);
// One text of a face: projected with a matrix, flat (the record's rotation) without.
void VosCardFaceDrawText(const GxVector2& position, const GxWString& text, const GxActorVisualParam& visual,
                         int32_t fontIndex, const GxMatrix* world);
// One icon of the engine's icon index; an unknown name draws nothing.
void VosCardFaceDrawIcon(const GxVector2& position, const GxWString& name, const GxActorVisualParam& visual,
                         int32_t ignored, const GxMatrix* world);

class VosCardFace {
public:
    explicit VosCardFace(VosCardParam& card) : m_Card(card) {}

    // The details over a card image at `position` (the image's corner plus 4);
    // nothing until the texture is ready; only the element icons without details.
    void DrawCardFace(const GxVector2& position, const GxActorVisualParam& visual, GxTextureBase* texture,
                      SeqVosBattle* scene, const GxMatrix* world, bool withDetails);
    void DrawElementIcons(const GxVector2& base, const GxActorVisualParam& visual, const GxMatrix* world);
    void DrawCostNumber(const GxVector2& base, const GxActorVisualParam& visual, const GxMatrix* world);
    void DrawSkillInfo(const GxVector2& base, const GxActorVisualParam& visual, SeqVosBattle* scene,
                       const GxMatrix* world);
    // Size 0-2: small, middle, large.
    void DrawHPBar(const GxVector2& position, int32_t fontIndex, int32_t barSize,
                   const GxActorVisualParam& visual, const GxMatrix* world, bool withBar);
    // The small icon of element slot 0 or 1, flat, in the colour (r, g, b, a).
    void DrawElementIconsAt(const GxVector2& position, int32_t slot, const float colour[4]);
    GxWString GetElementIconName(bool large, int32_t slot) const;

    // The attack a skill row prints: the card's attack with the skill where
    // only sure passive effects count, and the attack correction it came with.
    int32_t CalcShownAttack(const VosSkillParam* skill, SeqVosBattle* scene, float* correction);

    // Debug marks of the battle overlay, flat and white.
    void DrawActionMark(const GxVector2& position);
    void DrawConditionLetters(const GxVector2& position);
    void DrawConditionTurns(const GxVector2& position);

private:
    // A card without a row (ID 0) has no face: nothing is drawn and, every
    // frame being drawn anew, nothing is reported either.
    bool HasRow() const;

    VosCardParam& m_Card;
};
