// The demo's screens beyond the story: the settings pages with a caption for
// every control, the save and load screens' page buttons, the buttons over
// the message window and the backlog. The places here are the ones the
// demo's layout table (demo/data/db_uilayout.txt) gives the controls: a
// caption stands left of its control's row.
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/demo_assets.h"
#include "core/db_engine_tables.h"
#include "ui/ui_button.h"
#include "ui/ui_panel.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr uint32_t kCaptionHeight = 22;
constexpr uint32_t kCaptionColour = 0xE8ECF4;

struct Caption {
    int32_t x, y;  // the caption's top left
    const char* text;
};

// The settings' control rows: a left column of controls at x 330 and a right
// one at x 1040, rows 52 apart from y 130; their captions at x 60 and 730.
constexpr int32_t kLeft = 60, kRight = 730, kTop = 130, kRow = 52;

constexpr int32_t RowY(int32_t row) {
    return kTop + kRow * row;
}

const Caption kSystemPage[] = {
    {kLeft, RowY(0), "Text speed"},
    {kLeft, RowY(1), "Auto mode speed"},
    {kLeft, RowY(2), "Window transparency"},
    {kLeft, RowY(3), "Full screen"},
    {kLeft, RowY(4), "Window size"},
    {kLeft, RowY(5), "Fixed full-screen size"},
    {kLeft, RowY(6), "Screen filter"},
    {kLeft, RowY(7), "Wait for vertical sync"},
    {kLeft, RowY(8), "Compiled shaders"},
    {kRight, RowY(0), "Skip unread text"},
    {kRight, RowY(1), "Face window"},
    {kRight, RowY(2), "Auto save"},
    {kRight, RowY(3), "Read text at once"},
    {kRight, RowY(4), "Colour read text"},
    {kRight, RowY(5), "Colour taken choices"},
    {kRight, RowY(6), "Auto mode after choices"},
    {kRight, RowY(7), "Skip mode after choices"},
};

const Caption kSoundPage[] = {
    {kLeft, RowY(0), "Master volume"},           {kLeft, RowY(1), "Music"},
    {kLeft, RowY(2), "Sound effects"},           {kLeft, RowY(3), "Movies"},
    {kLeft, RowY(4), "Music under voices"},      {kLeft, RowY(5), "System voice"},
    {kRight, RowY(0), "Cut voice on next line"}, {kRight, RowY(1), "Auto waits for voice"},
    {kRight, RowY(2), "Silent voices in skip"},  {kRight, RowY(3), "Mute when inactive"},
    {kRight, RowY(4), "Use system voice"},
};

// The voice page: the voices' master volume, then the characters' plates
// below it (each with its face and name from "ui_facepanel").
const Caption kVoicePage[] = {
    {kLeft, RowY(0), "All voices"},
};

GxDemoPicture SettingsPage(const Caption* captions, size_t count) {
    GxDemoPicture page = GxDemoScreenBackground("Settings");
    for (size_t i = 0; i < count; ++i) {
        const Caption& c = captions[i];
        page.Text(c.x, c.y + 3, kCaptionHeight, c.text, kCaptionColour);
    }
    return page;
}

// A slider: the knob in four states and the track, enabled and not.
void Slider(GxDemoImageSet& set, const std::string& name, int32_t trackWidth) {
    const std::pair<const char*, uint32_t> knobs[] = {{"_off.png", 0xFFD0D8E8},
                                                      {"_on.png", 0xFFFFFFFF},
                                                      {"_over.png", 0xFFFFF0C0},
                                                      {"_na.png", 0xFF707070}};
    for (const auto& [suffix, fill] : knobs) set.Add(name + suffix, GxDemoPlate(20, 28, fill, 2));
    set.Add(name + "_back.png", GxDemoPlate(trackWidth, 28, 0xE0304060, 2));
    set.Add(name + "_backna.png", GxDemoPlate(trackWidth, 28, 0x80303030, 2));
}

