// Conditions, shields, elements, field distance and passive effects of a card,
// and the battle-state changes a card makes on its own: damage, poison,
// healing, the HP and shield animations, withdrawal and revival, experience.
#include <utility>
#include <vector>

#include "game/battle/vos_card_battle_state.h"
#include "game/battle/vos_card_test_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

class VosCardConditionTest : public VosCardTestBase {
protected:
    VosCardConditionTest() {
        DBVosCardRow& knight = Card(1, u"Knight", kVosCardGuardian, 100, 20);
        knight.ShieldMax = 3;
        knight.ReviveTurn = 2;
        knight.ELM[0] = 2;
        knight.ELM[1] = 4;
    }
    // A passive skill with the given effect code, reaching every card.
    VosSkillParam& Passive(int32_t id, int32_t code, int32_t power, int32_t invokeRate = 100) {
        *m_Tables->m_Skill.GetRecord(id) = DBVosSkillRow{};
        DBVosSkillRow& row = Skill(id, u"P" + GxWString(1, static_cast<GxWChar>(u'A' + id)));
        row.SkillType = 2;
        row.SkillEffect = code;
        row.EffectPower = power;
        row.InvokeRate = invokeRate;
        row.Target = 25;
        m_Passives.emplace_back(std::make_unique<VosSkillParam>());
        m_Passives.back()->m_SkillID = id;
        return *m_Passives.back();
    }
    std::vector<std::unique_ptr<VosSkillParam>> m_Passives;
};

TEST_F(VosCardConditionTest, ConditionsReplaceTickAndCure) {
    auto card = Make(1);
    card->SetCondition(0.3f, kVosCondAttackUp, 2);
    card->SetCondition(0.2f, kVosCondAttackUp, 5);  // weaker: refused
    EXPECT_EQ(card->m_Conditions[kVosCondAttackUp].m_Power, 0.3f);
    EXPECT_EQ(card->m_Conditions[kVosCondAttackUp].m_Turns, 2);
    card->SetCondition(0.4f, kVosCondAttackUp, 1);
    EXPECT_EQ(card->m_Conditions[kVosCondAttackUp].m_Power, 0.4f);
    card->SetCondition(0.0f, kVosCondPoison, 2);
    card->SetCondition(0.0f, kVosCondStealth, -1);  // until cured
    card->SetCondition(0.0f, kVosCondPreventRevive, 3);
    card->SetCondition(1.0f, 99, 3);  // not a condition: ignored
    GxWString letters, turns;
    card->BuildConditionLetters(letters);
    card->BuildConditionTurns(turns);
    EXPECT_EQ(letters, u"GHJ");  // 4, 5, 7; 12 is not shown
    EXPECT_EQ(turns, u"21 ");

    card->TickConditions(nullptr, 0);
    EXPECT_FALSE(card->IsConditionActive(kVosCondAttackUp));
    EXPECT_EQ(card->m_Conditions[kVosCondAttackUp].m_Power, 0.0f);
    EXPECT_TRUE(card->IsConditionActive(kVosCondPoison));
    EXPECT_EQ(card->m_Conditions[kVosCondPoison].m_Turns, 1);
    for (int i = 0; i < 5; ++i) card->TickConditions(nullptr, 0);
    EXPECT_FALSE(card->IsConditionActive(kVosCondPoison));
    EXPECT_FALSE(card->IsConditionActive(kVosCondPreventRevive));
    EXPECT_TRUE(card->IsConditionActive(kVosCondStealth));
    EXPECT_EQ(card->m_Conditions[kVosCondStealth].m_Turns, -1);

    // Only stun, dissolve, curse, poison, prevent-double-attack and seal-trap are curable.
    for (int32_t index = 1; index < kVosConditions; ++index) card->SetCondition(0.5f, index, -1);
    EXPECT_TRUE(card->HasCurableCondition());
    card->CureConditions();
    EXPECT_FALSE(card->HasCurableCondition());
    for (int32_t index = 1; index < kVosConditions; ++index) {
        const bool curable = index <= 4 || index == 10 || index == 11;
        EXPECT_EQ(card->IsConditionActive(index), !curable) << index;
    }
    card->CureCondition(kVosCondAttackUp, nullptr, 0);
    EXPECT_TRUE(card->IsConditionActive(kVosCondAttackUp));
}

