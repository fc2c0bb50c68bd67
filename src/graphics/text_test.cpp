// Text: the column widths, coverage to alpha, text textures and the
// typewriter, the GDI font map's pages and glyphs, wrapping and text boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/gdi_font_map.h"
#include "graphics/render_state.h"
#include "graphics/source_font.h"
#include "graphics/text_columns.h"
#include "graphics/text_texture.h"
#include "graphics/texture_factory.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

TEST(GraphicsTextColumns, HalfWidthFormsTakeOneColumn) {
    const struct {
        char16_t code;
        int32_t columns;
    } cases[] = {{u'A', 1},   {u'\t', 1},  {0x7F, 1},   {0xFF71, 1}, {0xFF61, 1}, {0xFFE8, 1},
                 {0x3042, 2}, {0x6C38, 2}, {0x00E9, 2}, {0xFF21, 2}, {0x3000, 2}};
    for (const auto& c : cases) EXPECT_EQ(GxGetCharColumns(c.code), c.columns) << static_cast<int>(c.code);
    EXPECT_EQ(GxGetStringColumns(u"Aあｱ"), 4);
    EXPECT_EQ(GxWideCharToSingleByte(0xFF71), 0xB1);
    EXPECT_EQ(GxWideCharToSingleByte(u'あ'), 0x20);
}

TEST(GraphicsTextTexture, CoverageBecomesAlphaInBothPageFormats) {
    EXPECT_EQ(GxCoverageToAlpha(0), 0);
    EXPECT_EQ(GxCoverageToAlpha(26), 127);
    EXPECT_EQ(GxCoverageToAlpha(52), 255);
    EXPECT_EQ(GxCoverageToAlpha(64), 255);

    GxSysGlyphBitmap glyph;
    glyph.blackBoxX = 2;
    glyph.blackBoxY = 1;
    glyph.pitch = 4;
    glyph.originY = 10;
    glyph.levels = {64, 10, 0, 0};
    uint16_t narrow[4] = {0x1234, 0x1234, 0x1234, 0x1234};
    GxTextureText::BlitGlyph(glyph, u'A', 1, 0, 10, 0xFFFFFFFF, narrow, 8, 4, 1, GxGpuFormat::A4R4G4B4);
    EXPECT_EQ(narrow[0], 0x1234);  // left of the glyph
    EXPECT_EQ(narrow[1], 0xFFFF);
    EXPECT_EQ(narrow[2], 0x3FFF);  // level 10: alpha 49, nibble 3
    EXPECT_EQ(narrow[3], 0x1234);  // coverage 0 leaves the pixel
    uint32_t wide[2] = {0, 0};
    GxTextureText::BlitGlyph(glyph, u'A', -1, 0, 10, 0x80FF8040, wide, 8, 2, 1, GxGpuFormat::A8R8G8B8);
    EXPECT_EQ(wide[0], 0x31FF8040u);  // clipped at the left edge: the second texel
    uint32_t blank[2] = {0, 0};
    GxTextureText::BlitGlyph(glyph, u' ', 0, 0, 10, 0xFFFFFFFF, blank, 8, 2, 1, GxGpuFormat::A8R8G8B8);
    EXPECT_EQ(blank[0], 0u);  // spaces are not drawn
}

class GraphicsText : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    // Opaque pixels of a texture rectangle.
    static int Covered(GxTexture& texture, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += (texture.GetPixel(x, y) >> 24) > 0x80 ? 1 : 0;
        return count;
    }
};

