// The dungeon player: placing it on a stage, facing and turning, the walk and
// its log, the walk sound, queued actions run in order, how it is drawn, and
// its saved form with damaged lists.
#include "game/dungeon/runtime/vos_user_stage_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/random.h"
#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/game/dungeon/object_sound_fixture.h"

namespace {

// Notes every call; finishes at once.
class RecordingAction : public VosUserStageActionBase {
public:
    // The counter is borrowed, not owned. The player destroys an action once it has finished, so
    // the count has to live in the test and outlast the action to be read afterwards.
    explicit RecordingAction(int32_t* calls)
        : VosUserStageActionBase(kVosActionAbortDungeon), m_Calls(calls) {}
    bool Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) override {
        ++*m_Calls;
        // The base class decides the answer, so this action finishes the way a plain one of its
        // code does and leaves the queue in the same run.
        return VosUserStageActionBase::Execute(scene, dungeon);
    }

private:
    int32_t* m_Calls;
};

// Places the player at block (5, 5) of the stage "cave", facing direction 1, with the walk sounds
// recorded instead of played. The tests therefore start with one entry in the walk log.
class VosUserStagePlayerTest : public VosStageTablesTest {
protected:
    VosUserStagePlayerTest() {
        // The row needs its name before SetPlayingStage runs below, because the stage index is
        // looked up from the name. Record 3 is why the tests expect index 3.
        Name(m_Tables->m_Dungeon, 3, u"cave");
        DBVosDungeonRow& cave = *m_Tables->m_Dungeon.GetRecord(3);
        cave.WalkSound[0] = u"step_a.wav";
        cave.WalkSound[1] = u"step_b.wav";
        cave.WalkSound[2] = u"step_c.wav";
        m_PreviousSound = VosSetObjectSoundPlayer(&GxTestRecordObjectSound);
        // The recorded list is shared between tests, so sounds left by an earlier one would spoil
        // the counts.
        GxTestObjectSounds().clear();
        m_Free.ResetTo40x40();
        m_Player.SetPlayingStage(GxPoint2(5, 5), 1, u"cave");
    }
    // The sound player is a global setting; putting the old one back keeps later tests from
    // recording through this fixture.
    ~VosUserStagePlayerTest() override { VosSetObjectSoundPlayer(m_PreviousSound); }

    VosObjectSoundPlayer m_PreviousSound = nullptr;
    // The obstacle grid handed to WalkTo. No obstacle is added after the reset, so the walks
    // planned here run straight.
    VosVoxelArray2 m_Free;
    VosUserStagePlayer m_Player;
};

