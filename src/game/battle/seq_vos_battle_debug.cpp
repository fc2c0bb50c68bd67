// The battle scene's developer dumps: the cards on the field and in the hands,
// and the cards of the fight in progress, written to the debug log.
#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"

namespace {

// The card's text goes in as an argument of "%s" and not as the format itself, so a percent sign
// inside a card's text cannot be read as a format directive.
void DumpCard(VosCardParam* card, SeqVosBattle* battle) {
    GxPrintDebug(u"%s", card->BuildDebugText(battle));
}

// Takes the card's m_SlotIndex, which runs one below the board position: position 1 holds slot 0
// and prints as left. The leader's slot is -1 and falls to the empty default.
const GxWChar* FieldSlotName(int32_t slot) {
    switch (slot) {
        case 0:
            return u"左";
        case 1:
            return u"中央";
        case 2:
            return u"右";
        default:
            return u"";
    }
}

}  // namespace

void SeqVosBattle::DumpFieldDebug() {
    GxPrintDebug(u"--- %s Dump Start ---\n", u"Field_Debug");
    for (int32_t side = 0; side < kVosSides; ++side) {
        GxPrintDebug(u"%s", side == 0 ? u"【玩家】\n" : u"【敌人】\n");
        GxPrintDebug(u"%s", u"○场上的卡牌\n");
        for (int32_t position = 0; position < 4; ++position) {
            const VosTaskBattleCard* task = GetBattleCardTask(position, side);
            // An empty position, or a task without card data, is passed by without a line.
            if (task == nullptr || task->m_pCardParam == nullptr) continue;
            if (task->m_pCardParam->m_IsLeader) {
                GxPrintDebug(u"%s", u"【队长卡】\n");
            } else {
                GxPrintDebug(u"【队员卡】(%s)\n", FieldSlotName(task->m_SlotIndex));
            }
            DumpCard(task->m_pCardParam, this);
        }
        GxPrintDebug(u"%s", u"--- 手牌 ---\n");
        const std::vector<VosTaskBattleCard*>& hand = m_HandCards[side];
        for (size_t i = 0; i < hand.size(); ++i) {
            VosCardParam* card = hand[i] != nullptr ? hand[i]->m_pCardParam : nullptr;
            if (card == nullptr) continue;
            // The number is the index in the hand's vector, counted from 0. A null entry is
            // skipped but keeps its number, so a gap at 1 prints cards 0 and 2.
            GxPrintDebug(u"【手牌%d】(%s)\n", static_cast<int32_t>(i),
                         card->GetCardType() == kVosCardSpell ? u"法术" : u"陷阱");
            DumpCard(card, this);
        }
    }
    GxPrintDebug(u"--- %s Dump End ---\n", u"Field_Debug");
}

// Prints the cards held in the selection slots of m_BattleManage, so it returns without output
// unless the state machine stands in one of three fight states. Pressing the key elsewhere does
// nothing.
void SeqVosBattle::DumpFightDebug() {
    StateMachine* machine = GetStateMachine();
    if (machine == nullptr) return;
    const GxWString current = machine->GetCurrentStateName();
    if (current != u"StateFightPhase" && current != u"StateUseTrap" && current != u"StateUseSkill") return;
    GxPrintDebug(u"--- %s Dump Start ---\n", u"Field_Fight");
    // The attacker, the partner of a double attack, the target, the answering trap.
    static constexpr struct {
        int32_t m_Slot;
        const GxWChar* m_Title;
    } kLines[] = {{0, u"攻击卡\n"}, {2, u"追击卡\n"}, {1, u"追击卡\n"}, {3, u"陷阱卡\n"}};
    for (const auto& line : kLines) {
        VosCardParam* card = m_BattleManage.FindSelectCardParam(line.m_Slot);
        // A slot without a card prints neither its title nor a text, so a plain attack leaves out
        // the lines of partner and trap.
        if (card == nullptr) continue;
        GxPrintDebug(u"%s", line.m_Title);
        DumpCard(card, this);
    }
    GxPrintDebug(u"--- %s Dump End ---\n", u"Field_Fight");
}
