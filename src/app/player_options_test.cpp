/*
 * Checks GxParsePlayerOptions from the outside: argument lists go in, and the filled options or
 * the refusal are compared with what is expected. Most tests walk a table of accepted rows and a
 * list of refused ones, with a fresh GxPlayerOptions and error string for each row so that nothing
 * carries over. Accepted rows use ASSERT_TRUE on the call, because the fields mean nothing after a
 * failed parse; the field checks use EXPECT, so one run can show several mismatches. The tests
 * also run the dungeon, duel and seed parsers that the option parser calls.
 */
#include "app/player_options.h"

#include <gtest/gtest.h>

#include <optional>

#include "foundation/path_util.h"

namespace {

// Covers the plain options and the switches passed on to the engine. The row with "/RESETCONF" and
// "/NOMOVIE" around "--frames 1" shows that switches are collected from both sides of an option
// and that the 1 does not leak into the command line.
TEST(GxPlayerOptionsTest, DeveloperOptionsAndTheGamesOwnSwitches) {
    // Screenshot is only a flag here, because the stored path is absolute and depends on the
    // folder the test runs in.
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
        // The first row has no arguments, and front() on an empty vector is undefined, so that row
        // gets a fixed name.
        const std::string what = c.args.empty() ? "(none)" : c.args.front() + " ...";
        // A failure here ends the whole test, so later rows are not tried.
        ASSERT_TRUE(GxParsePlayerOptions(c.args, &options, &error)) << what << ": " << error;
        EXPECT_EQ(options.m_GameFolder, c.game) << what;
        EXPECT_EQ(options.m_Frames, c.frames) << what;
        EXPECT_EQ(!options.m_Screenshot.empty(), c.screenshot) << what;
        EXPECT_EQ(options.m_CommandLine, c.commandLine) << what;
        EXPECT_EQ(options.m_Help, c.help) << what;
        EXPECT_EQ(options.m_BenchReport, c.benchReport) << what;
        EXPECT_EQ(options.m_StartLabel, c.startLabel) << what;
    }
    // Each row breaks one rule. "99999999999" does not fit in int32_t, and "--screenshot a.png" is
    // well formed by itself but fails in the check after the loop.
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
        // A refusal must also give a reason, since the caller has nothing else to show the user.
        EXPECT_FALSE(error.empty()) << args.front();
    }
}

TEST(GxPlayerOptionsTest, TheScreenshotPathIsTakenFromWhereTheProgramStarted) {
    GxPlayerOptions options;
    std::string error;
    ASSERT_TRUE(GxParsePlayerOptions({"--frames", "2", "--screenshot", "out/shot.png"}, &options, &error));
    // Absolute before the game folder becomes the working folder.
    EXPECT_EQ(options.m_Screenshot, GxGetFullPath(u"out/shot.png"));
    // The comparison above would also hold if GxGetFullPath handed the path back unchanged; the
    // leading slash shows that it is absolute.
    EXPECT_EQ(options.m_Screenshot.front(), u'/');
}

// The value has one, three or four parts: a stage, then X and Z together, then a direction.
TEST(GxPlayerOptionsTest, TheDungeonStartTakesAStageAndOptionallyABlockAndADirection) {
    struct Case {
        std::string value;
        bool hasBlock;
        int32_t x, z;
        bool hasDirection;
        int32_t direction;
    };
    // Parts left out keep their defaults: 0 for the block and -1 for the direction. The two flags
    // are what tell a given block 0,0 from none.
    const Case kAccepted[] = {
        {"cave", false, 0, 0, false, -1},
        {"cave,18,22", true, 18, 22, false, -1},
        {"cave,18,22,2", true, 18, 22, true, 2},
        {"cave,-1,40", true, -1, 40, false, -1},  // read; the stage refuses it at the start
    };
    for (const Case& c : kAccepted) {
        GxPlayerOptions options;
        std::string error;
        ASSERT_TRUE(GxParsePlayerOptions({"--start-dungeon", c.value}, &options, &error)) << c.value << error;
        const GxPlayerDungeonStart& start = options.m_StartDungeon;
        EXPECT_EQ(start.m_Stage, u"cave") << c.value;
        EXPECT_EQ(start.m_HasBlock, c.hasBlock) << c.value;
        EXPECT_EQ(start.m_X, c.x) << c.value;
        EXPECT_EQ(start.m_Z, c.z) << c.value;
        EXPECT_EQ(start.m_HasDirection, c.hasDirection) << c.value;
        EXPECT_EQ(start.m_Direction, c.direction) << c.value;
    }
    // In order: X without Z, a fifth part, an empty stage, a block that is not a number, trailing
    // text after a number, and an empty direction after the last comma.
    for (const char* value : {"cave,18", "cave,18,22,2,9", ",1,2", "cave,a,2", "cave,1,2x", "cave,1,2,"}) {
        GxPlayerOptions options;
        std::string error;
        EXPECT_FALSE(GxParsePlayerOptions({"--start-dungeon", value}, &options, &error)) << value;
        // The message must name the option, so the user can tell which argument was wrong.
        EXPECT_NE(error.find("--start-dungeon"), std::string::npos) << value;
    }
}

