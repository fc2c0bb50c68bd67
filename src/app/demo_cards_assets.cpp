// "The Lantern Cellar": the game folder's made files. The story and the
// settings file are hand-written (demo_cards/scripts, demo_cards/system).
//
// The screens it shows, and what each needs here:
// - the title: its picture and the five buttons;
// - the story: Mira's lines in the message window with her name plate and
//   face, over her shop;
// - the hub: its background, Mira's standing picture and message, the menu
//   (explore with the area "探索01", decks, save, load, settings), the deck
//   list and the status line's money and card count;
// - deck editing: its background, the field window, the stock and deck lists
//   and the buttons.
// The card game's tables start from the demo duels' (the same cards under the
// same IDs), with the starter deck and the moth's deck and enemy row added;
// the cellar's writer (demo_cards_cellar.h) makes the dungeon and stage
// tables with the hub's explore item.
#include "app/demo_cards_assets.h"

#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/demo_assets.h"
#include "app/demo_cards_cellar.h"
#include "app/demo_cards_dungeon_screen.h"
#include "app/demo_cards_encounter.h"
#include "app/demo_cards_results.h"
#include "app/demo_cards_screen_tables.h"
#include "app/demo_cards_shop.h"
#include "app/demo_cards_system.h"
#include "app/demo_cards_take_over.h"
#include "app/demo_floor_assets.h"
#include "core/db_engine_tables.h"
#include "core/db_write.h"
#include "foundation/text_convert.h"
#include "game/battlescene/widgets/vos_deck_card_item.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/core/vos_tables.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "platform/sys/folders.h"
#include "script/kiv_source.h"
#include "ui/ui_button.h"
#include "ui/ui_drop_menu.h"
#include "ui/ui_message_window.h"
#include "ui/ui_panel.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_tip_help.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr char kTables[] = "datavos";
constexpr char kHubSet[] = "ui_vosmain";
constexpr char kDeckSet[] = "ui_vosdeck";

// ---- pictures ----

constexpr uint32_t kHair = 0xFF4A2C1C, kSkin = 0xFFF0C8A8, kDress = 0xFF3A5EA8, kLanternGlow = 0xFFFFD27A;

// A lantern: a brass cap and base with the flame's glow between.
void Lantern(GxDemoPicture& p, int32_t cx, int32_t top, int32_t size) {
    p.Ellipse(cx, top + size, size, size, 0x60FFD27A);
    p.Fill(cx - size / 3, top, size * 2 / 3, size / 6, 0xFF8A6A2A);
    p.Fill(cx - size / 3, top + size * 3 / 2, size * 2 / 3, size / 6, 0xFF8A6A2A);
    p.Ellipse(cx, top + size * 5 / 6, size / 4, size / 2, kLanternGlow);
}

GxDemoPicture TitlePicture() {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 720, 0xFF140E0A, 0xFF3A2618);
    // The cellar stairs going down into the dark.
    for (int32_t step = 0; step < 6; ++step)
        p.Fill(760 + step * 40, 420 + step * 40, 520 - step * 40, 40, 0xFF2A1C12 + step * 0x030202);
    Lantern(p, 980, 200, 80);
    p.Text(80, 170, 72, "The Lantern Cellar", 0xFFE8C0);
    p.Text(84, 260, 28, "A card game in Mira's shop", 0xC8A878);
    return p;
}

// Mira's lantern shop: a warm wall with shelves of lanterns and a counter.
GxDemoPicture Shop() {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 500, 0xFF6A4A30, 0xFF4A3020);
    p.VerticalGradient(500, 220, 0xFF3A2616, 0xFF22160C);
    for (int32_t shelf = 0; shelf < 2; ++shelf) {
        const int32_t y = 140 + shelf * 180;
        p.Fill(60, y + 120, 1160, 16, 0xFF2E1E12);
        for (int32_t i = 0; i < 7; ++i) Lantern(p, 140 + i * 165 + shelf * 40, y + 20, 40);
    }
    p.Fill(0, 520, 1280, 40, 0xFF5A3A22);  // the counter's top
    return p;
}

// The hub: the shop's counter at evening, the cellar's trapdoor behind it.
// The hub's card count and money (at the top right, in the bitmap font) stand
// on a dark slate the picture leaves clear there.
GxDemoPicture Counter() {
    GxDemoPicture p = Shop();
    p.Fill(900, 600, 260, 90, 0xFF2A1A0E);
    p.Frame(900, 600, 260, 90, 6, 0xFF8A6A2A);
    p.Frame(932, 12, 316, 36, 3, 0xFF8A6A2A);
    p.Fill(935, 15, 310, 30, 0x00000000);
    return p;
}

// Mira as the story and the hub show her: dark hair, a blue dress, a lantern
// in her hand.
GxDemoPicture MiraStand() {
    GxDemoPicture p(400, 640);
    p.Ellipse(200, 480, 150, 200, kDress);
    p.Fill(130, 250, 140, 200, kDress);
    p.Ellipse(200, 150, 95, 105, kHair);
    p.Ellipse(200, 170, 80, 88, kSkin);
    p.Ellipse(170, 160, 8, 11, 0xFF2B1D14);
    p.Ellipse(230, 160, 8, 11, 0xFF2B1D14);
    p.Fill(100, 40, 200, 50, kHair);
    Lantern(p, 330, 380, 40);
    return p;
}

// Her smile, laid over the standing picture in the hub.
GxDemoPicture MiraSmile() {
    GxDemoPicture p(400, 640);
    p.Ellipse(200, 212, 22, 8, 0xFFC0504D);
    p.Ellipse(200, 206, 22, 6, kSkin);
    return p;
}

GxDemoPicture MiraFace() {
    GxDemoPicture p(160, 160);
    p.Ellipse(80, 76, 74, 76, kHair);
    p.Ellipse(80, 90, 60, 64, kSkin);
    p.Ellipse(58, 84, 6, 8, 0xFF2B1D14);
    p.Ellipse(102, 84, 6, 8, 0xFF2B1D14);
    p.Fill(68, 120, 24, 4, 0xFFC0504D);
    p.Fill(20, 14, 120, 24, kHair);
    return p;
}

// ---- the engine's tables ----

struct EngineModule {
    const char16_t* name;
    int32_t type;
    const char16_t* imageSet;
    const char16_t* image;
    int32_t width, height;
    int32_t clientLeft, clientTop, clientWidth, clientHeight;
    int32_t fontIndex;
};

// clang-format off
const EngineModule kEngineModules[] = {
    {u"dlg_shutdown", GxTaskUITextPanelIs::kUIType, u"ui_common", u"dlg_base", 480, 200, 20, 40, 440, 80, 2},
    {u"dlg_user", GxTaskUITextPanelIs::kUIType, u"ui_common", u"dlg_base", 480, 200, 20, 40, 440, 80, 2},
    {u"btn_yes", GxTaskUIButtonIs::kUIType, u"ui_common", u"btn_yes", 120, 40, 0, 0, 0, 0, 0},
    {u"btn_no", GxTaskUIButtonIs::kUIType, u"ui_common", u"btn_no", 120, 40, 0, 0, 0, 0, 0},
    {u"btn_ok", GxTaskUIButtonIs::kUIType, u"ui_common", u"btn_ok", 120, 40, 0, 0, 0, 0, 0},
    {u"btn_cancel", GxTaskUIButtonIs::kUIType, u"ui_common", u"btn_cancel", 120, 40, 0, 0, 0, 0, 0},
    {u"tip_help", GxTaskUITipHelpIs::kUIType, u"ui_common", u"tip_help", 240, 32, 0, 0, 0, 0, 0},
    {u"meswin", GxTaskUIMessageWindowFx::kUIType, u"cg/ui/", u"tip_msgwindow", 1200, 180, 210, 30, 950, 130, 2},
    {u"namewin", GxTaskUITextPanelFx::kUIType, u"cg/ui/", u"tip_namewindow", 240, 40, 8, 9, 224, 24, 3},
    {u"btn_select0", GxTaskUITextButtonIs::kUIType, u"ui_vynmain", u"btn_select", 800, 48, 0, 8, 800, 32, 4},
    {u"facewin", GxTaskUIPanelIs::kUIType, u"ui_vynmain", u"tip_facewindow", 176, 176, 0, 0, 0, 0, 0},
    {u"btn_title_start", GxTaskUIButtonIs::kUIType, u"ui_title", u"btn_title_start", 240, 48, 0, 0, 0, 0, 0},
    {u"btn_title_load", GxTaskUIButtonIs::kUIType, u"ui_title", u"btn_title_load", 240, 48, 0, 0, 0, 0, 0},
    {u"btn_title_exit", GxTaskUIButtonIs::kUIType, u"ui_title", u"btn_title_exit", 240, 48, 0, 0, 0, 0, 0},
};
// The title's three buttons down the left under its name; the message
// window at the bottom with the face window at its left and the name plate
// above it.
const GxDemoUIPlace kEnginePlaces[] = {
    {u"$UI:SeqVynMain", u"meswin", u"$MESWIN:SeqVynMain", -1, 40, 520, 15000, 1},
    {u"$UI:SeqVynMain", u"namewin", u"$NAMEWIN:SeqVynMain", -1, 8, 480, 15100, 1},
    {u"$MESWIN:SeqVynMain", u"facewin", u"tip_facewindow", 0, 16, 2, 15050, 0},
    {u"$UI:SeqTitle", u"btn_title_start", u"btn_title_start", 0, 100, 400, 100, 1},
    {u"$UI:SeqTitle", u"btn_title_load", u"btn_title_load", 0, 100, 460, 100, 1},
    {u"$UI:SeqTitle", u"btn_title_exit", u"btn_title_exit", 0, 100, 520, 100, 1},
};
// clang-format on

template <class Table>
std::string TableText(Table& table, const std::string& comment) {
    std::string text;
    // The rows are ours: a refused cell is a fault of this file, and an
    // empty file is reported as not written.
    if (!GxDBFormatTable(table, comment, &text)) text.clear();
    return text;
}

