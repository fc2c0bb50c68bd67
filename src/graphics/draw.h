// Immediate drawing: every 2D sprite, cell, string, quad, fan, rectangle and
// line of the engine, and the 3D debug and billboard drawing. Each call builds
// its vertices and draws them at once. The 2D functions take
// back-buffer pixels, place sprites with the engine's 2D transform (position,
// scale, rotation about a pivot), move them by half a pixel so that texels
// meet pixels, and skip quads that lie wholly outside the viewport without
// touching the device. The caller brackets the drawing with BeginScene and
// EndScene (graphics_device.h).
//
// Colours are 0xAARRGGBB; a null colour array means white diffuse and black
// specular. A blend mode of 0 keeps stage 0's last mode (render_state.h).
// DrawTextureFlex, DrawString and DrawChar are in draw_text.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

class GxTextureBase;
class GxTextureFlex;
class GxFontData;

// The engine's 2D vertex (32 bytes) and 3D vertex (28 bytes).
struct GxVertex2D {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};
struct GxVertex3D {
    float x, y, z;
    uint32_t diffuse, specular;
    float u, v;
};
constexpr uint32_t kGxFvf2D = 0x1C4;
constexpr uint32_t kGxFvf3D = 0x1C2;

// Where a sprite goes: the pivot lands on (x, y).
struct GxSpritePlacement {
    float x = 0.0f;
    float y = 0.0f;
    GxVector2 scale{1.0f, 1.0f};
    GxVector3 rotation;           // radians about x, y and z
    GxVector2 pivot{0.0f, 0.0f};  // fraction of the drawn size
};

// A sprite of a texture's rectangle, as DrawTexture takes it.
struct GxSpriteSource {
    GxSpritePlacement placement;
    GxFRect source;
};

// A 3D quad as DrawTextureQuad3D takes it, with one colour.
struct GxQuad3D {
    std::array<GxVector3, 4> corners;
    GxFRect uv;
    uint32_t diffuse = 0xFFFFFFFF;
};

namespace GxGraphics {

// The sprite matrix of a drawn size: scale and rotation (z, x, y) about the
// pivot, the pivot moved onto (x, y), then half a pixel up and left.
GxMatrix& BuildSpriteMatrix(GxMatrix& out, const GxSpritePlacement& placement, float width, float height);
// The four corners (top-left, bottom-left, bottom-right, top-right) of a
// sprite of the drawn size: the sprite matrix's, float for float.
void PlaceSpriteCorners(const GxSpritePlacement& placement, float width, float height,
                        GxVector2 (&corners)[4]);
// True when every corner lies beyond the same edge of the viewport.
bool IsQuadCulled(const GxVector2* corners, int count);

void DrawTexture(GxTextureBase* texture, const GxSpritePlacement& placement, const GxFRect& source,
                 const GxVector2& uvOrigin, uint32_t diffuse, uint32_t specular, uint32_t blendMode);
// Sprites of one texture drawn as DrawTexture draws each, in their order, in
// one draw of the device (a text's glyphs): the same triangles, so the same
// pixels, for a fraction of the device's work per sprite.
void DrawTextureRun(GxTextureBase* texture, const GxSpriteSource* sprites, size_t count,
                    const GxVector2& uvOrigin, uint32_t diffuse, uint32_t specular, uint32_t blendMode);
void DrawTextureCell(GxTextureBase* texture, const GxSpritePlacement& placement, int32_t columns,
                     int32_t rows, int32_t column, int32_t row, const GxVector2& uvOrigin, uint32_t diffuse,
                     uint32_t specular, uint32_t blendMode);
void DrawTextureFlex(GxTextureFlex* texture, const GxSpritePlacement& placement, uint32_t diffuse,
                     uint32_t specular, uint32_t blendMode);
void DrawString(const char16_t* text, GxFontData* font, const GxSpritePlacement& placement, uint32_t diffuse,
                uint32_t specular, uint32_t blendMode);
// Returns the character's advance, also when it is culled.
float DrawChar(char16_t code, GxFontData* font, const GxSpritePlacement& placement, uint32_t diffuse,
               uint32_t specular, uint32_t blendMode);
// Corners top-left, bottom-left, bottom-right, top-right; uv = (left, top, right, bottom).
void DrawTextureQuad(GxTextureBase* texture, const std::array<GxVector2, 4>& corners, const GxFRect& uv,
                     const uint32_t diffuse[4], const uint32_t specular[4], uint32_t blendMode);
// Positions top-left, bottom-left, bottom-right, top-right and centre (x, y, z, w).
void DrawTextureFan(GxTextureBase* texture, const std::array<GxVector4, 5>& positions, const GxVector2* uvs,
                    const uint32_t* diffuse, const uint32_t* specular, const GxVector2& uvOrigin,
                    uint32_t blendMode);
// Colours top-left, bottom-left, bottom-right, top-right, centre.
void FillRect(const GxFRect& rect, const uint32_t diffuse[5], const uint32_t specular[5], uint32_t blendMode);
void DrawLine(float x0, float y0, float x1, float y1, uint32_t diffuse, uint32_t specular,
              uint32_t blendMode);

void DrawLine3D(const GxVector3& a, const GxVector3& b, uint32_t diffuse, uint32_t specular,
                uint32_t blendMode);
void DrawLine3DColors(const GxVector3& a, const GxVector3& b, const uint32_t diffuse[2],
                      const uint32_t specular[2], uint32_t blendMode);
void DrawDirection3D(const GxVector3& origin, const GxVector3& direction, float length);
void DrawBoxWire(const GxVector3& minimum, const GxVector3& maximum, uint32_t color);
void DrawSphereWire(const GxVector3& centre, float radius, uint32_t color);
void DrawTexture3D(GxTextureBase* texture, const GxMatrix& world, const GxFRect& source,
                   const GxVector2& uvOrigin, uint32_t diffuse, uint32_t specular, uint32_t blendMode);
void DrawTextureQuad3D(GxTextureBase* texture, const std::array<GxVector3, 4>& corners, const GxFRect& uv,
                       const uint32_t diffuse[4], const uint32_t specular[4], uint32_t blendMode);
// Quads of one texture, each of one colour and no specular, drawn as
// DrawTextureQuad3D draws each, in their order, in one draw of the device.
void DrawTextureQuads3D(GxTextureBase* texture, const GxQuad3D* quads, size_t count, uint32_t blendMode);

}  // namespace GxGraphics
