/*
 * Plays a duelist's turn by giving scores to actions, cards and targets and taking the best.
 * DecideAction picks the main action and puts the acting card in selection slot 0;
 * DecideCardAction then picks that card's skill, and DecideTarget fills the remaining slots from
 * both choices. Results go into the battle's selection fields, not into return values. The
 * candidate lists are scratch space refilled by each search, so a result must be used before the
 * next one. Scores and close choices draw from the game's global generator, which makes the number
 * and order of rolls part of the behaviour.
 */
#include "game/battle/vos_duel_player_ai.h"

#include <algorithm>
#include <limits>

#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/core/vos_tables.h"

namespace {

// Draws from the generator the whole game shares. Adding, removing or reordering a call shifts
// every later roll, so a duel replayed from a seed would take another course.
int32_t Roll() {
    return GxRandomRange(32767, GxGetGlobalMTState());
}

// A card that is neither spell nor trap and has no hit points left.
bool IsDown(const VosCardParam& card) {
    return !card.IsSpellOrTrap() && card.CalcMaxHP() - card.m_Damage <= 0;
}

// Guardians and leaders are done for the turn once they summoned, attacked or
// used a skill, whatever their row's kind (a spell or a trap from the hand
// never gets the mark: it is used up or set).
bool HasActed(const VosCardParam& card) {
    return card.m_ActionState == 2;
}

// Both ends are included, so the caller's two conditions must enclose exactly the ones it means; a
// new condition numbered between them joins the test.
bool HasCondition(const VosCardParam& card, int32_t first, int32_t last) {
    for (int32_t index = first; index <= last; ++index) {
        if (card.IsConditionActive(index)) return true;
    }
    return false;
}

// Best first; equal scores keep their order, so a seed alone decides.
void SortByScore(std::vector<VosAITargetRecord>& records) {
    std::stable_sort(
        records.begin(), records.end(),
        [](const VosAITargetRecord& a, const VosAITargetRecord& b) { return a.m_Score > b.m_Score; });
}

}  // namespace

// Action codes start at -1 for none, hence the shift by one: code 0 reads the second name,
// AIACTION_USESPECIAL. Names must stay in the order of the codes.
const GxWChar* VosAIActionName(int32_t code) {
    static const GxWChar* const kNames[] = {
        u"AIACTION_NONE",         u"AIACTION_USESPECIAL",     u"AIACTION_SUMMONGUARDIAN",
        u"AIACTION_SELECTCARD",   u"AIACTION_ATTACK",         u"AIACTION_USESKILL",
        u"AIACTION_MOVEGUARDIAN", u"AIACTION_RETURNGUARDIAN", u"AIACTION_USESPELL",
        u"AIACTION_SETTRAP",      u"AIACTION_USETRAP",        u"AIACTION_SELDOUBLEATK",
        u"AIACTION_SELSACRIFICE", u"AIACTION_TURNEND"};
    if (code < kVosAIActionNone || code >= kVosAIActions) return u"";
    return kNames[code + 1];
}

// There is one score per action code, used directly as the index, so the code for none has no
// entry. The battle pointer is used without a null check and must stay valid as long as decisions
// are made.
VosDuelPlayerAI::VosDuelPlayerAI(SeqVosBattle* battle) : m_ActionScores(kVosAIActions, 0), m_pBattle(battle) {
    m_CardCandidates.reserve(16);
    m_TargetCandidates.reserve(16);
}

// An enemy name that is not in the table falls back to row 0, and so does an AI type name in
// SetAIType, so there is always a row to play by.
void VosDuelPlayerAI::SetupForEnemy(const GxWString& enemyName) {
    const DBVosEnemy& enemies = VosGetGameTables().m_Enemy;
    SetAIType(enemies.GetRow(enemies.FindIDByName(enemyName, 0)).AIType);
}

void VosDuelPlayerAI::SetAIType(const GxWString& name) {
    m_AIRowIndex = VosGetGameTables().m_DuelAI.FindIDByName(name, 0);
}

const DBVosDuelAIRow& VosDuelPlayerAI::GetAIRow() const {
    return VosGetGameTables().m_DuelAI.GetRow(m_AIRowIndex);
}

int32_t VosDuelPlayerAI::GetRecoverPattern() const {
    return GetAIRow().RecoverPattern;
}

