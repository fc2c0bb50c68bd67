// The card game's dungeon screen: the widgets the dungeon screen looks up by
// name, laid out around the floor's view so that the cellar's middle (where
// Mira walks up to the moth) stays clear.
#include "app/demo_cards_dungeon_screen.h"

#include <string>
#include <vector>

#include "app/demo_cards_screen_tables.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "game/scenes/widgets/vos_text_log.h"
#include "ui/ui_button.h"
#include "ui/ui_panel.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_value_widgets.h"

namespace {

// Builds the tables, image cells, panel pictures and one sound from which the dungeon screen's
// widgets are made, and appends them to the caller's asset collection. Strings tie the parts
// together: a placement names a row of the module table, and that row names a picture, which is
// either a cell of the image set or a panel's PNG. The menu buttons' list feeds both the
// placements and the cells, while their module rows are written out by hand, so a change to a
// button has to be made in both tables. Panel sizes come from the boxes in the header, which keeps
// module, place and picture in step.
constexpr int32_t kFirstModuleID = 301;
constexpr char kSet[] = "ui_vosdungeon";
// Five rows fill the list's height: the last runs from y 340 to 412, and a sixth would start at
// 420, on top of the Close button.
constexpr int32_t kDeckRows = 5;
// Shared by the module rows, the drawn cells and the centring in the menu, so the three agree when
// a size changes.
constexpr int32_t kButtonWidth = 150, kButtonHeight = 40;

// The menu's buttons from the top, under the stage's name: the task (as the
// screen names it), its cell in the image set and its label.
struct MenuButton {
    // Serves as both the module's key and the placed widget's name, so it must equal the first
    // column of a row in kModules.
    const char16_t* task;
    // The same name as the row's picture in kModules, there as a wide string; if the two differ,
    // the module names a cell this list does not draw.
    const char* cell;
    const char* label;
    int32_t type;
};
// The order here is the order on the screen. The seven buttons end at y 396 of the panel's 420; an
// eighth would run from 406 to 446, so the menu box would have to grow first.
const MenuButton kMenuButtons[] = {
    {u"vos_btn_map_dungeon", "btn_map_dungeon", "Map", GxTaskUIToggleButtonIs::kUIType},
    {u"vos_btn_stop_dungeon", "btn_stop_dungeon", "Stop", GxTaskUIButtonIs::kUIType},
    {u"vos_btn_deck_dungeon", "btn_deck_dungeon", "Decks", GxTaskUIButtonIs::kUIType},
    {u"vos_btn_save_dungeon", "btn_save_dungeon", "Save", GxTaskUIButtonIs::kUIType},
    {u"vos_btn_load_dungeon", "btn_load_dungeon", "Load", GxTaskUIButtonIs::kUIType},
    {u"vos_btn_config_dungeon", "btn_config_dungeon", "Settings", GxTaskUIButtonIs::kUIType},
    {u"vos_btn_exit_dungeon", "btn_exit_dungeon", "Exit", GxTaskUIButtonIs::kUIType},
};

// clang-format off
const GxDemoUIModule kModules[] = {
    {u"vos_tip_menu_dungeon", GxTaskUIPanelFx::kUIType, u"vos_tip_menu_dungeon", kGxCardsDungeonMenuBox.width,
     kGxCardsDungeonMenuBox.height, 0},
    {u"vos_tip_dungeonname", GxTaskUITextPanelFx::kUIType, u"", kGxCardsDungeonMenuBox.width - 16, 40, 2},
    {u"vos_btn_map_dungeon", GxTaskUIToggleButtonIs::kUIType, u"btn_map_dungeon", kButtonWidth, kButtonHeight, 0},
    {u"vos_btn_stop_dungeon", GxTaskUIButtonIs::kUIType, u"btn_stop_dungeon", kButtonWidth, kButtonHeight, 0},
    {u"vos_btn_deck_dungeon", GxTaskUIButtonIs::kUIType, u"btn_deck_dungeon", kButtonWidth, kButtonHeight, 0},
    {u"vos_btn_save_dungeon", GxTaskUIButtonIs::kUIType, u"btn_save_dungeon", kButtonWidth, kButtonHeight, 0},
    {u"vos_btn_load_dungeon", GxTaskUIButtonIs::kUIType, u"btn_load_dungeon", kButtonWidth, kButtonHeight, 0},
    {u"vos_btn_config_dungeon", GxTaskUIButtonIs::kUIType, u"btn_config_dungeon", kButtonWidth, kButtonHeight, 0},
    {u"vos_btn_exit_dungeon", GxTaskUIButtonIs::kUIType, u"btn_exit_dungeon", kButtonWidth, kButtonHeight, 0},
    {u"vos_tip_minimap_top", GxTaskUIPanelFx::kUIType, u"vos_tip_minimap_top", kGxCardsMinimapBox.width,
     kGxCardsMinimapBox.height, 0},
    {u"vos_tip_minimap_back", GxTaskUIPanelFx::kUIType, u"vos_tip_minimap_back", kGxCardsMinimapBox.width,
     kGxCardsMinimapBox.height, 0},
    {u"vos_textlog_dungeon", VosTaskUITextLogFx::kUIType, u"", kGxCardsTextLogBox.width,
     kGxCardsTextLogBox.height, 3},
    // The deck list as the hub's, its picture the hub's too.
    {u"vos_lview_deckselect_dungeon", VosTaskUIListViewFx::kUIType, u"vos_tip_decklist", 480, 480, 0},
    {u"vos_litem_deckselect_dungeon", VosTaskUIListViewItemIs::kUIType, u"btn_deckselect", 400, 72, 2},
    {u"vos_btn_scroll_up_dungeon", GxTaskUIPressButtonIs::kUIType, u"btn_scroll_up", 40, 40, 0},
    {u"vos_btn_scroll_down_dungeon", GxTaskUIPressButtonIs::kUIType, u"btn_scroll_down", 40, 40, 0},
    {u"vos_vsld_scroll_dungeon", GxTaskUIVSliderIs::kUIType, u"vsld_scroll", 20, 280, 0},
    {u"vos_btn_close_dungeon", GxTaskUIButtonIs::kUIType, u"btn_close", 120, 40, 0},
};
// clang-format on

// The widgets' places; a child's place is within its parent. The minimap's
// back lies under the map (drawn at 12050), its frame over it.
std::vector<GxDemoUIPlace> Places() {
    // Parent of the four top-level widgets (menu, minimap, text log, deck list), whose places are
    // therefore screen positions.
    const char16_t* ui = u"$UI:SeqVosDungeon";
    const char16_t* menu = u"vos_tip_menu_dungeon";
    const char16_t* minimap = u"vos_tip_minimap_top";
    const char16_t* list = u"vos_lview_deckselect_dungeon";
    const auto at = [](int32_t v) { return static_cast<float>(v); };
    // Each entry gives the parent, the module, the name the widget is placed under, its index, x,
    // y and the draw order. Module and placed name differ for the list's children: the module
    // carries this screen's suffix, the placed name does not. The deck list's 13000 puts it over
    // the menu, the log and the minimap when it opens.
    std::vector<GxDemoUIPlace> places = {
        {ui, menu, menu, 0, at(kGxCardsDungeonMenuBox.left), at(kGxCardsDungeonMenuBox.top), 11000, 1},
        {menu, u"vos_tip_dungeonname", u"vos_tip_dungeonname", 0, 8, 8, 11010, 1},
        {ui, minimap, minimap, 0, at(kGxCardsMinimapBox.left), at(kGxCardsMinimapBox.top), 12100, 1},
        {minimap, u"vos_tip_minimap_back", u"vos_tip_minimap_back", 0, 0, 0, 12000, 1},
        {ui, u"vos_textlog_dungeon", u"vos_textlog_dungeon", 0, at(kGxCardsTextLogBox.left),
         at(kGxCardsTextLogBox.top), 11000, 1},
        {ui, u"vos_lview_deckselect_dungeon", list, 0, 400, 100, 13000, 1},
        {list, u"vos_btn_scroll_up_dungeon", u"vos_btn_scroll_up_small", 0, 430, 20, 13010, 1},
        {list, u"vos_btn_scroll_down_dungeon", u"vos_btn_scroll_down_small", 0, 430, 360, 13010, 1},
        {list, u"vos_vsld_scroll_dungeon", u"vos_vsld_scroll_deckselect", 0, 440, 70, 13010, 1},
        {list, u"vos_btn_close_dungeon", u"vos_btn_close_deckselect", 0, 180, 420, 13010, 1},
    };
    // Clears the stage's name, which ends at 8 + 40 = 48.
    float top = 56.0f;
    for (const MenuButton& button : kMenuButtons) {
        // Centred across the panel: (220 - 150) / 2 = 35 from its left edge.
        places.push_back({menu, button.task, button.task, 0,
                          (kGxCardsDungeonMenuBox.width - kButtonWidth) / 2.0f, top, 11010, 1});
        // A button's height of 40 and a gap of 10, giving tops of 56, 106, 156 and so on to 356.
        top += 50.0f;
    }
    for (int32_t i = 0; i < kDeckRows; ++i) {
        // One module placed five times under one name; only the index, 0 to 4, tells the rows
        // apart. Rows are 72 high at a step of 80, and end at x 416, short of the scroll buttons
        // at 430.
        places.push_back({list, u"vos_litem_deckselect_dungeon", u"vos_litem_deckselect", i, 16,
                          20.0f + 80.0f * static_cast<float>(i), 13010, 1});
    }
    return places;
}

GxDemoImageSet Set() {
    GxDemoImageSet set;
    // Drawn at the size the module rows state, so a cell and its widget cover the same area.
    for (const MenuButton& button : kMenuButtons)
        GxDemoButton(set, button.cell, kButtonWidth, kButtonHeight, button.label);
    GxDemoButton(set, "btn_close", 120, 40, "Close");
    GxDemoButton(set, "btn_deckselect", 400, 72, "");
    GxDemoCardsAddScrollCells(set);
    return set;
}

}  // namespace

void GxDemoCardsAddDungeonScreen(GxDemoScreenAssets& out) {
    GxDemoCardsAddScreenTables(out, "dungeon", "the dungeon screen's widgets", kFirstModuleID, kModules,
                               Places(), kSet, Set());
    const GxDemoCardsBox menu = kGxCardsDungeonMenuBox, map = kGxCardsMinimapBox;
    // The file name without its extension is the picture named in the panel's module row. The deck
    // list's panel gets no picture here because it uses the hub's.
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_menu_dungeon.png", GxDemoPlate(menu.width, menu.height, 0xC0201810, 2)});
    // The minimap's frame with nothing inside, over the map; its dark back under it.
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_minimap_top.png", GxDemoPlate(map.width, map.height, 0x00000000, 3)});
    // Same size as the frame and placed at its origin as its child, so the two line up exactly
    // with the map drawn between them.
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_minimap_back.png", GxDemoPlate(map.width, map.height, 0xA0101418, 0)});
    // A click on the floor that chooses where Mira walks.
    out.m_Tones.push_back({"sounds/battle", "移動先指定.wav", {660}});
}
