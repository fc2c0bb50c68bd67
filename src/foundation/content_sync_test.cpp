// One sync function serving both directions: round trips through every form,
// and the reading rules (failed reads keep members, damaged list counts stop at
// the data's end, computed fields).
#include "foundation/content_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/foundation/content_fixture.h"

namespace {

// Uneven values, one of them negative, show that the cast to GxS32 and back keeps the number and
// its sign.
enum class Mood : int32_t { Calm = 3, Angry = -7 };

struct Item {
    GxS16 m_Count = 0;
    GxWString m_Label;

    // Self is deduced as const Item when saving and Item when loading, so one body serves both. It
    // returns nothing because failures collect in `sync`.
    template <typename Sync, typename Self>
    static void SyncFields(Sync& sync, Self& self) {
        sync.Value("m_Count", self.m_Count);
        sync.Value("m_Label", self.m_Label);
    }
};

// The defaults differ from what ContentSyncSample sets in every member, so a member that was not
// loaded cannot pass for one that was.
struct Record {
    GxU8 m_Small = 0;
    GxS64 m_Big = 0;
    float m_Ratio = 0;
    bool m_Flag = false;
    Mood m_Mood = Mood::Calm;
    GxVector3 m_Pos{};
    GxRect m_Box{};
    std::string m_Ansi;
    std::vector<Item> m_Items;
    bool m_HasExtra = false;
    GxS32 m_Extra = 0;

    // The order of these calls is the order in the stream for both directions. Moving or adding a
    // line changes the stored form.
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self) {
        sync.Value("m_Small", self.m_Small);
        sync.Value("m_Big", self.m_Big);
        sync.Value("m_Ratio", self.m_Ratio);
        sync.Value("m_Flag", self.m_Flag);
        // The word `template` is needed because the type of `sync` depends on a template
        // parameter; without it the < would be read as a comparison.
        sync.template As<GxS32>("m_Mood", self.m_Mood);
        sync.Value("m_Pos", self.m_Pos);
        sync.Value("m_Box", self.m_Box);
        sync.ValueA("m_Ansi", self.m_Ansi);
        // The parameter is auto& because an element is const when saving and not when loading.
        sync.List("m_Items", "Item", self.m_Items, [&](auto& item) { Item::SyncFields(sync, item); });
        // A flags word computed on the way out and read back on the way in.
        GxBit32 flags = 0;
        // Starts at 0 when reading, so if the word cannot be read, m_HasExtra ends up false and
        // m_Extra is not looked for.
        if constexpr (Sync::kWriting) flags = self.m_HasExtra ? 1 : 0;
        sync.Bit32("m_Flags", flags);
        if constexpr (!Sync::kWriting) self.m_HasExtra = (flags & 1) != 0;
        // Both directions test the same word, so m_Extra is in the stream exactly when bit 0 is
        // set, and the reader stays in step.
        if (flags & 1) sync.Value("m_Extra", self.m_Extra);
        return sync.Ok();
    }

    bool Save(GxContentWriterBase& writer) const {
        GxContentSyncWriter sync(writer);
        return SyncFields(sync, *this);
    }
    bool Load(GxContentReaderBase& reader) {
        GxContentSyncReader sync(reader);
        return SyncFields(sync, *this);
    }
};

// The numbers need their full types: 200 does not fit a signed byte, and minus five billion does
// not fit 32 bits. The floats are exact in binary, so they can be compared with ==.
Record ContentSyncSample() {
    Record r;
    r.m_Small = 200;
    r.m_Big = -5'000'000'000;
    r.m_Ratio = 0.25f;
    r.m_Flag = true;
    r.m_Mood = Mood::Angry;
    r.m_Pos.x = 1.5f, r.m_Pos.y = -2.0f, r.m_Pos.z = 8.0f;
    r.m_Box.left = -1, r.m_Box.top = 2, r.m_Box.right = 1280, r.m_Box.bottom = 720;
    r.m_Ansi = "\x93\xfa";  // a kanji in code page 932
    r.m_Items = {{4, u"first"}, {-9, u"\u65E5\u672C"}};
    r.m_HasExtra = true;
    r.m_Extra = 77;
    return r;
}

