// The texts of a card: names of classes, elements and kinds, the title
// markup of the large-card and information views ("|" a field, "||" a
// section) and the battle's debug dump.
#include <array>

#include "foundation/format.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_user_data.h"

namespace {

// The class value from the card row is the index, so the order must follow the data. The array's
// size is fixed at 13: a shorter list would still compile but leave null pointers at its end, and
// NameAt would build a string from them.
constexpr std::array<const GxWChar*, 13> kClassNames = {
    u"无所属", u"天使", u"妖精", u"恶魔", u"英雄", u"哥布林",   u"龙",
    u"兽人",   u"幻兽", u"亡灵", u"巨人", u"精灵", u"魔法生物",
};
constexpr std::array<const GxWChar*, 6> kElementNames = {u"无", u"炎", u"水", u"树", u"光", u"暗"};

// N comes from the table passed in, so the bound follows its size. With the six element names,
// index 5 gives the last name, while 6 and -1 both give an empty string.
template <size_t N>
GxWString NameAt(const std::array<const GxWChar*, N>& names, int32_t index) {
    // Values come from data files: outside the table there is no name.
    return index >= 0 && static_cast<size_t>(index) < N ? GxWString(names[static_cast<size_t>(index)])
                                                        : GxWString();
}

}  // namespace

GxWString VosClassName(int32_t cardClass) {
    return NameAt(kClassNames, cardClass);
}

GxWString VosElementName(int32_t element) {
    return NameAt(kElementNames, element);
}

// The leader flag changes the answer for a guardian row only. An unknown type gives an empty
// string, which the title then shows as an empty pair of brackets.
GxWString VosCardKindName(int32_t cardType, bool leader) {
    switch (cardType) {
        case kVosCardGuardian:
            return leader ? u"队长" : u"Warden";
        case kVosCardSpell:
            return u"法术";
        case kVosCardTrap:
            return u"陷阱";
        case kVosCardItem:
            return u"道具";
        default:
            return {};
    }
}

// Replaces whatever the text held, then appends in display order: name, level and attack, kind and
// limit, skills. The scene and deck index serve only the attack and power figures, through
// CalcShownAttack and FindSpellLeader.
void VosCardParam::BuildTitleText(GxWString& text, SeqVosBattle* scene, int32_t deckIndex) {
    const DBVosCardRow& row = GetData();
    const int32_t type = row.CardType;
    // A leader counts as a fighter whatever its row's type, so it shows a level even when the row
    // is not a guardian's.
    const bool fighter = m_IsLeader || type == kVosCardGuardian;
    text = row.ShowName;
    if (type == kVosCardGuardian) {
        text += u"(" + VosElementName(row.ELM[0]);
        // Only a leader shows a second element, and only when it differs: ELM values 1 and 2 give
        // 炎・水, while 1 and 1 give 炎 once.
        if (m_IsLeader && row.ELM[1] != row.ELM[0]) text += u"・" + VosElementName(row.ELM[1]);
        text += u")";
    }
    // A name that fills the line breaks by itself.
    if (text.size() != 17) text += u"|";
    // A catalogue card is not an owned copy in play, so its title goes straight from the name to
    // the kind.
    if (m_CardAssign != kVosAssignCatalog) {
        if (fighter) text += GxFormatString(u"LV%d/%d ", m_LV, kVosMaxLevel);
        // The field's closing bar depends on a positive value. A trap or an item with one gets the
        // bar without a label, as neither has an attack text here.
        const int32_t shown = CalcShownAttack(scene, deckIndex);
        if (shown > 0) {
            if (fighter) {
                text += GxFormatString(u"基本攻击力%d", shown);
            } else if (type == kVosCardSpell) {
                text += GxFormatString(u"基本威力%d", shown);
            }
            text += u"|";
        }
    }
    text += u"【" + VosCardKindName(type, m_IsLeader) + u"】";
    if (row.CardLimit > 0 && !m_IsLeader) text += GxFormatString(u"卡牌上限数%d", row.CardLimit);
    text += u"||";
    // Only the first two skill slots are described, and spells and traps stop after the first. The
    // costs and power written here belong to the card as a whole, so a second pass would repeat
    // them.
    for (int32_t slot = 0; slot < 2; ++slot) {
        const VosSkillParam* skill = GetSkillParam(slot);
        if (skill == nullptr || (slot == 1 && (type == kVosCardSpell || type == kVosCardTrap))) continue;
        if (type == kVosCardGuardian) {
            text += skill->m_ShowName + u"(" + (skill->IsActive() ? u"主动技能" : u"被动技能") + u")|";
        } else if (type == kVosCardSpell) {
            // A spell's power is worked out from the leader found for this deck, so the same card
            // can show different figures in different decks. Zero or less leaves the figure out
            // but keeps the cost.
            const int32_t power = CalcSpellPower(FindSpellLeader(scene, deckIndex), scene);
            if (power > 0) text += GxFormatString(u"威力%d、", power);
            text += GxFormatString(u"耗%d魔素、", GetEffectiveCost());
        } else if (type == kVosCardTrap) {
            text += GxFormatString(u"设置需要消耗%d魔素。", GetEffectiveCost());
        }
        text += skill->GetData().Descript + u"||";
    }
    if (type == kVosCardItem) text += row.DescriptCard;
}

