// The buy screen: picks within the card limit (sold cards not yet purged
// counting as owned), the new mark, picks kept across tabs, paying with the
// money held and the money cap, the figures drawn over the widgets, a card
// the pool refuses left in the stock unpaid, the developer key, and the
// keyboard over the card grid.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/vos_card_param.h"
#include "game/scenes/seq_vos_shop.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "game/scenes/widgets/vos_shop_card_list_view.h"
#include "platform/window/virtual_key.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"
#include "ui/ui_button.h"

namespace {

constexpr char kLimitDialog[] = "OpenUser 因超过卡牌所持上限无法继续购买。请出售多余的卡牌 1";

class SeqVosShopBuyTest : public VosScreenTest {
protected:
    void SetUp() override {
        VosScreenTest::SetUp();
        const std::string ui = "$UI:SeqVosShopBuy";
        const std::string list = "vos_lview_shop_buy";
        LoadLayout({
            {ui, "btn", "vos_btn_shop_buy", 0, 1100, 500},
            {ui, "text", "vos_tip_carddesc_shop_buy"},
            {ui, "text", "vos_tip_helppanel_shop_buy"},
            {ui, "lview_buy", list, 0, 20, 10},
            {ui, "btn", "vos_btn_back_shop_buy", 0, 1100, 650},
            {list, "btn", "vos_btn_release_all_shop_buy", 0, 600, 0},
            {list, "radio", "vos_btn_decktab_all", 0, 0, 0, 1, "", 1},
            {list, "radio", "vos_btn_decktab_warden", 0, 100, 0, 1},
            {list, "radio", "vos_btn_decktab_spelltrap", 0, 200, 0, 1},
            {list, "press", "vos_btn_scroll_up_large", 0, 700, 80},
            {list, "press", "vos_btn_scroll_down_large", 0, 700, 560},
            {list, "vsld", "vos_vsld_scroll_shop_buy", 0, 700, 120},
        });
        m_Tables->m_Card.GetRecord(1)->BuyMoney = 200;
        m_Tables->m_Card.GetRecord(2)->BuyMoney = 300;
        m_Tables->m_Card.GetRecord(3)->BuyMoney = 500;
        StandIn(u"SeqVosMain");
    }
    SeqVosShopBuy* EnterShop() { return m_Shop = Enter(new SeqVosShopBuy(m_World.root)); }
    GxTaskUIBase* Mini(int32_t index) { return m_Shop->GetListView()->GetMiniCard(index); }
    VosCardParam* CardOf(int32_t index) { return m_Shop->GetListView()->GetMiniCard(index)->GetCard(); }
    GxTaskUIBase* Button(const GxWChar* name) {
        GxTaskUIBase* found = Widget(m_Shop->GetUIFolder(), name);
        return found != nullptr ? found : Widget(m_Shop->GetListView(), name);
    }
    void OwnCards(int32_t count) {
        for (int32_t i = 0; i < count; ++i) PoolCard(2);
    }

    SeqVosShopBuy* m_Shop = nullptr;
};

TEST_F(SeqVosShopBuyTest, APickPastTheCardLimitIsUndoneWithTheLimitDialogAndUnpurgedSalesCount) {
    OwnCards(1999);
    // One of them sold but not purged yet: it still counts.
    Pool().GetOwnedList().m_Elements[5].m_pCard->m_IsDeleted = true;
    Pool().AddShopCard(2, 1);
    Pool().AddShopCard(3, 1);
    EnterShop();
    EXPECT_FALSE(Button(u"vos_btn_shop_buy")->IsEnabled()) << "nothing picked";
    TakeSounds();

    Click(Mini(0));
    EXPECT_TRUE(CardOf(0)->m_IsShopSelect);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"2/0"});
    EXPECT_EQ(m_Shop->GetSelectedCount(), 1);
    EXPECT_TRUE(Button(u"vos_btn_shop_buy")->IsEnabled());

    Click(Mini(1));
    EXPECT_FALSE(CardOf(1)->m_IsShopSelect) << "2001 cards would be owned";
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(Journal("OpenUser"), std::vector<std::string>{kLimitDialog});
    EXPECT_EQ(m_Shop->GetSelectedCount(), 1);
    Answer(m_Shop, u"btn_dlguser_ok");
    EXPECT_EQ(Journal("CloseUser"), std::vector<std::string>{"CloseUser(sound)"});
}

