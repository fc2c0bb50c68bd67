// The battle's card actors and board.
//   BM_CardActorUpdateStep - one card actor's update step with everything
//     running at once: a move and a turn, the world matrix, the hit shake,
//     the flash and the hit-point animation. Target: under 1 µs, no heap
//     allocation once warm (allocs_per_step).
//   BM_BoardWith24Cards - the board model, the hand trays and 24 card actors
//     (face, back and the hand card's face details) drawn down to the gpu
//     layer taking the vertices; presenting and the software rasterizer run
//     outside the timing. Reported: CPU per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/shared_asset.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_battle_board.h"
#include "game/battlescene/vos_battle_card_view.h"
#include "game/core/vos_tables.h"
#include "graphics/bench_device.h"
#include "graphics/camera.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"
#include "graphics/texture_factory.h"
#include "platform/gpu/gpu_device.h"
#include "support/allocation_count.h"
#include "support/model3d/pme_cube_fixture.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"

namespace {

// The tables with one guardian row, and the player record, for one run.
class CardGame {
public:
    // Both setters return the pointer they replace, which is kept so the destructor can put it
    // back. Row 1 is filled in only after the new tables are installed, and it is the row that
    // Card() asks for through m_CardID.
    CardGame() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_PreviousUser = VosSetUserData(m_User.get());
        DBVosCardRow& row = *m_Tables->m_Card.GetRecord(1);
        row.ID = 1;
        row.Name = row.ShowName = u"Knight";
        row.CardType = kVosCardGuardian;
        row.HPMax = 4000;
        row.ATK = 30;
        row.CardImage = u"knight";
    }
    // Runs before the members are destroyed, so the globals are switched away from m_User and
    // m_Tables while both still exist. The order is the reverse of the constructor's.
    ~CardGame() {
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }
    // The caller owns the result. Actors take only its raw pointer, so it has to outlive their
    // updates and draws.
    std::unique_ptr<VosCardParam> Card() const {
        auto card = std::make_unique<VosCardParam>();
        card->m_CardID = 1;
        card->m_LV = 10;
        card->BuildCardParam();
        return card;
    }

private:
    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    std::unique_ptr<VosUserData> m_User = std::make_unique<VosUserData>();
    VosGameTables* m_PreviousTables = nullptr;
    VosUserData* m_PreviousUser = nullptr;
};

void BM_CardActorUpdateStep(benchmark::State& state) {
    CardGame game;
    std::unique_ptr<VosCardParam> param = game.Card();
    GxTaskManage manager(nullptr);
    auto* root = new GxTaskBase(&manager);
    auto* card = new VosTaskBattleCard(root, u"vos_battlecard_player", 1, nullptr);
    card->m_pCardParam = param.get();
    // The length of 1 << 30 (1,073,741,824) keeps the move and the turn unfinished through the
    // timed loop, so each step pays for both.
    card->AddMoveTo(GxVector3(100, 0, 100), 1 << 30, kGxInterEaseOut);
    card->AddRotateTo(GxVector3(30, 0, 0), 1 << 30);
    card->StartHitReaction();
    card->m_ShakeLength = -1;  // shakes for ever
    card->m_FlashCount = 1 << 30;
    // These 100 steps come before the allocation count is read, so what the first steps allocate
    // is left out of allocs_per_step.
    for (int i = 0; i < 100; ++i) card->UpdateStep(16);  // warm
    const long long before = GxBenchAllocationCount();
    for (auto _ : state) {
        // The hit-point bar keeps falling.
        param->m_Damage = 0;
        // Damage goes back to 0 and the target to 3000 before each step, so the animation starts
        // afresh and cannot run out during the loop.
        param->m_TargetDamage = 3000;
        param->m_HPAnimActive = true;
        card->UpdateStep(16);
        benchmark::DoNotOptimize(card->m_WorldMatrix);
    }
    // A fraction shows occasional allocations: 5 over 1,000 steps reads as 0.005.
    state.counters["allocs_per_step"] =
        static_cast<double>(GxBenchAllocationCount() - before) / static_cast<double>(state.iterations());
}
// With no unit given the library prints nanoseconds, so the 1 µs target reads as 1000.
BENCHMARK(BM_CardActorUpdateStep);

constexpr int kCards = 24;

