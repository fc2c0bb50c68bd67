/*
 * Checks the card actor's board positions, hit reaction, wake answers and motion state against
 * exact values. The tests call UpdateStep directly with chosen milliseconds, so the game speed
 * setting cannot multiply the steps. Staging calls are recorded as text and collected with Take,
 * which lets a test check both their order and their number.
 */
#include "game/battle/vos_task_battle_card.h"

#include <gtest/gtest.h>

#include "game/battle/vos_battle_test_fixture.h"

namespace {

class VosTaskBattleCardTest : public VosBattleTestBase {};

TEST_F(VosTaskBattleCardTest, BoardPositionsMirrorTheEnemysSide) {
    EXPECT_EQ(VosCalcFieldSlotPos(0, 0), GxVector3(0, 0, 145));
    EXPECT_EQ(VosCalcFieldSlotPos(0, 1), GxVector3(-65, 0, 125));
    // Player slot 3 stands at x 65, so the negative x shows that the mirror flips left and right
    // as well as depth.
    EXPECT_EQ(VosCalcFieldSlotPos(1, 3), GxVector3(-65, 0, -125));
    EXPECT_EQ(VosCalcSetTrapSlotPos(0, 0), GxVector3(-65, -0.1f, 145));
    EXPECT_EQ(VosCalcSetTrapSlotPos(1, 1), GxVector3(0, -0.1f, -70));
    EXPECT_EQ(VosCalcHandSlotPos(3, 0), GxVector3(94.5f, 21, 240));
    EXPECT_EQ(VosCalcHandSlotPos(0, 1), GxVector3(60, 33, -165));
    EXPECT_EQ(VosCalcDeckPileTopPos(0, 10), GxVector3(120, 3, 40));
    EXPECT_EQ(VosCalcDeckPileTopPos(1, 10), GxVector3(-120, 0, -40));
    EXPECT_EQ(VosCalcTrashPileTopPos(1, 5), GxVector3(-130, 2, -130));
    // The scene stands its cards there.
    EXPECT_EQ(BattleCard(0, 1)->GetPos(), GxVector3(0, 0, -145));
    // Trap slot 2 uses field slot 3, mirrored to (-65, 0, -125); the offset then adds -0.1 to y
    // and -20 to z.
    EXPECT_EQ(m_Battle->GetSetTrapCardTask(1, 2)->GetPos(), GxVector3(-65, -0.1f, -145));
}

TEST_F(VosTaskBattleCardTest, HitShakeAlternatesDiesDownAndEndsAfterItsLength) {
    VosTaskBattleCard* card = BattleCard(1, 0);
    card->StartHitReaction();
    // Zero milliseconds are enough, because the shake advances by steps and not by time.
    card->UpdateStep(0);
    EXPECT_EQ(card->GetVisual().m_ShakeOffsetPos.x, 18.0f);
    EXPECT_EQ(card->GetVisual().m_ShakeOffsetPos.y, 18.0f);
    card->UpdateStep(0);
    // n = 1: cos(2) e^-0.08 is negative; x takes sign -1, y sign -1.
    const float a = static_cast<float>(std::cos(2.0) * std::exp(-0.08));
    EXPECT_EQ(card->GetVisual().m_ShakeOffsetPos.x, std::trunc(-1.0f * a * 18.0f));
    EXPECT_EQ(card->GetVisual().m_ShakeOffsetPos.y, std::trunc(-1.0f * a * 18.0f));
    // Two steps are done already; these 88 bring the total to 90, and the last one, with n = 89,
    // ends the shake and clears the offset.
    for (int32_t n = 2; n < 90; ++n) card->UpdateStep(0);
    EXPECT_FALSE(card->m_IsShaking);
    EXPECT_EQ(card->GetVisual().m_ShakeOffsetPos, GxVector3());
}

TEST_F(VosTaskBattleCardTest, HitFlashEndsWithinItsPeriod) {
    VosTaskBattleCard* card = BattleCard(1, 0);
    card->StartHitReaction();
    card->UpdateStep(150);
    EXPECT_TRUE(card->m_IsFlashing);
    EXPECT_EQ(card->m_FlashTimeLeft, 50);
    // The time left reaches exactly 0, which already counts as over, and the count of 1 allows no
    // second flash.
    card->UpdateStep(50);
    EXPECT_FALSE(card->m_IsFlashing);
    EXPECT_EQ(card->m_FlashTimeLeft, 0);
}

TEST_F(VosTaskBattleCardTest, AnIdleCardLetsTheLoopSleepAndAnAnimatingOneDoesNot) {
    MakeTwoCardSet();
    m_Battle->InitBattle();
    VosTaskBattleCard* card = BattleCard(0, 0);
    EXPECT_EQ(card->GetNextWake(0), kGxTaskWakeOnInput);
    // The damage goes to the card's data, not to the actor, which must notice the running
    // animation through its card pointer.
    m_PlayerLeader->TakeDamage(10, 0);
    EXPECT_EQ(card->GetNextWake(0), kGxTaskWakeEveryFrame);
    for (int32_t i = 0; i < 20; ++i) card->UpdateStep(16);
    EXPECT_EQ(card->GetNextWake(0), kGxTaskWakeOnInput);
    card->StartHitReaction();
    EXPECT_EQ(card->GetNextWake(0), kGxTaskWakeEveryFrame);
}

TEST_F(VosTaskBattleCardTest, MotionsSetTheDisplayStateAndGoThroughTheStaging) {
    MakeFullDecks();
    m_Battle->InitBattle();
    VosTaskBattleCard* card = m_Battle->GetDeckCardTask(1, 29);
    // Throws away the calls recorded during setup, so the count below covers this test's motions
    // only.
    m_Staging.Take();
    card->StartHandMotion(1, 2);
    EXPECT_EQ(card->m_DisplayState, kVosDisplayHand);
    EXPECT_EQ(card->GetOrderZ(), -2.0f);
    card->StartSetTrapMotion(1, 0);
    EXPECT_EQ(card->m_DisplayState, kVosDisplaySetTrap);
    EXPECT_EQ(card->GetOrderZ(), 499.0f);
    card->StartTrashMotion(1, 3);
    EXPECT_EQ(card->m_DisplayState, kVosDisplayTrash);
    EXPECT_EQ(card->GetOrderZ(), 503.0f);
    card->StartShowCardMotion(1, true);
    EXPECT_TRUE(card->m_IsCloseUp);
    // Must undo the close-up just started: the flag drops and the order returns to the base of
    // 500.
    card->StartSetFieldMotion(m_Battle);
    EXPECT_FALSE(card->m_IsCloseUp);
    EXPECT_EQ(card->GetOrderZ(), 500.0f);
    const std::vector<std::string> calls = m_Staging.Take();
    ASSERT_EQ(calls.size(), 6u);  // hand, trap (with its sound), trash, show, set field
    EXPECT_EQ(calls[0], "Motion vos_deckcard_enemy[29] kind=0 side=1 slot=2");
    // Index 2, because the trap motion at index 1 is started before its sound is played.
    EXPECT_EQ(calls[2], "Sound sounds/battle/15_カードを引く_01.wav");

    // Reset empties the actor.
    card->Reset();
    EXPECT_EQ(card->m_pCardParam, nullptr);
    EXPECT_EQ(card->m_DisplayState, kVosDisplayDeck);
    EXPECT_FALSE(card->PreloadCardImage());
}

TEST_F(VosTaskBattleCardTest, MovingAGuardianSwapsSlotsAndFieldSlotsInTheBattleDeck) {
    MakeFullDecks();
    m_Battle->InitBattle();
    VosTaskBattleCard* left = BattleCard(1, 1);
    VosTaskBattleCard* right = BattleCard(3, 1);
    VosCardParam* a = left->m_pCardParam;
    VosCardParam* b = right->m_pCardParam;
    // Side 1 makes the move write to the enemy's deck entries, which is why those are read below.
    left->StartMoveGuardianMotion(1, right, m_Battle);
    EXPECT_EQ(left->m_SlotIndex, 2);
    EXPECT_EQ(right->m_SlotIndex, 0);
    // The actors' indices and the cards' field slots have to agree after the swap, so both are
    // checked.
    EXPECT_EQ(a->GetDeckEntry(kVosEnemyDeck).m_FieldSet, 2);
    EXPECT_EQ(b->GetDeckEntry(kVosEnemyDeck).m_FieldSet, 0);
}

}  // namespace
