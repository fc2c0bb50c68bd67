/*
 * Runs the folder and file calls on real temporary folders and compares their answers with what
 * std::filesystem or the file contents show. Tests that touch the disk each build their own folder
 * and reach it in two ways: wide paths from Join for the calls under test, native paths for the
 * checks. The working folder and the environment are shared by the whole process, so the tests
 * that change them restore or scope the change.
 */
#include "platform/sys/folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/platform/scoped_env.h"
#include "support/platform/temp_folder.h"

namespace fs = std::filesystem;

TEST(SysFoldersTest, CreateDirectoriesMakesMissingParentsAndRefusesExisting) {
    GxTestTempFolder tmp;
    // Mixed separators, as engine paths may arrive.
    GxWString nested = tmp.Join(u"a/b\\c");
    EXPECT_TRUE(GxSysCreateDirectories(nested));
    // Looked up natively, so a backslash kept as part of a name (one folder called b\c) would fail
    // here.
    EXPECT_TRUE(fs::is_directory(tmp.Native() / "a" / "b" / "c"));
    EXPECT_TRUE(GxSysIsDirectory(nested));

    EXPECT_FALSE(GxSysCreateDirectories(nested)) << "an existing folder is reported as not created";
    // a/b is already there, so only d is made: the result speaks of the last folder, not of its
    // parents.
    EXPECT_TRUE(GxSysCreateDirectories(tmp.Join(u"a/b/d/")));  // trailing separator
    EXPECT_FALSE(GxSysCreateDirectories(u""));

    // A parent that is a file blocks the creation.
    tmp.WriteFile("file", "x");
    EXPECT_FALSE(GxSysCreateDirectories(tmp.Join(u"file/sub")));
}

TEST(SysFoldersTest, DirectoryAndReadableFileTellFoldersFromFiles) {
    GxTestTempFolder tmp;
    tmp.WriteFile("f.txt", "data");
    EXPECT_TRUE(GxSysIsReadableFile(tmp.Join(u"f.txt")));
    EXPECT_FALSE(GxSysIsDirectory(tmp.Join(u"f.txt")));
    EXPECT_TRUE(GxSysIsDirectory(tmp.Path()));
    EXPECT_FALSE(GxSysIsReadableFile(tmp.Path())) << "a folder opens on Linux but is no file";
    EXPECT_FALSE(GxSysIsReadableFile(tmp.Join(u"missing")));
    EXPECT_FALSE(GxSysIsDirectory(tmp.Join(u"missing")));
}

// A name that is taken is told from a free one, whether or not it opens.
TEST(SysFoldersTest, PathExistsForAnythingOfThatNameEvenWhenItDoesNotOpen) {
    GxTestTempFolder tmp;
    tmp.WriteFile("f.txt", "data");
    // The target is never created, so the link dangles: its name is taken, yet nothing opens
    // through it.
    fs::create_symlink(tmp.Native() / "gone", tmp.Native() / "link");
    EXPECT_TRUE(GxSysPathExists(tmp.Join(u"f.txt")));
    EXPECT_TRUE(GxSysPathExists(tmp.Path()));
    EXPECT_TRUE(GxSysPathExists(tmp.Join(u"link")));
    EXPECT_FALSE(GxSysIsReadableFile(tmp.Join(u"link")));
    EXPECT_FALSE(GxSysPathExists(tmp.Join(u"missing")));
    // A path that runs through a plain file leads to nothing and counts as absent.
    EXPECT_FALSE(GxSysPathExists(tmp.Join(u"f.txt/below")));
    EXPECT_FALSE(GxSysPathExists(u""));
}

TEST(SysFoldersTest, MoveRefusesToOverwrite) {
    GxTestTempFolder tmp;
    tmp.WriteFile("from", "new");
    tmp.WriteFile("to", "old");
    // A refused move must leave both sides untouched, so both contents are read back.
    EXPECT_FALSE(GxSysMoveFileNoReplace(tmp.Join(u"from"), tmp.Join(u"to")));
    EXPECT_EQ(tmp.ReadFile("to"), "old");
    EXPECT_EQ(tmp.ReadFile("from"), "new");

    EXPECT_TRUE(GxSysMoveFileNoReplace(tmp.Join(u"from"), tmp.Join(u"moved")));
    EXPECT_EQ(tmp.ReadFile("moved"), "new");
    EXPECT_FALSE(fs::exists(tmp.Native() / "from"));
    EXPECT_FALSE(GxSysMoveFileNoReplace(tmp.Join(u"from"), tmp.Join(u"again")));
}

TEST(SysFoldersTest, CurrentDirectoryRoundTrip) {
    GxTestTempFolder tmp;
    GxWString before = GxSysGetCurrentDirectory();
    // Stops the test here on failure: without this path the last step could not restore the
    // working folder.
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(GxSysSetCurrentDirectory(tmp.Path()));
    // The temporary path may itself run through a symbolic link, which the system's spelling has
    // resolved; canonical resolves it for the comparison.
    EXPECT_EQ(fs::path(GxSysGetCurrentDirectory()), fs::canonical(tmp.Native()));
    EXPECT_FALSE(GxSysSetCurrentDirectory(tmp.Join(u"missing")));
    EXPECT_TRUE(GxSysSetCurrentDirectory(before));
}

TEST(SysFoldersTest, DocumentsFolderFromXdgElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char16_t* expected;
    };
    // An empty XDG value counts as unset, and a trailing slash in either variable must not show in
    // the result.
    const Case cases[] = {
        {"/data/Docs/", "/home/u", u"/data/Docs"},
        {"relative/Docs", "/home/u", u"/home/u/Documents"},  // only absolute values count
        {nullptr, "/home/u/", u"/home/u/Documents"},
        {"", "/home/u", u"/home/u/Documents"},
        {nullptr, nullptr, u""},
    };
    for (const Case& c : cases) {
        GxScopedEnv xdg("XDG_DOCUMENTS_DIR", c.xdg);
        GxScopedEnv home("HOME", c.home);
        EXPECT_EQ(GxSysGetDocumentsFolder(), GxWString(c.expected))
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}