void BM_BoardWith24Cards(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    GxTestTempFolder folder;
    GxTestWorkingFolder working(folder.Native());
    // The empty files bring both folders into being before the PNG files are saved there.
    folder.WriteFile("cg/card/x", "");
    folder.WriteFile("models/textures/x", "");
    const std::vector<uint32_t> white(268 * 370, 0xFFFFFFFF);
    for (const char* file : {"cg/card/knight.png", "cg/card/card_high.png", "models/textures/t_trash00.png"})
        GxSavePngFile(GxUtf8ToWide(file), 268, 370, white.data());
    GxPmeModel cube;
    GxTestBuildCube(cube);
    // One cube stands in for the board and both hand card models, so the figures hold for that
    // small geometry.
    for (const char16_t* name : {u"models/battle_board00", u"models/handcard00", u"models/handcard01"}) {
        cube.WriteGeo(GxWString(name) + u".geo", 1);
        cube.WriteMtl(GxWString(name) + u".mtl", 1);
    }
    GxTexture back;
    back.CreateFromFile(u"cg/card/knight.png", GxGpuFormat::A8R8G8B8, 1, 0, true);
    // The global keeps the address of a local texture, so it has to be cleared before this
    // function ends.
    VosSetCardBackTexture(&back);

    CardGame game;
    GxCore core;
    GxCore::SetInstance(&core);
    GxTaskManage* manager = core.CreateTaskManage();
    auto* root = new GxTaskBase(manager);
    GxSharedAssetManage* assets = core.CreateSharedAssetManage();
    assets->CreateScope(kVosBattleAssetScope);
    assets->GetJobManage().CreateThread(2, false);
    GxCamera& camera = GxGraphics::GetCamera();
    camera.m_Viewport = GxRect{0, 0, 1280, 720};
    camera.LookAt(GxVector3(100, 500, 600), GxVector3(100, 0, 100), GxVector3(0, 1, 0));
    camera.SetPerspective(40.0f * 3.14159265f / 180.0f, 1280.0f / 720.0f, 10.0f, 5000.0f);
    GxGraphics::ApplyCameraTransform(camera);

    auto* board = new VosTaskBattleBG(root, u"BG:SeqVosBattle");
    auto* trays = new VosTaskBattleBG(root, u"BGHANDCARD:SeqVosBattle");
    trays->m_IsHandCardTray = true;
    trays->m_DrawOrderZ = 600.0f;
    board->OnSequenceEnter(0);
    trays->OnSequenceEnter(0);
    std::vector<std::unique_ptr<VosCardParam>> params;
    std::vector<VosTaskBattleCardView*> cards;
    for (int i = 0; i < kCards; ++i) {
        // The vector holds pointers, so its growth moves those and not the params, and the address
        // given to the card stays valid.
        params.push_back(game.Card());
        auto* card = new VosTaskBattleCardView(root, u"vos_deckcard_player", i, nullptr);
        card->m_pCardParam = params.back().get();
        card->OnSequenceEnter(0);
        // Every third card is a hand card: 8 of the 24, the other 16 lying on the field.
        card->m_DisplayState = i % 3 == 0 ? kVosDisplayHand : kVosDisplayField;
        // Six columns by four rows: card 8 has column 2 and row 1, so x = 2 * 60 - 50 = 70 and z =
        // 80 - 80 = 0.
        card->SetPos(GxVector3(static_cast<float>(i % 6) * 60.0f - 50.0f, 0.0f,
                               static_cast<float>(i / 6) * 80.0f - 80.0f));
        card->UpdateStep(0);
        cards.push_back(card);
    }
    // The worker threads finish loading here, and the assets are updated once after that, so the
    // loading jobs queued so far stay out of the timed loop.
    assets->GetJobManage().WaitAllJobs();
    assets->UpdateAssets();

    for (auto _ : state) {
        // The clear is paused out of the timing; only the updates and draws between the resume and
        // the next pause count.
        state.PauseTiming();
        GxGraphics::BeginScene();
        GxGraphics::Clear(kGxGpuClearTarget | kGxGpuClearZBuffer, 0xFF000000, 1.0f, 0, nullptr);
        GxGraphics::EndScene();
        state.ResumeTiming();
        board->Update(0, 16667);
        board->Draw(0, 0);
        for (VosTaskBattleCardView* card : cards) {
            card->Update(0, 16667);
            card->Draw(0, 0);
        }
        trays->Update(0, 16667);
        trays->Draw(0, 0);
        state.PauseTiming();
        // Finishing in each iteration keeps one frame's drawing from piling up into the next.
        GxGraphics::Device()->Finish();
        state.ResumeTiming();
    }
    state.counters["cards"] = kCards;

    // Board and trays leave before the assets are flushed, and the card back is unset before its
    // texture is released, so the global never points at a released texture. The core's instance
    // pointer goes last, while the local core still exists.
    board->OnSequenceLeave(0);
    trays->OnSequenceLeave(0);
    assets->Flush();
    VosSetCardBackTexture(nullptr);
    back.Release();
    GxGetTextureFactory().Clear();
    GxCore::SetInstance(nullptr);
}
BENCHMARK(BM_BoardWith24Cards)->Unit(benchmark::kMicrosecond);

}  // namespace
