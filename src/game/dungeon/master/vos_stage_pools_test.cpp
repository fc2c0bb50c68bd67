// The stage pools: ordering through the dungeon's scope once per name, voxel
// volumes kept even when their file is missing, projects resolving their
// stand and walk motions once loaded, and the direction choice.
#include "game/dungeon/master/vos_stage_pools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "anim2d/nc_project.h"
#include "game/dungeon/master/vos_sprite_direction.h"
#include "game/dungeon/master/vos_stage_pools_test_fixture.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"

namespace {

// Gives each test one worker thread and the dungeon's scope, so the test decides when an asset
// becomes ready.
class VosStagePoolsTest : public ::testing::Test {
protected:
    // An asset turns ready only in UpdateAssets, on this thread, whatever the worker has done.
    VosStagePoolsTest() {
        m_Assets.GetJobManage().CreateThread(1, false);
        m_Scope = m_Assets.CreateScope(VosStagePoolBase::kDungeonScope);
    }
    ~VosStagePoolsTest() override {
        // A test that stops early can leave the gate shut. Opening it first lets a project held
        // there finish, so that Flush isn't left waiting for it.
        if (m_Projects.m_Gate != nullptr) m_Projects.m_Gate->store(true);
        m_Assets.Flush();
    }

    // Declared before m_Assets, which keeps a pointer to it: members are destroyed in reverse
    // order, so the maker outlives its user.
    VosTestProjectMaker m_Projects;
    GxSharedAssetManage m_Assets{GxSharedAssetMakers{&m_Projects, nullptr}};
    GxSharedScope* m_Scope = nullptr;
};

}  // namespace

TEST_F(VosStagePoolsTest, ModelsAreOrderedOncePerName) {
    VosModelPool pool(&m_Assets, VosStagePoolFolders{});
    EXPECT_EQ(pool.GetScopeIndex(), 5);
    pool.LoadModel(u"door.pme", false);
    pool.LoadModel(u"wall_a", true);
    ASSERT_EQ(m_Scope->GetAssetCount(), 2u);
    EXPECT_NE(m_Scope->FindModel(u"models/door.pme"), nullptr);
    // The map-model flag alone changes the folder; the name is used as given.
    EXPECT_NE(m_Scope->FindModel(u"mapmodels/wall_a"), nullptr);
    EXPECT_EQ(pool.FindModel(u"door.pme"), m_Scope->FindModel(u"models/door.pme"));
    EXPECT_EQ(pool.FindReadyModel(u"door.pme"), nullptr);  // never loads without a maker

    // Ordered again: the scope is not asked (its asset, once released, stays gone).
    m_Scope->ReleaseAll();
    pool.LoadModel(u"door.pme", false);
    EXPECT_EQ(m_Scope->GetAssetCount(), 0u);
    EXPECT_EQ(pool.FindModel(u"door.pme"), nullptr);  // not a freed asset
    // Forgetting the name is what allows the next LoadModel to reach the scope again.
    pool.ResetModels();
    pool.LoadModel(u"door.pme", false);
    EXPECT_EQ(m_Scope->GetAssetCount(), 1u);

    // Without the scope nothing is ordered.
    VosModelPool elsewhere(&m_Assets, VosStagePoolFolders{}, 9);
    // Only scope 5 was created, so scope 9 gives this pool nothing to order through.
    elsewhere.LoadModel(u"door.pme", false);
    EXPECT_EQ(elsewhere.FindModel(u"door.pme"), nullptr);
}

