/*
 * Compares the raw bytes the UTF-16LE writers leave in a temporary folder, and checks how
 * environment lookups report set, empty and unset variables.
 */
#include "platform/sys/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/platform/scoped_env.h"
#include "support/platform/temp_folder.h"

TEST(SysTextFileTest, WritesUtf16WithMarkAndCrLfReplacingTheOldFile) {
    GxTestTempFolder dir;
    // The old content is longer than the new, so bytes left over from it would break the
    // comparison.
    dir.WriteFile("out.txt", "an older and longer content");
    ASSERT_TRUE(GxSysWriteUtf16Text(dir.Join(u"out.txt"), u"a\n\u3042"));
    // The length is given because the text holds zero bytes: 2 for the mark, 2 for "a", 4 for CR
    // LF, 2 for U+3042. The literal is split after FE because "a" is a hex digit and would join
    // the escape.
    const std::string expected(
        "\xFF\xFE"
        "a\0\r\0\n\0\x42\x30",
        10);
    EXPECT_EQ(dir.ReadFile("out.txt"), expected);

    ASSERT_TRUE(GxSysWriteUtf16Text(dir.Join(u"empty.txt"), u""));
    EXPECT_EQ(dir.ReadFile("empty.txt"), std::string("\xFF\xFE"));
}

TEST(SysTextFileTest, AFolderThatDoesNotExistFailsTheWrite) {
    GxTestTempFolder dir;
    EXPECT_FALSE(GxSysWriteUtf16Text(dir.Join(u"no such folder/out.txt"), u"x"));
    EXPECT_FALSE(GxSysWriteUtf16Text(u"", u"x"));
}

TEST(SysTextFileTest, AppendWritesTheMarkOnlyIntoANewFile) {
    GxTestTempFolder dir;
    ASSERT_TRUE(GxSysAppendUtf16Text(dir.Join(u"log.txt"), u"a\n"));
    ASSERT_TRUE(GxSysAppendUtf16Text(dir.Join(u"log.txt"), u"b"));
    EXPECT_EQ(dir.ReadFile("log.txt"), std::string("\xFF\xFE"
                                                   "a\0\r\0\n\0b\0",
                                                   10));
}

TEST(SysTextFileTest, FindEnvTellsAnUnsetVariableFromAnEmptyOne) {
    GxScopedEnv set("GX_TEST_FIND_ENV", "値 1");
    GxScopedEnv empty("GX_TEST_FIND_ENV_EMPTY", "");
    GxScopedEnv unset("GX_TEST_FIND_ENV_UNSET", nullptr);
    GxWString value = u"untouched";
    EXPECT_TRUE(GxSysFindEnv(u"GX_TEST_FIND_ENV", &value));
    EXPECT_EQ(value, u"値 1");
    EXPECT_TRUE(GxSysFindEnv(u"GX_TEST_FIND_ENV_EMPTY", &value));
    EXPECT_EQ(value, u"");
    // The lookup above emptied the value; it is filled again to show that failed lookups leave it
    // alone.
    value = u"untouched";
    EXPECT_FALSE(GxSysFindEnv(u"GX_TEST_FIND_ENV_UNSET", &value));
    EXPECT_FALSE(GxSysFindEnv(u"", &value));
    EXPECT_FALSE(GxSysFindEnv(u"A=B", &value));
    EXPECT_EQ(value, u"untouched");
}
