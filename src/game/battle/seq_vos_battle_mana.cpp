// The battle scene's resources and end: mana with its staging, the special
// gauge, damage to a side, sacrifice, defeated guardians, the counter attack,
// the three judges and the change of the acting side.
#include <algorithm>

#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"

// Stores a side's special gauge and shows it. Nothing happens when the leader has no third skill
// or its ID is 0, nor in the tutorial before mask bit 10 is set, unless forced.
void SeqVosBattle::SetSpecialGauge(int32_t side, int32_t value, bool force) {
    if (m_IsTutorial && !m_TutorialMask.Test(10) && !force) return;
    const VosCardParam* leader = GetLeaderCardParam(side);
    const VosSkillParam* special = leader != nullptr ? leader->GetSkillParam(2) : nullptr;
    if (special == nullptr || special->m_SkillID == 0) return;
    m_SpecialGauge[side] = value;
    // The bar receives the value before the cap: from 95 with 10 added it is given 105, while the
    // stored gauge ends at 100.
    m_pStaging->SetSpecialBar(side, value);
    m_SpecialGauge[side] = std::min(m_SpecialGauge[side], 100);
}

// Takes mana from a side in two steps: the gauge is handed a pending change with a delay, and the
// icons that will go dark are given their effects at that same delay. The counts read here are
// those before the change.
void SeqVosBattle::DecreaseMana(int32_t side, int32_t amount) {
    VosTaskManaGauge& gauge = *m_ManaGauge[side];
    const int32_t current = gauge.m_CurrentMana;
    const int32_t damaged = gauge.m_DamagedCount;
    const int32_t usable = gauge.m_UsableCount;
    // Keeps the total damage within usable plus current mana. With current 5, damaged 0 and usable
    // 3, an amount of 20 becomes 3 - 0 + 5 = 8. With no usable mana the amount is left as it is.
    if (usable > 0 && current - damaged - amount < 0 && damaged + amount > usable + current) {
        amount = usable - damaged + current;
    }
    int32_t delay = m_pStaging->PlayEffect2D(CardWorldPos(GetLeaderCardParam(side)), 0, true,
                                             u"EFE_POWERDOWN", kVosCardEffectZ);
    // The power-down effect has already started, so a loss cut to nothing is still seen on the
    // leader.
    if (amount == 0) return;
    const int32_t rem = current - damaged - amount;
    // Finds the first icon to go dark. With using and usable 3, current 5 and no damage, losing 2
    // leaves rem 3, so icons 6 and 7 go. Losing 6 gives rem -1, base 2, and icons 2 to 7.
    int32_t base = rem >= 0 ? gauge.m_UsingCount : usable + rem;
    int32_t icons = amount;
    // A negative base means the loss reaches below icon 0, so the icons are cut by the excess.
    // With usable 0, current 5 and a loss of 8, base is -3 and five icons play from 0, while the
    // gauge still receives 8.
    if (base < 0) {
        icons = amount + base;
        base = 0;
    }
    const int32_t shift = base + std::max(rem, 0);
    for (int32_t k = 0; k < icons; ++k) {
        // The photon and the gauge's change belong to the whole loss and happen once. Its flight
        // time is added before the first icon plays, so the icons light up together when it lands.
        if (k == 0) {
            delay += m_pStaging->PlayManaPhoton(side, delay, false, shift);
            gauge.SetPendingChange(delay, amount, false);
        }
        m_pStaging->PlayManaIconEffect(side, shift + k, delay, u"EFE_DECREASE_MANA");
    }
}

// The counterpart of DecreaseMana. An amount of 0 shows nothing at all, whereas recovering into a
// full gauge still plays the healing effect before returning.
void SeqVosBattle::RecoverMana(int32_t side, int32_t amount) {
    if (amount == 0) return;
    VosTaskManaGauge& gauge = *m_ManaGauge[side];
    const int32_t using_ = gauge.m_UsingCount;
    const int32_t current = gauge.m_CurrentMana;
    // With maximum 10, using 3 and current 5, a recovery of 100 is cut to 2, and icons 8 and 9
    // light up.
    if (using_ + current + amount > gauge.m_MaxMana) amount = gauge.m_MaxMana - using_ - current;
    int32_t delay = m_pStaging->PlayEffect2D(CardWorldPos(GetLeaderCardParam(side)), 0, true, u"EFE_HEAL",
                                             kVosCardEffectZ);
    if (amount <= 0) return;
    const int32_t owed = current - gauge.m_DamagedCount + amount;
    // While damage exceeds current mana, the recovery first refills usable icons. With usable 5,
    // current 0, damaged 4 and an amount of 2, owed is -2 and the icons start at 3.
    const int32_t first = owed < 0 ? gauge.m_UsableCount + owed : using_ + current;
    for (int32_t k = 0; k < amount; ++k) {
        if (k == 0) {
            delay += m_pStaging->PlayManaPhoton(side, delay, false, first);
            gauge.SetPendingChange(delay, amount, true);
        }
        m_pStaging->PlayManaIconEffect(side, first + k, delay, u"EFE_RECOVER_MANA");
    }
}

