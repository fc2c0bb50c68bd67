// The demo's card duels: the game tables in "datavos/" (cards, skills, decks,
// enemies, duel AIs, the effect table, the battle's UI tables and the
// tutorial window's), the battle's pictures, its image set, the tutorial
// window's buttons, the icons its faces, gauges and overlays draw, and its
// short sounds.
//
// Two duels, an enemy each:
// - "Rival": the two-card duel. Each side a leader (100 HP, no skills) and
//   one guardian on the field whose one attack skill deals 60 to a guardian
//   or the leader; no deck cards. The player moving first wins on turn 2:
//   the enemy leader goes 100, 40, then below 0, and the player's leader
//   keeps 40.
// - "Veteran": the full-deck duel. A leader (500 HP) with an attack and a
//   special skill, six guardians (three on the field) and thirty spells and
//   traps a side; every attack may strike the leader, so the duel ends.
//
// Mana: a leader regains 5 a turn, and the guardians on the field bind their
// cost of it each turn; what they bind beyond the 5 hurts the leader (7 % of
// its HP per mana) and leaves no mana for spells. So the guardians are cheap:
// a "Sentinel" (the striker) binds 2, a "Guard" 1. Three guards on the field
// leave the full deck 2 a turn for its spells and traps, and the starter
// deck's sentinel and two guards leave 1 (demo_cards_assets.cpp): a duel is
// decided by the cards played, not by the leaders bleeding.
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/demo_assets.h"
#include "app/demo_models.h"
#include "core/db_engine_tables.h"
#include "core/db_write.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/core/vos_tables.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "game/scenes/widgets/vos_shop_card_list_view.h"
#include "platform/sys/folders.h"
#include "ui/ui_button.h"
#include "ui/ui_panel.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr char kUISet[] = "ui_vosbattle";
constexpr char kPanelFolder[] = "cg/uivos";
// The demo's screens use layout IDs up to 829 and module IDs up to 405; the
// battle's rows keep blocks of their own above them.
constexpr int32_t kFirstLayoutID = 901;
constexpr int32_t kFirstModuleID = 451;

// Card sides are the size the card view cuts its face from.
constexpr int32_t kCardWidth = 268;
constexpr int32_t kCardHeight = 370;
// The side of the texture a card's picture is loaded into: the power of two
// the loader rounds both sides up to.
constexpr int32_t kCardTextureSide = 512;

// A card's picture as its file holds it: at the top left of a clear square
// of the texture's side. The card views draw from a rectangle given in
// texture pixels, (4, 4) to (264, 366); the loader stretches a picture to
// its texture, so a file of the card's own size would be drawn enlarged,
// its right part and foot cut off.
GxDemoPicture OnCardTexture(const GxDemoPicture& card) {
    GxDemoPicture texture(kCardTextureSide, kCardTextureSide, 0);
    texture.Paste(card, 0, 0);
    return texture;
}

struct CardLook {
    const char* image;
    const char* label;
    uint32_t colour;
};

constexpr CardLook kCardLooks[] = {
    {"duelist", "Duelist", 0xFF3A6EA5}, {"sentinel", "Sentinel", 0xFF5E8C3A},
    {"captain", "Captain", 0xFF8C3A5E}, {"guard", "Guard", 0xFF6B7A3A},
    {"bolt", "Bolt", 0xFFC08A2A},       {"snare", "Snare", 0xFF6A3AA5},
};

GxDemoPicture CardPicture(const CardLook& look) {
    return GxDemoCardFace(look.label, look.colour);
}

GxDemoPicture CardBack() {
    GxDemoPicture p(kCardWidth, kCardHeight, 0xFF1C2B4A);
    p.Frame(0, 0, kCardWidth, kCardHeight, 6, 0xFFE0C870);
    p.Frame(24, 24, kCardWidth - 48, kCardHeight - 48, 2, 0xFFE0C870);
    p.Ellipse(kCardWidth / 2, kCardHeight / 2, 70, 100, 0xFF2E4A7A);
    p.Ellipse(kCardWidth / 2, kCardHeight / 2, 40, 60, 0xFFE0C870);
    return OnCardTexture(p);
}

// A glowing rim, clear inside: drawn over a card.
GxDemoPicture CardHighlight() {
    GxDemoPicture p(kCardWidth, kCardHeight, 0);
    for (int32_t i = 0; i < 8; ++i)
        p.Frame(i, i, kCardWidth - 2 * i, kCardHeight - 2 * i, 1,
                static_cast<uint32_t>(255 - i * 28) << 24 | 0xFFF080);
    return OnCardTexture(p);
}

GxDemoPicture TrashMark() {
    GxDemoPicture p(256, 256, 0);
    p.Ellipse(128, 128, 120, 120, 0xA0402020);
    p.Ellipse(128, 128, 100, 100, 0);
    p.Fill(88, 80, 80, 110, 0xC0C0A080);
    p.Fill(76, 64, 104, 12, 0xC0C0A080);
    return p;
}

// The battle's background layer draws over the 3D board, so it is a frame: a
// night sky fading out above the board and a floor glow below it, clear
// where the board and the cards lie.
GxDemoPicture BattleBackground() {
    GxDemoPicture p(1280, 720, 0);
    p.VerticalGradient(0, 160, 0xFF0E1A2E, 0x000E1A2E);
    p.VerticalGradient(600, 120, 0x002A1C3C, 0xFF2A1C3C);
    for (int32_t i = 0; i < 12; ++i) p.Ellipse(60 + i * 110, 20 + (i * 37) % 60, 2, 2, 0xFFD0D8FF);
    return p;
}

GxDemoPicture Icon(int32_t w, int32_t h, uint32_t fill, uint32_t rim) {
    GxDemoPicture p(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    p.Ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, rim);
    p.Ellipse(w / 2, h / 2, w / 2 - 3, h / 2 - 3, fill);
    return p;
}

GxDemoPicture Label(int32_t w, int32_t h, const std::string& text, uint32_t fill) {
    GxDemoPicture p = GxDemoPlate(w, h, fill, 1);
    p.Text(6, (h - 14) / 2 - 2, 14, text, 0xFFFFFF);
    return p;
}

