// The states that close an action and the battle:
//   BattleStateJudgeAction - a downed leader ends it; otherwise the acting
//                            cards' bookkeeping, the extra draws skills granted,
//                            stored healing and the shield-break staging, then
//                            the trap judgement or, after the turn-end attack,
//                            the next side's banner
//   BattleStateResultPhase - the victory, defeat or withdrawal staging, the
//                            battle's results stored, the releaser scene
// VosAddJudgeStates registers them in the battle's machine.
#pragma once

#include "game/battle/battle_state_base.h"

class BattleStateJudgeAction : public BattleStateBase {
public:
    explicit BattleStateJudgeAction(SeqVosBattle* battle);
    void Enter() override;
    void Execute() override;
};

class BattleStateResultPhase : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;

    // The results are stored and the releaser asked for once per battle end.
    bool m_IsReleaseRequested = false;
};

// Registers the action judging and the result.
void VosAddJudgeStates(SeqVosBattle& battle);
