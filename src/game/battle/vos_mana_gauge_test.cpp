/*
 * Checks how the mana gauge divides its slots into paid upkeep, free mana and unpaid upkeep, and
 * how the guardian deck panel marks, finds and revives its cards. The gauge tests set the count
 * fields by hand or fill them from a deck, then read the counts back; the row test goes on to the
 * slot icons and a fake draw service. The panel tests need full decks and InitBattle first, since
 * they take the panel, its slots and the slots' cards from the battle.
 */
#include "game/battle/vos_mana_gauge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/anim2d_test_fixture.h"
#include "core/image_set_pool.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_guardian_deck_panel.h"

namespace {

class VosManaGaugeTest : public VosBattleTestBase {
protected:
    VosTaskManaGauge& Fresh() {
        auto* gauge = new VosTaskManaGauge(m_World.root, u"vos_mana_gauge", 9);
        return *gauge;
    }
};

// CalcManaCost takes the new mana total, not a difference: a negative one is a shortfall in the
// upkeep, and a positive one pays damaged slots before it becomes free mana. The 7 expected back
// from the first call is the room beside the upkeep, 10 - 3.
TEST_F(VosManaGaugeTest, CalcManaCostPaysDamageBackFirst) {
    VosTaskManaGauge& gauge = Fresh();
    gauge.m_MaxMana = 10;
    gauge.m_UsableCount = 3;
    // A deficit larger than the upkeep damages all of it.
    EXPECT_EQ(gauge.CalcManaCost(-5), 7);
    EXPECT_EQ(gauge.m_DamagedCount, 3);
    EXPECT_EQ(gauge.m_UsingCount, 0);
    EXPECT_EQ(gauge.m_CurrentMana, 0);
    // A raise of 3 with 2 damaged pays them back and frees 1.
    gauge.m_DamagedCount = 2;
    gauge.CalcManaCost(gauge.m_CurrentMana + 3);
    EXPECT_EQ(gauge.m_DamagedCount, 0);
    EXPECT_EQ(gauge.m_CurrentMana, 1);
    EXPECT_EQ(gauge.m_UsingCount, 3);
    // The free mana never passes the room left by the upkeep.
    gauge.CalcManaCost(50);
    EXPECT_EQ(gauge.m_CurrentMana, 7);
}

TEST_F(VosManaGaugeTest, SetupFromDeckCountsTheFieldUpkeepWithCostBias) {
    MakeTwoCardSet();
    m_PlayerGuardian->GetDeckEntry(0).m_FieldSet = 1;
    VosTaskManaGauge& gauge = Fresh();
    gauge.SetupFromDeck(0, true);
    EXPECT_EQ(gauge.m_MaxMana, 10);
    EXPECT_EQ(gauge.m_UsingCount, 3);
    // The recovery is 5: the upkeep of 3 is paid from it, and 5 - 3 = 2 is left as free mana.
    EXPECT_EQ(gauge.m_CurrentMana, 2);
    // Cost 4 with a bias of 1.7 costs 3; a cost of 1 ignores its bias.
    m_Tables->m_Card.GetRecord(kGuardianCard)->Cost = 4;
    // 4 - 1.7 is 2.3, and the 3 expected shows that the fraction does not bring the cost down to
    // 2.
    m_PlayerGuardian->m_Corrections[kVosCorrCostReduction] = 1.7f;
    gauge.SetupFromDeck(0, true);
    EXPECT_EQ(gauge.m_UsableCount, 3);
    m_Tables->m_Card.GetRecord(kGuardianCard)->Cost = 1;
    gauge.SetupFromDeck(0, true);
    // The bias of 1.7 is still set and would take a cost of 1 below zero, yet the upkeep stays 1.
    EXPECT_EQ(gauge.m_UsableCount, 1);
    // Upkeep 7 against a recovery of 5.
    m_Tables->m_Card.GetRecord(kGuardianCard)->Cost = 7;
    m_PlayerGuardian->m_Corrections[kVosCorrCostReduction] = 0.0f;
    gauge.SetupFromDeck(0, true);
    EXPECT_EQ(gauge.m_UsingCount, 5);
    EXPECT_EQ(gauge.m_DamagedCount, 2);
    EXPECT_EQ(gauge.m_CurrentMana, 0);
    // An empty deck zeroes every count.
    gauge.SetupFromDeck(5, true);
    // The gauge still holds the counts of the setup before, so the zeros show that an empty deck
    // overwrites them.
    EXPECT_EQ(gauge.m_MaxMana, 0);
    EXPECT_EQ(gauge.m_UsingCount + gauge.m_UsableCount + gauge.m_CurrentMana + gauge.m_DamagedCount, 0);
}

TEST_F(VosManaGaugeTest, APendingChangeWaitsItsDelayAtTheBattleSpeed) {
    VosTaskManaGauge& gauge = Fresh();
    gauge.m_MaxMana = 10;
    m_Config.m_Battle_GameSpeed = 2;
    gauge.SetPendingChange(50, 4, true);
    int32_t steps = 0;
    // The limit of 100 ends the loop if the change never lands, so the step count below fails
    // instead of the test hanging.
    while (gauge.m_CurrentMana == 0 && steps < 100) {
        gauge.Update(0, 0);
        ++steps;
    }
    // At speed 2 a delay of 50 takes 50 / 2 = 25 updates to run out, and the next one lands the
    // change.
    EXPECT_EQ(steps, 26);
    EXPECT_EQ(gauge.m_CurrentMana, 4);
    EXPECT_EQ(gauge.m_PendingAmount, 0);
    // Two changes staged before either lands both count.
    gauge.SetPendingChange(10, 2, false);
    gauge.SetPendingChange(20, 1, false);
    EXPECT_EQ(gauge.m_PendingAmount, 3);
    // The amounts add up, 2 + 1 = 3, but the delays do not: it is 20, not 30.
    EXPECT_EQ(gauge.m_PendingDelay, 20);
    // A delay of 20 at speed 2 lands on update 20 / 2 + 1 = 11, so 12 are enough. Staged with
    // false, the 3 is taken off the 4 held, which leaves 1.
    for (int32_t i = 0; i < 12; ++i) gauge.Update(0, 0);
    EXPECT_EQ(gauge.m_CurrentMana, 1);
}

// The row's icons by slot, and the icons drawn one icon width apart from the
// gauge's world position.
TEST_F(VosManaGaugeTest, TheRowShowsPaidFreeUnpaidThenDisabledSlots) {
    struct Case {
        int32_t maximum, using_, current, damaged;
        std::string row;  // u using, f free, d damaged, - disabled
    };
    const Case cases[] = {
        {10, 3, 2, 0, "uuuff-----"},  // maximum 10, recovery 5, upkeep 3
        {10, 5, 0, 2, "uuuuudd---"},  // upkeep 7, recovery 5
        {4, 3, 2, 1, "uuuf"},         // what does not fit is not shown
        {3, 0, 0, 0, "---"},         {0, 2, 2, 2, ""},
    };
    for (const Case& c : cases) {
        VosTaskManaGauge& gauge = Fresh();
        gauge.m_MaxMana = c.maximum;
        gauge.m_UsingCount = c.using_;
        gauge.m_CurrentMana = c.current;
        gauge.m_DamagedCount = c.damaged;
        std::string row;
        // Slots fill in the order paid, free, damaged, and reading stops at the maximum. Counts of
        // 3 + 2 + 1 = 6 in a maximum of 4 therefore show three paid slots and one free one.
        for (int32_t slot = 0; slot < c.maximum; ++slot) {
            const GxWString icon = gauge.GetSlotIcon(slot);
            row += icon == u"icon_mana_using"    ? 'u'
                   : icon == u"icon_mana_usable" ? 'f'
                   : icon == u"icon_mana_damage" ? 'd'
                                                 : '-';
        }
        EXPECT_EQ(row, c.row) << "maximum " << c.maximum;
        EXPECT_EQ(gauge.GetSlotIcon(-1), nullptr);
        EXPECT_EQ(gauge.GetSlotIcon(c.maximum), nullptr);
    }

    GxFakeAnim2DScope anim;
    VosTaskManaGauge& gauge = Fresh();
    gauge.m_Pos = GxVector3(840, 13, 0);
    gauge.m_MaxMana = 4;
    gauge.m_UsingCount = 1;
    gauge.m_CurrentMana = 1;
    gauge.m_DamagedCount = 1;
    // Without the icon index the gauge draws nothing.
    gauge.Draw(0, 0);
    EXPECT_TRUE(anim.service.patternDraws.empty());

    // These names carry a file ending that the slot icon names lack, so the draw also relies on
    // the icon index to match the two. The width of 24 gives the expected positions 840, 864, 888
    // and 912.
    auto& images = anim.service.AddImageSet(u"icons").images;
    for (const char16_t* name :
         {u"icon_mana_using.png", u"icon_mana_usable.png", u"icon_mana_damage.png", u"icon_mana_disable.png"})
        images.push_back({name, {{24, 24, 0, 0}}});
    GxNcCrammedImageSet* set = anim.service.CreateImageSet(u"icons", false);
    GxIconPoolBuildIndex(set);
    gauge.Draw(0, 0);
    std::vector<std::string> drawn;
    for (const auto& d : anim.service.patternDraws)
        drawn.push_back(GxWideToUtf8(d.image) + "@" + std::to_string(static_cast<int32_t>(d.matrix.m41)) +
                        "," + std::to_string(static_cast<int32_t>(d.matrix.m42)));
    EXPECT_EQ(drawn,
              (std::vector<std::string>{"icon_mana_using.png@840,13", "icon_mana_usable.png@864,13",
                                        "icon_mana_damage.png@888,13", "icon_mana_disable.png@912,13"}));
    // The index has to forget the set before the service releases it, or it would keep entries for
    // images that are gone.
    GxIconPoolForgetSet(set);
    anim.service.ReleaseImageSet(set);
}

class VosGuardianDeckPanelTest : public VosBattleTestBase {};

TEST_F(VosGuardianDeckPanelTest, MarksFollowTheFieldTheReviveChoiceAndTheTutorial) {
    MakeFullDecks();
    m_Battle->InitBattle();
    VosTaskUIGuardianDeckPanelFx& panel = *m_Battle->m_GuardianDeckPanel[0];
    for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel.GetSlot(i)->m_IsCovered, i < 3);
        EXPECT_EQ(panel.GetSlot(i)->m_IsClickable, i >= 3);
    }
    EXPECT_EQ(panel.GetSlot(6), nullptr);
    EXPECT_EQ(VosTaskUIGuardianDeckPanelFx::GetSlotPos(4, 1), GxVector3(106, 16, 0));
    EXPECT_EQ(VosTaskUIGuardianDeckPanelFx::GetSlotPos(1, 1), GxVector3(119, 71, 0));

    // A guardian waiting to revive blinks while a revive is chosen; one at 0 does not.
    VosCardParam* waiting = panel.GetSlot(4)->GetCard();
    waiting->m_ReviveCount = 2;
    panel.GetSlot(5)->GetCard()->m_ReviveCount = 0;
    panel.m_IsReviveSelect = true;
    panel.RefreshSlotMarks();
    EXPECT_TRUE(panel.GetSlot(4)->m_IsBlink);
    EXPECT_TRUE(panel.GetSlot(4)->m_IsClickable);
    EXPECT_FALSE(panel.GetSlot(5)->m_IsClickable);
    EXPECT_TRUE(panel.GetSlot(0)->m_IsCovered);

    // The tutorial without bit 13 lets nothing be chosen; with 13 and 4 only slot 5.
    m_Battle->m_IsTutorial = true;
    panel.m_IsReviveSelect = false;
    panel.RefreshSlotMarks();
    // Slot 4 was clickable before this refresh, so the check shows the mark being taken back and
    // not merely left unset.
    for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) EXPECT_FALSE(panel.GetSlot(i)->m_IsClickable);
    m_Battle->m_TutorialMask.Set(13, true);
    m_Battle->m_TutorialMask.Set(4, true);
    panel.RefreshSlotMarks();
    // Slot 5 opens although its card's revive count is 0, as no revive is being chosen now.
    for (int32_t i = 0; i < kVosGuardianDeckSlots; ++i) EXPECT_EQ(panel.GetSlot(i)->m_IsClickable, i == 5);
    EXPECT_TRUE(m_Battle->m_TutorialMask.Test(13));
    VosBitMask64 words;
    words.m_Words[1] = 0x100;
    // Bit 40 lies in the second 32-bit word: 40 - 32 = 8, and 0x100 is bit 8 of it.
    EXPECT_TRUE(words.Test(40));
    EXPECT_FALSE(words.Test(64));
}

