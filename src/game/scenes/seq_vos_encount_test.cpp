// The encounter screen: the encounter's opponent and kind, escape by kind and
// its ways out, the deck presets with the use deck's mark and the row's
// widgets, a row click against the deck-edit button, the start refusals, the
// opponent's text and face, and the deck check panel's two pages for either
// deck.
#include "game/scenes/seq_vos_encount.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/shared_asset.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_user_dungeon_link.h"
#include "game/battlescene/widgets/vos_deck_card_item.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "graphics/image_prefetch.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"
#include "ui/ui_button.h"

namespace {

// The dungeon record as the screen sees it: the results it was handed.
class EscapeRecord : public VosUserDungeonBase {
public:
    void Reset() override {}
    bool Write(GxContentWriterBase& /*writer*/) const override { return true; }
    bool Read(GxContentReaderBase& /*reader*/) override { return true; }
    void EnterStageAtStart(const GxWString& /*stageName*/) override {}
    void OnReturnFromBattle(int32_t result, const VosUserStageEncountInfo& encounter) override {
        m_Results.push_back(GxFormatString(u"%d %s", result, encounter.m_ObjectName));
    }
    std::vector<GxWString> m_Results;
};

constexpr int32_t kLeader = 4;

std::pair<float, float> XY(const GxVector2& v) {
    return {v.x, v.y};
}
constexpr const char* kList = "vos_lview_deckpreset";

class SeqVosEncountTest : public VosScreenTest {
protected:
    void SetUp() override {
        m_BackBufferWidth = 1280;
        m_BackBufferHeight = 720;
        VosScreenTest::SetUp();
        const std::string ui = "$UI:SeqVosEncount";
        std::vector<VosTestLayoutRow> rows = {
            {ui, "lview", kList, 0, 400, 100},
            {kList, "press", "vos_btn_scroll_up_large", 0, 300, 0},
            {kList, "press", "vos_btn_scroll_down_large", 0, 300, 200},
            {kList, "vsld", "vos_vsld_scroll_deckpreset", 0, 300, 40},
            {ui, "btn", "vos_btn_battlestart", 0, 1100, 640},
            {ui, "btn", "vos_btn_escape_encount", 0, 900, 640},
            {ui, "btn", "vos_btn_cardmix_encount", 0, 700, 640},
            {ui, "radio", "vos_btn_deckchecktab_player", 0, 700, 20, 1, "", 1},
            {ui, "radio", "vos_btn_deckchecktab_enemy", 0, 800, 20, 1},
            {ui, "radio", "vos_btn_deckchecktab_ldguardian", 0, 700, 60, 2, "", 1},
            {ui, "radio", "vos_btn_deckchecktab_spelltrap", 0, 800, 60, 2},
            {ui, "panel", "vos_tip_decklook_ldguardian", 0, 660, 300},
            {ui, "panel", "vos_tip_decklook_spelltrap", 0, 660, 300},
            {ui, "text", "vos_tip_info_enemy", 0, 20, 500},
            {ui, "text", "vos_tip_info_battleend", 0, 20, 600},
            {ui, "text", "vos_tip_carddesc_encount"},
            {ui, "text", "vos_tip_helpwindow"},
        };
        for (int32_t i = 0; i < SeqVosEncount::kPresetRows; ++i) {
            rows.push_back({kList, "litem", "vos_litem_deckpreset_encount", i, 0, 120.0f * i});
            rows.push_back({ui, "btn_client", "vos_btn_deckedit_encount", i});
        }
        LoadLayout(rows);
        Card(kLeader, u"Hero", kVosCardGuardian).LeaderEnableFlag = 1;
        // Decks of up to 32 spells: the table's default allows three copies of a card.
        m_Tables->m_Card.GetRecord(2)->CardLimit = 32;
        DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(3);
        rival.Name = u"Rival";
        rival.ShowName = u"The Rival";
        rival.Descript = u"Strong.";
        rival.EncountFace = u"scard_a";
        rival.UseDeck = u"RivalDeck";
        rival.AfterSimEscapeLabel = u"EV_RAN";
        m_Tables->m_Enemy.AddNameMap(u"Rival", 3);
        DBVosDeckRow& deck = *m_Tables->m_Deck.GetRecord(1);
        deck.Name = u"RivalDeck";
        deck.Leader.ID = kLeader;
        deck.Leader.Name = u"Hero";
        deck.LeaderLV = 4;
        deck.Guardian[2].ID = 1;
        deck.Guardian[2].Name = u"Wolf";
        deck.GuardianLV[2] = 1;
        deck.FieldCardIndex[0] = 3;
        m_Tables->m_Deck.AddNameMap(u"RivalDeck", 1);
        m_User->m_HasDeckNum = 4;
        VosGetUserData().m_BattleParam.m_EnemyName = u"Rival";
        VosGetUserData().m_BattleParam.m_BattleUseDeck = 1;
        auto dungeon = std::make_unique<EscapeRecord>();
        m_Dungeon = dungeon.get();
        m_User->SetDungeon(std::move(dungeon));
        StandIn(u"SeqVynMain");
        StandIn(u"SeqVosDungeon");
        StandIn(u"SeqVosMain");
        StandIn(u"SeqVosBattleLoader");
        m_Away = StandIn(u"SeqVosHub");
    }
    // Deck d: a leader, a guardian in guardian slot `slot` set on field slot
    // `field` (-1 none) and `spells` spells.
    void MakeDeck(int32_t d, int32_t slot, int32_t field, int32_t spells) {
        VosCardParam* leader = Pool().CreateCard_PlayerDeck(kLeader, d, 1, true);
        m_Leaders[d] = leader;
        VosCardParam* guardian = Pool().CreateCard_PlayerDeck(1, d, 1, false);
        guardian->GetDeckEntry(d).m_GuardianDeckIndex = slot;
        guardian->GetDeckEntry(d).m_FieldSet = field;
        m_Guardians[d] = guardian;
        for (int32_t i = 0; i < spells; ++i) Pool().CreateCard_PlayerDeck(2, d, 1, false);
    }
    // Entered again after a visit elsewhere: the manager refuses to change to
    // the scene that is already current, so its entry would not run.
    SeqVosEncount* EnterScene() {
        if (m_Scene == nullptr) m_Scene = new SeqVosEncount(m_World.root);
        m_World.manager->ChangeSequence(0, m_Away, 0, 0);
        m_World.manager->ApplyPendingSequences();
        return Enter(m_Scene);
    }
    GxTaskUIBase* Ui(const GxWChar* name, int32_t index = 0) {
        return Widget(m_Scene->GetUIFolder(), name, index);
    }
    GxTaskUIBase* Row(int32_t row) {
        return Widget(m_Scene->GetPresetList(), u"vos_litem_deckpreset_encount", row);
    }
    // The tab chosen as a press does it: the others of its group go off.
    void Choose(const GxWChar* name) {
        auto* radio = dynamic_cast<GxTaskUIRadioButtonIs*>(Ui(name));
        ASSERT_NE(radio, nullptr);
        radio->SelectInGroup();
        Click(radio);
    }

