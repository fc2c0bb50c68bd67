/*
 * Holds a grid of step counts that a breadth-first spread fills from an origin, and derives
 * walking paths and border patterns from it. BuildRange clears the map and spreads the steps;
 * MakePath then descends from cell to cell towards smaller steps, and ClassifyRange gives each
 * cell within a limit a pattern by its open sides. The obstacle grid is only pointed to, never
 * owned, and matters just for the spread, so a map read from a file can still give paths.
 */
#include "game/dungeon/runtime/vos_walk_map.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

#include "foundation/content_sync.h"
#include "game/dungeon/master/vos_stage_record.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "game/dungeon/runtime/vos_block_geometry.h"

namespace {

// Neighbours in the order a range spreads to them: up, down, left, right.
constexpr int32_t kSpreadOrder[4] = {kVosDirUp, kVosDirDown, kVosDirLeft, kVosDirRight};
// Weight of one step against the distance that ChooseStep adds: a cell of step 3 whose centre is
// 200 away costs 3 * 400 + 200 = 1400.
constexpr float kStepCost = 400.0f;

// Anything but 0 blocks. Without a grid each cell counts as 255, so a spread then reaches its
// origin alone.
uint8_t ObstacleAt(const VosVoxelArray2* grid, int32_t x, int32_t z) {
    return grid == nullptr ? 255 : grid->GetVoxel(GxPoint2(x, z), 255);
}

}  // namespace

const VosWalkCell* VosWalkMap::GetCell(const GxPoint2& point, const VosWalkCell* fallback) const {
    return GetCell(point.x, point.y, fallback);
}

const VosWalkCell* VosWalkMap::GetCell(int32_t x, int32_t z, const VosWalkCell* fallback) const {
    return IsInside(x, z) ? &m_Cells[IndexOf(x, z)] : fallback;
}

bool VosWalkMap::IsReached(const GxPoint2& point) const {
    return IsReached(point.x, point.y);
}

bool VosWalkMap::IsReached(int32_t x, int32_t z) const {
    return IsInside(x, z) && m_Cells[IndexOf(x, z)].m_Step != kVosUnreachedStep;
}

void VosWalkMap::SetCell(const GxPoint2& point, const VosWalkCell& cell) {
    SetCell(point.x, point.y, cell);
}

void VosWalkMap::SetCell(int32_t x, int32_t z, const VosWalkCell& cell) {
    if (IsInside(x, z)) m_Cells[IndexOf(x, z)] = cell;
}

void VosWalkMap::Fill(const VosWalkCell& cell) {
    std::fill(m_Cells.begin(), m_Cells.end(), cell);
    // Filling also lets go of the obstacle grid, so a caller that needs one must set it after Fill
    // or Clear, as BuildRange does.
    m_pObstacles = nullptr;
}

void VosWalkMap::Clear() {
    Fill(VosWalkCell{});
}

void VosWalkMap::ClearSteps() {
    for (VosWalkCell& cell : m_Cells) cell.m_Step = kVosUnreachedStep;
}

void VosWalkMap::ClearPatterns() {
    for (VosWalkCell& cell : m_Cells) cell.m_RangePatternType = 0;
}

void VosWalkMap::Resize(int32_t columns, int32_t rows, const VosWalkCell* fill) {
    // Negative sizes become 0 and give an empty map, in which no point is inside.
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    VosWalkMap old;
    old.m_Count = m_Count;
    // The old cells are moved out whole, because a new width changes the index of nearly every
    // cell. A `fill` that points into this map stays valid too, since swapping keeps the cells at
    // their addresses.
    old.m_Cells.swap(m_Cells);
    m_Count = GxPoint2(columns, rows);
    m_Cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), VosWalkCell{});
    // The fill covers the whole map first and the kept cells are copied over it, so only new cells
    // show it. It also drops the obstacle grid, which a call without `fill` keeps.
    if (fill != nullptr) Fill(*fill);
    const int32_t sharedColumns = std::min(columns, old.m_Count.x);
    const int32_t sharedRows = std::min(rows, old.m_Count.y);
    for (int32_t z = 0; z < sharedRows; ++z) {
        for (int32_t x = 0; x < sharedColumns; ++x) m_Cells[IndexOf(x, z)] = old.m_Cells[old.IndexOf(x, z)];
    }
}

void VosWalkMap::Paste(const VosWalkMap& other, const GxPoint2& at) {
    // 64-bit bounds: `at` plus a count may pass the 32-bit range.
    const int64_t zEnd = std::min<int64_t>(int64_t{at.y} + other.m_Count.y, m_Count.y);
    const int64_t xEnd = std::min<int64_t>(int64_t{at.x} + other.m_Count.x, m_Count.x);
    // Clips on all sides: a map 5 wide pasted at x = -2 ends at 3, so columns 0 to 2 are written
    // from source columns 2 to 4.
    for (int64_t z = std::max<int64_t>(at.y, 0); z < zEnd; ++z) {
        for (int64_t x = std::max<int64_t>(at.x, 0); x < xEnd; ++x) {
            const auto sx = static_cast<int32_t>(x - at.x);
            const auto sz = static_cast<int32_t>(z - at.y);
            m_Cells[IndexOf(static_cast<int32_t>(x), static_cast<int32_t>(z))] =
                other.m_Cells[other.IndexOf(sx, sz)];
        }
    }
}

