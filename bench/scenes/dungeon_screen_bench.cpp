// The dungeon screen's widgets over its view, on the graphics device at
// 1280x720: the menu panel with its eight widgets, the minimap panel with the
// map, four lines in the text log and the deck-select list open with ten decks,
// over the view of an empty floor.
//   BM_DungeonScreenFrame - one frame: the step of every task and the frame's
//                           drawing down to the gpu layer (which keeps the
//                           draws for the end of the frame); presenting, where
//                           the software rasterizer runs, is left out (target:
//                           under 0.3 ms of the main thread's CPU time)
//   BM_DungeonScreenStill - the log faded and the cursor at rest: the counters
//                           show how many frames are presented (the aim is 0);
//                           /0 with the minimap shown, /1 with it hidden
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/db_engine_tables.h"
#include "core/task_manage.h"
#include "core/ui_test_fixture.h"
#include "game/battlescene/widgets/vos_widget_registry.h"
#include "game/core/vos_ui_widgets.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "game/scenes/widgets/vos_scene_widget_registry.h"
#include "game/scenes/widgets/vos_text_log.h"
#include "graphics/bench_device.h"
#include "graphics/gdi_font_map.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "platform/gpu/gpu_device.h"
#include "support/core/engine_tables_scope.h"
#include "support/vos_card_bench_game.h"
#include "ui/ui_widget_registry.h"

namespace {

constexpr int32_t kStage = 3;
constexpr int32_t kLogFrames = 120;

// The screen's UI tables: the text log, the menu panel and its widgets, the
// minimap panel, the deck list with its scroll buttons, slider and three rows.
void WriteLayout(GxTestAnimGame& game) {
    game.Write("data/bench_uimodule.txt",
               "#ID\tUIType\tName\tImageSetName\tImageName\tWidth\tHeight\n"
               "1\t18\tbtn\t\t\t100\t40\n2\t19\ttgl\t\t\t40\t40\n3\t22\tpress\t\t\t40\t40\n"
               "4\t31\tvsld\t\t\t20\t200\n5\t11\ttext\t\t\t300\t60\n6\t15\tpanel\t\t\t200\t300\n"
               "7\t1002\tlview\t\t\t300\t400\n8\t1001\tlitem\t\t\t300\t50\n9\t1020\ttextlog\t\t\t400\t100\n");
    const std::string ui = "$UI:SeqVosDungeon";
    const std::string menu = "vos_tip_menu_dungeon";
    const std::string list = "vos_lview_deckselect_dungeon";
    struct Row {
        std::string group, module, task;
        int32_t index, left, top;
    };
    std::vector<Row> rows = {
        {ui, "textlog", "vos_textlog_dungeon", 0, 440, 600},
        {ui, "panel", menu, 0, 1080, 0},
        {ui, "panel", "vos_tip_minimap_top", 0, 0, 0},
        {ui, "lview", list, 0, 400, 100},
        {"vos_tip_minimap_top", "panel", "vos_tip_minimap_back", 0, 0, 0},
        {list, "press", "vos_btn_scroll_up_small", 0, 300, 0},
        {list, "press", "vos_btn_scroll_down_small", 0, 300, 200},
        {list, "vsld", "vos_vsld_scroll_deckselect", 0, 300, 40},
        {list, "btn", "vos_btn_close_deckselect", 0, 300, 300},
        {menu, "tgl", "vos_btn_map_dungeon", 0, 1080, 40},
        {menu, "text", "vos_tip_dungeonname", 0, 1080, 0},
    };
    const char* buttons[] = {"vos_btn_save_dungeon", "vos_btn_load_dungeon", "vos_btn_config_dungeon",
                             "vos_btn_stop_dungeon", "vos_btn_deck_dungeon", "vos_btn_exit_dungeon"};
    for (int32_t i = 0; i < 6; ++i) rows.push_back({menu, "btn", buttons[i], 0, 1080, 80 + 40 * i});
    for (int32_t i = 0; i < 3; ++i) rows.push_back({list, "litem", "vos_litem_deckselect", i, 0, 50 * i});
    std::string layout = "#ID\tParent\tPIndex\tModule\tTask\tTIndex\tCreate\tVis\tEn\tLeft\tTop\tZ\tGroup\n";
    int32_t id = 1;
    for (const Row& r : rows)
        layout += std::to_string(id++) + "\t" + r.group + "\t0\t" + r.module + "\t" + r.task + "\t" +
                  std::to_string(r.index) + "\t1\t1\t1\t" + std::to_string(r.left) + "\t" +
                  std::to_string(r.top) + "\t10\t0\n";
    game.Write("data/bench_uilayout.txt", layout);
}

class DungeonScreenWorld : public VosBenchCardGame {
public:
    DungeonScreenWorld() : VosBenchCardGame({}), m_Pools(nullptr, VosStagePoolFolders{}) {
        m_Game.Write("uigis/ui_vosdungeon.gis", GxTestGisBytes(GxTestGis{}));
        // The minimap's wall-pattern sheet (its folder made by the first write).
        m_Game.Write("models/textures/sys_wallpat.png", "");
        const std::vector<uint32_t> sheet(128 * 128, 0xFFC0C0C0u);
        GxSavePngFile(m_Game.Path(u"models/textures/sys_wallpat.png"), 128, 128, sheet.data());
        WriteLayout(m_Game);
        m_EngineTables.Tables().m_UIModule.Load(u"data/bench_uimodule.txt");
        m_EngineTables.Tables().m_UILayout.Load(u"data/bench_uilayout.txt");
        GxRegisterUIWidgets(m_World.core.GetUIWidgetFactory());
        VosRegisterGameWidgets(VosGetUIWidgetFactory());
        VosRegisterSceneWidgets(VosGetUIWidgetFactory());
        GxGetFontMap(3)->SetFont(20, nullptr);
        m_PreviousPools = VosSetStagePools(&m_Pools);

        DBVosDungeonRow& row = *m_Tables->m_Dungeon.GetRecord(kStage);
        row.ID = kStage;
        row.Name = u"cave";
        row.ShowName = u"Damp Cave";
        m_Tables->m_Dungeon.AddNameMap(u"cave", kStage);
        VosStage& stage = *m_Stages.GetStage(kStage);
        stage.m_BasicInfo.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(20, 20);
        auto dungeon = std::make_unique<VosUserDungeon>(&m_Stages);
        VosUserDungeon* record = dungeon.get();
        m_User->SetDungeon(std::move(dungeon));
        record->GetUserStage(kStage)->Build(stage);
        record->EnterStageAtStart(u"cave");
        m_User->m_HasDeckNum = 10;

        m_Scene = new SeqVosDungeon(m_World.root);
        m_World.manager->ChangeSequence(0, m_Scene, 0, 0);
        m_World.manager->ApplyPendingSequences();
        m_World.manager->SetSeqMainStarted(0);
        m_Scene->EndTransit();
        m_Scene->OpenDeckSelect();
        for (const char16_t* line :
             {u"A cold wind.", u"Water drips.", u"Something moves.", u"The door creaks."})
            m_Scene->AddTextLogLine(line);
    }
    ~DungeonScreenWorld() override {
        m_World.core.DeleteTaskManage();
        VosSetStagePools(m_PreviousPools);
        GxGetFontMap(3)->Clear();
    }

