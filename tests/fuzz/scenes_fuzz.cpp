// Fuzzing entry point of the save files: the permanent data and the game data
// of a save slot, read from any bytes.
#include <string>
#include <vector>

#include "core/core.h"
#include "fuzz_target.h"
#include "scenes/savedata/game_data_file.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "support/platform/temp_folder.h"

void GxFuzzSaveData(const uint8_t* data, size_t size) {
    const GxWString path = GxFuzzScratchFile(data, size, ".dat");
    GxUserDataPerman perman(nullptr);
    perman.Read(path);
    perman.IsReadMessageFlag(u"main", 100);
    GxGameDataHeader header;
    GxReadGameDataHeader(path, header);
    // The record's own part (a core without a scene or script has no more).
    GxCore core;
    GxUserData record(core);
    record.Read(false, path);
}

std::vector<std::string> GxFuzzSaveDataSeeds() {
    GxTestTempFolder folder;
    std::vector<std::string> seeds;
    for (const bool binary : {true, false}) {
        GxUserDataPerman perman(nullptr);
        perman.SetReadMessageFlag(u"main", 70);
        perman.SetSelectedMenuFlag(u"menu", 2);
        perman.m_PassedReplayLabels.insert(u"RP_01");
        perman.m_ShowedCGFlags[u"ev01"] = 1;
        perman.Write(folder.Join(u"permanent.dat"), binary);
        seeds.push_back(folder.ReadFile("permanent.dat"));
    }
    return seeds;
}
