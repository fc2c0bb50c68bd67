/*
 * Plays a skill on the field as phases nested in one battle state, then hands over to
 * StateJudgeAction. A judging phase checks the user, moves the camera and picks a phase by the
 * skill's target range; that phase starts the effects in Enter and waits in Execute. An end phase
 * lets damage settle, plays a pending counter, and runs the chain again for a partner. The phases
 * share the battle's selection slots (0 user, 1 target, 2 partner) and m_IsPartnerPass, which
 * decides whose skill is in play.
 */
#include "game/battle/battle_states_field_effect.h"

#include "foundation/random.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/core/vos_tables.h"

namespace {

constexpr int32_t kGroupDiscard = 5;
constexpr int32_t kGroupRevive = 17;
constexpr int32_t kGroupHandCard = 20;
constexpr float kHandEffectZ = 10010.0f;
// Where the camera goes when a skill has no single card or leader to show.
const GxVector3 kHomeView(-100.0f, -20.0f, -80.0f);

// A card is down once its damage reaches its maximum HP: with 50 HP, 49 damage leaves 1 and it
// stands, 50 leaves 0 and it is down. A null card, a spell or a trap does not count as down, so
// callers that need a card must test for null themselves.
bool IsDown(const VosCardParam* card) {
    return card != nullptr && !card->IsSpellOrTrap() && card->CalcMaxHP() - card->m_Damage < 1;
}

bool CameraDone(const SeqVosBattle& battle) {
    return !battle.GetStaging().IsCameraMoving();
}

int32_t SideOfUser(const SeqVosBattle& battle, const VosTaskBattleCard* user) {
    // With no user card to ask, the side whose turn it is stands in.
    return user != nullptr && user->m_pCardParam != nullptr ? SeqVosBattle::SideOf(user->m_pCardParam)
                                                            : VosActingSide(battle);
}

// Common ground of the phases: access to the owning state and to the card and skill of the current
// pass.
class FieldPhase : public BattleOwnedPhase {
public:
    using BattleOwnedPhase::BattleOwnedPhase;

protected:
    BattleStateEntireEffectField& Field() const {
        // The cast holds because the state's constructor is what makes these phases, passing
        // itself as the parent.
        return static_cast<BattleStateEntireEffectField&>(*m_pParent);
    }
    // The card that uses the skill in this pass.
    VosTaskBattleCard* User() const {
        return Battle().m_BattleManage.FindSelectTask(Field().m_IsPartnerPass ? 2 : 0);
    }
    // The pass's skill, the card that uses it (either null when the pass has
    // none) and that card's side.
    struct SkillUse {
        const VosSkillParam* m_Skill;
        VosTaskBattleCard* m_User;
        int32_t m_Side;
    };
    // Looks up the pass's user and skill together, so that a phase cannot mix one pass's card with
    // the other's skill. The side comes from the user's card, not from the turn.
    SkillUse FindSkillUse() const {
        VosTaskBattleCard* user = User();
        return {Field().GetCurrentSkill(), user, SideOfUser(Battle(), user)};
    }
};

// Where the camera looks for the selected skill; false for no move.
bool ChooseLookAt(SeqVosBattle& battle, const VosSkillParam& skill, GxVector3& at) {
    const int32_t own = VosActingSide(battle);
    const int32_t other = 1 - own;
    VosTaskBattleCard* target = battle.m_BattleManage.FindSelectTask(1);
    const int32_t kind = skill.GetTarget();
    const int32_t range = skill.GetTargetRange();
    const int32_t effect = skill.GetSkillEffect();
    // Kinds 1 to 4 fall back to the other side's leader and 5 to 8 to the acting side's when slot
    // 1 is empty: kind 3 with no target looks at the other leader, kind 6 at the own one.
    if (kind >= 1 && kind <= 8) {
        at = target != nullptr ? battle.GetBattleCardCameraLookAt(target)
                               : battle.GetLeaderCameraLookAt(kind <= 4 ? other : own);
        return true;
    }
    // Hand card and mana skills have no card on the field to show, so the effect or the group
    // picks the side to look at. Most of these views also need the skill to be invoked.
    if (range == 4 || range == 5) {
        if (effect == 11 && skill.IsInvoked()) {
            at = kHomeView;
        } else if ((effect == 12 || effect == 53) && skill.IsInvoked()) {
            at = battle.GetLeaderCameraLookAt(other);
        } else if ((effect == 32 || effect == 52) && skill.IsInvoked()) {
            at = battle.GetLeaderCameraLookAt(own);
        } else if (skill.GetSkillGroup() == kGroupDiscard) {
            at = battle.GetLeaderCameraLookAt(other);
        } else if (skill.GetSkillGroup() == kGroupHandCard && (effect == 41 || effect == 40) &&
                   skill.IsInvoked()) {
            at = battle.GetLeaderCameraLookAt(own);
        } else {
            // No move: the camera stays where it is, and the judging phase does not have to wait
            // for it.
            return false;
        }
        return true;
    }
    if (kind == 13) {
        if (target == nullptr) return false;
        at = battle.GetBattleCardCameraLookAt(target);
        return true;
    }
    // A target chosen for one of the remaining kinds leaves the camera alone; only an empty slot 1
    // brings it home.
    if (target != nullptr) return false;
    at = kHomeView;
    return true;
}

// First phase of each pass: Enter settles who can still act and starts the camera, Execute waits
// for the camera and then branches.
class EffectFieldJudgeSkill : public FieldPhase {
public:
    using FieldPhase::FieldPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        VosBattleSelection& slots = battle.m_BattleManage;
        const VosSkillParam* skill = battle.GetSelectedSkillParam();
        const VosCardParam* user = slots.FindSelectCardParam(0);
        // Slot 0 is checked in the partner's pass too, so a first user that has fallen by then
        // ends the state before the partner acts. Both acting slots are emptied, so that no fallen
        // or skill-less user stays selected for the states that follow.
        if (skill == nullptr || user == nullptr || IsDown(user)) {
            slots.SetSelectTask(0, nullptr);
            slots.SetSelectTask(2, nullptr);
            battle.ChangeBattleState(u"StateJudgeAction");
            return;
        }
        // A fallen partner leaves its slot here, so NextPassOrEnd finds no second pass to run.
        if (slots.IsSelectCardDown(2)) slots.SetSelectTask(2, nullptr);
        GxVector3 at;
        if (ChooseLookAt(battle, *skill, at)) battle.GetStaging().MoveCameraToPosition(at);
    }
    void Execute() override {
        // The battle may have changed state in Enter; without the parent test this phase would go
        // on to change it a second time.
        if (!IsParentCurrent() || !CameraDone(Battle())) return;
        const VosSkillParam* skill = Field().GetCurrentSkill();
        // In the partner's pass the skill is null when the partner is missing or down.
        if (skill == nullptr) {
            Battle().ChangeBattleState(u"StateJudgeAction");
            return;
        }
        switch (skill->GetTargetRange()) {
            case 0:
                ChangePhase(u"EffectFieldSkillSingle");
                break;
            case 1:
                ChangePhase(u"EffectFieldSkillSelf");
                break;
            case 2:
            // Ranges 2 and 3 share a phase, which tells them apart when it picks the cards.
            case 3:
                ChangePhase(u"EffectFieldSkillEntire");
                break;
            case 4:
                ChangePhase(u"EffectFieldSkillHandCard");
                break;
            case 5:
                ChangePhase(u"EffectFieldSkillMana");
                break;
            // A range no phase carries out ends the state rather than waiting for ever.
            default:
                Battle().ChangeBattleState(u"StateJudgeAction");
                break;
        }
    }
};

