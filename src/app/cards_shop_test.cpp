// The card game's shop and collection played as a player would, headless:
// the program's core on a copy of demo_cards/, seed 1, the fake clock, the
// story started at its first label (as the hub's reference picture is) and
// clicked through to the hub. From the hub's shop menu the buy screen shows
// the first level's stock; one card is picked and bought (the money goes down
// by its price, the card joins the pool); back at the hub the sell screen
// lists the owned cards and the collection the catalogue; each goes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo_cards_shop.h"
#include "app/player_services.h"
#include "core/task_manage.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_user_data.h"
#include "game/scenes/seq_vos_collection.h"
#include "game/scenes/seq_vos_hub.h"
#include "game/scenes/seq_vos_shop.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "game/scenes/widgets/vos_shop_card_list_view.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"

namespace {

using namespace demo_play;

template <typename Scene>
Scene* Current(const DemoPlay& play) {
    const GxSeqWorker* worker = play.Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<Scene*>(worker->m_Current) : nullptr;
}

// The names of the cards a grid shows, in its order.
std::vector<GxWString> Shown(const VosTaskUICardListViewFx& list) {
    std::vector<GxWString> names;
    for (int32_t i = 0; i < list.GetMiniCardCount(); ++i) {
        const VosTaskUIMiniCardBase* mini = list.GetMiniCard(i);
        if (mini->IsVisible() && mini->GetCard() != nullptr) names.push_back(mini->GetCard()->GetData().Name);
    }
    return names;
}

int32_t Owned(const GxWString& name) {
    int32_t count = 0;
    for (const VosCardListElement& e : VosGetUserData().m_CardPool->GetOwnedList().m_Elements)
        count += e.m_pCard->GetData().Name == name && !e.m_pCard->m_IsDeleted ? 1 : 0;
    return count;
}

// The error-log lines of the screens played here.
std::vector<std::string> ScreenErrors(const std::string& log) {
    return LogLinesNaming(log, {"SeqVosShop", "SeqVosCollection", "ui_vosinfo", "vos_litem_stock_card",
                                "vos_litem_collection_card", "SeqVosMain"});
}

struct ShopBox {
    int32_t left, top, right, bottom;
};
// Where a widget shows on the screen.
ShopBox Place(const GxTaskUIBase& widget) {
    const GxVector3 at = widget.GetWorldPos();
    const int32_t left = static_cast<int32_t>(at.x), top = static_cast<int32_t>(at.y);
    return {left, top, left + widget.GetContentWidth(), top + widget.GetContentHeight()};
}
// The money the shop draws over its widgets.
constexpr ShopBox kMoney{1172, 464, 1256, 480};

struct ShopRecord {
    DemoPlay* play = nullptr;
    int32_t clicks = 0;
    int32_t moneyBefore = 0, moneyAfter = 0, total = 0, price = 0;
    int32_t ownedBefore = 0, ownedAfter = 0, stockBefore = 0, stockLeft = 0;
    ShopBox lastCard{}, firstCard{};
    bool actionEnabledBefore = true, actionEnabledAfter = false;
    GxWString bought;
    std::vector<GxWString> onSale, forSale, collection;
    // The sell list's scroll column and the places of its lock toggles.
    std::vector<ShopBox> locks;
    ShopBox sellUp{}, sellSlider{};
    Frame hub, buy, picked, afterBuy, sell, catalogue;
    int32_t largeCardRight = 0;
    bool largeShowsPicked = false;
};

bool Apart(const ShopBox& a, const ShopBox& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

// Clicks the story on until the hub shows, then opens the shop menu's item.
void AddShopMenu(std::vector<DemoPlay::Step>& steps, ShopRecord& r, const char16_t* item) {
    steps.push_back({"the hub",
                     [&r] {
                         if (Current<SeqVosMain>(*r.play) != nullptr) return true;
                         if (r.play->Scene() == "SeqVynMain" && ++r.clicks <= 10) DemoPlay::Click(640, 300);
                         return false;
                     },
                     [&r] { EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_main_shop")); }});
    steps.push_back({"the shop menu", [&r, item] { return r.play->HasWidget(item); },
                     [&r, item] { EXPECT_TRUE(r.play->ClickWidget(item)); }});
}

TEST(CardsShopPlayTest, TheHubsShopSellsAPickedCardForItsPriceAndTheSellAndCollectionScreensShowTheCards) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    ShopRecord r;
    std::vector<DemoPlay::Step> steps;
    AddShopMenu(steps, r, u"vos_btn_shopmenu_buy");
    steps.push_back({"the buy screen's stock",
                     [&r] {
                         auto* shop = Current<SeqVosShopBuy>(*r.play);
                         return shop != nullptr && !Shown(*shop->GetListView()).empty();
                     },
                     [&r] {
                         r.buy = r.play->Read();
                         auto* shop = Current<SeqVosShopBuy>(*r.play);
                         VosTaskUIShopBuyCardListViewFx& list = *shop->GetListView();
                         r.onSale = Shown(list);
                         r.stockBefore = static_cast<int32_t>(r.onSale.size());
                         r.lastCard = Place(*list.GetMiniCard(r.stockBefore - 1));
                         r.firstCard = Place(*list.GetMiniCard(0));
                         r.largeCardRight = static_cast<int32_t>(shop->GetLargeCard()->GetWorldPos().x) +
                                            VosTaskUILargeCard::kWidth;
                         r.moneyBefore = VosGetUserData().m_Money;
                         r.actionEnabledBefore = r.play->HasWidget(u"vos_btn_shop_buy") &&
                                                 r.play->Widget(u"vos_btn_shop_buy")->IsEnabled();
                         r.bought = list.GetMiniCard(0)->GetCard()->GetData().Name;
                         r.price = list.GetMiniCard(0)->GetCard()->GetData().BuyMoney;
                         r.ownedBefore = Owned(r.bought);
                         EXPECT_TRUE(DemoPlay::ClickOn(list.GetMiniCard(0)));
                     }});
    steps.push_back({"the card picked",
                     [&r] { return Current<SeqVosShopBuy>(*r.play)->GetSelectedCount() == 1; },
                     [&r] {
                         r.picked = r.play->Read();
                         auto* shop = Current<SeqVosShopBuy>(*r.play);
                         r.largeShowsPicked = shop->GetLargeCard()->IsShowing() &&
                                              shop->GetLargeCard()->GetCard() ==
                                                  shop->GetListView()->GetMiniCard(0)->GetCard();
                         r.total = Current<SeqVosShopBuy>(*r.play)->GetSelectedTotal();
                         r.actionEnabledAfter = r.play->Widget(u"vos_btn_shop_buy")->IsEnabled();
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_shop_buy"));
                     }});
    steps.push_back({"the card bought", [&r] { return VosGetUserData().m_Money != r.moneyBefore; },
                     [&r] {
                         r.afterBuy = r.play->Read();
                         r.moneyAfter = VosGetUserData().m_Money;
                         r.ownedAfter = Owned(r.bought);
                         r.stockLeft = static_cast<int32_t>(
                             Shown(*Current<SeqVosShopBuy>(*r.play)->GetListView()).size());
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_back_shop_buy"));
                     }});
    AddShopMenu(steps, r, u"vos_btn_shopmenu_sell");
    steps.push_back({"the sell screen's cards",
                     [&r] {
                         auto* shop = Current<SeqVosShopSell>(*r.play);
                         return shop != nullptr && !Shown(*shop->GetListView()).empty();
                     },
                     [&r] {
                         r.sell = r.play->Read();
                         r.forSale = Shown(*Current<SeqVosShopSell>(*r.play)->GetListView());
                         for (int32_t i = 0; const GxTaskUIBase* lock = r.play->Widget(u"vos_btn_lock", i);
                              ++i)
                             r.locks.push_back(Place(*lock));
                         r.sellUp = Place(*r.play->Widget(u"vos_btn_scroll_up_large"));
                         r.sellSlider = Place(*r.play->Widget(u"vos_vsld_scroll_shop_sell"));
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_back_shop_sell"));
                     }});
    steps.push_back({"the hub again", [&r] { return Current<SeqVosMain>(*r.play) != nullptr; },
                     [&r] {
                         r.hub = r.play->Read();
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_main_collection"));
                     }});
    // A catalogue card not yet collected holds its place with the small card
    // back (its gold rim), drawn once the back, loaded on a worker, is there.
    const auto uncollected = [&r] {
        std::vector<ShopBox> places;
        const auto& list = *Current<SeqVosCollection>(*r.play)->GetListView();
        for (int32_t i = 0; i < list.GetMiniCardCount(); ++i) {
            const VosTaskUIMiniCardBase* mini = list.GetMiniCard(i);
            if (mini->IsVisible() && mini->GetCard() == nullptr) places.push_back(Place(*mini));
        }
        return places;
    };
    steps.push_back(
        {"the collection, each uncollected card's back drawn",
         DemoPlay::Shows([&r] { return Current<SeqVosCollection>(*r.play) != nullptr; }, r.catalogue,
                         [uncollected](const Frame& frame) {
                             const std::vector<ShopBox> places = uncollected();
                             return !places.empty() &&
                                    std::all_of(places.begin(), places.end(), [&](const ShopBox& place) {
                                        return ColourPixels(frame, 0xFFE0C870, place.left, place.top,
                                                            place.left + 88, place.top + 124) > 400;
                                    });
                         }),
         [&r] { EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_back_collection")); }});
    steps.push_back({"back at the hub", [&r] { return Current<SeqVosMain>(*r.play) != nullptr; },
                     [&r] { r.play->Core().RequestQuit(); }});
    DemoPlay script(std::move(steps));
    r.play = &script;
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    const ::testing::AssertionResult played = PlaysThrough(script, SeededStartAt(u"MAIN"));
    std::string scenes;
    for (const std::string& scene : script.Scenes()) scenes += " " + scene;
    ASSERT_TRUE(played) << "scenes:" << scenes << "\n" << ReadLog(saves / "error.log");
    EXPECT_EQ(ScreenErrors(ReadLog(saves / "error.log")), std::vector<std::string>{});

    // The first level's stock: two Bolts and two Snares, nothing picked.
    std::vector<GxWString> sorted = r.onSale;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<GxWString>{u"Bolt", u"Bolt", u"Snare", u"Snare"}));
    EXPECT_FALSE(r.actionEnabledBefore);
    EXPECT_TRUE(r.actionEnabledAfter);
    // The grid draws the cards: the last card's place empties once one is bought.
    const ShopBox last = r.lastCard;
    EXPECT_GT(last.right - last.left, 40);
    EXPECT_GT(ChangedPixels(r.buy, r.afterBuy, last.left, last.top, last.right, last.bottom),
              (last.right - last.left) * (last.bottom - last.top) / 2);
    EXPECT_EQ(r.stockLeft, r.stockBefore - 1);
    // The list's light frame stands left of its first column, clear of the
    // card: its two-pixel line shows beside the card's whole height.
    const ShopBox first = r.firstCard;
    EXPECT_GT(ColourPixels(r.buy, 0xFFB8C4DC, first.left - 8, first.top, first.left, first.bottom),
              (first.bottom - first.top) * 3 / 2)
        << "the frame left of the first card at " << first.left << "," << first.top;
    // The picked card is marked: a band across its middle, inside the card,
    // the gap to its neighbour left as it was.
    const ShopBox band{first.left + 2, first.top + 62, first.left + 86, first.top + 86};
    EXPECT_GT(ChangedPixels(r.buy, r.picked, band.left, band.top, band.right, band.bottom),
              (band.right - band.left) * (band.bottom - band.top) / 2);
    // (Left of the gap stands the large card, which now shows the picked card under the pointer.)
    EXPECT_TRUE(r.largeShowsPicked) << "the pointer still on the picked card: the large card shows it";
    const int32_t gapLeft = std::max(first.left - 10, r.largeCardRight);
    EXPECT_LT(gapLeft, first.left);
    EXPECT_EQ(ChangedPixels(r.buy, r.picked, gapLeft, band.top, first.left, band.bottom), 0);
    EXPECT_EQ(ChangedPixels(r.buy, r.picked, first.right, band.top, first.right + 10, band.bottom), 0);
    // Bought for its price: the money down by it, the card in the pool, the
    // money's figure redrawn over its box.
    EXPECT_GT(r.price, 0);
    EXPECT_EQ(r.total, r.price);
    EXPECT_EQ(r.moneyBefore, 1000);
    EXPECT_EQ(r.moneyAfter, r.moneyBefore - r.price);
    EXPECT_EQ(r.ownedAfter, r.ownedBefore + 1);
    EXPECT_GT(WhitePixels(r.buy, kMoney.left, kMoney.top, kMoney.right, kMoney.bottom), 30);
    EXPECT_GT(ChangedPixels(r.buy, r.afterBuy, kMoney.left, kMoney.top, kMoney.right, kMoney.bottom), 10);
    // The sell screen lists owned cards with a price, the leader apart.
    EXPECT_FALSE(r.forSale.empty());
    for (const GxWString& name : r.forSale) EXPECT_NE(name, u"Duelist");
    // Each toggle of the sell list's grid keeps clear of its scroll column.
    EXPECT_FALSE(r.locks.empty());
    for (const ShopBox& lock : r.locks) {
        EXPECT_TRUE(Apart(lock, r.sellUp) && Apart(lock, r.sellSlider))
            << "the lock toggle at " << lock.left << "," << lock.top;
    }
    // The collection's screen replaced the hub's picture (its uncollected
    // cards' backs were waited on).
    EXPECT_GT(ChangedPixels(r.hub, r.catalogue, 0, 0, kWidth, kHeight), kWidth * kHeight / 2);
}

}  // namespace
