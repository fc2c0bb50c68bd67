// The row loader shared by every table, shown on the engine's tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/db_engine_tables.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"

namespace {

// Joins the cells with tabs and ends the line. A tab is added only once the row holds text, so the
// first cell must not be empty; later empty cells keep theirs, as {"0", "zero", "", "", ""} gives
// "0\tzero\t\t\t".
std::string DbLoadRow(std::initializer_list<const char*> cells) {
    std::string row;
    for (const char* cell : cells) {
        if (!row.empty()) row += '\t';
        row += cell;
    }
    return row + "\n";
}

// Each test gets its own game folder and engine tables, so highest IDs, name maps and damage marks
// start fresh. T() reaches the tables of that scope.
class GxDBLoadTest : public ::testing::Test {
protected:
    GxTestGameFolder m_Game;
    GxTestEngineTablesScope m_Scope;
    GxEngineTables& T() { return m_Scope.Tables(); }
};

TEST_F(GxDBLoadTest, CommentsAndEmptyLinesOnlyChangeTheFileName) {
    m_Game.WriteAnsi("data/t.txt", "# header\n\n#\t1\tname\n\n");
    DBRPMode& table = T().m_RPMode;
    EXPECT_TRUE(table.Load(u"data/t.txt"));
    EXPECT_EQ(table.GetFileName(), u"data/t.txt");
    // With no row stored the highest ID stays -1, which is why a first "*" row gets ID 0.
    EXPECT_EQ(table.GetMaxID(), -1);
    EXPECT_EQ(table.GetRecord(1)->Thumbnail, u"");

    // Empty and missing files fail; the records stay as they were.
    m_Game.Write("data/empty.txt", "");
    // LoadRows returns before it touches a record when no lines could be read.
    EXPECT_FALSE(table.Load(u"data/empty.txt"));
    EXPECT_FALSE(table.Load(u"data/none.txt"));
    // The name is taken over before the file is read, so it names the last file tried, even a
    // missing one.
    EXPECT_EQ(table.GetFileName(), u"data/none.txt");
}

// The highest ID runs -1, 0, 1, 5, 6, 6, 7: the row with ID 2 leaves it at 6, so the last "*"
// becomes 7 and not 3.
TEST_F(GxDBLoadTest, StarTakesOneMoreThanTheLargestIdSoFar) {
    m_Game.WriteAnsi("data/t.txt", DbLoadRow({"*", "0", "a"}) + DbLoadRow({"*", "0", "b"}) +
                                       DbLoadRow({"5", "0", "c"}) + DbLoadRow({"*", "0", "d"}) +
                                       DbLoadRow({"2", "0", "e"}) + DbLoadRow({"*", "0", "f"}));
    DBRPMode& table = T().m_RPMode;
    EXPECT_TRUE(table.Load(u"data/t.txt"));
    const struct {
        int32_t id;
        const GxWChar* thumbnail;
    } expected[] = {{0, u"a"}, {1, u"b"}, {5, u"c"}, {6, u"d"}, {2, u"e"}, {7, u"f"}};
    for (const auto& e : expected) {
        EXPECT_EQ(table.GetRecord(e.id)->ID, e.id);
        EXPECT_EQ(table.GetRecord(e.id)->Thumbnail, e.thumbnail);
    }
    EXPECT_EQ(table.GetMaxID(), 7);
}

TEST_F(GxDBLoadTest, CellsReadInEveryRadixAndType) {
    // The ID cell follows the same radix rules as the others. Blanks and a plus sign still make a
    // whole integer, so "  +3" is ID 3.
    m_Game.WriteAnsi("data/bgm.txt",
                     DbLoadRow({"010", "octal", "a.ogg", "0x10", "-3"}) +              // ID 8
                         DbLoadRow({"0x10", "hex", "b.ogg", "4294967295", "0b101"}) +  // ID 16
                         DbLoadRow({"  +3", "blanks", "c.ogg", "12abc", "abc"}) +
                         DbLoadRow({"0", "zero", "", "", ""}));
    DBBGMMode& music = T().m_BGMMode;
    EXPECT_TRUE(music.Load(u"data/bgm.txt"));
    EXPECT_EQ(music.GetRecord(8)->Name, u"octal");
    EXPECT_EQ(music.GetRecord(8)->LoopPosTime, 16u);
    EXPECT_EQ(music.GetRecord(8)->ButtonIndex, -3);
    // An unsigned cell passes through a signed 32-bit value and back, which keeps all 32 bits of
    // 4294967295.
    EXPECT_EQ(music.GetRecord(16)->LoopPosTime, 0xFFFFFFFFu);
    EXPECT_EQ(music.GetRecord(16)->ButtonIndex, 5);
    // Trailing letters are tolerated in a data cell: "12abc" gives 12 and "abc" gives 0. The same
    // text in the ID cell would make the row damaged.
    EXPECT_EQ(music.GetRecord(3)->LoopPosTime, 12u);
    EXPECT_EQ(music.GetRecord(3)->ButtonIndex, 0);
    EXPECT_EQ(music.GetRecord(0)->Name, u"zero");
    EXPECT_EQ(music.GetMaxID(), 16);

    m_Game.WriteAnsi("data/layout.txt",
                     DbLoadRow({"1", "p", "0", "m", "t", "0", "1", "1", "1", "1.5", "  -2e1x", "z"}));
    DBUILayout& layout = T().m_UILayout;
    EXPECT_TRUE(layout.Load(u"data/layout.txt"));
    EXPECT_FLOAT_EQ(layout.GetRecord(1)->Left, 1.5f);
    // CellToFloat stops at the "x" and converts "  -2e1", that is -2 times 10.
    EXPECT_FLOAT_EQ(layout.GetRecord(1)->Top, -20.0f);
    EXPECT_FLOAT_EQ(layout.GetRecord(1)->OrderZ, 0.0f);  // no number

    m_Game.WriteAnsi("data/huge.txt",
                     DbLoadRow({"2", "p", "0", "m", "t", "0", "1", "1", "1", "1e300", "-1e300"}));
    EXPECT_TRUE(layout.Load(u"data/huge.txt"));
    // Numbers past float's range read as infinities, which the layout then holds to its coordinate limit.
    EXPECT_FLOAT_EQ(layout.GetRecord(2)->Left, static_cast<float>(kGxUITableCoordinateLimit));
    EXPECT_FLOAT_EQ(layout.GetRecord(2)->Top, -static_cast<float>(kGxUITableCoordinateLimit));
}

// A line no author wrote (a garbled or cut file) is skipped, named in the
// error log with its file and line, and marks the file damaged; the good rows
// around it load, and no garbage reaches a record. The next good load clears
// the mark.
TEST_F(GxDBLoadTest, DamagedLinesAreSkippedAndNamedAndTheRowsAfterThemLoad) {
    DBRPMode& table = T().m_RPMode;
    // Cells are unquoted before the ID is checked, so '3' counts as the whole integer 3. The "*"
    // between them becomes 2.
    m_Game.WriteAnsi("data/good.txt",
                     DbLoadRow({"1", "0", "a"}) + DbLoadRow({"*", "0", "b"}) + DbLoadRow({"'3'", "0", "c"}));
    EXPECT_TRUE(table.Load(u"data/good.txt"));
    EXPECT_FALSE(table.WasLastLoadDamaged());
    EXPECT_EQ(table.GetLastLoadRowCount(), 3);

    // Two checks are covered. The NUL and undecodable UTF-8 lines have a whole ID, so only the
    // test of the raw line can refuse them; "abc" is clean text and falls to the ID test. The NUL
    // strings give their length, since construction from a plain literal would stop at the NUL.
    const struct {
        const char* name;
        std::string damaged;  // the file's line 2
        bool utf8;
    } cases[] = {
        {"binary bytes", std::string("\x89PNG\x1A\t\xFF\xFE\t?"), false},
        {"a NUL byte", std::string("7\t0\tna\0me", 10), false},
        {"a NUL byte in UTF-8", std::string("7\t0\tna\0me", 10), true},
        {"garbage after a digit", "1\x83zz\t9\tgarbage", false},
        {"undecodable UTF-8", "1\t0\t\xC3\x28", true},
        {"no digits", "abc\t0\tnone", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GxTestLogCapture log;
        // The mark selects UTF-8 decoding; without it the file is read in the legacy code page.
        // The NUL line is thus tried through both decoders.
        const std::string bom = c.utf8 ? "\xEF\xBB\xBF" : "";
        m_Game.Write("data/garbled.txt",
                     bom + DbLoadRow({"1", "0", "a"}) + c.damaged + "\n" + DbLoadRow({"2", "0", "b"}));
        // Damaged lines do not make the load fail; only an ID outside the table does. A caller who
        // cares about lost lines has to ask WasLastLoadDamaged as well.
        EXPECT_TRUE(table.Load(u"data/garbled.txt"));
        EXPECT_TRUE(table.WasLastLoadDamaged());
        EXPECT_TRUE(log.HasError(u"(File:data/garbled.txt/Line:2)"));
        EXPECT_EQ(table.GetRecord(1)->Thumbnail, u"a") << "no damaged line replaces a record";
        // Record 0 is where "abc" would land if it were read as a number, and record 7 is the one
        // the NUL lines name.
        EXPECT_EQ(table.GetRecord(0)->Thumbnail, u"");
        EXPECT_EQ(table.GetRecord(7)->Thumbnail, u"");
        EXPECT_EQ(table.GetRecord(2)->Thumbnail, u"b") << "the rows after it are read";
        // The count restarts with each load and covers stored rows only: two of the three lines
        // here.
        EXPECT_EQ(table.GetLastLoadRowCount(), 2);
    }

    EXPECT_TRUE(table.Load(u"data/good.txt"));
    EXPECT_FALSE(table.WasLastLoadDamaged());
}

TEST_F(GxDBLoadTest, QuotedCellsKeepTheirBlanksButCannotHoldATab) {
    // Blanks survive only inside the quotes. In the second row the tab lies between the quotes, so
    // the row splits into five cells and "last" lands in Help.
    m_Game.WriteAnsi("data/t.txt", DbLoadRow({"'1'", "0", "\"  padded  \"", "'single'", "plain \"x\""}) +
                                       DbLoadRow({"2", "0", "\"open", "tab\"", "last"}));
    DBRPMode& table = T().m_RPMode;
    EXPECT_TRUE(table.Load(u"data/t.txt"));
    EXPECT_EQ(table.GetRecord(1)->Thumbnail, u"  padded  ");
    EXPECT_EQ(table.GetRecord(1)->Label, u"single");
    // Quotes are taken off only when the cell starts with one; here they stand inside the text and
    // stay.
    EXPECT_EQ(table.GetRecord(1)->Help, u"plain \"x\"");
    // The line is cut at the tab first, so the quote is never closed.
    EXPECT_EQ(table.GetRecord(2)->Thumbnail, u"open");
    EXPECT_EQ(table.GetRecord(2)->Label, u"tab\"");
}

TEST_F(GxDBLoadTest, ShortAndLongRowsAreStoredAndNoted) {
    // A wrong cell count is reported as a slight error, so these must not be skipped or the log
    // below would stay empty.
    GxSetSkipSlightError(false);
    GxTestLogCapture log;
    m_Game.WriteAnsi("data/t.txt", "# comment\n" + DbLoadRow({"1", "7", "thumb"}) +
                                       DbLoadRow({"2", "8", "t", "label", "help", "extra", "more"}) +
                                       DbLoadRow({"3", "9", "t", "l", "h"}));
    DBRPMode& table = T().m_RPMode;
    EXPECT_TRUE(table.Load(u"data/t.txt"));
    EXPECT_EQ(table.GetRecord(1)->Group, 7);
    EXPECT_EQ(table.GetRecord(1)->Label, u"");
    // Cells past the last column are dropped: "extra" and "more" go nowhere, and the five cells
    // before them are stored as usual.
    EXPECT_EQ(table.GetRecord(2)->Help, u"help");
    EXPECT_EQ(table.GetRecord(3)->Help, u"h");
    // Only the rows of 3 and 7 cells are noted; the third row has exactly the 5 expected.
    ASSERT_EQ(log.SlightErrors().size(), 2u);
    EXPECT_TRUE(log.HasSlightError(u"(File:data/t.txt/Line:2/Cells=3/Expected=5)"));
    EXPECT_TRUE(log.HasSlightError(u"(File:data/t.txt/Line:3/Cells=7/Expected=5)"));
    EXPECT_EQ(log.Errors().size(), 0u);
}

TEST_F(GxDBLoadTest, AnIdOutsideTheTableLosesOnlyItsRow) {
    // The bad row is reported once with its file and line, the rows around
    // it are read, and the load says false.
    const struct {
        const char* badId;
        const GxWChar* message;
        int32_t maxId;
    } cases[] = {
        {"1024", u"DBUILayout/ID out of range[data/layout.txt/Line:3/1024]\n", 1023},
        {"-1", u"DBUILayout/ID out of range[data/layout.txt/Line:3/-1]\n", 1023},
        // "*" after the last record is refused without raising the highest ID,
        // so a later "*" cannot name a record past the table either.
        {"*", u"DBUILayout/ID out of range[data/layout.txt/Line:3/1024]\n", 1023},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.badId);
        // A scope of its own for each case: the highest ID must start at -1 again, and records 4,
        // 5 and 1023 must be empty before the load.
        GxTestEngineTablesScope scope;
        GxTestLogCapture log;
        // 1023 is the last ID this table holds, so a "*" after it asks for 1024.
        m_Game.WriteAnsi("data/layout.txt", DbLoadRow({"4", "before"}) + DbLoadRow({"1023", "last"}) +
                                                DbLoadRow({c.badId, "bad"}) + DbLoadRow({"5", "after"}));
        DBUILayout& layout = scope.Tables().m_UILayout;
        // Unlike a damaged line, an ID out of range both marks the load as damaged and makes it
        // return false, although the row after it is still stored.
        EXPECT_FALSE(layout.Load(u"data/layout.txt"));
        EXPECT_TRUE(layout.WasLastLoadDamaged());
        EXPECT_EQ(layout.GetRecord(4)->ParentName, u"before");
        EXPECT_EQ(layout.GetRecord(1023)->ParentName, u"last");
        EXPECT_EQ(layout.GetRecord(5)->ParentName, u"after");
        EXPECT_EQ(layout.GetMaxID(), c.maxId);
        // The rows here are far shorter than the layout, but that is at most a slight error and is
        // not counted among these.
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(log.HasError(c.message));
    }
}

TEST_F(GxDBLoadTest, LaterFilesReplaceWholeRecordsAndContinueTheStars) {
    GxTestLogCapture log;
    // Leaves the highest ID at 9. Loading the second file does not reset it, so the "*" there
    // becomes 10.
    m_Game.WriteAnsi("data/a.txt",
                     DbLoadRow({"3", "1", "btn", "set", "img", "10", "20"}) + DbLoadRow({"9", "1", "bar"}));
    m_Game.WriteAnsi("data/b.txt", DbLoadRow({"3", "2", "btn2"}) + DbLoadRow({"*", "1", "star"}) +
                                       DbLoadRow({"7", "1", "btn"}));
    DBUIModule& modules = T().m_UIModule;
    EXPECT_TRUE(modules.Load(u"data/a.txt"));
    EXPECT_TRUE(modules.Load(u"data/b.txt"));
    EXPECT_EQ(modules.GetFileName(), u"data/b.txt");

    const DBUIModuleRecord* replaced = modules.GetRecord(3);
    EXPECT_EQ(replaced->UIType, 2);
    EXPECT_EQ(replaced->Name, u"btn2");
    EXPECT_EQ(replaced->ImageSetName, u"");  // the shorter row empties the rest
    EXPECT_EQ(replaced->Width, 0);
    EXPECT_EQ(modules.GetRecord(10)->Name, u"star");

    // "btn" came first with ID 3; the second registration is refused.
    EXPECT_EQ(modules.GetRecord(7)->Name, u"btn");
    EXPECT_EQ(modules.FindIDByName(u"btn", 0), 3);
    // Replacing record 3 adds its new name without removing the old one, so "btn" and "btn2" both
    // lead to 3.
    EXPECT_EQ(modules.FindIDByName(u"btn2", 0), 3);
    EXPECT_TRUE(modules.HasNameError());
    // The clash is reported once, with the ID of the later row.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError(u"(File:data/b.txt/Name:btn/ID=7)"));
}

TEST_F(GxDBLoadTest, TheThreeEncodingsGiveTheSameRecords) {
    // The Japanese text stands in a comment line and in cells, and the paths mix it with ASCII, so
    // a wrongly chosen decoder would show in the fields compared below.
    const std::string text = "# 名前\n" + DbLoadRow({"1", "太郎", "0", "stand/太郎/", "", "voices/太郎/"});
    m_Game.WriteAnsi("data/ansi.txt", text);
    m_Game.WriteUtf8WithMark("data/utf8.txt", text);
    m_Game.WriteUtf16WithMark("data/utf16.txt", text);
    for (const GxWChar* path : {u"data/ansi.txt", u"data/utf8.txt", u"data/utf16.txt"}) {
        // Fresh tables per file, so a record left by the previous encoding can not make this one
        // pass.
        GxTestEngineTablesScope scope;
        DBVynChar& characters = scope.Tables().m_VynChar;
        ASSERT_TRUE(characters.Load(path));
        EXPECT_EQ(characters.GetRecord(1)->CharName, u"太郎");
        EXPECT_EQ(characters.GetRecord(1)->StandPath, u"stand/太郎/");
        EXPECT_EQ(characters.GetRecord(1)->VoicePath, u"voices/太郎/");
    }
}

}  // namespace
