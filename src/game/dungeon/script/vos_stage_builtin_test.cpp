// The dungeon's script built-ins, called through the binder as the
// interpreter calls them, inside and outside the dungeon screen.
#include "game/dungeon/script/vos_stage_builtin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ui_test_fixture.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/tasks/vos_dungeon_task_test_fixture.h"
#include "game/dungeon/tasks/vos_task_dungeon_camera.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/foundation/log_capture.h"
#include "support/game/dungeon/object_sound_fixture.h"
#include "support/script/recording_kiv.h"

namespace {

using Lines = std::vector<GxWString>;

using gx_kiv_test::Flt;
using gx_kiv_test::Int;
using gx_kiv_test::Str;

// The scene, start value and start mode of each jump asked for.
std::vector<std::tuple<std::u16string, int32_t, int32_t>> g_Jumps;
// SceneJump is a plain function pointer and cannot carry state, so the calls land in a global
// list. No scene changes here: a test that needs the dungeon screen current has to call
// InsideDungeon itself.
void RecordJump(const GxWChar* scene, int32_t startValue, int32_t startMode) {
    g_Jumps.emplace_back(scene, startValue, startMode);
}

// The dungeon screen as a scene task of the name the built-ins look for.
class FakeDungeonScreen : public GxSeqBase, public VosDungeonSceneFake {
public:
    // The task name has to equal kDungeonScene, because the built-ins find the screen by it.
    explicit FakeDungeonScreen(GxTaskBase* parent) : GxSeqBase(parent, u"SeqVosDungeon") {}
};

// Each test gets a fresh world, binder and worker, with the dungeon screen already present but not
// yet current. That lets one test check a built-in outside the dungeon first and inside it after
// InsideDungeon.
class VosStageBuiltinTest : public VosDungeonTaskTest {
protected:
    VosStageBuiltinTest() {
        // The setter hands back the player it replaces, which is kept so that the destructor can
        // put it back and later tests do not inherit the silent one.
        m_PreviousSound = VosSetObjectSoundPlayer(&GxTestSilentObjectSound);
        g_Jumps.clear();
        // Binding comes before any Call, since Invoke reaches the handlers only through the
        // binder.
        m_Builtins.Register(m_Binder);
        m_Worker.InitVariables();
        m_Screen = new FakeDungeonScreen(m_World.root);
        m_Camera = new VosTaskDungeonCamera(m_World.root);
        // The camera built-ins get their camera from the screen, so the two are linked before a
        // test moves it.
        m_Screen->m_pCamera = m_Camera;
        m_Tables->m_Dungeon.GetRecord(1)->ShowName = u"The Cave";
        // The tower is a second known stage, so a refused move there fails because of its position
        // or the current scene, not because of its name.
        Name(m_Tables->m_Dungeon, 2, u"tower");
    }
    ~VosStageBuiltinTest() override { VosSetObjectSoundPlayer(m_PreviousSound); }

    // Calls the built-in under its lower-case name; the result starts as the
    // text "unset", so a built-in that sets none leaves it so.
    bool Call(const char* name, std::initializer_list<GxKivVariable> arguments = {}) {
        GxKivVariable args;
        // The array is sized first so that GetElement has a slot for each index; the arguments are
        // then copied in the order given. An empty list makes an array of no elements, as for a
        // call without arguments.
        args.MakeArray(static_cast<int64_t>(arguments.size()));
        int32_t i = 0;
        for (const GxKivVariable& a : arguments) *args.GetElement(i++) = a;
        m_Result.SetStr(u"unset");
        return m_Binder.Invoke(GxStringToLower(GxUtf8ToWide(name)), 0, args, &m_Worker, nullptr, nullptr,
                               &m_Result);
    }
    int64_t Result() const { return m_Result.ToInt64(); }
    // The reports since the last call, each without its "err * -1 name:" head.
    Lines Reports() {
        Lines lines;
        // The exchange empties the recorder while the loop walks the old lines, so a later check
        // sees only newer reports. A line without a colon is kept whole, because npos plus 1 wraps
        // to 0.
        for (const GxWString& line : std::exchange(m_Kiv.reports, {}))
            lines.push_back(line.substr(line.find(u':') + 1));
        return lines;
    }
    // Nothing in the fixture undoes this, so tests run their checks outside the dungeon first.
    void InsideDungeon() { m_World.MakeCurrent(0, m_Screen); }

