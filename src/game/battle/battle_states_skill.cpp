/*
 * Carries a chosen spell, trap, skill or special skill from payment and display to the state that
 * applies its effect. The states share the selection slots: 0 holds the acting card, 1 the target,
 * 2 a partner in a double attack and 3 the sprung trap. Spells, traps and skills run a small phase
 * machine around one shared pop-up card, and some phases move on by themselves while others are
 * moved by the parent's Execute. Before a spell or a guardian's skill takes effect, the trap
 * judgement stores the follow-up state as the main machine's name. A sprung trap later either
 * resumes that name or cancels the action.
 */
#include "game/battle/battle_states_skill.h"

#include "foundation/log.h"
#include "game/battle/battle_states_select.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "game/core/vos_tables.h"

namespace {

constexpr int32_t kVoiceSkill = 6;
constexpr int32_t kVoiceSpell = 7;
constexpr int32_t kVoiceSetTrap = 8;
constexpr int32_t kVoiceEnemyTrap = 9;
constexpr int32_t kVoicePlayerTrap = 10;
constexpr int32_t kVoiceSpecial = 16;
constexpr int32_t kFadeOutMs = 500;
constexpr const GxWChar* kTrapSound = u"sounds/battle/22_トラップカード_01.wav";

// Without a card there is no owner to ask, so the side whose action is running stands in.
int32_t CardSide(const SeqVosBattle& battle, const VosCardParam* card) {
    return card != nullptr ? SeqVosBattle::SideOf(card) : VosActingSide(battle);
}

// Paying mana: the gauge of the side goes to its current mana less the cost.
void PayMana(SeqVosBattle& battle, int32_t side, int32_t cost) {
    // CalcManaCost is given the amount that should remain, not the price: 10 mana and a cost of 3
    // pass 7. Nothing here compares cost and mana, so the choice must have been checked before. A
    // side without a gauge pays nothing.
    if (VosTaskManaGauge* gauge = battle.m_ManaGauge[side != 0 ? 1 : 0])
        gauge->CalcManaCost(gauge->m_CurrentMana - cost);
}

// The pop-up card shows the card large in front of the camera.
void ShowPopUp(SeqVosBattle& battle, VosCardParam* card) {
    VosTaskBattleCard* popUp = battle.m_PopUpCard;
    if (popUp == nullptr) return;
    // The card is set before the image is preloaded and the motion started, as both work on the
    // pop-up's current card. The pop-up keeps this card afterwards, and the skill state reads it
    // to choose where to go.
    popUp->m_pCardParam = card;
    if (card != nullptr) popUp->PreloadCardImage();
    popUp->StartUsePopUp(&battle);
}

bool IsPopUpIdle(const SeqVosBattle& battle) {
    // A missing pop-up counts as idle, so a phase waiting for it goes on instead of hanging.
    return battle.m_PopUpCard == nullptr || battle.m_PopUpCard->IsMotionIdle();
}

bool IsTaskIdle(const VosTaskBattleCard* task) {
    // An empty slot counts as idle for the same reason.
    return task == nullptr || task->IsMotionIdle();
}

bool CameraIdle(const SeqVosBattle& battle) {
    return !battle.GetStaging().IsCameraMoving();
}

const GxVector3 kHomeView(-100.0f, -20.0f, -80.0f);

using OwnedPhase = BattleOwnedPhase;

// --- phases shared by the spell, trap and skill states ---

class UseSpellPhaseWaitClick : public OwnedPhase {
public:
    using OwnedPhase::OwnedPhase;
    // This phase has no Execute: the spell and trap states watch IsWaitClickAfterSpell and leave
    // as soon as it is false. When no click is needed, that happens at their next check.
    void Enter() override {
        SeqVosBattle& battle = Battle();
        battle.m_WaitPopUpClick = true;
        // Only an enemy's spell waits for the player's click: the tips say how.
        if (battle.IsWaitClickAfterSpell()) battle.ShowHelpTips();
    }
    // Undoes both parts of Enter however the phase is left, so neither the tips nor the wait flag
    // outlive it.
    void Leave() override {
        Battle().HideHelpTips(kVosHelpTipsHideMs);
        Battle().m_WaitPopUpClick = false;
    }
};

class UseSpellPhaseFadeOutCard : public OwnedPhase {
public:
    using OwnedPhase::OwnedPhase;
    // Shared by the spell, trap and skill states, each of which registers it under its own phase
    // name and watches for the end itself. The fade is queued before the pause, since a paused
    // pop-up could not be faded first.
    void Enter() override {
        VosTaskBattleCard* popUp = Battle().m_PopUpCard;
        if (popUp == nullptr) return;
        VosAddFadeAction(*popUp, kFadeOutMs, 0.0f);
        // Faded out, the pop-up pauses itself until the next use.
        popUp->AddPauseSelf();
    }
};

// --- the spell ---

class UseSpellPhaseMoveCamera : public OwnedPhase {
public:
    using OwnedPhase::OwnedPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        const VosCardParam* card = battle.m_BattleManage.FindSelectCardParam(0);
        const int32_t side = CardSide(battle, card);
        // A player's spell with a target leaves the camera where it is. A spell without a target,
        // or any spell of side 1, turns it to the leader of the caster's side. If the camera is
        // not moved, Execute finds it idle and goes straight on.
        if (battle.m_BattleManage.FindSelectTask(1) == nullptr || side == 1)
            battle.GetStaging().MoveCameraToPosition(battle.GetLeaderCameraLookAt(side));
    }
    void Execute() override {
        // The parent check keeps the phase from moving on once the battle has left the spell
        // state.
        if (IsParentCurrent() && CameraIdle(Battle())) ChangePhase(u"UseSpellPhasePopUpCard");
    }
};