TEST_F(VosUserStagePlayerTest, PlacingOnAStage) {
    EXPECT_EQ(m_Player.GetStageIndex(), 3);
    // Gives the grace, the camera lock, the trodden object and the action queue values that differ
    // from their defaults, so the checks below show which of them a placement drops and which it
    // keeps.
    m_Player.m_Total = 180;
    m_Player.m_LockCameraControl = 1;
    m_Player.m_TreadOnObjectName = u"plate";
    m_Player.AddAction(std::make_unique<VosUserStageActionWaitTime>());
    m_Player.SetPlayingStage(GxPoint2(3, 7), 0, u"*");
    EXPECT_EQ(m_Player.GetStageName(), u"cave");
    EXPECT_EQ(m_Player.GetStageIndex(), 3);
    // Block centres lie at 20 * index - 390, the block's second coordinate running along z: 3
    // gives x = -330 and 7 gives z = -250.
    EXPECT_EQ(m_Player.m_Pos, GxVector3(-330.0f, 0.0f, -250.0f));
    EXPECT_EQ(m_Player.m_Angle, 180);
    // Placement sets the shown angle at once; it does not turn there 15 degrees at a time as
    // Update would.
    EXPECT_EQ(m_Player.m_ShowAngle, 180.0f);
    // The entry for block (5, 5) from the fixture is gone, and the new position is the only one
    // left to step back to.
    ASSERT_EQ(m_Player.m_WalkPathLog.size(), 1u);
    EXPECT_EQ(m_Player.m_WalkPathLog.front().m_Dir, 0);
    EXPECT_EQ(m_Player.m_WalkPathLog.front().m_BlockPos, GxPoint2(3, 7));
    EXPECT_EQ(m_Player.m_Total, 0);
    EXPECT_EQ(m_Player.m_LockCameraControl, 0);
    EXPECT_TRUE(m_Player.GetActions().empty());
    EXPECT_EQ(m_Player.m_TreadOnObjectName, u"plate") << "kept";
    EXPECT_EQ(m_Player.m_Camera.m_LookAt, GxVector3(-330.0f, 30.0f, -250.0f));

    // A shown angle that differs from the angle proves that -1 leaves both alone, instead of
    // snapping one to the other.
    m_Player.m_ShowAngle = 33.0f;
    m_Player.SetPlayingStage(GxPoint2(4, 4), -1, u"*");
    EXPECT_EQ(m_Player.m_Angle, 180);
    EXPECT_EQ(m_Player.m_ShowAngle, 33.0f) << "direction -1 keeps both angles";

    GxTestLogCapture log;
    m_Player.SetPlayingStage(GxPoint2(4, 4), 2, u"nowhere");
    // A name without a row falls back to index 0 with a debug message, and the placement still
    // goes through: direction 2 turns the player to 270.
    EXPECT_EQ(m_Player.GetStageIndex(), 0);
    EXPECT_TRUE(log.HasDebug(u"nowhere"));
    EXPECT_EQ(m_Player.m_Angle, 270);
}

TEST_F(VosUserStagePlayerTest, TheLogKeepsTheNewestTwentyAndRewinds) {
    for (int32_t i = 0; i < 21; ++i) {
        VosWalkPath step;
        step.m_BlockPos = GxPoint2(i, 1);
        m_Player.LogStep(step);
    }
    // With the entry from the fixture, 22 steps were logged. The oldest two, the starting position
    // and step 0, fell off the back, leaving steps 1 to 20.
    ASSERT_EQ(m_Player.m_WalkPathLog.size(), 20u);
    EXPECT_EQ(m_Player.m_WalkPathLog.front().m_BlockPos, GxPoint2(20, 1));
    EXPECT_EQ(m_Player.m_WalkPathLog.back().m_BlockPos, GxPoint2(1, 1));
    EXPECT_EQ(m_Player.GetLastLogBlockPos(), GxPoint2(20, 1));
    m_Player.m_WalkPathLog.resize(3);
    // Asking for more than the log holds removes what is there and answers that number, here 3 of
    // the 5.
    EXPECT_EQ(m_Player.RewindWalkPathLog(5), 3);
    EXPECT_EQ(m_Player.GetLastLogBlockPos(), GxPoint2(5, 5)) << "an empty log answers the player's block";
    m_Player.m_Angle = 90;
    // With the log empty the direction comes from the player's angle instead: 90 degrees is
    // direction 3.
    EXPECT_EQ(m_Player.GetLastLogDir(), 3);
}

TEST_F(VosUserStagePlayerTest, TurningAndFacing) {
    m_Player.m_ShowAngle = 10.0f;
    m_Player.m_Angle = 350;
    m_Player.Update(0);
    // The short way from 10 to 350 is 20 degrees down across zero. The first update takes 15 of
    // them and leaves -5, not yet wrapped.
    EXPECT_EQ(m_Player.m_ShowAngle, -5.0f);
    m_Player.Update(0);
    // The last 5 degrees fit in one step, so the shown angle takes the value of the angle itself,
    // 350 and not -10.
    EXPECT_EQ(m_Player.m_ShowAngle, 350.0f);
    EXPECT_EQ(m_Player.FaceTowards(GxPoint2(3, 3)), 180) << "two up, two left: z wins";
    // Three blocks along x against one along z, so the longer x distance decides the facing.
    EXPECT_EQ(m_Player.FaceTowards(GxPoint2(2, 4)), 270);
    EXPECT_EQ(m_Player.FaceTowards(GxPoint2(8, 6)), 90);
    EXPECT_EQ(m_Player.FaceTowards(GxPoint2(5, 9)), 0);
    EXPECT_EQ(m_Player.FaceTowards(GxPoint2(5, 5)), 0) << "its own block changes nothing";
}

