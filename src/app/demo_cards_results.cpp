#include "app/demo_cards_results.h"

#include <iterator>
#include <string>
#include <vector>

#include "app/demo_cards_assets.h"
#include "app/demo_cards_cellar.h"
#include "app/demo_cards_screen_tables.h"
#include "app/demo_effect_assets.h"
#include "core/db_engine_tables.h"
#include "foundation/text_convert.h"
#include "game/core/vos_tables.h"
#include "ui/ui_button.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr char kInfoSet[] = "ui_vosinfo";
constexpr char16_t kEffectSet[] = u"efe_result.gis";

// The moth's leader card's rarity: a card of the leader's level gains
// level x 400 x rarity x the moth's rate (1) / 5, one level lower 155 % of
// it (truncated): 320 at level 2, 496 at level 1.
constexpr float kLeaderRarity = 2.0f;
// Spells and traps a leader below this level never gives; the reward spell
// any leader gives.
constexpr int32_t kStarterSpellsGettable = 3;
constexpr uint32_t kLamplightColour = 0xFFE0B040;

// The text of the card the pointer rests on, under the large card: a
// leader's with its special skill, the longest, takes ten lines of the
// description font and ends above the screen's foot.
constexpr int32_t kInfoWidth = 260, kInfoHeight = 280;
// Bars: the leader's under its large card, a guardian's under its small one.
constexpr int32_t kMiddleBarWidth = 268, kMiddleBarHeight = 16;
constexpr int32_t kSmallBarWidth = 96, kSmallBarHeight = 10;

// The table's row of that name; without one the row of ID 0, which is never
// written (the byte test then finds the change missing).
template <class Table>
typename Table::Record& RowNamed(Table& table, const GxWString& name) {
    for (int32_t id = 1; table.GetRecord(id) != nullptr; ++id) {
        if (table.GetRecord(id)->Name == name) return *table.GetRecord(id);
    }
    return *table.GetRecord(0);
}

// clang-format off
const GxDemoUIModule kResultModules[] = {
    {u"vos_btn_next_result", GxTaskUIButtonIs::kUIType, u"btn_next_result", 150, 44, 0},
    {u"vos_btn_shop_sell_result", GxTaskUIButtonIs::kUIType, u"btn_shop_sell_result", 150, 44, 0},
    {u"vos_hbar_exp_middle", GxTaskUIHBarIs::kUIType, u"hbar_exp_middle", kMiddleBarWidth, kMiddleBarHeight, 0},
    {u"vos_hbar_exp_small", GxTaskUIHBarIs::kUIType, u"hbar_exp_small", kSmallBarWidth, kSmallBarHeight, 0},
    {u"vos_tip_cardinfo_result", GxTaskUITextPanelFx::kUIType, u"vos_tip_cardinfo", kInfoWidth, kInfoHeight, kGxCardsDescFont},
};
// The EXP result: only its next button is laid out (the scene places its
// cards and bars itself). The card reward: the text of the card the pointer
// rests on under the large card at the left, the sell shop's button (for a
// pool over its limit) beside the next button.
const GxDemoUIPlace kResultPlaces[] = {
    {u"$UI:SeqVosResultGetExp", u"vos_btn_next_result", u"vos_btn_next_result", 0, 1090, 650, 10000, 1},
    {u"$UI:SeqVosResultGetCard", u"vos_btn_next_result", u"vos_btn_next_result", 0, 1090, 650, 10000, 1},
    {u"$UI:SeqVosResultGetCard", u"vos_btn_shop_sell_result", u"vos_btn_shop_sell_result", 0, 900, 650, 10000, 1},
    {u"$UI:SeqVosResultGetCard", u"vos_tip_cardinfo_result", u"vos_tip_cardinfo_battle", 0, 13, 420, 10000, 1},
};
// clang-format on

// A bar's back, its fill (the part up to the value) and its light rim over both.
void AddBar(GxDemoImageSet& set, const std::string& name, int32_t w, int32_t h, uint32_t fill) {
    GxDemoPicture back(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0xFF181410);
    set.Add(name + "_back.png", std::move(back));
    GxDemoPicture mid(static_cast<uint32_t>(w), static_cast<uint32_t>(h), fill);
    mid.Fill(0, 0, w, h / 3, fill | 0x00303030);
    set.Add(name + "_mid.png", std::move(mid));
    GxDemoPicture front(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    front.Frame(0, 0, w, h, 1, 0xFFE0C870);
    set.Add(name + "_on.png", front);
    set.Add(name + "_off.png", std::move(front));
}

// A screen's background: the cellar's dark with its heading and a lit
// lantern's flame at the top right.
GxDemoPicture ResultBackground(const char* heading) {
    GxDemoPicture p = GxDemoScreenBackground(heading);
    p.Ellipse(1180, 96, 36, 36, 0xFF6A5224);
    p.Ellipse(1180, 96, 20, 20, 0xFFFFD27A);
    return p;
}

// A picture of the effects' set and its size, for the layer showing it.
struct EffectPicture {
    const char16_t* name;
    int32_t width, height;
};

EffectPicture AddEffectPicture(GxDemoImageSet& set, const char16_t* name, GxDemoPicture picture) {
    const EffectPicture added{name, static_cast<int32_t>(picture.Width()),
                              static_cast<int32_t>(picture.Height())};
    set.Add(GxWideToUtf8(name), std::move(picture));
    return added;
}

// "LEVEL UP" rising over a card with a glow behind it, `glowScale` times the
// glow's picture (larger over the leader's large card than over a guardian's
// small one).
void LevelUp(GxNcProject& project, const char16_t* motion, const EffectPicture& title,
             const EffectPicture& glow, float glowScale) {
    constexpr int32_t kFrames = 60;
    GxDemoEffectMotion m(project, u"00", motion, kFrames);
    m.Picture(u"title", kEffectSet, title.name, title.width, title.height, 2)
        .Move({{0, 0.0f, 10.0f}, {12, 0.0f, -10.0f}, {kFrames, 0.0f, -20.0f}})
        .Alpha({{0, 0.0f}, {8, 1.0f}, {kFrames - 12, 1.0f}, {kFrames, 0.0f}});
    m.Picture(u"glow", kEffectSet, glow.name, glow.width, glow.height, 3)
        .Scale({{0, 0.5f, 0.5f}, {16, glowScale, glowScale}})
        .Alpha({{0, 1.0f}, {kFrames / 2, 1.0f}, {kFrames, 0.0f}});
}

}  // namespace

