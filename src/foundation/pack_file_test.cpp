/*
 * Builds packs in memory with a writer, damages chosen fields and checks what the reader mounts,
 * finds and logs. The fixture's Open writes the bytes to the same p.gxp each time and opens them
 * with the same pack object, so tests that loop also rely on Open replacing the former state.
 * Damage is patched into finished bytes at offsets the writer supplies, which leaves the other
 * fields whole. Log captures tell debug lines from errors.
 */
#include "foundation/pack_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/byte_order.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/pack_writer.h"
#include "support/platform/temp_folder.h"

namespace {

using PackFileWriter = GxTestPackWriter;

class GxPackFileTest : public ::testing::Test {
protected:
    // Writes the pack and opens it.
    bool Open(const std::string& bytes) {
        dir.WriteFile("p.gxp", bytes);
        return pack.Open(dir.Join(u"p.gxp"));
    }
    GxTestTempFolder dir;
    GxPackFileHeaderCache pack;
};

TEST_F(GxPackFileTest, LooksNamesUpIgnoringCaseAndSeparators) {
    // All four combinations of name encoding and scrambling must give the same lookups. The 8-bit
    // form sends the full-width and Japanese names through the code page conversion.
    for (bool wide : {false, true}) {
        for (bool scrambled : {false, true}) {
            PackFileWriter w;
            w.SetWideNames(wide).SetScrambled(scrambled);
            w.Add(u"data/bg/room.png", "room", 77);
            w.Add(u"ｆｕｌｌ/ａｂｃ.txt", "full");
            w.Add(u"system/設定.ini", "jp");
            w.Add(u"DATA/BG/ROOM.PNG", "second copy");  // same lower-cased name: the first stays
            ASSERT_TRUE(Open(w.Build())) << wide << scrambled;
            // Four, not three: the duplicate is kept as an entry although the name map leads only
            // to the first.
            EXPECT_EQ(pack.GetEntryCount(), 4u);
            EXPECT_EQ(pack.IsScrambled(), scrambled);

            const GxPackEntry* room = pack.Find(u"Data\\BG\\Room.PNG");
            ASSERT_NE(room, nullptr);
            EXPECT_EQ(room->size, 4u);  // "room", not "second copy"
            EXPECT_EQ(room->timeStamp, 77u);
            // Comparing pointers shows that both spellings reach the very same entry.
            EXPECT_EQ(pack.Find(u"data/bg/room.png"), room);
            EXPECT_NE(pack.Find(u"ＦＵＬＬ/ＡＢＣ.TXT"), nullptr);  // full-width capitals fold too
            EXPECT_NE(pack.Find(u"SYSTEM/設定.INI"), nullptr);
            // A path one letter short must miss, since lookups match whole names and not prefixes.
            EXPECT_EQ(pack.Find(u"data/bg/room.pn"), nullptr);
            EXPECT_EQ(pack.Find(u""), nullptr);
        }
    }
}

TEST_F(GxPackFileTest, IndexNamesKeepTheirBackslashesAndLongNamesAreUnreachable) {
    // 522 and 521 units: one past the limit, and exactly at it, which still counts as reachable.
    GxWString longName(kGxPackMaxNameLength + 1, u'a');
    GxWString longest(kGxPackMaxNameLength, u'b');
    PackFileWriter w;
    w.Add(u"dir\\written.txt", "x").Add(longName, "long").Add(longest, "fits").Add(u"after.txt", "y");
    ASSERT_TRUE(Open(w.Build()));
    // Only the path asked for has '\' turned into '/'.
    EXPECT_EQ(pack.Find(u"dir/written.txt"), nullptr);
    // Even the spelling used in the index misses, because the query becomes dir/written.txt while
    // the stored key keeps its backslash.
    EXPECT_EQ(pack.Find(u"dir\\written.txt"), nullptr);
    EXPECT_EQ(pack.Find(longName), nullptr);
    EXPECT_NE(pack.Find(longest), nullptr);
    EXPECT_NE(pack.Find(u"AFTER.TXT"), nullptr);  // a long name does not stop the index
}

TEST_F(GxPackFileTest, ReopeningAndClosing) {
    ASSERT_TRUE(Open(PackFileWriter().Add(u"a.txt", "a").Build()));
    dir.WriteFile("q.gxp", PackFileWriter().Add(u"b.txt", "b").Build());
    ASSERT_TRUE(pack.Open(dir.Join(u"Q.GXP")));  // the pack's own path is looked up ignoring case too
    // The first pack's name must be gone: reopening replaces the name map and does not add to it.
    EXPECT_EQ(pack.Find(u"a.txt"), nullptr);
    EXPECT_NE(pack.Find(u"b.txt"), nullptr);
    // The native path has the spelling found on disk, q.gxp, not the Q.GXP that was asked for.
    EXPECT_EQ(pack.GetNativePath(), (dir.Native() / "q.gxp").string());
    pack.Close();
    EXPECT_FALSE(pack.IsLoaded());
    EXPECT_EQ(pack.Find(u"b.txt"), nullptr);
}

TEST_F(GxPackFileTest, MissingFileFailsWithoutAMessage) {
    GxTestLogCapture log;
    EXPECT_FALSE(pack.Open(dir.Join(u"none.gxp")));
    EXPECT_TRUE(log.Errors().empty());
}

// Three files: a.txt (5 bytes), b.txt (3 bytes), c.txt (4 bytes).
PackFileWriter ThreeFiles(bool scrambled = false) {
    // Returns the writer rather than the bytes, so that a test can also ask it where an entry
    // begins.
    PackFileWriter w;
    w.SetScrambled(scrambled).Add(u"a.txt", "aaaaa").Add(u"b.txt", "bbb").Add(u"c.txt", "cccc");
    return w;
}

TEST_F(GxPackFileTest, BrokenHeadersAreRefusedWithADebugLine) {
    const PackFileWriter w = ThreeFiles();
    const std::string good = w.Build();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", ""});
    // One byte less than the 48-byte header.
    cases.push_back({"header cut short", good.substr(0, 47)});
    {
        std::string b = good;
        GxPutLE<uint32_t>(b, PackFileWriter::kIndexSizeAt, 0);
        cases.push_back({"index size 0", b});
    }
    {
        std::string b = good;
        // The whole file size is too much for the index, as the header takes 48 of those bytes.
        GxPutLE<uint32_t>(b, PackFileWriter::kIndexSizeAt, static_cast<uint32_t>(good.size()));
        cases.push_back({"index larger than the file", b});
    }
    {
        std::string b = good;
        // Has to be refused by comparing sizes, before a buffer of that size is requested.
        GxPutLE<uint32_t>(b, PackFileWriter::kIndexSizeAt, UINT32_MAX);
        cases.push_back({"index of 4 GiB", b});
    }
    {
        std::string b = good;
        // Each data start now lies beyond the file, so the entries are dropped one by one and the
        // pack is refused because none is left.
        GxPutLE<uint64_t>(b, PackFileWriter::kDataBaseAt, good.size() + 1);
        cases.push_back({"data base past the end: no entry survives", b});
    }
    {
        std::string b = good;
        // The walk stops at the first entry and keeps nothing; the same damage in a later entry
        // would leave the ones before it.
        GxPutLE<uint32_t>(b, w.EntryOffset(0) + PackFileWriter::kEntryLengthAt, 0);
        cases.push_back({"first entry length 0", b});
    }
    for (const Case& c : cases) {
        GxTestLogCapture log;
        // The error count outlives a case, so it is reset before each one.
        GxResetErrorCount();
        EXPECT_FALSE(Open(c.bytes)) << c.what;
        EXPECT_FALSE(pack.IsLoaded()) << c.what;
        // A pack that does not mount is skipped silently: a debug line only,
        // nothing that counts as an error.
        EXPECT_EQ(GxGetErrorCount(), 0) << c.what;
        // The messages for all these refusals begin with this prefix, so the check does not depend
        // on which one applies.
        EXPECT_TRUE(log.HasDebug(u"GxPackFileHeaderCache::Open/")) << c.what;
    }
}

TEST_F(GxPackFileTest, DamagedEntriesAreDroppedAndWholeOnesKept) {
    const PackFileWriter w = ThreeFiles();
    const std::string good = w.Build();
    // Damaging the middle entry tells the two outcomes apart: "a" means that the walk stopped,
    // "ac" that only b.txt was dropped. The missing NUL gives "a" because the shortened length
    // also makes the walk resume inside the old entry. A count of 4 for three entries keeps all of
    // them and is still reported as damage.
    const size_t b = w.EntryOffset(1);  // the entry of b.txt
    struct Case {
        const char* what;
        size_t offset;
        uint64_t value;
        bool wide;         // a 64-bit field
        const char* kept;  // which of a, b, c are found afterwards
    } cases[] = {
        {"entry length 0 ends the index", b + PackFileWriter::kEntryLengthAt, 0, false, "a"},
        {"entry length 31 ends the index", b + PackFileWriter::kEntryLengthAt, 31, false, "a"},
        {"entry length negative ends the index", b + PackFileWriter::kEntryLengthAt, 0xFFFFFFF0u, false, "a"},
        {"entry running past the index", b + PackFileWriter::kEntryLengthAt, good.size(), false, "a"},
        {"name without its NUL", b + PackFileWriter::kEntryLengthAt, PackFileWriter::kEntryNameAt + 4, false,
         "a"},
        {"entry count larger than the index", PackFileWriter::kEntryCountAt, 4, false, "abc"},
        {"data past the end of the file", b + PackFileWriter::kEntryOffsetAt, good.size(), true, "ac"},
        {"size past the end of the file", b + PackFileWriter::kEntryFileSizeAt, 1000, false, "ac"},
        {"offset sum overflows", b + PackFileWriter::kEntryOffsetAt, UINT64_MAX - 10, true, "ac"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        // The width has to match the field: eight bytes written to a 32-bit field would also
        // overwrite the one after it.
        if (c.wide) {
            GxPutLE<uint64_t>(bytes, c.offset, c.value);
        } else {
            GxPutLE<uint32_t>(bytes, c.offset, static_cast<uint32_t>(c.value));
        }
        GxTestLogCapture log;
        // A damaged pack still mounts as long as one entry is usable.
        ASSERT_TRUE(Open(bytes)) << c.what;
        std::string kept;
        for (const char* n : {"a", "b", "c"}) {
            GxWString name = GxWString(1, static_cast<GxWChar>(n[0])) + u".txt";
            if (pack.Find(name)) kept += n;
        }
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_TRUE(log.Errors().empty()) << c.what;
        EXPECT_TRUE(log.HasDebug(u"damaged pack index")) << c.what;
    }
}

TEST_F(GxPackFileTest, ScrambledIndexIsCheckedAfterDescrambling) {
    const PackFileWriter w = ThreeFiles(true);
    std::string bytes = w.Build();
    // Write a length of 8 into the scrambled entry of b.txt: scramble it as the
    // tool would, so the reader sees 8 after descrambling.
    uint8_t length[4] = {8, 0, 0, 0};
    // Descrambling serves as scrambling here because applying it twice restores the bytes. The
    // position 0 must be the one ReadIndex uses for the length word, or the reader would see a
    // number other than 8.
    GxPackDescramble(length, 4, 0);
    for (int k = 0; k < 4; ++k) bytes[w.EntryOffset(1) + k] = static_cast<char>(length[k]);
    GxTestLogCapture log;
    ASSERT_TRUE(Open(bytes));
    EXPECT_NE(pack.Find(u"a.txt"), nullptr);
    EXPECT_EQ(pack.Find(u"b.txt"), nullptr);
    // c.txt is intact but lost too, since a length below 32 gives no way to find the next entry.
    EXPECT_EQ(pack.Find(u"c.txt"), nullptr);
    EXPECT_TRUE(log.HasDebug(u"entry length below 32"));
}

TEST_F(GxPackFileTest, GarbageNeverReadsOutsideTheIndex) {
    // Random headers over random indexes: the sanitizers watch every read; the
    // pack either opens with checked entries or is refused.
    uint32_t seed = 12345;
    // A fixed seed makes the rounds the same on every run, so a failure can be repeated. The shift
    // drops the lowest bits, which repeat in short cycles in such a generator.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    GxTestLogCapture log;
    for (int round = 0; round < 200; ++round) {
        // From 48 to 447 bytes, so the header is always complete and the later checks are reached.
        std::string bytes(48 + next() % 400, '\0');
        for (char& c : bytes) c = static_cast<char>(next());
        // These fields are kept small on purpose: a fully random 32-bit index size would nearly
        // always exceed the file, and the entry walk would hardly ever run.
        GxPutLE<uint32_t>(bytes, PackFileWriter::kIndexSizeAt, next() % 420);
        uint32_t count = next() % 50;
        GxPutLE<uint32_t>(bytes, PackFileWriter::kEntryCountAt, count);
        GxPutLE<uint64_t>(bytes, PackFileWriter::kDataBaseAt, next() % 500);
        if (Open(bytes)) {
            // Entries can be dropped but never invented, so the claimed count is an upper limit.
            EXPECT_LE(pack.GetEntryCount(), count);
        }
    }
}

}  // namespace
