/*
 * Runs the file layer on real files: loose ones and packs built by GxTestPackWriter, written to a
 * temporary folder that is also the working folder, so paths stay relative. Mount writes a pack
 * and mounts it; Load opens, reads and closes in one step and gives the content to compare. The
 * list of mounted packs belongs to the whole process, so it is emptied after each test, or one
 * test's packs would answer the next one's lookups.
 */
#include "foundation/file_handle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/foundation/pack_writer.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"

namespace {

// Runs in a temporary game folder (the working folder), as the engine does.
class GxFileLayerTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the packs are unmounted while their
    // folder still exists.
    void TearDown() override { GxUnmountAllPackFiles(); }

    bool Mount(const std::string& name, const GxTestPackWriter& writer) {
        dir.WriteFile(name, writer.Build());
        // Widens char by char, which is right only for ASCII names.
        return GxMountPackFile(GxWString(name.begin(), name.end()));
    }
    // Asks for the full size even from the middle of a file; GxFileRead cuts the count and resize
    // drops the unused tail. After 3 of 20000 bytes, 19997 come back.
    static std::string ReadRest(GxFileHandle& h) {
        std::string out(h.GetSize(), '\0');
        out.resize(GxFileRead(out.data(), static_cast<uint32_t>(out.size()), h));
        return out;
    }
    static std::string Load(const GxWString& path) {
        GxFileHandle h;
        if (!GxFileOpen(h, path)) return "<not found>";
        std::string out = ReadRest(h);
        GxFileClose(h);
        return out;
    }

    GxTestTempFolder dir;
    // Members are built in order and destroyed in reverse: the folder must exist before it becomes
    // the working folder and must outlast that role.
    GxTestWorkingFolder cwd{dir.Native().string()};
};

TEST_F(GxFileLayerTest, LooseFilesComeFirstThenPacksInMountOrder) {
    ASSERT_TRUE(Mount("one.gxp", GxTestPackWriter().Add(u"data/a.txt", "a one").Add(u"data/b.txt", "b one")));
    ASSERT_TRUE(Mount("two.gxp", GxTestPackWriter()
                                     .Add(u"DATA/B.TXT", "b two")
                                     .Add(u"data/c.txt", "c two")
                                     .Add(u"data/d.txt", "d two")));
    dir.WriteFile("Data/D.txt", "d loose");

    EXPECT_EQ(Load(u"data/a.txt"), "a one");
    EXPECT_EQ(Load(u"Data\\B.txt"), "b one");  // the first mounted pack wins
    EXPECT_EQ(Load(u"data/C.TXT"), "c two");
    EXPECT_EQ(Load(u"DATA\\d.TXT"), "d loose");  // a loose file replaces a packed one
    EXPECT_EQ(Load(u"data/e.txt"), "<not found>");

    EXPECT_EQ(GxFileExists(u"data/d.txt"), 1);
    EXPECT_EQ(GxFileExists(u"data"), 1);  // folders exist too
    EXPECT_EQ(GxFileExists(u"data/c.txt"), 2);
    EXPECT_EQ(GxFileExists(u"data/e.txt"), 0);
    // The 7 bytes of "d loose", not the 5 of the packed "d two"; a size follows the same order of
    // lookup as an open.
    EXPECT_EQ(GxGetFileSize(u"data/d.txt"), 7u);
    EXPECT_EQ(GxGetFileSize(u"data/b.txt"), 5u);
    EXPECT_EQ(GxGetFileSize(u"data/e.txt"), 0u);

    const GxPackFileHeaderCache* pack = nullptr;
    const GxPackEntry* entry = nullptr;
    ASSERT_NE(GxFindPackEntry(&pack, &entry, u"data/b.txt"), nullptr);
    EXPECT_EQ(pack->GetPath(), u"one.gxp");
    EXPECT_NE(GxFindPackEntry(nullptr, nullptr, u"data/d.txt"), nullptr);  // packed too, but not used

    GxFileHandle folder;
    EXPECT_FALSE(GxFileOpen(folder, u"DATA"));  // exists on disk, but a folder does not open
}

TEST_F(GxFileLayerTest, APackMountedTwiceStandsTwiceAndFailedMountsChangeNothing) {
    ASSERT_TRUE(Mount("p.gxp", GxTestPackWriter().Add(u"x.txt", "first")));
    // The same pack under another spelling becomes a second list element. The lookup below still
    // reports "p.gxp", the spelling mounted first.
    ASSERT_TRUE(GxMountPackFile(u"P.GXP"));
    EXPECT_FALSE(GxMountPackFile(u"missing.gxp"));
    EXPECT_EQ(GxFileExists(u"x.txt"), 2);
    const GxPackFileHeaderCache* pack = nullptr;
    ASSERT_NE(GxFindPackEntry(&pack, nullptr, u"x.txt"), nullptr);
    EXPECT_EQ(pack->GetPath(), u"p.gxp");
    GxUnmountAllPackFiles();
    EXPECT_EQ(GxFindPackEntry(nullptr, nullptr, u"x.txt"), nullptr);
}

