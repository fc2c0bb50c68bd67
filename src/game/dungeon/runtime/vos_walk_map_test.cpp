// The walk map: ranges over free and blocked blocks, border patterns, paths
// down the steps, direction codes, and walk maps and steps in the stream,
// damaged ones failing before anything is sized.
#include "game/dungeon/runtime/vos_walk_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/dungeon/master/vos_voxel_array.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// Every block starts at byte 0, which Spread treats as free, so a test only has to add its walls.
VosVoxelArray2 FreeGrid() {
    VosVoxelArray2 grid;
    grid.ResetTo40x40();
    return grid;
}

// Cells lie row by row, so in a grid 40 wide the block (11, 10) is byte 10 * 40 + 11 = 411.
// Nothing checks the range here: x and z must be inside a grid that already has its data.
void Block(VosVoxelArray2& grid, int32_t x, int32_t z) {
    grid.m_pVoxels[static_cast<size_t>(z * grid.m_Count.x + x)] = 1;
}

// The Resize is needed because a default map has no cells, and a range built on it would mark
// nothing.
VosWalkMap Map40() {
    VosWalkMap map;
    map.Resize(40, 40, nullptr);
    return map;
}

// The fallback -99 is neither a real step nor 16777215, so a block outside the map cannot pass for
// a reached or an unreached one. The step is copied out before the local fallback goes away.
int32_t StepAt(const VosWalkMap& map, int32_t x, int32_t z) {
    const VosWalkCell outside{-99, -99};
    return map.GetCell(x, z, &outside)->m_Step;
}

// Scans a fixed 40 x 40, so it counts the whole map only for maps made by Map40.
int32_t CountReached(const VosWalkMap& map) {
    int32_t reached = 0;
    for (int32_t z = 0; z < 40; ++z) {
        for (int32_t x = 0; x < 40; ++x) reached += map.IsReached(x, z) ? 1 : 0;
    }
    return reached;
}

// Blocks are 20 units wide with the stage centred on 0, so the centre of block n is at n * 20 -
// 390 on either axis: block 6 gives -270.
GxVector3 Center(int32_t x, int32_t z) {
    return VosBlockCenter(GxPoint2(x, z));
}

}  // namespace

TEST(VosWalkMapTest, RangeOverFreeBlocksIsTheDiamondOfTheLimit) {
    const VosVoxelArray2 grid = FreeGrid();
    VosWalkMap map = Map40();
    map.BuildRange(&grid, GxPoint2(10, 10), 6);
    // A diamond of radius n holds 2n(n + 1) + 1 blocks: 2 * 6 * 7 + 1 = 85.
    EXPECT_EQ(CountReached(map), 85);
    for (int32_t z = 0; z < 40; ++z) {
        for (int32_t x = 0; x < 40; ++x) {
            // With only 4-connected moves over free blocks the step equals the Manhattan distance.
            // The diamond spans 4 to 16 on both axes, so the map's edge cuts nothing off.
            const int32_t distance = std::abs(x - 10) + std::abs(z - 10);
            EXPECT_EQ(StepAt(map, x, z), distance <= 6 ? distance : kVosUnreachedStep) << x << "," << z;
        }
    }
    EXPECT_EQ(StepAt(map, 17, 10), kVosUnreachedStep);
    EXPECT_EQ(map.GetLimitStep(), 6);
    // The map keeps the address of the grid and not a copy, so the grid has to outlive its use by
    // the map.
    EXPECT_EQ(map.GetObstacles(), &grid);
}

