// How the master stage's records write and read themselves: each declares one
// SyncFields function, and its Write and Read build a sync object and run it.
//   VosWriteStageRecord - Write: true when the writer reports no error
//   VosReadStageRecord  - Read: true exactly when the stream's error count is
//                         0, so after one failed value every later Read on the
//                         same stream answers false
//   VosSyncGridCount    - the "m_Count" of a grid of cells (a layer, a volume),
//                         checked before the cells are sized for it
//   VosGridCell         - a cell of such a grid, or a fallback outside it
//   VosStageCodeLabel   - the label of a code in a table of labels
//   VosStageDefaultName - a key made of a prefix and a number ("OBJ00012")
//   VosSyncPlacement    - an entity's blocks, positions, rotation and scale
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

template <typename Record>
bool VosWriteStageRecord(const Record& record, GxContentWriterBase& writer) {
    GxContentSyncWriter sync(writer);
    return Record::SyncFields(sync, record);
}

template <typename Record>
bool VosReadStageRecord(Record& record, GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    const bool ok = Record::SyncFields(sync, record);
    return ok && reader.GetErrorCount() == 0;
}

// The placement an entity's record holds, in the stage file and in the saved
// dungeon alike: its block and target block, its position and target
// position, its rotation and its scale, in that order.
template <typename Sync, typename Entity>
void VosSyncPlacement(Sync& sync, Entity& entity) {
    sync.Value("m_BlockPos", entity.m_BlockPos);
    sync.Value("m_TargetBlockPos", entity.m_TargetBlockPos);
    sync.Value("m_Pos", entity.m_Pos);
    sync.Value("m_TargetPos", entity.m_TargetPos);
    sync.Value("m_Rot", entity.m_Rot);
    sync.Value("m_Scale", entity.m_Scale);
}

// The label of a code in a table of labels; "" for a code outside it (codes
// come from files).
template <size_t N>
const char16_t* VosStageCodeLabel(const char16_t* const (&labels)[N], int32_t code) {
    return code >= 0 && static_cast<size_t>(code) < N ? labels[code] : u"";
}

// Logs a count that cannot be genuine: a negative part, or more values than
// the data left can hold (each takes at least one byte in every form).
bool VosCheckGridCount(const GxPoint2& count, int32_t valuesPerCell, size_t remaining, const char16_t* where);

// Counts damage a record found in what it read (a type code it does not know,
// a count the data cannot hold) as one read error of the stream, so the read
// of the whole record fails wherever it checks the error count. The caller
// reports the damage in its own words.
void VosCountReadDamage(GxContentReaderBase& reader);

// Checks a list's count against the data left (each element takes at least
// valuesPerElement values); refused counts are reported, counted as damage
// and answer false.
bool VosCheckListCount(GxContentReaderBase& reader, uint32_t count, int32_t valuesPerElement,
                       const char16_t* where);

// Ends a list read element by element: its end is always read, and a list
// the data ran out in is counted as damage when no read counted it already, so
// a record cut anywhere fails through the error count. True when every
// element and the end were read.
bool VosEndList(GxContentReaderBase& reader, bool complete, int32_t errorsBefore);

// Syncs a grid's "m_Count". Reading, a count is taken only when it passes
// VosCheckGridCount; then the cells are replaced by count x * count y copies
// of `blank`. False, with the grid as it was, otherwise.
template <typename Sync, typename Cell>
bool VosSyncGridCount(Sync& sync, GxPoint2& count, std::vector<Cell>& cells, int32_t valuesPerCell,
                      const char16_t* where, const Cell& blank = Cell{}) {
    GxContentReaderBase& reader = sync.GetReader();
    const int32_t errors = reader.GetErrorCount();
    GxPoint2 read = count;
    sync.Value("m_Count", read);
    if (reader.GetErrorCount() != errors) return false;
    if (!VosCheckGridCount(read, valuesPerCell, reader.GetRemainingSize(), where)) {
        sync.Note(false);
        return false;
    }
    count = read;
    cells.assign(static_cast<size_t>(read.x) * static_cast<size_t>(read.y), blank);
    return true;
}

template <typename Cell>
bool VosSyncGridCount(GxContentSyncWriter& sync, const GxPoint2& count, const std::vector<Cell>& cells,
                      int32_t /*valuesPerCell*/, const char16_t* /*where*/, const Cell& /*blank*/ = Cell{}) {
    sync.Value("m_Count", count);
    // Cells that do not fill the count would put the file out of step.
    const bool whole = count.x >= 0 && count.y >= 0 &&
                       static_cast<size_t>(count.x) * static_cast<size_t>(count.y) == cells.size();
    sync.Note(whole);
    return whole;
}

// Cell (x, y) of a grid stored in rows; the fallback outside the grid.
template <typename Cell>
Cell VosGridCell(const std::vector<Cell>& cells, const GxPoint2& count, int64_t x, int64_t y, Cell fallback) {
    if (x < 0 || y < 0 || x >= count.x || y >= count.y) return fallback;
    const size_t index = static_cast<size_t>(y * count.x + x);
    return index < cells.size() ? cells[index] : fallback;
}

// The prefix, then the number in at least five digits, zero-filled after a
// minus sign as "%05I64d" does. Every entity read makes its key, so this is
// done without the formatter.
GxWString VosStageDefaultName(const char16_t* prefix, int64_t number);