// Only the two action codes are reset. Scores, candidates and the battle's selection keep their
// last values.
void VosDuelPlayerAI::ClearDecision() {
    m_MainAction = kVosAIActionNone;
    m_FollowUpAction = kVosAIActionNone;
}

// This is the side whose turn it is, not a side stored in the AI. Every search built on it
// therefore changes sides with the battle, even on the same AI object.
int32_t VosDuelPlayerAI::OwnSide() const {
    return m_pBattle->m_CurrentSide != 0 ? 1 : 0;
}

// Position 0 is the leader and 1 to 3 are the guardian fields.
VosTaskBattleCard* VosDuelPlayerAI::OwnBattleCard(int32_t position) const {
    return m_pBattle->GetBattleCardTask(position, OwnSide());
}

// The candidates are whatever the battle's first target filter lets through, so that filter must
// already be set for the choice being made.
void VosDuelPlayerAI::CollectCandidates(VosCardList& list, bool includeAll) const {
    m_pBattle->CollectTargetCards(list, m_pBattle->m_TargetFilters[0], includeAll);
}

// Replaces the target list with scored records, best first. The mode makes one term outweigh the
// others. In mode 0, a card with 500 hit points left and 200 attack gets 5 + 10 plus a roll of 0
// to 8; a leader gets 1000 more.
void VosDuelPlayerAI::SortTargetScore(const VosCardList& list, int32_t mode) {
    m_TargetCandidates.clear();
    for (const VosCardListElement& element : list.m_Elements) {
        if (element.m_pCard == nullptr) continue;
        VosCardParam& card = *element.m_pCard;
        // Counted in thousands of hit points, as attackRate is in hundreds of attack, to bring
        // both to a similar size before weighting.
        const float rest = static_cast<float>(card.CalcMaxHP() - card.m_Damage) / 1000.0f;
        // A skill with id 0 is an empty slot, and the attack is then worked out without a skill.
        const VosSkillParam* skill = card.GetSkillParam(0);
        const int32_t attack =
            card.CalcAttack(skill != nullptr && skill->m_SkillID != 0 ? skill : nullptr, false, m_pBattle);
        const float attackRate = static_cast<float>(attack) / 100.0f;
        int32_t hit = VosTruncate(rest * 10.0f);
        int32_t attackTerm = VosTruncate(attackRate * 5.0f);
        // One roll per card, giving 0, 2, 4, 6 or 8. It is small beside the steps of 150 the modes
        // use, so it mostly separates cards that are nearly equal.
        const int32_t random = 2 * (Roll() % 5);
        const int32_t leader = card.m_IsLeader ? 1000 : 0;
        int32_t shield = 0;
        int32_t cost = 0;
        int32_t extra = 0;
        switch (mode) {
            // More hit points left score higher: 500 give 75 and 2000 give 300.
            case 1:
                hit = VosTruncate(rest * 150.0f);
                break;
            case 2:  // fewer hit points left scores higher
                // 500 hit points left give 1425 and 2000 give 1200. The leader's 1000 still
                // outweighs that gap.
                hit = VosTruncate((10.0f - rest) * 150.0f);
                break;
            case 3:
                // Only plain guardians are scored by shields: three left give 450. Other cards
                // keep 0 here.
                if (VosIsPlainGuardian(card)) shield = card.GetShieldLeft() * 150;
                break;
            case 4:
                // The reverse of the mode above: two shields left give 1200, and eight give 300.
                if (VosIsPlainGuardian(card)) shield = (10 - card.GetShieldLeft()) * 150;
                break;
            case 5:
                attackTerm = VosTruncate(attackRate * 150.0f);
                break;
            case 6:
                // The whole part of 10 - rate taken from 10 again: a higher
                // attack scores higher, in steps of 150.
                attackTerm = (10 - VosTruncate(10.0f - attackRate)) * 150;
                break;
            case 7:
                if (card.HasCurableCondition()) extra = 150;
                break;
            case 8:  // a card still to act and without a buff
                // Large enough to put such a card above every term here, the leader's 1000
                // included.
                if (!HasActed(card) && !HasCondition(card, kVosCondAttackUp, kVosCondMirage)) extra = 15000;
                break;
            case 9:
                // Cheap cards come first: a cost of 2 gives 450, a cost of 7 gives -300.
                cost = (5 - card.GetEffectiveCost()) * 150;
                break;
            case 10:
                cost = card.GetEffectiveCost() * 150;
                break;
            default:
                break;
        }
        VosAITargetRecord& record = m_TargetCandidates.emplace_back();
        record.m_SortText = element.m_SortText;
        record.m_CardEntityID = card.m_CardEntityID;
        record.m_pCard = &card;
        record.m_Score = hit + attackTerm + random + leader + shield + cost + extra;
    }
    SortByScore(m_TargetCandidates);
}