GxDemoPicture Bar(int32_t w, int32_t h, uint32_t fill) {
    GxDemoPicture p(static_cast<uint32_t>(w), static_cast<uint32_t>(h), fill);
    return p;
}

// A gauge bar's two pictures: its dark back and its fill.
void AddHBar(GxDemoImageSet& set, const std::string& name, int32_t w, int32_t h, uint32_t fill) {
    set.Add(name + "_back.png", Bar(w, h, 0xFF202020));
    set.Add(name + "_mid.png", Bar(w, h, fill));
}

// The mana icons' fills (the gauge draws them as Icon(20, 20, fill, white)).
constexpr uint32_t kManaUsing = 0xFFF0E060, kManaUsable = 0xFF60C0F0, kManaDamage = 0xFFE04040,
                   kManaDisable = 0xFF404040;

// The key: each icon, smaller, before what it stands for.
GxDemoPicture ManaKey(int32_t w, int32_t h) {
    GxDemoPicture p = GxDemoPlate(w, h, 0xD0101828, 1);
    int32_t x = 6;
    const auto item = [&](uint32_t fill, const char* label) {
        p.Ellipse(x + 5, h / 2, 5, 5, 0xFFFFFFFF);
        p.Ellipse(x + 5, h / 2, 4, 4, fill);
        x += 13;
        p.Text(x, (h - 12) / 2 - 1, 12, label, 0xE8E0C8);
        x += GxDemoPicture::TextWidth(12, label) + 10;
    };
    item(kManaUsing, "upkeep paid");
    item(kManaUsable, "free: pays cards");
    item(kManaDamage, "upkeep unpaid: -7% HP a turn");
    item(kManaDisable, "empty");
    return p;
}

GxDemoPicture BoardTexture() {
    GxDemoPicture p(256, 256, 0xFF23324A);
    for (int32_t i = 0; i <= 256; i += 32) {
        p.Fill(i - 1, 0, 2, 256, 0xFF3E5A80);
        p.Fill(0, i - 1, 256, 2, 0xFF3E5A80);
    }
    return p;
}

// ---- tables ----

DBNameRef Ref(const char16_t* name) {
    return DBNameRef{name, 0};
}

DBVosSkillRow& Skill(VosGameTables& t, int32_t id, const char16_t* name, int32_t group, int32_t target,
                     const char16_t* effect, const char16_t* descript) {
    DBVosSkillRow& row = *t.m_Skill.GetRecord(id);
    row.ID = id;
    row.Name = name;
    row.ShowName = name;
    row.SkillType = 1;
    row.SkillGroup = group;
    row.ATKRate = 100;
    row.InvokeRate = 100;
    row.Target = target;
    row.Descript = descript;
    row.ShowEffect = effect;  // a row of the effect table: the hit on the target
    return row;
}

DBVosCardRow& Card(VosGameTables& t, int32_t id, const char16_t* name, int32_t type, int32_t hp, int32_t atk,
                   const CardLook& look) {
    DBVosCardRow& row = t.m_Card.SetRow(id, name, type, hp, atk);
    row.CardImage = GxUtf8ToWide(look.image);
    row.CardImageSmall = GxUtf8ToWide(look.image);
    row.DescriptCard = name;
    return row;
}

void Leader(DBVosCardRow& row) {
    row.LeaderEnableFlag = 1;
    row.MPMax = 10;
    row.GrownMPMax = 10;
    row.RecoverMP = 5;
    row.GrownRecoverMP = 5;
}

void MakeTables(VosGameTables& t) {
    // Skills: "Strike" may hit a guardian or the leader; the spell and trap
    // strike guardians; "Finale" is the full-deck leaders' special skill.
    // A description is broken by hand ("|") into lines of at most 25
    // characters, which every panel showing it holds whole: the panels
    // break a line at the character that fills it, word or not. A spell's
    // or trap's text follows its cost on the same line, so it starts a line
    // of its own; a guardian's skill and a special skill start one anyway.
    Skill(t, 1, u"Strike", 1, 4, u"EFE_STRIKE", u"Hits a guardian or leader");
    Skill(t, 2, u"Finale", 1, 4, u"EFE_STRIKE", u"Full special gauge: hits|a guardian or the leader.");
    Skill(t, 3, u"Bolt", 1, 1, u"EFE_BOLT", u"|Lamp fire at a guardian.");
    Skill(t, 4, u"Snare", 1, 1, u"EFE_SNARE", u"|Set face down; hits one|guardian when sprung.");
    GxDemoAddDuelEffectRows(t.m_Effect);

    DBVosCardRow& duelist = Card(t, 1, u"Duelist", kVosCardGuardian, 100, 40, kCardLooks[0]);
    Leader(duelist);
    DBVosCardRow& sentinel = Card(t, 2, u"Sentinel", kVosCardGuardian, 100, 60, kCardLooks[1]);
    sentinel.Skill[0] = Ref(u"Strike");
    sentinel.Cost = 2;
    sentinel.ShieldMax = 2;
    DBVosCardRow& captain = Card(t, 3, u"Captain", kVosCardGuardian, 500, 40, kCardLooks[2]);
    Leader(captain);
    captain.LeaderSkill[0] = Ref(u"Strike");
    captain.LeaderSkill[2] = Ref(u"Finale");
    DBVosCardRow& guard = Card(t, 4, u"Guard", kVosCardGuardian, 100, 30, kCardLooks[3]);
    guard.Skill[0] = Ref(u"Strike");
    guard.Cost = 1;
    guard.ShieldMax = 2;
    guard.CardLimit = 6;
    DBVosCardRow& bolt = Card(t, 5, u"Bolt", kVosCardSpell, 0, 0, kCardLooks[4]);
    bolt.Skill[0] = Ref(u"Bolt");
    bolt.Cost = 1;
    bolt.CardLimit = 30;
    DBVosCardRow& snare = Card(t, 6, u"Snare", kVosCardTrap, 0, 0, kCardLooks[5]);
    snare.Skill[0] = Ref(u"Snare");
    snare.Cost = 1;
    snare.CardLimit = 30;

    DBVosDeckRow& two = *t.m_Deck.GetRecord(1);
    two.ID = 1;
    two.Name = two.ShowName = u"TwoCards";
    two.Leader = Ref(u"Duelist");
    two.LeaderLV = 1;
    two.Guardian[0] = Ref(u"Sentinel");
    two.GuardianLV[0] = 1;
    two.FieldCardIndex[0] = 1;
    DBVosDeckRow& full = *t.m_Deck.GetRecord(2);
    full.ID = 2;
    full.Name = full.ShowName = u"FullDeck";
    full.Leader = Ref(u"Captain");
    full.LeaderLV = 1;
    for (int32_t g = 0; g < kVosDeckGuardians; ++g) {
        full.Guardian[g] = Ref(u"Guard");
        full.GuardianLV[g] = 1;
    }
    for (int32_t s = 0; s < kVosDeckFieldSlots; ++s) full.FieldCardIndex[s] = s + 1;
    for (int32_t c = 0; c < kVosDeckCards; ++c) full.DeckCard[c] = Ref(c % 2 == 0 ? u"Bolt" : u"Snare");
    // A deck without a leader: the developer start refuses it.
    DBVosDeckRow& leaderless = *t.m_Deck.GetRecord(3);
    leaderless.ID = 3;
    leaderless.Name = leaderless.ShowName = u"NoLeader";
    leaderless.Guardian[0] = Ref(u"Sentinel");
    leaderless.GuardianLV[0] = 1;

    // The duel AIs: the player's (its row is found by this name) and the enemies'.
    const char16_t* const ais[] = {u"プレイヤーAI", u"DemoAI"};
    for (int32_t i = 0; i < 2; ++i) {
        DBVosDuelAIRow& ai = *t.m_DuelAI.GetRecord(i + 1);
        ai.ID = i + 1;
        ai.Name = ai.ShowName = ais[i];
    }

    const struct {
        const char16_t* name;
        const char16_t* deck;
        const char16_t* face;
    } enemies[] = {{u"Rival", u"TwoCards", u"vos_battleface_rival"},
                   {u"Veteran", u"FullDeck", u"vos_battleface_veteran"}};
    for (int32_t i = 0; i < 2; ++i) {
        DBVosEnemyRow& enemy = *t.m_Enemy.GetRecord(i + 1);
        enemy.ID = i + 1;
        enemy.Name = enemy.ShowName = enemies[i].name;
        enemy.IsFreeBattle = 1;
        enemy.Lv = 1;
        enemy.UseDeck = enemies[i].deck;
        enemy.AIType = u"DemoAI";
        enemy.BattleFace = enemies[i].face;
        enemy.BattleName = u"vos_battlename_enemy";
        enemy.ExpRate = 1.0f;
    }
}

