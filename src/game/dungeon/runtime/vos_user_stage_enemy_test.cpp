// Enemy patrols: step letters into walk steps, walking and waiting along
// them, starting again, speeds, nearness, the sprite's direction and motion
// choices, and the patrol kept through a save.
#include "game/dungeon/runtime/vos_user_stage_enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

class VosPatrolTest : public VosStageTablesTest {
protected:
    VosPatrolTest() {
        m_Master.m_ActorID = 3;
        m_Master.m_BlockPos = GxPoint2(10, 5);
        VosStageEnemyPreset& preset = m_Master.m_Presets[0];
        preset.m_NcProjectName = u"slime";
        preset.m_Angle = 270;
        preset.m_IsBoss = true;
        preset.m_WalkSteps = {u"R", u"R", u"W", u"L", u"L"};
        m_Master.m_Presets[1].m_WalkSteps = {u"D"};
        m_Enemy.InitFromMaster(&m_Master, 0);
    }

    // Calls until the front step changes; the count of calls.
    int32_t UpdatesUntilStepDone() {
        const size_t before = m_Enemy.m_WalkPathList.size();
        int32_t calls = 0;
        while (m_Enemy.m_WalkPathList.size() == before && calls < 10000) {
            m_Enemy.UpdateMove(0);
            ++calls;
        }
        return calls;
    }

    VosStageEnemy m_Master;
    VosUserStageEnemy m_Enemy;
};

double Determinant3(const GxMatrix& m) {
    return m.m11 * (m.m22 * m.m33 - m.m23 * m.m32) - m.m12 * (m.m21 * m.m33 - m.m23 * m.m31) +
           m.m13 * (m.m21 * m.m32 - m.m22 * m.m31);
}

}  // namespace

TEST_F(VosPatrolTest, LettersBecomeStepsFromTheStartBlock) {
    EXPECT_EQ(m_Enemy.m_Pos, VosBlockCenter(GxPoint2(10, 5)));
    EXPECT_EQ(m_Enemy.m_Angle, 270);
    EXPECT_TRUE(m_Enemy.m_IsBoss);
    EXPECT_EQ(m_Enemy.m_NcProjectID, 4);
    EXPECT_TRUE(m_Enemy.m_WalkPathList.empty());

    VosWalkPathList path;
    ASSERT_EQ(m_Enemy.ConvertWalkPath(path, 0), 5);
    ASSERT_EQ(path.size(), 5u);
    const GxPoint2 blocks[] = {{11, 5}, {12, 5}, {12, 5}, {11, 5}, {10, 5}};
    const int32_t directions[] = {3, 3, -1, 2, 2};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(path[i].m_BlockPos, blocks[i]);
        EXPECT_EQ(path[i].m_Pos, VosBlockCenter(blocks[i]));
        EXPECT_EQ(path[i].m_Dir, directions[i]);
        EXPECT_TRUE(path[i].m_IsIgnoreObstacle);
        EXPECT_FALSE(path[i].m_IsShowArrow);
    }
    EXPECT_EQ(path[2].m_Command, kVosWalkWait);
    EXPECT_EQ(path[2].m_WaitTime, 180);
    EXPECT_EQ(path[0].m_Command, kVosWalkMove);

    // Marks, and strings that are no step letter: skipped, and reported.
    m_Master.m_Presets[0].m_WalkSteps = {u"H", u"u", u"R", u"RR", u"A"};
    GxTestLogCapture log;
    path.clear();
    EXPECT_EQ(m_Enemy.ConvertWalkPath(path, 0), 5);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0].m_Command, kVosWalkPatrolMarkH);
    EXPECT_EQ(path[1].m_BlockPos, GxPoint2(11, 5));
    EXPECT_EQ(path[2].m_Command, kVosWalkPatrolMarkA);
    EXPECT_EQ(log.SlightErrors().size(), 2u);
    EXPECT_TRUE(log.HasSlightError(u"[RR]"));
    // A preset index outside the master's two reads nothing.
    EXPECT_EQ(m_Enemy.ConvertWalkPath(path, 2), 0);
    EXPECT_EQ(m_Enemy.ConvertWalkPath(path, -1), 0);
    EXPECT_EQ(path.size(), 3u);
}

