// The card game's duel laid out as the battle scene builds it: the demo's
// battle layout table (demo_cards/datavos/db_uilayout_vos_battle.txt) read
// against the widget groups the scene makes and the widgets it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/demo_assets.h"
#include "app/demo_cards_shop.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_user_battle_param.h"
#include "game/core/vos_card_tables.h"
#include "game/core/vos_opponent_tables.h"
#include "support/app/demo_text_fit.h"
#include "ui/ui_button.h"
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

// The demo's table of that name (demo_cards/datavos/).
template <class Table>
std::unique_ptr<Table> DuelLayoutTable(const char* name) {
    auto table = std::make_unique<Table>();
    EXPECT_TRUE(table->Load(GxUtf8ToWide(std::string(GX_DEMO_CARDS_DIR "/datavos/") + name).c_str())) << name;
    return table;
}

// The duel's windows and help panels wrap their texts in their client box at
// the character that fills a line and never cut them: the text runs below the
// box when it does not fit. Each text the demo shows in them fits, with no
// word cut at a line's end: the battle's rules with a turn limit (the
// condition window draws them in font 4), every skill as a special-skill
// window shows it (its name, then what it does), and the help window's
// longest prompt.
TEST(DemoDuelLayoutTest, TheLongestTextOfEachWindowFitsItsBox) {
    const BattleTables tables;
    const GxSystemConfig config;  // the demo sets no font sizes of its own
    VosUserDataBattleParam rules;
    rules.m_TurnLimit = 30;
    const VosBattleRuleFacts duel;
    GxWString ruleText;
    rules.BuildBattleRuleText(ruleText, &duel);
    struct Shown {
        const char16_t* window;
        GxWString text;
        int32_t fontIndex;  // -1: the module's
    };
    std::vector<Shown> texts = {
        {u"vos_tip_battlecond", ruleText, 4},
        {u"vos_tip_helpwindow_battle", u"请选择进行追击的Warden", -1},
        {u"vos_tip_helpwindow_battle", u"请选择要献祭的亡灵", -1},
    };
    // Every skill says what it does: a description that only repeats the
    // name says nothing. The window shows a leader's special skill, its name
    // and description each from a line of its own.
    const auto skills = DuelLayoutTable<DBVosSkill>("db_vos_skill.txt");
    const auto cards = DuelLayoutTable<DBVosCard>("db_vos_card.txt");
    int32_t described = 0;
    for (int32_t id = 1; id < skills->GetRecordCapacity(); ++id) {
        const DBVosSkillRow& skill = std::as_const(*skills).GetRow(id);
        if (skill.ID != id || skill.Name.empty()) continue;
        EXPECT_NE(skill.Descript, skill.ShowName) << GxWideToUtf8(skill.Name);
        described += skill.Descript.empty() ? 0 : 1;
        bool special = false;
        for (int32_t c = 1; c < cards->GetRecordCapacity(); ++c) {
            const DBVosCardRow& card = std::as_const(*cards).GetRow(c);
            special = special || (card.ID == c && card.LeaderSkill[2].Name == skill.Name);
        }
        if (!special) continue;
        for (const char16_t* window : {u"vos_tip_spskillinfo_player", u"vos_tip_spskillinfo_enemy"})
            texts.push_back({window, u"|" + skill.ShowName + u"|" + skill.Descript, -1});
    }
    EXPECT_GE(described, 4);
    EXPECT_GT(texts.size(), 3u) << "no leader's special skill";
    for (const Shown& t : texts) {
        const std::string name = GxWideToUtf8(t.window);
        const DBUILayoutRecord* row = tables.Row(t.window);
        ASSERT_NE(row, nullptr) << name;
        const DBUIModuleRecord* module = tables.Module(row->ModuleName);
        ASSERT_NE(module, nullptr) << name;
        const int32_t size = config.m_FontSize[t.fontIndex >= 0 ? t.fontIndex : module->FontIndex];
        const demo_text::Wrapped wrapped = demo_text::Wrap(t.text, module->ClientWidth, size);
        const std::string where = name + " (" + std::to_string(module->ClientWidth) + " x " +
                                  std::to_string(module->ClientHeight) + ", font " + std::to_string(size) +
                                  "): " + GxWideToUtf8(t.text);
        EXPECT_LE(wrapped.height, module->ClientHeight) << where;
        EXPECT_EQ(wrapped.brokenWord, "") << where;
    }
}

