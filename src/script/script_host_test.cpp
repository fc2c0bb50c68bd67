/*
 * Builds a small script in memory, saves it as the image file of a temporary game folder and
 * drives it through the global entry points. The tests that run it keep one order: write the
 * image, create the system, load, then run a label. What happened is read back from the captured
 * log lines, the worker's running state and a dumped variable file. The system is global to the
 * process, so the fixture deletes it after each test and no loaded script or error flag outlives
 * its test.
 */
#include "script/script_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "script/builtin_default.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/kiv_compiler.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/platform/fake_program.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_source.h"

namespace {

using K = GxKivTokenKind;

// A game folder holding a compiled image in its text form, written from a
// program built here, and the program's host system; both go with the test.
class KivScriptHostTest : public testing::Test {
protected:
    KivScriptHostTest() : m_Cwd(m_Game.Native()) {}
    // The body of a destructor runs before the members are destroyed, so the system is deleted
    // while the log capture and the game folder still exist.
    ~KivScriptHostTest() override { GxKivSystemTerm(); }

    void WriteImage(const GxKiv& program) {
        m_Game.WriteFile("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
    }

    // The lines the logs received at one level (0 slight error, 1 error, 2 debug).
    std::vector<GxWString> Lines(int32_t level) const {
        std::vector<GxWString> found;
        for (const auto& [lineLevel, text] : m_Log.Lines()) {
            if (lineLevel == level) found.push_back(text);
        }
        return found;
    }

    // A UTF-16LE file of the game folder as text, its byte-order mark included.
    GxWString Utf16File(const std::string& name) const {
        const std::string bytes = m_Game.ReadFile(name);
        GxWString text;
        // Joins two bytes, low one first: 24 00 becomes 0x0024, "$". The casts to unsigned char
        // keep a byte of 0x80 or more from being sign-extended over the high half. Testing i + 1
        // drops an odd last byte and also holds for an empty file, where size() - 1 would wrap.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        return text;
    }

    // Declaration order matters: m_Cwd is built from the path of m_Game, so the folder must come
    // first. Destruction runs the other way, ending with the folder.
    GxTestTempFolder m_Game;
    GxTestWorkingFolder m_Cwd;
    GxTestLogCapture m_Log;
};

// Script "main" exercising the statements and the default built-ins.
void BuildSample(GxKiv& program) {
    GxTestKivScriptBuilder main(program, u"main");
    main.Variable(u"n", GxKivScope::GlobalInGame, GxKivVariable());
    // From "start", StrSub yields three characters, so $n becomes 3: the test for 2 fails, the
    // ELSE IF is taken and the final ELSE is passed over. Each label's part ends in its own way:
    // by EXIT, by the WHILE error or by RETURN.
    GxTestKivSource(main, {
                              u"*start",
                              u"$n = StrLen(StrSub(\"abcdef\", 2, 3))",
                              u"IF ($n == 2) {",
                              u"Print(\"two\")",
                              u"} ELSE IF ($n == 3) {",
                              u"Print(\"three\" : \" \" : ColorRGBA(0, 0, 1, 0))",
                              u"} ELSE {",
                              u"Print(\"other\")",
                              u"}",
                              u"'a text line",
                              u"DumpVarToFile(\"vardump.txt\")",
                              u"EXIT()",
                              u"*unknown",
                              u"Print(\"skipped\")",
                              u"Print(\"after\")",
                              u"EXIT()",
                              u"*loop",
                              u"WHILE ($n) {",
                              u"}",
                              u"*return",
                              u"RETURN(5)",
                              u"Print(\"never\")",
                          });
    // An unknown word at the start of a line: the rest of that line goes too.
    GxKivScript& script = main.Script();
    // The line after the label is Print("skipped"). The unknown word goes in front of its first
    // token, so the call behind it is intact and would print if only the word were skipped.
    const int32_t line = program.FindLabel(u"unknown")->m_Position.m_Line + 1;
    auto& tokens = script.m_Lines[static_cast<size_t>(line)].m_Tokens;
    tokens.insert(tokens.begin(), GxTestToken(K::UnknownText, u"blah"));
}

}  // namespace

TEST_F(KivScriptHostTest, InitialisingTwiceLeavesOneSystemWithTheDefaultBuiltins) {
    GxKivSystemInit(nullptr);
    GxKivSystemInit(nullptr);
    const GxKivSystem& system = GxGetKivSystem();
    ASSERT_NE(system.GetKiv(), nullptr);
    ASSERT_NE(system.GetWorker(), nullptr);
    ASSERT_NE(system.GetBuiltinDefault(), nullptr);
    ASSERT_NE(system.GetBinder(), nullptr);
    EXPECT_EQ(system.GetWorker()->GetName(), u"MAIN_WORKER");
    // Still the count of one default set after two Init calls: the second replaced the binder
    // instead of binding into the first.
    EXPECT_EQ(system.GetBinder()->GetFunctions().size(), 55u);
    EXPECT_TRUE(m_Log.Errors().empty()) << "no name is bound twice";

    GxKivSystemTerm();
    EXPECT_EQ(system.GetKiv(), nullptr);
    EXPECT_EQ(system.GetWorker(), nullptr);
    EXPECT_EQ(system.GetBinder(), nullptr);
    EXPECT_EQ(system.GetBuiltinDefault(), nullptr);
    EXPECT_FALSE(GxKivLoadBinCode());
    EXPECT_FALSE(GxKivRunLabelToEnd(u"start"));
}

TEST_F(KivScriptHostTest, AnImageRunsFromALabelToItsEnd) {
    GxKiv program;
    BuildSample(program);
    WriteImage(program);
    GxKivSystemInit(nullptr);
    ASSERT_TRUE(GxKivLoadBinCode());

    EXPECT_TRUE(GxKivRunLabelToEnd(u"start"));
    EXPECT_FALSE(GxGetKivSystem().GetWorker()->IsRunning());
    // The chosen branch's Print, then the text line, both in the debug log.
    EXPECT_EQ(Lines(2), (std::vector<GxWString>{u"three 1\n", u"a text line\n"}));
    EXPECT_TRUE(std::filesystem::exists(m_Game.Native() / "vardump.txt"));
    EXPECT_NE(Utf16File("vardump.txt").find(u"$n=3(Int)\r\n"), GxWString::npos);

    // An unknown word is only a slight error: the run goes on with the next line, which prints
    // "after", and later labels can still start.
    EXPECT_TRUE(GxKivRunLabelToEnd(u"unknown"));
    EXPECT_EQ(Lines(0), std::vector<GxWString>{
                            u"warn:[Script=\"main\"/line=15] 不明な単語を発見。スキップされます[blah]\n"});
    EXPECT_EQ(Lines(2).back(), u"after\n");

    // The last debug line is still "after", so the Print behind RETURN did not run.
    EXPECT_TRUE(GxKivRunLabelToEnd(u"return")) << "a RETURN at the top ends the script";
    EXPECT_FALSE(GxGetKivSystem().GetWorker()->IsRunning());
    EXPECT_EQ(Lines(2).back(), u"after\n");
    EXPECT_TRUE(m_Log.Errors().empty());

    EXPECT_FALSE(GxKivRunLabelToEnd(u"nowhere")) << "no such label";
    EXPECT_TRUE(m_Log.Errors().empty()) << "without a report of its own";
}

TEST_F(KivScriptHostTest, AnUnimplementedLoopStopsEveryScript) {
    GxKiv program;
    BuildSample(program);
    WriteImage(program);
    GxKivSystemInit(nullptr);
    ASSERT_TRUE(GxKivLoadBinCode());

    EXPECT_TRUE(GxKivRunLabelToEnd(u"loop"));
    EXPECT_EQ(m_Log.Errors(),
              std::vector<GxWString>{u"err:[Script=\"main\"/line=19] 未実装の制御構造です[WHILE]\n"});
    EXPECT_TRUE(GxGetKivSystem().GetKiv()->GetErrorFlag());
    // The result tells only that the label was found. The error flag set by the WHILE stays up in
    // the interpreter, so the worker starts here but prints nothing, although this same label runs
    // through in the other tests.
    EXPECT_TRUE(GxKivRunLabelToEnd(u"start")) << "the label starts";
    EXPECT_EQ(Lines(2).size(), 0u) << "but no step runs after an error";
}

TEST_F(KivScriptHostTest, WithoutTheCompilerTheExistingImageIsLoaded) {
    GxKiv program;
    BuildSample(program);
    WriteImage(program);
    GxKivSystemInit(nullptr);
    // No kivcgui.exe was put in the game folder, so the launch itself fails. That is logged as an
    // error but does not stop the interpreter: the load and the run below still succeed.
    EXPECT_EQ(GxKivRunCompiler(), 1);
    EXPECT_EQ(m_Log.Errors(), std::vector<GxWString>{u"スクリプトコンパイラの起動に失敗しました\n"});
    ASSERT_TRUE(GxKivLoadBinCode());
    EXPECT_TRUE(GxKivRunLabelToEnd(u"start"));
    EXPECT_EQ(Lines(2).front(), u"three 1\n");
}

TEST_F(KivScriptHostTest, AFailingCompilerLeavesTheOldImageInUse) {
    GxKiv program;
    BuildSample(program);
    WriteImage(program);
    GxTestWriteFakeProgram(m_Game.Native() / "kivcgui.exe", 2);
    GxKivSystemInit(nullptr);
    // Here the program does start, and the result 2 differs from the 1 of a failed launch, as does
    // the message. The image written above is still there to load.
    EXPECT_EQ(GxKivRunCompiler(), 2);
    EXPECT_EQ(m_Log.Errors(),
              std::vector<GxWString>{u"コンパイル時にエラーが発生したため古いスクリプトを実行しています\n"});
    ASSERT_TRUE(GxKivLoadBinCode());
    EXPECT_TRUE(GxKivRunLabelToEnd(u"start"));
}
