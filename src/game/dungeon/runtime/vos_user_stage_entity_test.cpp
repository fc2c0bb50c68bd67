// Run-time entities: twins made from their masters, object states with their
// transitions and sounds, footprints and placement, decorations facing the
// camera, and every class through the stream.
#include "game/dungeon/runtime/vos_user_stage_entity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_draw_helpers.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/game/dungeon/object_sound_fixture.h"

namespace {

// Types below kVosEntityActor are built as stage objects and the rest as actors. The twin side has
// a single factory for both kinds, so this lets one loop over 0 to 7 build a master and a twin
// from the same number.
std::unique_ptr<VosStageEntityBase> MakeMaster(int32_t type) {
    if (type < kVosEntityActor) return VosCreateStageObject(type);
    return VosCreateStageActor(type);
}

// Gives model row 6, the row that the name "chest" resolves to, two files, two transitions and two
// sounds. It also routes object sounds into a recorded list for as long as a test runs.
class VosUserStageEntityTest : public VosStageTablesTest {
protected:
    // The row's arrays are read in two ways. Files and sounds go by the state arrived at: 0
    // closed, 1 open. A running transition goes by the state it leaves, so opening uses start 0
    // and length 30, and closing uses start 100 and length 40. The lengths differ so that a mix-up
    // shows in m_Total.
    VosUserStageEntityTest() {
        DBVosStageModelRow& chest = *m_Tables->m_StageModel.GetRecord(6);
        chest.FileName[0] = u"chest_closed";
        chest.FileName[1] = u"chest_open";
        chest.AnimeStart[0] = 0;
        chest.AnimeStart[1] = 100;
        chest.AnimeStart[2] = 200;
        chest.AnimeDuration[0] = 30;
        chest.AnimeDuration[1] = 40;
        chest.Sound[0] = u"close.wav";
        chest.Sound[1] = u"open.wav";
        m_PreviousSound = VosSetObjectSoundPlayer(&GxTestRecordObjectSound);
        // The recorded list outlives a single test, so entries from an earlier one would otherwise
        // be counted here.
        GxTestObjectSounds().clear();
    }
    // The sound player is a global hook. Putting the former one back keeps later tests from
    // recording.
    ~VosUserStageEntityTest() override { VosSetObjectSoundPlayer(m_PreviousSound); }

    // A 3 x 2 footprint under the model row's state-0 file, bound to the object.
    void BindFootprint(VosUserStageObject& object) {
        // Loading creates the pool entry under the name that state 0 of the row uses. The cells
        // are then set by hand.
        m_Pool.LoadVoxel(u"chest_closed");
        VosVoxelArray2* volume = m_Pool.FindVoxel(u"chest_closed");
        volume->m_Count = GxPoint2(3, 2);
        // Cells run row by row at width 3: row 0 is 1 0 1 and row 1 is 1 1 0. The pattern is not
        // symmetric, so a half turn reads different cells and a missing rotation is noticed.
        volume->m_pVoxels = {1, 0, 1, 1, 1, 0};
        object.BindFootprint(m_Pool);
    }

    VosObjectSoundPlayer m_PreviousSound = nullptr;
    VosModelPool m_Pool{nullptr, VosStagePoolFolders{}};
};

}  // namespace

