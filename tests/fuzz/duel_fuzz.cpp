// Fuzzing entry point of the card rules as a whole: a duel on the headless
// battle scene with its real states, both sides under their duel AIs from the
// opening until the result hands over to the releaser, frame by frame as the
// scene's update runs, on the demo game's tables (cards, skills, decks,
// enemies, duel AIs, voices, effects) against "Veteran". What the input may
// change: the seed, the speed, the fight staging, the battle kind, the turn
// limit, each side's leader, guardians and deck cards, and the numbers of the
// duel AIs', skills' and cards' rows (a modded or damaged table).
//
// Input, in GxFuzzInput's order:
//   u32 seed; u8 flags (bit 0: the two duel-AI rows from the input, bit 1:
//   skill rows 1-4 from the input and rows 5-8 added, bit 2: card rows 1-7's
//   numbers and skill slots from the input, bit 3: battle speed 2, bit 4: the
//   fight staging cut, bits 5-6: battle kind 0-2); turn limit 1-8; per side
//   (player, enemy): a leader (card row 0-7, 0 none) and its level 1-99, 0-8
//   guardians (row 1-7, level, guardian-deck index -1..6, field slot -1..3
//   for the enemy), 0-40 deck cards (row 1-7, level); then the rows the flags
//   ask for.
//
// A broken rule aborts with "duel rule broken" and what broke it:
//   - a card is held by one card actor at most (the pop-up card aside);
//   - a deck card in the hand state is in its side's hand list, in the trash
//     state in its trash list; no list holds a card twice or in both; the
//     deck cards below the pile's count lie in the pile, the others not;
//   - damage lies within 0 and the maximum hit points, the target damage is
//     not negative, the broken shields lie within 0 and the shield maximum;
//   - mana lies within 0 and the maximum less the upkeep; the special gauge
//     within 0 and 100;
//   - the duel hands over with a result before its turn count passes the
//     limit + 1 and within kFramesPerTurn frames a turn;
//   - the same input played twice gives the same log, result, turns and frames.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "fuzz_input.h"
#include "fuzz_target.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_duel_log.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "support/game/battle/battle_duel_test_fixture.h"

