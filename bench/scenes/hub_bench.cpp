// The hub's entry with 2,000 owned cards, 36 in each of the ten decks: the
// purges, the ten deck rows counted, the menus, the message and the status
// line; reported, no target. The hub's layout holds only its deck list (each
// other widget is reported missing once when the hub is built), so this times
// the entry's own work on the player record.
#include <benchmark/benchmark.h>

#include "core/ui_test_fixture.h"
#include "foundation/format.h"
#include "game/battle/vos_card_pool.h"
#include "game/core/vos_ui_widgets.h"
#include "game/scenes/seq_vos_hub.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "game/scenes/widgets/vos_scene_widget_registry.h"
#include "support/core/engine_tables_scope.h"
#include "support/vos_card_bench_game.h"

namespace {

class HubWorld : public VosBenchCardGame {
public:
    HubWorld() : VosBenchCardGame({3}) {
        m_Game.Write("uigis/ui_vosmain.gis", GxTestGisBytes(GxTestGis{}));
        m_Game.Write("data/bench_uimodule.txt", "#ID\tUIType\tName\n1\t1002\tlview\n");
        m_Game.Write("data/bench_uilayout.txt",
                     "#ID\tParent\tPIndex\tModule\tTask\tTIndex\tCreate\tVis\tEn\n"
                     "1\t$UI:SeqVosMain\t0\tlview\tvos_lview_deckselect\t0\t1\t1\t1\n");
        m_EngineTables.Tables().m_UIModule.Load(u"data/bench_uimodule.txt");
        m_EngineTables.Tables().m_UILayout.Load(u"data/bench_uilayout.txt");
        VosRegisterSceneWidgets(VosGetUIWidgetFactory());
        for (int32_t id = 1; id <= 100; ++id) CardRow(id, GxFormatString(u"card%d", id), 1 + id % 3);
        VosCardPool& pool = *m_User->m_CardPool;
        for (int32_t i = 0; i < 2000; ++i) {
            VosCardParam* card = pool.AddCard(1 + i % 100, 1 + i % 50, false);
            // Thirty-six cards in each of the ten decks.
            if (card != nullptr && i < 360) pool.AddToDeck(card->m_CardEntityID, i / 36, false, false);
        }
        m_Hub = new SeqVosMain(m_World.root);
        m_World.MakeCurrent(0, m_Hub);
    }
    ~HubWorld() override { m_World.core.DeleteTaskManage(); }
    SeqVosMain& Hub() { return *m_Hub; }
    int32_t DeckRows() const {
        return m_Hub->GetDeckList() != nullptr ? m_Hub->GetDeckList()->GetElementCount() : 0;
    }

private:
    GxTestEngineTablesScope m_EngineTables;
    GxUITestWorld m_World;
    SeqVosMain* m_Hub = nullptr;
};

void BM_HubEntry(benchmark::State& state) {
    HubWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        world.Hub().OnSequenceLeave(0);
        state.ResumeTiming();
        world.Hub().OnSequenceEnter(0);
    }
    state.counters["deck_rows"] = world.DeckRows();
}
BENCHMARK(BM_HubEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
