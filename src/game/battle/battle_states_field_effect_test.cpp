#include "game/battle/battle_states_field_effect.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/battle/battle_states_test_fixture.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/core/vos_tables.h"

namespace {

// The real field effect on the full board: the player's guardian 1 uses its
// first skill, the enemy's guardian 1 is the target.
class BattleStatesFieldEffectTest : public VosBattleStatesTestBase {
protected:
    BattleStatesFieldEffectTest() : VosBattleStatesTestBase(true, false) {
        Select(0, BattleCard(1, 0));
        Select(1, BattleCard(1, 1));
        m_Battle->m_SelectedSkillIndex = 0;
    }
    DBVosSkillRow& Strike() { return *m_Tables->m_Skill.GetRecord(kAttackSkill); }
    // Enters the state and steps until it is left; the steps it took.
    int32_t Run(int32_t limit = 1000) {
        m_Staging.Take();
        m_Battle->GetStateMachine()->ChangeState(u"StateEntireEffectField");
        int32_t steps = 0;
        for (; steps < limit && Current() == u"StateEntireEffectField"; ++steps) Step();
        return steps;
    }
    int32_t Damage(int32_t position, int32_t side) const {
        return BattleCard(position, side)->m_pCardParam->m_Damage;
    }
};

TEST_F(BattleStatesFieldEffectTest, TheHelpTipsSlideOutAsTheEffectStarts) {
    GxTaskUIBase* tip = ShowHelpTip();
    m_Battle->GetStateMachine()->ChangeState(u"StateEntireEffectField");
    EXPECT_EQ(SettledX(tip), -500.0f);
}

// Every own guardian qualifies (Target 5): range 2 spares the skill's owner, range 3 takes it too.
TEST_F(BattleStatesFieldEffectTest, AllCardsSkipTheOwnerOnlyWithRange2) {
    Strike().Target = 5;
    for (int32_t range : {2, 3}) {
        SCOPED_TRACE(range);
        for (int32_t p = 1; p <= 3; ++p) BattleCard(p, 0)->m_pCardParam->m_Damage = 0;
        Strike().TargetRange = range;
        Select(0, BattleCard(1, 0));
        EXPECT_LT(Run(), 1000);
        EXPECT_NE(Current(), u"StateEntireEffectField");
        EXPECT_EQ(Damage(1, 0) > 0, range == 3);
        EXPECT_GT(Damage(2, 0), 0);
        EXPECT_GT(Damage(3, 0), 0);
        EXPECT_EQ(Damage(1, 1), 0);  // the other side is no target
    }
}

// A field attack: every blow starts after the effect's length, and the camera shakes from then.
TEST_F(BattleStatesFieldEffectTest, AFieldAttackDelaysEveryBlowAndShakesTheCameraFromItsEnd) {
    Strike().Target = 1;
    Strike().TargetRange = 3;
    Strike().ShowEffect = u"EFE_FIELDATK_FIRE";
    m_Staging.m_Lengths[u"EFE_FIELDATK_FIRE"] = 40;
    Run();
    const auto calls = m_Staging.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "FieldAttack EFE_FIELDATK_FIRE"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Shake 300 delay=40"), 1);
    int32_t popups = 0;
    for (const std::string& call : calls) {
        if (call.rfind("Damage ", 0) != 0) continue;
        ++popups;
        EXPECT_GE(std::stoi(call.substr(call.find("delay=") + 6)), 40) << call;
    }
    EXPECT_EQ(popups, 3);
    for (int32_t p = 1; p <= 3; ++p) EXPECT_GT(Damage(p, 1), 0);
}

// The partner in slot 2 strikes in a second pass only while it is alive and has a skill.
TEST_F(BattleStatesFieldEffectTest, TheSecondPassNeedsALivingPartnerWithASkill) {
    Strike().Target = 1;
    Strike().TargetRange = 0;
    Run();
    const int32_t one = Damage(1, 1);
    ASSERT_GT(one, 0);
    struct Case {
        bool down;
        bool blows2;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.down);
        BattleCard(1, 1)->m_pCardParam->m_Damage = 0;
        VosCardParam& partner = *BattleCard(2, 0)->m_pCardParam;
        partner.m_Damage = c.down ? partner.CalcMaxHP() : 0;
        Select(0, BattleCard(1, 0));
        Select(2, BattleCard(2, 0));
        Run();
        EXPECT_EQ(Damage(1, 1) > one, c.blows2) << Damage(1, 1);
    }
}

