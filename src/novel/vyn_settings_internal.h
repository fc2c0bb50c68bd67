// The player's reading settings as the novel scene reads them, at each use.
#pragma once

#include <cstdint>

struct VynReadingSettings {
    int32_t m_TextWindowOpacity = 255;  // message window and name plate, 0-255
    bool m_ShowFaceWindow = true;
    bool m_AllowSkipUnreadText = false;
    int32_t m_AutoWaitTime = 3000;  // ms
    bool m_WaitVoiceEndOnAutoMode = true;
    bool m_VoiceStopTiming = false;  // a click leaves the voice playing
};

// The current user settings of the core.
VynReadingSettings VynReadSettings();