TEST_F(VosPatrolTest, WalksWaitsAndStartsAgainFromTheStartBlock) {
    m_Enemy.UpdateMove(0);  // fills the patrol
    ASSERT_EQ(m_Enemy.m_WalkPathList.size(), 5u);
    // A block at 0.2 a call takes 100 calls.
    EXPECT_EQ(UpdatesUntilStepDone(), 100);
    EXPECT_EQ(m_Enemy.m_Pos, VosBlockCenter(GxPoint2(11, 5)));
    EXPECT_EQ(m_Enemy.m_Angle, 90);
    EXPECT_EQ(UpdatesUntilStepDone(), 100);
    // The wait holds 180 calls, and the call that drops it.
    EXPECT_EQ(UpdatesUntilStepDone(), 181);
    EXPECT_EQ(m_Enemy.m_Pos, VosBlockCenter(GxPoint2(12, 5)));
    EXPECT_EQ(UpdatesUntilStepDone(), 100);
    EXPECT_EQ(m_Enemy.m_Angle, 270);
    // The last step empties the patrol: it is made again in the same call.
    EXPECT_EQ(UpdatesUntilStepDone(), 100);
    EXPECT_EQ(m_Enemy.m_WalkPathList.size(), 5u);
    EXPECT_EQ(m_Enemy.m_Pos, VosBlockCenter(GxPoint2(10, 5)));
    EXPECT_EQ(m_Enemy.m_FrameCount, 1 + 100 + 100 + 181 + 100 + 100);

    // Stopped: the frame count goes on, the enemy does not.
    m_Enemy.m_Movable = false;
    const GxVector3 at = m_Enemy.m_Pos;
    m_Enemy.UpdateMove(1);
    EXPECT_EQ(m_Enemy.m_Pos, at);
    EXPECT_EQ(m_Enemy.m_FrameCount, 583);
}

TEST_F(VosPatrolTest, SpeedsAndNearness) {
    EXPECT_FLOAT_EQ(VosPatrolSpeed(0), 0.2f);
    EXPECT_FLOAT_EQ(VosPatrolSpeed(0x1), 0.3f);
    EXPECT_FLOAT_EQ(VosPatrolSpeed(0x3), 0.4f);
    EXPECT_FLOAT_EQ(VosPatrolSpeed(0x5), 0.8f);
    m_Master.m_Presets[0].m_EnemyPropertyFlags = 0x5;
    m_Enemy.UpdateMove(0);
    EXPECT_EQ(UpdatesUntilStepDone(), 25);

    const GxVector3 at = m_Enemy.m_Pos;
    EXPECT_FALSE(m_Enemy.IsNear(GxVector3(at.x + 15.0f, 0.0f, at.z)));
    EXPECT_TRUE(m_Enemy.IsNear(GxVector3(at.x, 0.0f, at.z - 14.99f)));
    EXPECT_TRUE(m_Enemy.IsNear(GxVector3(at.x + 9.0f, 500.0f, at.z + 9.0f)));  // height does not count
}

TEST_F(VosPatrolTest, WithoutAMasterItNeitherMovesNorFillsAndSaysSoOnce) {
    VosUserStageEnemy orphan;
    GxTestLogCapture log;
    for (int32_t i = 0; i < 3; ++i) orphan.UpdateMove(0);
    EXPECT_EQ(orphan.m_FrameCount, 3);
    EXPECT_TRUE(orphan.m_WalkPathList.empty());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(u"VosUserStageEnemy::UpdateMove/マスターデータがNULLです"),
              GxWString::npos);
    VosWalkPathList path;
    EXPECT_EQ(orphan.ConvertWalkPath(path, 0), 0);
    EXPECT_TRUE(log.HasError(u"VosUserStageEnemy::ConvertWalkPath/主数据未指定"));
    // Bound again, a later loss is reported again.
    orphan.BindMaster(&m_Master);
    orphan.UpdateMove(0);
    orphan.BindMaster(nullptr);
    orphan.UpdateMove(0);
    EXPECT_EQ(log.Errors().size(), 3u);
}