void GxDemoCardsAddResultScreens(DBUIModule& modules, DBUILayout& layouts, GxDemoImageSet& infoSet,
                                 GxDemoScreenAssets& out) {
    GxDemoCardsAddScreenRows(modules, layouts, kGxCardsFirstInformationModuleID,
                             kGxCardsFirstInformationLayoutID, kResultModules, kResultPlaces, kInfoSet);
    GxDemoButton(infoSet, "btn_next_result", 150, 44, "Next");
    GxDemoButton(infoSet, "btn_shop_sell_result", 150, 44, "Sell cards");
    AddBar(infoSet, "hbar_exp_middle", kMiddleBarWidth, kMiddleBarHeight, 0xFF4090E0);
    AddBar(infoSet, "hbar_exp_small", kSmallBarWidth, kSmallBarHeight, 0xFF4090E0);
    out.m_Pictures.push_back({kGxCardsPanels, "bg_result01.png", ResultBackground("Experience")});
    out.m_Pictures.push_back({kGxCardsPanels, "bg_result02.png", ResultBackground("Cards won")});
    out.m_Pictures.push_back(
        {kGxCardsPanels, "vos_tip_cardinfo.png", GxDemoPlate(kInfoWidth, kInfoHeight, 0xD0101828, 2)});
    out.m_Pictures.push_back({"cg/card", "lamplight.png", GxDemoCardFace("Lamplight", kLamplightColour)});
}

void GxDemoCardsAddResultRows(VosGameTables& tables) {
    // The tables are being made: their name look-ups come with loading, so the rows are found by a walk.
    DBVosCard& cards = tables.m_Card;
    DBVosCardRow& leader = RowNamed(cards, u"Duelist");
    leader.Rarerity = kLeaderRarity;
    // Beaten as a leader it gives the captain too.
    leader.RewardCard[0] = DBNameRef{kGxCardsRewardCard, 0};
    for (const char16_t* owned : {u"Bolt", u"Snare"})
        RowNamed(cards, owned).GettableLv = kStarterSpellsGettable;
    // The lamplight: a flash of the lantern that strikes a guardian, as the bolt does.
    const DBVosCardRow& bolt = RowNamed(cards, u"Bolt");
    const int32_t id = GxDemoFirstFreeID(cards, 1);
    DBVosCardRow& spell = *cards.GetRecord(id);
    spell.ID = id;
    spell.Name = spell.ShowName = spell.DescriptCard = kGxCardsRewardSpell;
    spell.CardType = bolt.CardType;
    spell.Skill[0] = bolt.Skill[0];
    spell.Cost = bolt.Cost;
    spell.CardLimit = bolt.CardLimit;
    spell.CardImage = spell.CardImageSmall = u"lamplight";
    spell.GettableLv = 1;
}

void GxDemoCardsAddResultIcons(GxDemoImageSet& icons) {
    icons.Add("lamplight.png", GxDemoSmallCard("Lamplight", kLamplightColour));
}

void GxDemoCardsSetCellarRewards(DBVosDungeonRow& cellar) {
    // The cellar gives the captain whichever of its three rewards the roll picks.
    for (GxWString& card : cellar.RewardCard) card = kGxCardsRewardCard;
}

GxDemoStagingMotions GxDemoCardsResultEffects() {
    GxDemoStagingMotions effects;
    effects.imageSet = kEffectSet;
    GxDemoImageSet& set = effects.pictures;
    const EffectPicture large =
        AddEffectPicture(set, u"title_levelup_large.png", GxDemoEffectTitle("LEVEL UP", 40, 0xFFE070));
    const EffectPicture small =
        AddEffectPicture(set, u"title_levelup_small.png", GxDemoEffectTitle("LEVEL UP", 20, 0xFFE070));
    const EffectPicture fresh =
        AddEffectPicture(set, u"title_new.png", GxDemoEffectTitle("NEW", 28, 0x90FFA0));
    const EffectPicture glow =
        AddEffectPicture(set, u"glow_levelup.png", GxDemoEffectGlow(128, 0xFFE8A0, 0xC0));
    effects.add = [=](GxNcProject& project) {
        LevelUp(project, u"EFE_LEVELUP01", large, glow, 1.5f);
        LevelUp(project, u"EFE_LEVELUP02", small, glow, 0.75f);
        // The new card's mark: "NEW" drops onto the card.
        GxDemoEffectMotion m(project, u"00", u"EFE_GETNEWCARD", 30);
        m.Picture(u"title", kEffectSet, fresh.name, fresh.width, fresh.height, 2)
            .Scale({{0, 2.0f, 2.0f}, {10, 1.0f, 1.0f}})
            .Alpha({{0, 0.0f}, {10, 1.0f}});
    };
    return effects;
}