TEST_F(VosCardConditionTest, ShieldsElementsAndFieldDistance) {
    auto card = Make(1);
    EXPECT_EQ(card->GetShieldMax(), 3);
    card->SetCondition(0.0f, kVosCondIceShield, -1);
    EXPECT_EQ(card->GetShieldMax(), 4);
    card->SetCondition(0.0f, kVosCondDissolve, -1);
    EXPECT_EQ(card->GetShieldMax(), 3);
    card->m_BrokenShields = 7;
    EXPECT_EQ(card->GetShieldLeft(), 0);
    EXPECT_EQ(card->m_BrokenShields, 3);

    // Water (2) and light (4): fire and dark are beaten, tree beats water.
    const struct {
        int32_t skillElement;
        bool weak0, weak1, resist0, resist1;
    } elements[] = {{3, true, false, false, false},
                    {5, false, true, false, false},
                    {1, false, false, true, false},
                    {4, false, false, false, false},
                    {0, false, false, false, false}};
    DBVosSkillRow& row = Skill(9, u"E");
    VosSkillParam skill;
    skill.m_SkillID = 9;
    for (const auto& e : elements) {
        SCOPED_TRACE(e.skillElement);
        row.ELM = e.skillElement;
        EXPECT_EQ(card->IsWeakToSkillElement(&skill, 0), e.weak0);
        EXPECT_EQ(card->IsWeakToSkillElement(&skill, 1), e.weak1);
        EXPECT_EQ(card->IsResistantToSkillElement(&skill, 0), e.resist0);
        EXPECT_EQ(card->IsResistantToSkillElement(&skill, 1), e.resist1);
    }

    auto enemy = Make(1);
    enemy->m_IsPlayerCard = false;
    const std::pair<int32_t, int32_t> facing[] = {{0, 2}, {1, 1}, {2, 0}};
    for (const auto& [mine, theirs] : facing) {
        card->GetDeckEntry(3).m_FieldSet = mine;
        enemy->GetDeckEntry(kVosEnemyDeck).m_FieldSet = theirs;
        EXPECT_EQ(card->GetFieldDistanceIn(enemy.get(), 3), 0);
    }
    enemy->GetDeckEntry(kVosEnemyDeck).m_FieldSet = 2;
    EXPECT_EQ(card->GetFieldDistanceIn(enemy.get(), 3), 2);
    EXPECT_EQ(card->GetFieldDistance(enemy.get(), nullptr), -1);
}

