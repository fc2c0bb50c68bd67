/*
 * Turns a duel into text lines by comparing snapshots of its values. Other code appends event
 * lines through Add, while Observe reads the cards, gauges, turn and result and adds a line for
 * what differs from the stored copy. Each comparison ends by storing the new values, so a change
 * is reported once. Observe has to run after a step's events are added for the log to keep its
 * order, and calling it less often merges several changes into one line.
 */
#include "game/battle/vos_duel_log.h"

#include <algorithm>

#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"

std::string VosDuelLog::GetText() const {
    std::string text;
    for (const std::string& line : m_Lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// A player's card with entity id 12 and card id 305 gives "P12.305". The entity id tells two
// copies of the same card apart.
std::string VosDuelLog::CardName(const VosCardParam* card) {
    if (card == nullptr) return "-";
    return (card->IsPlayerCard() ? "P" : "E") + std::to_string(card->m_CardEntityID) + "." +
           std::to_string(card->m_CardID);
}

std::string VosDuelLog::TaskName(const VosTaskBattleCard* task) {
    return CardName(task != nullptr ? task->m_pCardParam : nullptr);
}

// A card seen for the first time is only stored, even in the middle of a duel, so damage it
// already carries gives no line. Later calls compare with that entry.
void VosDuelLog::ObserveCard(const VosCardParam& card, const CardValues& now) {
    auto found = m_Cards.find(card.m_CardEntityID);
    if (found == m_Cards.end()) {
        m_Cards.emplace(card.m_CardEntityID, now);
        return;
    }
    CardValues& was = found->second;
    const std::string name = CardName(&card);
    // Damage going from 30 to 50 on a card with 100 hit points logs "damage", 20 and hp=50. Going
    // back to 30 logs "heal", 20 and hp=70, so the amount is never negative.
    if (now.m_Damage != was.m_Damage) {
        const int32_t change = now.m_Damage - was.m_Damage;
        Add((change > 0 ? "damage " : "heal ") + name + " " + std::to_string(change > 0 ? change : -change) +
            " hp=" + std::to_string(now.m_HP));
    }
    if (now.m_BrokenShields != was.m_BrokenShields)
        Add("shield " + name + " broken=" + std::to_string(now.m_BrokenShields));
    for (size_t i = 0; i < now.m_Conditions.size(); ++i) {
        // A condition beyond the stored list is compared with an inactive one of zero turns, so a
        // newly added active condition is logged as a change.
        const auto before = i < was.m_Conditions.size() ? was.m_Conditions[i] : std::pair<bool, int32_t>{};
        if (now.m_Conditions[i] == before) continue;
        Add("cond " + name + " " + std::to_string(i) + (now.m_Conditions[i].first ? " on" : " off") +
            " turns=" + std::to_string(now.m_Conditions[i].second));
    }
    was = now;
}

// Lines come in a fixed order: cards, then each side's mana and special gauge, then turn and
// result. Logs are compared as text, so changing this order makes older logs differ.
void VosDuelLog::Observe(const SeqVosBattle& battle) {
    // The old flag is kept in a local because the member is set at once. On the first call the
    // side, turn and result values are stored without lines; cards need no flag, as the empty map
    // already makes them new.
    const bool started = m_Started;
    m_Started = true;
    if (const VosCardPool* pool = VosGetUserData().m_CardPool.get()) {
        for (const auto& [id, card] : pool->GetCards()) {
            if (card == nullptr) continue;
            CardValues now;
            // Hit points and shields run down on screen over frames; the
            // rules have settled on the values they run to.
            now.m_HP = card->CalcMaxHP();
            // m_HP holds the maximum here and becomes the rest on the next line. Damage is capped
            // first: 130 against a maximum of 100 is stored as 100 with 0 left, so further
            // overkill adds no line.
            now.m_Damage = std::min(card->GetSettledDamage(), now.m_HP);
            now.m_HP -= now.m_Damage;
            now.m_BrokenShields = card->m_ShieldAnimActive ? card->m_TargetBroken : card->m_BrokenShields;
            for (const VosCardCondition& condition : card->m_Conditions)
                now.m_Conditions.emplace_back(condition.m_Active, condition.m_Turns);
            ObserveCard(*card, now);
        }
    }
    for (int32_t side = 0; side < kVosSides; ++side) {
        SideValues now;
        // A side without a gauge is read as zeros.
        if (const VosTaskManaGauge* gauge = battle.m_ManaGauge[side]) {
            now.m_Mana = gauge->m_CurrentMana;
            now.m_MaxMana = gauge->m_MaxMana;
            now.m_Owed = gauge->m_DamagedCount;
        }
        now.m_Special = battle.m_SpecialGauge[side];
        SideValues& was = m_Sides[side];
        if (started &&
            (now.m_Mana != was.m_Mana || now.m_MaxMana != was.m_MaxMana || now.m_Owed != was.m_Owed)) {
            Add(std::string("mana ") + SideName(side) + " " + std::to_string(now.m_Mana) + "/" +
                std::to_string(now.m_MaxMana) + " owed=" + std::to_string(now.m_Owed));
        }
        if (started && now.m_Special != was.m_Special)
            Add(std::string("special ") + SideName(side) + " " + std::to_string(now.m_Special));
        was = now;
    }
    if (started && (battle.m_TurnCount != m_Turn || battle.m_CurrentSide != m_Side))
        Add("turn " + std::to_string(battle.m_TurnCount) + " " + SideName(battle.m_CurrentSide));
    m_Turn = battle.m_TurnCount;
    m_Side = battle.m_CurrentSide;
    // The result is kept in the player record, not in the battle object.
    const int32_t result = VosGetUserData().m_BattleParam.m_BattleResult;
    if (started && result != m_Result) Add("result " + std::to_string(result));
    m_Result = result;
}
