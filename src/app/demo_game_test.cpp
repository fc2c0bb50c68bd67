// The demo games' made files are what our tools make now: the compiled script
// image from "scripts/", and every picture, image set, table and sound of the
// generator. After a change to either, remake them with: gxdemoassets demo
// (and gxdemoassets --cards demo_cards for the card game)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "app/demo_assets.h"
#include "app/demo_cards_assets.h"
#include "app/demo_cards_screen_tables.h"
#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/db_write.h"
#include "core/system_config.h"
#include "foundation/text_convert.h"
#include "script/kiv_source.h"
#include "support/app/demo_play_fixture.h"
#include "support/app/demo_text_fit.h"
#include "support/platform/temp_folder.h"
#include "ui/ui_button.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_value_widgets.h"

namespace {

using demo_play::ReadBytes;

void ExpectNoErrors(const std::vector<GxWString>& errors) {
    for (const GxWString& error : errors) ADD_FAILURE() << GxWideToUtf8(error);
}

TEST(DemoGameTest, TheCompiledScriptImageIsTheOneTheScriptsCompileTo) {
    GxTestTempFolder temp;
    const std::filesystem::path image = temp.Native() / "kivcode.qvb";
    std::vector<GxWString> errors;
    EXPECT_TRUE(GxKivCompileScriptFolder(GX_DEMO_DIR "/scripts", image.string(), &errors));
    ExpectNoErrors(errors);
    const std::string committed = ReadBytes(GX_DEMO_DIR "/bincode/kivcode.qvb");
    EXPECT_FALSE(committed.empty());
    EXPECT_TRUE(ReadBytes(image) == committed) << "demo/bincode/kivcode.qvb differs from its scripts";
}

// Every file made into `made` is the committed one of the game folder.
void ExpectCommitted(const std::filesystem::path& made, const std::filesystem::path& game) {
    const std::string name = game.filename().string();
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(made)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), made);
        const std::string committed = ReadBytes(game / relative);
        EXPECT_FALSE(committed.empty()) << relative << " is not in " << name << "/";
        EXPECT_TRUE(ReadBytes(entry.path()) == committed) << name << "/" << relative.string() << " differs";
    }
    EXPECT_GT(files, 0u);
}

TEST(DemoGameTest, EveryMadeFileIsTheCommittedOne) {
    GxTestTempFolder temp;
    std::vector<GxWString> errors;
    EXPECT_TRUE(GxDemoWriteAssets(GX_DEMO_DIR "/scripts", temp.Native().string(), &errors));
    ExpectNoErrors(errors);
    ExpectCommitted(temp.Native(), GX_DEMO_DIR);
}

// The card game's folder is made from its scripts: the copy starts with them.
// After a change, remake it with: gxdemoassets --cards demo_cards
TEST(DemoGameTest, EveryMadeFileOfTheCardGameIsTheCommittedOne) {
    GxTestTempFolder temp;
    // Whole: the hand-written scripts include one in "map/", beside the made one.
    std::filesystem::copy(GX_DEMO_CARDS_DIR "/scripts", temp.Native() / "scripts",
                          std::filesystem::copy_options::recursive);
    std::vector<GxWString> errors;
    EXPECT_TRUE(GxDemoWriteCardsGame(temp.Native().string(), &errors));
    ExpectNoErrors(errors);
    // The scripts stay: the cellar's region script among them is a made file.
    ExpectCommitted(temp.Native(), GX_DEMO_CARDS_DIR);
}

// The rows of a table's text whose cells (the ID left out) name `part`.
std::multiset<std::string> RowsNaming(const std::string& text, const std::string& part) {
    std::multiset<std::string> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line.find(part) == std::string::npos) continue;
        rows.insert(line.substr(line.find('\t')));
    }
    return rows;
}

// The settings screen's and the notice panels' rows live once, in the
// generator: the card game's tables are made from them, and the story demo's
// hand-written tables hold the same rows.
TEST(DemoGameTest, TheStoryDemosSharedScreenRowsAreTheGeneratorsOnes) {
    auto modules = std::make_unique<DBUIModule>();
    auto layouts = std::make_unique<DBUILayout>();
    GxDemoAddSharedScreenRows(*modules, *layouts, 1, 1);
    std::string moduleText, layoutText;
    ASSERT_TRUE(GxDBFormatTable(*modules, "shared", &moduleText));
    ASSERT_TRUE(GxDBFormatTable(*layouts, "shared", &layoutText));
    for (const char* part : {"\tui_config\t", "\ttip_notice\t"}) {
        SCOPED_TRACE(part);
        const std::multiset<std::string> made = RowsNaming(moduleText, part);
        EXPECT_FALSE(made.empty());
        EXPECT_EQ(RowsNaming(ReadBytes(GX_DEMO_DIR "/data/db_uimodule.txt"), part), made);
        EXPECT_EQ(RowsNaming(ReadBytes(GX_DEMO_CARDS_DIR "/data/db_uimodule.txt"), part), made);
    }
    const std::multiset<std::string> madeLayouts = RowsNaming(layoutText, "SeqConfig");
    EXPECT_EQ(madeLayouts.size(), 93u);
    EXPECT_EQ(RowsNaming(ReadBytes(GX_DEMO_DIR "/data/db_uilayout.txt"), "SeqConfig"), madeLayouts);
    EXPECT_EQ(RowsNaming(ReadBytes(GX_DEMO_CARDS_DIR "/data/db_uilayout.txt"), "SeqConfig"), madeLayouts);
}

