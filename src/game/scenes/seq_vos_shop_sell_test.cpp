// The sell screen: locking unpicks and unlocking never picks, locked cards
// listed only on request and never picked, what is never offered, the deck
// warning and the sale with the money cap, the order buttons, and the way back
// by the return scene or the script's card-limit check.
#include <gtest/gtest.h>

#include "game/battle/vos_card_param.h"
#include "game/scenes/seq_vos_shop.h"
#include "game/scenes/widgets/vos_shop_card_list_view.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"

namespace {

class SeqVosShopSellTest : public VosScreenTest {
protected:
    // The base SetUp comes first because the tables changed below belong to it. Sale prices are
    // given to cards 2 and 3 only. Card 1 keeps none, and a test below relies on that to show that
    // such a card is not listed.
    void SetUp() override {
        VosScreenTest::SetUp();
        const std::string ui = "$UI:SeqVosShopSell";
        const std::string list = "vos_lview_shop_sell";
        std::vector<VosTestLayoutRow> rows = {
            {ui, "btn", "vos_btn_shop_sell", 0, 1100, 500},
            {ui, "text", "vos_tip_carddesc_shop_sell"},
            {ui, "text", "vos_tip_helppanel_shop_sell"},
            {ui, "lview_sell", list, 0, 20, 10},
            {ui, "btn", "vos_btn_back_shop_sell", 0, 1100, 650},
            {ui, "btn", "vos_btn_release_all_shop_sell", 0, 1100, 600},
            {list, "tgl", "vos_btn_show_lockcard", 0, 600, 0},
            {list, "press", "vos_btn_scroll_up_large", 0, 700, 80},
            {list, "press", "vos_btn_scroll_down_large", 0, 700, 560},
            {list, "vsld", "vos_vsld_scroll_shop_sell", 0, 700, 120},
        };
        const char* tabs[] = {"vos_btn_decktab_all", "vos_btn_decktab_warden", "vos_btn_decktab_spelltrap",
                              "vos_btn_decktab_item"};
        for (int32_t i = 0; i < 4; ++i) rows.push_back({list, "radio", tabs[i], 0, 100.0f * i, 0, 1});
        const char* orders[] = {"vos_btn_order_id",   "vos_btn_order_element", "vos_btn_order_get",
                                "vos_btn_order_cost", "vos_btn_order_class",   "vos_btn_order_lv"};
        for (int32_t i = 0; i < 6; ++i) rows.push_back({list, "radio", orders[i], 0, 50.0f * i, 40, 2});
        LoadLayout(rows);
        // The tests below count with these two prices: one card 2 picked totals 30, and a card 2
        // and a card 3 sold together bring 80.
        m_Tables->m_Card.GetRecord(2)->SellMoney = 30;
        m_Tables->m_Card.GetRecord(3)->SellMoney = 50;
        // The Back button needs a scene of this name to go to.
        StandIn(u"SeqVosMain");
    }
    // Start mode 0 is the plain visit. The last test passes 1 for the visit that a script's
    // card-limit check makes. The other helpers go through m_Shop, so this has to be called before
    // them.
    SeqVosShopSell* EnterShop(int32_t startMode = 0) {
        return m_Shop = Enter(new SeqVosShopSell(m_World.root), startMode);
    }
    // The layout splits the widgets between the screen's own folder (sell, back, release all) and
    // the list view (lock toggle, tabs, orders, scrolling). The folder is searched first and the
    // list view second, so a test need not know where a name lives.
    GxTaskUIBase* Button(const GxWChar* name, int32_t index = 0) {
        GxTaskUIBase* found = Widget(m_Shop->GetUIFolder(), name, index);
        return found != nullptr ? found : Widget(m_Shop->GetListView(), name, index);
    }
    // The mini card showing the card, -1 when none does.
    int32_t MiniOf(const VosCardParam* card) {
        // Cards are compared by pointer, so two copies with the same card id are told apart. A
        // hidden mini card does not count, even if it still holds the card.
        VosTaskUIShopSellCardListViewFx* view = m_Shop->GetListView();
        for (int32_t i = 0; i < view->GetMiniCardCount(); ++i)
            if (view->GetMiniCard(i)->IsVisible() && view->GetMiniCard(i)->GetCard() == card) return i;
        return -1;
    }
    // The assertion leaves only this helper, not the calling test. A card that is not shown is
    // therefore reported as a failure, and the test runs on without the click.
    void ClickCard(const VosCardParam* card) {
        const int32_t at = MiniOf(card);
        ASSERT_GE(at, 0);
        Click(m_Shop->GetListView()->GetMiniCard(at));
    }
    // The value is set before the click so that the screen's handler finds the new state when it
    // reads the toggle. The assertions leave only this helper, as in ClickCard.
    void SetLock(const VosCardParam* card, bool on) {
        const int32_t at = MiniOf(card);
        ASSERT_GE(at, 0);
        GxTaskUIBase* toggle = m_Shop->GetListView()->GetLockToggle(at);
        ASSERT_NE(toggle, nullptr);
        toggle->SetValueBool(on);
        Click(toggle);
    }