TEST_F(GraphicsText, TextTexturesDrawAdvanceAndWrap) {
    GxTextureText text;
    ASSERT_TRUE(text.CreateTexture(u"t", 256, 64, GxGpuFormat::A8R8G8B8, 1));
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(text.DrawString(u"永A", 0, 0, 80, 0xFFFFFFFF, &x, &y));
    EXPECT_EQ(x, 64 + 32);  // drawn and advanced as 64
    EXPECT_GT(Covered(text, 0, 0, 64, 64), 50);
    EXPECT_EQ(text.GetPixel(200, 10), 0u);

    GxTextureText box;
    ASSERT_TRUE(box.CreateTexture(u"b", 256, 64, GxGpuFormat::A8R8G8B8, 1));
    ASSERT_TRUE(
        box.DrawStringBox(u"一二三四五六七八九十百", 0, 0, 0, 16, 20, 0xFFFFFFFF, 0, 4, &x, &y, u'\n'));
    EXPECT_EQ(y, 20);  // the eleventh full-width character opened a line
    EXPECT_EQ(x, 16);
    ASSERT_TRUE(box.DrawStringBox(u"ab\ncd", 0, 0, 0, 16, 20, 0xFFFFFFFF, 0, 0, &x, &y, u'\n'));
    EXPECT_EQ(y, 16);
    EXPECT_EQ(x, 16);
    // The 8-bit form: eleven double-byte characters ("一" is 0x88 0xEA) wrap as the wide ones do.
    std::string ones;
    for (int i = 0; i < 11; ++i) ones += "\x88\xEA";
    ASSERT_TRUE(box.DrawStringBoxA(ones, 0, 0, 0, 16, 20, 0xFFFFFFFF, 0, 4, &x, &y, '\n'));
    EXPECT_EQ(y, 20);
    EXPECT_EQ(x, 16);
    ASSERT_TRUE(box.DrawStringBoxA("ab\ncd", 0, 0, 0, 16, 20, 0xFFFFFFFF, 0, 0, &x, &y, '\n'));
    EXPECT_EQ(y, 16);
    EXPECT_EQ(x, 16);
    text.Release();
    box.Release();
    GxTextureText empty;
    EXPECT_FALSE(empty.DrawString(u"x", 0, 0, 16, 0xFFFFFFFF, nullptr, nullptr));
}

TEST_F(GraphicsText, TypewriterEscapesAndLineBreaks) {
    GxRegisterTextTextureKinds();
    auto* typed = dynamic_cast<GxTextureTextEx*>(
        GxGetTextureFactory().Create(u"typed", GXTEX_TEXTEX, 128, 64, 1, GxGpuFormat::A8R8G8B8, 1, true));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetTextArea().right, 128);
    typed->SetFontSize(16);
    typed->SetText(
        u"A\x01"
        u"3\x01"
        u"B");
    EXPECT_EQ(typed->DrawNextEsc(5), 0u);
    EXPECT_EQ(typed->GetIndex(), 5u);
    int32_t x = 0;
    typed->GetCursor(&x, nullptr);
    EXPECT_EQ(x, 16);  // two characters drawn
    // A is in the default white, B in red.
    uint32_t red = 0;
    uint32_t white = 0;
    for (int py = 0; py < 16; ++py) {
        for (int px = 0; px < 16; ++px) {
            const uint32_t p = typed->GetPixel(px, py);
            if ((p >> 24) < 0x80) continue;
            (px < 8 ? white : red) |= p & 0x00FFFFFF;
        }
    }
    EXPECT_EQ(white, 0xFFFFFFu);
    EXPECT_EQ(red, 0xFF0000u);

    typed->Reset();
    EXPECT_EQ(typed->GetPixel(3, 8), 0u);
    typed->SetText(u"ab\ncd");
    EXPECT_EQ(typed->DrawNext(3), 1u);  // a, b, the line break, c
    int32_t y = 0;
    typed->GetCursor(&x, &y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 16);
    GxGetTextureFactory().Release(typed);
}

