/*
 * Drives the skill rules through a small prepared battle and checks them from two sides: the
 * numbers left on the cards and gauges, and the text log of staged calls with their delays. Skills
 * are rows in the fixture's tables, so a test changes a rule by editing a row, even after the
 * skill was made. The log is emptied when it is read, which is why tests take it between steps to
 * tell one call's staging from the next. Random outcomes are pinned by invoke rates and by
 * counting generator draws.
 */
#include <gtest/gtest.h>

#include "foundation/random.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_card_battle_state.h"
#include "support/core/task_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// Each test begins with a player guardian as user and an enemy guardian as target. BattleCard
// takes the slot and then the side, so BattleCard(0, 1) is the enemy leader, while BattleCard(1,
// 1) is a place without a card.
class VosCardActorRulesTest : public VosBattleTestBase {
protected:
    // The cards must exist before InitBattle, and the actors are fetched after it. The final Take
    // throws away what the setup staged, so a test sees its own calls only.
    VosCardActorRulesTest() {
        MakeTwoCardSet();
        m_Battle->InitBattle();
        m_User = BattleCard(2, 0);
        m_Target = BattleCard(2, 1);
        m_Staging.Take();
    }

    // A skill of the given group and effect, always invoked.
    VosSkillParam MakeSkill(int32_t id, int32_t group, int32_t effect, int32_t power = 0, int32_t turn = 0) {
        // The name is derived from the id: 10 gives SK and 14 gives SO. A test that refers to the
        // row by name has to spell the same letters.
        DBVosSkillRow& row = Skill(id, u"S" + GxWString(1, static_cast<GxWChar>(u'A' + id)));
        row.SkillGroup = group;
        row.SkillEffect = effect;
        row.EffectPower = power;
        row.EffectTurn = turn;
        VosSkillParam skill;
        // The skill holds just the id and finds its row through the tables, so a later edit of the
        // record also changes skills already handed out.
        skill.m_SkillID = id;
        return skill;
    }

    // How many draws of the game's generator happened since `before`.
    static int32_t DrawsSince(const GxMTState& before) {
        // Replays draws on a copy until its index matches the global one, so measuring does not
        // advance the game's generator. Up to 7 draws can be recognised; anything else gives -1.
        GxMTState copy = before;
        for (int32_t draws = 0; draws < 8; ++draws) {
            if (copy.m_Index == GxGetGlobalMTState().m_Index) return draws;
            GxRandomRange(32767, copy);
        }
        return -1;
    }

    VosTaskBattleCard* m_User = nullptr;
    VosTaskBattleCard* m_Target = nullptr;
};

// Five calls fail with a log entry: one attack, three uses of a skill and one condition. The
// silent case comes after Take, so its lack of a message can be checked apart from them.
TEST_F(VosCardActorRulesTest, MissingCardsAndSkillsAreReportedAndChangeNothing) {
    GxTaskErrorLog errors;
    VosSkillParam attack = MakeSkill(10, 1, 0);
    int32_t damage = -1;
    EXPECT_FALSE(m_User->AttackCard(nullptr, &attack, 0, &damage, nullptr, m_Battle, true));
    EXPECT_EQ(m_User->UseSkill(nullptr, &attack, m_Battle, 40, nullptr, nullptr, true), 0);
    EXPECT_EQ(m_User->UseSkill(m_Target, nullptr, m_Battle, 40, nullptr, nullptr, true), 0);
    EXPECT_EQ(m_User->UseSkill(BattleCard(1, 1), &attack, m_Battle, 40, nullptr, nullptr, true), 0);
    m_User->AddCondEffectExec(nullptr, &attack, m_Battle, 0);
    EXPECT_EQ(errors.Take().size(), 5u);
    // A target without a card is ignored by an attack without a word.
    EXPECT_FALSE(m_User->AttackCard(BattleCard(1, 1), &attack, 0, &damage, nullptr, m_Battle, true));
    EXPECT_TRUE(errors.Take().empty());
    // The starting -1 survives because a refused attack does not write its outputs.
    EXPECT_EQ(damage, -1);
    EXPECT_EQ(m_EnemyGuardian->m_TargetDamage, 0);
}

