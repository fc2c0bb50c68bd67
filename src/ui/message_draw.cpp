/*
 * Draws the laid-out characters of a message and the rubies above them, from a glyph map or a
 * bitmap font. Positions come from the layout in widget pixels; TextPainter turns them into screen
 * positions and applies the style's alpha to every colour. Each character is drawn as shadow, edge
 * and fill, in that order, so the fill ends up on top. Callers build the style from an actor and
 * the fonts from the layout, then pass all three to GxDrawMessageText.
 */
#include "ui/message_draw.h"

#include <algorithm>
#include <vector>

#include "core/fonts.h"
#include "core/task_actor.h"
#include "graphics/draw.h"
#include "graphics/text_columns.h"

void GxDrawGlyph(const GxGDIFontMapGlyph& glyph, float x, float y, const GxVector2& scale, uint32_t color,
                 uint32_t blendMode) {
    if (!glyph.texture) return;
    GxSpritePlacement at;
    at.x = x;
    at.y = y;
    at.scale = scale;
    // Left, top, right and bottom of the glyph inside its page texture.
    const GxFRect source{static_cast<float>(glyph.x), static_cast<float>(glyph.y),
                         static_cast<float>(glyph.x + glyph.width),
                         static_cast<float>(glyph.y + glyph.height)};
    GxGraphics::DrawTexture(glyph.texture, at, source, GxVector2(), color, 0, blendMode);
}

// Draws eight shifted copies and no centre, so the caller draws the fill afterwards. The distance
// grows with the scale to stay in proportion to the glyph: a d of 1 at scale 2 moves the copies by
// 2 screen pixels.
void GxDrawGlyphOutline(const GxGDIFontMapGlyph& glyph, float x, float y, float d, const GxVector2& scale,
                        uint32_t color, uint32_t blendMode) {
    const float dx = d * scale.x;
    const float dy = d * scale.y;
    const float offsets[8][2] = {{-dx, -dy}, {dx, dy},    {dx, -dy},  {-dx, dy},
                                 {dx, 0.0f}, {-dx, 0.0f}, {0.0f, dy}, {0.0f, -dy}};
    for (const auto& offset : offsets)
        GxDrawGlyph(glyph, x + offset[0], y + offset[1], scale, color, blendMode);
}

// Multiplies the colour's own alpha by the given one and leaves the RGB bits alone. Alpha outside
// 0 to 255 is clamped, and 255 changes nothing. The division rounds down: 0x80FFFFFF with alpha
// 128 gives 128 * 128 / 255 = 64, so 0x40FFFFFF.
uint32_t GxScaleColorAlpha(uint32_t color, int32_t alpha) {
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    return (((color >> 24) * a / 255) << 24) | (color & 0x00FFFFFFu);
}

namespace {

// Used for edges and for the shadows of the main text whatever the style's blend mode is; the fill
// follows the style.
constexpr uint32_t kAlphaBlend = 2;

// Keeps a reference to the style, so the style must outlive the painter.
class TextPainter {
public:
    explicit TextPainter(const GxMessageTextStyle& style) : m_Style(style) {}

    // Widget pixels to the screen.
    float ScreenX(float x) const { return x * m_Style.m_Scale.x + m_Style.m_WorldPos.x; }
    float ScreenY(float y) const { return y * m_Style.m_Scale.y + m_Style.m_WorldPos.y; }
    uint32_t Color(uint32_t color) const { return GxScaleColorAlpha(color, m_Style.m_Alpha); }
    uint32_t Blend() const { return static_cast<uint32_t>(m_Style.m_BlendMode); }

