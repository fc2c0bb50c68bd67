// The dungeon screen: its start held for 30 counted frames after the stage's
// resources arrived, the encounter check, the queries, and the floor change;
// its widgets around the view: the menu, the minimap panel, the text log and
// the deck-select list, and layouts that lack them.

#include "game/scenes/dungeon/seq_vos_dungeon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_render_targets.h"
#include "core/image_set_pool.h"
#include "core/task_manage.h"
#include "core/ui_event.h"
#include "core/ui_manage.h"
#include "foundation/byte_order.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_entity.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_action.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "game/dungeon/script/vos_stage_builtin.h"
#include "game/dungeon/tasks/vos_task_dungeon_player.h"
#include "game/dungeon/view/vos_task_dungeon_map.h"
#include "game/scenes/vos_core.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "game/scenes/widgets/vos_text_log.h"
#include "graphics/gdi_font_map.h"
#include "platform/window/virtual_key.h"
#include "scenes/savedata/user_data.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"
#include "support/novel/vyn_test_fixture.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_source.h"
#include "support/script/recording_kiv.h"
#include "ui/ui_button.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr int32_t kCave = 3;

class SeqVosDungeonTest : public VosScreenTest {
protected:
    void SetUp() override {
        VosScreenTest::SetUp();
        m_Pools = std::make_unique<VosStagePools>(nullptr, VosStagePoolFolders{});
        m_PreviousPools = VosSetStagePools(m_Pools.get());
        auto& cave = *m_Tables->m_Dungeon.GetRecord(kCave);
        cave.ID = kCave;
        cave.Name = u"cave";
        m_Tables->m_Dungeon.AddNameMap(u"cave", kCave);
        VosStage& stage = *m_Stages.GetStage(kCave);
        stage.m_BasicInfo.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(2, 2);
        int64_t id = 0;
        for (const char16_t* name : {u"bat", u"slime"}) {
            auto enemy = std::make_unique<VosStageEnemy>();
            enemy->m_Name = name;
            enemy->m_ActorID = ++id;
            enemy->m_BlockPos = GxPoint2(10 + static_cast<int32_t>(id), 10);
            enemy->m_Presets[0].m_EncounterName = u"ENE0000" + GxWString(1, static_cast<char16_t>(u'0' + id));
            stage.m_Actors[enemy->MakeDefaultName()] = std::move(enemy);
        }
        auto dungeon = std::make_unique<VosUserDungeon>(&m_Stages);
        m_Dungeon = dungeon.get();
        m_User->SetDungeon(std::move(dungeon));
        m_Dungeon->GetUserStage(kCave)->Build(stage);
        m_Dungeon->EnterStageAtStart(u"cave");
    }
    // The screen as the module core makes it, after the player record is in place.
    SeqVosDungeon* MakeScene() { return m_Scene = new SeqVosDungeon(m_World.root); }
    void TearDown() override {
        VosScreenTest::TearDown();
        VosSetStagePools(m_PreviousPools);
    }

    VosUserStagePlayer& Player() { return m_Dungeon->GetPlayer(); }
    VosUserStage& Stage() { return *m_Dungeon->GetUserStage(kCave); }
    std::vector<VosUserStageEnemy*> Enemies() {
        std::vector<VosUserStageActor*> actors;
        Stage().CollectActors(actors, 0x80);
        std::vector<VosUserStageEnemy*> enemies;
        for (VosUserStageActor* actor : actors) enemies.push_back(dynamic_cast<VosUserStageEnemy*>(actor));
        return enemies;
    }
    bool MainStarted() const { return m_World.manager->GetSeqWorker(0)->m_MainStarted; }
    // The reports of missing widgets and widgets of another class.
    size_t WidgetReports() const {
        const auto& errors = m_Log.Errors();
        return static_cast<size_t>(std::count_if(errors.begin(), errors.end(), [](const GxWString& e) {
            return e.starts_with(u"GxTaskFolder::GetTaskLocal/") ||
                   e.starts_with(u"SeqVosScreen::RequireWidget/");
        }));
    }

    VosStageArray m_Stages;
    std::unique_ptr<VosStagePools> m_Pools;
    VosStagePools* m_PreviousPools = nullptr;
    VosUserDungeon* m_Dungeon = nullptr;
    SeqVosDungeon* m_Scene = nullptr;
};

TEST_F(SeqVosDungeonTest, TheStartWaitsThirtyCountedFramesWhileTheBlackFadeClears) {
    MakeScene();
    m_World.manager->ChangeSequence(0, m_Scene, 0, 0);
    m_World.manager->ApplyPendingSequences();
    m_Scene->EndTransit();
    EXPECT_EQ(m_Scene->GetEntryFadeAlpha(), 255);
    for (int32_t frame = 1; frame < SeqVosDungeon::kStartFrames; ++frame) {
        Step();
        ASSERT_FALSE(MainStarted()) << "frame " << frame;
        EXPECT_TRUE(m_Scene->IsUILocked());
    }
    EXPECT_EQ(m_Scene->GetLoadedFrames(), 29);
    EXPECT_EQ(m_Scene->GetEntryFadeAlpha(), 8);
    Step();
    EXPECT_EQ(m_Scene->GetLoadedFrames(), 30);
    EXPECT_EQ(m_Scene->GetEntryFadeAlpha(), 0);
    EXPECT_TRUE(MainStarted());
    EXPECT_FALSE(m_Scene->IsUILocked());
}

TEST_F(SeqVosDungeonTest, OnlyTheFirstEnemyStrictlyWithinFifteenUnitsIsMet) {
    MakeScene();
    Enter(m_Scene);
    // The actor task places the enemies on its first frame.
    Step();
    struct Case {
        float bat;  // distance along x from the player
        float slime;
        int32_t met;  // the enemy whose encounter is queued, -1 for none
        bool batVisible = true;
        bool batAction = true;
    };
    const Case cases[] = {
        {15.0f, 20.0f, -1},  // exactly 15 is not near
        {10.0f, 5.0f, 0},    // both near: the first in list order only
        {15.0f, 14.9f, 1},
        // Only an enabled enemy is met: visible with its action switched on.
        {10.0f, 5.0f, 1, true, false},
        {10.0f, 20.0f, -1, false, true},
        {10.0f, 20.0f, -1, true, false},
    };
    for (const Case& c : cases) {
        Player().GetActions().clear();
        std::vector<VosUserStageEnemy*> enemies = Enemies();
        ASSERT_EQ(enemies.size(), 2u);
        enemies[0]->m_Visible = c.batVisible;
        enemies[0]->m_ActionEnabled = c.batAction;
        const GxVector3 at = Player().m_Pos;
        enemies[0]->m_Pos = GxVector3(at.x + c.bat, at.y, at.z);
        enemies[1]->m_Pos = GxVector3(at.x, at.y + 50.0f, at.z + c.slime);  // height does not count
        // One step of the screen: the next one would start running the queued encounter.
        m_Scene->Update(0, 16667);
        if (c.met < 0) {
            EXPECT_TRUE(Player().GetActions().empty()) << c.bat;
            continue;
        }
        ASSERT_EQ(Player().GetActions().size(), 1u) << c.bat;
        EXPECT_EQ(Player().GetActions().front()->GetType(), kVosActionEncountEnemy);
        EXPECT_EQ(Player().GetActions().front()->m_OwnerObjectName,
                  enemies[static_cast<size_t>(c.met)]->m_Name);
    }
}

