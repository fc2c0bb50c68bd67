/*
 * Builds bitmap fonts and answers the glyph queries that text drawing makes of them. A font comes
 * either from a binary font file with its texture or from a texture laid out as a grid of equal
 * cells; both paths first drop the previous font, then fill the same header and glyph table.
 * Lookups go through one range test, and codes outside the range fall back to sizes kept in the
 * header. The text routine at the end walks a string, centres glyphs in column-based cells and
 * hands them to DrawChar one at a time.
 */
#include "graphics/font_data.h"

#include <algorithm>
#include <cstring>

#include "foundation/bin_buffer.h"
#include "foundation/file_load.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "graphics/draw.h"
#include "graphics/text_columns.h"

// The glyph table is emptied at once, but the header is written only on success, so after a
// failure the caller still has to reset its header.
bool GxParseFontFile(const uint8_t* data, size_t size, GxFontHeader* header,
                     std::unique_ptr<GxFontGlyph[]>* glyphs) {
    glyphs->reset();
    if (!data || size < sizeof(GxFontHeader)) return false;
    GxFontHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.lastCode < h.firstCode) return false;
    // Codes are UTF-16 units: the lookups compare 16-bit codes, so a range past
    // 0xFFFF would index the table with codes it cannot hold.
    if (h.lastCode > 0xFFFF) {
        GxPrintError(u"Error/GxFontData code range past 0xFFFF(First:%08x,Last:%08x)\n", h.firstCode,
                     h.lastCode);
        return false;
    }
    // Both ends of the range are included: 0x20 to 0x7E gives 95 glyphs. The 64-bit count also
    // keeps the size sum below from wrapping.
    const uint64_t count = uint64_t{h.lastCode} - h.firstCode + 1;
    if (count > kGxFontMaxGlyphs) return false;
    // Bytes beyond the table are accepted; a shorter buffer is refused before the copy can read
    // past its end.
    if (uint64_t{size} < sizeof(GxFontHeader) + count * sizeof(GxFontGlyph)) return false;
    auto table = std::make_unique<GxFontGlyph[]>(static_cast<size_t>(count));
    std::memcpy(table.get(), data + sizeof(GxFontHeader), static_cast<size_t>(count) * sizeof(GxFontGlyph));
    *header = h;
    *glyphs = std::move(table);
    return true;
}

GxFontData::~GxFontData() {
    Release();
}

void GxFontData::Release() {
    m_Header = GxFontHeader{};
    m_Glyphs.reset();
    m_Texture.ReleaseAll();
}

bool GxFontData::CreateFixed(const GxWString& name, const GxWString& textureFile, uint32_t first,
                             uint32_t last, uint32_t cellWidth, uint32_t cellHeight, uint32_t columns,
                             uint32_t advance, uint32_t lineHeight, uint32_t mipLevels) {
    // The old font is gone even when the arguments are then refused.
    Release();
    // Only the low 16 bits count, so 0x10041 becomes 0x41 and the table holds at most 65536
    // glyphs.
    first &= 0xFFFF;
    last &= 0xFFFF;
    // A grid without columns, or with its last code below the first, has no layout.
    if (columns == 0 || last < first) return false;
    m_Texture.CreateFromFile(textureFile, GxGpuFormat::Unknown, mipLevels, 0, true);
    GxFontHeader& h = m_Header;
    h.firstCode = first;
    h.lastCode = last;
    h.cellWidth = cellWidth;
    h.cellHeight = cellHeight;
    // Zero for the advance or line height means the size of the cell.
    h.advanceWidth = advance != 0 ? advance : cellWidth;
    h.lineHeight = lineHeight != 0 ? lineHeight : cellHeight;
    h.textureWidth = m_Texture.GetWidth();
    h.textureHeight = m_Texture.GetHeight();
    for (size_t i = 0; i < 15 && i < name.size(); ++i) h.name[i] = name[i];
    const uint32_t count = last - first + 1;
    m_Glyphs = std::make_unique<GxFontGlyph[]>(count);
    for (uint32_t i = 0; i < count; ++i) {
        GxFontGlyph& g = m_Glyphs[i];
        // Cells run left to right, then down: with 16 columns of 8 x 12 cells, index 18 lies at x
        // 16, y 12.
        g.x = static_cast<uint16_t>(cellWidth * (i % columns));
        g.y = static_cast<uint16_t>(cellHeight * (i / columns));
        g.width = static_cast<uint16_t>(cellWidth);
        g.height = static_cast<uint16_t>(cellHeight);
        g.advance = static_cast<uint16_t>(h.advanceWidth);
        g.reserved = static_cast<uint16_t>(h.lineHeight);
    }
    return true;
}

bool GxFontData::CreateFixedA(const std::string& name, const std::string& textureFile, uint32_t first,
                              uint32_t last, uint32_t cellWidth, uint32_t cellHeight, uint32_t columns,
                              uint32_t advance, uint32_t lineHeight, uint32_t mipLevels) {
    return CreateFixed(GxAnsiToWide(name), GxAnsiToWide(textureFile), first, last, cellWidth, cellHeight,
                       columns, advance, lineHeight, mipLevels);
}

