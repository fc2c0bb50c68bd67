/*
 * Checks the rules of a two-sided card battle by setting up cards, running InitBattle, then
 * calling single rule methods and reading the battle's members back. Side 0 is the player and side
 * 1 the enemy; on the board, index 0 is the leader and indices 1 to 3 are guardians. Two things
 * are shared throughout a test: the seeded generator m_Crt, which makes shuffles repeatable, and
 * the staging log m_Staging, which records motions, effects and voices as text. Many tests empty
 * that log just before the call under test, so that what they read next comes from that call.
 * Cards, limits and flags are often written straight into the battle to reach a situation without
 * playing up to it.
 */
#include "game/battle/seq_vos_battle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "foundation/random.h"
#include "game/battle/battle_state_base.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "support/core/task_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// Adds two ways to fill a hand: DealToHand goes through the timed draw, while HandCardOf places a
// card of a wanted kind directly and leaves the draw counters alone.
class SeqVosBattleTest : public VosBattleTestBase {
protected:
    // Cards dealt from the player's deck into the hand at once.
    void DealToHand(int32_t side, int32_t count) {
        // Draws are spread over time, so scheduling them is not enough: the updates have to run as
        // well. Counted from a timer of zero, the draws land on steps 15 and 30, so two cards need
        // 2 * 15 + 1 = 31 calls; without the extra one the last card would still be in the deck.
        m_Battle->SetDrawCount(side, count);
        for (int32_t i = 0; i < count * kVosDrawInterval + 1; ++i) m_Battle->UpdateCardDraw();
    }
    // A deck card of the player of the given kind, not yet in the hand, put into the hand.
    VosTaskBattleCard* HandCardOf(int32_t type) {
        std::vector<VosTaskBattleCard*>& hand = m_Battle->m_HandCards[0];
        for (int32_t i = 0; i < kVosDeckCardTasks; ++i) {
            // The search runs over the player's deck tasks in shuffled order. Tasks beyond the
            // deck's size hold no card and are skipped before the type is read.
            VosTaskBattleCard* task = m_Battle->GetDeckCardTask(0, i);
            if (task->m_pCardParam == nullptr || task->m_pCardParam->GetCardType() != type) continue;
            // Cards already in the hand keep their deck task, so without this check a second
            // request for the same kind would return the same card twice.
            if (std::find(hand.begin(), hand.end(), task) != hand.end()) continue;
            // The slot is the hand size before the push, which makes it the index the card is
            // about to get. The motion must therefore start first.
            task->StartHandMotion(0, static_cast<int32_t>(hand.size()));
            hand.push_back(task);
            return task;
        }
        // A null result means the deck has no further card of that kind. Callers assert on it
        // before they use the hand.
        return nullptr;
    }
};

// A state that counts its steps.
class CountingState : public BattleStateBase {
public:
    explicit CountingState(SeqVosBattle* battle, int32_t* count) : BattleStateBase(battle), m_Count(count) {}
    void Execute() override { ++*m_Count; }

private:
    // Not owned. The counter has to outlive the state, and it may be null only where Execute is
    // never called.
    int32_t* m_Count;
};

// Covers the whole starting position at once, for both sides, with a single guardian on slot 1.
// Slots count from 0 and board indices from 1 for guardians, so that guardian stands at board
// index 2.
TEST_F(SeqVosBattleTest, InitBattleLaysOutTheBoardOfTheTwoCardSet) {
    MakeTwoCardSet(1, 3);
    // Left over from an imagined earlier duel: values other than zero are needed to show that
    // InitBattle resets the gauges.
    m_Battle->m_SpecialGauge = {70, 40};
    m_Battle->InitBattle();

    for (int32_t side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_EQ(BattleCard(0, side)->m_pCardParam, side == 0 ? m_PlayerLeader : m_EnemyLeader);
        EXPECT_EQ(BattleCard(2, side)->m_pCardParam, side == 0 ? m_PlayerGuardian : m_EnemyGuardian);
        EXPECT_EQ(BattleCard(2, side)->m_SlotIndex, 1);
        EXPECT_EQ(BattleCard(1, side)->m_pCardParam, nullptr);
        EXPECT_EQ(BattleCard(3, side)->m_pCardParam, nullptr);
        EXPECT_EQ(m_Battle->m_DeckCount[side], 3);
        EXPECT_TRUE(m_Battle->m_HandCards[side].empty());
        EXPECT_EQ(m_Battle->m_SpecialGauge[side], 0);
        // Deck tasks 0-2 hold the deck's cards and run; the rest stay paused.
        EXPECT_TRUE(m_Battle->GetDeckCardTask(side, 2)->IsRunning());
        EXPECT_NE(m_Battle->GetDeckCardTask(side, 2)->m_pCardParam, nullptr);
        EXPECT_TRUE(m_Battle->GetDeckCardTask(side, 3)->IsPaused());
        for (int32_t zone = 0; zone < 3; ++zone)
            EXPECT_TRUE(m_Battle->GetSetTrapCardTask(side, zone)->IsRunning());
        // A running trap-zone task stands for a free zone, which is why three running tasks go
        // with a zone row that is not full.
        EXPECT_FALSE(m_Battle->IsTrapZoneFull(side));
        // The guardian-deck panel shows the guardian at its position, covered on the field.
        const VosTaskUIMiniCardBase* slot = m_Battle->m_GuardianDeckPanel[side]->GetSlot(1);
        EXPECT_EQ(slot->GetCard(), side == 0 ? m_PlayerGuardian : m_EnemyGuardian);
        EXPECT_TRUE(slot->m_IsCovered);
        EXPECT_FALSE(slot->m_IsClickable);
        EXPECT_EQ(m_Battle->m_GuardianDeckPanel[side]->GetSlot(0)->GetCard(), nullptr);
        // Recovery 5, maximum 10, a guardian of cost 3 on the field.
        EXPECT_EQ(Gauge(side).m_MaxMana, 10);
        EXPECT_EQ(Gauge(side).m_UsingCount, 3);
        // The guardian's cost is taken out of the recovery first: 5 - 3 = 2 is free to spend, and
        // as 3 fits into 5 nothing is damaged.
        EXPECT_EQ(Gauge(side).m_CurrentMana, 2);
        EXPECT_EQ(Gauge(side).m_DamagedCount, 0);
    }
    EXPECT_EQ(m_PlayerGuardian->GetDeckEntry(0).m_FieldSet, 1);
    EXPECT_EQ(m_Battle->m_TurnCount, 1);
    EXPECT_EQ(m_Battle->m_CurrentSide, 0);
    EXPECT_TRUE(m_Battle->m_IsManualInput);
    // InitBattle lays out the board but enters no state; tests that need one add it and change to
    // it themselves.
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentState(), nullptr);
}

