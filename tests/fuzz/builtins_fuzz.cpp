// Fuzzing entry point of the card game's script built-ins ("vos_...": the
// module's and the dungeon's) as a story script calls them: the input becomes
// a script of one label "*FUZZ" with one built-in call a line, compiled by
// our script compiler as the player compiles a game's scripts, loaded into the
// script host with the module's built-ins registered, and run on a new game
// of the demo (its tables and stages, in a game folder that is the working
// folder). The scene changes the calls ask for are then applied (there are no
// scenes: each is reported).
//
// Input, in GxFuzzInput's order: the number of calls 1-24; per call a
// built-in (an index into the module's table, then the dungeon's) and 0-6
// arguments, each a kind 0-8 then its value: 0 a small integer -3..12, 1 any
// 32-bit integer, 2 an edge of the number forms (the 32- and 64-bit limits,
// 999999, hexadecimal), 3 and 4 a name of the demo (cards, decks, enemies,
// stages, stage entities, labels, scenes, characters), 5 text of up to 40
// characters, 6 a decimal number, 7 NULL, 8 up to 300 "A"s.
//
// After the script the player record must read back as it was written:
// written, read into the same record as a load does and written again, the
// two writes are equal (else the target aborts with "built-in rule broken").
// A round data file a call saved is read back too.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "core/task_manage.h"
#include "core/ui_test_fixture.h"
#include "foundation/text_convert.h"
#include "fuzz_input.h"
#include "fuzz_target.h"
#include "game/battle/vos_round_data.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/script/vos_stage_builtin.h"
#include "game/scenes/vos_builtin.h"
#include "game/scenes/vos_core.h"
#include "script/kiv_source.h"
#include "script/script_host.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/game_folder.h"

namespace {

const char* const kNames[] = {"Duelist",
                              "Sentinel",
                              "Captain",
                              "Guard",
                              "Bolt",
                              "Snare",
                              "Lamplight",
                              "PLDuelist",
                              "TwoCards",
                              "FullDeck",
                              "NoLeader",
                              "MothDeck",
                              "Starter",
                              "Rival",
                              "Veteran",
                              "cellar_moth",
                              "demo_slime",
                              "测试地图01",
                              "探索01",
                              "demo_cave",
                              "DOR00001",
                              "ENE00001",
                              "ACT00001",
                              "OBJ00001",
                              "MAIN",
                              "NEW_ROUND",
                              "EXIT_CELLAR",
                              "SeqVosMain",
                              "SeqVosBattleLoader",
                              "SeqVosDungeon",
                              "mira",
                              "mira_stand",
                              "mira_smile",
                              "hero",
                              "",
                              "Tutorial_Advance_DescHandCard",
                              "Tutorial_Basic",
                              "anna",
                              "anna_1",
                              "x"};

const char* const kNumberEdges[] = {
    "2147483647",           "2147483648", "-2147483648", "4294967296", "9223372036854775807",
    "-9223372036854775807", "999999",     "1000000",     "0x7fffffff"};

std::vector<std::string> BuiltinNames() {
    std::vector<std::string> names;
    for (const auto& entry : VosBuiltin::GetTable()) names.push_back(GxWideToUtf8(entry.name));
    for (const auto& entry : VosStageBuiltin::GetTable()) names.push_back(GxWideToUtf8(entry.name));
    return names;
}

std::string Argument(GxFuzzInput& in) {
    switch (in.TakeInRange<int32_t>(0, 8)) {
        case 0:
            return std::to_string(in.TakeInRange<int32_t>(-3, 12));
        case 1:
            return std::to_string(in.Take<int32_t>());
        case 2:
            return kNumberEdges[in.TakeInRange<size_t>(0, std::size(kNumberEdges) - 1)];
        case 3:
        case 4:
            return std::string("\"") + kNames[in.TakeInRange<size_t>(0, std::size(kNames) - 1)] + "\"";
        case 5: {
            std::string text;
            for (char c : in.TakeText(40)) {
                if (c != '"' && c != '\n' && c != '\r' && c != '\0') text += c;
            }
            return "\"" + text + "\"";
        }
        case 6:
            return std::to_string(in.TakeInRange<int32_t>(-1000, 1000)) + "." +
                   std::to_string(in.TakeInRange<int32_t>(0, 99));
        case 7:
            return "NULL";
        default:
            return "\"" + std::string(in.TakeInRange<size_t>(0, 300), 'A') + "\"";
    }
}

std::string MakeScript(const uint8_t* data, size_t size) {
    static const std::vector<std::string> builtins = BuiltinNames();
    GxFuzzInput in(data, size);
    std::string source = "*FUZZ\n";
    const int32_t calls = in.TakeInRange<int32_t>(1, 24);
    for (int32_t c = 0; c < calls && in.Remaining() > 0; ++c) {
        source += builtins[in.TakeInRange<size_t>(0, builtins.size() - 1)] + "(";
        const int32_t arguments = in.TakeInRange<int32_t>(0, 6);
        for (int32_t a = 0; a < arguments; ++a) source += (a != 0 ? ", " : "") + Argument(in);
        source += ")\n";
    }
    return source;
}

bool NoSound(const GxWString&) {
    return true;
}

std::string WriteRecord(const VosUserData& user) {
    return GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { user.Write(w); });
}

