#include "platform/font/font_face.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(SysFontFace, UnknownWindowsNamesTakeTheDefaultCjkFace) {
    auto face = GxSysFontFace::Open(u"黑体", 16);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetFamily(), kGxSysDefaultFontFamily);
    EXPECT_EQ(face->GetCellHeight(), 16u);
    EXPECT_GT(face->GetAscent(), 8);
    EXPECT_LE(face->GetAscent(), 16);

    GxSysGlyphBitmap glyph;
    ASSERT_TRUE(face->RenderGlyph(U'永', &glyph));
    EXPECT_GT(glyph.blackBoxX, 8u);
    EXPECT_EQ(glyph.pitch % 4, 0u);
    EXPECT_GE(glyph.pitch, glyph.blackBoxX);
    EXPECT_EQ(glyph.levels.size(), size_t{glyph.pitch} * glyph.blackBoxY);
    EXPECT_EQ(*std::max_element(glyph.levels.begin(), glyph.levels.end()),
              64);  // 65 levels, full coverage 64
    EXPECT_GT(glyph.originY, 0);

    // Latin letters fill half-width cells: a narrow and a wide letter
    // advance alike, by half the cell.
    GxSysGlyphBitmap narrow;
    GxSysGlyphBitmap wide;
    ASSERT_TRUE(face->RenderGlyph(U'l', &narrow));
    ASSERT_TRUE(face->RenderGlyph(U'm', &wide));
    EXPECT_EQ(narrow.advance, wide.advance);
    EXPECT_EQ(wide.advance, 8);

    ASSERT_TRUE(face->RenderGlyph(U' ', &glyph));
    EXPECT_TRUE(std::all_of(glyph.levels.begin(), glyph.levels.end(), [](uint8_t l) { return l == 0; }));

    // The same face by its own name; a larger cell gives larger glyphs.
    auto large = GxSysFontFace::Open(u"WenQuanYi Micro Hei", 48);
    ASSERT_NE(large, nullptr);
    GxSysGlyphBitmap big;
    ASSERT_TRUE(large->RenderGlyph(U'永', &big));
    EXPECT_GT(big.blackBoxY, glyph.blackBoxY * 2);
}

}  // namespace