TEST_F(SeqVosShopBuyTest, TheNewMarkGoesWithAnyClickAndPicksOfHiddenTabsStillCountAndAreBought) {
    VosCardParam* spell = Pool().AddShopCard(2, 3);
    VosCardParam* guardian = Pool().AddShopCard(1, 1);
    spell->m_IsNewShopCard = true;
    m_User->m_Money = 1000;
    EnterShop();
    const int32_t at = CardOf(0) == spell ? 0 : 1;
    ASSERT_EQ(CardOf(at), spell);
    Click(Mini(at));
    EXPECT_FALSE(spell->m_IsNewShopCard);
    EXPECT_TRUE(spell->m_IsShopSelect);
    spell->m_IsNewShopCard = true;
    Click(Mini(at));
    EXPECT_FALSE(spell->m_IsNewShopCard) << "unpicking clears it too";
    Click(Mini(at));

    Click(Button(u"vos_btn_decktab_warden"));
    EXPECT_EQ(m_User->m_UISetting.m_ShopBuy_CardListTabPage, 2);
    EXPECT_EQ(m_Shop->GetFilter().m_KindMask, 2);
    ASSERT_EQ(CardOf(0), guardian);
    Click(Mini(0));
    EXPECT_EQ(m_Shop->GetSelectedCount(), 2) << "the hidden spell still counts";
    EXPECT_EQ(m_Shop->GetSelectedTotal(), 500);
    TakeSounds();
    Click(Button(u"vos_btn_shop_buy"));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"9/5"});
    EXPECT_EQ(m_User->m_Money, 500);
    EXPECT_EQ(Pool().GetOwnedList().GetCount(), 2);
    EXPECT_NE(Pool().GetOwnedList().FindByCardID(2), nullptr);
    EXPECT_EQ(Pool().GetOwnedList().FindByCardID(2)->m_LV, 3);
    VosCardList stock;
    Pool().QueryShopCards(stock, VosCardFilter{});
    EXPECT_EQ(stock.GetCount(), 0) << "the bought stock left the pool";
    EXPECT_FALSE(Button(u"vos_btn_shop_buy")->IsEnabled());
}

TEST_F(SeqVosShopBuyTest, MoneyPaysUpToItsOwnAmountAndNeverEndsAboveTheCap) {
    const struct {
        int32_t money;
        bool buys;
        int32_t after;
    } cases[] = {{799, false, 799}, {800, true, 0}, {1000800, true, 999999}};
    for (const auto& c : cases) {
        Pool().Clear();
        m_Journal.clear();
        Pool().AddShopCard(2, 1)->m_IsShopSelect = true;
        Pool().AddShopCard(3, 1)->m_IsShopSelect = true;
        m_User->m_Money = c.money;
        if (m_Shop == nullptr) EnterShop();
        m_Shop->RefreshList();
        const std::vector<SeqVosShopScene::Figure> figures = m_Shop->GetFigures();
        ASSERT_EQ(figures.size(), 3u);
        EXPECT_EQ(figures[1].m_Text, u"   800");
        EXPECT_EQ(figures[1].m_Color, c.buys ? 0xFFFFFFFFu : 0xFFCC0000u) << c.money;
        Click(Button(u"vos_btn_shop_buy"));
        EXPECT_EQ(m_User->m_Money, c.after) << c.money;
        EXPECT_EQ(Pool().GetOwnedList().GetCount(), c.buys ? 2 : 0) << c.money;
        EXPECT_EQ(Journal("OpenUser"), c.buys
                                           ? std::vector<std::string>{}
                                           : std::vector<std::string>{"OpenUser 合计金额超过了所持上限 1"});
        if (!c.buys) Answer(m_Shop, u"btn_dlguser_ok");
    }
}