TEST_F(SeqVosDungeonTest, TheQueriesFollowTheModalCountTheStartTheFadeTheQueueTheSwitchesAndTheGrace) {
    MakeScene();
    enum Change { kNone, kModal, kFading, kQueued, kEncountOff, kGrace, kCameraLock };
    struct Row {
        Change change;
        bool locked, canAct, noPending, canCheck, cameraFree;
    };
    // clang-format off
    const Row rows[] = {
        {kNone,       false, true,  true,  true,  true},
        {kModal,      true,  false, false, false, false},
        {kFading,     true,  false, false, false, false},  // locked with no modal window open
        {kQueued,     false, false, false, false, true},
        {kEncountOff, false, true,  true,  false, true},
        {kGrace,      false, true,  true,  false, true},
        {kCameraLock, false, true,  true,  true,  false},
    };
    // clang-format on
    for (const Row& row : rows) {
        Enter(m_Scene);
        Player().GetActions().clear();
        switch (row.change) {
            case kNone:
                break;
            case kModal:
                m_World.ui->RaiseInputLevel();
                break;
            case kFading:
                m_Scene->StartTransitIn(500);
                break;
            case kQueued:
                Player().GetActions().push_back(std::make_unique<VosUserStageActionWaitTime>());
                break;
            case kEncountOff:
                m_Dungeon->m_IsEncountOff = true;
                break;
            case kGrace:
                Player().m_Total = 180;
                Player().m_Elapsed = 179;
                break;
            case kCameraLock:
                Player().m_LockCameraControl = 1;
                break;
        }
        SCOPED_TRACE(static_cast<int>(row.change));
        EXPECT_EQ(m_Scene->IsUILocked(), row.locked);
        EXPECT_EQ(m_Scene->CanPlayerAct(), row.canAct);
        EXPECT_EQ(m_Scene->IsUILockClear1(), row.canAct);
        EXPECT_EQ(m_Scene->HasNoPendingPlayerActions(), row.noPending);
        EXPECT_EQ(m_Scene->CanCheckEncounter(), row.canCheck);
        EXPECT_EQ(m_Scene->IsCameraControlFree(), row.cameraFree);
        EXPECT_EQ(m_Scene->IsUIReady(), !row.locked);
        // Undo for the next row.
        m_World.ui->LowerInputLevel();
        m_Scene->EndTransit();
        m_Dungeon->m_IsEncountOff = false;
        Player().m_Total = Player().m_Elapsed = 0;
        Player().m_LockCameraControl = 0;
    }
}

TEST_F(SeqVosDungeonTest, AFloorChangePlacesTheNamedStageRespawnsItAndQuestModeIsZero) {
    MakeScene();
    auto* change = new SeqVosDungeonChange(m_World.root);
    VosUserStageEnemy* bat = Enemies()[0];
    bat->m_Visible = false;
    Player().m_QuestMode = 4;
    // The same stage: placed only, the hidden enemy stays hidden.
    change->SetDestination(u"*", GxPoint2(5, 6), 1);
    Enter(change);
    Step();
    EXPECT_EQ(Player().GetBlockPos(), GxPoint2(5, 6));
    EXPECT_EQ(Player().GetStageIndex(), kCave);
    EXPECT_FALSE(Enemies()[0]->m_Visible);
    EXPECT_EQ(Player().m_QuestMode, 0);
    EXPECT_EQ(Pending(), u"SeqVosDungeon");

    // A named stage respawns its enemies (timing 2) first; the next entry applies it.
    m_World.manager->ApplyPendingSequences();
    Player().m_QuestMode = 4;
    change->SetDestination(u"cave", GxPoint2(2, 2), 1);
    Enter(change);
    Step();
    EXPECT_TRUE(Enemies()[0]->m_Visible);
    EXPECT_EQ(Player().m_QuestMode, 0);
}

// A new game's set-up reaches the floor-change scene through the player
// record's destination interface: the stage's start becomes the destination.
TEST_F(SeqVosDungeonTest, TheTestStartHandsTheFloorChangeItsStagesStart) {
    auto* change = new SeqVosDungeonChange(m_World.root);
    dynamic_cast<VosFloorChangeDestination*>(change)->SetDestinationStage(u"cave");
    EXPECT_EQ(change->GetStageName(), u"cave");
    Player().SetPlayingStage(GxPoint2(7, 7), 0, u"*");
    MakeScene();
    Enter(change);
    Step();
    EXPECT_EQ(Player().GetBlockPos(), GxPoint2(2, 2));
}

TEST_F(SeqVosDungeonTest, WithoutTheDungeonScreenTheDestinationIsAppliedAndReportedOncePerEntry) {
    auto* change = new SeqVosDungeonChange(m_World.root);
    change->SetDestination(u"cave", GxPoint2(2, 2), 1);
    Enter(change);
    Step();
    Enemies()[0]->m_Visible = false;
    Step(3);
    // Not respawned again while the change waits.
    EXPECT_FALSE(Enemies()[0]->m_Visible);
    EXPECT_TRUE(ReportedOnce(u"遷移先のシーケンスが見つかりません(SeqVosDungeon)\n"));
}

