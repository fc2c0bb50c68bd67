/*
 * Answers the questions that battle states share: which state carries out the selected card, whose
 * turn it is, whether that side ends it, and whether a dialog is open. Each answer is worked out
 * afresh from the battle scene, so nothing is kept here between calls. Phases use IsParentCurrent
 * to stop acting once the battle has moved on to another state.
 */
#include "game/battle/battle_state_base.h"

#include "core/actor_params.h"
#include "core/system_overlay.h"
#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"

GxWString VosNextStateForCard(const VosCardParam& card, bool doubleAttackCandidate,
                              int32_t selectedSkillIndex) {
    // Tested before the card type, because a leader can stand on a guardian's row and its type
    // alone would not tell it apart.
    if (card.m_IsLeader) return u"StateUseSkill";
    if (card.GetCardType() == kVosCardSpell) return u"StateUseSpell";
    if (!VosIsPlainGuardian(card)) return u"StateSetTrap";
    if (doubleAttackCandidate) return u"StateJudgeDoubleAtk";
    return selectedSkillIndex != 0 ? u"StateUseSkill" : u"StateJudgeUsePassiveSkill";
}

GxWString BattleStateBase::GetNextStateForSelectedCard() const {
    // A state may be built without a battle, as the tests do; it then has no next state.
    if (m_pBattle == nullptr) return GxWString();
    VosTaskBattleCard* task = m_pBattle->m_BattleManage.FindSelectCard(0);
    const VosCardParam* card = task != nullptr ? task->FindCardParam() : nullptr;
    if (card == nullptr) return GxWString();
    // The candidate test clears a declined double attack, so only a guardian asks it.
    const bool candidate = VosIsPlainGuardian(*card) && m_pBattle->HasDoubleAttackCandidate();
    return VosNextStateForCard(*card, candidate, m_pBattle->GetSelectedSkillIndex());
}

int32_t VosActingSide(const SeqVosBattle& battle) {
    return battle.m_CurrentSide != 0 ? 1 : 0;
}

int32_t VosOtherSide(const SeqVosBattle& battle) {
    return 1 - VosActingSide(battle);
}

VosDuelPlayerAI* VosSideAI(const SeqVosBattle& battle, int32_t side) {
    // Any non-zero side counts as 1, so the index stays inside the two AIs.
    return battle.m_DuelAI[side != 0 ? 1 : 0].get();
}

bool VosIsTurnEndChosen(const SeqVosBattle& battle) {
    if (battle.m_IsManualInput) return (battle.m_SelectFlags & kVosSelTurnEnd) != 0;
    const VosDuelPlayerAI* ai = VosSideAI(battle, VosActingSide(battle));
    // A side without an AI never ends its turn by this route.
    return ai != nullptr && ai->m_MainAction == kVosAIActionTurnEnd;
}

bool VosIsUserDialogActive(const SeqVosBattle& battle) {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(battle.GetTaskManage());
    return overlay != nullptr && overlay->IsUserDialogActive();
}

void VosAskUser(SeqVosBattle& battle, const GxWString& dialogId, const GxWString& text) {
    GxSystemOverlayBase* overlay = GxFindSystemOverlay(battle.GetTaskManage());
    if (overlay == nullptr || overlay->IsUserDialogActive()) return;
    overlay->OpenUserDialog(&battle, dialogId, text, 3);
}

void VosAddFadeAction(VosTaskBattleCard& task, int32_t ms, float endAlpha) {
    GxActionParam fade;
    fade.m_ActionType = kGxActionAlpha;
    fade.m_TimeLeft = ms;
    // Both times start equal, so the whole of the fade is still to run.
    fade.m_TimeTotal = ms;
    fade.m_End.x = endAlpha;
    task.AddAction(0, fade);
}

bool BattleOwnedPhase::IsParentCurrent() const {
    return m_pBattle->GetStateMachine()->GetCurrentState() == m_pParent;
}