TEST(VosWalkMapTest, WallsAndMissingGridsBlockTheRange) {
    VosVoxelArray2 grid = FreeGrid();
    Block(grid, 11, 10);
    VosWalkMap map = Map40();
    map.BuildRange(&grid, GxPoint2(10, 10), 6);
    EXPECT_EQ(StepAt(map, 11, 10), kVosUnreachedStep);
    // The straight way would take 2 steps. The detour (10, 9), (11, 9), (12, 9), (12, 10) takes 4,
    // still within the limit of 6.
    EXPECT_EQ(StepAt(map, 12, 10), 4);  // around the wall
    EXPECT_EQ(StepAt(map, 10, 11), 1);

    // The origin counts even when its own block is blocked.
    Block(grid, 5, 5);
    map.BuildRange(&grid, GxPoint2(5, 5), 2);
    EXPECT_EQ(StepAt(map, 5, 5), 0);
    EXPECT_EQ(StepAt(map, 5, 6), 1);

    // Without grid data every neighbour is blocked.
    const VosVoxelArray2 empty;
    map.BuildRange(&empty, GxPoint2(10, 10), 6);
    // The one reached cell is the origin, which gets its 0 without a look at the grid.
    EXPECT_EQ(CountReached(map), 1);
    map.BuildRange(nullptr, GxPoint2(10, 10), 6);
    EXPECT_EQ(CountReached(map), 1);
    // An origin outside the map marks nothing.
    map.BuildRange(&grid, GxPoint2(-1, 3), 6);
    EXPECT_EQ(CountReached(map), 0);
}

TEST(VosWalkMapTest, NegativeLimitFloodsTheWholeMapWithoutRecursion) {
    // A winding corridor: the walk covers most of the map in one long chain.
    VosVoxelArray2 grid = FreeGrid();
    // Even columns stay open and odd ones become walls with a single gap, in turn at z = 39 (x % 4
    // is 0) and at z = 0. The only way through runs down column 0, across, up column 2, across,
    // and so on.
    for (int32_t x = 0; x < 40; x += 2) {
        for (int32_t z = 0; z < 39; ++z) Block(grid, x + 1, x % 4 == 0 ? z : z + 1);
    }
    VosWalkMap map = Map40();
    map.BuildRange(&grid, GxPoint2(0, 0), -1);
    EXPECT_EQ(StepAt(map, 0, 39), 39);
    EXPECT_EQ(StepAt(map, 2, 39), 41);
    // 39 steps down column 0, 2 across through the gap at z = 39, then 39 up column 2: 80.
    EXPECT_EQ(StepAt(map, 2, 0), 41 + 39);
    // Each open column costs 39 steps and each crossing 2, so entering column 38 after 19 of them
    // takes 19 * 41 = 779 steps. One call per step would nest that deep.
    EXPECT_GT(StepAt(map, 38, 39), 700);

    const VosVoxelArray2 free = FreeGrid();
    // Any negative limit means no limit, not just -1. The far corner is then 39 + 39 = 78 steps
    // away.
    map.BuildRange(&free, GxPoint2(0, 0), -5);
    EXPECT_EQ(CountReached(map), 1600);
    EXPECT_EQ(StepAt(map, 39, 39), 78);
}

TEST(VosWalkMapTest, ClassifyRangeDrawsTheBorder) {
    const VosVoxelArray2 grid = FreeGrid();
    VosWalkMap map = Map40();
    map.BuildRange(&grid, GxPoint2(10, 10), 0);
    // At limit 0 the range is the origin alone, with all four neighbours outside it, which is
    // pattern 15. Cells beyond the limit get 0.
    map.ClassifyRange(0);
    for (int32_t z = 0; z < 40; ++z) {
        for (int32_t x = 0; x < 40; ++x) {
            const VosWalkCell* cell = map.GetCell(x, z, nullptr);
            EXPECT_EQ(cell->m_RangePatternType, x == 10 && z == 10 ? 15 : 0);
        }
    }
    // BuildRange clears the cells first, so the 15 of the previous range cannot linger. Up is
    // towards smaller z, which makes (10, 8) the top tip.
    map.BuildRange(&grid, GxPoint2(10, 10), 2);
    map.ClassifyRange(2);
    auto pattern = [&](int32_t x, int32_t z) { return map.GetCell(x, z, nullptr)->m_RangePatternType; };
    EXPECT_EQ(pattern(10, 10), 16);  // surrounded
    EXPECT_EQ(pattern(10, 8), 11);   // the top tip: up, left, right outside
    EXPECT_EQ(pattern(9, 9), 5);     // up and left outside
    EXPECT_EQ(pattern(12, 10), 14);  // the right tip
    EXPECT_EQ(pattern(10, 12), 12);  // the bottom tip
    // Cells at the map's edge see the outside as out of range.
    map.BuildRange(&grid, GxPoint2(0, 0), 1);
    map.ClassifyRange(1);
    // (1, 0) and (0, 1) are in range while up and left are off the map, so the corner gets the
    // same code 5 as (9, 9) above.
    EXPECT_EQ(pattern(0, 0), 5);
}

