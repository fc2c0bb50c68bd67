// The owned-cards grid of the deck and shop scenes: 2,000 owned cards in rows
// of 8 (250 records) on 3 rows of mini cards (24). Timed: one fill from the
// card pool (query, sort, records, the first rows shown), target under 5 ms;
// one scroll step (the top index moved by a row and the rows shown again),
// target under 0.2 ms. The pictures are looked up in an image set loaded
// before the timing; nothing is read from files while timed.
#include <benchmark/benchmark.h>

#include <memory>

#include "anim2d/nc_core_service.h"
#include "core/anim2d_service.h"
#include "core/image_set_pool.h"
#include "core/ui_test_fixture.h"
#include "foundation/format.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/core/vos_tables.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "support/anim2d/anim2d_fixture.h"

namespace {

constexpr int32_t kOwnedCards = 2000;
constexpr int32_t kRows = 3;
constexpr int32_t kCardsPerRow = 8;

// The grid in a current scene, the player owning the cards.
class OwnedCardGrid {
public:
    OwnedCardGrid() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_PreviousUser = VosSetUserData(m_User.get());
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        m_PreviousCreator = VosSetMiniCardCreator(&VosCreateMiniCardIs);
        GxTestGis gis;
        gis.crammedFiles = {u"grid.png"};
        gis.images.push_back({u"scard_a.png", {GxTestPattern(0, 0, 0, 88, 124)}});
        m_Game.Write("uigis/grid.gis", GxTestGisBytes(gis));
        m_Set = GxNcImageSetPool::Add(u"uigis/grid.gis");
        if (m_Set != nullptr) GxIconPoolBuildIndex(m_Set);

        const int32_t types[] = {kVosCardGuardian, kVosCardSpell, kVosCardTrap};
        for (int32_t id = 1; id <= 30; ++id) {
            DBVosCardRow& row = *m_Tables->m_Card.GetRecord(id);
            row.ID = id;
            row.Name = row.ShowName = GxFormatString(u"Card%d", id);
            row.CardType = types[id % 3];
            row.HPMax = 100 + id;
            row.ELM[0] = row.ELM[1] = 1 + id % 4;
            row.CardLimit = 3;
            row.CardImageSmall = u"scard_a";
            m_Tables->m_Card.AddNameMap(row.Name, id);
        }
        for (int32_t i = 0; i < kOwnedCards; ++i)
            m_User->m_CardPool->AddCard(1 + i % 30, 1 + (i * 7) % 50, false);

        m_Scene = new GxRecordingScene(m_World.root, u"SeqDeck");
        m_View = new VosTaskUICardListViewFx(m_Scene, nullptr, u"vos_card_list", 0);
        m_View->SetWidth(760);
        m_View->SetHeight(400);
        m_View->m_GridOrigin = GxVector2(8, 78);
        m_View->CreateCardGrid(kRows, kCardsPerRow, u"vos_card_row");
        m_World.MakeCurrent(0, m_Scene);
    }
    ~OwnedCardGrid() {
        m_World.core.DeleteTaskManage();
        if (m_Set != nullptr) GxIconPoolForgetSet(m_Set);
        GxNcImageSetPool::ReleaseAll();
        VosSetMiniCardCreator(m_PreviousCreator);
        GxSetAnim2DService(m_PreviousService);
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }
    OwnedCardGrid(const OwnedCardGrid&) = delete;
    OwnedCardGrid& operator=(const OwnedCardGrid&) = delete;

    bool Ready() const { return m_Set != nullptr; }
    VosTaskUICardListViewFx& View() { return *m_View; }

private:
    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    std::unique_ptr<VosUserData> m_User = std::make_unique<VosUserData>();
    VosGameTables* m_PreviousTables = nullptr;
    VosUserData* m_PreviousUser = nullptr;
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    VosMiniCardCreateFunc m_PreviousCreator = nullptr;
    GxTestAnimGame m_Game;
    GxNcCrammedImageSet* m_Set = nullptr;
    GxUITestWorld m_World;
    GxRecordingScene* m_Scene = nullptr;
    VosTaskUICardListViewFx* m_View = nullptr;
};

void BM_OwnedCardGridFill(benchmark::State& state) {
    OwnedCardGrid grid;
    if (!grid.Ready()) {
        state.SkipWithError("the image set did not load");
        return;
    }
    VosTaskUICardListViewFx& view = grid.View();
    for (auto _ : state) {
        view.FillFromPool(VosCardFilter{}, 0);
        benchmark::DoNotOptimize(view.GetElementCount());
    }
    state.counters["records"] = view.GetElementCount();
    state.counters["mini_cards"] = view.GetMiniCardCount();
}
BENCHMARK(BM_OwnedCardGridFill)->Unit(benchmark::kMillisecond);

// Down one row at a time to the last rows, then back up, without refilling.
void BM_OwnedCardGridScrollStep(benchmark::State& state) {
    OwnedCardGrid grid;
    if (!grid.Ready()) {
        state.SkipWithError("the image set did not load");
        return;
    }
    VosTaskUICardListViewFx& view = grid.View();
    view.FillFromPool(VosCardFilter{}, 0);
    const int32_t last = view.GetElementCount() - view.GetRowCount();
    int32_t direction = 1;
    for (auto _ : state) {
        int32_t top = view.GetValueInt() + direction;
        if (top < 0 || top > last) {
            direction = -direction;
            top = view.GetValueInt() + direction;
        }
        view.SetValueInt(top);
        view.RefreshRows(true);
        benchmark::DoNotOptimize(view.GetMiniCard(0)->GetCard());
    }
    state.counters["records"] = view.GetElementCount();
}
BENCHMARK(BM_OwnedCardGridScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace
