// The card grids: records of a row of cards each, mini cards placed once on
// the grid and changing their cards as the list scrolls, an empty query, the
// collection's backs for uncollected cards, and the inspector registration.
#include "game/scenes/widgets/vos_card_list_view.h"

#include <gtest/gtest.h>

#include "game/battle/vos_card_list.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "support/game/battlescene/widgets/vos_widget_test_fixture.h"

namespace {

// Tests state expected positions and cards by mini card index, row times 10 plus column, so the 10
// cards per row given in MakeGrid is built into their numbers.
class VosCardListViewTest : public VosWidgetTest {
protected:
    // A grid of `rows` rows of 10 at (8, 78) in the current scene.
    template <typename View = VosTaskUICardListViewFx>
    View* MakeGrid(int32_t rows, VosTaskUILargeCard* target = nullptr) {
        // The origin and the target are both set before CreateCardGrid, because the mini cards
        // register with the target while the grid is being made.
        auto* view = new View(m_Scene, nullptr, u"vos_card_list", 0);
        view->SetWidth(1000);
        view->SetHeight(500);
        view->m_GridOrigin = GxVector2(8, 78);
        view->m_pInspectorTarget = target;
        view->CreateCardGrid(rows, 10, u"vos_card_row");
        m_World.MakeCurrent(0, m_Scene);
        return view;
    }
    // `count` owned cards, in the order the default filter lists them.
    std::vector<VosCardParam*> OwnCards(int32_t count) {
        // The two arguments repeat together every 21 cards, so 25 cards hold look-alikes such as
        // cards 0 and 21; the tests therefore compare pointers and entity ids.
        for (int32_t i = 0; i < count; ++i) PoolCard(1 + i % 3, 1 + i % 7);
        VosCardList list;
        // Asking the pool with the same default filter gives the order FillFromPool shows, so
        // cards[k] is the card expected in place k. The pointers are still used after the local
        // list is gone.
        Pool().QueryCards(list, VosCardFilter{}, 0, true);
        std::vector<VosCardParam*> cards;
        for (const VosCardListElement& e : list.m_Elements) cards.push_back(e.m_pCard);
        return cards;
    }
    static int32_t ShownMinis(const VosTaskUICardListViewFx* view) {
        int32_t shown = 0;
        for (int32_t i = 0; i < view->GetMiniCardCount(); ++i)
            shown += view->GetMiniCard(i)->IsVisible() ? 1 : 0;
        return shown;
    }
};

// At 10 cards a row, 25 cards make records of 10, 10 and 5 cells, so mini cards 25 to 29 have to
// stay hidden and hold no card.
TEST_F(VosCardListViewTest, TwentyFiveCardsMakeThreeRecordsOnAFixedGrid) {
    VosTaskUICardListViewFx* view = MakeGrid(3);
    EXPECT_EQ(view->GetTaskType(), 1004);
    EXPECT_TRUE(view->GetMouseMoveBlockFlag());
    ASSERT_EQ(view->GetRowCount(), 3);
    ASSERT_EQ(view->GetMiniCardCount(), 30);
    EXPECT_EQ(view->GetMiniCard(29)->GetOrderZ(), view->GetOrderZ() + 1.0f);
    const std::vector<VosCardParam*> cards = OwnCards(25);
    view->FillFromPool(VosCardFilter{}, 0);
    ASSERT_EQ(view->GetElementCount(), 3);
    EXPECT_EQ(view->GetElement(0)->m_Cells.size(), 10u);
    EXPECT_EQ(view->GetElement(2)->m_Cells.size(), 5u);
    EXPECT_FALSE(view->GetElement(0)->m_IsWidgetPlacement);
    // Card 24 is the last one: record 24 / 10 = 2, cell 24 % 10 = 4.
    EXPECT_EQ(view->GetElement(2)->m_Cells[4].m_Value, IdOf(cards[24]));
    EXPECT_EQ(ShownMinis(view), 25);
    for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j < 10; ++j) {
            const VosTaskUIMiniCardBase* mini = view->GetMiniCard(i * 10 + j);
            const bool filled = i * 10 + j < 25;
            // The place is checked only where a card is shown. Mini card 12, row 1 and column 2,
            // is expected at x = 8 + 184 = 192 and y = 78 + 132 = 210.
            if (filled)
                EXPECT_EQ(mini->GetPos(), GxVector3(8.0f + 92.0f * j, 78.0f + 132.0f * i, 0.0f)) << i << j;
            EXPECT_EQ(mini->IsVisible(), filled) << i << j;
            EXPECT_EQ(mini->GetCard(), filled ? cards[static_cast<size_t>(i * 10 + j)] : nullptr) << i << j;
        }
    }
}

