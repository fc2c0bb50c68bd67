/*
 * Renders characters once into shared page textures and draws text from them as quads, plain,
 * outlined or wrapped into boxes. A draw call lays its text out with PlaceGlyphs, which asks the
 * map for each glyph and so may render it and grow or add a page; DrawPlaced then sends the quads,
 * grouped by page. The text boxes first cut the text with GxWrapText, then DrawBox places the
 * lines and hands each to the single-line functions. Bitmap fonts share the wrapping and placing
 * but draw through GxDrawFontDataText. The layout lists are per thread; the glyph cache takes no
 * lock.
 */
#include "graphics/gdi_font_map.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/draw.h"
#include "graphics/text_columns.h"

// ---------------------------------------------------------------------------
// The glyph cache

void GxGDIFontMap::SetFont(uint32_t size, const char16_t* face) {
    // The cache key is the character code alone, so glyphs drawn at the old size and face have to
    // go before either changes.
    Clear();
    m_Size = size;
    m_Face = face ? face : u"黑体";
}

// Destroys the page textures, so a GxGDIFontMapGlyph copied out earlier holds a dangling texture
// pointer afterwards. The glyph table goes with the pages because its entries point into them.
void GxGDIFontMap::Clear() {
    m_Glyphs.clear();
    m_Pages.clear();
}

// Renders a character at its first request and copies the cached record later. The caller's copy
// has an outdated uv once the page grows, while its texture pointer and texel cell stay right
// until Clear.
bool GxGDIFontMap::GetGlyph(GxGDIFontMapGlyph* out, char16_t code) {
    *out = GxGDIFontMapGlyph{};
    // These codes return before the lookup, so they are not cached and take no cell in a page.
    if (code <= 31 || (code >= 127 && code <= 159) || (code >= 0xE000 && code <= 0xF8FF)) return false;
    auto it = m_Glyphs.find(code);
    *out = it != m_Glyphs.end() ? it->second : CreateGlyph(code);
    return out->texture != nullptr;
}

namespace {

// A page is this part of its full height at first and doubles as its rows
// fill it: most texts use a few dozen glyphs, and a full page is kept twice
// (the locked copy and the GPU's).
constexpr uint32_t kFirstPageShare = 4;

}  // namespace

// Takes the next free cell, renders the character there and records it. Cells fill left to right
// and rows top to bottom. New cells go to the last page only; an earlier page was left because its
// next row did not fit.
GxGDIFontMapGlyph GxGDIFontMap::CreateGlyph(char16_t code) {
    const int32_t size = static_cast<int32_t>(m_Size);
    // The page width, and also the limit to which its height can grow.
    const uint32_t side = m_Size < 18 ? 256 : 512;
    // Whether the next row fits the page, grown as far as it needs and can.
    const auto rowFits = [&](GxGDIFontMapTextureParam& page) {
        // A row that would end exactly on the lower edge counts as not fitting. At size 16 the
        // first page is 64 high: rows at 0, 16 and 32 fit, but the row at 48 gives 64 >= 64, so
        // the page grows to 128.
        while (size + page.m_Y >= static_cast<int32_t>(page.m_Texture.GetHeight())) {
            const uint32_t height = page.m_Texture.GetHeight();
            if (height >= side || !GrowPage(page, std::min(side, height * 2))) return false;
        }
        return true;
    };
    GxGDIFontMapTextureParam* page = m_Pages.empty() ? nullptr : m_Pages.back().get();
    if (!page || !rowFits(*page)) {
        auto made = std::make_unique<GxGDIFontMapTextureParam>();
        made->m_Texture.CreateTexture(u"GDIFontMap", side, side / kFirstPageShare, GxGpuFormat::A4R4G4B4, 1);
        made->m_Texture.SetFaceName(m_Face);
        // The list holds pointers, so the texture addresses stored in glyphs stay valid as pages
        // are added.
        m_Pages.push_back(std::move(made));
        page = m_Pages.back().get();
        // A cell taller than the first rows grows the new page at once.
        rowFits(*page);
    }
    GxTextureText& texture = page->m_Texture;
    GxGDIFontMapGlyph glyph;
    glyph.texture = &texture;
    glyph.columns = GxGetCharColumns(code);
    glyph.x = page->m_X;
    glyph.y = page->m_Y;
    // Two columns take a full square and one column half of it: 16 and 8 texels at size 16.
    glyph.width = size * glyph.columns / 2;
    glyph.height = size;
    const float tw = static_cast<float>(texture.GetWidth());
    const float th = static_cast<float>(texture.GetHeight());
    // A texture that reports no size would mean dividing by zero; the uv then keeps its default.
    if (tw > 0 && th > 0) {
        glyph.uv =
            GxFRect{glyph.x / tw, glyph.y / th, (glyph.x + glyph.width) / tw, (glyph.y + glyph.height) / th};
    }
    texture.DrawCharInCell(code, GxRect{glyph.x, glyph.y, glyph.x + glyph.width, glyph.y + glyph.height},
                           m_Size, 0xFFFFFFFF);
    page->m_X += glyph.width;
    // Room for a two-column cell is tested now, before the next character is known. With size 16
    // and width 256, m_X = 240 gives 256 >= 256 and starts the next row.
    if (size + page->m_X >= static_cast<int32_t>(texture.GetWidth())) {
        page->m_X = 0;
        page->m_Y += size;
    }
    m_Glyphs[code] = glyph;
    return glyph;
}