TEST_F(SeqVosBattleTest, InitBattleTakesOnlyAPlayerDeckIndexAndUsesDeck11ForATutorial) {
    MakeTwoCardSet();
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    GxTaskErrorLog errors;
    // Deck index 10 is out of range for a player deck. The battle logs one error, falls back to
    // deck 0 and still places that deck's leader.
    params.m_BattleUseDeck = 10;
    m_Battle->InitBattle();
    EXPECT_EQ(m_Battle->m_DeckIndex, 0);
    EXPECT_EQ(errors.Take().size(), 1u);
    EXPECT_EQ(BattleCard(0, 0)->m_pCardParam, m_PlayerLeader);

    params.m_BattleUseDeck = 3;
    // This battle kind makes the duel a tutorial, and the tutorial deck then wins over the valid
    // index 3 set just above.
    params.m_BattleKind = 3;
    m_Battle->InitBattle();
    EXPECT_TRUE(m_Battle->m_IsTutorial);
    EXPECT_EQ(m_Battle->m_TutorialKind, 0);
    EXPECT_EQ(m_Battle->m_DeckIndex, kVosEditDeck);
    // Indexing alone inserts the entry, and finding it there is what turns the tutorial kind from
    // 0 to 1 on the next InitBattle.
    params.m_BattleTutorials[u"Tutorial_Advance_DescHandCard"];
    m_Battle->InitBattle();
    EXPECT_EQ(m_Battle->m_TutorialKind, 1);
}

// Overfills the player's deck by one card. The surplus is left out with one logged error, and both
// sides end up with as many cards as there are deck tasks.
TEST_F(SeqVosBattleTest, FullDecksAreCappedAtTheDeckTasksAndPlaceEveryFieldGuardian) {
    MakeFullDecks();
    Pool().CreateCard_PlayerDeck(kSpellCard, 0, 1, false);  // a 31st card
    GxTaskErrorLog errors;
    m_Battle->InitBattle();
    EXPECT_EQ(m_Battle->m_DeckCount[0], kVosDeckCardTasks);
    EXPECT_EQ(m_Battle->m_DeckCount[1], kVosDeckCardTasks);
    EXPECT_EQ(errors.Take().size(), 1u);
    for (int32_t position = 1; position <= 3; ++position) {
        EXPECT_NE(BattleCard(position, 0)->m_pCardParam, nullptr);
        EXPECT_NE(BattleCard(position, 1)->m_pCardParam, nullptr);
        EXPECT_EQ(BattleCard(position, 1)->m_SlotIndex, position - 1);
    }
    for (int32_t g = 0; g < kVosGuardianDeckSlots; ++g) {
        EXPECT_NE(m_Battle->m_GuardianDeckPanel[0]->GetSlot(g)->GetCard(), nullptr);
    }
    // Three guardians of cost 3 cost 9 against a recovery of 5: 4 are damaged.
    EXPECT_EQ(Gauge(0).m_UsableCount, 9);
    EXPECT_EQ(Gauge(0).m_DamagedCount, 4);
    EXPECT_EQ(Gauge(0).m_UsingCount, 5);
    // All 5 recovered points go into the upkeep of 9, so 5 are in use, 4 are damaged and none is
    // left to spend.
    EXPECT_EQ(Gauge(0).m_CurrentMana, 0);
}

// Pins the exact order of the shuffle, not only that the cards move. A different number of draws,
// or a different exchange order, would change every replay of a seed.
TEST_F(SeqVosBattleTest, ShuffleIsTheRuntimesShuffleOverTheSeededGenerator) {
    MakeFullDecks();
    VosCardList pile;
    VosCardFilter spellsAndTraps;
    spellsAndTraps.m_KindMask = 12;
    // The query gives the cards in their order before shuffling, which the hand-made shuffle below
    // starts from.
    Pool().QueryDeckCards(pile, spellsAndTraps, 0);
    std::vector<VosCardParam*> unshuffled;
    for (const VosCardListElement& e : pile.m_Elements) unshuffled.push_back(e.m_pCard);
    ASSERT_EQ(unshuffled.size(), 30u);

    // Seeded right before InitBattle, because the player's shuffle has to consume the first values
    // after the seed to match the reference generator.
    m_Crt.Seed(99);
    m_Battle->InitBattle();
    // The same shuffle by hand: for k = 1..n-1 exchange k with rand() % (k + 1),
    // values at or above the largest multiple drawn again.
    GxSysCrtRandom reference(99);
    std::vector<VosCardParam*> expected = unshuffled;
    for (size_t k = 1; k < expected.size(); ++k) {
        // Redrawing removes the bias of a plain remainder. For span 3, 32768 % 3 = 2, so 32766 and
        // 32767 are drawn again; for span 2 the remainder is 0 and no value is rejected. A redraw
        // uses up a generator value, so the reference has to do it too.
        const int32_t span = static_cast<int32_t>(k) + 1;
        int32_t value = reference.Next();
        while (value >= 32768 - 32768 % span) value = reference.Next();
        std::swap(expected[k], expected[static_cast<size_t>(value % span)]);
    }
    std::vector<VosCardParam*> shuffled;
    for (const VosCardListElement& e : m_Battle->m_DeckList[0].m_Elements) shuffled.push_back(e.m_pCard);
    EXPECT_EQ(shuffled, expected);
    EXPECT_NE(shuffled, unshuffled);
    // Deck task i holds deck element i.
    EXPECT_EQ(m_Battle->GetDeckCardTask(0, 29)->m_pCardParam, shuffled[29]);
}

