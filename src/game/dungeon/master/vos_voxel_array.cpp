/*
 * Loads, saves and queries a flat grid of one byte per cell. SyncFields sets the order of the
 * stored values, while Write and Read hand the object to the shared stage-record helpers. LoadFile
 * finds the form from the first byte, checks the header and then calls Read; WriteFile puts the
 * header down and calls Write. Lookups turn the asked cell back into a stored cell and leave the
 * bounds check to VosGridCell, and the footprint functions add the case of a null volume.
 */
#include "game/dungeon/master/vos_voxel_array.h"

#include "foundation/bin_buffer.h"
#include "foundation/file_load.h"
#include "game/dungeon/master/vos_stage_record.h"

namespace {

constexpr uint32_t kVoxelFileVersion = 100;
constexpr int32_t kResetSize = 40;

// LoadFile and WriteFile both take the magic from here, so a written header is the one expected on
// reading. Its first letter is also the byte from which LoadFile picks the form.
const char* VoxelMagic(GxContentForm form) {
    switch (form) {
        case GxContentForm::Binary:
            return "BVX2";
        case GxContentForm::Compressed:
            return "ZVX2";
        default:
            return "TVX2";
    }
}

}  // namespace

// The order of these calls is the order in the file: the maximum corner comes before the minimum,
// unlike in the class. Self is a template parameter so that one list can serve a const volume and
// one being filled.
template <typename Sync, typename Self>
bool VosVoxelArray2::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_ModelAABB_Max", self.m_ModelAABB_Max);
    sync.Value("m_ModelAABB_Min", self.m_ModelAABB_Min);
    sync.Value("m_VoxelSize", self.m_VoxelSize);
    sync.Value("m_ModelCenter", self.m_ModelCenter);
    sync.Value("m_VoxelCenter", self.m_VoxelCenter);
    // The count has to come before the cells, because the loop below visits as many bytes as
    // m_pVoxels holds by then. A negative count, or one larger than the data left, stops here.
    if (!VosSyncGridCount(sync, self.m_Count, self.m_pVoxels, 1, u"VosVoxelArray2::Read")) return false;
    for (auto& voxel : self.m_pVoxels) {
        sync.Value("m_pVoxels", voxel);
        if (!sync.Ok()) return false;
    }
    return sync.Ok();
}

bool VosVoxelArray2::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}

bool VosVoxelArray2::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}

bool VosVoxelArray2::LoadFile(const GxWString& path) {
    GxBinBuffer buffer;
    // An empty file is turned away before its first byte is asked for.
    if (!GxLoadFile(buffer, path, false, false) || buffer.GetSize() == 0) return false;
    GxContentForm form{};
    if (!GxContentFormOfFirstByte(buffer.GetFirstByte(), form)) return false;
    std::unique_ptr<GxContentReaderBase> reader = GxContentMakeReader(buffer, form, true);
    uint32_t version = 0;
    // The first byte only chose the reader; the whole magic is compared here, so a file starting
    // "BQX2" gets this far and fails.
    if (!reader->ReadHeader(VoxelMagic(form), &version)) return false;
    // Read into a fresh volume, taken over only whole.
    VosVoxelArray2 fresh;
    if (!fresh.Read(*reader)) return false;
    *this = std::move(fresh);
    return true;
}

bool VosVoxelArray2::WriteFile(const GxWString& path, GxContentForm form) const {
    GxContentFileWriter file;
    if (!file.Open(path, form, VoxelMagic(form), kVoxelFileVersion)) return false;
    // Commit is reached only when the values and the file writer both report success; otherwise
    // the output is discarded.
    if (!Write(file.Writer()) || !file.IsIntact()) {
        file.Discard();
        return false;
    }
    return file.Commit();
}

uint8_t VosVoxelArray2::GetVoxel(const GxPoint2& cell, uint8_t fallback) const {
    return VosGridCell(m_pVoxels, m_Count, cell.x, cell.y, fallback);
}

// Maps a cell of the turned frame back to the stored grid. With counts (3, 2) holding 1 2 3 / 4 5
// 6, angle 90 and cell (1, 2) give x = 3 - 1 - 2 = 0 and y = 1, which is byte 3, value 4. Angles
// are not normalised: 450 or -90 reads the grid unturned.
uint8_t VosVoxelArray2::GetRotatedVoxel(int32_t angle, const GxPoint2& cell, uint8_t fallback) const {
    // 64-bit values keep the subtractions below from overflowing for cells near the 32-bit limits,
    // so a far cell cannot wrap back into the grid.
    const int64_t cx = m_Count.x;
    const int64_t cy = m_Count.y;
    const int64_t x = cell.x;
    const int64_t y = cell.y;
    switch (angle) {
        case 90:
            return VosGridCell(m_pVoxels, m_Count, cx - 1 - y, x, fallback);
        case 180:
            return VosGridCell(m_pVoxels, m_Count, cx - 1 - x, cy - 1 - y, fallback);
        case 270:
            return VosGridCell(m_pVoxels, m_Count, y, cy - 1 - x, fallback);
        default:
            return VosGridCell(m_pVoxels, m_Count, x, y, fallback);
    }
}

void VosVoxelArray2::ResetTo40x40() {
    std::vector<uint8_t> cells(static_cast<size_t>(kResetSize * kResetSize), 0);
    for (int32_t y = 0; y < kResetSize && y < m_Count.y; ++y) {
        for (int32_t x = 0; x < kResetSize && x < m_Count.x; ++x) {
            // GetVoxel still goes by the old m_Count, so both members are replaced only after the
            // loop. The row stride changes: in a grid 3 wide, cell (0, 1) moves from byte 3 to
            // byte 40.
            cells[static_cast<size_t>(y * kResetSize + x)] = GetVoxel(GxPoint2(x, y), 0);
        }
    }
    m_pVoxels = std::move(cells);
    m_Count = GxPoint2(kResetSize, kResetSize);
}

GxPoint2 VosFootprintSize(const VosVoxelArray2* footprint, int32_t angle) {
    if (footprint == nullptr) return GxPoint2(0, 0);
    const GxPoint2 count = footprint->m_Count;
    return angle == 90 || angle == 270 ? GxPoint2(count.y, count.x) : count;
}

GxRect VosFootprintRect(const VosVoxelArray2* footprint, int32_t angle, const GxPoint2& block) {
    GxPoint2 corner;
    // A 3 x 2 footprint at angle 90 on block (5, 7) is 2 x 3, giving (5, 7, 7, 10). Without a
    // footprint the corner equals the block and the rectangle is empty.
    block.Add(corner, VosFootprintSize(footprint, angle));
    return GxRect{block.x, block.y, corner.x, corner.y};
}

uint8_t VosFootprintCell(const VosVoxelArray2* footprint, int32_t angle, const GxPoint2& cell,
                         uint8_t fallback) {
    return footprint == nullptr ? fallback : footprint->GetRotatedVoxel(angle, cell, fallback);
}