// The script's holds are released by the screen's own step, once a frame
// before the script may step: a script waiting on time or on a sound that
// ended goes on (nothing plays in the tests).
TEST_F(SeqVosDungeonTest, EachStepReleasesTheHoldsThatEndedBeforeTheScriptMayStep) {
    VynFakeGameData data;
    struct Installed {
        VynServices previous;
        ~Installed() { VynSetServices(previous); }
    } installed{VynSetServices(VynServices{&data, nullptr, nullptr, nullptr})};
    MakeScene();
    Enter(m_Scene);
    data.m_Holds.m_Hold_WaitTime = 1;
    data.m_Holds.m_Hold_WaitTime_TimeLeft = 40;
    data.m_Holds.m_Hold_EndOfSE = 1;
    data.m_Holds.m_Hold_EndOfVoice = 1;
    EXPECT_FALSE(m_Scene->IsUIReady());
    m_Scene->Update(0, 16667);
    EXPECT_EQ(data.m_Holds.m_Hold_EndOfSE, 0);
    EXPECT_EQ(data.m_Holds.m_Hold_EndOfVoice, 0);
    EXPECT_EQ(data.m_Holds.m_Hold_WaitTime_TimeLeft, 24);
    EXPECT_FALSE(m_Scene->IsUIReady());  // the time is not up
    m_Scene->Update(0, 16667);
    EXPECT_EQ(data.m_Holds.m_Hold_WaitTime_TimeLeft, 8);
    m_Scene->Update(0, 16667);
    EXPECT_EQ(data.m_Holds.m_Hold_WaitTime, 0);
    EXPECT_EQ(data.m_Holds.m_Hold_WaitTime_TimeLeft, 0);  // held at 0, not below
    EXPECT_TRUE(m_Scene->IsUIReady());
}

}  // namespace

