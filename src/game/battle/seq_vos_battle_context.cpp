// The battle scene's questions about the duel: sides, card lookups, the
// action the acting side chose and the skill it uses, and the use checks.
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"

namespace {

// Answers questions about the duel from the state of the card tasks, the current selection and the
// two AI records. Lookups find tasks under m_CardFolder by layer name and index, or by walking its
// children, and go through this cast, which gives null for other task types. Questions about the
// chosen action read m_SelectFlags under manual input and the AI record otherwise.
// GetSelectedSkillParam builds on both to find the skill in use. The use checks return codes whose
// meaning differs from one to the next.
VosTaskBattleCard* AsCard(GxTaskBase* task) {
    return dynamic_cast<VosTaskBattleCard*>(task);
}

}  // namespace

// Gives null without a message for an empty or out-of-range slot, so callers for whom an empty
// slot is normal use this one.
VosTaskBattleCard* VosBattleSelection::FindSelectTask(int32_t slot) const {
    if (slot < 0 || slot >= kVosSelectSlots) return nullptr;
    return m_SelectCard[slot];
}

// As FindSelectTask, but logs an empty slot once. The slot's bit in m_ReportedEmpty holds back
// repeats until SetSelectTask fills the slot again.
VosTaskBattleCard* VosBattleSelection::FindSelectCard(int32_t slot) const {
    VosTaskBattleCard* task = FindSelectTask(slot);
    // An out-of-range slot has no bit, so each call with one is logged. The range test also keeps
    // the shift valid.
    const uint32_t bit = slot >= 0 && slot < kVosSelectSlots ? 1u << slot : 0u;
    if (task == nullptr && (m_ReportedEmpty & bit) == 0) {
        m_ReportedEmpty |= bit;
        GxPrintError(u"%s/%s", u"VosTaskUIBattleManage::FindSelectCard",
                     GxFormatString(u"SelectCard[%d]がNULLです", slot));
    }
    return task;
}

VosCardParam* VosBattleSelection::FindSelectCardParam(int32_t slot) const {
    const VosTaskBattleCard* task = FindSelectTask(slot);
    return task != nullptr ? task->m_pCardParam : nullptr;
}

// An empty slot counts as down, while a spell or trap never does. For other cards it is down once
// damage reaches the maximum: 500 HP with 500 damage leaves 0, which is below 1.
bool VosBattleSelection::IsSelectCardDown(int32_t slot) const {
    const VosCardParam* card = FindSelectCardParam(slot);
    if (card == nullptr) return true;
    if (card->IsSpellOrTrap()) return false;
    return card->CalcMaxHP() - card->m_Damage < 1;
}

void VosBattleSelection::SetSelectTask(int32_t slot, VosTaskBattleCard* task) {
    if (slot < 0 || slot >= kVosSelectSlots) return;
    m_SelectCard[slot] = task;
    // Filling the slot lets a later empty state be logged again. Clearing it leaves the bit as it
    // was.
    if (task != nullptr) m_ReportedEmpty &= ~(1u << slot);
}

void VosBattleSelection::SetCardDamageRatio(const VosTaskBattleCard* task, float ratio) {
    VosCardParam* card = task != nullptr ? task->m_pCardParam : nullptr;
    if (card == nullptr || card->IsSpellOrTrap()) return;
    // ratio is the share of HP lost, not the share left, and the product is cut to a whole number:
    // 10 HP at 0.25 gives 2 damage. Earlier damage is replaced.
    card->m_Damage = static_cast<int32_t>(static_cast<float>(card->CalcMaxHP()) * ratio);
}

// Reads the card directly, so it must not be null. IsPlayerSide and IsEnemySide take null and then
// answer for the acting side.
int32_t SeqVosBattle::SideOf(const VosCardParam* card) {
    return card->m_IsPlayerCard ? 0 : 1;
}

bool SeqVosBattle::IsPlayerSide(const VosCardParam* card) const {
    return card != nullptr ? card->m_IsPlayerCard : m_CurrentSide == 0;
}

bool SeqVosBattle::IsEnemySide(const VosCardParam* card) const {
    return card != nullptr ? !card->m_IsPlayerCard : m_CurrentSide != 0;
}

// Null gives the player's deck, whichever side is acting.
int32_t SeqVosBattle::BattleDeckOf(const VosCardParam* card) const {
    return card != nullptr && !card->m_IsPlayerCard ? kVosEnemyDeck : m_DeckIndex;
}