    // A step of every task, then the frame's tasks submitted and the render lists drawn.
    void Frame() {
        m_World.manager->UpdateAll(0, 16667);
        m_World.core.ClearRenderLists();
        m_World.manager->SubmitDrawAll(0, 16667);
        GxGraphics::BeginScene();
        GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000u, 1.0f, 0, nullptr);
        GxGraphics::ResetRenderState();
        GxGraphics::EndScene();
        m_World.core.DrawRenderLists();
    }
    static void Present() { GxGraphics::Device()->Present(nullptr, nullptr, nullptr, nullptr); }
    SeqVosDungeon& Scene() { return *m_Scene; }

private:
    GxTestEngineTablesScope m_EngineTables;
    GxUITestWorld m_World;
    VosStageArray m_Stages;
    VosStagePools m_Pools;
    VosStagePools* m_PreviousPools = nullptr;
    SeqVosDungeon* m_Scene = nullptr;
};

void BM_DungeonScreenFrame(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    DungeonScreenWorld world;
    VosTaskUITextLogFx* log = world.Scene().GetTextLog();
    for (auto _ : state) {
        // The lines are kept shown: every frame draws four of them.
        state.PauseTiming();
        if (log != nullptr && log->GetLine(0) != nullptr && log->GetLine(0)->m_PlayFrame < 20) {
            log->ClearLines();
            for (const char16_t* line :
                 {u"A cold wind.", u"Water drips.", u"Something moves.", u"The door creaks."})
                log->AddLine(line);
        }
        state.ResumeTiming();
        world.Frame();
        state.PauseTiming();
        DungeonScreenWorld::Present();
        state.ResumeTiming();
    }
    state.counters["log_lines"] = log != nullptr ? log->GetLineCount() : 0;
    state.counters["deck_rows"] =
        world.Scene().GetDeckList() != nullptr ? world.Scene().GetDeckList()->GetElementCount() : 0;
}
BENCHMARK(BM_DungeonScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_DungeonScreenStill(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    DungeonScreenWorld world;
    GxGpuDevice& gpu = *GxGraphics::Device();
    // /1: the minimap hidden by its button, to tell its share of the presented frames.
    if (state.range(0) == 1 && world.Scene().GetMinimapPanel() != nullptr)
        world.Scene().GetMinimapPanel()->Pause();
    // The log's lines fade out and go; then two frames to settle.
    for (int32_t frame = 0; frame < kLogFrames + 12; ++frame) {
        world.Frame();
        DungeonScreenWorld::Present();
    }
    const GxGpuFrameStats warmed = gpu.GetFrameStats();
    for (auto _ : state) {
        world.Frame();
        state.PauseTiming();
        DungeonScreenWorld::Present();
        state.ResumeTiming();
    }
    const GxGpuFrameStats stats = gpu.GetFrameStats();
    state.counters["presented"] = static_cast<double>(stats.framesPresented - warmed.framesPresented);
    state.counters["skipped"] = static_cast<double>(stats.framesSkipped - warmed.framesSkipped);
    state.counters["log_lines"] =
        world.Scene().GetTextLog() != nullptr ? world.Scene().GetTextLog()->GetLineCount() : 0;
}
BENCHMARK(BM_DungeonScreenStill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
