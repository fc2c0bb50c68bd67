// The owned-cards grid of the deck and shop scenes: 2,000 owned cards in rows
// of 8 (250 records) on 3 rows of mini cards (24). Timed: one fill from the
// card pool (query, sort, records, the first rows shown), target under 5 ms;
// one scroll step (the top index moved by a row and the rows shown again),
// target under 0.2 ms. The pictures are looked up in an image set loaded
// before the timing; nothing is read from files while timed.
#include <benchmark/benchmark.h>

#include "game/battle/vos_card_list.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "scenes/owned_cards_world.h"

namespace {

constexpr int32_t kRows = 3;
constexpr int32_t kCardsPerRow = 8;

// The grid in a current scene, the player owning the cards.
class OwnedCardGrid {
public:
    OwnedCardGrid() {
        m_Scene = new GxRecordingScene(m_Owned.World().root, u"SeqDeck");
        m_View = new VosTaskUICardListViewFx(m_Scene, nullptr, u"vos_card_list", 0);
        m_View->SetWidth(760);
        m_View->SetHeight(400);
        m_View->m_GridOrigin = GxVector2(8, 78);
        m_View->CreateCardGrid(kRows, kCardsPerRow, u"vos_card_row");
        m_Owned.World().MakeCurrent(0, m_Scene);
    }

    bool Ready() const { return m_Owned.Ready(); }
    VosTaskUICardListViewFx& View() { return *m_View; }

private:
    OwnedCardsWorld m_Owned;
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