// Takes the index before the side, while GetDeckCardTask takes the side first. Both are int32_t,
// so swapped arguments still compile.
VosTaskBattleCard* SeqVosBattle::GetBattleCardTask(int32_t index, int32_t side) const {
    return AsCard(m_CardFolder->FindTaskLocalByString(VosGetBattleCardLayerName(side), index));
}

VosTaskBattleCard* SeqVosBattle::GetDeckCardTask(int32_t side, int32_t index) const {
    return AsCard(m_CardFolder->FindTaskLocalByString(VosGetDeckCardLayerName(side), index));
}

VosCardParam* SeqVosBattle::GetLeaderCardParam(int32_t side) const {
    const VosTaskBattleCard* task = GetBattleCardTask(0, side);
    return task != nullptr ? task->m_pCardParam : nullptr;
}

// Walks all card tasks and compares param pointers, so a deck, hand or trash task that holds the
// card matches as well as one on the field.
VosTaskBattleCard* SeqVosBattle::FindBattleCardTask(const VosCardParam* card) const {
    if (card == nullptr) return nullptr;
    for (GxTaskBase* child = m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        VosTaskBattleCard* task = AsCard(child);
        if (task != nullptr && task->m_pCardParam == card) return task;
    }
    return nullptr;
}

// A set trap is still a deck-card task, so it is found by the deck layer name plus its display
// state and slot index. GetSetTrapCardTask gives the zone it lies in instead.
VosTaskBattleCard* SeqVosBattle::FindTrapCardAtSlot(const VosTaskBattleCard* task) const {
    if (task == nullptr) return nullptr;
    // A task without a param has no owner to read, so the acting side is used.
    const int32_t side = task->m_pCardParam != nullptr ? SideOf(task->m_pCardParam) : m_CurrentSide;
    const GxWString name = VosGetDeckCardLayerName(side);
    for (GxTaskBase* child = m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        VosTaskBattleCard* trap = AsCard(child);
        if (trap == nullptr || trap->GetTaskLocalName() != name) continue;
        if (trap->m_DisplayState == kVosDisplaySetTrap && trap->m_SlotIndex == task->m_SlotIndex) return trap;
    }
    return nullptr;
}

VosTaskBattleCard* SeqVosBattle::GetSetTrapCardTask(int32_t side, int32_t index) const {
    return AsCard(m_CardFolder->GetTaskLocalByString(VosGetSetTrapCardLayerName(side), index));
}

// Finds the card on the other side at field distance 0 from this one. Positions are tried from the
// leader up and the first match is returned.
VosCardParam* SeqVosBattle::FindMirrorSlotCard(const VosCardParam* card) const {
    if (card == nullptr) return nullptr;
    const int32_t other = card->m_IsPlayerCard ? 1 : 0;
    for (int32_t i = 0; i < 4; ++i) {
        const VosTaskBattleCard* task = GetBattleCardTask(i, other);
        if (task == nullptr || task->m_pCardParam == nullptr) continue;
        if (card->GetFieldDistanceIn(task->m_pCardParam, m_DeckIndex) == 0) return task->m_pCardParam;
    }
    return nullptr;
}

// Manual input has one set of flags, while the AI keeps a record per side, so the acting side
// selects the record.
bool SeqVosBattle::IsMoveGuardianSelected() const {
    if (m_IsManualInput) return (m_SelectFlags & kVosSelMove) != 0;
    return m_DuelAI[m_CurrentSide != 0 ? 1 : 0]->m_MainAction == kVosAIActionMoveGuardian;
}

// side matters only when the AI decides. Under manual input the same flags answer for either side,
// as in the next three checks.
bool SeqVosBattle::IsSpecialSkillSelected(int32_t side) const {
    if (m_IsManualInput) return (m_SelectFlags & kVosSelSpecial) != 0;
    return m_DuelAI[side != 0 ? 1 : 0]->m_MainAction == kVosAIActionUseSpecial;
}

bool SeqVosBattle::IsUseTrapSelected(int32_t side) const {
    if (m_IsManualInput) return (m_SelectFlags & kVosSelUseTrap) != 0;
    return m_DuelAI[side != 0 ? 1 : 0]->m_MainAction == kVosAIActionUseTrap;
}