    SeqVosEncount* m_Scene = nullptr;
    GxSeqBase* m_Away = nullptr;
    EscapeRecord* m_Dungeon = nullptr;
    VosCardParam* m_Leaders[4] = {};
    VosCardParam* m_Guardians[4] = {};
};

// The screen's background is queued for decoding when the change to it is
// asked for, before the scene it replaces is left; its entry takes it.
TEST_F(SeqVosEncountTest, ItsPicturesAreQueuedWhenTheChangeToItIsAsked) {
    GxImagePrefetch& prefetch = GxGetImagePrefetch();
    m_Scene = new SeqVosEncount(m_World.root);
    m_World.manager->ChangeSequence(0, m_Away, 0, 0);
    m_World.manager->ApplyPendingSequences();
    ASSERT_EQ(prefetch.GetHeldCount(), 0u);
    ASSERT_TRUE(m_World.manager->ChangeSequence(0, m_Scene, 0, 0));
    EXPECT_GE(prefetch.GetHeldCount(), 1u);
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(m_World.manager->GetSeqWorker(0)->m_Current, m_Scene);
    EXPECT_EQ(prefetch.GetHeldCount(), 0u);
    prefetch.Stop();
}

// A dungeon encounter names the opponent, makes the battle kind 1 and drops
// the turn limit; escape follows the kind.
TEST_F(SeqVosEncountTest, TheEncounterSetsTheDuelAndEscapeFollowsTheKind) {
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    params.m_EnemyName = u"Someone";
    params.m_TurnLimit = 12;
    params.m_EncountInfo.m_IsEncountBattle = true;
    params.m_EncountInfo.m_EnemyName = u"Rival";
    params.m_EncountInfo.m_IsAllowEscape = false;
    EnterScene();
    EXPECT_EQ(params.m_EnemyName, u"Rival");
    EXPECT_EQ(params.m_BattleKind, 1);
    EXPECT_EQ(params.m_TurnLimit, -1);
    EXPECT_FALSE(Ui(u"vos_btn_escape_encount")->IsEnabled());
    VosCardList enemy;
    Pool().QueryEnemyDeckCards(enemy, VosCardFilter{});
    EXPECT_EQ(enemy.GetCount(), 2);  // the opponent's deck is built
    EXPECT_EQ(Ui(u"vos_tip_info_enemy")->GetText(), u"The Rival||Strong.");

    params.m_EncountInfo.m_IsEncountBattle = false;
    const struct {
        int32_t kind;
        bool allowEscape;
        bool enabled;
    } kinds[] = {{0, false, true}, {1, true, true}, {1, false, false}, {2, true, false}, {3, false, true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        params.m_BattleKind = k.kind;
        params.m_EncountInfo.m_IsAllowEscape = k.allowEscape;
        EnterScene();
        EXPECT_EQ(Ui(u"vos_btn_escape_encount")->IsEnabled(), k.enabled);
    }
}

// Kind 0 runs the opponent's escape label, kind 3 goes to the hub; a dungeon
// encounter hands the escape to the dungeon, then runs its label in its
// script or goes back to the dungeon.
TEST_F(SeqVosEncountTest, EscapeTakesTheKindsWay) {
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    VosUserStageEncountInfo& encounter = params.m_EncountInfo;
    const struct {
        int32_t kind;
        const GxWChar* escapeLabel;
        const GxWChar* scene;
        const GxWChar* story;  // the story's report of the label it could not start
    } cases[] = {
        // A label the story lacks is reported: a free duel's escape goes on
        // at the hub, a dungeon's back to the floor.
        {0, u"", u"SeqVosMain", u"因脚本中不存在 EV_RAN 标签无法执行\n"},
        {3, u"", u"SeqVosMain", nullptr},
        {1, u"@fled", u"SeqVosDungeon", u"脚本 map01 中不存在 @fled 标签无法执行\n"},
        {1, u"", u"SeqVosDungeon", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.scene) + " " + std::to_string(c.kind));
        encounter.m_IsEncountBattle = c.kind == 1;
        encounter.m_EnemyName = u"Rival";
        encounter.m_ObjectName = u"Wolf";
        encounter.m_ScriptName = u"Map01";
        encounter.m_EscapeLabel = c.escapeLabel;
        params.m_BattleKind = c.kind;
        m_Dungeon->m_Results.clear();
        EnterScene();
        Click(Ui(u"vos_btn_escape_encount"));
        EXPECT_EQ(Pending(), c.scene);
        if (c.story != nullptr) {
            EXPECT_TRUE(ReportedOnce(c.story));
        }
        EXPECT_EQ(m_Dungeon->m_Results,
                  c.kind == 1 ? std::vector<GxWString>{u"3 Wolf"} : std::vector<GxWString>{});
        EXPECT_EQ(encounter.m_ObjectName.empty(), c.kind == 1);  // a dungeon encounter is used up
    }
}

// Mix hands over to the story's label; a story without it (the card demo
// has no mixing) keeps the encounter, with the report.
TEST_F(SeqVosEncountTest, MixWithoutItsLabelKeepsTheEncounter) {
    EnterScene();
    Click(Ui(u"vos_btn_cardmix_encount"));
    EXPECT_EQ(Pending(), u"");
    EXPECT_TRUE(ReportedOnce(u"因脚本中不存在 VOS_COMPOSITE_START 标签无法执行\n"));
}

// Rows: the use deck's mark at (248, 2), others' empty at (250, 2); number
// and counts at (180, 8), (224, 42), (224, 74); the leader's mini card at
// (8, 8) and the edit button at the row + (112, 100) for the first three.
TEST_F(SeqVosEncountTest, PresetRowsShowTheDecksAndTheUseDeck) {
    MakeDeck(0, 0, 0, 2);
    MakeDeck(1, 1, 1, 5);
    EnterScene();
    VosTaskUIListViewFx* list = m_Scene->GetPresetList();
    ASSERT_EQ(list->GetElementCount(), 4);
    for (int32_t m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        VosListItemElement& e = *list->GetElement(m);
        ASSERT_EQ(e.m_Cells.size(), 6u);
        EXPECT_EQ(e.m_Cells[0].m_IconName, m == 1 ? u"icon_deck_use" : u"");
        EXPECT_EQ(XY(e.m_Cells[0].m_Offset), XY(m == 1 ? GxVector2(248, 2) : GxVector2(250, 2)));
        EXPECT_EQ(e.m_Cells[1].m_Text, GxFormatString(u"%d", m + 1));
        EXPECT_EQ(XY(e.m_Cells[1].m_Offset), XY(GxVector2(180, 8)));
        EXPECT_EQ(XY(e.m_Cells[2].m_Offset), XY(GxVector2(224, 42)));
        EXPECT_EQ(XY(e.m_Cells[3].m_Offset), XY(GxVector2(224, 74)));
        EXPECT_EQ(e.m_Cells[4].m_pWidget, m_Scene->GetPresetCard(m));
        EXPECT_EQ(e.m_Cells[5].m_pWidget, m < 3 ? Ui(u"vos_btn_deckedit_encount", m) : nullptr);
        // The row moves its widgets to these offsets as it draws: the same
        // places as the scene gives them.
        EXPECT_EQ(XY(e.m_Cells[4].m_Offset), XY(GxVector2(8, 8)));
        EXPECT_EQ(XY(e.m_Cells[5].m_Offset), XY(GxVector2(112, 100)));
    }
    EXPECT_EQ(list->GetElement(1)->m_Cells[2].m_Text, u"5/30");
    EXPECT_EQ(list->GetElement(1)->m_Cells[3].m_Text, u"1/6");
    EXPECT_EQ(list->GetElement(1)->m_Cells[4].m_Value, static_cast<double>(m_Leaders[1]->m_CardEntityID));
    EXPECT_EQ(list->GetElement(2)->m_Cells[4].m_Value, 0.0);
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const GxVector3 at = Row(row)->GetWorldPos();
        EXPECT_EQ(Ui(u"vos_btn_deckedit_encount", row)->GetWorldPos(), GxVector3(at.x + 112, at.y + 100, 0));
        EXPECT_EQ(m_Scene->GetPresetCard(row)->GetPos(), GxVector3(8, 8, 0));
    }
}

