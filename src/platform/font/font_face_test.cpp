#include "platform/font/font_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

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

// The mappings of the default face's file in this process.
int DefaultFontFileMappings() {
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) {
        if (line.find("wqy-microhei") != std::string::npos) ++count;
    }
    return count;
}

TEST(SysFontFace, FacesOnOneFileShareOneMappingOfIt) {
    ASSERT_EQ(DefaultFontFileMappings(), 0);
    {
        auto small = GxSysFontFace::Open(u"黑体", 16);
        auto large = GxSysFontFace::Open(u"WenQuanYi Micro Hei", 28);
        ASSERT_NE(small, nullptr);
        ASSERT_NE(large, nullptr);
        EXPECT_EQ(DefaultFontFileMappings(), 1);
        GxSysGlyphBitmap a;
        GxSysGlyphBitmap b;
        ASSERT_TRUE(small->RenderGlyph(U'永', &a));
        large.reset();
        // The face left still reads the file.
        ASSERT_TRUE(small->RenderGlyph(U'永', &b));
        EXPECT_EQ(a.levels, b.levels);
        EXPECT_EQ(DefaultFontFileMappings(), 1);
    }
    // The last face closed unmaps it.
    EXPECT_EQ(DefaultFontFileMappings(), 0);
}

}  // namespace