// The settings screen: the page tabs, the switch pairs' and window size
// choices, the sliders, the voice plates with their test button and
// system-voice switch, the voice grid's scroll buttons, the back button and
// the title button (the story's way back to the title).
GxDemoImageSet ConfigSet() {
    GxDemoImageSet set;
    GxDemoButton(set, "btn_back", 160, 48, "Back");
    GxDemoButton(set, "btn_title", 160, 48, "Title");
    GxDemoButton(set, "btn_tab_system", 160, 40, "System");
    GxDemoButton(set, "btn_tab_sound", 160, 40, "Sound");
    GxDemoButton(set, "btn_tab_voice", 160, 40, "Voice");
    const char* const choices[][2] = {{"btn_pair_off", "Off"},  {"btn_pair_on", "On"},
                                      {"btn_size_100", "100%"}, {"btn_size_80", "80%"},
                                      {"btn_size_75", "75%"},   {"btn_test_voice", "Test"},
                                      {"btn_scroll_up", "Up"},  {"btn_scroll_down", "Down"}};
    for (const auto& [name, label] : choices) GxDemoButton(set, name, 72, 28, label);
    GxDemoButton(set, "btn_systemvoice", 140, 28, "System voice");
    Slider(set, "hsld", 320);
    Slider(set, "hsld_voice", 250);
    set.Add("tip_voiceplate.png", GxDemoPlate(380, 124, 0xC0182038, 2));
    return set;
}

// The voice plates' faces: Aki's face (at 96 of its 160 pixels) with her name under it.
GxDemoImageSet FacePanelSet() {
    GxDemoImageSet set;
    const GxDemoPicture full = GxDemoAkiFace();
    // Drawn at the plate's corner: a margin keeps it inside the plate's frame.
    GxDemoPicture face(104, 122);
    for (int32_t y = 0; y < 96; ++y) {
        for (int32_t x = 0; x < 96; ++x)
            face.Fill(x + 6, y + 4, 1, 1,
                      full.At(static_cast<uint32_t>(x * 5 / 3), static_cast<uint32_t>(y * 5 / 3)));
    }
    face.Text((104 - GxDemoPicture::TextWidth(20, "Aki")) / 2, 100, 20, "Aki", 0xFFFFFF);
    set.Add("aki_face.png", std::move(face));
    return set;
}

// The settings' controls on "ui_config": every module the screen's layout rows name.
struct ConfigModule {
    const char16_t* name;
    int32_t type;
    const char16_t* image;
    int32_t width, height, clientLeft;
};
constexpr int32_t kRadio = GxTaskUIRadioButtonIs::kUIType;
constexpr int32_t kButton = GxTaskUIButtonIs::kUIType;
const ConfigModule kConfigModules[] = {
    {u"conf_tab", kRadio, u"btn_tab_system", 160, 40, 0},
    {u"conf_off", kRadio, u"btn_pair_off", 72, 28, 0},
    {u"conf_on", kRadio, u"btn_pair_on", 72, 28, 0},
    {u"conf_size100", kRadio, u"btn_size_100", 72, 28, 0},
    {u"conf_size80", kRadio, u"btn_size_80", 72, 28, 0},
    {u"conf_size75", kRadio, u"btn_size_75", 72, 28, 0},
    {u"conf_slider", GxTaskUIHSliderIs::kUIType, u"hsld", 320, 28, 10},
    {u"conf_back", kButton, u"btn_back", 160, 48, 0},
    {u"conf_title", kButton, u"btn_title", 160, 48, 0},
    {u"conf_test", kButton, u"btn_test_voice", 72, 28, 0},
    {u"conf_plate", GxTaskUIPanelIs::kUIType, u"tip_voiceplate", 380, 124, 0},
    {u"conf_tab_sound", kRadio, u"btn_tab_sound", 160, 40, 0},
    {u"conf_tab_voice", kRadio, u"btn_tab_voice", 160, 40, 0},
    {u"conf_up", kButton, u"btn_scroll_up", 72, 28, 0},
    {u"conf_down", kButton, u"btn_scroll_down", 72, 28, 0},
    {u"conf_vslider", GxTaskUIHSliderIs::kUIType, u"hsld_voice", 250, 28, 10},
    {u"conf_sysvoice", GxTaskUIToggleButtonIs::kUIType, u"btn_systemvoice", 140, 28, 0},
};

// The controls' column beside each caption column, the second choice of a
// pair 80 pixels right of the first.
constexpr int32_t kLeftControl = 330, kRightControl = 1040, kChoiceStep = 80;