TEST_F(GraphicsText, FontMapPagesAndGlyphPositions) {
    GxGDIFontMap map;
    map.SetFont(16, nullptr);
    GxGDIFontMapGlyph glyph;
    for (char16_t empty : {u'\t', char16_t{0x7F}, char16_t{0x85}, char16_t{0xE001}})
        EXPECT_FALSE(map.GetGlyph(&glyph, empty));
    ASSERT_TRUE(map.GetGlyph(&glyph, u'A'));
    EXPECT_EQ(glyph.x, 0);
    EXPECT_EQ(glyph.width, 8);
    EXPECT_EQ(glyph.texture->GetWidth(), 256u);
    EXPECT_EQ(glyph.texture->GetFormat(), GxGpuFormat::A4R4G4B4);
    // A glyph of the default face leaves coverage in its cell.
    EXPECT_GT(Covered(*glyph.texture, 0, 0, 8, 16), 5);
    ASSERT_TRUE(map.GetGlyph(&glyph, u'永'));
    EXPECT_EQ(glyph.x, 8);
    EXPECT_EQ(glyph.width, 16);
    EXPECT_FLOAT_EQ(glyph.uv.left, 8.0f / 256);
    EXPECT_FLOAT_EQ(glyph.uv.right, 24.0f / 256);
    // Fourteen more full-width glyphs: the last at 24 + 13 x 16 = 232 ends the
    // row (16 + 248 reaches 256), so the next one starts a row lower at 0.
    for (char16_t c = 0x4E00; c < 0x4E00 + 14; ++c) map.GetGlyph(&glyph, c);
    EXPECT_EQ(glyph.x, 232);
    EXPECT_EQ(glyph.y, 0);
    ASSERT_TRUE(map.GetGlyph(&glyph, 0x4E80));
    EXPECT_EQ(glyph.x, 0);
    EXPECT_EQ(glyph.y, 16);
    EXPECT_EQ(map.GetPageCount(), 1u);
    ASSERT_TRUE(map.GetGlyph(&glyph, u'A'));  // cached: same place
    EXPECT_EQ(glyph.x, 0);
    EXPECT_EQ(glyph.y, 0);
    // Fifteen rows fill the page; the next glyph opens a second one.
    for (char16_t c = 0x5000; map.GetPageCount() == 1; ++c) map.GetGlyph(&glyph, c);
    EXPECT_EQ(glyph.y, 0);
    EXPECT_EQ(glyph.x, 0);
    map.SetFont(18, u"黑体");
    ASSERT_TRUE(map.GetGlyph(&glyph, u'A'));
    EXPECT_EQ(glyph.texture->GetWidth(), 512u);
    EXPECT_EQ(map.GetPageCount(), 1u);
}

// The pixels of a glyph's cell on its page.
std::vector<uint32_t> CellPixels(const GxGDIFontMapGlyph& glyph) {
    std::vector<uint32_t> pixels;
    for (int32_t y = glyph.y; y < glyph.y + glyph.height; ++y) {
        for (int32_t x = glyph.x; x < glyph.x + glyph.width; ++x)
            pixels.push_back(glyph.texture->GetPixel(x, y));
    }
    return pixels;
}