// The scheduled count is the smallest of the cards asked for, the room up to four and the cards in
// the deck, but not below zero. Hand 3, deck 10, asked 3 gives 4 - 3 = 1; hand 5 would give -1 and
// ends at 0.
TEST_F(SeqVosBattleTest, DrawCountKeepsTheHandAtFourAndNeverGoesNegative) {
    MakeTwoCardSet(1, 10);
    m_Battle->InitBattle();
    struct Case {
        int32_t hand, deck, asked, scheduled;
    };
    const Case cases[] = {{0, 10, 3, 3}, {3, 10, 3, 1}, {0, 2, 4, 2}, {4, 10, 2, 0},
                          {5, 10, 2, 0}, {1, 0, 2, 0},  {2, 10, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hand " << c.hand << " deck " << c.deck << " asked " << c.asked);
        // Only the size of the hand matters here, so the same task fills every place.
        m_Battle->m_HandCards[0].assign(static_cast<size_t>(c.hand), BattleCard(1, 0));
        m_Battle->m_DeckCount[0] = c.deck;
        m_Battle->SetDrawCount(0, c.asked);
        // Each call replaces the pending count instead of adding to it: the second case expects 1
        // although the first left 3 pending.
        EXPECT_EQ(m_Battle->m_PendingDraw[0], c.scheduled);
        EXPECT_EQ(m_Battle->m_DrawInterval[0], kVosDrawInterval);
    }
    m_Battle->m_HandCards[0].assign(5, BattleCard(1, 0));
    m_Battle->m_TrashCards[0].assign(3, BattleCard(1, 0));
    // Returns from the trash obey the same limit. With five cards in hand the room is negative,
    // and the pending count must stay at 0.
    m_Battle->SetTrashReturnCount(0, 2, 3);
    EXPECT_EQ(m_Battle->m_PendingTrashReturn[0], 0);
}

// Draws and trash returns are scheduled together but must not mix: the returns wait until the last
// draw is done.
TEST_F(SeqVosBattleTest, DrawsComeEvery15StepsAndTheReturnsAfterThem) {
    MakeTwoCardSet(1, 4);
    m_Battle->InitBattle();
    DealToHand(0, 2);
    ASSERT_EQ(m_Battle->m_HandCards[0].size(), 2u);
    m_Battle->DiscardHandCard(0, m_Battle->m_HandCards[0][0], true);
    // Index 0 again, because the first discard closes the gap and moves the second card to the
    // front.
    m_Battle->DiscardHandCard(0, m_Battle->m_HandCards[0][0], true);
    ASSERT_TRUE(m_Battle->m_HandCards[0].empty());
    ASSERT_EQ(m_Battle->m_TrashCards[0].size(), 2u);
    EXPECT_EQ(m_Battle->m_DeckCount[0], 2);

    // Dealing the first two cards has moved the timer on. It is set back so that the steps below
    // count from a known start.
    m_Battle->m_DrawTimer[0] = 0;
    m_Battle->SetDrawCount(0, 2);
    m_Battle->SetTrashReturnCount(0, 0, 2);
    ASSERT_EQ(m_Battle->m_PendingTrashReturn[0], 2);
    std::vector<int32_t> drawSteps;
    std::vector<int32_t> returnSteps;
    for (int32_t step = 0; step < 60; ++step) {
        const size_t trash = m_Battle->m_TrashCards[0].size();
        const int32_t deck = m_Battle->m_DeckCount[0];
        m_Battle->UpdateCardDraw();
        // A step counts as a draw when the deck changes size and as a return when the trash does,
        // so both are timed without looking into the timer.
        if (m_Battle->m_DeckCount[0] != deck) drawSteps.push_back(step);
        if (m_Battle->m_TrashCards[0].size() != trash) returnSteps.push_back(step);
    }
    EXPECT_EQ(drawSteps, (std::vector<int32_t>{15, 30}));
    // The first return comes one full interval after the last draw, 30 + 15 = 45; the second
    // follows on the very next step.
    EXPECT_EQ(returnSteps, (std::vector<int32_t>{45, 46}));
    EXPECT_EQ(m_Battle->m_HandCards[0].size(), 4u);
    EXPECT_EQ(m_Battle->m_DeckCount[0], 0);
    EXPECT_EQ(m_Battle->m_PendingDraw[0], 0);
    for (const VosTaskBattleCard* task : m_Battle->m_HandCards[0])
        EXPECT_EQ(task->m_DisplayState, kVosDisplayHand);
    // An empty deck schedules nothing.
    m_Battle->m_HandCards[0].clear();
    // The hand was just emptied, so there is room for four and the zero can only come from the
    // deck.
    m_Battle->SetDrawCount(0, 2);
    EXPECT_EQ(m_Battle->m_PendingDraw[0], 0);
}

// The kind argument narrows the choice: 0 takes a spell and 1 a trap. Kind 2 is checked through
// the generator instead, as the same seed must give the same card.
TEST_F(SeqVosBattleTest, TrashPickFollowsTheKindAndTheSeededShuffle) {
    MakeFullDecks();
    m_Battle->InitBattle();
    for (int32_t type : {kVosCardSpell, kVosCardTrap, kVosCardSpell, kVosCardTrap})
        ASSERT_NE(HandCardOf(type), nullptr);
    // A copy, because DiscardHandCard removes cards from the hand that the loop would otherwise be
    // walking over.
    std::vector<VosTaskBattleCard*> hand = m_Battle->m_HandCards[0];
    for (VosTaskBattleCard* task : hand) m_Battle->DiscardHandCard(0, task, true);
    ASSERT_EQ(m_Battle->m_TrashCards[0].size(), 4u);
    // The flag moves on with each discard, so after four of them just the newest card carries it.
    EXPECT_TRUE(m_Battle->m_TrashCards[0].back()->m_IsTrashTop);
    EXPECT_FALSE(m_Battle->m_TrashCards[0].front()->m_IsTrashTop);

    for (int32_t kind : {0, 1}) {
        const VosTaskBattleCard* picked = m_Battle->PickTrashCard(0, kind);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->m_pCardParam->GetCardType(), kind == 0 ? kVosCardSpell : kVosCardTrap);
    }
    m_Crt.Seed(5);
    const VosTaskBattleCard* first = m_Battle->PickTrashCard(0, 2);
    // Seeding again rewinds the generator. Without it the second pick would draw from later values
    // and could differ.
    m_Crt.Seed(5);
    EXPECT_EQ(m_Battle->PickTrashCard(0, 2), first);

    // A trash of spells only has nothing for a trap return.
    std::vector<VosTaskBattleCard*>& trash = m_Battle->m_TrashCards[0];
    trash.erase(std::remove_if(trash.begin(), trash.end(),
                               [](const VosTaskBattleCard* t) {
                                   return t->m_pCardParam->GetCardType() == kVosCardTrap;
                               }),
                trash.end());
    m_Battle->m_HandCards[0].clear();
    // Two are asked for and the empty hand has room, yet nothing is scheduled, since the count is
    // limited by cards of the wanted kind.
    m_Battle->SetTrashReturnCount(0, 1, 2);
    EXPECT_EQ(m_Battle->m_PendingTrashReturn[0], 0);
}

