/*
 * Holds the table that ties each target's name to its entry point and seed maker, and answers
 * listing and lookup straight from it. The regression tests and the seed writer walk the table,
 * while the libFuzzer program looks up one entry by name. The file-reading entry points pass their
 * input through the scratch file writer here, which keeps its folder, last file name and counter
 * between calls.
 */
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz_target.h"
#include "support/platform/temp_folder.h"

namespace {

// A name also serves as the folder under tests/data/fuzz and as the test's name suffix, so it must
// be unique and hold only letters, digits and underscores; renaming one cuts it off from its kept
// inputs.
constexpr GxFuzzTarget kTargets[] = {
    {"pack_file", &GxFuzzPackFile, &GxFuzzPackFileSeeds},
    {"ini_file", &GxFuzzIniFile, &GxFuzzIniFileSeeds},
    {"text_lines", &GxFuzzTextLines, &GxFuzzTextLinesSeeds},
    {"content_stream", &GxFuzzContentStream, &GxFuzzContentStreamSeeds},
    {"data_table", &GxFuzzDataTable, &GxFuzzDataTableSeeds},
    {"kiv_image", &GxFuzzKivImage, &GxFuzzKivImageSeeds},
    {"kiv_state", &GxFuzzKivState, &GxFuzzKivStateSeeds},
    {"kiv_expression", &GxFuzzKivExpression, &GxFuzzKivExpressionSeeds},
    {"script_numbers", &GxFuzzScriptNumbers, &GxFuzzScriptNumbersSeeds},
    {"save_data", &GxFuzzSaveData, &GxFuzzSaveDataSeeds},
    {"model_geo", &GxFuzzModelGeo, &GxFuzzModelGeoSeeds},
    {"model_mtl", &GxFuzzModelMtl, &GxFuzzModelMtlSeeds},
    {"model_ganm", &GxFuzzModelGeoAnime, &GxFuzzModelGeoAnimeSeeds},
    {"model_manm", &GxFuzzModelMtlAnime, &GxFuzzModelMtlAnimeSeeds},
    {"model_cls", &GxFuzzModelCls, &GxFuzzModelClsSeeds},
    {"model_ppr", &GxFuzzModelPpr, &GxFuzzModelPprSeeds},
    {"game_tables", &GxFuzzGameTables, &GxFuzzGameTablesSeeds},
    {"image_file", &GxFuzzImageFile, &GxFuzzImageFileSeeds},
    {"font_file", &GxFuzzFontFile, &GxFuzzFontFileSeeds},
    {"wav_sound", &GxFuzzWavSound, &GxFuzzWavSoundSeeds},
    {"ogg_sound", &GxFuzzOggSound, &GxFuzzOggSoundSeeds},
    {"image_set", &GxFuzzImageSet, &GxFuzzImageSetSeeds},
    {"anim_project", &GxFuzzAnimProject, &GxFuzzAnimProjectSeeds},
    {"message_text", &GxFuzzMessageText, &GxFuzzMessageTextSeeds},
    {"ui_tables", &GxFuzzUITables, &GxFuzzUITablesSeeds},
    {"script_source", &GxFuzzScriptSource, &GxFuzzScriptSourceSeeds},
    {"user_config", &GxFuzzUserConfig, &GxFuzzUserConfigSeeds},
    {"novel_layers", &GxFuzzNovelLayers, &GxFuzzNovelLayersSeeds},
    {"stage_file", &GxFuzzStageFile, &GxFuzzStageFileSeeds},
    {"voxel_file", &GxFuzzVoxelFile, &GxFuzzVoxelFileSeeds},
    {"dungeon_record", &GxFuzzDungeonRecord, &GxFuzzDungeonRecordSeeds},
    {"player_record", &GxFuzzPlayerRecord, &GxFuzzPlayerRecordSeeds},
    {"vos_settings", &GxFuzzVosSettings, &GxFuzzVosSettingsSeeds},
    {"round_data", &GxFuzzRoundData, &GxFuzzRoundDataSeeds},
    {"text_log_lines", &GxFuzzTextLogLines, &GxFuzzTextLogLinesSeeds},
    // The property targets: a broken rule aborts.
    {"card_duel", &GxFuzzCardDuel, &GxFuzzCardDuelSeeds},
    {"game_builtins", &GxFuzzGameBuiltins, &GxFuzzGameBuiltinsSeeds},
};

}  // namespace

// The span views static storage, so it and pointers to its entries stay valid for the whole run.
std::span<const GxFuzzTarget> GxFuzzTargets() {
    return kTargets;
}

// The match is exact and case-sensitive; an unknown or empty name gives null, which callers must
// check.
const GxFuzzTarget* GxFindFuzzTarget(std::string_view name) {
    for (const GxFuzzTarget& target : kTargets) {
        if (name == target.m_Name) return &target;
    }
    return nullptr;
}

// The returned path is good only until the next call, which deletes that file. The extension
// carries its own dot: ".txt" on the first call gives "input1.txt".
std::u16string GxFuzzScratchFile(const uint8_t* data, size_t size, std::string_view extension) {
    static GxTestTempFolder folder;
    static std::string previous;
    static unsigned long long count = 0;
    if (!previous.empty()) {
        std::error_code ignored;
        // A failed removal is ignored, since the counter gives the next file a different name
        // anyway.
        std::filesystem::remove(folder.Native() / previous, ignored);
    }
    previous = "input" + std::to_string(++count) + std::string(extension);
    // The explicit size keeps zero bytes inside the input.
    folder.WriteFile(previous, std::string(reinterpret_cast<const char*>(data), size));
    // Widening char by char is right only for ASCII, so extensions must be ASCII.
    return folder.Join(std::u16string(previous.begin(), previous.end()));
}