void AddEngineTables(GxDemoScreenAssets& out) {
    auto modules = std::make_unique<DBUIModule>();
    int32_t id = 1;
    for (const EngineModule& m : kEngineModules) {
        DBUIModuleRecord& row = *modules->GetRecord(id);
        row.ID = id++;
        row.UIType = m.type;
        row.Name = m.name;
        row.ImageSetName = m.imageSet;
        row.ImageName = m.image;
        row.Width = m.width;
        row.Height = m.height;
        row.ClientLeft = m.clientLeft;
        row.ClientTop = m.clientTop;
        row.ClientWidth = m.clientWidth;
        row.ClientHeight = m.clientHeight;
        row.FontIndex = m.fontIndex;
        row.AnimeSpeed = 2;
    }
    auto layouts = std::make_unique<DBUILayout>();
    GxDemoAddUILayouts(*layouts, 1, kEnginePlaces);
    GxDemoCardsAddSlotScreenModules(*modules);
    GxDemoCardsAddSlotScreenPlaces(*layouts);
    GxDemoAddSharedScreenRows(*modules, *layouts, kGxCardsFirstSharedModuleID, kGxCardsFirstSharedLayoutID);
    out.m_Files.push_back({"data", "db_uimodule.txt",
                           TableText(*modules,
                                     "The Lantern Cellar: the overlay's dialogs, the message window, "
                                     "name plate and face window, the title's buttons; the save and load "
                                     "screens' plates, back button and newest mark; the overlay's notice "
                                     "panels; the settings' controls")});
    out.m_Files.push_back({"data", "db_uilayout.txt",
                           TableText(*layouts,
                                     "The Lantern Cellar: the message window with its face window "
                                     "and name plate; the title's buttons; the save and load screens; "
                                     "the settings' system, sound and voice pages")});
    auto characters = std::make_unique<DBVynChar>();
    DBVynCharRecord& mira = *characters->GetRecord(1);
    mira.ID = 1;
    mira.CharName = u"mira";
    mira.StandPath = u"cg/stand/";
    mira.FacePath = u"cg/face/";
    mira.VoicePath = u"*";
    mira.Comment = u"Mira, who keeps the lantern shop";
    out.m_Files.push_back(
        {"data", "db_vynchar.txt", TableText(*characters, "The Lantern Cellar: the one character")});
    out.m_Files.push_back({"data", "version.txt", "The Lantern Cellar 0.1\n"});
    // The engine's other tables, without rows in this game.
    const std::string none = "The Lantern Cellar: no rows";
    auto bgm = std::make_unique<DBBGMMode>();
    out.m_Files.push_back({"data", "db_bgmmode.txt", TableText(*bgm, none)});
    auto cg = std::make_unique<DBCGMode>();
    out.m_Files.push_back({"data", "db_cgmode.txt", TableText(*cg, none)});
    auto replays = std::make_unique<DBRPMode>();
    out.m_Files.push_back({"data", "db_rpmode.txt", TableText(*replays, none)});
    auto volumes = std::make_unique<DBVoiceVolume>();
    out.m_Files.push_back({"data", "db_voicevolume.txt", TableText(*volumes, none)});
    auto voices = std::make_unique<DBSystemVoice>();
    out.m_Files.push_back({"data", "db_systemvoice.txt", TableText(*voices, none)});
    for (const char* effect : {"pe_bicubic", "pe_monocolor"}) {
        out.m_Files.push_back(
            {"models/shaders", std::string(effect) + ".fx",
             "// A post effect the engine makes at start; the engine provides it, this file names it.\n"});
    }
}

// ---- the card game's tables ----

DBNameRef Ref(const char16_t* name) {
    return DBNameRef{name, 0};
}

// The starter deck: the duelist leading, the sentinel and a guard on the
// field, a second guard in reserve and ten spells and traps. A guardian's
// place in the deck row is its place in the guardian deck, and the first
// three places are the field: the reserve guard stands in the fourth, so the
// third field slot is free for the player to bring it forward.
// The guardians are a level above the leader: after the moth only the
// leader rises a level (demo_cards_results.h). The field's upkeep, 3 of the
// leader's 5 a turn (4 with the reserve guard brought forward), leaves mana
// free from the first turn on: its spells and traps can be played at once.
void AddStarterDeck(DBVosDeck& decks) {
    constexpr int32_t kID = 11;
    DBVosDeckRow& deck = *decks.GetRecord(kID);
    deck.ID = kID;
    deck.Name = deck.ShowName = GxUtf8ToWide(kGxCardsStarterDeck);
    deck.Leader = Ref(u"Duelist");
    deck.LeaderLV = 1;
    const char16_t* const guardians[] = {u"Sentinel", u"Guard", nullptr, u"Guard"};
    for (int32_t g = 0; g < 4; ++g) {
        if (guardians[g] == nullptr) continue;
        deck.Guardian[g] = Ref(guardians[g]);
        deck.GuardianLV[g] = 2;
    }
    deck.FieldCardIndex[0] = 1;
    deck.FieldCardIndex[1] = 2;
    for (int32_t c = 0; c < 10; ++c) deck.DeckCard[c] = Ref(c % 2 == 0 ? u"Bolt" : u"Snare");
}

// ---- the card game's screens ----

}  // namespace

void GxDemoCardsAddScrollCells(GxDemoImageSet& set) {
    GxDemoButton(set, "btn_scroll_up", 40, 40, "^");
    GxDemoButton(set, "btn_scroll_down", 40, 40, "v");
    GxDemoButton(set, "vsld_scroll", 20, kGxCardsSliderKnobHeight, "=");
    GxDemoPicture track(20, 280, 0xC0101820);
    track.Fill(8, 4, 4, 272, 0xFF506C9C);
    set.Add("vsld_scroll_back.png", std::move(track));
}

namespace {

// Several screens share a part's table files and an image set (the encounter,
// results, shop and collection are all "infomation" screens on "ui_vosinfo"):
// a second screen's rows go below the first's, under one comment naming both.
void AddTableRows(GxDemoScreenAssets& out, GxDemoScreenAssets::File file) {
    for (GxDemoScreenAssets::File& old : out.m_Files) {
        if (old.folder != file.folder || old.name != file.name) continue;
        const size_t oldComment = old.bytes.find('\n');
        const size_t newComment = file.bytes.find('\n');
        const size_t newColumns = file.bytes.find('\n', newComment + 1);
        if (oldComment == std::string::npos || newColumns == std::string::npos) break;
        const std::string prefix = "The Lantern Cellar: ";
        std::string what = file.bytes.substr(0, newComment);
        if (const size_t at = what.find(prefix); at != std::string::npos)
            what = what.substr(at + prefix.size());
        if (!what.empty() && what.back() == '\r') what.pop_back();
        const size_t commentEnd = old.bytes[oldComment - 1] == '\r' ? oldComment - 1 : oldComment;
        old.bytes.insert(commentEnd, "; " + what);
        old.bytes += file.bytes.substr(newColumns + 1);
        return;
    }
    out.m_Files.push_back(std::move(file));
}

}  // namespace

