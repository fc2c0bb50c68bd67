/*
 * Renders characters of a font face into one growing image of 4-bit pixels and reads pixels back.
 * GetGlyphIndex looks a code up and, the first time, has AddGlyph convert, render and pack it.
 * GlyphLeft and GlyphTop turn an index into a place in the image, also for AddGlyph itself. The
 * row width is fixed at construction, so the image grows only downwards and earlier glyphs stay
 * where they are.
 */
#include "graphics/source_font.h"

#include <string>

#include "foundation/text_convert.h"

uint8_t GxSourceFont::GetPixel(uint32_t x, uint32_t y) const {
    // Without this test a large x would read from a later row. A y below the image is caught by
    // the offset test instead.
    if (x >= GetRowPixels()) return 0;
    const size_t offset = size_t{y} * ((GetRowPixels() + 1) / 2) + x / 2;
    if (offset >= GetPixelBytes()) return 0;
    const uint8_t pair = GetPixels()[offset];
    return x % 2 == 0 ? (pair & 0x0F) : (pair >> 4);
}

uint32_t GxSourceFont::GlyphLeft(uint32_t index) const {
    const uint32_t perRow = GetGlyphsPerRow();
    // Multiplying before halving keeps the half pixels of odd heights: at height 13 the glyphs
    // start at 0, 6, 13 and 19.
    return perRow == 0 ? 0 : GetCellHeight() * (index % perRow) / 2;
}

uint32_t GxSourceFont::GlyphTop(uint32_t index) const {
    const uint32_t perRow = GetGlyphsPerRow();
    return perRow == 0 ? 0 : GetCellHeight() * (index / perRow);
}

std::unique_ptr<GxSourceFontFace> GxSourceFontFace::Open(GxWStringView face, uint32_t cellHeight) {
    if (cellHeight == 0 || cellHeight > kMaxCellHeight) return nullptr;
    std::unique_ptr<GxSysFontFace> opened = GxSysFontFace::Open(face, cellHeight);
    if (!opened) return nullptr;
    return std::unique_ptr<GxSourceFontFace>(new GxSourceFontFace(std::move(opened), cellHeight));
}

GxSourceFontFace::GxSourceFontFace(std::unique_ptr<GxSysFontFace> face, uint32_t cellHeight)
    : m_Face(std::move(face)), m_CellHeight(cellHeight), m_RowPixels(cellHeight * kGlyphsPerRow / 2) {}

uint32_t GxSourceFontFace::GetGlyphIndex(uint32_t code) {
    const auto found = m_Index.find(code);
    if (found != m_Index.end()) return found->second;
    const uint32_t index = AddGlyph(code);
    // kNone is stored too, so a code without a glyph is not tried again.
    m_Index.emplace(code, index);
    return index;
}

uint32_t GxSourceFontFace::AddGlyph(uint32_t code) {
    std::string bytes;
    if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    const GxWString wide = GxAnsiToWide(bytes);
    if (wide.size() != 1 || !m_Face->RenderGlyph(wide[0], &m_Glyph)) return kNone;

    // A double-byte glyph takes two places of one row.
    const uint32_t places = static_cast<uint32_t>(bytes.size());
    uint32_t index = m_GlyphCount;
    // At index 31 a double-byte glyph would run past its row of 32, so it moves to index 32 and
    // place 31 stays empty.
    if (index % kGlyphsPerRow + places > kGlyphsPerRow) index += kGlyphsPerRow - index % kGlyphsPerRow;
    if (index + places > kMaxGlyphs) return kNone;
    m_GlyphCount = index + places;
    const size_t rowBytes = (m_RowPixels + 1) / 2;
    const size_t rows = size_t{m_CellHeight} * ((m_GlyphCount + kGlyphsPerRow - 1) / kGlyphsPerRow);
    if (m_Pixels.size() < rows * rowBytes) m_Pixels.resize(rows * rowBytes, 0);

    // The glyph sits in its cell as a text texture draws it: the black box
    // at the origin below the ascent, clipped to the cell; coverage 0-64
    // becomes 0-15.
    const uint32_t width = m_CellHeight / 2 * places;
    const int64_t left = m_Glyph.originX;
    const int64_t top = int64_t{m_Face->GetAscent()} - m_Glyph.originY;
    const uint32_t x0 = GlyphLeft(index);
    const uint32_t y0 = GlyphTop(index);
    for (uint32_t gy = 0; gy < m_Glyph.blackBoxY; ++gy) {
        const int64_t y = top + gy;
        if (y < 0 || y >= m_CellHeight) continue;
        for (uint32_t gx = 0; gx < m_Glyph.blackBoxX; ++gx) {
            const int64_t x = left + gx;
            if (x < 0 || x >= width) continue;
            const uint32_t level = m_Glyph.levels[size_t{gy} * m_Glyph.pitch + gx];
            // Rounds to the nearest step: 64 gives 15, 32 gives 8 and 2 gives 0.
            const auto value = static_cast<uint8_t>((level * 15 + 32) / 64);
            const uint32_t px = x0 + static_cast<uint32_t>(x);
            uint8_t& pair = m_Pixels[(y0 + static_cast<size_t>(y)) * rowBytes + px / 2];
            // Only one nibble is replaced, since neighbouring glyphs can share a byte: at height
            // 14, glyph 1 starts at pixel 7, beside glyph 0's last pixel 6.
            pair = px % 2 == 0 ? static_cast<uint8_t>((pair & 0xF0) | value)
                               : static_cast<uint8_t>((pair & 0x0F) | (value << 4));
        }
    }
    return index;
}
