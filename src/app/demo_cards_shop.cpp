// The card game's shop and collection screens. The large card the screens
// make themselves stands at the top left with the card's text under it; the
// list of cards fills the middle; the right column keeps the figures the shop
// draws over its widgets (the total and the money) clear on a dark box, with
// the screen's buttons below them.
#include "app/demo_cards_shop.h"

#include <string>
#include <vector>

#include "app/demo_cards_assets.h"
#include "app/demo_cards_screen_tables.h"
#include "core/db_engine_tables.h"
#include "foundation/text_convert.h"
#include "game/core/vos_card_tables.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_shop_card_list_view.h"
#include "ui/ui_button.h"
#include "ui/ui_drop_menu.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr char kSet[] = "ui_vosinfo";
constexpr char kHubSet[] = "ui_vosmain";

constexpr int32_t kButtonWidth = 150, kButtonHeight = 44;
constexpr int32_t kTabWidth = 110, kTabHeight = 32;
constexpr int32_t kOrderWidth = 96, kOrderHeight = 32;
// Where the screens' card grids start in their lists.
constexpr float kGridTop = 78.0f;
// The collection's list and the card text under the large card. The list
// holds its grid of ten columns 96 apart (960 wide from 8 in) and the scroll
// column right of it, up to the screen's right edge.
constexpr int32_t kCollectionLeft = 274, kCollectionTop = 56, kCollectionWidth = 1006,
                  kCollectionHeight = 600;
// The card description panel holds the longest card text of the demo, a
// leader's with its special skill: ten lines of the description font.
constexpr int32_t kDescWidth = 260, kDescHeight = 266;

// A button or tab of the image set: its module (whose cell is named as
// the module without "vos_") and label.
struct Labelled {
    const char16_t* module;
    const char16_t* cell;
    const char* label;
    int32_t type, width, height;
};
// clang-format off
const Labelled kButtons[] = {
    {u"vos_btn_shop_buy", u"btn_shop_buy", "Buy", GxTaskUIButtonIs::kUIType, kButtonWidth, kButtonHeight},
    {u"vos_btn_shop_sell", u"btn_shop_sell", "Sell", GxTaskUIButtonIs::kUIType, kButtonWidth, kButtonHeight},
    {u"vos_btn_back_info", u"btn_back_info", "Back", GxTaskUIButtonIs::kUIType, kButtonWidth, kButtonHeight},
    {u"vos_btn_release_all_info", u"btn_release_all", "Clear", GxTaskUIButtonIs::kUIType, kButtonWidth,
     kButtonHeight},
    {u"vos_btn_release_all_small", u"btn_release_all_small", "Clear", GxTaskUIButtonIs::kUIType, 100,
     kTabHeight},
    {u"vos_btn_show_lockcard_info", u"btn_show_lockcard", "Locked", GxTaskUIToggleButtonIs::kUIType, 120,
     kTabHeight},
    {u"vos_btn_infotab_all", u"btn_infotab_all", "All", GxTaskUIRadioButtonIs::kUIType, kTabWidth, kTabHeight},
    {u"vos_btn_infotab_leader", u"btn_infotab_leader", "Leaders", GxTaskUIRadioButtonIs::kUIType, kTabWidth,
     kTabHeight},
    {u"vos_btn_infotab_warden", u"btn_infotab_warden", "Guardians", GxTaskUIRadioButtonIs::kUIType, kTabWidth,
     kTabHeight},
    {u"vos_btn_infotab_spelltrap", u"btn_infotab_spelltrap", "Spell/Trap", GxTaskUIRadioButtonIs::kUIType,
     kTabWidth, kTabHeight},
    {u"vos_btn_infotab_spell", u"btn_infotab_spell", "Spells", GxTaskUIRadioButtonIs::kUIType, kTabWidth,
     kTabHeight},
    {u"vos_btn_infotab_trap", u"btn_infotab_trap", "Traps", GxTaskUIRadioButtonIs::kUIType, kTabWidth,
     kTabHeight},
    {u"vos_btn_infotab_item", u"btn_infotab_item", "Items", GxTaskUIRadioButtonIs::kUIType, kTabWidth,
     kTabHeight},
    {u"vos_btn_order_id_info", u"btn_order_id", "No.", GxTaskUIRadioButtonIs::kUIType, kOrderWidth,
     kOrderHeight},
    {u"vos_btn_order_element_info", u"btn_order_element", "Element", GxTaskUIRadioButtonIs::kUIType,
     kOrderWidth, kOrderHeight},
    {u"vos_btn_order_get_info", u"btn_order_get", "Newest", GxTaskUIRadioButtonIs::kUIType, kOrderWidth,
     kOrderHeight},
    {u"vos_btn_order_cost_info", u"btn_order_cost", "Cost", GxTaskUIRadioButtonIs::kUIType, kOrderWidth,
     kOrderHeight},
    {u"vos_btn_order_class_info", u"btn_order_class", "Class", GxTaskUIRadioButtonIs::kUIType, kOrderWidth,
     kOrderHeight},
    // A card's lock on the sell screen, under its mini card.
    {u"vos_btn_lock", u"btn_lock", "Lock", GxTaskUIToggleButtonIs::kUIType, 64, 24},
    {u"vos_btn_order_lv_info", u"btn_order_lv", "Level", GxTaskUIRadioButtonIs::kUIType, kOrderWidth,
     kOrderHeight},
};

