/*
 * Checks GxINIFile by writing raw bytes into a temporary folder, loading them and reading keys
 * back through the typed getters. The fixture keeps one GxINIFile per test, so a second load in a
 * test also shows what happens to the values of the first. Most reads pass a default that differs
 * from the expected value, so a missing key cannot pass for a found one.
 */
#include "foundation/ini_file.h"

#include <gtest/gtest.h>

#include "foundation/file_handle.h"
#include "foundation/text_convert.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/pack_writer.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"

namespace {

class GxINIFileTest : public ::testing::Test {
protected:
    bool Load(const std::string& bytes) {
        dir.WriteFile("s.ini", bytes);
        return ini.Load(dir.Join(u"s.ini"));
    }
    GxTestTempFolder dir;
    GxINIFile ini;
};

TEST_F(GxINIFileTest, KeysValuesAndTypedReads) {
    for (const char* eol : {"\n", "\r\n", "\n\r"}) {
        std::string text;
        for (const char* line :
             {"; comment without equals", "[Section]", "  TITLE  =  My  Game  ", "Formula=a=b",
              "TITLE=second", "Hex=0x10", "Oct=010", "Bin=0b11", "Neg=-3", "Big=12345678901234", "Yes=2",
              "No=0", "Word=true", "Empty=", "=nokey", "名前=値", "Last=end"}) {
            text += line;
            text += eol;
        }
        // Last=end then stops at the end of the file, which checks that an unterminated line still
        // counts.
        text.resize(text.size() - std::string(eol).size());   // the last line has no line end
        ASSERT_TRUE(Load(GxWideToAnsi(GxUtf8ToWide(text))));  // code page 932 on disk

        EXPECT_EQ(ini.GetString(u"TITLE", u"-"), u"My  Game");
        EXPECT_EQ(ini.GetString(u"title", u"-"), u"-");  // keys are case-sensitive
        EXPECT_EQ(ini.GetString(u"Formula", u"-"), u"a=b");
        EXPECT_EQ(ini.GetString(u"Last", u"-"), u"end");
        // "=nokey" has an equals sign with nothing before it, so its value is stored under the
        // empty key.
        EXPECT_EQ(ini.GetString(u"", u"-"), u"nokey");
        EXPECT_EQ(ini.GetString(u"[Section]", u"-"), u"-");
        EXPECT_EQ(ini.GetInt(u"Hex", -1), 16);
        EXPECT_EQ(ini.GetInt(u"Oct", -1), 10);  // a leading 0 is not octal here
        EXPECT_EQ(ini.GetInt(u"Bin", -1), 3);
        EXPECT_EQ(ini.GetInt(u"Neg", -1), -3);
        EXPECT_EQ(ini.GetInt64(u"Big", -1), 12345678901234);
        EXPECT_EQ(ini.GetInt(u"Empty", -1), 0);  // present but empty is not missing
        EXPECT_EQ(ini.GetString(u"Empty", u"-"), u"");
        EXPECT_EQ(ini.GetInt(u"Missing", -1), -1);
        EXPECT_TRUE(ini.GetBool(u"Yes", false));
        EXPECT_FALSE(ini.GetBool(u"No", true));
        EXPECT_FALSE(ini.GetBool(u"Word", true));  // "true" reads as 0
        EXPECT_FALSE(ini.GetBool(u"Empty", true));
        EXPECT_TRUE(ini.GetBool(u"Missing", true));
        EXPECT_EQ(ini.GetString(u"名前", u"-"), u"値");
    }
}

TEST_F(GxINIFileTest, AByteOrderMarkIsPartOfTheFirstKey) {
    // The three mark bytes stay in front of "A", so only the second line has the plain key a
    // caller asks for.
    ASSERT_TRUE(
        Load("\xEF\xBB\xBF"
             "A=1\nB=2"));
    EXPECT_EQ(ini.GetInt(u"A", -1), -1);
    EXPECT_EQ(ini.GetInt(u"B", -1), 2);
}

TEST_F(GxINIFileTest, AMissingFileLeavesTheDefaults) {
    // A good load comes first, so that the default 7 below proves the failed load dropped K=1.
    ASSERT_TRUE(Load("K=1"));
    GxTestLogCapture log;
    EXPECT_FALSE(ini.Load(dir.Join(u"none.ini"), true));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(ini.GetInt(u"K", 7), 7);
    EXPECT_FALSE(ini.Load(dir.Join(u"none.ini")));
    EXPECT_TRUE(log.HasError(u"File open error:"));
}

TEST_F(GxINIFileTest, ReadsFromAPackToo) {
    dir.WriteFile(
        "sys.gxp",
        GxTestPackWriter().SetScrambled(true).Add(u"system/sysconf.ini", "PACK_FILE_00=a.gxp\r\n").Build());
    ASSERT_TRUE(GxMountPackFile(dir.Join(u"sys.gxp")));
    {
        // The temporary folder holds only sys.gxp, so the relative path misses on disk and is
        // looked up in the pack, despite its capitals and backslash.
        GxTestWorkingFolder cwd(dir.Native().string());
        EXPECT_TRUE(ini.Load(u"SYSTEM\\sysconf.ini"));
    }
    // The value is read after unmounting, so it must come from the map.
    GxUnmountAllPackFiles();
    EXPECT_EQ(ini.GetString(u"PACK_FILE_00", u""), u"a.gxp");
}

}  // namespace
