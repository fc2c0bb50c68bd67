// The element records of the game data (user_data.h):
//   GxSelectMenuItem    - one choice of the novel scene's choice menu
//   GxMessageLogElement - one backlog entry with the four voices of its line
//   GxNoticeParam       - one user notice waiting for the system overlay
// Each saves and loads its members, in order, through one sync function
// (user_data_records.cpp).
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

class GxContentReaderBase;
class GxContentWriterBase;

class GxSelectMenuItem {
public:
    GxWString m_Text;   // the button text
    GxWString m_Label;  // the script label to go to
    GxWString m_Help;
    GxWString m_IconName;
    bool m_Enable = true;
    bool m_Visible = true;
    bool m_BeforeSelected = false;  // the choice was taken before
    bool m_UseGosub = false;        // the label is called rather than jumped to

    // Four empty strings, enabled and visible, neither taken nor called.
    void Reset() { *this = GxSelectMenuItem(); }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);

    bool operator==(const GxSelectMenuItem&) const = default;
};

class GxMessageLogElement {
public:
    static constexpr int32_t kVoiceCount = 4;

    GxWString m_Name;
    GxWString m_Message;
    bool m_IgnoreKinsoku = false;
    bool m_DisenableAutoNewline = false;
    bool m_ShowNameByText = false;
    // The line's voices, one per voice track, so the backlog can replay them.
    GxWString m_VoiceFileName[kVoiceCount];
    int32_t m_VoiceCharID[kVoiceCount] = {};

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);

    bool operator==(const GxMessageLogElement&) const = default;
};

class GxNoticeParam {
public:
    GxWString m_Text;
    GxWString m_IconName;  // an icon of the shared icon pool; empty: none
    int32_t m_IconAlign = 1;
    int32_t m_ShowTime = 1500;  // ms
    int32_t m_UISoundID = -1;   // system sound index; -1 none
    int32_t m_NoticeID = 0;
    uint32_t m_TextColor = 0xFFFFFFFF;  // ARGB

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);

    bool operator==(const GxNoticeParam&) const = default;
};
