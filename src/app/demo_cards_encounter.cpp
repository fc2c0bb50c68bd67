// The encounter screen of "The Lantern Cellar", on 1280 x 720:
// - at the top left the large card the cursor's card shows (the scene puts
//   it there), the duel's rules below it;
// - beside it the deck presets, three rows of a leader's card, the deck's
//   number and counts, with an edit button on each row, and the large
//   card's text under them;
// - at the right the opponent's face, name and description, the deck check
//   panel's four tabs (whose deck, which page) and its two pages;
// - along the bottom the help line and the buttons: card mixing, escape,
//   battle start.
#include "app/demo_cards_encounter.h"

#include <iterator>
#include <string>
#include <vector>

#include "app/demo_assets.h"
#include "app/demo_cards_assets.h"
#include "app/demo_cards_screen_tables.h"
#include "core/db_engine_tables.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "ui/ui_button.h"
#include "ui/ui_panel.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr char kInfoSet[] = "ui_vosinfo";
constexpr int32_t kPresetRows = 3;
// The opponent's face stands in its panel at (8, 8); its text starts to its right.
constexpr int32_t kFaceSpace = 180;
constexpr int32_t kEnemyPanelWidth = 610;
// The rules (two headings and four conditions, wrapped) fit their panel
// beside the deck presets only in the 18-pixel font (font map 5), not the
// 24-pixel one of the other panels. A line holds 27 columns of 9 pixels in the
// 256-pixel text box (a line closes once a further character would reach its
// edge): the long conditions break before "Warden" or after it, never inside.
constexpr int32_t kRulesFont = 5;
constexpr int32_t kRulesWidth = 272, kRulesHeight = 260;
// The description of the card under the pointer in font 1 (15 pixels): a
// leader's, the longest, takes ten lines, which start below the deck presets
// and end above the help line.
constexpr int32_t kCardDescFont = 1;
constexpr int32_t kCardDescTop = 496, kCardDescHeight = 166;
// The deck presets' list between the large card (to x 272) and the rules
// panel (to x 292) at its left and the opponent's panel (from x 650): its
// rows are wide enough that a full deck's count ("30/30"), which the scene
// writes from x 224 of a row, ends clear of the row's right frame line, and
// the scroll column stands right of the rows.
constexpr int32_t kPresetListLeft = 294, kPresetListWidth = 347;
constexpr int32_t kPresetRowWidth = 300;
constexpr float kScrollButtonsLeft = 305.0f, kScrollBarLeft = 315.0f;

// clang-format off
const GxDemoUIModule kModules[] = {
    {u"vos_lview_deckpreset", VosTaskUIListViewFx::kUIType, u"vos_tip_deckpreset", kPresetListWidth, 470, 0},
    {u"vos_litem_deckpreset_encount", VosTaskUIListViewItemIs::kUIType, u"btn_deckpreset", kPresetRowWidth, 144, 2},
    {u"vos_btn_scroll_up_info", GxTaskUIPressButtonIs::kUIType, u"btn_scroll_up", 40, 40, 0},
    {u"vos_btn_scroll_down_info", GxTaskUIPressButtonIs::kUIType, u"btn_scroll_down", 40, 40, 0},
    {u"vos_vsld_scroll_info", GxTaskUIVSliderIs::kUIType, u"vsld_scroll", 20, 280, 0},
    {u"vos_btn_deckedit_encount", GxTaskUIButtonIs::kUIType, u"btn_deckedit", 100, 34, 0},
    {u"vos_btn_battlestart", GxTaskUIButtonIs::kUIType, u"btn_battlestart", 170, 48, 0},
    {u"vos_btn_escape_encount", GxTaskUIButtonIs::kUIType, u"btn_escape", 150, 48, 0},
    {u"vos_btn_cardmix_encount", GxTaskUIButtonIs::kUIType, u"btn_cardmix", 150, 48, 0},
    {u"vos_btn_deckchecktab_player", GxTaskUIRadioButtonIs::kUIType, u"btn_deckchecktab_player", 120, 36, 0},
    {u"vos_btn_deckchecktab_enemy", GxTaskUIRadioButtonIs::kUIType, u"btn_deckchecktab_enemy", 120, 36, 0},
    {u"vos_btn_deckchecktab_ldguardian", GxTaskUIRadioButtonIs::kUIType, u"btn_deckchecktab_ldguardian", 120, 36, 0},
    {u"vos_btn_deckchecktab_spelltrap", GxTaskUIRadioButtonIs::kUIType, u"btn_deckchecktab_spelltrap", 120, 36, 0},
    {u"vos_tip_decklook", GxTaskUIPanelFx::kUIType, u"vos_tip_decklook", 610, 310, 0},
    {u"vos_tip_info_enemy", GxTaskUITextPanelFx::kUIType, u"vos_tip_enemy", kEnemyPanelWidth, 176, 2},
    {u"vos_tip_info_battleend", GxTaskUITextPanelFx::kUIType, u"vos_tip_rules", kRulesWidth, kRulesHeight, kRulesFont},
    {u"vos_tip_carddesc_encount", GxTaskUITextPanelFx::kUIType, u"vos_tip_carddesc_info", 330, kCardDescHeight, kCardDescFont},
};
// clang-format on