TEST_F(VosUserStagePlayerTest, WalkingItsOwnBlockAndTwoBlocksWithTheSound) {
    // Off the centre of block (5, 5), which is at (-290, -290), by 5 in x and 2 in z.
    m_Player.m_Pos = GxVector3(-285.0f, 0.0f, -292.0f);
    // Differs from the 0 expected after the walk, so the turn shows.
    m_Player.m_Angle = 90;
    ASSERT_TRUE(m_Player.WalkTo(&m_Free, GxPoint2(5, 5), true));
    ASSERT_EQ(m_Player.m_WalkPathList.size(), 1u);
    // A walk to the block already stood on is a single exact step to its centre, not an empty
    // path.
    EXPECT_EQ(m_Player.m_WalkPathList.front().m_Command, kVosWalkExact);
    EXPECT_EQ(m_Player.m_WalkPathList.front().m_Pos, VosBlockCenter(GxPoint2(5, 5)));
    // The centre is about 5.4 units away, some six updates at 1 unit each. The limit of 10 keeps a
    // walk that never ends from hanging the test.
    for (int32_t i = 0; i < 10 && !m_Player.m_WalkPathList.empty(); ++i) m_Player.Update(0);
    EXPECT_TRUE(m_Player.m_WalkPathList.empty());
    EXPECT_EQ(m_Player.m_Angle, 0);
    EXPECT_TRUE(GxTestObjectSounds().empty()) << "no walk sound inside a block";

    // The player picks its walk sound with the global generator. A second state with the same seed
    // yields the same numbers, so the picks can be predicted below.
    GxMTSeed(77, GxGetGlobalMTState());
    GxMTState expected;
    GxMTSeed(77, expected);
    // The first walk advanced the count, and the sound depends on it; from 0, the 40 updates are
    // frames 1 to 40.
    m_Player.m_FrameCount = 0;
    ASSERT_TRUE(m_Player.WalkTo(&m_Free, GxPoint2(7, 5), false));
    int32_t updates = 0;
    while (!m_Player.m_WalkPathList.empty() && updates < 100) {
        // This equality holds just for slots 5 to 9, the walk motions with their direction
        // offsets.
        EXPECT_EQ(m_Player.GetMotionSlot() % 5, m_Player.GetMotionSlot() - 5)
            << "walking shows a walk motion";
        m_Player.Update(0);
        ++updates;
    }
    EXPECT_EQ(updates, 40) << "20 steps a block";
    EXPECT_EQ(m_Player.GetBlockPos(), GxPoint2(7, 5));
    EXPECT_EQ(m_Player.m_Angle, 90);
    EXPECT_EQ(m_Player.GetMotionSlot(), m_Player.m_DirMotionOffset) << "standing";
    ASSERT_EQ(GxTestObjectSounds().size(), 2u) << "frames 1 and 21";
    const GxWString names[3] = {u"step_a.wav", u"step_b.wav", u"step_c.wav"};
    // One number is drawn for each sound, in the order played. Another draw from the global
    // generator during the walk would shift the sequence and break the match.
    for (const GxWString& sound : GxTestObjectSounds())
        EXPECT_EQ(sound, u"sounds/battle/" + names[GxRandomRange(32767, expected) % 3]);
    EXPECT_EQ(m_Player.m_WalkPathLog.front().m_BlockPos, GxPoint2(7, 5));
}

