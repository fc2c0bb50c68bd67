// Fuzzing entry point of the game's data tables, through the engine's one row
// loader: name references, colours, the deck's interleaved guardian cells, the
// widest rows and a table without a name index, then the name fix-ups.
#include <memory>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "game/core/vos_tables.h"
#include "support/foundation/game_folder.h"

void GxFuzzGameTables(const uint8_t* data, size_t size) {
    const GxWString path = GxFuzzScratchFile(data, size, ".txt");
    // Only the tables read here are built: the whole set is several megabytes a run.
    auto cards = std::make_unique<DBVosCard>();
    auto decks = std::make_unique<DBVosDeck>();
    auto skills = std::make_unique<DBVosSkill>();
    auto dungeons = std::make_unique<DBVosDungeon>();
    auto actors = std::make_unique<DBVosStageNcProj>();
    auto voices = std::make_unique<DBVosVoice>();
    auto particles = std::make_unique<DBParticle>();
    auto candidates = std::make_unique<DBVosCardCand>();
    GxDBBase* read[] = {cards.get(),  decks.get(),  skills.get(),    dungeons.get(),
                        actors.get(), voices.get(), particles.get(), candidates.get()};
    for (GxDBBase* table : read) table->Load(path.c_str());
    cards->ResolveSkills(*skills);
    decks->ResolveCards(*cards);
    decks->GetRow(decks->GetMaxID());
    cards->GetRow(cards->GetMaxID() + 1);
    dungeons->GetRow(dungeons->GetMaxID()).ActorColor.Alpha();
}

std::vector<std::string> GxFuzzGameTablesSeeds() {
    std::string card =
        "1\tHero\tH\t1\t1\t4\timg\tsmall\tstand\t100\t50\t1\t3\t1\t0\t0\t1.5\t10\t1\t2\t2\t3\t80"
        "\t12\t2\t9\t5\t20\t3\t4\t2\tSlash\tGuard\tBig\t\tSpecial\tReward\t\t\ttext\n";
    std::string deck =
        "2\tDeck\t\tSlash\tHero\t5\tHero\t1\tNobody\t2\t\t3\t\t4\t\t5\t\t6\t1\t0\t0\tHero\t\tHero\tdesc\t9\n";
    std::string skill = "*\tSlash\t\"quoted \\\"name\\\"\"\t1\t1\t100\n";
    std::string dungeon = "0x10\tCave\tcave\t0\t1\t1\tbg0\tbg1\tcave.ogg\ts0\ts1\ts2\t0x80FF4000\tstart\n";
    const std::string rows = "# comment\n" + card + deck + skill + dungeon + "\tlead tab\n";
    return {rows, "\xEF\xBB\xBF" + rows, GxTestUtf16LeWithMark(rows), "511\tlast\n*\tover\n-1\tunder\n"};
}
