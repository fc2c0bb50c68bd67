// Drawing in a card's own plane: texts, image cells and texture rectangles
// laid as quads on the plane y = 0 (plane x along world x, plane y along world
// z) and carried by a world matrix, so that what is printed on a card follows
// it as it moves, turns and is seen at an angle.
//   VosDrawFontTextProjected    - a bitmap-font text, one quad per glyph
//   VosDrawImageProjected       - the first pattern of an image, centred
//   VosDrawImageGaugeProjected  - the same, cut to a fill ratio from the left
//   VosDrawTextureQuadProjected - a texture rectangle, optionally mirrored
//   VosCalcProjectedQuadCorners - the transformed corners, for hit tests
//   VosSetProjectedQuadSink     - tests record the quads in place of the device
// Each quad is one draw call of a two-triangle fan from client memory.
// Main thread, inside the draw walk.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "graphics/draw.h"
#include "platform/sys/wide_string.h"

class GxFontData;
class GxTextureBase;
class GxGpuTexture;
struct GxNcOriginImage;

// One quad as the device gets it: (left, near), (left, far), (right, far),
// (right, near), where near is the smaller plane y.
struct VosProjectedQuad {
    std::array<GxVertex3D, 4> m_Vertices{};
    GxGpuTexture* m_Texture = nullptr;
    uint32_t m_BlendMode = 0;
};
using VosProjectedQuadSink = std::function<void(const VosProjectedQuad&)>;
// An empty sink sends the quads to the device again.
void VosSetProjectedQuadSink(VosProjectedQuadSink sink);

// Each glyph from the pen at `position`, stepping by the glyph's advance.
// Null font or text, or an empty text: nothing. Always 0.
int32_t VosDrawFontTextProjected(int32_t ignored, GxFontData* font, const GxWChar* text,
                                 const GxMatrix& world, const GxVector2& position, uint32_t diffuse,
                                 uint32_t specular, uint32_t blendMode);
// Nothing for a null image or one without patterns.
void VosDrawImageProjected(const GxNcOriginImage* image, const GxMatrix& world, const GxVector2& centre,
                           uint32_t diffuse, uint32_t specular, uint32_t blendMode);
// `ratio` is taken into 0..1 (not a number: 0).
void VosDrawImageGaugeProjected(const GxNcOriginImage* image, float ratio, const GxMatrix& world,
                                const GxVector2& centre, uint32_t diffuse, uint32_t specular,
                                uint32_t blendMode);
// `source` is (x0, y0, x1, y1) in texture pixels; the mirror flag swaps the
// quad's left and right corners, not the texture coordinates.
void VosDrawTextureQuadProjected(GxTextureBase* texture, const GxMatrix& world, const GxFRect& source,
                                 const GxVector2& centre, bool mirror, uint32_t diffuse, uint32_t specular,
                                 uint32_t blendMode);
// The corners (-hw, -hh), (-hw, hh), (hw, hh), (hw, -hh) of a rectangle of the
// rectangle's size centred on the plane's origin, transformed (w = 1).
void VosCalcProjectedQuadCorners(std::array<GxVector4, 4>& out, const GxMatrix& world, const GxFRect& rect);
