// The states that stage and carry out a card's use other than a plain attack:
//   BattleStateUseSpell               - a spell from the hand: camera, pop-up,
//                                       the wait for the player's click, fade
//   BattleStateSetTrap                - a trap laid face down in its zone
//   BattleStateJudgeUseTrap           - whether the defending side springs a
//                                       trap, and where the battle goes on
//   BattleStateJudgeUsePassiveSkill   - the pass-through in front of it
//   BattleStateUseTrap                - a sprung trap: open, pop-up, effect
//   BattleStateUseSkill               - a guardian's or leader's active skill
//   BattleStateUseSpecialPhase        - the leader's special skill and cut-in
// VosAddSkillStates registers them in the battle's machine.
#pragma once

#include "game/battle/battle_state_base.h"

class BattleStateUseSpell : public BattleStateBase {
public:
    explicit BattleStateUseSpell(SeqVosBattle* battle);
    void Enter() override;
    void Execute() override;
};

class BattleStateSetTrap : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
};

class BattleStateJudgeUseTrap : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
};

class BattleStateJudgeUsePassiveSkill : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Execute() override;
};

class BattleStateUseTrap : public BattleStateBase {
public:
    explicit BattleStateUseTrap(SeqVosBattle* battle);
    void Enter() override;
    void Execute() override;
    void Leave() override;

    // The trap cancelled the action it reacted to.
    bool m_IsActionCancelled = false;
};

class BattleStateUseSkill : public BattleStateBase {
public:
    explicit BattleStateUseSkill(SeqVosBattle* battle);
    void Enter() override;
    void Execute() override;
};

class BattleStateUseSpecialPhase : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
};

// The question put to the player before a trap springs: who acts on what,
// then "要发动陷阱吗？".
GxWString VosBuildUseTrapQuestion(const SeqVosBattle& battle);

// Registers the spell, trap and skill states.
void VosAddSkillStates(SeqVosBattle& battle);
