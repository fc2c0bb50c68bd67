// What the player-control task asks of the user stage at every movement step,
// on a stage of 300 objects (every one trodden-on, with a 2 x 2 footprint) and
// 40 enemies (target: under 5 us for the whole step):
//   MovementStepQueries - the tread test (its own block, trigger mode 3), the
//                         region and obstacle bytes under the player, and the
//                         distance to each enemy
//   RebuildObstacles    - the whole obstacle grid recomputed, reported
#include <benchmark/benchmark.h>

#include <vector>

#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "support/game/dungeon/stage_fixture.h"

namespace {

struct CollisionWorld {
    CollisionWorld() {
        GxTestFillTreadStage(m_Master);
        m_Footprint.m_Count = GxPoint2(2, 2);
        m_Footprint.m_pVoxels = {1, 1, 1, 1};
        m_User.Build(m_Master);
        for (const auto& [name, object] : m_User.GetObjects()) object->m_pFootprint = &m_Footprint;
        m_User.RebuildObstacles(m_Master);
        m_User.CollectActors(m_Enemies, 1 << kVosEntityEnemy);
    }

    VosStage m_Master;
    VosVoxelArray2 m_Footprint;
    VosUserStage m_User;
    std::vector<VosUserStageActor*> m_Enemies;
};

CollisionWorld& World() {
    static CollisionWorld* world = new CollisionWorld();
    return *world;
}

void MovementStepQueries(benchmark::State& state) {
    CollisionWorld& world = World();
    // A walk across the stage along block row 2, one unit a step, over the
    // objects of half-block rows 4 and 5.
    GxVector3 position = VosBlockCenter(GxPoint2(5, 2));
    int32_t near = 0;
    int32_t found = 0;
    for (auto _ : state) {
        position.x = position.x >= 380.0f ? -380.0f : position.x + 1.0f;
        const GxPoint2 block = VosBlockOfPosition(position);
        if (world.m_User.FindTriggerObject(world.m_Master, block, -1, 3, -1) != nullptr) ++found;
        const int32_t region = world.m_Master.m_Region.GetRegionIndex(block.x, block.y);
        benchmark::DoNotOptimize(world.m_User.GetRegion(region).m_Enabled);
        benchmark::DoNotOptimize(world.m_User.GetObstacle(block));
        for (VosUserStageActor* enemy : world.m_Enemies) {
            if (static_cast<VosUserStageEnemy*>(enemy)->IsNear(position)) ++near;
        }
    }
    state.counters["enemies"] = static_cast<double>(world.m_Enemies.size());
    state.counters["tread_hits"] = static_cast<double>(found);
    benchmark::DoNotOptimize(near);
}
BENCHMARK(MovementStepQueries);

void RebuildObstacles(benchmark::State& state) {
    CollisionWorld& world = World();
    for (auto _ : state) {
        world.m_User.RebuildObstacles(world.m_Master);
        benchmark::DoNotOptimize(world.m_User.GetObstacles().m_pVoxels.data());
    }
}
BENCHMARK(RebuildObstacles);

}  // namespace
