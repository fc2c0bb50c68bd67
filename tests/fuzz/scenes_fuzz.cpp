// Fuzzing entry points of the save files: the permanent data and the game data
// of a save slot, the settings file "userconf.dat" with the module cores'
// records, and the novel scene's saved layers, windows and choice buttons,
// each read from any bytes.
#include <string>
#include <vector>

#include "core/core.h"
#include "core/system_config.h"
#include "core/user_config_base.h"
#include "fuzz_target.h"
#include "scenes/savedata/game_data_file.h"
#include "scenes/savedata/novel_scene_state.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "support/core/fake_module_core.h"
#include "support/foundation/content_fixture.h"
#include "support/platform/temp_folder.h"
#include "support/scenes/savedata/savedata_test_fixture.h"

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

namespace {

// A core whose save folder is a folder of this process, with two module cores
// that add their settings records to "userconf.dat".
class UserConfigWorld {
public:
    UserConfigWorld() {
        m_Core.CreateSystemConfig()->m_SaveFolder = m_Folder.Path() + u"/";
        m_Core.SetModule(GxCore::kNovelModuleSlot, &m_Novel);
        m_Core.SetModule(GxCore::kGameModuleSlot, &m_Game);
    }
    GxCore& Core() { return m_Core; }
    GxTestTempFolder& Folder() { return m_Folder; }

private:
    GxTestTempFolder m_Folder;
    std::vector<std::string> m_Journal;
    GxFakeModuleCore m_Novel{"VYN", 111, m_Journal};
    GxFakeModuleCore m_Game{"VOS", 222, m_Journal};
    GxCore m_Core;
};

}  // namespace

void GxFuzzUserConfig(const uint8_t* data, size_t size) {
    UserConfigWorld world;
    world.Folder().WriteFile("userconf.dat", std::string(reinterpret_cast<const char*>(data), size));
    GxUserConfigBase config;
    config.Read(world.Core());
    // What was read is used: the volumes and the preset of the options.
    config.SetDefaultKeyBindings();
    config.Write(world.Core());
}

std::vector<std::string> GxFuzzUserConfigSeeds() {
    UserConfigWorld world;
    GxUserConfigBase config;
    config.m_TextWaitTime = 41;
    config.m_GameDataPage = 3;
    config.Write(world.Core());
    return {world.Folder().ReadFile("userconf.dat")};
}

namespace {

// The novel scene's part of a saved game, in the order a game data file holds it.
void SaveNovelScene(GxContentWriterBase& w, const GxTaskManage& manager) {
    GxSaveNovelLayers(w, manager);
    GxSaveNovelWindows(w, manager);
    GxSaveNovelSelectButtons(w, manager, GxTestNovelScene::kButtonCount);
}

}  // namespace

void GxFuzzNovelLayers(const uint8_t* data, size_t size) {
    // Byte 0 picks the stream's form; the rest is the stream.
    if (size == 0) return;
    static constexpr GxTestContentReader kForms[] = {GxTestContentReader::Binary,
                                                     GxTestContentReader::String};
    GxTestContentSource source(kForms[data[0] % 2],
                               std::string(reinterpret_cast<const char*>(data) + 1, size - 1), false);
    GxSaveDataTestWorld world;
    world.AddNovelScene({u"alice", u"*", u"bob"});
    GxTaskManage& manager = world.Manager();
    if (!GxLoadNovelLayers(*source, manager)) return;
    if (!GxLoadNovelWindows(*source, manager)) return;
    GxLoadNovelSelectButtons(*source, manager, GxTestNovelScene::kButtonCount, [](int32_t, GxTaskBase&) {});
    // What was read is written again.
    std::string text;
    GxContentStringWriter writer(&text);
    SaveNovelScene(writer, manager);
}

std::vector<std::string> GxFuzzNovelLayersSeeds() {
    GxSaveDataTestWorld world;
    GxTestNovelScene& scene = world.AddNovelScene({u"alice", u"*", u"bob"});
    scene.Scribble(3);
    std::vector<std::string> seeds;
    const struct {
        char form;
        GxTestContentWriter writer;
    } forms[] = {{'\0', GxTestContentWriter::Memory}, {'\1', GxTestContentWriter::String}};
    for (const auto& f : forms) {
        seeds.push_back(f.form + GxTestWriteContent(f.writer, [&](GxContentWriterBase& w) {
                            SaveNovelScene(w, world.Manager());
                        }));
    }
    return seeds;
}
