/*
 * Runs GxKivRunCompiler against a fake program placed in a temporary game folder that is also the
 * working folder. The tests check the arguments the program received, the returned code and the
 * one error message expected for each kind of failure.
 */
#include "script/kiv_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "support/foundation/log_capture.h"
#include "support/platform/fake_program.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"

namespace {

const char16_t kStartFailed[] = u"スクリプトコンパイラの起動に失敗しました\n";
const char16_t kCompileFailed[] = u"コンパイル時にエラーが発生したため古いスクリプトを実行しています\n";

// A game folder whose name holds a space and a quotation mark, the cases a
// command line built as one text gets wrong.
class KivCompilerTest : public testing::Test {
protected:
    // The members are initialised in the order they are declared: the folder comes from m_Root and
    // the working folder from m_Game, so m_Root must stay first and m_Cwd after m_Game.
    KivCompilerTest() : m_Game(m_Root.MakeFolder("my \"game\" folder")), m_Cwd(m_Game) {}

    std::filesystem::path Compiler() const { return m_Game / "kivcgui.exe"; }

    GxTestTempFolder m_Root;
    std::filesystem::path m_Game;
    GxTestWorkingFolder m_Cwd;
    GxTestLogCapture m_Log;
};

}  // namespace

TEST_F(KivCompilerTest, ACompilerThatSucceedsGetsTheFoldersAsWholeArguments) {
    GxTestWriteFakeProgram(Compiler(), 0);
    EXPECT_EQ(GxKivRunCompiler(), 0);
    // The separator is added here because the path of m_Game has none at its end.
    const std::string game = m_Game.string() + "/";
    const std::vector<std::string> expected = {game + "scripts", game + "bincode", "-a", "-mc"};
    EXPECT_EQ(GxTestFakeProgramArgs(Compiler()), expected);
    EXPECT_TRUE(m_Log.Errors().empty());
}

// Uses 2, not 1, so that a passed-on exit code cannot be confused with the 1 of a failed start.
TEST_F(KivCompilerTest, ACompilerThatFailsGivesItsCodeAndTheReport) {
    GxTestWriteFakeProgram(Compiler(), 2);
    EXPECT_EQ(GxKivRunCompiler(), 2);
    ASSERT_EQ(m_Log.Errors().size(), 1u);
    EXPECT_EQ(m_Log.Errors()[0], kCompileFailed);
}

// No fake program is written, so the start itself fails.
TEST_F(KivCompilerTest, AMissingCompilerGivesOneAndTheReport) {
    EXPECT_EQ(GxKivRunCompiler(), 1);
    ASSERT_EQ(m_Log.Errors().size(), 1u);
    EXPECT_EQ(m_Log.Errors()[0], kStartFailed);
}

TEST_F(KivCompilerTest, TheCompilerPathIsAbsolute) {
    const std::vector<GxWString> command = GxKivCompilerCommand();
    ASSERT_EQ(command.size(), 5u);
    EXPECT_EQ(command[0], GxUtf8ToWide(Compiler().string()));
}