template <typename Sync, typename Self>
bool VosWalkMap::SyncFields(Sync& sync, Self& self) {
    // The count comes first because the number of cells follows from it; without a good one
    // nothing further is read or written.
    if (!VosSyncGridCount(sync, self.m_Count, self.m_Cells, 2, u"VosWalkMap::Read")) return false;
    auto syncCell = [&](auto& cell) {
        sync.Value("m_Step", cell.m_Step);
        sync.Value("m_RangePatternType", cell.m_RangePatternType);
    };
    if constexpr (Sync::kWriting) {
        for (const VosWalkCell& cell : self.m_Cells) syncCell(cell);
    } else {
        // Cut data leaves the rest of the cells empty, without a failed read each.
        size_t next = 0;
        sync.Note(GxContentReadRecords(sync.GetReader(), static_cast<int64_t>(self.m_Cells.size()),
                                       [&] { syncCell(self.m_Cells[next++]); }));
    }
    sync.Value("m_LimitStep", self.m_LimitStep);
    return sync.Ok();
}

bool VosWalkMap::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}

bool VosWalkMap::Read(GxContentReaderBase& reader) {
    // The pointer is not part of the stored form, and one left from before would belong to another
    // map.
    m_pObstacles = nullptr;
    return VosReadStageRecord(*this, reader);
}

void VosWalkMap::BuildRange(const VosVoxelArray2* obstacles, const GxPoint2& origin, int32_t limit) {
    // Has to come first: Spread only lowers steps, so old small values would stop the wave, and
    // Clear would also undo the obstacle pointer set next.
    Clear();
    m_pObstacles = obstacles;
    m_LimitStep = limit;
    Spread(origin.x, origin.y, 0);
}

void VosWalkMap::Spread(int32_t x, int32_t z, int32_t step) {
    // An origin outside leaves the whole map unreached. One inside gets its step without a look at
    // the obstacles, so a range can start on a blocked cell.
    if (!IsInside(x, z)) return;
    m_Cells[IndexOf(x, z)].m_Step = step;
    // Breadth first: every cell enters the queue at most once (a uniform step
    // lowers a cell only the first time the wave reaches it), so the queue
    // never holds more than the cell count.
    m_Queue.resize(m_Cells.size());
    size_t head = 0;
    size_t tail = 0;
    m_Queue[tail++] = static_cast<int32_t>(IndexOf(x, z));
    while (head < tail) {
        const int32_t index = m_Queue[head++];
        const int32_t cx = index % m_Count.x;
        const int32_t cz = index / m_Count.x;
        const int32_t here = m_Cells[static_cast<size_t>(index)].m_Step;
        // An equality, as the limit is meant: a negative limit is never met.
        if (here == m_LimitStep || here == INT32_MAX) continue;
        for (int32_t direction : kSpreadOrder) {
            const GxPoint2 move = VosDirectionStep(direction);
            const int32_t nx = cx + move.x;
            const int32_t nz = cz + move.y;
            if (ObstacleAt(m_pObstacles, nx, nz) != 0 || !IsInside(nx, nz)) continue;
            VosWalkCell& next = m_Cells[IndexOf(nx, nz)];
            if (here + 1 >= next.m_Step) continue;
            next.m_Step = here + 1;
            if (tail < m_Queue.size()) m_Queue[tail++] = static_cast<int32_t>(IndexOf(nx, nz));
        }
    }
}

bool VosWalkMap::MakePath(VosWalkPathList& path, const GxVector3& from, const GxVector3& to,
                          bool showArrow) const {
    const GxPoint2 fromBlock = VosBlockOfPosition(from);
    const GxPoint2 toBlock = VosBlockOfPosition(to);
    if (fromBlock == toBlock) {
        VosWalkPath& step = path.emplace_back();
        step.m_BlockPos = toBlock;
        step.m_Pos = to;
        step.m_Pos.w = 0.0f;
        // Within one block the steps are not consulted: the path is one exact move, given even
        // where the map has not been reached.
        step.m_IsIgnoreObstacle = true;
        step.m_IsShowArrow = showArrow;
        step.m_Command = kVosWalkExact;
        return true;
    }
    // Fails before anything is added, so the path stays as the caller passed it.
    if (!IsReached(fromBlock) || !IsReached(toBlock)) return false;
    return StepPath(path, from, to, showArrow);
}