// Glyph cells are packed without a gap, and a glyph can reach past its cell
// (a descender below it, a wide letter to the right). Each is drawn clipped
// to its own cell, at every size the set-up gives the font maps: alone, a
// glyph leaves nothing outside its cell, and a second row of letters packed
// under a row of descenders shows as each letter alone does ("k" under "g"
// had a mark above it).
TEST_F(GraphicsText, FontMapGlyphsStayInsideTheirCells) {
    const std::u16string reaching = u"gjpqy_|,;()[]{}$@QWm【";
    const std::u16string fillers = u"0123456789ABCDEFGHIJKLMNOPRSTUVXYZ";
    const std::u16string letters = u"kbdfhltaceinorsuvwxz";
    for (const uint32_t size : {11u, 15u, 18u, 20u, 22u, 24u}) {
        for (const char16_t c : reaching) {
            GxGDIFontMap alone;
            alone.SetFont(size, nullptr);
            GxGDIFontMapGlyph glyph;
            ASSERT_TRUE(alone.GetGlyph(&glyph, c));
            int outside = 0;
            for (int32_t y = 0; y < 3 * glyph.height; ++y) {
                for (int32_t x = 0; x < 3 * glyph.width; ++x) {
                    const bool inCell = x < glyph.width && y < glyph.height;
                    outside += !inCell && (glyph.texture->GetPixel(x, y) >> 24) != 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(outside, 0) << "size " << size << " U+" << std::hex << static_cast<int>(c);
        }

        GxGDIFontMap packed;
        packed.SetFont(size, nullptr);
        GxGDIFontMapGlyph glyph;
        // The first row: the reaching glyphs, then fillers until the row is full.
        const std::u16string firstRow = reaching + fillers;
        size_t used = 0;
        bool full = false;
        for (; used < firstRow.size() && !full; ++used) {
            ASSERT_TRUE(packed.GetGlyph(&glyph, firstRow[used]));
            full = glyph.x + glyph.width + static_cast<int32_t>(size) >=
                   static_cast<int32_t>(glyph.texture->GetWidth());
        }
        ASSERT_TRUE(full) << "size " << size;
        for (size_t i = 0; i < letters.size(); ++i) {
            const char16_t c = letters[i];
            ASSERT_TRUE(packed.GetGlyph(&glyph, c));
            ASSERT_EQ(glyph.y, static_cast<int32_t>(size));
            GxGDIFontMap single;
            single.SetFont(size, nullptr);
            GxGDIFontMapGlyph alone;
            ASSERT_TRUE(single.GetGlyph(&alone, c));
            EXPECT_EQ(CellPixels(glyph), CellPixels(alone))
                << "size " << size << " \"" << static_cast<char>(c) << "\" under U+" << std::hex
                << static_cast<int>(firstRow[i]);
        }
    }
}

// A page starts a quarter of its full height and grows as its rows fill:
// the glyphs already on it keep their cells, their pixels and their page.
TEST_F(GraphicsText, AGrowingFontMapPageKeepsItsGlyphs) {
    GxGDIFontMap map;
    map.SetFont(24, nullptr);
    GxGDIFontMapGlyph first;
    ASSERT_TRUE(map.GetGlyph(&first, u'g'));
    GxTextureText* page = first.texture;
    EXPECT_EQ(page->GetWidth(), 512u);
    EXPECT_EQ(page->GetHeight(), 128u);
    const std::vector<uint32_t> before = CellPixels(first);
    EXPECT_GT(std::count_if(before.begin(), before.end(), [](uint32_t p) { return (p >> 24) != 0; }), 5);
    // The first glyph of each row, with its pixels as drawn.
    std::vector<std::pair<char16_t, std::vector<uint32_t>>> rowStarts;
    GxGDIFontMapGlyph glyph;
    for (char16_t c = 0x4E00; glyph.y < 300; ++c) {
        ASSERT_TRUE(map.GetGlyph(&glyph, c));
        if (glyph.x == 0) rowStarts.emplace_back(c, CellPixels(glyph));
    }
    EXPECT_EQ(map.GetPageCount(), 1u);
    EXPECT_EQ(page->GetHeight(), 512u) << "grown twice";
    GxGDIFontMapGlyph again;
    ASSERT_TRUE(map.GetGlyph(&again, u'g'));
    EXPECT_EQ(again.texture, page);
    EXPECT_EQ(again.y, 0);
    EXPECT_EQ(CellPixels(again), before);
    EXPECT_FLOAT_EQ(again.uv.bottom, 24.0f / 512) << "the glyph's place on the taller page";
    ASSERT_GT(rowStarts.size(), 10u);
    for (const auto& [code, pixels] : rowStarts) {
        ASSERT_TRUE(map.GetGlyph(&again, code));
        EXPECT_EQ(CellPixels(again), pixels) << "the row at " << again.y;
    }
}

int32_t HalfOfTwenty(const void*, char16_t code) {
    return 20 * GxGetCharColumns(code) / 2;
}

TEST(GraphicsTextWrap, LinesBreakByWidthAndNewline) {
    bool lastEmpty = true;
    auto lines = GxWrapText(u"abcdefghijkl", 100, 20, HalfOfTwenty, nullptr, u'\n', &lastEmpty);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"abcdefgh");
    EXPECT_EQ(lines[0].width, 80);
    EXPECT_EQ(lines[1].text, u"ijkl");
    EXPECT_FALSE(lastEmpty);
    lines = GxWrapText(u"ab\n", 100, 20, HalfOfTwenty, nullptr, u'\n', &lastEmpty);
    EXPECT_EQ(lines.size(), 1u);  // no empty last line
    lines = GxWrapText(u"ab\n\n", 100, 20, HalfOfTwenty, nullptr, u'\n', &lastEmpty);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lastEmpty);
    lines = GxWrapText(u"", 100, 20, HalfOfTwenty, nullptr, u'\n', &lastEmpty);
    EXPECT_TRUE(lines.empty());
}

