// VosVoxelArray2: a flat grid of one byte per cell telling how much of the
// ground a map model occupies (its footprint), read from the model's ".vx2"
// file, and the lookups that turn it by an object's angle.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/content_file.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class VosVoxelArray2 {
public:
    VosVoxelArray2() = default;
    virtual ~VosVoxelArray2() = default;
    VosVoxelArray2(const VosVoxelArray2&) = default;
    VosVoxelArray2& operator=(const VosVoxelArray2&) = default;
    VosVoxelArray2(VosVoxelArray2&&) = default;
    VosVoxelArray2& operator=(VosVoxelArray2&&) = default;

    // Reads a ".vx2" file in any of the three forms, chosen by its first byte
    // ("TVX2", "BVX2", "ZVX2"; the version is not checked). A missing file, an
    // unknown first byte, a wrong magic or any value that does not read answer
    // false and leave the volume as it was.
    bool LoadFile(const GxWString& path);
    // Writes the volume as a ".vx2" file of `form`, through a temporary file
    // put in place only when every value was written.
    bool WriteFile(const GxWString& path, GxContentForm form) const;
    // The values after the header.
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // The byte of cell (x, y); the fallback outside the cells.
    uint8_t GetVoxel(const GxPoint2& cell, uint8_t fallback) const;
    // The byte under `cell` of the volume turned by 90, 180 or 270 degrees (any
    // other angle: unturned); the cell is in the turned frame, which for 90
    // and 270 is count y wide and count x high. The fallback outside.
    uint8_t GetRotatedVoxel(int32_t angle, const GxPoint2& cell, uint8_t fallback) const;
    // 40 x 40 cells, zero-filled, keeping the bytes of the cells the old and
    // the new size share.
    void ResetTo40x40();
    bool HasCells() const { return !m_pVoxels.empty(); }

    GxVector3 m_ModelAABB_Min;
    GxVector3 m_ModelAABB_Max;
    GxVector3 m_VoxelSize{10.0f, 10.0f, 40.0f};
    GxVector3 m_ModelCenter;
    GxVector3 m_VoxelCenter;
    GxPoint2 m_Count;
    // Cell (x, y) is byte y * count x + x.
    std::vector<uint8_t> m_pVoxels;
};

// An object's footprint turned by its angle (null: no footprint):
//   VosFootprintSize - the cell counts, exchanged at 90 and 270; (0, 0) without one
//   VosFootprintRect - (x, z, x + w, z + h) at the block with that size; the
//                      edges wrap rather than overflow (positions come from files)
//   VosFootprintCell - the turned cell; the fallback without one
GxPoint2 VosFootprintSize(const VosVoxelArray2* footprint, int32_t angle);
GxRect VosFootprintRect(const VosVoxelArray2* footprint, int32_t angle, const GxPoint2& block);
uint8_t VosFootprintCell(const VosVoxelArray2* footprint, int32_t angle, const GxPoint2& cell,
                         uint8_t fallback);
