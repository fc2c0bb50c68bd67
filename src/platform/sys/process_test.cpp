#include "platform/sys/process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sys/text_codec.h"
#include "support/platform/fake_program.h"
#include "support/platform/temp_folder.h"

namespace {

GxWString Wide(const std::string& utf8) {
    return GxSysToWide(utf8, GxSysCodePage::Utf8);
}

}  // namespace

TEST(SysProcessTest, ArgumentsArriveWholeAndNoShellReadsThem) {
    GxTestTempFolder dir;
    const std::filesystem::path program = dir.Native() / "my tools" / "fake compiler";
    GxTestWriteFakeProgram(program, 0);

    const std::string marker = (dir.Native() / "pwned").string();
    const std::vector<std::string> args = {"C:/My Games/scripts", "x; touch '" + marker + "'",
                                           "$(touch '" + marker + "')", "\"quoted\"", ""};
    std::vector<GxWString> argv = {Wide(program.string())};
    for (const std::string& a : args) argv.push_back(Wide(a));

    int32_t code = 99;
    ASSERT_TRUE(GxSysRunProcess(argv, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(GxTestFakeProgramArgs(program), args);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(SysProcessTest, ReportsTheExitCode) {
    GxTestTempFolder dir;
    const std::filesystem::path program = dir.Native() / "failing";
    GxTestWriteFakeProgram(program, 2);
    int32_t code = 0;
    ASSERT_TRUE(GxSysRunProcess({Wide(program.string()), u"-a"}, &code));
    EXPECT_EQ(code, 2);
}

TEST(SysProcessTest, AProgramThatCannotStartGivesFalse) {
    GxTestTempFolder dir;
    const std::string notExecutable = dir.WriteFile("plain.txt", "#!/bin/sh\nexit 0\n");
    int32_t code = 42;
    EXPECT_FALSE(GxSysRunProcess({dir.Join(u"missing program")}, &code));
    EXPECT_FALSE(GxSysRunProcess({Wide(notExecutable)}, &code));
    EXPECT_FALSE(GxSysRunProcess({}, &code));
    EXPECT_FALSE(GxSysRunProcess({u""}, &code));
    EXPECT_EQ(code, 42) << "no exit code without a start";
}

TEST(SysProcess, ExitEndsAtOnceWithTheCodeUnlessAHookTakesIt) {
    EXPECT_EXIT(GxSysExitProcess(3), ::testing::ExitedWithCode(3), "");

    int32_t seen = -1;
    GxSysSetExitHook([&](int32_t code) { seen = code; });
    GxSysExitProcess(5);
    GxSysSetExitHook(nullptr);
    EXPECT_EQ(seen, 5);
}