TEST_F(GraphicsText, FontMapTextDrawsAsGlyphByGlyphWithOneDrawAPagesRun) {
    GxGDIFontMap map;
    map.SetFont(16, nullptr);  // under 20: the outline takes all eight offsets
    GxGDIFontMapGlyph glyph;
    for (const char16_t c : std::u16string(u"Ag永 ")) ASSERT_TRUE(map.GetGlyph(&glyph, c));
    // A glyph on a second page, between glyphs of the first.
    char16_t second = 0x5000;
    for (; map.GetPageCount() == 1; ++second) map.GetGlyph(&glyph, second);
    --second;
    const std::u16string text = std::u16string(u"Ag永 A\n\tg") + second + u"gA";
    const GxVector2 scale(1.25f, 1.5f);
    const float x = 30.5f;
    const float y = 40.0f;
    const std::vector<std::pair<float, float>> outline = {{-1, -1}, {1, 1},  {1, -1}, {-1, 1},
                                                          {1, 0},   {-1, 0}, {0, 1},  {0, -1}};
    const auto frame = [&](const auto& draw) {
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, 0xFF406080, 1.0f, 0, nullptr);
        GxGraphics::ResetRenderState();
        const uint64_t draws = GxGraphics::Device()->GetDrawCallCount();
        draw();
        const uint64_t made = GxGraphics::Device()->GetDrawCallCount() - draws;
        EXPECT_TRUE(GxGraphics::EndScene());
        return std::make_pair(made, ReadBackBuffer());
    };
    // Each glyph alone at its pen position, pass by pass (all outlines, then the faces).
    const auto alone = frame([&] {
        const auto pass = [&](float px, float py, uint32_t colour) {
            float pen = 0;
            float line = 0;
            for (const char16_t c : text) {
                const char16_t one[2] = {c, 0};
                GxDrawFontMapText(&map, one, px + pen * scale.x, py + line * scale.y, scale, colour, 0, 2,
                                  u'\n');
                pen += static_cast<float>(16 * GxGetCharColumns(c) / 2);
                if (c == u'\n') {
                    pen = 0;
                    line += 16;
                }
            }
        };
        for (const auto& [dx, dy] : outline) pass(x + dx, y + dy, 0xFF000000);
        pass(x, y, 0xFFFFE080);
    });
    const auto runs = frame([&] {
        GxDrawFontMapOutlinedText(&map, text.c_str(), x, y, scale, 0xFFFFE080, 0, 0xFF000000, 2, u'\n');
    });
    EXPECT_EQ(runs.second, alone.second);
    // Nine passes; each draws the runs A g 永 space A / g, the other page's glyph, g A.
    EXPECT_EQ(runs.first, 9u * 3u);
    EXPECT_EQ(alone.first, 9u * 9u);
    // The outline and the face drawn by their own calls: the same passes.
    const auto outlineOnly = frame([&] {
        GxDrawFontMapOutline(&map, text.c_str(), x, y, 1.0f, scale, 0xFF000000, 0, 2, u'\n');
        GxDrawFontMapText(&map, text.c_str(), x, y, scale, 0xFFFFE080, 0, 2, u'\n');
    });
    EXPECT_EQ(outlineOnly.second, alone.second);
}