class UseSpellPhasePopUpCard : public OwnedPhase {
public:
    using OwnedPhase::OwnedPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        VosCardParam* card = battle.m_BattleManage.FindSelectCardParam(0);
        if (card == nullptr) return;
        const int32_t side = SeqVosBattle::SideOf(card);
        // The price is paid on entry, so once per use, and before the card is shown. A spell pays
        // the effective cost, unlike a skill, which pays the plain cost in its table record.
        PayMana(battle, side, card->GetEffectiveCost());
        if (side == 1) battle.PlayBattleVoice(kVoiceSpell);
        ShowPopUp(battle, card);
    }
    void Execute() override {
        // Waits for the effects as well as the pop-up's motion, so the click is not asked for
        // while something is still playing.
        if (IsParentCurrent() && IsPopUpIdle(Battle()) && Battle().AreEffectsIdle())
            ChangePhase(u"UseSpellPhaseWaitClick");
    }
};

// --- the trap ---

const VosSkillParam* TrapSkill(const SeqVosBattle& battle) {
    // A trap acts through its first skill. Null covers both an empty slot 3 and a trap task
    // without a card, and callers test for it.
    const VosCardParam* trap = battle.m_BattleManage.FindSelectCardParam(3);
    return trap != nullptr ? trap->GetSkillParam(0) : nullptr;
}

// The side opposite the trap's owner (the acting side when the trap has no card).
int32_t TrapVictimSide(const SeqVosBattle& battle) {
    const VosCardParam* trap = battle.m_BattleManage.FindSelectCardParam(3);
    // Sides are 0 and 1, so one less the owner gives the opponent: a trap owned by side 1 hits
    // side 0.
    return trap != nullptr ? 1 - SeqVosBattle::SideOf(trap) : VosActingSide(battle);
}

class UseTrapPhaseOpenCard : public OwnedPhase {
public:
    using OwnedPhase::OwnedPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        VosTaskBattleCard* trap = battle.m_BattleManage.FindSelectTask(3);
        if (trap == nullptr) return;
        trap->StartOpenTrapMotion();
        const bool enemy = trap->m_pCardParam != nullptr ? battle.IsEnemySide(trap->m_pCardParam)
                                                         : VosActingSide(battle) == 1;
        battle.PlayBattleVoice(enemy ? kVoiceEnemyTrap : kVoicePlayerTrap);
    }
};

class UseTrapPhasePopUpCard : public OwnedPhase {
public:
    using OwnedPhase::OwnedPhase;
    void Enter() override {
        if (VosCardParam* trap = Battle().m_BattleManage.FindSelectCardParam(3)) ShowPopUp(Battle(), trap);
    }
};