int32_t GxDemoCardsAddScreenRows(DBUIModule& modules, DBUILayout& layouts, int32_t firstModuleID,
                                 int32_t firstLayoutID, std::span<const GxDemoUIModule> rows,
                                 std::span<const GxDemoUIPlace> places, const char* setName,
                                 const GxDemoCardsAdjustRow& adjust) {
    const int32_t firstModule = GxDemoFirstFreeID(modules, firstModuleID);
    GxDemoAddUIModules(modules, firstModule, rows, setName, kGxCardsPanels);
    for (int32_t id = firstModule; id < firstModule + static_cast<int32_t>(rows.size()); ++id) {
        DBUIModuleRecord& row = *modules.GetRecord(id);
        // The knob is drawn centred on the value's place along the client area.
        if (row.UIType == GxTaskUIVSliderIs::kUIType) {
            row.ClientLeft = 0;
            row.ClientWidth = row.Width;
            row.ClientTop = kGxCardsSliderKnobHeight / 2;
            row.ClientHeight = row.Height - kGxCardsSliderKnobHeight;
        }
        if (adjust) adjust(row);
    }
    const int32_t firstLayout = GxDemoFirstFreeID(layouts, firstLayoutID);
    GxDemoAddUILayouts(layouts, firstLayout, places);
    return firstLayout;
}

void GxDemoCardsAddScreenTables(GxDemoScreenAssets& out, const std::string& part, const std::string& what,
                                int32_t firstID, std::span<const GxDemoUIModule> rows,
                                const std::vector<GxDemoUIPlace>& places, const char* setName,
                                GxDemoImageSet set, const GxDemoCardsAdjustRow& adjust) {
    auto modules = std::make_unique<DBUIModule>();
    auto layouts = std::make_unique<DBUILayout>();
    GxDemoCardsAddScreenRows(*modules, *layouts, firstID, firstID, rows, places, setName, adjust);
    AddTableRows(out, {kTables, "db_uimodule_vos_" + part + ".txt",
                       TableText(*modules, "The Lantern Cellar: " + what)});
    AddTableRows(out, {kTables, "db_uilayout_vos_" + part + ".txt",
                       TableText(*layouts, "The Lantern Cellar: where " + what + " are")});
    for (auto& [name, cells] : out.m_ImageSets) {
        if (name == setName) {
            cells.Merge(std::move(set));
            return;
        }
    }
    out.m_ImageSets.emplace_back(setName, std::move(set));
}