// The duel's seed shares a struct with the enemy and the deck, so parsing --start-battle must not
// reset a seed that came earlier.
TEST(GxPlayerOptionsTest, TheBattleStartTakesAnEnemyAndOptionallyADeckAndASeedInEitherOrder) {
    struct Case {
        std::vector<std::string> args;
        const char16_t* enemy;
        const char16_t* deck;
        uint32_t seed;
    };
    // The third row gives the seed first and expects 4294967295, the largest uint32_t, to survive.
    // Without any seed option the duel's seed is 1.
    const Case kAccepted[] = {
        {{"--start-battle", "Rival"}, u"Rival", u"", 1},
        {{"--start-battle", "Rival,FullDeck"}, u"Rival", u"FullDeck", 1},
        {{"--battle-seed", "4294967295", "--start-battle", "Rival"}, u"Rival", u"", 4294967295u},
        {{"--start-battle", "Rival", "--battle-seed", "0"}, u"Rival", u"", 0},
    };
    for (const Case& c : kAccepted) {
        GxPlayerOptions options;
        std::string error;
        ASSERT_TRUE(GxParsePlayerOptions(c.args, &options, &error)) << c.args[1] << error;
        EXPECT_EQ(options.m_StartBattle.m_Enemy, c.enemy) << c.args[1];
        EXPECT_EQ(options.m_StartBattle.m_Deck, c.deck) << c.args[1];
        EXPECT_EQ(options.m_StartBattle.m_Seed, c.seed) << c.args[1];
    }
    // "-1" and "4294967296" lie just outside the two ends of the seed's range. The last two rows
    // are valid option by option and fail only because two starts are counted.
    const std::vector<std::string> kRefused[] = {
        {"--start-battle", ",FullDeck"},
        {"--start-battle", "Rival,"},
        {"--start-battle", "Rival,A,B"},
        {"--battle-seed", "-1"},
        {"--battle-seed", "4294967296"},
        {"--battle-seed", "7x"},
        {"--start-battle", "Rival", "--start-label", "MAIN"},  // one developer start at a time
        {"--start-battle", "Rival", "--start-dungeon", "cave"},
    };
    for (const std::vector<std::string>& args : kRefused) {
        GxPlayerOptions options;
        std::string error;
        EXPECT_FALSE(GxParsePlayerOptions(args, &options, &error)) << args[1];
        EXPECT_FALSE(error.empty()) << args[1];
    }
}

// The seed seeds the run and, unless --battle-seed picks another, the
// developer's duel within it.
TEST(GxPlayerOptionsTest, TheSeedIsTheDuelsTooUnlessTheBattleSeedIsGiven) {
    struct Case {
        std::vector<std::string> args;
        // The optional keeps "no seed given" distinct from a seed of 0.
        std::optional<uint32_t> seed;
        uint32_t battleSeed;
    };
    // In the third row --seed comes last, yet the duel keeps 3, because the seed is copied only
    // when --battle-seed was absent. The last row does the same with 0, so an explicit 0 must not
    // be taken for "not given".
    const Case kAccepted[] = {
        {{"--start-battle", "Rival"}, std::nullopt, 1},
        {{"--seed", "7", "--start-battle", "Rival"}, 7u, 7},
        {{"--battle-seed", "3", "--seed", "7"}, 7u, 3},
        {{"--seed", "4294967295", "--battle-seed", "0"}, 4294967295u, 0},
    };
    for (const Case& c : kAccepted) {
        GxPlayerOptions options;
        std::string error;
        ASSERT_TRUE(GxParsePlayerOptions(c.args, &options, &error)) << c.args[1] << error;
        EXPECT_EQ(options.m_Seed, c.seed) << c.args[1];
        EXPECT_EQ(options.m_StartBattle.m_Seed, c.battleSeed) << c.args[1];
    }
    for (const char* value : {"-1", "4294967296", "7x"}) {
        GxPlayerOptions options;
        std::string error;
        EXPECT_FALSE(GxParsePlayerOptions({"--seed", value}, &options, &error)) << value;
        // Compares the whole message, which pins both the option's name and the quoted value.
        EXPECT_EQ(error,
                  std::string("--seed takes a whole number from 0 to 4294967295, not \"") + value + "\"");
    }
}

}  // namespace
