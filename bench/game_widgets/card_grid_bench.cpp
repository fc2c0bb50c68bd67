// A card grid of the game: 24 mini cards with their details (3 rows of 8) and
// both guardian-deck panels of the battle (six cards each), drawn down to the
// gpu layer. Timed: the CPU of one frame's draws; ending the scene, presenting
// and the software rasterizer run outside the timing. Target: under 0.5 ms a
// frame. The counters show what the gpu layer presented: after
// two warm-up frames (the first upload of the pictures counts as a change) an
// unchanged grid presents nothing (presented 0, every timed frame skipped).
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
#include "support/vos_card_bench_game.h"

namespace {

// The grid, the panels and what they draw from, in a current scene.
class GridScene : public VosBenchCardGame {
public:
    GridScene() : VosBenchCardGame({3, 6, 7}) {
        DBVosCardRow& row = CardRow(1, u"Knight", kVosCardGuardian);
        row.ShieldMax = 2;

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
    ~GridScene() override { m_World.core.DeleteTaskManage(); }
    void Draw() {
        for (VosTaskUIMiniCardIs* card : m_Cards) card->Draw(0, 5);
        for (VosTaskUIGuardianDeckPanelFx* panel : m_Panels) {
            panel->Draw(0, 5);
            for (VosTaskUIMiniCardBase* slot : panel->m_Slots) slot->Draw(0, 5);
        }
    }

private:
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
    const auto begin = [] {
        GxGraphics::BeginScene();
        GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000u, 1.0f, 0, nullptr);
        GxGraphics::ResetRenderState();
    };
    const auto end = [&gpu] {
        GxGraphics::EndScene();
        gpu.Present(nullptr, nullptr, nullptr, nullptr);
    };
    for (int warm = 0; warm < 2; ++warm) {
        begin();
        scene.Draw();
        end();
    }
    const GxGpuFrameStats warmed = gpu.GetFrameStats();
    for (auto _ : state) {
        state.PauseTiming();
        begin();
        state.ResumeTiming();
        scene.Draw();
        state.PauseTiming();
        end();
        state.ResumeTiming();
    }
    const GxGpuFrameStats stats = gpu.GetFrameStats();
    state.counters["warmup_presented"] = static_cast<double>(warmed.framesPresented);
    state.counters["presented"] = static_cast<double>(stats.framesPresented - warmed.framesPresented);
    state.counters["skipped"] = static_cast<double>(stats.framesSkipped - warmed.framesSkipped);
}
BENCHMARK(BM_CardGridFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