// The rest: panels and lists (pictures of the panel folder) and the scroll
// widgets. The grids' rows are the screens' own.
const GxDemoUIModule kPanels[] = {
    {u"vos_tip_carddesc_info", GxTaskUITextPanelFx::kUIType, u"vos_tip_carddesc_shop", kDescWidth, kDescHeight, kGxCardsDescFont},
    {u"vos_tip_helppanel_info", GxTaskUITextPanelFx::kUIType, u"vos_tip_helppanel_info", kDescWidth, 40, 2},
    {u"vos_lview_shop_buy", VosTaskUIShopBuyCardListViewFx::kUIType, u"vos_tip_shoplist", kGxCardsShopListWidth,
     kGxCardsShopListHeight, 0},
    {u"vos_lview_shop_sell", VosTaskUIShopSellCardListViewFx::kUIType, u"vos_tip_shoplist", kGxCardsShopListWidth,
     kGxCardsShopListHeight, 0},
    {u"vos_lview_collection", VosTaskUICollectionCardListViewFx::kUIType, u"vos_tip_collectionlist",
     kCollectionWidth, kCollectionHeight, 0},
    {u"vos_btn_scroll_up_info", GxTaskUIPressButtonIs::kUIType, u"btn_scroll_up", 40, 40, 0},
    {u"vos_btn_scroll_down_info", GxTaskUIPressButtonIs::kUIType, u"btn_scroll_down", 40, 40, 0},
    {u"vos_vsld_scroll_info", GxTaskUIVSliderIs::kUIType, u"vsld_scroll", 20, 280, 0},
};
// clang-format on

bool HasModule(const DBUIModule& table, const char16_t* name) {
    for (int32_t id = 1; id < DBUIModule::kCapacity; ++id) {
        const DBUIModuleRecord* row = table.GetRecord(id);
        if (row != nullptr && row->ID != 0 && row->Name == name) return true;
    }
    return false;
}

// The screens' widgets but those another information screen has already
// made (the lists' scroll parts are shared by name).
std::vector<GxDemoUIModule> Modules(const DBUIModule& table) {
    std::vector<GxDemoUIModule> modules;
    for (const Labelled& b : kButtons) modules.push_back({b.module, b.type, b.cell, b.width, b.height, 0});
    for (const GxDemoUIModule& m : kPanels) modules.push_back(m);
    std::erase_if(modules, [&](const GxDemoUIModule& m) { return HasModule(table, m.name); });
    return modules;
}

// A tab or order button: its module, the name the screen looks it up by.
struct Named {
    const char16_t* module;
    const char16_t* name;
};

// Buttons in a row from (left, top), each `step` to the right of the last.
void Row(std::vector<GxDemoUIPlace>& places, const char16_t* parent, std::span<const Named> buttons,
         float left, float top, float step, float orderZ) {
    for (const Named& b : buttons) {
        places.push_back({parent, b.module, b.name, 0, left, top, orderZ, 1});
        left += step;
    }
}

