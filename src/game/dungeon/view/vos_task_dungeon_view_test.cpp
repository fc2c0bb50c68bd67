// The dungeon view on the headless device: nothing before the stage is
// loaded, the renderer's buckets in order, the flat quads of each pass
// (highlight pulse, range cells, cursor and path only inside the range,
// shadows by render type, ceilings) and what shows through walls with the
// operation guide on and off; and its formulas.
#include "game/dungeon/view/vos_task_dungeon_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "anim2d/nc_render_packet.h"
#include "game/battle/vos_user_settings.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_user_config.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/master/vos_stage_pools_test_fixture.h"
#include "game/dungeon/runtime/vos_dungeon_scene_fake.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/view/vos_task_dungeon_resource.h"
#include "game/dungeon/view/vos_view_test_fixture.h"
#include "graphics/image_file.h"
#include "graphics/shader_factory.h"
#include "support/foundation/log_capture.h"
#include "support/game/dungeon/dungeon_device_fixture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

TEST(VosDungeonViewFormulaTest, PulseRangeCellsAndWallPieces) {
    EXPECT_NEAR(VosPulseSine(0), 0.0f, 1e-6f);
    EXPECT_NEAR(VosPulseSine(45), 1.0f, 1e-6f);
    EXPECT_NEAR(VosPulseSine(90), 0.0f, 1e-6f);
    EXPECT_NEAR(VosPulseSine(135), 1.0f, 1e-6f);
    const struct {
        int32_t p;
        float u, v;
    } cells[] = {{1, 0.25f, 0}, {5, 0.25f, 0.25f}, {11, 0.75f, 0.5f}, {15, 0.75f, 0.75f}};
    for (const auto& c : cells) {
        const GxFRect uv = VosRangePatternUV(c.p);
        EXPECT_FLOAT_EQ(uv.left, c.u) << c.p;
        EXPECT_FLOAT_EQ(uv.top, c.v) << c.p;
        EXPECT_FLOAT_EQ(uv.right, c.u + 0.25f) << c.p;
        EXPECT_FLOAT_EQ(uv.bottom, c.v + 0.25f) << c.p;
    }
    // A piece of 2 x 1 blocks anchored at block (5, 7), turned 90 degrees: its centre.
    VosStageWallCell cell;
    cell.m_Angle = 90;
    DBVosStageWallRow row;
    row.WBlockX = 2;
    row.WBlockZ = 1;
    const GxMatrix m = VosWallPieceMatrix(cell, row, 5, 7);
    EXPECT_FLOAT_EQ(m.m41, 5 * 20 - 400 + 20);
    EXPECT_FLOAT_EQ(m.m42, 0);
    EXPECT_FLOAT_EQ(m.m43, 7 * 20 - 400 + 10);
    EXPECT_NEAR(m.m11, 0.0f, 1e-6f);  // turned a quarter about y
    EXPECT_NEAR(std::abs(m.m13), 1.0f, 1e-6f);
}

