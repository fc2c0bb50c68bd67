// The fight phase: one guardian's attack staged blow by blow - lock-on, both
// cards shown with the versus panel, the lunge, the damage, the target's
// counter attack, the double attacker's blow, and the cards back on the field.
//   BattleStateFightPhase - the state; its phases are in the .cpp
// VosAddFightStates registers it in the battle's machine.
#pragma once

#include "game/battle/battle_state_base.h"

class BattleStateFightPhase : public BattleStateBase {
public:
    explicit BattleStateFightPhase(SeqVosBattle* battle);
    void Enter() override;
    void Execute() override;

    // After a blow and its counter: the double attack, or back to the field
    // once the effects end and `card` has stopped.
    void ChangeDoubleAtkState(VosTaskBattleCard* card);

    bool m_IsFinished = false;
    bool m_IsLastBlow = false;
    bool m_IsDoubleAttacking = false;
    // Steps from a blow's effect to the moment it lands; 0 without an effect.
    int32_t m_AttackTiming = 0;
};

// The versus effect's motion frame the fight waits for before the attack.
constexpr int32_t kVosVersusEffectReadyFrame = 80;

void VosAddFightStates(SeqVosBattle& battle);
