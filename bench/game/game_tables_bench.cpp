// Start-up cost of the game's data: the thirteen tables the game reads, each
// file filled to its table's capacity with every field set.
//   ReadLines     - the floor: reading and converting the same thirteen files' lines
//   LoadAll       - loading them into the tables with the name fix-ups
// The counters give each in milliseconds and their ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/text_lines.h"
#include "game/core/vos_tables.h"
#include "support/foundation/game_folder.h"
#include "support/paired_timing.h"

namespace {

struct TableFile {
    const char* path;
    int32_t capacity;
    int32_t cells;
};

const TableFile kFiles[] = {
    {"datavos/db_vos_card.txt", 512, 40},
    {"datavos/db_vos_deck.txt", 512, 53},
    {"datavos/db_vos_skill.txt", 400, 28},
    {"datavos/db_vos_enemy.txt", 320, 25},
    {"datavos/db_vos_heroineevent.txt", 256, 8},
    {"datavos/db_vos_duelai.txt", 256, 20},
    {"datavos/db_vos_dungeon.txt", 128, 20},
    {"datavos/db_vos_voice.txt", 200, 100},
    {"datavos/db_vos_stagetexture.txt", 256, 12},
    {"datavos/db_vos_stagencproj.txt", 256, 17},
    {"datavos/db_vos_stagemodel.txt", 256, 20},
    {"datavos/db_vos_stagewall.txt", 256, 11},
    {"datavos/db_effect.txt", 80, 9},
};

// Every row named, every other cell a number that also reads as a name of
// another row, so the fix-ups find what they look for.
std::string FullTable(const TableFile& file) {
    std::string text = "# generated\n";
    for (int32_t id = 0; id < file.capacity; ++id) {
        text += std::to_string(id) + "\tname" + std::to_string(id);
        for (int32_t cell = 2; cell < file.cells; ++cell)
            text += "\tname" + std::to_string((id + cell) % 400);
        text += "\n";
    }
    return text;
}

void GameTablesLoad(benchmark::State& state) {
    GxTestGameFolder game;
    for (const TableFile& file : kFiles) game.WriteAnsi(file.path, FullTable(file));
    auto tables = std::make_unique<VosGameTables>();
    auto readLines = [] {
        for (const TableFile& file : kFiles) {
            std::vector<GxWString> lines;
            GxLoadTextLines(
                lines, GxWString(file.path, file.path + std::char_traits<char>::length(file.path)), false);
            benchmark::DoNotOptimize(lines.data());
        }
    };
    auto loadAll = [&tables] {
        // A fresh set each time, as at start-up.
        tables = std::make_unique<VosGameTables>();
        tables->LoadAll();
        benchmark::DoNotOptimize(tables.get());
    };
    GxBenchPaired(state, readLines, loadAll, "ReadLines_ms", "LoadAll_ms");
}
BENCHMARK(GameTablesLoad)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