// The list's scroll buttons and slider at its right edge, in a column 40
// wide that ends 4 inside the list: the grids' last column (with the sell
// screen's lock toggles under it) ends 2 short of that column.
void ListParts(std::vector<GxDemoUIPlace>& places, const char16_t* list, const char16_t* slider, float right,
               float bottom, float orderZ) {
    constexpr float kColumn = 44.0f, kSliderInset = 10.0f;
    places.push_back({list, u"vos_btn_scroll_up_info", u"vos_btn_scroll_up_large", 0, right - kColumn,
                      kGridTop, orderZ, 1});
    places.push_back({list, u"vos_btn_scroll_down_info", u"vos_btn_scroll_down_large", 0, right - kColumn,
                      bottom - 48, orderZ, 1});
    places.push_back(
        {list, u"vos_vsld_scroll_info", slider, 0, right - kColumn + kSliderInset, kGridTop + 48, orderZ, 1});
}

// The right column under the figures: the action button, the screen's other
// button, the way back.
constexpr float kRightColumn = 1110.0f;
constexpr float kActionTop = 520.0f, kSecondTop = 584.0f, kBackTop = 660.0f;

// What the buy and sell screens share: the card text with the help line
// under it, the list (as tall as the screen: its grid's three rows with their
// prices and locks) with its scroll parts, the action and back buttons.
void AddShopPlaces(std::vector<GxDemoUIPlace>& places, const char16_t* ui, const char16_t* list,
                   const char16_t* action, const char16_t* desc, const char16_t* help, const char16_t* slider,
                   const char16_t* back) {
    const float left = kGxCardsShopListLeft, top = kGxCardsShopListTop;
    places.push_back({ui, u"vos_tip_carddesc_info", desc, 0, 12, 396, 10000, 1});
    places.push_back({ui, u"vos_tip_helppanel_info", help, 0, 12, 662, 10000, 1});
    places.push_back({ui, list, list, 0, left, top, 10000, 1});
    places.push_back({ui, action, action, 0, kRightColumn, kActionTop, 10000, 1});
    places.push_back({ui, u"vos_btn_back_info", back, 0, kRightColumn, kBackTop, 10000, 1});
    ListParts(places, list, slider, kGxCardsShopListWidth, kGxCardsShopListHeight, 10010);
}

