/*
 * Helpers for drawing item rows: a colour product taken channel by channel, and rimmed text whose
 * true pass comes last so that it covers the rim.
 */
#include "ui/ui_item_rows.h"

#include "graphics/gdi_font_map.h"

uint32_t GxUIMultiplyColor(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // 255 keeps the other channel and 0 clears it; 128 by 128 gives 16384 / 255 = 64, rounded
        // down.
        const uint32_t product = ((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) / 255u;
        out |= product << shift;
    }
    return out;
}

void GxUIDrawRimmedText(GxGDIFontMap* map, const GxWString& text, float x, float y, uint32_t rim,
                        uint32_t color, uint32_t specular, uint32_t blendMode) {
    if (!map) return;
    const GxVector2 scale(1.0f, 1.0f);
    constexpr float kOffsets[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const auto& offset : kOffsets)
        GxDrawFontMapText(map, text.c_str(), x + offset[0], y + offset[1], scale, rim, 0, blendMode, 0);
    GxDrawFontMapText(map, text.c_str(), x, y, scale, color, specular, blendMode, 0);
}
