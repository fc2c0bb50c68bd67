// The view's path preview, done each frame while the pointer is over the
// stage: a movement range of limit 6 built on a 40 x 40 stage with walls,
// then the path to a block 6 steps away (target: under 10 us for both).
//   RangeAndPath - BuildRange (limit 6) + MakePath, as the preview does it
//   RangeOnly    - BuildRange alone
//   WholeMapFlood - BuildRange with a negative limit (every reachable
//                   block), reported
#include <benchmark/benchmark.h>

#include "game/dungeon/master/vos_voxel_array.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_walk_map.h"

namespace {

// Free blocks with a wall every fourth column, each with a gap, and scattered
// pillars: the range has to go around them.
const VosVoxelArray2& Stage() {
    static VosVoxelArray2 grid = [] {
        VosVoxelArray2 made;
        made.ResetTo40x40();
        for (int32_t x = 3; x < 40; x += 4) {
            for (int32_t z = 0; z < 40; ++z) {
                if (z != (x * 7) % 40) made.m_pVoxels[static_cast<size_t>(z * 40 + x)] = 1;
            }
        }
        for (int32_t i = 0; i < 40; ++i)
            made.m_pVoxels[static_cast<size_t>(((i * 13) % 40) * 40 + (i * 7) % 40)] = 1;
        made.m_pVoxels[static_cast<size_t>(20 * 40 + 18)] = 0;
        return made;
    }();
    return grid;
}

void RangeAndPath(benchmark::State& state) {
    const VosVoxelArray2& grid = Stage();
    VosWalkMap map;
    map.Resize(40, 40, nullptr);
    // The preview builds the range from the pointed block and walks from the
    // player's, 6 steps away between the wall columns 15 and 19.
    const GxVector3 from = VosBlockCenter(GxPoint2(16, 16));
    const GxPoint2 target(18, 20);
    VosWalkPathList path;
    size_t steps = 0;
    for (auto _ : state) {
        map.BuildRange(&grid, target, 6);
        path.clear();
        map.MakePath(path, from, VosBlockCenter(target), true);
        steps = path.size();
        benchmark::DoNotOptimize(path);
    }
    state.counters["path_steps"] = static_cast<double>(steps);
}
BENCHMARK(RangeAndPath);

void RangeOnly(benchmark::State& state) {
    const VosVoxelArray2& grid = Stage();
    VosWalkMap map;
    map.Resize(40, 40, nullptr);
    for (auto _ : state) {
        map.BuildRange(&grid, GxPoint2(18, 20), 6);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(RangeOnly);

void WholeMapFlood(benchmark::State& state) {
    const VosVoxelArray2& grid = Stage();
    VosWalkMap map;
    map.Resize(40, 40, nullptr);
    for (auto _ : state) {
        map.BuildRange(&grid, GxPoint2(18, 20), -1);
        benchmark::DoNotOptimize(map);
    }
    int32_t reached = 0;
    for (int32_t z = 0; z < 40; ++z) {
        for (int32_t x = 0; x < 40; ++x) reached += map.IsReached(x, z) ? 1 : 0;
    }
    state.counters["reached_blocks"] = reached;
}
BENCHMARK(WholeMapFlood);

}  // namespace