// The phases that wait only for the effects to end.
class EffectFieldWaitEffects : public FieldPhase {
public:
    using FieldPhase::FieldPhase;
    void Execute() override {
        // When Enter had nothing to play, the effects are idle and the phase passes straight on,
        // so an empty skill does not hold up the battle.
        if (IsParentCurrent() && Battle().AreEffectsIdle()) ChangePhase(u"EffectFieldSkillJudgeEnd");
    }
};

// Uses the skill on one target: a slot of the guardian deck for a revival, else the card in
// selection slot 1.
class EffectFieldSkillSingle : public FieldPhase {
public:
    using FieldPhase::FieldPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        const auto [skill, user, own] = FindSkillUse();
        // Leaving early is harmless to the flow: Execute still moves on once the camera and the
        // effects are at rest.
        if (skill == nullptr || user == nullptr) return;
        if (skill->GetSkillGroup() == kGroupRevive) {
            VosTaskUIGuardianDeckPanelFx* panel = battle.m_GuardianDeckPanel[own];
            // The chosen slot may lie outside the panel or be empty, so it is checked before use;
            // the revival is then skipped.
            const int32_t slot = battle.m_SelectedDeckSlot;
            if (panel != nullptr && slot >= 0 && slot < kVosGuardianDeckSlots &&
                panel->GetSlot(slot) != nullptr)
                VosExecReviveSkill(panel->GetSlot(slot), skill, &battle);
            return;
        }
        // Targets 2 and 6 are fixed and need no choice: position 0 of the other side or of the
        // user's own replaces what slot 1 held. For a user on side 0, target 2 takes the card at
        // position 0 of side 1.
        if (skill->GetTarget() == 2)
            battle.m_BattleManage.SetSelectTask(1, battle.GetBattleCardTask(0, 1 - own));
        if (skill->GetTarget() == 6) battle.m_BattleManage.SetSelectTask(1, battle.GetBattleCardTask(0, own));
        VosTaskBattleCard* target = battle.m_BattleManage.FindSelectTask(1);
        if (target == nullptr || target->m_pCardParam == nullptr) return;
        const VosCardParam* card = user->m_pCardParam;
        // Only guardians that are not the player's speak here, with a different voice for the
        // partner's pass.
        if (card != nullptr && !card->m_IsPlayerCard && VosIsPlainGuardian(*card))
            battle.PlayBattleVoice(Field().m_IsPartnerPass ? 5 : 4);
        user->UseSkill(target, skill, &battle, 0, nullptr, nullptr, true);
    }
    void Execute() override {
        // Waits for the camera as well as the effects, unlike the phases built on
        // EffectFieldWaitEffects.
        if (IsParentCurrent() && CameraDone(Battle()) && Battle().AreEffectsIdle())
            ChangePhase(u"EffectFieldSkillJudgeEnd");
    }
};

