// VosWalkMap: a grid with one cell per block that answers which blocks a walker
// reaches from a block within a number of steps (the movement range), how the
// border of that range is drawn (a pattern code per cell), and which steps lead
// from a position to a destination. Owners size it 40 x 40 after construction.
//   VosWalkCell - the steps from the range's origin and the border pattern
// Paths walk down the step values, so MakePath needs a range built from the
// destination block. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_vector.h"
#include "game/dungeon/runtime/vos_walk_path.h"

class VosVoxelArray2;

inline constexpr int32_t kVosUnreachedStep = 16777215;

struct VosWalkCell {
    bool operator==(const VosWalkCell& other) const = default;

    int32_t m_Step = kVosUnreachedStep;
    int32_t m_RangePatternType = 0;  // 0 to 16, see ClassifyRange
};

class VosWalkMap {
public:
    VosWalkMap() = default;
    virtual ~VosWalkMap() = default;
    VosWalkMap(const VosWalkMap&) = default;
    VosWalkMap& operator=(const VosWalkMap&) = default;

    // The cell, or the fallback outside the map.
    const VosWalkCell* GetCell(const GxPoint2& point, const VosWalkCell* fallback) const;
    const VosWalkCell* GetCell(int32_t x, int32_t z, const VosWalkCell* fallback) const;
    // Inside the map and not 16777215.
    bool IsReached(const GxPoint2& point) const;
    bool IsReached(int32_t x, int32_t z) const;
    // Nothing outside the map.
    void SetCell(const GxPoint2& point, const VosWalkCell& cell);
    void SetCell(int32_t x, int32_t z, const VosWalkCell& cell);
    // Fill and Clear drop the obstacle grid.
    void Fill(const VosWalkCell& cell);
    void Clear();
    void ClearSteps();
    void ClearPatterns();
    // columns x rows empty cells (a negative count counts as 0), then the fill
    // cell everywhere when given, then the cells the old and new sizes share.
    void Resize(int32_t columns, int32_t rows, const VosWalkCell* fill);
    // Copies the other map's cells in with their (0, 0) at `at`; cells that
    // would fall outside this map are skipped.
    void Paste(const VosWalkMap& other, const GxPoint2& at);

    bool Write(GxContentWriterBase& writer) const;
    // A count with a negative part, or more cells than the data left can hold,
    // fails before anything is sized and keeps the cells. Otherwise the cells
    // become empty cells of the count first, so values cut short leave empty
    // cells. True exactly when the stream's error count is 0.
    bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // Clears, keeps the grid and the limit, and spreads from the origin. The
    // origin gets 0 even on a blocked block; a negative limit spreads over
    // everything reachable.
    void BuildRange(const VosVoxelArray2* obstacles, const GxPoint2& origin, int32_t limit);
    // From (x, z) with `step`: the shortest 4-connected routes over free
    // blocks (byte 0; no grid data or outside it counts as blocked), blocks at
    // the limit marked but not expanded. Breadth first, without recursion.
    void Spread(int32_t x, int32_t z, int32_t step);
    // Appends the steps from `from` to `to`: one exact-position step inside one
    // block; else, when both blocks are reached, StepPath. False, with nothing
    // appended, when an end is unreached.
    bool MakePath(VosWalkPathList& path, const GxVector3& from, const GxVector3& to, bool showArrow) const;
    // Moves to the cheapest neighbour (step x 400 plus the distance to its
    // centre, strictly below staying) until the destination block or no
    // neighbour is cheaper. False only when the first move finds none.
    bool StepPath(VosWalkPathList& path, const GxVector3& from, const GxVector3& to, bool showArrow) const;
    // Border patterns of the cells within the limit; 0 beyond it.
    void ClassifyRange(int32_t limit);

    const GxPoint2& GetCount() const { return m_Count; }
    const VosVoxelArray2* GetObstacles() const { return m_pObstacles; }
    int32_t GetLimitStep() const { return m_LimitStep; }

private:
    bool IsInside(int32_t x, int32_t z) const { return x >= 0 && z >= 0 && x < m_Count.x && z < m_Count.y; }
    size_t IndexOf(int32_t x, int32_t z) const {
        return static_cast<size_t>(z) * static_cast<size_t>(m_Count.x) + static_cast<size_t>(x);
    }
    // The move out of fromBlock towards toBlock, or -1.
    int32_t ChooseStep(const GxVector3& from, const GxPoint2& fromBlock, const GxPoint2& toBlock) const;

    GxPoint2 m_Count;  // (columns along x, rows along z)
    std::vector<VosWalkCell> m_Cells;
    const VosVoxelArray2* m_pObstacles = nullptr;
    int32_t m_LimitStep = 0;
    // The breadth-first queue of Spread, kept to spare an allocation a build.
    std::vector<int32_t> m_Queue;
};
