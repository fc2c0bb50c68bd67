// The shops' card grids: rows of 7 with 5 (buy) or 4 (sell) cells per card at
// their places, the lock toggles under the sold cards, a pick that survives
// scrolling, counts and totals over guardians, spells, traps and items, the
// locked cards listed only on request, deck 11 never offered, and the
// reports of a null result list and a missing lock toggle module.
#include "game/scenes/widgets/vos_shop_card_list_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/vos_card_list.h"
#include "support/core/engine_tables_scope.h"
#include "support/game/battlescene/widgets/vos_widget_test_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_widget_registry.h"

namespace {

// Compares each coordinate with the small tolerance of EXPECT_FLOAT_EQ, since the expected places
// are float sums such as base.x + 22.
void ExpectAt(const GxVector2& offset, float x, float y) {
    EXPECT_FLOAT_EQ(offset.x, x);
    EXPECT_FLOAT_EQ(offset.y, y);
}

// Each test builds a grid with MakeGrid and fills the pool with StockCards for the buy view or
// OwnCards for the sell view. A test that wants lock toggles calls AddLockModule before both.
class VosShopCardListViewTest : public VosWidgetTest {
protected:
    void SetUp() override {
        VosWidgetTest::SetUp();
        GxRegisterUIWidgets(m_World.core.GetUIWidgetFactory());
        // Cards 2 and 3 get different prices, so a price cell or a total shows which card it came
        // from: 300 and 500 to buy, 30 and 50 to sell. Card 1, used here only for leaders, is
        // given no price.
        m_Tables->m_Card.GetRecord(2)->BuyMoney = 300;
        m_Tables->m_Card.GetRecord(2)->SellMoney = 30;
        m_Tables->m_Card.GetRecord(3)->BuyMoney = 500;
        m_Tables->m_Card.GetRecord(3)->SellMoney = 50;
    }
    // Has to run before MakeGrid, because CreateCardGrid makes the toggles from this module. The
    // record's ID and the name map entry must agree on 3, or the lookup by name would end at
    // another record.
    void AddLockModule() {
        DBUIModuleRecord* record = m_EngineTables.Tables().m_UIModule.GetRecord(3);
        record->ID = 3;
        record->UIType = GxTaskUIToggleButtonIs::kUIType;
        record->Name = u"vos_btn_lock";
        m_EngineTables.Tables().m_UIModule.AddNameMap(u"vos_btn_lock", 3);
    }
    // Makes a grid of rows by 7 slots, so slot i is in row i / 7 and column i % 7. The origin (8,
    // 4) is the start of every card position the tests expect; a change here has to be carried
    // into those sums.
    template <typename View>
    View* MakeGrid(int32_t rows) {
        auto* view = new View(m_Scene, nullptr, u"vos_shop_list", 0);
        view->SetPos(GxVector3(20, 10, 0));
        view->SetWidth(800);
        view->SetHeight(500);
        view->m_GridOrigin = GxVector2(8, 4);
        view->CreateCardGrid(rows, 7, u"vos_shop_row");
        m_World.MakeCurrent(0, m_Scene);
        return view;
    }
    // Spells and traps by turns, so no guardian the player owns leaves the shop.
    std::vector<VosCardParam*> StockCards(int32_t count) {
        std::vector<VosCardParam*> cards;
        // The card numbers run 2, 3, 2, 3, so 15 cards are eight of card 2 and seven of card 3.
        for (int32_t i = 0; i < count; ++i) cards.push_back(Pool().AddShopCard(2 + i % 2, 1));
        return cards;
    }
    // The same turns of card 2 and card 3, but as cards of the player. The result is in order of
    // creation, which need not be the order in the grid, so the tests ask GetMiniCard which card a
    // slot holds.
    std::vector<VosCardParam*> OwnCards(int32_t count) {
        std::vector<VosCardParam*> cards;
        for (int32_t i = 0; i < count; ++i) cards.push_back(PoolCard(2 + i % 2));
        return cards;
    }
    // The error was logged once (other parts of the fixture may log theirs).
    ::testing::AssertionResult Reported(const GxWString& text) const {
        const auto& errors = m_Log.Errors();
        // Exactly one match passes: a report repeated for each card fails just like a report that
        // never came. The failure text lists every logged error to show which it was.
        if (std::count(errors.begin(), errors.end(), text) == 1) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "not logged once; logged:";
        for (const GxWString& e : errors) failure << "\n  " << GxWideToUtf8(e);
        return failure;
    }
    // Counts visible mini card widgets, not row records, so cards scrolled out of the grid are
    // left out and the result is at most rows * 7.
    static int32_t ShownCards(const VosTaskUICardListViewFx* view) {
        int32_t shown = 0;
        for (int32_t i = 0; i < view->GetMiniCardCount(); ++i)
            shown += view->GetMiniCard(i)->IsVisible() ? 1 : 0;
        return shown;
    }