namespace {

// The screen with its widgets: the menu panel and its buttons, the minimap
// panel, the text log and the deck-select list with three rows.
class SeqVosDungeonMenuTest : public SeqVosDungeonTest {
protected:
    void SetUp() override {
        SeqVosDungeonTest::SetUp();
        const std::string ui = "$UI:SeqVosDungeon";
        const std::string menu = "vos_tip_menu_dungeon";
        const std::string minimap = "vos_tip_minimap_top";
        const std::string list = "vos_lview_deckselect_dungeon";
        std::vector<VosTestLayoutRow> rows = {
            {ui, "textlog", "vos_textlog_dungeon", 0, 440, 600},
            {ui, "panel_client", menu, 0, 1080, 0},
            {ui, "panel", minimap, 0, 0, 0},
            {ui, "lview", list, 0, 400, 100},
            {minimap, "panel", "vos_tip_minimap_back"},
            {list, "press", "vos_btn_scroll_up_small", 0, 300, 0},
            {list, "press", "vos_btn_scroll_down_small", 0, 300, 200},
            {list, "vsld", "vos_vsld_scroll_deckselect", 0, 300, 40},
            {list, "btn", "vos_btn_close_deckselect", 0, 300, 300},
            {menu, "tgl", "vos_btn_map_dungeon"},
            {menu, "text", "vos_tip_dungeonname"},
        };
        for (const char* name : {"vos_btn_save_dungeon", "vos_btn_load_dungeon", "vos_btn_config_dungeon",
                                 "vos_btn_stop_dungeon", "vos_btn_deck_dungeon", "vos_btn_exit_dungeon"})
            rows.push_back({menu, "btn", name});
        for (int32_t i = 0; i < 3; ++i)
            rows.push_back({list, "litem", "vos_litem_deckselect", i, 0, 50.0f * i});
        LoadLayout(rows);
        m_Game->Write("uigis/ui_vosdungeon.gis", GxTestGisBytes(GxTestGis{}));
        m_Tables->m_Dungeon.GetRecord(kCave)->ShowName = u"Damp Cave";
        m_Tables->m_Dungeon.GetRecord(kCave)->AbortLabel = u"EV_CAVE_ABORT";
        StandIn(u"SeqVynMain");
    }
    // The screen made and entered with its start done.
    SeqVosDungeon* EnterDungeon(int32_t startMode = 0) {
        if (m_Scene == nullptr) MakeScene();
        return Enter(m_Scene, startMode);
    }
    GxTaskUIBase* Menu(const GxWChar* name) { return Widget(m_Scene->GetMenu(), name); }
    GxTaskUIBase* List(const GxWChar* name, int32_t index = 0) {
        return Widget(m_Scene->GetDeckList(), name, index);
    }
    int32_t ModalCount() const { return m_World.ui->m_InputLevel; }
    // The player walking towards a block three steps ahead.
    void StartWalk() {
        const GxPoint2 at = Player().GetBlockPos();
        ASSERT_TRUE(Player().WalkTo(&Stage().GetObstacles(), GxPoint2(at.x, at.y + 4), false));
        ASSERT_GT(Player().m_WalkPathList.size(), 2u);
    }
};

TEST_F(SeqVosDungeonMenuTest, TheWidgetsAreBuiltInTheirPanelsAndTheListIsBound) {
    MakeScene();
    // The menu's group inside the menu panel, the map inside the minimap panel.
    ASSERT_NE(m_Scene->GetMenu(), nullptr);
    EXPECT_NE(Menu(u"vos_btn_exit_dungeon"), nullptr);
    EXPECT_NE(Menu(u"vos_tip_dungeonname"), nullptr);
    GxTaskUIBase* minimap = m_Scene->GetMinimapPanel();
    ASSERT_NE(minimap, nullptr);
    ASSERT_NE(m_Scene->GetMinimap(), nullptr);
    EXPECT_EQ(m_Scene->GetMinimap()->GetParent(), minimap);
    // The minimap lets clicks through to the floor, its back too.
    EXPECT_FALSE(minimap->GetEventBlockFlag());
    EXPECT_FALSE(Widget(minimap, u"vos_tip_minimap_back")->GetEventBlockFlag());
    EXPECT_TRUE(m_Scene->GetMenu()->GetEventBlockFlag());
    ASSERT_NE(m_Scene->GetTextLog(), nullptr);

    VosTaskUIListViewFx* list = m_Scene->GetDeckList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRowCount(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(list->GetItemWidget(i), List(u"vos_litem_deckselect", i));
    for (const GxWChar* name : {u"vos_btn_scroll_up_small", u"vos_btn_scroll_down_small"}) {
        auto* button = dynamic_cast<GxTaskUIPressButtonIs*>(List(name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetEventIntervalFrame(), 7);
    }
    EXPECT_EQ(list->m_pScrollUp, List(u"vos_btn_scroll_up_small"));
    EXPECT_EQ(list->m_pScrollDown, List(u"vos_btn_scroll_down_small"));
    auto* slider = dynamic_cast<GxTaskUIVSliderIs*>(List(u"vos_vsld_scroll_deckselect"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(list->m_pSlider, slider);
    EXPECT_EQ(WidgetReports(), 0u);

    // The menu panel's hit test keeps the floor's cursor off it.
    EXPECT_TRUE(m_Scene->IsOverMenu(GxPoint2(1100, 50)));
    EXPECT_FALSE(m_Scene->IsOverMenu(GxPoint2(500, 50)));
}

TEST_F(SeqVosDungeonMenuTest, AFreshEntryClearsTheLogARestartKeepsIt) {
    EnterDungeon();
    for (const char16_t* line : {u"one", u"two", u"three", u"four", u"five"}) m_Scene->AddTextLogLine(line);
    VosTaskUITextLogFx* log = m_Scene->GetTextLog();
    ASSERT_EQ(log->GetLineCount(), 4) << "the oldest of five dropped";
    EXPECT_EQ(log->GetLine(3)->m_Text, u"two");
    m_World.manager->ChangeSequence(0, StandIn(u"SeqVosEncount"), 0, 0);
    m_World.manager->ApplyPendingSequences();
    Enter(m_Scene, 2);
    EXPECT_EQ(log->GetLineCount(), 4) << "a restart keeps the lines";
    m_World.manager->ChangeSequence(0, StandIn(u"SeqVosShopBuy"), 0, 0);
    m_World.manager->ApplyPendingSequences();
    Enter(m_Scene, 0);
    EXPECT_EQ(log->GetLineCount(), 0) << "a fresh entry clears them";
}

// A story that changes to the floor leaves nothing of its own running: the
// entry resets the engine's user data for the scene (holds, voice records).
TEST_F(SeqVosDungeonMenuTest, EntryEndsWhatTheStoryLeftInTheUserData) {
    auto owned = std::make_unique<GxUserData>(m_World.core);
    GxUserData& user = *owned;
    m_World.core.SetUserData(std::move(owned));
    user.m_Holds.m_Hold_WaitTime = 1;
    user.m_Holds.m_Hold_WaitTime_TimeLeft = 500;
    user.m_Holds.m_Hold_EndOfBGV = 1;
    EnterDungeon();
    EXPECT_EQ(user.m_Holds.m_Hold_WaitTime, 0);
    EXPECT_EQ(user.m_Holds.m_Hold_WaitTime_TimeLeft, 0);
    EXPECT_EQ(user.m_Holds.m_Hold_EndOfBGV, 0);
}

// The screen outlives a play: the title and a load each empty its message
// log, so a dungeon entered or loaded next shows none of the last play's lines.
TEST_F(SeqVosDungeonMenuTest, TheTitleAndALoadEmptyTheLogOfTheLastPlay) {
    EnterDungeon();
    VosTaskUITextLogFx* log = m_Scene->GetTextLog();
    m_Scene->AddTextLogLine(u"one");
    VosCore module;  // not started: no player record to reset
    module.OnEnterTitle();
    EXPECT_EQ(log->GetLineCount(), 0);
    m_Scene->AddTextLogLine(u"two");
    module.OnBeforeLoad();
    EXPECT_EQ(log->GetLineCount(), 0);
}

TEST_F(SeqVosDungeonMenuTest, EntryTakesTheMenuFromTheRecords) {
    struct Case {
        bool minimap, deckEdit, exit;
    };
    for (const Case c : {Case{true, true, true}, Case{false, false, false}, Case{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.minimap << c.deckEdit << c.exit);
        m_Dungeon->m_IsVisibleMinimap = c.minimap;
        m_User->m_IsCompositeAndDeckEditBtnEnable = c.deckEdit;
        m_Dungeon->m_IsExitBtnEnabled = c.exit;
        m_User->m_DeckEditReturnScene = u"SeqVosMain";
        EnterDungeon();
        EXPECT_EQ(Menu(u"vos_btn_map_dungeon")->GetValueBool(), c.minimap);
        EXPECT_EQ(m_Scene->GetMinimapPanel()->IsPaused(), !c.minimap);
        EXPECT_EQ(Menu(u"vos_btn_deck_dungeon")->IsEnabled(), c.deckEdit);
        EXPECT_EQ(Menu(u"vos_btn_exit_dungeon")->IsEnabled(), c.exit);
        EXPECT_EQ(Menu(u"vos_tip_dungeonname")->GetText(), u"Damp Cave");
        EXPECT_EQ(m_User->m_DeckEditReturnScene, u"SeqVosDungeon");
        EXPECT_NE(GxNcImageSetPool::Find(u"uigis/ui_vosdungeon.gis"), nullptr);
        EXPECT_TRUE(m_Scene->GetDeckList()->IsPaused());
        m_World.manager->ChangeSequence(0, StandIn(u"SeqVosEncount"), 0, 0);
        m_World.manager->ApplyPendingSequences();
        EXPECT_EQ(GxNcImageSetPool::Find(u"uigis/ui_vosdungeon.gis"), nullptr) << "released on leaving";
    }
    // The exit flag's change shows at once.
    EnterDungeon();
    m_Dungeon->m_IsExitBtnEnabled = false;
    m_Scene->UpdateDungeonButtons();
    EXPECT_FALSE(Menu(u"vos_btn_exit_dungeon")->IsEnabled());
}

TEST_F(SeqVosDungeonMenuTest, TheMapToggleStoresTheFlagAndStopCancelsTheWalk) {
    EnterDungeon();
    GxTaskUIBase* map = Menu(u"vos_btn_map_dungeon");
    map->SetValueBool(false);  // as the toggle's own click does before it raises the event
    Click(map);
    EXPECT_FALSE(m_Dungeon->m_IsVisibleMinimap);
    EXPECT_TRUE(m_Scene->GetMinimapPanel()->IsPaused());
    map->SetValueBool(true);
    Click(map);
    EXPECT_TRUE(m_Dungeon->m_IsVisibleMinimap);
    EXPECT_FALSE(m_Scene->GetMinimapPanel()->IsPaused());

    StartWalk();
    TakeSounds();
    Click(Menu(u"vos_btn_stop_dungeon"));
    EXPECT_LE(Player().m_WalkPathList.size(), 1u) << "at most the step under way is left";
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"0/5"});
    // The space key presses the same button.
    StartWalk();
    ASSERT_TRUE(m_Scene->CanPressStopButton());
    m_Scene->PressStopButton();
    Step();
    EXPECT_LE(Player().m_WalkPathList.size(), 1u);
}

TEST_F(SeqVosDungeonMenuTest, TheDeckListOpensModallyAndClosesByItsButtonOrARightClick) {
    EnterDungeon();
    Click(Menu(u"vos_btn_deck_dungeon"));
    VosTaskUIListViewFx* list = m_Scene->GetDeckList();
    ASSERT_TRUE(m_Scene->IsDeckSelectOpen());
    EXPECT_EQ(ModalCount(), 1);
    EXPECT_EQ(list->GetModalPriority(), 1);
    Click(List(u"vos_btn_close_deckselect"));
    EXPECT_FALSE(m_Scene->IsDeckSelectOpen());
    EXPECT_EQ(ModalCount(), 0);
    EXPECT_EQ(list->GetModalPriority(), 0);

    Click(Menu(u"vos_btn_deck_dungeon"));
    ASSERT_TRUE(m_Scene->IsDeckSelectOpen());
    m_Scene->GetPlayerControl()->OnMouseRightDown(GxVector2(10, 10), 0, false);
    EXPECT_FALSE(m_Scene->IsDeckSelectOpen());
    EXPECT_EQ(ModalCount(), 0);
    // Closing with nothing open leaves the count at 0.
    m_Scene->CloseDeckSelect();
    EXPECT_EQ(ModalCount(), 0);
}

// BackSpace in the dungeon: the open deck list's close first (it is modal),
// else the question whether to leave the dungeon, as the exit button asks.
TEST_F(SeqVosDungeonMenuTest, BackSpaceClosesTheDeckListElseAsksToLeaveTheDungeon) {
    EnterDungeon();
    Click(Menu(u"vos_btn_deck_dungeon"));
    ASSERT_TRUE(m_Scene->IsDeckSelectOpen());
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_BACK, 0), 1);
    Step();
    EXPECT_FALSE(m_Scene->IsDeckSelectOpen());
    EXPECT_EQ(ModalCount(), 0);
    EXPECT_TRUE(Journal("OpenUser").empty());
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_BACK, 0), 1);
    Step();
    EXPECT_EQ(Journal("OpenUser"), std::vector<std::string>{"OpenUser 要中断探索回到据点吗？ 3"});
}

