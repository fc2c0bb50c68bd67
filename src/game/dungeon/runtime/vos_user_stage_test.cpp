// User stages over masters made in code: the first build and its id counters,
// the obstacle grid, change codes, respawns and syncs with their pairing by
// name, the trigger search, and the saved form with its damaged cases.
#include "game/dungeon/runtime/vos_user_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/game/dungeon/object_sound_fixture.h"

namespace {

// Builds user stages from a master stage assembled in code and checks how the runtime twins follow
// it. A test adds masters with AddObject and AddActor, calls Build to make the twins, and then
// changes, respawns, searches or saves them. Footprints are set by hand with Stamp, which needs
// the twins and so comes after Build; the obstacle grid has to be rebuilt afterwards to take them
// in. Twins are looked up by their given name, while the masters lie in maps under their default
// names. The sound player is global, so the fixture swaps in a silent one and restores the former
// at the end.
class VosUserStageTest : public VosStageTablesTest {
protected:
    VosUserStageTest() {
        m_PreviousSound = VosSetObjectSoundPlayer(&GxTestSilentObjectSound);
        // Two footprints for Stamp: a 2 x 2 one with all cells set, and a single cell of 0, which
        // has a rectangle but no set cell. The trigger tests need this difference.
        m_Full.m_Count = GxPoint2(2, 2);
        m_Full.m_pVoxels = {1, 1, 1, 1};
        m_Empty.m_Count = GxPoint2(1, 1);
        m_Empty.m_pVoxels = {0};
        // Two different start values, so that a mix-up of the object and actor counters would be
        // noticed in the built stage.
        m_Master.m_NextObjectID = 7;
        m_Master.m_NextActorID = 3;
    }
    ~VosUserStageTest() override { VosSetObjectSoundPlayer(m_PreviousSound); }

    template <typename T>
    T& AddObject(const GxWString& name, GxPoint2 halfBlock) {
        // The ID is the map size plus one, so the first object gets 1. The map key comes from
        // MakeDefaultName and not from `name`, which lets two masters share a name. The returned
        // reference stays valid after the move, because the map takes over the pointer and the
        // object itself stays where it is.
        auto object = std::make_unique<T>();
        T& made = *object;
        object->m_ObjectID = static_cast<int64_t>(m_Master.m_Objects.size()) + 1;
        object->m_Name = name;
        object->m_BlockPos = halfBlock;
        // std::move alone takes nothing from `object`; the assignment does, and by then the key
        // has been made from it.
        m_Master.m_Objects[object->MakeDefaultName()] = std::move(object);
        return made;
    }
    template <typename T>
    T& AddActor(const GxWString& name, GxPoint2 block) {
        // Works like AddObject with a count of its own, but the position is in whole blocks, where
        // objects use half-blocks.
        auto actor = std::make_unique<T>();
        T& made = *actor;
        actor->m_ActorID = static_cast<int64_t>(m_Master.m_Actors.size()) + 1;
        actor->m_Name = name;
        actor->m_BlockPos = block;
        m_Master.m_Actors[actor->MakeDefaultName()] = std::move(actor);
        return made;
    }
    void Stamp(const GxWString& name, const VosVoxelArray2& footprint) {
        // The twin must exist, as the result of FindObject is used unchecked. It keeps only the
        // address, so the footprint has to outlive its use; the fixture's two members do.
        m_User.FindObject(name)->m_pFootprint = &footprint;
    }
    // The blocked blocks of the inner 38 x 38.
    std::vector<GxPoint2> InnerBlocked() const {
        // Collected row by row, z outside and x inside, so an expected list must be sorted by z
        // first. The outer ring is left out because it is blocked whatever the masters hold.
        std::vector<GxPoint2> blocked;
        for (int32_t z = 1; z < 39; ++z)
            for (int32_t x = 1; x < 39; ++x)
                if (m_User.GetObstacle(GxPoint2(x, z)) != 0) blocked.emplace_back(x, z);
        return blocked;
    }