namespace {

constexpr int32_t kFirstHubModuleID = 101;

// clang-format off
const GxDemoUIModule kHubModules[] = {
    {u"vos_tip_chara_message", GxTaskUITextPanelFx::kUIType, u"vos_tip_message", 560, 120, 2},
    {u"vos_tip_helpwindow", GxTaskUITextPanelFx::kUIType, u"", 600, 40, 2},
    {u"vos_tip_event_window", GxTaskUIPanelIs::kUIType, u"", 200, 40, 0},
    {u"vos_btn_main_explore", GxTaskUIDropMenuIs::kUIType, u"btn_main_explore", 150, 44, 0},
    {u"vos_btn_main_shop", GxTaskUIDropMenuIs::kUIType, u"btn_main_shop", 150, 44, 0},
    {u"vos_btn_main_party", GxTaskUIButtonIs::kUIType, u"btn_main_party", 150, 44, 0},
    {u"vos_btn_main_story", GxTaskUIButtonIs::kUIType, u"btn_main_story", 150, 44, 0},
    {u"vos_btn_main_save", GxTaskUIButtonIs::kUIType, u"btn_main_save", 150, 44, 0},
    {u"vos_btn_main_load", GxTaskUIButtonIs::kUIType, u"btn_main_load", 150, 44, 0},
    {u"vos_btn_exploremenu", GxTaskUIDropMenuItemIs::kUIType, u"btn_exploremenu", 240, 44, 0},
    {u"vos_lview_deckselect", VosTaskUIListViewFx::kUIType, u"vos_tip_decklist", 480, 480, 0},
    {u"vos_litem_deckselect", VosTaskUIListViewItemIs::kUIType, u"btn_deckselect", 400, 72, 2},
    {u"vos_btn_scroll_up_small", GxTaskUIPressButtonIs::kUIType, u"btn_scroll_up", 40, 40, 0},
    {u"vos_btn_scroll_down_small", GxTaskUIPressButtonIs::kUIType, u"btn_scroll_down", 40, 40, 0},
    {u"vos_vsld_scroll", GxTaskUIVSliderIs::kUIType, u"vsld_scroll", 20, 280, 0},
    {u"vos_btn_close", GxTaskUIButtonIs::kUIType, u"btn_close", 120, 40, 0},
};
// clang-format on
constexpr int32_t kDeckRows = 5;

// The menu across the bottom; the deck list in the middle, hidden until the
// decks button opens it; Mira's message to the right of her picture.
std::vector<GxDemoUIPlace> HubPlaces() {
    const char16_t* ui = u"$UI:SeqVosMain";
    const char16_t* menu = u"$UIMENU:SeqVosMain";
    const char16_t* list = u"vos_lview_deckselect";
    std::vector<GxDemoUIPlace> places = {
        {ui, u"vos_tip_chara_message", u"vos_tip_chara_message", 0, 660, 150, 10000, 1},
        {ui, u"vos_tip_helpwindow", u"vos_tip_helpwindow", 0, 640, 566, 10000, 1},
        {ui, u"vos_tip_event_window", u"vos_tip_event_window", 0, 660, 80, 10000, 1},
        {ui, u"vos_lview_deckselect", list, 0, 400, 100, 12000, 1},
        {list, u"vos_btn_scroll_up_small", u"vos_btn_scroll_up_small", 0, 430, 20, 12010, 1},
        {list, u"vos_btn_scroll_down_small", u"vos_btn_scroll_down_small", 0, 430, 360, 12010, 1},
        {list, u"vos_vsld_scroll", u"vos_vsld_scroll_deckselect", 0, 440, 70, 12010, 1},
        {list, u"vos_btn_close", u"vos_btn_close_deckselect", 0, 180, 420, 12010, 1},
        {menu, u"vos_btn_main_explore", u"vos_btn_main_explore", 0, 40, 650, 11000, 1},
        {menu, u"vos_btn_main_shop", u"vos_btn_main_shop", 0, 240, 650, 11000, 1},
        {menu, u"vos_btn_main_party", u"vos_btn_main_party", 0, 440, 650, 11000, 1},
        {menu, u"vos_btn_main_story", u"vos_btn_main_story", 0, 640, 650, 11000, 0},
        {menu, u"vos_btn_main_save", u"vos_btn_main_save", 0, 840, 650, 11000, 1},
        {menu, u"vos_btn_main_load", u"vos_btn_main_load", 0, 1040, 650, 11000, 1},
    };
    for (int32_t i = 0; i < kDeckRows; ++i) {
        places.push_back({list, u"vos_litem_deckselect", u"vos_litem_deckselect", i, 16,
                          20.0f + 80.0f * static_cast<float>(i), 12010, 1});
    }
    // Eight areas: item i starts the area "探索0(8 - i)"; only the playable show,
    // the last (the cellar) just over the button.
    for (int32_t i = 0; i < 8; ++i) {
        places.push_back({u"vos_btn_main_explore", u"vos_btn_exploremenu", u"vos_btn_exploremenu", i, 0,
                          -50.0f * static_cast<float>(8 - i), 11010, 1});
    }
    return places;
}

GxDemoImageSet HubSet() {
    GxDemoImageSet set;
    const char* const buttons[][2] = {{"btn_main_explore", "Explore"}, {"btn_main_shop", "Shop"},
                                      {"btn_main_party", "Decks"},     {"btn_main_story", "Story"},
                                      {"btn_main_save", "Save"},       {"btn_main_load", "Load"},
                                      {"btn_close", "Close"}};
    for (const auto& [name, label] : buttons) GxDemoButton(set, name, 150, 44, label);
    GxDemoButton(set, "btn_exploremenu", 240, 44, "The Cellar");
    GxDemoButton(set, "btn_deckselect", 400, 72, "");
    GxDemoCardsAddScrollCells(set);
    return set;
}

// A part's widget and layout tables, written whole: the rows of every screen
// that shares them are in.
void AddPartFiles(GxDemoScreenAssets& out, const std::string& part, const std::string& what,
                  DBUIModule& modules, DBUILayout& layouts) {
    out.m_Files.push_back(
        {kTables, "db_uimodule_vos_" + part + ".txt", TableText(modules, "The Lantern Cellar: " + what)});
    out.m_Files.push_back({kTables, "db_uilayout_vos_" + part + ".txt",
                           TableText(layouts, "The Lantern Cellar: where " + what + " are")});
}

// What the help line says of the menu button under the pointer. The line has
// no plate of its own: with the pointer on no button it is empty, and the
// text alone (outlined) reads on the dark counter.
struct HubHelp {
    const char16_t* button;
    const char16_t* text;
};
const HubHelp kHubHelp[] = {
    {u"vos_btn_main_explore", u"Go down into the cellar with a deck."},
    {u"vos_btn_main_shop", u"Buy cards, or sell the ones you can spare."},
    {u"vos_btn_main_party", u"Choose a deck and change its cards."},
    {u"vos_btn_main_collection", u"Every card there is, and the ones you have found."},
    {u"vos_btn_main_save", u"Save the game."},
    {u"vos_btn_main_load", u"Go back to a saved game."},
};

void AddHubHelp(DBUILayout& layouts) {
    for (int32_t id = 1; id < DBUILayout::kCapacity; ++id) {
        DBUILayoutRecord* row = layouts.GetRecord(id);
        if (row == nullptr || row->ID == 0) continue;
        for (const HubHelp& help : kHubHelp)
            if (row->TaskName == help.button) row->Descript = help.text;
    }
}

// The hub's own widgets, then the shop's items and the collection button
// at the first free IDs after them.
void AddHubTables(GxDemoScreenAssets& out) {
    auto modules = std::make_unique<DBUIModule>();
    auto layouts = std::make_unique<DBUILayout>();
    GxDemoCardsAddScreenRows(*modules, *layouts, kFirstHubModuleID, kFirstHubModuleID, kHubModules,
                             HubPlaces(), kHubSet);
    GxDemoImageSet set = HubSet();
    GxDemoCardsAddHubShopItems(*modules, *layouts, kFirstHubModuleID, set);
    AddHubHelp(*layouts);
    AddPartFiles(out, "main", "the hub's widgets", *modules, *layouts);
    out.m_ImageSets.emplace_back(kHubSet, std::move(set));
    out.m_Pictures.push_back({kGxCardsPanels, "bg_mainmenu.png", Counter()});
    out.m_Pictures.push_back({kGxCardsPanels, "vos_tip_message.png", GxDemoPlate(560, 120, 0xD0201810, 2)});
    out.m_Pictures.push_back({kGxCardsPanels, "vos_tip_decklist.png", GxDemoPlate(480, 480, 0xE0182038, 3)});
}

constexpr int32_t kFirstDeckModuleID = 201;
constexpr int32_t kDeckListRows = 12;

// The deck editor's screen. The editor puts its large card (260 x 362) at
// (8, 12), so the widgets keep to the right of it; the card's text goes under
// it. The field window's slots run 96 apart from 8 in, their cards from 50 to
// 174 down, and each guardian's slot has its remove button under its card
// (the leader is changed by placing another); the stock's grid is
// three rows of eight cards 92 x 132 apart from (8, 80) in its list, its
// kind tabs in the band above the grid; the deck's spells and traps stand in
// a narrow list at the right, whose head holds the editor's count of them
// (drawn at (1190, 52)).
constexpr int32_t kFieldLeft = 280, kFieldTop = 4, kFieldWidth = 688, kFieldHeight = 200;
constexpr int32_t kSlotStep = 96, kSlotWidth = 88, kSlotCardBottom = 174;
constexpr int32_t kRemoveHeight = 20;
constexpr int32_t kStockLeft = 276, kStockTop = 212, kStockWidth = 792, kStockHeight = 484;
constexpr int32_t kDeckLeft = 1072, kDeckTop = 12, kDeckWidth = 204, kDeckHeight = 496;
constexpr int32_t kDeckRowWidth = 148, kDeckRowHeight = 28, kDeckRowsTop = 80;
constexpr int32_t kDescLeft = 8, kDescTop = 382, kDescWidth = 260, kDescHeight = 314;
constexpr int32_t kDeckButtonLeft = kDeckLeft + (kDeckWidth - 150) / 2;

// clang-format off
const GxDemoUIModule kDeckModules[] = {
    {u"vos_tip_field_window_deck", VosTaskUIDuelFieldPanelFx::kUIType, u"vos_tip_field", kFieldWidth, kFieldHeight, 2},
    {u"vos_lview_stock", VosTaskUICardListViewFx::kUIType, u"vos_tip_stock", kStockWidth, kStockHeight, 0},
    {u"vos_lview_deck", VosTaskUIListViewFx::kUIType, u"vos_tip_deck", kDeckWidth, kDeckHeight, 0},
    {u"vos_litem_deck_card", VosTaskUIDeckCardItemIs::kUIType, u"btn_deckcard", kDeckRowWidth, kDeckRowHeight, 2},
    {u"vos_btn_scroll_up_large", GxTaskUIPressButtonIs::kUIType, u"btn_scroll_up", 40, 40, 0},
    {u"vos_btn_scroll_down_large", GxTaskUIPressButtonIs::kUIType, u"btn_scroll_down", 40, 40, 0},
    {u"vos_vsld_scroll_large", GxTaskUIVSliderIs::kUIType, u"vsld_scroll", 20, 280, 0},
    {u"vos_tip_carddesc_deck", GxTaskUITextPanelFx::kUIType, u"vos_tip_carddesc", kDescWidth, kDescHeight, kGxCardsDescFont},
    {u"vos_btn_decktab_leader_deck", GxTaskUIRadioButtonIs::kUIType, u"btn_decktab_leader", 120, 36, 0},
    {u"vos_btn_decktab_warden_deck", GxTaskUIRadioButtonIs::kUIType, u"btn_decktab_warden", 120, 36, 0},
    {u"vos_btn_decktab_spelltrap_deck", GxTaskUIRadioButtonIs::kUIType, u"btn_decktab_spelltrap", 120, 36, 0},
    {u"vos_btn_back_deck", GxTaskUIButtonIs::kUIType, u"btn_back_deck", 150, 44, 0},
    {u"vos_btn_decide_deck", GxTaskUIButtonIs::kUIType, u"btn_decide_deck", 150, 44, 0},
    {u"vos_btn_reset_card", GxTaskUIButtonIs::kUIType, u"btn_reset_card", kSlotWidth, kRemoveHeight, 0},
};
// clang-format on

std::vector<GxDemoUIPlace> DeckPlaces() {
    const char16_t* ui = u"$UI:SeqVosDeck";
    const char16_t* stock = u"vos_lview_stock";
    const char16_t* deck = u"vos_lview_deck";
    const float tabTop = kStockTop + 16;
    // Each list's scroll column: the up button at the top of its rows, the
    // slider under it, the down button under the slider.
    const float stockScroll = kStockWidth - 44, deckScroll = kDeckWidth - 44;
    const float scrollTop = kDeckRowsTop, sliderTop = scrollTop + 48, downTop = sliderTop + 280 + 8;
    std::vector<GxDemoUIPlace> places = {
        {ui, u"vos_tip_field_window_deck", u"vos_tip_field_window_deck", 0, kFieldLeft, kFieldTop, 10000, 1},
        {ui, stock, stock, 0, kStockLeft, kStockTop, 10000, 1},
        {stock, u"vos_btn_scroll_up_large", u"vos_btn_scroll_up_large", 0, stockScroll, scrollTop, 10010, 1},
        {stock, u"vos_btn_scroll_down_large", u"vos_btn_scroll_down_large", 0, stockScroll, downTop, 10010,
         1},
        {stock, u"vos_vsld_scroll_large", u"vos_vsld_scroll_stockwindow", 0, stockScroll + 10, sliderTop,
         10010, 1},
        {ui, u"vos_btn_decktab_leader_deck", u"vos_btn_decktab_leader", 0, kStockLeft + 8, tabTop, 10010, 1},
        {ui, u"vos_btn_decktab_warden_deck", u"vos_btn_decktab_warden", 0, kStockLeft + 138, tabTop, 10010,
         1},
        {ui, u"vos_btn_decktab_spelltrap_deck", u"vos_btn_decktab_spelltrap", 0, kStockLeft + 268, tabTop,
         10010, 1},
        {ui, deck, deck, 0, kDeckLeft, kDeckTop, 10000, 1},
        {deck, u"vos_btn_scroll_up_large", u"vos_btn_scroll_up_large", 0, deckScroll, scrollTop, 10010, 1},
        {deck, u"vos_btn_scroll_down_large", u"vos_btn_scroll_down_large", 0, deckScroll, downTop, 10010, 1},
        {deck, u"vos_vsld_scroll_large", u"vos_vsld_scroll_deckwindow", 0, deckScroll + 10, sliderTop, 10010,
         1},
        {ui, u"vos_tip_carddesc_deck", u"vos_tip_carddesc_deck", 0, kDescLeft, kDescTop, 10000, 1},
        {ui, u"vos_btn_back_deck", u"vos_btn_back_deck", 0, kDeckButtonLeft, 584, 10000, 1},
        {ui, u"vos_btn_decide_deck", u"vos_btn_decide_deck", 0, kDeckButtonLeft, 644, 10000, 1},
    };
    for (int32_t i = 0; i < kDeckListRows; ++i) {
        places.push_back({deck, u"vos_litem_deck_card", u"vos_litem_deck_card", i, 8,
                          static_cast<float>(kDeckRowsTop + 34 * i), 10010, 1});
    }
    // A slot's button has the slot's index: slot 0 is the leader's.
    for (int32_t slot = 1; slot < VosTaskUIDuelFieldPanelFx::kSlots; ++slot) {
        places.push_back({u"vos_tip_field_window_deck", u"vos_btn_reset_card", u"vos_btn_reset_card", slot,
                          static_cast<float>(8 + kSlotStep * slot), kSlotCardBottom + 2, 10020, 1});
    }
    return places;
}

// The deck list's plate, its head naming the count the editor draws there.
GxDemoPicture DeckListPlate() {
    GxDemoPicture p = GxDemoPlate(kDeckWidth, kDeckHeight, 0xC0182038, 2);
    p.Text(12, 38, 20, "In deck", 0xE8C890);
    return p;
}

GxDemoPicture DeckBackground() {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 720, 0xFF1E2A4A, 0xFF2E3E5E);
    p.Text(kDeckLeft + 12, 522, 40, "Decks", 0xFFFFFF);
    return p;
}