// ---- the battle's UI ----

// The action menu's items: the skill's mana icon, cost and name, then its
// power's label at x 290 and figure at 326 (up to three digits of the 8-pixel
// number font), inside the item's picture.
constexpr int32_t kActionMenuWidth = 380;
// The player's hand lies at the foot of the screen between x 366 and 1024
// from y 640 down, as the camera shows its four places; the pointer finds a
// card above the bottom 51 lines, which belong to the interface's bar. The
// player's info panel leaves the hand free above that bar: the panel is the
// block at the left under the face and name plate (the scene puts the face
// at the panel's corner), with the special-skill buttons; the mana gauge,
// which the scene places 840 right and 13 down of the corner (ten 20-pixel
// icons to x 1040, y 640), ends above the hand; the leader's bars stand on a
// plate of their own right of the hand, below the gauge's line (the plate is
// drawn over the gauge, which would lose its last icon under it), and a plate
// 51 lines high joins the two under the hand.
constexpr int32_t kBarRows = 51;
constexpr int32_t kPlayerInfoTop = 607;
constexpr int32_t kPlayerInfoWidth = 364;
constexpr int32_t kPlayerInfoHeight = 720 - kPlayerInfoTop;
constexpr int32_t kPlayerSideLeft = 1028;
constexpr int32_t kPlayerSideWidth = 1280 - kPlayerSideLeft;
constexpr int32_t kPlayerSideHeight = 80;
// The leader's bars on that plate, 4 below its top edge, 24 apart.
constexpr int32_t kPlayerBarsTop = 720 - kPlayerInfoTop - kPlayerSideHeight + 4;
constexpr int32_t kPlayerFootWidth = kPlayerSideLeft - kPlayerInfoWidth;
// The mana gauge's key, on the plate at the foot of the screen under the
// gauge's line: what its icons stand for, so that a leader's loss of hit
// points to unpaid upkeep and a card refused for want of free mana are seen to
// follow from what the gauge shows. The gauge's line above it holds the
// figures the board writes under the player's leader card.
constexpr int32_t kManaKeyWidth = 462, kManaKeyHeight = 19;
constexpr int32_t kManaKeyLeft = kPlayerInfoWidth + 8;
constexpr int32_t kManaKeyTop = 720 - kPlayerInfoTop - kBarRows + (kBarRows - kManaKeyHeight) / 2;
// The help tips: the scene's prompt on one line of font 2 (24 pixels), the
// longest with room to spare; under it the title text of the card under the
// pointer, up to eight lines, ending above the mouse buttons' help at 380.
constexpr int32_t kHelpWidth = 400;
constexpr int32_t kHelpHeight = 40;
constexpr int32_t kCardInfoWidth = 360;
constexpr int32_t kCardInfoHeight = 210;
// The battle-condition window: the rules in font 4 (20 pixels), each rule on
// one line, ten lines with a turn limit and room for one more. It stands right
// of the help tips' column (which ends at 422 and is drawn over the windows) and
// left of the navigation panel (from 1084).
constexpr int32_t kConditionWidth = 600;
constexpr int32_t kConditionHeight = 236;
constexpr int32_t kConditionLeft = 440;
// The navigation panel holds the turn-end, auto-play and escape buttons and
// under them the battle-condition button, which the tutorial's arrow finds
// in this panel; it ends above the player's info panel.
constexpr int32_t kNaviHeight = 190;
// The enemy leader's bars (14 high, the figures on their lines from 170 to
// their right) stand above the line the scene writes when an enemy card is used
// (from (460, 60), as far right as 770 for the demo's longest names) and below
// the enemy's name plate (28 high at the top) that their figures pass under.
constexpr int32_t kEnemyBarsTop = 30;
// A card's hit-point bar on the board stands at the card's information point;
// the overlay writes its hit points 45 to the right of that point, so the bar
// ends before them.
constexpr int32_t kFieldBarWidth = 40;

