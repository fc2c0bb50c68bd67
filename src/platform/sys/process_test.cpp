/*
 * Starts real programs from a temporary folder and checks what reaches them and what comes back:
 * their arguments, their exit code, or a refused start. The first tests go through the blocking
 * GxSysRunProcess; the later ones use GxSysStartProcess and wait on its handle separately. The
 * last test covers ending the process itself, with and without a hook.
 */
#include "platform/sys/process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sys/text_codec.h"
#include "support/platform/fake_program.h"
#include "support/platform/scoped_env.h"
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
    // A shell would act on these: it would split the first at its space, create the marker file
    // for the second and third, and strip the quotes from the fourth. The empty last one would
    // vanish from a joined command line.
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
    // 42 must survive all four calls: two fail in the exec, which posix_spawn itself reports, and
    // the empty argv and empty argv[0] are refused before anything is spawned.
    int32_t code = 42;
    EXPECT_FALSE(GxSysRunProcess({dir.Join(u"missing program")}, &code));
    EXPECT_FALSE(GxSysRunProcess({Wide(notExecutable)}, &code));
    EXPECT_FALSE(GxSysRunProcess({}, &code));
    EXPECT_FALSE(GxSysRunProcess({u""}, &code));
    EXPECT_EQ(code, 42) << "no exit code without a start";
}

TEST(SysProcessTest, StartReturnsAtOnceAndTheHandleWaitsForTheEnd) {
    GxTestTempFolder dir;
    // The program can only end once the test has let it: it waits for a file.
    const std::filesystem::path gate = dir.Native() / "gate";
    // The script polls for the gate file named by $1, then writes $2 to a file beside it and exits
    // with 4. The quotes and space in its folder name must survive the start too.
    const std::string program = dir.WriteFile("it's a \"dir\"/waiter",
                                              "#!/bin/sh\nwhile [ ! -e \"$1\" ]; do sleep 0.01; done\n"
                                              "printf '%s' \"$2\" > \"$1.seen\"\nexit 4\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    GxSysStartedProcess started;
    ASSERT_TRUE(GxSysStartProcess({Wide(program), Wide(gate.string()), u"a b \"c\""}, &started));
    // Still running: the start did not wait.
    EXPECT_FALSE(std::filesystem::exists(gate.string() + ".seen"));
    // The gate has to be created before the wait, or script and test would block on each other
    // forever.
    dir.WriteFile("gate", "");
    EXPECT_EQ(started.WaitForExit(), 4);
    EXPECT_EQ(dir.ReadFile("gate.seen"), "a b \"c\"");
    EXPECT_EQ(started.WaitForExit(), 4) << "the end stays known";
}

TEST(SysProcessTest, StartLooksUpABareNameInThePath) {
    GxTestTempFolder dir;
    const std::filesystem::path program = dir.Native() / "bin dir" / "gx-fake-tool";
    GxTestWriteFakeProgram(program, 3);
    GxScopedEnv path("PATH", (program.parent_path().string() + ":/usr/bin:/bin").c_str());

    GxSysStartedProcess started;
    ASSERT_TRUE(GxSysStartProcess({u"gx-fake-tool", u"x"}, &started));
    EXPECT_EQ(started.WaitForExit(), 3);
    EXPECT_EQ(GxTestFakeProgramArgs(program), std::vector<std::string>{"x"});
}

TEST(SysProcessTest, StartOfAProgramThatCannotRunGivesFalse) {
    GxTestTempFolder dir;
    const std::string notExecutable = dir.WriteFile("plain.txt", "#!/bin/sh\nexit 0\n");
    GxSysStartedProcess started;
    EXPECT_FALSE(GxSysStartProcess({dir.Join(u"missing program")}, &started));
    EXPECT_FALSE(GxSysStartProcess({Wide(notExecutable)}, &started));
    EXPECT_FALSE(GxSysStartProcess({u"gx-no-such-program-anywhere"}, &started));
    EXPECT_FALSE(GxSysStartProcess({}, &started));
    // No failed start reaches Attach, so the handle has no state and the wait returns instead of
    // blocking.
    EXPECT_EQ(started.WaitForExit(), -1) << "the handle names no program";
}

TEST(SysProcess, ExitEndsAtOnceWithTheCodeUnlessAHookTakesIt) {
    // The death test makes this call in a child process, so the real exit does not end the test
    // runner.
    EXPECT_EXIT(GxSysExitProcess(3), ::testing::ExitedWithCode(3), "");

    int32_t seen = -1;
    GxSysSetExitHook([&](int32_t code) { seen = code; });
    GxSysExitProcess(5);
    // The hook refers to the local variable, so it must be gone before the test returns.
    GxSysSetExitHook(nullptr);
    EXPECT_EQ(seen, 5);
}
