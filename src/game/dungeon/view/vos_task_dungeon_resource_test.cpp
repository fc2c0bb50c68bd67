// The resource task: what one entry orders and in which order, each name
// once, the floor prepared from the stage, the loaded flag once everything
// has arrived or failed, and the ways a screen could otherwise wait for
// ever (a tile without a texture row, a failed load, no stage).
#include "game/dungeon/view/vos_task_dungeon_resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "core/shared_asset.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/master/vos_stage_pools_test_fixture.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_entity.h"
#include "game/dungeon/view/vos_view_test_fixture.h"
#include "graphics/image_file.h"
#include "graphics/shader_factory.h"
#include "graphics/texture.h"
#include "model3d/pme_mesh_renderable.h"
#include "support/foundation/log_capture.h"
#include "support/game/dungeon/dungeon_device_fixture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

class VosTaskDungeonResourceTest : public VosDungeonDeviceFixture {
protected:
    void SetUp() override {
        VosDungeonDeviceFixture::SetUp();
        for (const char* png : {"bg.png", "mist.png", "t0.png", "t1.png", "t2.png", "t3.png"}) {
            const std::vector<uint32_t> pixels(64, 0xFF808080);
            ASSERT_EQ(GxSavePngFile(m_Folder.Join(GxUtf8ToWide(png)), 8, 8, pixels.data()), 1);
        }
        m_Assets.CreateScope(VosStagePoolBase::kDungeonScope);
        MakePools();

        auto& cave = *m_Tables->m_Dungeon.GetRecord(3);
        cave.ID = 3;
        cave.Name = u"cave";
        cave.BGFileName[0] = u"bg.png";
        cave.BGFileName[1] = u"mist.png";
        m_Tables->m_Dungeon.AddNameMap(u"cave", 3);
        for (int32_t id = 1; id <= 4; ++id) {
            auto& row = *m_Tables->m_StageTexture.GetRecord(id);
            row.ID = id;
            row.Name = u"tile" + GxUtf8ToWide(std::to_string(id - 1));
            row.FileName = u"t" + GxUtf8ToWide(std::to_string(id - 1)) + u".png";
            m_Tables->m_StageTexture.AddNameMap(row.Name, id);
        }
        auto& chest = *m_Tables->m_StageModel.GetRecord(6);
        chest.ID = 6;
        chest.Name = u"chest";
        for (int32_t k = 0; k < 4; ++k) chest.FileName[k] = u"chest_" + GxUtf8ToWide(std::to_string(k));
        m_Tables->m_StageModel.AddNameMap(chest.Name, 6);
        auto& slime = *m_Tables->m_StageNcProj.GetRecord(4);
        slime.ID = 4;
        slime.GNCName = u"slime";

        VosStage& stage = Master();
        stage.m_BasicInfo.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(2, 2);
        for (int32_t k = 0; k < 4; ++k)
            stage.m_BasicInfo.m_FloorTileName[static_cast<size_t>(k)] =
                u"tile" + GxUtf8ToWide(std::to_string(k));
        stage.m_BasicInfo.m_ShadowThickness = 1.0f;
        stage.m_BasicInfo.m_ShadowColor = GxFColor(0, 0, 0, 1);
        stage.m_BasicInfo.m_FloorTileRepeat[1] = GxVector2(3, 3);
        for (int32_t k = 0; k < 2; ++k) {
            auto box = std::make_unique<VosStageTreasure>();
            box->m_Name = k == 0 ? u"box a" : u"box b";
            box->m_ObjectID = k + 1;
            box->m_BlockPos = GxPoint2(10 + 4 * k, 10);
            box->m_ModelName = u"chest";  // two objects, one model row
            box->m_ModelID = 6;
            box->m_NcProjectID = 4;
            stage.m_Objects[box->MakeDefaultName()] = std::move(box);
        }
        stage.m_Wall.m_Cells[5 + 5 * 40].m_WallType = 1;
        // A wall piece of its own model, anchored twice, and a plain wall row.
        auto& piece = *m_Tables->m_StageWall.GetRecord(2);
        piece.ID = 2;
        piece.Individual = 1;
        piece.FileName = u"pillar";
        m_Tables->m_StageWall.GetRecord(3)->ID = 3;
        m_Tables->m_StageWall.GetRecord(3)->FileName = u"plain";
        stage.m_Wall.m_Cells[8 + 8 * 40].m_WallID = 2;
        stage.m_Wall.m_Cells[20 + 8 * 40].m_WallID = 2;
        stage.m_Wall.m_Cells[21 + 8 * 40].m_WallID = 3;
        stage.m_Floor.m_Cells[7 + 8 * 39].m_LayerIndex = 2;
        ASSERT_EQ(stage.m_Objects.size(), 2u);
        m_Dungeon.GetUserStage(3)->Build(stage);
        m_Dungeon.EnterStageAtStart(u"cave");
        ASSERT_EQ(m_Dungeon.GetPlayer().GetStageIndex(), 3);
        m_Task = std::make_unique<VosTaskDungeonResource>(nullptr, &m_Dungeon, m_Pools.get(),
                                                          &m_Assets.GetJobManage());
    }
    void TearDown() override {
        m_Task.reset();
        VosDungeonDeviceFixture::TearDown();
    }
    VosStage& Master() { return *m_Stages.GetStage(3); }
    // Every load ends; the assets take their state on this thread.
    void Settle() {
        m_Assets.GetJobManage().WaitAllJobs();
        m_Assets.UpdateAssets();
    }