class UseTrapPhaseMoveCamera : public OwnedPhase {
public:
    using OwnedPhase::OwnedPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        const VosSkillParam* skill = TrapSkill(battle);
        // Without a skill the camera stays put; the parent then finds it idle and moves on to the
        // effect.
        if (skill == nullptr) return;
        VosBattleStaging& staging = battle.GetStaging();
        const VosBattleSelection& slots = battle.m_BattleManage;
        // The cases mirror those of the effect phase, so the camera already looks at the card that
        // is about to be affected.
        switch (skill->GetSkillGroup()) {
            case 1:
                // Target 23 means the acting card in slot 0, while target 2 means the leader at
                // field position 0 of the side opposite the trap's owner.
                if (skill->GetTarget() == 23) {
                    staging.MoveCameraToPosition(battle.GetBattleCardCameraLookAt(slots.FindSelectTask(0)));
                } else if (skill->GetTarget() == 2) {
                    staging.MoveCameraToPosition(battle.GetBattleCardCameraLookAt(
                        battle.GetBattleCardTask(0, TrapVictimSide(battle))));
                }
                break;
            case 10:
                // Group 10 works on the acting card and group 11 on the card in slot 1, the same
                // slots where the effect is shown later. Effect 52 uses the home view instead.
                staging.MoveCameraToPosition(skill->GetSkillEffect() == 52
                                                 ? kHomeView
                                                 : battle.GetBattleCardCameraLookAt(slots.FindSelectTask(0)));
                break;
            case 11:
                staging.MoveCameraToPosition(battle.GetBattleCardCameraLookAt(slots.FindSelectTask(1)));
                break;
            default:
                break;
        }
    }
};

class UseTrapPhaseInvokeEffect : public OwnedPhase {
public:
    // The parent is also kept under its own type, because Enter has to set m_IsActionCancelled on
    // it.
    UseTrapPhaseInvokeEffect(SeqVosBattle* battle, BattleStateUseTrap* parent)
        : OwnedPhase(battle, parent), m_pUseTrap(parent) {}
    void Enter() override;

private:
    BattleStateUseTrap* m_pUseTrap;
};

// Does all its work at once on entry. The parent then waits until motion, effects, damage and
// removals have settled before it reads the cancel flag.
void UseTrapPhaseInvokeEffect::Enter() {
    SeqVosBattle& battle = Battle();
    VosBattleSelection& slots = battle.m_BattleManage;
    VosTaskBattleCard* trap = slots.FindSelectTask(3);
    if (trap == nullptr) return;
    const VosSkillParam* skill = TrapSkill(battle);
    VosBattleStaging& staging = battle.GetStaging();
    // Reads the skill without a null check, so it may be called only inside the branch below that
    // has tested it. An empty slot shows nothing.
    const auto showAt = [&](int32_t slot) {
        if (VosTaskBattleCard* task = slots.FindSelectTask(slot))
            staging.PlayEffect2D(task->GetWorldPos(), 0, true, skill->GetData().ShowEffect, kVosCardEffectZ);
    };
    if (skill != nullptr) {
        const int32_t group = skill->GetSkillGroup();
        const int32_t effect = skill->GetSkillEffect();
        if (group == 1 && skill->GetTarget() == 23) {
            // In a double attack both attackers are hit, the acting card and its partner. With a
            // single attacker slot 2 is empty and is skipped.
            for (int32_t slot : {0, 2}) {
                if (VosTaskBattleCard* target = slots.FindSelectTask(slot))
                    trap->UseSkill(target, skill, &battle, 0, nullptr, nullptr, true);
            }
        } else if (group == 1 && skill->GetTarget() == 2) {
            if (VosTaskBattleCard* leader = battle.GetBattleCardTask(0, TrapVictimSide(battle)))
                trap->UseSkill(leader, skill, &battle, 0, nullptr, nullptr, true);
        } else if (group == 10) {
            // The cancel flag makes the parent go to StateJudgeAction instead of resuming the
            // stored action. Group 10 cancels whatever its effect; 52 and 53 also run the mana
            // skill.
            m_pUseTrap->m_IsActionCancelled = true;
            showAt(0);
            if (effect == 52 || effect == 53) trap->ExecManaSkill(skill, &battle);
        } else if (group == 11 && effect == 17 && skill->IsInvoked()) {
            m_pUseTrap->m_IsActionCancelled = true;
            showAt(1);
        }
    }
    // Sprung, the trap leaves the board.
    const int32_t side =
        trap->m_pCardParam != nullptr ? SeqVosBattle::SideOf(trap->m_pCardParam) : VosOtherSide(battle);
    // Reached on each path with a trap in slot 3, even if its skill is missing or matches no
    // branch. A trap without a card is taken to belong to the side that is not acting.
    battle.DiscardHandCard(side, trap, false);
}

