// VosWalkPath: one step of a walk in the dungeon (the player's planned walk,
// the walk-path log, an enemy's patrol), and VosWalkPathList, a walk: a
// double-ended queue of steps whose front is the step being carried out.
#pragma once

#include <cstdint>
#include <deque>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_vector.h"

enum VosWalkCommand : int32_t {
    kVosWalkMove = 1,         // to the next block
    kVosWalkExact = 2,        // inside the current block to an exact position
    kVosWalkWait = 3,         // wait m_WaitTime updates
    kVosWalkPatrolMarkH = 4,  // patrol marks, dropped when reached
    kVosWalkPatrolMarkA = 5,
};

struct VosWalkPath {
    bool Write(GxContentWriterBase& writer) const;
    // "m_Dir" and "m_Command" read as 0 when their value fails; the others
    // stay as they were.
    bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    bool operator==(const VosWalkPath& other) const = default;

    GxPoint2 m_BlockPos;
    GxVector3 m_Pos;  // w kept 0
    bool m_IsIgnoreObstacle = false;
    bool m_IsShowArrow = false;
    int32_t m_Dir = -1;
    int32_t m_WaitTime = 0;
    int32_t m_Command = kVosWalkMove;
};

using VosWalkPathList = std::deque<VosWalkPath>;

// Every value a step takes in the stream: a count of steps is checked against
// the data left with it.
inline constexpr int32_t kVosWalkPathValues = 7;