constexpr char kCommonSet[] = "ui_voscommon";
constexpr char16_t kDeckCardModule[] = u"vos_litem_deck_card";

// A deck list's row: the deck editor's list and the encounter's deck check
// panel show their spells and traps in it, so its cells are in the set loaded
// for the whole run.
void AddDeckCardCells(GxDemoImageSet& set) {
    GxDemoButton(set, "btn_deckcard", kDeckRowWidth, kDeckRowHeight, "");
    // The rows by the card's kind.
    GxDemoButton(set, "vos_litem_deck_spell", kDeckRowWidth, kDeckRowHeight, "");
    GxDemoButton(set, "vos_litem_deck_trap", kDeckRowWidth, kDeckRowHeight, "");
}

GxDemoImageSet DeckSet() {
    GxDemoImageSet set;
    GxDemoCardsAddScrollCells(set);
    // Each stock tab its own cell, labelled with the kind of card it shows.
    GxDemoButton(set, "btn_decktab_leader", 120, 36, "Leaders");
    GxDemoButton(set, "btn_decktab_warden", 120, 36, "Guardians");
    GxDemoButton(set, "btn_decktab_spelltrap", 120, 36, "Spells");
    GxDemoButton(set, "btn_back_deck", 150, 44, "Back");
    GxDemoButton(set, "btn_decide_deck", 150, 44, "Confirm");
    GxDemoButton(set, "btn_reset_card", kSlotWidth, kRemoveHeight, "Remove");
    return set;
}