TEST(VosWalkMapTest, MakePathWalksDownTheStepsToTheTarget) {
    const VosVoxelArray2 grid = FreeGrid();
    VosWalkMap map = Map40();
    // The origin is the block the walks below end in, because MakePath descends towards step 0.
    map.BuildRange(&grid, GxPoint2(6, 6), 6);

    VosWalkPathList path;
    // (-283 + 400) / 20 = 5.85 and (-277.5 + 400) / 20 = 6.125 give block (5, 6). The start below
    // falls into the same block, so a single exact step is expected instead of a walk over blocks.
    const GxVector3 target(-283.0f, 0.0f, -277.5f);  // inside block (5, 6)
    ASSERT_TRUE(map.MakePath(path, GxVector3(-289.0f, 0.0f, -271.0f), target, true));
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0].m_Command, kVosWalkExact);
    EXPECT_EQ(path[0].m_Pos, target);
    EXPECT_EQ(path[0].m_BlockPos, GxPoint2(5, 6));
    EXPECT_TRUE(path[0].m_IsIgnoreObstacle);
    EXPECT_TRUE(path[0].m_IsShowArrow);
    EXPECT_EQ(path[0].m_Dir, -1);

    path.clear();
    const GxVector3 exact(-267.0f, 0.0f, -265.0f);  // inside (6, 6), off its centre
    // The start block has step 2, so two moves are due. (6, 5) and (5, 6) both have step 1 and are
    // equally far away; the expected result settles that tie to the right.
    ASSERT_TRUE(map.MakePath(path, Center(5, 5), exact, false));
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].m_BlockPos, GxPoint2(6, 5));
    EXPECT_EQ(path[0].m_Dir, kVosDirRight);
    // Steps on the way stop at block centres, while the last one ends at the exact position asked
    // for, here off the centre (-270, -270).
    EXPECT_EQ(path[0].m_Pos, Center(6, 5));
    EXPECT_EQ(path[0].m_Command, kVosWalkMove);
    EXPECT_FALSE(path[0].m_IsIgnoreObstacle);
    EXPECT_EQ(path[1].m_BlockPos, GxPoint2(6, 6));
    EXPECT_EQ(path[1].m_Dir, kVosDirDown);
    EXPECT_EQ(path[1].m_Pos, exact);

    // A long way around a wall reaches the target too.
    VosVoxelArray2 walled = FreeGrid();
    // The wall covers z 0 to 11 at x = 8, so the route must pass z = 12: 10 down, 4 across and 10
    // up, 24 steps in all.
    for (int32_t z = 0; z < 12; ++z) Block(walled, 8, z);
    map.BuildRange(&walled, GxPoint2(10, 2), -1);
    path.clear();
    ASSERT_TRUE(map.MakePath(path, Center(6, 2), Center(10, 2), false));
    // Each move goes to a neighbour one step lower, so the length of the path equals the step of
    // its start block.
    EXPECT_EQ(path.size(), static_cast<size_t>(StepAt(map, 6, 2)));
    EXPECT_EQ(path.back().m_BlockPos, GxPoint2(10, 2));

    // Towards a block the build left unreached: nothing.
    map.BuildRange(&grid, GxPoint2(6, 6), 2);
    path.clear();
    // (20, 20) is 28 steps from the origin, far over the limit of 2. An unreached block must fail
    // both as the destination and as the start.
    EXPECT_FALSE(map.MakePath(path, Center(6, 6), Center(20, 20), false));
    EXPECT_FALSE(map.MakePath(path, Center(20, 20), Center(6, 6), false));
    EXPECT_TRUE(path.empty());
    // A position far outside the stage stays defined.
    EXPECT_FALSE(map.MakePath(path, GxVector3(1e30f, 0.0f, NAN), Center(6, 6), false));
    EXPECT_TRUE(path.empty());
}

