// The card game's card texts and duel rules against the panels that show them
// (the card texts on a copy of demo_cards/ started at its story label): a panel
// wraps its text in its client box at the character that fills a line and never
// cuts it, so the longest text of each panel must fit, and no filled line may
// end inside a word.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/demo_assets.h"
#include "app/demo_cards_encounter.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_battle_param.h"
#include "game/core/vos_tables.h"
#include "game/scenes/seq_vos_encount.h"
#include "graphics/gdi_font_map.h"
#include "graphics/image_file.h"
#include "graphics/text_columns.h"
#include "support/app/demo_play_fixture.h"
#include "support/app/demo_text_fit.h"

namespace {

using namespace demo_play;

// The client box and font size of the widget of that name in a screen's tables.
struct PanelBox {
    int32_t width = 0, height = 0, fontSize = 0;
};
PanelBox FindPanel(const std::string& screen, const GxWString& taskName) {
    auto modules = std::make_unique<DBUIModule>();
    auto layouts = std::make_unique<DBUILayout>();
    const std::string folder = std::string(GX_DEMO_CARDS_DIR) + "/datavos/";
    EXPECT_TRUE(modules->Load(GxUtf8ToWide(folder + "db_uimodule_vos_" + screen + ".txt").c_str()));
    EXPECT_TRUE(layouts->Load(GxUtf8ToWide(folder + "db_uilayout_vos_" + screen + ".txt").c_str()));
    const GxSystemConfig config;  // the demo sets no font sizes of its own
    for (int32_t id = 0; id < layouts->GetRecordCapacity(); ++id) {
        const DBUILayoutRecord* row = std::as_const(*layouts).GetRecord(id);
        if (row == nullptr || row->TaskName != taskName) continue;
        for (int32_t m = 0; m < modules->GetRecordCapacity(); ++m) {
            const DBUIModuleRecord* module = std::as_const(*modules).GetRecord(m);
            if (module != nullptr && module->Name == row->ModuleName)
                return {module->ClientWidth, module->ClientHeight, config.m_FontSize[module->FontIndex]};
        }
    }
    ADD_FAILURE() << "no panel " << GxWideToUtf8(taskName) << " in " << screen;
    return {};
}

// Every card of the game at the top level, as a plain card and, where its
// row may lead, as a leader: the large card's description (the title text,
// and a leader's special skill with its description) fits the description
// panels of the deck editor, the shop, the collection, the encounter and the
// card reward, with no word cut at a line's end; the title text fits the
// duel's card tip alike.
TEST(CardsTextsTest, EveryCardsTextFitsThePanelsThatShowIt) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    const struct {
        const char* screen;
        const char16_t* panel;
        bool withSpecialSkill;
    } panels[] = {{"deck", u"vos_tip_carddesc_deck", true},
                  {"infomation", u"vos_tip_carddesc_shop_buy", true},
                  {"infomation", u"vos_tip_carddesc_shop_sell", true},
                  {"infomation", u"vos_tip_carddesc_collection", true},
                  {"infomation", u"vos_tip_carddesc_encount", true},
                  {"infomation", u"vos_tip_cardinfo_battle", true},
                  {"battle", u"vos_tip_cardinfo_battle", false}};
    struct Text {
        std::string card;
        GxWString title, description;
    };
    std::vector<Text> texts;
    DemoPlay* play = nullptr;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the hub", [&] { return play->Scene() == "SeqVosMain"; },
                     [&] {
                         const DBVosCard& cards = VosGetGameTables().m_Card;
                         for (int32_t id = 1; id < cards.GetRecordCapacity(); ++id) {
                             const DBVosCardRow& row = cards.GetRow(id);
                             if (row.ID != id || row.Name.empty()) continue;
                             for (const bool leader : {false, true}) {
                                 if (leader && row.LeaderEnableFlag == 0) continue;
                                 std::unique_ptr<VosCardParam> card = VosCreateCardParam(id, kVosMaxLevel);
                                 card->m_IsLeader = leader;
                                 card->BuildCardParam();
                                 Text text{GxWideToUtf8(row.Name) + (leader ? " leading" : ""), {}, {}};
                                 card->BuildTitleText(text.title, nullptr, 0);
                                 text.description = text.title;
                                 if (const VosSkillParam* special =
                                         leader ? card->GetSkillParam(2) : nullptr) {
                                     GxWString name;
                                     special->GetShowName(name);
                                     text.description += name + u"|" + special->GetData().Descript;
                                 }
                                 texts.push_back(std::move(text));
                             }
                         }
                         play->Core().RequestQuit();
                     }});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script, SeededStartAt(u"NEW_GAME_HUB"))) << script.Failure();
    ASSERT_GE(texts.size(), 7u);
    for (const auto& p : panels) {
        const PanelBox box = FindPanel(p.screen, p.panel);
        for (const Text& text : texts) {
            const GxWString& shown = p.withSpecialSkill ? text.description : text.title;
            const demo_text::Wrapped wrapped = demo_text::Wrap(shown, box.width, box.fontSize);
            const std::string where = text.card + " in " + GxWideToUtf8(p.panel) + " (" +
                                      std::to_string(box.width) + " x " + std::to_string(box.height) +
                                      ", font " + std::to_string(box.fontSize) + "): " + GxWideToUtf8(shown);
            EXPECT_LE(wrapped.height, box.height) << where;
            EXPECT_EQ(wrapped.brokenWord, "") << where;
        }
    }
}