int32_t VosWalkMap::ChooseStep(const GxVector3& from, const GxPoint2& fromBlock,
                               const GxPoint2& toBlock) const {
    const VosWalkCell unreached;
    auto costOf = [&](int32_t direction) {
        const GxPoint2 move = VosDirectionStep(direction);
        const GxPoint2 block(fromBlock.x + move.x, fromBlock.y + move.y);
        const VosWalkCell* cell = GetCell(block, nullptr);
        if (cell == nullptr) return FLT_MAX;
        GxVector3 offset;
        VosBlockCenter(block).Sub(offset, from);
        return static_cast<float>(cell->m_Step) * kStepCost + offset.Length();
    };
    // Taken in 64 bits, as the difference of two far apart blocks may not fit 32.
    const int64_t dx = int64_t{fromBlock.x} - toBlock.x;
    const int64_t dz = int64_t{fromBlock.y} - toBlock.y;
    const bool ahead = fromBlock.x < toBlock.x || fromBlock.y < toBlock.y;
    static constexpr int32_t kOrders[4][4] = {
        {kVosDirUp, kVosDirDown, kVosDirLeft, kVosDirRight},
        {kVosDirDown, kVosDirUp, kVosDirRight, kVosDirLeft},
        {kVosDirLeft, kVosDirRight, kVosDirUp, kVosDirDown},
        {kVosDirRight, kVosDirLeft, kVosDirDown, kVosDirUp},
    };
    // The longer axis picks the pair of rows and the direction along it the row. From (2, 5) to
    // (6, 4), 4 against 1 gives 0, and 2 < 6 adds nothing, so row 0 is used. The row only settles
    // ties, since a later direction must be strictly cheaper.
    const int32_t order = (std::llabs(dx) > std::llabs(dz) ? 0 : 2) + (ahead ? 0 : 1);
    // Staying costs the bare step, while a neighbour also pays its distance. At step 5 the bound
    // is 2000: a neighbour of step 4 wins at distance 300 with 1900, but one of step 5 cannot win.
    float best = static_cast<float>(GetCell(fromBlock, &unreached)->m_Step) * kStepCost;
    int32_t choice = kVosDirNone;
    for (int32_t direction : kOrders[order]) {
        const float cost = costOf(direction);
        if (cost < best) {
            best = cost;
            choice = direction;
        }
    }
    return choice;
}

bool VosWalkMap::StepPath(VosWalkPathList& path, const GxVector3& from, const GxVector3& to,
                          bool showArrow) const {
    const GxPoint2 toBlock = VosBlockOfPosition(to);
    GxVector3 at = from;
    // Every move goes to a strictly smaller step, so no block is entered
    // twice: the cell count bounds the walk even on a map read from a file.
    for (size_t moves = 0; moves <= m_Cells.size(); ++moves) {
        const GxPoint2 atBlock = VosBlockOfPosition(at);
        if (atBlock == toBlock) return true;
        const int32_t direction = ChooseStep(at, atBlock, toBlock);
        // Without a cheaper neighbour the walk ends. That is a failure only if no move was made;
        // otherwise the part walked so far counts as a path, so true does not promise that `to`
        // was reached.
        if (direction == kVosDirNone) return moves > 0;
        const GxPoint2 move = VosDirectionStep(direction);
        VosWalkPath& step = path.emplace_back();
        step.m_BlockPos = GxPoint2(atBlock.x + move.x, atBlock.y + move.y);
        step.m_Dir = direction;
        step.m_IsShowArrow = showArrow;
        if (step.m_BlockPos == toBlock) {
            // The last move ends on the exact target instead of the block's centre.
            step.m_Pos = to;
            step.m_Pos.w = 0.0f;
            return true;
        }
        step.m_Pos = VosBlockCenter(step.m_BlockPos);
        // From here on distances are measured from block centres; only the first choice uses the
        // exact start.
        at = step.m_Pos;
    }
    return true;
}

// Gives cells within `limit` a pattern from 1 to 16 and all others 0. The limit is compared with
// the stored steps, so it may be smaller than the one the range was built with.
void VosWalkMap::ClassifyRange(int32_t limit) {
    // Bit 1 up, 2 down, 4 left, 8 right outside the range -> pattern.
    static constexpr int32_t kPatterns[16] = {16, 1, 2, 9, 3, 5, 7, 13, 4, 6, 8, 14, 10, 11, 12, 15};
    auto outside = [&](int32_t x, int32_t z) {
        // The edge of the map counts as outside, so a range that touches it gets a border there
        // too.
        return !IsInside(x, z) || m_Cells[IndexOf(x, z)].m_Step > limit;
    };
    for (int32_t z = 0; z < m_Count.y; ++z) {
        for (int32_t x = 0; x < m_Count.x; ++x) {
            VosWalkCell& cell = m_Cells[IndexOf(x, z)];
            if (cell.m_Step > limit) {
                cell.m_RangePatternType = 0;
                continue;
            }
            // A cell with only its lower and right neighbours outside gets 2 + 8 = 10, which the
            // table turns into pattern 8. With all four inside the bits are 0 and the pattern is
            // 16.
            const int32_t bits = (outside(x, z - 1) ? 1 : 0) | (outside(x, z + 1) ? 2 : 0) |
                                 (outside(x - 1, z) ? 4 : 0) | (outside(x + 1, z) ? 8 : 0);
            cell.m_RangePatternType = kPatterns[bits];
        }
    }
}
