// The command line of gxplayer. Developer options of our own come first:
//   --game DIR            the game folder, made the working folder first
//   --frames N            quit after N frames (N >= 1)
//   --screenshot FILE.png with --frames: the last presented frame as a PNG file
//   --start-label LABEL   the boot scene hands over to the novel scene at LABEL
//                         instead of the opening and the title
//   --start-dungeon STAGE[,X,Z[,DIR]]
//                         a fresh player on the stage (at its start position,
//                         or the block and arrival direction given) in the
//                         dungeon screen
//   --start-battle ENEMY[,DECK]
//                         a fresh player with the deck row DECK (default: the
//                         enemy's own) in a duel against ENEMY
//   --battle-seed N       the duel's generators start from N (default: the
//                         --seed, else 1)
//   --seed N              every generator of the game starts from N when the
//                         first scene is entered (default: the clock)
//   --bench-report        times of the first text and the end of its typing,
//                         and the frame counts and costs at exit (bench_report.h)
//   --help
// Everything else ("/RESETCONF", "/NOMOVIE") is the game's own command line,
// handed to the engine joined by spaces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/start_battle.h"
#include "app/start_dungeon.h"
#include "platform/sys/wide_string.h"

struct GxPlayerOptions {
    std::string m_GameFolder;             // empty: stay in the working folder
    int32_t m_Frames = 0;                 // 0: run until the player quits
    GxWString m_Screenshot;               // empty: none; made absolute before the game folder is entered
    GxWString m_StartLabel;               // empty: the game's own start
    GxPlayerDungeonStart m_StartDungeon;  // empty stage: none
    GxPlayerBattleStart m_StartBattle;    // empty enemy: none
    std::optional<uint32_t> m_Seed;       // none: the generators start from the clock
    bool m_BenchReport = false;
    bool m_Help = false;
    GxWString m_CommandLine;  // the engine's switches
};

// False with the reason in *error on a malformed or unknown option.
bool GxParsePlayerOptions(const std::vector<std::string>& args, GxPlayerOptions* options, std::string* error);

// The usage text printed by --help and after an error.
const char* GxPlayerUsage();