// Fills a master of each type with marked values, copies it with preset index 1 and checks what
// the twin took over. The casts choose which fields a type has, so one loop body serves objects,
// actors and enemies.
TEST_F(VosUserStageEntityTest, EachClassStartsFromItsMaster) {
    // A default name is a prefix of three letters and the object ID padded to five digits, so ID
    // 12 gives OBJ00012. Entries are compared only for twins that are objects; the last ones keep
    // the table as long as the loop.
    const char16_t* names[] = {u"OBJ00012", u"GIM00012", u"DOR00012",  u"TRE00012",
                               u"DCL00012", u"DCO00012", u"UNDEFINED", u"UNDEFINED"};
    // The test sets no sub type, so the 1 and the 3 must come from the classes themselves.
    const int32_t subTypes[] = {0, 1, 0, 0, 3, 0, 0, 0};
    for (int32_t type = 0; type < 8; ++type) {
        SCOPED_TRACE(type);
        std::unique_ptr<VosStageEntityBase> master = MakeMaster(type);
        master->m_Name = u"thing";
        master->m_BlockPos = GxPoint2(4, 7);
        master->m_Pos = GxVector3(1.0f, 2.0f, 3.0f);
        master->m_Angle = 90;
        master->m_ModelName = u"chest";
        master->m_NcProjectName = u"bat";
        master->m_Visible = false;
        if (auto* object = dynamic_cast<VosStageObject*>(master.get())) {
            object->m_ObjectID = 12;
            object->m_ObjectState = kVosObjectLockedEvent;
        }
        if (auto* actor = dynamic_cast<VosStageActor*>(master.get())) {
            actor->m_ActorID = 12;
            actor->m_IsObstacle = false;
        }
        if (auto* enemy = dynamic_cast<VosStageEnemy*>(master.get())) {
            // The preset contradicts the master's own fields: slime against bat, visible against
            // hidden, 180 against 90. With m_UsePreset0 off and index 1 passed in, the twin has to
            // show the preset's side of each pair.
            enemy->m_UsePreset0 = false;
            enemy->m_Presets[1].m_NcProjectName = u"slime";
            enemy->m_Presets[1].m_Visible = true;
            enemy->m_Presets[1].m_Angle = 180;
            enemy->m_Presets[1].m_Movable = false;
        }
        std::unique_ptr<VosUserStageEntityBase> twin = VosCreateUserStageEntity(type);
        ASSERT_NE(twin, nullptr);
        twin->InitFromMaster(master.get(), 1);
        EXPECT_EQ(twin->GetMaster(), master.get());
        EXPECT_EQ(twin->m_ObjectType, type);
        EXPECT_EQ(twin->m_ObjectSubType, subTypes[type]);
        EXPECT_EQ(twin->m_Name, u"thing");
        // The ID is not copied but looked up: "chest" is the name of model row 6.
        EXPECT_EQ(twin->m_ModelID, 6);
        // The draw position starts as the master's m_Pos for actors too, although their own m_Pos
        // is moved to a block centre.
        EXPECT_EQ(twin->m_DrawPos, GxVector3(1.0f, 2.0f, 3.0f));
        if (auto* object = dynamic_cast<VosUserStageObject*>(twin.get())) {
            EXPECT_EQ(object->m_ObjectState, kVosObjectLockedEvent);
            EXPECT_EQ(object->GetDefaultName(), names[type]);
            // An object keeps the master's position here. Its block position takes effect later,
            // in UpdateWorldMatrix.
            EXPECT_EQ(object->m_Pos, GxVector3(1.0f, 2.0f, 3.0f));
            EXPECT_FALSE(object->m_Visible);
        }
        if (auto* enemy = dynamic_cast<VosUserStageEnemy*>(twin.get())) {
            EXPECT_EQ(enemy->m_UsingPresetIndex, 1);
            EXPECT_EQ(enemy->m_NcProjectName, u"slime");
            // Project 4 belongs to "slime". The master's "bat" would have given 9, which is what a
            // plain actor gets below.
            EXPECT_EQ(enemy->m_NcProjectID, 4);
            EXPECT_TRUE(enemy->m_Visible);
            EXPECT_EQ(enemy->m_Angle, 180);
            EXPECT_FALSE(enemy->m_Movable);
        } else if (auto* actor = dynamic_cast<VosUserStageActor*>(twin.get())) {
            EXPECT_EQ(actor->m_Pos, VosBlockCenter(GxPoint2(4, 7)));
            EXPECT_EQ(actor->m_NcProjectID, 9);
            EXPECT_FALSE(actor->m_IsObstacle);
        }
        // Stands apart from the else chain above, so an enemy, being an actor as well, also has
        // its ID and block centre checked.
        if (auto* actor = dynamic_cast<VosUserStageActor*>(twin.get())) {
            EXPECT_EQ(actor->m_ActorID, 12);
            EXPECT_EQ(actor->m_Pos, VosBlockCenter(GxPoint2(4, 7)));
        }
    }
    // Both sides of the valid range 0 to 7 give a null pointer, so callers have to check the
    // result.
    EXPECT_EQ(VosCreateUserStageEntity(8), nullptr);
    EXPECT_EQ(VosCreateUserStageEntity(-1), nullptr);
}

