// The parsers that take outside input, each behind one fuzzing entry point:
//   GxFuzzTarget      - a target's name, its entry point and its seed inputs
//   GxFuzzTargets     - every target
//   GxFindFuzzTarget  - a target by name
//   GxFuzzScratchFile - writes an input where the file-reading targets open it
//
// The entry points run in three places: under libFuzzer (fuzz_main.cpp, built
// with -DGX_BUILD_FUZZ=ON and clang, driven by tools/fuzz.sh), in the normal
// tests, which feed every target its seeds and the regression inputs kept in
// tests/data/fuzz/<target>/, and in gx_fuzz_seeds, which writes the seeds out
// as a starting corpus. An entry point must accept any bytes: it returns
// normally, within a bounded time and memory, whatever they hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct GxFuzzTarget {
    const char* m_Name;
    void (*m_Run)(const uint8_t* data, size_t size);
    // Small valid inputs, made by the writers the tests use.
    std::vector<std::string> (*m_Seeds)();
};

std::span<const GxFuzzTarget> GxFuzzTargets();
const GxFuzzTarget* GxFindFuzzTarget(std::string_view name);

// Writes the bytes to a new file in a folder of this process (the previous
// input's file is removed first, so no cache can hand out old bytes) and
// returns its path as the engine writes paths.
std::u16string GxFuzzScratchFile(const uint8_t* data, size_t size, std::string_view extension);
// Starts the graphics device on a hidden window once for the process, for the
// targets whose parsers make textures or buffers; false when none can start.
bool GxFuzzStartGraphics();

// The entry points, one per parser (foundation_fuzz.cpp, core_fuzz.cpp, media_fuzz.cpp,
// anim_fuzz.cpp, ui_fuzz.cpp, script_fuzz.cpp, scenes_fuzz.cpp, model3d_fuzz.cpp, game_fuzz.cpp,
// dungeon_fuzz.cpp, records_fuzz.cpp), and the property targets that check rules while they run
// (duel_fuzz.cpp, builtins_fuzz.cpp).
void GxFuzzPackFile(const uint8_t* data, size_t size);
void GxFuzzIniFile(const uint8_t* data, size_t size);
void GxFuzzTextLines(const uint8_t* data, size_t size);
void GxFuzzContentStream(const uint8_t* data, size_t size);
void GxFuzzDataTable(const uint8_t* data, size_t size);
void GxFuzzKivImage(const uint8_t* data, size_t size);
void GxFuzzKivState(const uint8_t* data, size_t size);
void GxFuzzKivExpression(const uint8_t* data, size_t size);
void GxFuzzScriptNumbers(const uint8_t* data, size_t size);
void GxFuzzSaveData(const uint8_t* data, size_t size);
void GxFuzzModelGeo(const uint8_t* data, size_t size);
void GxFuzzModelMtl(const uint8_t* data, size_t size);
void GxFuzzModelGeoAnime(const uint8_t* data, size_t size);
void GxFuzzModelMtlAnime(const uint8_t* data, size_t size);
void GxFuzzModelCls(const uint8_t* data, size_t size);
void GxFuzzModelPpr(const uint8_t* data, size_t size);
void GxFuzzGameTables(const uint8_t* data, size_t size);
void GxFuzzImageFile(const uint8_t* data, size_t size);
void GxFuzzFontFile(const uint8_t* data, size_t size);
void GxFuzzWavSound(const uint8_t* data, size_t size);
void GxFuzzOggSound(const uint8_t* data, size_t size);
void GxFuzzImageSet(const uint8_t* data, size_t size);
void GxFuzzAnimProject(const uint8_t* data, size_t size);
void GxFuzzMessageText(const uint8_t* data, size_t size);
void GxFuzzUITables(const uint8_t* data, size_t size);
void GxFuzzScriptSource(const uint8_t* data, size_t size);
void GxFuzzUserConfig(const uint8_t* data, size_t size);
void GxFuzzNovelLayers(const uint8_t* data, size_t size);
void GxFuzzStageFile(const uint8_t* data, size_t size);
void GxFuzzVoxelFile(const uint8_t* data, size_t size);
void GxFuzzDungeonRecord(const uint8_t* data, size_t size);
void GxFuzzPlayerRecord(const uint8_t* data, size_t size);
void GxFuzzVosSettings(const uint8_t* data, size_t size);
void GxFuzzRoundData(const uint8_t* data, size_t size);
void GxFuzzTextLogLines(const uint8_t* data, size_t size);
void GxFuzzCardDuel(const uint8_t* data, size_t size);
void GxFuzzGameBuiltins(const uint8_t* data, size_t size);

std::vector<std::string> GxFuzzPackFileSeeds();
std::vector<std::string> GxFuzzIniFileSeeds();
std::vector<std::string> GxFuzzTextLinesSeeds();
std::vector<std::string> GxFuzzContentStreamSeeds();
std::vector<std::string> GxFuzzDataTableSeeds();
std::vector<std::string> GxFuzzKivImageSeeds();
std::vector<std::string> GxFuzzKivStateSeeds();
std::vector<std::string> GxFuzzKivExpressionSeeds();
std::vector<std::string> GxFuzzScriptNumbersSeeds();
std::vector<std::string> GxFuzzSaveDataSeeds();
std::vector<std::string> GxFuzzModelGeoSeeds();
std::vector<std::string> GxFuzzModelMtlSeeds();
std::vector<std::string> GxFuzzModelGeoAnimeSeeds();
std::vector<std::string> GxFuzzModelMtlAnimeSeeds();
std::vector<std::string> GxFuzzModelClsSeeds();
std::vector<std::string> GxFuzzModelPprSeeds();
std::vector<std::string> GxFuzzGameTablesSeeds();
std::vector<std::string> GxFuzzImageFileSeeds();
std::vector<std::string> GxFuzzFontFileSeeds();
std::vector<std::string> GxFuzzWavSoundSeeds();
std::vector<std::string> GxFuzzOggSoundSeeds();
std::vector<std::string> GxFuzzImageSetSeeds();
std::vector<std::string> GxFuzzAnimProjectSeeds();
std::vector<std::string> GxFuzzMessageTextSeeds();
std::vector<std::string> GxFuzzUITablesSeeds();
std::vector<std::string> GxFuzzScriptSourceSeeds();
std::vector<std::string> GxFuzzUserConfigSeeds();
std::vector<std::string> GxFuzzNovelLayersSeeds();
std::vector<std::string> GxFuzzStageFileSeeds();
std::vector<std::string> GxFuzzVoxelFileSeeds();
std::vector<std::string> GxFuzzDungeonRecordSeeds();
std::vector<std::string> GxFuzzPlayerRecordSeeds();
std::vector<std::string> GxFuzzVosSettingsSeeds();
std::vector<std::string> GxFuzzRoundDataSeeds();
std::vector<std::string> GxFuzzTextLogLinesSeeds();
std::vector<std::string> GxFuzzCardDuelSeeds();
std::vector<std::string> GxFuzzGameBuiltinsSeeds();