bool SeqVosBattle::IsDoubleAttackSelected(int32_t side) const {
    if (m_IsManualInput) return (m_SelectFlags & kVosSelDoubleAttack) != 0;
    // Reads the follow-up action, which the AI record keeps apart from the main one, so this can
    // be true together with a main action. The sacrifice check does the same.
    return m_DuelAI[side != 0 ? 1 : 0]->m_FollowUpAction == kVosAIActionSelDoubleAttack;
}

bool SeqVosBattle::IsSacrificeSelected(int32_t side) const {
    if (m_IsManualInput) return (m_SelectFlags & kVosSelSacrifice) != 0;
    return m_DuelAI[side != 0 ? 1 : 0]->m_FollowUpAction == kVosAIActionSelSacrifice;
}

// The special skill is index 2 and wins over the stored index, which may be -1 when no skill is
// chosen.
int32_t SeqVosBattle::GetSelectedSkillIndex() const {
    return IsSpecialSkillSelected(m_CurrentSide) ? 2 : m_SelectedSkillIndex;
}

// Tries the sources in order: the acting leader's special skill, then a trap in selection slot 3,
// then the card in slot 0. Null means no skill is in use, and callers have to expect it.
const VosSkillParam* SeqVosBattle::GetSelectedSkillParam() const {
    const int32_t acting = m_CurrentSide != 0 ? 1 : 0;
    if (IsSpecialSkillSelected(acting)) {
        const VosCardParam* leader = GetLeaderCardParam(acting);
        return leader != nullptr ? leader->GetSkillParam(2) : nullptr;
    }
    // A trap is played by the defending side, so its decision record is asked.
    const bool useTrap = m_IsManualInput ? (m_SelectFlags & kVosSelUseTrap) != 0
                                         : m_DuelAI[1 - acting]->m_MainAction == kVosAIActionUseTrap;
    const VosCardParam* card = m_BattleManage.FindSelectCardParam(useTrap ? 3 : 0);
    if (card == nullptr) return nullptr;
    const int32_t type = card->GetCardType();
    // Spells and traps are exempt from the HP test, so they still give their skill; any other card
    // that shows no HP gives none.
    if (type != kVosCardSpell && type != kVosCardTrap && card->ShowsNoHP()) return nullptr;
    if (type == kVosCardGuardian) {
        const int32_t index = GetSelectedSkillIndex();
        return index == -1 ? nullptr : card->GetSkillParam(index);
    }
    // Cards other than guardians use skill 0, so the selected index has no say here.
    return card->GetSkillParam(0);
}

// Tells whether another guardian of the acting side could join the attack. It is not a plain
// question: a pending skip flag is cleared by the call, so a second call may answer differently.
bool SeqVosBattle::HasDoubleAttackCandidate() {
    if ((m_SelectFlags & kVosSelSkipDoubleAttack) != 0) {
        m_SelectFlags &= ~kVosSelSkipDoubleAttack;
        return false;
    }
    // Skill index 1 rules out a double attack. With the special skill selected the stored index is
    // not the one in use, so it is ignored.
    if (!IsSpecialSkillSelected(m_CurrentSide) && m_SelectedSkillIndex == 1) return false;
    if (m_IsTutorial && !m_TutorialMask.Test(11)) return false;
    const VosTaskBattleCard* attacker = m_BattleManage.FindSelectTask(0);
    int32_t count = 0;
    for (GxTaskBase* child = m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        VosTaskBattleCard* task = AsCard(child);
        if (task == nullptr || task->m_DisplayState != kVosDisplayField || task->m_pCardParam == nullptr)
            continue;
        VosCardParam& card = *task->m_pCardParam;
        // The attacker cannot be its own partner. With selection slot 0 empty, attacker is null
        // and nobody is left out by this test.
        if (task == attacker || card.m_IsLeader) continue;
        if (card.m_IsPlayerCard != (m_CurrentSide == 0)) continue;
        if (card.CanDoubleAttack(this)) ++count;
    }
    return count > 0;
}