TEST_F(VosCardConditionTest, PassiveEffectCodes) {
    auto card = Make(1);
    const struct {
        int32_t code;
        int32_t power;
        float start;
        float expected;
    } cases[] = {
        {80, 25, 1.0f, 1.25f}, {85, 2, 1.0f, 3.0f},   {100, 7, 1.0f, 7.0f},
        {101, 3, 1.0f, -2.0f}, {119, 50, 1.0f, 0.5f}, {132, 40, 1.0f, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        m_Passives.clear();
        VosSkillParam& p = Passive(5, c.code, c.power);
        float amount = c.start;
        EXPECT_TRUE(card->ApplyPassiveEffects({&p}, c.code, nullptr, nullptr, &amount));
        EXPECT_FLOAT_EQ(amount, c.expected);
        EXPECT_FALSE(card->ApplyPassiveEffects({&p}, c.code + 1, nullptr, nullptr, &amount));
        EXPECT_TRUE(card->ApplyPassiveEffects({&p}, c.code, nullptr, nullptr, nullptr));
    }

    // Invoke rate 0 never applies, 100 always.
    m_Passives.clear();
    VosSkillParam& never = Passive(5, 80, 10, 0);
    VosSkillParam& always = Passive(6, 80, 10, 100);
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(card->ApplyPassiveEffects({&never}, 80, nullptr, nullptr, nullptr));
        EXPECT_TRUE(card->ApplyPassiveEffects({&always, nullptr}, 80, nullptr, nullptr, nullptr));
    }

    // Element and class tests: 81 needs the card's first element, TargetClass its race.
    m_Tables->m_Skill.GetRecord(6)->SkillEffect = 81;
    m_Tables->m_Skill.GetRecord(6)->TargetELM = 4;
    EXPECT_FALSE(card->ApplyPassiveEffects({&always}, 81, nullptr, nullptr, nullptr));
    m_Tables->m_Skill.GetRecord(6)->TargetELM = 2;
    EXPECT_TRUE(card->ApplyPassiveEffects({&always}, 81, nullptr, nullptr, nullptr));
    m_Tables->m_Skill.GetRecord(6)->TargetClass = 3;
    EXPECT_FALSE(card->ApplyPassiveEffects({&always}, 81, nullptr, nullptr, nullptr));

    // Code 111 outside its threshold ends the query even after an entry applied.
    m_Passives.clear();
    VosSkillParam& first = Passive(5, 111, 10);
    m_Tables->m_Skill.GetRecord(5)->UseTimingValue = 100;
    VosSkillParam& second = Passive(6, 111, 10);
    m_Tables->m_Skill.GetRecord(6)->UseTimingValue = 50;
    float amount = 0.0f;
    EXPECT_FALSE(card->ApplyPassiveEffects({&first, &second}, 111, nullptr, nullptr, &amount));
    card->m_FieldEffectMark = true;
    EXPECT_TRUE(card->ApplyPassiveEffects({&first, &second}, 111, nullptr, nullptr, &amount));

    // Without a battle nothing is on the field, so nothing applies.
    EXPECT_FALSE(card->ApplyCondEffects(80, nullptr, nullptr, &amount));
}

TEST_F(VosCardConditionTest, DamageHealingAndPoison) {
    auto card = Make(1);  // 100 HP
    // A knock-out needs exactly 0 HP left.
    EXPECT_FALSE(card->TakeDamage(99, 0));
    EXPECT_EQ(card->m_TargetDamage, 99);
    EXPECT_TRUE(card->m_HPAnimHurt);
    // A second blow while the first runs down adds to it.
    EXPECT_TRUE(card->TakeDamage(1, 0));
    EXPECT_EQ(card->m_TargetDamage, 100);

    card->m_Damage = card->m_TargetDamage = 50;
    card->SetCondition(0.0f, kVosCondCurse, -1);
    int32_t healed = 0;
    VosHealCard(card.get(), 100, &healed, nullptr, 4, true);
    EXPECT_EQ(healed, 30);
    EXPECT_EQ(card->m_TargetDamage, 20);
    EXPECT_TRUE(card->m_HPAnimHeal);
    EXPECT_EQ(card->m_HPAnimDelay, 4);
    card->CureConditions();
    // A heal while the last one runs starts from where that one ends, and
    // heals no more than the damage left.
    VosHealCard(card.get(), 100, &healed, nullptr, 0, false);
    EXPECT_EQ(healed, 20);
    EXPECT_EQ(card->m_TargetDamage, 0);
    EXPECT_EQ(VosHealCard(nullptr, 10, &healed, nullptr, 0, false), 0);

    card->m_Damage = card->m_TargetDamage = 0;
    EXPECT_EQ(card->ApplyPoisonDamage(), 8);
    EXPECT_EQ(card->m_TargetDamage, 8);
    card->m_Damage = card->m_TargetDamage = 99;  // 1 HP left
    EXPECT_EQ(card->ApplyPoisonDamage(), 0);
    EXPECT_EQ(card->m_TargetDamage, 99);
    card->m_Damage = card->m_TargetDamage = 95;
    EXPECT_EQ(card->ApplyPoisonDamage(), 4);
    EXPECT_EQ(card->m_TargetDamage, 99);
}