TEST_F(VosPatrolTest, SpriteDirectionsAndMotions) {
    DBVosStageNcProjRow& row = *m_Tables->m_StageNcProj.GetRecord(4);
    row.Motion[0] = u"front";
    row.Motion[3] = u"back";
    VosStageView view;
    view.m_Eye = GxVector3(0.0f, 100.0f, -300.0f);

    // Two directions: always motion 0, mirrored by the sign.
    row.ActorViewType = 2;
    m_Enemy.m_Angle = 0;
    view.m_Yaw = 10.0f;
    m_Enemy.UpdateWorldMatrix(view);
    EXPECT_EQ(m_Enemy.m_DirMotionOffset, 0);
    EXPECT_LT(Determinant3(m_Enemy.m_WorldMatrix), 0.0);  // y is always flipped
    view.m_Yaw = 180.0f;
    m_Enemy.UpdateWorldMatrix(view);
    EXPECT_EQ(m_Enemy.m_DirMotionOffset, 0);
    EXPECT_GT(Determinant3(m_Enemy.m_WorldMatrix), 0.0);
    EXPECT_EQ(m_Enemy.m_DrawPos, m_Enemy.m_Pos);

    // Eight directions from behind: offset 4 shows the last name.
    row.ActorViewType = 8;
    m_Enemy.UpdateWorldMatrix(view);
    EXPECT_EQ(m_Enemy.m_DirMotionOffset, 4);
    EXPECT_EQ(VosEnemyMotionName(row, m_Enemy.m_DirMotionOffset), u"back");
    EXPECT_EQ(VosEnemyMotionName(row, 0), u"front");
    EXPECT_EQ(VosEnemyMotionName(row, -2), u"front");
    row.ActorViewType = 3;  // no such count: front, unmirrored
    m_Enemy.UpdateWorldMatrix(view);
    EXPECT_EQ(m_Enemy.m_DirMotionOffset, 0);

    // A camera straight above leaves the pitch stretch out.
    view.m_Pitch = -90.0f;
    m_Enemy.UpdateWorldMatrix(view);
    const float* cells = &m_Enemy.m_WorldMatrix.m11;
    for (int32_t i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(cells[i])) << i;

    // A 0-frame motion shows frame 0.
    EXPECT_EQ(VosEnemyMotionFrame(57, 0), 0);
    EXPECT_EQ(VosEnemyMotionFrame(57, 10), 7);
    EXPECT_EQ(VosEnemyMotionFrame(-3, 10), 7);
}

TEST_F(VosPatrolTest, APatrolGoesOnFromASave) {
    m_Enemy.UpdateMove(0);
    for (int32_t i = 0; i < 150; ++i) m_Enemy.UpdateMove(0);
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        const std::string bytes =
            GxTestWriteContent(form.writer, [&](GxContentWriterBase& w) { EXPECT_TRUE(m_Enemy.Write(w)); });
        GxTestContentSource source(form.reader, bytes);
        VosUserStageEnemy read;
        // Holding more steps than were saved keeps only the saved ones.
        read.m_WalkPathList.resize(7);
        ASSERT_TRUE(read.Read(*source));
        EXPECT_EQ(read.m_WalkPathList, m_Enemy.m_WalkPathList);
        EXPECT_EQ(read.m_Pos, m_Enemy.m_Pos);
        EXPECT_EQ(read.m_DrawPos, m_Enemy.m_Pos);
        EXPECT_EQ(read.m_UsingPresetIndex, 0);
        EXPECT_TRUE(read.m_IsBoss);
        EXPECT_EQ(read.m_ObjectType, kVosEntityEnemy);
        EXPECT_EQ(read.m_NcProjectID, 4);
        EXPECT_EQ(read.GetMaster(), nullptr);
    }
    // Two saved steps read into an enemy holding five keep exactly two.
    m_Enemy.m_WalkPathList.resize(2);
    const std::string bytes =
        GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { m_Enemy.Write(w); });
    GxTestContentSource source(GxTestContentReader::Binary, bytes);
    VosUserStageEnemy read;
    read.m_WalkPathList.resize(5);
    ASSERT_TRUE(read.Read(*source));
    EXPECT_EQ(read.m_WalkPathList, m_Enemy.m_WalkPathList);
}

TEST_F(VosPatrolTest, AbsurdPatrolCountsFailBeforeSizing) {
    m_Enemy.UpdateMove(0);
    const std::string text =
        GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) { m_Enemy.Write(w); });
    // The list line ends "<count>\t{".
    const size_t open = text.find("\t{", text.find("m_WalkPathList"));
    ASSERT_NE(open, std::string::npos);
    const size_t count = text.rfind('\t', open - 1) + 1;
    for (const char* absurd : {"2000000000", "4294967295"}) {
        SCOPED_TRACE(absurd);
        std::string damaged = text;
        damaged.replace(count, open - count, absurd);
        GxTestLogCapture log;
        GxTestContentSource source(GxTestContentReader::String, damaged, false);
        VosUserStageEnemy read;
        read.m_WalkPathList.resize(3);
        EXPECT_FALSE(read.Read(*source));
        EXPECT_EQ(read.m_WalkPathList.size(), 3u);  // not sized for the count
    }
    // A count the data could hold but does not: the steps read, no more.
    std::string damaged = text;
    damaged.replace(count, open - count, "99");
    GxTestLogCapture log;
    GxTestContentSource source(GxTestContentReader::String, damaged, false);
    VosUserStageEnemy read;
    EXPECT_FALSE(read.Read(*source));
    EXPECT_EQ(read.m_WalkPathList.size(), 5u);
}