// The steps run on the same two cards, so each one first sets the damage, shields or condition
// that it needs instead of relying on the step before.
TEST_F(VosCardActorRulesTest, UseSkillAppliesTheRuleOfItsGroup) {
    // Attack: the damage goes to the target and back to the caller.
    VosSkillParam attack = MakeSkill(10, 1, 0);
    int32_t damage = 0;
    // Starts at -1 so that the check for 0 or more proves the value was written.
    int32_t shields = -1;
    m_User->UseSkill(m_Target, &attack, m_Battle, 0, &damage, &shields, false);
    EXPECT_GT(damage, 0);
    EXPECT_EQ(m_EnemyGuardian->m_TargetDamage, damage);
    EXPECT_GE(shields, 0);

    // Drain: the user heals by its share of the damage.
    m_PlayerGuardian->m_Damage = 50;
    // Half the damage, rounded down like the rule's own truncation: 31 dealt would heal 15 and
    // leave 35 of the 50.
    VosSkillParam drain = MakeSkill(11, 1, 10, 50);
    m_User->UseSkill(m_Target, &drain, m_Battle, 0, &damage, nullptr, false);
    EXPECT_EQ(m_PlayerGuardian->m_TargetDamage, 50 - damage / 2);

    // Shield recovery on the target.
    m_EnemyGuardian->m_BrokenShields = 2;
    // A power of 1 mends one of the two broken shields, so the check tells a partial repair from a
    // full one.
    VosSkillParam mend = MakeSkill(12, 14, 0, 1);
    m_User->UseSkill(m_Target, &mend, m_Battle, 0, nullptr, nullptr, false);
    EXPECT_EQ(m_EnemyGuardian->m_BrokenShields, 1);

    // Cure.
    m_EnemyGuardian->SetCondition(0.0f, kVosCondPoison, 3);
    VosSkillParam cure = MakeSkill(13, 15, 33);
    m_User->UseSkill(m_Target, &cure, m_Battle, 0, nullptr, nullptr, false);
    EXPECT_FALSE(m_EnemyGuardian->IsConditionActive(kVosCondPoison));

    // Healing takes its rate from the skill the scene has selected.
    DBVosCardRow& row = *m_Tables->m_Card.GetRecord(kGuardianCard);
    VosSkillParam heal = MakeSkill(14, 13, 30);
    m_Tables->m_Skill.GetRecord(14)->HPMaxRate = 40;
    // Healing reads the scene's selected skill, so passing the skill alone would do nothing. It
    // goes into the card's second skill place, the params are rebuilt from the row, and then the
    // card and index 1 are selected.
    row.Skill[1] = Ref(14, u"SO");
    m_PlayerGuardian->BuildSkillParams();
    m_Battle->m_BattleManage.SetSelectTask(0, m_User);
    m_Battle->m_SelectedSkillIndex = 1;
    m_EnemyGuardian->m_Damage = 60;
    m_EnemyGuardian->m_TargetDamage = 60;
    m_User->UseSkill(m_Target, &heal, m_Battle, 0, nullptr, nullptr, false);
    // For a card of 100 HP the rate of 40 takes 40 off the damage, leaving 20.
    EXPECT_EQ(m_EnemyGuardian->m_TargetDamage, 60 - m_EnemyGuardian->CalcMaxHP() * 40 / 100);
}