TEST_F(SeqVosShopBuyTest, TheFiguresStandAtTheirPlacesFromTheList) {
    Pool().AddShopCard(2, 1)->m_IsShopSelect = true;
    m_User->m_Money = 1234;
    EnterShop();
    const std::vector<SeqVosShopScene::Figure> figures = m_Shop->GetFigures();
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[0].m_Text, u"1");
    EXPECT_FLOAT_EQ(figures[0].m_X, 20.0f + 646.0f);
    EXPECT_FLOAT_EQ(figures[0].m_Y, 10.0f + 12.0f);
    EXPECT_EQ(figures[1].m_Text, u"   300");
    EXPECT_FLOAT_EQ(figures[1].m_X, 1172.0f);
    EXPECT_FLOAT_EQ(figures[1].m_Y, 428.0f);
    EXPECT_EQ(figures[2].m_Text, u"  1234");
    EXPECT_FLOAT_EQ(figures[2].m_X, 1172.0f);
    EXPECT_FLOAT_EQ(figures[2].m_Y, 464.0f);
    // The scene enters the widgets' list at 13000 to draw them over the widgets.
    m_World.core.ClearRenderLists();
    m_World.manager->SubmitDrawAll(0, 16667);
    bool over = false;
    for (const GxTaskRenderEntry& entry : m_World.core.GetRenderList(5)->GetEntries())
        over |= entry.m_Task == m_Shop && entry.m_DrawParam == 2 && entry.m_Z == 13000.0f;
    EXPECT_TRUE(over);
}

TEST_F(SeqVosShopBuyTest, ACardThePoolRefusesStaysInStockPickedAndUnpaid) {
    OwnCards(1999);
    VosCardParam* first = Pool().AddShopCard(2, 1);
    VosCardParam* second = Pool().AddShopCard(3, 1);
    // Picked past the pick check (as a save could hold them): the pool takes only one.
    first->m_IsShopSelect = true;
    second->m_IsShopSelect = true;
    m_User->m_Money = 5000;
    EnterShop();
    m_Shop->Buy();
    EXPECT_EQ(Pool().GetOwnedList().GetCount(), 2000);
    VosCardList stock;
    Pool().QueryShopCards(stock, VosCardFilter{});
    ASSERT_EQ(stock.GetCount(), 1);
    const VosCardParam* left = stock.m_Elements[0].m_pCard;
    EXPECT_TRUE(left == first || left == second);
    EXPECT_TRUE(left->m_IsShopSelect);
    EXPECT_FALSE(left->m_IsDeleted);
    const int32_t boughtPrice = left == first ? 500 : 300;
    EXPECT_EQ(m_User->m_Money, 5000 - boughtPrice) << "only the card taken is paid";
    EXPECT_EQ(m_Shop->GetSelectedCount(), 1);
    EXPECT_TRUE(m_Log.HasError(u"SeqVosShopBuy::Buy/"));
    EXPECT_EQ(Journal("OpenUser"), std::vector<std::string>{kLimitDialog});
}

// The keyboard over the card grid: the cards are among what the keys walk
// (a frame marks the focused one, as a button shows its hover image), the
// grid's rows, which have no area, are not, Return
// picks a card as its click does, and the Buy button it enables takes the
// keys too.
// The buy screen on a device of the logical screen's size, read back.
class SeqVosShopBuyScreenTest : public SeqVosShopBuyTest {
protected:
    SeqVosShopBuyScreenTest() {
        m_BackBufferWidth = 1280;
        m_BackBufferHeight = 720;
    }
};

