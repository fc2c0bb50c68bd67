// What the entities submit to the scene renderer's buckets: enemies and
// decorations as sprite packets at their distance from the eye, in the
// bucket their flags choose, once their project is loaded; objects as model
// packets of their state's model, brightening as the model fades in.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "anim2d/nc_render_packet.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/master/vos_stage_pools_test_fixture.h"
#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "game/dungeon/runtime/vos_draw_helpers.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_entity.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "model3d/pme_scene_renderer.h"
#include "support/foundation/log_capture.h"

namespace {

// Drives the Order call of enemies, decorations, doors and the player, and looks at the packets
// that land in the renderer's buckets. The fixture installs its own pools as the current stage
// pools and holds project loading behind a gate, so a test can call Order before and after
// LoadProjects. UpdateWorldMatrix must run before Order whenever the view changes, because it
// fixes the matrix and the direction from which the motion is chosen. Buckets keep their packets
// between calls, so each check that counts again clears them first.
class VosSubmitTest : public VosStageTablesTest {
protected:
    VosSubmitTest() {
        DBVosStageNcProjRow& row = *m_Tables->m_StageNcProj.GetRecord(4);
        row.GNCName = u"slime.gnc";
        row.MotionGroup = u"01";
        row.Motion[0] = u"front";
        row.Motion[1] = u"side_f";
        row.Motion[3] = u"back";
        row.ActorViewType = 8;
        // The table row also names side_f, but the maker offers only front and back, so a view
        // from that side finds a row entry without a motion behind it.
        m_Maker.m_Motions = {u"front", u"back"};
        // The projects stay loading until a test lets them finish.
        m_Maker.m_Gate = std::make_shared<std::atomic<bool>>(false);
        m_Assets.GetJobManage().CreateThread(1, false);
        m_Assets.CreateScope(VosStagePoolBase::kDungeonScope);
        // The pools are global state; the former ones are kept here so that the destructor can put
        // them back for the next test.
        m_Previous = VosSetStagePools(&m_Pools);
        m_Pools.m_NcProjects.Load(u"slime.gnc");
        m_View.m_Eye = GxVector3(0.0f, 100.0f, 0.0f);
    }
    ~VosSubmitTest() override {
        // The gate opens first, so that a project job still held by it can finish before the
        // assets are flushed. A test that never calls LoadProjects depends on this.
        m_Maker.m_Gate->store(true);
        m_Renderer.ClearAll();
        VosSetStagePools(m_Previous);
        m_Assets.Flush();
    }

    void LoadProjects() {
        // The order counts: with the gate shut the wait would be for a job that cannot finish, and
        // UpdateAssets has to run after the jobs are done to take over their results.
        m_Maker.m_Gate->store(true);
        m_Assets.GetJobManage().WaitAllJobs();
        m_Assets.UpdateAssets();
    }
    int32_t Count(int32_t bucket) { return m_Renderer.GetBucket(bucket)->GetCount(); }
    GxNcRenderPacket* Sprite(int32_t bucket) {
        GxPmeSortedPacketList* list = m_Renderer.GetBucket(bucket);
        // Looks at the first packet only, and gives null both for an empty bucket and for a packet
        // of another type. Tests therefore check the count before they use the result.
        return list->First() != nullptr ? dynamic_cast<GxNcRenderPacket*>(list->First()->m_Packet) : nullptr;
    }

    VosTestProjectMaker m_Maker;
    // Declared after the maker and before the pools, since each takes the address of the one
    // before; destruction then runs in the reverse order.
    GxSharedAssetManage m_Assets{GxSharedAssetMakers{&m_Maker, nullptr}};
    VosStagePools m_Pools{&m_Assets, VosStagePoolFolders{}};
    VosStagePools* m_Previous = nullptr;
    VosStageView m_View;
    GxPmeSceneRenderer m_Renderer;
};

}  // namespace