// Guards the rule that a drain does not skip its heal when the attack did nothing. The damage
// starts at -1, so the 0 must come from the call.
TEST_F(VosCardActorRulesTest, ADrainOfNoDamageStillStagesItsHeal) {
    Skill(10, u"Feint", 0).SkillGroup = 1;
    m_Tables->m_Skill.GetRecord(10)->SkillEffect = 10;
    m_Tables->m_Skill.GetRecord(10)->EffectPower = 100;
    VosSkillParam drain;
    drain.m_SkillID = 10;
    int32_t damage = -1;
    m_User->UseSkill(m_Target, &drain, m_Battle, 0, &damage, nullptr, false);
    EXPECT_EQ(damage, 0);
    const Calls heals = m_Staging.TakeStarting("Heal");
    EXPECT_EQ(heals, (Calls{"Heal 0 delay=0"}));
}

TEST_F(VosCardActorRulesTest, DiscardSkillSendsTheOpponentsHandCardToTheTrash) {
    // The card is added to the enemy deck before the second InitBattle, so that there is something
    // to draw.
    Pool().CreateCard_EnemyDeck(kSpellCard, 1, false);
    m_Battle->InitBattle();
    m_Battle->SetDrawCount(1, 1);
    // Drawing is spread over updates, so the loop runs one update past the interval to get the
    // card into the hand.
    for (int32_t i = 0; i <= kVosDrawInterval; ++i) m_Battle->UpdateCardDraw();
    // An assertion and not an expectation, because the next line reads the first hand card.
    ASSERT_EQ(m_Battle->m_HandCards[1].size(), 1u);
    VosTaskBattleCard* handCard = m_Battle->m_HandCards[1][0];
    VosSkillParam discard = MakeSkill(15, 6, 44);
    m_User->UseSkill(handCard, &discard, m_Battle, 0, nullptr, nullptr, false);
    EXPECT_TRUE(m_Battle->m_HandCards[1].empty());
    EXPECT_EQ(m_Battle->m_TrashCards[1], (std::vector<VosTaskBattleCard*>{handCard}));
}

// Uses effect 11, which touches both gauges, to show that one draw decides both halves: the enemy
// loses 2 and the player gains 2.
TEST_F(VosCardActorRulesTest, ManaSkillsRollOnceAndAFailedRollChangesNothing) {
    VosSkillParam swap = MakeSkill(10, 8, 11, 2);
    GxMTState before = GxGetGlobalMTState();
    m_User->ExecManaSkill(&swap, m_Battle);
    EXPECT_EQ(DrawsSince(before), 1);
    EXPECT_EQ(Gauge(1).m_PendingAmount, 2);
    EXPECT_EQ(Gauge(1).m_PendingRaise, 0);
    EXPECT_EQ(Gauge(0).m_PendingAmount, 2);
    EXPECT_EQ(Gauge(0).m_PendingRaise, 1);

    Gauge(0).m_PendingAmount = 0;
    Gauge(1).m_PendingAmount = 0;
    // A rate of 0 makes the roll fail. It must still take its draw, so that success and failure
    // move the generator equally far.
    m_Tables->m_Skill.GetRecord(10)->InvokeRate = 0;
    before = GxGetGlobalMTState();
    m_User->ExecManaSkill(&swap, m_Battle);
    EXPECT_EQ(DrawsSince(before), 1);
    EXPECT_EQ(Gauge(0).m_PendingAmount, 0);
    EXPECT_EQ(Gauge(1).m_PendingAmount, 0);
}