// The arrows walk the player in the dungeon: the menu's focus leaves them
// alone and moves by Tab.
TEST_F(SeqVosDungeonMenuTest, TheArrowsAreTheWalksAndTabWalksTheMenu) {
    EnterDungeon();
    for (uint32_t arrow : {GX_VK_UP, GX_VK_DOWN, GX_VK_LEFT, GX_VK_RIGHT})
        EXPECT_EQ(m_World.manager->OnKeyDown(arrow, 0), 0) << arrow;
    const std::vector<GxTaskUIBase*> widgets = m_Scene->KeyWidgets();
    ASSERT_FALSE(widgets.empty());
    for (GxTaskUIBase* widget : widgets) {
        const auto* button = dynamic_cast<GxTaskUIButtonIs*>(widget);
        EXPECT_TRUE(button == nullptr || !button->HasKeyFocus()) << GxWideToUtf8(widget->GetTaskLocalName());
    }
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_TAB, 0), 1);
    const auto* first = dynamic_cast<GxTaskUIButtonIs*>(widgets.front());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->HasKeyFocus());
}

TEST_F(SeqVosDungeonMenuTest, TheThirdItemAtTopFourChoosesDeckSixAndTheNextStepEditsIt) {
    LoadStory({u"VOS_DECK_EDIT"});
    m_User->m_HasDeckNum = 0;
    EnterDungeon();
    EXPECT_EQ(m_Scene->GetDeckList()->GetElementCount(), 0);
    m_User->m_HasDeckNum = 10;
    m_Scene->RefreshDeckSelectList();
    VosTaskUIListViewFx* list = m_Scene->GetDeckList();
    ASSERT_EQ(list->GetElementCount(), 10);
    EXPECT_EQ(list->GetElement(0)->m_Cells[0].m_Text, u"1");
    EXPECT_EQ(list->GetElement(9)->m_Cells[0].m_Text, u"10");
    EXPECT_EQ(list->GetElement(9)->m_Cells[1].m_Text, u"0/30");
    EXPECT_EQ(list->GetElement(9)->m_Cells[2].m_Text, u"0/6");

    Click(Menu(u"vos_btn_deck_dungeon"));
    list->SetValueInt(4);
    ASSERT_EQ(list->GetValueInt(), 4);
    List(u"vos_litem_deckselect", 2)->RaiseEvent(kUIEventLButtonDown);
    // The row's press reaches the screen through the list, at once; the next step hands over.
    EXPECT_EQ(m_User->m_SelectDeckPreset, 6);
    EXPECT_TRUE(m_Scene->IsDeckEditRequested());
    EXPECT_TRUE(m_Scene->IsDeckSelectOpen());
    EXPECT_EQ(Pending(), u"");
    Step();
    EXPECT_FALSE(m_Scene->IsDeckSelectOpen());
    EXPECT_EQ(ModalCount(), 0);
    EXPECT_FALSE(m_Scene->IsDeckEditRequested());
    EXPECT_FALSE(m_Log.HasError(u"标签无法执行")) << "the story holds the label";
    EXPECT_EQ(Pending(), u"SeqVynMain");
}

TEST_F(SeqVosDungeonMenuTest, ExitAsksOnceYesLeavesByTheAbortLabelNoOnlyCloses) {
    LoadStory({u"EV_CAVE_ABORT"});
    EnterDungeon();
    Click(Menu(u"vos_btn_exit_dungeon"));
    ASSERT_EQ(Journal("OpenUser"), std::vector<std::string>{"OpenUser 要中断探索回到据点吗？ 3"});
    EXPECT_EQ(m_Overlay->GetUserDialogID(), u"SeqVosDungeon_ABORTDUNGEON");
    Click(Menu(u"vos_btn_exit_dungeon"));
    EXPECT_EQ(Journal("OpenUser").size(), 1u) << "none a second time while it is open";
    Player().m_TreadOnRegionIndex = 3;
    Player().m_WalkPathLog.emplace_back();
    Answer(m_Scene, u"btn_dlguser_no");
    EXPECT_EQ(Journal("CloseUser").size(), 1u);
    EXPECT_EQ(Player().m_TreadOnRegionIndex, 3);
    EXPECT_EQ(Pending(), u"");

    Click(Menu(u"vos_btn_exit_dungeon"));
    ASSERT_EQ(Journal("OpenUser").size(), 2u);
    Answer(m_Scene, u"btn_dlguser_yes");
    EXPECT_EQ(Journal("CloseUser").size(), 2u);
    EXPECT_EQ(Player().m_TreadOnRegionIndex, 0);
    EXPECT_TRUE(Player().m_WalkPathLog.empty());
    EXPECT_FALSE(m_Log.HasError(u"标签无法执行")) << "the story holds the label";
    EXPECT_EQ(Pending(), u"SeqVynMain");
}