using Module = GxDemoUIModule;
using Place = GxDemoUIPlace;

// clang-format off
const Module kModules[] = {
    {u"vos_panel_info", GxTaskUIPanelFx::kUIType, u"vos_panel_info", 1280, 100, 0},
    {u"vos_panel_info_player", GxTaskUIPanelFx::kUIType, u"vos_panel_info_player", kPlayerInfoWidth, kPlayerInfoHeight, 0},
    {u"vos_panel_info_side", GxTaskUIPanelFx::kUIType, u"vos_panel_info_side", kPlayerSideWidth, kPlayerSideHeight, 0},
    {u"vos_panel_info_foot", GxTaskUIPanelFx::kUIType, u"vos_panel_info_foot", kPlayerFootWidth, kBarRows, 0},
    {u"vos_panel_manakey", GxTaskUIPanelFx::kUIType, u"vos_panel_manakey", kManaKeyWidth, kManaKeyHeight, 0},
    {u"vos_panel_navi", GxTaskUIPanelFx::kUIType, u"vos_panel_navi", 196, kNaviHeight, 0},
    {u"vos_panel_text", GxTaskUITextPanelFx::kUIType, u"vos_panel_text", 360, 120, 2},
    {u"vos_panel_help", GxTaskUITextPanelFx::kUIType, u"vos_panel_help", kHelpWidth, kHelpHeight, 2},
    {u"vos_panel_cardinfo", GxTaskUITextPanelFx::kUIType, u"vos_panel_cardinfo", kCardInfoWidth, kCardInfoHeight, 2},
    {u"vos_panel_condition", GxTaskUITextPanelFx::kUIType, u"vos_panel_condition", kConditionWidth, kConditionHeight, 4},
    {u"vos_panel_keyhelp", GxTaskUIPanelFx::kUIType, u"vos_panel_keyhelp", 360, 28, 0},
    {u"vos_panel_turn", GxTaskUIPanelFx::kUIType, u"vos_panel_turn", 320, 44, 0},
    {u"vos_guardian_deck", VosTaskUIGuardianDeckPanelFx::kUIType, u"", 316, 150, 0},
    {u"vos_btn_turnend", GxTaskUIButtonIs::kUIType, u"vos_btn_turnend", 96, 40, 0},
    {u"vos_btn_autoplay", GxTaskUIButtonIs::kUIType, u"vos_btn_autoplay", 96, 40, 0},
    {u"vos_btn_escape", GxTaskUIButtonIs::kUIType, u"vos_btn_escape", 96, 40, 0},
    {u"vos_btn_spskill", GxTaskUIButtonIs::kUIType, u"vos_btn_spskill", 120, 36, 0},
    {u"vos_btn_detail", GxTaskUIButtonIs::kUIType, u"vos_btn_detail", 36, 36, 0},
    {u"vos_btn_condition", GxTaskUIButtonIs::kUIType, u"vos_btn_condition", 180, 36, 0},
    {u"vos_btn_actmenu", VosTaskUIListViewItemIs::kUIType, u"vos_btn_actmenu", kActionMenuWidth, 36, 2},
    {u"vos_hbar_hp_battlefield", GxTaskUIHBarIs::kUIType, u"vos_hbar_hp_field", kFieldBarWidth, 8, 0},
    {u"vos_hbar_hp_leader", GxTaskUIHBarIs::kUIType, u"vos_hbar_hp", 160, 14, 0},
    {u"vos_hbar_sp_leader", GxTaskUIHBarIs::kUIType, u"vos_hbar_sp", 160, 14, 0},
};
// clang-format on