    VosObjectSoundPlayer m_PreviousSound = nullptr;
    VosVoxelArray2 m_Full;
    VosVoxelArray2 m_Empty;
    // Declared before the user stage, so that it is destroyed after the twins that point to its
    // masters.
    VosStage m_Master;
    VosUserStage m_User;
};

TEST_F(VosUserStageTest, FirstBuildTakesTheMastersCountersAndTwins) {
    AddObject<VosStageObject>(u"chest", GxPoint2(4, 4));
    AddObject<VosStageDoor>(u"door", GxPoint2(6, 4));
    AddActor<VosStageEnemy>(u"slime", GxPoint2(3, 3));
    m_Master.m_RegionParams[5].m_IsObstacle = true;
    m_Master.m_RegionParams[5].m_Enabled = false;
    m_User.Build(m_Master);
    // The user counter is the master's value plus 1000000: 7 becomes 1000007 and 3 becomes
    // 1000003. The master's own counters move on by one, to 8 and 4.
    EXPECT_EQ(m_User.m_NextObjectID, 1000007);
    EXPECT_EQ(m_User.m_NextActorID, 1000003);
    EXPECT_EQ(m_Master.m_NextObjectID, 8);
    EXPECT_EQ(m_Master.m_NextActorID, 4);
    ASSERT_NE(m_User.FindObject(u"chest"), nullptr);
    EXPECT_EQ(m_User.FindObject(u"door")->m_ObjectType, kVosEntityDoor);
    EXPECT_NE(dynamic_cast<VosUserStageEnemy*>(m_User.FindActor(u"slime")), nullptr);
    EXPECT_TRUE(m_User.GetRegion(5).m_IsObstacle);
    EXPECT_FALSE(m_User.GetRegion(5).m_Enabled);
    // A second build keeps the counters.
    m_User.Build(m_Master);
    EXPECT_EQ(m_User.m_NextObjectID, 1000007);
    EXPECT_EQ(m_Master.m_NextObjectID, 8);
}

TEST_F(VosUserStageTest, ObstaclesFromFootprintsActorsWallsRegionsAndTheRing) {
    // The odd half-block makes the 2 x 2 footprint straddle two blocks: it covers x 11 to 12 and z
    // 4 to 5, which are blocks (5, 2) and (6, 2).
    AddObject<VosStageObject>(u"statue", GxPoint2(11, 4));
    AddObject<VosStageDoor>(u"door", GxPoint2(20, 20)).m_ObjectState = kVosObjectOnOpen;
    AddObject<VosStageDecal>(u"decal", GxPoint2(30, 30));
    AddActor<VosStageActor>(u"guard", GxPoint2(8, 8));
    AddActor<VosStageActor>(u"ghost", GxPoint2(9, 9)).m_IsObstacle = false;
    AddActor<VosStageEnemy>(u"slime", GxPoint2(12, 12));
    // Cells lie row by row in a 40 wide grid, so index 17 * 40 + 3 is block (3, 17). The next two
    // lines place regions 4 and 6 at (3, 18) and (3, 19).
    m_Master.m_Wall.m_Cells[17 * 40 + 3].m_WallType = 2;
    m_Master.m_Region.m_Cells[18 * 40 + 3].m_RegionIndex = 4;
    m_Master.m_Region.m_Cells[19 * 40 + 3].m_RegionIndex = 6;
    m_Master.m_RegionParams[4].m_IsObstacle = true;
    m_Master.m_RegionParams[6].m_IsObstacle = true;
    // Region 6 differs from region 4 only in this flag, so it alone explains why (3, 19) stays
    // free.
    m_Master.m_RegionParams[6].m_Enabled = false;
    m_User.Build(m_Master);
    Stamp(u"statue", m_Full);
    Stamp(u"door", m_Full);
    Stamp(u"decal", m_Full);
    // Build ran before the footprints were stamped, so the grid has to be made again to contain
    // them.
    m_User.RebuildObstacles(m_Master);
    const std::vector<GxPoint2> open = {{5, 2}, {6, 2}, {8, 8}, {3, 17}, {3, 18}};
    EXPECT_EQ(InnerBlocked(), open) << "the open door, the decal, the actor without obstacle, the enemy and "
                                       "the disabled region do not block";
    for (int32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(m_User.GetObstacle(GxPoint2(i, 0)), 1);
        EXPECT_EQ(m_User.GetObstacle(GxPoint2(0, i)), 1);
        EXPECT_EQ(m_User.GetObstacle(GxPoint2(i, 39)), 1);
        EXPECT_EQ(m_User.GetObstacle(GxPoint2(39, i)), 1);
    }
    // Closing the door with code 1 blocks its blocks again after a rebuild.
    EXPECT_TRUE(m_User.ApplyChange(u"door", kVosChangeOffClose));
    m_User.RebuildObstacles(m_Master);
    // The door's footprint covers half-blocks 20 to 21 on both axes, which is just block (10, 10),
    // so the list grows from five to six.
    EXPECT_EQ(m_User.GetObstacle(GxPoint2(10, 10)), 1);
    EXPECT_EQ(InnerBlocked().size(), open.size() + 1);
}

TEST_F(VosUserStageTest, RegionsAreFoundByNameButNeverRegionZero) {
    m_Master.m_RegionParams[0].m_RegionName = u"zero";
    m_Master.m_RegionParams[7].m_RegionName = u"hall";
    // Regions 7 and 9 share a name on purpose: the search returns the lower index.
    m_Master.m_RegionParams[9].m_RegionName = u"hall";
    m_User.Build(m_Master);
    EXPECT_EQ(m_User.FindRegionIndex(u"zero"), 0);
    // Region 0 does bear this name, yet FindRegion gives null for it. A caller of FindRegionIndex
    // therefore cannot treat 0 as a region found.
    EXPECT_EQ(m_User.FindRegion(u"zero"), nullptr);
    EXPECT_EQ(m_User.FindRegionIndex(u"hall"), 7);
    EXPECT_EQ(m_User.FindRegion(u"hall"), &m_User.GetRegion(7));
}

TEST_F(VosUserStageTest, ChangeCodesOnObjectsActorsAndRegions) {
    AddObject<VosStageObject>(u"box", GxPoint2(4, 4)).m_ObjectState = kVosObjectLockedEvent;
    AddActor<VosStageActor>(u"guard", GxPoint2(8, 8));
    AddActor<VosStageEnemy>(u"slime", GxPoint2(9, 9));
    m_Master.m_RegionParams[3].m_RegionName = u"hall";
    m_User.Build(m_Master);
    // ApplyChange alters the twins in place, so these references stay good and show each change at
    // once.
    VosUserStageObject& box = *m_User.FindObject(u"box");
    VosUserStageActor& guard = *m_User.FindActor(u"guard");
    auto& slime = dynamic_cast<VosUserStageEnemy&>(*m_User.FindActor(u"slime"));
    VosUserStageRegionParam& hall = m_User.GetRegion(3);

    // Toggling is not a plain swap of two states: the locked box opens first, and the next toggle
    // closes it without restoring the lock.
    EXPECT_TRUE(m_User.ApplyChange(u"box", kVosChangeToggle));
    EXPECT_EQ(box.m_ObjectState, kVosObjectOnOpen) << "a locked object opens";
    EXPECT_TRUE(m_User.ApplyChange(u"box", kVosChangeToggle));
    EXPECT_EQ(box.m_ObjectState, kVosObjectOffClose);
    EXPECT_TRUE(m_User.ApplyChange(u"box", kVosChangeLockEvent));
    EXPECT_EQ(box.m_ObjectState, kVosObjectLockedEvent);
    EXPECT_TRUE(m_User.ApplyChange(u"box", kVosChangeHide));
    EXPECT_FALSE(box.m_Visible);
    EXPECT_TRUE(m_User.ApplyChange(u"guard", kVosChangeDisableAction));
    EXPECT_FALSE(guard.m_ActionEnabled);
    EXPECT_TRUE(m_User.ApplyChange(u"hall", kVosChangeShow));
    EXPECT_TRUE(hall.m_Visible);
    // The same code that clears m_ActionEnabled on an actor clears m_Enabled on a region.
    EXPECT_TRUE(m_User.ApplyChange(u"hall", kVosChangeDisableAction));
    EXPECT_FALSE(hall.m_Enabled);
    EXPECT_TRUE(m_User.ApplyChange(u"hall", kVosChangeRegionBlocked));
    EXPECT_TRUE(hall.m_IsObstacle);
    EXPECT_TRUE(m_User.ApplyChange(u"slime", kVosChangeStopMoving));
    EXPECT_FALSE(slime.m_Movable);
    // The code for no change succeeds even with an unknown name, while the hide code below fails
    // for the same name.
    EXPECT_TRUE(m_User.ApplyChange(u"nobody", kVosChangeNone));

    EXPECT_FALSE(m_User.ApplyChange(u"guard", kVosChangeStopMoving)) << "a plain actor has no movement";
    // The refused change before this line must not have touched the actor.
    EXPECT_TRUE(guard.m_Visible);
    EXPECT_FALSE(m_User.ApplyChange(u"guard", kVosChangeOnOpen)) << "states are for objects";
    EXPECT_FALSE(m_User.ApplyChange(u"box", kVosChangeRegionOpen)) << "obstacles are for regions";
    EXPECT_FALSE(m_User.ApplyChange(u"nobody", kVosChangeHide));
    // The box exists, so the refusal comes from the code 13 itself.
    EXPECT_FALSE(m_User.ApplyChange(u"box", 13));
}

TEST_F(VosUserStageTest, RespawnResetsTheEntitiesOfItsTiming) {
    // Masters' defaults: objects and regions 3, enemies 7.
    AddObject<VosStageObject>(u"plain", GxPoint2(4, 4));
    // Timing 1 asks for bit 0x2 and timing 2 for bit 0x4. The default 3 holds only the first of
    // these, the enemies' 7 holds both, and 0x1 holds neither.
    AddObject<VosStageObject>(u"never", GxPoint2(6, 4)).m_RespawnTimingFlags = 0x1;
    AddActor<VosStageEnemy>(u"slime", GxPoint2(9, 9));
    m_Master.m_RegionParams[2].m_RegionName = u"hall";
    VosUserStage unbuilt;
    unbuilt.Respawn(m_Master, 1, -1);
    EXPECT_TRUE(unbuilt.IsBuilt()) << "an unbuilt stage is built instead";
    EXPECT_NE(unbuilt.FindObject(u"plain"), nullptr);

    m_User.Build(m_Master);
    // Puts each entity into the opposite of its freshly built state, twins hidden and the region
    // visible, so that a reset can be told from an untouched entity.
    auto dirty = [&] {
        for (const GxWString name : {u"plain", u"never"}) m_User.FindObject(name)->m_Visible = false;
        m_User.FindActor(u"slime")->m_Visible = false;
        m_User.GetRegion(2).m_Visible = true;
    };
    dirty();
    m_User.Respawn(m_Master, 1, -1);
    EXPECT_TRUE(m_User.FindObject(u"plain")->m_Visible);
    EXPECT_FALSE(m_User.FindObject(u"never")->m_Visible) << "its master lacks bit 0x2";
    EXPECT_TRUE(m_User.FindActor(u"slime")->m_Visible);
    EXPECT_FALSE(m_User.GetRegion(2).m_Visible) << "-1 holds the region bit";

    dirty();
    m_User.Respawn(m_Master, 2, -1);
    EXPECT_FALSE(m_User.FindObject(u"plain")->m_Visible);
    EXPECT_FALSE(m_User.FindObject(u"never")->m_Visible);
    EXPECT_TRUE(m_User.FindActor(u"slime")->m_Visible) << "timing 2 resets only the enemies";
    EXPECT_TRUE(m_User.GetRegion(2).m_Visible);

    // No dirty() before this call: timing 2 left "plain" hidden and the region visible. Mask 0x1
    // admits plain objects but not regions, so only the object is reset.
    m_User.Respawn(m_Master, 1, 0x1);
    EXPECT_TRUE(m_User.FindObject(u"plain")->m_Visible);
    EXPECT_TRUE(m_User.GetRegion(2).m_Visible) << "a mask without 0x100 leaves the regions";
}

TEST_F(VosUserStageTest, SyncsPairTwinsWithTheirMastersByName) {
    AddObject<VosStageObject>(u"keep", GxPoint2(4, 4));
    AddObject<VosStageObject>(u"gone", GxPoint2(6, 4));
    m_User.Build(m_Master);
    // Differs from the state a fresh twin gets, so a keep that was rebuilt or reset would be
    // noticed below.
    m_User.FindObject(u"keep")->m_ObjectState = kVosObjectOnOpen;
    // The master of "gone" leaves, a new one comes.
    std::erase_if(m_Master.m_Objects, [](const auto& entry) { return entry.second->m_Name == u"gone"; });
    // One master is left, so this one gets ID 2, which "gone" had before. The twin must still be a
    // new one under the new name, and pairing by ID would confuse the two.
    AddObject<VosStageObject>(u"new", GxPoint2(8, 4));
    // Respawn also brings the set of twins up to date: it drops those whose master has left and
    // makes twins for new masters.
    m_User.Respawn(m_Master, 5, -1);
    EXPECT_EQ(m_User.FindObject(u"gone"), nullptr);
    ASSERT_NE(m_User.FindObject(u"new"), nullptr);
    ASSERT_NE(m_User.FindObject(u"keep"), nullptr);
    EXPECT_EQ(m_User.FindObject(u"keep")->m_ObjectState, kVosObjectOnOpen)
        << "a twin whose master is not named by its key keeps its state";
    EXPECT_NE(m_User.FindObject(u"keep")->GetMaster(), nullptr);
}

TEST_F(VosUserStageTest, ASecondMasterOfOneNameIsReportedAtLoadAndUnpaired) {
    AddObject<VosStageObject>(u"twin", GxPoint2(4, 4));
    AddObject<VosStageObject>(u"twin", GxPoint2(6, 4));
    // Both masters are saved, since their map keys differ although their names are the same. The
    // clash is noticed only while reading them back.
    const std::string saved = GxTestWriteContent(
        GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { ASSERT_TRUE(m_Master.WriteBody(w)); });
    GxTestLogCapture log;
    GxTestContentSource source(GxTestContentReader::Binary, saved);
    VosStage loaded;
    EXPECT_TRUE(loaded.ReadBody(*source));
    EXPECT_TRUE(log.HasSlightError(u"twin"));
    m_User.Build(loaded);
    EXPECT_EQ(m_User.GetObjects().size(), 1u);
    // Of two masters with one name, the first in the order of the map gets the twin, and the
    // second stays without one.
    EXPECT_EQ(m_User.FindObject(u"twin")->GetMaster(), loaded.m_Objects.begin()->second.get());
}

TEST_F(VosUserStageTest, TriggerSearchFollowsTheHalfBlockTable) {
    // The player on block (5, 5); the block in front to the right is (6, 5),
    // its near half-blocks x = 12, its far ones x = 13.
    AddObject<VosStageObject>(u"far", GxPoint2(13, 10)).m_TriggerMode = 1;
    AddObject<VosStageObject>(u"rect", GxPoint2(12, 11)).m_TriggerMode = 2;
    AddObject<VosStageObject>(u"under", GxPoint2(10, 11)).m_TriggerMode = 3;
    m_User.Build(m_Master);
    Stamp(u"far", m_Full);
    Stamp(u"rect", m_Empty);
    Stamp(u"under", m_Empty);
    const GxPoint2 player(5, 5);
    // The arguments after the player's block are direction, trigger mode and type mask. Direction
    // 3 looks right, and -1 as mask admits all types.
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, player, 3, 1, -1), m_User.FindObject(u"far"));
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, player, 3, 2, -1), m_User.FindObject(u"rect"))
        << "mode 2 takes the rectangle, footprint byte 0 or not";
    // Mask 0x2 lacks bit 0x1, the one for plain objects.
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, player, 3, 2, 0x2), nullptr) << "outside the mask";
    // Direction 2 looks left, where no object stands, so the same mode that found "far" finds
    // nothing.
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, player, 2, 1, -1), nullptr);
    // Mode 3 finds the object on the player's own block, which covers half-blocks 10 to 11,
    // without any direction.
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, player, -1, 3, -1), m_User.FindObject(u"under"));
    // Mode 1 needs a set footprint cell.
    Stamp(u"far", m_Empty);
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, player, 3, 1, -1), nullptr);
    // The full footprint comes back before the wall is set; otherwise the empty one would already
    // explain the null below.
    Stamp(u"far", m_Full);
    // A wall in front leaves only the near half.
    m_Master.m_Wall.m_Cells[5 * 40 + 6].m_WallType = 1;
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, player, 3, 1, -1), nullptr);
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, player, 3, 2, -1), m_User.FindObject(u"rect"));
    // A player off the stage (a damaged save) reaches nothing.
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, GxPoint2(INT32_MAX, 5), 3, 2, -1), nullptr);
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, GxPoint2(-1, 5), 3, 2, -1), nullptr);
    // Switched off or hidden objects never react.
    m_User.FindObject(u"rect")->m_ActionEnabled = false;
    EXPECT_EQ(m_User.FindTriggerObject(m_Master, player, 3, 2, -1), nullptr);
}