// The radio groups of the deck check panel's tabs: whose deck, which page.
constexpr int32_t kWhoseDeckGroup = 1;
constexpr int32_t kPageGroup = 2;

struct Place {
    GxDemoUIPlace place;
    int32_t group;  // radio group, 0: none
    int32_t on;     // the radio button chosen at start
};

std::vector<Place> Places() {
    const char16_t* ui = u"$UI:SeqVosEncount";
    const char16_t* list = u"vos_lview_deckpreset";
    std::vector<Place> places = {
        {{ui, u"vos_tip_carddesc_encount", u"vos_tip_carddesc_encount", 0, kPresetListLeft, kCardDescTop,
          10000, 1},
         0,
         0},
        {{ui, list, list, 0, kPresetListLeft, 20, 10000, 1}, 0, 0},
        {{list, u"vos_btn_scroll_up_info", u"vos_btn_scroll_up_large", 0, kScrollButtonsLeft, 10, 10010, 1},
         0,
         0},
        {{list, u"vos_btn_scroll_down_info", u"vos_btn_scroll_down_large", 0, kScrollButtonsLeft, 420, 10010,
          1},
         0,
         0},
        {{list, u"vos_vsld_scroll_info", u"vos_vsld_scroll_deckpreset", 0, kScrollBarLeft, 80, 10010, 1},
         0,
         0},
        {{ui, u"vos_tip_info_enemy", u"vos_tip_info_enemy", 0, 650, 20, 10000, 1}, 0, 0},
        {{ui, u"vos_tip_info_battleend", u"vos_tip_info_battleend", 0, 20, 390, 10000, 1}, 0, 0},
        {{ui, u"vos_btn_deckchecktab_player", u"vos_btn_deckchecktab_player", 0, 650, 204, 10000, 1},
         kWhoseDeckGroup,
         1},
        {{ui, u"vos_btn_deckchecktab_enemy", u"vos_btn_deckchecktab_enemy", 0, 776, 204, 10000, 1},
         kWhoseDeckGroup,
         0},
        {{ui, u"vos_btn_deckchecktab_ldguardian", u"vos_btn_deckchecktab_ldguardian", 0, 1014, 204, 10000, 1},
         kPageGroup,
         1},
        {{ui, u"vos_btn_deckchecktab_spelltrap", u"vos_btn_deckchecktab_spelltrap", 0, 1140, 204, 10000, 1},
         kPageGroup,
         0},
        {{ui, u"vos_tip_decklook", u"vos_tip_decklook_ldguardian", 0, 650, 246, 10000, 1}, 0, 0},
        {{ui, u"vos_tip_decklook", u"vos_tip_decklook_spelltrap", 0, 650, 246, 10000, 1}, 0, 0},
        {{ui, u"vos_tip_helpwindow", u"vos_tip_helpwindow", 0, 20, 664, 10000, 1}, 0, 0},
        // Made but hidden: the cellar has no card mixing, and a button that
        // leads nowhere only makes a player wonder what was missed.
        {{ui, u"vos_btn_cardmix_encount", u"vos_btn_cardmix_encount", 0, 720, 660, 10000, 0}, 0, 0},
        {{ui, u"vos_btn_escape_encount", u"vos_btn_escape_encount", 0, 890, 660, 10000, 1}, 0, 0},
        {{ui, u"vos_btn_battlestart", u"vos_btn_battlestart", 0, 1090, 660, 10000, 1}, 0, 0},
    };
    for (int32_t row = 0; row < kPresetRows; ++row) {
        places.push_back({{list, u"vos_litem_deckpreset_encount", u"vos_litem_deckpreset_encount", row, 4,
                           10.0f + 152.0f * static_cast<float>(row), 10010, 1},
                          0,
                          0});
        // Over its row; the scene moves it onto the row's edit corner.
        places.push_back(
            {{ui, u"vos_btn_deckedit_encount", u"vos_btn_deckedit_encount", row, 0, 0, 10020, 1}, 0, 0});
    }
    return places;
}

