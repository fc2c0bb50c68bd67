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
    Fields f{u"old"};
    EXPECT_EQ(GxSplitString(f, u"a\t", u"\t"), 2);
    EXPECT_EQ(f, (Fields{u"a", u""}));
    EXPECT_EQ(GxSplitString(f, u"a::b::", u"::"), 3);
    EXPECT_EQ(f, (Fields{u"a", u"b", u""}));
    EXPECT_EQ(GxSplitString(f, u"a\tb", u""), 1);
    EXPECT_EQ(f, (Fields{u"a\tb"}));
    EXPECT_EQ(GxSplitString(f, u"", u"\t"), 1);
    EXPECT_EQ(f, (Fields{u""}));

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
        EXPECT_EQ(GxSplitStringFixed(f, c.text, u"\t", c.count), c.count < 0 ? 0 : c.count);
        EXPECT_EQ(f, c.fields);
    }
    EXPECT_EQ(GxSplitStringFixed(f, u"a\tb", u"", 2), 2);  // an empty delimiter never matches
    EXPECT_EQ(f, (Fields{u"a\tb", u""}));
}

TEST(GxSplitStringTest, EightBitSplitsOnlyAtWholeCharacters) {
    // ソ is 83 5C in code page 932: its second byte must not split at '\'.
    std::vector<std::string> f;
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
    for (int32_t encoding : {0, 1, 2}) {
        std::string bytes;
        if (encoding == 0) bytes = GxWideToAnsi(text);
        if (encoding == 1) bytes = "\xEF\xBB\xBF" + GxWideToUtf8(text);
        if (encoding == 2) {
            bytes = "\xFF\xFE";
            for (GxWChar c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        }
        dir.WriteFile("db.txt", bytes);
        std::vector<GxWString> lines;
        ASSERT_TRUE(GxReadTextLines(lines, dir.Join(u"db.txt"), false));
        std::vector<Fields> rows;
        std::vector<int32_t> values;
        for (const GxWString& line : lines) {
            if (line.empty() || line[0] == u'#') continue;
            Fields cells;
            EXPECT_EQ(GxSplitTableRow(cells, line, 3), 3);
            rows.push_back(cells);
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
    std::map<GxWString, GxWString> map{{u"stale", u"x"}};
    std::vector<GxWString> lines{u" Key \t= a b = c ", u"[section]", u"Key=second", u"=empty key", u"e="};
    EXPECT_EQ(GxParseKeyValueLines(map, lines), 0);
    EXPECT_EQ(map, (std::map<GxWString, GxWString>{{u"Key", u"a b = c"}, {u"", u"empty key"}, {u"e", u""}}));
}

TEST(GxJoinTrimTest, JoinAndTrimEveryElement) {
    EXPECT_EQ(GxJoinStrings({u"a", u"b", u"c"}, u"%r"), u"a%rb%rc");
    EXPECT_EQ(GxJoinStrings({}, u","), u"");
    std::vector<GxWString> v{u" a ", u"\r\nb\r\n"};
    EXPECT_EQ(GxTrimStrings(v, 4), 2);
    EXPECT_EQ(v, (std::vector<GxWString>{u" a ", u"b"}));
}

}  // namespace
