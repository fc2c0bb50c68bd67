// The module's master stages: all made empty, and the preload from the
// dungeon table's rows.
#include "game/dungeon/master/vos_stage_array.h"

#include <gtest/gtest.h>

#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"

namespace {

class VosStageArrayTest : public VosStageTablesTest {
protected:
    void Row(int32_t id, const GxWString& name, int32_t preload) {
        DBVosDungeonRow& row = *m_Tables->m_Dungeon.GetRecord(id);
        row.ID = id;
        row.Name = name;
        row.IsPreload = preload;
    }
    // A stage file under "stages/" whose internal name is `internal`.
    void StageFile(const std::string& name, const GxWString& internal, int64_t objects) {
        VosStage stage;
        stage.m_BasicInfo.m_StageName = internal;
        stage.m_NextObjectID = objects;
        ASSERT_TRUE(stage.WriteStageFile(u"stages/" + GxWString(name.begin(), name.end()) + u".vstg",
                                         GxContentForm::Binary));
    }

    GxTestGameFolder m_Game;
};

TEST_F(VosStageArrayTest, EveryStageStartsEmpty) {
    VosStageArray stages;
    ASSERT_NE(stages.GetStage(0), nullptr);
    ASSERT_NE(stages.GetStage(127), nullptr);
    EXPECT_NE(stages.GetStage(0), stages.GetStage(127));
    EXPECT_EQ(stages.GetStage(128), nullptr);
    EXPECT_EQ(stages.GetStage(-1), nullptr);
    EXPECT_TRUE(stages.GetStage(5)->m_BasicInfo.m_StageName.empty());
    EXPECT_EQ(stages.GetStage(5)->m_Wall.m_Count, GxPoint2(40, 40));
    // Made on the first request, the same stage after: what is written stays;
    // a peek makes none.
    EXPECT_EQ(stages.PeekStage(6), nullptr);
    stages.GetStage(6)->m_NextObjectID = 66;
    EXPECT_EQ(stages.PeekStage(6), stages.GetStage(6));
    EXPECT_EQ(stages.GetStage(6), stages.GetStage(6));
    EXPECT_EQ(stages.GetStage(6)->m_NextObjectID, 66);
}

TEST_F(VosStageArrayTest, PreloadReadsTheMarkedRowsWhoseFileExists) {
    m_Game.Write("stages/.keep", "");
    StageFile("B1F", u"B1F", 11);
    StageFile("B2F", u"B2F", 22);
    StageFile("B3F", u"OLD_NAME", 33);
    StageFile("ZERO", u"ZERO", 44);
    Row(0, u"ZERO", 1);  // row 0 is never preloaded
    Row(1, u"B1F", 1);
    Row(2, u"B2F", 0);     // not marked
    Row(3, u"B3F", 1);     // internal name differs
    Row(4, u"NOFILE", 1);  // no file: skipped
    GxTestLogCapture log;
    VosStageArray stages;
    EXPECT_EQ(stages.Preload(m_Tables->m_Dungeon), 2);
    EXPECT_EQ(stages.GetStage(0)->m_NextObjectID, 1);
    EXPECT_EQ(stages.GetStage(1)->m_NextObjectID, 11);
    EXPECT_EQ(stages.GetStage(2)->m_NextObjectID, 1);
    EXPECT_EQ(stages.GetStage(3)->m_NextObjectID, 33);
    EXPECT_EQ(stages.GetStage(4)->m_NextObjectID, 1);
    ASSERT_EQ(log.SlightErrors().size(), 1u);
    EXPECT_EQ(log.SlightErrors()[0],
              u"警告:ステージデータ[stages/B3F.vstg]の内部名とDB上での名前が一致していません\n");
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