// Scores the filtered cards in the given mode and returns the battle task of the one picked, or
// null after logging an error when no card is there.
VosTaskBattleCard* VosDuelPlayerAI::FindAttackTarget(int32_t mode) {
    VosCardList list(16);
    CollectCandidates(list, true);
    SortTargetScore(list, mode);
    // Empty positions are no targets: without a card there is nothing to score.
    if (m_TargetCandidates.empty()) {
        GxPrintError(u"%s/%s", u"VosDuelPlayerAI::FindAttackTarget", u"没有目标");
        return nullptr;
    }
    size_t pick = 0;
    // When the best card is no leader, an even roll decides between the first two, so the choice
    // is less predictable. A leader on top is taken without a roll. Mode 8 skips the roll too,
    // since the second card may be one that has already acted or is already strengthened.
    if (m_TargetCandidates.size() >= 2 && !m_TargetCandidates[0].m_pCard->m_IsLeader && mode != 8) {
        pick = static_cast<size_t>(Roll() % 2);
    }
    return m_pBattle->FindBattleCardTask(m_TargetCandidates[pick].m_pCard);
}

// Uses the same scores as an attack on the weakest card, but takes the first without a roll. A
// leader's 1000 lets it win over a guardian with somewhat fewer hit points.
VosTaskBattleCard* VosDuelPlayerAI::FindRecoverTarget() {
    VosCardList list(16);
    CollectCandidates(list, true);
    SortTargetScore(list, 2);
    if (m_TargetCandidates.empty()) {
        GxPrintError(u"%s/%s", u"VosDuelPlayerAI::FindRecoverTarget", u"没有目标");
        return nullptr;
    }
    return m_pBattle->FindBattleCardTask(m_TargetCandidates[0].m_pCard);
}

// Gives up the cheapest hand card of the side on turn. An empty hand returns null without an
// error, so the caller must accept no sacrifice.
VosTaskBattleCard* VosDuelPlayerAI::FindSacrificeHandCard() {
    VosCardList list(kVosHandLimit);
    for (const VosTaskBattleCard* task : m_pBattle->m_HandCards[OwnSide()]) list.AddBattleCard(task);
    SortTargetScore(list, 9);
    if (m_TargetCandidates.empty()) return nullptr;
    return m_pBattle->FindBattleCardTask(m_TargetCandidates[0].m_pCard);
}

// Tells ScoreSkill whether strengthening is worth anything: some guardian must lack the effect,
// fit the skill's class and still be able to act. A target class of 0 fits all. The target itself
// is later chosen by FindAttackTarget in mode 8.
VosTaskBattleCard* VosDuelPlayerAI::FindPowerUpTarget(const VosSkillParam* skill) const {
    if (skill == nullptr) return nullptr;
    const int32_t targetClass = skill->GetData().TargetClass;
    for (int32_t position = 1; position <= 3; ++position) {
        VosTaskBattleCard* task = OwnBattleCard(position);
        const VosCardParam* card = task != nullptr ? task->m_pCardParam : nullptr;
        if (card == nullptr || card->IsConditionActive(skill->GetEffectClass())) continue;
        if (targetClass != 0 && card->GetData().Class != targetClass) continue;
        if (!HasActed(*card)) return task;
    }
    return nullptr;
}

VosTaskBattleCard* VosDuelPlayerAI::FindReadyGuardian() const {
    for (int32_t position = 1; position <= 3; ++position) {
        VosTaskBattleCard* task = OwnBattleCard(position);
        if (task != nullptr && task->m_pCardParam != nullptr && !HasActed(*task->m_pCardParam)) return task;
    }
    return nullptr;
}

// An empty field still has a task; what is missing is its card. A null task means no field at all
// and is passed over.
VosTaskBattleCard* VosDuelPlayerAI::FindEmptyFieldSlot() const {
    for (int32_t position = 1; position <= 3; ++position) {
        VosTaskBattleCard* task = OwnBattleCard(position);
        if (task != nullptr && task->m_pCardParam == nullptr) return task;
    }
    return nullptr;
}

