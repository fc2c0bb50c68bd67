// Immediate drawing of flex textures tile by tile and of bitmap-font text
// glyph by glyph.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "graphics/draw.h"
#include "graphics/font_data.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "graphics/texture_flex.h"

namespace GxGraphics {

namespace {

void SendFan(const GxVertex2D (&v)[4]) {
    if (GxGpuDevice* device = Device())
        device->DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, v, sizeof(GxVertex2D));
}

// One glyph's quad moved by the pen and placed by the sprite matrix; false when culled.
bool GlyphQuad(GxFontData* font, char16_t code, const GxMatrix& m, float pen, uint32_t diffuse,
               uint32_t specular, GxVertex2D (&v)[4]) {
    const float w = static_cast<float>(font->GetGlyphWidth(code));
    const float h = static_cast<float>(font->GetGlyphHeight(code));
    const GxVector2 corners[4] = {{pen, 0}, {pen, h}, {pen + w, h}, {pen + w, 0}};
    GxVector2 placed[4];
    for (int i = 0; i < 4; ++i) corners[i].Transform(placed[i], m);
    if (IsQuadCulled(placed, 4)) return false;
    GxFRect uv;
    font->GetGlyphUVRect(&uv, code);
    const float us[4] = {uv.left, uv.left, uv.right, uv.right};
    const float vs[4] = {uv.top, uv.bottom, uv.bottom, uv.top};
    for (int i = 0; i < 4; ++i) v[i] = {placed[i].x, placed[i].y, 0, 1, diffuse, specular, us[i], vs[i]};
    return true;
}

// Whether a texel of alpha 0 leaves the target as it was under the blend
// mode: its colour is weighted by its alpha, or subtracted so weighted, and
// the alpha takes the larger (or, unseparated, keeps the target's).
bool TransparentTexelsDrawNothing(uint32_t blendMode) {
    switch (blendMode) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
            return true;
        default:
            return false;
    }
}

// Whether sampling stage 0 takes the one nearest texel: then a pixel of a
// tile's transparent margin never reads the inked texels beside it.
bool SamplesNearest() {
    uint32_t mag = 0;
    uint32_t min = 0;
    GxGpuDevice* device = Device();
    return device && GxGpuSucceeded(device->GetSamplerState(0, kGxGpuSampMagFilter, &mag)) &&
           GxGpuSucceeded(device->GetSamplerState(0, kGxGpuSampMinFilter, &min)) &&
           mag == static_cast<uint32_t>(GxGpuTextureFilter::Point) &&
           min == static_cast<uint32_t>(GxGpuTextureFilter::Point);
}

}  // namespace

