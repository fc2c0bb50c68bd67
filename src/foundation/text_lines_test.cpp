/*
 * Checks the line loaders on real files and the line and token readers on texts in memory. File
 * tests share a fixture that writes given bytes to a temporary folder and reads them back, so each
 * case controls the exact bytes, marks and NULs included. Reader tests hold the position and line
 * counter themselves and check both after the calls, since these carry the state from one read to
 * the next.
 */
#include "foundation/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"

namespace {

using Lines = std::vector<GxWString>;

// The same text in the three encodings a table may be saved in.
std::string Encode(const GxWString& text, int32_t encoding) {
    // The numbers are those of GxDetectTextEncoding; UTF-8 and UTF-16LE get their byte-order mark,
    // and 0 gives code page 932 without one.
    switch (encoding) {
        case 1:
            return "\xEF\xBB\xBF" + GxWideToUtf8(text);
        case 2: {
            std::string out = "\xFF\xFE";
            // Low byte first: 'a' becomes 61 00. A character outside the 16-bit range passes
            // through as its two surrogates.
            for (GxWChar c : text) {
                out.push_back(static_cast<char>(c & 0xFF));
                out.push_back(static_cast<char>(c >> 8));
            }
            return out;
        }
        default:
            return GxWideToAnsi(text);
    }
}

class GxTextLinesTest : public ::testing::Test {
protected:
    // Writes the bytes to a file and returns what GxReadTextLines makes of it. The list starts
    // with "old", so a result without it proves that the old content was cleared, on failure too.
    Lines Read(const std::string& bytes, bool skipEmpty, bool* ok = nullptr) {
        dir.WriteFile("t.txt", bytes);
        Lines lines{u"old"};
        bool r = GxReadTextLines(lines, dir.Join(u"t.txt"), skipEmpty);
        if (ok) *ok = r;
        return lines;
    }
    GxTestTempFolder dir;
};

TEST_F(GxTextLinesTest, LineEndsAreTheSameInAllThreeEncodings) {
    // 表 and ソ end in the byte '\' in code page 932; 漢 is three bytes in UTF-8.
    struct Case {
        GxWString text;
        Lines kept;     // empty lines kept
        Lines skipped;  // empty lines skipped
    } cases[] = {
        {u"a\r\nb", {u"a", u"b"}, {u"a", u"b"}},
        {u"a\nb\n", {u"a", u"b"}, {u"a", u"b"}},
        {u"a\n\r\fb", {u"a", u"b"}, {u"a", u"b"}},
        {u"a\n\nb", {u"a", u"", u"b"}, {u"a", u"b"}},
        {u"x\ry\fz\n \n", {u"xyz", u" "}, {u"xyz", u" "}},
        {u"表\tソ\n漢\n", {u"表\tソ", u"漢"}, {u"表\tソ", u"漢"}},
        {u"#c\n\n1\t\"q\"", {u"#c", u"", u"1\t\"q\""}, {u"#c", u"1\t\"q\""}},
    };
    // The expected lines do not depend on the encoding. A final LF adds no empty line, and " " is
    // not empty, so it survives skipping.
    for (int32_t encoding : {0, 1, 2}) {
        for (const Case& c : cases) {
            EXPECT_EQ(Read(Encode(c.text, encoding), false), c.kept) << "encoding " << encoding;
            EXPECT_EQ(Read(Encode(c.text, encoding), true), c.skipped) << "encoding " << encoding;
        }
    }
}

TEST_F(GxTextLinesTest, MarksNulsAndFailures) {
    bool ok = false;
    EXPECT_EQ(Read("x", false, &ok), Lines{u"x"});  // one byte: no mark can be there
    EXPECT_TRUE(ok);
    // The explicit length carries the NUL into the string; without it the literal would end after
    // "cd".
    EXPECT_EQ(Read(std::string("ab\ncd\0ef\ngh", 11), false), (Lines{u"ab", u"cd"}));  // a NUL ends the text
    // In UTF-16LE the zero high bytes of 'a', LF and 'b' are no NULs. Only the unit 00 00 ends the
    // text, so 'c' is not read. The literal is split because "\xFE" directly before 'a' would take
    // it as another hex digit.
    EXPECT_EQ(Read(std::string("\xFF\xFE"
                               "a\0\n\0b\0\0\0c\0",
                               12),
                   false),
              (Lines{u"a", u"b"}));
    // A mark with nothing behind it gives no lines, not one empty line.
    EXPECT_EQ(Read("\xEF\xBB\xBF", false), Lines{});

    GxTestLogCapture log;
    EXPECT_EQ(Read("", false, &ok), Lines{});  // an empty file fails, silently
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Errors().empty());
    // Reset first, so that the count below covers the UTF-16BE refusal only.
    GxResetErrorCount();
    // The argument becomes a string that ends at its first NUL, so the file holds just the two
    // mark bytes, which already decide the refusal.
    EXPECT_EQ(Read("\xFE\xFF\0a\0\n", false, &ok), Lines{});  // UTF-16BE: refused without an error
    EXPECT_FALSE(ok);
    EXPECT_EQ(GxGetErrorCount(), 0);
    EXPECT_TRUE(log.HasDebug(u"UTF-16BE"));