// Expects ScoreCards to have just filled the list, as DecideAction arranges through ScoreActions.
// The list is sorted in place.
VosTaskBattleCard* VosDuelPlayerAI::PickBestCard() {
    SortByScore(m_CardCandidates);
    if (m_CardCandidates.empty()) return nullptr;
    return m_pBattle->FindBattleCardTask(m_CardCandidates[0].m_pCard);
}

// The battle has already checked which traps react, so the first one is taken without scoring.
VosTaskBattleCard* VosDuelPlayerAI::FindReactingTrap() const {
    VosCardList traps(4);
    m_pBattle->CollectReactingTraps(traps);
    if (traps.m_Elements.empty()) return nullptr;
    return m_pBattle->FindBattleCardTask(traps.m_Elements[0].m_pCard);
}

VosTaskBattleCard* VosDuelPlayerAI::PickFreeTrapZone(int32_t side) {
    VosTaskBattleCard* free[3] = {};
    int32_t count = 0;
    for (int32_t i = 0; i < 3; ++i) {
        VosTaskBattleCard* zone = m_pBattle->GetSetTrapCardTask(side, i);
        // A set trap pauses its zone.
        if (zone != nullptr && !zone->IsPaused()) free[count++] = zone;
    }
    if (count == 0) return nullptr;
    return free[Roll() % count];
}