// The $UI folder holds four widgets besides the action menu, which the scene's
// slides place in child order: the player's guardian deck, the turn panel, the
// enemy's guardian deck and the navigation panel. The scene builds the widgets
// inside the info panels and the navigation panel only, so every button stands
// in one of them. A guardian deck's cards (two rows, 16 and 71 down, 124 high)
// reach 195 below the panel's top: the player's ends above its info panel; the
// enemy's starts below the enemy's face (160 high at the top right) and ends
// above the turn panel. On the enemy's info panel, which has no special-skill
// button, the special skill's "?" stands right of its gauges and their
// figures, before the enemy's face: the line the scene writes when an enemy
// card is used starts at (460, 60) and runs right for as long as its text. The three help tips stand on the
// left, above the player's guardian deck: the scene's message, the title line of the card under the mouse,
// and the mouse buttons' help, one line high so that it ends above the guardian deck's cards. The three
// information windows are made shown: the scene keeps them paused until their buttons open them, and a window
// made hidden would stay hidden when opened.
// clang-format off
const Place kPlaces[] = {
    {u"$UIINFO:SeqVosBattle", u"vos_panel_info_player", u"vos_tip_playerinfo", 0, 0, kPlayerInfoTop, 10000, 1},
    {u"$UIINFO:SeqVosBattle", u"vos_panel_info", u"vos_tip_enemyinfo", 0, 0, 0, 10000, 1},
    {u"$UIINFO:SeqVosBattle", u"vos_panel_text", u"vos_tip_spskillinfo_player", 0, 460, 480, 12000, 1},
    {u"$UIINFO:SeqVosBattle", u"vos_panel_text", u"vos_tip_spskillinfo_enemy", 0, 460, 110, 12000, 1},
    {u"$UIINFO:SeqVosBattle", u"vos_panel_condition", u"vos_tip_battlecond", 0, kConditionLeft, 180, 12000, 1},
    {u"vos_tip_playerinfo", u"vos_btn_spskill", u"vos_btn_spskill_exec", 0, 180, 56, 10010, 1},
    {u"vos_tip_playerinfo", u"vos_btn_detail", u"vos_btn_spskill_detail_player", 0, 306, 56, 10010, 1},
    {u"vos_tip_playerinfo", u"vos_panel_info_side", u"vos_tip_playerinfo_side", 0, kPlayerSideLeft, 720 - kPlayerInfoTop - kPlayerSideHeight, 10005, 1},
    {u"vos_tip_playerinfo", u"vos_panel_info_foot", u"vos_tip_playerinfo_foot", 0, kPlayerInfoWidth, 720 - kPlayerInfoTop - kBarRows, 10005, 1},
    {u"vos_tip_playerinfo", u"vos_panel_manakey", u"vos_tip_manakey", 0, kManaKeyLeft, kManaKeyTop, 10005, 1},
    {u"vos_tip_playerinfo", u"vos_hbar_hp_leader", u"vos_hbar_hp_player", 0, kPlayerSideLeft + 6, kPlayerBarsTop, 10010, 1},
    {u"vos_tip_playerinfo", u"vos_hbar_sp_leader", u"vos_hbar_sp_player", 0, kPlayerSideLeft + 6, kPlayerBarsTop + 24, 10010, 1},
    {u"vos_tip_enemyinfo", u"vos_btn_detail", u"vos_btn_spskill_detail_enemy", 0, 940, 56, 10010, 1},
    {u"vos_tip_enemyinfo", u"vos_hbar_hp_leader", u"vos_hbar_hp_enemy", 0, 720, kEnemyBarsTop, 10010, 1},
    {u"vos_tip_enemyinfo", u"vos_hbar_sp_leader", u"vos_hbar_sp_enemy", 0, 720, kEnemyBarsTop + 16, 10010, 1},
    {u"$UI:SeqVosBattle", u"vos_guardian_deck", u"vos_tip_guardiandeck_player", 0, 6, 412, 10000, 1},
    {u"$UI:SeqVosBattle", u"vos_panel_turn", u"vos_tip_turn", 0, 960, 352, 10000, 1},
    {u"$UI:SeqVosBattle", u"vos_guardian_deck", u"vos_tip_guardiandeck_enemy", 0, 958, 150, 10000, 1},
    {u"$UI:SeqVosBattle", u"vos_panel_navi", u"vos_tip_navi_window", 0, 1084, 424, 10000, 1},
    {u"$UI:SeqVosBattle", u"vos_btn_actmenu", u"vos_btn_actmenu", 0, 0, 0, 13000, 1},
    {u"$UI:SeqVosBattle", u"vos_btn_actmenu", u"vos_btn_actmenu", 1, 0, 0, 13000, 1},
    {u"$UI:SeqVosBattle", u"vos_btn_actmenu", u"vos_btn_actmenu", 2, 0, 0, 13000, 1},
    {u"$UI:SeqVosBattle", u"vos_btn_actmenu", u"vos_btn_actmenu", 3, 0, 0, 13000, 1},
    {u"$UI:SeqVosBattle", u"vos_btn_actmenu", u"vos_btn_actmenu", 4, 0, 0, 13000, 1},
    {u"vos_tip_navi_window", u"vos_btn_turnend", u"vos_btn_turnend", 0, 50, 8, 10010, 1},
    {u"vos_tip_navi_window", u"vos_btn_autoplay", u"vos_btn_autoplay", 0, 50, 54, 10010, 1},
    {u"vos_tip_navi_window", u"vos_btn_escape", u"vos_btn_escape", 0, 50, 100, 10010, 1},
    {u"vos_tip_navi_window", u"vos_btn_condition", u"vos_btn_battleend_condition", 0, 8, 148, 10010, 1},
    {u"$UIHELP:SeqVosBattle", u"vos_panel_help", u"vos_tip_helpwindow_battle", 0, 22, 120, 14000, 1},
    {u"$UIHELP:SeqVosBattle", u"vos_panel_cardinfo", u"vos_tip_cardinfo_battle", 0, 7, 380 - 4 - kCardInfoHeight, 14000, 1},
    {u"$UIHELP:SeqVosBattle", u"vos_panel_keyhelp", u"vos_tip_keyhelp_battle", 0, 21, 380, 14000, 1},
};
// clang-format on

void MakeUITables(DBUIModule& modules, DBUILayout& layouts) {
    GxDemoAddUIModules(modules, kFirstModuleID, kModules, kUISet, kPanelFolder);
    GxDemoAddUILayouts(layouts, kFirstLayoutID, kPlaces);
}

// The system overlay's tutorial window, which the tutorial battles open: the
// page text on a plate with the previous, next and close buttons (only one
// of next and close shows at a time, so they share a place). The overlay
// builds it at start, before any battle: its buttons take their cells from
// the card game's common set, which is loaded at start.
constexpr char kCommonSet[] = "ui_voscommon";
// clang-format off
const Module kTutorialModules[] = {
    {u"vos_tutorial_window", GxTaskUITextPanelFx::kUIType, u"vos_panel_text", 360, 120, 2},
    {u"vos_btn_tutorial_prev", GxTaskUIButtonIs::kUIType, u"btn_mini_prev", 64, 24, 0},
    {u"vos_btn_tutorial_next", GxTaskUIButtonIs::kUIType, u"btn_mini_next", 64, 24, 0},
    {u"vos_btn_tutorial_close", GxTaskUIButtonIs::kUIType, u"btn_mini_close", 64, 24, 0},
};
const Place kTutorialPlaces[] = {
    {u"$TUTOROOT:SeqSystem", u"vos_tutorial_window", u"$MINIWIN:SeqSystem", -1, 400, 100, 13000, 1},
    {u"$MINIWIN:SeqSystem", u"vos_btn_tutorial_prev", u"btn_mini_prev", 0, 8, 90, 13010, 1},
    {u"$MINIWIN:SeqSystem", u"vos_btn_tutorial_next", u"btn_mini_next", 0, 288, 90, 13010, 1},
    {u"$MINIWIN:SeqSystem", u"vos_btn_tutorial_close", u"btn_mini_close", 0, 288, 90, 13010, 1},
};
// clang-format on
constexpr int32_t kFirstTutorialModuleID = kFirstModuleID + static_cast<int32_t>(std::size(kModules));
constexpr int32_t kFirstTutorialLayoutID = kFirstLayoutID + static_cast<int32_t>(std::size(kPlaces));

void MakeTutorialTables(DBUIModule& modules, DBUILayout& layouts) {
    GxDemoAddUIModules(modules, kFirstTutorialModuleID, kTutorialModules, kCommonSet, kPanelFolder);
    GxDemoAddUILayouts(layouts, kFirstTutorialLayoutID, kTutorialPlaces);
}

