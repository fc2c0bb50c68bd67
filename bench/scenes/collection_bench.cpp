// The collection screen with the whole catalogue collected (511 cards) and
// 2,000 owned cards, on the graphics device at 1280x720:
//   BM_CollectionEntry     - entering the screen (the catalogue counted, the
//                            grid filled) and its first frame submitted and
//                            drawn down to the gpu layer; target under 16 ms CPU
//   BM_CollectionTabChange - a tab press handled (the grid refilled) and the
//                            frame drawn; target under 10 ms CPU
//   BM_CollectionStill     - an unchanged screen: the counters show that it
//                            presents nothing (presented 0, every frame skipped)
// Ending the scene, presenting and the software rasterizer run outside the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "core/anim2d_service.h"
#include "core/db_engine_tables.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "core/ui_event.h"
#include "core/ui_test_fixture.h"
#include "foundation/format.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_ui_widgets.h"
#include "game/scenes/seq_vos_collection.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_scene_widget_registry.h"
#include "graphics/bench_device.h"
#include "graphics/font_data.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "platform/gpu/gpu_device.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/core/engine_tables_scope.h"
#include "support/vos_card_bench_game.h"
#include "ui/ui_widget_registry.h"

namespace {

constexpr int32_t kCatalogueCards = 511;
constexpr int32_t kOwnedCards = 2000;

const char* const kTabs[] = {"vos_btn_decktab_all",   "vos_btn_decktab_leader", "vos_btn_decktab_warden",
                             "vos_btn_decktab_spell", "vos_btn_decktab_trap",   "vos_btn_decktab_item"};

// The screen's UI tables: the grid, the six tabs and the back button.
void WriteLayout(GxTestAnimGame& game) {
    game.Write("data/bench_uimodule.txt",
               "#ID\tUIType\tName\tImageSetName\tImageName\tWidth\tHeight\n"
               "1\t18\tbtn\t\t\t100\t40\n2\t20\tradio\t\t\t100\t40\n3\t1008\tlview\t\t\t1000\t520\n");
    std::string layout =
        "#ID\tParent\tPIndex\tModule\tTask\tTIndex\tCreate\tVis\tEn\tLeft\tTop\tZ\tGroup\n"
        "1\t$UI:SeqVosCollection\t0\tlview\tvos_lview_collection\t0\t1\t1\t1\t0\t0\t10\t0\n"
        "2\t$UI:SeqVosCollection\t0\tbtn\tvos_btn_back_collection\t0\t1\t1\t1\t1100\t650\t10\t0\n";
    for (int32_t i = 0; i < 6; ++i)
        layout += std::to_string(3 + i) + "\t$UI:SeqVosCollection\t0\tradio\t" + kTabs[i] + "\t0\t1\t1\t1\t" +
                  std::to_string(100 * i) + "\t0\t10\t1\n";
    game.Write("data/bench_uilayout.txt", layout);
}

class CollectionWorld : public VosBenchCardGame {
public:
    CollectionWorld() : VosBenchCardGame({3, 6, 7, 8}) {
        m_Game.Write("uigis/ui_vosinfo.gis", GxTestGisBytes(GxTestGis{}));
        WriteLayout(m_Game);
        m_EngineTables.Tables().m_UIModule.Load(u"data/bench_uimodule.txt");
        m_EngineTables.Tables().m_UILayout.Load(u"data/bench_uilayout.txt");
        GxRegisterUIWidgets(m_World.core.GetUIWidgetFactory());
        VosRegisterSceneWidgets(VosGetUIWidgetFactory());

        for (int32_t id = 1; id <= kCatalogueCards; ++id)
            CardRow(id, GxFormatString(u"card%d", id), 1 + id % 4);
        VosCardPool& pool = *m_User->m_CardPool;
        pool.InitCatalog();
        pool.BuildCatalogCards();
        for (VosCardCollect& record : pool.GetCatalog()) record.m_IsCollect = record.m_CardID != 0;
        for (int32_t i = 0; i < kOwnedCards; ++i) pool.AddCard(1 + i % kCatalogueCards, 1 + i % 50, false);

        m_Scene = new SeqVosCollection(m_World.root);
        m_World.MakeCurrent(0, m_Scene);
        m_Scene->EndTransit();
    }
    ~CollectionWorld() override { m_World.core.DeleteTaskManage(); }

    // The frame's tasks submitted and the render lists drawn into the frame.
    void Frame() {
        m_World.core.ClearRenderLists();
        m_World.manager->SubmitDrawAll(0, 16667);
        GxGraphics::BeginScene();
        GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000u, 1.0f, 0, nullptr);
        GxGraphics::ResetRenderState();
        GxGraphics::EndScene();
        m_World.core.DrawRenderLists();
    }
    static void Present() { GxGraphics::Device()->Present(nullptr, nullptr, nullptr, nullptr); }
    // A tab's press handled as the scene's update handles it.
    void PressTab(int32_t i) {
        GxTaskBase* tab = m_Scene->GetUIFolder()->FindTaskLocal(GxUtf8ToWide(kTabs[i]).c_str(), 0);
        if (auto* widget = dynamic_cast<GxTaskUIBase*>(tab)) widget->RaiseEvent(kUIEventLButtonDown);
        m_World.manager->UpdateAll(0, 16667);
    }
    SeqVosCollection& Scene() { return *m_Scene; }

private:
    GxTestEngineTablesScope m_EngineTables;
    GxUITestWorld m_World;
    SeqVosCollection* m_Scene = nullptr;
};

void BM_CollectionEntry(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    CollectionWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        world.Scene().OnSequenceLeave(0);
        state.ResumeTiming();
        world.Scene().OnSequenceEnter(0);
        world.Frame();
        state.PauseTiming();
        CollectionWorld::Present();
        state.ResumeTiming();
    }
    state.counters["collected"] = world.Scene().GetCollectedCount();
    state.counters["rows"] = world.Scene().GetListView()->GetElementCount();
}
BENCHMARK(BM_CollectionEntry)->Unit(benchmark::kMillisecond);

void BM_CollectionTabChange(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    CollectionWorld world;
    int32_t tab = 0;
    for (auto _ : state) {
        tab = tab == 0 ? 2 : 0;  // all cards, then the guardians
        world.PressTab(tab);
        world.Frame();
        state.PauseTiming();
        CollectionWorld::Present();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CollectionTabChange)->Unit(benchmark::kMillisecond);

void BM_CollectionStill(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    CollectionWorld world;
    GxGpuDevice& gpu = *GxGraphics::Device();
    for (int warm = 0; warm < 2; ++warm) {
        world.Frame();
        CollectionWorld::Present();
    }
    const GxGpuFrameStats warmed = gpu.GetFrameStats();
    for (auto _ : state) {
        world.Frame();
        state.PauseTiming();
        CollectionWorld::Present();
        state.ResumeTiming();
    }
    const GxGpuFrameStats stats = gpu.GetFrameStats();
    state.counters["presented"] = static_cast<double>(stats.framesPresented - warmed.framesPresented);
    state.counters["skipped"] = static_cast<double>(stats.framesSkipped - warmed.framesSkipped);
}
BENCHMARK(BM_CollectionStill)->Unit(benchmark::kMicrosecond);

}  // namespace