// With 35 cards there are four records for three visible rows. Top index 1 shows records 1 to 3,
// so mini card i shows card 10 + i and the last five are empty.
TEST_F(VosCardListViewTest, ScrollingChangesTheCardsOfTheSameMiniCards) {
    VosTaskUICardListViewFx* view = MakeGrid(3);
    const std::vector<VosCardParam*> cards = OwnCards(35);
    // Card 3 lies in record 0, which is scrolled off the top, so this also proves that the reset
    // reaches cards that are not on show.
    cards[3]->m_Corrections[kVosCorrAttackRate] = 0.5f;
    view->FillFromPool(VosCardFilter{}, 1);
    EXPECT_EQ(cards[3]->m_Corrections[kVosCorrAttackRate], 0.0f) << "the fill resets the corrections";
    ASSERT_EQ(view->GetElementCount(), 4);
    EXPECT_EQ(view->GetValueInt(), 1);
    // Record 3 would need mini cards 30 and up, which a grid of 30 lacks. Its cells keep the
    // entity id alone, and that is enough to show the card once the record scrolls into view.
    EXPECT_EQ(view->GetElement(3)->m_Cells[0].m_pWidget, nullptr) << "a record beyond the grid";
    EXPECT_EQ(view->GetElement(3)->m_Cells[0].m_Value, IdOf(cards[30]));
    for (int32_t i = 0; i < 30; ++i) {
        const VosTaskUIMiniCardBase* mini = view->GetMiniCard(i);
        const bool filled = 10 + i < 35;
        EXPECT_EQ(mini->IsVisible(), filled) << i;
        EXPECT_EQ(mini->GetCard(), filled ? cards[static_cast<size_t>(10 + i)] : nullptr) << i;
    }
    EXPECT_EQ(view->GetMiniCard(10)->GetPos(), GxVector3(8.0f, 78.0f + 132.0f, 0.0f)) << "never moved";
    // Row widget 2 shows record 3, whose own cells name no mini card; the row's copy must name
    // those of row 2, starting at 20.
    EXPECT_EQ(view->GetItemWidget(2)->GetElement().m_Cells[0].m_pWidget, view->GetMiniCard(20));

    // Back to the top: the same 30 mini cards show records 0-2.
    view->SetGroupFilter(VosTaskUIListViewFx::kAllGroups, 0);
    // Mini cards 25 to 29, hidden at the other scroll position, have to come back.
    EXPECT_EQ(ShownMinis(view), 30);
    EXPECT_EQ(view->GetMiniCard(0)->GetCard(), cards[0]);
    EXPECT_EQ(view->GetMiniCard(29)->GetCard(), cards[29]);
}

TEST_F(VosCardListViewTest, AnEmptyQueryHidesEveryCardAndDisablesEveryRow) {
    VosTaskUICardListViewFx* view = MakeGrid(3);
    // The first fill puts 12 cards on show, so the empty query has something to clear.
    OwnCards(12);
    view->FillFromPool(VosCardFilter{}, 0);
    VosCardFilter none;
    none.m_KindMask = 0;
    // Top index 4 is asked for on purpose: with no records the list must settle on 0.
    view->FillFromPool(none, 4);
    EXPECT_EQ(view->GetElementCount(), 0);
    EXPECT_EQ(view->GetValueInt(), 0);
    EXPECT_EQ(ShownMinis(view), 0);
    for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(view->GetMiniCard(i)->GetCard(), nullptr) << i;
    for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(view->GetItemWidget(i)->IsEnabled()) << i;
}

// The three catalogue cards make one record of three cells. Only entry 2 is collected, and it is
// expected in cell 1, next to a back in cell 0.
TEST_F(VosCardListViewTest, TheCollectionShowsUncollectedCardsAsBacksThatTakeNoClick) {
    Pool().InitCatalog();
    Pool().BuildCatalogCards();
    Pool().GetCatalog()[2].m_IsCollect = true;
    auto* view = MakeGrid<VosTaskUICollectionCardListViewFx>(2);
    EXPECT_EQ(view->GetTaskType(), 1008);
    // Mini cards sit one above the view, so rows at two above it are over them.
    EXPECT_EQ(view->GetItemWidget(0)->GetOrderZ(), view->GetOrderZ() + 2.0f) << "rows over the cards";
    view->FillFromPool(VosCardFilter{}, 0);
    ASSERT_EQ(view->GetElementCount(), 1);
    const VosListItemElement& record = *view->GetElement(0);
    ASSERT_EQ(record.m_Cells.size(), 3u);
    EXPECT_EQ(record.m_Cells[0].m_Value, 0.0) << "uncollected: no entity id";
    EXPECT_NE(record.m_Cells[1].m_Value, 0.0);
    VosTaskUIMiniCardBase* back = view->GetMiniCard(0);
    VosTaskUIMiniCardBase* collected = view->GetMiniCard(1);
    EXPECT_EQ(collected->GetPos(), GxVector3(8.0f + 96.0f, 78.0f, 0.0f));
    EXPECT_TRUE(back->IsVisible());
    EXPECT_TRUE(back->m_IsBack);
    EXPECT_FALSE(back->m_IsDetails);
    EXPECT_EQ(back->GetCard(), nullptr);
    EXPECT_FALSE(back->m_IsClickable);
    ASSERT_NE(collected->GetCard(), nullptr);
    EXPECT_EQ(collected->GetCard()->m_CardID, 2);
    EXPECT_TRUE(collected->m_IsClickable);
    EXPECT_FALSE(view->GetMiniCard(3)->IsVisible()) << "no fourth catalogue card";
    // Earlier events are dropped, so whatever is found below comes from this click.
    m_Scene->handled.clear();
    back->SetWidth(40);
    back->SetHeight(56);
    // The back stands at (8, 78), so with this size it covers x 8 to 48 and y 78 to 134. The press
    // at (20, 100) is inside, and a miss cannot be why nothing happens.
    back->SetClientRect(0, 0, 40, 56);
    EXPECT_EQ(back->OnMouseLeftDown(GxVector2(20, 100), 0, false), 0);
    // The step runs before the check so that an event handed to the scene only during a step would
    // be seen too.
    Step();
    for (const GxUIEvent& event : m_Scene->handled) EXPECT_NE(event.m_Sender, back);
}

// Both grids have 2 x 10 mini cards. A final count of 20 rather than 40 shows that the grid made
// without a target never registered.
TEST_F(VosCardListViewTest, OnlyAGridMadeAfterItsTargetRegistersWithTheLargeCard) {
    auto* large = new VosTaskUILargeCard(m_Scene, nullptr, u"vos_large_card", 0);
    MakeGrid(2);
    EXPECT_EQ(large->GetInspectorCount(), 0);
    MakeGrid(2, large);
    EXPECT_EQ(large->GetInspectorCount(), 20);
}

}  // namespace