TEST_F(VosGuardianDeckPanelTest, DeadGuardiansAndFreeFieldSlotsAreFound) {
    MakeFullDecks();
    m_Battle->InitBattle();
    VosTaskUIGuardianDeckPanelFx& panel = *m_Battle->m_GuardianDeckPanel[1];
    EXPECT_EQ(panel.FindDeadGuardianSlot(), nullptr);
    VosCardParam* fallen = panel.GetSlot(4)->GetCard();
    fallen->m_Damage = fallen->CalcMaxHP();
    EXPECT_EQ(panel.FindDeadGuardianSlot(), panel.GetSlot(4));
    // The guardian is still dead, but one that may not be revived is passed over by the search.
    fallen->SetCondition(0.0f, kVosCondPreventRevive, -1);
    EXPECT_EQ(panel.FindDeadGuardianSlot(), nullptr);

    std::vector<int32_t> free;
    m_Battle->m_CurrentSide = 1;
    BattleCard(2, 1)->m_pCardParam = nullptr;
    panel.GetEnableSummonField(&free, 0);
    EXPECT_EQ(free, (std::vector<int32_t>{1}));
    // Emptied so that the 1 found before can not be taken for an answer to the next call.
    free.clear();
    panel.GetEnableSummonField(&free, 6);  // outside 0-5
    EXPECT_TRUE(free.empty());
}

TEST_F(VosGuardianDeckPanelTest, AReviveSkillRevivesTheSlotsGuardianAndClearsTheChoice) {
    MakeFullDecks();
    m_Battle->InitBattle();
    VosTaskUIMiniCardBase* slot = m_Battle->m_GuardianDeckPanel[0]->GetSlot(4);
    VosCardParam* card = slot->GetCard();
    card->m_Damage = card->CalcMaxHP();
    card->m_IsWithdrawn = true;
    card->m_Corrections[kVosCorrAttackAdd2] = 0.4f;
    m_Battle->m_SelectedDeckSlot = 4;
    Skill(30, u"Rise").SkillEffect = 51;
    VosSkillParam rise;
    rise.m_SkillID = 30;
    VosExecReviveSkill(slot, &rise, m_Battle);
    EXPECT_FALSE(card->m_IsWithdrawn);
    EXPECT_EQ(card->m_Damage, 0);
    // The correction is kept and raised by 0.1 rather than reset; the float comparison allows for
    // rounding.
    EXPECT_FLOAT_EQ(card->m_Corrections[kVosCorrAttackAdd2], 0.5f);
    EXPECT_EQ(m_Battle->m_SelectedDeckSlot, -1);
}

}  // namespace
