// Entering the three screens around a duel with two 30-card decks (the
// player's use deck and the enemy's: a leader, six guardians, 23 spells):
// the encounter screen, the EXP result and the card reward. Timed: the entry,
// its first update and the scene's own draw over its widgets, on the CPU
// (target under 10 ms each). Leaving runs outside the timing. The layouts
// hold only what the scenes need to fill (other widgets are reported missing
// once, when a scene is built).
#include <benchmark/benchmark.h>

#include "core/ui_test_fixture.h"
#include "foundation/format.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/core/vos_ui_widgets.h"
#include "game/scenes/seq_vos_battle_transit.h"
#include "game/scenes/seq_vos_encount.h"
#include "game/scenes/seq_vos_result_card.h"
#include "game/scenes/seq_vos_result_exp.h"
#include "game/scenes/widgets/vos_scene_widget_registry.h"
#include "support/core/engine_tables_scope.h"
#include "support/vos_card_bench_game.h"

namespace {

class DuelScenesWorld : public VosBenchCardGame {
public:
    DuelScenesWorld() : VosBenchCardGame({3}) {
        m_Game.Write("uigis/ui_vosinfo.gis", GxTestGisBytes(GxTestGis{}));
        m_Game.Write(
            "data/bench_uimodule.txt",
            "#ID\tUIType\tName\n1\t1002\tlview\n2\t1001\tlitem\n3\t18\tbtn\n4\t41\tvos_hbar_exp_middle\n"
            "5\t41\tvos_hbar_exp_small\n6\t15\tpanel\n7\t1003\tvos_litem_deck_card\n");
        m_Game.Write("data/bench_uilayout.txt",
                     "#ID\tParent\tPIndex\tModule\tTask\tTIndex\tCreate\tVis\tEn\n"
                     "1\t$UI:SeqVosEncount\t0\tlview\tvos_lview_deckpreset\t0\t1\t1\t1\n"
                     "2\tvos_lview_deckpreset\t0\tlitem\tvos_litem_deckpreset_encount\t0\t1\t1\t1\n"
                     "3\tvos_lview_deckpreset\t0\tlitem\tvos_litem_deckpreset_encount\t1\t1\t1\t1\n"
                     "4\tvos_lview_deckpreset\t0\tlitem\tvos_litem_deckpreset_encount\t2\t1\t1\t1\n"
                     "5\t$UI:SeqVosEncount\t0\tpanel\tvos_tip_decklook_ldguardian\t0\t1\t1\t1\n"
                     "6\t$UI:SeqVosEncount\t0\tpanel\tvos_tip_decklook_spelltrap\t0\t1\t1\t1\n"
                     "7\t$UI:SeqVosResultGetExp\t0\tbtn\tvos_btn_next_result\t0\t1\t1\t1\n"
                     "8\t$UI:SeqVosResultGetCard\t0\tbtn\tvos_btn_next_result\t0\t1\t1\t1\n");
        m_EngineTables.Tables().m_UIModule.Load(u"data/bench_uimodule.txt");
        m_EngineTables.Tables().m_UILayout.Load(u"data/bench_uilayout.txt");
        VosRegisterSceneWidgets(VosGetUIWidgetFactory());
        CardRow(1, u"Leader", kVosCardGuardian).LeaderEnableFlag = 1;
        CardRow(2, u"Guardian", kVosCardGuardian).RewardCard[0].Name = u"Reward";
        CardRow(3, u"Spell", kVosCardSpell).CardLimit = 30;
        CardRow(4, u"Reward", kVosCardGuardian);
        DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(1);
        rival.Name = u"Rival";
        rival.ShowName = u"Rival";
        m_Tables->m_Enemy.AddNameMap(u"Rival", 1);
        VosCardPool& pool = *m_User->m_CardPool;
        pool.InitCatalog();
        for (int32_t side = 0; side < 2; ++side) {
            const auto make = [&](int32_t id, bool leader) {
                return side == 0 ? pool.CreateCard_PlayerDeck(id, 0, 1, leader)
                                 : pool.CreateCard_EnemyDeck(id, 1, leader);
            };
            make(1, true);
            for (int32_t g = 0; g < 6; ++g) {
                VosCardDeckEntry& entry = make(2, false)->GetDeckEntry(side == 0 ? 0 : kVosEnemyDeck);
                entry.m_GuardianDeckIndex = g;
                entry.m_FieldSet = g < 3 ? g : -1;
            }
            for (int32_t s = 0; s < 23; ++s) make(3, false);
        }
        VosUserDataBattleParam& params = m_User->m_BattleParam;
        params.m_EnemyName = u"Rival";
        params.m_BattleKind = 0;
        params.m_BattleUseDeck = 0;
        // The enemy's deck as the loader builds it: a leader, six guardians, 23 spells.
        DBVosDeckRow& deck = *m_Tables->m_Deck.GetRecord(1);
        deck.Name = u"RivalDeck";
        deck.Leader.ID = 1;
        deck.Leader.Name = u"Leader";
        deck.LeaderLV = 1;
        for (int32_t g = 0; g < 6; ++g) {
            deck.Guardian[g].ID = 2;
            deck.Guardian[g].Name = u"Guardian";
            deck.GuardianLV[g] = 1;
        }
        for (int32_t f = 0; f < 3; ++f) deck.FieldCardIndex[f] = f + 1;
        for (int32_t c = 0; c < 23; ++c) {
            deck.DeckCard[c].ID = 3;
            deck.DeckCard[c].Name = u"Spell";
        }
        m_Tables->m_Deck.AddNameMap(u"RivalDeck", 1);
        rival.UseDeck = u"RivalDeck";
        m_Battle = new SeqVosBattle(m_World.root);
        m_Loader = new SeqVosBattleLoader(m_World.root);
        m_Encount = new SeqVosEncount(m_World.root);
        m_Exp = new SeqVosResultGetExp(m_World.root);
        m_Reward = new SeqVosResultGetCard(m_World.root);
    }
    ~DuelScenesWorld() override { m_World.core.DeleteTaskManage(); }

