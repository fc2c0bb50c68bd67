#include "app/player_options.h"

#include <gtest/gtest.h>

#include "foundation/path_util.h"

namespace {

TEST(GxPlayerOptionsTest, DeveloperOptionsAndTheGamesOwnSwitches) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string game;
        int32_t frames;
        bool screenshot;
        GxWString commandLine;
        bool help;
        bool benchReport = false;
        GxWString startLabel;
    };
    const Case kCases[] = {
        {{}, true, "", 0, false, u"", false},
        {{"--game", "demo"}, true, "demo", 0, false, u"", false},
        {{"--game", "demo", "--frames", "60", "--screenshot", "shot.png"},
         true,
         "demo",
         60,
         true,
         u"",
         false},
        {{"/RESETCONF", "--frames", "1", "/NOMOVIE"}, true, "", 1, false, u"/RESETCONF /NOMOVIE", false},
        {{"--help"}, true, "", 0, false, u"", true},
        {{"--bench-report", "/NOMOVIE"}, true, "", 0, false, u"/NOMOVIE", false, true},
        {{"--start-label", "bench", "--game", "g"}, true, "g", 0, false, u"", false, false, u"bench"},
        {{"--start-label"}, false},    // a label is missing
        {{"--game"}, false},           // a value is missing
        {{"--frames", "0"}, false},    // at least one frame
        {{"--frames", "12x"}, false},  // a whole number
        {{"--frames", "-3"}, false},
        {{"--frames", "99999999999"}, false},  // beyond the range
        {{"--screenshot", "a.png"}, false},    // only with --frames
        {{"--fullscreen"}, false},             // not an option of ours
    };
    for (const Case& c : kCases) {
        GxPlayerOptions options;
        std::string error;
        const std::string what = c.args.empty() ? "(none)" : c.args.front() + " ...";
        ASSERT_EQ(GxParsePlayerOptions(c.args, &options, &error), c.ok) << what << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << what;
            continue;
        }
        EXPECT_EQ(options.m_GameFolder, c.game) << what;
        EXPECT_EQ(options.m_Frames, c.frames) << what;
        EXPECT_EQ(!options.m_Screenshot.empty(), c.screenshot) << what;
        EXPECT_EQ(options.m_CommandLine, c.commandLine) << what;
        EXPECT_EQ(options.m_Help, c.help) << what;
        EXPECT_EQ(options.m_BenchReport, c.benchReport) << what;
        EXPECT_EQ(options.m_StartLabel, c.startLabel) << what;
    }
}

TEST(GxPlayerOptionsTest, TheScreenshotPathIsTakenFromWhereTheProgramStarted) {
    GxPlayerOptions options;
    std::string error;
    ASSERT_TRUE(GxParsePlayerOptions({"--frames", "2", "--screenshot", "out/shot.png"}, &options, &error));
    // Absolute before the game folder becomes the working folder.
    EXPECT_EQ(options.m_Screenshot, GxGetFullPath(u"out/shot.png"));
    EXPECT_EQ(options.m_Screenshot.front(), u'/');
}

}  // namespace
