#include "platform/sys/char_case.h"

#include <gtest/gtest.h>

namespace {

TEST(GxSysCharCaseTest, LowersEveryLetterWithALowerForm) {
    // ASCII, full-width Latin, Latin-1, Greek and Cyrillic capitals all fold;
    // digits, kana, ideographs and small letters stay as they are.
    EXPECT_EQ(GxSysToLowerFull(u"AbZ09"), u"abz09");
    EXPECT_EQ(GxSysToLowerFull(u"ＡＢＣｄ"), u"ａｂｃｄ");
    EXPECT_EQ(GxSysToLowerFull(u"ÀÉÖ"), u"àéö");
    EXPECT_EQ(GxSysToLowerFull(u"ΑΩ ДЯ"), u"αω дя");
    EXPECT_EQ(GxSysToLowerFull(u"かな漢字ａ１"), u"かな漢字ａ１");
    // Capitals far from Latin (Latin extended, Roman numerals, circled letters,
    // Cyrillic extended) fold as well, and the last unit stays.
    EXPECT_EQ(GxSysToLowerFull(u"\u1E00\u2160\u24B6\uA640\uFFFF"), u"\u1E01\u2170\u24D0\uA641\uFFFF");
}

TEST(GxSysCharCaseTest, LeavesSurrogateHalvesAlone) {
    // U+10400 (a capital letter outside the 16-bit range) is written as a pair;
    // folding works on single units, so the pair must come through unchanged.
    const GxWString pair = u"\U00010400";
    EXPECT_EQ(GxSysToLowerFull(pair), pair);
    EXPECT_EQ(GxSysToLowerFullChar(0xD800), 0xD800);
}

}  // namespace