// Uses the skill on every card that passes the filters, or revives all the fallen guardians of the
// user's deck panel.
class EffectFieldSkillEntire : public EffectFieldWaitEffects {
public:
    using EffectFieldWaitEffects::EffectFieldWaitEffects;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        const auto [skill, user, own] = FindSkillUse();
        if (skill == nullptr || user == nullptr) return;
        if (skill->GetSkillGroup() == kGroupRevive) {
            if (VosTaskUIGuardianDeckPanelFx* panel = battle.m_GuardianDeckPanel[own]) {
                for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) {
                    VosTaskUIMiniCardBase* slot = panel->GetSlot(i);
                    // Only fallen cards are revived; empty slots and standing guardians are passed
                    // over.
                    if (slot != nullptr && slot->GetCard() != nullptr && IsDown(slot->GetCard()))
                        VosExecReviveSkill(slot, skill, &battle);
                }
            }
            return;
        }
        VosTargetFilter filter;
        battle.SetupTarget_ClassElemFilter(battle.GetSelectedSkillParam(), filter);
        battle.SetupTarget_RangeFlags(battle.GetSelectedSkillParam(), filter, VosActingSide(battle) == 1);
        const GxWString& effect = skill->GetData().ShowEffect;
        // Stays 0 unless a field-wide effect plays first; then the shake and each card's own hit
        // are put off by the time that effect returns.
        int32_t delay = 0;
        if (VosIsFieldAttackEffect(effect)) {
            delay = battle.GetStaging().PlayFieldAttackEffect(effect, kVosScreenEffectZ);
            battle.GetStaging().ShakeCamera(GxVector3(30.0f, 30.0f, 30.0f), 300, delay);
        }
        for (GxTaskBase* child = battle.m_CardFolder->GetFirstChild(); child != nullptr;
             child = child->GetNextSibling()) {
            // The folder may hold tasks that are not cards, and card tasks without a card; the
            // cast and the null test skip both.
            auto* task = dynamic_cast<VosTaskBattleCard*>(child);
            if (task == nullptr || task->m_pCardParam == nullptr || IsDown(task->m_pCardParam)) continue;
            const VosCardParam& card = *task->m_pCardParam;
            int32_t slot = 0;
            // Range 2 spares the cards that carry this same skill, the user among them if it does;
            // range 3 has no such exception.
            if (skill->GetTargetRange() == 2 && card.FindSkillSlot(skill, slot)) continue;
            if (!battle.CanTargetCard(task, filter)) continue;
            // A target class of 0 means no limit by class.
            if (skill->GetData().TargetClass != 0 && card.GetData().Class != skill->GetData().TargetClass)
                continue;
            user->UseSkill(task, skill, &battle, delay, nullptr, nullptr, true);
        }
    }
};

class EffectFieldSkillSelf : public EffectFieldWaitEffects {
public:
    using EffectFieldWaitEffects::EffectFieldWaitEffects;
    // The pass's user with the pass's skill: in the partner's pass the
    // partner acts, not the selected card a second time.
    void Enter() override {
        VosTaskBattleCard* user = User();
        if (user != nullptr)
            user->UseSkill(user, Field().GetCurrentSkill(), &Battle(), 0, nullptr, nullptr, true);
    }
};