void DrawTextureFlex(GxTextureFlex* texture, const GxSpritePlacement& placement, uint32_t diffuse,
                     uint32_t specular, uint32_t blendMode) {
    if (!texture || !Device()) return;
    const uint64_t columns = texture->GetColumnCount();
    const uint64_t rows = texture->GetRowCount();
    const std::vector<GxGpuTexture*> tiles = texture->GetTileTextures();
    if (columns == 0 || rows == 0 || tiles.size() < columns * rows) return;
    // The grid of (C + 1) x (R + 1) points; sizes that would not fit draw nothing.
    const uint64_t points = (columns + 1) * (rows + 1);
    if (points > std::numeric_limits<size_t>::max() / sizeof(GxVector2)) return;
    GxMatrix m;
    BuildSpriteMatrix(m, placement, static_cast<float>(texture->GetImageWidth()),
                      static_cast<float>(texture->GetImageHeight()));
    const float tw = static_cast<float>(texture->GetTileWidth());
    const float th = static_cast<float>(texture->GetTileHeight());
    // The last column and row end at the picture's edge, where their cut tiles end.
    const float width = static_cast<float>(texture->GetImageWidth());
    const float height = static_cast<float>(texture->GetImageHeight());
    std::vector<GxVector2> grid(static_cast<size_t>(points));
    for (uint64_t i = 0; i <= rows; ++i)
        for (uint64_t j = 0; j <= columns; ++j)
            GxVector2(std::min(static_cast<float>(j) * tw, width),
                      std::min(static_cast<float>(i) * th, height))
                .Transform(grid[i * (columns + 1) + j], m);
    SetBlendMode(0, blendMode);
    Device()->SetFVF(kGxFvf2D);
    // Where a transparent texel draws nothing, a wholly transparent tile is
    // passed over and, sampled texel by texel, a tile is drawn only over its
    // inked part: the pixels shaded for a background clear in its middle
    // drop by half and more on a software rasterizer.
    std::vector<GxFlexTileInk> inks;
    if (TransparentTexelsDrawNothing(GetBlendMode(0))) inks = texture->GetTileInks();
    const bool trim = inks.size() == tiles.size() && SamplesNearest();
    for (uint64_t i = 0; i < rows; ++i) {
        for (uint64_t j = 0; j < columns; ++j) {
            const auto n = static_cast<size_t>(i * columns + j);
            if (n < inks.size() && inks[n].IsEmpty()) continue;
            const GxVector2 q[4] = {grid[i * (columns + 1) + j], grid[(i + 1) * (columns + 1) + j],
                                    grid[(i + 1) * (columns + 1) + j + 1], grid[i * (columns + 1) + j + 1]};
            if (IsQuadCulled(q, 4)) continue;
            SetTexture(0, tiles[n]);
            // The tile's own size: the last column and row are cut.
            const float x0 = static_cast<float>(j) * tw;
            const float y0 = static_cast<float>(i) * th;
            const float w = std::min(tw, width - x0);
            const float h = std::min(th, height - y0);
            const GxFlexTileInk full{0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h)};
            const GxFlexTileInk ink = trim ? inks[n] : full;
            if (ink.left == 0 && ink.top == 0 && ink.right >= full.right && ink.bottom >= full.bottom) {
                const GxVertex2D v[4] = {{q[0].x, q[0].y, 0, 1, diffuse, specular, 0, 0},
                                         {q[1].x, q[1].y, 0, 1, diffuse, specular, 0, 1},
                                         {q[2].x, q[2].y, 0, 1, diffuse, specular, 1, 1},
                                         {q[3].x, q[3].y, 0, 1, diffuse, specular, 1, 0}};
                SendFan(v);
                continue;
            }
            // The inked part with a texel of transparent margin around it, so
            // that no inked texel's pixel lies on the cut's edge.
            const float l = static_cast<float>(ink.left > 0 ? ink.left - 1 : 0);
            const float t = static_cast<float>(ink.top > 0 ? ink.top - 1 : 0);
            const float r = std::min(static_cast<float>(ink.right + 1), w);
            const float b = std::min(static_cast<float>(ink.bottom + 1), h);
            GxVector2 p[4];
            const GxVector2 corners[4] = {
                {x0 + l, y0 + t}, {x0 + l, y0 + b}, {x0 + r, y0 + b}, {x0 + r, y0 + t}};
            for (int k = 0; k < 4; ++k) corners[k].Transform(p[k], m);
            const GxVertex2D v[4] = {{p[0].x, p[0].y, 0, 1, diffuse, specular, l / w, t / h},
                                     {p[1].x, p[1].y, 0, 1, diffuse, specular, l / w, b / h},
                                     {p[2].x, p[2].y, 0, 1, diffuse, specular, r / w, b / h},
                                     {p[3].x, p[3].y, 0, 1, diffuse, specular, r / w, t / h}};
            SendFan(v);
        }
    }
}

void DrawString(const char16_t* text, GxFontData* font, const GxSpritePlacement& placement, uint32_t diffuse,
                uint32_t specular, uint32_t blendMode) {
    if (!text || !*text || !font || !Device()) return;
    GxMatrix m;
    BuildSpriteMatrix(m, placement, static_cast<float>(font->GetStringWidth(text)),
                      static_cast<float>(font->GetHeight()));
    float pen = 0.0f;
    for (; *text; ++text) {
        GxVertex2D v[4];
        if (GlyphQuad(font, *text, m, pen, diffuse, specular, v)) {
            SetBlendMode(0, blendMode);
            SetTexture(0, font->GetD3DTexture());
            Device()->SetFVF(kGxFvf2D);
            SendFan(v);
        }
        pen += static_cast<float>(font->GetCharAdvance(*text));
    }
}

float DrawChar(char16_t code, GxFontData* font, const GxSpritePlacement& placement, uint32_t diffuse,
               uint32_t specular, uint32_t blendMode) {
    if (!font) return 0.0f;
    const float advance = static_cast<float>(font->GetCharAdvance(code));
    if (!Device()) return advance;
    GxMatrix m;
    BuildSpriteMatrix(m, placement, advance, static_cast<float>(font->GetHeight()));
    GxVertex2D v[4];
    if (GlyphQuad(font, code, m, 0.0f, diffuse, specular, v)) {
        SetBlendMode(0, blendMode);
        SetTexture(0, font->GetD3DTexture());
        Device()->SetFVF(kGxFvf2D);
        SendFan(v);
    }
    return advance;
}

}  // namespace GxGraphics