class VosDungeonViewTest : public VosDungeonDeviceFixture {
protected:
    void SetUp() override {
        VosDungeonDeviceFixture::SetUp();
        m_PreviousConfig = VosSetUserConfig(&m_Config);
        // Without the dungeon's scope the pools order nothing; LoadAll makes it.
        MakePools();

        auto& cave = *m_Tables->m_Dungeon.GetRecord(3);
        cave.ID = 3;
        cave.Name = u"cave";
        cave.ActorColor.m_ARGB = 0xFF804020;  // the silhouette adds a quarter of it
        m_Tables->m_Dungeon.AddNameMap(u"cave", 3);
        auto& own = *m_Tables->m_StageNcProj.GetRecord(1);  // the player's shadow
        own.ID = 1;
        own.ShadowScale = 2.0f;
        own.ShadowRenderType = 2;
        own.ShadowColor.m_ARGB = 0x80000000;
        for (int32_t id : {4, 5}) {
            auto& row = *m_Tables->m_StageNcProj.GetRecord(id);
            row.ID = id;
            row.Name = id == 4 ? u"slime" : u"ghost";
            row.ShadowScale = 1.0f;
            row.ShadowRenderType = id == 4 ? 1 : 0;  // a ghost casts none
            m_Tables->m_StageNcProj.AddNameMap(row.Name, id);
        }

        VosStage& stage = *m_Stages.GetStage(3);
        stage.m_BasicInfo.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(2, 2);
        stage.m_Region.m_Cells[3 + 3 * 40].m_RegionIndex = 1;
        stage.m_RegionParams[1].m_Visible = true;
        stage.m_RegionParams[1].m_HighlightColor = GxFColor(1.0f, 0.5f, 0.0f, 0.8f);
        stage.m_Ceiling.m_Cells[5 + 5 * 39].m_CeilingType = 1;
        int64_t id = 0;
        for (const char16_t* name : {u"slime", u"ghost"}) {
            auto enemy = std::make_unique<VosStageEnemy>();
            enemy->m_Name = name;
            enemy->m_ActorID = ++id;
            enemy->m_BlockPos = GxPoint2(10 + static_cast<int32_t>(id), 10);
            enemy->m_NcProjectName = name;
            enemy->m_NcProjectID = id == 1 ? 4 : 5;
            enemy->m_Presets[0].m_NcProjectName = name;
            enemy->m_Presets[0].m_NcProjectID = enemy->m_NcProjectID;
            stage.m_Actors[enemy->MakeDefaultName()] = std::move(enemy);
        }
        m_Dungeon.GetUserStage(3)->Build(stage);
        m_Dungeon.EnterStageAtStart(u"cave");

        // The walk range: blocks (1..3, 2) reached, pattern 5 on (1, 2).
        m_Range.Resize(40, 40, nullptr);
        for (int32_t x = 1; x <= 3; ++x) m_Range.SetCell(x, 2, VosWalkCell{1, x == 1 ? 5 : 16});
        m_Scene.m_pWalkRange = &m_Range;
        m_Scene.m_Hover.block = GxPoint2(3, 2);

        m_Resource = std::make_unique<VosTaskDungeonResource>(nullptr, &m_Dungeon, m_Pools.get(), nullptr);
        m_View = std::make_unique<VosTaskDungeonView>(nullptr, &m_Scene, &m_Dungeon, m_Resource.get(),
                                                      m_Pools.get(), m_Folder.Join(u""));
        m_View->OnSequenceEnter(0);
        m_View->SetDebugObstacles(false);
    }
    void TearDown() override {
        m_View.reset();
        m_Resource.reset();
        VosSetUserConfig(m_PreviousConfig == &VosGetUserConfig() ? nullptr : m_PreviousConfig);
        VosDungeonDeviceFixture::TearDown();
    }
    // The resource task lets the screen start: nothing was ordered through a pool without assets.
    void Load() {
        GxTestLogCapture quiet;
        m_Resource->OnSequenceEnter(0);
        m_Resource->Update(0, 0);
        ASSERT_TRUE(m_Resource->IsLoaded());
    }
    // The resource task with the dungeon's scope: the stage's resources
    // ordered through the pools and arrived.
    void LoadWithAssets() {
        m_Assets.CreateScope(VosStagePoolBase::kDungeonScope);
        m_Resource->OnSequenceEnter(0);
        for (int32_t i = 0; i < 4 && !m_Resource->IsLoaded(); ++i) {
            m_Assets.GetJobManage().WaitAllJobs();
            m_Assets.UpdateAssets();
            m_Resource->Update(0, 0);
        }
        ASSERT_TRUE(m_Resource->IsLoaded());
    }
    const VosViewRecord& DrawAt(int32_t frame) {
        m_View->SetFrame(frame);
        m_View->Draw(0, 5);
        return m_View->GetRecord();
    }

    VosUserConfig m_Config;
    VosUserConfig* m_PreviousConfig = nullptr;
    VosDungeonSceneFake m_Scene;
    VosWalkMap m_Range;
    std::unique_ptr<VosTaskDungeonResource> m_Resource;
    std::unique_ptr<VosTaskDungeonView> m_View;
};