    void Glyph(const GxGDIFontMapGlyph& glyph, float x, float y, uint32_t color, uint32_t blend) const {
        GxDrawGlyph(glyph, ScreenX(x), ScreenY(y), m_Style.m_Scale, Color(color), blend);
    }
    void Outline(const GxGDIFontMapGlyph& glyph, float x, float y) const {
        GxDrawGlyphOutline(glyph, ScreenX(x), ScreenY(y), 1.0f, m_Style.m_Scale, Color(m_Style.m_EdgeColor),
                           kAlphaBlend);
    }
    void Char(GxFontData* font, GxWChar code, float x, float y, uint32_t color, uint32_t blend) const {
        GxSpritePlacement at;
        at.x = ScreenX(x);
        at.y = ScreenY(y);
        at.scale = m_Style.m_Scale;
        // DrawString takes a terminated string, so the single character gets its own terminator.
        const GxWChar text[2] = {code, 0};
        GxGraphics::DrawString(text, font, at, Color(color), 0, blend);
    }

private:
    const GxMessageTextStyle& m_Style;
};

void DrawRubies(const GxMessageLayout& layout, const GxMessageTextStyle& style, GxGDIFontMap* map,
                const TextPainter& paint) {
    if (!map) return;
    const int32_t size = layout.m_RubyFontSize;
    for (const GxMessageRubyCell& ruby : layout.m_Rubies) {
        // Centres the ruby over its base text: a base of 48 and a ruby of 36 shift it right by 6.
        // A ruby wider than its base gives a negative shift and starts to the left of it.
        int64_t x =
            static_cast<int64_t>(ruby.m_OffsetPos.x) + (ruby.m_RubyUnderCharWidth - ruby.m_RubyCharWidth) / 2;
        int64_t y = static_cast<int64_t>(ruby.m_OffsetPos.y);
        // A ruby that would run past the region continues at the start of the next line.
        auto wrap = [&] {
            // Glyphs are drawn at x + size, so the test is on the place where the glyph will
            // really start. With size 10 and a region 200 wide, x = 190 already wraps.
            if (size + x >= layout.m_TextRegionWidth) {
                x = 0;
                y += layout.m_TextTotalHeight;
            }
        };
        wrap();
        for (GxWChar c : ruby.m_Text) {
            GxGDIFontMapGlyph glyph;
            if (map->GetGlyph(&glyph, c)) {
                const float gx = static_cast<float>(layout.m_TextRegionLeft + x + size);
                const float gy = static_cast<float>(layout.m_TextRegionTop + y);
                // The ruby shadow has a fixed offset of one widget pixel and takes the style's
                // blend mode, unlike the shadows of the main text.
                if (style.m_UseShadow) paint.Glyph(glyph, gx + 1, gy + 1, style.m_ShadowColor, paint.Blend());
                if (style.m_EdgeColor != 0) paint.Outline(glyph, gx, gy);
                paint.Glyph(glyph, gx, gy, style.m_RubyColor, paint.Blend());
            }
            // Advances for a character without a glyph as well, so those after it keep their
            // places.
            x += GxMessageCharAdvance(c, size);
            wrap();
        }
    }
}

uint32_t CellColor(const GxMessageCharCell& cell, const GxMessageTextStyle& style) {
    // The condition groups as (always or changed); cells without a colour change of their own
    // otherwise get the plain colour.
    return style.m_CellColorAlways || cell.m_ChangeColorFlag ? cell.m_Color : style.m_PlainColor;
}

void DrawGlyphCells(const GxMessageLayout& layout, const GxMessageTextStyle& style, GxGDIFontMap* map,
                    const TextPainter& paint) {
    if (!map) return;
    // Every glyph is made before the first is drawn. A glyph made in between
    // rewrites its page under the glyphs drawn before it, and the frame after
    // would differ from this one (the page's new version) though nothing moved.
    std::vector<GxGDIFontMapGlyph> glyphs(layout.m_ShowChars.size());
    // Indexed like m_ShowChars, so a missing glyph leaves a gap without shifting the others.
    std::vector<char> found(layout.m_ShowChars.size());
    for (size_t i = 0; i < glyphs.size(); ++i)
        found[i] = map->GetGlyph(&glyphs[i], layout.m_ShowChars[i].m_Char);
    const float d = static_cast<float>(style.m_GlyphShadowOffset);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!found[i]) continue;
        const GxMessageCharCell& cell = layout.m_ShowChars[i];
        const GxGDIFontMapGlyph& glyph = glyphs[i];
        const float x =
            static_cast<float>(layout.m_TextRegionLeft + static_cast<int64_t>(cell.m_OffsetPos.x));
        // The fraction of the cell's offset is cut off, so 10.7 counts as 10.
        const float y = static_cast<float>(layout.m_TextRegionTop + static_cast<int64_t>(cell.m_OffsetPos.y) +
                                           style.m_GlyphOffsetY);
        if (style.m_UseShadow) paint.Glyph(glyph, x + d, y + d, style.m_ShadowColor, kAlphaBlend);
        if (style.m_EdgeColor != 0) paint.Outline(glyph, x, y);
        paint.Glyph(glyph, x, y, CellColor(cell, style), paint.Blend());
    }
}

