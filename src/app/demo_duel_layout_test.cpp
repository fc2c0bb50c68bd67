// The card game's duel laid out as the battle scene builds it: the demo's
// battle layout table (demo_cards/datavos/db_uilayout_vos_battle.txt) read
// against the widget groups the scene makes and the widgets it reads.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/demo_assets.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_user_battle_param.h"
#include "graphics/gdi_font_map.h"
#include "graphics/text_columns.h"
#include "ui/ui_value_widgets.h"

namespace {

struct BattleTables {
    // The battle's modules and the common ones (the tutorial window's).
    std::unique_ptr<DBUIModule> modules[2] = {std::make_unique<DBUIModule>(), std::make_unique<DBUIModule>()};
    std::unique_ptr<DBUILayout> layouts = std::make_unique<DBUILayout>();

    BattleTables() {
        EXPECT_TRUE(
            modules[0]->Load(GxUtf8ToWide(GX_DEMO_CARDS_DIR "/datavos/db_uimodule_vos_battle.txt").c_str()));
        EXPECT_TRUE(
            modules[1]->Load(GxUtf8ToWide(GX_DEMO_CARDS_DIR "/datavos/db_uimodule_vos_common.txt").c_str()));
        EXPECT_TRUE(
            layouts->Load(GxUtf8ToWide(GX_DEMO_CARDS_DIR "/datavos/db_uilayout_vos_battle.txt").c_str()));
    }
    const DBUILayoutRecord* Row(const GxWString& taskName) const {
        for (int32_t id = 0; id < layouts->GetRecordCapacity(); ++id) {
            const DBUILayoutRecord* row = std::as_const(*layouts).GetRecord(id);
            if (row != nullptr && row->TaskName == taskName) return row;
        }
        return nullptr;
    }
    const DBUIModuleRecord* Module(const GxWString& name) const {
        for (const auto& table : modules) {
            for (int32_t id = 0; id < table->GetRecordCapacity(); ++id) {
                const DBUIModuleRecord* record = std::as_const(*table).GetRecord(id);
                if (record != nullptr && record->Name == name) return record;
            }
        }
        return nullptr;
    }
};

// The scene builds the layout groups of its three folders, of the two info
// panels and of the navigation panel, and the system overlay the tutorial
// window's: a row under any other parent makes no widget. Inside an info
// panel the scene moves the side's hit-point and special-gauge bars; a bar
// of another name would stand still beside them.
TEST(DemoDuelLayoutTest, EveryRowStandsInAGroupTheSceneBuildsAndEveryInfoBarIsOneItMoves) {
    const BattleTables tables;
    const std::set<GxWString> built = {u"$UIINFO:SeqVosBattle", u"$UI:SeqVosBattle",  u"$UIHELP:SeqVosBattle",
                                       u"vos_tip_playerinfo",   u"vos_tip_enemyinfo", u"vos_tip_navi_window",
                                       u"$TUTOROOT:SeqSystem",  u"$MINIWIN:SeqSystem"};
    const std::set<std::pair<GxWString, GxWString>> moved = {{u"vos_tip_playerinfo", u"vos_hbar_hp_player"},
                                                             {u"vos_tip_playerinfo", u"vos_hbar_sp_player"},
                                                             {u"vos_tip_enemyinfo", u"vos_hbar_hp_enemy"},
                                                             {u"vos_tip_enemyinfo", u"vos_hbar_sp_enemy"}};
    int32_t rows = 0;
    int32_t bars = 0;
    for (int32_t id = 0; id < tables.layouts->GetRecordCapacity(); ++id) {
        const DBUILayoutRecord* row = std::as_const(*tables.layouts).GetRecord(id);
        if (row == nullptr || row->TaskName.empty()) continue;
        ++rows;
        const std::string name = GxWideToUtf8(row->TaskName);
        EXPECT_TRUE(built.count(row->ParentName)) << name << " under " << GxWideToUtf8(row->ParentName);
        const DBUIModuleRecord* module = tables.Module(row->ModuleName);
        ASSERT_NE(module, nullptr) << name;
        if (module->UIType == GxTaskUIHBarIs::kUIType && row->ParentName.rfind(u"vos_tip_", 0) == 0) {
            ++bars;
            EXPECT_TRUE(moved.count({row->ParentName, row->TaskName})) << name;
        }
    }
    EXPECT_GT(rows, 20);
    EXPECT_EQ(bars, 4);
}

// A font map's character width: half its size per column.
int32_t DuelLayoutMapCharWidth(const void* size, char16_t code) {
    return *static_cast<const int32_t*>(size) * GxGetCharColumns(code) / 2;
}

// The duel's windows and help panels wrap their texts in their client box and
// never cut them: the text runs below the box when it does not fit. The
// longest text each shows in the demo fits: the battle's rules with a turn
// limit (the condition window draws them in font 4), a leader's special
// skill as the skill window shows it (the demo's longest skill line), and the
// help window's longest prompt.
TEST(DemoDuelLayoutTest, TheLongestTextOfEachWindowFitsItsBox) {
    const BattleTables tables;
    const GxSystemConfig config;  // the demo sets no font sizes of its own
    VosUserDataBattleParam rules;
    rules.m_TurnLimit = 30;
    const VosBattleRuleFacts duel;
    GxWString ruleText;
    rules.BuildBattleRuleText(ruleText, &duel);
    const struct {
        const char16_t* window;
        GxWString text;
        int32_t fontIndex;  // -1: the module's
    } texts[] = {
        {u"vos_tip_battlecond", ruleText, 4},
        {u"vos_tip_spskillinfo_player", u"|Finale|Finale", -1},
        {u"vos_tip_spskillinfo_enemy", u"|Finale|Finale", -1},
        {u"vos_tip_helpwindow_battle", u"请选择进行追击的Warden", -1},
        {u"vos_tip_helpwindow_battle", u"请选择要献祭的亡灵", -1},
    };
    for (const auto& t : texts) {
        const std::string name = GxWideToUtf8(t.window);
        const DBUILayoutRecord* row = tables.Row(t.window);
        ASSERT_NE(row, nullptr) << name;
        const DBUIModuleRecord* module = tables.Module(row->ModuleName);
        ASSERT_NE(module, nullptr) << name;
        int32_t size = config.m_FontSize[t.fontIndex >= 0 ? t.fontIndex : module->FontIndex];
        bool lastEmpty = false;
        const auto lines = GxWrapText(t.text.c_str(), module->ClientWidth, size, DuelLayoutMapCharWidth,
                                      &size, u'|', &lastEmpty);
        const auto rows = static_cast<int32_t>(lines.size()) - (lastEmpty ? 1 : 0);
        EXPECT_LE(rows * size, module->ClientHeight) << name << ": " << rows << " lines of " << size << " in "
                                                     << module->ClientWidth << " x " << module->ClientHeight;
    }
}

struct LayoutBox {
    const char* what;
    uint32_t left, top, right, bottom;
};

// Pixels of the box that differ between the two pictures.
int32_t DuelLayoutDiffering(const GxDemoPicture& a, const GxDemoPicture& b, const LayoutBox& box) {
    int32_t count = 0;
    for (uint32_t y = box.top; y < box.bottom; ++y) {
        for (uint32_t x = box.left; x < box.right; ++x) count += a.At(x, y) != b.At(x, y) ? 1 : 0;
    }
    return count;
}

// The game prints a card's details over its picture: on the face the level,
// elements, cost and shields at the top corners, the two skill rows, the
// hit points and a leader's mana at the foot; on the small card the level,
// elements and shields at the top and the hit-point bar (a leader's mana)
// at the foot. The name the picture carries stands clear of all of them.
TEST(DemoDuelLayoutTest, ACardsNameStandsClearOfWhatTheGamePrintsOverItsPicture) {
    constexpr uint32_t kColour = 0xFF3A6EA5;
    const LayoutBox face[] = {{"level", 4, 4, 56, 52},
                              {"elements and cost", 208, 4, 268, 34},
                              {"shields", 204, 38, 250, 80},
                              {"skill rows", 18, 252, 264, 312},
                              {"hit points and mana", 4, 312, 264, 366}};
    const LayoutBox small[] = {{"level and elements", 4, 4, 88, 26},
                               {"shields", 56, 22, 88, 46},
                               {"hit points and mana", 4, 90, 88, 124}};
    for (const char* name : {"Lamplight", "Sentinel", "Captain"}) {
        SCOPED_TRACE(name);
        const GxDemoPicture named = GxDemoCardFace(name, kColour);
        const GxDemoPicture plain = GxDemoCardFace("", kColour);
        EXPECT_GT(DuelLayoutDiffering(named, plain, {"whole", 0, 0, 268, 370}), 100) << "the name is drawn";
        for (const LayoutBox& box : face)
            EXPECT_EQ(DuelLayoutDiffering(named, plain, box), 0) << "face: " << box.what;
        const GxDemoPicture namedSmall = GxDemoSmallCard(name, kColour);
        const GxDemoPicture plainSmall = GxDemoSmallCard("", kColour);
        EXPECT_GT(DuelLayoutDiffering(namedSmall, plainSmall, {"whole", 0, 0, 88, 124}), 30)
            << "the small name is drawn";
        for (const LayoutBox& box : small)
            EXPECT_EQ(DuelLayoutDiffering(namedSmall, plainSmall, box), 0) << "small card: " << box.what;
    }
}

}  // namespace