TEST_F(BattleStatesFieldEffectTest, ADiscardAboveTheHandSizeTakesTheWholeHandOnly) {
    HandCard(kVosCardSpell, 1);
    HandCard(kVosCardTrap, 1);
    const size_t hand = m_Battle->m_HandCards[1].size();
    const size_t trash = m_Battle->m_TrashCards[1].size();
    ASSERT_GE(hand, 2u);
    Strike().SkillGroup = 5;
    Strike().TargetRange = 4;
    Strike().EffectPower = static_cast<int32_t>(hand) + 3;
    Run();
    EXPECT_TRUE(m_Battle->m_HandCards[1].empty());
    EXPECT_EQ(m_Battle->m_TrashCards[1].size(), trash + hand);
    EXPECT_EQ(m_Staging.TakeStarting("Effect EFE_INVALID_SPELL").size(), hand);
}

// The kinds that land elsewhere than on the target: self (range 1) on the skill's user, mana
// (range 5) on both sides' gauges, revive (group 17) on the fallen guardian chosen on the own deck panel.
TEST_F(BattleStatesFieldEffectTest, SelfManaAndReviveKindsLandOnTheUserTheGaugesAndTheFallen) {
    VosTaskManaGauge& own = Gauge(0);
    VosTaskManaGauge& other = Gauge(1);
    VosTaskUIMiniCardBase* slot = m_Battle->m_GuardianDeckPanel[0]->GetSlot(4);
    ASSERT_NE(slot, nullptr);
    VosCardParam& fallen = *slot->GetCard();
    struct Case {
        const char* kind;
        int32_t range;
        int32_t group;
        int32_t effect;
        std::function<void()> arrange;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"self", 1, 13, 30,
         [&] {
             Strike().HPMaxRate = 50;
             BattleCard(1, 0)->m_pCardParam->m_Damage = 60;
         },
         [&] {
             EXPECT_EQ(Damage(1, 0), 60 - BattleCard(1, 0)->m_pCardParam->CalcMaxHP() / 2);
             EXPECT_EQ(Damage(1, 1), 0);  // the selected target is untouched
         }},
        {"mana", 5, 0, 11,
         [&] {
             Strike().EffectPower = 2;
             GiveMana(0, 3);
             GiveMana(1, 5);
         },
         [&] {
             for (int32_t i = 0; i < 1000 && (own.m_PendingAmount > 0 || other.m_PendingAmount > 0); ++i) {
                 own.Update(0, 0);
                 other.Update(0, 0);
             }
             EXPECT_EQ(own.m_CurrentMana, 5);
             EXPECT_EQ(other.m_CurrentMana, 3);
         }},
        {"revive", 0, 17, 25,
         [&] {
             fallen.m_Damage = fallen.CalcMaxHP();
             fallen.m_IsWithdrawn = true;
             m_Battle->m_SelectedDeckSlot = 4;
         },
         [&] {
             EXPECT_EQ(fallen.m_Damage, 0);
             EXPECT_FALSE(fallen.m_IsWithdrawn);
             EXPECT_EQ(m_Battle->m_SelectedDeckSlot, -1);
             EXPECT_EQ(Damage(1, 1), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BattleCard(1, 1)->m_pCardParam->m_Damage = 0;
        Strike().TargetRange = c.range;
        Strike().SkillGroup = c.group;
        Strike().SkillEffect = c.effect;
        c.arrange();
        Select(0, BattleCard(1, 0));
        Select(1, BattleCard(1, 1));
        EXPECT_LT(Run(), 1000);
        EXPECT_NE(Current(), u"StateEntireEffectField");
        c.check();
    }
}

// A self skill in the partner's pass lands on the partner, once on each card.
TEST_F(BattleStatesFieldEffectTest, ThePartnersSelfSkillLandsOnThePartner) {
    Strike().TargetRange = 1;
    Strike().SkillGroup = 13;
    Strike().SkillEffect = 30;
    Strike().HPMaxRate = 50;
    VosCardParam& first = *BattleCard(1, 0)->m_pCardParam;
    VosCardParam& partner = *BattleCard(2, 0)->m_pCardParam;
    ASSERT_EQ(first.CalcMaxHP(), 100);
    first.m_Damage = 60;
    partner.m_Damage = 60;
    Select(2, BattleCard(2, 0));
    EXPECT_LT(Run(), 1000);
    EXPECT_EQ(first.m_Damage, 10);
    EXPECT_EQ(partner.m_Damage, 10);
}

// A range no phase carries out ends the state instead of waiting for ever.
TEST_F(BattleStatesFieldEffectTest, AnUnknownTargetRangeEndsTheState) {
    Strike().TargetRange = 6;
    EXPECT_LE(Run(), 2);
    EXPECT_NE(Current(), u"StateEntireEffectField");
}

}  // namespace