// Follows one door through opening, an interrupted close, locking and a damaged state. The steps
// build on each other, as each expectation depends on the state and transition left by the one
// before.
TEST_F(VosUserStageEntityTest, DoorsOpenAndCloseWithTheirRowsTransitionsAndSounds) {
    VosStageDoor master;
    master.m_ModelName = u"chest";
    VosUserStageDoor door;
    door.InitFromMaster(&master, 0);
    // The second argument asks for the transition and the third for the sound. The later calls
    // switch each off on its own.
    door.SetObjectState(kVosObjectOnOpen, true, true);
    EXPECT_EQ(door.m_Total, 30);
    EXPECT_EQ(door.m_Param0, 0);
    // The step index alternates between 0 and 1. The transition advances on each of the ten calls,
    // but m_FrameCount rises only on the five with index 0.
    for (int32_t i = 0; i < 10; ++i) door.UpdateMove(i % 2);
    EXPECT_EQ(door.m_Elapsed, 10);
    EXPECT_EQ(door.GetModelFrame(), 10);
    EXPECT_EQ(door.m_FrameCount, 5);

    // Closed mid-way: the closing length, from the mirrored point.
    door.SetObjectState(kVosObjectOffClose, true, true);
    EXPECT_EQ(door.m_Total, 40);
    // 40 - 10 = 30: the ten frames already opened are exactly what is left to close. The position
    // is carried over in frames, not as a share of the length, which would give about 27.
    EXPECT_EQ(door.m_Elapsed, 30);
    EXPECT_EQ(door.m_Param0, 100);
    // The closing clip starts at 100, so 100 + 30 elapsed frames shows 130.
    EXPECT_EQ(door.GetModelFrame(), 130);
    // Fifteen calls for ten remaining frames, to show that m_Elapsed stops at m_Total. Once it
    // has, the model rests on the start frame of its new state instead of holding the clip's last
    // frame, 140.
    for (int32_t i = 0; i < 15; ++i) door.UpdateMove(0);
    EXPECT_EQ(door.m_Elapsed, 40);
    EXPECT_FALSE(door.IsTransitionRunning());
    EXPECT_EQ(door.GetModelFrame(), 0);  // AnimeStart of state 0
    EXPECT_EQ(GxTestObjectSounds(),
              (std::vector<GxWString>{u"sounds/battle/open.wav", u"sounds/battle/close.wav"}));

    // Locking and unlocking a closed door: silent, no transition.
    GxTestObjectSounds().clear();
    door.SetObjectState(kVosObjectLockedEvent, true, true);
    door.SetObjectState(kVosObjectOffClose, true, true);
    door.SetObjectState(kVosObjectLockedEvent, true, true);
    EXPECT_TRUE(GxTestObjectSounds().empty());
    // Still the 40 of the finished close: locking leaves the old transition values alone and
    // neither restarts nor clears them.
    EXPECT_EQ(door.m_Total, 40);
    EXPECT_EQ(door.m_ObjectState, kVosObjectLockedEvent);
    // From locked it opens with its sound; without animate the transition clears.
    door.SetObjectState(kVosObjectOnOpen, false, true);
    EXPECT_EQ(GxTestObjectSounds(), std::vector<GxWString>{u"sounds/battle/open.wav"});
    EXPECT_EQ(door.m_Total, 0);
    EXPECT_EQ(door.GetStateModelFile() != nullptr ? *door.GetStateModelFile() : u"", u"chest_open");
    // A transition without the sound flag leaves the list at the single entry from the opening.
    door.SetObjectState(kVosObjectOffClose, true, false);
    EXPECT_EQ(GxTestObjectSounds().size(), 1u);

    // A state outside 0-2 from a save names no model and reads no row.
    door.m_ObjectState = 7;
    // The close just above left a transition behind. Clearing its length makes GetModelFrame take
    // the resting path, where the state would index the row.
    door.m_Total = 0;
    EXPECT_EQ(door.GetStateModelFile(), nullptr);
    EXPECT_EQ(door.GetModelFrame(), 0);
    // The lower bound needs its own check, since a negative index would read in front of the
    // array.
    door.m_ObjectState = -1;
    EXPECT_EQ(door.GetStateModelFile(), nullptr);
}

