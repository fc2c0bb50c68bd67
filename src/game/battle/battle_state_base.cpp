#include "game/battle/battle_state_base.h"

#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"

GxWString VosNextStateForCard(const VosCardParam& card, bool doubleAttackCandidate,
                              int32_t selectedSkillIndex) {
    if (card.m_IsLeader) return u"StateUseSkill";
    if (card.GetCardType() == kVosCardSpell) return u"StateUseSpell";
    if (!VosIsPlainGuardian(card)) return u"StateSetTrap";
    if (doubleAttackCandidate) return u"StateJudgeDoubleAtk";
    return selectedSkillIndex != 0 ? u"StateUseSkill" : u"StateJudgeUsePassiveSkill";
}

GxWString BattleStateBase::GetNextStateForSelectedCard() const {
    if (m_pBattle == nullptr) return GxWString();
    VosTaskBattleCard* task = m_pBattle->m_BattleManage.FindSelectCard(0);
    const VosCardParam* card = task != nullptr ? task->FindCardParam() : nullptr;
    if (card == nullptr) return GxWString();
    // The candidate test clears a declined double attack, so only a guardian asks it.
    const bool candidate = VosIsPlainGuardian(*card) && m_pBattle->HasDoubleAttackCandidate();
    return VosNextStateForCard(*card, candidate, m_pBattle->GetSelectedSkillIndex());
}
