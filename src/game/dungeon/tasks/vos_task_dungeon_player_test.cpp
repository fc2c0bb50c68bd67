// The dungeon's player control: steps per frame and treads, the pad, walking
// and turning, picking under the cursor, using an entity, the save button and
// the keys.
#include "game/dungeon/tasks/vos_task_dungeon_player.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/input.h"
#include "core/system_config.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_settings.h"
#include "game/core/vos_user_config.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/tasks/vos_dungeon_task_test_fixture.h"
#include "game/dungeon/tasks/vos_task_dungeon_camera.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window_message.h"
#include "support/foundation/log_capture.h"
#include "support/game/dungeon/object_sound_fixture.h"

namespace {

// Fixture on top of VosDungeonTaskTest that puts its own core, user config and sound recorder
// behind the global accessors and hangs the player task under the root task. A test first fills
// the master stage, then calls Enter, and then drives single methods of the task and reads the
// results from the player, the scene's recorded calls or the sound list.
class VosTaskDungeonPlayerTest : public VosDungeonTaskTest {
protected:
    // The core has to be installed and the window made active before anything else, since both the
    // pad and the picking ignore input while the window is in the background. The old config and
    // sound player are kept so that the destructor can put them back.
    VosTaskDungeonPlayerTest() {
        GxCore::SetInstance(&m_Core);
        SetWindowActive(true);
        m_PreviousConfig = VosSetUserConfig(&m_Config);
        m_PreviousSound = VosSetObjectSoundPlayer(&GxTestRecordObjectSound);
        GxTestObjectSounds().clear();
        m_Control = new VosTaskDungeonPlayer(m_Root, &m_Scene);
        m_Empty.m_Count = GxPoint2(1, 1);
        m_Empty.m_pVoxels = {0};
    }
    // Undoes the global changes. The sticks belong to the keyboard device and not to the fixture,
    // so a deflection left there would walk the player in the next test. The core and the config
    // are members of this object, so no global may point to them once it is gone.
    ~VosTaskDungeonPlayerTest() override {
        for (GxInputStick& stick : GxInputGetDevice(kGxInputKeyboard)->m_Stick) stick = GxInputStick{};
        VosSetObjectSoundPlayer(m_PreviousSound);
        VosSetUserConfig(m_PreviousConfig == &VosGetUserConfig() ? nullptr : m_PreviousConfig);
        GxCore::SetInstance(nullptr);
    }

