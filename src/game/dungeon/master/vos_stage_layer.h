// The four grids of a master stage and their cells:
//   VosStageLayer<Cell> - count x by count y cells in rows (cell (x, y) at
//                         y * count x + x; x along world X, y along world Z)
//   VosStageWall        - walls on the 40 x 40 blocks (VosStageWallCell)
//   VosStageFloor       - which floor tile covers each of the 39 x 39 cells
//                         between the block centres
//   VosStageCeiling     - the ceiling type of the same cells
//   VosStageRegion      - the region over each block (0: none)
// Lookups check their bounds: outside the grid there is no wall, floor,
// ceiling or region.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_vector.h"

inline constexpr int32_t kVosStageBlocks = 40;
// Regions 1 to 31 name a region parameter; 0 is no region.
inline constexpr int32_t kVosStageRegionCount = 32;
// Floor cells name one of the stage's four floor tiles.
inline constexpr int32_t kVosStageFloorTiles = 4;

struct VosStageWallCell {
    // What a read sizes a layer with before its cells are read.
    static VosStageWallCell Blank() { return VosStageWallCell{0, 16, GxPoint2(), 0}; }
    static constexpr int32_t kValues = 4;
    template <typename Sync, typename Self>
    static void SyncCell(Sync& sync, Self& self) {
        sync.Value("m_WallID", self.m_WallID);
        sync.Value("m_WallType", self.m_WallType);
        sync.Value("m_LocalPos", self.m_LocalPos);
        sync.Value("m_Angle", self.m_Angle);
    }

    int32_t m_WallID = 0;
    int32_t m_WallType = 0;  // 0: no wall
    GxPoint2 m_LocalPos;
    int32_t m_Angle = 0;
};

struct VosStageFloorCell {
    static VosStageFloorCell Blank() { return {}; }
    static constexpr int32_t kValues = 1;
    template <typename Sync, typename Self>
    static void SyncCell(Sync& sync, Self& self) {
        sync.Value("m_LayerIndex", self.m_LayerIndex);
    }

    int32_t m_LayerIndex = 0;
};

struct VosStageCeilingCell {
    static VosStageCeilingCell Blank() { return {}; }
    static constexpr int32_t kValues = 1;
    template <typename Sync, typename Self>
    static void SyncCell(Sync& sync, Self& self) {
        sync.Value("m_CeilingType", self.m_CeilingType);
    }

    int32_t m_CeilingType = 0;
};

struct VosStageRegionCell {
    static VosStageRegionCell Blank() { return {}; }
    static constexpr int32_t kValues = 1;
    template <typename Sync, typename Self>
    static void SyncCell(Sync& sync, Self& self) {
        sync.Value("m_RegionIndex", self.m_RegionIndex);
        // An index that names no region parameter is no region, for every
        // reader of the grid after this.
        if constexpr (!Sync::kWriting) {
            if (self.m_RegionIndex < 0 || self.m_RegionIndex >= kVosStageRegionCount) self.m_RegionIndex = 0;
        }
    }

    int32_t m_RegionIndex = 0;
};

template <typename Cell>
class VosStageLayer {
public:
    explicit VosStageLayer(int32_t size)
        : m_Count(size, size), m_Cells(static_cast<size_t>(size) * static_cast<size_t>(size)) {}
    virtual ~VosStageLayer() = default;
    VosStageLayer(const VosStageLayer&) = default;
    VosStageLayer& operator=(const VosStageLayer&) = default;
    VosStageLayer(VosStageLayer&&) = default;
    VosStageLayer& operator=(VosStageLayer&&) = default;

    // "m_Count", then every cell row by row. Reading refuses a count the data
    // cannot hold before sizing anything, and stops at the first failed value.
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // Null outside the grid.
    const Cell* GetCell(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= m_Count.x || y >= m_Count.y) return nullptr;
        const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_Count.x) + static_cast<size_t>(x);
        return index < m_Cells.size() ? &m_Cells[index] : nullptr;
    }

    GxPoint2 m_Count;
    std::vector<Cell> m_Cells;
};

class VosStageWall : public VosStageLayer<VosStageWallCell> {
public:
    VosStageWall() : VosStageLayer(kVosStageBlocks) {}
    // 0 (no wall) outside the grid.
    int32_t GetWallType(int32_t x, int32_t y) const {
        const VosStageWallCell* cell = GetCell(x, y);
        return cell ? cell->m_WallType : 0;
    }
};

class VosStageFloor : public VosStageLayer<VosStageFloorCell> {
public:
    VosStageFloor() : VosStageLayer(kVosStageBlocks - 1) {}
    // The floor tile 0 to 3; -1 (no floor) outside the grid or for a cell
    // that names no tile.
    int32_t GetLayerIndex(int32_t x, int32_t y) const {
        const VosStageFloorCell* cell = GetCell(x, y);
        if (cell == nullptr || cell->m_LayerIndex < 0 || cell->m_LayerIndex >= kVosStageFloorTiles) return -1;
        return cell->m_LayerIndex;
    }
};

class VosStageCeiling : public VosStageLayer<VosStageCeilingCell> {
public:
    VosStageCeiling() : VosStageLayer(kVosStageBlocks - 1) {}
    // 0 outside the grid.
    int32_t GetCeilingType(int32_t x, int32_t y) const {
        const VosStageCeilingCell* cell = GetCell(x, y);
        return cell ? cell->m_CeilingType : 0;
    }
};

class VosStageRegion : public VosStageLayer<VosStageRegionCell> {
public:
    VosStageRegion() : VosStageLayer(kVosStageBlocks) {}
    // 1 to 31; 0 (no region) outside the grid.
    int32_t GetRegionIndex(int32_t x, int32_t y) const {
        const VosStageRegionCell* cell = GetCell(x, y);
        return cell ? cell->m_RegionIndex : 0;
    }
};
