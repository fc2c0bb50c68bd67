// The duel log: one text line per rule event of a duel, so that a duel started
// from a seed can be compared with another run of it (the replay tests keep
// one such log in their data). The battle writes it when one is lent through
// SeqVosBattle::SetDuelLog; nothing is written otherwise.
//   VosDuelLog - the lines, and the per-step comparison of the duel's values
//
// Lines, in the order they happen within a logic step:
//   state <name>                 a battle state entered
//   phase <name>                 a phase of the current state entered
//   ai <P|E> <decision> <main> <follow-up> skill=<n> deck=<n> slots=<six cards>
//   draw <P|E> <card>            a card from the deck into the hand
//   return <P|E> <card>          a card from the trash into the hand
// and then, once the step has run, one line per value that changed in it:
//   damage <card> <amount> hp=<hp>     heal <card> <amount> hp=<hp>
//   shield <card> broken=<n>           cond <card> <index> on|off turns=<n>
//   mana <P|E> <current>/<max> owed=<n>  special <P|E> <value>
//   turn <count> <P|E>                 result <value>
// A card is written <P|E><entity id>.<card id>, an empty slot as "-".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SeqVosBattle;
class VosCardParam;
class VosTaskBattleCard;

class VosDuelLog {
public:
    void Add(std::string line) { m_Lines.push_back(std::move(line)); }
    const std::vector<std::string>& GetLines() const { return m_Lines; }
    // The lines, each ended by a newline.
    std::string GetText() const;

    // Compares the duel's values with those of the last call and adds a line
    // for each change; the first call only takes them.
    void Observe(const SeqVosBattle& battle);

    static std::string CardName(const VosCardParam* card);
    static std::string TaskName(const VosTaskBattleCard* task);
    static const char* SideName(int32_t side) { return side == 0 ? "P" : "E"; }

private:
    struct CardValues {
        int32_t m_Damage = 0;
        int32_t m_HP = 0;
        int32_t m_BrokenShields = 0;
        std::vector<std::pair<bool, int32_t>> m_Conditions;  // active, turns
    };
    struct SideValues {
        int32_t m_Mana = 0;
        int32_t m_MaxMana = 0;
        int32_t m_Owed = 0;
        int32_t m_Special = 0;
    };

    void ObserveCard(const VosCardParam& card, const CardValues& now);

    std::vector<std::string> m_Lines;
    bool m_Started = false;
    std::map<uint64_t, CardValues> m_Cards;
    std::array<SideValues, 2> m_Sides{};
    int32_t m_Turn = 0;
    int32_t m_Side = 0;
    int32_t m_Result = 0;
};
