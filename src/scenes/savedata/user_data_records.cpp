/*
 * Writes and reads the three record types through one field list per type, so the saved order and
 * the loaded order cannot drift apart. Save and Load go through SaveRecord or LoadRecord, which
 * wrap the stream in a writing or reading sync object and hand it to the type's static SyncFields.
 * The names and order of the Value calls therefore make up the stored layout: reordering, renaming
 * or dropping one changes what is written and what is expected of saves already on disk.
 */
#include "scenes/savedata/user_data_records.h"

#include "foundation/content_sync.h"

namespace {

// The record is const here, so Self in SyncFields deduces to a const type; LoadRecord passes a
// mutable one and the same body fills it.
template <typename Record>
bool SaveRecord(const Record& record, GxContentWriterBase& writer) {
    GxContentSyncWriter sync(writer);
    return Record::SyncFields(sync, record);
}

template <typename Record>
bool LoadRecord(Record& record, GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return Record::SyncFields(sync, record);
}

}  // namespace

template <typename Sync, typename Self>
bool GxSelectMenuItem::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Text", self.m_Text);
    sync.Value("m_Label", self.m_Label);
    sync.Value("m_Help", self.m_Help);
    sync.Value("m_IconName", self.m_IconName);
    sync.Value("m_Enable", self.m_Enable);
    sync.Value("m_Visible", self.m_Visible);
    sync.Value("m_BeforeSelected", self.m_BeforeSelected);
    sync.Value("m_UseGosub", self.m_UseGosub);
    return sync.Ok();
}

bool GxSelectMenuItem::Save(GxContentWriterBase& writer) const {
    return SaveRecord(*this, writer);
}

bool GxSelectMenuItem::Load(GxContentReaderBase& reader) {
    return LoadRecord(*this, reader);
}

template <typename Sync, typename Self>
bool GxMessageLogElement::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Name", self.m_Name);
    sync.Value("m_Message", self.m_Message);
    sync.Value("m_IgnoreKinsoku", self.m_IgnoreKinsoku);
    sync.Value("m_DisenableAutoNewline", self.m_DisenableAutoNewline);
    sync.Value("m_ShowNameByText", self.m_ShowNameByText);
    // File name and character ID alternate, four pairs under the same two keys, so position is
    // what tells the tracks apart. Changing kVoiceCount changes the length of the stored record.
    for (int32_t i = 0; i < kVoiceCount; ++i) {
        sync.Value("m_VoiceFileName", self.m_VoiceFileName[i]);
        sync.Value("m_VoiceCharID", self.m_VoiceCharID[i]);
    }
    return sync.Ok();
}

bool GxMessageLogElement::Save(GxContentWriterBase& writer) const {
    return SaveRecord(*this, writer);
}

bool GxMessageLogElement::Load(GxContentReaderBase& reader) {
    return LoadRecord(*this, reader);
}

template <typename Sync, typename Self>
bool GxNoticeParam::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Text", self.m_Text);
    sync.Value("m_IconName", self.m_IconName);
    sync.Value("m_IconAlign", self.m_IconAlign);
    sync.Value("m_ShowTime", self.m_ShowTime);
    sync.Value("m_UISoundID", self.m_UISoundID);
    sync.Value("m_NoticeID", self.m_NoticeID);
    sync.Value("m_TextColor", self.m_TextColor);
    return sync.Ok();
}

bool GxNoticeParam::Save(GxContentWriterBase& writer) const {
    return SaveRecord(*this, writer);
}

bool GxNoticeParam::Load(GxContentReaderBase& reader) {
    return LoadRecord(*this, reader);
}