void ExpectSame(const Record& a, const Record& b) {
    EXPECT_EQ(a.m_Small, b.m_Small);
    EXPECT_EQ(a.m_Big, b.m_Big);
    EXPECT_EQ(a.m_Ratio, b.m_Ratio);
    EXPECT_EQ(a.m_Flag, b.m_Flag);
    EXPECT_EQ(a.m_Mood, b.m_Mood);
    EXPECT_EQ(a.m_Pos.x, b.m_Pos.x);
    EXPECT_EQ(a.m_Pos.y, b.m_Pos.y);
    EXPECT_EQ(a.m_Pos.z, b.m_Pos.z);
    EXPECT_EQ(a.m_Box.left, b.m_Box.left);
    EXPECT_EQ(a.m_Box.bottom, b.m_Box.bottom);
    EXPECT_EQ(a.m_Ansi, b.m_Ansi);
    // Must stop here on a difference, since the loop below indexes both lists by the size of the
    // first.
    ASSERT_EQ(a.m_Items.size(), b.m_Items.size());
    for (size_t i = 0; i < a.m_Items.size(); ++i) {
        EXPECT_EQ(a.m_Items[i].m_Count, b.m_Items[i].m_Count);
        EXPECT_EQ(a.m_Items[i].m_Label, b.m_Items[i].m_Label);
    }
    EXPECT_EQ(a.m_HasExtra, b.m_HasExtra);
    EXPECT_EQ(a.m_Extra, b.m_Extra);
}

struct SyncFormPair {
    GxTestContentWriter writer;
    GxTestContentReader reader;
};

class ContentSyncFormsTest : public testing::TestWithParam<SyncFormPair> {};