    std::unique_ptr<VosTaskDungeonResource> m_Task;
};

TEST_F(VosTaskDungeonResourceTest, OneEntryOrdersTheStageOnceAndWaitsForAllOfIt) {
    ASSERT_NE(m_Task->GetFloorModel().GetEffect(), nullptr);
    GxTestLogCapture log;
    const auto& objects = m_Dungeon.GetPlayerUserStage()->GetObjects();
    for (const auto& [name, object] : objects) ASSERT_EQ(object->m_pFootprint, nullptr);
    m_Task->OnSequenceEnter(0);
    // Map model first, then each object model once although two objects use
    // it, then the one individual wall piece.
    EXPECT_EQ(m_Models.m_Requests,
              (std::vector<GxWString>{u"mapmodels/cave", m_Folders.m_Models + u"chest_0",
                                      m_Folders.m_Models + u"chest_1", m_Folders.m_Models + u"chest_2",
                                      m_Folders.m_Models + u"chest_3", m_Folders.m_Models + u"pillar"}));
    // The player's project before the objects'.
    ASSERT_EQ(m_Projects.m_Requests.size(), 2u);
    EXPECT_EQ(m_Projects.m_Requests[0].substr(0, 9), u"gnc/cha01");
    EXPECT_EQ(m_Projects.m_Requests[1].substr(0, 9), u"gnc/slime");
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_NE(m_Pools->m_Models.FindVoxel(u"chest_" + GxUtf8ToWide(std::to_string(k))), nullptr) << k;
    // Each object stands on the first volume of its model row.
    const VosVoxelArray2* chest = m_Pools->m_Models.FindVoxel(u"chest_0");
    for (const auto& [name, object] : objects) EXPECT_EQ(object->m_pFootprint, chest) << GxWideToUtf8(name);
    // Obstacles rebuilt from the stage's walls.
    EXPECT_EQ(m_Dungeon.GetPlayerUserStage()->GetObstacle(GxPoint2(5, 5)), 1);
    // The floor: the stage's repeats, shadow and cells; no tile texture yet.
    VosFloorModel& floor = m_Task->GetFloorModel();
    EXPECT_FLOAT_EQ(floor.GetRepeat(1).x, 3.0f);
    EXPECT_EQ(floor.GetCellTexture()->GetPixel(7, 8), 0xFF0000FFu);
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(floor.GetTileTexture(k), nullptr);

    m_Task->Update(0, 0);
    EXPECT_FALSE(m_Task->IsLoaded());  // nothing has arrived yet
    Settle();
    m_Task->Update(0, 0);
    EXPECT_TRUE(m_Task->IsLoaded());
    // Backgrounds with option 2 (two levels), tiles with option 1 (one).
    EXPECT_EQ(m_Pools->m_Textures.Find(u"bg.png")->GetTexture()->GetMipLevels(), 2u);
    EXPECT_EQ(m_Pools->m_Textures.Find(u"mist.png")->GetTexture()->GetMipLevels(), 2u);
    EXPECT_EQ(m_Pools->m_Textures.Find(u"t2.png")->GetTexture()->GetMipLevels(), 1u);
    for (const GxWString& line : log.Errors()) {
        EXPECT_EQ(line.find(u"オーダーされていない"), GxWString::npos) << GxWideToUtf8(line);
        EXPECT_EQ(line.find(u"Load Failed"), GxWString::npos) << GxWideToUtf8(line);
    }

    // A second entry clears the flag and orders afresh; the scope still holds what arrived.
    m_Models.m_Requests.clear();
    m_Task->OnSequenceEnter(0);
    EXPECT_FALSE(m_Task->IsLoaded());
    EXPECT_NE(m_Pools->m_Models.FindModel(u"cave"), nullptr);
    Settle();
    m_Task->Update(0, 0);
    EXPECT_TRUE(m_Task->IsLoaded());
}