TEST_F(SeqVosBattleTest, DiscardClosesUpTheHandAndFreesATrapZone) {
    MakeFullDecks();
    m_Battle->InitBattle();
    for (int32_t type : {kVosCardSpell, kVosCardSpell, kVosCardTrap}) ASSERT_NE(HandCardOf(type), nullptr);
    // The copy keeps the three tasks at their old indices, so that hand[1] and hand[2] still name
    // the same cards after the discard.
    std::vector<VosTaskBattleCard*> hand = m_Battle->m_HandCards[0];
    // Dealing the hand has logged motions of its own; they are dropped so that the three counted
    // below belong to the discard.
    m_Staging.Take();
    m_Battle->DiscardHandCard(0, hand[1], true);
    EXPECT_EQ(m_Battle->m_HandCards[0], (std::vector<VosTaskBattleCard*>{hand[0], hand[2]}));
    EXPECT_EQ(hand[1]->m_DisplayState, kVosDisplayTrash);
    // The hand moves up: card 2 now takes slot 1.
    const Calls motions = m_Staging.TakeStarting("Motion");
    ASSERT_EQ(motions.size(), 3u);
    EXPECT_NE(motions[2].find("kind=0 side=0 slot=1"), std::string::npos) << motions[2];

    // A set trap discarded frees its zone.
    VosTaskBattleCard* trap = hand[2];
    // Pausing the zone tasks marks all three zones as taken, which CheckSetTrap answers with 0
    // even though the mana suffices.
    for (int32_t zone = 0; zone < 3; ++zone) m_Battle->GetSetTrapCardTask(0, zone)->Pause();
    trap->StartSetTrapMotion(0, 2);
    // The slot index ties the trap to zone 2. The discard uses that zone and then puts the index
    // back to -1.
    trap->m_SlotIndex = 2;
    Gauge(0).m_CurrentMana = 5;
    EXPECT_EQ(m_Battle->CheckSetTrap(trap->m_pCardParam), 0);
    m_Battle->DiscardHandCard(0, trap, true);
    EXPECT_TRUE(m_Battle->GetSetTrapCardTask(0, 2)->IsRunning());
    EXPECT_EQ(trap->m_SlotIndex, -1);
    // CheckSetTrap answers 1 when the trap can be set, 0 without a free zone, -1 without enough
    // mana and -2 without a card.
    EXPECT_EQ(m_Battle->CheckSetTrap(trap->m_pCardParam), 1);
    Gauge(0).m_CurrentMana = 0;
    EXPECT_EQ(m_Battle->CheckSetTrap(trap->m_pCardParam), -1);
    EXPECT_EQ(m_Battle->CheckSetTrap(nullptr), -2);
}

