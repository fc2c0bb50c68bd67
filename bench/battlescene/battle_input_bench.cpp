// A full board's frame of the mouse and the overlays in target selection: the
// input manager's picking over every card actor (ray tests through the
// battle camera), the target and hover highlights and the card-info tip, then
// both overlays updated and drawn down to the gpu layer (pile counters, eight
// information plates, target arrows, turn number). Presenting and the
// software rasterizer run outside the timing. Target: under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/fonts.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "game/battle/battle_states_test_fixture.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_card_view.h"
#include "game/battlescene/vos_battle_input.h"
#include "game/battlescene/vos_battle_overlay.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "graphics/bench_device.h"
#include "graphics/font_data.h"
#include "graphics/gdi_font_map.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "platform/gpu/gpu_device.h"
#include "platform/window/window_message.h"
#include "support/platform/temp_folder.h"

namespace {

struct DrawnCardsFirst {
    DrawnCardsFirst() { m_Previous = VosSetBattleCardCreator(&VosCreateBattleCardView); }
    ~DrawnCardsFirst() { VosSetBattleCardCreator(m_Previous); }
    VosBattleCardCreateFunc m_Previous = nullptr;
};

// Both sides with a leader and three guardians, four hand cards, the enemy's
// field admitted as targets, the cursor on one of them.
class TargetBoard : public DrawnCardsFirst, public VosBattleTestBase {
public:
    TargetBoard() {
        MakeFullDecks();
        m_Battle->InitBattle();
        GxGraphics::SetViewport(nullptr);
        VosBattleStagingView* view = VosInstallBattleView(*m_Battle);
        // The camera places the engine's camera that picking and projection use.
        view->GetCamera()->Update(0, 16'667);
        m_Battle->GetStateMachine()->RemoveState(u"StateTargetSelect");
        m_Battle->GetStateMachine()->AddState(std::make_unique<VosRecordedState>(m_Battle, &m_Entries),
                                              u"StateTargetSelect");
        m_Battle->GetStateMachine()->ChangeState(u"StateTargetSelect");
        m_Battle->m_IsManualInput = true;
        m_Battle->m_CurrentSide = 0;
        m_Battle->m_TargetFilters[0].m_CategoryMask = (1u << 13) | (1u << 17);
        for (int32_t side = 0; side < kVosSides; ++side) {
            std::vector<VosTaskBattleCard*>& hand = m_Battle->m_HandCards[side];
            for (int32_t i = 0; i < kVosDeckCardTasks && hand.size() < 4; ++i) {
                VosTaskBattleCard* task = m_Battle->GetDeckCardTask(side, i);
                if (task->m_pCardParam == nullptr) continue;
                task->m_DisplayState = kVosDisplayHand;
                task->Resume();
                task->SetPos(VosCalcHandSlotPos(static_cast<int32_t>(hand.size()), side));
                hand.push_back(task);
            }
        }
        m_Battle->m_DeckCount = {22, 22};
        auto* help = new GxTaskFolder(m_World.root, u"$UIHELP:SeqVosBattle", nullptr, 0);
        new GxFakeWidget(help, nullptr, u"vos_tip_cardinfo_battle", 0);
        GxSysWindowMessage active;
        active.m_Message = GX_WM_ACTIVATE;
        active.m_WParam = 1;
        m_World.core.WndProc(active);
        GxTaskManage& manager = *m_World.manager;
        m_Input = dynamic_cast<VosTaskUIBattleManage*>(manager.FindTaskByName(u"$BATMAN:SeqVosBattle"));
        m_Overlay = dynamic_cast<VosTaskBattleOverlay*>(manager.FindTaskByName(u"OVERLAY:SeqVosBattle"));
        m_UI = dynamic_cast<VosTaskBattleUIOverlay*>(manager.FindTaskByName(u"UIOVERLAY:SeqVosBattle"));
        for (GxTaskBase* child = m_Battle->m_CardFolder->GetFirstChild(); child != nullptr;
             child = child->GetNextSibling()) {
            if (auto* card = dynamic_cast<VosTaskBattleCard*>(child)) card->UpdateStep(0);
        }
        const VosTaskBattleCard* target = m_Battle->GetBattleCardTask(2, 1);
        const GxVector3 at = VosBattleStagingView::ProjectToScreen(target->GetWorldPos());
        m_Cursor.MoveTo(at.x, at.y);
    }
    void TestBody() override {}
    bool Ready() const { return m_Input != nullptr && m_Overlay != nullptr && m_UI != nullptr; }

    void Frame() {
        m_Input->OnUpdateMain();
        m_Overlay->Update(0, 16'667);
        m_UI->Update(0, 16'667);
        m_Overlay->Draw(0, 0);
        m_UI->Draw(0, 0);
    }
    bool Picked() const { return m_Input->GetHoverCard() == m_Battle->GetBattleCardTask(2, 1); }
    int32_t CardCount() const { return m_Battle->m_CardFolder->GetChildCount(); }

private:
    GxTestCursor m_Cursor;
    VosTaskUIBattleManage* m_Input = nullptr;
    VosTaskBattleOverlay* m_Overlay = nullptr;
    VosTaskBattleUIOverlay* m_UI = nullptr;
    int32_t m_Entries = 0;
};

// The overlays' bitmap fonts and font map, on a white grid.
class OverlayFonts {
public:
    OverlayFonts() {
        const GxWString image = m_Folder.Join(u"font.png");
        const std::vector<uint32_t> white(128 * 64, 0xFFFFFFFF);
        GxSavePngFile(image, 128, 64, white.data());
        for (int32_t font : {kVosFont14x16, kVosFont12x14, kVosFont22x30, kVosFont24x32})
            GxGetBitmapFont(font)->CreateFixed(u"F", image, 32, 127, 8, 8, 16, 8, 10, 1);
        GxGetFontMap(kVosOverlayFontMap)->SetFont(24, nullptr);
    }
    ~OverlayFonts() {
        GxGetFontMap(kVosOverlayFontMap)->Clear();
        for (int32_t font : {kVosFont14x16, kVosFont12x14, kVosFont22x30, kVosFont24x32})
            GxGetBitmapFont(font)->Release();
    }

private:
    GxTestTempFolder m_Folder;
};

void BM_TargetSelectFrame(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    OverlayFonts fonts;
    TargetBoard board;
    if (!board.Ready()) {
        state.SkipWithError("the battle view did not install the input manager and overlays");
        return;
    }
    board.Frame();
    GxGpuDevice& gpu = *GxGraphics::Device();
    for (auto _ : state) {
        board.Frame();
        state.PauseTiming();
        gpu.Present(nullptr, nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    state.counters["card_actors"] = board.CardCount();
    state.counters["picked"] = board.Picked() ? 1 : 0;
}
BENCHMARK(BM_TargetSelectFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
