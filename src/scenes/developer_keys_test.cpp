/*
 * Checks the developer keys end to end against a temporary game folder, a small compiled script
 * program and a core with a current scene. Most tests press a key through the fixture and then
 * look at what came out: the frame timer, the files in the save folder, the captured log, the
 * flipped settings or the recorded launches. A recording launcher takes the place of the real one,
 * so no editor or file manager starts. The environment is pinned so that the expected times and
 * commands are the same on each machine.
 */
#include "scenes/developer_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ui_test_fixture.h"
#include "foundation/system_files.h"
#include "foundation/text_convert.h"
#include "platform/sys/text_file.h"
#include "platform/window/virtual_key.h"
#include "scenes/savedata/user_data.h"
#include "scenes/shell/shell_access.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/platform/scoped_env.h"
#include "support/platform/working_folder.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"

namespace {

// The inverse of the key numbering in the code under test: F(1) is GX_VK_F1 itself. F(12) is also
// valid here and gives a key just past the handled range.
constexpr uint32_t F(int32_t n) {
    return GX_VK_F1 + static_cast<uint32_t>(n - 1);
}

GxKivVariable Int(int64_t value) {
    GxKivVariable v;
    v.SetInt(value);
    return v;
}

// Keeps what shell access would start instead of starting it.
class KeysRecordingLauncher : public GxShellLauncherBase {
public:
    // Installing the launcher hands back the one before it, which the destructor puts back.
    // m_Started is declared before m_Previous, so the record already exists when this object
    // becomes the active launcher.
    KeysRecordingLauncher() : m_Previous(GxSetShellLauncher(this)) {}
    ~KeysRecordingLauncher() override { GxSetShellLauncher(m_Previous); }
    bool Start(const std::vector<GxWString>& argv) override {
        // Arguments are kept as UTF-8 so that the expectations can use plain string literals. The
        // return value of true tells the caller that the start succeeded.
        std::vector<std::string> args;
        for (const GxWString& arg : argv) args.push_back(GxWideToUtf8(arg));
        m_Started.push_back(args);
        return true;
    }
    // Empties the record as it returns it, so each expectation sees just the launches since the
    // previous Take().
    std::vector<std::vector<std::string>> Take() { return std::exchange(m_Started, {}); }

private:
    std::vector<std::vector<std::string>> m_Started;
    GxShellLauncherBase* m_Previous;
};

// A game folder with a compiled program whose main worker stands in the
// script "story.txt" at line 3 (0-based), a core in developer mode with the
// save folder "save/", and the novel's main scene current.
class DeveloperKeysTest : public ::testing::Test {
protected:
    // The order matters: the program image has to be on disk before GxKivLoadBinCode() reads it,
    // and the worker can start at the label only once the program is loaded. The two variables
    // have different scopes so that each kind of dump has exactly one to show.
    void SetUp() override {
        GxKiv program;
        GxTestAddVariable(program, u"g", GxKivScope::GlobalInGame, Int(1));
        GxTestAddVariable(program, u"p", GxKivScope::ExternPerman, Int(7));
        GxTestKivScriptBuilder story(program, u"story.txt");
        story.Text(u"one").Text(u"two").Label(u"start").Text(u"three");
        m_Game.WriteFile("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
        m_Game.WriteFile("scripts/story.txt", "source");
        m_Game.MakeFolder("save");
        GxKivSystemInit(nullptr);
        ASSERT_TRUE(GxKivLoadBinCode());
        ASSERT_TRUE(Worker().Start(u"start"));
        // The F11 test relies on this line number: its expected "+2" is this value passed through
        // unchanged.
        ASSERT_EQ(Worker().GetLine(), 2);

        m_World.config->m_DebugModeFlag = true;
        m_World.config->m_SaveFolder = GxGetCurrentDirectory() + u"save/";
        // The name has to match the one the keys compare with, otherwise F6 and F10 would do
        // nothing.
        m_World.MakeCurrent(0, new GxSeqBase(m_World.root, u"SeqVynMain"));
    }
    void TearDown() override { GxKivSystemTerm(); }

    static GxKivWorker& Worker() { return *GxGetKivSystem().GetWorker(); }
    void Key(int32_t n) { GxRunDeveloperKey(m_World.core, F(n)); }
    std::string Full(const char* relative) { return GxWideToUtf8(GxSysGetFullPath(GxUtf8ToWide(relative))); }

    GxTestTempFolder m_Game;
    // Built from m_Game's path, so it must stay declared after m_Game. The relative paths in the
    // tests, such as "save/vardump.txt", depend on this working folder.
    GxTestWorkingFolder m_Cwd{m_Game.Native()};
    // Dumps begin with local time; a fixed zone makes the expected text independent of the
    // machine.
    GxScopedEnv m_Tz{"TZ", "UTC"};
    // VISUAL is unset and EDITOR fixed, so the fallback editor is "gedit" whatever the developer's
    // own environment says.
    GxScopedEnv m_Visual{"VISUAL", nullptr};
    GxScopedEnv m_Editor{"EDITOR", "gedit"};
    GxTestLogCapture m_Log;
    GxUITestWorld m_World;
    KeysRecordingLauncher m_Launcher;
};

TEST_F(DeveloperKeysTest, ShiftF4CyclesTheFrameRate) {
    GxFrameTimer& timer = m_World.core.GetFrameTimer();
    ASSERT_EQ(timer.GetTargetRate(), 60);
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < 5; ++i) {
        Key(4);
        seen.push_back(timer.GetTargetRate());
    }
    // Five presses from 60 run through the whole cycle and one step into the next, which proves
    // that 10 leads back to 60.
    EXPECT_EQ(seen, (std::vector<int32_t>{45, 30, 10, 60, 45}));
    // A rate outside the cycle has no case of its own and joins it at 45.
    timer.SetTargetRate(20);
    Key(4);
    EXPECT_EQ(timer.GetTargetRate(), 45);
}

TEST_F(DeveloperKeysTest, DumpFilesAreUtf16WithTheTimeFirstAndCrLf) {
    // 2024-03-05 06:07:08 UTC.
    ASSERT_TRUE(GxWriteVariableDump(u"save/vardump.txt", GxVariableDumpKind::Worker, 1709618828));
    // The whole file is compared, byte-order mark and line ends included. $g is in game-wide scope
    // and shows up in the worker's dump; $p is permanent and shows up in the interpreter's dump
    // below.
    const std::string expected = GxTestUtf16LeWithMark(
        "2024/03/05 06:07:08\r\n----Worker:MAIN_WORKER\r\nScope:GLOBAL_INGAME\r\n$g=1(Int)\r\n"
        "------Script:story.txt\r\n------ExecStack:0\r\n");
    EXPECT_EQ(m_Game.ReadFile("save/vardump.txt"), expected);
    EXPECT_TRUE(m_Log.HasDebug(u"save/vardump.txtに通常変数をダンプしました"));

    ASSERT_TRUE(GxWriteVariableDump(u"save/vardump_extern.txt", GxVariableDumpKind::Extern, 1709618828));
    EXPECT_EQ(m_Game.ReadFile("save/vardump_extern.txt"),
              GxTestUtf16LeWithMark(
                  "2024/03/05 06:07:08\r\n--KivInstance:\r\nScope:EXTERN_PERMAN\r\n$p=7(Int)\r\n"));
    EXPECT_TRUE(m_Log.HasDebug(u"save/vardump_extern.txtに永続&広域変数をダンプしました"));

    // A folder that is not there: nothing written, nothing logged.
    const size_t lines = m_Log.Lines().size();
    // The line count is compared instead of searching for a message, so any log output at all on
    // this failure would be noticed.
    EXPECT_FALSE(GxWriteVariableDump(u"missing/vardump.txt", GxVariableDumpKind::Worker, 0));
    EXPECT_EQ(m_Log.Lines().size(), lines);
}

TEST_F(DeveloperKeysTest, ShiftF1AndF2WriteIntoTheSaveFolderAndOverwrite) {
    Key(1);
    Key(1);
    Key(2);
    EXPECT_EQ(m_Game.ReadFile("save/vardump.txt").substr(0, 2), "\xFF\xFE");
    const GxWString text = m_Game.ReadUtf16Text("save/vardump.txt");
    // The first and last positions of the heading agree only when it occurs once; a file that was
    // appended to would hold it twice.
    EXPECT_EQ(text.find(u"----Worker:"), text.rfind(u"----Worker:")) << "the second dump replaced the first";
    // "YYYY/MM/DD hh:mm:ss" is 10 + 1 + 8 = 19 characters, so the line feed stands at index 19
    // when neither the mark nor the carriage return is in the text read back.
    EXPECT_EQ(text.find(u'\n'), 19u) << "the time line comes first";
    EXPECT_NE(m_Game.ReadUtf16Text("save/vardump_extern.txt").find(u"\n--KivInstance:\n"), GxWString::npos);
}

TEST_F(DeveloperKeysTest, TheEditorLineIsAtLeastOneAndOneMoreAfterAnError) {
    struct Case {
        int32_t line;
        bool error;
        int32_t opened;
    };
    // Covers an unset line (-1 and 0), the lowest valid line and an ordinary one, then the error
    // step on top of both a raised and an ordinary line: 0 becomes 1 and then 2, 7 becomes 8.
    for (const Case& c : {Case{-1, false, 1}, Case{0, false, 1}, Case{1, false, 1}, Case{7, false, 7},
                          Case{0, true, 2}, Case{7, true, 8}}) {
        EXPECT_EQ(GxDeveloperEditorLine(c.line, c.error), c.opened) << c.line << " " << c.error;
    }
}

TEST_F(DeveloperKeysTest, ShiftF11OpensTheRunningScriptAtItsLine) {
    const std::string path = Full("scripts/story.txt");
    Key(11);
    EXPECT_EQ(m_Launcher.Take(), (std::vector<std::vector<std::string>>{{"gedit", "+2", path}}));

    // With the error flag set the line to open is 2 + 1 = 3, and "%line_z" writes it counted from
    // zero, hence the "2" expected below. The quoted program path contains a space and must still
    // arrive as one argument.
    GxGetKivSystem().GetKiv()->SetErrorFlag();
    m_World.config->m_TextEditorCommand = u"\"/opt/my ed/ed\" -l %line_z %file_d";
    Key(11);
    EXPECT_EQ(m_Launcher.Take(), (std::vector<std::vector<std::string>>{{"/opt/my ed/ed", "-l", "2", path}}));

    // With its stacks cleared the worker has no script name, so the key ends before anything is
    // launched.
    Worker().ClearStacks();
    Key(11);
    EXPECT_TRUE(m_Launcher.Take().empty()) << "no script runs";
}

TEST_F(DeveloperKeysTest, ShiftF10ShowsTheScriptOnlyOverTheNovelScene) {
    Key(10);
    const std::string folder = Full("scripts/story.txt");
    // The expected argument is the folder that holds the script, with its trailing slash, not the
    // script file.
    EXPECT_EQ(m_Launcher.Take(),
              (std::vector<std::vector<std::string>>{{"xdg-open", folder.substr(0, folder.rfind('/') + 1)}}));

    // The script is still running here; the changed scene alone must stop the key.
    m_World.MakeCurrent(0, new GxSeqBase(m_World.root, u"SeqTitle"));
    Key(10);
    EXPECT_TRUE(m_Launcher.Take().empty());
}

TEST_F(DeveloperKeysTest, ShiftF6ShowsTheRecordedVoiceOnlyOverTheNovelScene) {
    // The conditions are added one at a time: first no game data, then data with an empty voice
    // name, then a name on track 0. Only the last may launch anything.
    Key(6);
    EXPECT_TRUE(m_Launcher.Take().empty()) << "no game data";
    m_World.core.SetUserData(std::make_unique<GxUserData>(m_World.core));
    Key(6);
    EXPECT_TRUE(m_Launcher.Take().empty()) << "no voice recorded";
    m_World.core.GetUserData()->m_VoiceTracks[0].m_FileName = u"voice/a01.ogg";
    Key(6);
    const std::string voice = Full("voice/a01.ogg");
    EXPECT_EQ(m_Launcher.Take(),
              (std::vector<std::vector<std::string>>{{"xdg-open", voice.substr(0, voice.rfind('/') + 1)}}));

    m_World.MakeCurrent(0, new GxSeqBase(m_World.root, u"SeqTitle"));
    Key(6);
    EXPECT_TRUE(m_Launcher.Take().empty());
}

TEST_F(DeveloperKeysTest, SwitchKeysFlipTheirSettingAndTheOthersDoNothing) {
    Key(5);
    EXPECT_TRUE(m_World.config->m_DebugConsoleFlag);
    Key(9);
    EXPECT_TRUE(m_World.config->m_OutlineSwitch);
    // The second press shows that the keys toggle; code that merely switched the settings on would
    // pass the first half.
    Key(5);
    Key(9);
    EXPECT_FALSE(m_World.config->m_DebugConsoleFlag);
    EXPECT_FALSE(m_World.config->m_OutlineSwitch);

    Key(3);
    EXPECT_TRUE(m_Log.HasDebug(u"dump start"));

    const size_t lines = m_Log.Lines().size();
    // F7 and F8 lie inside the handled range but have no action, while F12 and 'A' lie outside it.
    // The checks below look for side effects in the log, the launcher, the timer and a setting.
    for (const uint32_t key : {F(7), F(8), F(12), uint32_t{'A'}}) GxRunDeveloperKey(m_World.core, key);
    EXPECT_EQ(m_Log.Lines().size(), lines);
    EXPECT_TRUE(m_Launcher.Take().empty());
    EXPECT_EQ(m_World.core.GetFrameTimer().GetTargetRate(), 60);
    EXPECT_FALSE(m_World.config->m_DebugConsoleFlag);
}

}  // namespace