TEST_F(SeqVosBattleTest, ManaRecoversToItsCapDecreasesAndOverlappingChangesAllApply) {
    MakeTwoCardSet();
    m_Battle->InitBattle();
    // The heal's length sets the timing of what follows: the photon starts at 20, when the heal is
    // over, and the icons and the change itself come at 70.
    m_Staging.m_Lengths[u"EFE_HEAL"] = 20;
    VosTaskManaGauge& gauge = Gauge(0);
    ASSERT_EQ(gauge.m_CurrentMana, 2);
    m_Staging.Take();
    // The gauge holds 10 with 3 in use and 2 free, so 10 - 3 - 2 = 5 can be added. The icons lit
    // are 5 to 9, the ones after the five already filled.
    m_Battle->RecoverMana(0, 100);  // capped at maximum - using - current = 5
    EXPECT_EQ(
        m_Staging.Take(),
        (Calls{"Effect EFE_HEAL delay=0", "Photon side=0 icon=5 delay=20",
               "Icon EFE_RECOVER_MANA side=0 icon=5 delay=70", "Icon EFE_RECOVER_MANA side=0 icon=6 delay=70",
               "Icon EFE_RECOVER_MANA side=0 icon=7 delay=70", "Icon EFE_RECOVER_MANA side=0 icon=8 delay=70",
               "Icon EFE_RECOVER_MANA side=0 icon=9 delay=70"}));
    EXPECT_EQ(gauge.m_PendingAmount, 5);
    EXPECT_EQ(gauge.m_PendingDelay, 70);
    // A decrease staged before the recovery landed adds to it.
    m_Battle->DecreaseMana(0, 3);
    EXPECT_EQ(gauge.m_PendingAmount, 2);
    EXPECT_EQ(gauge.m_PendingRaise, 1);
    // 80 updates outlast the delay of 70, after which the free mana is 2 + 2 = 4.
    for (int32_t i = 0; i < 80; ++i) gauge.Update(0, 0);
    EXPECT_EQ(gauge.m_CurrentMana, 4);

    // A full gauge only shows the heal.
    m_Battle->RecoverMana(0, 1);
    // Two recoveries overlap and ask for 11 in total, but with 3 in use the free mana stops at 10
    // - 3 = 7.
    m_Battle->RecoverMana(0, 10);
    for (int32_t i = 0; i < 80; ++i) gauge.Update(0, 0);
    m_Staging.Take();
    m_Battle->RecoverMana(0, 3);
    EXPECT_EQ(m_Staging.Take(), (Calls{"Effect EFE_HEAL delay=0"}));
    EXPECT_EQ(gauge.m_CurrentMana, 7);

    // Losing more than the free mana damages the upkeep.
    m_Battle->DecreaseMana(0, 9);
    for (int32_t i = 0; i < 80; ++i) gauge.Update(0, 0);
    EXPECT_EQ(gauge.m_CurrentMana, 0);
    EXPECT_EQ(gauge.m_DamagedCount, 2);
    EXPECT_EQ(gauge.m_UsingCount, 1);
}

TEST_F(SeqVosBattleTest, SpecialGaugeIsCappedAt100AndNeedsASpecialSkill) {
    MakeTwoCardSet();
    m_Battle->InitBattle();
    m_Battle->SetSpecialGauge(0, 130, false);
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 100);
    // Started well below the cap so that the gain of 10 from taking damage can be seen. The delay
    // passed in is handed on to the screen shake.
    m_Battle->m_SpecialGauge[0] = 20;
    m_Battle->ShowPlayerDamage(0, 6);
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 30);
    EXPECT_EQ(m_Staging.TakeStarting("Shake"), (Calls{"Shake 400 delay=6"}));
    // A leader without a special skill keeps its gauge.
    m_PlayerLeader->m_SpecialSkill.m_SkillID = 0;
    m_Battle->ShowPlayerDamage(0, 0);
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 30);
    // A tutorial changes it only when its mask allows or when forced.
    m_PlayerLeader->m_SpecialSkill.m_SkillID = kSpecialSkill;
    m_Battle->m_IsTutorial = true;
    m_Battle->SetSpecialGauge(0, 50, false);
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 30);
    m_Battle->SetSpecialGauge(0, 50, true);
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 50);
}

TEST_F(SeqVosBattleTest, JudgesDecideTheDuel) {
    MakeTwoCardSet();
    m_Battle->InitBattle();
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    EXPECT_FALSE(m_Battle->JudgeLeaderDown());
    // Both leaders down: the player wins.
    m_PlayerLeader->m_Damage = m_PlayerLeader->CalcMaxHP();
    m_EnemyLeader->m_Damage = m_EnemyLeader->CalcMaxHP();
    EXPECT_TRUE(m_Battle->JudgeLeaderDown());
    EXPECT_EQ(params.m_BattleResult, 1);
    m_EnemyLeader->m_Damage = 0;
    // The result still holds 1 from the judge before, so this also shows that a new judgement
    // overwrites it.
    EXPECT_TRUE(m_Battle->JudgeLeaderDown());
    EXPECT_EQ(params.m_BattleResult, 2);

    params.m_BattleResult = 0;
    params.m_TurnLimit = 5;
    // The limit counts as reached when the turn count equals it: 4 of 5 leaves the duel open, 5 of
    // 5 is a loss for the player.
    m_Battle->m_TurnCount = 4;
    m_Battle->JudgeTurnLimit();
    EXPECT_EQ(params.m_BattleResult, 0);
    m_Battle->m_TurnCount = 5;
    m_Battle->JudgeTurnLimit();
    EXPECT_EQ(params.m_BattleResult, 2);

    // Deck out needs the whole guardian deck down as well as no deck and no hand.
    params.m_BattleResult = 0;
    // The judge goes by the side whose turn it is. The enemy has no deck cards and no hand from
    // the start here, so its one guardian is all that keeps it in the duel.
    m_Battle->m_CurrentSide = 1;
    EXPECT_EQ(m_Battle->m_DeckCount[1], 0);
    EXPECT_FALSE(m_Battle->IsGuardianDeckDown(1));
    m_Battle->JudgeDeckOut();
    EXPECT_EQ(params.m_BattleResult, 0);
    m_EnemyGuardian->m_Damage = m_EnemyGuardian->CalcMaxHP();
    EXPECT_TRUE(m_Battle->IsGuardianDeckDown(1));
    m_Battle->JudgeDeckOut();
    EXPECT_EQ(params.m_BattleResult, 1);
    // The player's deck out is not judged in a tutorial.
    params.m_BattleResult = 0;
    m_Battle->m_CurrentSide = 0;
    m_PlayerGuardian->m_Damage = m_PlayerGuardian->CalcMaxHP();
    m_Battle->m_IsTutorial = true;
    m_Battle->JudgeDeckOut();
    EXPECT_EQ(params.m_BattleResult, 0);
    m_Battle->m_IsTutorial = false;
    m_Battle->JudgeDeckOut();
    EXPECT_EQ(params.m_BattleResult, 2);
}