void AddDeckTables(GxDemoScreenAssets& out) {
    GxDemoCardsAddScreenTables(out, "deck", "the deck editor's widgets", kFirstDeckModuleID, kDeckModules,
                               DeckPlaces(), kDeckSet, DeckSet(), [](DBUIModuleRecord& row) {
                                   if (row.Name == kDeckCardModule)
                                       row.ImageSetName = GxUtf8ToWide(kCommonSet);
                               });
    out.m_Pictures.push_back({kGxCardsPanels, "bg_deck.png", DeckBackground()});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_field.png", GxDemoPlate(kFieldWidth, kFieldHeight, 0xD0182038, 2)});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_stock.png", GxDemoPlate(kStockWidth, kStockHeight, 0xC0182038, 2)});
    out.m_Pictures.push_back({kGxCardsPanels, "vos_tip_deck.png", DeckListPlate()});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_carddesc.png", GxDemoPlate(kDescWidth, kDescHeight, 0xD0101828, 2)});
}

// The information screens' widgets, one pair of tables and one image set
// ("ui_vosinfo") for all of them: the encounter's rows first, each screen's
// appended after the rows already there.
void AddInformationTables(GxDemoScreenAssets& out) {
    auto modules = std::make_unique<DBUIModule>();
    auto layouts = std::make_unique<DBUILayout>();
    GxDemoImageSet set;
    GxDemoCardsAddEncounterScreen(*modules, *layouts, set, out);
    GxDemoCardsAddResultScreens(*modules, *layouts, set, out);
    GxDemoCardsAddShopScreens(*modules, *layouts, set, out);
    GxDemoCardsAddTakeOverScreen(*modules, *layouts, set, out);
    AddPartFiles(out, "infomation", "the information screens' widgets", *modules, *layouts);
    out.m_ImageSets.emplace_back("ui_vosinfo", std::move(set));
}

// The duels' files with this game's rows: its tables replace theirs.
void Replace(GxDemoScreenAssets& assets, GxDemoScreenAssets::File file) {
    for (GxDemoScreenAssets::File& old : assets.m_Files) {
        if (old.folder == file.folder && old.name == file.name) {
            old = std::move(file);
            return;
        }
    }
    assets.m_Files.push_back(std::move(file));
}

