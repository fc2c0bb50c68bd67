// The battle scene's cost at start-up and per battle: building the whole
// scene (tree, layouts, 75 card actors, states, the drawing library's parts)
// and InitBattle of a full deck on both sides; in a tutorial battle, one
// message of the tutorial window. Targets: under 20 ms a build, under 2 ms a
// set-up, under 50 us a message. The build loop deletes the previous scene
// first, so a figure is one delete and one build (an upper bound of the build).
#include <benchmark/benchmark.h>

#include "core/task_message.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_battle_card_view.h"
#include "game/battlescene/vos_battle_scene_view.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "support/game/battle/vos_battle_layout_fixture.h"

namespace {

class AssembledBattle : public VosBattleTestBase {
public:
    explicit AssembledBattle(int32_t playerDeck = 0) : m_Layouts(m_World) {
        m_PreviousCards = VosSetBattleCardCreator(&VosCreateBattleCardView);
        m_PreviousParts = VosSetBattleSceneParts(&m_Parts);
        Rebuild();
        MakeFullDecks(playerDeck);
    }
    ~AssembledBattle() override {
        VosSetBattleSceneParts(m_PreviousParts);
        VosSetBattleCardCreator(m_PreviousCards);
    }
    void TestBody() override {}
    void Rebuild() {
        m_Battle = VosRebuildBattleScene(m_Battle, m_World.root);
        m_Battle->SetCrtRandom(&m_Crt);
        VosInstallBattleView(*m_Battle);
    }
    using VosBattleTestBase::m_Battle;

private:
    VosBattleLayoutScope m_Layouts;
    VosBattleViewParts m_Parts;
    VosBattleSceneParts* m_PreviousParts = nullptr;
    VosBattleCardCreateFunc m_PreviousCards = nullptr;
};

void BM_BuildBattleScene(benchmark::State& state) {
    AssembledBattle battle;
    for (auto _ : state) {
        battle.Rebuild();
        benchmark::DoNotOptimize(battle.m_Battle);
    }
}
BENCHMARK(BM_BuildBattleScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_InitBattleFullDeck(benchmark::State& state) {
    AssembledBattle battle;
    for (auto _ : state) {
        battle.m_Battle->InitBattle();
        benchmark::DoNotOptimize(battle.m_Battle->m_DeckCount);
    }
}
BENCHMARK(BM_InitBattleFullDeck)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The heaviest message: closing the basic tutorial's last entry sets the
// mask, rebuilds the target filter and collects what it admits, refreshes the
// guardian-deck panel's marks and the navigation buttons.
void BM_TutorialMessage(benchmark::State& state) {
    AssembledBattle battle(kVosEditDeck);
    VosGetUserData().m_BattleParam.m_BattleKind = 3;
    VosGetUserData().m_BattleParam.AddBattleTutorialPage(0, u"Tutorial_Basic_End", u"page", u"", GxVector2());
    battle.m_Battle->InitBattle();
    GxTaskMessage opened;
    opened.m_Kind = 1;
    opened.m_Text = u"Tutorial_Basic_End";
    battle.m_Battle->OnMessage(&opened);
    GxTaskMessage closed = opened;
    closed.m_Kind = 2;
    for (auto _ : state) {
        battle.m_Battle->OnMessage(&closed);
        benchmark::DoNotOptimize(battle.m_Battle->m_TutorialMask);
    }
}
BENCHMARK(BM_TutorialMessage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