TEST_F(VosStagePoolsTest, VolumesStayEvenWithoutTheirFile) {
    GxTestTempFolder folder;
    VosStagePoolFolders folders;
    folders.m_Models = folder.Join(u"");
    VosVoxelArray2 written;
    // Two cells by one, matching the two voxel values below.
    written.m_Count = GxPoint2(2, 1);
    written.m_pVoxels = {3, 4};
    ASSERT_TRUE(written.WriteFile(folder.Join(u"crate.vx2"), GxContentForm::Binary));
    // Null assets are enough here because volumes don't go through the scope.
    VosModelPool pool(nullptr, folders);
    pool.LoadVoxel(u"crate");
    ASSERT_NE(pool.FindVoxel(u"crate"), nullptr);
    EXPECT_EQ(pool.FindVoxel(u"crate")->m_pVoxels, written.m_pVoxels);

    GxTestLogCapture log;
    pool.LoadVoxel(u"missing");
    VosVoxelArray2* empty = pool.FindVoxel(u"missing");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->HasCells());
    const size_t reports = log.Errors().size();
    // A missing file is reported even though its empty volume is kept.
    EXPECT_GT(reports, 0u);
    // Not tried again, even once the file exists.
    ASSERT_TRUE(written.WriteFile(folder.Join(u"missing.vx2"), GxContentForm::Binary));
    pool.LoadVoxel(u"missing");
    // The same pointer shows that the second call neither replaced nor reloaded the entry.
    EXPECT_EQ(pool.FindVoxel(u"missing"), empty);
    EXPECT_FALSE(empty->HasCells());
    pool.ResetModels();
    // ResetModels forgets model names only, so the volume is still there with its count.
    EXPECT_EQ(pool.FindVoxel(u"crate")->m_Count, GxPoint2(2, 1));
    EXPECT_EQ(pool.FindVoxel(u"other"), nullptr);
}

TEST_F(VosStagePoolsTest, ProjectsResolveTheirMotionsOnceLoaded) {
    // Chosen to fill stand 2, stand 0 through the plain name, and walk 4, leaving the other slots
    // null.
    m_Projects.m_Motions = {u"stand_side", u"stand", u"walk_back"};
    // The project stays loading until the gate opens: the job worker cannot
    // finish it before the first check.
    m_Projects.m_Gate = std::make_shared<std::atomic<bool>>(false);
    VosNcProjectPool pool(&m_Assets, VosStagePoolFolders{});
    VosNcProjectParam& entry = pool.Load(u"slime.gnc");
    // A repeated name returns the same entry, and the single request below shows it wasn't ordered
    // twice.
    EXPECT_EQ(&pool.Load(u"slime.gnc"), &entry);
    ASSERT_EQ(m_Projects.m_Requests.size(), 1u);
    // The request starts with the folder and name joined as the asset key and ends with the
    // image-set folder.
    EXPECT_EQ(m_Projects.m_Requests[0], u"gnc/slime.gnc||gnc/gis/");
    // Still loading: the flag stays clear.
    pool.ResolveAll();
    EXPECT_FALSE(pool.IsAllResolved());
    EXPECT_FALSE(entry.m_IsResolved);
    EXPECT_EQ(pool.FindReadyProject(u"slime.gnc"), nullptr);

    m_Projects.m_Gate->store(true);
    // The order matters: the worker has to finish before UpdateAssets can turn the asset ready,
    // and only then can ResolveAll find the project.
    m_Assets.GetJobManage().WaitAllJobs();
    m_Assets.UpdateAssets();
    pool.ResolveAll();
    EXPECT_TRUE(pool.IsAllResolved());
    GxNcProjectEx* project = pool.FindReadyProject(u"slime.gnc");
    ASSERT_NE(project, nullptr);
    const GxNcMotionGroup* group = project->FindMotionGroup(u"01");
    // This project has no "stand_front", so slot 0 is filled by "stand" alone.
    EXPECT_EQ(entry.GetStandMotion(0), group->FindMotion(u"stand"));
    EXPECT_EQ(entry.GetStandMotion(2), group->FindMotion(u"stand_side"));
    EXPECT_EQ(entry.GetStandMotion(1), nullptr);
    EXPECT_EQ(entry.GetStandMotion(4), nullptr);
    EXPECT_EQ(entry.GetWalkMotion(4), group->FindMotion(u"walk_back"));
    // Neither "walk_front" nor "walk" exists, so walk 0 stays null.
    EXPECT_EQ(entry.GetWalkMotion(0), nullptr);
    // One past the last walk index, which must give null and not read beyond the array.
    EXPECT_EQ(entry.GetWalkMotion(5), nullptr);

    // A new name clears the flag until it too is ready.
    pool.Load(u"bat.gnc");
    EXPECT_FALSE(pool.IsAllResolved());
    // The gate is still open from before, so this project loads without being held.
    m_Assets.GetJobManage().WaitAllJobs();
    m_Assets.UpdateAssets();
    pool.ResolveAll();
    EXPECT_TRUE(pool.IsAllResolved());
    pool.Reset();
    // Reset clears the flag too, although the pool is now empty; the next ResolveAll would set it
    // again.
    EXPECT_FALSE(pool.IsAllResolved());
    EXPECT_EQ(pool.Find(u"slime.gnc"), nullptr);
}