namespace {

// The duels of the demo's decks take under 1,000 frames a turn.
constexpr int32_t kFramesPerTurn = 4000;
constexpr int32_t kCardRows = 7;
constexpr int32_t kSkillRows = 8;
constexpr int32_t kAIFields = 16;
constexpr int32_t kSkillFields = 19;
constexpr int32_t kCardFields = 14;
constexpr int32_t kCardSkillSlots = 5;

enum DuelFlags : uint8_t {
    kFlagAIRows = 1,
    kFlagSkillRows = 2,
    kFlagCardRows = 4,
    kFlagDoubleSpeed = 8,
    kFlagCutFightStaging = 16,
};

struct GuardianPlan {
    int32_t m_Row = 1, m_Level = 1, m_DeckIndex = -1, m_FieldSet = -1;
};
struct SidePlan {
    int32_t m_Leader = 0, m_LeaderLevel = 1;
    std::vector<GuardianPlan> m_Guardians;
    std::vector<std::pair<int32_t, int32_t>> m_Deck;  // row, level
};
struct DuelPlan {
    uint32_t m_Seed = 1;
    uint8_t m_Flags = 0;
    int32_t m_TurnLimit = 5;
    SidePlan m_Sides[2];
    int32_t m_AI[2][kAIFields] = {};
    int32_t m_Skills[kSkillRows][kSkillFields] = {};
    int32_t m_Cards[kCardRows][kCardFields] = {};
    int32_t m_CardSkills[kCardRows][kCardSkillSlots] = {};
};

// The ranges of the rows' numbers: what a modded table could hold, a little
// past what the rules name.
constexpr int32_t kSkillLow[kSkillFields] = {0, 0, -50, 0, 0, 0, 0, 0, -100, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int32_t kSkillHigh[kSkillFields] = {3, 6,  300, 200, 300, 6, 140, 100, 200, 6,
                                              7, 12, 7,   9,   13,  7, 7,   100, 3};
constexpr int32_t kCardLow[kCardFields] = {1, 0, 0, 0, 0, 0, -10, -10, -5, -5, -5, -5, 0, -2};
constexpr int32_t kCardHigh[kCardFields] = {3, 1, 13, 6, 6, 5, 2000, 500, 15, 15, 30, 30, 6, 12};

// Both ends of the input are read the same way by the seeds' writer below.
template <typename Input>
void VisitPlan(Input& in, DuelPlan& plan) {
    in.Value(plan.m_Seed);
    in.Value(plan.m_Flags);
    in.Range(1, 8, plan.m_TurnLimit);
    for (SidePlan& side : plan.m_Sides) {
        in.Range(0, kCardRows, side.m_Leader);
        in.Range(1, 99, side.m_LeaderLevel);
        in.Count(0, 8, side.m_Guardians, [&](GuardianPlan& g) {
            in.Range(1, kCardRows, g.m_Row);
            in.Range(1, 99, g.m_Level);
            in.Range(-1, 6, g.m_DeckIndex);
            in.Range(-1, 3, g.m_FieldSet);
        });
        in.Count(0, 40, side.m_Deck, [&](std::pair<int32_t, int32_t>& card) {
            in.Range(1, kCardRows, card.first);
            in.Range(1, 99, card.second);
        });
    }
    if (plan.m_Flags & kFlagAIRows) {
        for (auto& row : plan.m_AI) {
            for (int32_t i = 0; i < kAIFields; ++i) {
                // Choices (targets, patterns, kinds) and thresholds in percent.
                const bool choice = i < 5 || i >= 14;
                in.Range(choice ? -1 : -10, choice ? 4 : 110, row[i]);
            }
        }
    }
    if (plan.m_Flags & kFlagSkillRows) {
        for (auto& row : plan.m_Skills) {
            for (int32_t i = 0; i < kSkillFields; ++i) in.Range(kSkillLow[i], kSkillHigh[i], row[i]);
        }
    }
    if (plan.m_Flags & kFlagCardRows) {
        for (int32_t c = 0; c < kCardRows; ++c) {
            for (int32_t i = 0; i < kCardFields; ++i) in.Range(kCardLow[i], kCardHigh[i], plan.m_Cards[c][i]);
            for (int32_t& skill : plan.m_CardSkills[c]) in.Range(0, kSkillRows, skill);
        }
    }
}

class PlanReader {
public:
    PlanReader(const uint8_t* data, size_t size) : m_In(data, size) {}
    template <typename T>
    void Value(T& value) {
        value = m_In.Take<T>();
    }
    void Range(int32_t low, int32_t high, int32_t& value) { value = m_In.TakeInRange(low, high); }
    template <typename T, typename Each>
    void Count(int32_t low, int32_t high, std::vector<T>& items, Each each) {
        items.resize(static_cast<size_t>(m_In.TakeInRange(low, high)));
        for (T& item : items) each(item);
    }

private:
    GxFuzzInput m_In;
};

class PlanWriter {
public:
    template <typename T>
    void Value(T& value) {
        m_Out.Put(value);
    }
    void Range(int32_t low, int32_t high, int32_t& value) { m_Out.PutInRange(low, high, value); }
    template <typename T, typename Each>
    void Count(int32_t low, int32_t high, std::vector<T>& items, Each each) {
        m_Out.PutInRange(low, high, static_cast<int32_t>(items.size()));
        for (T& item : items) each(item);
    }
    std::string Bytes() const { return m_Out.Bytes(); }

private:
    GxFuzzInputMaker m_Out;
};

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "\nduel rule broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

#define DUEL_RULE(cond, message)                        \
    do {                                                \
        if (!(cond)) {                                  \
            std::ostringstream duel_rule_text;          \
            duel_rule_text << #cond << ": " << message; \
            Broken(duel_rule_text.str());               \
        }                                               \
    } while (0)

struct Outcome {
    std::string m_Log;
    int32_t m_Result = 0;
    int32_t m_Turns = 0;
    int32_t m_Frames = 0;
    bool operator==(const Outcome&) const = default;
};

class FuzzDuel : public VosDuelTestBase {
public:
    FuzzDuel() : VosDuelTestBase(false) {}
    void TestBody() override {}

    Outcome Play(const DuelPlan& plan) {
        LoadDemoTables(plan);
        m_Config.m_Battle_GameSpeed = (plan.m_Flags & kFlagDoubleSpeed) ? 2 : 1;
        m_Config.m_Battle_FightStagingCut = (plan.m_Flags & kFlagCutFightStaging) != 0;
        VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
        params.m_EnemyName = u"Veteran";
        params.m_TurnLimit = plan.m_TurnLimit;
        params.m_BattleKind = (plan.m_Flags >> 5) % 3;
        params.m_BattleUseDeck = 0;
        for (int32_t side = 0; side < 2; ++side) BuildSide(side, plan.m_Sides[side]);

        VosDuelLog log;
        m_Battle->SeedDuel(plan.m_Seed);
        Start();
        m_Battle->m_IsAutoPlay = true;
        m_Battle->m_IsManualInput = false;
        m_Battle->SetDuelLog(&log);
        m_Battle->ChangeBattleState(u"StateDuelStart");
        const int32_t bound = kFramesPerTurn * (plan.m_TurnLimit + 1);
        int32_t frames = 0;
        for (; frames < bound && !IsOver(); ++frames) {
            m_Battle->Update(0, 16'667);
            for (GxTaskBase* child = m_Battle->m_CardFolder->GetFirstChild(); child != nullptr;
                 child = child->GetNextSibling()) {
                auto* card = dynamic_cast<VosTaskBattleCard*>(child);
                if (card != nullptr && !card->IsPaused()) card->UpdateStep(16);
            }
            m_Staging.Take();
            CheckBoard(plan, frames);
        }
        Outcome outcome{log.GetText(), params.m_BattleResult, m_Battle->m_TurnCount, frames};
        if (!IsOver()) {
            const std::string& text = outcome.m_Log;
            Broken("the duel is not over after " + std::to_string(frames) + " frames (turn limit " +
                   std::to_string(plan.m_TurnLimit) + ", turn " + std::to_string(outcome.m_Turns) + ") in " +
                   GxWideToUtf8(Current()) + "/" + GxWideToUtf8(Phase()) + "; the log's end:\n" +
                   text.substr(text.size() > 3000 ? text.size() - 3000 : 0));
        }
        DUEL_RULE(outcome.m_Result >= 1 && outcome.m_Result <= 3,
                  "the duel ended with result " << outcome.m_Result);
        return outcome;
    }

private:
    void LoadDemoTables(const DuelPlan& plan) {
        LoadTables(std::string(GX_DEMO_CARDS_DIR) + "/datavos/");
        if (plan.m_Flags & kFlagAIRows) {
            for (int32_t r = 0; r < 2; ++r) {
                DBVosDuelAIRow& row = *m_Tables->m_DuelAI.GetRecord(r + 1);
                int32_t* fields[kAIFields] = {&row.AttackTarget,
                                              &row.PowerUpTarget,
                                              &row.BreakCard,
                                              &row.RecoverPattern,
                                              &row.PriorityCard,
                                              &row.RecoverHPThreshold,
                                              &row.RecoverShieldThreshold,
                                              &row.RecoverManaThreshold,
                                              &row.ReactThreshold,
                                              &row.ReviveThreshold,
                                              &row.DrawCardThreshold,
                                              &row.BreakCardThreshold,
                                              &row.DoubleAtkEnemyShieldThreshold,
                                              &row.TrapCautionRate,
                                              &row.UseTrapType,
                                              &row.UseSpecialType};
                for (int32_t i = 0; i < kAIFields; ++i) *fields[i] = plan.m_AI[r][i];
            }
        }
        if (plan.m_Flags & kFlagSkillRows) {
            static const GxWChar* const kAdded[] = {u"Extra5", u"Extra6", u"Extra7", u"Extra8"};
            for (int32_t s = 0; s < kSkillRows; ++s) {
                DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(s + 1);
                if (s >= 4) {
                    row.ID = s + 1;
                    row.Name = kAdded[s - 4];
                    row.ShowName = row.Name;
                    row.ShowEffect = u"EFE_STRIKE";
                    m_Tables->m_Skill.AddNameMap(row.Name, s + 1);
                }
                int32_t* fields[kSkillFields] = {
                    &row.SkillType,     &row.SkillGroup,     &row.ATKRate,      &row.HPMaxRate,
                    &row.DoubleATKRate, &row.ShieldDamage,   &row.SkillEffect,  &row.InvokeRate,
                    &row.EffectPower,   &row.EffectTurn,     &row.ELM,          &row.Cost,
                    &row.TargetRange,   &row.Target,         &row.TargetClass,  &row.TargetELM,
                    &row.UseTimingType, &row.UseTimingValue, &row.SacrificeType};
                for (int32_t i = 0; i < kSkillFields; ++i) *fields[i] = plan.m_Skills[s][i];
            }
        }
        if (plan.m_Flags & kFlagCardRows) {
            for (int32_t c = 0; c < kCardRows; ++c) {
                DBVosCardRow& row = *m_Tables->m_Card.GetRecord(c + 1);
                int32_t* fields[kCardFields] = {&row.CardType,  &row.LeaderEnableFlag,
                                                &row.Class,     &row.ELM[0],
                                                &row.ELM[1],    &row.ReviveTurn,
                                                &row.HPMax,     &row.ATK,
                                                &row.RecoverMP, &row.GrownRecoverMP,
                                                &row.MPMax,     &row.GrownMPMax,
                                                &row.ShieldMax, &row.Cost};
                for (int32_t i = 0; i < kCardFields; ++i) *fields[i] = plan.m_Cards[c][i];
                DBNameRef* slots[kCardSkillSlots] = {&row.Skill[0], &row.Skill[1], &row.LeaderSkill[0],
                                                     &row.LeaderSkill[1], &row.LeaderSkill[2]};
                for (int32_t i = 0; i < kCardSkillSlots; ++i) {
                    const int32_t id = plan.m_CardSkills[c][i];
                    slots[i]->ID = id;
                    slots[i]->Name = id == 0 ? GxWString() : m_Tables->m_Skill.GetRecord(id)->Name;
                }
            }
        }
    }

    // The side's cards made one by one, as a game's own set-up code could.
    void BuildSide(int32_t side, const SidePlan& plan) {
        VosCardPool& pool = Pool();
        const auto create = [&](int32_t row, int32_t level, bool leader) {
            return side == 0 ? pool.CreateCard_PlayerDeck(row, 0, level, leader)
                             : pool.CreateCard_EnemyDeck(row, level, leader);
        };
        const int32_t deck = side == 0 ? 0 : kVosEnemyDeck;
        if (plan.m_Leader != 0) create(plan.m_Leader, plan.m_LeaderLevel, true);
        for (const GuardianPlan& g : plan.m_Guardians) {
            VosCardParam* card = create(g.m_Row, g.m_Level, false);
            if (card == nullptr) continue;
            card->GetDeckEntry(deck).m_GuardianDeckIndex = g.m_DeckIndex;
            if (side == 1) card->GetDeckEntry(deck).m_FieldSet = g.m_FieldSet;
        }
        for (const auto& [row, level] : plan.m_Deck) create(row, level, false);
    }

    static void CheckCard(const VosCardParam& card, const std::string& where) {
        const int32_t max = card.CalcMaxHP();
        DUEL_RULE(card.m_Damage >= 0 && card.m_Damage <= std::max(max, 0),
                  where << ": damage " << card.m_Damage << " outside 0.." << max);
        DUEL_RULE(card.m_TargetDamage >= 0, where << ": target damage " << card.m_TargetDamage);
        DUEL_RULE(card.m_BrokenShields >= 0 && card.m_BrokenShields <= std::max(card.GetShieldMax(), 0),
                  where << ": broken shields " << card.m_BrokenShields << " of " << card.GetShieldMax());
    }

    void CheckBoard(const DuelPlan& plan, int32_t frame) {
        std::ostringstream at;
        at << "frame " << frame << " turn " << m_Battle->m_TurnCount << " " << GxWideToUtf8(Current()) << "/"
           << GxWideToUtf8(Phase());
        const std::string where = at.str();
        DUEL_RULE(m_Battle->m_TurnCount <= plan.m_TurnLimit + 1, where << ": past the turn limit");
        std::set<const VosCardParam*> held;
        const GxWString deckNames[2] = {VosGetDeckCardLayerName(0), VosGetDeckCardLayerName(1)};
        std::vector<const VosTaskBattleCard*> deckTasks[2];
        for (auto& tasks : deckTasks) tasks.assign(kVosDeckCardTasks, nullptr);
        for (GxTaskBase* child = m_Battle->m_CardFolder->GetFirstChild(); child != nullptr;
             child = child->GetNextSibling()) {
            const auto* task = dynamic_cast<const VosTaskBattleCard*>(child);
            if (task == nullptr) continue;
            const int32_t index = task->GetTaskLocalIndex();
            for (int32_t s = 0; s < 2; ++s) {
                if (task->GetTaskLocalName() == deckNames[s] && index >= 0 && index < kVosDeckCardTasks)
                    deckTasks[s][static_cast<size_t>(index)] = task;
            }
            if (task->m_pCardParam == nullptr || task->m_IsPopUp) continue;
            const std::string name =
                GxWideToUtf8(task->GetTaskLocalName()) + "[" + std::to_string(index) + "]";
            DUEL_RULE(
                held.insert(task->m_pCardParam).second,
                where << ": card " << VosDuelLog::CardName(task->m_pCardParam) << " held twice, by " << name);
            CheckCard(*task->m_pCardParam, where + " " + name);
        }
        for (int32_t s = 0; s < 2; ++s) CheckSide(s, deckTasks[s], where);
    }

    void CheckSide(int32_t s, const std::vector<const VosTaskBattleCard*>& deckTasks,
                   const std::string& where) {
        std::set<const VosTaskBattleCard*> hand, trash;
        for (const VosTaskBattleCard* t : m_Battle->m_HandCards[s]) {
            if (t != nullptr)
                DUEL_RULE(hand.insert(t).second, where << ": side " << s << " hand holds a card twice");
        }
        for (const VosTaskBattleCard* t : m_Battle->m_TrashCards[s]) {
            if (t == nullptr) continue;
            DUEL_RULE(trash.insert(t).second, where << ": side " << s << " trash holds a card twice");
            DUEL_RULE(hand.count(t) == 0, where << ": side " << s << " card in both hand and trash");
        }
        const int32_t listSize = static_cast<int32_t>(m_Battle->m_DeckList[s].m_Elements.size());
        const int32_t pile = m_Battle->m_DeckCount[s];
        DUEL_RULE(pile >= 0 && pile <= listSize && pile <= kVosDeckCardTasks,
                  where << ": side " << s << " pile count " << pile << " of " << listSize);
        for (int32_t i = 0; i < kVosDeckCardTasks; ++i) {
            const VosTaskBattleCard* t = deckTasks[static_cast<size_t>(i)];
            if (t == nullptr || t->m_pCardParam == nullptr) continue;
            const int32_t state = t->m_DisplayState;
            const std::string card = "side " + std::to_string(s) + " deck card " + std::to_string(i);
            DUEL_RULE(state == kVosDisplayDeck || state == kVosDisplayHand || state == kVosDisplayTrash ||
                          state == kVosDisplaySetTrap,
                      where << ": " << card << " in state " << state);
            if (state == kVosDisplayHand)
                DUEL_RULE(hand.count(t) == 1, where << ": " << card << " shown in the hand, not in its list");
            if (state == kVosDisplayTrash)
                DUEL_RULE(trash.count(t) == 1,
                          where << ": " << card << " shown in the trash, not in its list");
            DUEL_RULE((state == kVosDisplayDeck) == (i < pile),
                      where << ": " << card << " in state " << state << " against the pile's count " << pile);
        }
        const VosTaskManaGauge& gauge = *m_Battle->m_ManaGauge[s];
        DUEL_RULE(gauge.m_CurrentMana >= 0 &&
                      gauge.m_CurrentMana <= std::max(0, gauge.m_MaxMana - gauge.m_UsableCount),
                  where << ": side " << s << " mana " << gauge.m_CurrentMana << " of " << gauge.m_MaxMana
                        << " with upkeep " << gauge.m_UsableCount);
        // Cards whose cost is below 0 make a negative upkeep, and with it a negative damaged count.
        DUEL_RULE(gauge.m_DamagedCount >= std::min(0, gauge.m_UsableCount),
                  where << ": side " << s << " damaged mana " << gauge.m_DamagedCount);
        DUEL_RULE(gauge.m_UsableCount < 0 || gauge.m_UsingCount >= 0,
                  where << ": side " << s << " mana in use " << gauge.m_UsingCount);
        DUEL_RULE(m_Battle->m_SpecialGauge[s] >= 0 && m_Battle->m_SpecialGauge[s] <= 100,
                  where << ": side " << s << " special gauge " << m_Battle->m_SpecialGauge[s]);
    }
};

Outcome PlayOnce(const DuelPlan& plan) {
    FuzzDuel duel;
    return duel.Play(plan);
}

}  // namespace

void GxFuzzCardDuel(const uint8_t* data, size_t size) {
    DuelPlan plan;
    PlanReader reader(data, size);
    VisitPlan(reader, plan);
    const Outcome first = PlayOnce(plan);
    const Outcome second = PlayOnce(plan);
    if (first == second) return;
    size_t at = 0;
    while (at < first.m_Log.size() && at < second.m_Log.size() && first.m_Log[at] == second.m_Log[at]) ++at;
    const size_t from = at > 400 ? at - 400 : 0;
    Broken("the same duel played twice differs: result " + std::to_string(first.m_Result) + "/" +
           std::to_string(second.m_Result) + ", turns " + std::to_string(first.m_Turns) + "/" +
           std::to_string(second.m_Turns) + ", frames " + std::to_string(first.m_Frames) + "/" +
           std::to_string(second.m_Frames) + "\nfirst:\n" + first.m_Log.substr(from, 800) + "\nsecond:\n" +
           second.m_Log.substr(from, 800));
}

std::vector<std::string> GxFuzzCardDuelSeeds() {
    // The demo's "FullDeck" against "TwoCards" (leaders, guardians with their
    // places, spells and traps), and a short duel at double speed without
    // the fight staging whose leaders are strong and whose decks are empty.
    DuelPlan full;
    full.m_Seed = 11;
    full.m_TurnLimit = 4;
    full.m_Sides[0].m_Leader = 3;
    full.m_Sides[0].m_Guardians = {{4, 1, 0, -1}, {4, 1, 1, -1}, {4, 1, 2, -1}};
    for (int32_t row : {5, 5, 6, 7, 5, 6, 7, 5}) full.m_Sides[0].m_Deck.emplace_back(row, 1);
    full.m_Sides[1].m_Leader = 1;
    full.m_Sides[1].m_Guardians = {{2, 1, 0, 0}};
    for (int32_t row : {5, 6, 7}) full.m_Sides[1].m_Deck.emplace_back(row, 3);
    DuelPlan quick;
    quick.m_Seed = 3;
    quick.m_Flags = kFlagDoubleSpeed | kFlagCutFightStaging;
    quick.m_TurnLimit = 2;
    quick.m_Sides[0].m_Leader = 1;
    quick.m_Sides[0].m_LeaderLevel = 40;
    quick.m_Sides[1].m_Leader = 3;
    quick.m_Sides[1].m_LeaderLevel = 40;
    std::vector<std::string> seeds;
    for (DuelPlan* plan : {&full, &quick}) {
        PlanWriter writer;
        VisitPlan(writer, *plan);
        seeds.push_back(writer.Bytes());
    }
    return seeds;
}