// When an enemy card is used the scene writes who used what ("Lamp
// Moth使用法术【Bolt】") from (460, 60) in font 3 on a dark box that ends
// 2 right of the text and 2 below the line. No button or bar of the enemy's
// info panel (at the screen's top) stands under that line, for any of the
// demo's enemies or cards using any of its skills as a spell, a trap or a
// guardian's skill.
TEST(DemoDuelLayoutTest, TheLineOfAnEnemysCastLeavesTheEnemysButtonsAndBarsClear) {
    const BattleTables tables;
    const GxSystemConfig config;
    const int32_t size = config.m_FontSize[3];
    const auto enemies = DuelLayoutTable<DBVosEnemy>("db_vos_enemy.txt");
    const auto cards = DuelLayoutTable<DBVosCard>("db_vos_card.txt");
    const auto skills = DuelLayoutTable<DBVosSkill>("db_vos_skill.txt");
    std::vector<GxWString> users;
    for (int32_t id = 1; id < enemies->GetRecordCapacity(); ++id) {
        const DBVosEnemyRow& enemy = std::as_const(*enemies).GetRow(id);
        if (enemy.ID == id && !enemy.ShowName.empty()) users.push_back(enemy.ShowName);
    }
    for (int32_t id = 1; id < cards->GetRecordCapacity(); ++id) {
        const DBVosCardRow& card = std::as_const(*cards).GetRow(id);
        if (card.ID == id && !card.ShowName.empty()) users.push_back(card.ShowName);
    }
    ASSERT_GE(users.size(), 3u);
    int32_t lineRight = 0;
    std::string longest;
    for (const GxWString& user : users) {
        for (int32_t id = 1; id < skills->GetRecordCapacity(); ++id) {
            const DBVosSkillRow& skill = std::as_const(*skills).GetRow(id);
            if (skill.ID != id || skill.ShowName.empty()) continue;
            for (const char16_t* kind : {u"法术", u"陷阱", u""}) {
                const GxWString line = user + u"使用" + kind + u"【" + skill.ShowName + u"】";
                int32_t width = 0;
                for (const char16_t c : line) width += demo_text::MapCharWidth(&size, c);
                if (460 + width + 2 > lineRight) {
                    lineRight = 460 + width + 2;
                    longest = GxWideToUtf8(line);
                }
            }
        }
    }
    const int32_t lineBottom = 60 + size + 2;
    int32_t buttons = 0, bars = 0;
    for (int32_t id = 0; id < tables.layouts->GetRecordCapacity(); ++id) {
        const DBUILayoutRecord* row = std::as_const(*tables.layouts).GetRecord(id);
        if (row == nullptr || row->ParentName != u"vos_tip_enemyinfo") continue;
        const DBUIModuleRecord* module = tables.Module(row->ModuleName);
        ASSERT_NE(module, nullptr);
        const bool button = module->UIType == GxTaskUIButtonIs::kUIType;
        const bool bar = module->UIType == GxTaskUIHBarIs::kUIType;
        if (!button && !bar) continue;
        ++(button ? buttons : bars);
        const bool clear = row->Left >= static_cast<float>(lineRight) ||
                           row->Left + static_cast<float>(module->Width) <= 460.0f ||
                           row->Top >= static_cast<float>(lineBottom) ||
                           row->Top + static_cast<float>(module->Height) <= 60.0f;
        EXPECT_TRUE(clear) << GxWideToUtf8(row->TaskName) << " at (" << row->Left << ", " << row->Top << ", "
                           << module->Width << " x " << module->Height << ") under the line \"" << longest
                           << "\", from (460, 60) to (" << lineRight << ", " << lineBottom << ")";
    }
    EXPECT_GE(buttons, 1);
    EXPECT_EQ(bars, 2);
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

// What the mini card prints over a small card's picture (88 x 124): the
// level, elements and shields at the top, the hit-point bar (a leader's
// mana) at the foot.
const LayoutBox kSmallCardPrints[] = {{"level and elements", 4, 4, 88, 26},
                                      {"shields", 56, 22, 88, 46},
                                      {"hit points and mana", 4, 90, 88, 124}};

// The game prints a card's details over its picture: on the face the level,
// elements, cost and shields at the top corners, the two skill rows, the
// hit points and a leader's mana at the foot; on the small card what
// kSmallCardPrints holds. The name the picture carries stands clear of all of them.
TEST(DemoDuelLayoutTest, ACardsNameStandsClearOfWhatTheGamePrintsOverItsPicture) {
    constexpr uint32_t kColour = 0xFF3A6EA5;
    const LayoutBox face[] = {{"level", 4, 4, 56, 52},
                              {"elements and cost", 208, 4, 268, 34},
                              {"shields", 204, 38, 250, 80},
                              {"skill rows", 18, 252, 264, 312},
                              {"hit points and mana", 4, 312, 264, 366}};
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
        for (const LayoutBox& box : kSmallCardPrints)
            EXPECT_EQ(DuelLayoutDiffering(namedSmall, plainSmall, box), 0) << "small card: " << box.what;
    }
}