// Uses a 3 x 2 footprint at block (20, 8) and follows it through size, rectangle, world position
// and cell tests, first at 180 degrees and then at 90.
TEST_F(VosUserStageEntityTest, FootprintsPlaceTheObjectOnItsHalfBlocks) {
    VosStageObject master;
    master.m_ModelName = u"chest";
    master.m_BlockPos = GxPoint2(20, 8);
    master.m_Angle = 180;
    VosUserStageObject object;
    object.InitFromMaster(&master, 0);
    // Without a bound volume the size is 0 x 0, so not even the object's own block counts as
    // covered.
    EXPECT_EQ(object.GetFootprintSize(), GxPoint2(0, 0));
    EXPECT_FALSE(object.ContainsHalfBlock(GxPoint2(20, 8), false));
    BindFootprint(object);
    EXPECT_EQ(object.GetFootprintSize(), GxPoint2(3, 2));
    const GxRect rect = object.GetBlockRect();
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 8);
    // Right and bottom are exclusive: 20 + 3 = 23 and 8 + 2 = 10.
    EXPECT_EQ(rect.right, 23);
    EXPECT_EQ(rect.bottom, 10);
    object.UpdateWorldMatrix(VosStageView{});
    // A half block is 10 units and the grid starts at -400. The corner is therefore -400 + 200 =
    // -200 and -400 + 80 = -320. The draw position is the footprint's centre, half of 30 and half
    // of 20 further on: -185 and -310.
    EXPECT_EQ(object.m_DrawPos, GxVector3(-185.0f, 0.2f, -310.0f));
    EXPECT_EQ(object.m_Pos, GxVector3(-200.0f, 0.2f, -320.0f));
    EXPECT_EQ(object.m_Rot, GxVector3(0.0f, 180.0f, 0.0f));
    // Turned 180: the volume's corner (0, 0) ends at the far corner.
    GxVector3 corner;
    // Sends the origin through the matrix. From the centre the half turn moves it by +15 and +10,
    // to -170 and -300.
    GxVector3().TransformPoint(corner, object.m_WorldMatrix);
    EXPECT_NEAR(corner.x, -170.0f, 1e-3f);
    EXPECT_NEAR(corner.z, -300.0f, 1e-3f);

    // Turned 180, cell (0, 0) reads the volume's (2, 1) = 0 and (1, 0) its (1, 1) = 1.
    EXPECT_TRUE(object.ContainsHalfBlock(GxPoint2(20, 8), false));
    EXPECT_FALSE(object.ContainsHalfBlock(GxPoint2(20, 8), true));
    EXPECT_TRUE(object.ContainsHalfBlock(GxPoint2(21, 8), true));
    // Column 23 and row 10 are the exclusive edges, so they lie just outside.
    EXPECT_FALSE(object.ContainsHalfBlock(GxPoint2(23, 8), false));
    EXPECT_FALSE(object.ContainsHalfBlock(GxPoint2(20, 10), false));
    object.m_Angle = 90;
    // A quarter turn swaps width and depth. The size is worked out from m_Angle when asked, so no
    // new binding is needed.
    EXPECT_EQ(object.GetFootprintSize(), GxPoint2(2, 3));
    object.m_TargetBlockPos = GxPoint2(1, 1);
    // The target rectangle uses the turned size too: top 1 + depth 3 = 4.
    EXPECT_EQ(object.GetTargetBlockRect().bottom, 4);
}

TEST_F(VosUserStageEntityTest, DecorationsFaceTheCameraByTheirFlags) {
    VosStageDecorate master;
    master.m_Pos = GxVector3(10.0f, 0.0f, 20.0f);
    master.m_Rot = GxVector3(0.0f, 45.0f, 0.0f);
    VosUserStageDecorate decoration;
    // Has to run before InitFromMaster, while there is no master. The matrix stays the identity,
    // which the 1 in m11 shows.
    decoration.UpdateWorldMatrix(VosStageView{});  // no master: nothing
    EXPECT_EQ(decoration.m_WorldMatrix.m11, 1.0f);
    decoration.InitFromMaster(&master, 0);
    VosStageView view;
    view.m_Pitch = -30.0f;
    // The flags are changed on the master after the twin was made, and the twin still follows
    // them, so it reads its master on each update. The matrix is returned by value, so a result
    // stays valid after the next call.
    auto matrixWith = [&](uint32_t flags) {
        master.m_VisualOptionFlags = flags;
        decoration.UpdateWorldMatrix(view);
        return decoration.m_WorldMatrix;
    };
    // Plain: its own rotation turns it.
    EXPECT_NEAR(matrixWith(0).m13, -0.1f * std::sin(45.0f * kVosDegreesToRadians), 1e-5f);
    // Full billboard: yaw 0 leaves no turn whatever its rotation, y stands
    // against the pitch; 0x8 turns without the stretch.
    const GxMatrix billboard = matrixWith(kVosVisualBillboard);
    EXPECT_NEAR(billboard.m13, 0.0f, 1e-6f);
    // 0.1 / cos 30 is about 0.1155. The stretch makes up for the height that a tilted view takes
    // from an upright sprite.
    EXPECT_NEAR(billboard.m22, -0.1f / std::cos(30.0f * kVosDegreesToRadians), 1e-5f);
    EXPECT_NEAR(matrixWith(kVosVisualTurnY).m22, -0.1f, 1e-6f);
    EXPECT_NEAR(matrixWith(kVosVisualBillboard | kVosVisualMirrorX).m11, -0.1f, 1e-6f);
    // Mirroring in y flips only the sign; the stretch for the pitch stays.
    EXPECT_NEAR(matrixWith(kVosVisualBillboard | kVosVisualMirrorY).m22,
                0.1f / std::cos(30.0f * kVosDegreesToRadians), 1e-5f);
    EXPECT_EQ(matrixWith(0).m41, 10.0f);
    EXPECT_EQ(decoration.m_DrawPos, master.m_Pos);
    view.m_Pitch = -90.0f;  // straight down: no stretch, nothing infinite
    // The cosine of 90 degrees is practically 0 and dividing by it would blow the height up, so
    // the plain scale is expected.
    EXPECT_NEAR(matrixWith(kVosVisualBillboard).m22, -0.1f, 1e-6f);
}