// Skills on hands and piles: the discard group throws cards from the other side's hand, the hand
// card group draws or takes cards back from the trash for the acting side.
class EffectFieldSkillHandCard : public FieldPhase {
public:
    using FieldPhase::FieldPhase;
    void Enter() override {
        SeqVosBattle& battle = Battle();
        const VosSkillParam* skill = Field().GetCurrentSkill();
        if (skill == nullptr) return;
        const int32_t own = VosActingSide(battle);
        const int32_t other = 1 - own;
        const int32_t power = skill->GetEffectPower();
        VosBattleStaging& staging = battle.GetStaging();
        if (skill->GetSkillGroup() == kGroupDiscard) {
            // Held by reference, so the loop sees the hand as it stands after each discard.
            std::vector<VosTaskBattleCard*>& hand = battle.m_HandCards[other];
            // Power may ask for more than the hand holds: power 3 against two cards discards two.
            const int32_t n = std::min<int32_t>(power, static_cast<int32_t>(hand.size()));
            // The test for an empty hand also keeps the modulo below from dividing by zero.
            for (int32_t i = 0; i < n && !hand.empty(); ++i) {
                // The draw is folded onto the present size of the hand: a draw of 10 over four
                // cards picks index 2.
                const int32_t pick =
                    GxRandomRange(32767, GxGetGlobalMTState()) % static_cast<int32_t>(hand.size());
                VosTaskBattleCard* card = hand[static_cast<size_t>(pick)];
                // Played before the discard, because its place is read from the card while it is
                // still in the hand.
                staging.PlayEffect2D(card->GetWorldPos(), 0, true, u"EFE_INVALID_SPELL", kHandEffectZ);
                battle.DiscardHandCard(other, card, true);
            }
        } else if (skill->GetSkillGroup() == kGroupHandCard) {
            const int32_t effect = skill->GetSkillEffect();
            if (effect == 41 && skill->IsInvoked()) {
                staging.PlayEffect2D(VosCalcDeckPileTopPos(own, battle.m_DeckCount[own]), 0, true,
                                     u"EFE_USE_SKILL", kVosCardEffectZ);
                // Only sets how many to draw; Execute then holds the phase for as long as cards
                // are being drawn.
                battle.SetDrawCount(own, power);
            } else if (effect == 40 && skill->IsInvoked()) {
                staging.PlayEffect2D(
                    VosCalcTrashPileTopPos(own, static_cast<int32_t>(battle.m_TrashCards[own].size())), 0,
                    true, u"EFE_USE_SKILL", kVosCardEffectZ);
                battle.SetTrashReturnCount(own, skill->GetTarget() == 20 ? 2 : 1, power);
            }
        }
    }
    void Execute() override {
        if (IsParentCurrent() && !Battle().IsDrawingCards()) ChangePhase(u"EffectFieldSkillJudgeEnd");
    }
};

// Leaves the mana change to the user's card; with no user nothing happens and the phase ends by
// itself.
class EffectFieldSkillMana : public EffectFieldWaitEffects {
public:
    using EffectFieldWaitEffects::EffectFieldWaitEffects;
    void Enter() override {
        if (VosTaskBattleCard* user = User()) user->ExecManaSkill(Field().GetCurrentSkill(), &Battle());
    }
};

// Every skill phase comes here. It lets the hits settle, then chooses between a counter, the
// partner's pass and the end of the state.
class EffectFieldSkillJudgeEnd : public FieldPhase {
public:
    using FieldPhase::FieldPhase;
    void Enter() override {
        if (VosTaskUIGuardianDeckPanelFx* panel = Battle().m_GuardianDeckPanel[VosActingSide(Battle())]) {
            // Done after any skill, not just a revival, so that no slot stays marked for choosing.
            panel->m_IsReviveSelect = false;
            panel->RefreshSlotMarks();
        }
    }
    void Execute() override {
        SeqVosBattle& battle = Battle();
        // The counter mark is read only after damage and shield breaks have been worked off, not
        // while they are still pending.
        if (!IsParentCurrent() || battle.HasPendingDamage() || battle.HasPendingShieldBreak()) return;
        if (!battle.AreEffectsIdle()) return;
        VosCardParam* target = battle.m_BattleManage.FindSelectCardParam(1);
        if (target != nullptr && target->m_CounterPending != 0) {
            // Cleared before the change, so the counter plays once; left set, it would be found
            // again at the end of the partner's pass.
            target->m_CounterPending = 0;
            ChangePhase(u"EffectFieldSkillCounterDamage");
            return;
        }
        Field().NextPassOrEnd();
    }
};