GxDemoImageSet CommonSet() {
    GxDemoImageSet set;
    GxDemoButton(set, "btn_mini_prev", 64, 24, "Back");
    GxDemoButton(set, "btn_mini_next", 64, 24, "Next");
    GxDemoButton(set, "btn_mini_close", 64, 24, "Close");
    return set;
}

GxDemoImageSet BattleSet() {
    GxDemoImageSet set;
    GxDemoButton(set, "vos_btn_turnend", 96, 40, "End");
    GxDemoButton(set, "vos_btn_autoplay", 96, 40, "Auto");
    GxDemoButton(set, "vos_btn_escape", 96, 40, "Escape");
    GxDemoButton(set, "vos_btn_spskill", 120, 36, "Special");
    // The special skill's "?" is disabled while it has nothing to show (a
    // leader without a special skill, or the duel not at the player's card
    // selection): a greyed "?" reads as one to press, so it is not drawn then.
    GxDemoButton(set, "vos_btn_detail", 36, 36, "?");
    set.Add("vos_btn_detail_na.png", GxDemoPicture(36, 36, 0));
    GxDemoButton(set, "vos_btn_condition", 180, 36, "Conditions");
    GxDemoButton(set, "vos_btn_actmenu", kActionMenuWidth, 36, "");
    // A gauge bar draws its fill from "_mid" (which also gives its size) over "_back".
    AddHBar(set, "vos_hbar_hp", 160, 14, 0xFF40C040);
    AddHBar(set, "vos_hbar_hp_field", kFieldBarWidth, 8, 0xFF40C040);
    AddHBar(set, "vos_hbar_sp", 160, 14, 0xFF4080E0);
    return set;
}

template <class Table>
void WriteTable(GxDemoScreenAssets& out, const std::string& folder, const std::string& name,
                const std::string& comment, Table& table) {
    std::string text;
    // The rows are ours: a refused cell is a fault of this file, and an
    // empty file fails the byte-for-byte test.
    if (!GxDBFormatTable(table, comment, &text)) text.clear();
    out.m_Files.push_back({folder, name, std::move(text)});
}

}  // namespace

// The name stands at the top, between the level the face prints at the left
// and the elements and shields at the right: the foot of a face holds the
// skill rows, the hit points and the mana, which the game prints over it.
GxDemoPicture GxDemoCardFace(const char* label, uint32_t colour) {
    GxDemoPicture p(kCardWidth, kCardHeight, 0xFF202020);
    p.VerticalGradient(4, kCardHeight - 8, colour, 0xFF101010);
    p.Frame(0, 0, kCardWidth, kCardHeight, 4, 0xFFE0C870);
    p.Frame(20, 60, kCardWidth - 40, 180, 2, 0xFFE0C870);
    // Opaque, as all of the face: a card enlarged over the board hides it.
    p.Ellipse(kCardWidth / 2, 150, 60, 60, 0xFFC0C8D8);
    p.Text((kCardWidth - GxDemoPicture::TextWidth(24, label)) / 2, 22, 24, label, 0xFFFFFF);
    return OnCardTexture(p);
}

// The name in the middle: the mini card prints the level, the elements and
// the shields over the top and the hit-point bar (a leader's mana) over the foot.
GxDemoPicture GxDemoSmallCard(const char* label, uint32_t colour) {
    constexpr int32_t kWidth = 88;
    constexpr int32_t kHeight = 124;
    GxDemoPicture p(kWidth, kHeight, 0xFF202020);
    p.VerticalGradient(2, kHeight - 4, colour, 0xFF101010);
    p.Frame(0, 0, kWidth, kHeight, 2, 0xFFE0C870);
    p.Text((kWidth - GxDemoPicture::TextWidth(12, label)) / 2, 62, 12, label, 0xFFFFFF);
    return p;
}

namespace {

// The small face's back ("scard_back"): the large back's pattern at the small
// card's size. Card grids show it in the place of a card not collected, and
// the guardian-deck panels over a guardian standing on the field.
GxDemoPicture SmallCardBack() {
    constexpr int32_t kWidth = 88;
    constexpr int32_t kHeight = 124;
    GxDemoPicture p(kWidth, kHeight, 0xFF1C2B4A);
    p.Frame(0, 0, kWidth, kHeight, 2, 0xFFE0C870);
    p.Frame(8, 8, kWidth - 16, kHeight - 16, 1, 0xFFE0C870);
    p.Ellipse(kWidth / 2, kHeight / 2, 24, 34, 0xFF2E4A7A);
    p.Ellipse(kWidth / 2, kHeight / 2, 14, 20, 0xFFE0C870);
    return p;
}

}  // namespace

void GxDemoAddSmallCards(GxDemoImageSet& set) {
    for (const CardLook& look : kCardLooks)
        set.Add(std::string(look.image) + ".png", GxDemoSmallCard(look.label, look.colour));
    set.Add("scard_back.png", SmallCardBack());
}

GxDemoPicture GxDemoDuelNamePlate(const std::string& name, bool enemy) {
    return Label(160, 28, name, enemy ? 0xE0502020 : 0xE0203050);
}

