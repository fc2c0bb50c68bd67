// The card's operations that ask the battle scene: attacks and what a
// knock-out sets off, double attacks, passive skills of the side, healing and
// withdrawal with their staging, and which active skills are usable now.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_card_battle_state.h"
#include "support/core/task_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;

class VosCardParamBattleTest : public VosBattleTestBase {
protected:
    VosCardParamBattleTest() {
        MakeTwoCardSet(1, 2);
        m_Battle->InitBattle();
        m_Staging.Take();
    }
};

TEST_F(VosCardParamBattleTest, AKnockOutBreaksShieldsTriggersTheSlotsTrapAndMayBarRevival) {
    m_Tables->m_Skill.GetRecord(kAttackSkill)->ShieldDamage = 1;
    m_Tables->m_Skill.GetRecord(kAttackSkill)->SkillEffect = 13;
    // An enemy trap lies set in the target's field slot.
    VosTaskBattleCard* trap = m_Battle->GetDeckCardTask(1, 0);
    trap->StartSetTrapMotion(1, 1);
    trap->m_SlotIndex = 1;
    m_EnemyGuardian->m_Damage = m_EnemyGuardian->CalcMaxHP() - 1;
    m_EnemyGuardian->m_TargetDamage = m_EnemyGuardian->m_Damage;
    m_PlayerGuardian->m_Corrections[kVosCorrReviveTurn] = 2.0f;
    int32_t damage = 0;
    int32_t shields = 0;
    EXPECT_TRUE(m_PlayerGuardian->ApplyAttack(m_EnemyGuardian, m_PlayerGuardian->GetSkillParam(0), &damage,
                                              &shields, m_Battle, 5, true));
    EXPECT_EQ(shields, 1);
    EXPECT_EQ(m_EnemyGuardian->m_TargetBroken, 1);
    EXPECT_TRUE(trap->m_IsTrapTriggered);
    EXPECT_TRUE(m_EnemyGuardian->IsConditionActive(kVosCondPreventRevive));
    EXPECT_EQ(m_PlayerGuardian->m_Corrections[kVosCorrReviveTurn], 0.0f);
    const Calls calls = m_Staging.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShieldDamage 1 delay=5"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Condition 12 delay=5"), 1);
    // Without a scene nothing happens.
    EXPECT_FALSE(m_PlayerGuardian->ApplyAttack(m_EnemyGuardian, m_PlayerGuardian->GetSkillParam(0), &damage,
                                               &shields, nullptr, 0, true));
}

TEST_F(VosCardParamBattleTest, HealingAndShieldRecoveryStageThroughTheScene) {
    m_Staging.m_Lengths[u"EFE_HEAL"] = 33;
    m_PlayerLeader->m_Damage = 10;
    int32_t healed = 0;
    EXPECT_EQ(VosHealCard(m_PlayerLeader, 25, &healed, m_Battle, 4, true), 33);
    EXPECT_EQ(healed, 10);
    EXPECT_EQ(m_Staging.Take(), (Calls{"Effect EFE_HEAL delay=4", "Panel EFE_RECOVER_PLAYER side=0 delay=4",
                                       "Heal 25 delay=4"}));
    m_PlayerGuardian->m_BrokenShields = 2;
    m_PlayerGuardian->RecoverShields(1, m_Battle, 3, true);
    EXPECT_EQ(m_Staging.Take(), (Calls{"Effect EFE_RECOVER_SHIELD delay=3", "ShieldRecover 1 delay=3"}));
}