// Appends to result without clearing it, so numbers from an earlier call stay in front. A kind
// without a case lists each occupied position.
void SeqVosBattle::Enum_BattleCardIndexFromState(std::vector<int32_t>* result, int32_t kind,
                                                 int32_t side) const {
    if (result == nullptr) {
        GxPrintError(u"%s/%s", u"SeqVosBattle::Enum_BattleCardIndexFromState", u"resultListがNULLです");
        return;
    }
    result->reserve(4);
    for (int32_t position = 0; position < 4; ++position) {
        const VosTaskBattleCard* task = GetBattleCardTask(position, side);
        if (task == nullptr || task->m_pCardParam == nullptr) continue;
        const VosCardParam& card = *task->m_pCardParam;
        const bool plainGuardian = VosIsPlainGuardian(card);
        // A plain guardian is listed by its slot index, not by the position of its task: slot
        // index 2 gives 3. Other cards are listed by position.
        const int32_t number = plainGuardian ? task->m_SlotIndex + 1 : position;
        bool listed = true;
        switch (kind) {
            case kVosQueryCurable:
                listed = !card.m_IsLeader && card.HasCurableCondition();
                break;
            case kVosQueryDamaged:
                listed = card.m_Damage != 0;
                break;
            case kVosQueryDamagedNotGuardian:
                listed = card.m_Damage != 0 && !plainGuardian;
                break;
            case kVosQueryBrokenShields:
                listed = !card.m_IsLeader && card.m_BrokenShields != 0;
                break;
            default:
                break;
        }
        if (listed) result->push_back(number);
    }
}

// 0 means the spell can be used; the negative codes name the first check that failed: -3 not a
// spell, -2 too little mana, -1 no trap to aim at.
int32_t SeqVosBattle::CheckUseSpell(const VosCardParam* card) const {
    if (card == nullptr || card->GetCardType() != kVosCardSpell) return -3;
    if (card->GetEffectiveCost() > m_ManaGauge[SideOf(card)]->m_CurrentMana) return -2;
    const VosSkillParam* skill = card->GetSkillParam(0);
    const int32_t other = m_CurrentSide != 0 ? 0 : 1;
    // A skill with target 13 needs at least one occupied trap zone on the side that is not acting.
    if (skill != nullptr && skill->GetTarget() == 13 && !IsAnyTrapSlotPaused(other)) return -1;
    return 0;
}

// Here 1 means the trap can be set and 0 that the zones are full, unlike CheckUseSpell, where 0 is
// success. -1 is too little mana and -2 is not a trap.
int32_t SeqVosBattle::CheckSetTrap(const VosCardParam* card) const {
    if (card == nullptr || card->GetCardType() != kVosCardTrap) return -2;
    if (card->GetEffectiveCost() > m_ManaGauge[SideOf(card)]->m_CurrentMana) return -1;
    return IsTrapZoneFull(SideOf(card)) ? 0 : 1;
}

// A running zone task is a free zone, so the first one found settles it. With no zone task found,
// the side counts as full.
bool SeqVosBattle::IsTrapZoneFull(int32_t side) const {
    const GxWString name = VosGetSetTrapCardLayerName(side);
    for (GxTaskBase* child = m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        const VosTaskBattleCard* task = AsCard(child);
        if (task != nullptr && task->GetTaskLocalName() == name && task->IsRunning()) return false;
    }
    return true;
}

// Reads the zones the other way round: a paused zone task is one that holds a trap.
bool SeqVosBattle::IsAnyTrapSlotPaused(int32_t side) const {
    const GxWString name = VosGetSetTrapCardLayerName(side);
    for (int32_t i = 0; i < 3; ++i) {
        const GxTaskBase* task = m_CardFolder->FindTaskLocalByString(name, i);
        if (task != nullptr && task->IsPaused()) return true;
    }
    return false;
}

bool SeqVosBattle::IsWaitClickAfterSpell() const {
    // Without a pop-up card there is nothing to wait for and the answer is false. Of the cards
    // shown, just the enemy's can ask for the click.
    const VosCardParam* card = m_PopUpCard != nullptr ? m_PopUpCard->m_pCardParam : nullptr;
    // The setting paces a player who plays by hand: auto-play plays on (a
    // click there asks auto-play to stop, as its notice says).
    return card != nullptr && m_WaitPopUpClick && VosGetUserConfig().m_EnableWaitClickUsingSpell &&
           !card->m_IsPlayerCard && !m_IsAutoPlay;
}

// Clears the marks of both sides' traps, wherever the cards are: in the deck, in hand, set or in
// the trash.
void SeqVosBattle::ClearTrapTriggerMarks() {
    for (GxTaskBase* child = m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        VosTaskBattleCard* task = AsCard(child);
        if (task != nullptr && task->m_pCardParam != nullptr &&
            task->m_pCardParam->GetCardType() == kVosCardTrap) {
            task->m_IsTrapTriggered = false;
        }
    }
}