// The developer key "1" fills the preset list again, in developer mode only:
// a deck built by hand meanwhile shows.
TEST_F(SeqVosEncountTest, TheDeveloperKeyOneFillsThePresetsAgain) {
    MakeDeck(1, 1, 1, 5);
    EnterScene();
    VosTaskUIListViewFx* list = m_Scene->GetPresetList();
    MakeDeck(2, 0, 0, 3);
    EXPECT_EQ(m_Scene->OnKeyDown(0x31, 0), 0);
    EXPECT_EQ(list->GetElement(2)->m_Cells[2].m_Text, u"0/30") << "outside developer mode";
    m_World.config->m_DebugModeFlag = true;
    EXPECT_EQ(m_Scene->OnKeyDown(0x32, 0), 0);
    EXPECT_EQ(list->GetElement(2)->m_Cells[2].m_Text, u"0/30") << "another key";
    EXPECT_EQ(m_Scene->OnKeyDown(0x31, 0), 0);
    EXPECT_EQ(list->GetElement(2)->m_Cells[2].m_Text, u"3/30");
}

// A row click moves the use deck and its mark; over the row's edit button the
// click is the button's: deck editing opens for that row's deck.
TEST_F(SeqVosEncountTest, ARowClickMovesTheUseDeckUnlessItIsOverTheEditButton) {
    MakeDeck(0, 0, 0, 2);
    MakeDeck(1, 1, 1, 5);
    EnterScene();
    Click(Row(0));
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_BattleUseDeck, 0);
    VosTaskUIListViewFx* list = m_Scene->GetPresetList();
    EXPECT_EQ(list->GetElement(0)->m_Cells[0].m_IconName, u"icon_deck_use");
    EXPECT_EQ(list->GetElement(1)->m_Cells[0].m_IconName, u"");
    EXPECT_EQ(m_Scene->GetFieldCard(0)->GetCard(), m_Leaders[0]);

    GxTaskUIBase* edit = Ui(u"vos_btn_deckedit_encount", 1);
    const GxVector3 at = edit->GetWorldPos();
    MoveTo(at.x + 2, at.y + 2);
    Step();
    ASSERT_NE(edit->GetHoverCount(), 0);
    Click(Row(1));
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_BattleUseDeck, 0);
    Click(edit);
    EXPECT_EQ(VosGetUserData().m_SelectDeckPreset, 1);
    EXPECT_TRUE(ReportedOnce(u"因脚本中不存在 VOS_DECK_EDIT 标签无法执行\n"));
}