    // Null until EnterShop has run.
    SeqVosShopSell* m_Shop = nullptr;
};

TEST_F(SeqVosShopSellTest, LockingUnpicksAndLockedCardsAreListedOnRequestButNeverPicked) {
    VosCardParam* card = PoolCard(2);
    // This second card stays in the list when the first one is hidden by its lock.
    PoolCard(3);
    EnterShop();
    ClickCard(card);
    EXPECT_TRUE(card->m_IsShopSelect);
    EXPECT_EQ(m_Shop->GetSelectedTotal(), 30);
    SetLock(card, true);
    EXPECT_TRUE(card->m_IsLock);
    EXPECT_FALSE(card->m_IsShopSelect);
    EXPECT_EQ(MiniOf(card), -1) << "locked cards are hidden while the show toggle is off";

    // As in SetLock, the value is set by hand and the click then lets the screen react to it.
    Button(u"vos_btn_show_lockcard")->SetValueBool(true);
    Click(Button(u"vos_btn_show_lockcard"));
    EXPECT_TRUE(m_User->m_UISetting.m_ShopSell_IsShowLockBtnState);
    ClickCard(card);
    EXPECT_FALSE(card->m_IsShopSelect);
    // The whole journal is compared, so this is also the first dialog of the test: neither the
    // pick nor the lock opened one. The number at the end is the dialog's kind; 1 is closed with
    // ok, while 3 is answered with yes or no.
    EXPECT_EQ(Journal("OpenUser"), std::vector<std::string>{"OpenUser 该卡已锁定无法选择 1"});
    Answer(m_Shop, u"btn_dlguser_ok");
    SetLock(card, false);
    EXPECT_FALSE(card->m_IsLock);
    EXPECT_FALSE(card->m_IsShopSelect) << "unlocking never picks";
}

// The last guardians that could stand on a field are not sold: no deck
// could duel again, and the shop sells none. One kept, the others sell.
TEST_F(SeqVosShopSellTest, TheLastWardensAreRefusedWithAMessage) {
    // The fixture gives card 1 no sale price, and without one it would not be listed and could not
    // be clicked.
    m_Tables->m_Card.GetRecord(1)->SellMoney = 20;
    VosCardParam* wolves[] = {PoolCard(1), PoolCard(1)};
    VosCardParam* spell = PoolCard(2);
    EnterShop();
    // Both wardens are picked together with the spell, so the sale would leave none behind.
    for (VosCardParam* card : {wolves[0], wolves[1], spell}) ClickCard(card);
    Click(Button(u"vos_btn_shop_sell"));
    EXPECT_EQ(Journal("OpenUser").back(), "OpenUser 出售后将没有可以设置的Warden。|请至少保留1张Warden。 1");
    Answer(m_Shop, u"btn_dlguser_ok");
    // The refusal covers the whole sale: the spell stays too, although it could be sold alone.
    for (VosCardParam* card : {wolves[0], wolves[1], spell}) EXPECT_FALSE(card->m_IsDeleted);

    // The picks outlive the refusal, so this click takes the second warden out again. The first
    // one and the spell are still picked and are sold below without another click.
    ClickCard(wolves[1]);  // one kept
    Click(Button(u"vos_btn_shop_sell"));
    EXPECT_EQ(Journal("OpenUser").back(), "OpenUser 要出售选中的卡牌吗？ 3");
    Answer(m_Shop, u"btn_dlguser_yes");
    EXPECT_TRUE(wolves[0]->m_IsDeleted);
    EXPECT_FALSE(wolves[1]->m_IsDeleted);
    EXPECT_TRUE(spell->m_IsDeleted);
}

TEST_F(SeqVosShopSellTest, ADeckCardSellsAfterTheWarningAndMoneyStopsAtTheCap) {
    PoolCard(1);  // no sale price: never listed
    VosCardParam* working = PoolCard(3);
    Pool().AddToDeck(working->m_CardEntityID, 11, false, false);
    VosCardParam* decked = PoolCard(2);
    Pool().AddToDeck(decked->m_CardEntityID, 0, false, false);
    VosCardParam* plain = PoolCard(3);
    // This is 9 below the cap of 999999, so either card's price alone would pass it.
    m_User->m_Money = 999990;
    EnterShop();
    EXPECT_EQ(m_Shop->GetListView()->GetElementCount(), 1);
    EXPECT_EQ(MiniOf(working), -1) << "deck 11 is never offered";
    EXPECT_EQ(MiniOf(Pool().GetOwnedList().FindByCardID(1)), -1) << "no sale price";
    // Nothing is picked yet, and the sell button is enabled only with a pick.
    EXPECT_FALSE(Button(u"vos_btn_shop_sell")->IsEnabled());

    ClickCard(plain);
    Click(Button(u"vos_btn_shop_sell"));
    EXPECT_EQ(Journal("OpenUser").back(), "OpenUser 要出售选中的卡牌吗？ 3");
    // Answering no keeps the pick. The plain card is not clicked again, yet it is sold along with
    // the deck card below.
    Answer(m_Shop, u"btn_dlguser_no");
    EXPECT_FALSE(plain->m_IsDeleted);

    ClickCard(decked);
    Click(Button(u"vos_btn_shop_sell"));
    EXPECT_EQ(Journal("OpenUser").back(),
              "OpenUser 包含了编队中的卡牌。|要出售选中的卡牌吗？ 3 on the safe answer")
        << "a deck's cards sold: the question opens on No";
    // Empties the sound record, so that the next call returns only what the answer played.
    TakeSounds();
    Answer(m_Shop, u"btn_dlguser_yes");
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"9/0"});
    EXPECT_TRUE(decked->m_IsDeleted);
    EXPECT_TRUE(plain->m_IsDeleted);
    EXPECT_TRUE(decked->IsAssignDeck(0)) << "its deck entries stay";
    // 999990 + 30 + 50 would be 1000070, and the money stops at 999999.
    EXPECT_EQ(m_User->m_Money, 999999) << "80 more would pass the cap";
    EXPECT_EQ(MiniOf(decked), -1);
    EXPECT_EQ(m_Shop->GetSelectedCount(), 0);
}

