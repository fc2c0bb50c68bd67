#include "game/battle/battle_state_base.h"

#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"

GxWString VosNextStateForCard(const VosCardParam& card, bool doubleAttackCandidate,
                              int32_t selectedSkillIndex) {
    if (card.m_IsLeader) return u"StateUseSkill";
    if (card.GetCardType() == kVosCardSpell) return u"StateUseSpell";
    if (!VosIsPlainGuardian(card)) return u"StateSetTrap";
    if (doubleAttackCandidate) return u"StateJudgeDoubleAtk";
    return selectedSkillIndex != 0 ? u"StateUseSkill" : u"StateJudgeUsePassiveSkill";
}