// Screens that add their rows to a table another screen fills take the IDs
// after its rows: a row whose ID is taken again is replaced when the game
// loads the table (the hub's shop items once took three of its explore
// menu's places, and the cellar's item led nowhere). The UI module and
// layout files all load into one table each: their IDs are one range (the
// settings' voice plates once lost their rows to the hub's).
TEST(DemoGameTest, NoTableOfTheCardGameHoldsAnIDTwice) {
    size_t tables = 0;
    std::map<std::string, std::set<std::string>> idsOf;
    for (const char* folder : {"/data", "/datavos"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(GX_DEMO_CARDS_DIR + std::string(folder))) {
            if (entry.path().extension() != ".txt") continue;
            ++tables;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string file = entry.path().filename().string();
            const std::string table = file.find("uilayout") != std::string::npos   ? "uilayout"
                                      : file.find("uimodule") != std::string::npos ? "uimodule"
                                                                                   : file;
            std::set<std::string>& ids = idsOf[table];
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
                const std::string id = line.substr(0, line.find('\t'));
                if (id.empty() || id[0] == '#' || id == "\r") continue;
                EXPECT_TRUE(ids.insert(id).second)
                    << entry.path().filename().string() << ": ID " << id << " twice";
            }
        }
    }
    EXPECT_GT(tables, 0u);
}

// The overlay's notices (a damaged save, a save that failed, a refused
// display change) rest at the screen's top right for a few seconds over
// whatever screen is shown: no button or slider of a screen lies under them.
// Two screens of one part (as the encounter and the results share
// "infomation" and "ui_vosinfo"): one table file each holding both screens'
// rows, one image set holding both screens' cells, their shared cells once.
TEST(DemoGameTest, ScreensSharingAPartWriteOneTableFileAndOneImageSet) {
    GxDemoScreenAssets out;
    const GxDemoUIModule first[] = {{u"vos_btn_first", GxTaskUIButtonIs::kUIType, u"btn_first", 100, 40, 0}};
    const GxDemoUIModule second[] = {
        {u"vos_btn_second", GxTaskUIButtonIs::kUIType, u"btn_second", 100, 40, 0}};
    for (const auto& [id, modules, scene, cell] :
         {std::tuple{121, std::span<const GxDemoUIModule>(first), u"$UI:SeqFirst", "btn_first"},
          std::tuple{131, std::span<const GxDemoUIModule>(second), u"$UI:SeqSecond", "btn_second"}}) {
        GxDemoImageSet set;
        GxDemoButton(set, cell, 100, 40, "");
        GxDemoCardsAddScrollCells(set);
        const GxWString name = GxUtf8ToWide(std::string("vos_") + cell);
        GxDemoCardsAddScreenTables(out, "infomation", std::string("the ") + cell + " screen", id, modules,
                                   {{scene, name.c_str(), name.c_str(), 0, 10, 10, 10000, 1}}, "ui_vosinfo",
                                   std::move(set));
    }
    ASSERT_EQ(out.m_Files.size(), 2u);
    ASSERT_EQ(out.m_ImageSets.size(), 1u);
    GxTestTempFolder folder;
    for (const GxDemoScreenAssets::File& file : out.m_Files) {
        std::ofstream(GxWideToUtf8(folder.Join(GxUtf8ToWide(file.name))), std::ios::binary) << file.bytes;
    }
    auto modules = std::make_unique<DBUIModule>();
    auto layouts = std::make_unique<DBUILayout>();
    ASSERT_TRUE(modules->Load(folder.Join(u"db_uimodule_vos_infomation.txt").c_str()));
    ASSERT_TRUE(layouts->Load(folder.Join(u"db_uilayout_vos_infomation.txt").c_str()));
    for (int32_t id : {121, 131}) {
        ASSERT_NE(std::as_const(*modules).GetRecord(id), nullptr) << id;
        ASSERT_NE(std::as_const(*layouts).GetRecord(id), nullptr) << id;
    }
    EXPECT_EQ(std::as_const(*modules).GetRecord(131)->Name, u"vos_btn_second");
    EXPECT_EQ(std::as_const(*layouts).GetRecord(131)->ParentName, u"$UI:SeqSecond");
    // Both screens named in the one comment.
    EXPECT_NE(out.m_Files[0].bytes.find("the btn_first screen; the btn_second screen"), std::string::npos);
    const std::string dir = GxWideToUtf8(folder.Path());
    ASSERT_TRUE(out.m_ImageSets[0].second.Write(dir, "ui_vosinfo"));
    const std::string gis = ReadBytes(dir + "/ui_vosinfo.gis");
    for (const char* cell :
         {"\"btn_first_off.png\"", "\"btn_second_off.png\"", "\"btn_scroll_up_off.png\""}) {
        const size_t at = gis.find(cell);
        EXPECT_NE(at, std::string::npos) << cell;
        EXPECT_EQ(gis.find(cell, at + 1), std::string::npos) << cell << " twice";
    }
}