// Damage to a side also charges its special gauge by 10, without force, so the tutorial's
// restriction applies. The delay is for the camera shake; the panel effect starts at 0.
void SeqVosBattle::ShowPlayerDamage(int32_t side, int32_t delay) {
    m_pStaging->PlayPanelEffect(side, u"EFE_DAMAGE_PLAYER", 0);
    SetSpecialGauge(side, m_SpecialGauge[side] + 10, false);
    m_pStaging->ShakeCamera(GxVector3(18.0f, 18.0f, 0.0f), 400, delay);
}

// Pays with the card in selection slot 4: a hand card is discarded, a plain guardian is withdrawn
// from the field. Without card data the side falls back to the acting one.
void SeqVosBattle::SacrificeSelectedCard() {
    VosTaskBattleCard* task = m_BattleManage.FindSelectTask(4);
    if (task == nullptr) return;
    VosCardParam* card = task->m_pCardParam;
    const int32_t side = card != nullptr ? SideOf(card) : (m_CurrentSide != 0 ? 1 : 0);
    if (task->m_DisplayState == kVosDisplayHand) {
        DiscardHandCard(side, task, true);
    } else if (card != nullptr && VosIsPlainGuardian(*card)) {
        // The guardian is given damage equal to its maximum hit points before it is withdrawn,
        // then its task is queued for removal.
        card->m_Damage = card->CalcMaxHP();
        card->WithdrawFromField(this, 0, false);
        m_RemoveQueue.push_back(task);
    }
    const VosSkillParam* skill = GetSelectedSkillParam();
    VosCardParam* selected = m_BattleManage.FindSelectCard(0);
    // For skill effect 50 the cost of the sacrificed card becomes the attacker's multiplier: a
    // card with an effective cost of 4 gives 4.0.
    if (skill != nullptr && skill->GetSkillEffect() == 50 && selected != nullptr && card != nullptr) {
        selected->m_Corrections[kVosCorrAttackMultiplier] = static_cast<float>(card->GetEffectiveCost());
    }
    // Emptying the slot makes a second call return at the top, so one sacrifice is not paid twice.
    m_BattleManage.SetSelectTask(4, nullptr);
}

// The target in slot 1 strikes back at the attacker in slot 0, or at its partner in slot 2 when
// fromPartner is set. Effects and damage are chained by delay: if the first effect returns 200,
// the counter's effect starts at 200 and the hit at 235.
void SeqVosBattle::ExecCounterDamage(bool fromPartner) {
    VosTaskBattleCard* attacker = m_BattleManage.FindSelectTask(fromPartner ? 2 : 0);
    VosTaskBattleCard* target = m_BattleManage.FindSelectTask(1);
    if (attacker == nullptr || target == nullptr || target->m_pCardParam == nullptr) return;
    const VosSkillParam* counter = target->m_pCardParam->GetSkillParam(1);
    const int32_t d1 =
        m_pStaging->PlayEffect2D(target->GetWorldPos(), 0, true, u"EFE_USE_SKILL", kVosCardEffectZ);
    if (counter != nullptr) {
        m_pStaging->PlayEffect2D(attacker->GetWorldPos(), d1, true, counter->GetData().ShowEffect,
                                 kVosCardEffectZ);
    }
    int32_t damage = 0;
    int32_t shields = 0;
    target->AttackCard(attacker, counter, d1 + 35, &damage, &shields, this, true);
}

// Clears guardians without hit points from positions 1 to 3 of both sides. Position 0 is left out
// because JudgeLeaderDown decides about leaders. A card already marked as withdrawn is skipped,
// which keeps it from being queued again.
void SeqVosBattle::QueueDefeatedGuardians() {
    for (int32_t side = 0; side < kVosSides; ++side) {
        for (int32_t position = 1; position <= 3; ++position) {
            VosTaskBattleCard* task = GetBattleCardTask(position, side);
            if (task == nullptr || task->m_pCardParam == nullptr) continue;
            VosCardParam& card = *task->m_pCardParam;
            if (card.IsSpellOrTrap() || !card.ShowsNoHP() || card.m_IsWithdrawn) continue;
            card.WithdrawFromField(this, 0, false);
            m_RemoveQueue.push_back(task);
            PlayBattleVoice(card.m_IsPlayerCard ? 14 : 15);
        }
    }
}

void SeqVosBattle::MarkFieldEffectCards(int32_t delay) {
    const VosSkillParam* skill = GetSelectedSkillParam();
    for (int32_t side = 0; side < kVosSides; ++side) {
        for (int32_t position = 1; position <= 3; ++position) {
            VosTaskBattleCard* task = GetBattleCardTask(position, side);
            if (task == nullptr || task->m_pCardParam == nullptr) continue;
            VosCardParam& card = *task->m_pCardParam;
            // ApplyCondEffects stands first in the test, so it runs for marked cards as well. The
            // mark only holds back the repeated display.
            if (!card.ApplyCondEffects(111, this, skill, nullptr) || card.m_FieldEffectMark) continue;
            m_pStaging->PlayCardConditionEffect(kVosCondAttackUp, task->GetWorldPos(), delay,
                                                kVosCardEffectZ);
            card.m_FieldEffectMark = true;
        }
    }
}