// The turn count rises only when play comes back to the player, so a full round of both sides
// counts as one turn.
TEST_F(SeqVosBattleTest, TurnChangeHandsOverAndCountsThePlayersTurns) {
    MakeTwoCardSet();
    m_Battle->InitBattle();
    // Set to some action first, so that the reset to none at the end of the turn can be seen.
    m_Battle->m_DuelAI[0]->m_MainAction = 3;
    m_Battle->SwitchTurnSide();
    EXPECT_EQ(m_Battle->m_CurrentSide, 1);
    EXPECT_FALSE(m_Battle->m_IsManualInput);
    EXPECT_EQ(m_Battle->m_DuelAI[0]->m_MainAction, kVosAIActionNone);
    EXPECT_EQ(m_Battle->m_TurnCount, 1);
    m_Battle->SwitchTurnSide();
    EXPECT_EQ(m_Battle->m_CurrentSide, 0);
    EXPECT_TRUE(m_Battle->m_IsManualInput);
    EXPECT_TRUE(m_Battle->m_IsPlayerTurn);
    EXPECT_EQ(m_Battle->m_TurnCount, 2);
    // Under auto-play the player's turn stays in the AI's hands.
    m_Battle->m_IsAutoPlay = true;
    m_Battle->SwitchTurnSide();
    // Both flags are cleared by hand so that handing manual input back to the player would show up
    // as a change.
    m_Battle->m_IsManualInput = false;
    m_Battle->m_IsPlayerTurn = false;
    m_Battle->SwitchTurnSide();
    EXPECT_FALSE(m_Battle->m_IsManualInput);
    EXPECT_EQ(m_Battle->m_TurnCount, 3);
}

// Leaving the field happens in two stages: the card is taken out of play at once, but its task
// keeps showing it from the remove queue until its motion is over.
TEST_F(SeqVosBattleTest, SacrificeAndDefeatedGuardiansLeaveTheFieldOnceTheirMotionsEnd) {
    MakeFullDecks();
    m_Battle->InitBattle();
    VosTaskBattleCard* sacrificed = BattleCard(1, 0);
    VosCardParam* card = sacrificed->m_pCardParam;
    m_Battle->m_BattleManage.SetSelectTask(4, sacrificed);
    // Staging now reports this task as still moving, which holds it in the queue through the first
    // UpdateBattleJudge.
    m_Staging.m_Busy[sacrificed] = true;
    m_Battle->SacrificeSelectedCard();
    EXPECT_TRUE(card->m_IsWithdrawn);
    EXPECT_EQ(card->m_Damage, card->CalcMaxHP());
    EXPECT_EQ(card->GetDeckEntry(0).m_FieldSet, -1);
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(4), nullptr);
    // One guardian fewer on the field: the upkeep falls from 9 to 6.
    EXPECT_EQ(Gauge(0).m_UsableCount, 6);
    EXPECT_EQ(m_Battle->m_RemoveQueue, (std::vector<VosTaskBattleCard*>{sacrificed}));

    // An enemy guardian at 0 HP is queued with its voice; the busy card stays queued.
    VosTaskBattleCard* fallen = BattleCard(2, 1);
    fallen->m_pCardParam->m_Damage = fallen->m_pCardParam->CalcMaxHP();
    VosGameTables& tables = *m_Tables;
    tables.m_Voice.GetRecord(1)->Name = u"Foe";
    tables.m_Voice.AddNameMap(u"Foe", 1);
    // Every variant gets a text, so whichever one is drawn puts exactly one voice into the log.
    for (GxWString& voice : tables.m_Voice.GetRecord(1)->Voice) voice = u"v";
    VosGetUserData().m_BattleParam.m_EnemyName = u"Foe";
    m_Staging.Take();
    m_Battle->UpdateBattleJudge();
    EXPECT_EQ(m_Staging.TakeStarting("Voice").size(), 1u);
    // The fallen guardian was queued and removed within the same call, as nothing keeps it busy. A
    // busy card ahead of it in the queue does not hold it back.
    EXPECT_EQ(m_Battle->m_RemoveQueue, (std::vector<VosTaskBattleCard*>{sacrificed}));
    EXPECT_EQ(fallen->m_pCardParam, nullptr);
    EXPECT_NE(sacrificed->m_pCardParam, nullptr);
    m_Staging.m_Busy.clear();
    m_Battle->UpdateBattleJudge();
    EXPECT_TRUE(m_Battle->m_RemoveQueue.empty());
    EXPECT_EQ(sacrificed->m_pCardParam, nullptr);
}

