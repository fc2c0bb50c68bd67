// Saving and loading a layer: the actor's keys, both contents, then the
// layer's own keys; a load makes the contents' resources again.
#include "core/core.h"
#include "core/movie_channels.h"
#include "core/state_sync_internal.h"
#include "core/task_layer.h"
#include "foundation/content_sync.h"

template <typename Sync, typename Self>
bool GxTaskLayer::SyncFields(Sync& sync, Self& self) {
    GxSyncStateRecord(sync, self.m_Contents[0]);
    GxSyncStateRecord(sync, self.m_Contents[1]);
    sync.Value("m_LayerType", self.m_LayerType);
    sync.Value("m_IndexPos", self.m_IndexPos);
    if constexpr (!Sync::kWriting) {
        // Only 0 and 1 name a content.
        if (self.m_IndexPos != 0 && self.m_IndexPos != 1) {
            self.m_IndexPos = 0;
            sync.Note(false);
        }
    }
    GxSyncStateRecord(sync, self.m_Transit);
    sync.Value("m_Shake", self.m_Shake);
    sync.Value("m_ShakeAmplitude", self.m_ShakeAmplitude);
    sync.Value("m_ShakeTimeLeft", self.m_ShakeTimeLeft);
    sync.Value("m_ShakeTimeTotal", self.m_ShakeTimeTotal);
    sync.Value("m_MovieAutoDisappearTime", self.m_MovieAutoDisappearTime);
    sync.Value("m_LocalTransitMode", self.m_LocalTransitMode);
    return sync.Ok();
}

bool GxTaskLayer::SaveState(GxContentWriterBase& writer) {
    // A playing movie is saved with where it is and the loops it has left.
    for (GxLayerContent& content : m_Contents) {
        if (GxMovieChannelsBase* channels = GxLayerMovieChannels(content)) {
            content.m_MovieCurrentTime = channels->GetPosition(content.m_MyChannel);
            content.m_LoopCount = channels->GetLoopsLeft(content.m_MyChannel);
        }
    }
    const bool actorSaved = GxTaskActor::SaveState(writer);
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this) && actorSaved;
}

bool GxTaskLayer::LoadState(GxContentReaderBase& reader) {
    const bool actorLoaded = GxTaskActor::LoadState(reader);
    GxContentSyncReader sync(reader);
    const bool loaded = SyncFields(sync, *this);
    m_Placeholder = false;
    GxCore* core = GxCore::GetInstance();
    m_Contents[0].LoadContent(core);
    m_Contents[1].LoadContent(core);
    return loaded && actorLoaded;
}
