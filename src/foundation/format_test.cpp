/*
 * Checks the formatter through its public templates by comparing whole results, for wide formats,
 * 8-bit formats and the 8-bit route converted to wide. The cases cover text widths, integer sizes,
 * padding, markers for arguments that do not fit, and long or huge output. Each test stands alone
 * and shares no state.
 */
#include "foundation/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

struct WideCase {
    const char16_t* format;
    GxWString expected;
};

TEST(GxFormatStringTest, WindowsConventionsInWideFormat) {
    const GxWString wide = u"幅";
    const std::string ansi = "\x83\x65";  // a katakana "te" in code page 932
    EXPECT_EQ(GxFormatString(u"[%s]", wide), u"[幅]");
    EXPECT_EQ(GxFormatString(u"[%S]", ansi), u"[テ]");
    EXPECT_EQ(GxFormatString(u"[%hs|%ls|%ws]", "a", u"b", u"c"), u"[a|b|c]");
    // The extremes of both 64-bit types show that no digit is lost on the way through the C
    // library.
    EXPECT_EQ(GxFormatString(u"%I64d", INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(GxFormatString(u"%I64u", UINT64_MAX), u"18446744073709551615");
    EXPECT_EQ(GxFormatString(u"%lld/%I32d/%ld", int64_t{-5}, 7, -1), u"-5/7/-1");
    EXPECT_EQ(GxFormatString(u"%02x|%08X|%#x", 10, 0xBEEFu, 255), u"0a|0000BEEF|0xff");
    EXPECT_EQ(GxFormatString(u"%x", -1), u"ffffffff");  // 32-bit unless told otherwise
    EXPECT_EQ(GxFormatString(u"%5d|%-5d|%+d|% d", 42, 42, 42, 42), u"   42|42   |+42| 42");
    // The float nearest to 1.005 lies slightly below it, so two decimals give 1.00.
    EXPECT_EQ(GxFormatString(u"%.2f|%f|%8.3f|%e", 1.005f, 0.5, -3.14159, 1234.5),
              u"1.00|0.500000|  -3.142|1.234500e+03");
    EXPECT_EQ(GxFormatString(u"%c%c", u'あ', 'b'), u"あb");
    EXPECT_EQ(GxFormatString(u"100%%"), u"100%");
    // '*' takes its number ahead of the value: 4 is the width for 7, and 2 the precision for the
    // text.
    EXPECT_EQ(GxFormatString(u"%*d|%.*s", 4, 7, 2, u"abcdef"), u"   7|ab");
    EXPECT_EQ(GxFormatString(u"[%5s|%-5s]", u"ab", u"cd"), u"[   ab|cd   ]");
    // The cast keeps the pointer's type, so this is captured as wide text with a null address, not
    // as a plain pointer.
    EXPECT_EQ(GxFormatString(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
    // Only the low bits remain: 70000 - 65536 = 4464 and 300 - 256 = 44.
    EXPECT_EQ(GxFormatString(u"%hd|%hhu", 70000, 300), u"4464|44");
}

TEST(GxFormatStringTest, EightBitFormatSwapsTheMeaningOfS) {
    EXPECT_EQ(GxFormatStringA("[%s|%S]", "abc", u"テ"), "[abc|\x83\x65]");
    EXPECT_EQ(GxFormatStringA("%d:%s", 3, std::string("x")), "3:x");
    EXPECT_EQ(GxFormatStringAnsi("%s=%d", "\x83\x65", 5), u"テ=5");
}

TEST(GxFormatStringTest, MismatchesShowAMarkerInsteadOfGarbage) {
    EXPECT_EQ(GxFormatString(u"%d", u"text"), u"<%d:mismatch>");
    EXPECT_EQ(GxFormatString(u"%s", 12), u"<%s:mismatch>");
    EXPECT_EQ(GxFormatString(u"%s", "narrow"), u"<%s:mismatch>");  // %s is wide in a wide format
    EXPECT_EQ(GxFormatString(u"%f", 1), u"<%f:mismatch>");
    EXPECT_EQ(GxFormatString(u"a%db%s", 1), u"a1b<%s:missing>");
    EXPECT_EQ(GxFormatString(u"%n|%d", 1), u"<%n:refused>|1");
}

TEST(GxFormatStringTest, LongResultsAreWhole) {
    // Lengths just around 256 and one far above it would expose a fixed-size buffer.
    for (size_t len : {255u, 256u, 257u, 4096u}) {
        GxWString text(len, u'x');
        EXPECT_EQ(GxFormatString(u"%s", text), text) << len;
        std::string narrow(len, 'y');
        EXPECT_EQ(GxFormatStringA("%s", narrow), narrow) << len;
    }
}

TEST(GxFormatStringTest, HugeWidthsAreClamped) {
    GxWString r = GxFormatString(u"%999999999d", 1);
    // The width is cut to 65536; the bound leaves some room above that.
    EXPECT_LE(r.size(), 70000u);
    EXPECT_EQ(r.back(), u'1');
}

TEST(GxFormatStringTest, DataIsNeverTakenAsAFormat) {
    GxWString data = u"%s%d%n";
    EXPECT_EQ(GxFormatString(u"%s", data), data);
}

}  // namespace