TEST_F(VosDungeonViewTest, NothingBeforeLoadedThenEveryPassInOrder) {
    const VosViewRecord& before = DrawAt(0);
    EXPECT_FALSE(before.m_Drawn);
    EXPECT_TRUE(before.m_Buckets.empty());
    EXPECT_TRUE(before.m_Quads.empty());

    Load();
    const VosViewRecord& r = DrawAt(45);
    ASSERT_TRUE(r.m_Drawn);
    EXPECT_TRUE(r.m_Floor);
    EXPECT_FALSE(r.m_Mist);  // the row names no mist image
    EXPECT_EQ(r.m_Buckets, (std::vector<int32_t>{5, 6, 7, 4, 8, 12}));

    // The highlight of region 1 at block (3, 3): full at frame 45, in its colour.
    ASSERT_EQ(r.Count(VosViewQuadKind::Highlight, false), 1u);
    const VosViewQuad& highlight = r.m_Quads[0];
    EXPECT_FLOAT_EQ(highlight.m_Corners[0].x, 3 * 20 - 400);
    EXPECT_FLOAT_EQ(highlight.m_Corners[2].z, 3 * 20 - 380);
    EXPECT_FLOAT_EQ(highlight.m_Corners[0].y, 0.2f);
    EXPECT_FLOAT_EQ(highlight.m_Color.g, 0.5f);
    EXPECT_NEAR(highlight.m_Color.a, 0.8f, 1e-5f);
    for (int32_t frame : {0, 90}) {
        DrawAt(frame);
        EXPECT_NEAR(m_View->GetRecord().m_Quads[0].m_Color.a, 0.0f, 1e-5f) << frame;
    }
    DrawAt(45);

    // Shadows: the player's (blend 3 by its render type 2) and the slime's; the ghost's type 0 casts none.
    ASSERT_EQ(r.Count(VosViewQuadKind::Shadow, false), 2u);
    for (const VosViewQuad& q : r.m_Quads) {
        if (q.m_Kind != VosViewQuadKind::Shadow) continue;
        const float side = q.m_Corners[2].x - q.m_Corners[0].x;
        if (side == 40.0f) {
            EXPECT_EQ(q.m_Blend, 3u);
            EXPECT_FLOAT_EQ(q.m_Color.a, 128.0f / 255.0f);
        } else {
            EXPECT_FLOAT_EQ(side, 20.0f);
            EXPECT_EQ(q.m_Blend, 2u);
        }
    }
    // Only an enabled enemy casts one: visible with its action switched on.
    VosUserStageActor& slime = *m_Dungeon.GetUserStage(3)->FindActor(u"slime");
    const struct {
        bool visible;
        bool action;
        size_t shadows;
    } enabled[] = {{true, false, 1u}, {false, true, 1u}, {true, true, 2u}};
    for (const auto& c : enabled) {
        slime.m_Visible = c.visible;
        slime.m_ActionEnabled = c.action;
        EXPECT_EQ(DrawAt(45).Count(VosViewQuadKind::Shadow, false), c.shadows) << c.visible << c.action;
    }

    // One range cell (pattern 5) of 40 units round block (1, 2); 16 draws none.
    ASSERT_EQ(r.Count(VosViewQuadKind::Range, false), 1u);
    for (const VosViewQuad& q : r.m_Quads) {
        if (q.m_Kind != VosViewQuadKind::Range || q.m_SeeThrough) continue;
        EXPECT_FLOAT_EQ(q.m_Corners[0].x, 1 * 20 - 390 - 20);
        EXPECT_FLOAT_EQ(q.m_Corners[2].x, 1 * 20 - 390 + 20);
        EXPECT_FLOAT_EQ(q.m_UV.left, 0.25f);
        EXPECT_FLOAT_EQ(q.m_UV.top, 0.25f);
    }
    // The cursor on the hovered block, and the path to it from the player's block (2, 2).
    EXPECT_EQ(r.Count(VosViewQuadKind::Cursor, false), 1u);
    EXPECT_GE(r.Count(VosViewQuadKind::Path, false), 1u);
    // The ceiling cap between four block centres, at 20.1.
    ASSERT_EQ(r.Count(VosViewQuadKind::Ceiling, false), 1u);
    for (const VosViewQuad& q : r.m_Quads) {
        if (q.m_Kind != VosViewQuadKind::Ceiling) continue;
        EXPECT_FLOAT_EQ(q.m_Corners[0].y, 20.1f);
        EXPECT_FLOAT_EQ(q.m_Corners[0].x, 5 * 20 - 390);
    }
    // With the guide on, range, cursor and path show through walls too; the player always does.
    EXPECT_EQ(r.Count(VosViewQuadKind::Range, true), 1u);
    EXPECT_EQ(r.Count(VosViewQuadKind::Cursor, true), 1u);
    EXPECT_TRUE(r.m_Silhouette);
}

