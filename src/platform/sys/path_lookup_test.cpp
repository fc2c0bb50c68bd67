#include "platform/sys/path_lookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/sys/text_codec.h"
#include "support/platform/temp_folder.h"

namespace {

// Moves a folder's modification time into the past, so that its listing counts
// as settled and is kept until the folder changes again.
void AgeFolder(const std::string& folder, int seconds) {
    auto t = std::filesystem::last_write_time(folder);
    std::filesystem::last_write_time(folder, t - std::chrono::seconds(seconds));
}

TEST(GxSysPathLookupTest, IgnoresCaseAndAcceptsBackslashes) {
    GxTestTempFolder dir;
    dir.WriteFile("Data/Sub/file.TXT", "x");
    dir.WriteFile("ＡＢＣ/ｘ.png", "y");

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
        EXPECT_EQ(GxSysFindPath(dir.Join(GxSysToWide(c.query, GxSysCodePage::Utf8)), &native), c.kind)
            << c.query;
        if (c.kind == GxSysPathKind::None) continue;
        // The exact spelling comes back; normalise the "." and doubled slash away.
        EXPECT_EQ(std::filesystem::path(native).lexically_normal(),
                  (dir.Native() / c.native).lexically_normal())
            << c.query;
    }
    EXPECT_EQ(GxSysFindPath(u"", nullptr), GxSysPathKind::None);
}

TEST(GxSysPathLookupTest, PrefersTheExactSpellingAmongCaseTwins) {
    GxTestTempFolder dir;
    dir.WriteFile("Dir/Case.txt", "upper");
    dir.WriteFile("Dir/case.txt", "lower");
    std::string native;
    // The folder is matched through its listing, then the name exactly.
    ASSERT_EQ(GxSysFindPath(dir.Join(u"dir/case.txt"), &native), GxSysPathKind::File);
    EXPECT_EQ(native, (dir.Native() / "Dir/case.txt").string());
    ASSERT_EQ(GxSysFindPath(dir.Join(u"dir/Case.txt"), &native), GxSysPathKind::File);
    EXPECT_EQ(native, (dir.Native() / "Dir/Case.txt").string());
    // Neither spelling matches: the choice is stable (the smallest spelling).
    ASSERT_EQ(GxSysFindPath(dir.Join(u"dir/CASE.txt"), &native), GxSysPathKind::File);
    EXPECT_EQ(native, (dir.Native() / "Dir/Case.txt").string());
}

TEST(GxSysPathLookupTest, RepeatedMissesDoNotRereadAFolder) {
    GxTestTempFolder dir;
    dir.WriteFile("pack/a.txt", "a");
    std::string folder = (dir.Native() / "pack").string();
    AgeFolder(folder, 10);
    AgeFolder(dir.Native().string(), 10);

    GxSysFindPath(dir.Join(u"PACK/missing.txt"), nullptr);
    uint64_t scans = GxSysFolderScanCount();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(GxSysFindPath(dir.Join(u"PACK/missing.txt"), nullptr), GxSysPathKind::None);
        EXPECT_EQ(GxSysFindPath(dir.Join(u"Pack/A.TXT"), nullptr), GxSysPathKind::File);
    }
    EXPECT_EQ(GxSysFolderScanCount(), scans);

    // A change to the folder is seen at the next lookup.
    dir.WriteFile("pack/Missing.TXT", "now here");
    AgeFolder(folder, 5);
    std::string native;
    EXPECT_EQ(GxSysFindPath(dir.Join(u"PACK/missing.txt"), &native), GxSysPathKind::File);
    EXPECT_EQ(native, (dir.Native() / "pack/Missing.TXT").string());
    EXPECT_GT(GxSysFolderScanCount(), scans);
}

TEST(GxSysPathLookupTest, SeesAFileAddedRightAfterAMiss) {
    // No ageing here: the folder changes within the same clock tick as the
    // listing, which must not hide the new file.
    GxTestTempFolder dir;
    dir.MakeFolder("f");
    EXPECT_EQ(GxSysFindPath(dir.Join(u"F/New.txt"), nullptr), GxSysPathKind::None);
    dir.WriteFile("f/new.TXT", "x");
    EXPECT_EQ(GxSysFindPath(dir.Join(u"F/New.txt"), nullptr), GxSysPathKind::File);
}

}  // namespace