GxDemoScreenAssets CardGameAssets() {
    GxDemoScreenAssets out = GxDemoMakeDuelAssets(kTables, [](VosGameTables& tables) {
        AddStarterDeck(tables.m_Deck);
        GxDemoCardsAddCellarDeck(tables.m_Deck);
        GxDemoCardsAddCellarEnemy(tables.m_Enemy);
        GxDemoAddFloorEnemy(tables.m_Enemy);
        GxDemoCardsAddResultRows(tables);
        GxDemoCardsAddShopPrices(tables.m_Card);
    });
    // The cellar's writer makes the dungeon and stage tables (one writer per
    // file): the duels' empty ones are not written.
    std::erase_if(out.m_Files, [](const GxDemoScreenAssets::File& file) {
        return file.folder == kTables &&
               (file.name == "db_vos_dungeon.txt" || file.name.rfind("db_vos_stage", 0) == 0);
    });
    GxDemoScreenAssets screens;
    AddHubTables(screens);
    AddDeckTables(screens);
    GxDemoCardsAddDungeonScreen(screens);
    AddInformationTables(screens);
    for (GxDemoScreenAssets::File& file : screens.m_Files) Replace(out, std::move(file));
    for (auto& set : screens.m_ImageSets) out.m_ImageSets.push_back(std::move(set));
    for (auto& [name, set] : out.m_ImageSets) {
        if (name == kCommonSet) AddDeckCardCells(set);
    }
    for (auto& picture : screens.m_Pictures) out.m_Pictures.push_back(std::move(picture));
    for (auto& tone : screens.m_Tones) out.m_Tones.push_back(std::move(tone));
    return out;
}

GxDemoScreenAssets StoryAssets() {
    GxDemoScreenAssets out;
    out.m_Pictures.push_back({"cg", "error.png", GxDemoErrorPicture()});
    out.m_Pictures.push_back({"cg/ui", "bg_title.png", TitlePicture()});
    out.m_Pictures.push_back({"cg/ui", "tip_msgwindow.png", GxDemoPlate(1200, 180, 0xC0201810, 3)});
    out.m_Pictures.push_back({"cg/ui", "tip_namewindow.png", GxDemoPlate(240, 44, 0xE0503820, 2)});
    out.m_Pictures.push_back({"cg/bg", "black.png", GxDemoPicture(1280, 720, 0xFF000000)});
    out.m_Pictures.push_back({"cg/bg", "bg_shop.png", Shop()});
    out.m_Pictures.push_back({"cg/stand", "mira_stand.png", MiraStand()});
    out.m_Pictures.push_back({"cg/stand", "mira_smile.png", MiraSmile()});
    out.m_Pictures.push_back({"cg/face", "mira_face.png", MiraFace()});
    out.m_ImageSets.emplace_back("ui_title", GxDemoTitleSet());
    out.m_ImageSets.emplace_back("ui_vynmain", GxDemoNovelSet());
    out.m_ImageSets.emplace_back("ui_common", GxDemoCommonSet());
    GxDemoImageSet icons = GxDemoDuelIcons(MiraFace(), "Mira");
    GxDemoAddSmallCards(icons);
    GxDemoCardsAddCellarIcons(icons);
    GxDemoCardsAddEncounterIcons(icons);
    GxDemoCardsAddResultIcons(icons);
    GxDemoCardsAddShopIcons(icons);
    out.m_ImageSets.emplace_back("ui_iconpool", std::move(icons));
    AddEngineTables(out);
    GxDemoCardsAddSlotScreenFiles(out);
    GxDemoScreenAssets shared = GxDemoMakeSharedScreenAssets();
    for (auto& picture : shared.m_Pictures) out.m_Pictures.push_back(std::move(picture));
    for (auto& set : shared.m_ImageSets) out.m_ImageSets.push_back(std::move(set));
    return out;
}

}  // namespace

bool GxDemoWriteCardsGame(const std::string& folder, std::vector<GxWString>* errors) {
    const size_t errorsBefore = errors->size();
    const auto check = [errors](bool ok, const std::string& what) {
        if (!ok) errors->push_back(GxUtf8ToWide(what) + u" not written");
    };
    check(GxDemoWriteFonts(folder), "fonts");
    GxDemoWriteScreenAssets(folder, StoryAssets(), errors);
    GxDemoWriteScreenAssets(folder, CardGameAssets(), errors);
    check(GxDemoWriteDuelModels(folder), "models/battle_board00");
    const GxDemoStagingMotions results = GxDemoCardsResultEffects();
    check(GxDemoWriteDuelEffects(folder + "/gnc", &results), "gnc/EFE_STAGING.gnc");
    GxDemoWriteSystemSounds(folder, errors);
    // The demo floor "demo_cave" (the developer's floor start and the
    // floor's tests) shares the cellar's tables, its rows after the cellar's.
    GxDemoCardsWriteCellar(folder, errors, [&folder, errors](GxDemoFloorTables& tables) {
        GxDemoWriteDungeonAssets(folder, tables, errors);
    });
    GxSysCreateDirectories(GxUtf8ToWide(folder + "/bgms"));
    std::string tuneError;
    if (!GxDemoWriteCellarTune(folder + "/bgms/m16.ogg", &tuneError))
        errors->push_back(GxUtf8ToWide(tuneError));
    // The cellar's region script is compiled with the game's own.
    check(GxDemoCardsWriteCellarScript(folder + "/scripts"), "scripts/map");
    std::vector<GxWString> scriptErrors;
    GxSysCreateDirectories(GxUtf8ToWide(folder + "/bincode"));
    check(GxKivCompileScriptFolder(folder + "/scripts", folder + "/bincode/kivcode.qvb", &scriptErrors),
          "bincode/kivcode.qvb");
    errors->insert(errors->end(), scriptErrors.begin(), scriptErrors.end());
    return errors->size() == errorsBefore;
}