// A switch: its off and on choices, a radio group of their own.
struct Switch {
    const char16_t* name;
    int32_t x, row, group;
};
const Switch kSystemSwitches[] = {
    {u"btn_scrmode", kLeftControl, 3, 101},       {u"btn_scrfix", kLeftControl, 5, 102},
    {u"btn_scrfilter", kLeftControl, 6, 103},     {u"btn_waitvsync", kLeftControl, 7, 104},
    {u"btn_usecompshader", kLeftControl, 8, 105}, {u"btn_skipunread", kRightControl, 0, 106},
    {u"btn_showface", kRightControl, 1, 107},     {u"btn_useautosave", kRightControl, 2, 108},
    {u"btn_fastshowtext", kRightControl, 3, 109}, {u"btn_chgcolortext", kRightControl, 4, 110},
    {u"btn_chgcolormenu", kRightControl, 5, 111}, {u"btn_keepautomode", kRightControl, 6, 112},
    {u"btn_keepskipmode", kRightControl, 7, 113},
};
const Switch kSoundSwitches[] = {
    {u"btn_voicestoptiming", kRightControl, 0, 115}, {u"btn_waitvoice", kRightControl, 1, 116},
    {u"btn_novoiceskipmode", kRightControl, 2, 117}, {u"btn_muteoninactive", kRightControl, 3, 118},
    {u"btn_usesystemvoice", kRightControl, 4, 119},
};
// A slider of the left column: its row and range.
struct SliderRow {
    const char16_t* name;
    int32_t row, min, max;
};
const SliderRow kSystemSliders[] = {
    {u"hsld_textspeed", 0, -200, 0}, {u"hsld_autospeed", 1, -10000, -500}, {u"hsld_winalpha", 2, -255, 0}};
const SliderRow kSoundSliders[] = {{u"hsld_vol_master", 0, 0, 100}, {u"hsld_vol_bgm", 1, 0, 100},
                                   {u"hsld_vol_se", 2, 0, 100},     {u"hsld_vol_movie", 3, 0, 100},
                                   {u"hsld_vol_rest", 4, 0, 100},   {u"hsld_vol_systemvoice", 5, 0, 100}};
// The voice page's grid of plates: three across, three down.
constexpr int32_t kPlates = 9, kPlateColumns = 3, kPlateLeft = 60, kPlateTop = 200, kPlateAcross = 400,
                  kPlateDown = 140;

class ConfigRows {
public:
    ConfigRows(DBUILayout& layouts, int32_t firstID) : m_Layouts(layouts), m_ID(firstID) {}
    DBUILayoutRecord& Add(const char16_t* parent, const char16_t* module, const char16_t* name, int32_t index,
                          int32_t x, int32_t y) {
        DBUILayoutRecord& row = *m_Layouts.GetRecord(m_ID);
        row.ID = m_ID++;
        row.ParentName = parent;
        row.ModuleName = module;
        row.TaskName = name;
        row.TaskIndex = index;
        row.Create = row.Visible = row.Enabled = 1;
        row.Left = static_cast<float>(x);
        row.Top = static_cast<float>(y);
        row.OrderZ = 100;
        row.AutoHelpTime = -1;
        return row;
    }
    void Switches(const char16_t* page, std::span<const Switch> switches) {
        for (const Switch& s : switches) {
            Add(page, u"conf_off", s.name, 0, s.x, RowY(s.row)).GroupID = s.group;
            Add(page, u"conf_on", s.name, 1, s.x + kChoiceStep, RowY(s.row)).GroupID = s.group;
        }
    }
    void Sliders(const char16_t* page, std::span<const SliderRow> sliders) {
        for (const SliderRow& s : sliders) {
            DBUILayoutRecord& row = Add(page, u"conf_slider", s.name, 0, kLeftControl, RowY(s.row));
            row.Min = s.min;
            row.Max = s.max;
        }
    }

private:
    DBUILayout& m_Layouts;
    int32_t m_ID;
};

}  // namespace

