// A full board for the battle-state tests: both decks from InitBattle, the
// player's manual input, stand-ins that record the hand-over to the two states
// where attacks and effects land, and a step that runs the scene and its card
// actors as one frame would.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/battle/battle_state_base.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_user_data.h"

// A state that only counts its entries.
class VosRecordedState : public BattleStateBase {
public:
    VosRecordedState(SeqVosBattle* battle, int32_t* entries) : BattleStateBase(battle), m_pEntries(entries) {}
    void Enter() override { ++*m_pEntries; }

private:
    int32_t* m_pEntries;
};

class VosBattleStatesTestBase : public VosBattleTestBase {
protected:
    using Calls = std::vector<std::string>;

    // `full`: the full decks (else the caller makes its cards and calls Start).
    // `standIns`: the states where attacks and effects land only count their entries.
    explicit VosBattleStatesTestBase(bool full = true, bool standIns = true) : m_StandIns(standIns) {
        if (full) {
            MakeFullDecks();
            Start();
        }
    }

    void Start() {
        VosGetUserData().m_BattleParam.m_BattleResult = 0;
        m_Battle->InitBattle();
        for (const GxWChar* name : {u"StateEntireEffectField", u"StateFightPhase"}) {
            if (!m_StandIns) break;
            m_Battle->GetStateMachine()->RemoveState(name);
            m_Battle->GetStateMachine()->AddState(
                std::make_unique<VosRecordedState>(m_Battle, &m_HandOvers[GxWideToUtf8(name)]), name);
        }
        m_Battle->m_IsManualInput = true;
        m_Battle->m_CurrentSide = 0;
        m_Staging.Take();
    }

    // A help tip of the scene standing where the tips show.
    GxTaskUIBase* ShowHelpTip() const {
        auto* tip = new GxFakeWidget(m_Battle->GetUIHelpFolder(), nullptr, u"vos_tip_help", 0);
        tip->SetPos(GxVector3(22.0f, 0.0f, 0.0f));
        return tip;
    }
    // The tip's x once its slide has run.
    static float SettledX(GxTaskUIBase* tip) {
        tip->RunActions(0, 1000);
        return tip->GetPos().x;
    }

    GxWString Current() const { return m_Battle->GetStateMachine()->GetCurrentStateName(); }
    // The current phase of the current state.
    GxWString Phase() const {
        auto* state = dynamic_cast<BattleStateBase*>(m_Battle->GetStateMachine()->GetCurrentState());
        return state != nullptr && state->m_pStateMachine != nullptr
                   ? state->m_pStateMachine->GetCurrentStateName()
                   : GxWString();
    }
    // One frame: the scene's logic step, the AIs' think counters, the card actors' actions.
    void Step(int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            m_Battle->UpdateStep();
            for (auto& ai : m_Battle->m_DuelAI) ++ai->m_WaitCount;
            for (GxTaskBase* child = m_Battle->m_CardFolder->GetFirstChild(); child != nullptr;
                 child = child->GetNextSibling()) {
                auto* card = dynamic_cast<VosTaskBattleCard*>(child);
                if (card != nullptr && !card->IsPaused()) card->UpdateStep(16);
            }
        }
    }
    // Steps until the state is `name` or `limit` frames have passed; whether it got there.
    bool StepUntil(const GxWString& name, int32_t limit = 200) {
        for (int32_t i = 0; i < limit && Current() != name; ++i) Step();
        return Current() == name;
    }
    // A deck card of the side shown as a hand card of the card type asked.
    VosTaskBattleCard* HandCard(int32_t cardType, int32_t side = 0) const {
        for (int32_t i = 0; i < kVosDeckCardTasks; ++i) {
            VosTaskBattleCard* task = m_Battle->GetDeckCardTask(side, i);
            if (task != nullptr && task->m_pCardParam != nullptr && task->m_DisplayState == kVosDisplayDeck &&
                task->m_pCardParam->GetCardType() == cardType) {
                task->m_DisplayState = kVosDisplayHand;
                task->Resume();
                m_Battle->m_HandCards[side].push_back(task);
                return task;
            }
        }
        return nullptr;
    }
    VosTaskBattleCard* Slot(int32_t n) const { return m_Battle->m_BattleManage.FindSelectTask(n); }
    void Select(int32_t n, VosTaskBattleCard* task) { m_Battle->m_BattleManage.SetSelectTask(n, task); }

    std::map<std::string, int32_t> m_HandOvers;
    bool m_StandIns = true;
};
