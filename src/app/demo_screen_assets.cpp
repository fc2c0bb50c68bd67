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

}  // namespace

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
    GxDemoScreenAssets assets;
    assets.m_Pictures.push_back(
        {"cg/ui", "bg_config_system.png", SettingsPage(kSystemPage, std::size(kSystemPage))});
    assets.m_Pictures.push_back(
        {"cg/ui", "bg_config_sound.png", SettingsPage(kSoundPage, std::size(kSoundPage))});
    assets.m_Pictures.push_back(
        {"cg/ui", "bg_config_voice.png", SettingsPage(kVoicePage, std::size(kVoicePage))});
    assets.m_Pictures.push_back({"cg/ui", "bg_vynlog.png", GxDemoScreenBackground("Backlog")});
    assets.m_Pictures.push_back({"cg/ui", "tip_logwindow.png", GxDemoPlate(980, 104, 0xC0101828, 2)});
    // The system overlay's two notice panels (its own notices and the story's).
    assets.m_Pictures.push_back({"cg/ui", "tip_notice.png", GxDemoPlate(420, 56, 0xE0182038, 2)});
    assets.m_ImageSets.emplace_back("ui_config", ConfigSet());
    assets.m_ImageSets.emplace_back("ui_facepanel", FacePanelSet());
    // The voice page's test sound of Aki: her greeting's three rising notes.
    assets.m_Tones.push_back({"sounds/test", "aki_hello.wav", {523, 659, 784}});
    return assets;
}
