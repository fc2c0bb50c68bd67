/*
 * Builds a small home and system tree in a temporary folder, points the environment at it, and
 * checks which command line the lookup picks. The first test adds files step by step, each taking
 * precedence over the ones before, so the order of its writes matters.
 */
#include "platform/sys/desktop_apps.h"

#include <gtest/gtest.h>

#include "support/platform/scoped_env.h"
#include "support/platform/temp_folder.h"

namespace {

// A home folder of its own and system folders of its own, nothing else.
class DesktopAppsTest : public ::testing::Test {
protected:
    std::string Under(const std::string& relative) const { return (m_Dir.Native() / relative).string(); }

    // Declared first because the initialisers below call Under, which needs the folder; members
    // are built in order of declaration.
    GxTestTempFolder m_Dir;
    GxScopedEnv m_Home{"HOME", Under("home").c_str()};
    // The tests write below home/.config and home/.local/share, the fallbacks that apply while
    // these two variables name no folder.
    GxScopedEnv m_ConfigHome{"XDG_CONFIG_HOME", nullptr};
    GxScopedEnv m_DataHome{"XDG_DATA_HOME", nullptr};
    GxScopedEnv m_ConfigDirs{"XDG_CONFIG_DIRS", Under("etc").c_str()};
    GxScopedEnv m_DataDirs{"XDG_DATA_DIRS", Under("usr").c_str()};
    GxScopedEnv m_Desktop{"XDG_CURRENT_DESKTOP", "Test:Other"};
};

TEST_F(DesktopAppsTest, TheFirstInstalledEntryOfTheListWithMostPrecedenceWins) {
    // Starts with the list of least precedence, so that each later file can be seen to win over
    // it.
    m_Dir.WriteFile("usr/applications/defaults.list", "[Default Applications]\ntext/plain=sys.desktop\n");
    m_Dir.WriteFile("usr/applications/sys.desktop", "[Desktop Entry]\nExec=sysedit %F\n");
    EXPECT_EQ(GxSysGetDefaultApplicationCommand("text/plain"), u"sysedit %F");

    // The user's list comes first; a named entry that is not installed is passed over.
    m_Dir.WriteFile(
        "home/.config/mimeapps.list",
        "# mine\n[Added Associations]\ntext/plain=other.desktop\n"
        "[Default Applications]\ntext/html=web.desktop\n text/plain = gone.desktop;mine.desktop;\n");
    // The Exec of the action group comes first in the file and must be skipped; the "\s" in the
    // right one must come out as a space.
    m_Dir.WriteFile("home/.local/share/applications/mine.desktop",
                    "[Desktop Action new]\nExec=wrong\n[Desktop Entry]\nName=Mine\n"
                    "Exec=\"/opt/My\\sEditor/ed\" --new %U\n");
    EXPECT_EQ(GxSysGetDefaultApplicationCommand("text/plain"), u"\"/opt/My Editor/ed\" --new %U");

    // The desktop's own list comes before the plain one.
    m_Dir.WriteFile("home/.config/test-mimeapps.list", "[Default Applications]\ntext/plain=sys.desktop\n");
    // "Test" is the first desktop in the variable and is lowered to "test" for the file name.
    EXPECT_EQ(GxSysGetDefaultApplicationCommand("text/plain"), u"sysedit %F");
}

TEST_F(DesktopAppsTest, NothingNamedOrInstalledGivesEmpty) {
    EXPECT_EQ(GxSysGetDefaultApplicationCommand("text/plain"), u"");
    // The first name contains a slash and is refused as a path; the second has no entry file.
    // Neither gives a command.
    m_Dir.WriteFile("etc/mimeapps.list",
                    "[Default Applications]\ntext/plain=../../escape.desktop;missing.desktop\n");
    m_Dir.WriteFile("escape.desktop", "[Desktop Entry]\nExec=escaped\n");
    EXPECT_EQ(GxSysGetDefaultApplicationCommand("text/plain"), u"");
    EXPECT_EQ(GxSysGetDefaultApplicationCommand(""), u"");
}

}  // namespace