TEST_F(VosUserStagePlayerTest, ActionsRunInOrderBehindAWait) {
    int32_t calls = 0;
    auto wait = std::make_unique<VosUserStageActionWaitTime>();
    wait->m_Total = 60;
    m_Player.AddAction(std::move(wait));
    m_Player.AddAction(std::make_unique<RecordingAction>(&calls));
    // The unfinished wait stays at the front and blocks what is behind it; each run adds one to
    // its elapsed time.
    for (int32_t i = 0; i < 59; ++i) ASSERT_EQ(m_Player.RunActions(nullptr, nullptr), 0) << i;
    EXPECT_EQ(calls, 0);
    // The 60th run completes the wait and goes straight on to the next action, so both count in
    // the one answer.
    EXPECT_EQ(m_Player.RunActions(nullptr, nullptr), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(m_Player.GetActions().empty());
    EXPECT_EQ(m_Player.RunActions(nullptr, nullptr), 0);
}

TEST_F(VosUserStagePlayerTest, GraceDrawsInModeThree) {
    EXPECT_EQ(m_Player.GetDrawMode(), 0);
    m_Player.m_Elapsed = 10;
    m_Player.m_Total = 180;
    EXPECT_TRUE(m_Player.IsGraceRunning());
    EXPECT_EQ(m_Player.GetDrawMode(), 3);
    // From 10, 170 updates bring the elapsed frames to the total of 180. The grace needs elapsed
    // below total, so it ends on that very frame.
    for (int32_t i = 0; i < 170; ++i) m_Player.Update(0);
    EXPECT_EQ(m_Player.m_Elapsed, 180);
    EXPECT_EQ(m_Player.GetDrawMode(), 0);
    m_Player.Update(0);
    EXPECT_EQ(m_Player.m_Elapsed, 180) << "held at the total";
}

TEST_F(VosUserStagePlayerTest, RoundTripsWithItsWalkLogCameraAndActions) {
    ASSERT_TRUE(m_Player.WalkTo(&m_Free, GxPoint2(8, 5), true));
    // One update leaves the player 1 unit off the block's centre with steps still queued, so an
    // unfinished walk is saved.
    m_Player.Update(0);
    m_Player.m_Camera.m_Yaw = 45.0f;
    m_Player.m_QuestMode = 2;
    m_Player.m_TreadOnObjectName = u"plate";
    auto encount = std::make_unique<VosUserStageActionEncountEnemy>();
    encount->m_Preset.m_EncounterName = u"slime";
    encount->m_FirstCalled = true;
    m_Player.AddAction(std::move(encount));
    auto wait = std::make_unique<VosUserStageActionWaitTime>();
    wait->m_Elapsed = 40;
    wait->m_Total = 120;
    m_Player.AddAction(std::move(wait));
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        GxTestStoredContent stored(form.writer, form.reader, "PLY",
                                   [&](GxContentWriterBase& w) { EXPECT_TRUE(m_Player.Write(w)); });
        VosUserStagePlayer read;
        ASSERT_TRUE(read.Read(stored.Reader()));
        EXPECT_EQ(read.GetStageIndex(), 3);
        EXPECT_EQ(read.m_QuestMode, 2);
        EXPECT_EQ(read.m_Pos, m_Player.m_Pos);
        EXPECT_EQ(read.m_WalkPathList, m_Player.m_WalkPathList);
        EXPECT_EQ(read.m_WalkPathLog, m_Player.m_WalkPathLog);
        EXPECT_EQ(read.m_Camera.m_Yaw, 45.0f);
        EXPECT_EQ(read.m_TreadOnObjectName, u"plate");
        ASSERT_EQ(read.GetActions().size(), 2u);
        auto* encount2 = dynamic_cast<VosUserStageActionEncountEnemy*>(read.GetActions().front().get());
        ASSERT_NE(encount2, nullptr);
        EXPECT_TRUE(encount2->m_FirstCalled);
        auto* wait2 = dynamic_cast<VosUserStageActionWaitTime*>(read.GetActions().back().get());
        ASSERT_NE(wait2, nullptr);
        EXPECT_EQ(wait2->m_Elapsed, 40);
    }
    // The type stands twice in every entry.
    const std::string text =
        GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) { m_Player.Write(w); });
    const size_t list = text.find("m_pActionList");
    const size_t first = text.find("m_StageActionType", list);
    // If each entry held the code once, this second match would belong to the wait action, the
    // next entry in the list.
    const size_t second = text.find("m_StageActionType", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(second, text.find("m_DungeonID", list)) << "the selector, then the action's own code";
}

