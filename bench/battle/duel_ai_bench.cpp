// One duel-AI decision on a full board: three guardians a side, four hand
// cards, 30-card decks and set traps. A decision is what the card-select and
// target-select states ask of the AI: the card filter, DecideAction, the
// skill (DecideCardAction), the action's filter and DecideTarget. Target:
// under 50 µs a decision (a frame has 16,667); read the median of the
// repetitions.
#include <benchmark/benchmark.h>

#include "game/battle/vos_battle_test_fixture.h"

namespace {

class FullBoard : public VosBattleTestBase {
public:
    FullBoard() {
        MakeFullDecks();
        // Every card has something to do: attacks on the opposing guardians,
        // a spell that strikes them, traps to set.
        m_Tables->m_Skill.GetRecord(kAttackSkill)->Target = 1;
        m_Tables->m_Skill.GetRecord(kAttackSkill)->Cost = 1;
        m_Tables->m_Skill.GetRecord(kSpellSkill)->Target = 1;
        m_Battle->InitBattle();
        for (int32_t side = 0; side < kVosSides; ++side) {
            Gauge(side).m_CurrentMana = 10;
            std::vector<VosTaskBattleCard*>& hand = m_Battle->m_HandCards[side];
            int32_t traps = 0;
            for (int32_t i = 0; i < kVosDeckCardTasks; ++i) {
                VosTaskBattleCard* task = m_Battle->GetDeckCardTask(side, i);
                if (task->m_pCardParam == nullptr) continue;
                if (hand.size() < 4) {
                    task->StartHandMotion(side, static_cast<int32_t>(hand.size()));
                    hand.push_back(task);
                } else if (traps < 2 && task->m_pCardParam->GetCardType() == kVosCardTrap) {
                    task->StartSetTrapMotion(side, traps);
                    task->m_SlotIndex = traps;
                    task->m_pCardParam->GetDeckEntry(side == 0 ? m_Battle->m_DeckIndex : kVosEnemyDeck)
                        .m_FieldSet = traps;
                    m_Battle->GetSetTrapCardTask(side, traps)->Pause();
                    ++traps;
                }
            }
        }
        m_Battle->m_CurrentSide = 1;
        m_Battle->m_IsManualInput = false;
        m_Staging.Take();
    }
    void TestBody() override {}
    using VosBattleTestBase::m_Battle;

    // One decision of the enemy's AI; the action it took.
    int32_t Decide() {
        VosDuelPlayerAI& ai = *m_Battle->m_DuelAI[1];
        m_Battle->m_BattleManage.Clear();
        m_Battle->m_SelectedDeckSlot = -1;
        m_Battle->SetupTargetFilter();
        ai.DecideAction();
        if (ai.m_MainAction == kVosAIActionSelectCard) ai.DecideCardAction();
        m_Battle->SetupActionTargetFilter();
        ai.DecideTarget(1);
        return ai.m_MainAction;
    }
};

void BM_DuelAIDecision(benchmark::State& state) {
    FullBoard board;
    int32_t action = board.Decide();
    for (auto _ : state) {
        action = board.Decide();
        benchmark::DoNotOptimize(action);
    }
    state.counters["action"] = action;
    state.counters["targeted"] = board.m_Battle->m_BattleManage.FindSelectTask(1) != nullptr ? 1 : 0;
}
BENCHMARK(BM_DuelAIDecision)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