// Works with or without a battle. With no scene, a spell shows its row's attack and CalcAttack is
// not run, so the corrections are printed as they already stand.
GxWString VosCardParam::BuildDebugText(SeqVosBattle* scene) {
    const DBVosCardRow& row = GetData();
    GxWString text = GxFormatString(u"卡牌名 %s\n", row.ShowName);
    if (GetEffectiveCost() > 0) text += GxFormatString(u"コスト %d\n", GetEffectiveCost());
    if (row.CardType != kVosCardTrap) {
        // A spell's attack in a battle is what its own side's leader lends it.
        const int32_t attack =
            row.CardType == kVosCardSpell && scene != nullptr
                ? CalcSpellBasePower(scene->GetLeaderCardParam(SeqVosBattle::SideOf(this)), scene)
                : row.ATK;
        text += GxFormatString(u"基本攻击力:%d\n", attack);
    }
    // The returned attack is dropped. The call stands before the corrections are read, so anything
    // it changes in them shows in the lines below; keep that order.
    if (scene != nullptr) CalcAttack(GetSkillParam(0), false, scene);
    if (!m_IsLeader) {
        text += u"【补正值】\n";
        const struct {
            const GxWChar* name;
            int32_t index;
        } lines[] = {{u"HP上昇率", kVosCorrHPRate},
                     {u"攻击率", kVosCorrAttackRate},
                     {u"追击率", kVosCorrDoubleAttackRate},
                     {u"伤害减少率", kVosCorrDamageReduction},
                     {u"状态异常附加率", kVosCorrConditionRate},
                     {u"攻击减少率", kVosCorrAttackReduction}};
        for (const auto& line : lines) {
            // Corrections are fractions of one: 0.25 prints as 25%.
            text += GxFormatString(u"%s:%d%%\n", line.name, VosTruncate(m_Corrections[line.index] * 100.0f));
        }
    }
    if (row.CardType == kVosCardGuardian) {
        text += GxFormatString(u"LV %d/%d\n", m_LV, kVosMaxLevel);
        text += GxFormatString(u"種族 %s\n", VosClassName(row.Class));
        text += GxFormatString(u"HP %4d/%4d\n", GetHP(), CalcMaxHP());
        // Magic points belong to leaders and shields to other guardians, so only one of the two
        // lines is printed.
        if (m_IsLeader) {
            text += GxFormatString(u"MP %2d/%2d\n", CalcRecoverMP(), CalcMaxMP());
        } else {
            text += GxFormatString(u"护盾值 %d/%d\n", GetShieldLeft(), GetShieldMax());
        }
    }
    return text;
}