TEST_F(SeqVosDungeonMenuTest, DeckStopAndExitWaitForQueuedActionsAndOpenWindows) {
    enum Hold { kQueued, kDialog };
    for (const Hold hold : {kQueued, kDialog}) {
        SCOPED_TRACE(static_cast<int>(hold));
        EnterDungeon();
        StartWalk();
        if (hold == kQueued) Player().GetActions().push_back(std::make_unique<VosUserStageActionWaitTime>());
        if (hold == kDialog) m_Overlay->OpenUserDialog(m_Scene, u"OTHER", u"?", 1);
        const size_t dialogs = Journal("OpenUser").size();
        for (const GxWChar* name :
             {u"vos_btn_deck_dungeon", u"vos_btn_stop_dungeon", u"vos_btn_exit_dungeon"})
            EXPECT_EQ(m_Scene->OnUIButtonEvent(Menu(name), nullptr), 0) << GxWideToUtf8(name);
        EXPECT_FALSE(m_Scene->IsDeckSelectOpen());
        EXPECT_GT(Player().m_WalkPathList.size(), 2u) << "the walk goes on";
        EXPECT_EQ(Journal("OpenUser").size(), dialogs);
        EXPECT_FALSE(m_Scene->CanPlayerAct() && m_Scene->CanPressStopButton()) << "the space key";
        Player().GetActions().clear();
        Player().CancelWalkPath();
        m_Overlay->m_UserDialogOpen = false;
        m_World.ui->m_InputLevel = 0;
    }
}

// A still screen with the minimap shown is not presented again: the map's
// stencil clip is cleared and written alike every frame over a depth buffer
// nobody clears (the test world's scene clear draws nothing). The player
// moving on is presented at once.
TEST_F(SeqVosDungeonMenuTest, AStillScreenWithTheMinimapShownIsNotPresentedAgain) {
    m_Dungeon->m_IsVisibleMinimap = true;
    EnterDungeon();
    ASSERT_FALSE(m_Scene->GetMinimapPanel()->IsPaused());
    GxGpuDevice* device = GxGraphics::Device();
    ASSERT_TRUE(device->GetFrameComparison());
    for (int32_t i = 0; i < 40; ++i) RunFrame();  // the menu's widgets settle
    const GxGpuFrameStats still = device->GetFrameStats();
    for (int32_t i = 0; i < 10; ++i) RunFrame();
    const GxGpuFrameStats after = device->GetFrameStats();
    EXPECT_EQ(after.framesPresented, still.framesPresented) << "nothing presented while still";
    EXPECT_EQ(after.framesSkipped, still.framesSkipped + 10);

    Player().m_Pos.x += 20.0f;  // a block on: the map's marks move
    RunFrame();
    EXPECT_EQ(device->GetFrameStats().framesPresented, after.framesPresented + 1);
}

TEST_F(SeqVosDungeonMenuTest, LeavingGivesBackOnlyTheListsOwnHold) {
    EnterDungeon();
    m_World.ui->RaiseInputLevel();  // another window's hold
    m_World.manager->ChangeSequence(0, StandIn(u"SeqVosEncount"), 0, 0);
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(ModalCount(), 1) << "the list was closed: the other window keeps its hold";
    m_World.ui->m_InputLevel = 0;

    EnterDungeon();
    Click(Menu(u"vos_btn_deck_dungeon"));
    ASSERT_EQ(ModalCount(), 1);
    m_World.ui->RaiseInputLevel();
    m_World.manager->ChangeSequence(0, StandIn(u"SeqVosShopBuy"), 0, 0);
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(ModalCount(), 1);
    EXPECT_TRUE(m_Scene->GetDeckList()->IsPaused());
    EXPECT_EQ(m_Scene->GetDeckList()->GetModalPriority(), 0);
    EXPECT_EQ(m_Scene->GetDeckList()->GetElementCount(), 0);
}

TEST_F(SeqVosDungeonMenuTest, SaveLoadAndSettingsAreReachedByName) {
    for (const char16_t* name : {u"SeqSave", u"SeqLoad", u"SeqConfig"}) StandIn(name);
    const struct {
        const GxWChar* button;
        const char16_t* scene;
    } cases[] = {{u"vos_btn_save_dungeon", u"SeqSave"},
                 {u"vos_btn_load_dungeon", u"SeqLoad"},
                 {u"vos_btn_config_dungeon", u"SeqConfig"}};
    for (const auto& c : cases) {
        EnterDungeon();
        Click(Menu(c.button));
        EXPECT_EQ(Pending(), c.scene);
        m_World.manager->ApplyPendingSequences();
    }
}

// A layout without the screen's widgets, or with one of another class under
// an expected name: each reported once, and the floor still plays.
TEST_F(SeqVosDungeonTest, ALayoutWithoutTheWidgetsReportsEachOnceAndTheFloorPlays) {
    LoadLayout({{"$UI:SeqVosDungeon", "btn", "vos_textlog_dungeon"}});
    MakeScene();
    EXPECT_TRUE(
        ReportedOnce(u"SeqVosScreen::RequireWidget/ウィジェットの種類が違います "
                     u"$UI:SeqVosDungeon:vos_textlog_dungeon[0]\n"));
    for (const char16_t* name :
         {u"vos_tip_menu_dungeon", u"vos_tip_minimap_top", u"vos_lview_deckselect_dungeon"})
        EXPECT_TRUE(
            ReportedOnce(u"GxTaskFolder::GetTaskLocal/ローカルタスクが存在しません $UI:SeqVosDungeon:" +
                         GxWString(name) + u"[0]\n"));
    const size_t reports = WidgetReports();
    EXPECT_EQ(reports, 4u);
    Enter(m_Scene);
    m_Scene->AddTextLogLine(u"nobody reads this");
    m_Scene->UpdateDungeonButtons();
    m_Scene->SetSaveButtonEnabled(false);
    EXPECT_FALSE(m_Scene->IsOverMenu(GxPoint2(1100, 50)));
    EXPECT_FALSE(m_Scene->IsDeckSelectOpen());
    EXPECT_FALSE(m_Scene->CanPressStopButton());
    m_Scene->CloseDeckSelect();
    Step(3);
    EXPECT_EQ(WidgetReports(), reports) << "nothing reported a second time";
    // The play side goes on: the walk is stepped by the screen's tasks.
    const GxPoint2 from = Player().GetBlockPos();
    ASSERT_TRUE(Player().WalkTo(&Stage().GetObstacles(), GxPoint2(from.x, from.y + 1), false));
    for (int32_t i = 0; i < 120 && Player().GetBlockPos() == from; ++i) Step();
    EXPECT_EQ(Player().GetBlockPos(), GxPoint2(from.x, from.y + 1));
}

}  // namespace

