/*
 * Checks path splitting, joining and folding, and the search, trim, case, replace and copy
 * helpers, against literal texts. Most path checks are rows of one table whose results are
 * computed while the table is built and compared in a loop afterwards; the string tests call the
 * helpers directly. No data passes from one test to the next. Only the full path of a relative
 * name depends on something outside the test, the working folder.
 */
#include "foundation/string_util.h"

#include <gtest/gtest.h>

#include "foundation/path_util.h"

namespace {

// One finished call and its expected text. `what` is printed on a mismatch, because the row no
// longer shows which helper produced `result`.
struct PathCase {
    const char* what;
    GxWString result;
    GxWString expected;
};

TEST(GxPathTest, SplittingAndJoining) {
    const PathCase cases[] = {
        {"ext after last separator only", GxPathGetExtension(u"data/a.b/c"), u""},
        {"drive colon ends the name", GxPathGetExtension(u"c:file"), u""},
        {"ext keeps case", GxPathGetExtension(u"x.PNG"), u".PNG"},
        {"ext from last dot", GxPathGetExtension(u"a.b.c"), u".c"},
        {"title to first dot", GxPathGetFileTitle(u"dir/a.b.c"), u"a"},
        {"title without dot", GxPathGetFileTitle(u"dir\\abc"), u"abc"},
        {"name after drive", GxPathGetFileName(u"c:file.txt"), u"file.txt"},
        {"name without separator", GxPathGetFileName(u"file.txt"), u"file.txt"},
        {"dir of bare name", GxPathGetDirectory(u"file.txt"), u""},
        {"dir keeps separator", GxPathGetDirectory(u"a/b/c.txt"), u"a/b/"},
        {"dir with backslash", GxPathGetDirectory(u"a\\b\\c.txt"), u"a\\b\\"},
        {"add to empty", GxPathAddSeparator(u"", u'/'), u""},
        {"add keeps other separator", GxPathAddSeparator(u"a\\", u'/'), u"a\\"},
        {"add", GxPathAddSeparator(u"a", u'/'), u"a/"},
        {"remove only one", GxPathRemoveSeparator(u"a//"), u"a/"},
        {"remove from empty", GxPathRemoveSeparator(u""), u""},
        {"combine", GxPathCombine(u"a", u"b.txt", u'/'), u"a/b.txt"},
        {"combine after separator", GxPathCombine(u"a\\", u"b.txt", u'/'), u"a\\b.txt"},
        {"combine empty dir", GxPathCombine(u"", u"b.txt", u'/'), u"b.txt"},
        {"replace ext", GxPathReplaceExtension(u"img/a.png", u".gis"), u"img/a.gis"},
        {"replace ext, dot in dir", GxPathReplaceExtension(u"img.d/a", u".gis"), u"img.d/a.gis"},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
    // wrong row.
    for (const PathCase& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    // The extension is compared without regard to case. In the next check the dot stands in a
    // folder name, so the path "a.png/x" has no extension to match.
    EXPECT_TRUE(GxPathHasExtension(u"A.PnG", u".png"));
    EXPECT_FALSE(GxPathHasExtension(u"a.png/x", u".png"));
}

TEST(GxPathTest, FullPathIsAbsoluteAndFolded) {
    // A relative path is resolved against the working folder, so only the end of the result is
    // known here: "a/./b/../c.txt" folds to "a/c.txt".
    GxWString full = GxGetFullPath(u"a/./b/../c.txt");
    // Must stop the test on failure: on an empty text front() is invalid and size() - 8 would wrap
    // to a huge position.
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.front(), u'/');
    EXPECT_EQ(full.substr(full.size() - 8), u"/a/c.txt");
    EXPECT_EQ(GxGetFullPath(u"/x\\y"), u"/x/y");
}

TEST(GxStringTest, UnquoteAndTrim) {
    EXPECT_EQ(GxUnquoteString(u"plain text", 0), u"plain text");
    // Position 2 is the quote itself, so it opens a quoted text that runs to the end of the input
    // without a closing quote.
    EXPECT_EQ(GxUnquoteString(u"ab\"cd", 2), u"cd");
    EXPECT_EQ(GxUnquoteString(u"\"a\\\"b\" tail", 0), u"a\\\"b");  // backslash kept
    // The closing quote must be of the kind that opened the text, so double quotes inside single
    // ones are ordinary characters.
    EXPECT_EQ(GxUnquoteString(u"'say \"hi\"' x", 0), u"say \"hi\"");
    EXPECT_EQ(GxUnquoteString(u"\"open ended", 0), u"open ended");
    EXPECT_EQ(GxUnquoteString(u"", 0), u"");

    // Spaces stand between the line ends and the letter, which tells mode 3 from mode 4: the first
    // strips down to "a", the second stops at the spaces.
    const GxWString t = u"\r\n a \r\n";
    EXPECT_EQ(GxTrimString(t, 0), t);
    EXPECT_EQ(GxTrimString(t, 1), u"a \r\n");
    EXPECT_EQ(GxTrimString(t, 2), u"\r\n a");
    EXPECT_EQ(GxTrimString(t, 3), u"a");
    EXPECT_EQ(GxTrimString(t, 4), u" a ");
    EXPECT_EQ(GxTrimString(u" \t\r\n", 3), u"");
    EXPECT_EQ(GxTrimString(u"", 3), u"");
}

TEST(GxStringTest, SearchAndCut) {
    // The search starts on the 'c' at 2, so the match at 1 is passed over and the next one, at 4,
    // is found.
    EXPECT_EQ(GxStringFind(u"abcabc", u"bc", 2), 4);
    EXPECT_EQ(GxStringFind(u"abc", u"x", 0), -1);
    EXPECT_EQ(GxStringFind(u"abc", u"a", 10), -1);
    EXPECT_EQ(GxStringFindFirstOf(u"a/b\\c", u"\\/", 2), 3);
    EXPECT_EQ(GxStringFindLastOf(u"a/b\\c", u"\\/", -1), 3);
    // Here the start is the last position looked at, and the search runs backwards: from 2 it
    // misses the '\' at 3 and finds the '/' at 1.
    EXPECT_EQ(GxStringFindLastOf(u"a/b\\c", u"\\/", 2), 1);
    EXPECT_EQ(GxStringCharAt(u"abc", 1), u"b");
    EXPECT_EQ(GxStringCharAt(u"abc", 3), u"");
    EXPECT_EQ(GxSubString(u"abcdef", 2, 3), u"cde");
    EXPECT_EQ(GxSubString(u"abc", 5, 1), u"");
}

TEST(GxStringTest, CaseRulesAreAsciiOnly) {
    EXPECT_EQ(GxStringToLower(u"ABC Äé ＡＢ"), u"abc Äé ＡＢ");
    EXPECT_EQ(GxStringToUpper(u"abc äé ａｂ"), u"ABC äé ａｂ");
    EXPECT_EQ(GxStrCmpNoCaseW(u"Data/A.PNG", u"data/a.png"), 0);
    // By raw codes 'a' (0x61) would sort after 'B' (0x42); the order is right only because both
    // are folded first.
    EXPECT_LT(GxStrCmpNoCaseW(u"a", u"B"), 0);
    // The accented letter is the same on both sides and only B is folded; in the next check the
    // accented letters themselves differ in case and stay unequal.
    EXPECT_EQ(GxStringCompareNoCase(u"ÄB", u"Äb"), 0);
    EXPECT_NE(GxStringCompareNoCase(u"Ä", u"ä"), 0);
}

TEST(GxStringTest, ReplaceResumesAfterTheReplacement) {
    // Searching the inserted text again would find a new "a" each time and never finish; resuming
    // behind it turns three units into six.
    EXPECT_EQ(GxReplaceAll(u"aaa", u"a", u"aa"), u"aaaaaa");
    EXPECT_EQ(GxReplaceAll(u"x\\y\\", u"\\", u"\\\\"), u"x\\\\y\\\\");
    // An empty pattern would match at every position, so the text comes back unchanged.
    EXPECT_EQ(GxReplaceAll(u"abc", u"", u"z"), u"abc");
    EXPECT_EQ(GxReplaceChar(u"a\\b\\c", u'\\', u'/'), u"a/b/c");
}

TEST(GxStringTest, EightBitReplaceSkipsTrailBytes) {
    // 0x95 0x5C is one double-byte character whose second byte is a backslash.
    const std::string text = "\x95\x5C\\x";
    // Of the two 0x5C bytes only the second is a character of its own, so only that one is
    // doubled.
    EXPECT_EQ(GxReplaceAllA(text, "\\", "\\\\"), "\x95\x5C\\\\x");
    EXPECT_EQ(GxReplaceAllA("a\\b", "\\", "/"), "a/b");
}

TEST(GxStringTest, BoundedCopyAndListEquality) {
    // Four units hold three characters and the terminating NUL, so "abcdef" is cut to "abc".
    GxWChar buf[4];
    EXPECT_EQ(GxStrCopyW(buf, 4, u"abcdef"), buf);
    EXPECT_EQ(GxWString(buf), u"abc");
    GxStrCopyW(buf, 4, u"ab");
    EXPECT_EQ(GxWString(buf), u"ab");

    using V = std::vector<GxWString>;
    EXPECT_TRUE(GxWStringVectorEquals(V{}, V{}));
    // Order, letter case and the number of entries all count; a list holding one empty text is not
    // an empty list.
    EXPECT_FALSE(GxWStringVectorEquals(V{u"a", u"b"}, V{u"b", u"a"}));
    EXPECT_FALSE(GxWStringVectorEquals(V{u"a"}, V{u"A"}));
    EXPECT_FALSE(GxWStringVectorEquals(V{}, V{u""}));
    EXPECT_TRUE(GxWStringVectorEquals(V{u"a", u"b"}, V{u"a", u"b"}));
}

}  // namespace