TEST(VosWalkMapTest, DirectionsAndBlocksOfPositions) {
    struct Case {
        int32_t dx, dz, direction;
    };
    // The larger part of the delta decides and a tie goes to the vertical one: (2, -2) is up (0),
    // but (3, -2) is right (3). No movement gives -1.
    const Case cases[] = {{2, -2, 0}, {3, -2, 3}, {0, 0, -1}, {-3, 1, 2}, {0, 5, 1}, {1, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(VosDirectionFromDelta(c.dx, c.dz), c.direction) << c.dx << "," << c.dz;
    // Half a unit past the left edge still belongs to column 0.
    EXPECT_EQ(VosBlockOfPosition(GxVector3(-400.5f, 0.0f, 399.0f)), GxPoint2(0, 39));
    // The border between blocks 19 and 20 is at 0: 399 / 20 is cut to 19, while 400 / 20 is
    // exactly 20.
    EXPECT_EQ(VosBlockOfPosition(GxVector3(-1.0f, 0.0f, 0.0f)), GxPoint2(19, 20));
    // Huge values saturate and NaN becomes 0, since converting either one directly to an integer
    // would be undefined.
    EXPECT_EQ(VosBlockOfPosition(GxVector3(3e38f, 0.0f, NAN)), GxPoint2(INT32_MAX, 0));
    EXPECT_EQ(Center(0, 39), GxVector3(-390.0f, 0.0f, 390.0f));
    EXPECT_EQ(VosAngleFromDirection(0), 180);
    EXPECT_EQ(VosAngleFromDirection(1), 0);
    EXPECT_EQ(VosAngleFromDirection(2), 270);
    EXPECT_EQ(VosAngleFromDirection(3), 90);
    // A code outside 0 to 3 gets angle 0, the same as down.
    EXPECT_EQ(VosAngleFromDirection(7), 0);
}

TEST(VosWalkMapTest, ResizeKeepsSharedCellsAndPasteClips) {
    VosWalkMap map;
    map.Resize(3, 2, nullptr);
    map.SetCell(2, 1, VosWalkCell{7, 3});
    map.SetCell(5, 5, VosWalkCell{1, 1});  // outside: nothing
    const VosWalkCell fill{4, 0};
    // Widening from 3 to 4 columns moves cell (2, 1) from index 5 to index 6, so the kept cells
    // have to be carried over by coordinate and not by index.
    map.Resize(4, 3, &fill);
    EXPECT_EQ(*map.GetCell(2, 1, nullptr), (VosWalkCell{7, 3}));
    EXPECT_EQ(*map.GetCell(3, 2, nullptr), fill);
    EXPECT_EQ(map.GetCell(4, 0, nullptr), nullptr);

    VosWalkMap small;
    small.Resize(2, 2, &fill);
    small.SetCell(0, 0, VosWalkCell{1, 9});
    small.SetCell(1, 1, VosWalkCell{2, 9});
    map.Clear();
    // Only one of the four cells lands inside: x = -1 drops the left column, and the lower row
    // would land at z = 3, below the last row.
    map.Paste(small, GxPoint2(-1, 2));
    EXPECT_EQ(*map.GetCell(0, 2, nullptr), fill);  // small's (1, 0)
    map.Paste(small, GxPoint2(3, 2));
    EXPECT_EQ(*map.GetCell(3, 2, nullptr), (VosWalkCell{1, 9}));
    map.Paste(small, GxPoint2(INT32_MAX, INT32_MAX));  // no wrap-around
    map.Resize(-3, 2, nullptr);
    EXPECT_EQ(map.GetCount(), GxPoint2(0, 2));
}

TEST(VosWalkMapTest, RoundTripsInBothForms) {
    const VosVoxelArray2 grid = FreeGrid();
    VosWalkMap map = Map40();
    map.BuildRange(&grid, GxPoint2(3, 4), 5);
    map.ClassifyRange(5);
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        const std::string bytes =
            GxTestWriteContent(form.writer, [&](GxContentWriterBase& w) { EXPECT_TRUE(map.Write(w)); });
        GxTestContentSource source(form.reader, bytes);
        VosWalkMap read;
        ASSERT_TRUE(read.Read(*source));
        EXPECT_EQ(read.GetCount(), GxPoint2(40, 40));
        EXPECT_EQ(read.GetLimitStep(), 5);
        // The obstacle grid is not part of the stream; a map that was read has none until
        // BuildRange supplies one.
        EXPECT_EQ(read.GetObstacles(), nullptr);
        for (int32_t z = 0; z < 40; ++z) {
            for (int32_t x = 0; x < 40; ++x)
                EXPECT_EQ(*read.GetCell(x, z, nullptr), *map.GetCell(x, z, nullptr));
        }
    }
    // An empty map writes no cells.
    const VosWalkMap empty;
    const std::string text = GxTestWriteContent(GxTestContentWriter::String,
                                                [&](GxContentWriterBase& w) { EXPECT_TRUE(empty.Write(w)); });
    // The text form writes field names, so the missing name shows that no cell was written.
    EXPECT_EQ(text.find("m_Step"), std::string::npos);
}

TEST(VosWalkMapTest, DamagedMapsFailThroughTheStream) {
    const VosVoxelArray2 grid = FreeGrid();
    VosWalkMap map = Map40();
    map.BuildRange(&grid, GxPoint2(0, 0), 3);
    const std::string bytes =
        GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { map.Write(w); });
    {
        // Cut inside the cells: the rest stay empty.
        GxTestContentSource source(GxTestContentReader::Binary, bytes.substr(0, bytes.size() / 3), false);
        VosWalkMap read;
        EXPECT_FALSE(read.Read(*source));
        EXPECT_GT(source->GetErrorCount(), 0);
        // The count comes ahead of the cells and is intact, so the map was already sized when the
        // data ran out.
        EXPECT_EQ(read.GetCount(), GxPoint2(40, 40));
        EXPECT_EQ(*read.GetCell(0, 0, nullptr), (VosWalkCell{0, 0}));
        EXPECT_EQ(*read.GetCell(39, 39, nullptr), VosWalkCell{});
    }
    // One count for each negative part, then two whose 1.6 billion and 6 million cells are far
    // more than the few values in the stream could fill.
    for (const GxPoint2 count :
         {GxPoint2(-1, 40), GxPoint2(40, -3), GxPoint2(40000, 40000), GxPoint2(2000000, 3)}) {
        SCOPED_TRACE(count.x);
        const std::string text = GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) {
            w.WritePoint2("m_Count", count);
            w.WriteS32("m_Step", 0);
            w.WriteS32("m_LimitStep", 0);
        });
        GxTestLogCapture log;
        GxTestContentSource source(GxTestContentReader::String, text, false);
        // Starting at 40 x 40 lets the check below tell a kept map from one that was resized or
        // emptied.
        VosWalkMap read = Map40();
        EXPECT_FALSE(read.Read(*source));
        EXPECT_EQ(read.GetCount(), GxPoint2(40, 40));  // kept: nothing was sized
    }
}