TEST(DemoGameTest, NoControlOfAScreenLiesWhereTheNoticesShow) {
    auto modules = std::make_unique<DBUIModule>();
    auto layouts = std::make_unique<DBUILayout>();
    ASSERT_TRUE(modules->Load(GxUtf8ToWide(GX_DEMO_DIR "/data/db_uimodule.txt").c_str()));
    ASSERT_TRUE(layouts->Load(GxUtf8ToWide(GX_DEMO_DIR "/data/db_uilayout.txt").c_str()));
    const auto findModule = [&](const GxWString& name) -> const DBUIModuleRecord* {
        for (int32_t id = 0; id < modules->GetRecordCapacity(); ++id) {
            const DBUIModuleRecord* record = std::as_const(*modules).GetRecord(id);
            if (record && record->Name == name) return record;
        }
        return nullptr;
    };
    const auto takesInput = [](int32_t type) {
        return (type >= GxTaskUIButtonIs::kUIType && type <= GxTaskUISpinButtonIs::kUIType) ||
               type == GxTaskUIHSliderIs::kUIType || type == GxTaskUIVSliderIs::kUIType;
    };
    int32_t controls = 0;
    for (const GxWString panelName : {u"tip_sysnotice", u"tip_usernotice"}) {
        const DBUIModuleRecord* panel = findModule(panelName);
        ASSERT_NE(panel, nullptr) << GxWideToUtf8(panelName);
        constexpr int32_t kMargin = GxTaskUINoticePanelFx::kMargin;
        const int32_t right = GxTaskUINoticePanelFx::kScreenWidth - kMargin;
        const int32_t left = right - panel->Width;
        const int32_t bottom = kMargin + panel->Height;
        for (int32_t id = 0; id < layouts->GetRecordCapacity(); ++id) {
            const DBUILayoutRecord* row = std::as_const(*layouts).GetRecord(id);
            // Folders of a screen ("$UI:SeqSave", "$UI_VOICE:SeqConfig") place in screen coordinates.
            if (!row || row->ParentName.rfind(u"$UI", 0) != 0) continue;
            const DBUIModuleRecord* module = findModule(row->ModuleName);
            if (!module || !takesInput(module->UIType)) continue;
            ++controls;
            const bool under = row->Left < static_cast<float>(right) &&
                               row->Left + static_cast<float>(module->Width) > static_cast<float>(left) &&
                               row->Top < static_cast<float>(bottom) &&
                               row->Top + static_cast<float>(module->Height) > static_cast<float>(kMargin);
            EXPECT_FALSE(under) << GxWideToUtf8(row->ParentName) << " " << GxWideToUtf8(row->TaskName) << " "
                                << row->TaskIndex << " at " << row->Left << "," << row->Top;
        }
    }
    EXPECT_GT(controls, 0);
}

// Each notice the overlay shows of a user file (a damaged record kept aside
// under the last name it may take, or none kept, or one that does not open)
// fits both demos' notice panels with no word cut.
TEST(DemoGameTest, TheLongestNoticeFitsBothDemosNoticePanels) {
    const GxSystemConfig config;  // the demos set no font sizes of their own
    for (const char* game : {GX_DEMO_DIR, GX_DEMO_CARDS_DIR}) {
        auto modules = std::make_unique<DBUIModule>();
        ASSERT_TRUE(modules->Load(GxUtf8ToWide(std::string(game) + "/data/db_uimodule.txt").c_str()));
        int32_t panels = 0;
        for (int32_t id = 0; id < modules->GetRecordCapacity(); ++id) {
            const DBUIModuleRecord* panel = std::as_const(*modules).GetRecord(id);
            if (!panel || (panel->Name != u"tip_sysnotice" && panel->Name != u"tip_usernotice")) continue;
            ++panels;
            for (const GxWString file : {u"permanent.dat", u"userconf.dat"}) {
                for (const auto& [problem, kept] :
                     {std::pair{GxUserFileProblem::Damaged, u"/home/Save/" + file + u".damaged9"},
                      std::pair{GxUserFileProblem::Damaged, GxWString()},
                      std::pair{GxUserFileProblem::Unreadable, GxWString()}}) {
                    const GxWString text = GxUserFileNotice(problem, u"/home/Save/" + file, kept);
                    const demo_text::Wrapped wrapped =
                        demo_text::Wrap(text, panel->ClientWidth, config.m_FontSize[panel->FontIndex]);
                    const std::string where =
                        std::string(game) + " " + GxWideToUtf8(panel->Name) + ": " + GxWideToUtf8(text);
                    EXPECT_LE(wrapped.height, panel->ClientHeight) << where;
                    EXPECT_EQ(wrapped.brokenWord, "") << where;
                }
            }
        }
        EXPECT_EQ(panels, 2) << game;
    }
}

}  // namespace
