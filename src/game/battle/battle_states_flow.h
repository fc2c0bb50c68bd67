// The states that carry a duel from its opening through each turn's start:
//   BattleStateDuelStart      - the opening staging
//   BattleStateDrawFirstCards - three cards to each side
//   BattleStatePlayerPhase,
//   BattleStateEnemyPhase     - the turn banners (the enemy's with its voice)
//   BattleStateTurnStart      - six phases: the draw, the camera to the leader,
//                               the damaged mana's cost to the leader, the
//                               guardians' upkeep, the guardian deck's marks,
//                               the mana recovery; then card selection
//   BattleStateTurnEnd        - the judges, the turn-end effects, the switch
//                               of sides, the turn-end attack, the next banner
// VosAddDuelFlowStates registers them in the battle's machine.
#pragma once

#include "game/battle/battle_state_base.h"

class BattleStateDuelStart : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;

    bool m_IsFirstExecute = false;
};

class BattleStateDrawFirstCards : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
};

class BattleStatePlayerPhase : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
};

class BattleStateEnemyPhase : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
};

class BattleStateTurnStart : public BattleStateBase {
public:
    explicit BattleStateTurnStart(SeqVosBattle* battle);
    void Enter() override;
};

class BattleStateTurnEnd : public BattleStateBase {
public:
    explicit BattleStateTurnEnd(SeqVosBattle* battle);
    void Enter() override;
    void Execute() override;

    bool m_HasTurnEndAttack = false;
};

// Registers the opening, banner, turn-start and turn-end states.
void VosAddDuelFlowStates(SeqVosBattle& battle);