    // Goes through the core's own window procedure, as a real activation would: a WM_ACTIVATE
    // whose wParam is 1 for active and 0 for inactive.
    void SetWindowActive(bool active) {
        GxSysWindowMessage message;
        message.m_Message = GX_WM_ACTIVATE;
        message.m_WParam = active ? 1 : 0;
        m_Core.WndProc(message);
    }
    // A master object on `block` (its half-block origin) with the trigger mode.
    template <typename T>
    T& AddObject(const GxWString& name, const GxPoint2& block, int32_t triggerMode) {
        // Returns a reference to the object after the map has taken it over. That works because
        // only the unique_ptr moves, while the object stays where it is on the heap. Callers use
        // the reference to fill in type-specific fields such as a door's key, and do so before
        // Enter.
        auto object = std::make_unique<T>();
        T& made = *object;
        object->m_ObjectID = static_cast<int64_t>(Master().m_Objects.size()) + 1;
        object->m_Name = name;
        // Objects are placed in half-blocks, so block (6, 5) is stored as (12, 10).
        object->m_BlockPos = GxPoint2(block.x * 2, block.y * 2);
        object->m_TriggerMode = triggerMode;
        object->m_Script.m_LabelName = u"L_" + name;
        // std::move is only a cast here. The pointer is emptied when the assignment runs, which is
        // after the key was made from the object, so MakeDefaultName never meets a null.
        Master().m_Objects[object->MakeDefaultName()] = std::move(object);
        return made;
    }
    // Stage 1 built, every object one half-block large, the player on `block`.
    void Enter(const GxPoint2& block) {
        EnterCave(block);
        // The obstacles are rebuilt after the footprints were swapped, or they would still follow
        // the old ones. The walk range comes last because it is built from the finished stage.
        for (const auto& [name, object] : User().GetObjects()) object->m_pFootprint = &m_Empty;
        User().RebuildObstacles(Master());
        // Entering only marks the range as outdated. Building it at once lets a test call WalkTo
        // without running a whole frame first.
        m_Control->OnSequenceEnter(0);
        m_Control->UpdateWalkRange();
    }
    // Runs the movement steps alone, without the pad, the picking or the save button, so a test
    // sees the effect of the walk by itself.
    void Frame() { m_Control->StepPlayer(); }
    GxPoint2 PathEnd() { return Player().GetPathEndBlock(); }
    // The camera the dungeon shows, on a 1280 x 720 screen.
    static void PlaceCamera(const GxVector3& lookAt) {
        GxCamera& camera = GxGraphics::GetCamera();
        camera.m_Viewport = GxRect{0, 0, 1280, 720};
        camera.LookAt(VosTaskDungeonCamera::EyeOf(lookAt, 0.0f, -45.0f), lookAt, GxVector3(0.0f, 1.0f, 0.0f));
        camera.SetPerspective(30.0f * 0.017453292f, 1280.0f / 720.0f, 10.0f, 5000.0f);
    }
    // The opposite way to UpdateHover: it projects a block's centre to the screen, so picking at
    // the result has to lead back to the same block.
    static GxVector2 ScreenOf(const GxPoint2& block) {
        GxVector3 screen;
        VosBlockCenter(block).TransformCoord(screen, GxGraphics::GetCamera().GetWorldToScreenMatrix());
        return GxVector2(screen.x, screen.y);
    }