bool GxFontData::CreateFromFile(const GxWString& fontFile, const GxWString& textureFile) {
    Release();
    GxBinBuffer buffer;
    // The order matters for cost: once the texture fails, the font file is neither loaded nor
    // parsed.
    if (!m_Texture.CreateFromFile(textureFile, GxGpuFormat::Unknown, 1, 0, true) ||
        !GxLoadFile(buffer, fontFile, true, true) ||
        !GxParseFontFile(buffer.GetData(), buffer.GetSize(), &m_Header, &m_Glyphs)) {
        GxPrintError(u"Error/GxFontData CreateFromFile Failed(Name:\"%s\")\n", fontFile);
        m_Header = GxFontHeader{};
        m_Glyphs.reset();
        return false;
    }
    return true;
}

bool GxFontData::CreateFromFileA(const std::string& fontFile, const std::string& textureFile) {
    return CreateFromFile(GxAnsiToWide(fontFile), GxAnsiToWide(textureFile));
}

// Without a table every code is absent, which is what keeps GetGlyph from indexing a null pointer.
// The 16-bit casts lose nothing, since both ways of creating a font keep the codes within 0xFFFF.
bool GxFontData::HasGlyph(char16_t code) const {
    return m_Glyphs && code >= static_cast<uint16_t>(m_Header.firstCode) &&
           code <= static_cast<uint16_t>(m_Header.lastCode);
}

bool GxFontData::HasGlyphA(char ch) const {
    // Going through signed char makes bytes from 0x80 up negative on every platform, so only 7-bit
    // characters can match.
    const int32_t code = static_cast<signed char>(ch);
    return code >= 0 && HasGlyph(static_cast<char16_t>(code));
}

// The pointer leads into the font's own table and dies with the next Release or Create call.
const GxFontGlyph* GxFontData::GetGlyph(char16_t code) const {
    return HasGlyph(code) ? &m_Glyphs[code - m_Header.firstCode] : nullptr;
}

uint32_t GxFontData::GetCharAdvance(char16_t code) const {
    const GxFontGlyph* g = GetGlyph(code);
    return g ? g->advance : m_Header.advanceWidth;
}

uint32_t GxFontData::GetCharAdvanceA(char ch) const {
    return HasGlyphA(ch) ? GetCharAdvance(static_cast<char16_t>(ch)) : m_Header.advanceWidth;
}

uint32_t GxFontData::GetGlyphWidth(char16_t code) const {
    const GxFontGlyph* g = GetGlyph(code);
    return g ? g->width : m_Header.cellWidth;
}

uint32_t GxFontData::GetGlyphHeight(char16_t code) const {
    const GxFontGlyph* g = GetGlyph(code);
    return g ? g->height : m_Header.cellHeight;
}

// Divides by the size of the loaded texture, not the one in the header: x 16 and width 8 in a
// texture 256 wide give 0.0625 to 0.09375. A missing glyph leaves an empty rectangle.
bool GxFontData::GetGlyphUVRect(GxFRect* out, char16_t code) {
    *out = GxFRect{};
    const GxFontGlyph* g = GetGlyph(code);
    if (!g) return false;
    const float w = static_cast<float>(m_Texture.GetWidth());
    const float h = static_cast<float>(m_Texture.GetHeight());
    *out = GxFRect{g->x / w, g->y / h, (g->x + g->width) / w, (g->y + g->height) / h};
    return true;
}

// Sums the same advances by which DrawString moves its pen; a newline counts like any other code.
uint32_t GxFontData::GetStringWidth(const char16_t* text) const {
    uint32_t width = 0;
    for (; text && *text; ++text) width += GetCharAdvance(*text);
    return width;
}

uint32_t GxFontData::GetCellWidth(char16_t code) const {
    // Multiplying before halving keeps odd advances exact for two columns: an advance of 15 gives
    // 7 for one column and 15 for two.
    return static_cast<uint32_t>(GxGetCharColumns(code)) * m_Header.advanceWidth / 2;
}

// The pen and line offsets stay in unscaled font units and are scaled only on placement. A code
// without a glyph draws nothing but still takes up its cell.
void GxDrawFontDataText(GxFontData* font, const char16_t* text, float x, float y, const GxVector2& scale,
                        uint32_t diffuse, uint32_t specular, uint32_t blendMode, char16_t newline) {
    if (!font || !text) return;
    float pen = 0.0f;
    float line = 0.0f;
    for (; *text; ++text) {
        const char16_t c = *text;
        const float cell = static_cast<float>(font->GetCellWidth(c));
        if (font->HasGlyph(c)) {
            GxSpritePlacement placement;
            // Centres the glyph's advance in its cell: a cell of 16 and an advance of 10 shift it
            // by 3, or 6 at scale 2. An advance wider than the cell shifts it left.
            placement.x = x + (pen + (cell - static_cast<float>(font->GetCharAdvance(c))) / 2) * scale.x;
            placement.y = y + line * scale.y;
            placement.scale = scale;
            GxGraphics::DrawChar(c, font, placement, diffuse, specular, blendMode);
        }
        // Tested after drawing, so a newline code that has a glyph is drawn before the line
        // breaks.
        if (c == newline) {
            line += static_cast<float>(font->GetHeight());
            pen = 0.0f;
        } else {
            pen += cell;
        }
    }
}