std::vector<GxDemoUIPlace> Places() {
    std::vector<GxDemoUIPlace> places;
    const float tabStep = kTabWidth + 4.0f;
    // Buying: the kind tabs and the release of the picks over the grid.
    const char16_t* buy = u"vos_lview_shop_buy";
    AddShopPlaces(places, u"$UI:SeqVosShopBuy", buy, u"vos_btn_shop_buy", u"vos_tip_carddesc_shop_buy",
                  u"vos_tip_helppanel_shop_buy", u"vos_vsld_scroll_shop_buy", u"vos_btn_back_shop_buy");
    const Named buyTabs[] = {{u"vos_btn_infotab_all", u"vos_btn_decktab_all"},
                             {u"vos_btn_infotab_warden", u"vos_btn_decktab_warden"},
                             {u"vos_btn_infotab_spelltrap", u"vos_btn_decktab_spelltrap"}};
    Row(places, buy, buyTabs, 8, 8, tabStep, 10010);
    places.push_back({buy, u"vos_btn_release_all_small", u"vos_btn_release_all_shop_buy", 0,
                      8 + 3 * tabStep + 12, 8, 10010, 1});
    // Selling: four kind tabs and the locked cards' switch over the grid;
    // the orders in the right column under the heading (a group of their
    // own), the release of the picks under the sell button.
    const char16_t* sellUI = u"$UI:SeqVosShopSell";
    const char16_t* sell = u"vos_lview_shop_sell";
    AddShopPlaces(places, sellUI, sell, u"vos_btn_shop_sell", u"vos_tip_carddesc_shop_sell",
                  u"vos_tip_helppanel_shop_sell", u"vos_vsld_scroll_shop_sell", u"vos_btn_back_shop_sell");
    places.push_back({sellUI, u"vos_btn_release_all_info", u"vos_btn_release_all_shop_sell", 0, kRightColumn,
                      kSecondTop, 10000, 1});
    const Named sellTabs[] = {{u"vos_btn_infotab_all", u"vos_btn_decktab_all"},
                              {u"vos_btn_infotab_warden", u"vos_btn_decktab_warden"},
                              {u"vos_btn_infotab_spelltrap", u"vos_btn_decktab_spelltrap"},
                              {u"vos_btn_infotab_item", u"vos_btn_decktab_item"}};
    Row(places, sell, sellTabs, 8, 8, tabStep, 10010);
    places.push_back(
        {sell, u"vos_btn_show_lockcard_info", u"vos_btn_show_lockcard", 0, 8 + 4 * tabStep + 8, 8, 10010, 1});
    const Named orders[] = {{u"vos_btn_order_id_info", u"vos_btn_order_id"},
                            {u"vos_btn_order_element_info", u"vos_btn_order_element"},
                            {u"vos_btn_order_get_info", u"vos_btn_order_get"},
                            {u"vos_btn_order_cost_info", u"vos_btn_order_cost"},
                            {u"vos_btn_order_class_info", u"vos_btn_order_class"},
                            {u"vos_btn_order_lv_info", u"vos_btn_order_lv"}};
    for (int32_t i = 0; i < 6; ++i) {
        places.push_back({sellUI, orders[i].module, orders[i].name, 0,
                          1030.0f + (kOrderWidth + 12.0f) * (i % 2),
                          96.0f + 40.0f * static_cast<float>(i / 2), 10000, 1});
    }
    // The collection: its six kind tabs over the grid, the back button under the count.
    const char16_t* collectionUI = u"$UI:SeqVosCollection";
    const char16_t* collection = u"vos_lview_collection";
    places.push_back(
        {collectionUI, u"vos_tip_carddesc_info", u"vos_tip_carddesc_collection", 0, 8, 404, 10000, 1});
    places.push_back({collectionUI, collection, collection, 0, kCollectionLeft, kCollectionTop, 10000, 1});
    places.push_back({collectionUI, u"vos_btn_back_info", u"vos_btn_back_collection", 0, kRightColumn,
                      kBackTop, 10000, 1});
    const Named collectionTabs[] = {{u"vos_btn_infotab_all", u"vos_btn_decktab_all"},
                                    {u"vos_btn_infotab_leader", u"vos_btn_decktab_leader"},
                                    {u"vos_btn_infotab_warden", u"vos_btn_decktab_warden"},
                                    {u"vos_btn_infotab_spell", u"vos_btn_decktab_spell"},
                                    {u"vos_btn_infotab_trap", u"vos_btn_decktab_trap"},
                                    {u"vos_btn_infotab_item", u"vos_btn_decktab_item"}};
    Row(places, collectionUI, collectionTabs, kCollectionLeft + 8.0f, kCollectionTop + 8.0f, tabStep, 10020);
    ListParts(places, collection, u"vos_vsld_scroll_collection", kCollectionWidth, kCollectionHeight, 10010);
    return places;
}

GxDemoImageSet Set() {
    GxDemoImageSet set;
    for (const Labelled& b : kButtons) GxDemoButton(set, GxWideToUtf8(b.cell), b.width, b.height, b.label);
    GxDemoCardsAddScrollCells(set);
    return set;
}

// Where the shop draws its total and the money held: a dark box with their
// names to its left, so the white and red figures read on it.
constexpr int32_t kFigureBoxLeft = 1160, kFigureBoxTop = 418, kFigureBoxWidth = 108, kFigureBoxHeight = 72;

