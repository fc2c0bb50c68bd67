/*
 * Runs the number formatting and the disk operations for real, the latter inside a temporary
 * folder. Folder and file steps build on each other within a test, so their order matters. The
 * working folder and the environment belong to the whole process, and the test that changes the
 * working folder sets it back at its end.
 */
#include "foundation/system_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "support/platform/scoped_env.h"
#include "support/platform/temp_folder.h"

namespace fs = std::filesystem;

TEST(SystemFilesTest, NumbersAsText) {
    EXPECT_EQ(GxIntToString(0), u"0");
    EXPECT_EQ(GxIntToString(-42), u"-42");
    EXPECT_EQ(GxIntToString(INT_MIN), u"-2147483648");
    EXPECT_EQ(GxFloatToString(1.5), u"1.500000");
    // The value rounds to zero at six decimals, but its sign is still written.
    EXPECT_EQ(GxFloatToString(-0.0000004), u"-0.000000");
    // 1e300 needs 308 characters; the text is cut at 69.
    GxWString huge = GxFloatToString(1e300);
    EXPECT_EQ(huge.size(), 69u);
    EXPECT_EQ(huge.substr(0, 2), u"10");
}

TEST(SystemFilesTest, FolderAndFileOperations) {
    GxTestTempFolder tmp;
    GxWString nested = tmp.Join(u"save/slot/1");
    EXPECT_FALSE(GxIsDirectory(nested));
    // Neither "save" nor "slot" exists yet, so this also covers the parents; the files below are
    // written into "save".
    EXPECT_TRUE(GxCreateDirectory(nested));
    EXPECT_TRUE(GxIsDirectory(nested));
    EXPECT_FALSE(GxCreateDirectory(nested)) << "an existing folder gives false";

    tmp.WriteFile("save/a.dat", "A");
    tmp.WriteFile("save/b.dat", "B");
    EXPECT_TRUE(GxFileExistsOnDisk(tmp.Join(u"save/a.dat")));
    // A folder exists on disk but does not count as a readable file.
    EXPECT_FALSE(GxFileExistsOnDisk(tmp.Join(u"save")));
    // Both files exist, so the move is refused, and the next check shows that the target kept its
    // contents.
    EXPECT_FALSE(GxMoveFile(tmp.Join(u"save/a.dat"), tmp.Join(u"save/b.dat")));
    EXPECT_EQ(tmp.ReadFile("save/b.dat"), "B");
    EXPECT_TRUE(GxMoveFile(tmp.Join(u"save/a.dat"), tmp.Join(u"save/c.dat")));
    EXPECT_FALSE(GxFileExistsOnDisk(tmp.Join(u"save/a.dat")));

    EXPECT_TRUE(GxDeleteFile(tmp.Join(u"save\\c.dat")));
    EXPECT_FALSE(fs::exists(tmp.Native() / "save" / "c.dat"));
    // The file is already gone, and deleting a missing file gives false.
    EXPECT_FALSE(GxDeleteFile(tmp.Join(u"save/c.dat")));
}

TEST(SystemFilesTest, CurrentDirectoryEndsInOneSlash) {
    GxTestTempFolder tmp;
    GxWString before = GxGetCurrentDirectory();
    ASSERT_TRUE(GxSetCurrentDirectory(tmp.Path()));
    GxWString inside = GxGetCurrentDirectory();
    EXPECT_EQ(inside.back(), u'/');
    // The appended '/' is removed before comparing. canonical() resolves symbolic links in the
    // temporary path, as the system reports the real folder.
    EXPECT_EQ(fs::path(inside.substr(0, inside.size() - 1)), fs::canonical(tmp.Native()));
    ASSERT_TRUE(GxSetCurrentDirectory(u"/"));
    EXPECT_EQ(GxGetCurrentDirectory(), u"//") << "the root keeps its own separator";
    EXPECT_TRUE(GxSetCurrentDirectory(before));
}

TEST(SystemFilesTest, MyDocumentsPath) {
    GxScopedEnv xdg("XDG_DOCUMENTS_DIR", nullptr);
    GxScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(GxGetMyDocumentsPath(), u"/home/player/Documents");
}