// Strikes back at the card that used the skill. Execute first starts the counter, then on later
// frames waits for it to play out.
class EffectFieldSkillCounterDamage : public FieldPhase {
public:
    using FieldPhase::FieldPhase;
    void Enter() override {
        // The phase object is kept and entered again for later passes and skills, so the mark of
        // the last visit must go.
        m_IsStarted = false;
        if (VosTaskBattleCard* hit = User())
            Battle().GetStaging().MoveCameraToPosition(Battle().GetBattleCardCameraLookAt(hit));
    }
    void Execute() override {
        SeqVosBattle& battle = Battle();
        if (!IsParentCurrent() || battle.HasPendingDamage() || battle.HasPendingShieldBreak()) return;
        if (!CameraDone(battle)) return;
        if (!m_IsStarted) {
            battle.ExecCounterDamage(Field().m_IsPartnerPass);
            m_IsStarted = true;
            // Ends this frame here, so that the next one tests for pending damage again, now with
            // the counter's own included.
            return;
        }
        if (battle.AreEffectsIdle()) Field().NextPassOrEnd();
    }

private:
    bool m_IsStarted = false;
};

}  // namespace

// Registers the phases under the names that ChangePhase uses. The two must match: a change to an
// unknown name leaves the machine with no phase, and the state would then wait without end.
BattleStateEntireEffectField::BattleStateEntireEffectField(SeqVosBattle* battle) : BattleStateBase(battle) {
    Machine& phases = MakePhaseMachine(battle);
    phases.AddState(std::make_unique<EffectFieldJudgeSkill>(battle, this), u"EffectFieldJudgeSkill");
    phases.AddState(std::make_unique<EffectFieldSkillSingle>(battle, this), u"EffectFieldSkillSingle");
    phases.AddState(std::make_unique<EffectFieldSkillEntire>(battle, this), u"EffectFieldSkillEntire");
    phases.AddState(std::make_unique<EffectFieldSkillSelf>(battle, this), u"EffectFieldSkillSelf");
    phases.AddState(std::make_unique<EffectFieldSkillHandCard>(battle, this), u"EffectFieldSkillHandCard");
    phases.AddState(std::make_unique<EffectFieldSkillMana>(battle, this), u"EffectFieldSkillMana");
    phases.AddState(std::make_unique<EffectFieldSkillJudgeEnd>(battle, this), u"EffectFieldSkillJudgeEnd");
    phases.AddState(std::make_unique<EffectFieldSkillCounterDamage>(battle, this),
                    u"EffectFieldSkillCounterDamage");
}

void BattleStateEntireEffectField::Enter() {
    m_pStateMachine->ClearCurrent();
    // Reset before the first phase starts, since both the user and the skill are chosen by it.
    m_IsPartnerPass = false;
    m_pBattle->HideHelpTips(kVosHelpTipsHideMs);
    m_pStateMachine->ChangeState(u"EffectFieldJudgeSkill");
}

// The first pass uses the skill selected for the battle; the partner has no selection of its own
// and uses its skill 0. Null when the partner is missing or down, which callers must allow for.
const VosSkillParam* BattleStateEntireEffectField::GetCurrentSkill() const {
    if (!m_IsPartnerPass) return m_pBattle->GetSelectedSkillParam();
    const VosCardParam* partner = m_pBattle->m_BattleManage.FindSelectCardParam(2);
    if (partner == nullptr || IsDown(partner)) return nullptr;
    return partner->GetSkillParam(0);
}

// Allows two passes at most. With a partner in slot 2 the first call sets the mark and starts
// again from judging; the second finds the mark set and ends the state. Without a partner the
// first call ends it.
void BattleStateEntireEffectField::NextPassOrEnd() {
    if (m_pBattle->m_BattleManage.FindSelectTask(2) == nullptr || m_IsPartnerPass) {
        m_IsPartnerPass = false;
        m_pBattle->ChangeBattleState(u"StateJudgeAction");
        return;
    }
    // Set before the change, so that the judging phase already works for the partner.
    m_IsPartnerPass = true;
    m_pStateMachine->ChangeState(u"EffectFieldJudgeSkill");
}

// The battle's machine takes ownership of the state. A name already taken keeps its first state,
// so this must run before anything else claims StateEntireEffectField.
void VosAddFieldEffectStates(SeqVosBattle& battle) {
    battle.GetStateMachine()->AddState(std::make_unique<BattleStateEntireEffectField>(&battle),
                                       u"StateEntireEffectField");
}