TEST_F(VosCardConditionTest, HPAndShieldAnimationsStepPerFrame) {
    Card(2, u"Giant", kVosCardGuardian, 1000, 1).ShieldMax = 3;
    auto card = Make(2);
    card->TakeDamage(400, 2);
    std::vector<int32_t> shown;
    while (card->m_HPAnimActive && shown.size() < 200) {
        card->UpdateHPAnimation();
        shown.push_back(card->m_Damage);
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], 0);  // two frames of delay
    EXPECT_EQ(shown[1], 0);
    EXPECT_EQ(shown[2], 6);  // 400 / 80 + 1 a frame
    EXPECT_EQ(shown[3], 12);
    EXPECT_EQ(shown.back(), 400);
    EXPECT_EQ(shown.size(), 2u + 67u);
    EXPECT_FALSE(card->m_HPAnimHurt);

    VosHealCard(card.get(), 100, nullptr, nullptr, 0, false);
    card->UpdateHPAnimation();
    EXPECT_EQ(card->m_Damage, 400 - (1000 - 300) / 80 - 1);

    card->StartShieldBreak(5, 0);
    EXPECT_EQ(card->m_TargetBroken, 3);
    for (int i = 0; i < 5; ++i) card->UpdateShieldAnimation();
    EXPECT_EQ(card->m_BrokenShields, 3);
    EXPECT_FALSE(card->m_ShieldAnimActive);
    card->m_IsShieldsGone = true;
    card->RecoverShields(2, nullptr, 0, false);
    EXPECT_EQ(card->m_BrokenShields, 1);
    EXPECT_FALSE(card->m_IsShieldsGone);

    // A break while the last one runs adds to it.
    card->m_BrokenShields = 0;
    card->StartShieldBreak(1, 0);
    card->StartShieldBreak(1, 0);
    EXPECT_EQ(card->m_TargetBroken, 2);
}

// A blow past the last hit point runs the bar down to 0 and ends: the damage
// stops at the maximum, so the animation must not wait for the target beyond it.
TEST_F(VosCardConditionTest, AnOverkillingBlowEndsItsAnimationAtZeroHitPoints) {
    auto card = Make(1);  // 100 HP
    card->m_Damage = card->m_TargetDamage = 98;
    EXPECT_TRUE(card->TakeDamage(5, 0));
    int32_t frames = 0;
    while (card->m_HPAnimActive && frames < 100) {
        card->UpdateHPAnimation();
        ++frames;
    }
    EXPECT_FALSE(card->m_HPAnimActive);
    EXPECT_EQ(card->m_Damage, 100);
    EXPECT_EQ(card->GetHP(), 0);
    EXPECT_EQ(card->m_TargetDamage, 100);
}