TEST_F(SeqVosBattleTest, ADecidedBattleWaitsForTheEffectsBeforeTheResult) {
    MakeTwoCardSet();
    m_Battle->InitBattle();
    int32_t steps = 0;
    // A counting state takes the name of the result state, so the change can be read from the
    // state machine without running a result phase.
    m_Battle->GetStateMachine()->AddState(std::make_unique<CountingState>(m_Battle, &steps),
                                          u"StateResultPhase");
    VosGetUserData().m_BattleParam.m_BattleResult = 1;
    // The battle is already decided, but a running effect holds back the change of state. Judging
    // has to be repeated until the effect is over.
    m_Staging.m_EffectRunning = true;
    m_Battle->UpdateBattleJudge();
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentState(), nullptr);
    m_Staging.m_EffectRunning = false;
    m_Battle->UpdateBattleJudge();
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateResultPhase");
}

TEST_F(SeqVosBattleTest, BattleSpeedStepsTheStateAndTheCardsThatManyTimesAFrame) {
    MakeTwoCardSet();
    m_Battle->InitBattle();
    int32_t steps = 0;
    m_Battle->GetStateMachine()->AddState(std::make_unique<CountingState>(m_Battle, &steps), u"StateCount");
    m_Battle->GetStateMachine()->ChangeState(u"StateCount");
    m_Battle->EndTransit();
    VosTaskBattleCard* leader = BattleCard(0, 0);
    for (int32_t speed : {1, 2, 3}) {
        SCOPED_TRACE(speed);
        m_Config.m_Battle_GameSpeed = speed;
        steps = 0;
        // The AI's wait counter is the contrast: it goes up by one per Update at any speed, while
        // the state and the cards are stepped once per speed unit.
        const int32_t wait = m_Battle->m_DuelAI[1]->m_WaitCount;
        m_Battle->Update(0, 16000);
        EXPECT_EQ(steps, speed);
        EXPECT_EQ(m_Battle->m_DuelAI[1]->m_WaitCount, wait + 1);
        const int32_t frames = leader->m_FrameCount;
        leader->Update(0, 16000);
        EXPECT_EQ(leader->m_FrameCount, frames + speed);
    }
    // A speed of 0 is a valid setting and stops the state's steps altogether.
    m_Config.m_Battle_GameSpeed = 0;
    steps = 0;
    m_Battle->Update(0, 16000);
    EXPECT_EQ(steps, 0);
}

// Damage and shield breaks stay pending until the card's own task has animated them, so the battle
// can wait on both queries before it goes on.
TEST_F(SeqVosBattleTest, PendingDamageAndShieldBreakFollowTheBattleCardsAnimations) {
    MakeTwoCardSet();
    m_Battle->InitBattle();
    EXPECT_FALSE(m_Battle->HasPendingDamage());
    m_EnemyGuardian->TakeDamage(50, 0);
    m_EnemyGuardian->StartShieldBreak(1, 2);
    EXPECT_TRUE(m_Battle->HasPendingDamage());
    EXPECT_TRUE(m_Battle->HasPendingShieldBreak());
    VosTaskBattleCard* task = BattleCard(2, 1);
    // Bounded at 60 steps: an animation that never ends then fails the checks below instead of
    // hanging the test.
    for (int32_t i = 0; i < 60 && (m_Battle->HasPendingDamage() || m_Battle->HasPendingShieldBreak()); ++i) {
        task->UpdateStep(16);
    }
    EXPECT_FALSE(m_Battle->HasPendingDamage());
    EXPECT_FALSE(m_Battle->HasPendingShieldBreak());
    EXPECT_EQ(m_EnemyGuardian->m_Damage, 50);
    EXPECT_EQ(m_EnemyGuardian->m_BrokenShields, 1);
}

TEST_F(SeqVosBattleTest, ActionChoiceComesFromTheFlagsOrTheDecisionRecords) {
    MakeTwoCardSet();
    m_Battle->InitBattle();
    VosTaskBattleCard* guardian = BattleCard(2, 0);
    m_Battle->m_BattleManage.SetSelectTask(0, guardian);
    EXPECT_EQ(m_Battle->GetSelectedSkillParam(), nullptr);  // no skill chosen yet
    m_Battle->m_SelectedSkillIndex = 0;
    EXPECT_EQ(m_Battle->GetSelectedSkillParam(), m_PlayerGuardian->GetSkillParam(0));
    // A card that shows no hit points left uses nothing.
    m_PlayerGuardian->m_Damage = m_PlayerGuardian->CalcMaxHP();
    EXPECT_EQ(m_Battle->GetSelectedSkillParam(), nullptr);
    m_PlayerGuardian->m_Damage = 0;
    // The special flag outranks the selected card: index 2 is taken from the leader, although the
    // guardian is still the one selected.
    m_Battle->m_SelectFlags = kVosSelSpecial;
    EXPECT_EQ(m_Battle->GetSelectedSkillIndex(), 2);
    EXPECT_EQ(m_Battle->GetSelectedSkillParam(), m_PlayerLeader->GetSkillParam(2));
    // During the enemy's turn the player's decision record tells a trap use.
    m_Battle->m_IsManualInput = false;
    m_Battle->m_CurrentSide = 1;
    // The special flag from above is still set, yet the trap's skill comes back. With manual input
    // off, the decision record counts and the flags do not.
    m_Battle->m_DuelAI[0]->m_MainAction = kVosAIActionUseTrap;
    VosTaskBattleCard* deckCard = m_Battle->GetDeckCardTask(0, 0);
    VosCardParam trap;
    trap.m_CardID = kTrapCard;
    trap.BuildCardParam();
    // The task only borrows this local card. The pointer has to be cleared again before the card
    // goes out of scope, or the task would keep a dangling one.
    deckCard->m_pCardParam = &trap;
    m_Battle->m_BattleManage.SetSelectTask(3, deckCard);
    EXPECT_EQ(m_Battle->GetSelectedSkillParam(), trap.GetSkillParam(0));
    EXPECT_TRUE(m_Battle->IsUseTrapSelected(0));
    EXPECT_FALSE(m_Battle->IsUseTrapSelected(1));
    deckCard->m_pCardParam = nullptr;

    std::vector<int32_t> listed;
    m_Battle->Enum_BattleCardIndexFromState(&listed, kVosQueryDamaged, 1);
    EXPECT_TRUE(listed.empty());
    m_EnemyGuardian->m_Damage = 1;
    m_EnemyLeader->m_Damage = 1;
    m_Battle->Enum_BattleCardIndexFromState(&listed, kVosQueryDamaged, 1);
    // The results are board indices, so 0 is the leader and 2 the guardian; the query after this
    // leaves the guardian out.
    EXPECT_EQ(listed, (std::vector<int32_t>{0, 2}));
    listed.clear();
    m_Battle->Enum_BattleCardIndexFromState(&listed, kVosQueryDamagedNotGuardian, 1);
    EXPECT_EQ(listed, (std::vector<int32_t>{0}));
}