TEST_F(VosCardParamBattleTest, AWithdrawnGuardianFreesItsUpkeepAndGivesBackManaInATutorial) {
    m_Battle->m_IsTutorial = true;
    m_PlayerGuardian->WithdrawFromField(m_Battle, 0, true);
    EXPECT_TRUE(m_PlayerGuardian->m_IsWithdrawn);
    EXPECT_EQ(m_PlayerGuardian->m_Damage, m_PlayerGuardian->CalcMaxHP());
    EXPECT_EQ(m_PlayerGuardian->GetDeckEntry(0).m_FieldSet, -1);
    EXPECT_EQ(Gauge(0).m_UsableCount, 0);
    EXPECT_TRUE(m_Battle->m_TutorialMask.Test(13));
    // Cost 3 gives back 2 mana.
    EXPECT_EQ(Gauge(0).m_PendingAmount, 2);
    EXPECT_EQ(Gauge(0).m_PendingRaise, 1);
    const Calls calls = m_Staging.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Effect EFE_WITHDRAW_GUARDIAN delay=0"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Motion vos_battlecard_player[2] kind=10 side=0 slot=0"),
              1);
}

TEST_F(VosCardParamBattleTest, PassiveSkillsComeFromTheSidesBattleCards) {
    DBVosSkillRow& aura = Skill(20, u"Aura");
    aura.SkillType = 2;
    aura.SkillEffect = 80;
    aura.EffectPower = 25;
    aura.TargetRange = 4;
    m_Tables->m_Card.GetRecord(kLeaderCard)->LeaderSkill[1] = Ref(20, u"Aura");
    m_PlayerLeader->BuildSkillParams();
    float amount = 0.0f;
    EXPECT_TRUE(m_PlayerGuardian->ApplyCondEffects(80, m_Battle, nullptr, &amount));
    EXPECT_FLOAT_EQ(amount, 0.25f);
    EXPECT_FALSE(m_EnemyGuardian->ApplyCondEffects(80, m_Battle, nullptr, nullptr));
    EXPECT_FALSE(m_PlayerGuardian->ApplyCondEffects(80, nullptr, nullptr, nullptr));
    // A passive of no range reaches only the card that holds it.
    aura.TargetRange = 0;
    EXPECT_FALSE(m_PlayerGuardian->ApplyCondEffects(80, m_Battle, nullptr, nullptr));
    EXPECT_TRUE(m_PlayerLeader->ApplyCondEffects(80, m_Battle, nullptr, nullptr));
}

TEST_F(VosCardParamBattleTest, UsableActiveSkillsFollowManaTrapZonesAndTheBoard) {
    GxTaskErrorLog errors;
    const VosSkillParam* strike = m_PlayerGuardian->GetSkillParam(0);
    EXPECT_FALSE(m_PlayerGuardian->IsUsableActiveSkill(strike, nullptr, false));
    EXPECT_EQ(errors.Take().size(), 1u);
    // A mana skill of group 18 needs room to recover into.
    DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kAttackSkill);
    row.SkillGroup = 18;
    row.Cost = 2;
    EXPECT_TRUE(m_PlayerGuardian->IsUsableActiveSkill(strike, m_Battle, false));
    row.Cost = 3;  // more than the free mana of 2
    EXPECT_FALSE(m_PlayerGuardian->IsUsableActiveSkill(strike, m_Battle, false));
    row.Cost = 0;
    m_PlayerGuardian->SetCondition(0.0f, kVosCondStun, 1);
    EXPECT_FALSE(m_PlayerGuardian->IsUsableActiveSkill(strike, m_Battle, true));
    m_PlayerGuardian->CureConditions();
    // Hand discards need a card in the other side's hand.
    row.SkillGroup = 4;
    EXPECT_FALSE(m_PlayerGuardian->IsUsableActiveSkill(strike, m_Battle, false));
    m_Battle->SetDrawCount(1, 1);
    for (int32_t i = 0; i <= kVosDrawInterval; ++i) m_Battle->UpdateCardDraw();
    EXPECT_TRUE(m_PlayerGuardian->IsUsableActiveSkill(strike, m_Battle, false));
    // A trap is usable while a trap zone of its side is free.
    VosCardParam* trap = Pool().CreateCard_PlayerDeck(kTrapCard, 0, 1, false);
    const VosSkillParam* snare = trap->GetSkillParam(0);
    EXPECT_TRUE(trap->IsUsableActiveSkill(snare, m_Battle, false));
    for (int32_t zone = 0; zone < 3; ++zone) m_Battle->GetSetTrapCardTask(0, zone)->Pause();
    EXPECT_FALSE(trap->IsUsableActiveSkill(snare, m_Battle, false));
}