// --- the skill ---

class UseSkillPhasePopUpCard : public OwnedPhase {
public:
    using OwnedPhase::OwnedPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        VosCardParam* card = battle.m_BattleManage.FindSelectCardParam(0);
        const int32_t side = CardSide(battle, card);
        // A skill's own cost takes no correction.
        if (const VosSkillParam* skill = battle.GetSelectedSkillParam())
            PayMana(battle, side, skill->GetData().Cost);
        if (side == 1) battle.PlayBattleVoice(kVoiceSkill);
        ShowPopUp(battle, card);
    }
    void Execute() override {
        // This phase moves itself on to the fade, which is why the skill state's Execute handles
        // the fade alone.
        if (IsParentCurrent() && IsPopUpIdle(Battle()) && Battle().AreEffectsIdle())
            ChangePhase(u"UseSkillPhaseFadeOutCard");
    }
};

// --- the trap question ---

// A card's place in words: a position for a guardian or a trap, then its name.
GxWString DescribeCard(const VosTaskBattleCard* task) {
    const VosCardParam* card = task != nullptr ? task->m_pCardParam : nullptr;
    if (card == nullptr) return GxWString();
    GxWString text;
    // Leaders and spells get no position word, only the name in brackets.
    if (VosIsPlainGuardian(*card) || card->GetCardType() == kVosCardTrap) {
        int32_t slot = task->m_SlotIndex;
        // The enemy's row faces the player, so its ends are swapped: an enemy card in slot 0
        // becomes 2 and is called right, and slot 1 stays in the centre.
        if (!card->m_IsPlayerCard && (slot == 0 || slot == 2)) slot = 2 - slot;  // seen from the player
        static const GxWChar* const kWords[] = {u"左", u"中央", u"右"};
        // A slot outside 0 to 2 would read past the table, so it adds no word.
        if (slot >= 0 && slot <= 2) text += kWords[slot];
    }
    GxWString name;
    card->GetShowName(name);
    return text + u"【" + name + u"】";
}

}  // namespace

// Joins up to three parts: who acts, which of the player's cards is aimed at, and the fixed
// question. Enemy guardians A in slot 2 and B in slot 0 attacking the player's C in slot 1 give
// 左【A】と右【B】向, then 中央【C】攻击|, then the question. Parts whose card is missing are left out, so the
// question alone is a possible result.
GxWString VosBuildUseTrapQuestion(const SeqVosBattle& battle) {
    const VosBattleSelection& slots = battle.m_BattleManage;
    GxWString text;
    const VosTaskBattleCard* actor = slots.FindSelectTask(0);
    if (const VosCardParam* card = actor != nullptr ? actor->m_pCardParam : nullptr) {
        const bool guardian = VosIsPlainGuardian(*card);
        if (guardian) text += DescribeCard(actor);
        // The partner is tested first, since a double attack needs its own wording in place of the
        // single guardian's.
        if (const VosTaskBattleCard* partner = slots.FindSelectTask(2)) {
            text += u"と" + DescribeCard(partner) + u"向";
        } else if (card->GetCardType() == kVosCardSpell) {
            GxWString name;
            card->GetShowName(name);
            text += u"对手向【" + name + u"】使用了|";
        } else if (guardian) {
            text += u"向";
        }
    }
    const VosTaskBattleCard* target = slots.FindSelectTask(1);
    const VosSkillParam* skill = battle.GetSelectedSkillParam();
    // The target is named only if it is the player's own card and a skill is selected. Skill group
    // 1 adds the word for attacking and group 6 the one for destroying; other groups leave the
    // bare name.
    if (target != nullptr && target->m_pCardParam != nullptr && target->m_pCardParam->m_IsPlayerCard &&
        skill != nullptr) {
        text += DescribeCard(target);
        if (skill->GetSkillGroup() == 1) text += u"攻击";
        if (skill->GetSkillGroup() == 6) text += u"想要破坏";
        text += u"|";
    }
    return text + u"要发动陷阱吗？";
}

