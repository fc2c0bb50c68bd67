/*
 * Resets one part's limit record and carries it to and from a content stream, with both directions
 * run through one template so that the written and read key order cannot drift apart.
 */
#include "model3d/pme_parts_param.h"

#include "foundation/content_sync.h"

namespace {

template <typename Sync, typename Self>
bool SyncPartsParam(Sync& sync, Self& self) {
    sync.Value("m_IKAxisActive", self.m_IKAxisActive);
    sync.Value("m_IKMinActive", self.m_IKMinActive);
    sync.Value("m_IKMaxActive", self.m_IKMaxActive);
    sync.Value("m_IKMin", self.m_IKMin);
    sync.Value("m_IKMax", self.m_IKMax);
    sync.Value("m_Flags", self.m_Flags);
    return sync.Ok();
}

}  // namespace

void GxPmePartsParam::Reset() {
    m_IKAxisActive = GxPoint3{1, 1, 1};
    m_IKMinActive = GxPoint3{};
    m_IKMaxActive = GxPoint3{};
    m_IKMin = GxVector3();
    m_IKMax = GxVector3();
    m_Flags = 0;
}

bool GxPmePartsParam::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncPartsParam(sync, *this);
}

bool GxPmePartsParam::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    // The error count is the reader's running total, so an error from before this call fails it
    // too.
    return SyncPartsParam(sync, *this) && reader.GetErrorCount() == 0;
}