TEST_F(VosUserStagePlayerTest, DamagedListsFailTheRead) {
    // A log of 22 keeps the newest 20.
    for (int32_t i = 0; i < 22; ++i) m_Player.m_WalkPathLog.push_back(VosWalkPath{});
    // Marks the newest entry, so the read is seen to cut from the back. The list was filled
    // directly because LogStep would have trimmed it.
    m_Player.m_WalkPathLog.front().m_BlockPos = GxPoint2(9, 9);
    m_Player.AddAction(std::make_unique<VosUserStageActionWaitTime>());
    m_Player.AddAction(std::make_unique<VosUserStageActionWaitPlayerMove>());
    const std::string saved =
        GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { m_Player.Write(w); });
    {
        GxTestContentSource source(GxTestContentReader::Binary, saved, false);
        VosUserStagePlayer read;
        ASSERT_TRUE(read.Read(*source));
        EXPECT_EQ(read.m_WalkPathLog.size(), 20u);
        EXPECT_EQ(read.m_WalkPathLog.front().m_BlockPos, GxPoint2(9, 9));
    }
    // The second action's selector made unknown (8 -> 99): the list stops there.
    std::string unknown =
        GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) { m_Player.Write(w); });
    // The second action is the last in the list, so the last match is its own code and the match
    // before that is the selector, which Read uses to choose the type to create.
    const size_t last = unknown.rfind("m_StageActionType\t8");
    ASSERT_NE(last, std::string::npos);
    const size_t selector = unknown.rfind("m_StageActionType\t8", last - 1);
    unknown.replace(selector, 19, "m_StageActionType\t99");
    GxTestLogCapture log;
    GxTestContentSource source(GxTestContentReader::String, unknown, false);
    VosUserStagePlayer read;
    EXPECT_FALSE(read.Read(*source));
    EXPECT_GT(source->GetErrorCount(), 0);
    EXPECT_TRUE(log.HasError(u"type=99"));
    // The first action, read before the unknown selector, is kept although the read as a whole
    // fails.
    ASSERT_EQ(read.GetActions().size(), 1u) << "what was read stays";
    EXPECT_EQ(read.GetStageIndex(), 3);
}

TEST_F(VosUserStagePlayerTest, SavedRegionIndexAndCameraLockOutsideTheirRangesReadAsNone) {
    struct Case {
        int32_t region;
        int32_t lock;
        int32_t regionRead;
        int32_t lockRead;
    };
    // Region indexes 0 to 31 are kept, others become 0; a negative camera lock becomes 0 too. Such
    // values do not count as errors, so the read still succeeds.
    for (const Case& c :
         {Case{31, 2, 31, 2}, Case{32, -1, 0, 0}, Case{-5, 0, 0, 0}, Case{INT32_MAX, -7, 0, 0}}) {
        SCOPED_TRACE(c.region);
        m_Player.m_TreadOnRegionIndex = c.region;
        m_Player.m_LockCameraControl = c.lock;
        GxTestStoredContent stored(kGxTestSaveForms[1].writer, kGxTestSaveForms[1].reader, "PLY",
                                   [&](GxContentWriterBase& w) { EXPECT_TRUE(m_Player.Write(w)); });
        VosUserStagePlayer read;
        ASSERT_TRUE(read.Read(stored.Reader()));
        EXPECT_EQ(read.m_TreadOnRegionIndex, c.regionRead);
        EXPECT_EQ(read.m_LockCameraControl, c.lockRead);
    }
}

}  // namespace