namespace {

// A save made in the dungeon: the restore scene is the dungeon screen, and
// the load's restart enters it with start mode 2, the log kept and the
// entities put back on their master places.
TEST_F(SeqVosDungeonMenuTest, ASaveMadeHereLoadsBackIntoTheScreenWithStartModeTwo) {
    VynFakeGameData data;
    struct Installed {
        VynServices previous;
        ~Installed() { VynSetServices(previous); }
    } installed{VynSetServices(VynServices{&data, nullptr, nullptr, nullptr})};
    // A statue on the floor, moved away from its master's place before the save.
    VosStage& master = *m_Stages.GetStage(kCave);
    auto statue = std::make_unique<VosStageObject>();
    statue->m_Name = u"statue";
    statue->m_ObjectID = 7;
    statue->m_BlockPos = GxPoint2(8, 8);
    statue->m_Pos = GxVector3(-230.0f, 0.0f, -230.0f);
    master.m_Objects[statue->MakeDefaultName()] = std::move(statue);
    Stage().Build(master);
    Player().SetPlayingStage(GxPoint2(4, 6), 1, u"*");
    EnterDungeon();
    EXPECT_EQ(data.m_RestoreSequence, u"SeqVosDungeon");
    m_Scene->AddTextLogLine(u"The wind howls.");
    ASSERT_EQ(Stage().GetObjects().size(), 1u);
    VosUserStageObject* moved = Stage().GetObjects().begin()->second.get();
    moved->m_Pos = GxVector3(-190.0f, 0.0f, -230.0f);

    // The load hands the restore scene to the core, which restarts it.
    auto user = std::make_unique<GxUserData>(m_World.core);
    user->m_RestoreSequence = data.m_RestoreSequence;
    m_World.core.SetUserData(std::move(user));
    m_World.manager->ChangeSequence(0, StandIn(u"SeqLoad"), 0, 0);
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(m_World.core.OnAfterLoad(), 0);
    ASSERT_EQ(Pending(), u"SeqVosDungeon");
    EXPECT_EQ(m_World.manager->GetSeqWorker(0)->m_PendingParam1, 2);
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(m_World.manager->GetSeqWorker(0)->m_CurrentParam1, 2);
    EXPECT_EQ(Player().GetBlockPos(), GxPoint2(4, 6));
    EXPECT_EQ(moved->m_Pos.x, -230.0f) << "re-placed";
    ASSERT_EQ(m_Scene->GetTextLog()->GetLineCount(), 1) << "the log is kept";
    EXPECT_EQ(m_Scene->GetTextLog()->GetLine(0)->m_Text, u"The wind howls.");
}

// The screen on a device of the logical screen's size, with the frame's render
// targets, for the save thumbnail and the log's pixels.
class SeqVosDungeonScreenTest : public SeqVosDungeonMenuTest {
protected:
    SeqVosDungeonScreenTest() {
        m_BackBufferWidth = 1280;
        m_BackBufferHeight = 720;
    }
    void SetUp() override {
        SeqVosDungeonMenuTest::SetUp();
        ASSERT_TRUE(GxCreateFrameRenderTargets());
        m_World.core.SetSceneRender(&GxGetFrameRenderTargets());
    }
    void TearDown() override {
        GxGetFontMap(3)->Clear();
        m_World.core.SetSceneRender(&m_World.render);
        GxReleaseFrameRenderTargets();
        SeqVosDungeonMenuTest::TearDown();
    }
    // The whole frame: every task of the screen entered in the render lists and
    // drawn (the scene's clear, the view, the widgets over it), read back.
    const std::vector<uint32_t>& ReadFrame() {
        DrawScene();
        return m_Pixels;
    }
    // Per line slot of the log in the whole frame (0 the newest, at the
    // bottom; 4 where a fifth line would go), the brightest red channel in
    // its band, across the screen (a long line reaches past the panel).
    std::array<int32_t, 5> LineBrightness() {
        const std::vector<uint32_t>& frame = ReadFrame();
        std::array<int32_t, 5> brightest{};
        for (int32_t slot = 0; slot < 5; ++slot) {
            // The lines' tops step up by the font size and the gap from the panel's bottom.
            const int32_t top = kLogTop + kLogHeight - slot * (20 + VosTaskUITextLogFx::kLineGap) - 4;
            for (int32_t y = top; y < top + 24; ++y)
                for (int32_t x = 0; x < 1280; ++x)
                    brightest[static_cast<size_t>(slot)] = std::max(
                        brightest[static_cast<size_t>(slot)],
                        static_cast<int32_t>((frame[static_cast<size_t>(y * 1280 + x)] >> 16) & 0xFF));
        }
        return brightest;
    }

    // The log's part of two frames (every row from above a fifth line down,
    // across the screen) equal, else how many pixels differ and the first.
    // The menu above settles in its own time.
    static ::testing::AssertionResult SameUnderLog(const std::vector<uint32_t>& a,
                                                   const std::vector<uint32_t>& b) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
        size_t differ = 0;
        size_t first = 0;
        for (size_t i = (kLogTop - 40) * 1280; i < a.size(); ++i)
            if (a[i] != b[i] && differ++ == 0) first = i;
        if (differ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << differ << " pixels differ, the first at (" << first % 1280 << ", " << first / 1280
               << "): " << a[first] << " against " << b[first];
    }

