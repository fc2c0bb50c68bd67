/*
 * Checks the splitting, joining and key=value functions on literal text, and the table path on
 * real files. The file tests write bytes into a temporary folder, read them back as lines and pass
 * those to the row splitter or the damage check, so they also cover the line readers and the
 * encodings. The last test holds damaged lines and whole integers against near misses.
 */
#include "foundation/text_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "foundation/text_lines.h"
#include "foundation/text_number.h"
#include "support/platform/temp_folder.h"

namespace {

using Fields = std::vector<GxWString>;

TEST(GxSplitStringTest, FieldCountsAndEmptyFields) {
    // Starts with an old field to show that the splitter clears the vector.
    Fields f{u"old"};
    EXPECT_EQ(GxSplitString(f, u"a\t", u"\t"), 2);
    EXPECT_EQ(f, (Fields{u"a", u""}));
    EXPECT_EQ(GxSplitString(f, u"a::b::", u"::"), 3);
    EXPECT_EQ(f, (Fields{u"a", u"b", u""}));
    EXPECT_EQ(GxSplitString(f, u"a\tb", u""), 1);
    EXPECT_EQ(f, (Fields{u"a\tb"}));
    EXPECT_EQ(GxSplitString(f, u"", u"\t"), 1);
    EXPECT_EQ(f, (Fields{u""}));

    // The rows cover too few fields, too many, exactly enough, an empty text, and counts of 0 and
    // below.
    struct Fixed {
        GxWString text;
        int32_t count;
        Fields fields;
    } cases[] = {
        {u"x\ty", 4, {u"x", u"y", u"", u""}},
        {u"a\tb\tc\td", 3, {u"a", u"b", u"c"}},
        {u"a\tb\tc", 3, {u"a", u"b", u"c"}},
        {u"", 2, {u"", u""}},
        {u"a\tb", 0, {}},
        {u"a\tb", -1, {}},
    };
    for (const Fixed& c : cases) {
        // A negative count is reported as 0, not handed back.
        EXPECT_EQ(GxSplitStringFixed(f, c.text, u"\t", c.count), c.count < 0 ? 0 : c.count);
        EXPECT_EQ(f, c.fields);
    }
    EXPECT_EQ(GxSplitStringFixed(f, u"a\tb", u"", 2), 2);  // an empty delimiter never matches
    EXPECT_EQ(f, (Fields{u"a\tb", u""}));
}

TEST(GxSplitStringTest, EightBitSplitsOnlyAtWholeCharacters) {
    // ソ is 83 5C in code page 932: its second byte must not split at '\'.
    std::vector<std::string> f;
    // The literal is broken after \x5C because a hexadecimal escape takes every hexadecimal digit
    // that follows, and the 'b' would become part of it.
    EXPECT_EQ(GxSplitStringA(f,
                             "a\\\x83\x5C"
                             "b\\c",
                             "\\"),
              3);
    EXPECT_EQ(f, (std::vector<std::string>{"a",
                                           "\x83\x5C"
                                           "b",
                                           "c"}));
    EXPECT_EQ(GxSplitStringA(f, "1\t\t2", "\t"), 3);
    EXPECT_EQ(f, (std::vector<std::string>{"1", "", "2"}));
}

// The same text is written in three encodings and must give the same rows each time.
TEST(GxTableRowTest, RowsFromAFileInEachEncoding) {
    // What a data-table loader does with a file: keep empty lines, skip empty
    // and '#' lines, cut each row into a fixed number of cells, unquote,
    // read integers with automatic radix (octal allowed).
    const GxWString text =
        u"# id\tname\tvalue\n"
        u"\n"
        u"1\t\"  padded \"\t0x10\n"
        u"2\t'sq \"in\"'\t010\textra\tcells\n"
        u"3\t短い\n"
        u" #4\tnot a comment\t-5\n";
    GxTestTempFolder dir;
    // 0 writes 8-bit text without a mark, 1 writes UTF-8 and 2 UTF-16, both behind a byte order
    // mark.
    for (int32_t encoding : {0, 1, 2}) {
        std::string bytes;
        if (encoding == 0) bytes = GxWideToAnsi(text);
        if (encoding == 1) bytes = "\xEF\xBB\xBF" + GxWideToUtf8(text);
        if (encoding == 2) {
            bytes = "\xFF\xFE";
            // Low byte first, to agree with the FF FE mark.
            for (GxWChar c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        }
        dir.WriteFile("db.txt", bytes);
        std::vector<GxWString> lines;
        ASSERT_TRUE(GxReadTextLines(lines, dir.Join(u"db.txt"), false));
        std::vector<Fields> rows;
        std::vector<int32_t> values;
        for (const GxWString& line : lines) {
            // Looks at the first character only, so the row that starts with " #4" is data and not
            // a comment.
            if (line.empty() || line[0] == u'#') continue;
            Fields cells;
            // The second row has five cells; "extra" and "cells" are cut off.
            EXPECT_EQ(GxSplitTableRow(cells, line, 3), 3);
            rows.push_back(cells);
            // Radix 0 lets the prefix decide: "0x10" is 16, "010" is octal 8, and the empty cell
            // of the short row is 0.
            values.push_back(GxStringToInt(cells[2], 0, false));
        }
        ASSERT_EQ(rows.size(), 4u) << "encoding " << encoding;
        EXPECT_EQ(rows[0], (Fields{u"1", u"  padded ", u"0x10"}));
        EXPECT_EQ(rows[1], (Fields{u"2", u"sq \"in\"", u"010"}));
        EXPECT_EQ(rows[2], (Fields{u"3", u"短い", u""}));  // a short row gets empty cells
        EXPECT_EQ(rows[3], (Fields{u" #4", u"not a comment", u"-5"}));
        EXPECT_EQ(values, (std::vector<int32_t>{16, 8, 0, -5}));
    }
}

TEST(GxKeyValueTest, TrimsKeepsTheFirstAndSkipsLinesWithoutEquals) {
    // The stale entry must be gone afterwards, since parsing clears the map.
    std::map<GxWString, GxWString> map{{u"stale", u"x"}};
    // Covers a value with its own '=', a line without one, a repeated key, an empty key and an
    // empty value.
    std::vector<GxWString> lines{u" Key \t= a b = c ", u"[section]", u"Key=second", u"=empty key", u"e="};
    EXPECT_EQ(GxParseKeyValueLines(map, lines), 0);
    EXPECT_EQ(map, (std::map<GxWString, GxWString>{{u"Key", u"a b = c"}, {u"", u"empty key"}, {u"e", u""}}));
}

TEST(GxJoinTrimTest, JoinAndTrimEveryElement) {
    EXPECT_EQ(GxJoinStrings({u"a", u"b", u"c"}, u"%r"), u"a%rb%rc");
    EXPECT_EQ(GxJoinStrings({}, u","), u"");
    std::vector<GxWString> v{u" a ", u"\r\nb\r\n"};
    // Mode 4 takes the line breaks off the second element but leaves the blanks around the first;
    // the result is the element count.
    EXPECT_EQ(GxTrimStrings(v, 4), 2);
    EXPECT_EQ(v, (std::vector<GxWString>{u" a ", u"b"}));
}

}  // namespace

// A table's file keeps every line past a NUL: the NUL reads as DEL, which
// marks its line damaged, and the lines after it are still there.
TEST(GxTableRowTest, ANulMarksItsLineAndKeepsTheLinesAfterIt) {
    GxTestTempFolder dir;
    // The length is given because the bytes hold NULs, at which a plain literal would end: 2 for
    // the mark, 10 for the first line, 2 for the "2".
    const std::string utf16 = std::string(
        "\xFF\xFE"
        "1\0\t\0a\0\0\0\n\0"
        "2\0",
        14);
    // The same damaged first line as 8-bit text, as UTF-8 with its mark and as UTF-16. The lengths
    // 10 and 13 differ by the three bytes of the mark.
    for (const std::string& bytes : {std::string("1\ta\0b\n2\tc\n", 10),
                                     std::string("\xEF\xBB\xBF"
                                                 "1\ta\0b\n2\tc\n",
                                                 13),
                                     utf16}) {
        dir.WriteFile("db.txt", bytes);
        std::vector<GxWString> lines;
        ASSERT_TRUE(GxLoadTableLines(lines, dir.Join(u"db.txt")));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(GxIsDamagedTextLine(lines[0]));
        EXPECT_FALSE(GxIsDamagedTextLine(lines[1]));
        EXPECT_EQ(lines[1].substr(0, 1), u"2");
        // Other readers keep the rule that a NUL ends the text.
        ASSERT_TRUE(GxReadTextLines(lines, dir.Join(u"db.txt"), false));
        // This reader stops at the NUL, inside the first line, so the second never appears.
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST(GxTableRowTest, DamagedLinesAndWholeIntegers) {
    EXPECT_FALSE(GxIsDamagedTextLine(u"1\t短い\t\"q\""));
    // The NUL line is built from a count and a character, since a string made from a literal would
    // stop at the NUL and be empty.
    for (const GxWString& line :
         {GxWString(u"1\x01"
                    u"a"),
          GxWString(u"a\x7F"), GxWString(u"\xFFFD"), GxWString(u"a\x1B[0m"), GxWString(1, u'\0')}) {
        EXPECT_TRUE(GxIsDamagedTextLine(line));
    }
    for (const GxWChar* whole : {u"0", u"12", u" 0x1F ", u"-3", u"+4", u"010", u"0b101"})
        EXPECT_TRUE(GxIsWholeInteger(whole)) << GxWideToUtf8(whole);
    // "09" fails because the leading zero selects octal, which leaves the 9 over; "1 2" fails at
    // the 2 after the blank, and "-" has no digit.
    for (const GxWChar* broken : {u"", u" ", u"x", u"12ab", u"1 2", u"1.5", u"-", u"09"})
        EXPECT_FALSE(GxIsWholeInteger(broken)) << GxWideToUtf8(broken);
}
