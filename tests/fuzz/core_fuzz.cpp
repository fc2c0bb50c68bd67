// Fuzzing entry point of the engine's data tables: the row loader every table
// shares, on a table with names, one with float columns and one with arrays.
#include <memory>
#include <string>
#include <vector>

#include "core/db_engine_tables.h"
#include "fuzz_target.h"
#include "support/foundation/game_folder.h"

void GxFuzzDataTable(const uint8_t* data, size_t size) {
    const GxWString path = GxFuzzScratchFile(data, size, ".txt");
    // Each table loads the file twice: the second load merges into the first.
    auto modules = std::make_unique<DBUIModule>();
    auto layout = std::make_unique<DBUILayout>();
    auto voices = std::make_unique<DBSystemVoice>();
    for (int load = 0; load < 2; ++load) {
        modules->Load(path.c_str());
        layout->Load(path.c_str());
        voices->Load(path.c_str());
    }
    modules->FindIDByName(u"button", 0);
    modules->GetFieldAddress(modules->GetMaxID(), u"Name");
    layout->GetFieldAddress(layout->GetMaxID(), u"Left");
    voices->GetFieldAddress(voices->GetMaxID(), u"VoiceFileName");
}

std::vector<std::string> GxFuzzDataTableSeeds() {
    const std::string rows =
        "# ID\tType\tName\n"
        "1\t2\tbutton\tset\timage\t10\t20\t0\t0\t10\t20\t0\t1\t60\n"
        "*\t3\t\"  padded  \"\t'set'\n"
        "0x10\t1\tbutton\n"
        "3\tparent\t0\tbutton\ttask\t0\t1\t1\t1\t1.5\t-2e1\t0.25\t0\ttext\t@label\t0\t5\t0\t10\t0\n";
    return {rows, "\xEF\xBB\xBF" + rows, GxTestUtf16LeWithMark(rows),
            "1023\tlast\n1024\tover\n-1\tnegative\n"};
}