TEST_F(GxFileLayerTest, PiecewiseReadsAndSeeksMatchOneWholeRead) {
    std::string content;
    // i * 7 alone repeats every 256 bytes; i / 256 shifts each block by one, so data read from a
    // neighbouring block does not match. Byte 0 is 0 and byte 256 is 1.
    for (int i = 0; i < 20000; ++i) content.push_back(static_cast<char>(i * 7 + i / 256));
    for (bool scrambled : {false, true}) {
        // The first pack mounted wins, so the plain pack of the first pass would otherwise hide
        // the scrambled one.
        GxUnmountAllPackFiles();
        GxTestPackWriter w;
        w.SetScrambled(scrambled).Add(u"pad.bin", "xyz").Add(u"big.bin", content);
        ASSERT_TRUE(Mount("s.gxp", w));
        ASSERT_EQ(Load(u"big.bin"), content) << scrambled;

        GxFileHandle h;
        ASSERT_TRUE(GxFileOpen(h, u"BIG.BIN"));
        std::string parts(3, '\0');
        // Stops at an odd offset, so the next read must take up the descrambling at byte 3 and not
        // start over.
        EXPECT_EQ(GxFileRead(parts.data(), 3, h), 3u);
        parts += ReadRest(h);
        EXPECT_EQ(parts, content) << scrambled;
        EXPECT_TRUE(h.IsEndOfFile());
        char more;
        EXPECT_EQ(GxFileRead(&more, 1, h), 0u);

        // Starts at odd offsets inside the entry. From 19999 only one byte is left, and both the
        // read and substr shorten to it.
        for (int64_t at : {int64_t{1}, int64_t{5887}, int64_t{10001}, int64_t{19999}}) {
            ASSERT_TRUE(GxFileSeek(h, at, 0));
            EXPECT_EQ(h.GetPosition(), at);
            std::string slice(100, '\0');
            slice.resize(GxFileRead(slice.data(), 100, h));
            EXPECT_EQ(slice, content.substr(static_cast<size_t>(at), 100)) << "at " << at << " " << scrambled;
        }
        ASSERT_TRUE(GxFileSeek(h, -4000, 2));
        // 20000 - 4000 = 16000, then 1000 further: 17000, which leaves a tail of 3000 bytes.
        ASSERT_TRUE(GxFileSeek(h, 1000, 1));
        EXPECT_EQ(h.GetPosition(), 17000);
        std::string tail = ReadRest(h);
        EXPECT_EQ(tail, content.substr(17000)) << scrambled;
        GxFileClose(h);
        EXPECT_FALSE(h.IsOpen());
    }
}

TEST_F(GxFileLayerTest, SeeksAreClampedToTheFile) {
    // next.bin follows four.bin, so a read or seek that ran past the entry would have other bytes
    // to find.
    ASSERT_TRUE(Mount("p.gxp", GxTestPackWriter().Add(u"four.bin", "abcd").Add(u"next.bin", "efgh")));
    dir.WriteFile("loose.bin", "abcd");
    for (const GxWString path : {u"four.bin", u"loose.bin"}) {
        GxFileHandle h;
        ASSERT_TRUE(GxFileOpen(h, path));
        EXPECT_EQ(h.GetSize(), 4u);
        // The cases run in order on one handle, and those with origin 1 start where the case
        // before ended: 2, then 3, then an overflow cut to 4, then back to 0.
        struct Case {
            int64_t offset;
            int32_t origin;
            int64_t position;
            bool end;
        } cases[] = {
            {-10, 2, 0, false}, {100, 0, 4, true},       {-1, 0, 0, false},        {2, 0, 2, false},
            {1, 1, 3, false},   {INT64_MAX, 1, 4, true}, {INT64_MIN, 1, 0, false}, {-1, 2, 3, false},
        };
        for (const Case& c : cases) {
            // A clamped seek still counts as a success.
            EXPECT_TRUE(GxFileSeek(h, c.offset, c.origin));
            EXPECT_EQ(h.GetPosition(), c.position) << c.offset << "/" << c.origin;
            EXPECT_EQ(h.IsEndOfFile(), c.end) << c.offset << "/" << c.origin;
        }
        // The packed file ends where its entry ends, not where the pack does.
        char rest[8];
        // The last case left the position at 3 of 4, so one of the eight bytes asked for arrives.
        EXPECT_EQ(GxFileRead(rest, sizeof rest, h), 1u);
        EXPECT_EQ(rest[0], 'd');
        EXPECT_FALSE(GxFileSeek(h, 0, 3));  // an unknown origin changes nothing
        EXPECT_EQ(h.GetPosition(), 4);
    }
}

TEST_F(GxFileLayerTest, TimeStampsComeFromTheEntryOrTheModificationTime) {
    ASSERT_TRUE(Mount("p.gxp", GxTestPackWriter().Add(u"a.bin", "a", 0x0123456789ABCDEFull)));
    dir.WriteFile("b.bin", "b");
    GxFileHandle h;
    ASSERT_TRUE(GxFileOpen(h, u"a.bin"));
    EXPECT_EQ(h.GetTimeStamp(), 0x0123456789ABCDEFull);
    ASSERT_TRUE(GxFileOpen(h, u"b.bin"));  // reopening a handle closes the old file first
    uint64_t before = h.GetTimeStamp();
    EXPECT_NE(before, 0u);
    auto t = std::filesystem::last_write_time("b.bin");
    // A step of whole seconds shows even where the file system keeps times coarsely.
    std::filesystem::last_write_time("b.bin", t - std::chrono::seconds(3));
    // A handle keeps the time stamp it read when it was opened, so the new time needs a second
    // open.
    GxFileHandle again;
    ASSERT_TRUE(GxFileOpen(again, u"B.BIN"));
    EXPECT_NE(again.GetTimeStamp(), before);
}

}  // namespace