// The font must be non-null and created; GxDrawMessageText checks both.
void DrawBitmapCells(const GxMessageLayout& layout, const GxMessageTextStyle& style, GxFontData* font,
                     const TextPainter& paint) {
    const float d = static_cast<float>(style.m_BitmapShadowOffset);
    for (const GxMessageCharCell& cell : layout.m_ShowChars) {
        const GxWChar c = cell.m_Char;
        if (!font->HasGlyph(c)) continue;
        // The glyph is centred in its cell.
        const double cellWidth = GxGetCharColumns(c) * static_cast<double>(layout.m_TextFontSize) * 0.5;
        const double advance = font->GetCharAdvance(c);
        const float x = static_cast<float>(
            static_cast<int64_t>(layout.m_TextRegionLeft + cell.m_OffsetPos.x + (cellWidth - advance) * 0.5));
        const float y = static_cast<float>(static_cast<int64_t>(static_cast<double>(layout.m_TextRegionTop) +
                                                                cell.m_OffsetPos.y + style.m_BitmapOffsetY));
        if (style.m_UseShadow) paint.Char(font, c, x + d, y + d, style.m_ShadowColor, kAlphaBlend);
        if (style.m_EdgeColor != 0) {
            // Four diagonal copies here, not the eight of GxDrawGlyphOutline.
            for (const auto& o : {GxVector2(-1, -1), GxVector2(1, 1), GxVector2(1, -1), GxVector2(-1, 1)}) {
                paint.Char(font, c, x + o.x, y + o.y, style.m_EdgeColor, kAlphaBlend);
            }
        }
        paint.Char(font, c, x, y, CellColor(cell, style), paint.Blend());
    }
}

}  // namespace

void GxDrawMessageText(const GxMessageLayout& layout, const GxMessageTextStyle& style,
                       const GxMessageTextFonts& fonts) {
    const TextPainter paint(style);
    // Drawn first, so the main text covers a ruby where they overlap. Rubies use the glyph map
    // even when the main text uses a bitmap font.
    if (style.m_DrawRubies) DrawRubies(layout, style, fonts.m_Ruby, paint);
    // A created bitmap font wins over the glyph map; if neither is there, no main text is drawn.
    if (fonts.m_Bitmap && fonts.m_Bitmap->IsCreated()) {
        DrawBitmapCells(layout, style, fonts.m_Bitmap, paint);
    } else {
        DrawGlyphCells(layout, style, fonts.m_Text, paint);
    }
}

// Fills in placement, scale, alpha and blend mode only. Colours, shadow and offsets keep the
// defaults of GxMessageTextStyle until the caller sets them.
GxMessageTextStyle GxMessageTextStyleOf(const GxTaskActor& actor) {
    const GxActorVisualParam& visual = actor.GetVisual();
    GxMessageTextStyle style;
    style.m_WorldPos = actor.GetWorldPos();
    style.m_Scale = GxVector2(visual.m_Scale.x, visual.m_Scale.y);
    style.m_Alpha = actor.GetAlpha();
    style.m_BlendMode = static_cast<uint32_t>(actor.GetBlendMode());
    return style;
}

GxMessageTextFonts GxMessageTextFontsOf(const GxMessageLayout& layout) {
    GxMessageTextFonts fonts;
    fonts.m_Text = GxGetFontMap(layout.m_TextFontIndex);
    fonts.m_Ruby = GxGetFontMap(layout.m_RubyFontIndex);
    // Looked up with the same index as m_Text; which of the two is used is decided at drawing
    // time.
    fonts.m_Bitmap = GxGetUserFont(layout.m_TextFontIndex);
    return fonts;
}