// The first part checks actors against blocks; the rest runs entities that never got a master
// through their updates and their text output.
TEST_F(VosUserStageEntityTest, ActorsAtBlocksAndMissingMastersReportedOnce) {
    VosUserStageActor actor;
    actor.m_Pos = VosBlockCenter(GxPoint2(3, 4));
    // True as the second argument asks for obstacles only. Once the flag is off the same block
    // answers false to that question but still true to the plain one.
    EXPECT_TRUE(actor.IsAtBlock(GxPoint2(3, 4), true));
    actor.m_IsObstacle = false;
    EXPECT_FALSE(actor.IsAtBlock(GxPoint2(3, 4), true));
    EXPECT_TRUE(actor.IsAtBlock(GxPoint2(3, 4), false));
    EXPECT_FALSE(actor.IsAtBlock(GxPoint2(3, 5), false));

    VosUserStageObject orphan;
    // Created before the first update, so that the first report is captured.
    GxTestLogCapture log;
    for (int32_t i = 0; i < 5; ++i) orphan.UpdateWorldMatrix(VosStageView{});
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(u"VosUserStageObject::UpdateWorldMatrix/マスターデータがNULLです"),
              GxWString::npos);
    // Block (0, 0) is the grid's corner, and with no footprint there is no half size to add.
    EXPECT_EQ(orphan.m_Pos, GxVector3(-400.0f, 0.2f, -400.0f));  // it still goes on
    // Its move is told the same way (once) and goes on too.
    VosUserStageObject mover;
    for (int32_t i = 0; i < 3; ++i) mover.UpdateMove(0);
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_NE(log.Errors()[1].find(u"VosUserStageObject::UpdateMove/マスターデータがNULLです"),
              GxWString::npos);
    // All three calls used step index 0, so each of them counts.
    EXPECT_EQ(mover.m_FrameCount, 3);

    GxWString text;
    orphan.m_ObjectState = kVosObjectOnOpen;
    orphan.Describe(text);
    EXPECT_NE(text.find(u"[GAME]状態:\tON_OPEN\n"), GxWString::npos);
    EXPECT_NE(text.find(u"[GAME]ブロック位置:\t0,0\n"), GxWString::npos);
    // Emptied between entities so that a search cannot match a line written by the one before.
    text.clear();
    actor.Describe(text);
    EXPECT_NE(text.find(u"[ゲーム]障害物フラグ:\t0\n"), GxWString::npos);
    text.clear();
    VosUserStageEnemy().Describe(text);
    // An enemy leaves out the block position line that an object prints, but adds whether it can
    // move.
    EXPECT_EQ(text.find(u"[GAME]ブロック位置"), GxWString::npos);
    EXPECT_NE(text.find(u"[GAME]移動可能:\t1\n"), GxWString::npos);
}