TEST_F(VosSubmitTest, EnemiesAreSpritesInBucket8AtTheirDistance) {
    VosStageEnemy master;
    master.m_BlockPos = GxPoint2(20, 20);
    // The name lacks the .gnc that the table row and the Load call carry, and the enemy must find
    // the project all the same.
    master.m_Presets[0].m_NcProjectName = u"slime";
    VosUserStageEnemy enemy;
    enemy.InitFromMaster(&master, 0);
    const GxFColor tint(1.0f, 0.5f, 0.5f, 1.0f);
    enemy.UpdateWorldMatrix(m_View);
    enemy.Order(m_Renderer, m_View, tint, 0);
    EXPECT_EQ(Count(8), 0) << "nothing while the project loads";
    EXPECT_EQ(enemy.m_pCurrentMotion, nullptr);

    LoadProjects();
    enemy.m_FrameCount = 57;  // the motions have 0 frames: frame 0
    enemy.Order(m_Renderer, m_View, tint, 0);
    ASSERT_EQ(Count(8), 1);
    GxNcRenderPacket* packet = Sprite(8);
    ASSERT_NE(packet, nullptr);
    GxVector3 toEye;
    enemy.m_Pos.Sub(toEye, m_View.m_Eye);
    EXPECT_FLOAT_EQ(packet->m_Key, toEye.Length());
    EXPECT_EQ(packet->m_DrawMode, 3);
    EXPECT_EQ(packet->m_Color.g, 0.5f);
    EXPECT_EQ(packet->m_WorldMatrix.m41, enemy.m_WorldMatrix.m41);
    ASSERT_NE(enemy.m_pCurrentMotion, nullptr);
    EXPECT_EQ(enemy.m_pCurrentMotion->m_MotionName, u"front");

    // Seen from behind (offset 4): the last motion name.
    m_Renderer.ClearCurrent();
    m_View.m_Yaw = 180.0f;
    enemy.UpdateWorldMatrix(m_View);
    ASSERT_EQ(enemy.m_DirMotionOffset, 4);
    enemy.Order(m_Renderer, m_View, tint, 0);
    ASSERT_NE(enemy.m_pCurrentMotion, nullptr);
    EXPECT_EQ(enemy.m_pCurrentMotion->m_MotionName, u"back");
    // A motion the project lacks draws nothing.
    m_Renderer.ClearCurrent();
    // Directions lie 45 degrees apart here: yaw 180 gave offset 4, and yaw 45 gives offset 1,
    // whose motion side_f the project does not have.
    m_View.m_Yaw = 45.0f;
    enemy.UpdateWorldMatrix(m_View);
    ASSERT_EQ(enemy.m_DirMotionOffset, 1);
    enemy.Order(m_Renderer, m_View, tint, 0);
    EXPECT_EQ(Count(8), 0);
    EXPECT_EQ(enemy.m_pCurrentMotion, nullptr);
}