    GxTestEngineTablesScope m_EngineTables;
};

TEST_F(VosShopCardListViewTest, TheBuyGridPutsFiveCellsPerCardAtTheirPlaces) {
    auto* view = MakeGrid<VosTaskUIShopBuyCardListViewFx>(3);
    EXPECT_EQ(view->GetTaskType(), 1009);
    EXPECT_EQ(view->GetItemWidget(0)->GetOrderZ(), view->GetOrderZ() + 2.0f);
    std::vector<VosCardParam*> cards = StockCards(15);
    // Marked before the fill, so the cells are built with the mark. Only card 2 is new, which
    // leaves card 3 to check the empty icon.
    for (VosCardParam* card : cards) card->m_IsNewShopCard = card->m_CardID == 2;
    view->FillFromPool(VosCardFilter{}, 0);
    ASSERT_EQ(view->GetElementCount(), 3);
    // 15 cards make rows of 7, 7 and 1, and at 5 cells per card that is 35, 35 and 5 cells.
    EXPECT_EQ(view->GetElement(0)->m_Cells.size(), 35u);
    EXPECT_EQ(view->GetElement(2)->m_Cells.size(), 5u) << "one card in the third row";
    EXPECT_EQ(ShownCards(view), 15);
    // The steps 98 and 168 and the shifts -10 and 62 are those of the buy view's GetGridStep. Slot
    // 9, in row 1 and column 2, comes to x = 8 + 196 - 10 = 194 and y = 4 + 168 + 62 = 234.
    for (int32_t i = 0; i < 15; ++i) {
        const int32_t r = i / 7;
        const int32_t c = i % 7;
        EXPECT_EQ(view->GetMiniCard(i)->GetPos(),
                  GxVector3(8.0f + 98.0f * c - 10.0f, 4.0f + 168.0f * r + 62.0f, 0))
            << i;
    }
    // The cells of the card in row 1, column 2, drawn from its mini card's place.
    const VosListItemCell* cells = &view->GetItemWidget(1)->GetElement().m_Cells[2 * 5];
    const VosTaskUIMiniCardBase* mini = view->GetMiniCard(9);
    const VosCardParam* card = mini->GetCard();
    ASSERT_NE(card, nullptr);
    const GxVector2 base(mini->GetPos().x, mini->GetPos().y);
    EXPECT_EQ(cells[0].m_pWidget, mini);
    EXPECT_EQ(cells[0].m_Value, IdOf(card));
    // The test does not fix which card lands in slot 9, so the expected price and the new mark
    // follow the card's number.
    EXPECT_EQ(cells[1].m_Text, card->m_CardID == 2 ? u"300" : u"500");
    EXPECT_TRUE(cells[1].m_IsBitmapFont);
    EXPECT_EQ(cells[1].m_BitmapFontIndex, 3);
    // With the mini card at (194, 234) the price belongs at (216, 363).
    ExpectAt(cells[1].m_Offset, base.x + 22, base.y + 129);
    EXPECT_EQ(cells[2].m_IconName, u"");
    ExpectAt(cells[2].m_Offset, base.x - 10, base.y + 62);
    EXPECT_EQ(cells[3].m_IconName, u"icon_shop_money");
    ExpectAt(cells[3].m_Offset, base.x + 2, base.y + 128);
    EXPECT_EQ(cells[4].m_IconName, card->m_CardID == 2 ? u"icon_new" : u"");
    ExpectAt(cells[4].m_Offset, base.x, base.y + 142);
}

TEST_F(VosShopCardListViewTest, APickSurvivesScrollingAndCountsSkipLeaders) {
    // One row of 7 slots for 15 cards, so two of the three row records are out of view at any
    // time.
    auto* view = MakeGrid<VosTaskUIShopBuyCardListViewFx>(1);
    std::vector<VosCardParam*> cards = StockCards(15);
    view->FillFromPool(VosCardFilter{}, 0);
    VosCardParam* picked = view->GetMiniCard(3)->GetCard();
    ASSERT_NE(picked, nullptr);
    picked->m_IsShopSelect = true;
    // The flag was set after the row had been shown, so the list is shown again from row 0 before
    // the icon is read. Cell 3 * 5 + 2 = 17 is the selection mark of the fourth card.
    view->SetGroupFilter(VosTaskUIListViewFx::kAllGroups, 0);
    EXPECT_EQ(view->GetItemWidget(0)->GetElement().m_Cells[3 * 5 + 2].m_IconName, u"vos_tip_select");
    // Row 2 holds only the fifteenth card, so slot 3 has no card of its own there and must not
    // keep the one from row 0.
    view->SetGroupFilter(VosTaskUIListViewFx::kAllGroups, 2);
    EXPECT_NE(view->GetMiniCard(3)->GetCard(), picked) << "scrolled out of view";
    view->SetGroupFilter(VosTaskUIListViewFx::kAllGroups, 0);
    EXPECT_EQ(view->GetMiniCard(3)->GetCard(), picked);
    EXPECT_TRUE(picked->m_IsShopSelect);
    EXPECT_EQ(view->GetItemWidget(0)->GetElement().m_Cells[3 * 5 + 2].m_IconName, u"vos_tip_select");

    // Picks a second card that is surely not the first, whichever card the list put in slot 3;
    // otherwise the count of 2 below could not be reached.
    VosCardParam* other = cards[0] == picked ? cards[1] : cards[0];
    other->m_IsShopSelect = true;
    VosCardParam* leader = Pool().AddShopCard(1, 1);
    leader->m_IsLeader = true;
    leader->m_IsShopSelect = true;
    int32_t count = 0;
    int32_t total = 0;
    view->CountSelected(count, total);
    EXPECT_EQ(count, 2) << "kind mask 30 leaves the leader out";
    // Taken from the cards, not written as a number, because the sum depends on the pick: two of
    // card 2 give 600, one of each gives 800.
    EXPECT_EQ(total, picked->GetData().BuyMoney + other->GetData().BuyMoney);
    VosCardList result;
    view->EnumCard_Select(&result);
    ASSERT_EQ(result.GetCount(), 2);
    EXPECT_EQ(result.GetElement(0)->m_SortText, result.GetElement(0)->m_pCard->GetData().ShowName);
    view->EnumCard_Select(nullptr);
    EXPECT_TRUE(Reported(u"VosTaskUIShopBuyCardListViewFx::EnumCard_Select/"));
    // Clears the same kinds that CountSelected covers, so the count and total fall to 0 while the
    // leader keeps its flag.
    view->ClearSelection();
    view->CountSelected(count, total);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(total, 0);
    EXPECT_TRUE(leader->m_IsShopSelect) << "the buy view clears guardians, spells, traps and items";
}

TEST_F(VosShopCardListViewTest, TheSellGridHasLockTogglesUnderItsCards) {
    AddLockModule();
    auto* view = MakeGrid<VosTaskUIShopSellCardListViewFx>(3);
    EXPECT_EQ(view->GetTaskType(), 1010);
    // Three rows of 7 make 21 toggles with indexes 0 to 20, so 21 is the first index that gives
    // null.
    ASSERT_NE(view->GetLockToggle(20), nullptr);
    EXPECT_EQ(view->GetLockToggle(21), nullptr);
    EXPECT_EQ(view->GetLockToggle(0)->GetTaskLocalName(), u"vos_btn_lock");
    // FillFromPool reads this child toggle by its name, so it has to exist and be on before the
    // fill for the locked card to be listed.
    auto* showLocked = new GxTaskUIToggleButtonIs(view, nullptr, u"vos_btn_show_lockcard", 0);
    showLocked->SetValueBool(true);
    std::vector<VosCardParam*> cards = OwnCards(15);
    cards[1]->m_IsLock = true;
    // A card in deck 0 is still listed by the fill with the default deck argument, which is why
    // all 15 cards are expected; it only gains the deck icon.
    Pool().AddToDeck(cards[4]->m_CardEntityID, 0, false, false);
    view->FillFromPool(VosCardFilter{}, 0);
    ASSERT_EQ(view->GetElementCount(), 3);
    EXPECT_EQ(view->GetElement(2)->m_Cells.size(), 4u);
    // The row step is 176 here, against 168 in the buy view. Slot 9 has its mini card at (194,
    // 242) and its toggle 34 right and 150 down, at (228, 392). The cells of a card start at (i %
    // 7) * 4, so at 8 for slot 9.
    for (int32_t i = 0; i < 15; ++i) {
        const GxVector3 at(8.0f + 98.0f * (i % 7) - 10.0f, 4.0f + 176.0f * (i / 7) + 62.0f, 0);
        EXPECT_EQ(view->GetMiniCard(i)->GetPos(), at) << i;
        EXPECT_EQ(view->GetLockToggle(i)->GetPos(), GxVector3(at.x + 34, at.y + 150, 0)) << i;
        EXPECT_TRUE(view->GetLockToggle(i)->IsVisible()) << i;
        const VosCardParam* card = view->GetMiniCard(i)->GetCard();
        ASSERT_NE(card, nullptr) << i;
        EXPECT_EQ(view->GetLockToggle(i)->GetValueBool(), card->m_IsLock) << i;
        const VosListItemCell* cells = &view->GetItemWidget(i / 7)->GetElement().m_Cells[(i % 7) * 4];
        EXPECT_EQ(cells[0].m_IconName, card->IsAssignDeck(-1) ? u"icon_deckcard" : u"") << i;
        EXPECT_EQ(cells[1].m_pWidget, view->GetLockToggle(i)) << i;
        EXPECT_EQ(cells[2].m_Text, card->m_CardID == 2 ? u"30" : u"50") << i;
    }
    // Slot 15 is the first one past the last card, and its toggle must be hidden along with the
    // mini card.
    EXPECT_FALSE(view->GetLockToggle(15)->IsVisible());

    // Locked cards only on request; the working deck 11 is never offered.
    showLocked->SetValueBool(false);
    Pool().AddToDeck(cards[6]->m_CardEntityID, kVosEditDeck, false, false);
    view->FillFromPool(VosCardFilter{}, 0, kVosEditDeck);
    int32_t listed = 0;
    for (int32_t i = 0; i < view->GetElementCount(); ++i)
        for (const VosListItemCell& cell : view->GetElement(i)->m_Cells) {
            // Only cells carrying a card's id are counted, one for each listed card. Of the 15
            // cards the locked one and the one in deck 11 drop out, which leaves 13; the card in
            // deck 0 stays.
            if (cell.m_Value == 0.0) continue;
            ++listed;
            EXPECT_NE(cell.m_Value, IdOf(cards[1])) << "locked";
            EXPECT_NE(cell.m_Value, IdOf(cards[6])) << "deck 11";
        }
    EXPECT_EQ(listed, 13);
}

TEST_F(VosShopCardListViewTest, SellSelectionCountsClearsAndFindsDeckCards) {
    AddLockModule();
    // The grid is never filled in this test: counting, clearing and the deck check work on the
    // pool's cards, not on the rows shown.
    auto* view = MakeGrid<VosTaskUIShopSellCardListViewFx>(1);
    std::vector<VosCardParam*> cards = OwnCards(4);
    VosCardParam* leader = Pool().CreateCard_PlayerDeck(1, 0, 1, true);
    ASSERT_NE(leader, nullptr);
    cards[0]->m_IsShopSelect = true;
    cards[1]->m_IsShopSelect = true;
    cards[1]->m_IsLock = true;
    leader->m_IsShopSelect = true;
    int32_t count = 0;
    int32_t total = 0;
    view->CountSelected(count, total);
    EXPECT_EQ(count, 2) << "locked cards count, the leader does not";
    // One of card 2 and one of card 3, so 30 + 50 = 80.
    EXPECT_EQ(total, cards[0]->GetData().SellMoney + cards[1]->GetData().SellMoney);
    EXPECT_FALSE(view->HasSelectedDeckCard());
    Pool().AddToDeck(cards[1]->m_CardEntityID, 3, false, false);
    EXPECT_TRUE(view->HasSelectedDeckCard());
    view->EnumCard_Select(nullptr);
    EXPECT_TRUE(Reported(u"VosTaskUIShopSellCardListViewFx::EnumCard_Select/resultListがNULLです"));

    // Picked only now, after the counts above, so that it tests nothing but the clearing.
    cards[2]->m_IsShopSelect = true;
    Pool().AddToDeck(cards[2]->m_CardEntityID, kVosEditDeck, false, false);
    view->ClearSelection();
    EXPECT_FALSE(cards[0]->m_IsShopSelect);
    EXPECT_FALSE(cards[1]->m_IsShopSelect);
    EXPECT_FALSE(leader->m_IsShopSelect) << "leaders too";
    EXPECT_TRUE(cards[2]->m_IsShopSelect) << "deck 11 is left alone";
}

// AddLockModule is left out on purpose. The grid has 7 slots, yet the error may be logged only
// once, so the module has to be looked up per grid and not per toggle.
TEST_F(VosShopCardListViewTest, AMissingLockModuleIsReportedAndMakesNoToggles) {
    auto* view = MakeGrid<VosTaskUIShopSellCardListViewFx>(1);
    EXPECT_EQ(view->GetLockToggle(0), nullptr);
    EXPECT_TRUE(Reported(u"UIモジュールデータ[vos_btn_lock]が見つかりません:SeqTest\n"));
    OwnCards(3);
    view->FillFromPool(VosCardFilter{}, 0);
    EXPECT_EQ(ShownCards(view), 3) << "the cards show without toggles";
}

}  // namespace
