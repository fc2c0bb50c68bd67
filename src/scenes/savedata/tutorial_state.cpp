/*
 * Saves, loads and resets the tutorial records, with one SyncFields template per class for both
 * directions. Save hands it a writing sync and a const object, Load a reading sync and an object
 * to fill, so the order of the calls inside is the stored order. A state holds its pages and a
 * page its elements as nested records. Moving, adding or dropping a call therefore changes the
 * form of the saved data.
 */
#include "scenes/savedata/tutorial_state.h"

#include "foundation/content_sync.h"

namespace {

// x, y and z under the key; w keeps its value on the way in.
template <typename Sync, typename Vector>
void SyncPosition(Sync& sync, const char* key, Vector& pos) {
    // The copy starts from the present values and has its own w, so copying only x, y and z back
    // leaves the w of `pos` alone.
    GxVector3 stored(pos.x, pos.y, pos.z);
    sync.Value(key, stored);
    // On the way out `pos` is const and these assignments would not compile; "if constexpr" drops
    // them there.
    if constexpr (!Sync::kWriting) {
        pos.x = stored.x;
        pos.y = stored.y;
        pos.z = stored.z;
    }
}

}  // namespace

void GxTutorialContentElement::Reset() {
    m_MultiContentFileName.clear();
    m_Pos.x = m_Pos.y = m_Pos.z = 0.0f;
    m_Alpha = 255;
    m_OrderZ = kDefaultOrderZ;
    m_BlinkMode = 0;
}

template <typename Sync, typename Self>
bool GxTutorialContentElement::SyncFields(Sync& sync, Self& self) {
    sync.List("m_MultiContentFileName", "", self.m_MultiContentFileName,
              [&](auto& name) { sync.Value("", name); });
    SyncPosition(sync, "m_Pos", self.m_Pos);
    sync.Value("m_Alpha", self.m_Alpha);
    sync.Value("m_OrderZ", self.m_OrderZ);
    sync.Value("m_BlinkMode", self.m_BlinkMode);
    return sync.Ok();
}

bool GxTutorialContentElement::Save(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxTutorialContentElement::Load(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}

void GxTutorialMacroElement::Reset() {
    m_Text.clear();
    m_VoiceFileName.clear();
    m_VoiceCharID = 0;
    for (GxTutorialContentElement& element : m_ContentElements) element.Reset();
    m_PhaseState = 0;
}

// No count is stored for the two elements, so another kContentCount would make the reader take the
// fields after them from the wrong place.
template <typename Sync, typename Self>
bool GxTutorialMacroElement::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Text", self.m_Text);
    sync.Value("m_VoiceFileName", self.m_VoiceFileName);
    sync.Value("m_VoiceCharID", self.m_VoiceCharID);
    // Exactly two, one after the other, without a list around them.
    for (auto& element : self.m_ContentElements) sync.Record(element);
    sync.Value("m_PhaseState", self.m_PhaseState);
    return sync.Ok();
}

bool GxTutorialMacroElement::Save(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxTutorialMacroElement::Load(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}

GxTutorialState::GxTutorialState() {
    // Until 128 pages are held, appending one does not move those already there.
    m_MacroElements.reserve(kReservedPages);
}

bool GxTutorialState::IsLastPage() const {
    // The index is widened before one is added, so 0x7FFFFFFF does not overflow. With three pages,
    // index 2 gives 3 >= 3, the last page; index -1 gives 0 >= 3, not the last.
    return m_MacroElements.empty() || static_cast<int64_t>(m_PageIndex) + 1 >= std::ssize(m_MacroElements);
}

void GxTutorialState::Clear() {
    m_MacroElements.clear();
    m_PageIndex = 0;
    m_State = 0;
    m_Pos.x = m_Pos.y = m_Pos.z = 0.0f;
    m_OrderZ = kDefaultOrderZ;
}

template <typename Sync, typename Self>
bool GxTutorialState::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_TutorialName", self.m_TutorialName);
    sync.List("m_MacroElements", "", self.m_MacroElements, [&](auto& page) { sync.Record(page); });
    sync.Value("m_PageIndex", self.m_PageIndex);
    sync.Value("m_State", self.m_State);
    SyncPosition(sync, "m_Pos", self.m_Pos);
    sync.Value("m_OrderZ", self.m_OrderZ);
    return sync.Ok();
}

bool GxTutorialState::Save(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxTutorialState::Load(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}
