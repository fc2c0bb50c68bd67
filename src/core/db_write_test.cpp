// Tables written by GxDBFormatTable read back through the row loader.
#include "core/db_write.h"

#include <gtest/gtest.h>

#include "core/db_engine_tables.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/game_folder.h"

namespace {

// Layout() is the table written from; a test that reads back opens a second scope.
class GxDBWriteTest : public ::testing::Test {
protected:
    GxTestGameFolder m_Game;
    GxTestEngineTablesScope m_Scope;
    DBUILayout& Layout() { return m_Scope.Tables().m_UILayout; }
};

TEST_F(GxDBWriteTest, EveryCellReadsBackAsWritten) {
    // Setting ID is what marks a record as filled; the writer skips a record whose ID differs from
    // its place.
    DBUILayoutRecord& row = *Layout().GetRecord(7);
    row.ID = 7;
    row.ParentName = u"$UI:SeqVosBattle";
    row.TaskName = u"ボタン";  // beyond ASCII: the byte-order mark keeps it
    row.TaskIndex = -3;
    row.Left = 0.1f;
    row.Top = -1234.5f;
    row.Create = 1;
    // The highest place in the table, to show that the writer's loop reaches the end of the
    // capacity.
    DBUILayoutRecord& last = *Layout().GetRecord(Layout().GetRecordCapacity() - 1);
    last.ID = Layout().GetRecordCapacity() - 1;
    last.TaskName = u"last";
    std::string text;
    ASSERT_TRUE(GxDBFormatTable(Layout(), "two rows\nof a test", &text));
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF# two rows\n# of a test\n#ID\tParentName", 0), 0u) << text;

    m_Game.Write("data/layout.txt", text);
    // Separate tables, so that the values compared below come from the file and not from the
    // records set above.
    GxTestEngineTablesScope fresh;
    DBUILayout& read = fresh.Tables().m_UILayout;
    ASSERT_TRUE(read.Load(u"data/layout.txt"));
    EXPECT_FALSE(read.WasLastLoadDamaged());
    const DBUILayoutRecord& back = *read.GetRecord(7);
    EXPECT_EQ(back.ID, 7);
    EXPECT_EQ(back.ParentName, row.ParentName);
    EXPECT_EQ(back.TaskName, row.TaskName);
    EXPECT_EQ(back.TaskIndex, -3);
    // Compared exactly: the shortest text for a float must give back the same bits.
    EXPECT_EQ(back.Left, 0.1f);
    EXPECT_EQ(back.Top, -1234.5f);
    EXPECT_EQ(back.Create, 1);
    EXPECT_EQ(read.GetRecord(last.ID)->TaskName, u"last");
    // Rows never set are not written.
    EXPECT_EQ(read.GetMaxID(), last.ID);
    // Record 8 shares a chunk with record 7, so it exists in memory, yet its ID of 0 kept it out.
    EXPECT_EQ(read.GetRecord(8)->ID, 0);
}

TEST_F(GxDBWriteTest, ACellThatWouldCutOrUnquoteItsRowIsRefused) {
    for (const GxWChar* bad : {u"a\tb", u"a\nb", u"a\rb", u"\"quoted\""}) {
        DBUILayoutRecord& row = *Layout().GetRecord(1);
        row.ID = 1;
        row.TaskName = bad;
        // Filled beforehand to show that a refusal leaves the caller's string untouched.
        std::string text = "kept";
        EXPECT_FALSE(GxDBFormatTable(Layout(), "", &text));
        EXPECT_EQ(text, "kept");
    }
}

}  // namespace
