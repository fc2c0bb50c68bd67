/*
 * Turns the argument list into one GxPlayerOptions in a single pass, then checks the rules that
 * span several options. An option with a value fetches it through TakeValue, which moves the
 * loop's index; an argument that does not start with "--", apart from -h, is gathered for the
 * engine. The checks between options wait until the loop is over, so they do not depend on the
 * order of the arguments. The first failure returns at once with its reason in *error, leaving
 * *options partly filled.
 */
#include "app/player_options.h"

#include <charconv>

#include "foundation/path_util.h"
#include "foundation/text_convert.h"

namespace {

// On success i is left on the value, so the caller's ++i goes on to the next option. A value may
// start with a dash: "--frames -3" reaches the range check instead of being read as an option.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string* value, std::string* error) {
    // An empty argument counts as missing. i has not moved yet, so args[i] in the message is still
    // the option's name.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        *error = args[i] + " needs a value";
        return false;
    }
    *value = args[++i];
    return true;
}

}  // namespace

bool GxParsePlayerOptions(const std::vector<std::string>& args, GxPlayerOptions* options,
                          std::string* error) {
    *options = GxPlayerOptions{};
    std::string engine;
    // Kept apart from the value because 0 and 1 are valid seeds, so m_Seed alone cannot tell
    // whether the option was given.
    bool battleSeed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // The reference stays on the option's own element after TakeValue moves i, so GxParseSeed
        // still receives the option's name for its message.
        const std::string& arg = args[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad option after --help still makes the call fail.
            options->m_Help = true;
        } else if (arg == "--start-label") {
            if (!TakeValue(args, i, &value, error)) return false;
            options->m_StartLabel = GxUtf8ToWide(value);
        } else if (arg == "--start-dungeon") {
            if (!TakeValue(args, i, &value, error)) return false;
            if (!GxParseDungeonStart(value, &options->m_StartDungeon, error)) return false;
        } else if (arg == "--start-battle") {
            if (!TakeValue(args, i, &value, error)) return false;
            if (!GxParseBattleStart(value, &options->m_StartBattle, error)) return false;
        } else if (arg == "--battle-seed") {
            if (!TakeValue(args, i, &value, error)) return false;
            if (!GxParseSeed(arg, value, &options->m_StartBattle.m_Seed, error)) return false;
            battleSeed = true;
        } else if (arg == "--seed") {
            if (!TakeValue(args, i, &value, error)) return false;
            uint32_t seed = 0;
            if (!GxParseSeed(arg, value, &seed, error)) return false;
            options->m_Seed = seed;
        } else if (arg == "--bench-report") {
            options->m_BenchReport = true;
        } else if (arg == "--game") {
            if (!TakeValue(args, i, &options->m_GameFolder, error)) return false;
        } else if (arg == "--frames") {
            if (!TakeValue(args, i, &value, error)) return false;
            int32_t frames = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), frames);
            // Each test catches a different input: "99999999999" sets ec, "12x" stops with end at
            // the x, and "-3" parses but is below 1.
            if (ec != std::errc() || end != value.data() + value.size() || frames < 1) {
                *error = "--frames takes a whole number of at least 1, not \"" + value + "\"";
                return false;
            }
            options->m_Frames = frames;
        } else if (arg == "--screenshot") {
            if (!TakeValue(args, i, &value, error)) return false;
            // Relative to where the program was started, not to the game folder.
            options->m_Screenshot = GxGetFullPath(GxUtf8ToWide(value));
            if (options->m_Screenshot.empty()) {
                *error = "--screenshot: the path is too long";
                return false;
            }
        } else if (arg.rfind("--", 0) == 0) {
            *error = "unknown option " + arg;
            return false;
        } else {
            // A space goes only between switches: "/RESETCONF --frames 1 /NOMOVIE" gives
            // "/RESETCONF /NOMOVIE".
            if (!engine.empty()) engine += ' ';
            engine += arg;
        }
    }
    // One seed repeats the whole run, a developer's duel too; --battle-seed
    // picks another duel within it.
    if (options->m_Seed && !battleSeed) options->m_StartBattle.m_Seed = *options->m_Seed;
    // An empty field means not given, so repeating one option counts once, while a label with an
    // enemy makes 2 and is refused.
    const int32_t starts = (options->m_StartLabel.empty() ? 0 : 1) +
                           (options->m_StartDungeon.m_Stage.empty() ? 0 : 1) +
                           (options->m_StartBattle.m_Enemy.empty() ? 0 : 1);
    if (starts > 1) {
        *error = "--start-label, --start-dungeon and --start-battle exclude each other";
        return false;
    }
    // 0 can only mean that --frames was absent, since the loop refuses a given count below 1.
    if (!options->m_Screenshot.empty() && options->m_Frames == 0) {
        *error = "--screenshot needs --frames";
        return false;
    }
    options->m_CommandLine = GxUtf8ToWide(engine);
    return true;
}

// One string literal with static lifetime, so the caller frees nothing. It is kept in step with
// the parser's branches by hand.
const char* GxPlayerUsage() {
    return "usage: gxplayer [--game DIR] [--frames N [--screenshot FILE.png]] [--start-label LABEL]\n"
           "                [--start-dungeon STAGE[,X,Z[,DIR]]] [--start-battle ENEMY[,DECK]]\n"
           "                [--battle-seed N] [--seed N] [--bench-report] [/RESETCONF] [/NOMOVIE]\n"
           "  --game DIR             play the game in DIR (default: the working folder)\n"
           "  --frames N             quit after N frames\n"
           "  --screenshot FILE.png  write the last frame as a PNG file (with --frames)\n"
           "  --start-label LABEL    start the story at LABEL, past the opening and the title\n"
           "  --start-dungeon STAGE[,X,Z[,DIR]]\n"
           "                         a fresh player on the stage, at its start or the block\n"
           "                         (and arrival direction) given, in the dungeon screen\n"
           "  --start-battle ENEMY[,DECK]\n"
           "                         a fresh player with the deck row DECK (default: the\n"
           "                         enemy's own) in a duel against ENEMY; prints\n"
           "                         \"battle result R after T turns\" at its end and quits\n"
           "  --battle-seed N        the duel's generators start from N (default: the seed, else 1)\n"
           "  --seed N               every generator of the game starts from N, so a duel and\n"
           "                         its reward repeat with the same input (default: the clock)\n"
           "  --bench-report         print when text first showed and finished typing, and the\n"
           "                         frames presented, CPU seconds and peak resident size at exit\n"
           "  /RESETCONF             start with the default settings\n"
           "  /NOMOVIE               play no movies\n";
}