// --- the spell ---

BattleStateUseSpell::BattleStateUseSpell(SeqVosBattle* battle) : BattleStateBase(battle) {
    // The first two phases move on by themselves. The last two are shared with the trap state and
    // know no successor, so Execute moves them.
    Machine& phases = MakePhaseMachine(battle);
    phases.AddState(std::make_unique<UseSpellPhaseMoveCamera>(battle, this), u"UseSpellPhaseMoveCamera");
    phases.AddState(std::make_unique<UseSpellPhasePopUpCard>(battle, this), u"UseSpellPhasePopUpCard");
    phases.AddState(std::make_unique<UseSpellPhaseWaitClick>(battle, this), u"UseSpellPhaseWaitClick");
    phases.AddState(std::make_unique<UseSpellPhaseFadeOutCard>(battle, this), u"UseSpellPhaseFadeOutCard");
}

void BattleStateUseSpell::Enter() {
    // The state object is reused and its last use ended in the fade-out phase, so that phase is
    // cleared before the sequence starts again.
    m_pStateMachine->ClearCurrent();
    m_pStateMachine->ChangeState(u"UseSpellPhaseMoveCamera");
}

void BattleStateUseSpell::Execute() {
    BattleStateBase::Execute();
    SeqVosBattle& battle = *m_pBattle;
    // The base call may have led the battle into another state; going on here would then change
    // the state a second time.
    if (battle.GetStateMachine()->GetCurrentState() != this) return;
    const GxWString phase = m_pStateMachine->GetCurrentStateName();
    if (phase == u"UseSpellPhaseWaitClick") {
        if (!battle.IsWaitClickAfterSpell()) m_pStateMachine->ChangeState(u"UseSpellPhaseFadeOutCard");
    } else if (phase == u"UseSpellPhaseFadeOutCard") {
        // The spell has not taken effect yet. It passes through the trap judgement first, so the
        // other side can answer it.
        if (IsPopUpIdle(battle)) battle.ChangeBattleState(u"StateJudgeUsePassiveSkill");
    }
}

// --- setting a trap ---

void BattleStateSetTrap::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    VosTaskBattleCard* task = battle.m_BattleManage.FindSelectTask(0);
    VosCardParam* card = task != nullptr ? task->m_pCardParam : nullptr;
    // Leaves before anything is paid, so a missing card costs no mana.
    if (card == nullptr) return;
    const int32_t side = SeqVosBattle::SideOf(card);
    PayMana(battle, side, card->GetEffectiveCost());
    if (VosTaskBattleCard* zone = battle.m_BattleManage.FindSelectTask(1)) {
        if (side == 1) battle.PlayBattleVoice(kVoiceSetTrap);
        task->StartSetTrapMotion(side, zone->GetTaskLocalIndex());
        // The task and the deck entry must name the same slot: the task's copy serves the board,
        // while the entry records where the card stands in its deck.
        task->m_SlotIndex = zone->m_SlotIndex;
        card->GetDeckEntry(battle.BattleDeckOf(card)).m_FieldSet = zone->m_SlotIndex;
        // A paused trap zone holds a set trap.
        zone->Pause();
    }
    battle.CompactHandList(side);
}

void BattleStateSetTrap::Execute() {
    SeqVosBattle& battle = *m_pBattle;
    // Under the AI the turn does not go on until its think delay is over and the board is still;
    // under manual input this gate is open and only the card's motion counts.
    if (!VosIsAIGateOpen(battle)) return;
    VosTaskBattleCard* task = battle.m_BattleManage.FindSelectTask(0);
    if (task != nullptr && task->IsMotionIdle()) battle.ChangeBattleState(u"StateCardSelect");
}

// --- the trap judgement ---