TEST_F(VosCardParamBattleTest, ASpellDrawsItsPowerFromTheActingSidesLeader) {
    // The leaders' attack is 40 at level 1; the spell's own row says 20.
    VosCardParam* spell = Pool().CreateCard_PlayerDeck(kSpellCard, 0, 1, false);
    const VosSkillParam* bolt = spell->GetSkillParam(0);
    m_Battle->m_CurrentSide = 0;
    EXPECT_EQ(spell->CalcDamage(nullptr, bolt, m_Battle), 40);
    EXPECT_EQ(spell->CalcDamage(m_EnemyGuardian, bolt, m_Battle), 40);
    GxWString title;
    spell->BuildTitleText(title, m_Battle, 0);
    EXPECT_NE(title.find(u"基本威力40|"), GxWString::npos) << GxWideToUtf8(title);
    EXPECT_NE(title.find(u"威力40、"), GxWString::npos) << GxWideToUtf8(title);
    // On the other side's turn its leader lends the power; the debug view
    // keeps the spell's own side.
    m_EnemyLeader->SetLevel(50);
    const int32_t enemyAttack = m_EnemyLeader->CalcAttack(nullptr, false, m_Battle);
    ASSERT_NE(enemyAttack, 40);
    m_Battle->m_CurrentSide = 1;
    EXPECT_EQ(spell->CalcDamage(nullptr, bolt, m_Battle), enemyAttack);
    EXPECT_EQ(spell->CalcShownAttack(m_Battle, 0), enemyAttack);
    EXPECT_NE(spell->BuildDebugText(m_Battle).find(u"基本攻击力:40\n"), GxWString::npos);
    // Without a scene the spell strikes with its own row.
    EXPECT_EQ(spell->CalcDamage(nullptr, bolt, nullptr), 20);
}

TEST_F(VosCardParamBattleTest, AHandDiscardAttackGrowsWithTheWaitingSidesHand) {
    m_Tables->m_Skill.GetRecord(kAttackSkill)->SkillGroup = 4;
    const VosSkillParam* strike = m_PlayerGuardian->GetSkillParam(0);
    m_Battle->m_CurrentSide = 0;
    EXPECT_EQ(m_PlayerGuardian->CalcAttack(strike, false, m_Battle), 0);
    m_Battle->SetDrawCount(1, 2);
    for (int32_t i = 0; i <= 2 * kVosDrawInterval; ++i) m_Battle->UpdateCardDraw();
    ASSERT_EQ(m_Battle->m_HandCards[1].size(), 2u);
    EXPECT_EQ(m_PlayerGuardian->CalcAttack(strike, false, m_Battle), 60);
    // The acting side's own hand does not count.
    m_Battle->m_CurrentSide = 1;
    EXPECT_EQ(m_EnemyGuardian->CalcAttack(m_EnemyGuardian->GetSkillParam(0), false, m_Battle), 0);
}