// Measures what will remain after m_TargetDamage and compares it with 30 percent: of 100 points,
// damage 75 leaves 0.25 and is danger, damage 60 leaves 0.4 and is not. A maximum of 0 or less
// counts as danger and is caught before the division.
bool SeqVosBattle::IsLeaderInDanger(int32_t side) const {
    const VosCardParam* leader = GetLeaderCardParam(side);
    if (leader == nullptr) return false;
    const float max = static_cast<float>(leader->CalcMaxHP());
    if (max <= 0.0f) return true;
    return (max - static_cast<float>(leader->m_TargetDamage)) / max < 0.3f;
}

// Writes the result and returns true once a leader is down; otherwise the result is left
// untouched.
bool SeqVosBattle::JudgeLeaderDown() {
    // The enemy's leader first: when both are down the player wins.
    const VosCardParam* enemy = GetLeaderCardParam(1);
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    if (enemy != nullptr && !enemy->IsSpellOrTrap() && enemy->ShowsNoHP()) {
        PlayBattleVoice(13);
        params.m_BattleResult = 1;
        return true;
    }
    const VosCardParam* player = GetLeaderCardParam(0);
    if (player != nullptr && !player->IsSpellOrTrap() && player->ShowsNoHP()) {
        params.m_BattleResult = 2;
        return true;
    }
    return false;
}

// A limit of -1 switches the rule off. With a limit of 3 the defeat is set from turn count 3 on.
void SeqVosBattle::JudgeTurnLimit() {
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    if (params.m_TurnLimit != -1 && m_TurnCount >= params.m_TurnLimit) params.m_BattleResult = 2;
}

// A side loses when its guardian deck is down and both its draw deck and its hand are empty. Just
// the acting side is judged, and in the tutorial the player's side is exempt.
void SeqVosBattle::JudgeDeckOut() {
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    if (m_CurrentSide != 0) {
        if (IsGuardianDeckDown(1) && m_DeckCount[1] == 0 && m_HandCards[1].empty()) params.m_BattleResult = 1;
    } else if (!m_IsTutorial) {
        if (IsGuardianDeckDown(0) && m_DeckCount[0] == 0 && m_HandCards[0].empty()) params.m_BattleResult = 2;
    }
}

// Empty slots count as down, so a panel without cards gives true. One guardian that still has hit
// points is enough for false.
bool SeqVosBattle::IsGuardianDeckDown(int32_t side) const {
    const VosTaskUIGuardianDeckPanelFx* panel = m_GuardianDeckPanel[side != 0 ? 1 : 0];
    for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) {
        const VosTaskUIMiniCardBase* slot = panel->GetSlot(i);
        const VosCardParam* card = slot != nullptr ? slot->GetCard() : nullptr;
        if (card == nullptr) continue;
        if (card->IsSpellOrTrap() || !card->ShowsNoHP()) return false;
    }
    return true;
}

// Ends the acting side's turn. Its AI decisions are wiped while m_CurrentSide still names it;
// after the change the index would reach the other side's.
void SeqVosBattle::SwitchTurnSide() {
    VosDuelDecision& acting = m_DuelAI[m_CurrentSide != 0 ? 1 : 0];
    acting.m_MainAction = kVosAIActionNone;
    acting.m_FollowUpAction = kVosAIActionNone;
    m_IsTurnEndSuggested = false;
    if (m_CurrentSide == 0) {
        m_IsManualInput = false;
        m_IsPlayerTurn = false;
        m_CurrentSide = 1;
        return;
    }
    // Under auto-play the input flags stay as they are, so the player's new turn is not handed to
    // the mouse.
    if (!m_IsAutoPlay) {
        m_IsManualInput = true;
        m_IsPlayerTurn = true;
    }
    // Counted when the turn comes back to the player, so one count spans a turn of both sides.
    ++m_TurnCount;
    m_CurrentSide = 0;
}

// Recomputes the field cost of the side's deck and makes it both the using and the usable count.
// The gauge then recalculates with its current mana, and the slot marks are refreshed last, after
// the gauge has its new numbers.
void SeqVosBattle::RefreshManaUpkeep(int32_t side) {
    VosTaskManaGauge& gauge = *m_ManaGauge[side != 0 ? 1 : 0];
    const int32_t deck = side != 0 ? kVosEnemyDeck : m_DeckIndex;
    const int32_t upkeep = VosCalcDeckFieldCost(-1, deck, nullptr, side == 0);
    gauge.m_UsingCount = upkeep;
    gauge.m_UsableCount = upkeep;
    gauge.CalcManaCost(gauge.m_CurrentMana);
    m_GuardianDeckPanel[side != 0 ? 1 : 0]->RefreshSlotMarks();
}
