// Drawing laid-out message text (the cells and rubies of GxMessageLayout):
//   GxDrawGlyph          - one glyph of a GDI font map as a sprite
//   GxDrawGlyphOutline   - one glyph drawn at eight offsets, for an outline
//   GxMessageTextStyle   - where and how a widget draws its cells
//   GxMessageTextFonts   - the fonts of the text and of the rubies
//   GxDrawMessageText    - all rubies, then all characters, each with its
//                          shadow and outline
//   GxMessageTextStyleOf, GxMessageTextFontsOf - a widget's placement and fonts
// The caller brackets the drawing with the scene's begin and end. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "graphics/font_data.h"
#include "graphics/gdi_font_map.h"
#include "ui/message_layout.h"

class GxTaskActor;

// The glyph's cell at screen (x, y), scaled; nothing for a glyph without a texture.
void GxDrawGlyph(const GxGDIFontMapGlyph& glyph, float x, float y, const GxVector2& scale, uint32_t color,
                 uint32_t blendMode);
// The glyph at (x - d, y - d), (x + d, y + d), (x + d, y - d), (x - d, y + d),
// (x + d, y), (x - d, y), (x, y + d) and (x, y - d); d is scaled with the glyph.
void GxDrawGlyphOutline(const GxGDIFontMapGlyph& glyph, float x, float y, float d, const GxVector2& scale,
                        uint32_t color, uint32_t blendMode);

// 0xAARRGGBB with its alpha times alpha / 255 (alpha held to 0-255).
uint32_t GxScaleColorAlpha(uint32_t color, int32_t alpha);

struct GxMessageTextStyle {
    GxVector3 m_WorldPos;  // the widget's world position; text positions are scaled, then added
    GxVector2 m_Scale{1.0f, 1.0f};
    int32_t m_Alpha = 255;  // the actor's alpha: every colour's alpha is scaled by it / 255
    uint32_t m_BlendMode = 2;
    bool m_UseShadow = true;
    uint32_t m_ShadowColor = 0x80000000u;
    uint32_t m_EdgeColor = 0x80000000u;  // 0: no outline
    bool m_DrawRubies = true;
    uint32_t m_RubyColor = 0xFFFFFFFFu;
    // Added to every character's y (the ruby band above the line), per font kind.
    int32_t m_GlyphOffsetY = 0;
    int32_t m_BitmapOffsetY = 0;
    // How far the characters' shadow falls, per font kind.
    int32_t m_GlyphShadowOffset = 2;
    int32_t m_BitmapShadowOffset = 2;
    // Cells flagged with an escape colour keep it; the others take m_PlainColor,
    // unless every cell keeps its own colour.
    bool m_CellColorAlways = false;
    uint32_t m_PlainColor = 0xFFFFFFFFu;
};

struct GxMessageTextFonts {
    GxGDIFontMap* m_Text = nullptr;
    GxGDIFontMap* m_Ruby = nullptr;
    // Stands in for the text's font map when it is created.
    GxFontData* m_Bitmap = nullptr;
};

void GxDrawMessageText(const GxMessageLayout& layout, const GxMessageTextStyle& style,
                       const GxMessageTextFonts& fonts);

// A style placed as the actor is: its world position, scale, alpha and blend mode.
GxMessageTextStyle GxMessageTextStyleOf(const GxTaskActor& actor);
// The font maps of the layout's text and ruby slots, and the text slot's user font.
GxMessageTextFonts GxMessageTextFontsOf(const GxMessageLayout& layout);
