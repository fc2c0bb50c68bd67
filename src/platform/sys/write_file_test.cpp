#include "platform/sys/write_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/platform/temp_folder.h"

namespace {

// Only the target itself: no temporary file may be left behind.
size_t FileCount(const GxTestTempFolder& folder) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Native())) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(SysWriteFileTest, CommitPutsTheWholeFileInPlace) {
    GxTestTempFolder folder;
    folder.WriteFile("save.dat", "old contents");
    std::string target = (folder.Native() / "save.dat").string();

    GxSysWriteFile file;
    ASSERT_TRUE(file.Open(target));
    std::string big(200000, 'x');  // larger than the write buffer
    big[0] = 'a';
    big.back() = 'z';
    EXPECT_TRUE(file.Write("head", 4));
    EXPECT_TRUE(file.Write(big.data(), big.size()));
    EXPECT_TRUE(file.Write("tail", 4));
    // Until the commit the old file stands.
    EXPECT_EQ(folder.ReadFile("save.dat"), "old contents");
    EXPECT_TRUE(file.Commit());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(folder.ReadFile("save.dat"), "head" + big + "tail");
    EXPECT_EQ(FileCount(folder), 1u);
}

TEST(SysWriteFileTest, AFileNotCommittedLeavesTheOldOneAlone) {
    GxTestTempFolder folder;
    folder.WriteFile("save.dat", "old");
    {
        GxSysWriteFile file;
        ASSERT_TRUE(file.Open((folder.Native() / "save.dat").string()));
        EXPECT_TRUE(file.Write("half a save", 11));
        EXPECT_TRUE(file.Flush());
    }
    EXPECT_EQ(folder.ReadFile("save.dat"), "old");
    EXPECT_EQ(FileCount(folder), 1u);
}

TEST(SysWriteFileTest, FailuresAreReportedAndLeaveNothing) {
    GxTestTempFolder folder;
    GxSysWriteFile missing;
    EXPECT_FALSE(missing.Open((folder.Native() / "no/such/folder.dat").string()));
    EXPECT_FALSE(missing.Write("x", 1));
    EXPECT_FALSE(missing.Commit());

    // A folder stands where the file should go: the rename fails.
    std::filesystem::create_directory(folder.Native() / "taken");
    GxSysWriteFile blocked;
    ASSERT_TRUE(blocked.Open((folder.Native() / "taken").string()));
    EXPECT_TRUE(blocked.Write("x", 1));
    EXPECT_FALSE(blocked.Commit());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Native() / "taken"));
    EXPECT_EQ(FileCount(folder), 1u);
}

}  // namespace

// A writer killed between its writes and its commit leaves its temporary file;
// the sweep the next start makes takes it and nothing else.
TEST(SysWriteFileTest, WhatAKilledWriterLeftIsRemovedByTheSweep) {
    GxTestTempFolder folder;
    folder.WriteFile("save.dat", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GxSysWriteFile file;
        const bool written =
            file.Open((folder.Native() / "save.dat").string()) && file.Write("half", 4) && file.Flush();
        ::_exit(written ? 0 : 1);  // no destructor runs: the process is gone as if killed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(FileCount(folder), 2u) << "the killed writer's file is left";

    // Names that only look alike stay, as do folders.
    for (const char* name : {"notes.tmp", "a.tmpABCDE", "a.tmpAB-DEF", ".tmpABCDEFG", "user.tmpABCDEF.bak"})
        folder.WriteFile(name, "keep");
    folder.MakeFolder("old.tmpABCDEF");
    EXPECT_EQ(GxSysRemoveLeftWriteFiles(folder.Native().string()), 1);
    EXPECT_EQ(folder.ReadFile("save.dat"), "old");
    EXPECT_EQ(FileCount(folder), 7u);
    EXPECT_TRUE(GxSysIsWriteFileTemporary("userconf.dat.tmpx1Y2z3"));
}