GxDemoPicture ShopBackground(const char* heading) {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 720, 0xFF2A1E14, 0xFF3E2C1C);
    const int32_t listLeft = kGxCardsShopListLeft - kGxCardsShopListMargin;
    // The plate's blue over the brown, opaque: the background is pasted, not blended.
    p.Paste(
        GxDemoPlate(kGxCardsShopListWidth + kGxCardsShopListMargin, kGxCardsShopListHeight, 0xFF1E2232, 2),
        listLeft, kGxCardsShopListTop);
    p.Text(1030, 24, 40, heading, 0xFFE8C890);
    p.Fill(kFigureBoxLeft, kFigureBoxTop, kFigureBoxWidth, kFigureBoxHeight, 0xFF100C08);
    p.Frame(kFigureBoxLeft, kFigureBoxTop, kFigureBoxWidth, kFigureBoxHeight, 2, 0xFFB89860);
    p.Text(1060, 428, 18, "Total", 0xFFE8C890);
    p.Text(1060, 464, 18, "Money", 0xFFE8C890);
    return p;
}

GxDemoPicture CollectionBackground() {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 720, 0xFF14202E, 0xFF22364A);
    p.Text(kCollectionLeft + 8, 12, 34, "Cards", 0xFFE8C890);
    // The collected count is drawn at (1130, 18).
    p.Text(1010, 18, 20, "Collected", 0xFFE8C890);
    return p;
}

// The hub's shop items with their labels and the collection button beside
// the others of its menu (in the story button's place: this game has none).
// clang-format off
const GxDemoUIModule kHubModules[] = {
    {u"vos_btn_shopmenu_buy", GxTaskUIDropMenuItemIs::kUIType, u"btn_shopmenu_buy", 150, 44, 0},
    {u"vos_btn_shopmenu_sell", GxTaskUIDropMenuItemIs::kUIType, u"btn_shopmenu_sell", 150, 44, 0},
    {u"vos_btn_main_collection", GxTaskUIButtonIs::kUIType, u"btn_main_collection", 150, 44, 0},
};
// clang-format on

// The open menu moves its items down from their place, each one item's
// height further than the one before: both start two items above the
// button, so buy ends there and sell just over the button.
std::vector<GxDemoUIPlace> HubPlaces() {
    return {
        {u"vos_btn_main_shop", u"vos_btn_shopmenu_buy", u"vos_btn_shopmenu_buy", 0, 0, -96, 11010, 1},
        {u"vos_btn_main_shop", u"vos_btn_shopmenu_sell", u"vos_btn_shopmenu_sell", 0, 0, -96, 11010, 1},
        {u"$UIMENU:SeqVosMain", u"vos_btn_main_collection", u"vos_btn_main_collection", 0, 640, 650, 11000,
         1},
    };
}

GxDemoImageSet HubSet() {
    GxDemoImageSet set;
    GxDemoButton(set, "btn_shopmenu_buy", 150, 44, "Buy");
    GxDemoButton(set, "btn_shopmenu_sell", 150, 44, "Sell");
    GxDemoButton(set, "btn_main_collection", 150, 44, "Cards");
    return set;
}

}  // namespace

void GxDemoCardsAddHubShopItems(DBUIModule& modules, DBUILayout& layouts, int32_t hubFirstID,
                                GxDemoImageSet& hubSet) {
    // After the hub's own rows: an ID taken twice would put these rows in
    // the place of the hub's (its explore menu's items among them).
    GxDemoAddUIModules(modules, GxDemoFirstFreeID(modules, hubFirstID), kHubModules, kHubSet, kGxCardsPanels);
    GxDemoAddUILayouts(layouts, GxDemoFirstFreeID(layouts, hubFirstID), HubPlaces());
    hubSet.Merge(HubSet());
}