void GxDemoAddSharedScreenRows(DBUIModule& modules, DBUILayout& layouts, int32_t firstModuleID,
                               int32_t firstLayoutID) {
    int32_t id = firstModuleID;
    // The system overlay's two notice panels: its own notices and the story's,
    // in the 18-pixel font (font map 5): the longest (a damaged record kept
    // aside, with its two file names) takes two lines of 41 columns.
    for (const char16_t* name : {u"tip_sysnotice", u"tip_usernotice"}) {
        DBUIModuleRecord& row = *modules.GetRecord(id);
        row.ID = id++;
        row.UIType = GxTaskUINoticePanelFx::kUIType;
        row.Name = name;
        row.ImageSetName = u"cg/ui/";
        row.ImageName = u"tip_notice";
        row.Width = 420;
        row.Height = 56;
        row.ClientLeft = 16;
        row.ClientTop = 10;
        row.ClientWidth = 388;
        row.ClientHeight = 36;
        row.FontIndex = 5;
        row.AnimeSpeed = 2;
    }
    for (const ConfigModule& m : kConfigModules) {
        DBUIModuleRecord& row = *modules.GetRecord(id);
        row.ID = id++;
        row.UIType = m.type;
        row.Name = m.name;
        row.ImageSetName = u"ui_config";
        row.ImageName = m.image;
        row.Width = m.width;
        row.Height = m.height;
        row.ClientLeft = m.clientLeft;
        row.AnimeSpeed = 2;
    }
    ConfigRows rows(layouts, firstLayoutID);
    const char16_t* ui = u"$UI:SeqConfig";
    // The page tabs, one radio group, the system page chosen at the start.
    DBUILayoutRecord& systemTab = rows.Add(ui, u"conf_tab", u"btn_tabconf_system", 0, 300, 40);
    systemTab.GroupID = 1;
    systemTab.Value = 1;
    rows.Add(ui, u"conf_tab_sound", u"btn_tabconf_sound", 0, 470, 40).GroupID = 1;
    rows.Add(ui, u"conf_tab_voice", u"btn_tabconf_voice", 0, 640, 40).GroupID = 1;
    rows.Add(ui, u"conf_back", u"btn_back", 0, 1080, 72);
    rows.Add(ui, u"conf_title", u"btn_title", 0, 900, 72);

    const char16_t* system = u"$UI_SYSTEM:SeqConfig";
    rows.Sliders(system, kSystemSliders);
    rows.Switches(system, kSystemSwitches);
    const char16_t* const sizes[] = {u"conf_size100", u"conf_size80", u"conf_size75"};
    for (int32_t i = 0; i < 3; ++i)
        rows.Add(system, sizes[i], u"btn_winsize", i, kLeftControl + kChoiceStep * i, RowY(4)).GroupID = 114;

    const char16_t* sound = u"$UI_SOUND:SeqConfig";
    rows.Sliders(sound, kSoundSliders);
    rows.Switches(sound, kSoundSwitches);

    const char16_t* voice = u"$UI_VOICE:SeqConfig";
    rows.Add(voice, u"conf_slider", u"hsld_vol_voicemaster", 0, kLeftControl, RowY(0)).Max = 100;
    rows.Add(voice, u"conf_slider", u"hsld_scroll_voice", 0, kLeftControl, 640);
    rows.Add(voice, u"conf_up", u"btn_scrollup_voice", 0, 1180, 200);
    rows.Add(voice, u"conf_down", u"btn_scrolldown_voice", 0, 1180, 580);
    // The plates and their controls are shown by the page as the
    // voice-volume table fills them.
    for (int32_t i = 0; i < kPlates; ++i) {
        const int32_t x = kPlateLeft + kPlateAcross * (i % kPlateColumns);
        const int32_t y = kPlateTop + kPlateDown * (i / kPlateColumns);
        DBUILayoutRecord& plate = rows.Add(voice, u"conf_plate", u"tip_voiceplate", i, x, y);
        plate.Visible = plate.Enabled = 0;
        plate.OrderZ = 90;
        DBUILayoutRecord& volume = rows.Add(voice, u"conf_vslider", u"hsld_vol_voice", i, x + 110, y + 16);
        volume.Visible = 0;
        volume.Max = 100;
        rows.Add(voice, u"conf_test", u"btn_test_voice", i, x + 110, y + 70).Visible = 0;
        rows.Add(voice, u"conf_sysvoice", u"btn_systemvoice", i, x + 200, y + 70).Visible = 0;
    }
}