void BattleStateJudgeUseTrap::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    // With no trap able to react, the input mode and the AI's decision stay as they are.
    if (!battle.HasReactingTrap()) return;
    // The question goes to the defender, so input becomes manual only when side 1 acts outside the
    // player's turn and auto-play is off. In the other cases the defender's AI decides.
    battle.m_IsManualInput = VosActingSide(battle) == 1 && !battle.m_IsPlayerTurn && !battle.m_IsAutoPlay;
    if (battle.m_IsManualInput) {
        VosAskUser(battle, u"SeqVosBattle_USETRAP", VosBuildUseTrapQuestion(battle));
        if (battle.m_IsTutorial) {
            VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
            const GxWString page = u"Tutorial_Advance_DescUseTrap";
            const VosBattleTutorial* tutorial = params.FindBattleTutorial(page);
            // The tutorial page is opened only if it has not been shown before.
            if (tutorial != nullptr && !tutorial->m_IsShown) params.ShowBattleTutorial(2, page);
        }
    } else if (VosDuelPlayerAI* defender = VosSideAI(battle, VosOtherSide(battle))) {
        // Only announces that the decision is about a trap; Execute asks IsUseTrapSelected for the
        // answer.
        defender->m_MainAction = kVosAIActionUseTrap;
    }
}

void BattleStateJudgeUseTrap::Execute() {
    SeqVosBattle& battle = *m_pBattle;
    // Holds the state until the player has answered, because the trap flag below is read only
    // once.
    if (battle.m_IsManualInput && VosIsUserDialogActive(battle)) return;
    SeqVosBase::StateMachine& machine = *battle.GetStateMachine();
    // The previous state tells why the judgement runs: before an action takes effect, or after one
    // has been judged. The matching follow-up is stored as the machine's name.
    const GxWString previous = machine.GetPreviousStateName();
    if (previous == u"StateJudgeUsePassiveSkill") {
        const VosCardParam* card = battle.m_BattleManage.FindSelectCardParam(0);
        if (card != nullptr && VosIsPlainGuardian(*card)) {
            // The staged fight is used only for skill index 0 with the cut setting off. Index 1,
            // or index 0 with the setting on, goes to StateEntireEffectField.
            const bool cut =
                battle.GetSelectedSkillIndex() != 0 || VosGetUserConfig().m_Battle_FightStagingCut;
            machine.SetName(cut ? u"StateEntireEffectField" : u"StateFightPhase");
        } else if (card != nullptr && card->GetCardType() == kVosCardSpell) {
            machine.SetName(u"StateEntireEffectField");
        }
    } else if (previous == u"StateJudgeAction") {
        // After an attack made at the turn's end, play returns to the acting side's phase instead
        // of the card selection. The flag is reset here so that it counts for one attack only.
        if (battle.m_IsTurnEndAttack) {
            machine.SetName(VosActingSide(battle) == 1 ? u"StateEnemyPhase" : u"StatePlayerPhase");
            battle.m_IsTurnEndAttack = false;
        } else {
            machine.SetName(u"StateCardSelect");
        }
    }
    const bool useTrap = battle.m_IsManualInput ? (battle.m_SelectFlags & kVosSelUseTrap) != 0
                                                : battle.IsUseTrapSelected(VosOtherSide(battle));
    // If a trap is used, the stored name is not lost: it stays in the machine, and
    // BattleStateUseTrap resumes it once the trap has played out.
    battle.ChangeBattleState(useTrap ? GxWString(u"StateTargetSelect") : machine.GetName());
}

void BattleStateJudgeUsePassiveSkill::Execute() {
    // The trap judgement reads this state's name as the one it came from.
    m_pBattle->ChangeBattleState(u"StateJudgeUseTrap");
}

// --- a sprung trap ---

BattleStateUseTrap::BattleStateUseTrap(SeqVosBattle* battle) : BattleStateBase(battle) {
    // None of these phases moves on by itself, so the whole order is kept in Execute. The click
    // and fade phases are the spell's, under other names.
    Machine& phases = MakePhaseMachine(battle);
    phases.AddState(std::make_unique<UseTrapPhaseOpenCard>(battle, this), u"PhaseOpenCard");
    phases.AddState(std::make_unique<UseTrapPhasePopUpCard>(battle, this), u"PhasePopUpCard");
    phases.AddState(std::make_unique<UseSpellPhaseWaitClick>(battle, this), u"PhaseWaitClick");
    phases.AddState(std::make_unique<UseSpellPhaseFadeOutCard>(battle, this), u"PhaseFadeOutCard");
    phases.AddState(std::make_unique<UseTrapPhaseMoveCamera>(battle, this), u"PhaseMoveCamera");
    phases.AddState(std::make_unique<UseTrapPhaseInvokeEffect>(battle, this), u"PhaseInvokeEffect");
}

