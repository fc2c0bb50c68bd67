/*
 * Checks the tables as objects, without loading a single data file: their capacities and columns,
 * the addresses of fields, the name map, and the way records come into being. The fixture owns a
 * fresh set of tables for each test and passes them around directly instead of making them the
 * current ones. Records are made in chunks of 16 when GetRecord, GetRow or GetFieldAddress first
 * reaches them, while PeekRecord only looks. The chunk counts expected in a test therefore depend
 * on every call made before them, so adding or moving a read can change them.
 */
#include "core/db_engine_tables.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/text_convert.h"
#include "support/foundation/log_capture.h"

namespace {

// The table is reached through a function and not a pointer, because this list is static and the
// tables object is made anew for each test.
struct TableShape {
    const char* name;
    GxDBBase& (*table)(GxEngineTables&);
    int32_t capacity;
    int32_t columns;
};

// A repeated column counts once, whatever its length: a key map row has 14 cells but 9 columns,
// and a gallery row has 36 cells but 5. A change to a record's columns or to a table's capacity
// has to be made here as well.
const TableShape kShapes[] = {
    {"DBKeyMap", [](GxEngineTables& t) -> GxDBBase& { return t.m_KeyMap; }, 64, 9},
    {"DBVynChar", [](GxEngineTables& t) -> GxDBBase& { return t.m_VynChar; }, 80, 9},
    {"DBBGMMode", [](GxEngineTables& t) -> GxDBBase& { return t.m_BGMMode; }, 60, 5},
    {"DBCGMode", [](GxEngineTables& t) -> GxDBBase& { return t.m_CGMode; }, 320, 5},
    {"DBRPMode", [](GxEngineTables& t) -> GxDBBase& { return t.m_RPMode; }, 320, 5},
    {"DBUIModule", [](GxEngineTables& t) -> GxDBBase& { return t.m_UIModule; }, 512, 14},
    {"DBUILayout", [](GxEngineTables& t) -> GxDBBase& { return t.m_UILayout; }, 1024, 21},
    {"DBVoiceVolume", [](GxEngineTables& t) -> GxDBBase& { return t.m_VoiceVolume; }, 32, 8},
    {"DBSystemVoice", [](GxEngineTables& t) -> GxDBBase& { return t.m_SystemVoice; }, 32, 4},
};

class GxDBTableTest : public ::testing::Test {
protected:
    std::unique_ptr<GxEngineTables> m_Tables = std::make_unique<GxEngineTables>();
};

TEST_F(GxDBTableTest, EachTableHasItsCapacityColumnsAndAnEmptyStart) {
    for (const TableShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        GxDBBase& table = shape.table(*m_Tables);
        EXPECT_EQ(table.GetRecordCapacity(), shape.capacity);
        EXPECT_EQ(table.GetColumnCount(), shape.columns);
        EXPECT_EQ(table.GetMaxID(), -1);
        EXPECT_EQ(table.GetFileName(), u"");
        EXPECT_FALSE(table.HasNameError());
        EXPECT_EQ(table.GetColumnIndex(u"ID"), 0);
        EXPECT_EQ(table.GetColumnType(u"ID"), kGxDBColumnInt);
        // IDs come from files and scripts: outside the table there is no record.
        EXPECT_NE(table.GetRecord(0), nullptr);
        // IDs run from 0 to capacity - 1. Both ends give a record though nothing was loaded,
        // because asking for one makes it.
        EXPECT_NE(table.GetRecord(shape.capacity - 1), nullptr);
        EXPECT_EQ(table.GetRecord(shape.capacity), nullptr);
        EXPECT_EQ(table.GetRecord(-1), nullptr);
    }
}

TEST_F(GxDBTableTest, ColumnsAreDescribedByExactName) {
    struct Case {
        GxDBBase* table;
        const GxWChar* column;
        int32_t index, type, repeat;
    };
    // The index counts columns, not cells: Help is 8, right after the six key slots at 7. Repeat
    // is the array length, and 0 for a plain column. An unknown name gives -1, no type and repeat
    // 0.
    const Case cases[] = {
        {&m_Tables->m_KeyMap, u"KeyCodeStr", 7, kGxDBColumnString, 6},
        {&m_Tables->m_KeyMap, u"Help", 8, kGxDBColumnString, 0},
        {&m_Tables->m_BGMMode, u"LoopPosTime", 3, kGxDBColumnUInt, 0},
        {&m_Tables->m_CGMode, u"FileName", 3, kGxDBColumnString, 32},
        {&m_Tables->m_CGMode, u"Count", 4, kGxDBColumnInt, 0},
        {&m_Tables->m_UILayout, u"Left", 9, kGxDBColumnFloat, 0},
        {&m_Tables->m_UILayout, u"Descript", 20, kGxDBColumnString, 0},
        {&m_Tables->m_SystemVoice, u"VoiceFileName", 3, kGxDBColumnString, 24},
        {&m_Tables->m_UILayout, u"left", -1, kGxDBColumnNone, 0},  // case matters
        {&m_Tables->m_UILayout, u"Lef", -1, kGxDBColumnNone, 0},   // whole name only
        {&m_Tables->m_UILayout, nullptr, -1, kGxDBColumnNone, 0},
    };
    for (const Case& c : cases) {
        // The last case passes a null name, which must not reach the text conversion.
        SCOPED_TRACE(c.column ? GxWideToUtf8(c.column) : "null");
        EXPECT_EQ(c.table->GetColumnIndex(c.column), c.index);
        EXPECT_EQ(c.table->GetColumnType(c.column), c.type);
        EXPECT_EQ(c.table->GetColumnRepeat(c.column), c.repeat);
    }
}

TEST_F(GxDBTableTest, FieldAddressesPointIntoTheRecord) {
    DBUILayout& layout = m_Tables->m_UILayout;
    DBUILayoutRecord* record = layout.GetRecord(1023);
    EXPECT_EQ(layout.GetFieldAddress(1023, u"Left"), &record->Left);
    EXPECT_EQ(layout.GetFieldAddress(1023, u"Descript"), &record->Descript);
    // The ID column is known to GetColumnIndex, yet no address is given out for it; the caller
    // gets null, as for an unknown column or an ID out of range.
    EXPECT_EQ(layout.GetFieldAddress(1023, u"ID"), nullptr);
    EXPECT_EQ(layout.GetFieldAddress(1023, u"Nothing"), nullptr);
    EXPECT_EQ(layout.GetFieldAddress(1024, u"Left"), nullptr);
    EXPECT_EQ(layout.GetFieldAddress(-1, u"Left"), nullptr);

    DBSystemVoice& voices = m_Tables->m_SystemVoice;
    // For a repeated column the address is that of its first element.
    EXPECT_EQ(voices.GetFieldAddress(3, u"VoiceFileName"), &voices.GetRecord(3)->VoiceFileName[0]);
    DBKeyMap& keys = m_Tables->m_KeyMap;
    EXPECT_EQ(keys.GetFieldAddress(2, u"KeyCodeStr"), &keys.GetRecord(2)->KeyCodeStr[0]);
}

TEST_F(GxDBTableTest, NameMapKeepsTheFirstIdAndFlagsDuplicates) {
    GxTestLogCapture log;
    DBUIModule& modules = m_Tables->m_UIModule;
    EXPECT_TRUE(modules.AddNameMap(u"button", 3));
    // An empty name is refused with false but is no error: it sets no flag and logs nothing. Only
    // a name already taken does both.
    EXPECT_FALSE(modules.AddNameMap(u"", 4));
    EXPECT_FALSE(modules.HasNameError());
    EXPECT_EQ(log.Errors().size(), 0u);

    EXPECT_FALSE(modules.AddNameMap(u"button", 7));
    EXPECT_TRUE(modules.HasNameError());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(
        log.HasError(u"GxDBBase::AddNameMap/同じ名前キーがあるようです。テーブルを確認してください "
                     u"(File:/Name:button/ID=7)\n"));

    // The second argument is returned when nothing matches. The odd value -5 makes such a miss
    // easy to tell from a real ID, and 3 shows that the refused ID 7 did not replace the first
    // one.
    EXPECT_EQ(modules.FindIDByName(u"button", -5), 3);
    EXPECT_EQ(modules.FindIDByName(u"Button", -5), -5);  // names are case-sensitive
    EXPECT_EQ(modules.FindIDByName(u"", -5), -5);
    EXPECT_EQ(modules.FindIDByNameCStr(u"button", 0), 3);
    EXPECT_EQ(modules.FindIDByNameCStr(nullptr, 9), 9);
}

// Records are made a chunk at a time, on first use; a record never moves.
TEST_F(GxDBTableTest, RecordsAreMadeByChunkOnFirstUseAndNeverMove) {
    DBUILayout& layout = m_Tables->m_UILayout;
    EXPECT_EQ(layout.GetMadeChunkCount(), 0);
    EXPECT_EQ(layout.PeekRecord(5), nullptr);

    DBUILayoutRecord* five = layout.GetRecord(5);
    five->TaskName = u"five";
    EXPECT_EQ(layout.GetMadeChunkCount(), 1);
    EXPECT_EQ(layout.PeekRecord(5), five);
    // Every record of the chunk is there, empty; the next chunk is not.
    ASSERT_NE(layout.PeekRecord(0), nullptr);
    EXPECT_EQ(layout.PeekRecord(0)->TaskName, u"");
    // Null has two meanings here: 1023 is a valid ID whose chunk is not made yet, while 1024 and
    // -1 are outside the table.
    EXPECT_EQ(layout.PeekRecord(1023), nullptr);
    EXPECT_EQ(layout.PeekRecord(1024), nullptr);
    EXPECT_EQ(layout.PeekRecord(-1), nullptr);

    // Each way in reaches the same record, and making other chunks (the last
    // one too, through a const reader) leaves it where it was.
    const DBUILayout& readOnly = layout;
    EXPECT_EQ(readOnly.GetRecord(1023)->TaskName, u"");
    // ID 600 is in chunk 37 and 1023 in chunk 63, which with chunk 0 makes the three counted
    // below.
    EXPECT_EQ(layout.GetFieldAddress(600, u"Left"), &layout.GetRecord(600)->Left);
    EXPECT_EQ(layout.GetMadeChunkCount(), 3);
    EXPECT_EQ(layout.GetRecord(5), five);
    EXPECT_EQ(&readOnly.GetRow(5), five);
    EXPECT_EQ(layout.GetFieldAddress(5, u"TaskName"), &five->TaskName);
    EXPECT_EQ(five->TaskName, u"five");

    // A bad ID reads as row 0, which is made for it.
    GxTestLogCapture log;
    DBCGMode& gallery = m_Tables->m_CGMode;
    // GetRow returns a reference and so cannot answer with null. For 320, one past the last ID, it
    // logs an error and falls back to row 0.
    EXPECT_EQ(&gallery.GetRow(320), gallery.GetRecord(0));
    EXPECT_EQ(gallery.GetMadeChunkCount(), 1);
    EXPECT_EQ(log.Errors().size(), 1u);
}

// Readers of a const table may make chunks from several threads at once;
// all of them must get the same records (and no chunk may leak).
TEST_F(GxDBTableTest, ConcurrentFirstReadsGetTheSameRecords) {
    constexpr int32_t kCapacity = DBUILayout::kCapacity;
    // Only the first read of a chunk can race, so every round needs a new table.
    for (int round = 0; round < 8; ++round) {
        auto table = std::make_unique<DBUILayout>();
        const DBUILayout& shared = *table;
        std::vector<const DBUILayoutRecord*> seen[2];
        std::latch start(2);
        auto read = [&](std::vector<const DBUILayoutRecord*>& out) {
            out.reserve(kCapacity);
            // Neither thread goes on until both are here, so the reads overlap as much as
            // possible. The reserve comes first to keep its allocation out of that time.
            start.arrive_and_wait();
            for (int32_t id = 0; id < kCapacity; ++id) out.push_back(shared.GetRecord(id));
        };
        // The other thread has to be started before this one calls read, or the latch would wait
        // for ever. std::ref is needed because std::thread copies its arguments otherwise.
        std::thread other(read, std::ref(seen[1]));
        read(seen[0]);
        other.join();
        ASSERT_EQ(seen[0], seen[1]) << "round " << round;
        // Rounded up to whole chunks: 1024 records give 64. A chunk made by both threads must be
        // counted once.
        EXPECT_EQ(shared.GetMadeChunkCount(), (kCapacity + 15) / 16);
        for (int32_t id = 0; id < kCapacity; id += 97) EXPECT_EQ(shared.GetRecord(id), seen[0][id]);
    }
}

}  // namespace