GxDemoScreenAssets GxDemoMakeSharedScreenAssets() {
    GxDemoScreenAssets assets;
    assets.m_Pictures.push_back(
        {"cg/ui", "bg_config_system.png", SettingsPage(kSystemPage, std::size(kSystemPage))});
    assets.m_Pictures.push_back(
        {"cg/ui", "bg_config_sound.png", SettingsPage(kSoundPage, std::size(kSoundPage))});
    assets.m_Pictures.push_back(
        {"cg/ui", "bg_config_voice.png", SettingsPage(kVoicePage, std::size(kVoicePage))});
    assets.m_ImageSets.emplace_back("ui_config", ConfigSet());
    assets.m_ImageSets.emplace_back("ui_facepanel", FacePanelSet());
    assets.m_Pictures.push_back({"cg/ui", "tip_notice.png", GxDemoPlate(420, 56, 0xE0182038, 2)});
    return assets;
}

// The save and load screens' page buttons: one for each of the twenty pages
// of eight slots, "Auto" for the page of the automatic and quick saves, the
// turning buttons, and the marker of the newest save's plate.
void GxDemoAddSlotPageCells(GxDemoImageSet& set) {
    for (int32_t page = 1; page <= 20; ++page) {
        const std::string number = std::to_string(page);
        GxDemoButton(set, (page < 10 ? "btn_page0" : "btn_page") + number, 32, 32, number);
    }
    GxDemoButton(set, "btn_page21", 56, 32, "Auto");
    GxDemoButton(set, "btn_pageprev", 32, 32, "<");
    GxDemoButton(set, "btn_pagenext", 32, 32, ">");
    GxDemoPicture marker = GxDemoPlate(64, 24, 0xFFE0A040, 2);
    marker.Text((64 - GxDemoPicture::TextWidth(16, "NEW")) / 2, 4, 16, "NEW", 0x202020);
    set.Add("tip_new.png", std::move(marker));
}

// The row of buttons over the message window: the window's own (auto, skip,
// backlog, hide, voice again) and the system buttons (quick save and load,
// save, load, settings, and the replay's end); the click-wait mark; the
// system overlay's loading mark. The
// backlog's buttons: a row's voice, the buttons that page through it, back.
// The backlog's rows are free-texture windows of their own.
void GxDemoAddNovelCells(GxDemoImageSet& set) {
    const char* const buttons[][2] = {
        {"btn_auto", "Auto"},   {"btn_skip", "Skip"},     {"btn_log", "Log"},      {"btn_hide", "Hide"},
        {"btn_voice", "Voice"}, {"btn_qsave", "Q.Save"},  {"btn_qload", "Q.Load"}, {"btn_save", "Save"},
        {"btn_load", "Load"},   {"btn_config", "Config"}, {"btn_rend", "End"}};
    for (const auto& [name, label] : buttons) GxDemoButton(set, name, 64, 28, label);
    GxDemoPicture wait(24, 24);
    wait.Ellipse(12, 12, 9, 9, 0xFF101010);
    wait.Ellipse(12, 12, 7, 7, 0xFFF4E8C8);
    set.Add("icon_wait.png", std::move(wait));
    // The system overlay's mark while pictures load in the background.
    GxDemoPicture loading(40, 40);
    loading.Ellipse(20, 20, 14, 14, 0xFFF4E8C8);
    loading.Ellipse(20, 20, 9, 9, 0xFF304060);
    loading.Fill(20, 4, 16, 16, 0);
    set.Add("icon_asload.png", std::move(loading));
    GxDemoButton(set, "btn_log_back", 160, 48, "Back");
    GxDemoButton(set, "btn_voiceplay", 72, 28, "Voice");
    const char* const turns[][2] = {
        {"btn_bb", "Page up"}, {"btn_b", "Up"}, {"btn_f", "Down"}, {"btn_ff", "Page down"}};
    for (const auto& [name, label] : turns) GxDemoButton(set, name, 120, 40, label);
}

GxDemoScreenAssets GxDemoMakeScreenAssets() {
    GxDemoScreenAssets assets = GxDemoMakeSharedScreenAssets();
    assets.m_Pictures.push_back({"cg/ui", "bg_vynlog.png", GxDemoScreenBackground("Backlog")});
    assets.m_Pictures.push_back({"cg/ui", "tip_logwindow.png", GxDemoPlate(980, 104, 0xC0101828, 2)});
    // The voice page's test sound of Aki: her greeting's three rising notes.
    assets.m_Tones.push_back({"sounds/test", "aki_hello.wav", {523, 659, 784}});
    return assets;
}