TEST_F(SeqVosShopBuyScreenTest, TheKeysReachTheCardsAFrameMarksTheFocusedOneAndReturnPicksIt) {
    VosCardParam* card = Pool().AddShopCard(2, 1);
    m_User->m_Money = 1000;
    EnterShop();
    auto* buy = dynamic_cast<GxTaskUIButtonIs*>(Button(u"vos_btn_shop_buy"));
    ASSERT_NE(buy, nullptr);
    const std::vector<GxTaskUIBase*> widgets = m_Shop->KeyWidgets();
    const auto has = [&widgets](const GxTaskUIBase* w) {
        return std::find(widgets.begin(), widgets.end(), w) != widgets.end();
    };
    EXPECT_TRUE(has(Mini(0)));
    EXPECT_FALSE(has(Mini(1))) << "a place of the grid without a card";
    EXPECT_FALSE(has(buy)) << "nothing picked: Buy takes no input";
    EXPECT_TRUE(has(Button(u"vos_btn_back_shop_buy")));
    // The grid's rows only carry its cards and have no area of their own: a
    // focus on one would be a Tab stop the player cannot see.
    for (const GxTaskUIBase* w : widgets) {
        const GxFRect place = GxUIScreenPlace(*w);
        EXPECT_TRUE(place.right > place.left && place.bottom > place.top)
            << GxWideToUtf8(w->GetTaskLocalName()) << " has no area";
    }
    for (size_t i = 0; i <= widgets.size() && m_Shop->GetKeyFramed() != Mini(0); ++i)
        EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_TAB, 0), 1);
    ASSERT_EQ(m_Shop->GetKeyFramed(), Mini(0));

    const std::vector<uint32_t>& screen =
        DrawAndReadScreen([this] { m_Shop->Draw(SeqVosScreen::kDrawKeyFocus, 5); });
    ASSERT_EQ(screen.size(), 1280u * 720u);
    const GxFRect place = GxUIScreenPlace(*Mini(0));
    const auto at = [&screen](float x, float y) {
        return screen[static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)];
    };
    const float middle = (place.top + place.bottom) / 2;
    EXPECT_EQ(at(place.left - 1, middle), 0xFFFFE680u) << "the frame's left side";
    EXPECT_EQ(at(place.right, middle), 0xFFFFE680u) << "the frame's right side";
    EXPECT_EQ(at(place.left - 4, middle), kBlack) << "only the frame";

    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_RETURN, 0), 1);
    Step();
    EXPECT_TRUE(card->m_IsShopSelect);
    for (size_t i = 0; i <= widgets.size() + 1 && !buy->HasKeyFocus(); ++i)
        m_World.manager->OnKeyDown(GX_VK_TAB, 0);
    ASSERT_TRUE(buy->HasKeyFocus());
    EXPECT_NE(m_Shop->GetKeyFramed(), Mini(0)) << "one focus at a time";
    m_World.manager->OnKeyDown(GX_VK_RETURN, 0);
    Step();
    EXPECT_EQ(m_User->m_Money, 700);
    EXPECT_EQ(Pool().GetOwnedList().GetCount(), 1);
}

// A click picks the card under a pointer that stays where it was: the list
// refills (its cards hidden and shown again), and the large card must go on
// showing the card under the pointer, not fall back to the card back until
// the pointer moves. The sell list refills the same way.
TEST_F(SeqVosShopBuyTest, TheLargeCardKeepsShowingTheCardUnderAStillPointerAfterAClickPicksIt) {
    VosCardParam* first = Pool().AddShopCard(2, 1);
    Pool().AddShopCard(3, 1);
    m_User->m_Money = 1000;
    EnterShop();
    VosTaskUILargeCard* large = m_Shop->GetLargeCard();
    ASSERT_NE(large, nullptr);
    const int32_t at = CardOf(0) == first ? 0 : 1;
    const GxFRect place = GxUIScreenPlace(*Mini(at));
    const GxVector2 pointer((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    MoveTo(pointer.x, pointer.y);
    Step();
    ASSERT_EQ(large->GetCard(), first) << "the hovered card is shown";
    for (int32_t click = 0; click < 2; ++click) {
        m_World.manager->DispatchMouseLeftDown(pointer, 0);
        m_World.manager->OnMouseLeftUp(pointer, 0);
        Step(2);
        EXPECT_EQ(first->m_IsShopSelect, click == 0);
        EXPECT_TRUE(large->IsShowing()) << "click " << click;
        EXPECT_EQ(large->GetCard(), first) << "click " << click;
    }
    MoveTo(1270.0f, 710.0f);
    Step();
    EXPECT_FALSE(large->IsShowing()) << "the pointer left the card";
}

TEST_F(SeqVosShopBuyTest, TheMoneyKeyWorksOnlyInDeveloperMode) {
    EnterShop();
    m_User->m_Money = 10;
    EXPECT_EQ(m_Shop->OnKeyDown(0x31, 0), 0);
    EXPECT_EQ(m_User->m_Money, 10);
    m_World.config->m_DebugModeFlag = true;
    EXPECT_EQ(m_Shop->OnKeyDown(0x32, 0), 0);
    EXPECT_EQ(m_Shop->OnKeyDown(0x31, 0), 1);
    EXPECT_EQ(m_User->m_Money, 999999);
}

}  // namespace
