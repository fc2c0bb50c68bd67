// A card grid of the game: 24 mini cards with their details (3 rows of 8) and
// both guardian-deck panels of the battle (six cards each), drawn down to the
// gpu layer. Timed: the CPU of one frame's draws; ending the scene, presenting
// and the software rasterizer run outside the timing. Target: under 0.5 ms a
// frame. The counters show what the gpu layer presented: after the first
// frame an unchanged grid presents nothing (presented_after_first 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "core/anim2d_service.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "core/ui_test_fixture.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/core/vos_tables.h"
#include "graphics/bench_device.h"
#include "graphics/font_data.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "platform/gpu/gpu_device.h"
#include "support/anim2d/anim2d_fixture.h"

namespace {

struct Icon {
    const char16_t* name;
    int32_t x, y, w, h;
};
const Icon kIcons[] = {{u"scard_a.png", 0, 0, 88, 124},
                       {u"scard_back.png", 96, 0, 88, 124},
                       {u"mana_fire_s.png", 192, 0, 16, 16},
                       {u"icon_shield_s.png", 208, 0, 16, 16},
                       {u"vos_hbar_hp_small_back.png", 0, 128, 48, 6},
                       {u"vos_hbar_hp_small_mid.png", 0, 136, 48, 6}};

// The grid, the panels and what they draw from, in a current scene.
class GridScene {
public:
    GridScene() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_PreviousUser = VosSetUserData(m_User.get());
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        m_PreviousCreator = VosSetMiniCardCreator(&VosCreateMiniCardIs);
        std::vector<uint32_t> pixels(256 * 256, 0xFF806040u);
        GxTestGis gis;
        gis.crammedFiles = {u"grid.png"};
        for (const Icon& icon : kIcons)
            gis.images.push_back({icon.name, {GxTestPattern(0, icon.x, icon.y, icon.w, icon.h)}});
        m_Game.Write("uigis/grid.gis", GxTestGisBytes(gis));
        GxSavePngFile(m_Game.Path(u"uigis/grid.png"), 256, 256, pixels.data());
        m_Set = GxNcImageSetPool::Add(u"uigis/grid.gis");
        GxIconPoolBuildIndex(m_Set);
        const GxWString fontImage = m_Game.Path(u"font.png");
        const std::vector<uint32_t> white(128 * 64, 0xFFFFFFFF);
        GxSavePngFile(fontImage, 128, 64, white.data());
        for (int index : {3, 6, 7})
            GxGetBitmapFont(index)->CreateFixed(u"F", fontImage, 32, 127, 8, 8, 16, 8, 10, 1);

        DBVosCardRow& row = *m_Tables->m_Card.GetRecord(1);
        row.ID = 1;
        row.Name = row.ShowName = u"Knight";
        row.CardType = kVosCardGuardian;
        row.HPMax = 120;
        row.ShieldMax = 2;
        row.ELM[0] = row.ELM[1] = 1;
        row.CardImageSmall = u"scard_a";
        m_Tables->m_Card.AddNameMap(row.Name, 1);

        m_Scene = new GxRecordingScene(m_World.root, u"SeqGrid");
        for (int32_t i = 0; i < 24; ++i) {
            auto* card = new VosTaskUIMiniCardIs(m_Scene, u"vos_mini_card", i);
            card->SetPos(GxVector3(20.0f + 96.0f * static_cast<float>(i % 8),
                                   20.0f + 130.0f * static_cast<float>(i / 8), 0));
            card->SetCard(m_User->m_CardPool->AddCard(1, 5 + i, false));
            m_Cards.push_back(card);
        }
        for (int32_t side = 0; side < 2; ++side) {
            auto* panel = new VosTaskUIGuardianDeckPanelFx(m_Scene, u"vos_tip_guardiandeck", side);
            panel->SetPos(GxVector3(side == 0 ? 840.0f : 60.0f, 420.0f, 0));
            for (int32_t c = 0; c < kVosGuardianDeckSlots; ++c) {
                VosTaskUIMiniCardBase* slot = panel->GetSlot(c);
                slot->SetCard(m_User->m_CardPool->AddCard(1, 10, false));
                slot->SetPos(VosTaskUIGuardianDeckPanelFx::GetSlotPos(c, side));
                slot->m_IsCovered = c < 3;  // on the field: the back
                slot->m_IsClickable = c >= 3;
            }
            m_Panels.push_back(panel);
        }
        m_World.MakeCurrent(0, m_Scene);
    }
    ~GridScene() {
        m_World.core.DeleteTaskManage();
        for (int index : {3, 6, 7}) GxGetBitmapFont(index)->Release();
        GxIconPoolForgetSet(m_Set);
        GxNcImageSetPool::ReleaseAll();
        VosSetMiniCardCreator(m_PreviousCreator);
        GxSetAnim2DService(m_PreviousService);
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }
    void Draw() {
        for (VosTaskUIMiniCardIs* card : m_Cards) card->Draw(0, 5);
        for (VosTaskUIGuardianDeckPanelFx* panel : m_Panels) {
            panel->Draw(0, 5);
            for (VosTaskUIMiniCardBase* slot : panel->m_Slots) slot->Draw(0, 5);
        }
    }

private:
    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    std::unique_ptr<VosUserData> m_User = std::make_unique<VosUserData>();
    VosGameTables* m_PreviousTables = nullptr;
    VosUserData* m_PreviousUser = nullptr;
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    VosMiniCardCreateFunc m_PreviousCreator = nullptr;
    GxTestAnimGame m_Game{false};
    GxNcCrammedImageSet* m_Set = nullptr;
    GxUITestWorld m_World;
    GxRecordingScene* m_Scene = nullptr;
    std::vector<VosTaskUIMiniCardIs*> m_Cards;
    std::vector<VosTaskUIGuardianDeckPanelFx*> m_Panels;
};

void BM_CardGridFrame(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    GridScene scene;
    GxGpuDevice& gpu = *GxGraphics::Device();
    bool first = true;
    GxGpuFrameStats afterFirst;
    for (auto _ : state) {
        state.PauseTiming();
        GxGraphics::BeginScene();
        GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000u, 1.0f, 0, nullptr);
        GxGraphics::ResetRenderState();
        state.ResumeTiming();
        scene.Draw();
        state.PauseTiming();
        GxGraphics::EndScene();
        gpu.Present(nullptr, nullptr, nullptr, nullptr);
        if (first) afterFirst = gpu.GetFrameStats();
        first = false;
        state.ResumeTiming();
    }
    const GxGpuFrameStats stats = gpu.GetFrameStats();
    state.counters["presented_after_first"] =
        static_cast<double>(stats.framesPresented - afterFirst.framesPresented);
    state.counters["skipped"] = static_cast<double>(stats.framesSkipped - afterFirst.framesSkipped);
}
BENCHMARK(BM_CardGridFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