TEST_F(VosUserStageTest, RoundTripsAndBindsAgain) {
    AddObject<VosStageTreasure>(u"chest", GxPoint2(4, 4));
    AddObject<VosStageDoor>(u"door", GxPoint2(6, 4));
    AddActor<VosStageActor>(u"guard", GxPoint2(8, 8));
    AddActor<VosStageEnemy>(u"slime", GxPoint2(9, 9));
    m_User.Build(m_Master);
    // These three values differ from the built state, so a read that left defaults in place would
    // fail. Region 31 is the last one, which also checks the end of the region list.
    m_User.m_IsPlayable = true;
    m_User.GetRegion(31).m_Visible = true;
    m_User.FindObject(u"door")->m_ObjectState = kVosObjectOnOpen;
    // Each pair of writer and reader must give the same stage, so the whole check runs once per
    // save form.
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        GxTestStoredContent stored(form.writer, form.reader, "USTG",
                                   [&](GxContentWriterBase& w) { EXPECT_TRUE(m_User.Write(w)); });
        VosUserStage read;
        ASSERT_TRUE(read.Read(stored.Reader()));
        EXPECT_EQ(read.m_NextObjectID, 1000007);
        EXPECT_TRUE(read.m_IsPlayable);
        EXPECT_TRUE(read.GetRegion(31).m_Visible);
        EXPECT_EQ(read.GetObjects().size(), 2u);
        EXPECT_EQ(read.FindObject(u"door")->m_ObjectState, kVosObjectOnOpen);
        EXPECT_EQ(read.FindObject(u"chest")->m_ObjectType, kVosEntityTreasure);
        EXPECT_NE(dynamic_cast<VosUserStageEnemy*>(read.FindActor(u"slime")), nullptr);
        // The saved form holds no link to a master: Read leaves the pointers null, and Bind has to
        // be called with the master stage before they can be used.
        EXPECT_EQ(read.FindObject(u"door")->GetMaster(), nullptr);
        read.Bind(m_Master);
        EXPECT_EQ(read.FindObject(u"door")->GetMaster(), m_User.FindObject(u"door")->GetMaster());
        EXPECT_EQ(read.GetRegion(4).GetMaster(), &m_Master.m_RegionParams[4]);
    }
}