GxDemoImageSet GxDemoDuelIcons(const GxDemoPicture& playerFace, const std::string& playerName) {
    GxDemoImageSet set;
    set.Add("icon_cardlv.png", Label(40, 20, "Lv", 0xE0303030));
    set.Add("icon_shield.png", Icon(28, 32, 0xFF8090A0, 0xFFE0E0E0));
    set.Add("icon_shield_s.png", Icon(16, 18, 0xFF8090A0, 0xFFE0E0E0));
    const struct {
        const char* name;
        uint32_t fill;
    } mana[] = {{"icon_mana_using", kManaUsing},
                {"icon_mana_usable", kManaUsable},
                {"icon_mana_damage", kManaDamage},
                {"icon_mana_disable", kManaDisable}};
    for (const auto& m : mana) set.Add(std::string(m.name) + ".png", Icon(20, 20, m.fill, 0xFFFFFFFF));
    const struct {
        const char* name;
        uint32_t fill;
    } elements[] = {{"mana_mono", 0xFFC0C0C0},  {"mana_fire", 0xFFE05030},  {"mana_water", 0xFF3070E0},
                    {"mana_plant", 0xFF40B040}, {"mana_light", 0xFFF0E070}, {"mana_dark", 0xFF603080}};
    for (const auto& e : elements) {
        set.Add(std::string(e.name) + ".png", Icon(24, 24, e.fill, 0xFFFFFFFF));
        set.Add(std::string(e.name) + "_s.png", Icon(14, 14, e.fill, 0xFFFFFFFF));
    }
    for (const char* skill : {"Strike", "Finale", "Bolt", "Snare"})
        set.Add(std::string("desc_skl_") + skill + ".png", Label(160, 24, skill, 0xE0402020));
    const struct {
        const char* name;
        int32_t width, height;
    } bars[] = {{"vos_hbar_hp_small", kGxDemoSmallCardHPBarWidth, 6},
                {"vos_hbar_hp_middle", 100, 8},
                {"vos_hbar_hp_large", 200, 12}};
    for (const auto& b : bars) AddHBar(set, b.name, b.width, b.height, 0xFF40C040);
    set.Add("vos_click.png", Label(120, 32, "Click", 0xE0404060));
    set.Add("vos_targetarrow.png", Icon(48, 48, 0xFFE04040, 0xFFFFFFFF));
    set.Add("vos_targetarrow_s.png", Icon(24, 24, 0xFFE04040, 0xFFFFFFFF));
    set.Add("vos_icon_chara_complete.png", Icon(24, 24, 0xFF40E040, 0xFFFFFFFF));
    set.Add("vos_battleface_pc.png", playerFace);
    set.Add("vos_battleface_rival.png", Icon(160, 160, 0xFF804040, 0xFFE0C870));
    set.Add("vos_battleface_veteran.png", Icon(160, 160, 0xFF405080, 0xFFE0C870));
    set.Add("vos_battlename_pc.png", GxDemoDuelNamePlate(playerName, false));
    set.Add("vos_battlename_enemy.png", GxDemoDuelNamePlate("Opponent", true));
    return set;
}

GxDemoScreenAssets GxDemoMakeDuelAssets(const std::string& tablesFolder,
                                        const std::function<void(VosGameTables&)>& addRows) {
    GxDemoScreenAssets out;
    auto tables = std::make_unique<VosGameTables>();
    MakeTables(*tables);
    if (addRows) addRows(*tables);
    const std::string fixture =
        "demo duels: \"Rival\" plays the two-card duel, \"Veteran\" the full-deck duel";
    WriteTable(out, tablesFolder, "db_vos_card.txt", fixture, tables->m_Card);
    WriteTable(out, tablesFolder, "db_vos_skill.txt", fixture, tables->m_Skill);
    WriteTable(out, tablesFolder, "db_vos_deck.txt",
               fixture + "\n\"NoLeader\" is refused by the developer start", tables->m_Deck);
    WriteTable(out, tablesFolder, "db_vos_enemy.txt", fixture, tables->m_Enemy);
    WriteTable(out, tablesFolder, "db_vos_duelai.txt", "demo duels: the player's and the enemies' duel AI",
               tables->m_DuelAI);
    WriteTable(out, tablesFolder, "db_vos_voice.txt", "demo duels: no battle voices", tables->m_Voice);
    WriteTable(out, tablesFolder, "db_effect.txt", "demo duels: the named effects of the battle",
               tables->m_Effect);
    auto modules = std::make_unique<DBUIModule>();
    auto layouts = std::make_unique<DBUILayout>();
    MakeUITables(*modules, *layouts);
    WriteTable(out, tablesFolder, "db_uimodule_vos_battle.txt", "demo duels: the battle's widgets", *modules);
    auto commonModules = std::make_unique<DBUIModule>();
    MakeTutorialTables(*commonModules, *layouts);
    WriteTable(out, tablesFolder, "db_uimodule_vos_common.txt",
               "demo duels: the tutorial window and its buttons", *commonModules);
    WriteTable(out, tablesFolder, "db_uilayout_vos_battle.txt",
               "demo duels: where the battle's widgets are, and the tutorial window", *layouts);
    // The card game reads every one of its tables at start and reports a
    // missing file: those the duels do not fill are there with no rows.
    const std::string none = "no rows: the demo's duels do not use this table";
    WriteTable(out, tablesFolder, "db_vos_heroineevent.txt", none, tables->m_HeroineEvent);
    WriteTable(out, tablesFolder, "db_vos_dungeon.txt", none, tables->m_Dungeon);
    WriteTable(out, tablesFolder, "db_vos_stagetexture.txt", none, tables->m_StageTexture);
    WriteTable(out, tablesFolder, "db_vos_stagencproj.txt", none, tables->m_StageNcProj);
    WriteTable(out, tablesFolder, "db_vos_stagemodel.txt", none, tables->m_StageModel);
    WriteTable(out, tablesFolder, "db_vos_stagewall.txt", none, tables->m_StageWall);
    auto noModules = std::make_unique<DBUIModule>();
    auto noLayouts = std::make_unique<DBUILayout>();
    for (const char* part : {"deck", "dungeon", "main", "infomation"})
        WriteTable(out, tablesFolder, std::string("db_uimodule_vos_") + part + ".txt", none, *noModules);
    for (const char* part : {"deck", "dungeon", "main", "infomation"})
        WriteTable(out, tablesFolder, std::string("db_uilayout_vos_") + part + ".txt", none, *noLayouts);

    out.m_ImageSets.emplace_back(kUISet, BattleSet());
    // The card game's common set, loaded at start: the tutorial window's buttons.
    out.m_ImageSets.emplace_back(kCommonSet, CommonSet());
    out.m_Pictures.push_back({kPanelFolder, "bg_battle.png", BattleBackground()});
    out.m_Pictures.push_back({kPanelFolder, "vos_panel_info.png", GxDemoPlate(1280, 100, 0xC0101828, 2)});
    out.m_Pictures.push_back({kPanelFolder, "vos_panel_info_player.png",
                              GxDemoPlate(kPlayerInfoWidth, kPlayerInfoHeight, 0xC0101828, 2)});
    out.m_Pictures.push_back({kPanelFolder, "vos_panel_info_side.png",
                              GxDemoPlate(kPlayerSideWidth, kPlayerSideHeight, 0xC0101828, 2)});
    out.m_Pictures.push_back(
        {kPanelFolder, "vos_panel_info_foot.png", GxDemoPlate(kPlayerFootWidth, kBarRows, 0xC0101828, 2)});
    out.m_Pictures.push_back({kPanelFolder, "vos_panel_manakey.png", ManaKey(kManaKeyWidth, kManaKeyHeight)});
    out.m_Pictures.push_back(
        {kPanelFolder, "vos_panel_navi.png", GxDemoPlate(196, kNaviHeight, 0xD0182440, 2)});
    out.m_Pictures.push_back({kPanelFolder, "vos_panel_text.png", GxDemoPlate(360, 120, 0xE0101828, 2)});
    out.m_Pictures.push_back(
        {kPanelFolder, "vos_panel_help.png", GxDemoPlate(kHelpWidth, kHelpHeight, 0xE0101828, 2)});
    out.m_Pictures.push_back({kPanelFolder, "vos_panel_cardinfo.png",
                              GxDemoPlate(kCardInfoWidth, kCardInfoHeight, 0xE0101828, 2)});
    out.m_Pictures.push_back({kPanelFolder, "vos_panel_condition.png",
                              GxDemoPlate(kConditionWidth, kConditionHeight, 0xE0101828, 2)});
    out.m_Pictures.push_back({kPanelFolder, "vos_panel_keyhelp.png",
                              Label(360, 28, "Left click: choose    Right click: back", 0xE0101828)});
    out.m_Pictures.push_back({kPanelFolder, "vos_panel_turn.png", Label(320, 44, "TURN", 0xD0182440)});
    out.m_Pictures.push_back({"cg/card", "card_back.png", CardBack()});
    out.m_Pictures.push_back({"cg/card", "card_high.png", CardHighlight()});
    for (const CardLook& look : kCardLooks)
        out.m_Pictures.push_back({"cg/card", std::string(look.image) + ".png", CardPicture(look)});
    out.m_Pictures.push_back({"models/textures", "t_trash00.png", TrashMark()});
    // Short sounds: drawing, choosing and discarding a card, the target lock,
    // the versus panel opening and closing, the level-up.
    const struct {
        const char* name;
        std::vector<uint32_t> notes;
    } sounds[] = {
        {"15_カードを引く_01.wav", {660}},
        {"16_カードを選ぶ_01.wav", {880}},
        {"17_カードを捨てる_01.wav", {330}},
        {"21_ターゲットロック_01.wav", {990, 1320}},
        {"24_VS背景パネルOPEN_01.wav", {440, 660}},
        {"26_VS背景パネルが消える_02(低音のヴンッ追加).wav", {220}},
        {"levelup.wav", {523, 659, 784}},
    };
    for (const auto& sound : sounds) out.m_Tones.push_back({"sounds/battle", sound.name, sound.notes});
    return out;
}

