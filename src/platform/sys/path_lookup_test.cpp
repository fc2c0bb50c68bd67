#include "platform/sys/path_lookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/temp_dir.h"

namespace {

// Moves a folder's modification time into the past, so that its listing counts
// as settled and is kept until the folder changes again.
void AgeFolder(const std::string& folder, int seconds) {
    auto t = std::filesystem::last_write_time(folder);
    std::filesystem::last_write_time(folder, t - std::chrono::seconds(seconds));
}

TEST(GxSysPathLookupTest, IgnoresCaseAndAcceptsBackslashes) {
    GxTestTempDir dir;
    dir.Write("Data/Sub/file.TXT", "x");
    dir.Write("ＡＢＣ/ｘ.png", "y");

    struct Case {
        std::string query;
        GxSysPathKind kind;
        std::string native;  // relative to the folder; empty when not found
    } cases[] = {
        {"Data/Sub/file.TXT", GxSysPathKind::File, "Data/Sub/file.TXT"},
        {"data\\SUB\\FILE.txt", GxSysPathKind::File, "Data/Sub/file.TXT"},
        {"DATA//sub/./File.Txt", GxSysPathKind::File, "Data/Sub/file.TXT"},
        {"data/sub", GxSysPathKind::Folder, "Data/Sub"},
        {"ａｂｃ/Ｘ.PNG", GxSysPathKind::File, "ＡＢＣ/ｘ.png"},
        {"data/sub/other.txt", GxSysPathKind::None, ""},
        {"nothing/file.txt", GxSysPathKind::None, ""},
    };
    for (const Case& c : cases) {
        std::string native;
        EXPECT_EQ(GxSysFindPath(dir.Wide(c.query), &native), c.kind) << c.query;
        if (c.kind == GxSysPathKind::None) continue;
        // The exact spelling comes back; normalise the "." and doubled slash away.
        EXPECT_EQ(std::filesystem::path(native).lexically_normal(),
                  std::filesystem::path(dir.Native(c.native)).lexically_normal())
            << c.query;
    }
    EXPECT_EQ(GxSysFindPath(u"", nullptr), GxSysPathKind::None);
}

TEST(GxSysPathLookupTest, PrefersTheExactSpellingAmongCaseTwins) {
    GxTestTempDir dir;
    dir.Write("Dir/Case.txt", "upper");
    dir.Write("Dir/case.txt", "lower");
    std::string native;
    // The folder is matched through its listing, then the name exactly.
    ASSERT_EQ(GxSysFindPath(dir.Wide("dir/case.txt"), &native), GxSysPathKind::File);
    EXPECT_EQ(native, dir.Native("Dir/case.txt"));
    ASSERT_EQ(GxSysFindPath(dir.Wide("dir/Case.txt"), &native), GxSysPathKind::File);
    EXPECT_EQ(native, dir.Native("Dir/Case.txt"));
    // Neither spelling matches: the choice is stable (the smallest spelling).
    ASSERT_EQ(GxSysFindPath(dir.Wide("dir/CASE.txt"), &native), GxSysPathKind::File);
    EXPECT_EQ(native, dir.Native("Dir/Case.txt"));
}

TEST(GxSysPathLookupTest, RepeatedMissesDoNotRereadAFolder) {
    GxTestTempDir dir;
    dir.Write("pack/a.txt", "a");
    std::string folder = dir.Native("pack");
    AgeFolder(folder, 10);
    AgeFolder(dir.Path(), 10);

    GxSysFindPath(dir.Wide("PACK/missing.txt"), nullptr);
    uint64_t scans = GxSysFolderScanCount();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(GxSysFindPath(dir.Wide("PACK/missing.txt"), nullptr), GxSysPathKind::None);
        EXPECT_EQ(GxSysFindPath(dir.Wide("Pack/A.TXT"), nullptr), GxSysPathKind::File);
    }
    EXPECT_EQ(GxSysFolderScanCount(), scans);

    // A change to the folder is seen at the next lookup.
    dir.Write("pack/Missing.TXT", "now here");
    AgeFolder(folder, 5);
    std::string native;
    EXPECT_EQ(GxSysFindPath(dir.Wide("PACK/missing.txt"), &native), GxSysPathKind::File);
    EXPECT_EQ(native, dir.Native("pack/Missing.TXT"));
    EXPECT_GT(GxSysFolderScanCount(), scans);
}

TEST(GxSysPathLookupTest, SeesAFileAddedRightAfterAMiss) {
    // No ageing here: the folder changes within the same clock tick as the
    // listing, which must not hide the new file.
    GxTestTempDir dir;
    dir.MakeFolder("f");
    EXPECT_EQ(GxSysFindPath(dir.Wide("F/New.txt"), nullptr), GxSysPathKind::None);
    dir.Write("f/new.TXT", "x");
    EXPECT_EQ(GxSysFindPath(dir.Wide("F/New.txt"), nullptr), GxSysPathKind::File);
}

}  // namespace