TEST(VosWalkPathTest, RoundTripsAndReadsFailedCodesAsZero) {
    VosWalkPath step;
    step.m_BlockPos = GxPoint2(3, -4);
    step.m_Pos = GxVector3(1.5f, 2.0f, -3.0f);
    step.m_IsIgnoreObstacle = true;
    step.m_Dir = 2;
    step.m_WaitTime = 180;
    step.m_Command = kVosWalkWait;
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        const std::string bytes =
            GxTestWriteContent(form.writer, [&](GxContentWriterBase& w) { EXPECT_TRUE(step.Write(w)); });
        GxTestContentSource source(form.reader, bytes);
        VosWalkPath read;
        ASSERT_TRUE(read.Read(*source));
        EXPECT_EQ(read, step);
    }
    // Only the block and the position: the codes read 0, the rest stay.
    const std::string text = GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) {
        w.WritePoint2("m_BlockPos", GxPoint2(1, 1));
        w.WriteVector3("m_Pos", GxVector3(1, 2, 3));
    });
    GxTestContentSource source(GxTestContentReader::String, text, false);
    VosWalkPath read;
    EXPECT_FALSE(read.Read(*source));
    EXPECT_EQ(read.m_BlockPos, GxPoint2(1, 1));
    // A new step has direction -1 and command 1, so these zeros prove that the failed reads
    // overwrote both. The wait time merely kept its default.
    EXPECT_EQ(read.m_Dir, 0);
    EXPECT_EQ(read.m_Command, 0);
    EXPECT_EQ(read.m_WaitTime, 0);
}