TEST_F(VosSubmitTest, DecorationsChooseTheirBucketAndBlendingByFlags) {
    LoadProjects();
    VosStageDecorate master;
    master.m_NcProjectName = u"slime";
    master.m_Pos = GxVector3(30.0f, 0.0f, 40.0f);
    VosUserStageDecorate decoration;
    decoration.InitFromMaster(&master, 0);
    struct Case {
        uint32_t flags;
        int32_t bucket;
        uint32_t blend;
    };
    // Flag 0x4 leads to bucket 8, 0x100 alone to 4, and 0x80 to 12 even with 0x100 set. Adding
    // 0x40 leaves the bucket alone and turns the blend mode from 0 to 1.
    const Case cases[] = {
        {0x4, 8, 0}, {0x80 | 0x100, 12, 0}, {0x100, 4, 0}, {0x4 | 0x40, 8, 1}, {0x80 | 0x40, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The flags change on the master after InitFromMaster, so the cases work only because the
        // decoration consults its master again on each pass.
        master.m_VisualOptionFlags = c.flags;
        decoration.UpdateWorldMatrix(m_View);
        decoration.Order(m_Renderer, m_View, GxFColor(1, 1, 1, 1), 0);
        ASSERT_EQ(Count(c.bucket), 1);
        EXPECT_EQ(Sprite(c.bucket)->m_BlendMode, c.blend);
        // From the eye at (0, 100, 0) to (30, 0, 40) the squares add up to 900 + 10000 + 1600 =
        // 12500, which is 50 times the root of 5, about 111.8.
        EXPECT_FLOAT_EQ(Sprite(c.bucket)->m_Key, 50.0f * std::sqrt(1.0f + 4.0f));
        m_Renderer.ClearCurrent();
    }
    // Without a master, nothing.
    VosUserStageDecorate orphan;
    // Project 4 is loaded and valid, so the missing master is the one reason left for drawing
    // nothing.
    orphan.m_NcProjectID = 4;
    orphan.Order(m_Renderer, m_View, GxFColor(1, 1, 1, 1), 0);
    for (int32_t bucket = 0; bucket < kGxPmeBucketCount; ++bucket) EXPECT_EQ(Count(bucket), 0);
}

TEST_F(VosSubmitTest, ObjectsSubmitNothingUntilTheirModelIsReady) {
    VosStageDoor master;
    master.m_ModelName = u"chest";
    m_Tables->m_StageModel.GetRecord(6)->FileName[0] = u"door_closed";
    VosUserStageDoor door;
    door.InitFromMaster(&master, 0);
    m_Pools.m_Models.LoadModel(u"door_closed", true);  // never ready: no model maker
    door.Order(m_Renderer, m_View, GxFColor(1, 1, 1, 1), 0);
    // Every bucket is counted, so a packet that went to an unexpected one would show up as well.
    for (int32_t bucket = 0; bucket < kGxPmeBucketCount; ++bucket) EXPECT_EQ(Count(bucket), 0);
    EXPECT_EQ(door.m_pCurrentModel, nullptr);
    // Actors and decals draw nothing of their own.
    VosUserStageActor actor;
    actor.Order(m_Renderer, m_View, GxFColor(1, 1, 1, 1), 0);
    VosUserStageDecal decal;
    decal.Order(m_Renderer, m_View, GxFColor(1, 1, 1, 1), 0);
    for (int32_t bucket = 0; bucket < kGxPmeBucketCount; ++bucket) EXPECT_EQ(Count(bucket), 0);
}

TEST_F(VosSubmitTest, ThePlayerStandsOrWalksInBucket8AndBlendsWhileTheGraceRuns) {
    VosUserStagePlayer player;
    player.PlaceAtBlock(GxPoint2(20, 20));
    const GxFColor tint(1.0f, 1.0f, 0.5f, 1.0f);
    player.UpdateWorldMatrix(m_View);
    player.Order(m_Renderer, m_View, tint, 0);
    EXPECT_EQ(Count(8), 0) << "no project entry yet";

    // The motion list is replaced before cha01 is requested, so that its project is made with the
    // names the player asks for.
    m_Maker.m_Motions = {u"stand", u"walk"};
    m_Pools.m_NcProjects.Load(u"cha01");
    LoadProjects();
    m_Pools.m_NcProjects.ResolveAll();
    player.m_FrameCount = 57;  // 0-frame motions: frame 0
    player.Order(m_Renderer, m_View, tint, 0);
    ASSERT_EQ(Count(8), 1);
    GxNcRenderPacket* packet = Sprite(8);
    ASSERT_NE(packet, nullptr);
    GxVector3 toEye;
    player.m_Pos.Sub(toEye, m_View.m_Eye);
    EXPECT_FLOAT_EQ(packet->m_Key, toEye.Length());
    EXPECT_EQ(packet->m_BlendMode, 0u);
    EXPECT_EQ(packet->m_Color.b, 0.5f);
    ASSERT_NE(player.GetCurrentMotion(), nullptr);
    EXPECT_EQ(player.GetCurrentMotion()->m_MotionName, u"stand");

    m_Renderer.ClearCurrent();
    // With 10 of 180 elapsed the grace is still running; the call above, with both fields at their
    // defaults, gave blend mode 0.
    player.m_Elapsed = 10;
    player.m_Total = 180;
    // One queued move is enough to switch from stand to walk: no update runs between pushing it
    // and the Order call.
    VosWalkPath step;
    step.m_Command = kVosWalkMove;
    player.m_WalkPathList.push_back(step);
    player.Order(m_Renderer, m_View, tint, 0);
    ASSERT_EQ(Count(8), 1);
    EXPECT_EQ(Sprite(8)->m_BlendMode, 3u) << "mode 3 while the grace runs";
    ASSERT_NE(player.GetCurrentMotion(), nullptr);
    EXPECT_EQ(player.GetCurrentMotion()->m_MotionName, u"walk");
    m_Renderer.ClearAll();  // the view clears the buckets before the player goes
}
