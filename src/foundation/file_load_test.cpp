/*
 * Loads whole files, loose and packed, through GxLoadFile and GxLoadTextFile and compares the
 * bytes, the logged errors and the use of the cache. The cache here is the engine's one instance,
 * so the fixture switches it on before each test, then empties it and switches it off. Only the
 * last test asks for cached loading; the others read through the file layer each time.
 */
#include "foundation/file_load.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/file_cache.h"
#include "foundation/file_handle.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/pack_writer.h"
#include "support/platform/fake_clock.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"

namespace {

// The length is passed along, so zero bytes inside the data are kept and no terminator is needed.
std::string FileLoadText(const GxBinBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.GetData()), b.GetSize());
}

class GxLoadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        GxSetFileCacheCapacity(1 << 20);
        GxSetFileCacheMaxFileSize(1 << 16);
        GxSetFileCacheEnabled(true);
    }
    void TearDown() override {
        // The cache is emptied before the packs are unmounted, the order GxUnmountAllPackFiles
        // asks for.
        GxClearFileCache();
        GxSetFileCacheEnabled(false);
        GxUnmountAllPackFiles();
    }
    GxTestTempFolder dir;
    GxTestWorkingFolder cwd{dir.Native().string()};
    GxFakeClock clock;
};

TEST_F(GxLoadFileTest, LoadsWholeFilesAndReportsFailures) {
    dir.WriteFile("img/a.png", "png bytes");
    dir.WriteFile("empty.bin", "");
    GxBinBuffer b;
    ASSERT_TRUE(GxLoadFile(b, u"IMG\\A.PNG"));
    EXPECT_EQ(FileLoadText(b), "png bytes");
    ASSERT_TRUE(GxLoadFile(b, u"empty.bin"));
    EXPECT_EQ(b.GetSize(), 0u);

    GxTestLogCapture log;
    EXPECT_FALSE(GxLoadFile(b, u"img/none.png"));
    EXPECT_FALSE(GxLoadFile(b, u"img/quiet.png", false, true));
    EXPECT_FALSE(GxLoadTextFile(b, u"none.ini"));
    // The whole list is compared, which also proves that the quiet load logged nothing. The two
    // loaders word the same failure differently.
    EXPECT_EQ(log.Errors(), (std::vector<GxWString>{u"File open error or not exist:img/none.png\n",
                                                    u"File open error:none.ini\n"}));
}

TEST_F(GxLoadFileTest, APackEntryWhoseDataIsShortReportsAReadError) {
    GxTestPackWriter w;
    w.Add(u"cut.bin", "0123456789");
    std::string pack = w.Build();
    dir.WriteFile("p.gxp", pack);
    ASSERT_TRUE(GxMountPackFile(u"p.gxp"));
    // The entry read at mounting still promises 10 bytes, and opening still succeeds; only the
    // read comes back short.
    dir.WriteFile("p.gxp", pack.substr(0, pack.size() - 4));  // the pack shrinks after mounting
    GxTestLogCapture log;
    GxBinBuffer b;
    EXPECT_FALSE(GxLoadFile(b, u"cut.bin"));
    EXPECT_TRUE(log.HasError(u"File read error:cut.bin\n"));
}

TEST_F(GxLoadFileTest, LargeScrambledFilesLoadWhole) {
    // Large reads go through the staging buffer piece by piece and are written
    // around the cache; the bytes must not care.
    std::string data(5 * 1024 * 1024 + 77, '\0');
    // The product is taken before the shift. Bytes 256 KiB apart differ in their top bit, so
    // swapping or repeating neighbouring staging pieces would show.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 2654435761u >> 11);
    dir.WriteFile("big.gxp",
                  GxTestPackWriter().SetScrambled(true).Add(u"odd.bin", "123").Add(u"big.bin", data).Build());
    ASSERT_TRUE(GxMountPackFile(u"big.gxp"));
    GxBinBuffer b;
    // 5 MiB + 77 bytes is above kLargeRead and takes 20 full pieces of 256 KiB and one of 77.
    ASSERT_TRUE(GxLoadFile(b, u"big.bin"));
    EXPECT_TRUE(FileLoadText(b) == data);
}

TEST_F(GxLoadFileTest, TextFilesEndInATwoByteZero) {
    dir.WriteFile("t.ini", "a=1");
    GxBinBuffer b;
    ASSERT_TRUE(GxLoadTextFile(b, u"t.ini"));
    // Three bytes of text and two of zero. The explicit length is needed, as a string built from
    // the literal alone would end at the first zero.
    EXPECT_EQ(FileLoadText(b), std::string("a=1\0\0", 5));
    dir.WriteFile("e.ini", "");
    ASSERT_TRUE(GxLoadTextFile(b, u"e.ini"));
    EXPECT_EQ(FileLoadText(b), std::string("\0\0", 2));
}

TEST_F(GxLoadFileTest, CachedFilesAreServedUntilTheirTimeStampChanges) {
    std::string path = dir.WriteFile("tex/a.png", "first");
    // Kept so that a rewritten file can be given its old time back and look unchanged to the
    // cache.
    auto stamp = std::filesystem::last_write_time(path);
    GxBinBuffer b;
    ASSERT_TRUE(GxLoadFile(b, u"tex/a.png", true));
    EXPECT_EQ(GxGetFileCache().GetCount(), 1u);

    // Same bytes count, same time stamp: the cached copy is served, under a
    // key that differs only in A-Z case.
    dir.WriteFile("tex/a.png", "other");
    std::filesystem::last_write_time(path, stamp);
    ASSERT_TRUE(GxLoadFile(b, u"TEX/A.png", true));
    EXPECT_EQ(FileLoadText(b), "first");
    ASSERT_TRUE(GxLoadFile(b, u"tex/a.png", false));  // without the cache: the disk
    EXPECT_EQ(FileLoadText(b), "other");

    // A new time stamp: read again and the cached copy replaced.
    std::filesystem::last_write_time(path, stamp + std::chrono::seconds(2));
    ASSERT_TRUE(GxLoadFile(b, u"tex/a.png", true));
    EXPECT_EQ(FileLoadText(b), "other");
    dir.WriteFile("tex/a.png", "third");
    std::filesystem::last_write_time(path, stamp + std::chrono::seconds(2));
    // The disk holds "third" under the time stamp already cached, so "other" can only come from
    // the cache.
    ASSERT_TRUE(GxLoadFile(b, u"tex/a.png", true));
    EXPECT_EQ(FileLoadText(b), "other");
    EXPECT_EQ(GxGetFileCache().GetCount(), 1u);

    GxSetFileCacheEnabled(false);
    // With the cache off, Find misses and Add refuses, yet the load succeeds: GxLoadFile ignores
    // the result of Add.
    ASSERT_TRUE(GxLoadFile(b, u"tex/a.png", true));
    EXPECT_EQ(FileLoadText(b), "third");
}

}  // namespace