    // The scene made current on worker 0 (the current one leaves, this one's
    // entry runs), one update and its own draw.
    void Visit(GxSeqTransitBase* scene) {
        m_World.manager->ChangeSequence(0, scene, 0, 0);
        m_World.manager->ApplyPendingSequences();
        scene->Update(1, 16667);
        scene->Draw(SeqVosScreen::kDrawOverWidgets, 5);
    }
    VosUserData& User() { return *m_User; }

    GxTestEngineTablesScope m_EngineTables;
    GxUITestWorld m_World;
    SeqVosBattle* m_Battle = nullptr;
    SeqVosBattleLoader* m_Loader = nullptr;
    SeqVosEncount* m_Encount = nullptr;
    SeqVosResultGetExp* m_Exp = nullptr;
    SeqVosResultGetCard* m_Reward = nullptr;
};

void BM_EncountEntry(benchmark::State& state) {
    DuelScenesWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        world.Visit(world.m_Exp);  // so that the encounter is entered anew
        state.ResumeTiming();
        world.Visit(world.m_Encount);
    }
}
BENCHMARK(BM_EncountEntry)->Unit(benchmark::kMicrosecond);

void BM_ResultExpEntry(benchmark::State& state) {
    DuelScenesWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        world.Visit(world.m_Encount);
        world.User().m_BattleParam.m_ResultEXP = {900, 300, 300, 300, 300, 300, 300};
        state.ResumeTiming();
        world.Visit(world.m_Exp);
    }
}
BENCHMARK(BM_ResultExpEntry)->Unit(benchmark::kMicrosecond);

// Entered from the EXP result, as after a won duel (the EXP result's leave is
// timed with it).
void BM_ResultCardEntry(benchmark::State& state) {
    DuelScenesWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 0; i < SeqVosResultGetCard::kRewardCards; ++i)
            world.m_Reward->GetRewardCard(i)->SetCard(nullptr);
        // The rewards stay temporary cards; each visit starts without them.
        world.User().m_CardPool->PurgeTempCards();
        world.Visit(world.m_Exp);
        state.ResumeTiming();
        world.Visit(world.m_Reward);
    }
}
BENCHMARK(BM_ResultCardEntry)->Unit(benchmark::kMicrosecond);

// The loader's entry to the battle's first frame: the loader's set-up of the
// headless battle (enemy deck, set-up, opening state), its updates until it
// changes to the battle (no loading job is queued here: two updates), and the
// battle's first update. Reported, no target.
void BM_LoaderToFirstBattleFrame(benchmark::State& state) {
    DuelScenesWorld world;
    int64_t loaderUpdates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.Visit(world.m_Exp);
        state.ResumeTiming();
        world.m_World.manager->ChangeSequence(0, world.m_Loader, 0, 0);
        world.m_World.manager->ApplyPendingSequences();
        while (!world.m_World.manager->GetSeqWorker(0)->m_Pending) {
            world.m_Loader->Update(1, 16667);
            ++loaderUpdates;
        }
        world.m_World.manager->ApplyPendingSequences();
        world.m_Battle->Update(1, 16667);
    }
    state.counters["loader_updates"] =
        benchmark::Counter(static_cast<double>(loaderUpdates), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoaderToFirstBattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