void BattleStateUseTrap::Enter() {
    // The state object is reused, so a cancel from an earlier trap would otherwise stop this
    // action too.
    m_IsActionCancelled = false;
    m_pStateMachine->ClearCurrent();
    m_pStateMachine->ChangeState(u"PhaseOpenCard");
}

void BattleStateUseTrap::Execute() {
    BattleStateBase::Execute();
    SeqVosBattle& battle = *m_pBattle;
    // The phase name is read once, before the chain, so this chain advances at most one phase per
    // call.
    const GxWString phase = m_pStateMachine->GetCurrentStateName();
    VosTaskBattleCard* trap = battle.m_BattleManage.FindSelectTask(3);
    if (phase == u"PhaseOpenCard") {
        if (IsTaskIdle(trap)) {
            battle.GetStaging().PlaySound(kTrapSound);
            m_pStateMachine->ChangeState(u"PhasePopUpCard");
        }
    } else if (phase == u"PhasePopUpCard") {
        if (IsPopUpIdle(battle) && battle.AreEffectsIdle()) m_pStateMachine->ChangeState(u"PhaseWaitClick");
    } else if (phase == u"PhaseWaitClick") {
        if (!battle.IsWaitClickAfterSpell()) m_pStateMachine->ChangeState(u"PhaseFadeOutCard");
    } else if (phase == u"PhaseFadeOutCard") {
        if (battle.m_PopUpCard == nullptr || battle.m_PopUpCard->IsActionIdle())
            m_pStateMachine->ChangeState(u"PhaseMoveCamera");
    } else if (phase == u"PhaseMoveCamera") {
        if (CameraIdle(battle)) m_pStateMachine->ChangeState(u"PhaseInvokeEffect");
    } else if (phase == u"PhaseInvokeEffect") {
        // The next state must find a settled board, so this waits for the trap's motion, the
        // effects, the pending damage and the cards still queued for removal.
        if (!IsTaskIdle(trap) || !battle.AreEffectsIdle() || battle.HasPendingDamage() ||
            !battle.m_RemoveQueue.empty()) {
            return;
        }
        // The action is judged as over unless it was not cancelled and the trap task still has its
        // card; then the state stored by the trap judgement is resumed.
        GxWString next = u"StateJudgeAction";
        if (!m_IsActionCancelled && trap != nullptr && trap->m_pCardParam != nullptr) {
            if (VosDuelPlayerAI* defender = VosSideAI(battle, VosOtherSide(battle)))
                defender->m_MainAction = kVosAIActionNone;
            next = battle.GetStateMachine()->GetName();
        }
        battle.ChangeBattleState(next);
    }
}

// Clears the three places where a trap choice is kept, slot 3, the flag and the defending AI's
// decision, so that the next judgement does not take this trap as chosen again.
void BattleStateUseTrap::Leave() {
    SeqVosBattle& battle = *m_pBattle;
    battle.m_BattleManage.SetSelectTask(3, nullptr);
    battle.m_SelectFlags &= ~kVosSelUseTrap;
    if (VosDuelPlayerAI* defender = VosSideAI(battle, VosOtherSide(battle)))
        defender->m_MainAction = kVosAIActionNone;
}

// --- the skill ---

BattleStateUseSkill::BattleStateUseSkill(SeqVosBattle* battle) : BattleStateBase(battle) {
    // The second phase is the spell's fade-out under a name of this state's own, and the first one
    // changes to it by that name.
    Machine& phases = MakePhaseMachine(battle);
    phases.AddState(std::make_unique<UseSkillPhasePopUpCard>(battle, this), u"UseSkillPhasePopUpCard");
    phases.AddState(std::make_unique<UseSpellPhaseFadeOutCard>(battle, this), u"UseSkillPhaseFadeOutCard");
}