TEST_F(VosStagePoolsTest, TexturesPassTheirLoadOption) {
    VosTexturePool pool(&m_Assets, VosStagePoolFolders{});
    pool.Load(u"floor.png", 1);
    // The second call asks for another option, but the name is already mapped, so the scope still
    // holds one asset.
    pool.Load(u"floor.png", 2);
    EXPECT_EQ(m_Scope->GetAssetCount(), 1u);
    EXPECT_EQ(pool.Find(u"floor.png"), m_Scope->FindTexture(u"models/textures/floor.png"));
    EXPECT_NE(pool.Find(u"floor.png"), nullptr);
    pool.Reset();
    // Reset drops only the pool's name, and that alone is enough for Find to return null.
    EXPECT_EQ(pool.Find(u"floor.png"), nullptr);
}

// The first value expected is the motion index, the second the mirror sign. The choice depends on
// the second angle minus the first: 225 - 270 is -45, which gives index 1 mirrored.
TEST(VosSpriteDirectionTest, ChoosesTheMotionAndMirror) {
    using D = VosSpriteDirection;
    for (auto* choose : {&VosSpriteDirection2, &VosSpriteDirection4, &VosSpriteDirection8}) {
        EXPECT_EQ(choose(0.0f, 10.0f), (D{0, 1.0f}));
    }
    EXPECT_EQ(VosSpriteDirection4(0.0f, -100.0f), (D{2, -1.0f}));
    EXPECT_EQ(VosSpriteDirection8(0.0f, -100.0f), (D{2, -1.0f}));
    EXPECT_EQ(VosSpriteDirection8(0.0f, 180.0f), (D{4, 1.0f}));
    // With two directions only the sign is checked for the half turn, where four and eight give
    // index 4 unmirrored.
    EXPECT_EQ(VosSpriteDirection2(0.0f, 180.0f).m_Sign, -1.0f);
    EXPECT_EQ(VosSpriteDirection4(0.0f, 180.0f), (D{4, 1.0f}));
    EXPECT_EQ(VosSpriteDirection4(0.0f, 90.0f), (D{2, 1.0f}));
    EXPECT_EQ(VosSpriteDirection8(270.0f, 225.0f), (D{1, -1.0f}));
    EXPECT_EQ(VosSpriteDirection8(350.0f, 10.0f), (D{0, 1.0f}));  // across 0
    // Wrapped across 0 this is a turn of 30 degrees, enough for index 1, while the 20 degrees of
    // the line before still count as front.
    EXPECT_EQ(VosSpriteDirection8(350.0f, 20.0f), (D{1, 1.0f}));
    // A count of 6 gives the front motion even for a half turn, which four and eight directions
    // show as back.
    EXPECT_EQ(VosSpriteDirectionByCount(6, 0.0f, 180.0f), (D{0, 1.0f}));
    // A count of 4 gives the same answer as calling VosSpriteDirection4 with these angles.
    EXPECT_EQ(VosSpriteDirectionByCount(4, 0.0f, -100.0f), (D{2, -1.0f}));
}
