// The list positions of the card screens: their stored form, their defaults,
// the sort tabs read by value and the range checks that make stored values
// safe to index with.
#include "game/battle/vos_user_ui_setting.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// The class has no comparison operator, so the tests compare settings through this text, which
// holds every stored value.
std::string TextOf(const VosUISetting& setting) {
    return GxTestWriteContent(GxTestContentWriter::String,
                              [&setting](GxContentWriterBase& w) { EXPECT_TRUE(setting.Write(w)); });
}

// "tag<TAB>key<TAB>value" lines of a text-form stream.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line ends, and a newline at the end of the text yields no extra empty
    // line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Pins the stored form: reordering, renaming or retyping a field in SyncFields fails here, as does
// a changed default.
TEST(VosUISettingTest, WritesFortySevenValuesWithTheirDefaultsInOrder) {
    // key, how many values, stored tag (05 S32, 0b Bool), default.
    struct Row {
        const char* key;
        int count;
        const char* tag;
        const char* value;
    };
    // The rows stand in stored order. The four composite keys appear twice, one block for each
    // stock list.
    const Row rows[] = {
        {"m_DeckEdit_StockListCardTabPage", 1, "05", "1"},
        {"m_DeckEdit_StockListElemFilterTabPage", 1, "05", "2"},
        {"m_DeckEdit_StockListTopIndexes", 3, "05", "0"},
        {"m_DeckEdit_StockListOrderTab", 1, "05", "5"},
        {"m_DeckEdit_IsStockListOrderReverse", 1, "0b", "0"},
        {"m_DeckEdit_DeckListTopIndex", 1, "05", "0"},
        {"m_DeckEdit_DeckListOrderTab", 1, "05", "1"},
        {"m_DeckEdit_IsDeckListOrderReverse", 1, "0b", "0"},
        {"m_Encount_DeckPresetTopIndex", 1, "05", "0"},
        {"m_ShopBuy_CardListTabPage", 1, "05", "1"},
        {"m_ShopBuy_CardListTopIndexes", 3, "05", "0"},
        {"m_ShopSell_CardListTabPage", 1, "05", "1"},
        {"m_ShopSell_CardListTopIndexes", 4, "05", "0"},
        {"m_ShopSell_CardListOrderTab", 1, "05", "5"},
        {"m_ShopSell_IsCardListOrderReverse", 1, "0b", "0"},
        {"m_ShopSell_IsShowLockBtnState", 1, "0b", "0"},
        {"m_Composite_IsShowLockBtnState", 1, "0b", "0"},
        {"m_Composite_StockListCardTabPage", 1, "05", "1"},
        {"m_Composite_StockListTopIndexes", 5, "05", "0"},
        {"m_Composite_StockListOrderTab", 1, "05", "2"},
        {"m_Composite_IsStockListOrderReverse", 1, "0b", "0"},
        {"m_Composite_StockListCardTabPage", 1, "05", "1"},
        {"m_Composite_StockListTopIndexes", 5, "05", "0"},
        {"m_Composite_StockListOrderTab", 1, "05", "2"},
        {"m_Composite_IsStockListOrderReverse", 1, "0b", "0"},
        {"m_Collection_CardListCardTabPage", 1, "05", "1"},
        {"m_Collection_CardListTopIndexes", 6, "05", "0"},
    };
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        // A count of 3 becomes three identical lines, because the elements of an array share their
        // key.
        for (int i = 0; i < row.count; ++i)
            expected.push_back(std::string(row.tag) + "\t" + row.key + "\t" + row.value);
    }
    VosUISetting setting;
    // A value other than the default is set first, so the expected 1 for this page shows that
    // Reset really restored it.
    setting.m_ShopBuy_CardListTabPage = 3;
    setting.Reset();
    const std::vector<std::string> lines = Lines(TextOf(setting));
    EXPECT_EQ(lines, expected);
    int s32 = 0;
    int flags = 0;
    // The conditional selects which counter to increase. Every line that is not S32 counts as a
    // flag, which holds because the comparison above admits only the tags 05 and 0b.
    for (const std::string& line : lines) (line.starts_with("05") ? s32 : flags) += 1;
    // The 40 numbers and 7 flags make up the 47 values; a new field changes one of these counts as
    // well as the table.
    EXPECT_EQ(s32, 40);
    EXPECT_EQ(flags, 7);
}

// The pages are set to the highest value each list allows, which the range check must leave alone.
// The array values sit in the last elements, so a loop that stops short or a shift in the order
// would show.
TEST(VosUISettingTest, RoundTripsInBothForms) {
    VosUISetting setting;
    setting.m_DeckEdit_StockListCardTabPage = 3;
    setting.m_DeckEdit_StockListTopIndexes[2] = 40;
    setting.m_DeckEdit_IsDeckListOrderReverse = true;
    setting.m_ShopSell_CardListTabPage = 4;
    setting.m_ShopSell_CardListTopIndexes[3] = 12;
    // Only the second list is changed. Both lists use the same keys, so this catches values that
    // land in the wrong list.
    setting.m_Composite_StockLists[1].m_CardTabPage = 5;
    setting.m_Composite_StockLists[1].m_TopIndexes[4] = 9;
    setting.m_Composite_StockLists[1].m_OrderTab = 7;
    setting.m_Collection_CardListCardTabPage = 6;
    setting.m_Collection_CardListTopIndexes[5] = 3;
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        GxTestStoredContent stored(form.writer, form.reader, "UISET",
                                   [&setting](GxContentWriterBase& w) { EXPECT_TRUE(setting.Write(w)); });
        VosUISetting read;
        ASSERT_TRUE(read.Read(stored.Reader()));
        // Comparing the text covers all values, including the ones left at their defaults, not
        // just the fields set above.
        EXPECT_EQ(TextOf(read), TextOf(setting));
    }
}

