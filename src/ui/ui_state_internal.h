// Saving and loading a widget class's own keys after those of the class it
// derives from, through its SyncFields (foundation/content_sync.h).
#pragma once

#include "foundation/content_sync.h"

template <typename Base, typename Self>
bool GxUISaveAfter(Self& self, GxContentWriterBase& writer) {
    const bool baseSaved = self.Base::SaveState(writer);
    GxContentSyncWriter sync(writer);
    return Self::SyncFields(sync, self) && baseSaved;
}

// `after` runs once the class's keys are read (image widgets forget their
// images and the hover there, so the images are looked up again).
template <typename Base, typename Self, typename After>
bool GxUILoadAfter(Self& self, GxContentReaderBase& reader, After&& after) {
    const bool baseLoaded = self.Base::LoadState(reader);
    GxContentSyncReader sync(reader);
    const bool loaded = Self::SyncFields(sync, self);
    after();
    return loaded && baseLoaded;
}

template <typename Base, typename Self>
bool GxUILoadAfter(Self& self, GxContentReaderBase& reader) {
    return GxUILoadAfter<Base>(self, reader, [] {});
}
