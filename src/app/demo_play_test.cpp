// The demo game played from start to end as a player would, headless: the
// program's core with every service of gxplayer on a copy of demo/, a
// temporary save folder and a fake clock, input posted to the window's
// message queue from the frames (a failed step asks the core to quit). Each step waits until the screen is
// still (no frame presented for a few passes) and its condition holds, then acts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/player_services.h"
#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/shared_asset.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "foundation/byte_order.h"
#include "graphics/d3d_resource.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_device.h"
#include "platform/window/virtual_key.h"
#include "scenes/savedata/game_data_file.h"
#include "scenes/savedata/user_data_perman.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/platform/gpu_test_device.h"
#include "ui/ui_widget_registry.h"

namespace {

using namespace demo_play;

// Set bits of a flag map, over all its keys.
int32_t SetBits(const GxUserDataPerman::FlagMap& flags) {
    int32_t count = 0;
    for (const auto& [key, words] : flags) {
        for (uint32_t word : words) count += __builtin_popcount(word);
    }
    return count;
}

// The demo's read-text colour (MESWIN_TEXT_COLOR1 in its sysconf.ini).
constexpr uint32_t kReadTextColour = 0xFFFFC040;

TEST(DemoPlayTest, TheStoryPlaysToTheEndWithASaveAndItsLoadAndASecondStartShowsTheReadLineInTheReadColour) {
    GxCoreStartEnvironment env;
    CopyDemo();
    DemoPlay* play = nullptr;
    const fs::path save = env.Home() / "Documents" / "gxplayer_demo_SAVE";
    Frame title, settings, firstLine, choice, event, backlog, atSave, lineOn, loaded, titleAgain, dialog;
    int32_t advances = 0;
    // A click on the story while `until` is false; true once it holds.
    auto advanceUntil = [&](std::function<bool()> until) {
        return [&, until] {
            if (until()) return true;
            if (++advances > 40) return false;  // the step's budget reports it
            DemoPlay::Click(640, 300);
            return false;
        };
    };
    std::vector<DemoPlay::Step> steps;
    // The settings first: the text speed's knob dragged right (a shorter wait), then back.
    int32_t textWait = 0;
    // The title with the text speed the settings left, then a click on one of its buttons.
    auto titleThen = [&](std::string what, GxWString button) {
        return DemoPlay::Step{std::move(what), [&] { return play->Scene() == "SeqTitle"; },
                              [&, button] {
                                  EXPECT_EQ(play->UserConfig()->m_TextWaitTime, textWait);
                                  EXPECT_TRUE(play->ClickWidget(button));
                              }};
    };
    // The gallery: its frame and whether the lake's entry (the first) takes
    // clicks, then a click on one of its buttons.
    Frame lockedGallery;
    bool lockedEntryEnabled = true;
    auto galleryThen = [&](std::string what, Frame* frame, bool* entryEnabled, GxWString button,
                           int32_t index) {
        return DemoPlay::Step{std::move(what), [&] { return play->Scene() == "SeqCGMode"; },
                              [&, frame, entryEnabled, button, index] {
                                  *frame = play->Read();
                                  GxTaskUIBase* entry = play->Widget(u"btn_cgselect", 0);
                                  ASSERT_NE(entry, nullptr);
                                  *entryEnabled = entry->IsEnabled();
                                  EXPECT_TRUE(play->ClickWidget(button, index));
                              }};
    };
    steps.push_back({"the title", [&] { return play->Scene() == "SeqTitle"; },
                     [&] {
                         title = play->Read();
                         EXPECT_TRUE(play->ClickWidget(u"btn_title_config"));
                     }});
    steps.push_back({"the settings", [&] { return play->Scene() == "SeqConfig"; },
                     [&] {
                         settings = play->Read();
                         GxTaskUIBase* slider = play->Widget(u"hsld_textspeed");
                         ASSERT_NE(slider, nullptr);
                         EXPECT_EQ(slider->GetValueInt(), -play->UserConfig()->m_TextWaitTime);
                         const GxVector3 pos = slider->GetWorldPos();
                         const auto x = static_cast<int32_t>(pos.x);
                         const int32_t y = static_cast<int32_t>(pos.y) + slider->GetContentHeight() / 2;
                         // The knob (20 wide) sits at its value's place on the 300 the track leaves it.
                         const int32_t knob = x + 10 + (200 + slider->GetValueInt()) * 300 / 200;
                         DemoPlay::Post(GX_WM_MOUSEMOVE, 0, knob, y);
                         DemoPlay::Post(GX_WM_LBUTTONDOWN, GX_MK_LBUTTON, knob, y);
                         DemoPlay::Post(GX_WM_MOUSEMOVE, GX_MK_LBUTTON, x + 10 + 270, y);
                         DemoPlay::Post(GX_WM_LBUTTONUP, 0, x + 10 + 270, y);
                     }});
    steps.push_back({"the text speed moved",
                     [&] {
                         GxTaskUIBase* slider = play->Widget(u"hsld_textspeed");
                         return slider && slider->GetValueInt() != -play->UserConfig()->m_TextWaitTime;
                     },
                     [&] {
                         textWait = -play->Widget(u"hsld_textspeed")->GetValueInt();
                         EXPECT_TRUE(play->ClickWidget(u"btn_back"));
                     }});
    steps.push_back(titleThen("the title after the settings", u"btn_title_visual"));
    steps.push_back(
        galleryThen("the gallery, nothing seen yet", &lockedGallery, &lockedEntryEnabled, u"btn_back", 0));
    steps.push_back(titleThen("the title after the gallery", u"btn_title_start"));
    steps.push_back({"the first line", [&] { return play->Scene() == "SeqVynMain"; },
                     [&] {
                         firstLine = play->Read();
                         DemoPlay::Click(640, 300);
                     }});
    steps.push_back({"the choice", advanceUntil([&] { return play->HasWidget(u"btn_select", 2); }), [&] {
                         choice = play->Read();
                         EXPECT_TRUE(play->ClickWidget(u"btn_select", 2));
                     }});
    // The chosen button stays a moment, still, before it fades.
    steps.push_back({"the event picture", [&] { return !play->HasWidget(u"btn_select", 2); },
                     [&] {
                         event = play->Read();
                         EXPECT_TRUE(play->ClickWidget(u"btn_log"));
                     }});
    // The backlog from the message window's button: the newest five lines, then back.
    steps.push_back({"the backlog", [&] { return play->Scene() == "SeqVynLog"; },
                     [&] {
                         backlog = play->Read();
                         EXPECT_TRUE(play->ClickWidget(u"btn_back"));
                     }});
    steps.push_back({"back from the backlog", [&] { return play->Scene() == "SeqVynMain"; },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_save")); }});
    // Saved into slot 1 and back; a line on; slot 1 loaded.
    steps.push_back({"the save screen", [&] { return play->Scene() == "SeqSave"; },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_fileplate", 0)); }});
    steps.push_back({"the save question", [&] { return play->HasWidget(u"btn_dlguser_yes"); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes")); }});
    steps.push_back({"saved", [&] { return fs::exists(save / "gamesave_001.gd"); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_back")); }});
    steps.push_back({"back from saving", [&] { return play->Scene() == "SeqVynMain"; },
                     [&] {
                         atSave = play->Read();
                         DemoPlay::Click(640, 300);
                     }});
    steps.push_back({"a line on", nullptr, [&] {
                         lineOn = play->Read();
                         EXPECT_TRUE(play->ClickWidget(u"btn_load"));
                     }});
    steps.push_back({"the load screen", [&] { return play->Scene() == "SeqLoad"; },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_fileplate", 0)); }});
    steps.push_back({"the load question", [&] { return play->HasWidget(u"btn_dlguser_yes"); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes")); }});
    steps.push_back({"loaded", [&] { return play->Scene() == "SeqVynMain"; },
                     [&] {
                         loaded = play->Read();
                         DemoPlay::Click(640, 300);
                     }});
    steps.push_back({"back at the title", advanceUntil([&] { return play->Scene() == "SeqTitle"; }), [&] {
                         titleAgain = play->Read();
                         DemoPlay::Key(GX_VK_ESCAPE);
                     }});
    steps.push_back({"the quit question", [&] { return play->HasWidget(u"btn_dlgshutdown_yes"); },
                     [&] {
                         dialog = play->Read();
                         EXPECT_TRUE(play->ClickWidget(u"btn_dlgshutdown_yes"));
                     }});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script));
    EXPECT_EQ(script.Scenes(),
              (std::vector<std::string>{"SeqBoot+", "SeqTitle+", "SeqConfig+", "SeqTitle+", "SeqCGMode+",
                                        "SeqTitle+", "SeqVynMain+", "SeqVynLog+", "SeqVynMain+", "SeqSave+",
                                        "SeqVynMain+", "SeqLoad+", "SeqVynMain+", "SeqTitle+"}));

    // The title: its background's top row and the start button's frame.
    EXPECT_TRUE(Near(title.At(20, 0), 0xFF1E2A4A, 4));
    EXPECT_TRUE(Near(title.At(521, 404), 0xFFD0D8E8, 4));
    // The settings' system page over its background, the text speed slider's track.
    EXPECT_GT(ChangedPixels(title, settings, 0, 0, kWidth, kHeight), kWidth * kHeight / 4);
    EXPECT_NE(textWait, 60);
    EXPECT_LT(textWait, 60);
    // The gallery before the lake was seen: its entry locked, the plate in
    // place of the thumbnail.
    EXPECT_FALSE(lockedEntryEnabled);
    EXPECT_TRUE(Near(lockedGallery.At(140 + 20, 110 + 20), 0xFF20283C, 6))
        << std::hex << lockedGallery.At(160, 130);
    // The first line typed out in the message window, Aki's name on its plate
    // and her face in the face window.
    EXPECT_GT(WhitePixels(firstLine, 250, 560, 700, 595), 300);
    EXPECT_LT(ColourPixels(firstLine, kReadTextColour, 250, 560, 700, 595), 20);
    EXPECT_GT(WhitePixels(firstLine, 240, 476, 470, 512), 20);
    EXPECT_TRUE(Near(firstLine.At(136, 600), 0xFFF6D7BE, 6));
    // The two choices as buttons over the street, the second one's label too.
    EXPECT_GT(WhitePixels(choice, 240, 198, 1040, 242), 30);
    EXPECT_GT(WhitePixels(choice, 240, 262, 1040, 306), 30);
    EXPECT_TRUE(Near(choice.At(241, 230), 0xFFD0D8E8, 8));
    // The lake: the event picture's evening sky behind the next line.
    EXPECT_TRUE(Near(event.At(100, 100), Gradient(0xFFF4A259, 0xFFFCE3C4, 100, 360), 6))
        << std::hex << event.At(100, 100) << " " << Gradient(0xFFF4A259, 0xFFFCE3C4, 100, 360);
    EXPECT_GT(WhitePixels(event, 250, 560, 700, 595), 300);
    // The backlog: each of its five rows (118 apart from y 110) holds a line;
    // the newest, the lake's, is Aki's, her name on its own line above it.
    for (int32_t row = 0; row < 5; ++row)
        EXPECT_GT(WhitePixels(backlog, 80, 120 + 118 * row, 1000, 200 + 118 * row), 150) << "row " << row;
    EXPECT_GT(WhitePixels(backlog, 80, 592, 200, 614), 40);
    EXPECT_GT(WhitePixels(backlog, 80, 616, 1000, 645), 300);
    // The title again as it was, and the quit question over it.
    EXPECT_EQ(ChangedPixels(title, titleAgain, 0, 0, kWidth, kHeight), 0);
    EXPECT_GT(ChangedPixels(title, dialog, 400, 140, 880, 340), 480 * 100);

    // The frame after the load is the frame at the save.
    EXPECT_GT(ChangedPixels(atSave, lineOn, 250, 560, 1150, 660), 300);
    EXPECT_LT(ChangedPixels(atSave, loaded, 0, 0, kWidth, kHeight, 8), kWidth * kHeight / 200);
    GxGameDataHeader header;
    EXPECT_TRUE(GxReadGameDataHeader(GxUtf8ToWide((save / "gamesave_001.gd").string()), header));
    EXPECT_EQ(header.m_RestoreSequence, u"SeqVynMain");
    EXPECT_EQ(header.m_GameDataTitle, u"An Afternoon Walk");
    EXPECT_EQ(PngSize(save / "thumb_001.png"), std::make_pair(160u, 90u));
    // The choice taken is kept on the auto-save page (auto save is on by default).
    EXPECT_TRUE(fs::exists(save / "autosave_001.gd"));

    EXPECT_EQ(ErrorLinesBesideTheFolderBox(save / "error.log"), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(save / "userconf.dat"));
    // What the player has seen outlives the run: the seven lines of the lake's
    // way read (the park's line not), the second choice taken, the lake seen.
    GxUserDataPerman perman(nullptr);
    ASSERT_TRUE(perman.Read(GxUtf8ToWide((save / "permanent.dat").string())));
    ASSERT_EQ(perman.m_ReadMessageFlags.size(), 1u);
    EXPECT_EQ(SetBits(perman.m_ReadMessageFlags), 7);
    ASSERT_EQ(perman.m_SelectedMenuFlags.size(), 1u);
    const GxWString& menu = perman.m_SelectedMenuFlags.begin()->first;
    EXPECT_TRUE(perman.IsSelectedMenuFlag(menu, 2));
    EXPECT_FALSE(perman.IsSelectedMenuFlag(menu, 1));
    EXPECT_TRUE(perman.IsCGShown(u"ev_lake"));

    // A second start in the same save folder: the text speed set in the
    // settings came back from "userconf.dat"; the gallery's entry of the lake
    // shows its thumbnail and opens the lake in the viewer; the first line,
    // read before, is drawn in the read colour; a window close asks and ends
    // the program.
    Frame gallery, viewer, readLine;
    bool entryEnabled = false;
    std::vector<DemoPlay::Step> again;
    again.push_back(titleThen("the title", u"btn_title_visual"));
    again.push_back(galleryThen("the gallery", &gallery, &entryEnabled, u"btn_cgselect", 0));
    again.push_back({"the viewer", [&] { return play->Scene() == "SeqCGModeView"; },
                     [&] {
                         viewer = play->Read();
                         DemoPlay::Click(640, 300);  // past its only picture: back to the gallery
                     }});
    again.push_back({"the gallery again", [&] { return play->Scene() == "SeqCGMode"; },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_back")); }});
    again.push_back(titleThen("the title after the gallery", u"btn_title_start"));
    again.push_back({"the first line", [&] { return play->Scene() == "SeqVynMain"; },
                     [&] {
                         readLine = play->Read();
                         DemoPlay::Post(GX_WM_CLOSE, 0, 0, 0);
                     }});
    again.push_back({"the quit question", [&] { return play->HasWidget(u"btn_dlgshutdown_yes"); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_dlgshutdown_yes")); }});
    DemoPlay second(std::move(again));
    play = &second;
    ASSERT_TRUE(PlaysThrough(second));
    EXPECT_EQ(second.Scenes(),
              (std::vector<std::string>{"SeqBoot+", "SeqTitle+", "SeqCGMode+", "SeqCGModeView+", "SeqCGMode+",
                                        "SeqTitle+", "SeqVynMain+"}));
    // The lake's entry, first of the page, unlocked: its thumbnail (every
    // eighth pixel of the lake) in place of the locked plate.
    EXPECT_TRUE(entryEnabled);
    EXPECT_TRUE(Near(gallery.At(140 + 20, 110 + 20), Gradient(0xFFF4A259, 0xFFFCE3C4, 160, 360), 6))
        << std::hex << gallery.At(160, 130);
    // The viewer shows the lake itself, full screen.
    EXPECT_TRUE(Near(viewer.At(100, 100), Gradient(0xFFF4A259, 0xFFFCE3C4, 100, 360), 6))
        << std::hex << viewer.At(100, 100);
    // No message window: the lake's water at the bottom.
    EXPECT_TRUE(Near(viewer.At(640, 600), Gradient(0xFF3C7FB8, 0xFF1C3F66, 240, 360), 6))
        << std::hex << viewer.At(640, 600);
    EXPECT_GT(ColourPixels(readLine, kReadTextColour, 250, 560, 700, 595), 300);
    EXPECT_LT(WhitePixels(readLine, 250, 560, 700, 595), 20);
    // The name plate keeps its own colour.
    EXPECT_GT(WhitePixels(readLine, 240, 476, 470, 512), 20);

    EXPECT_EQ(ErrorLinesBesideTheFolderBox(save / "error.log"), std::vector<std::string>{});
    // The only message: the first start's note that the save folder was made.
    ASSERT_EQ(env.Boxes().size(), 1u);
    EXPECT_NE(env.Boxes()[0].find("[gxplayer_demo_SAVE]"), std::string::npos);
}

// The keyboard starts the story from the title (Down chooses Start, Return
// presses it); in the story the settings' voice page takes a click on Aki's
// system-voice switch (its plate lies under it) and the settings' Title
// button leads back to the title.
TEST(DemoPlayTest, TheKeyboardStartsTheStoryAndTheSettingsLeadBackToTheTitle) {
    GxCoreStartEnvironment env;
    CopyDemo();
    DemoPlay* play = nullptr;
    const fs::path save = env.Home() / "Documents" / "gxplayer_demo_SAVE";
    constexpr int32_t kAki = 1;
    uint8_t voiceSwitch = 0;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the title", [&] { return play->Scene() == "SeqTitle"; },
                     [&] {
                         DemoPlay::Key(GX_VK_DOWN);
                         DemoPlay::Key(GX_VK_RETURN);
                     }});
    steps.push_back({"the first line", [&] { return play->Scene() == "SeqVynMain"; },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_config")); }});
    steps.push_back({"the settings", [&] { return play->Scene() == "SeqConfig"; },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_tabconf_voice")); }});
    steps.push_back({"the voice page", [&] { return play->HasWidget(u"btn_systemvoice"); },
                     [&] {
                         voiceSwitch = play->UserConfig()->m_SystemVoice_Activated[kAki];
                         EXPECT_TRUE(play->ClickWidget(u"btn_systemvoice"));
                     }});
    steps.push_back({"Aki's system voice switched",
                     [&] { return play->UserConfig()->m_SystemVoice_Activated[kAki] != voiceSwitch; },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_title")); }});
    steps.push_back({"the title question", [&] { return play->HasWidget(u"btn_dlguser_yes"); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes")); }});
    steps.push_back({"back at the title", [&] { return play->Scene() == "SeqTitle"; },
                     [&] { DemoPlay::Key(GX_VK_ESCAPE); }});
    steps.push_back({"the quit question", [&] { return play->HasWidget(u"btn_dlgshutdown_yes"); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_dlgshutdown_yes")); }});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script));
    EXPECT_EQ(script.Scenes(),
              (std::vector<std::string>{"SeqBoot+", "SeqTitle+", "SeqVynMain+", "SeqConfig+", "SeqTitle+"}));
    EXPECT_EQ(ErrorLinesBesideTheFolderBox(save / "error.log"), std::vector<std::string>{});
}

// The assets of every scope of the shared-asset manager.
size_t SharedAssetCount(const GxSharedAssetManage& assets) {
    size_t count = 0;
    for (int32_t index = 0; index < assets.GetScopeCount(); ++index) {
        if (const GxSharedScope* scope = assets.GetScope(index)) count += scope->GetAssetCount();
    }
    return count;
}

// A long session: every screen visited three times over. After the first
// round the live device resources, their memory and the shared assets stand
// still at the title: what each scene loaded went when it ended.
TEST(DemoPlayTest, EveryScreenThreeTimesOverLeavesTheResourcesWhereTheFirstRoundLeftThem) {
    GxCoreStartEnvironment env;
    CopyDemo();
    DemoPlay* play = nullptr;
    struct Live {
        size_t resources = 0;
        uint64_t bytes = 0;
        size_t assets = 0;
        bool operator==(const Live&) const = default;
    };
    std::vector<Live> atTitle;
    std::vector<DemoPlay::Step> steps;
    const auto scene = [&](const char* name) { return [&, name] { return play->Scene() == name; }; };
    const auto click = [&](const char16_t* widget, int32_t index = 0) {
        return [&, widget, index] { EXPECT_TRUE(play->ClickWidget(widget, index)) << GxWideToUtf8(widget); };
    };
    constexpr int32_t kRounds = 3;
    for (int32_t round = 0; round <= kRounds; ++round) {
        steps.push_back({"the title", scene("SeqTitle"), [&, round] {
                             atTitle.push_back({GxGetD3DResourceManage().GetCount(),
                                                GxGetD3DResourceManage().GetTotalMemorySize(),
                                                SharedAssetCount(*play->Core().GetSharedAssetManage())});
                             // After the last round the window is closed.
                             if (round == kRounds) {
                                 DemoPlay::Post(GX_WM_CLOSE, 0, 0, 0);
                             } else {
                                 EXPECT_TRUE(play->ClickWidget(u"btn_title_config"));
                             }
                         }});
        if (round == kRounds) break;
        steps.push_back({"the settings", scene("SeqConfig"), click(u"btn_tabconf_voice")});
        steps.push_back(
            {"the voice page", [&] { return play->HasWidget(u"btn_systemvoice"); }, click(u"btn_back")});
        steps.push_back({"the title again", scene("SeqTitle"), click(u"btn_title_visual")});
        steps.push_back({"the gallery", scene("SeqCGMode"), click(u"btn_back")});
        steps.push_back({"the title after the gallery", scene("SeqTitle"), click(u"btn_title_load")});
        steps.push_back({"the load screen", scene("SeqLoad"), click(u"btn_back")});
        steps.push_back({"the title after loading", scene("SeqTitle"), click(u"btn_title_start")});
        // The backlog opens once a line has been read: one click reads on.
        steps.push_back({"the first line", scene("SeqVynMain"), [] { DemoPlay::Click(640, 300); }});
        steps.push_back({"the second line", nullptr, click(u"btn_log")});
        steps.push_back({"the backlog", scene("SeqVynLog"), click(u"btn_back")});
        steps.push_back({"back from the backlog", scene("SeqVynMain"), click(u"btn_save")});
        steps.push_back({"the save screen", scene("SeqSave"), click(u"btn_back")});
        steps.push_back({"back from saving", scene("SeqVynMain"), click(u"btn_config")});
        steps.push_back({"the settings from the story", scene("SeqConfig"), click(u"btn_title")});
        steps.push_back({"the title question", [&] { return play->HasWidget(u"btn_dlguser_yes"); },
                         click(u"btn_dlguser_yes")});
    }
    steps.push_back({"the quit question", [&] { return play->HasWidget(u"btn_dlgshutdown_yes"); },
                     click(u"btn_dlgshutdown_yes")});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script));
    ASSERT_EQ(atTitle.size(), static_cast<size_t>(kRounds + 1));
    for (size_t round = 0; round < atTitle.size(); ++round) {
        RecordProperty("title_" + std::to_string(round),
                       std::to_string(atTitle[round].resources) + " resources, " +
                           std::to_string(atTitle[round].bytes) + " bytes, " +
                           std::to_string(atTitle[round].assets) + " shared assets");
    }
    for (size_t round = 2; round < atTitle.size(); ++round) {
        EXPECT_EQ(atTitle[round].resources, atTitle[1].resources) << "round " << round;
        EXPECT_EQ(atTitle[round].bytes, atTitle[1].bytes) << "round " << round;
        EXPECT_EQ(atTitle[round].assets, atTitle[1].assets) << "round " << round;
    }
}

}  // namespace