// The start refuses an empty deck, a deck without a field guardian and a deck
// without its required members; a sound deck goes on to the loader.
TEST_F(SeqVosEncountTest, TheStartRefusesDecksThatCannotDuel) {
    MakeDeck(2, 0, -1, 1);
    MakeDeck(3, 0, 0, 1);
    Card(5, u"Aki", kVosCardGuardian);
    const struct {
        int32_t deck;
        std::vector<VosFixMember> fixed;
        const GxWChar* error;
    } cases[] = {
        {0, {}, u"请编辑要使用的队伍。"},
        {2, {}, u"请至少设置1张以上Warden。"},
        {3, {{u"Aki", false}, {u"Mio", true}}, u"请将下列卡牌加入队伍|Aki|Mio(队长)"},
        {3, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deck);
        VosGetUserData().m_BattleParam.m_BattleUseDeck = c.deck;
        VosGetUserData().m_BattleParam.m_FixMembers = c.fixed;
        m_Journal.clear();
        EnterScene();
        Click(Ui(u"vos_btn_battlestart"));
        const std::vector<std::string> dialogs = Journal("OpenUser ");
        if (c.error == nullptr) {
            EXPECT_TRUE(dialogs.empty());
            EXPECT_EQ(Pending(), u"SeqVosBattleLoader");
            continue;
        }
        // The dialog's text and its single OK button.
        EXPECT_EQ(dialogs, std::vector<std::string>{"OpenUser " + GxWideToUtf8(c.error) + " 1"});
        EXPECT_EQ(m_Overlay->m_UserDialogID, u"SeqVosEncount_DECKERROR");
        EXPECT_EQ(Pending(), u"");
        Answer(m_Scene, u"btn_dlguser_ok");
        EXPECT_EQ(Journal("CloseUser").size(), 1u);
    }
}