TEST_F(SeqVosShopSellTest, TheLevelOrderTogglesItsDirectionAndTheElementOrderStartsAscending) {
    PoolCard(2);
    EnterShop();
    // Mode 5 is the level order, the last of the six order buttons counted from 0.
    ASSERT_EQ(m_Shop->GetFilter().m_SortMode, 5) << "the saved order";
    // The level order is already active, so clicking it again turns the direction round instead of
    // changing the order.
    Click(Button(u"vos_btn_order_lv"));
    EXPECT_TRUE(m_Shop->GetFilter().m_Descending);
    EXPECT_TRUE(m_User->m_UISetting.m_ShopSell_IsCardListOrderReverse);
    Click(Button(u"vos_btn_order_lv"));
    EXPECT_FALSE(m_Shop->GetFilter().m_Descending);
    // This third click makes the order descending again. Without it, the ascending direction after
    // the change to the element order would prove nothing.
    Click(Button(u"vos_btn_order_lv"));
    Click(Button(u"vos_btn_order_element"));
    EXPECT_EQ(m_User->m_UISetting.m_ShopSell_CardListOrderTab, 1);
    EXPECT_EQ(m_Shop->GetFilter().m_SortMode, 1);
    EXPECT_FALSE(m_Shop->GetFilter().m_Descending);
    EXPECT_TRUE(Button(u"vos_btn_order_element")->GetValueBool());
    EXPECT_FALSE(Button(u"vos_btn_order_lv")->GetValueBool());
}

TEST_F(SeqVosShopSellTest, BackGoesToTheReturnSceneOrFromTheLimitCheckToItsLabel) {
    VosCardParam* sold = PoolCard(2);
    // The card is marked as sold by hand, so that a purge would have something to remove. The mark
    // alone does not take it out of the owned list, which still counts 1 after the first way back.
    sold->m_IsDeleted = true;
    EnterShop();
    Click(Button(u"vos_btn_back_shop_sell"));
    EXPECT_EQ(m_User->m_ShopSellReturnScene, u"SeqVosMain");
    EXPECT_EQ(Pending(), u"SeqVosMain");
    EXPECT_EQ(Pool().GetOwnedList().GetCount(), 1) << "no purge on the way home";

    // Carries out the first jump, so that Pending below can only report the second one.
    m_World.manager->ApplyPendingSequences();
    StandIn(u"SeqVynMain");
    LoadStory({u"VOS_LIMIT_CHECK"});
    // In this mode Back goes on in the story at the limit-check label loaded above, and the sold
    // cards are purged on the way.
    EnterShop(1);
    Click(Button(u"vos_btn_back_shop_sell"));
    EXPECT_EQ(Pool().GetOwnedList().GetCount(), 0) << "the sold card purged";
    EXPECT_FALSE(m_Log.HasError(u"标签无法执行")) << "the story holds the label";
    EXPECT_EQ(Pending(), u"SeqVynMain");
}

}  // namespace