TEST_F(VosUserStageTest, DamagedSavesFailThroughTheErrorCount) {
    AddObject<VosStageObject>(u"a", GxPoint2(4, 4));
    AddObject<VosStageObject>(u"b", GxPoint2(6, 4));
    m_User.Build(m_Master);
    // 33 region entries: the surplus is read and dropped, the objects still follow.
    const std::string surplus = GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) {
        // Written by hand because Write would not produce a wrong region count. The fields stand
        // in the order in which Read takes them.
        w.WriteS64("m_NextObjectID", 5);
        w.WriteS64("m_NextActorID", 5);
        w.WriteBool("m_IsPlayable", false);
        w.WriteS32("m_PresetIndex", 0);
        w.ListBegin("m_RegionParams", "", 33);
        for (int32_t i = 0; i < 33; ++i) {
            w.ListItemBegin();
            VosUserStageRegionParam region;
            region.m_Visible = i == 32;
            region.Write(w);
            w.ListItemEnd();
        }
        w.ListEnd();
        w.ListBegin("m_pObjects", "", 0);
        w.ListEnd();
        w.ListBegin("m_pActors", "", 0);
        w.ListEnd();
    });
    {
        GxTestLogCapture log;
        GxTestContentSource source(GxTestContentReader::Binary, surplus, false);
        VosUserStage read;
        EXPECT_FALSE(read.Read(*source));
        EXPECT_GT(source->GetErrorCount(), 0);
        EXPECT_TRUE(source->IsEnd()) << "the whole record was read";
        EXPECT_TRUE(log.HasError(u"m_RegionParams"));
        // Read returned false, yet the values before the damage are kept, so a caller has to go by
        // the result and not by the contents.
        EXPECT_EQ(read.m_NextObjectID, 5);
    }
    // An object entry of type 6 (an actor's) stops the list after the first.
    const std::string unknown = GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) {
        w.WriteS64("m_NextObjectID", 5);
        w.WriteS64("m_NextActorID", 5);
        w.WriteBool("m_IsPlayable", false);
        w.WriteS32("m_PresetIndex", 0);
        w.ListBegin("m_RegionParams", "", 0);
        w.ListEnd();
        w.ListBegin("m_pObjects", "", 2);
        w.ListItemBegin();
        // The type stands ahead of the object's own fields, as Read must know which class to make
        // before it can read them.
        w.WriteS32("m_ObjectType", 0);
        m_User.FindObject(u"a")->Write(w);
        w.ListItemEnd();
        w.ListItemBegin();
        w.WriteS32("m_ObjectType", 6);
        // The entry's data comes from a well-formed twin, so the type 6 before it is the only
        // damage.
        m_User.FindObject(u"b")->Write(w);
        w.ListItemEnd();
        w.ListEnd();
    });
    GxTestLogCapture log;
    GxTestContentSource source(GxTestContentReader::Binary, unknown, false);
    VosUserStage read;
    EXPECT_FALSE(read.Read(*source));
    EXPECT_GT(source->GetErrorCount(), 0);
    EXPECT_TRUE(log.HasError(u"unknown type"));
    EXPECT_NE(read.FindObject(u"a"), nullptr) << "what was read is kept";
    EXPECT_EQ(read.FindObject(u"b"), nullptr);
}

}  // namespace