TEST_P(ContentSyncFormsTest, RecordRoundTripsThroughOneFunction) {
    const Record saved = ContentSyncSample();
    // Carries the result of Save out of the callback, where it can be asserted before anything is
    // read.
    bool wrote = false;
    std::string bytes = GxTestWriteContent(GetParam().writer, [&](GxContentWriterBase& w) {
        w.WriteHeader("SYN", 3);
        wrote = saved.Save(w);
    });
    ASSERT_TRUE(wrote);
    GxTestContentSource source(GetParam().reader, bytes);
    uint32_t version = 0;
    ASSERT_TRUE(source->ReadHeader("SYN", &version));
    Record loaded;
    loaded.m_Items = {{1, u"stale"}};  // replaced, not appended to
    EXPECT_TRUE(loaded.Load(*source));
    ExpectSame(saved, loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ContentSyncFormsTest,
    testing::Values(SyncFormPair{GxTestContentWriter::Binary, GxTestContentReader::Binary},
                    SyncFormPair{GxTestContentWriter::Compressed, GxTestContentReader::Compressed},
                    SyncFormPair{GxTestContentWriter::Text, GxTestContentReader::Text},
                    SyncFormPair{GxTestContentWriter::String, GxTestContentReader::String}));

// A quiet binary reader placed after the header, over what `write` stored.
class SourceAfterHeader : public GxTestStoredContent {
public:
    // The base class is given the magic "SYN" along with `write`, so the callbacks in the tests
    // below store only the record itself.
    explicit SourceAfterHeader(const GxTestContentWrite& write)
        : GxTestStoredContent(GxTestContentWriter::Binary, GxTestContentReader::Binary, "SYN", write) {}
    // These two operators let a test use the object like a pointer to its reader, as it would a
    // GxTestContentSource.
    GxContentReaderBase& operator*() { return Reader(); }
    GxContentReaderBase* operator->() { return &Reader(); }
};

TEST(ContentSyncTest, ComputedFieldAbsentOnTheWayOutIsNotRead) {
    Record saved = ContentSyncSample();
    saved.m_HasExtra = false;
    SourceAfterHeader source([&](GxContentWriterBase& w) { saved.Save(w); });
    Record loaded;
    // Both members start with values the file does not hold: the flag must be overwritten with
    // false, while m_Extra must keep its 5 because nothing was read into it.
    loaded.m_HasExtra = true;
    loaded.m_Extra = 5;
    EXPECT_TRUE(loaded.Load(*source));
    EXPECT_FALSE(loaded.m_HasExtra);
    EXPECT_EQ(loaded.m_Extra, 5);
    // Shows that the reader did not skip or expect a value for the absent field.
    EXPECT_TRUE(source->IsEnd());
}

TEST(ContentSyncTest, FailedReadsKeepMembersAndFailTheRecord) {
    // Only the first two members are stored: the rest fail to read.
    SourceAfterHeader source([](GxContentWriterBase& w) {
        w.WriteU8("m_Small", 9);
        w.WriteS64("m_Big", 10);
    });
    Record loaded;
    // Values other than the defaults, so a member that was kept can be told from one that was
    // reset. The mood also covers As, which casts into the member only when the read added no
    // error.
    loaded.m_Ratio = 0.5f;
    loaded.m_Mood = Mood::Angry;
    loaded.m_Pos.x = 3.0f;
    EXPECT_FALSE(loaded.Load(*source));
    EXPECT_EQ(loaded.m_Small, 9);
    EXPECT_EQ(loaded.m_Big, 10);
    EXPECT_EQ(loaded.m_Ratio, 0.5f);
    EXPECT_EQ(loaded.m_Mood, Mood::Angry);
    EXPECT_EQ(loaded.m_Pos.x, 3.0f);
}

TEST(ContentSyncTest, ListWithADamagedCountStopsAtTheEndOfTheData) {
    // A list that claims four billion elements but holds two.
    SourceAfterHeader source([](GxContentWriterBase& w) {
        w.ListBegin("m_Items", "Item", 0xFFFFFFF0u);
        for (int i = 0; i < 2; ++i) {
            w.WriteS16("m_Count", static_cast<GxS16>(i + 1));
            w.WriteString("m_Label", u"x");
        }
        w.ListEnd();
    });
    // List adds an element before reading it. After the second one the list's end record is still
    // ahead, so the data is not yet used up and a third element may be added whose reads then
    // fail.
    std::vector<Item> items;
    GxContentSyncReader sync(*source);
    sync.List("m_Items", "Item", items, [&](Item& item) { Item::SyncFields(sync, item); });
    EXPECT_FALSE(sync.Ok());
    ASSERT_GE(items.size(), 2u);
    EXPECT_LE(items.size(), 3u);  // at most one more element whose reads failed at the end
    EXPECT_EQ(items[0].m_Count, 1);
    EXPECT_EQ(items[1].m_Count, 2);
}

TEST(ContentSyncTest, ListWhileStopsWhereTheElementReaderSaysSo) {
    SourceAfterHeader source([](GxContentWriterBase& w) {
        w.ListBegin("m_Codes", "", 3);
        for (GxS32 code : {1, 99, 2}) w.WriteS32("m_Code", code);
        w.ListEnd();
        w.WriteS32("m_After", 7);
    });
    const size_t before = source->GetRemainingSize();
    EXPECT_GT(before, 0u);
    std::vector<GxS32> codes;
    GxContentSyncReader sync(*source);
    sync.ListWhile("m_Codes", [&] {
        GxS32 code = 0;
        sync.Value("m_Code", code);
        // The code 1 is kept; 99 has already been read when it is refused, and 2 is never reached.
        if (code > 9) return false;
        codes.push_back(code);
        return true;
    });
    // No read failed here. The early stop alone makes the record not Ok.
    EXPECT_FALSE(sync.Ok());
    EXPECT_EQ(codes, std::vector<GxS32>{1});
    // Nothing after the refused element was read.
    EXPECT_LT(source->GetRemainingSize(), before);
    // After a refusal ListWhile does not read the list's end, so the reader still stands inside
    // the list, at the third code.
    EXPECT_EQ(source->GetS32("m_Code"), 2);
}

TEST(ContentSyncTest, WriterReportsAFailedWrite) {
    std::string bytes = GxTestBinaryRecords([](GxContentWriterBase& w) {
        GxContentSyncWriter sync(w);
        // The verdict sticks: the write that follows succeeds, yet Ok stays false.
        sync.Note(false);  // a record's own check
        sync.Value("m_Value", GxS32{1});
        EXPECT_FALSE(sync.Ok());
    });
    // A failed check does not stop later writes, so the value still reaches the stream.
    EXPECT_FALSE(bytes.empty());
}

}  // namespace