void GxDemoCardsAddShopScreens(DBUIModule& modules, DBUILayout& layouts, GxDemoImageSet& infoSet,
                               GxDemoScreenAssets& out) {
    const std::vector<GxDemoUIModule> rows = Modules(modules);
    GxDemoCardsAddScreenRows(modules, layouts, kGxCardsFirstInformationModuleID,
                             kGxCardsFirstInformationLayoutID, rows, Places(), kSet);
    infoSet.Merge(Set());
    out.m_Pictures.push_back({kGxCardsPanels, "bg_shop01.png", ShopBackground("Buy")});
    out.m_Pictures.push_back({kGxCardsPanels, "bg_shop02.png", ShopBackground("Sell")});
    out.m_Pictures.push_back({kGxCardsPanels, "bg_collection.png", CollectionBackground()});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_carddesc_shop.png", GxDemoPlate(kDescWidth, kDescHeight, 0xD0101828, 2)});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_helppanel_info.png", GxDemoPlate(kDescWidth, 40, 0xC0201810, 1)});
    // The shop lists' plate is the backgrounds': the lists' own picture is clear.
    out.m_Pictures.push_back({kGxCardsPanels, "vos_tip_shoplist.png",
                              GxDemoPicture(kGxCardsShopListWidth, kGxCardsShopListHeight, 0)});
    out.m_Pictures.push_back({kGxCardsPanels, "vos_tip_collectionlist.png",
                              GxDemoPlate(kCollectionWidth, kCollectionHeight, 0xC0182038, 2)});
}

void GxDemoCardsAddShopPrices(DBVosCard& cards) {
    // The spells and the trap are stocked from the shop's first level, two
    // copies each refilled one at a time; every card but the leaders sells.
    struct Price {
        const char16_t* name;
        int32_t buy, sell, stock;
    };
    const Price prices[] = {
        {u"Bolt", 100, 40, 2}, {u"Snare", 150, 60, 2}, {u"Sentinel", 0, 80, 0}, {u"Guard", 0, 50, 0}};
    // The rows are looked up by name one by one: the table's name index is
    // built when a game loads it, not while the generator fills it.
    for (int32_t id = 1; id < DBVosCard::kCapacity; ++id) {
        DBVosCardRow* row = cards.GetRecord(id);
        const Price* price = nullptr;
        for (const Price& p : prices)
            if (row != nullptr && row->Name == p.name) price = &p;
        if (price == nullptr) continue;
        row->BuyMoney = price->buy;
        row->SellMoney = price->sell;
        if (price->stock == 0) continue;
        row->ShopLevel = 1;
        row->StockLimit = price->stock;
        row->StockSupply = 1;
    }
}

void GxDemoCardsAddShopIcons(GxDemoImageSet& icons) {
    // A picked card: a lantern-gold band across it under its name, inside
    // the card's frame. The grids draw the mark 10 left of the card and at
    // the name's top, so its picture is clear up to the card's edge and down
    // to the band. The word's capitals (12 pixels high text) stand in the
    // band's middle rows.
    GxDemoPicture picked(kGxCardsPickedMarkLeft + kGxCardsPickedWidth,
                         kGxCardsPickedBandTop + kGxCardsPickedBandHeight, 0);
    GxDemoPicture band = GxDemoPlate(kGxCardsPickedWidth, kGxCardsPickedBandHeight, 0xE0E0A830, 1);
    band.Text((kGxCardsPickedWidth - GxDemoPicture::TextWidth(12, "PICKED")) / 2, 0, 12, "PICKED", 0x201408);
    picked.Paste(band, kGxCardsPickedMarkLeft, kGxCardsPickedBandTop);
    icons.Add("vos_tip_select.png", std::move(picked));
    // The coin before a price.
    GxDemoPicture coin(16, 16, 0x00000000);
    coin.Ellipse(8, 8, 7, 7, 0xFF8C6418);
    coin.Ellipse(8, 8, 5, 5, 0xFFF0C850);
    icons.Add("icon_shop_money.png", std::move(coin));
    // A card some deck holds: a small blue badge with a D, under the shields
    // and above the name the small card carries from 62 down (the grid draws
    // it 46 down the card).
    GxDemoPicture decked = GxDemoPlate(20, 15, 0xF0304C8C, 1);
    decked.Text((20 - GxDemoPicture::TextWidth(12, "D")) / 2, 1, 12, "D", 0xFFFFFF);
    icons.Add("icon_deckcard.png", std::move(decked));
    // A card new to the stock.
    GxDemoPicture fresh = GxDemoPlate(40, 16, 0xF0C03020, 1);
    fresh.Text((40 - GxDemoPicture::TextWidth(12, "NEW")) / 2, 2, 12, "NEW", 0xFFFFFF);
    icons.Add("icon_new.png", std::move(fresh));
}
