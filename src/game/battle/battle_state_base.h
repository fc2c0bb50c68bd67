// The base of every battle state and phase: a state with phases owns a nested
// machine of them, which its Enter resets and its Execute steps.
//   BattleStateBase     - the base
//   VosNextStateForCard - the state that carries out a selected card's action
#pragma once

#include <cstdint>
#include <memory>

#include "game/core/vos_state_machine.h"

class SeqVosBase;
class SeqVosBattle;
class VosCardParam;
class VosDuelPlayerAI;
class VosTaskBattleCard;

// The state that carries out the action of the card in selection slot 0: a
// leader uses its skill, a spell is cast, any other non-guardian (a trap) is
// set; a guardian judges a double attack when it has a candidate, else uses
// the selected skill, else (skill 0) judges its passive skills. The battle's
// GetNextStateForSelectedCard asks this with the scene's answers.
GxWString VosNextStateForCard(const VosCardParam& card, bool doubleAttackCandidate,
                              int32_t selectedSkillIndex);

// The help tips slide out over this when an action starts to play out.
constexpr int32_t kVosHelpTipsHideMs = 250;

// The side whose turn it is (0 the player, 1 the enemy) and the other one.
int32_t VosActingSide(const SeqVosBattle& battle);
int32_t VosOtherSide(const SeqVosBattle& battle);
// A side's duel AI (side 0 plays the player under auto-play).
VosDuelPlayerAI* VosSideAI(const SeqVosBattle& battle, int32_t side);

// The acting side chose to end its turn: the input's flag under manual input,
// else its duel AI's decision.
bool VosIsTurnEndChosen(const SeqVosBattle& battle);

// Whether the system overlay shows a user dialog (false without an overlay).
bool VosIsUserDialogActive(const SeqVosBattle& battle);
// Asks the player a yes/no question through the system overlay; its answer
// comes back to the battle scene under the dialog id. Nothing while another
// dialog is open.
void VosAskUser(SeqVosBattle& battle, const GxWString& dialogId, const GxWString& text);

// Appends to a card actor's first action list a fade of its alpha to `endAlpha`
// (0-255) over `ms` milliseconds.
void VosAddFadeAction(VosTaskBattleCard& task, int32_t ms, float endAlpha);

class BattleStateBase : public VosStateBase<SeqVosBase> {
public:
    using Machine = VosStateMachine<SeqVosBase>;

    explicit BattleStateBase(SeqVosBattle* battle) : m_pBattle(battle) {}

    // Phases start afresh on every visit: no phase is left or entered here.
    void Enter() override {
        if (m_pStateMachine != nullptr) m_pStateMachine->ClearCurrent();
    }
    void Execute() override {
        if (m_pStateMachine == nullptr) return;
        if (VosStateBase<SeqVosBase>* phase = m_pStateMachine->GetCurrentState()) phase->Execute();
    }
    void Leave() override {}

    // The state that carries out the action of the card in selection slot 0;
    // empty (with a report) when no card is selected.
    GxWString GetNextStateForSelectedCard() const;

    std::unique_ptr<Machine> m_pStateMachine;  // null for states without phases
    SeqVosBattle* m_pBattle;
    int32_t m_WaitCount = 0;

protected:
    // For states with phases: the nested machine, owned by the battle scene.
    Machine& MakePhaseMachine(SeqVosBase* owner) {
        m_pStateMachine = std::make_unique<Machine>(owner);
        return *m_pStateMachine;
    }
};

// A phase of a state with phases; it knows its state, so it can tell whether
// the scene is still in it and change its sibling phases.
class BattleOwnedPhase : public BattleStateBase {
public:
    BattleOwnedPhase(SeqVosBattle* battle, BattleStateBase* parent)
        : BattleStateBase(battle), m_pParent(parent) {}
    void Enter() override {}
    void Execute() override {}
    void Leave() override {}

protected:
    bool IsParentCurrent() const;
    void ChangePhase(const GxWChar* name) const { m_pParent->m_pStateMachine->ChangeState(name); }
    SeqVosBattle& Battle() const { return *m_pBattle; }

    BattleStateBase* m_pParent;
};