// Walks the mapping in one table: effect 1 with 3 turns is stored as 4, effect 21 stays at 3, and
// effects 6 and 22 are fixed at 2. Effect 60 gives the attack bonus here because the target is a
// plain guardian, and 77 stands for an effect with no mapping.
TEST_F(VosCardActorRulesTest, AddCondEffectExecPutsTheConditionOfTheSkillEffect) {
    struct Case {
        int32_t effect;
        int32_t condition;  // 0: none
        int32_t turns;
    };
    // EffectTurn 3 throughout.
    const Case cases[] = {{1, 1, 4},  {2, 2, 4},  {3, 3, 4},   {4, 4, 4},  {5, 10, 4}, {6, 11, 2},
                          {22, 9, 2}, {21, 7, 3}, {23, 8, -1}, {20, 5, 3}, {60, 5, 3}, {77, 0, 0}};
    int32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // Clears the condition of the case before, which would otherwise also show up as active in
        // this one.
        m_EnemyGuardian->ResetBattleState();
        VosSkillParam skill = MakeSkill(id++, 0, c.effect, 150, 3);
        m_User->AddCondEffectExec(m_Target, &skill, m_Battle, 7);
        // Starts at 1 because 0 means no condition. Checking each index also catches a second
        // condition set by mistake.
        for (int32_t index = 1; index < kVosConditions; ++index) {
            EXPECT_EQ(m_EnemyGuardian->IsConditionActive(index), index == c.condition) << index;
        }
        const Calls shown = m_Staging.TakeStarting("Condition");
        if (c.condition == 0) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        EXPECT_EQ(m_EnemyGuardian->m_Conditions[c.condition].m_Turns, c.turns);
        EXPECT_EQ(shown, (Calls{"Condition " + std::to_string(c.condition) + " delay=7"}));
    }
    // Effect 24 lets the guardian act again.
    m_EnemyGuardian->m_ActionState = 2;
    VosSkillParam ready = MakeSkill(id++, 0, 24);
    m_User->AddCondEffectExec(m_Target, &ready, m_Battle, 0);
    EXPECT_EQ(m_EnemyGuardian->m_ActionState, 0);
}

// The same skill is refused by the leader under its made-up name and accepted once the row carries
// the one name the rule exempts.
TEST_F(VosCardActorRulesTest, CurableConditionsSpareLeadersAndAStrongerAttackUpStays) {
    VosSkillParam stun = MakeSkill(10, 0, 1, 0, 1);
    m_User->AddCondEffectExec(BattleCard(0, 1), &stun, m_Battle, 0);
    EXPECT_FALSE(m_EnemyLeader->IsConditionActive(kVosCondStun));
    m_Tables->m_Skill.GetRecord(10)->ShowName = u"死灵之墙";
    m_User->AddCondEffectExec(BattleCard(0, 1), &stun, m_Battle, 0);
    EXPECT_TRUE(m_EnemyLeader->IsConditionActive(kVosCondStun));
    // A chance of 0 never lands.
    m_Tables->m_Skill.GetRecord(10)->InvokeRate = 0;
    m_User->AddCondEffectExec(m_Target, &stun, m_Battle, 0);
    EXPECT_FALSE(m_EnemyGuardian->IsConditionActive(kVosCondStun));

    VosSkillParam strong = MakeSkill(11, 0, 20, 40, 2);
    VosSkillParam weak = MakeSkill(12, 0, 20, 20, 2);
    m_User->AddCondEffectExec(m_Target, &strong, m_Battle, 0);
    // Drops the display of the stronger bonus, so the call found at the end belongs to the weaker
    // one.
    m_Staging.Take();
    m_User->AddCondEffectExec(m_Target, &weak, m_Battle, 0);
    // The weaker 0.2 does not replace 0.4, yet its effect is staged all the same.
    EXPECT_FLOAT_EQ(m_EnemyGuardian->m_Conditions[kVosCondAttackUp].m_Power, 0.4f);
    EXPECT_EQ(m_Staging.TakeStarting("Condition"), (Calls{"Condition 5 delay=0"}));
}