// The moth's plate, a lantern's warm light, the panels of the cellar's dusk.
constexpr uint32_t kPanelFill = 0xD0201828;

}  // namespace

void GxDemoCardsAddEncounterScreen(DBUIModule& modules, DBUILayout& layouts, GxDemoImageSet& infoSet,
                                   GxDemoScreenAssets& out) {
    const std::vector<Place> places = Places();
    std::vector<GxDemoUIPlace> rows;
    for (const Place& p : places) rows.push_back(p.place);
    const int32_t firstLayout = GxDemoCardsAddScreenRows(
        modules, layouts, kGxCardsFirstInformationModuleID, kGxCardsFirstInformationLayoutID, kModules, rows,
        kInfoSet, [](DBUIModuleRecord& row) {
            if (row.Name != u"vos_tip_info_enemy") return;
            row.ClientLeft = kFaceSpace;
            row.ClientWidth = kEnemyPanelWidth - kFaceSpace - 8;
        });
    for (size_t i = 0; i < places.size(); ++i) {
        DBUILayoutRecord& row = *layouts.GetRecord(firstLayout + static_cast<int32_t>(i));
        row.GroupID = places[i].group;
        row.Value = places[i].on;
    }

    GxDemoButton(infoSet, "btn_deckpreset", kPresetRowWidth, 144, "");
    GxDemoCardsAddScrollCells(infoSet);
    GxDemoButton(infoSet, "btn_deckedit", 100, 34, "Edit");
    GxDemoButton(infoSet, "btn_battlestart", 170, 48, "Battle");
    GxDemoButton(infoSet, "btn_escape", 150, 48, "Escape");
    GxDemoButton(infoSet, "btn_cardmix", 150, 48, "Mix");
    const char* const tabs[][2] = {{"btn_deckchecktab_player", "Mine"},
                                   {"btn_deckchecktab_enemy", "Theirs"},
                                   {"btn_deckchecktab_ldguardian", "Guardians"},
                                   {"btn_deckchecktab_spelltrap", "Spells"}};
    for (const auto& [cell, label] : tabs) GxDemoButton(infoSet, cell, 120, 36, label);

    out.m_Pictures.push_back({kGxCardsPanels, "bg_encount.png", GxDemoScreenBackground("Encounter")});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_deckpreset.png", GxDemoPlate(kPresetListWidth, 470, kPanelFill, 2)});
    out.m_Pictures.push_back({kGxCardsPanels, "vos_tip_decklook.png", GxDemoPlate(610, 310, kPanelFill, 2)});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_enemy.png", GxDemoPlate(kEnemyPanelWidth, 176, kPanelFill, 2)});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_rules.png", GxDemoPlate(kRulesWidth, kRulesHeight, kPanelFill, 2)});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_carddesc_info.png", GxDemoPlate(330, kCardDescHeight, 0xD0101828, 2)});
}

void GxDemoCardsAddEncounterIcons(GxDemoImageSet& icons) {
    // The deck in use: a lantern-gold disc with a light rim, at the row's corner.
    GxDemoPicture mark(28, 28, 0x00000000);
    mark.Ellipse(14, 14, 13, 13, 0xFFF8F0D0);
    mark.Ellipse(14, 14, 10, 10, 0xFFE0A830);
    icons.Add("icon_deck_use.png", mark);
}