    GxCore m_Core;
    VosUserConfig m_Config;
    VosUserConfig* m_PreviousConfig = nullptr;
    VosObjectSoundPlayer m_PreviousSound = nullptr;
    // A footprint of one cell that is not set. Objects keep a bare pointer to it, so it is a
    // member and not a local of Enter.
    VosVoxelArray2 m_Empty;
    VosTaskDungeonPlayer* m_Control = nullptr;
};

// One step moves the player one unit, so the distance covered in a frame shows the number of
// steps. Zero and negative settings give 1 step, and 1000000 gives 8.
TEST_F(VosTaskDungeonPlayerTest, WalkSpeedGivesTheStepsOfAFrameWithinOneToEight) {
    struct Case {
        int32_t setting, steps;
    };
    for (const Case& c : {Case{3, 3}, Case{0, 1}, Case{-4, 1}, Case{8, 8}, Case{1000000, 8}}) {
        SCOPED_TRACE(c.setting);
        // Entering again for each case puts the player back on the centre of block 5. The longest
        // frame moves it 8 units, less than the 10 to the block's edge, so it neither changes
        // block nor reaches its goal.
        Enter(GxPoint2(5, 5));
        ASSERT_TRUE(m_Control->WalkTo(false, false, GxPoint2(9, 5)));
        m_Config.m_Dungeon_WalkSpeed = c.setting;
        EXPECT_EQ(VosDungeonWalkStepsPerFrame(), c.steps);
        const float x = Player().m_Pos.x;
        Frame();
        EXPECT_FLOAT_EQ(Player().m_Pos.x - x, static_cast<float>(c.steps));
    }
    // Nothing moves while the screen is locked.
    m_Scene.m_UILocked = true;
    const GxVector3 at = Player().m_Pos;
    Frame();
    EXPECT_EQ(Player().m_Pos, at);
}

// Treads are told apart by stay: an object or region queues its actions when the player comes onto
// it, and again only after the player has been seen elsewhere in between.
TEST_F(VosTaskDungeonPlayerTest, TreadsEndTheFrameAndQueueOncePerStay) {
    AddObject<VosStageObject>(u"plate", GxPoint2(6, 5), 3);
    // Region cells lie row by row, 40 to a row, so 5 * 40 + 8 is block (8, 5).
    Master().m_Region.m_Cells[5 * 40 + 8].m_RegionIndex = 3;
    Master().m_RegionParams[3].m_RegionName = u"pit";
    Master().m_RegionParams[3].m_Script.m_LabelName = u"L_PIT";
    Enter(GxPoint2(5, 5));
    m_Config.m_Dungeon_WalkSpeed = 3;
    ASSERT_TRUE(m_Control->WalkTo(false, false, GxPoint2(9, 5)));
    // Ten steps take the player from its centre into block 6: the 4th frame
    // makes one step (to x -280) and the tread ends it.
    for (int i = 0; i < 3; ++i) Frame();
    // Three frames of 3 steps are 9 steps: from x -290 to -281, one unit short of the edge of
    // block 6.
    EXPECT_TRUE(Player().GetActions().empty());
    Frame();
    EXPECT_FLOAT_EQ(Player().m_Pos.x, -280.0f);
    ASSERT_EQ(Player().GetActions().size(), 1u);
    EXPECT_EQ(Player().GetActions().front()->m_OwnerObjectName, u"plate");
    EXPECT_EQ(Player().GetBlockPos(), GxPoint2(6, 5));
    EXPECT_EQ(PathEnd(), GxPoint2(6, 5)) << "the walk cut to the step onto the plate";

    // Standing on it queues nothing more; stepping off and back on again does.
    Player().ClearActions();
    Frame();
    EXPECT_TRUE(Player().GetActions().empty());
    // The frame between the two placements is needed. Without it the task would never see the
    // player off the plate, and coming back would count as the same stay.
    Player().PlaceAtBlock(GxPoint2(6, 6));
    Frame();
    Player().PlaceAtBlock(GxPoint2(6, 5));
    Frame();
    EXPECT_EQ(Player().GetActions().size(), 1u);

    // The region the same way, by its index; a switched-off one is only remembered.
    Player().ClearActions();
    Player().PlaceAtBlock(GxPoint2(8, 5));
    Frame();
    ASSERT_EQ(Player().GetActions().size(), 1u);
    EXPECT_EQ(Player().GetActions().front()->m_OwnerObjectName, u"pit");
    EXPECT_EQ(Player().m_TreadOnRegionIndex, 3);
    Player().ClearActions();
    Frame();
    EXPECT_TRUE(Player().GetActions().empty());
    Player().PlaceAtBlock(GxPoint2(9, 5));
    Frame();
    // Index 0 stands for no region, so leaving resets the memory and the next entry counts as new.
    EXPECT_EQ(Player().m_TreadOnRegionIndex, 0);
    User().GetRegion(3).m_Enabled = false;
    Player().PlaceAtBlock(GxPoint2(8, 5));
    Frame();
    EXPECT_TRUE(Player().GetActions().empty());
    // The index is stored even though the region is switched off and nothing was queued.
    EXPECT_EQ(Player().m_TreadOnRegionIndex, 3);
}

// The sticks are written straight into the keyboard device, and MoveByPad is called without any
// movement steps. The player therefore stays on (5, 5) throughout, and each case can be judged by
// where the path ends.
TEST_F(VosTaskDungeonPlayerTest, StickAtSixHundredWalksOneBlockXBeforeZ) {
    Enter(GxPoint2(5, 5));
    GxInputStick* sticks = GxInputGetDevice(kGxInputKeyboard)->m_Stick;
    struct Case {
        GxInputStick first, second;
        GxPoint2 end;
    };
    // 600 walks and 599 does not, and either stick will do. For {600, 600} the x axis asks for (6,
    // 5) first, then the z axis asks for (5, 6). Both count from the block the player stands on,
    // so the later walk replaces the earlier one and the path does not end on (6, 6).
    const Case cases[] = {
        {{-600, 0}, {0, 0}, GxPoint2(4, 5)}, {{-599, 0}, {0, 0}, GxPoint2(5, 5)},
        {{0, 0}, {600, 0}, GxPoint2(6, 5)},  {{0, 1000}, {0, 0}, GxPoint2(5, 6)},
        {{0, -600}, {0, 0}, GxPoint2(5, 4)}, {{600, 600}, {0, 0}, GxPoint2(5, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first.x << "," << c.first.y << " " << c.second.x);
        // A path left from the case before would make MoveByPad do nothing. With an empty path the
        // end block is the player's own, which is what the 599 case expects.
        Player().m_WalkPathList.clear();
        sticks[0] = c.first;
        sticks[1] = c.second;
        m_Control->MoveByPad();
        EXPECT_EQ(PathEnd(), c.end);
    }
    // Not while walking, not in a window in the background.
    sticks[0] = GxInputStick{-1000, 0};
    m_Control->MoveByPad();
    EXPECT_EQ(PathEnd(), GxPoint2(5, 6)) << "the walk under way goes on";
    // Clearing the path leaves the inactive window as the only reason not to walk, as the stick is
    // still at -1000.
    Player().m_WalkPathList.clear();
    SetWindowActive(false);
    m_Control->MoveByPad();
    EXPECT_TRUE(Player().m_WalkPathList.empty());
}

// A block out of range changes only the facing. Block (10, 2) lies 8 blocks away towards smaller z
// and gives 180. Block (19, 12) lies 9 along x and 2 along z, a true bearing of about 77 degrees,
// yet the player faces exactly 90, so the angle is snapped.
TEST_F(VosTaskDungeonPlayerTest, OutsideTheRangeOnlyTurnsAndTheOwnBlockCancels) {
    Enter(GxPoint2(10, 10));
    EXPECT_FALSE(m_Control->WalkTo(true, true, GxPoint2(10, 2)));
    EXPECT_EQ(Player().m_Angle, 180);
    EXPECT_FALSE(m_Control->WalkTo(true, true, GxPoint2(19, 12)));
    EXPECT_EQ(Player().m_Angle, 90);
    EXPECT_TRUE(Player().m_WalkPathList.empty());
    // Both refused calls asked for the sound, so the empty list shows that it belongs to a walk
    // that was really started.
    EXPECT_TRUE(GxTestObjectSounds().empty());

    ASSERT_TRUE(m_Control->WalkTo(true, true, GxPoint2(13, 10)));
    EXPECT_EQ(PathEnd(), GxPoint2(13, 10));
    EXPECT_EQ(GxTestObjectSounds(), std::vector<GxWString>{u"sounds/battle/移動先指定.wav"});
    // These updates bring the player off its centre while it still counts as standing on (10, 10).
    // Choosing that block then cancels the rest of the walk but keeps the step under way, and
    // WalkTo still returns true.
    for (int i = 0; i < 5; ++i) Player().Update(0);
    ASSERT_TRUE(m_Control->WalkTo(false, true, GxPoint2(10, 10)));
    EXPECT_EQ(Player().m_WalkPathList.size(), 1u) << "only the step under way is left";
}

// Each block is projected to the screen and picked again, with the expected entity beside it. The
// mat on the player's own block and the sign next to it, both of mode 2, are found although their
// footprints have no set cell.
TEST_F(VosTaskDungeonPlayerTest, TheCursorPicksTheBlockUnderItAndWhatAClickWouldUse) {
    AddObject<VosStageObject>(u"lever", GxPoint2(11, 10), 1);
    AddObject<VosStageObject>(u"sign", GxPoint2(10, 11), 2);
    AddObject<VosStageObject>(u"mat", GxPoint2(10, 10), 2);
    Enter(GxPoint2(10, 10));
    VosVoxelArray2 full;  // mode 1 needs a set footprint cell
    full.m_Count = GxPoint2(1, 1);
    full.m_pVoxels = {1};
    // Swapped after Enter and without rebuilding the obstacles or the walk range, so both still
    // follow the empty footprint and the walk to (12, 10) further down is not affected.
    User().FindObject(u"lever")->m_pFootprint = &full;
    PlaceCamera(VosBlockCenter(GxPoint2(10, 10)));

    struct Case {
        GxPoint2 block;
        const char16_t* entity;  // null: none
    };
    for (const Case& c :
         {Case{GxPoint2(10, 10), u"mat"}, Case{GxPoint2(11, 10), u"lever"}, Case{GxPoint2(10, 11), u"sign"},
          Case{GxPoint2(9, 10), nullptr}, Case{GxPoint2(12, 10), nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.block.x << "," << c.block.y);
        const GxVector2 at = ScreenOf(c.block);
        m_Control->UpdateHover(at.x, at.y);
        EXPECT_EQ(m_Control->GetHover().block, c.block);
        EXPECT_NEAR(m_Control->GetHover().point.x, VosBlockCenter(c.block).x, 0.05f);
        EXPECT_NEAR(m_Control->GetHover().point.z, VosBlockCenter(c.block).z, 0.05f);
        EXPECT_EQ(m_Control->GetHover().entity, c.entity ? User().FindObject(c.entity) : nullptr);
    }

    // A click on the free block beyond walks there.
    const GxVector2 beyond = ScreenOf(GxPoint2(12, 10));
    // The click acts on the hover stored here and not on the position it is given, so the hover
    // has to be updated before each click.
    m_Control->UpdateHover(beyond.x, beyond.y);
    m_Control->OnMouseLeftDown(beyond, 0, false);
    EXPECT_EQ(PathEnd(), GxPoint2(12, 10));
    // A click on the lever uses it instead of walking.
    Player().m_WalkPathList.clear();
    const GxVector2 lever = ScreenOf(GxPoint2(11, 10));
    m_Control->UpdateHover(lever.x, lever.y);
    m_Control->OnMouseLeftDown(lever, 0, false);
    EXPECT_TRUE(Player().m_WalkPathList.empty());
    ASSERT_EQ(Player().GetActions().size(), 1u);
    EXPECT_EQ(Player().GetActions().front()->m_OwnerObjectName, u"lever");

    // Nothing over the menu, off the screen, in the background; no entity while the player cannot act.
    m_Scene.m_Menu = GxRect{0, 0, 1280, 100};
    const GxVector2 mat = ScreenOf(GxPoint2(10, 10));
    // Makes sure the mat lies below the menu strip, so the misses that follow at this height come
    // from the screen's edges and not from the menu.
    ASSERT_GT(mat.y, 100.0f);
    m_Control->UpdateHover(mat.x, 50.0f);
    EXPECT_FALSE(m_Control->GetHover().HasBlock());
    for (const GxVector2& off :
         {GxVector2(1280.0f, mat.y), GxVector2(-1.0f, mat.y), GxVector2(mat.x, 720.0f)}) {
        m_Control->UpdateHover(off.x, off.y);
        EXPECT_FALSE(m_Control->GetHover().HasBlock());
    }
    m_Control->OnMouseLeftDown(mat, 0, false);
    // The one action is still the lever's. The click was given the mat's position, but the last
    // hover was cleared.
    EXPECT_EQ(Player().GetActions().size(), 1u) << "a click without a hover does nothing";
    m_Scene.m_CanPlayerAct = false;
    // The mat would be picked here if the player could act. The block is still reported, only the
    // entity is held back.
    m_Control->UpdateHover(mat.x, mat.y);
    EXPECT_EQ(m_Control->GetHover().block, GxPoint2(10, 10));
    EXPECT_EQ(m_Control->GetHover().entity, nullptr);
    SetWindowActive(false);
    m_Control->UpdateHover(mat.x, mat.y);
    EXPECT_FALSE(m_Control->GetHover().HasBlock());
}

// UseEntity answers true even when it refuses, since the click was dealt with; only a null entity
// gives false. Refusals therefore have to be read from the log lines and the empty action list.
TEST_F(VosTaskDungeonPlayerTest, UsingAnEntityIsRefusedWithALineOrQueuesItsActions) {
    for (const auto& [id, name] :
         {std::pair{5, u"rusty_key"}, std::pair{6, u"coin"}, std::pair{7, u"ticket"}}) {
        Name(m_Tables->m_Card, id, name);
        DBVosCardRow& row = *m_Tables->m_Card.GetRecord(id);
        row.CardType = 2;
        row.HPMax = 100;
        row.CardLimit = 3;
    }
    m_Tables->m_Card.GetRecord(5)->ShowName = u"Rusty Key";
    // This flag leaves the ticket out of the space check. The chest holds three coins and one
    // ticket, so it needs 3 free places and not 4.
    m_Tables->m_Card.GetRecord(7)->OmitCardLimitFlag = 1;
    AddObject<VosStageDoor>(u"gate", GxPoint2(12, 10), 2).m_KeyItemName = u"rusty_key";
    AddObject<VosStageObject>(u"altar", GxPoint2(14, 10), 2);
    AddObject<VosStageTreasure>(u"chest", GxPoint2(16, 10), 2).m_AddItem.m_Items = {u"coin", u"coin",
                                                                                    u"ticket", u"coin"};
    Enter(GxPoint2(10, 10));
    VosCardPool& pool = *m_User.m_CardPool;

    User().FindObject(u"altar")->m_ObjectState = kVosObjectLockedEvent;
    EXPECT_TRUE(m_Control->UseEntity(User().FindObject(u"altar")));
    EXPECT_TRUE(m_Control->UseEntity(User().FindObject(u"gate")));
    EXPECT_TRUE(Player().GetActions().empty());
    // The same door as before, now with its key card owned: the log line changes from needing the
    // key to having unlocked it, and the actions are queued.
    pool.AddCard(5, 1, false);
    EXPECT_TRUE(m_Control->UseEntity(User().FindObject(u"gate")));
    ASSERT_FALSE(Player().GetActions().empty());
    EXPECT_EQ(Player().GetActions().back()->m_OwnerObjectName, u"gate");
    EXPECT_EQ(m_Scene.m_LogLines,
              (std::vector<GxWString>{u"因事件锁定中", u"「Rusty Key」需要", u"「Rusty Key」解锁了"}));

    // Three cards that count against the limit: taken at 1997 owned, refused at 1998.
    while (pool.GetOwnedList().GetCount() < 1997) ASSERT_NE(pool.AddCard(6, 1, false), nullptr);
    Player().ClearActions();
    EXPECT_TRUE(m_Control->UseEntity(User().FindObject(u"chest")));
    EXPECT_FALSE(Player().GetActions().empty());
    Player().ClearActions();
    ASSERT_NE(pool.AddCard(6, 1, false), nullptr);
    EXPECT_TRUE(m_Control->UseEntity(User().FindObject(u"chest")));
    EXPECT_EQ(m_Scene.m_LogLines.back(), u"无法继续获得卡牌！(需要3张空位)");
    EXPECT_TRUE(Player().GetActions().empty());
    EXPECT_FALSE(m_Control->UseEntity(nullptr));
}

// Goes from one enemy that bars saving to four variations, each of which lifts the bar by changing
// a single condition.
TEST_F(VosTaskDungeonPlayerTest, SavingIsBarredByAnEnabledEnemyInRangeUnlessEncountersAreOff) {
    auto slime = std::make_unique<VosStageEnemy>();
    slime->m_ActorID = 1;
    slime->m_Name = u"slime";
    // The block is given as it is, not doubled as AddObject does. It is 3 blocks from the player
    // and so well inside the 6 steps of the range.
    slime->m_BlockPos = GxPoint2(13, 10);
    Master().m_Actors[slime->MakeDefaultName()] = std::move(slime);
    Enter(GxPoint2(10, 10));
    auto& enemy = *User().FindActor(u"slime");
    // A whole frame after entry builds the range first, then judges.
    m_Control->OnSequenceEnter(0);
    // Entering again dropped the range that Enter had built, so not even the player's own block is
    // reached. If Update judged the save button before rebuilding it, the enemy would seem out of
    // range and saving would be allowed.
    EXPECT_FALSE(m_Control->GetWalkRange().IsReached(GxPoint2(10, 10)));
    m_Control->Update(0, 16667);
    ASSERT_TRUE(m_Control->GetWalkRange().IsReached(VosBlockOfPosition(enemy.m_Pos)));
    EXPECT_EQ(m_Scene.m_Calls.back(), "save off");
    const GxVector3 near = enemy.m_Pos;
    const struct {
        bool encountOff;
        bool visible;  // false once beaten: only hidden
        bool action;   // switched off by a script
        bool inRange;
        bool saveEnabled;
    } cases[] = {
        {false, true, true, true, false}, {true, true, true, true, true},   {false, false, true, true, true},
        {false, true, false, true, true}, {false, true, true, false, true},
    };
    for (const auto& c : cases) {
        m_Dungeon->m_IsEncountOff = c.encountOff;
        enemy.m_Visible = c.visible;
        enemy.m_ActionEnabled = c.action;
        // Block (30, 30) is far outside the range built around (10, 10). The stored position
        // brings the enemy back for later cases.
        enemy.m_Pos = c.inRange ? near : VosBlockCenter(GxPoint2(30, 30));
        m_Control->UpdateSaveButton();
        EXPECT_EQ(m_Scene.m_SaveEnabled, c.saveEnabled) << c.encountOff << c.visible << c.action << c.inRange;
    }
}

// Space is pressed three times but stops only once: the second press meets a disabled stop button,
// the third a player that cannot act.
TEST_F(VosTaskDungeonPlayerTest, KeysStopTheWalkAndInDeveloperModeToggleAndDescribe) {
    AddObject<VosStageObject>(u"statue", GxPoint2(12, 12), 2);
    Enter(GxPoint2(10, 10));
    m_Control->OnKeyDown(GX_VK_SPACE, 0);
    m_Scene.m_StopButtonInput = false;
    m_Control->OnKeyDown(GX_VK_SPACE, 0);
    m_Scene.m_StopButtonInput = true;
    m_Scene.m_CanPlayerAct = false;
    m_Control->OnKeyDown(GX_VK_SPACE, 0);
    EXPECT_EQ(m_Scene.Count("stop"), 1);

    m_Control->OnKeyDown(GX_VK_TAB, 0);
    EXPECT_FALSE(m_Dungeon->m_IsEncountOff) << "developer mode only";
    // The same key press did nothing a moment ago; the debug flag is all that has changed.
    m_Core.CreateSystemConfig()->m_DebugModeFlag = true;
    m_Control->OnKeyDown(GX_VK_TAB, 0);
    EXPECT_TRUE(m_Dungeon->m_IsEncountOff);
    GxTestLogCapture log;
    m_Control->OnKeyDown(0x49, 0);
    m_Control->OnKeyDown(0x4F, 0);
    EXPECT_TRUE(log.HasDebug(u"-----object情报提取中-----"));
    EXPECT_TRUE(log.HasDebug(u"statue"));
    EXPECT_TRUE(log.HasDebug(u"-----object情报提取完毕-----"));
    EXPECT_TRUE(log.HasDebug(u"-----敌人情报提取完毕-----"));

    // A right click closes the deck list when it is open.
    m_Control->OnMouseRightDown(GxVector2(), 0, false);
    m_Scene.m_DeckSelectOpen = true;
    m_Control->OnMouseRightDown(GxVector2(), 0, false);
    EXPECT_EQ(m_Scene.Count("close deck"), 1);
}

}  // namespace