TEST_F(VosCardConditionTest, WithdrawalReviveAndBattleReset) {
    m_User->m_BattleParam.m_BattleUseDeck = 2;
    auto card = Make(1);
    card->GetDeckEntry(2).m_FieldSet = 1;
    card->m_Corrections[kVosCorrReviveTurn] = 1.0f;
    card->SetCondition(0.0f, kVosCondPoison, 3);
    card->WithdrawFromField(nullptr, 0, true);
    EXPECT_EQ(card->m_ReviveCount, 3);  // ReviveTurn 2 + correction 1
    EXPECT_EQ(card->GetDeckEntry(2).m_FieldSet, -1);
    EXPECT_TRUE(card->m_IsWithdrawn);
    EXPECT_EQ(card->m_Damage, 100);
    EXPECT_FALSE(card->IsConditionActive(kVosCondPoison));
    EXPECT_TRUE(card->ReviveGuardian(nullptr));
    EXPECT_FALSE(card->m_IsWithdrawn);
    EXPECT_EQ(card->m_Damage, 0);
    EXPECT_EQ(card->m_ReviveCount, 0);

    card->SetCondition(0.0f, kVosCondPreventRevive, -1);
    card->WithdrawFromField(nullptr, 0, false);
    EXPECT_EQ(card->m_ReviveCount, -1);
    EXPECT_FALSE(card->ReviveGuardian(nullptr));
    EXPECT_TRUE(card->m_IsWithdrawn);

    card->m_Damage = 30;
    card->m_BrokenShields = 1;
    card->m_Corrections.fill(0.5f);
    card->ResetBattleState();
    EXPECT_FALSE(card->m_IsWithdrawn);
    EXPECT_FALSE(card->IsConditionActive(kVosCondPreventRevive));
    EXPECT_EQ(card->m_ReviveCount, -1);
    EXPECT_EQ(card->m_Corrections[kVosCorrReviveTurn], 0.0f);
    EXPECT_EQ(card->m_Damage, 30);  // left for RestoreAll
    EXPECT_EQ(card->m_BrokenShields, 1);
}

TEST_F(VosCardConditionTest, ExperienceGaugeRaisesOneLevelPerStep) {
    m_User->AddCommonPartyMember(u"Knight");
    auto card = Make(1, 1);
    card->m_EXP = 100;
    card->StartExpGain(1500, 2000);  // level 1 needs 400, level 2 800
    int32_t value = 0, max = 0;
    // One long step covers the whole gain, yet only one level is taken.
    EXPECT_TRUE(card->StepExpGain(1'000'000, &value, &max));
    EXPECT_EQ(card->m_LV, 2);
    EXPECT_EQ(card->m_EXP, 0);
    EXPECT_EQ(card->m_ExpTarget, 1200);
    EXPECT_EQ(max, 800);
    EXPECT_TRUE(card->StepExpGain(2'000'000, &value, &max));
    EXPECT_EQ(card->m_LV, 3);
    EXPECT_EQ(card->m_EXP, 400);  // time ran out: the rest is kept
    EXPECT_FALSE(card->m_ExpAnimActive);
    EXPECT_EQ(m_User->FindCommonPartyParam(u"Knight")->m_LV, 3);
    EXPECT_EQ(m_User->FindCommonPartyParam(u"Knight")->m_EXP, 400);

    card->StartExpGain(2000, 2000);  // level 3 needs 1200
    EXPECT_TRUE(card->FinishExpGain(&value, &max));
    EXPECT_EQ(card->m_LV, 4);
    EXPECT_EQ(card->m_EXP, 1200);
    EXPECT_FALSE(card->FinishExpGain(&value, &max));

    card->m_LV = kVosMaxLevel;
    card->StartExpGain(100, 2000);  // never armed at the top
    EXPECT_FALSE(card->m_ExpAnimActive);

    // Reaching the top mid-gauge raises the level once; the steps after it
    // change no level and say so.
    card->m_LV = kVosMaxLevel - 1;
    card->m_EXP = 0;
    card->StartExpGain(3 * (kVosMaxLevel - 1) * 400, 2000);  // level 98 needs 39200
    EXPECT_TRUE(card->StepExpGain(1'000'000, &value, &max));
    EXPECT_EQ(card->m_LV, kVosMaxLevel);
    EXPECT_TRUE(card->m_ExpAnimActive);
    EXPECT_FALSE(card->StepExpGain(100'000, &value, &max));
    EXPECT_FALSE(card->StepExpGain(100'000, &value, &max));
    EXPECT_EQ(card->m_LV, kVosMaxLevel);
    EXPECT_EQ(max, 0);
    EXPECT_FALSE(card->FinishExpGain(&value, &max));
    EXPECT_FALSE(card->m_ExpAnimActive);
}

}  // namespace
