// The take-over screen of "The Lantern Cellar", on 1280 x 720: the five
// toggles of what the new round carries in a column at the left, the help
// panel with the description of the toggle under the pointer at the right,
// back and start along the bottom.
#include "app/demo_cards_take_over.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/demo_assets.h"
#include "app/demo_cards_assets.h"
#include "app/demo_cards_screen_tables.h"
#include "core/db_engine_tables.h"
#include "ui/ui_button.h"
#include "ui/ui_text_panel.h"

namespace {

constexpr char kInfoSet[] = "ui_vosinfo";
constexpr int32_t kToggleWidth = 360, kToggleHeight = 52;
constexpr int32_t kHelpWidth = 600, kHelpHeight = 300;

// One toggle: its widget, its cell, the label on the cell and what the help
// panel says of it.
struct Toggle {
    const char16_t* name;
    const char* cell;
    const char* label;
    const char16_t* help;
};
// In the screen's order (money, cards, the party's shared levels, the other
// cards' levels, the collection).
const Toggle kToggles[] = {
    {u"vos_btn_takeover_money", "btn_takeover_money", "Money", u"The money of the last round comes along."},
    {u"vos_btn_takeover_card", "btn_takeover_card", "Cards", u"The cards of the last round come along."},
    {u"vos_btn_takeover_heroinelv", "btn_takeover_heroinelv", "Party levels",
     u"The party's levels stay as they were."},
    {u"vos_btn_takeover_wardenlv", "btn_takeover_wardenlv", "Card levels",
     u"The cards that come along keep their levels."},
    {u"vos_btn_takeover_collection", "btn_takeover_collection", "Collection",
     u"The cards seen in the last round stay in the collection."},
};

// clang-format off
const GxDemoUIModule kModules[] = {
    {u"vos_btn_takeover_money", GxTaskUIToggleButtonIs::kUIType, u"btn_takeover_money", kToggleWidth, kToggleHeight, 0},
    {u"vos_btn_takeover_card", GxTaskUIToggleButtonIs::kUIType, u"btn_takeover_card", kToggleWidth, kToggleHeight, 0},
    {u"vos_btn_takeover_heroinelv", GxTaskUIToggleButtonIs::kUIType, u"btn_takeover_heroinelv", kToggleWidth, kToggleHeight, 0},
    {u"vos_btn_takeover_wardenlv", GxTaskUIToggleButtonIs::kUIType, u"btn_takeover_wardenlv", kToggleWidth, kToggleHeight, 0},
    {u"vos_btn_takeover_collection", GxTaskUIToggleButtonIs::kUIType, u"btn_takeover_collection", kToggleWidth, kToggleHeight, 0},
    {u"vos_btn_ok_takeover", GxTaskUIButtonIs::kUIType, u"btn_ok_takeover", 150, 44, 0},
    {u"vos_btn_back_takeover", GxTaskUIButtonIs::kUIType, u"btn_back_takeover", 150, 44, 0},
    {u"vos_tip_helppanel_takeover", GxTaskUITextPanelFx::kUIType, u"vos_tip_help_takeover", kHelpWidth, kHelpHeight, 2},
};
// clang-format on

std::vector<GxDemoUIPlace> Places() {
    const char16_t* ui = u"$UI:SeqVosTakeOver";
    std::vector<GxDemoUIPlace> places;
    float top = 150.0f;
    for (const Toggle& toggle : kToggles) {
        places.push_back({ui, toggle.name, toggle.name, 0, 120, top, 10000, 1});
        top += 76.0f;
    }
    places.push_back(
        {ui, u"vos_tip_helppanel_takeover", u"vos_tip_helppanel_takeover", 0, 560, 150, 10000, 1});
    places.push_back({ui, u"vos_btn_back_takeover", u"vos_btn_back_takeover", 0, 900, 650, 10000, 1});
    places.push_back({ui, u"vos_btn_ok_takeover", u"vos_btn_ok_takeover", 0, 1090, 650, 10000, 1});
    return places;
}

// A toggle's cells: its label after a lamp at the left, lit while on.
void AddToggleCells(GxDemoImageSet& set, const std::string& name, const char* label) {
    struct State {
        const char* suffix;
        bool on;
        uint32_t fill, text;
    };
    const State states[] = {{"_off", false, 0xE0304060, 0xFFFFFF},   {"_over", false, 0xF0405880, 0xFFF0C0},
                            {"_na", false, 0x80303030, 0x909090},    {"_on", true, 0xF0506C9C, 0xFFFFFF},
                            {"_onover", true, 0xF0607CAC, 0xFFF0C0}, {"_onna", true, 0x80404040, 0x909090}};
    constexpr int32_t kTextHeight = kToggleHeight * 11 / 20;
    constexpr int32_t kLamp = kToggleHeight / 2;
    for (const State& state : states) {
        GxDemoPicture p(kToggleWidth, kToggleHeight, state.fill);
        p.Frame(0, 0, kToggleWidth, kToggleHeight, 2, 0xFFD0D8E8);
        p.Ellipse(kLamp, kLamp, 12, 12, 0xFF181410);
        if (state.on) p.Ellipse(kLamp, kLamp, 9, 9, 0xFFFFD27A);
        p.Text(2 * kLamp, (kToggleHeight - kTextHeight) / 2, kTextHeight, label, state.text);
        set.Add(name + state.suffix + ".png", std::move(p));
    }
}

}  // namespace

void GxDemoCardsAddTakeOverScreen(DBUIModule& modules, DBUILayout& layouts, GxDemoImageSet& infoSet,
                                  GxDemoScreenAssets& out) {
    const std::vector<GxDemoUIPlace> places = Places();
    const int32_t firstLayout =
        GxDemoCardsAddScreenRows(modules, layouts, kGxCardsFirstInformationModuleID,
                                 kGxCardsFirstInformationLayoutID, kModules, places, kInfoSet);
    // What the help panel shows while the pointer rests on a toggle.
    for (size_t i = 0; i < std::size(kToggles); ++i)
        layouts.GetRecord(firstLayout + static_cast<int32_t>(i))->Descript = kToggles[i].help;

    for (const Toggle& toggle : kToggles) AddToggleCells(infoSet, toggle.cell, toggle.label);
    GxDemoButton(infoSet, "btn_ok_takeover", 150, 44, "Start");
    GxDemoButton(infoSet, "btn_back_takeover", 150, 44, "Back");
    out.m_Pictures.push_back({kGxCardsPanels, "bg_takeover.png", GxDemoScreenBackground("A New Round")});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_help_takeover.png", GxDemoPlate(kHelpWidth, kHelpHeight, 0xD0101828, 2)});
}
