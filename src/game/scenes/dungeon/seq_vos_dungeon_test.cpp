// The dungeon screen: its start held for 30 counted frames after the stage's
// resources arrived, the encounter check, the queries, and the floor change.

#include "game/scenes/dungeon/seq_vos_dungeon.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_entity.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_action.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "game/scenes/seq_vos_screen_test_fixture.h"
#include "novel/vyn_test_fixture.h"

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
    };
    const Case cases[] = {
        {15.0f, 20.0f, -1},  // exactly 15 is not near
        {10.0f, 5.0f, 0},    // both near: the first in list order only
        {15.0f, 14.9f, 1},
    };
    for (const Case& c : cases) {
        Player().GetActions().clear();
        std::vector<VosUserStageEnemy*> enemies = Enemies();
        ASSERT_EQ(enemies.size(), 2u);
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