// Only the type tag of one line changes, from S32 to Bool; key and value stay. The field's default
// is 1, so reading 0 proves that the failed read overwrote the field instead of keeping it.
TEST(VosUISettingTest, AWrongTypedSortTabReadsAsZeroAndFails) {
    GxTestLogCapture log;
    VosUISetting setting;
    std::string text = TextOf(setting);
    // Has to match the written line exactly, tabs and default value included, or the search below
    // finds nothing.
    const std::string line = "05\tm_DeckEdit_DeckListOrderTab\t1\n";
    const size_t at = text.find(line);
    // Stops here if the line is absent, since replace would throw for a position past the end.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, line.size(), "0b\tm_DeckEdit_DeckListOrderTab\t1\n");
    GxTestContentSource source(GxTestContentReader::String, text, false);
    VosUISetting read;
    EXPECT_FALSE(read.Read(*source));
    EXPECT_EQ(read.m_DeckEdit_DeckListOrderTab, 0);
}

// Each page is tried at its last valid value and one beyond it, so a wrong limit in CheckRanges
// fails on one side or the other.
TEST(VosUISettingTest, StoredPagesAndTopIndexesOutsideTheirRangeReadSafe) {
    struct Case {
        const char* name;
        // Returns the address of the field under test, so the same case can set it in one object
        // and check it in another. The lambdas capture nothing and therefore convert to this plain
        // function pointer.
        int32_t* (*field)(VosUISetting&);
        int32_t stored;
        int32_t read;
    };
    using S = VosUISetting;
    // Pages fall back to 1 from both sides, 0 and -1 as well as one too many. Top indexes are
    // raised to 0 from below, even from INT32_MIN, and have no upper limit, so 80 is kept.
    const Case cases[] = {
        {"deck edit page 0", [](S& s) { return &s.m_DeckEdit_StockListCardTabPage; }, 0, 1},
        {"deck edit page 3", [](S& s) { return &s.m_DeckEdit_StockListCardTabPage; }, 3, 3},
        {"deck edit page 4", [](S& s) { return &s.m_DeckEdit_StockListCardTabPage; }, 4, 1},
        {"shop buy page 3", [](S& s) { return &s.m_ShopBuy_CardListTabPage; }, 3, 3},
        {"shop buy page 4", [](S& s) { return &s.m_ShopBuy_CardListTabPage; }, 4, 1},
        {"shop sell page 4", [](S& s) { return &s.m_ShopSell_CardListTabPage; }, 4, 4},
        {"shop sell page 5", [](S& s) { return &s.m_ShopSell_CardListTabPage; }, 5, 1},
        {"shop sell page -1", [](S& s) { return &s.m_ShopSell_CardListTabPage; }, -1, 1},
        {"composite page 5", [](S& s) { return &s.m_Composite_StockLists[0].m_CardTabPage; }, 5, 5},
        {"composite page 6", [](S& s) { return &s.m_Composite_StockLists[1].m_CardTabPage; }, 6, 1},
        {"collection page 6", [](S& s) { return &s.m_Collection_CardListCardTabPage; }, 6, 6},
        {"collection page 7", [](S& s) { return &s.m_Collection_CardListCardTabPage; }, 7, 1},
        {"stock top -5", [](S& s) { return &s.m_DeckEdit_StockListTopIndexes[1]; }, -5, 0},
        {"stock top 80", [](S& s) { return &s.m_DeckEdit_StockListTopIndexes[1]; }, 80, 80},
        {"deck list top", [](S& s) { return &s.m_DeckEdit_DeckListTopIndex; }, -1, 0},
        {"preset top", [](S& s) { return &s.m_Encount_DeckPresetTopIndex; }, INT32_MIN, 0},
        {"shop buy top", [](S& s) { return &s.m_ShopBuy_CardListTopIndexes[2]; }, -2, 0},
        {"shop sell top", [](S& s) { return &s.m_ShopSell_CardListTopIndexes[3]; }, -2, 0},
        {"composite top", [](S& s) { return &s.m_Composite_StockLists[1].m_TopIndexes[4]; }, -9, 0},
        {"collection top", [](S& s) { return &s.m_Collection_CardListTopIndexes[5]; }, -3, 0},
    };
    for (const Case& c : cases) {
        VosUISetting setting;
        *c.field(setting) = c.stored;
        // Write stores the bad value as it is; the correction happens only on reading.
        GxTestStoredContent stored(GxTestContentWriter::Memory, GxTestContentReader::Binary, "UISET",
                                   [&setting](GxContentWriterBase& w) { setting.Write(w); });
        VosUISetting read;
        // Read still reports success, because an out-of-range value is corrected without being
        // counted as a stream error.
        EXPECT_TRUE(read.Read(stored.Reader())) << c.name;
        EXPECT_EQ(*c.field(read), c.read) << c.name;
    }
}

}  // namespace