// The duel's rules as the encounter screen (before a duel) and the duel's
// conditions window show them, with and without a turn limit and in both
// tutorial forms, fit both panels with no word cut ("W|arden").
TEST(CardsTextsTest, TheDuelsRulesFitTheEncounterPanelAndTheConditionsWindow) {
    const struct {
        const char* screen;
        const char16_t* panel;
    } panels[] = {{"infomation", u"vos_tip_info_battleend"}, {"battle", u"vos_tip_battlecond"}};
    const VosBattleRuleFacts tutorial{true, false};
    const VosBattleRuleFacts advanced{true, true};
    for (const auto& p : panels) {
        const PanelBox box = FindPanel(p.screen, p.panel);
        for (const int32_t turnLimit : {-1, 20}) {
            for (const VosBattleRuleFacts* facts :
                 {static_cast<const VosBattleRuleFacts*>(nullptr), &tutorial, &advanced}) {
                VosUserDataBattleParam params;
                params.m_TurnLimit = turnLimit;
                GxWString rules;
                params.BuildBattleRuleText(rules, facts);
                const demo_text::Wrapped wrapped = demo_text::Wrap(rules, box.width, box.fontSize);
                const std::string where = GxWideToUtf8(p.panel) + " (" + std::to_string(box.width) + " x " +
                                          std::to_string(box.height) + ", font " +
                                          std::to_string(box.fontSize) + "): " + GxWideToUtf8(rules);
                EXPECT_LE(wrapped.height, box.height) << where;
                EXPECT_EQ(wrapped.brokenWord, "") << where;
            }
        }
    }
}

// The encounter's deck rows write a deck's counts in the number font
// ("FONT14X16ANSI": 14-pixel cells, 12 pixels apart) from a fixed place of
// the row: the widest count of either kind must end its ink clear of the
// row's right frame line, with a pixel of the row's plate between them.
TEST(CardsTextsTest, TheWidestDeckCountOfAnEncounterRowEndsInsideTheRowsFrame) {
    DBUIModule modules;
    DBUILayout layouts;
    GxDemoImageSet infoSet;
    GxDemoScreenAssets assets;
    GxDemoCardsAddEncounterScreen(modules, layouts, infoSet, assets);
    const DBUIModuleRecord* row = nullptr;
    for (int32_t m = 0; m < modules.GetRecordCapacity() && row == nullptr; ++m) {
        const DBUIModuleRecord* module = std::as_const(modules).GetRecord(m);
        if (module != nullptr && module->Name == u"vos_litem_deckpreset_encount") row = module;
    }
    ASSERT_NE(row, nullptr);
    const GxDemoPicture* plate = infoSet.Find(GxWideToUtf8(row->ImageName) + "_off.png");
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(static_cast<int32_t>(plate->Width()), row->Width);

    const std::string fontPath = std::string(GX_DEMO_CARDS_DIR) + "/fonts/FONT14X16ANSI.png";
    const std::string bytes = ReadBytes(fontPath);
    uint32_t fontWidth = 0, fontHeight = 0;
    const std::vector<uint32_t> font =
        GxReadPngFromMemory(bytes.data(), bytes.size(), &fontWidth, &fontHeight);
    ASSERT_FALSE(font.empty()) << fontPath;
    constexpr int32_t kCell = 14, kCellHeight = 16, kAdvance = 12, kColumns = 8, kFirst = 0x20;
    // The rightmost inked column of a character within its cell; -1 without ink.
    const auto inkRight = [&](char c) {
        const int32_t index = c - kFirst;
        const int32_t x0 = index % kColumns * kCell, y0 = index / kColumns * kCellHeight;
        for (int32_t x = kCell - 1; x >= 0; --x)
            for (int32_t y = 0; y < kCellHeight; ++y)
                if ((font[static_cast<size_t>(y0 + y) * fontWidth + static_cast<size_t>(x0 + x)] >> 24) != 0)
                    return x;
        return -1;
    };

    for (const auto& [top, size] :
         {std::pair{SeqVosEncount::kSpellCountTop, SeqVosScreen::kDeckSize},
          std::pair{SeqVosEncount::kGuardianCountTop, SeqVosScreen::kGuardianDeckSize}}) {
        // The row's right frame line at the count's middle: its first light column from the right.
        const uint32_t y = static_cast<uint32_t>(top) + kCellHeight / 2;
        const uint32_t frameColour = plate->At(plate->Width() - 1, y);
        uint32_t frameLeft = plate->Width() - 1;
        while (frameLeft > 0 && plate->At(frameLeft - 1, y) == frameColour) --frameLeft;
        int32_t widest = 0;
        std::string widestText;
        for (int32_t n = 0; n <= size; ++n) {
            const std::string text = std::to_string(n) + "/" + std::to_string(size);
            for (size_t i = 0; i < text.size(); ++i) {
                const int32_t right = static_cast<int32_t>(SeqVosEncount::kDeckCountLeft) +
                                      static_cast<int32_t>(i) * kAdvance + inkRight(text[i]);
                if (right > widest) widest = right, widestText = text;
            }
        }
        EXPECT_LT(widest + 1, static_cast<int32_t>(frameLeft))
            << "\"" << widestText << "\" ends its ink at x " << widest << "; the row's frame starts at x "
            << frameLeft << " of " << row->Width;
    }
}

}  // namespace