    GxUITestWorld m_World;
    GxTestLogCapture m_Log;
    GxTestRecordingKiv m_Kiv;
    // Declared after m_Kiv, to which it is bound: members are built in this order and destroyed in
    // reverse.
    GxKivWorker m_Worker{m_Kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder m_Binder;
    VosStageBuiltin m_Builtins{&RecordJump};
    GxKivVariable m_Result;
    FakeDungeonScreen* m_Screen = nullptr;
    VosTaskDungeonCamera* m_Camera = nullptr;
    VosObjectSoundPlayer m_PreviousSound = nullptr;
};

TEST_F(VosStageBuiltinTest, StagesBecomePlayableAndThePlayerIsPlacedOnlyOutsideTheDungeon) {
    // An unknown stage is reported, yet the handlers return true so that the script goes on. The
    // getter then sets no result at all, which the text "unset" shows.
    EXPECT_TRUE(Call("vos_SetStagePlayableFlag", {Str(u"nowhere"), Int(1)}));
    EXPECT_TRUE(Call("vos_GetStagePlayableFlag", {Str(u"nowhere")}));
    EXPECT_EQ(m_Result.ToStr(), u"unset");
    EXPECT_EQ(Reports(), (Lines{u"场景名 nowhere 未找到", u"场景名 nowhere 未找到"}));
    // The failed lookups must not have set up the cave as a side effect.
    EXPECT_FALSE(User().IsBuilt());
    // The low 32 bits of this value are all 0, so a flag narrowed to 32 bits would read as not
    // set.
    Call("vos_SetStagePlayableFlag", {Str(u"cave"), Int(1LL << 40)});  // an int64 flag
    EXPECT_TRUE(User().IsBuilt()) << "set up from its master on first use";
    Call("vos_GetStagePlayableFlag", {Str(u"cave")});
    EXPECT_EQ(Result(), 1);

    // Only the name: the start block and direction, quest mode 0.
    Player().m_QuestMode = 9;
    // Direction 2 is an angle of 270, so the check below can tell the master's start direction
    // from the angle 0 that direction 1 gives later.
    Master().m_BasicInfo.m_StartPos.m_DirType = 2;
    Call("vos_SetPlayingStage", {Str(u"cave")});
    EXPECT_EQ(Player().GetBlockPos(), GxPoint2(2, 2));
    EXPECT_EQ(Player().m_Angle, 270);
    EXPECT_EQ(Player().m_QuestMode, 0);
    // After the name come the quest mode, the block's x and y, and the direction: mode 3, block
    // (5, 6), direction 1.
    Call("vos_SetPlayingStage", {Str(u"cave"), Int(3), Int(5), Int(6), Int(1)});
    EXPECT_EQ(Player().GetBlockPos(), GxPoint2(5, 6));
    EXPECT_EQ(Player().m_QuestMode, 3);
    EXPECT_EQ(Player().m_Angle, 0);
    Call("vos_GetPlayingStageName");
    EXPECT_EQ(m_Result.ToStr(), u"cave");
    Call("vos_GetPlayingStageShowName");
    EXPECT_EQ(m_Result.ToStr(), u"The Cave");
    Call("vos_GetPlayingQuestMode");
    EXPECT_EQ(Result(), 3);
    EXPECT_TRUE(Reports().empty());

    // Off the stage: reported, the player stays; inside the dungeon: refused.
    Call("vos_SetPlayingStage", {Str(u"tower"), Int(0), Int(40), Int(3)});
    // The stage is 40 blocks wide, so x = 40 is the first column past the right edge and x = -1
    // the one before the left edge.
    Call("vos_SetPlayingStage", {Str(u"tower"), Int(0), Int(-1), Int(3)});
    InsideDungeon();
    Call("vos_SetPlayingStage", {Str(u"tower")});
    EXPECT_EQ(Reports(), (Lines{u"玩家的位置不正确或未指定 tower (40,3)",
                                u"玩家的位置不正确或未指定 tower (-1,3)", u"地城探索中无法执行此命令"}));
    // Checked after all three refusals, so neither a bad block nor the refusal inside the dungeon
    // may have changed the stage or moved the player.
    EXPECT_EQ(Player().GetStageName(), u"cave");
    EXPECT_EQ(Player().GetBlockPos(), GxPoint2(5, 6));
}

TEST_F(VosStageBuiltinTest, TheWalkLogRewindsAndClears) {
    EnterCave(GxPoint2(5, 5));
    // The last step has another direction than the first two, so the angle after the rewind shows
    // which entry was used. Going back two steps from block 8 lands on block 6, whose direction 3
    // is an angle of 90.
    for (const auto& [x, dir] : {std::pair{6, 3}, std::pair{7, 3}, std::pair{8, 0}}) {
        VosWalkPath step;
        step.m_BlockPos = GxPoint2(x, 5);
        step.m_Dir = dir;
        Player().LogStep(step);
    }
    Player().PlaceAtBlock(GxPoint2(8, 5));
    // Leaves a walk to block 9 pending, so the rewind has to drop it; otherwise the player would
    // walk on from the block it was put back to.
    Player().WalkTo(&User().GetObstacles(), GxPoint2(9, 5), false);
    Call("vos_RewindWalkPathLog", {Int(2)});
    EXPECT_TRUE(Player().m_WalkPathList.empty());
    EXPECT_EQ(Player().m_Pos, VosBlockCenter(GxPoint2(6, 5)));
    EXPECT_EQ(Player().m_Angle, 90);
    // The shown angle is set along with the real one, so the player does not turn visibly after a
    // rewind.
    EXPECT_EQ(Player().m_ShowAngle, 90.0f);
    // More than the log holds: emptied, the player stays at its block's centre, facing as it was.
    Player().m_Pos.x += 3.0f;
    Call("vos_RewindWalkPathLog", {Int(10)});
    EXPECT_TRUE(Player().m_WalkPathLog.empty());
    EXPECT_EQ(Player().m_Pos, VosBlockCenter(GxPoint2(6, 5)));
    EXPECT_EQ(Player().m_Angle, 90);
    Call("vos_ClearWalkPathLog");
    // Clearing leaves one entry, the block the player stands on, so the log still has a starting
    // point.
    ASSERT_EQ(Player().m_WalkPathLog.size(), 1u);
    EXPECT_EQ(Player().m_WalkPathLog.front().m_BlockPos, GxPoint2(6, 5));

    // In the dungeon the camera first stands where the player record's says.
    InsideDungeon();
    Player().m_Camera.m_Yaw = 33.0f;
    // Sends the camera towards 100 while the player's record says 33. The rewind has to replace
    // that target, not let the turn finish.
    m_Camera->SetYaw(100.0f, 64.0f);
    Call("vos_RewindWalkPathLog", {Int(1)});
    EXPECT_EQ(m_Camera->GetTarget().m_Yaw, 33.0f);
}

TEST_F(VosStageBuiltinTest, NamesFindTheObjectThenTheActorThenTheRegion) {
    auto door = std::make_unique<VosStageDoor>();
    door->m_ObjectID = 1;
    door->m_Name = u"door";
    door->m_BlockPos = GxPoint2(20, 20);
    // The key is read while door still owns the object: std::move is only a cast, and the pointer
    // changes hands inside the assignment.
    Master().m_Objects[door->MakeDefaultName()] = std::move(door);
    // The actor "door" shares its name with the object and "guard" is an actor only. With the
    // region "pit", each place a name is looked up is reached by at least one name.
    for (const auto& [id, actorName] : {std::pair{1, u"door"}, std::pair{2, u"guard"}}) {
        auto actor = std::make_unique<VosStageActor>();
        actor->m_ActorID = id;
        actor->m_Name = actorName;
        actor->m_BlockPos = GxPoint2(5 + id, 5);
        Master().m_Actors[actor->MakeDefaultName()] = std::move(actor);
    }
    Master().m_RegionParams[3].m_RegionName = u"pit";
    Master().m_RegionParams[3].m_IsObstacle = true;
    const GxPoint2 pitBlock(12, 12);
    // Cells are stored row by row, 40 to a row, so block (12, 12) is cell 492. Its index 3 ties it
    // to the region parameters filled in above.
    Master().m_Region.m_Cells[pitBlock.y * 40 + pitBlock.x].m_RegionIndex = 3;
    // The master is filled in before the player enters, so that the user stage built from it holds
    // these entities and the region.
    EnterCave(GxPoint2(2, 2));
    VosUserStageObject& object = *User().FindObject(u"door");
    VosUserStageActor& actor = *User().FindActor(u"door");

    Call("vos_SetStageObjectVisible", {Str(u"door"), Int(0)});
    EXPECT_FALSE(object.m_Visible);
    EXPECT_TRUE(actor.m_Visible) << "the object holds the name first";
    // On a region the grid is rebuilt too: the region's switch, changed
    // behind the grid's back, takes effect with the call.
    ASSERT_EQ(User().GetObstacle(pitBlock), 1);
    const struct {
        bool regionEnabled;
        int64_t visible;
        uint8_t obstacle;
    } regionCases[] = {{false, 0, 0}, {true, 1, 1}};
    for (const auto& c : regionCases) {
        // Written straight to the region, so the grid still has the old value: in the first case
        // it reads 1 until the call brings it to 0.
        User().GetRegion(3).m_Enabled = c.regionEnabled;
        const uint8_t before = User().GetObstacle(pitBlock);
        EXPECT_NE(before, c.obstacle) << "not yet rebuilt";
        Call("vos_SetStageObjectVisible", {Str(u"pit"), Int(c.visible)});
        EXPECT_EQ(User().GetRegion(3).m_Visible, c.visible != 0);
        EXPECT_EQ(User().GetObstacle(pitBlock), c.obstacle) << c.regionEnabled;
    }
    Call("vos_SetStageActionEnabled", {Str(u"guard"), Int(0)});
    EXPECT_FALSE(User().FindActor(u"guard")->m_ActionEnabled);
    Call("vos_SetStageActionEnabled", {Str(u"pit"), Int(0)});
    EXPECT_FALSE(User().GetRegion(3).m_Enabled);
    // The third argument 0 turns the animation off.
    Call("vos_SetStageObjectState", {Str(u"door"), Int(1), Int(0)});
    EXPECT_EQ(object.m_ObjectState, 1);
    Call("vos_SetStageActionIcon", {Str(u"door"), Int(7)});
    EXPECT_EQ(object.m_ActionIconType, 7);
    EXPECT_TRUE(Reports().empty());

    struct Get {
        const char* builtin;
        const char16_t* target;
        int64_t result;
    };
    // The answers depend on the calls above. "door" reads as hidden although the actor of that
    // name is still visible, so the object answered; "guard" has state 0 because actors have no
    // state.
    for (const Get& g :
         {Get{"vos_GetStageObjectExist", u"pit", 1}, Get{"vos_GetStageObjectExist", u"ghost", 0},
          Get{"vos_GetStageObjectVisible", u"door", 0}, Get{"vos_GetStageObjectVisible", u"pit", 1},
          Get{"vos_GetStageObjectState", u"door", 1}, Get{"vos_GetStageObjectState", u"guard", 0},
          Get{"vos_GetStageActionEnabled", u"pit", 0}, Get{"vos_GetStageActionEnabled", u"door", 1},
          Get{"vos_GetStageActionIcon", u"door", 7}, Get{"vos_GetStageActionIcon", u"ghost", 0}}) {
        Call(g.builtin, {Str(g.target)});
        EXPECT_EQ(Result(), g.result) << g.builtin << " " << GxWideToUtf8(g.target);
    }

    // Unknown names, states outside 0-2 and icons outside 0-7 change nothing.
    Call("vos_SetStageObjectVisible", {Str(u"ghost"), Int(1)});
    Call("vos_SetStageObjectState", {Str(u"guard"), Int(1)});
    Call("vos_SetStageObjectState", {Str(u"door"), Int(3)});
    Call("vos_SetStageObjectState", {Str(u"door"), Int(-1)});
    Call("vos_SetStageActionIcon", {Str(u"door"), Int(8)});
    // The region "pit" exists but has no icon, so it is reported as not found, just as the actor
    // "guard" is for a state.
    Call("vos_SetStageActionIcon", {Str(u"pit"), Int(1)});
    Call("vos_SetStageActionEnabled", {Str(u"ghost"), Int(1)});
    EXPECT_EQ(Reports(), (Lines{u"object ghost 未找到", u"object guard 未找到", u"object door 的状态 3 无效",
                                u"object door 的状态 -1 无效", u"object door 的图标 8 无效",
                                u"object pit 未找到", u"object ghost 未找到"}));
    EXPECT_EQ(object.m_ObjectState, 1);
    EXPECT_EQ(object.m_ActionIconType, 7);

    // A respawn puts the stage's entities back where their masters stand.
    object.m_BlockPos = GxPoint2(30, 30);
    Call("vos_RespawnStage", {Int(2)});
    // Read through the reference taken before the respawn, so the object has to be reset in place,
    // not replaced.
    EXPECT_EQ(object.m_BlockPos, GxPoint2(20, 20));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(VosStageBuiltinTest, EnemiesQueueTheirEncounterAndClearingKeepsTheRunningScript) {
    auto slime = std::make_unique<VosStageEnemy>();
    slime->m_ActorID = 1;
    slime->m_Name = u"slime";
    slime->m_BlockPos = GxPoint2(8, 8);
    // The label gives the slime a script action and the encounter name below gives it an
    // encounter, which is why one order queues two actions.
    slime->m_Script.m_LabelName = u"L_GROWL";
    slime->m_Presets[0].m_EncounterName = u"slime";
    Master().m_Actors[slime->MakeDefaultName()] = std::move(slime);
    auto guard = std::make_unique<VosStageActor>();
    guard->m_ActorID = 2;
    guard->m_Name = u"guard";
    Master().m_Actors[guard->MakeDefaultName()] = std::move(guard);
    EnterCave(GxPoint2(2, 2));

    Call("vos_OrderStageActionEncountEnemy", {Str(u"slime")});
    ASSERT_EQ(Player().GetActions().size(), 2u);
    EXPECT_EQ(Player().GetActions().front()->GetType(), kVosActionScript);
    EXPECT_EQ(Player().GetActions().back()->GetType(), kVosActionEncountEnemy);
    // The guard exists but is no enemy. The search by type logs its own error, and the script gets
    // the usual not-found report.
    Call("vos_OrderStageActionEncountEnemy", {Str(u"guard")});
    EXPECT_EQ(Reports(), (Lines{u"敌人 guard 未找到"}));
    EXPECT_TRUE(m_Log.HasError(u"VosUserStage::FindActor/キャストできない型です"));

    // Kept as a raw pointer to prove that the very same action survives the clear, not an equal
    // new one.
    const VosUserStageActionBase* running = Player().GetActions().front().get();
    Call("vos_ClearStageAction");
    ASSERT_EQ(Player().GetActions().size(), 1u);
    EXPECT_EQ(Player().GetActions().front().get(), running);
    Player().ClearActions();
    // Here the script action stands second. Only a script at the front counts as the running one,
    // so the clear removes both.
    Player().AddAction(VosCreateUserStageAction(kVosActionWaitTime));
    Player().AddAction(VosCreateUserStageAction(kVosActionScript));
    Call("vos_ClearStageAction");
    EXPECT_TRUE(Player().GetActions().empty());
    // An empty queue must return early, because reading the front of an empty container is
    // undefined.
    Call("vos_ClearStageAction");
    EXPECT_TRUE(Player().GetActions().empty());
}

TEST_F(VosStageBuiltinTest, TheCameraMovesOnlyInTheDungeonAndCountsFrames) {
    auto guard = std::make_unique<VosStageActor>();
    guard->m_ActorID = 1;
    guard->m_Name = u"guard";
    guard->m_BlockPos = GxPoint2(6, 7);
    Master().m_Actors[guard->MakeDefaultName()] = std::move(guard);
    // An object of the same name elsewhere: the camera still looks at the actor.
    auto statue = std::make_unique<VosStageObject>();
    statue->m_ObjectID = 1;
    statue->m_Name = u"guard";
    statue->m_BlockPos = GxPoint2(50, 50);
    Master().m_Objects[statue->MakeDefaultName()] = std::move(statue);
    EnterCave(GxPoint2(2, 2));
    // If both stood on the same spot, the check below would pass whichever of the two the camera
    // looked at.
    ASSERT_NE(User().FindObject(u"guard")->m_Pos, User().FindActor(u"guard")->m_Pos);
    for (const char* builtin :
         {"vos_SetStageCameraLookAtBlockPos", "vos_SetStageCameraLookAtObject",
          "vos_SetStageCameraLookAtPlayer", "vos_SetStageCameraYaw", "vos_SetStageCameraPitch"})
        Call(builtin, {Int(1), Int(1), Int(1)});
    // The screen is checked before the arguments are read, so the same three integers do for all
    // five. The parentheses make five copies of the line.
    EXPECT_EQ(Reports(), Lines(5, u"请在地城画面执行此命令"));

    InsideDungeon();
    // Raises the lock to 1, which is why the second Enter near the end brings it to 2.
    Call("vos_EnterStageCameraControl");
    Call("vos_SetStageCameraLookAtBlockPos", {Int(20), Int(20), Flt(30.0)});
    // These are 29 steps, after which the camera must still be on its way; the single step that
    // follows is the 30th and lands exactly on the block's centre.
    for (int frame = 1; frame < 30; ++frame) m_Camera->Step();
    EXPECT_NE(m_Camera->GetLookAt(), GxVector3(10.0f, 0.0f, 10.0f));
    m_Camera->Step();
    EXPECT_EQ(m_Camera->GetLookAt(), GxVector3(10.0f, 0.0f, 10.0f)) << "on frame 30";

    Call("vos_SetStageCameraLookAtObject", {Str(u"guard"), Int(0)});
    EXPECT_EQ(m_Camera->GetLookAt(), User().FindActor(u"guard")->m_Pos);
    // An unknown name sends the camera to the origin at once. It adds no report either, since the
    // next check of the reports expects just the three refusals.
    Call("vos_SetStageCameraLookAtObject", {Str(u"ghost")});
    EXPECT_EQ(m_Camera->GetLookAt(), GxVector3());
    Call("vos_SetStageCameraYaw", {Flt(90.0), Int(0)});
    // The yaw also reaches the player's record, where the refusals below are checked.
    EXPECT_EQ(Player().m_Camera.m_Yaw, 90.0f);
    Call("vos_SetStageCameraPitch", {Flt(-40.0)});
    EXPECT_EQ(Player().m_Camera.m_Pitch, -40.0f);
    Call("vos_SetStageCameraLookAtPlayer", {Int(0)});
    // The player's height is left out: the camera looks at the floor, at y = 0.
    EXPECT_EQ(m_Camera->GetLookAt(), GxVector3(Player().m_Pos.x, 0.0f, Player().m_Pos.z));

    // Numbers that are not finite are refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Call("vos_SetStageCameraYaw", {Flt(nan), Int(0)});
    // The angle is fine but the duration is infinite. The whole call is refused, so the pitch
    // stays at -40.
    Call("vos_SetStageCameraPitch", {Flt(-30.0), Flt(INFINITY)});
    // This is finite as a double but far above the largest float, about 3.4e38.
    Call("vos_SetStageCameraLookAtBlockPos", {Int(1), Int(1), Flt(1e300)});
    EXPECT_EQ(Reports(), Lines(3, u"数值无效"));
    EXPECT_EQ(Player().m_Camera.m_Yaw, 90.0f);
    EXPECT_EQ(Player().m_Camera.m_Pitch, -40.0f);

    // The lock counts down to 0, never below.
    Call("vos_EnterStageCameraControl");
    EXPECT_EQ(Player().m_LockCameraControl, 2);
    // One Leave more than the two Enters.
    for (int i = 0; i < 3; ++i) Call("vos_LeaveStageCameraControl");
    EXPECT_EQ(Player().m_LockCameraControl, 0);
}

TEST_F(VosStageBuiltinTest, SceneSwitchesTheExitButtonAndTheMessageLog) {
    // Both calls name the dungeon scene, but the jump starts it with 0 and the switch with 1.
    Call("vos_JumpToDungeon");
    Call("vos_SwitchToDungeon");
    Call("vos_SwitchToVynMain");
    InsideDungeon();
    // The dungeon is the current scene by now, so this call must add no fourth entry to the list.
    Call("vos_SwitchToDungeon");
    // The switch back to the floor enters it with start value 1, which keeps
    // its message log and the script's stacks (start mode 1 would clear them).
    const std::vector<std::tuple<std::u16string, int32_t, int32_t>> jumps = {
        {u"SeqVosDungeon", 0, 0}, {u"SeqVosDungeon", 1, 0}, {u"SeqVynMain", 0, 0}};
    EXPECT_EQ(g_Jumps, jumps) << "no switch to the scene already current";

    Call("vos_SetStageExitBtnEnable", {Int(0)});
    EXPECT_FALSE(m_Dungeon->m_IsExitBtnEnabled);
    Call("vos_GetStageExitBtnEnable");
    EXPECT_EQ(Result(), 0);
    Call("vos_ShowInstantMessage", {Str(u"A door creaks.")});
    // Setting the flag updates the buttons once, reading it back does not, and the message follows
    // as a log line.
    EXPECT_EQ(m_Screen->m_Calls, (std::vector<std::string>{"buttons", "log A door creaks."}));
}

}  // namespace
