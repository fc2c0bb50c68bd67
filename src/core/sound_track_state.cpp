/*
 * Saves and loads a sound track record through one shared field list, so the writing and reading
 * sides cannot drift apart in keys or order.
 */
#include "core/sound_track_state.h"

#include "foundation/content_sync.h"

void GxSoundTrackState::Clear() {
    *this = GxSoundTrackState{};
}

// Self is const when called from Save and mutable from Load, which lets one body serve both.
template <typename Sync, typename Self>
bool GxSoundTrackState::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_FileName", self.m_FileName);
    sync.Value("m_Loop", self.m_Loop);
    sync.Value("m_StartSeekPosTime", self.m_StartSeekPosTime);
    sync.Value("m_LoopPosTime", self.m_LoopPosTime);
    sync.Value("m_FadeInTime", self.m_FadeInTime);
    sync.Value("m_CharID", self.m_CharID);
    return sync.Ok();
}

bool GxSoundTrackState::Save(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxSoundTrackState::Load(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}
