#include "foundation/text_convert.h"

#include <gtest/gtest.h>

namespace {

TEST(GxTextConvertTest, CodePage932ArrivesAsTheRightUtf16) {
    // "日本語テキスト" and a half-width katakana in code page 932.
    const std::string sjis = "\x93\xfa\x96\x7b\x8c\xea\x83\x65\x83\x4c\x83\x58\x83\x67\xb1";
    EXPECT_EQ(GxAnsiToWide(sjis), u"日本語テキストｱ");
    EXPECT_EQ(GxWideToAnsi(u"日本語テキストｱ"), sjis);
    EXPECT_EQ(GxAnsiToWide("a\\b"), u"a\\b");  // 0x5C stays a backslash
}

TEST(GxTextConvertTest, Utf8RoundTripAndSurrogates) {
    const GxWString text = u"déjà 游戏 \U0001F600";
    EXPECT_EQ(GxUtf8ToWide(GxWideToUtf8(text)), text);
    EXPECT_EQ(GxWideToUtf8(u"é"), "\xC3\xA9");
}

TEST(GxTextConvertTest, StopsAtNulAndReplacesWhatCannotConvert) {
    EXPECT_EQ(GxAnsiToWide(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(GxWideToWide(GxWString(u"ab\0cd", 5)), u"ab");
    EXPECT_EQ(GxWideToAnsi(u"a\u00e9b"), "a?b");  // no 932 form for e-acute
    EXPECT_EQ(GxUtf8ToWide("a\xFF"
                           "b"),
              u"a\uFFFDb");
    EXPECT_EQ(GxAnsiToWide("a\x83"), u"a\u30FB");  // a lead byte cut off at the end
    EXPECT_EQ(GxAnsiToWide(""), u"");
}

}  // namespace