// A card's face is opaque where it is drawn ((4, 4) to (264, 366) of its
// picture): a card enlarged over the board hides what lies under it.
TEST(DemoDuelLayoutTest, ACardsFaceHidesWhatLiesUnderIt) {
    const GxDemoPicture face = GxDemoCardFace("Bolt", 0xFFC08A2A);
    int32_t clear = 0;
    for (uint32_t y = 4; y < 366; ++y) {
        for (uint32_t x = 4; x < 264; ++x) clear += face.At(x, y) >> 24 != 0xFF ? 1 : 0;
    }
    EXPECT_EQ(clear, 0);
}

// The smallest box around the pixels where the test holds, in a picture's
// coordinates moved by (dx, dy); right and bottom exclusive, empty when none.
struct InkBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool Meets(const InkBox& o) const {
        return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};
template <typename Holds>
InkBox BoxWhere(uint32_t width, uint32_t height, int32_t dx, int32_t dy, Holds&& holds) {
    InkBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (!holds(x, y)) continue;
            box = {std::min(box.left, dx + static_cast<int32_t>(x)),
                   std::min(box.top, dy + static_cast<int32_t>(y)),
                   std::max(box.right, dx + static_cast<int32_t>(x) + 1),
                   std::max(box.bottom, dy + static_cast<int32_t>(y) + 1)};
        }
    }
    return box.right == INT32_MIN ? InkBox{} : box;
}

// What the grids and the mini card draw over a small card (88 x 124, a
// 2-pixel frame) stays inside it: the hit-point bar the mini card draws 32 in
// from its left edge; the shop's picked mark, drawn 10 left of the card and
// 62 down, and the sell grid's deck mark, drawn 28 in and 46 down. Neither
// mark's box meets the box of the card's name (a name with a descender
// among them) nor what the mini card prints over the card: a picked card
// keeps its name readable.
TEST(DemoDuelLayoutTest, TheMarksAndBarsOnASmallCardStayInsideItAndOffItsName) {
    constexpr int32_t kSmallWidth = 88, kSmallHeight = 124, kFrame = 2;
    const GxDemoImageSet duelIcons = GxDemoDuelIcons(GxDemoPicture(160, 160, 0), "Mira");
    for (const char* part : {"vos_hbar_hp_small_back.png", "vos_hbar_hp_small_mid.png"}) {
        const GxDemoPicture* bar = duelIcons.Find(part);
        ASSERT_NE(bar, nullptr) << part;
        EXPECT_LE(32 + static_cast<int32_t>(bar->Width()), kSmallWidth - kFrame) << part;
    }
    GxDemoImageSet shopIcons;
    GxDemoCardsAddShopIcons(shopIcons);
    std::vector<std::pair<std::string, InkBox>> names;
    for (const char* name : {"Sentinel", "Lamplight", "Snare"}) {
        const GxDemoPicture named = GxDemoSmallCard(name, 0xFF5E8C3A);
        const GxDemoPicture plain = GxDemoSmallCard("", 0xFF5E8C3A);
        names.emplace_back(name, BoxWhere(named.Width(), named.Height(), 0, 0, [&](uint32_t x, uint32_t y) {
                               return named.At(x, y) != plain.At(x, y);
                           }));
        ASSERT_FALSE(names.back().second.Empty()) << name;
    }
    const struct {
        const char* mark;
        int32_t left, top;
    } marks[] = {{"vos_tip_select.png", -10, 62}, {"icon_deckcard.png", 28, 46}};
    for (const auto& m : marks) {
        SCOPED_TRACE(m.mark);
        const GxDemoPicture* mark = shopIcons.Find(m.mark);
        ASSERT_NE(mark, nullptr);
        const InkBox drawn = BoxWhere(mark->Width(), mark->Height(), m.left, m.top,
                                      [&](uint32_t x, uint32_t y) { return mark->At(x, y) >> 24 != 0; });
        ASSERT_FALSE(drawn.Empty());
        EXPECT_GT((drawn.right - drawn.left) * (drawn.bottom - drawn.top), 100);
        EXPECT_TRUE(drawn.left >= kFrame && drawn.right <= kSmallWidth - kFrame && drawn.top >= kFrame &&
                    drawn.bottom <= kSmallHeight - kFrame)
            << "from (" << drawn.left << ", " << drawn.top << ") to (" << drawn.right << ", " << drawn.bottom
            << ")";
        for (const auto& [name, box] : names)
            EXPECT_FALSE(drawn.Meets(box)) << "the name " << name << " from (" << box.left << ", " << box.top
                                           << ") to (" << box.right << ", " << box.bottom << ")";
        for (const LayoutBox& printed : kSmallCardPrints) {
            const InkBox box{static_cast<int32_t>(printed.left), static_cast<int32_t>(printed.top),
                             static_cast<int32_t>(printed.right), static_cast<int32_t>(printed.bottom)};
            EXPECT_FALSE(drawn.Meets(box)) << printed.what;
        }
    }
}

}  // namespace