    static constexpr int32_t kLogTop = 600;         // the log's row in the layout
    static constexpr int32_t kLogHeight = 80;       // its module's height
    static constexpr uint32_t kView = 0xFF2040C0u;  // the view's colour under the log
    static constexpr int32_t kViewRed = 0x20;
};

TEST_F(SeqVosDungeonScreenTest, TheSaveButtonCapturesTheScreenIntoThe160By90Thumbnail) {
    StandIn(u"SeqSave");
    EnterDungeon();
    ASSERT_EQ(GxGetFrameRenderTargets().GetThumbnail().GetSize(), 160u * 90u * 4u);
    m_Scene->GetBGLayer()->LoadSolidColor(0xFF2040C0u, 0);
    Click(Menu(u"vos_btn_save_dungeon"));
    EXPECT_EQ(GxLoadLE<uint32_t>(GxGetFrameRenderTargets().GetThumbnail().GetData() + (85 * 160 + 150) * 4),
              0xFF2040C0u);
    EXPECT_EQ(Pending(), u"SeqSave");
}

// The log read back in the whole frame, over the view: lines come in
// invisible, fade in over ten frames, stay, fade out over their last ten and
// go, leaving the view as it was.
TEST_F(SeqVosDungeonScreenTest, ScriptLinesFadeInStayAndGoOverTheViewTheOldestOfFiveDropped) {
    GxGetFontMap(3)->SetFont(20, nullptr);
    EnterDungeon();
    m_Scene->GetBGLayer()->LoadSolidColor(kView, 0);
    const std::vector<uint32_t> view = ReadFrame();
    ASSERT_EQ(view[static_cast<size_t>((kLogTop + 40) * 1280 + 640)], kView) << "the view fills the screen";
    VosTaskUITextLogFx* log = m_Scene->GetTextLog();
    log->SetTextFont(3);
    // The built-in the floor's scripts call.
    GxTestRecordingKiv kiv;
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder binder;
    VosStageBuiltin builtins{nullptr};
    builtins.Register(binder);
    worker.InitVariables();
    for (const char16_t* text : {u"one", u"two", u"three", u"four", u"WWWW"}) {
        GxKivVariable args;
        args.MakeArray(1);
        args.GetElement(0)->SetStr(text);
        GxKivVariable result;
        ASSERT_TRUE(binder.Invoke(u"vos_showinstantmessage", 0, args, &worker, nullptr, nullptr, &result));
    }
    ASSERT_EQ(log->GetLineCount(), 4);
    EXPECT_EQ(log->GetLine(0)->m_Text, u"WWWW");
    EXPECT_EQ(log->GetLine(3)->m_Text, u"two") << "the oldest of five dropped";
    EXPECT_TRUE(SameUnderLog(ReadFrame(), view)) << "a new line starts invisible";

    Step(5);
    const std::array<int32_t, 5> fadingIn = LineBrightness();
    Step(10);
    const std::array<int32_t, 5> shown = LineBrightness();
    // The view shows between the lines and beside them.
    const std::vector<uint32_t>& frame = ReadFrame();
    EXPECT_EQ(frame[static_cast<size_t>((kLogTop + kLogHeight - 6) * 1280 + 640)], kView);
    EXPECT_EQ(frame[static_cast<size_t>((kLogTop + kLogHeight + 8) * 1280 + 450)], kView);
    Step(101);
    const std::array<int32_t, 5> fadingOut = LineBrightness();
    for (size_t slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE("line " + std::to_string(slot));
        EXPECT_GT(fadingIn[slot], kViewRed);
        EXPECT_LT(fadingIn[slot], shown[slot]);
        EXPECT_GT(shown[slot], 200);
        EXPECT_GT(fadingOut[slot], kViewRed);
        EXPECT_LT(fadingOut[slot], shown[slot]);
    }
    EXPECT_EQ(shown[4], kViewRed) << "no fifth line above the four";
    Step(10);
    EXPECT_TRUE(SameUnderLog(ReadFrame(), view)) << "gone after 120 frames";

    // A line of thousands of characters, one added every frame: four kept, drawn as far as they go.
    const GxWString longLine(5000, u'W');
    for (int32_t frame = 0; frame < 15; ++frame) {
        m_Scene->AddTextLogLine(longLine);
        Step();
    }
    EXPECT_EQ(log->GetLineCount(), 4);
    Step(11);
    const std::array<int32_t, 5> full = LineBrightness();
    for (size_t slot = 0; slot < 4; ++slot) EXPECT_GT(full[slot], 200) << "line " << slot;
    EXPECT_EQ(full[4], kViewRed);
    const std::vector<uint32_t>& wide = ReadFrame();
    const int32_t bottom = kLogTop + kLogHeight + 8;
    int32_t lit = 0;
    for (int32_t x = 0; x < 1280; ++x)
        lit += ((wide[static_cast<size_t>(bottom * 1280 + x)] >> 16) & 0xFF) > 200;
    EXPECT_GT(lit, 300) << "the long line crosses the screen";
}

}  // namespace

namespace {

// A script held by a wait: the worker runs, so deck, stop and exit take nothing
// until the wait ends and the script has run out.
class HoldBuiltin {
public:
    explicit HoldBuiltin(VynFakeGameData& data) : m_Data(data) {}
    bool Hold(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*, GxKivExecStack*,
              GxKivVariable*) {
        m_Data.m_Holds.m_Hold_WaitTime = 1;
        m_Data.m_Holds.m_Hold_WaitTime_TimeLeft = 1000000;
        return true;
    }

private:
    VynFakeGameData& m_Data;
};

TEST_F(SeqVosDungeonMenuTest, DeckStopAndExitWaitForARunningScript) {
    VynFakeGameData data;
    struct Installed {
        VynServices previous;
        ~Installed() {
            VynSetServices(previous);
            GxKivSystemTerm();
        }
    } installed{VynSetServices(VynServices{&data, nullptr, nullptr, nullptr})};
    GxKiv program;
    GxTestKivScriptBuilder main(program, u"main");
    GxTestKivSource(main, {u"*start", u"testhold()", u"EXIT()"});
    m_Game->Write("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
    GxKivSystemInit(nullptr);
    ASSERT_TRUE(GxKivLoadBinCode());
    HoldBuiltin hold(data);
    GxGetKivSystem().GetBinder()->AddFunction(
        u"testhold", std::make_unique<GxKivDelegate<HoldBuiltin>>(&hold, &HoldBuiltin::Hold));
    EnterDungeon();
    ASSERT_TRUE(GxGetKivSystem().GetWorker()->Start(u"start"));
    Step();
    ASSERT_TRUE(GxGetKivSystem().GetWorker()->IsRunning()) << "held by the wait";
    StartWalk();
    for (const GxWChar* name : {u"vos_btn_deck_dungeon", u"vos_btn_stop_dungeon", u"vos_btn_exit_dungeon"})
        EXPECT_EQ(m_Scene->OnUIButtonEvent(Menu(name), nullptr), 0) << GxWideToUtf8(name);
    EXPECT_FALSE(m_Scene->IsDeckSelectOpen());
    EXPECT_GT(Player().m_WalkPathList.size(), 2u);
    EXPECT_TRUE(Journal("OpenUser").empty());

    // The wait over, the script runs out and the deck button opens the list.
    data.m_Holds.m_Hold_WaitTime_TimeLeft = 1;
    Step();
    ASSERT_FALSE(GxGetKivSystem().GetWorker()->IsRunning());
    Click(Menu(u"vos_btn_deck_dungeon"));
    EXPECT_TRUE(m_Scene->IsDeckSelectOpen());
}

}  // namespace