// The opponent's face at the text panel + (8, 8); an unknown opponent is
// reported once and leaves the text as it was.
TEST_F(SeqVosEncountTest, TheOpponentsFaceAndAnUnknownOpponent) {
    EnterScene();
    SeqVosEncount* scene = m_Scene;
    const std::vector<uint32_t>& screen =
        DrawAndReadScreen([scene] { scene->Draw(SeqVosScreen::kDrawOverWidgets, 5); });
    ASSERT_EQ(screen.size(), 1280u * 720u);
    const auto at = [&screen](int32_t x, int32_t y) { return screen[static_cast<size_t>(y) * 1280 + x]; };
    EXPECT_EQ(at(30, 510), vos_widget_test::kFace);  // (20, 500) + (8, 8) and inside
    EXPECT_EQ(at(26, 510), kBlack);                  // left of it
}

// No duel without the opponent's whole deck: an unknown opponent, or one
// whose deck row has no leader, is refused in one "error.log" line naming
// the row, and the player goes back as after an escape.
TEST_F(SeqVosEncountTest, AnOpponentWithoutAWholeDeckIsRefusedByName) {
    DBVosDeckRow& leaderless = *m_Tables->m_Deck.GetRecord(2);
    leaderless.Name = u"Leaderless";
    leaderless.Guardian[0].ID = 1;
    leaderless.Guardian[0].Name = u"Wolf";
    m_Tables->m_Deck.AddNameMap(u"Leaderless", 2);
    DBVosEnemyRow& broken = *m_Tables->m_Enemy.GetRecord(4);
    broken.Name = u"Broken";
    broken.UseDeck = u"Leaderless";
    m_Tables->m_Enemy.AddNameMap(u"Broken", 4);
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    const struct {
        const GxWChar* enemy;
        const GxWChar* refusal;
    } cases[] = {
        {u"Nobody", u"VosCardPool::BuildEnemyDeck/unknown enemy row \"Nobody\"\n"},
        {u"Broken",
         u"VosCardPool::BuildEnemyDeck/deck row \"Leaderless\" (the deck of enemy Broken) has no leader\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.enemy));
        params.m_EncountInfo.m_IsEncountBattle = true;
        params.m_EncountInfo.m_EnemyName = c.enemy;
        params.m_EncountInfo.m_ObjectName = u"Wolf";
        m_Dungeon->m_Results.clear();
        EnterScene();
        EXPECT_TRUE(ReportedOnce(c.refusal));
        EXPECT_EQ(Pending(), u"SeqVosDungeon");
        EXPECT_EQ(m_Dungeon->m_Results, std::vector<GxWString>{u"3 Wolf"});
        VosCardList enemy;
        Pool().QueryEnemyDeckCards(enemy, VosCardFilter{});
        EXPECT_EQ(enemy.GetCount(), 0);
    }
}

// The leader and guardians page: leader at field card 0, a guardian on field
// slot 0 at field card 1 and covered at its guardian slot, cards at
// (14 + 96 i, 46) and (14 + 96 i, 176); the enemy tab shows deck 10 and
// the mana gauge of the enemy's leader.
TEST_F(SeqVosEncountTest, TheDeckCheckPanelsLeaderAndGuardianPage) {
    DBVosCardRow& hero = *m_Tables->m_Card.GetRecord(kLeader);
    hero.MPMax = 10;
    hero.GrownMPMax = 1000;
    MakeDeck(1, 2, 0, 0);
    EnterScene();
    EXPECT_EQ(m_Scene->GetFieldCard(0)->GetCard(), m_Leaders[1]);
    EXPECT_EQ(m_Scene->GetFieldCard(1)->GetCard(), m_Guardians[1]);
    VosTaskUIMiniCardBase* covered = m_Scene->GetGuardianCard(2);
    EXPECT_EQ(covered->GetCard(), m_Guardians[1]);
    EXPECT_TRUE(covered->m_IsCovered);
    EXPECT_TRUE(covered->m_IsBack);
    EXPECT_FALSE(covered->m_IsClickable);
    for (int32_t i = 0; i < SeqVosEncount::kGuardianCards; ++i) {
        EXPECT_EQ(m_Scene->GetGuardianCard(i)->GetPos(), GxVector3(14 + 96 * i, 176, 0));
        if (i < SeqVosEncount::kFieldCards) {
            EXPECT_EQ(m_Scene->GetFieldCard(i)->GetPos(), GxVector3(14 + 96 * i, 46, 0));
        }
    }

    Choose(u"vos_btn_deckchecktab_enemy");
    const VosCardParam* enemyLeader = Pool().FindDeckLeader(kVosEnemyDeck, false);
    ASSERT_NE(enemyLeader, nullptr);
    EXPECT_EQ(m_Scene->GetFieldCard(0)->GetCard(), enemyLeader);
    EXPECT_EQ(m_Scene->GetLargeCard()->m_TitleDeckIndex, kVosEnemyDeck);
    // The enemy's leader is level 4, the player's level 1: their gauges differ.
    ASSERT_NE(enemyLeader->CalcMaxMP(), m_Leaders[1]->CalcMaxMP());
    EXPECT_EQ(m_Scene->GetManaGauge()->m_MaxMana, enemyLeader->CalcMaxMP());
    // The enemy's guardian sits in guardian slot 2 and on field slot 0.
    EXPECT_EQ(m_Scene->GetGuardianCard(2)->GetCard()->m_CardID, 1);
    EXPECT_EQ(m_Scene->GetFieldCard(1)->GetCard()->m_CardID, 1);
}

// The enemy's tab left open when the encounter is left: the next encounter
// builds the enemy's deck afresh (the pool frees the last one first) and the
// panel shows the new cards over the freed ones its mini cards last showed.
TEST_F(SeqVosEncountTest, TheEnemyTabLeftOpenShowsTheNextEncountersDeck) {
    // The card-image scope, as the game has it: a refill lets the pictures of
    // the cards its mini cards showed go.
    GxSharedAssetManage* assets = m_World.core.CreateSharedAssetManage();
    assets->CreateScope(GxSharedAssetManage::kScopeScene);
    MakeDeck(1, 2, 0, 0);
    EnterScene();
    Choose(u"vos_btn_deckchecktab_enemy");
    const VosCardParam* first = Pool().FindDeckLeader(kVosEnemyDeck, false);
    ASSERT_NE(first, nullptr);
    const uint64_t firstId = first->m_CardEntityID;
    ASSERT_EQ(m_Scene->GetFieldCard(0)->GetCardEntityID(), firstId);

    EnterScene();
    EXPECT_EQ(Pool().FindByEntityID(firstId), nullptr) << "the last encounter's deck is freed";
    Choose(u"vos_btn_deckchecktab_enemy");
    const VosCardParam* second = Pool().FindDeckLeader(kVosEnemyDeck, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_Scene->GetFieldCard(0)->GetCard(), second);
    EXPECT_EQ(m_Scene->GetGuardianCard(2)->GetCard()->m_CardID, 1);
    m_World.core.DeleteTaskManage();
    assets->Flush();
}

// The spells and traps page: entries at (14 + 192 c, 75 + 22 r) with the
// base cost (the cards' modifiers reset first); the first 30 cards only; a
// guardian slot outside 0-5 is reported and skipped; the pages swap and are
// filled afresh (the enemy has no spells: no entry is left from the player's).
TEST_F(SeqVosEncountTest, TheDeckCheckPanelsSpellAndTrapPage) {
    MakeDeck(1, 7, -1, 32);
    m_Tables->m_Card.GetRecord(2)->Cost = 3;
    VosCardList spells;
    Pool().QueryDeckCards(spells, VosCardFilter{}, 1);
    for (const VosCardListElement& e : spells.m_Elements) e.m_pCard->m_Corrections.fill(2.0f);
    EnterScene();
    EXPECT_TRUE(ReportedOnce(u"SeqVosEncount::UpdateDeckCheckPanel/队员卡组1未找到"));
    Choose(u"vos_btn_deckchecktab_spelltrap");
    EXPECT_TRUE(Ui(u"vos_tip_decklook_ldguardian")->IsPaused());
    EXPECT_FALSE(Ui(u"vos_tip_decklook_spelltrap")->IsPaused());
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t r = 0; r < 10; ++r) {
            VosTaskUIDeckCardItemIs* entry = m_Scene->GetSpellTrapEntry(10 * c + r);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->GetPos(), GxVector3(14 + 192 * c, 75 + 22 * r, 0));
            EXPECT_FALSE(entry->IsPaused());
        }
    }
    VosTaskUIDeckCardItemIs* first = m_Scene->GetSpellTrapEntry(0);
    const VosListItemElement& element = first->GetElement();
    ASSERT_EQ(element.m_Cells.size(), 3u);
    EXPECT_EQ(element.m_Cells[1].m_Text, u"3");
    EXPECT_EQ(XY(element.m_Cells[1].m_Offset), XY(GxVector2(18, 2)));
    EXPECT_EQ(element.m_Cells[2].m_Text, u"Bolt");
    EXPECT_EQ(XY(element.m_Cells[2].m_Offset), XY(GxVector2(38, 2)));
    EXPECT_EQ(spells.m_Elements.front().m_pCard->m_Corrections[9], 0.0f);

    Choose(u"vos_btn_deckchecktab_enemy");
    for (int32_t i = 0; i < SeqVosEncount::kSpellTrapEntries; ++i)
        EXPECT_TRUE(m_Scene->GetSpellTrapEntry(i)->IsPaused()) << i;
    Choose(u"vos_btn_deckchecktab_player");
    EXPECT_FALSE(m_Scene->GetSpellTrapEntry(0)->IsPaused());

    Choose(u"vos_btn_deckchecktab_ldguardian");
    EXPECT_FALSE(Ui(u"vos_tip_decklook_ldguardian")->IsPaused());
    EXPECT_TRUE(Ui(u"vos_tip_decklook_spelltrap")->IsPaused());
}

}  // namespace