TEST_F(VosCardParamBattleTest, TutorialFlagsKeepTheirCardsStandingAtOneHitPoint) {
    const struct {
        int32_t bit;
        bool playerAttacks;
        bool atLeader;
        bool capped;
    } cases[] = {
        {14, true, false, true},    // an enemy guardian
        {15, false, false, true},   // a player guardian
        {16, false, true, true},    // the player's leader
        {14, false, false, false},  // the enemy-guardian flag spares no player card
        {16, true, true, false},    // nor does the player-leader flag spare the enemy's leader
    };
    for (const auto& c : cases) {
        VosCardParam* attacker = c.playerAttacks ? m_PlayerGuardian : m_EnemyGuardian;
        VosCardParam* target = c.playerAttacks ? (c.atLeader ? m_EnemyLeader : m_EnemyGuardian)
                                               : (c.atLeader ? m_PlayerLeader : m_PlayerGuardian);
        target->m_Damage = target->CalcMaxHP() - 5;
        m_Battle->m_TutorialMask.Clear();
        const VosSkillParam* strike = attacker->GetSkillParam(0);
        const int32_t blow = attacker->CalcDamage(target, strike, m_Battle);
        ASSERT_GT(blow, 4) << c.bit;
        m_Battle->m_TutorialMask.Set(c.bit, true);
        EXPECT_EQ(attacker->CalcDamage(target, strike, m_Battle), c.capped ? 4 : blow) << c.bit;
        target->m_Damage = 0;
    }
}

TEST_F(VosCardParamBattleTest, ShieldRecoveryAndConditionChanceAskPassivesWithTheSelectedSkill) {
    // A passive that works on the other side's turn, which an all-out skill
    // in use on the holder's own turn leaves out.
    DBVosSkillRow& ward = Skill(22, u"Ward");
    ward.SkillType = 2;
    ward.UseTimingType = 3;
    ward.EffectPower = 30;
    m_Tables->m_Card.GetRecord(kGuardianCard)->Skill[1] = Ref(22, u"Ward");
    m_PlayerGuardian->BuildSkillParams();
    const VosSkillParam* strike = m_PlayerGuardian->GetSkillParam(0);
    m_Battle->m_CurrentSide = 0;
    m_Battle->m_IsManualInput = true;
    ward.SkillEffect = 85;
    EXPECT_EQ(m_PlayerGuardian->CalcTurnShieldRecovery(m_Battle), 4 + 30);
    ward.SkillEffect = 95;
    EXPECT_EQ(m_PlayerGuardian->CalcConditionChance(strike, kVosCondStun, m_Battle), 100 - 30);
    m_PlayerGuardian->m_Corrections[kVosCorrConditionRate] = 0.0f;
    // The leader's special skill is an all-out skill and is the one chosen.
    m_Tables->m_Skill.GetRecord(kSpecialSkill)->SkillEffect = 130;
    m_Battle->m_SelectFlags |= kVosSelSpecial;
    ward.SkillEffect = 85;
    EXPECT_EQ(m_PlayerGuardian->CalcTurnShieldRecovery(m_Battle), 4);
    ward.SkillEffect = 95;
    EXPECT_EQ(m_PlayerGuardian->CalcConditionChance(strike, kVosCondStun, m_Battle), 100);
}

TEST_F(VosCardParamBattleTest, CounterDamageStrikesTheAttackerBackWithTheTargetsSecondSkill) {
    DBVosSkillRow& riposte = Skill(21, u"Riposte");
    riposte.SkillGroup = 1;
    riposte.ShowEffect = u"EFE_RIPOSTE";
    m_Tables->m_Card.GetRecord(kGuardianCard)->Skill[1] = Ref(21, u"Riposte");
    m_EnemyGuardian->BuildSkillParams();
    m_Staging.m_Lengths[u"EFE_USE_SKILL"] = 20;
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(2, 0));
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(2, 1));
    m_Battle->ExecCounterDamage(false);
    const int32_t damage = m_PlayerGuardian->m_TargetDamage;
    EXPECT_GT(damage, 0);
    // The blow lands 35 steps after the target's use effect, without waiting for its own.
    const Calls calls = m_Staging.Take();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "Effect EFE_USE_SKILL delay=0");
    EXPECT_EQ(calls[1], "Effect EFE_RIPOSTE delay=20");
    EXPECT_EQ(calls.back(), "Damage " + std::to_string(damage) + " delay=55");
}

}  // namespace