void GxDemoAddUIModules(DBUIModule& modules, int32_t id, std::span<const GxDemoUIModule> rows,
                        const std::string& imageSet, const std::string& panelFolder) {
    for (const Module& m : rows) {
        DBUIModuleRecord& row = *modules.GetRecord(id);
        row.ID = id++;
        row.UIType = m.type;
        row.Name = m.name;
        // Free-texture panels and list views name a folder and a picture
        // file in it, the others a cell of the image set.
        const bool freeTexture =
            m.type == GxTaskUIPanelFx::kUIType || m.type == GxTaskUITextPanelFx::kUIType ||
            m.type == VosTaskUIListViewFx::kUIType || m.type == VosTaskUICardListViewFx::kUIType ||
            m.type == VosTaskUICollectionCardListViewFx::kUIType ||
            m.type == VosTaskUIShopBuyCardListViewFx::kUIType ||
            m.type == VosTaskUIShopSellCardListViewFx::kUIType ||
            m.type == VosTaskUIDuelFieldPanelFx::kUIType;
        if (m.image[0] != 0) {
            row.ImageSetName = freeTexture ? GxUtf8ToWide(panelFolder) + u"/" : GxUtf8ToWide(imageSet);
            row.ImageName = m.image;
        }
        row.Width = m.width;
        row.Height = m.height;
        // A plate's client area is inside its 8-pixel rim; a gauge bar fills
        // its client area, which is the whole bar.
        const int32_t inset = m.type == GxTaskUIHBarIs::kUIType ? 0 : 8;
        row.ClientLeft = inset;
        row.ClientTop = inset;
        row.ClientWidth = m.width - 2 * inset;
        row.ClientHeight = m.height - 2 * inset;
        row.FontIndex = m.fontIndex;
        row.AnimeSpeed = 2;
    }
}

void GxDemoAddUILayouts(DBUILayout& layouts, int32_t id, std::span<const GxDemoUIPlace> rows) {
    for (const Place& p : rows) {
        DBUILayoutRecord& row = *layouts.GetRecord(id);
        row.ID = id++;
        row.ParentName = p.parent;
        row.ModuleName = p.module;
        row.TaskName = p.name;
        row.TaskIndex = p.index;
        row.Create = 1;
        row.Visible = p.visible;
        row.Enabled = 1;
        row.Left = p.left;
        row.Top = p.top;
        row.OrderZ = p.orderZ;
        row.AutoHelpTime = -1;
    }
}

bool GxDemoWriteDuelModels(const std::string& gameFolder) {
    const std::string folder = gameFolder + "/models";
    GxSysCreateDirectories(GxUtf8ToWide(folder + "/textures"));
    GxSysCreateDirectories(GxUtf8ToWide(folder + "/shaders"));
    // The board under the field's cards, and a tray under each side's hand.
    return GxDemoWriteFlatModel(folder + "/battle_board00", u"battle_board00", -200.0f, -300.0f, 200.0f,
                                300.0f, u"t_board00.png") &&
           GxDemoWriteFlatModel(folder + "/handcard00", u"handcard00", -150.0f, -30.0f, 150.0f, 30.0f,
                                u"t_board00.png") &&
           GxDemoWriteFlatModel(folder + "/handcard01", u"handcard01", -150.0f, -30.0f, 150.0f, 30.0f,
                                u"t_board00.png") &&
           BoardTexture().WritePng(folder + "/textures/t_board00.png") &&
           GxDemoWriteBytes(
               folder + "/shaders/gx_default.fx",
               "// The lit, textured effect of models without a shader of their own: the engine\n"
               "// provides the effect itself; this file names it for the game.\n");
}