    Lines lines{u"kept"};
    // A failed Load leaves "kept" in the list, which the append below relies on.
    EXPECT_FALSE(GxLoadTextLines(lines, dir.Join(u"missing.txt"), false));
    EXPECT_TRUE(log.HasError(u"File open error or not exist:"));
    dir.WriteFile("two.txt", "2");
    EXPECT_TRUE(GxLoadTextLines(lines, dir.Join(u"two.txt"), false));  // Load appends
    EXPECT_EQ(lines, (Lines{u"kept", u"2"}));
}

TEST_F(GxTextLinesTest, EightBitLinesStayUnconverted) {
    dir.WriteFile("a.txt",
                  "\xEF\xBB\xBF"
                  "one\r\n\n\x95\x5C\n");
    std::vector<std::string> lines{"old"};
    // No encoding is detected: the mark's bytes stay in front of "one", while the empty line is
    // skipped and "old" is gone.
    ASSERT_TRUE(GxReadTextLinesA(lines, dir.Join(u"a.txt"), true));
    EXPECT_EQ(lines, (std::vector<std::string>{"\xEF\xBB\xBF"
                                               "one",
                                               "\x95\x5C"}));
    dir.WriteFile("e.txt", "");
    // An empty file counts as success here, and the lines of the previous read are cleared.
    EXPECT_TRUE(GxReadTextLinesA(lines, dir.Join(u"e.txt"), false));
    EXPECT_TRUE(lines.empty());
}

TEST(GxLineReaderTest, CountsLinesAndStopsAtTheEnd) {
    const std::string text = "a\r\n\nb\n\fc";
    const char* pos = text.data();
    const char* end = pos + text.size();
    int32_t lines = 0;
    EXPECT_EQ(GxReadLineA(pos, end, lines), "a");
    EXPECT_EQ(lines, 1);
    // The skipped line is empty, yet its LF takes the count to 2; the one after "b" makes it 3.
    GxSkipLineA(pos, end, lines);
    EXPECT_EQ(GxReadLineA(pos, end, lines), "b");
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(GxReadLineA(pos, end, lines), "c");  // the form feed after the LF belonged to it
    EXPECT_EQ(pos, end);
    EXPECT_EQ(GxReadLineA(pos, end, lines), "");
    // "c" ended without an LF and the read at the end found nothing, so neither raised the count.
    EXPECT_EQ(lines, 3);

    // A lead byte at the very end does not reach past it.
    const std::string cut = "x\x95";
    pos = cut.data();
    EXPECT_EQ(GxReadLineA(pos, cut.data() + cut.size(), lines), "x\x95");

    const GxWString wide = u"p\r\nq";
    const GxWChar* wpos = wide.data();
    EXPECT_EQ(GxReadLineW(wpos, wide.data() + wide.size(), lines), u"p");
    EXPECT_EQ(GxReadLineW(wpos, wide.data() + wide.size(), lines), u"q");
}

TEST(GxQuotedTokenTest, EscapesLineEndsAndDoubleByteCharacters) {
    // Besides the token, each row gives how far `pos` must move and how many line feeds were
    // passed. A token without a closing quote takes all its bytes, a NUL is not taken, and text
    // that does not start with a quote takes none.
    struct Case {
        std::string text;
        std::string token;
        size_t taken;  // bytes consumed
        int32_t lines;
    } cases[] = {
        {"\"a\\tb\\\"c\\\\d\" rest", "a\tb\"c\\d", 12, 0},
        {"\"\\f\\n\\r\\v\\q\"", "\f\n\r\vq", 12, 0},
        {"\"x\ny\r\fz\"", "xyz", 8, 1},
        {"\"\x95\x5C\" after", "\x95\x5C", 4, 0},  // 表: its second byte is not a backslash
        {"\"open", "open", 5, 0},
        {std::string("\"ab\0cd\"", 7), "ab", 3, 0},
        {" \"blank first\"", "", 0, 0},
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        const char* pos = c.text.data();
        int32_t lines = 0;
        EXPECT_EQ(GxReadQuotedTokenA(pos, c.text.data() + c.text.size(), lines), c.token) << c.text;
        EXPECT_EQ(static_cast<size_t>(pos - c.text.data()), c.taken) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    // The wide reader follows the same escapes; no double-byte rule is needed, as 表 is a single
    // unit.
    const GxWString wide = u"\"表\\t\\\"x\"tail";
    const GxWChar* pos = wide.data();
    int32_t lines = 0;
    EXPECT_EQ(GxReadContentToken(pos, wide.data() + wide.size(), lines), u"表\t\"x");
    // The position rests right behind the closing quote, and the string built from it runs to the
    // terminating NUL.
    EXPECT_EQ(GxWString(pos), u"tail");
}

TEST(GxTextEncodingTest, MarksCountOnlyWhenWhole) {
    // The sizes passed below are deliberately smaller than some of these marks: two bytes of the
    // UTF-8 mark, or one of the UTF-16LE mark, count as ANSI.
    const uint8_t utf8[] = {0xEF, 0xBB, 0xBF}, le[] = {0xFF, 0xFE}, be[] = {0xFE, 0xFF};
    EXPECT_EQ(GxDetectTextEncoding(utf8, 3), 1);
    EXPECT_EQ(GxDetectTextEncoding(utf8, 2), 0);
    EXPECT_EQ(GxDetectTextEncoding(le, 2), 2);
    EXPECT_EQ(GxDetectTextEncoding(le, 1), 0);
    EXPECT_EQ(GxDetectTextEncoding(be, 2), 3);
}

}  // namespace