bool VosDuelPlayerAI::MaySummonTo(int32_t deckSlot, int32_t field) const {
    std::vector<int32_t> fields;
    m_pBattle->m_GuardianDeckPanel[OwnSide()]->GetEnableSummonField(&fields, deckSlot);
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

// Looks for one deck guardian that can enter the first empty field. It has to be clickable, off
// the field, not barred from returning, allowed on that field and not down.
bool VosDuelPlayerAI::CanSummonGuardian() const {
    const int32_t side = OwnSide();
    // The enemy plays from a deck index of its own, while the player's is the one selected for the
    // battle. Deck entries must be read with the matching index.
    const int32_t deck = side == 1 ? kVosEnemyDeck : m_pBattle->m_DeckIndex;
    const VosTaskBattleCard* empty = FindEmptyFieldSlot();
    if (empty == nullptr) return false;
    const VosTaskUIGuardianDeckPanelFx& panel = *m_pBattle->m_GuardianDeckPanel[side];
    for (const VosTaskUIMiniCardBase* slot : panel.m_Slots) {
        const VosCardParam* card = slot->GetCard();
        if (card == nullptr || !slot->m_IsClickable) continue;
        // A field value of -1 means the guardian is not on the field in this deck.
        if (card->GetDeckEntry(deck).m_FieldSet != -1 || card->IsConditionActive(kVosCondPreventRevive))
            continue;
        if (!MaySummonTo(slot->GetTaskLocalIndex(), empty->m_SlotIndex)) continue;
        if (!IsDown(*card)) return true;
    }
    return false;
}

// Ranks the cards by attack, then finds the slot holding the winner. The list must come from the
// same panel, or no slot matches and null is returned. Each listed card costs one roll.
VosTaskUIMiniCardBase* VosDuelPlayerAI::BestSlot(const VosCardList& list,
                                                 const VosTaskUIGuardianDeckPanelFx& panel) {
    SortTargetScore(list, 5);
    if (m_TargetCandidates.empty()) return nullptr;
    for (VosTaskUIMiniCardBase* slot : panel.m_Slots) {
        if (slot->GetCard() == m_TargetCandidates[0].m_pCard) return slot;
    }
    return nullptr;
}

// Offers the clickable slots whose guardian may enter the first empty field and lets BestSlot
// choose the strongest attacker. Null means no field is free or no slot fits.
VosTaskUIMiniCardBase* VosDuelPlayerAI::ChooseSummonSlot() {
    const int32_t side = OwnSide();
    const int32_t deck = side == 1 ? kVosEnemyDeck : m_pBattle->m_DeckIndex;
    const VosTaskBattleCard* empty = FindEmptyFieldSlot();
    if (empty == nullptr) return nullptr;
    const VosTaskUIGuardianDeckPanelFx& panel = *m_pBattle->m_GuardianDeckPanel[side];
    VosCardList list(kVosGuardianDeckSlots);
    for (const VosTaskUIMiniCardBase* slot : panel.m_Slots) {
        const VosCardParam* card = slot->GetCard();
        if (card == nullptr || !slot->m_IsClickable) continue;
        if (MaySummonTo(card->GetDeckEntry(deck).m_GuardianDeckIndex, empty->m_SlotIndex))
            list.AddSlotCard(slot);
    }
    return BestSlot(list, panel);
}

// Unlike summoning, this wants guardians that are down, leaving out those barred from revival. It
// does not ask whether a slot is clickable.
VosTaskUIMiniCardBase* VosDuelPlayerAI::ChooseReviveSlot() {
    const VosTaskUIGuardianDeckPanelFx& panel = *m_pBattle->m_GuardianDeckPanel[OwnSide()];
    VosCardList list(kVosGuardianDeckSlots);
    for (const VosTaskUIMiniCardBase* slot : panel.m_Slots) {
        const VosCardParam* card = slot->GetCard();
        if (card != nullptr && !card->IsConditionActive(kVosCondPreventRevive) && IsDown(*card))
            list.AddSlotCard(slot);
    }
    return BestSlot(list, panel);
}

// Rates how useful a skill is right now, by its group. Zero means it gives the card no reason to
// be played, and skills of type 2 always get that.
int32_t VosDuelPlayerAI::ScoreSkill(const VosSkillParam* skill) {
    if (skill == nullptr) return 0;
    const DBVosSkillRow& row = skill->GetData();
    if (row.SkillType == 2) return 0;
    switch (row.SkillGroup) {
        case 4:
            // Worth more the fuller the opponent's hand: four cards give 200, an empty hand gives
            // 0.
            return 50 * static_cast<int32_t>(m_pBattle->m_HandCards[1 - OwnSide()].size());
        case 6:
            return FindReadyGuardian() != nullptr ? 700 : 0;
        case 9:
        case 18:
            return 500;
        case 12:
            return FindPowerUpTarget(skill) != nullptr ? 1000 : 0;
        case 13:
            // The search rolls for its scores as the game always did, so the
            // rolls that follow stay where they were; its answer is not used.
            FindAttackTarget(GetRecoverPattern());
            // A lower threshold in the AI's row makes healing more attractive: 30 gives 70.
            return 100 - GetAIRow().RecoverHPThreshold;
        case 14:
            return 100 - GetAIRow().RecoverShieldThreshold;
        case 3:
        case 15:
        case 16:
        case 17:
            return 0;
        default:
            return 100;
    }
}

// Fills the card list with the cards that can be played now and have a skill worth using. The list
// is left unsorted; PickBestCard orders it.
void VosDuelPlayerAI::ScoreCards() {
    VosCardList list(16);
    CollectCandidates(list, false);
    m_CardCandidates.clear();
    const int32_t priority = GetAIRow().PriorityCard;
    for (const VosCardListElement& element : list.m_Elements) {
        if (element.m_pCard == nullptr) continue;
        VosCardParam& card = *element.m_pCard;
        const int32_t type = card.GetCardType();
        bool qualifies = false;
        if (HasActed(card)) {
            qualifies = false;
        } else if (type == kVosCardSpell) {
            // The two checks answer differently: CheckUseSpell returns 0 when the spell can be
            // used, CheckSetTrap returns 1 when the trap can be set.
            qualifies = m_pBattle->CheckUseSpell(&card) == 0;
        } else if (type == kVosCardTrap) {
            qualifies = m_pBattle->CheckSetTrap(&card) == 1;
        } else {
            qualifies = !IsDown(card) && !(card.m_IsLeader && card.IsConditionActive(kVosCondStun));
        }
        if (!qualifies) continue;
        int32_t sum = 0;
        for (int32_t slot = 0; slot < 2; ++slot) {
            const VosSkillParam* skill = card.GetSkillParam(slot);
            if (skill != nullptr && skill->m_SkillID != 0) sum += ScoreSkill(skill);
        }
        int32_t bonus = 0;
        // The row's preference only lifts cards that are already useful. With priority 1, a spell
        // scoring 500 becomes 1500, while one scoring 0 stays out of the list.
        if (sum > 0 &&
            ((priority == 2 && type == kVosCardTrap) || (priority == 1 && type == kVosCardSpell))) {
            bonus = 1000;
        }
        if (sum + bonus == 0) continue;
        VosAITargetRecord& record = m_CardCandidates.emplace_back();
        record.m_SortText = element.m_SortText;
        record.m_CardEntityID = card.m_CardEntityID;
        record.m_pCard = &card;
        record.m_Score = sum + bonus;
    }
}

// Three actions get scores here: summoning 10000, playing a card 100, ending the turn 1. Summoning
// therefore comes first whenever it is possible, and the turn ends only when nothing else is.
int32_t VosDuelPlayerAI::ScoreActions() {
    std::fill(m_ActionScores.begin(), m_ActionScores.end(), 0);
    m_ActionScores[kVosAIActionTurnEnd] = 1;
    if (HasEmptyFieldSlot() && CanSummonGuardian()) m_ActionScores[kVosAIActionSummonGuardian] = 10000;
    // Runs even when summoning has already won, since its searches may roll; skipping it would
    // shift the rolls that follow.
    ScoreCards();
    if (!m_CardCandidates.empty()) m_ActionScores[kVosAIActionSelectCard] = 100;
    // The first highest score: ties go to the lower code.
    return static_cast<int32_t>(std::max_element(m_ActionScores.begin(), m_ActionScores.end()) -
                                m_ActionScores.begin());
}

// Starts a new decision and leaves its result in m_MainAction, selection slot 0 and, for a summon,
// m_SelectedDeckSlot. The special is not scored with the others; it replaces playing a card when
// the conditions below hold.
void VosDuelPlayerAI::DecideAction() {
    m_WaitCount = 0;
    m_FollowUpAction = kVosAIActionNone;
    m_MainAction = ScoreActions();
    const int32_t side = OwnSide();
    VosTaskBattleCard* leaderTask = OwnBattleCard(0);
    if (m_MainAction == kVosAIActionSelectCard) {
        VosTaskBattleCard* best = PickBestCard();
        m_pBattle->m_BattleManage.SetSelectTask(0, best);
        VosCardParam* leader = leaderTask != nullptr ? leaderTask->m_pCardParam : nullptr;
        // The special needs the leader to be the best card, its third skill to be usable and the
        // side's gauge to stand at exactly 100.
        if (best != nullptr && best == leaderTask && leader != nullptr &&
            leader->IsUsableActiveSkill(leader->GetSkillParam(2), m_pBattle, false) &&
            m_pBattle->m_SpecialGauge[side] == 100) {
            m_MainAction = kVosAIActionUseSpecial;
        }
    }
    if (m_MainAction == kVosAIActionSummonGuardian) {
        // Without a slot to summon from nothing is chosen.
        if (const VosTaskUIMiniCardBase* slot = ChooseSummonSlot())
            m_pBattle->m_SelectedDeckSlot = slot->GetTaskLocalIndex();
    }
    if (m_MainAction == kVosAIActionUseSpecial) m_pBattle->m_BattleManage.SetSelectTask(0, leaderTask);
}

// Chooses the skill for the card that DecideAction put in slot 0. With no card there, nothing is
// counted and index 0 is taken.
void VosDuelPlayerAI::DecideCardAction() {
    m_WaitCount = 0;
    VosTaskBattleCard* task = m_pBattle->m_BattleManage.FindSelectCard(0);
    VosCardParam* card = task != nullptr ? task->FindCardParam() : nullptr;
    int32_t usable = 0;
    for (int32_t slot = 0; card != nullptr && slot < 2; ++slot) {
        const VosSkillParam* skill = card->GetSkillParam(slot);
        if (skill == nullptr || skill->m_SkillID == 0 || skill->GetSkillType() == 2) continue;
        if (card->IsUsableActiveSkill(skill, m_pBattle, false)) ++usable;
    }
    // The roll needs two usable skills, m_IsTutorial off and m_TutorialKind other than 0. In other
    // cases index 0 is set and no random number is used.
    const bool random = !m_pBattle->m_IsTutorial && m_pBattle->m_TutorialKind != 0 && usable >= 2;
    m_pBattle->m_SelectedSkillIndex = random ? Roll() % 2 : 0;
}

// The special selections are tested before the ordinary target, and each returns early, so their
// order decides which one wins. Selection slot 1 takes the target, 2 the second attacker, 3 the
// trap and 4 the sacrifice.
void VosDuelPlayerAI::DecideTarget(int32_t side) {
    SeqVosBattle& battle = *m_pBattle;
    VosDuelPlayerAI& ai = *battle.m_DuelAI[side != 0 ? 1 : 0];
    VosBattleSelection& slots = battle.m_BattleManage;
    const bool manual = battle.m_IsManualInput;
    const uint32_t flags = battle.m_SelectFlags;
    // With manual input the request is read from the battle's select flags; otherwise it comes
    // from the AI's own actions. The trap and sacrifice tests below follow the same pattern.
    if (manual ? (flags & kVosSelDoubleAttack) != 0 : ai.m_FollowUpAction == kVosAIActionSelDoubleAttack) {
        VosTaskBattleCard* partner = ai.FindAttackTarget(2);
        slots.SetSelectTask(2, partner);
        if (partner != nullptr && partner->m_pCardParam != nullptr)
            partner->m_pCardParam->m_IsDoubleAttack = true;
        return;
    }
    if (manual ? (flags & kVosSelUseTrap) != 0 : ai.m_MainAction == kVosAIActionUseTrap) {
        slots.SetSelectTask(3, ai.FindReactingTrap());
        return;
    }
    if (manual ? (flags & kVosSelSacrifice) != 0 : ai.m_FollowUpAction == kVosAIActionSelSacrifice) {
        const VosSkillParam* skill = battle.GetSelectedSkillParam();
        const int32_t type = skill != nullptr ? skill->GetSacrificeType() : 0;
        VosTaskBattleCard* sacrifice = nullptr;
        // Type 1 gives up a hand card, type 2 a card from the filtered targets. Other types store
        // null in the slot.
        if (type == 1) {
            sacrifice = ai.FindSacrificeHandCard();
        } else if (type == 2) {
            sacrifice = ai.FindAttackTarget(2);
        }
        slots.SetSelectTask(4, sacrifice);
        return;
    }
    // A chosen deck slot means a guardian is being summoned, so the target is an empty field and
    // not a card.
    if (battle.m_SelectedDeckSlot != -1) {
        slots.SetSelectTask(1, ai.FindEmptyFieldSlot());
        return;
    }
    const VosCardParam* card = slots.FindSelectCardParam(0);
    const VosSkillParam* skill = battle.GetSelectedSkillParam();
    const int32_t group = skill != nullptr ? skill->GetSkillGroup() : 0;
    VosTaskBattleCard* target = nullptr;
    if (card != nullptr && card->GetCardType() == kVosCardTrap) {
        // The zone is sought on the trap's own side, taken from the card and not from the side
        // argument.
        target = ai.PickFreeTrapZone(SeqVosBattle::SideOf(card));
    } else if (group == 17) {
        // Without a card to revive nothing is chosen.
        if (const VosTaskUIMiniCardBase* slot = ai.ChooseReviveSlot())
            battle.m_SelectedDeckSlot = slot->GetTaskLocalIndex();
        return;
    } else if (group == 12) {
        // Mode 8 prefers a card that can still use the boost this turn.
        target = ai.FindAttackTarget(8);
    } else if (group == 13) {
        target = ai.FindRecoverTarget();
    } else {
        target = ai.FindAttackTarget(2);
    }
    // A missing target is reported, but null is still stored, which clears the slot of an earlier
    // target.
    if (target == nullptr) GxPrintError(u"%s/%s", u"VosDuelPlayerAI::DecideTarget", u"AI目标未找到");
    slots.SetSelectTask(1, target);
}

// Needs the attacker in slot 0 and the target in slot 1, and returns the hit points expected after
// the first blow. With 100 at most, 30 damage taken and a blow of 80, it returns -10 and asks for
// no second attacker; with a blow of 50 it returns 20 and asks for one.
int32_t VosDuelPlayerAI::DecideDoubleAttack() {
    VosCardParam* attacker = m_pBattle->m_BattleManage.FindSelectCardParam(0);
    VosCardParam* target = m_pBattle->m_BattleManage.FindSelectCardParam(1);
    int32_t left = 0;
    if (attacker != nullptr && target != nullptr) {
        left = target->CalcMaxHP() - target->m_Damage -
               attacker->CalcDamage(target, m_pBattle->GetSelectedSkillParam(), m_pBattle);
        // The first blow alone takes the target down.
        if (left < 0) return left;
    }
    m_FollowUpAction = kVosAIActionSelDoubleAttack;
    return left;
}

// The side only picks the label; the action shown is this object's own, so the caller has to pair
// the two.
GxWString VosDuelPlayerAI::FormatDebugText(int32_t side) const {
    return GxFormatString(side == 0 ? u"PStateName:%s" : u"EStateName:%s", VosAIActionName(m_MainAction));
}