TEST_F(SeqVosBattleTest, DoubleAttackCandidateIsDeclinedOnceAndNeedsAPartnerOfTheElement) {
    MakeFullDecks();
    m_Battle->InitBattle();
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 0));
    m_Battle->m_SelectedSkillIndex = 0;
    EXPECT_TRUE(m_Battle->HasDoubleAttackCandidate());
    // Asking has a side effect: the check answers no and clears the flag, so one refusal covers
    // exactly one question.
    m_Battle->m_SelectFlags |= kVosSelSkipDoubleAttack;
    EXPECT_FALSE(m_Battle->HasDoubleAttackCandidate());
    EXPECT_EQ(m_Battle->m_SelectFlags & kVosSelSkipDoubleAttack, 0u);
    // Partners that have acted, are stunned or differ in element do not join.
    BattleCard(2, 0)->m_pCardParam->m_ActionState = 2;
    BattleCard(3, 0)->m_pCardParam->SetCondition(0.0f, kVosCondStun, 2);
    EXPECT_FALSE(m_Battle->HasDoubleAttackCandidate());
}

TEST_F(SeqVosBattleTest, TheNextStateOfTheSelectedCardAsksTheBattle) {
    MakeFullDecks();
    m_Battle->InitBattle();
    // The null counter is fine because this state is only asked for a name and never executed.
    const CountingState state(m_Battle, nullptr);
    GxTaskErrorLog errors;
    // With no card selected there is nothing to decide, so the answer is an empty name and one
    // logged error.
    EXPECT_EQ(state.GetNextStateForSelectedCard(), u"");
    EXPECT_EQ(errors.Take().size(), 1u);
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 0));
    m_Battle->m_SelectedSkillIndex = 0;
    EXPECT_EQ(state.GetNextStateForSelectedCard(), u"StateJudgeDoubleAtk");
    // A declined double attack is asked once: then the skill decides.
    m_Battle->m_SelectFlags |= kVosSelSkipDoubleAttack;
    EXPECT_EQ(state.GetNextStateForSelectedCard(), u"StateJudgeUsePassiveSkill");
    // Skill 1 leads straight to StateUseSkill, with no question about a partner, although the skip
    // flag was used up by the call before.
    m_Battle->m_SelectedSkillIndex = 1;
    EXPECT_EQ(state.GetNextStateForSelectedCard(), u"StateUseSkill");
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(0, 0));
    m_Battle->m_SelectFlags |= kVosSelSkipDoubleAttack;
    EXPECT_EQ(state.GetNextStateForSelectedCard(), u"StateUseSkill");
    EXPECT_NE(m_Battle->m_SelectFlags & kVosSelSkipDoubleAttack, 0u) << "a leader never asks for a partner";
}

// Voice variants are random but must not disturb the rules: a draw from the shared generator would
// shift every later random result of the duel.
TEST_F(SeqVosBattleTest, BattleVoicesDrawTheirVariantFromTheirOwnGenerator) {
    VosGameTables& tables = *m_Tables;
    tables.m_Voice.GetRecord(1)->Name = u"Foe";
    tables.m_Voice.AddNameMap(u"Foe", 1);
    // Each variant gets a text of its own, so the log shows which one was picked.
    for (int32_t i = 0; i < kVosVoiceEntries; ++i)
        tables.m_Voice.GetRecord(1)->Voice[i] = u"v" + GxUtf8ToWide(std::to_string(i));
    VosGetUserData().m_BattleParam.m_EnemyName = u"Foe";
    // Two seeds that pick differently show that a pick is drawn at all.
    std::vector<std::string> picks;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        m_Battle->SeedVoices(seed);
        const GxMTState before = GxGetGlobalMTState();
        m_Battle->PlayBattleVoice(13);
        EXPECT_EQ(before.m_Index, GxGetGlobalMTState().m_Index) << "the rules' generator is not drawn from";
        const auto voice = m_Staging.TakeStarting("Voice");
        ASSERT_EQ(voice.size(), 1u);
        picks.push_back(voice[0]);
    }
    EXPECT_GT(std::set<std::string>(picks.begin(), picks.end()).size(), 1u);
    // Seed 2 was the second in the loop, so its pick is picks[1]. Other seeds ran in between,
    // which shows that seeding resets the voice generator completely.
    m_Battle->SeedVoices(2);
    m_Battle->PlayBattleVoice(13);
    EXPECT_EQ(m_Staging.TakeStarting("Voice"), std::vector<std::string>{picks[1]})
        << "a seed gives its pick again";
}

}  // namespace