void BattleStateUseSkill::Enter() {
    m_pBattle->HideHelpTips(kVosHelpTipsHideMs);
    m_pStateMachine->ClearCurrent();
    m_pStateMachine->ChangeState(u"UseSkillPhasePopUpCard");
}

void BattleStateUseSkill::Execute() {
    BattleStateBase::Execute();
    SeqVosBattle& battle = *m_pBattle;
    if (m_pStateMachine->GetCurrentStateName() != u"UseSkillPhaseFadeOutCard") return;
    VosTaskBattleCard* popUp = battle.m_PopUpCard;
    if (popUp == nullptr) {
        GxPrintError(u"%s/%s", u"BattleStateUseSkill::Execute", u"ポップアップカードが見つかりません");
        return;
    }
    if (!popUp->IsMotionIdle()) return;
    // The route depends on the card the pop-up still holds, not on slot 0. A leader, or no card,
    // goes straight to the effect without a trap judgement; a guardian passes through it.
    const VosCardParam* card = popUp->m_pCardParam;
    if (card == nullptr || card->m_IsLeader) {
        battle.ChangeBattleState(u"StateEntireEffectField");
    } else if (card->GetCardType() == kVosCardGuardian) {
        battle.ChangeBattleState(u"StateJudgeUsePassiveSkill");
    }
}

// --- the special skill ---

void BattleStateUseSpecialPhase::Enter() {
    SeqVosBattle& battle = *m_pBattle;
    battle.HideHelpTips(kVosHelpTipsHideMs);
    const int32_t side = VosActingSide(battle);
    GxWString file = u"cutin_pc.gnc";
    GxWString group = u"pc";
    GxWString motion = u"cutin_pc";
    // Side 1 takes its cut-in from the enemy's table row, found by the enemy's name. The motion
    // name also gives the file, so a motion named abc loads abc.gnc.
    if (side == 1) {
        const DBVosEnemy& enemies = VosGetGameTables().m_Enemy;
        const auto& row = enemies.GetRow(enemies.FindIDByName(VosGetUserData().m_BattleParam.m_EnemyName, 0));
        motion = row.CutinMotion;
        file = motion + u".gnc";
        group = row.CutinMotionGroup;
    }
    // A special skill belongs to the leader, so the leader at position 0 becomes the acting card
    // before the effect state is entered.
    battle.m_BattleManage.SetSelectTask(0, battle.GetBattleCardTask(0, side));
    if (VosGetUserConfig().m_EnableSpecialSkillEffect) battle.GetStaging().PlayCutIn(file, group, motion);
    if (side == 1) battle.PlayBattleVoice(kVoiceSpecial);
    // The gauge is spent whether or not the cut-in shows.
    battle.SetSpecialGauge(side, 0, true);
}

void BattleStateUseSpecialPhase::Execute() {
    // With the cut-in switched off this state starts no effect, so it passes on as soon as no
    // other one-shot effect is running.
    if (m_pBattle->AreOnceEffectsIdle()) m_pBattle->ChangeBattleState(u"StateEntireEffectField");
}

// The names are used as keys: ChangeBattleState looks states up by them, and the trap judgement
// compares the previous state's name with StateJudgeUsePassiveSkill. A name changed here alone
// would break those routes.
void VosAddSkillStates(SeqVosBattle& battle) {
    SeqVosBase::StateMachine& machine = *battle.GetStateMachine();
    machine.AddState(std::make_unique<BattleStateUseSpell>(&battle), u"StateUseSpell");
    machine.AddState(std::make_unique<BattleStateSetTrap>(&battle), u"StateSetTrap");
    machine.AddState(std::make_unique<BattleStateJudgeUseTrap>(&battle), u"StateJudgeUseTrap");
    machine.AddState(std::make_unique<BattleStateJudgeUsePassiveSkill>(&battle),
                     u"StateJudgeUsePassiveSkill");
    machine.AddState(std::make_unique<BattleStateUseTrap>(&battle), u"StateUseTrap");
    machine.AddState(std::make_unique<BattleStateUseSkill>(&battle), u"StateUseSkill");
    machine.AddState(std::make_unique<BattleStateUseSpecialPhase>(&battle), u"StateUseSpecialPhase");
}
