/*
 * Moves one walk step to or from a content stream through a single field list, whose order is the
 * order in the stream.
 */
#include "game/dungeon/runtime/vos_walk_path.h"

#include "foundation/content_sync.h"
#include "game/dungeon/master/vos_stage_record.h"

template <typename Sync, typename Self>
bool VosWalkPath::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_BlockPos", self.m_BlockPos);
    sync.Value("m_Pos", self.m_Pos);
    sync.Value("m_IsIgnoreObstacle", self.m_IsIgnoreObstacle);
    sync.Value("m_IsShowArrow", self.m_IsShowArrow);
    if constexpr (Sync::kWriting) {
        sync.Value("m_Dir", self.m_Dir);
    } else {
        // Assigned without a check, so a failed read replaces the default -1 with 0.
        self.m_Dir = sync.GetReader().GetS32("m_Dir");
    }
    sync.Value("m_WaitTime", self.m_WaitTime);
    if constexpr (Sync::kWriting) {
        sync.Value("m_Command", self.m_Command);
    } else {
        self.m_Command = sync.GetReader().GetS32("m_Command");
        // Runs even after failed values, so w is 0 after any read.
        self.m_Pos.w = 0.0f;
    }
    return sync.Ok();
}

bool VosWalkPath::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}

bool VosWalkPath::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}