// Saves the texels, recreates the texture at the new height and writes them back into the top
// rows. False makes rowFits report that the row does not fit.
bool GxGDIFontMap::GrowPage(GxGDIFontMapTextureParam& page, uint32_t height) {
    GxTextureText& texture = page.m_Texture;
    void* bits = nullptr;
    int32_t pitch = 0;
    uint32_t width = 0;
    uint32_t oldHeight = 0;
    GxGpuFormat format = GxGpuFormat::Unknown;
    if (!texture.LockRect(nullptr, &bits, &pitch, &width, &oldHeight, &format, true)) return false;
    // A width of 256 gives 512 bytes. The pitch may be larger, so the rows are copied one by one,
    // and `kept` holds them without gaps.
    const size_t rowBytes = size_t{width} * 2;  // A4R4G4B4
    std::vector<uint8_t> kept(rowBytes * oldHeight);
    for (uint32_t y = 0; y < oldHeight; ++y)
        std::memcpy(kept.data() + rowBytes * y, static_cast<const uint8_t*>(bits) + ptrdiff_t{pitch} * y,
                    rowBytes);
    texture.UnlockRect();
    // The same texture object takes the taller picture, so the glyphs keep
    // pointing at their page; their cells keep their texel places.
    if (!texture.CreateTexture(u"GDIFontMap", width, height, GxGpuFormat::A4R4G4B4, 1)) return false;
    if (!texture.LockRect(nullptr, &bits, &pitch, nullptr, nullptr, nullptr, false)) return false;
    for (uint32_t y = 0; y < oldHeight; ++y)
        std::memcpy(static_cast<uint8_t*>(bits) + ptrdiff_t{pitch} * y, kept.data() + rowBytes * y, rowBytes);
    texture.UnlockRect();
    texture.UpdateTexture();
    const float th = static_cast<float>(texture.GetHeight());
    // The uv is a share of the height, so it shrinks: a cell at y 16, 16 high, goes from 0.25-0.5
    // on a page 64 high to 0.125-0.25 at 128. The width is unchanged, so left and right stand.
    for (auto& [code, glyph] : m_Glyphs) {
        if (glyph.texture != &texture) continue;
        glyph.uv.top = static_cast<float>(glyph.y) / th;
        glyph.uv.bottom = static_cast<float>(glyph.y + glyph.height) / th;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Single lines

int32_t GxGetStringColumns(const char16_t* text) {
    // Line breaks are counted like other characters; null text gives 0.
    int32_t columns = 0;
    for (; text && *text; ++text) columns += GxGetCharColumns(*text);
    return columns;
}

namespace {

// A text's drawn glyphs: the page each takes, where its pen stands (before
// scaling) and its cell. A text is laid out once and drawn at every offset of
// its outline, each page's run of glyphs in one draw.
struct PlacedGlyph {
    GxTextureBase* page;
    float pen;
    float line;
    // In texels, not uv, because a later character of the same text may grow the page, which
    // changes uv but not texel places.
    GxFRect source;
};

// Both kept from call to call: text is drawn every frame.
std::vector<PlacedGlyph>& PlacedScratch() {
    // The next PlaceGlyphs on this thread empties the list, so a layout must be used up before
    // another text is laid out.
    thread_local std::vector<PlacedGlyph> placed;
    return placed;
}

// Neither map nor text may be null; the public functions test both before they call.
const std::vector<PlacedGlyph>& PlaceGlyphs(GxGDIFontMap* map, const char16_t* text, char16_t newline) {
    std::vector<PlacedGlyph>& placed = PlacedScratch();
    placed.clear();
    const int32_t size = static_cast<int32_t>(map->GetSize());
    float pen = 0.0f;
    float line = 0.0f;
    for (; *text; ++text) {
        const char16_t c = *text;
        GxGDIFontMapGlyph glyph;
        if (map->GetGlyph(&glyph, c)) {
            placed.push_back({glyph.texture, pen, line,
                              GxFRect{static_cast<float>(glyph.x), static_cast<float>(glyph.y),
                                      static_cast<float>(glyph.x + glyph.width),
                                      static_cast<float>(glyph.y + glyph.height)}});
        }
        // The pen also moves for a character without a glyph. At size 16 a one-column character
        // followed by a two-column one puts it at 8, then 24.
        pen += static_cast<float>(size * GxGetCharColumns(c) / 2);
        // Tested after the pen has moved, so the next line starts at 0 whatever the width of the
        // newline character.
        if (c == newline) {
            pen = 0.0f;
            line += static_cast<float>(size);
        }
    }
    return placed;
}

// Sends neighbouring glyphs of one page as a run and so keeps the text order: pages A, A, B, A
// make three draws.
void DrawPlaced(const std::vector<PlacedGlyph>& placed, float x, float y, const GxVector2& scale,
                uint32_t diffuse, uint32_t specular, uint32_t blendMode) {
    thread_local std::vector<GxSpriteSource> run;
    for (size_t i = 0; i < placed.size();) {
        GxTextureBase* page = placed[i].page;
        run.clear();
        for (; i < placed.size() && placed[i].page == page; ++i) {
            GxSpriteSource& sprite = run.emplace_back();
            // The offset is scaled but the origin is not: x 100, pen 16 and scale 2 give 132.
            sprite.placement.x = x + placed[i].pen * scale.x;
            sprite.placement.y = y + placed[i].line * scale.y;
            sprite.placement.scale = scale;
            sprite.source = placed[i].source;
        }
        GxGraphics::DrawTextureRun(page, run.data(), run.size(), GxVector2(), diffuse, specular, blendMode);
    }
}

// The outline offsets: the four diagonals, then (when asked) the four axes.
template <typename DrawAt>
void Outline(float x, float y, float d, bool axes, DrawAt&& drawAt) {
    drawAt(x - d, y - d);
    drawAt(x + d, y + d);
    drawAt(x + d, y - d);
    drawAt(x - d, y + d);
    if (!axes) return;
    drawAt(x + d, y);
    drawAt(x - d, y);
    drawAt(x, y + d);
    drawAt(x, y - d);
}

}  // namespace

void GxDrawFontMapText(GxGDIFontMap* map, const char16_t* text, float x, float y, const GxVector2& scale,
                       uint32_t diffuse, uint32_t specular, uint32_t blendMode, char16_t newline) {
    if (!map || !text) return;
    DrawPlaced(PlaceGlyphs(map, text, newline), x, y, scale, diffuse, specular, blendMode);
}

void GxDrawFontMapOutline(GxGDIFontMap* map, const char16_t* text, float x, float y, float d,
                          const GxVector2& scale, uint32_t color, uint32_t specular, uint32_t blendMode,
                          char16_t newline) {
    if (!map || !text) return;
    // The layout does not depend on the origin, so one list serves all offsets.
    const std::vector<PlacedGlyph>& placed = PlaceGlyphs(map, text, newline);
    // Sizes below 20 get eight copies; from 20 up the four diagonals do.
    Outline(x, y, d, map->GetSize() < 20,
            [&](float ox, float oy) { DrawPlaced(placed, ox, oy, scale, color, specular, blendMode); });
}

void GxDrawFontMapOutlinedText(GxGDIFontMap* map, const char16_t* text, float x, float y,
                               const GxVector2& scale, uint32_t diffuse, uint32_t specular, uint32_t outline,
                               uint32_t blendMode, char16_t newline) {
    if (!map || !text) return;
    const std::vector<PlacedGlyph>& placed = PlaceGlyphs(map, text, newline);
    // The distance is added to the origin unscaled, so the copies shift by 1 at any text scale.
    Outline(x, y, 1.0f, map->GetSize() < 20,
            [&](float ox, float oy) { DrawPlaced(placed, ox, oy, scale, outline, 0, blendMode); });
    // Drawn last so that the text lies over its outline copies.
    DrawPlaced(placed, x, y, scale, diffuse, specular, blendMode);
}

void GxDrawTextOutlined(GxFontData* font, const char16_t* text, float x, float y, float d,
                        const GxVector2& scale, uint32_t color, uint32_t specular, uint32_t blendMode,
                        char16_t newline) {
    if (!font) return;
    // The line height decides here: 19 or less gets eight copies.
    Outline(x, y, d, font->GetHeight() <= 19, [&](float ox, float oy) {
        GxDrawFontDataText(font, text, ox, oy, scale, color, specular, blendMode, newline);
    });
}

// ---------------------------------------------------------------------------
// Text boxes

std::vector<GxTextBoxLine> GxWrapText(const char16_t* text, int32_t boxWidth, int32_t advance,
                                      int32_t (*charWidth)(const void* font, char16_t code), const void* font,
                                      char16_t newline, bool* lastLineEmpty) {
    // Cuts by width alone, with no regard to words. A line is opened by the character that needs
    // it, so a trailing newline adds none: in a wide box "ab\n" gives one line, and "ab\n\n" a
    // second, empty one.
    std::vector<GxTextBoxLine> lines;
    bool open = false;
    int32_t running = 0;
    for (; text && *text; ++text) {
        const char16_t c = *text;
        if (!open) {
            lines.emplace_back();
            open = true;
            running = 0;
        }
        // The newline is dropped, so the texts handed on contain none and each draws as a single
        // line.
        if (c == newline) {
            open = false;
            continue;
        }
        lines.back().text.push_back(c);
        running += charWidth(font, c);
        lines.back().width = running;
        // The test follows the append, so a character is placed however narrow the box. `advance`
        // keeps room for one more: with a box of 100 and characters and advance of 16, 80 + 16 =
        // 96 stays open and 96 + 16 = 112 closes, so the line holds 6.
        if (!(running + advance < boxWidth)) open = false;
    }
    if (lastLineEmpty) *lastLineEmpty = !lines.empty() && lines.back().text.empty();
    return lines;
}

namespace {

// CenterH centres each line in the width; Center also centres the block of lines in the height.
enum class Align { LeftTop, CenterH, Center };

// The font arrives untyped, so callback and pointer must belong together: this one takes a
// GxGDIFontMap, DataCharWidth a GxFontData.
int32_t MapCharWidth(const void* font, char16_t code) {
    return static_cast<int32_t>(static_cast<const GxGDIFontMap*>(font)->GetSize()) * GxGetCharColumns(code) /
           2;
}
int32_t DataCharWidth(const void* font, char16_t code) {
    return static_cast<int32_t>(static_cast<const GxFontData*>(font)->GetCellWidth(code));
}

// Lays the lines out in the box and draws each (outline first, then the text).
template <typename DrawLine>
void DrawBox(GxRect* out, const std::vector<GxTextBoxLine>& lines, bool lastEmpty, const GxRect& box,
             int32_t lineHeight, Align align, DrawLine&& drawLine) {
    *out = GxRect{box.left, box.top, box.left, box.top};
    if (lines.empty()) return;
    const int32_t width = box.right - box.left;
    const int32_t height = box.bottom - box.top;
    const int32_t n = static_cast<int32_t>(lines.size());
    // An empty last line does not count for centring: with height 100, line height 16 and three
    // lines, the last empty, the block is 32 and the offset 34.
    const int32_t block = lineHeight * (lastEmpty ? n - 1 : n);
    const int32_t offsetY = align == Align::Center ? (height - block) / 2 : 0;
    for (int32_t k = 0; k < n; ++k) {
        const GxTextBoxLine& line = lines[static_cast<size_t>(k)];
        // A line wider than the box sticks out on both sides: (100 - 120) / 2 = -10.
        const int32_t x = box.left + (align == Align::LeftTop ? 0 : (width - line.width) / 2);
        const int32_t y = box.top + offsetY + lineHeight * k;
        drawLine(line.text, static_cast<float>(x), static_cast<float>(y));
        if (k == 0) {
            out->left = x;
            out->top = y;
        }
        if (k == n - 1) {
            out->right = x + line.width;
            out->bottom = y + lineHeight;
        }
    }
}

void MapBox(GxRect* out, GxGDIFontMap* map, const char16_t* text, const GxRect& box, uint32_t diffuse,
            uint32_t specular, uint32_t outline, uint32_t blendMode, char16_t newline, Align align) {
    // Without a map `out` stays as the caller had it; otherwise DrawBox sets it even when there is
    // no line.
    if (!map) return;
    const int32_t size = static_cast<int32_t>(map->GetSize());
    bool lastEmpty = false;
    const auto lines = GxWrapText(text, box.right - box.left, size, MapCharWidth, map, newline, &lastEmpty);
    DrawBox(out, lines, lastEmpty, box, size, align, [&](const GxWString& line, float x, float y) {
        // Wrapping measured the characters unscaled, so the lines must be drawn at scale 1.
        const GxVector2 unit(1.0f, 1.0f);
        GxDrawFontMapOutline(map, line.c_str(), x, y, 1.0f, unit, outline, 0, blendMode, newline);
        GxDrawFontMapText(map, line.c_str(), x, y, unit, diffuse, specular, blendMode, newline);
    });
}

void DataBox(GxRect* out, GxFontData* font, const char16_t* text, const GxRect& box, uint32_t diffuse,
             uint32_t specular, uint32_t outline, uint32_t blendMode, char16_t newline, Align align) {
    if (!font) return;
    bool lastEmpty = false;
    // The advance width is the room kept for one more character, while the line width adds up the
    // cell widths.
    const auto lines = GxWrapText(text, box.right - box.left, static_cast<int32_t>(font->GetAdvanceWidth()),
                                  DataCharWidth, font, newline, &lastEmpty);
    DrawBox(out, lines, lastEmpty, box, static_cast<int32_t>(font->GetHeight()), align,
            [&](const GxWString& line, float x, float y) {
                const GxVector2 unit(1.0f, 1.0f);
                GxDrawTextOutlined(font, line.c_str(), x, y, 1.0f, unit, outline, 0, blendMode, newline);
                GxDrawFontDataText(font, line.c_str(), x, y, unit, diffuse, specular, blendMode, newline);
            });
}

}  // namespace

// The six public boxes differ only in font kind and Align; MapBox and DataBox do the work.
void GxDrawFontMapTextBox(GxRect* out, GxGDIFontMap* map, const char16_t* text, const GxRect& box,
                          uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                          char16_t newline) {
    MapBox(out, map, text, box, diffuse, specular, outline, blendMode, newline, Align::LeftTop);
}
void GxDrawFontMapTextBoxCenterH(GxRect* out, GxGDIFontMap* map, const char16_t* text, const GxRect& box,
                                 uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                                 char16_t newline) {
    MapBox(out, map, text, box, diffuse, specular, outline, blendMode, newline, Align::CenterH);
}
void GxDrawFontMapTextBoxCenter(GxRect* out, GxGDIFontMap* map, const char16_t* text, const GxRect& box,
                                uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                                char16_t newline) {
    MapBox(out, map, text, box, diffuse, specular, outline, blendMode, newline, Align::Center);
}
void GxDrawFontDataTextBox(GxRect* out, GxFontData* font, const char16_t* text, const GxRect& box,
                           uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                           char16_t newline) {
    DataBox(out, font, text, box, diffuse, specular, outline, blendMode, newline, Align::LeftTop);
}
void GxDrawFontDataTextBoxCenterH(GxRect* out, GxFontData* font, const char16_t* text, const GxRect& box,
                                  uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                                  char16_t newline) {
    DataBox(out, font, text, box, diffuse, specular, outline, blendMode, newline, Align::CenterH);
}
void GxDrawFontDataTextBoxCenter(GxRect* out, GxFontData* font, const char16_t* text, const GxRect& box,
                                 uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                                 char16_t newline) {
    DataBox(out, font, text, box, diffuse, specular, outline, blendMode, newline, Align::Center);
}