// The demo's game folder with the module core, its tables and preloaded
// stages: made once, they are megabytes and a second to load.
struct BuiltinWorld {
    BuiltinWorld() {
        const std::filesystem::path demo = GX_DEMO_CARDS_DIR;
        for (const char* folder : {"datavos", "stages"}) {
            for (const auto& entry : std::filesystem::directory_iterator(demo / folder)) {
                std::string bytes(std::filesystem::file_size(entry.path()), '\0');
                if (std::FILE* file = std::fopen(entry.path().c_str(), "rb")) {
                    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
                    std::fclose(file);
                }
                game.Write(std::string(folder) + "/" + entry.path().filename().string(), bytes);
            }
        }
        for (const char* keep : {"save/.keep", "bincode/.keep", "scripts/.keep"}) game.Write(keep, "");
        world.config->m_SaveFolder = u"save/";
        VosCore::SetInstance(&vos);
        vos.Init(&world.core);
        vos.LoadResources();
        world.core.SetModule(GxCore::kGameModuleSlot, &vos);
    }

    GxTestGameFolder game;
    GxTestEngineTablesScope engineTables;
    GxUITestWorld world;
    VosCore vos;
};

// The engine's and the module's globals: the world's in place for one
// input, and what was there before put back afterwards (the world's making
// installs its own too), so that other targets of the process keep theirs.
class Globals {
public:
    Globals()
        : m_Engine(GxSetEngineTables(nullptr)),
          m_Module(VosCore::SetInstance(nullptr)),
          m_Tables(VosSetGameTables(nullptr)),
          m_User(VosSetUserData(nullptr)),
          m_Config(VosSetUserConfig(nullptr)),
          m_Sound(VosSetObjectSoundPlayer(nullptr)) {
        Restore();
    }
    ~Globals() { Restore(); }
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;

    static void Install(BuiltinWorld& w) {
        GxCore::SetInstance(&w.world.core);
        GxSetEngineTables(&w.engineTables.Tables());
        VosCore::SetInstance(&w.vos);
        VosSetGameTables(&w.vos.GetTables());
        VosSetUserData(w.vos.GetUserData());
        VosSetUserConfig(w.vos.GetConfig());
        VosSetObjectSoundPlayer(&NoSound);
    }

private:
    void Restore() const {
        GxCore::SetInstance(nullptr);
        GxSetEngineTables(m_Engine);
        VosCore::SetInstance(m_Module);
        VosSetGameTables(m_Tables);
        VosSetUserData(m_User);
        VosSetUserConfig(m_Config);
        VosSetObjectSoundPlayer(m_Sound);
    }

    GxEngineTables* m_Engine;
    VosCore* m_Module;
    VosGameTables* m_Tables;
    VosUserData* m_User;
    VosUserConfig* m_Config;
    VosObjectSoundPlayer m_Sound;
};

BuiltinWorld& World() {
    static BuiltinWorld* world = [] {
        Globals before;
        return new BuiltinWorld();  // kept for the process: see BuiltinWorld
    }();
    return *world;
}

