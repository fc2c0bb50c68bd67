/*
 * Runs the file layer against real files in a temporary folder: reading and seeking in a ten-byte
 * file, time stamps, refusals and a folder listing. Each test makes its own folder, so they do not
 * depend on one another.
 */
#include "platform/sys/file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "support/platform/temp_folder.h"

namespace {

TEST(GxSysFileTest, ReadsSeeksAndReportsSizeAndTime) {
    GxTestTempFolder dir;
    std::string path = dir.WriteFile("a.bin", "0123456789");

    GxSysFile file;
    ASSERT_TRUE(file.OpenRead(path));
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    int64_t pos = -1;
    ASSERT_TRUE(file.Seek(7, &pos));
    EXPECT_EQ(pos, 7);
    // From position 7 of 10 only three bytes are left, although 16 are asked for.
    EXPECT_EQ(file.Read(buf, sizeof buf), 3u);  // stops at the end
    EXPECT_EQ(std::string(buf, 3), "789");
    // At the end of the file a read gives 0 bytes.
    EXPECT_EQ(file.Read(buf, sizeof buf), 0u);

    GxSysFileInfo info;
    ASSERT_TRUE(file.GetInfo(&info));
    EXPECT_EQ(info.kind, GxSysPathKind::File);
    EXPECT_EQ(info.size, 10u);

    // The time stamp follows the modification time and nothing else.
    GxSysFileInfo before, after;
    ASSERT_TRUE(GxSysGetFileInfo(path, &before));
    auto t = std::filesystem::last_write_time(path);
    // Sets the time back by five seconds and leaves the content alone, so only the time can make
    // the stamps differ.
    std::filesystem::last_write_time(path, t - std::chrono::seconds(5));
    ASSERT_TRUE(GxSysGetFileInfo(path, &after));
    EXPECT_NE(before.modifiedTime, after.modifiedTime);
    // With the former time restored the stamp must be equal again, as comparing for equality
    // requires.
    std::filesystem::last_write_time(path, t);
    ASSERT_TRUE(GxSysGetFileInfo(path, &after));
    EXPECT_EQ(before.modifiedTime, after.modifiedTime);
}

TEST(GxSysFileTest, FoldersAndMissingFilesDoNotOpen) {
    GxTestTempFolder dir;
    std::string folder = dir.MakeFolder("sub");
    GxSysFile file;
    EXPECT_FALSE(file.OpenRead(folder));
    EXPECT_FALSE(file.OpenRead((dir.Native() / "missing").string()));
    EXPECT_FALSE(file.IsOpen());
    // A closed file and a null buffer each give 0 on their own.
    EXPECT_EQ(file.Read(nullptr, 4), 0u);

    GxSysFileInfo info;
    // A folder has information although it cannot be opened as a file.
    ASSERT_TRUE(GxSysGetFileInfo(folder, &info));
    EXPECT_EQ(info.kind, GxSysPathKind::Folder);
    EXPECT_FALSE(GxSysGetFileInfo((dir.Native() / "missing").string(), &info));
}

TEST(GxSysFileTest, ListsAFolder) {
    GxTestTempFolder dir;
    dir.WriteFile("x.txt", "x");
    dir.MakeFolder("Sub");
    std::vector<GxSysFolderEntry> entries;
    ASSERT_TRUE(GxSysListFolder(dir.Native().string(), &entries));
    // The system lists names in no fixed order, so they are sorted first. Upper case comes before
    // lower case in this comparison, which puts "Sub" ahead of "x.txt".
    std::sort(entries.begin(), entries.end(),
              [](const GxSysFolderEntry& a, const GxSysFolderEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Sub");
    EXPECT_TRUE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, "x.txt");
    EXPECT_FALSE(entries[1].isFolder);
    // The missing folder gives false, not an empty listing with true.
    EXPECT_FALSE(GxSysListFolder((dir.Native() / "missing").string(), &entries));
}

}  // namespace
