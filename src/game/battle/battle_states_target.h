// The states that take the second card of an action and the two questions in
// front of them:
//   BattleStateTargetSelect      - the target, field slot, trap zone, sacrifice
//                                  or double-attack partner is chosen (input or
//                                  AI), shown with the camera, a sacrifice is
//                                  carried out, then the action's state follows
//   BattleStateJudgeUseSacrifice - a sacrifice chosen: now, or after the target
//   BattleStateJudgeDoubleAtk    - whether a second guardian joins the attack
// VosAddTargetStates registers them in the battle's machine.
#pragma once

#include "game/battle/battle_state_base.h"

class BattleStateTargetSelect : public BattleStateBase {
public:
    explicit BattleStateTargetSelect(SeqVosBattle* battle);
    void Enter() override;
    void Leave() override;

    // The state the camera phase hands over to.
    GxWString m_NextStateName;
};

class BattleStateJudgeUseSacrifice : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
    void Leave() override;

    GxWString m_NextStateName;
};

class BattleStateJudgeDoubleAtk : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
};

// Registers the target selection and the two judging states.
void VosAddTargetStates(SeqVosBattle& battle);