// Writes each class, reads it into a fresh one and writes that again. A field added later needs a
// telling value here: one left at its default compares equal even if Read skips it.
TEST_F(VosUserStageEntityTest, EveryClassRoundTripsInBothForms) {
    for (int32_t type = 0; type < 8; ++type) {
        SCOPED_TRACE(type);
        std::unique_ptr<VosUserStageEntityBase> entity = VosCreateUserStageEntity(type);
        entity->m_Name = u"名前";
        // Too large for 32 bits, like the object ID below, so a value cut down on the way would
        // show.
        entity->m_ModifyTime = -5000000000;
        entity->m_Visible = false;
        entity->m_Selected = true;
        entity->m_FrameCount = 77;
        entity->m_BlockPos = GxPoint2(3, 9);
        entity->m_TargetBlockPos = GxPoint2(-1, 2);
        entity->m_Pos = GxVector3(1.5f, 2.0f, -3.0f);
        entity->m_Rot = GxVector3(0.0f, 90.0f, 0.0f);
        entity->m_Scale = GxVector3(2.0f, 2.0f, 2.0f);
        entity->m_WorldMatrix.m42 = 7.0f;
        entity->m_Angle = 270;
        entity->m_ActionIconType = 5;
        entity->m_ModelName = u"chest";
        entity->m_NcProjectName = u"slime";
        entity->m_TextureName = u"stone";
        entity->m_Alpha = 0.5f;
        if (auto* object = dynamic_cast<VosUserStageObject*>(entity.get())) {
            object->m_ObjectID = 1234567890123;
            object->m_ObjectState = kVosObjectOnOpen;
            object->m_Elapsed = 3;
            object->m_Total = 30;
            object->m_Param0 = 100;
        }
        if (auto* actor = dynamic_cast<VosUserStageActor*>(entity.get())) {
            actor->m_ActorID = 44;
            actor->m_IsObstacle = false;
            actor->m_DirMotionOffset = 3;
        }
        if (auto* enemy = dynamic_cast<VosUserStageEnemy*>(entity.get())) {
            enemy->m_UsingPresetIndex = 1;
            enemy->m_IsBoss = true;
            enemy->m_WalkPathList.resize(3);
            // Only the middle of three steps is changed, so a shifted or reordered list gives
            // different bytes.
            enemy->m_WalkPathList[1].m_WaitTime = 12;
        }
        for (const GxTestContentForm& form : kGxTestSaveForms) {
            SCOPED_TRACE(GxTestContentWriterName(form.writer));
            const std::string bytes = GxTestWriteContent(
                form.writer, [&](GxContentWriterBase& w) { EXPECT_TRUE(entity->Write(w)); });
            GxTestContentSource source(form.reader, bytes);
            std::unique_ptr<VosUserStageEntityBase> read = VosCreateUserStageEntity(type);
            ASSERT_TRUE(read->Read(*source));
            // No ID was set on the source entity. 6, 4 and 2 come from looking up "chest", "slime"
            // and "stone" after the read.
            EXPECT_EQ(read->m_ModelID, 6);
            EXPECT_EQ(read->m_NcProjectID, 4);
            EXPECT_EQ(read->m_TextureID, 2);
            EXPECT_EQ(read->m_DrawPos, entity->m_Pos);
            // Written again, the same bytes: every value came back.
            const std::string again =
                GxTestWriteContent(form.writer, [&](GxContentWriterBase& w) { EXPECT_TRUE(read->Write(w)); });
            EXPECT_EQ(again, bytes);
        }
    }
}

TEST_F(VosUserStageEntityTest, DamagedRecordsFailThroughTheStream) {
    VosUserStageDoor door;
    door.m_ObjectState = kVosObjectOnOpen;
    door.m_Angle = 90;
    const std::string bytes =
        GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { door.Write(w); });
    // Nothing at all, a cut in the early values, one half way and one just short of the end. Each
    // must return false and count at least one error.
    for (size_t cut : {size_t{0}, size_t{9}, bytes.size() / 2, bytes.size() - 3}) {
        SCOPED_TRACE(cut);
        GxTestContentSource source(GxTestContentReader::Binary, bytes.substr(0, cut), false);
        VosUserStageDoor read;
        read.m_Angle = 180;
        EXPECT_FALSE(read.Read(*source));
        EXPECT_GT(source->GetErrorCount(), 0);
    }
    // The codes read through the value-returning read: 0 once the data ends.
    GxTestContentSource source(GxTestContentReader::Binary, bytes.substr(0, 20), false);
    VosUserStageDoor read;
    // Neither value is 0, so finding 0 afterwards proves that the failed read overwrote them
    // instead of leaving them.
    read.m_Angle = 180;
    read.m_ObjectState = 2;
    EXPECT_FALSE(read.Read(*source));
    EXPECT_EQ(read.m_Angle, 0);
    EXPECT_EQ(read.m_ObjectState, 0);
}
