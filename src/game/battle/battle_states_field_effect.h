// The state that carries out a skill once its user and targets are chosen:
// on one target, on every card that qualifies, on its user, on hand cards, on
// mana or on a fallen guardian; then the target's counter attack; and, after
// a double attack, the same again for the partner's skill.
//   BattleStateEntireEffectField - the state; its phases are in the .cpp
// VosAddFieldEffectStates registers it in the battle's machine.
#pragma once

#include "game/battle/battle_state_base.h"

class VosSkillParam;

class BattleStateEntireEffectField : public BattleStateBase {
public:
    explicit BattleStateEntireEffectField(SeqVosBattle* battle);
    void Enter() override;

    // The skill of the current pass: the selected skill, then the partner's
    // first skill (null when the partner is missing or down).
    const VosSkillParam* GetCurrentSkill() const;
    // Starts the partner's pass or ends the state.
    void NextPassOrEnd();

    // False in the selected card's pass, true in the double-attack partner's.
    bool m_IsPartnerPass = false;
};

void VosAddFieldEffectStates(SeqVosBattle& battle);
