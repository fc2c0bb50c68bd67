// The start wires what the earlier layers leave to it: the logs, the file
// layer, the job workers, the random generators, the tables, the console,
// the key bindings and the script host. One program run checks each.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/debug_console.h"
#include "core/input.h"
#include "foundation/bin_buffer.h"
#include "foundation/file_cache.h"
#include "foundation/file_handle.h"
#include "foundation/file_load.h"
#include "foundation/random.h"
#include "platform/sys/crt_random.h"
#include "support/core/core_test_fixture.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/pack_writer.h"

namespace {

namespace fs = std::filesystem;

class GxJournalScriptHost final : public GxScriptHostBase {
public:
    explicit GxJournalScriptHost(GxCoreJournal& journal, bool loads = true)
        : m_Journal(journal), m_Loads(loads) {}
    void RunCompiler() override { m_Journal.push_back("RunCompiler"); }
    void Init(GxCore* core) override { m_Journal.push_back(core ? "Init" : "Init(null)"); }
    bool LoadBinCode() override { return m_Journal.push_back("LoadBinCode"), m_Loads; }
    void SetSaveFolder(const GxWString& folder) override {
        m_Journal.push_back("SetSaveFolder:" +
                            fs::path(GxWideToUtf8(folder)).parent_path().filename().string());
    }
    GxKivFunctionBinder* GetBinder() override { return nullptr; }
    void Term() override { m_Journal.push_back("Term"); }

private:
    GxCoreJournal& m_Journal;
    bool m_Loads;
};

std::string LoadedText(const GxWString& path) {
    GxBinBuffer buffer;
    if (!GxLoadFile(buffer, path, false, true)) return "(none)";
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

struct SeenDuringTheRun {
    std::string whichPack;
    std::string extraPack;
    bool cacheOn = false;
    uint32_t cacheCapacity = 0;
    uint32_t cacheMaxFile = 0;
    int32_t workers = 0;
    int32_t escapeAction = 0;
    GxWString viewerCell;
    bool consoleGotTheLine = false;
    uint32_t random = 0;
    int32_t crtRandom = 0;
};

// Counts the frames of a run and ends it at the third.
class GxQuitAtThirdFrame final : public GxFrameObserverBase {
public:
    int32_t frames = 0;
    void OnFramePresented(GxCore& core) override {
        if (++frames == 3) core.RequestQuit();
    }
};

// Runs the program on a new core with the script host and the frame observer
// (none when null); the run's exit code.
int32_t RunOnNewCore(GxScriptHostBase& script, GxFrameObserverBase* observer = nullptr) {
    GxCore core;
    GxCore::SetInstance(&core);
    GxCoreServices services;
    services.m_ScriptHost = &script;
    services.m_FrameObserver = observer;
    core.SetServices(services);
    const int32_t code = GxRunProgram(u"");
    GxCore::SetInstance(nullptr);
    return code;
}

class GxWiringObserver final : public GxFrameObserverBase {
public:
    SeenDuringTheRun seen;
    void OnFramePresented(GxCore& core) override {
        seen.whichPack = LoadedText(u"data/which.txt");
        seen.extraPack = LoadedText(u"data/only_extra.txt");
        GxFileCache& cache = GxGetFileCache();
        seen.cacheOn = cache.IsEnabled();
        seen.cacheCapacity = cache.GetCapacity();
        seen.cacheMaxFile = cache.GetMaxFileSize();
        seen.workers = core.GetSharedAssetManage()->GetJobManage().GetWorkerCount();
        seen.escapeAction = GxInputGetSystem().GetKeyMap(KC_KEYB_ESCAPE, 1);
        if (const DBCGModeRecord* row = GxGetEngineTables().m_CGModeViewer.GetRecord(0))
            seen.viewerCell = row->FileName[0];
        GxPrintError(u"wiring check\n");
        std::deque<GxWString> lines;
        int32_t dropped = 0;
        GxGetDebugConsole().GetLines(lines, dropped);
        seen.consoleGotTheLine = !lines.empty() && lines.back() == u"wiring check\n";
        seen.random = GxMTGenerate(GxGetGlobalMTState());
        seen.crtRandom = GxSysRand();
        core.RequestQuit();
    }
};

TEST(GxCoreWiringTest, TheStartWiresEachServiceTheLayersBelowLeaveToIt) {
    GxCoreStartEnvironment env;
    GxTestEngineTablesScope tables;
    const GxTestGameFolder& game = env.Game();
    game.WriteAnsi("system/sysconf.ini",
                   "APP_TITLE=\"Wiring\"\nAPP_SAVEDIR=\"Save\"\nPACK_FILE_00=extra.gxp\n");
    // The system pack is mounted before the configuration's packs: its file wins.
    game.Write("syschs.gxp", GxTestPackWriter().Add(u"data/which.txt", "system pack").Build());
    game.Write("extra.gxp", GxTestPackWriter()
                                .Add(u"data/which.txt", "extra pack")
                                .Add(u"data/only_extra.txt", "extra pack")
                                .Build());
    game.WriteAnsi("data/db_keymap.txt",
                   "0\tDECIDE\t\t1\t1\t0\t7\tKC_KEYB_RETURN\n"
                   "1\tCANCEL\t\t1\t1\t0\t7\tKC_KEYB_ESCAPE\n");
    game.WriteAnsi("data/db_cgmode.txt", "0\t0\tthumb/ev01.png\tev01|zoom|2\n");
    // The developer asks for the scripts to be compiled before they are loaded.
    game.WriteAnsi("setting.ini", "AutoCompile=1\n");
    // The logs of an earlier run: the device log is started afresh, the others kept.
    const fs::path save = env.Home() / "Documents" / "Save";
    fs::create_directories(save);
    std::ofstream(save / "device.log", std::ios::binary) << std::string("\xFF\xFEO\0L\0D\0", 8);

    GxMTSeed(5489, GxGetGlobalMTState());
    const uint32_t unseeded = GxMTGenerate(GxGetGlobalMTState());
    GxMTSeed(5489, GxGetGlobalMTState());
    GxSysSrand(1);
    const int32_t crtUnseeded = GxSysRand();
    GxSysSrand(1);

    GxCoreJournal journal;
    GxJournalScriptHost script(journal);
    GxWiringObserver observer;
    EXPECT_EQ(RunOnNewCore(script, &observer), 0);

    const SeenDuringTheRun& seen = observer.seen;
    EXPECT_EQ(seen.whichPack, "system pack");
    EXPECT_EQ(seen.extraPack, "extra pack");
    EXPECT_TRUE(seen.cacheOn) << "the cache is switched on at the end of the set-up";
    EXPECT_EQ(seen.cacheCapacity, 314'572'800u);
    EXPECT_EQ(seen.cacheMaxFile, 1'572'864u);
    EXPECT_EQ(seen.workers, 2);
    EXPECT_EQ(seen.escapeAction, 1) << "the key map's keys are bound";
    EXPECT_EQ(seen.viewerCell, u"zoom|2") << "the gallery's cells are split between its two tables";
    EXPECT_TRUE(seen.consoleGotTheLine);
    EXPECT_NE(seen.random, unseeded);
    EXPECT_NE(seen.crtRandom, crtUnseeded);
    EXPECT_EQ(journal, (GxCoreJournal{"RunCompiler", "Init", "LoadBinCode", "SetSaveFolder:Save", "Term"}));

    // After the run the packs are gone and the logs stay in the save folder.
    EXPECT_EQ(GxFileExists(u"data/only_extra.txt"), 0);
    EXPECT_EQ(GxCoreTestLogText(save / "device.log").find("OLD"), std::string::npos);
    EXPECT_NE(GxCoreTestLogText(save / "device.log").find("バージョン情報"), std::string::npos);
    EXPECT_NE(GxCoreTestLogText(save / "debug.log").find("GxGpu/"), std::string::npos)
        << "the gpu layer's messages";
    EXPECT_NE(GxCoreTestLogText(save / "error.log").find("wiring check"), std::string::npos);
}

// A story that cannot be loaded ends the program with a message naming its
// file, instead of a title whose Start leads to a black screen.
TEST(GxCoreWiringTest, AStoryThatCannotBeLoadedIsNamedAndEndsTheRun) {
    GxCoreStartEnvironment env;
    GxTestEngineTablesScope tables;
    env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Broken\"\nAPP_SAVEDIR=\"Save\"\n");
    GxCoreJournal journal;
    GxJournalScriptHost script(journal, false);
    EXPECT_EQ(RunOnNewCore(script), 1) << "a failed start is no success";
    ASSERT_FALSE(env.Boxes().empty());
    EXPECT_NE(env.Boxes().back().find("Broken|"), std::string::npos) << env.Boxes().back();
    EXPECT_NE(env.Boxes().back().find("bincode/kivcode.qvb"), std::string::npos) << env.Boxes().back();
}

// Damaged tables are named to the player. Without a readable layout, widget
// or character table the screens lose their buttons and the story its
// characters, so the run ends; another damaged table is named and the game
// goes on. A table the game leaves out is no damage.
TEST(GxCoreWiringTest, DamagedTablesAreNamedAndARequiredOneEndsTheRun) {
    const std::string garbled = "1\tok\n\x89PNG\x1A\t\xFF\xFE\n";
    const std::string nul("1\tok\n2\tn\0l\n3\tok\n", 16);
    const std::string digitFirst = "1\tok\n1\x83\x9Fzz\tgarbage\n";
    const struct {
        const char* file;
        std::string content;
        bool endsTheRun;
        const char* told;
    } cases[] = {
        {"data/db_uilayout.txt", garbled, true, "无法开始游戏"},
        {"data/db_uimodule.txt", nul, true, "无法开始游戏"},
        {"data/db_vynchar.txt", digitFirst, true, "无法开始游戏"},
        {"data/db_bgmmode.txt", garbled, false, "部分内容"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        GxCoreStartEnvironment env;
        GxTestEngineTablesScope tables;
        env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Broken\"\nAPP_SAVEDIR=\"Save\"\n");
        env.Game().Write(c.file, c.content);
        GxCoreJournal journal;
        GxJournalScriptHost script(journal);
        GxQuitAtThirdFrame observer;
        EXPECT_EQ(RunOnNewCore(script, &observer), c.endsTheRun ? 1 : 0);
        // The pass the quit arrives in still runs its frame.
        if (c.endsTheRun) {
            EXPECT_LE(observer.frames, 1);
        } else {
            EXPECT_GE(observer.frames, 3);
        }
        std::vector<std::string> told;
        for (const std::string& box : env.Boxes()) {
            if (box.find("游戏文件") != std::string::npos) told.push_back(box);
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(std::string("[") + c.file + "]"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        // The box is kept in the error log, beside the damaged line it names.
        const std::string log = GxCoreTestLogText(env.Home() / "Documents" / "Save" / "error.log");
        EXPECT_NE(log.find("游戏文件 [" + std::string(c.file) + "]"), std::string::npos) << log;
        EXPECT_NE(log.find("(File:" + std::string(c.file) + "/Line:2)"), std::string::npos) << log;
    }
}

// A save folder line that does not read stops the start with the line named,
// and no folder is made in its place: the player's saves are not hidden
// behind a new, empty one.
TEST(GxCoreWiringTest, ADamagedSaveFolderLineStopsTheStartWithoutANewFolder) {
    GxCoreStartEnvironment env;
    GxTestEngineTablesScope tables;
    env.Game().Write("system/sysconf.ini", std::string("APP_TITLE=\"Broken\"\nAPP_SAVE\0DIR=\"Save\"\n", 39));
    GxCoreJournal journal;
    GxJournalScriptHost script(journal);
    EXPECT_EQ(RunOnNewCore(script), 1);
    ASSERT_EQ(env.Boxes().size(), 1u);
    EXPECT_NE(env.Boxes()[0].find("system/sysconf.ini の 2 行目"), std::string::npos) << env.Boxes()[0];
    EXPECT_FALSE(fs::exists(env.Home() / "Documents" / "Tessaly_SAVE"));
    EXPECT_FALSE(fs::exists(env.Home() / "Documents" / "Save"));
}

}  // namespace
