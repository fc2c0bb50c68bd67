// The states where the acting side chooses what to do and the simple board
// actions it can take; the player chooses through the input, the duel AI
// through its decision record, and both fill the same selection slots:
//   BattleStateCardSelect     - the hub of a turn: the card that acts, the
//                               special skill, the turn end
//   BattleStateActionSelect   - the action menu of a card on the field
//   BattleStateMoveGuardian   - a guardian swaps field slots
//   BattleStateReturnGuardian - a guardian goes back to the guardian deck
//   BattleStateSummonGuardian - a guardian comes from the guardian deck
//   BattleStateHandCardAction - the routing of a chosen hand card
// VosAddSelectStates registers them in the battle's machine.
#pragma once

#include <vector>

#include "game/battle/battle_state_base.h"

class VosTaskBattleCard;

class BattleStateCardSelect : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
    void Leave() override;

    // Remembers a card (or a summon) whose AI choice led nowhere this turn;
    // choosing it again ends the turn instead.
    void AddFallBack(const VosTaskBattleCard* card);

private:
    void Route();
    void SyncFallBackTurn();
    void DecideByAI();
    void FallBack(VosTaskBattleCard* chosen);

    std::vector<const VosTaskBattleCard*> m_FallBacks;
    int32_t m_FallBackTurn = -1;
    int32_t m_FallBackSide = -1;
    bool m_SummonFellBack = false;
    // The spell whose broken use check was reported: once per selection.
    const VosTaskBattleCard* m_ReportedBroken = nullptr;
};

class BattleStateActionSelect : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
    // The player's menu leaves the input: its visible items are paused.
    void Leave() override;
};

class BattleStateMoveGuardian : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
    void Leave() override;
};

class BattleStateReturnGuardian : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
    void Leave() override;
};

class BattleStateSummonGuardian : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override;
    void Execute() override;
    void Leave() override;
};

class BattleStateHandCardAction : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Execute() override;
};

// Under the AI: whether the acting side's AI has thought long enough and
// nothing on the board still moves. Always true under manual input.
bool VosIsAIGateOpen(const SeqVosBattle& battle);

// An AI choice that was refused or leads nowhere: the card (may be null) is
// marked as having acted, and the card selection of this turn will not
// choose it again.
void VosAIFallBack(SeqVosBattle& battle, VosTaskBattleCard* card);

// Registers the card and action selection states.
void VosAddSelectStates(SeqVosBattle& battle);