TEST_F(VosTaskDungeonResourceTest, NothingMakesTheScreenWaitForEver) {
    auto count = [](const GxTestLogCapture& log, GxWStringView text) {
        size_t n = 0;
        for (const GxWString& line : log.Errors()) n += line.find(text) != GxWString::npos ? 1 : 0;
        return n;
    };
    m_Models.m_Failing.insert(u"mapmodels/cave");
    {
        // A tile naming no texture row: reported once, then loaded.
        Master().m_BasicInfo.m_FloorTileName[2] = u"nowhere";
        GxTestLogCapture log;
        m_Task->OnSequenceEnter(0);
        for (int32_t frame = 0; frame < 3; ++frame) m_Task->Update(0, 0);
        EXPECT_TRUE(m_Task->IsLoaded());
        EXPECT_EQ(count(log, u"オーダーされていないテクスチャがあります\n"), 1u);
        Master().m_BasicInfo.m_FloorTileName[2] = u"tile2";
    }
    {
        // A failed map model counts as arrived, reported once.
        GxTestLogCapture log;
        m_Task->OnSequenceEnter(0);
        Settle();
        for (int32_t frame = 0; frame < 3; ++frame) m_Task->Update(0, 0);
        EXPECT_TRUE(m_Task->IsLoaded());
        EXPECT_EQ(count(log, u"Load Failed(cave)"), 1u);
    }
    {
        // A stage row without a mist image waits for the rest only.
        m_Tables->m_Dungeon.GetRecord(3)->BGFileName[1].clear();
        GxTestLogCapture log;
        m_Task->OnSequenceEnter(0);
        Settle();
        m_Task->Update(0, 0);
        EXPECT_TRUE(m_Task->IsLoaded());
        EXPECT_EQ(count(log, u"オーダーされていない"), 0u);
    }
    for (int32_t stage : {0, 9}) {
        // Stage 0, or a stage whose master was never loaded: reported once, loaded, nothing ordered.
        m_Dungeon.GetPlayer().m_StageIndex = stage;
        GxTestLogCapture log;
        m_Models.m_Requests.clear();
        m_Task->OnSequenceEnter(0);
        for (int32_t frame = 0; frame < 3; ++frame) m_Task->Update(0, 0);
        EXPECT_TRUE(m_Task->IsLoaded()) << stage;
        EXPECT_EQ(count(log, u"NoStage"), 1u) << stage;
        EXPECT_TRUE(m_Models.m_Requests.empty()) << stage;
        EXPECT_EQ(m_Task->GetStage(), nullptr);
    }
}

}  // namespace