TEST_F(GraphicsText, TextBoxesReturnTheRectangleTheyCover) {
    GxGDIFontMap map;
    map.SetFont(20, nullptr);
    const GxRect box{10, 20, 110, 220};
    ASSERT_TRUE(GxGraphics::BeginScene());
    GxGraphics::ResetRenderState();
    GxRect covered;
    GxDrawFontMapTextBox(&covered, &map, u"abcdefghijkl", box, 0xFFFFFFFF, 0, 0xFF000000, 2, u'\n');
    EXPECT_EQ(covered.left, 10);
    EXPECT_EQ(covered.top, 20);
    EXPECT_EQ(covered.right, 10 + 40);  // the last line: 4 letters
    EXPECT_EQ(covered.bottom, 20 + 40);
    GxDrawFontMapTextBoxCenterH(&covered, &map, u"abcd", box, 0xFFFFFFFF, 0, 0xFF000000, 2, u'\n');
    EXPECT_EQ(covered.left, 10 + 30);
    EXPECT_EQ(covered.right, 10 + 70);
    // Centred: the block height leaves out the trailing empty line.
    GxDrawFontMapTextBoxCenter(&covered, &map, u"ab\n\n", box, 0xFFFFFFFF, 0, 0xFF000000, 2, u'\n');
    EXPECT_EQ(covered.top, 20 + (200 - 20) / 2);
    GxDrawFontMapTextBox(&covered, &map, u"", box, 0xFFFFFFFF, 0, 0xFF000000, 2, u'\n');
    EXPECT_EQ(covered.right, 10);
    EXPECT_EQ(covered.bottom, 20);
    // A tab draws nothing but advances: the letter after it sits half a size right.
    GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000, 1.0f, 0, nullptr);
    GxDrawFontMapText(&map, u"\tA", 100, 50, GxVector2(1, 1), 0xFFFFFFFF, 0, 2, u'\n');
    ASSERT_TRUE(GxGraphics::EndScene());
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    int before = 0;
    int after = 0;
    for (int y = 50; y < 70; ++y) {
        for (int x = 100; x < 130; ++x) {
            if ((pixels[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)] & 0xFF) > 0x80)
                (x < 110 ? before : after)++;
        }
    }
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 10);
}

// A source font of cell height 4 (characters 2 pixels wide per byte), four
// glyph places a row: 'A' is glyph 0, 'B' glyph 1, the double-byte 0x8140
// glyphs 2 and 3; every other code has none.
class GxTestSourceFont final : public GxSourceFont {
public:
    GxTestSourceFont() : m_Pixels(4 * 4, 0) {}
    uint32_t GetCellHeight() const override { return 4; }
    uint32_t GetGlyphsPerRow() const override { return 4; }
    uint32_t GetRowPixels() const override { return 8; }
    uint32_t GetGlyphCount() const override { return 4; }
    uint32_t GetGlyphIndex(uint32_t code) override {
        ++m_Lookups;
        return code == 'A' ? 0 : code == 'B' ? 1 : code == 0x8140 ? 2 : 99;
    }
    const uint8_t* GetPixels() const override { return m_Pixels.data(); }
    size_t GetPixelBytes() const override { return m_Pixels.size(); }
    void Set(uint32_t x, uint32_t y, uint8_t value) {
        uint8_t& pair = m_Pixels[y * 4 + x / 2];
        pair = x % 2 == 0 ? static_cast<uint8_t>((pair & 0xF0) | value)
                          : static_cast<uint8_t>((pair & 0x0F) | (value << 4));
    }
    int32_t m_Lookups = 0;

private:
    std::vector<uint8_t> m_Pixels;
};

class GraphicsSourceFontText : public GraphicsText {
protected:
    void SetUp() override {
        GraphicsText::SetUp();
        ASSERT_TRUE(text.CreateTexture(u"source", 32, 32, GxGpuFormat::A8R8G8B8, 1));
        // 'A': a full pixel and a half one on its first row, a faint one below.
        font.Set(0, 0, 15);
        font.Set(1, 0, 8);
        font.Set(0, 1, 1);
        // 'B': one full pixel at its top-left.
        font.Set(2, 0, 15);
    }
    void TearDown() override {
        text.Release();
        GraphicsText::TearDown();
    }
    GxTextureText text;
    GxTestSourceFont font;
};

TEST_F(GraphicsSourceFontText, PlainGlyphsTakeTheirCoverageAsAlpha) {
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(text.DrawFontStringA("A", &font, 10, 5, 0xFF112233, &x, &y, kGxSourceFontPlain, 0));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(text.GetPixel(10, 5), 0xFF112233u);
    EXPECT_EQ(text.GetPixel(11, 5), 0x88112233u);  // 8 x 17
    EXPECT_EQ(text.GetPixel(10, 6), 0x11112233u);
    EXPECT_EQ(text.GetPixel(11, 6), 0u) << "coverage 0 leaves the pixel";
    EXPECT_EQ(text.GetPixel(9, 5), 0u);

    GxTextureText narrow;
    ASSERT_TRUE(narrow.CreateTexture(u"narrow", 8, 8, GxGpuFormat::A4R4G4B4, 1));
    ASSERT_TRUE(
        narrow.DrawFontStringA("A", &font, 0, 0, 0xFF8040F0, nullptr, nullptr, kGxSourceFontPlain, 0));
    void* bits = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(narrow.LockRect(nullptr, &bits, &pitch, nullptr, nullptr, nullptr, true));
    uint16_t first[2];
    std::memcpy(first, bits, sizeof(first));
    narrow.UnlockRect();
    EXPECT_EQ(first[0], 0xF84Fu);
    EXPECT_EQ(first[1], 0x884Fu) << "the alpha nibble is the coverage";
    narrow.Release();

    GxTextureText none;
    EXPECT_FALSE(none.DrawFontStringA("A", &font, 0, 0, 0xFFFFFFFF, nullptr, nullptr, 0, 0));
}

