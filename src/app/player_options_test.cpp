#include "app/player_options.h"

#include <gtest/gtest.h>

#include "foundation/path_util.h"

namespace {

TEST(GxPlayerOptionsTest, DeveloperOptionsAndTheGamesOwnSwitches) {
    struct Case {
        std::vector<std::string> args;
        std::string game;
        int32_t frames;
        bool screenshot;
        GxWString commandLine;
        bool help;
        bool benchReport;
        GxWString startLabel;
    };
    const Case kAccepted[] = {
        {{}, "", 0, false, u"", false, false, u""},
        {{"--game", "demo"}, "demo", 0, false, u"", false, false, u""},
        {{"--game", "demo", "--frames", "60", "--screenshot", "shot.png"},
         "demo",
         60,
         true,
         u"",
         false,
         false,
         u""},
        {{"/RESETCONF", "--frames", "1", "/NOMOVIE"},
         "",
         1,
         false,
         u"/RESETCONF /NOMOVIE",
         false,
         false,
         u""},
        {{"--help"}, "", 0, false, u"", true, false, u""},
        {{"--bench-report", "/NOMOVIE"}, "", 0, false, u"/NOMOVIE", false, true, u""},
        {{"--start-label", "bench", "--game", "g"}, "g", 0, false, u"", false, false, u"bench"},
    };
    for (const Case& c : kAccepted) {
        GxPlayerOptions options;
        std::string error;
        const std::string what = c.args.empty() ? "(none)" : c.args.front() + " ...";
        ASSERT_TRUE(GxParsePlayerOptions(c.args, &options, &error)) << what << ": " << error;
        EXPECT_EQ(options.m_GameFolder, c.game) << what;
        EXPECT_EQ(options.m_Frames, c.frames) << what;
        EXPECT_EQ(!options.m_Screenshot.empty(), c.screenshot) << what;
        EXPECT_EQ(options.m_CommandLine, c.commandLine) << what;
        EXPECT_EQ(options.m_Help, c.help) << what;
        EXPECT_EQ(options.m_BenchReport, c.benchReport) << what;
        EXPECT_EQ(options.m_StartLabel, c.startLabel) << what;
    }
    const std::vector<std::string> kRefused[] = {
        {"--start-label"},    // a label is missing
        {"--game"},           // a value is missing
        {"--frames", "0"},    // at least one frame
        {"--frames", "12x"},  // a whole number
        {"--frames", "-3"},
        {"--frames", "99999999999"},  // beyond the range
        {"--screenshot", "a.png"},    // only with --frames
        {"--fullscreen"},             // not an option of ours
    };
    for (const std::vector<std::string>& args : kRefused) {
        GxPlayerOptions options;
        std::string error;
        EXPECT_FALSE(GxParsePlayerOptions(args, &options, &error)) << args.front();
        EXPECT_FALSE(error.empty()) << args.front();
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