// One skill with an attack group and effect 4, so a single call goes through the attack and then
// the condition step.
TEST_F(VosCardActorRulesTest, TheConditionStepStarts25FramesBeforeTheReturnedDelay) {
    VosSkillParam poison = MakeSkill(10, 1, 4, 0, 1);
    m_Tables->m_Skill.GetRecord(10)->ShowEffect = u"EFE_HIT";
    m_Staging.m_Lengths[u"EFE_HIT"] = 100;
    // The condition is expected at 35, which is 60 less 25, while the returned value keeps the
    // full 60.
    const int32_t delay = m_User->UseSkill(m_Target, &poison, m_Battle, 20, nullptr, nullptr, true);
    EXPECT_EQ(delay, 60);  // (20 + 100) / 2
    EXPECT_EQ(m_Staging.TakeStarting("Condition"), (Calls{"Condition 4 delay=35"}));
    // A delay of 0 starts the condition step at 0.
    m_EnemyGuardian->ResetBattleState();
    // The reset before this call is needed because a target still poisoned would return before
    // anything is staged. With the effect switched off the delay is passed through unchanged.
    EXPECT_EQ(m_User->UseSkill(m_Target, &poison, m_Battle, 0, nullptr, nullptr, false), 0);
    EXPECT_EQ(m_Staging.TakeStarting("Condition"), (Calls{"Condition 4 delay=0"}));
}

// The battle starts on the player's first turn, so the first call shows poison, countdown and
// action reset at work while both shields stay broken.
TEST_F(VosCardActorRulesTest, TurnStartEffectsSpareThePlayersFirstTurnButNotPoison) {
    m_PlayerGuardian->SetCondition(0.0f, kVosCondPoison, 3);
    m_PlayerGuardian->m_BrokenShields = 2;
    m_PlayerGuardian->m_ActionState = 2;
    m_Staging.m_Lengths[u"EFE_POWERDOWN"] = 30;
    m_User->ApplyTurnStartEffects(m_Battle);
    // Whole-number arithmetic: 8 percent of 100 HP is 8. The popup carries the same number and
    // waits the 30 frames of the effect.
    const int32_t poison = m_PlayerGuardian->CalcMaxHP() * 8 / 100;
    EXPECT_EQ(m_PlayerGuardian->m_TargetDamage, poison);
    EXPECT_EQ(m_Staging.TakeStarting("Damage"), (Calls{"Damage " + std::to_string(poison) + " delay=30"}));
    EXPECT_EQ(m_PlayerGuardian->m_BrokenShields, 2);
    EXPECT_EQ(m_PlayerGuardian->m_Conditions[kVosCondPoison].m_Turns, 2);
    EXPECT_EQ(m_PlayerGuardian->m_ActionState, 0);

    // Turn 2 ends the exemption with the side unchanged, and one call then mends both shields.
    m_Battle->m_TurnCount = 2;
    m_User->ApplyTurnStartEffects(m_Battle);
    EXPECT_EQ(m_PlayerGuardian->m_BrokenShields, 0);
}

// Compares the whole log and not a filtered part, so an added, missing or reordered call fails the
// test.
TEST_F(VosCardActorRulesTest, OneAttackStagesItsCallsInOrder) {
    m_Tables->m_Skill.GetRecord(kAttackSkill)->ShowEffect = u"EFE_SLASH";
    m_Staging.m_Lengths[u"EFE_SLASH"] = 40;
    // Zeroes both gauges so that the figures in the SpecialBar calls have a known start.
    m_Battle->m_SpecialGauge = {0, 0};
    int32_t damage = 0;
    const int32_t delay = m_User->UseSkill(BattleCard(0, 1), m_PlayerGuardian->GetSkillParam(0), m_Battle, 10,
                                           &damage, nullptr, true);
    // The midpoint of 10 and 40. The shake and the damage number share this delay, while the slash
    // and the panel start at 0.
    EXPECT_EQ(delay, 25);
    ASSERT_GT(damage, 0);
    const std::string hit = std::to_string(damage);
    EXPECT_EQ(m_Staging.Take(), (Calls{"Effect EFE_SLASH delay=0", "SpecialBar side=0 3",
                                       "Panel EFE_DAMAGE_PLAYER side=1 delay=0", "SpecialBar side=1 10",
                                       "Shake 400 delay=25", "Damage " + hit + " delay=25"}));
    EXPECT_EQ(m_EnemyLeader->m_TargetDamage, damage);
}

}  // namespace