// 'B' is a single full pixel: what each effect writes around it shows the
// neighbour weights.
TEST_F(GraphicsSourceFontText, ThickenedAndOutlinedGlyphsReachTheirNeighbours) {
    ASSERT_TRUE(
        text.DrawFontStringA("B", &font, 10, 10, 0xFFFFFFFF, nullptr, nullptr, kGxSourceFontThick, 0));
    EXPECT_EQ(text.GetPixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(text.GetPixel(11, 10) >> 24, 3u * 17) << "(15/2)/2 from a direct neighbour";
    EXPECT_EQ(text.GetPixel(11, 11) >> 24, 1u * 17) << "(15/4)/2 from a diagonal one";
    EXPECT_EQ(text.GetPixel(9, 10) >> 24, 3u * 17) << "past the cell, in the border";
    EXPECT_EQ(text.GetPixel(12, 10), 0u);

    ASSERT_TRUE(text.Fill(0));
    ASSERT_TRUE(text.DrawFontStringA("B", &font, 10, 10, 0xFFFFFFFF, nullptr, nullptr, kGxSourceFontOutline,
                                     0xFF102030));
    EXPECT_EQ(text.GetPixel(10, 10), 0xFFFFFFFFu) << "the glyph in the text colour";
    EXPECT_EQ(text.GetPixel(11, 10), 0x77102030u) << "a direct neighbour: 15/2, in the outline colour";
    EXPECT_EQ(text.GetPixel(11, 11), 0x77102030u) << "a diagonal one weighs as much";
    EXPECT_EQ(text.GetPixel(8, 10), 0x33102030u) << "two away: (15/2)/2";
    EXPECT_EQ(text.GetPixel(12, 12), 0u);
}

TEST_F(GraphicsSourceFontText, BoxesBreakAfterTheirBytesAndAtTheNewline) {
    struct Case {
        const char* what;
        std::string text;
        uint32_t bytes;
        int32_t x;
        int32_t y;
    };
    const Case cases[] = {
        {"one line: a byte 2 pixels, a double-byte character 4", "AB\x81\x40", 0, 8, 0},
        {"the fifth byte opens a line",
         "AB\x81\x40"
         "A",
         4, 2, 6},
        {"a line breaks once its bytes are reached, not before",
         "A\x81\x40"
         "B",
         2, 2, 6},
        {"the newline breaks and is not drawn", "A\nB", 0, 2, 6},
        {"a code without a glyph advances", "AZA", 0, 6, 0},
    };
    for (const Case& c : cases) {
        int32_t x = -1;
        int32_t y = -1;
        ASSERT_TRUE(
            text.DrawFontStringBoxA(c.text, &font, 0, 0, 0, c.bytes, 0xFFFFFFFF, 0, 2, &x, &y, '\n', 0, 0));
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(
        text.DrawFontStringBox(u"A\u3000\nA", &font, 3, 0, 1, 0, 0xFFFFFFFF, 1, 0, &x, &y, u'\n', 0, 0));
    EXPECT_EQ(x, 1 + 2 + 1) << "the wide text in the 8-bit code page, with character spacing";
    EXPECT_EQ(y, 4);
    ASSERT_TRUE(text.DrawFontString(u"\u3000B", &font, 0, 20, 0xFFFFFFFF, &x, &y, 0, 0));
    EXPECT_EQ(x, 6);
    EXPECT_NE(text.GetPixel(4, 20), 0u) << "B after the full-width space";
    ASSERT_TRUE(text.DrawFontStringA("AB", nullptr, 3, 4, 0xFFFFFFFF, &x, &y, 0, 0));
    EXPECT_EQ(x, 3) << "no font: nothing drawn, nothing advanced";
}

TEST_F(GraphicsSourceFontText, TheTypewriterWritesWithASourceFont) {
    GxTextureTextEx typed;
    ASSERT_TRUE(typed.CreateTexture(u"typed_source", 16, 32, GxGpuFormat::A8R8G8B8, 1));
    typed.SetSourceFont(&font, kGxSourceFontOutline);
    typed.SetOutlineColor(0xFF000000);
    EXPECT_EQ(typed.GetMode(), GxTextureTextEx::kModeSourceFont);
    typed.SetSpacing(1, 3);
    typed.SetText(u"AB\nBBBBBB");
    EXPECT_EQ(typed.DrawNext(3), 5u) << "A, B, the line break, B";
    int32_t x = 0;
    int32_t y = 0;
    typed.GetCursor(&x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 7) << "the cell height and the line spacing";
    EXPECT_EQ(typed.GetPixel(0, 7), 0xFFFFFFFFu) << "B drawn at the new line";
    EXPECT_EQ(typed.GetPixel(1, 7), 0x77000000u) << "in the effect";
    typed.DrawAll();
    typed.GetCursor(&x, &y);
    EXPECT_EQ(y, 14) << "five Bs of 3 pixels wrap at the area's right edge";

    typed.SetFontSize(16);
    EXPECT_EQ(typed.GetMode(), GxTextureTextEx::kModeSystemFont);
    EXPECT_EQ(typed.GetSourceFont(), nullptr);
    typed.Release();
}

TEST_F(GraphicsSourceFontText, AFaceOfTheFontLayerServesAsASourceFont) {
    std::unique_ptr<GxSourceFontFace> face = GxSourceFontFace::Open(u"黑体", 16);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(GxSourceFontFace::Open(u"黑体", 0), nullptr);
    const uint32_t a = face->GetGlyphIndex('A');
    const uint32_t wide = face->GetGlyphIndex(0x82A0);  // a hiragana letter in the 8-bit code page
    ASSERT_LT(a, face->GetGlyphCount());
    ASSERT_LT(wide, face->GetGlyphCount());
    EXPECT_EQ(face->GetGlyphIndex('A'), a) << "rendered once";
    EXPECT_LT(wide % face->GetGlyphsPerRow() + 1, face->GetGlyphsPerRow()) << "both places in one row";
    int covered = 0;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) covered += face->GetPixel(face->GlyphLeft(wide) + x, y) > 8 ? 1 : 0;
    EXPECT_GT(covered, 10);

    int32_t x = 0;
    ASSERT_TRUE(text.DrawFontStringA("\x82\xA0", face.get(), 0, 0, 0xFFFFFFFF, &x, nullptr, 0, 0));
    EXPECT_EQ(x, 16);
    EXPECT_GT(Covered(text, 0, 0, 16, 16), 10);
}

TEST_F(GraphicsSourceFontText, AGlyphBufferThatCannotGrowIsReported) {
    GxTestLogCapture log;
    EXPECT_EQ(text.GetBufferSize(), GxTextureText::kGlyphBufferBytes);
    EXPECT_TRUE(text.ResizeBuffer(100)) << "never shrinks";
    EXPECT_EQ(text.GetBufferSize(), GxTextureText::kGlyphBufferBytes);
    EXPECT_FALSE(text.ResizeBuffer(GxTextureText::kMaxGlyphBufferBytes + 1));
    EXPECT_TRUE(log.HasError(u"Error/GxTextureText::ResizeBuffer(1048577)に失敗\n"));
    EXPECT_EQ(text.GetBufferSize(), 0u);
    // Drawing grows it again as far as a glyph needs.
    ASSERT_TRUE(text.DrawFontStringA("B", &font, 0, 0, 0xFFFFFFFF, nullptr, nullptr, kGxSourceFontThick, 0));
    EXPECT_EQ(text.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_GT(text.GetBufferSize(), 0u);
}

}  // namespace
