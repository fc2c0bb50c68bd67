/*
 * Tests the building of editor arguments and commands first, comparing texts and lists without
 * starting anything, and then the functions that start programs. For the second part the fixture
 * ShellAccessTest switches on developer mode, puts a folder of fake programs at the front of PATH
 * and installs WaitingLauncher. A test makes its call, and ArgsOf then waits for the started
 * programs before it reads the arguments that a fake one received. An empty list from ArgsOf is
 * taken to mean that the program was not started.
 */
#include "scenes/shell/shell_access.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "core/core.h"
#include "core/system_config.h"
#include "foundation/file_handle.h"
#include "foundation/text_convert.h"
#include "platform/sys/process.h"
#include "platform/sys/text_file.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/pack_writer.h"
#include "support/platform/fake_program.h"
#include "support/platform/scoped_env.h"
#include "support/platform/temp_folder.h"

namespace {

GxWString Wide(const std::string& utf8) {
    return GxUtf8ToWide(utf8);
}

std::vector<std::string> Utf8(const std::vector<GxWString>& args) {
    std::vector<std::string> out;
    for (const GxWString& arg : args) out.push_back(GxWideToUtf8(arg));
    return out;
}

TEST(EditorArgumentsTest, EachKnownEditorGetsItsRowAndAnyOtherTheQuotedPath) {
    struct Case {
        const char16_t* editor;
        const char16_t* arguments;
    };
    const Case cases[] = {
        {u"hidemaru.exe", u"\"C:/s/a.txt\" /jx12,3"},
        {u"sakura.exe", u"-Y=12 -X=3 -- \"C:/s/a.txt\""},
        {u"emeditor.exe", u"/l 12 \"C:/s/a.txt\""},
        {u"terapad.exe", u"/jl=12 \"C:/s/a.txt\""},
        {u"apsaly.exe", u"/j12 /c3 /d \"C:/s/a.txt\""},
        {u"k2editor.exe", u"\"C:/s/a.txt\" /j12"},
        {u"wzeditor.exe", u"/j12 \"C:/s/a.txt\""},
        {u"gvim.exe", u"--remote-tab-silent +12 \"C:/s/a.txt\""},
        {u"gpad.exe", u"\"C:/s/a.txt\" -Y=12"},
        {u"NOTEPAD++.EXE", u"\"C:/s/a.txt\" -n12"},
        {u"xyzzy.exe", u"\"C:/s/a.txt\" -go 12"},
        {u"Mery.exe", u"/l 12 \"C:/s/a.txt\""},
        {u"vim", u"+12 \"C:/s/a.txt\""},
        {u"code", u"--goto \"C:/s/a.txt:12\""},
        {u"notepad.exe", u"\"C:/s/a.txt\""},
        {u"c:/tools/vim", u"\"C:/s/a.txt\""},  // a name with a folder is not a row
        {u"", u"\"C:/s/a.txt\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GxEditorLineArguments(12, 3, c.editor, u"C:/s/a.txt"), c.arguments)
            << GxWideToUtf8(c.editor);
}

TEST(EditorArgumentsTest, TheListKeepsAnOddPathAsOneArgument) {
    // Holds spaces, an apostrophe and double quotes, which must all come through unchanged and
    // without added quotes.
    const GxWString path = u"/home/a b/it's \"here\".txt";
    EXPECT_EQ(Utf8(GxEditorLineArgumentList(7, 0, u"Sakura.exe", path)),
              (std::vector<std::string>{"-Y=7", "-X=0", "--", GxWideToUtf8(path)}));
    // The number belongs to the path's own argument here, so the list has two elements and not
    // three.
    EXPECT_EQ(Utf8(GxEditorLineArgumentList(7, 0, u"code", path)),
              (std::vector<std::string>{"--goto", GxWideToUtf8(path) + ":7"}));
    EXPECT_EQ(Utf8(GxEditorLineArgumentList(7, 0, u"other", path)),
              (std::vector<std::string>{GxWideToUtf8(path)}));
}

TEST(EditorArgumentsTest, TemplatesExpandLongerPlaceholdersFirstAndNeverRereadWhatTheyInsert) {
    struct Case {
        int32_t line;
        const char16_t* templ;
        const char16_t* path;
        const char16_t* expanded;
    };
    const Case cases[] = {
        {9, u"ed %file_d -n%line", u"C:/a b.txt", u"ed \"C:/a b.txt\" -n9"},
        {9, u"ed %file:%line:%pos", u"/s/a.txt", u"ed /s/a.txt:9:0"},
        {9, u"ed -l %line_z %file", u"/s/a.txt", u"ed -l 8 /s/a.txt"},
        {1, u"%line_z", u"", u"0"},
        {0, u"%line_z", u"", u"0"},
        {-4, u"%line_z/%line", u"", u"0/-4"},
        {5, u"%line%line_z%file_d%file", u"p", u"54\"p\"p"},
        // A path holding placeholder text comes out as it is.
        {5, u"ed %file", u"/s/%line %pos %file_d.txt", u"ed /s/%line %pos %file_d.txt"},
        {5, u"no placeholders %", u"p", u"no placeholders %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GxExpandEditorCommand(c.line, 0, c.templ, c.path), c.expanded) << GxWideToUtf8(c.templ);
}

TEST(EditorArgumentsTest, TemplateArgumentsAreSplitBeforeThePathGoesIn) {
    // The space and quotes would break the argument if the split came after the path went in, and
    // %line would turn into 12 if inserted text were read again.
    const GxWString path = u"/home/a b/\"q\" %line.txt";
    // The template's own quotes vanish in the split, so "%pos" arrives as a bare 0, and %file_d
    // adds none in this form.
    EXPECT_EQ(Utf8(GxExpandEditorCommandArguments(
                  12, 0, u"\"/opt/my ed/ed\" --line=%line %file_d -c \"%pos\"", path)),
              (std::vector<std::string>{"/opt/my ed/ed", "--line=12", GxWideToUtf8(path), "-c", "0"}));
    EXPECT_EQ(Utf8(GxExpandEditorCommandArguments(3, 0, u"code --goto %file:%line", path)),
              (std::vector<std::string>{"code", "--goto", GxWideToUtf8(path) + ":3"}));
    // Blanks alone give no arguments at all, not one empty argument.
    EXPECT_TRUE(GxExpandEditorCommandArguments(3, 0, u"  ", path).empty());
}

TEST(EditorArgumentsTest, AnAssociationCommandGivesItsProgram) {
    GxScopedEnv root("GX_TEST_ROOT", "/opt/apps");
    struct Case {
        const char16_t* command;
        const char16_t* program;
    };
    // What follows the program, such as %1, %U or --new, is dropped. The line break at the end of
    // the notepad row is cut as a blank, and the empty quotes in the last row give no program even
    // though x follows.
    const Case cases[] = {
        {u"\"C:\\Program Files\\Ed\\ed.exe\" \"%1\"", u"C:\\Program Files\\Ed\\ed.exe"},
        {u" \t C:\\Windows\\notepad.exe %1\r\n", u"C:\\Windows\\notepad.exe"},
        {u"gedit %U", u"gedit"},
        {u"%GX_TEST_ROOT%/ed/bin/ed --new", u"/opt/apps/ed/bin/ed"},
        {u"\"%GX_TEST_ROOT%/my ed\" %F", u"/opt/apps/my ed"},
        {u"\"unclosed quote", u"unclosed quote"},
        {u"plain", u"plain"},
        {u"   ", u""},
        {u"\"\" x", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GxParseEditorCommand(c.command), c.program) << GxWideToUtf8(c.command);
}

TEST(EditorArgumentsTest, TheEditorIsVisualThenEditorThenTheDesktopDefault) {
    GxTestTempFolder dir;
    // The four XDG variables lead into the temporary folder, so the default application set on the
    // machine that runs the test has no say.
    GxScopedEnv dataHome("XDG_DATA_HOME", dir.Native().c_str());
    GxScopedEnv configHome("XDG_CONFIG_HOME", dir.Native().c_str());
    GxScopedEnv dataDirs("XDG_DATA_DIRS", (dir.Native() / "none").c_str());
    GxScopedEnv configDirs("XDG_CONFIG_DIRS", (dir.Native() / "none").c_str());
    // This entry names ed.desktop for plain text, and the Exec line of that file, written next,
    // names the program. Both are found because the config and data homes are the same folder.
    dir.WriteFile("mimeapps.list", "[Default Applications]\ntext/plain=ed.desktop\n");
    dir.WriteFile("applications/ed.desktop", "[Desktop Entry]\nExec=\"/opt/desk ed/ed\" %U\n");

    // The option -f must not show up in the result, which is the program alone.
    GxScopedEnv visual("VISUAL", "/usr/bin/gvim -f");
    GxScopedEnv editor("EDITOR", "nano");
    EXPECT_EQ(GxGetTextFileEditor(), u"/usr/bin/gvim");
    {
        // Set but blank: it yields no program, so $EDITOR decides.
        GxScopedEnv noVisual("VISUAL", "  ");
        EXPECT_EQ(GxGetTextFileEditor(), u"nano");
        // With $VISUAL still blank and $EDITOR gone, the desktop entry is the last source. Its
        // quoted path keeps the space, and %U is dropped.
        GxScopedEnv noEditor("EDITOR", nullptr);
        EXPECT_EQ(GxGetTextFileEditor(), u"/opt/desk ed/ed");
    }
}

// Starts programs as the system does and keeps their handles, so a test can
// wait until they have ended.
class WaitingLauncher : public GxShellLauncherBase {
public:
    // Installs itself on construction and keeps the launcher it replaced, so that the destructor
    // can put it back.
    WaitingLauncher() : m_Previous(GxSetShellLauncher(this)) {}
    ~WaitingLauncher() override {
        // Waiting comes first, while the handles still exist. The shared pointer is then set back
        // so that it does not refer to a destroyed object.
        WaitAll();
        GxSetShellLauncher(m_Previous);
    }
    bool Start(const std::vector<GxWString>& argv) override {
        // The entry is made before the start because GxSysStartProcess fills it in place. A failed
        // start leaves its entry behind, and WaitAll goes over that one too.
        m_Started.emplace_back();
        return GxSysStartProcess(argv, &m_Started.back());
    }
    void WaitAll() {
        for (const GxSysStartedProcess& process : m_Started) process.WaitForExit();
        // Emptied so that a later call waits only for programs started since; ArgsOf, TearDown and
        // the destructor all call this.
        m_Started.clear();
    }

private:
    // A deque grows at its end without moving the entries it already holds.
    std::deque<GxSysStartedProcess> m_Started;
    GxShellLauncherBase* m_Previous;
};

// Developer mode in a core of its own; fake programs, among them the
// desktop's opener, in a folder whose name holds a space and a quote, first in PATH.
class ShellAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell functions read the flag through the GxCore instance, so this core must be
        // installed with the flag set before a test body runs.
        m_Core.CreateSystemConfig()->m_DebugModeFlag = true;
        GxCore::SetInstance(&m_Core);
        GxTestWriteFakeProgram(m_Bin / "xdg-open", 0);
        GxTestWriteFakeProgram(m_Bin / "gedit", 0);
        // No row of the editor table has this name, so as an editor it gets the path alone.
        GxTestWriteFakeProgram(m_Bin / "tool", 0);
    }
    // Runs before the fixture's members are destroyed, so the programs end while their folders are
    // still there. The instance is cleared because it points at m_Core, which goes away with the
    // fixture.
    void TearDown() override {
        m_Launcher.WaitAll();
        GxCore::SetInstance(nullptr);
    }
    std::vector<std::string> ArgsOf(const char* program) {
        // A start does not wait, so without this the arguments could be read before the program
        // has written them.
        m_Launcher.WaitAll();
        return GxTestFakeProgramArgs(m_Bin / program);
    }
    std::string Native(const GxWString& path) const { return GxWideToUtf8(path); }

    GxCore m_Core;
    GxTestGameFolder m_Game;
    GxTestTempFolder m_Dir;
    // Members are built in the order of their declaration: m_Dir must stand above this one, and
    // m_Path, which uses it, below.
    const std::filesystem::path m_Bin = m_Dir.Native() / "fake bin's";
    // With the fake folder in front, an xdg-open or gedit installed in the system folders is not
    // the one that starts.
    GxScopedEnv m_Path{"PATH", (m_Bin.string() + ":/usr/bin:/bin").c_str()};
    // Unset because $VISUAL is asked before $EDITOR, and a value from the surrounding environment
    // would win.
    GxScopedEnv m_Visual{"VISUAL", nullptr};
    GxScopedEnv m_Editor{"EDITOR", "gedit --new-window"};
    // Declared last and so destroyed first: it waits for its programs and puts back the former
    // launcher while PATH and the folders still stand.
    WaitingLauncher m_Launcher;
};

TEST_F(ShellAccessTest, TheEditorOpensADiskFileAtItsLine) {
    m_Game.Write("scripts/Story Start.txt", "text");
    ASSERT_TRUE(GxOpenTextFileAtLine(12, 0, u"scripts/story start.txt"));
    // The path as it is spelt on disk, one argument.
    EXPECT_EQ(ArgsOf("gedit"), (std::vector<std::string>{"+12", "scripts/Story Start.txt"}));

    // A full path to the editor, with its odd folder name, through $VISUAL.
    GxScopedEnv visual("VISUAL", ("\"" + (m_Bin / "tool").string() + "\" -w").c_str());
    ASSERT_TRUE(GxOpenTextFileAtLine(3, 0, u"scripts/Story Start.txt"));
    EXPECT_EQ(ArgsOf("tool"), (std::vector<std::string>{"scripts/Story Start.txt"}));
}

TEST_F(ShellAccessTest, WithoutAnEditorTheDesktopOpensTheFile) {
    // $VISUAL is already unset by the fixture, and the XDG folders below hold no default
    // application, so no editor is found.
    GxScopedEnv noEditor("EDITOR", nullptr);
    GxScopedEnv dataHome("XDG_DATA_HOME", m_Dir.Native().c_str());
    GxScopedEnv configHome("XDG_CONFIG_HOME", m_Dir.Native().c_str());
    GxScopedEnv dataDirs("XDG_DATA_DIRS", (m_Dir.Native() / "none").c_str());
    GxScopedEnv configDirs("XDG_CONFIG_DIRS", (m_Dir.Native() / "none").c_str());
    m_Game.Write("a.txt", "text");
    ASSERT_TRUE(GxOpenTextFileAtLine(1, 0, u"a.txt"));
    EXPECT_EQ(ArgsOf("xdg-open"), (std::vector<std::string>{"a.txt"}));
}

TEST_F(ShellAccessTest, AFileOnlyInAPackOrMissingIsNotOpened) {
    m_Game.Write("data.gxp", GxTestPackWriter().Add(u"scripts/packed.txt", "text").Build());
    ASSERT_TRUE(GxMountPackFile(u"data.gxp"));
    ASSERT_TRUE(GxFileExists(u"scripts/packed.txt")) << "the file layer finds it in the pack";
    // The file inside makes folder.txt a folder, so the path exists on disk and must still be
    // refused as no plain file.
    m_Game.Write("scripts/folder.txt/inner", "");
    EXPECT_FALSE(GxOpenTextFileAtLine(1, 0, u"scripts/packed.txt"));
    EXPECT_FALSE(GxOpenTextFileAtLine(1, 0, u"scripts/missing.txt"));
    EXPECT_FALSE(GxOpenTextFileAtLine(1, 0, u"scripts/folder.txt"));
    EXPECT_FALSE(GxOpenTextFileAtLine(1, 0, u""));
    // The false results alone would not show that no editor was started.
    EXPECT_TRUE(ArgsOf("gedit").empty());
}

TEST_F(ShellAccessTest, ACommandLineStartsItsProgramWithEachArgumentWhole) {
    const std::string tool = (m_Bin / "tool").string();
    // The backslash before a quote makes it a literal one, so c\"d arrives as c"d. The bare space
    // in $(touch x) splits it into two arguments, and the semicolon is an ordinary one.
    ASSERT_TRUE(GxRunCommandLine(u"\"" + Wide(tool) + u"\" \"a b\" c\\\"d ; $(touch x) \"q \\\"r\\\"\""));
    EXPECT_EQ(ArgsOf("tool"), (std::vector<std::string>{"a b", "c\"d", ";", "$(touch", "x)", "q \"r\""}));
    EXPECT_FALSE(std::filesystem::exists("x")) << "no shell read it";

    // A list is passed on without a split, so spaces and quotes need no escapes.
    ASSERT_TRUE(GxRunCommandArguments({Wide(tool), u"it's \"one\" arg"}));
    EXPECT_EQ(ArgsOf("tool"), (std::vector<std::string>{"it's \"one\" arg"}));

    // Splits into no arguments, so Launch refuses it; the line below has a program name and fails
    // only at the start itself.
    EXPECT_FALSE(GxRunCommandLine(u""));
    EXPECT_FALSE(GxRunCommandLine(u"\"" + m_Dir.Join(u"no such program") + u"\""));
}

TEST_F(ShellAccessTest, TheDesktopOpensTargetsAndAFilesFolder) {
    ASSERT_TRUE(GxShellOpen(u"/tmp/some \"odd\" folder"));
    EXPECT_EQ(ArgsOf("xdg-open"), (std::vector<std::string>{"/tmp/some \"odd\" folder"}));
    EXPECT_FALSE(GxShellOpen(u""));

    m_Game.Write("voices/v 01.ogg", "");
    ASSERT_TRUE(GxShowInExplorer(u"voices/v 01.ogg"));
    const std::string folder = Native(GxSysGetFullPath(u"voices/v 01.ogg"));
    // The expected folder keeps its closing slash, as GxShowInExplorer cuts just behind the last
    // one.
    EXPECT_EQ(ArgsOf("xdg-open"), (std::vector<std::string>{folder.substr(0, folder.rfind('/') + 1)}));
}

TEST_F(ShellAccessTest, OnlyDeveloperModeReachesTheShellButWebPagesDo) {
    // Changes the config of the installed core, so the calls below see developer mode switched
    // off.
    m_Core.GetSystemConfig()->m_DebugModeFlag = false;
    m_Game.Write("a.txt", "text");
    EXPECT_FALSE(GxOpenTextFileAtLine(1, 0, u"a.txt"));
    EXPECT_FALSE(GxRunCommandLine(u"tool x"));
    EXPECT_FALSE(GxShellOpen(u"a.txt"));
    EXPECT_FALSE(GxShowInExplorer(u"a.txt"));
    EXPECT_TRUE(ArgsOf("gedit").empty());
    EXPECT_TRUE(ArgsOf("tool").empty());
    EXPECT_TRUE(ArgsOf("xdg-open").empty());

    // The scheme is compared without regard to case, but the address is handed over as given,
    // capitals and space included, as one argument.
    ASSERT_TRUE(GxOpenWebAddress(u"HTTPS://example.org/a?b=c d"));
    EXPECT_EQ(ArgsOf("xdg-open"), (std::vector<std::string>{"HTTPS://example.org/a?b=c d"}));
    // Most of these fail at the prefix, among them a leading space and the single slash of
    // http:/x. The last has a right prefix and is refused for its line break.
    for (const char16_t* refused :
         {u"", u"ftp://example.org", u"file:///etc/passwd", u" http://example.org", u"javascript:alert(1)",
          u"/usr/bin/tool", u"--help", u"http:/x", u"http://example.org/\nx"}) {
        EXPECT_FALSE(GxOpenWebAddress(refused)) << GxWideToUtf8(refused);
    }
    m_Core.GetSystemConfig()->m_DebugModeFlag = true;
    EXPECT_FALSE(GxOpenWebAddress(u"file:///etc/passwd")) << "developer mode does not widen it";
}

}  // namespace