TEST_F(VosDungeonViewTest, CursorOnlyInsideTheRangeAndSeeThroughOnlyWithTheGuide) {
    Load();
    const struct {
        GxPoint2 hover;
        bool canAct;
        bool guide;
        size_t cursor, seeThroughCursor, seeThroughRange;
    } cases[] = {
        {GxPoint2(3, 2), true, true, 1, 1, 1},    // in range, guide on
        {GxPoint2(3, 2), true, false, 1, 0, 0},   // guide off: nothing of it through walls
        {GxPoint2(9, 9), true, true, 0, 0, 1},    // outside the range: no cursor, no path
        {GxPoint2(3, 2), false, true, 0, 0, 1},   // the player may not act
        {GxPoint2(-1, -1), true, true, 0, 0, 1},  // over no block
    };
    for (const auto& c : cases) {
        m_Scene.m_Hover.block = c.hover;
        m_Scene.m_CanPlayerAct = c.canAct;
        m_Config.m_Dungeon_UseOperationGuide = c.guide;
        const VosViewRecord& r = DrawAt(10);
        EXPECT_EQ(r.Count(VosViewQuadKind::Cursor, false), c.cursor)
            << c.hover.x << " " << c.canAct << c.guide;
        EXPECT_EQ(r.Count(VosViewQuadKind::Cursor, true), c.seeThroughCursor)
            << c.hover.x << " " << c.canAct << c.guide;
        EXPECT_EQ(r.Count(VosViewQuadKind::Range, true), c.seeThroughRange)
            << c.hover.x << " " << c.canAct << c.guide;
        if (c.cursor == 0) EXPECT_EQ(r.Count(VosViewQuadKind::Path, false), 0u);
        EXPECT_TRUE(r.m_Silhouette);
    }
    // The developer overlay marks each obstacle block: one more wall, one more mark.
    EXPECT_EQ(DrawAt(10).Count(VosViewQuadKind::Debug, false), 0u);
    m_View->SetDebugObstacles(true);
    VosUserStage& stage = *m_Dungeon.GetPlayerUserStage();
    size_t obstacles = 0;
    for (uint8_t cell : stage.GetObstacles().m_pVoxels) obstacles += cell != 0 ? 1 : 0;
    EXPECT_EQ(DrawAt(10).Count(VosViewQuadKind::Debug, false), obstacles);
    m_Dungeon.GetPlayerStage()->m_Wall.m_Cells[7 + 7 * 40].m_WallType = 1;
    stage.RebuildObstacles(*m_Dungeon.GetPlayerStage());
    EXPECT_EQ(stage.GetObstacle(GxPoint2(7, 7)), 1);
    EXPECT_EQ(DrawAt(10).Count(VosViewQuadKind::Debug, false), obstacles + 1);
}

// With the stage's resources in the pools: the map model under the name it was
// ordered by, a wall piece, the mist, and the arrow while the player walks.
TEST_F(VosDungeonViewTest, ModelsMistAndArrowOnceTheirResourcesArrived) {
    const std::vector<uint32_t> pixels(64, 0xFF808080);
    ASSERT_EQ(GxSavePngFile(m_Folder.Join(u"mist.png"), 8, 8, pixels.data()), 1);
    auto& cave = *m_Tables->m_Dungeon.GetRecord(3);
    cave.BGFileName[1] = u"mist.png";
    auto& piece = *m_Tables->m_StageWall.GetRecord(2);
    piece.ID = 2;
    piece.Individual = 1;
    piece.FileName = u"pillar";
    VosStage& stage = *m_Dungeon.GetPlayerStage();
    stage.m_Wall.m_Cells[8 + 8 * 40].m_WallID = 2;
    stage.m_BasicInfo.m_StageName = u"Cave";  // differs from the row's "cave"
    LoadWithAssets();
    const VosViewRecord& r = DrawAt(10);
    EXPECT_TRUE(r.m_MapModel);
    EXPECT_EQ(r.m_WallPieces, 1);
    EXPECT_TRUE(r.m_Mist);
    EXPECT_FALSE(r.m_Arrow);
    VosUserStagePlayer& player = m_Dungeon.GetPlayer();
    ASSERT_TRUE(player.WalkTo(&m_Dungeon.GetPlayerUserStage()->GetObstacles(), GxPoint2(6, 2), true));
    EXPECT_TRUE(DrawAt(11).m_Arrow);
}

// What walls hide of the player shows through them: its sprite drawn once
// more, after the scene, darkened and half transparent with a quarter of the
// stage's actor colour (0x804020) added. The packet the sprite was last drawn
// with is read, so colours that never reach the drawing fail here.
TEST_F(VosDungeonViewTest, TheSilhouetteDrawsThePlayerDarkenedWithAQuarterOfTheActorColourAdded) {
    // The sprite finds its project, a stand motion for each direction,
    // through the module's pools.
    m_Projects.m_Motions = {u"stand_front", u"stand_side_f", u"stand_side", u"stand_side_b", u"stand_back"};
    struct PoolsScope {
        VosStagePools* previous;
        ~PoolsScope() { VosSetStagePools(previous); }
    } pools{VosSetStagePools(m_Pools.get())};
    LoadWithAssets();
    ASSERT_TRUE(DrawAt(10).m_Silhouette);
    const GxNcRenderPacket* packet = m_Dungeon.GetPlayer().GetNcPacket();
    ASSERT_NE(packet, nullptr) << "the player's sprite was never drawn";
    const auto rgba = [](const GxFColor& c) { return std::vector<float>{c.r, c.g, c.b, c.a}; };
    EXPECT_EQ(rgba(packet->m_Color), (std::vector<float>{0, 0, 0, 0.5f}));
    const std::vector<float> added = rgba(packet->m_AddColor);
    const std::vector<float> quarter{0x80 / 255.0f * 0.25f, 0x40 / 255.0f * 0.25f, 0x20 / 255.0f * 0.25f, 0};
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(added[i], quarter[i]) << "channel " << i;
}

}  // namespace