[[noreturn]] void Broken(const std::string& what, const std::string& source) {
    std::fprintf(stderr, "\nbuilt-in rule broken: %s\nscript:\n%s\n", what.c_str(), source.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void GxFuzzGameBuiltins(const uint8_t* data, size_t size) {
    BuiltinWorld* world = &World();
    Globals before;
    Globals::Install(*world);
    const std::string source = MakeScript(data, size);
    world->game.Write("scripts/fuzz.txt", source);
    std::error_code ignored;
    std::filesystem::remove("save/vos_rounddata.gd", ignored);
    std::filesystem::remove("bincode/kivcode.qvb", ignored);
    std::vector<GxWString> errors;
    if (!GxKivCompileScriptFolder("scripts", "bincode/kivcode.qvb", &errors)) return;

    VosCore& vos = world->vos;
    vos.OnEnterTitle();
    GxKivSystem& script = GxGetKivSystem();
    script.Init(&world->world.core);
    if (script.LoadBinCode()) {
        vos.RegisterBuiltins(script.GetBinder());
        script.RunLabelToEnd(u"FUZZ");
        world->world.manager->ApplyPendingSequences();

        VosUserData& user = *vos.GetUserData();
        const std::string first = WriteRecord(user);
        vos.OnBeforeLoad();
        GxTestContentSource reader(GxTestContentReader::Binary, first, false);
        if (!user.Read(*reader)) Broken("the record the script left does not read back", source);
        const std::string second = WriteRecord(user);
        if (first != second) {
            size_t at = 0;
            while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
            Broken("the record written, read and written again differs at byte " + std::to_string(at) +
                       " of " + std::to_string(first.size()) + "/" + std::to_string(second.size()),
                   source);
        }
        if (std::filesystem::exists("save/vos_rounddata.gd")) {
            VosUserRoundData round;
            round.LoadFile(u"save/vos_rounddata.gd");
        }
    }
    script.Term();
}

std::vector<std::string> GxFuzzGameBuiltinsSeeds() {
    // Money, the shop and a card; a deck built and a battle set up; a stage
    // entered and an object asked about; and a whole script of the most calls
    // a script takes, so that mutations start from long scripts: members and
    // cards added, every demo deck built (one without a leader among them),
    // the battle and the stage set up, the round data saved.
    const std::vector<std::string> names = BuiltinNames();
    const auto index = [&](const char* name) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) return i;
        }
        return size_t{0};
    };
    struct Call {
        const char* m_Name;
        std::vector<std::pair<int32_t, int32_t>> m_Arguments;  // kind 0 (small) or 3 (a name's index)
    };
    const std::vector<std::vector<Call>> scripts = {
        {{"vos_AddMoney", {{0, 12}}}, {"vos_AddShopLevel", {{0, 2}}}, {"vos_AddCard", {{3, 3}, {0, 0}}}},
        {{"vos_BuildPlayerDeck", {{3, 12}, {0, 0}}},
         {"vos_SetBattleKind", {{0, 1}}},
         {"vos_AddLeaderReinforceLv", {}}},
        {{"vos_SetPlayingStage", {{3, 19}}}, {"vos_GetStageObjectExist", {{3, 23}}}},
        {{"vos_SetMoney", {{0, 12}}},
         {"vos_AddMember", {{0, 3}, {0, 0}, {3, 0}}},
         {"vos_AddCard", {{3, 3}, {0, 2}}},
         {"vos_AddCard", {{3, 4}, {0, 1}}},
         {"vos_AddCard", {{3, 5}, {0, 1}}},
         {"vos_BuildPlayerDeck", {{3, 12}, {0, 0}}},
         {"vos_BuildPlayerDeck", {{3, 11}, {0, 1}}},
         {"vos_BuildPlayerDeck", {{3, 8}, {0, 2}}},
         {"vos_BuildPlayerDeck", {{3, 9}, {0, 3}}},
         {"vos_BuildPlayerDeck", {{3, 10}, {0, 4}}},
         {"vos_CountHasCard", {{3, 3}}},
         {"vos_CountSameCard", {{3, 4}}},
         {"vos_SetLeaderReinforceLv", {{0, 2}}},
         {"vos_AddShopLevel", {{0, 1}}},
         {"vos_RecoverShopCardStock", {}},
         {"vos_SetBattleCharaName", {{3, 13}}},
         {"vos_SetBattleKind", {{0, 2}}},
         {"vos_AddFixMembers", {{3, 0}}},
         {"vos_SetFreeDuelEnable", {{0, 1}}},
         {"vos_SetStagePlayableFlag", {{3, 19}, {0, 1}}},
         {"vos_SetPlayingStage", {{3, 19}}},
         {"vos_SetStageObjectVisible", {{3, 23}, {0, 0}}},
         {"vos_SaveRoundData", {}},
         {"vos_GetExistRoundData", {}}},
    };
    std::vector<std::string> seeds;
    for (const std::vector<Call>& calls : scripts) {
        GxFuzzInputMaker out;
        out.PutInRange<int32_t>(1, 24, static_cast<int32_t>(calls.size()));
        for (const Call& call : calls) {
            out.PutInRange<size_t>(0, names.size() - 1, index(call.m_Name));
            out.PutInRange<int32_t>(0, 6, static_cast<int32_t>(call.m_Arguments.size()));
            for (const auto& [kind, value] : call.m_Arguments) {
                out.PutInRange<int32_t>(0, 8, kind);
                if (kind == 0) {
                    out.PutInRange<int32_t>(-3, 12, value);
                } else {
                    out.PutInRange<size_t>(0, std::size(kNames) - 1, static_cast<size_t>(value));
                }
            }
        }
        seeds.push_back(out.Bytes());
    }
    return seeds;
}
