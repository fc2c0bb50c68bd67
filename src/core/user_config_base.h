// What the core itself keeps of the player's data. The save-data library
// (the system scenes' layer, above the core) derives the real records from
// these, adds the rest of their members and stores them:
//   GxUserConfigBase     - the user settings the core reads ("userconf.dat"):
//                          display, shader and sound-engine choices, the save
//                          page, the key bindings and the system-voice switches
//   GxUserDataBase       - the game data of the save slots, with the
//                          script's waits (GxUserDataHolds)
//   GxUserDataPermanBase - the data kept across games ("permanent.dat")
#pragma once

#include <cstdint>

#include "core/key_bindings.h"
#include "core/module_core.h"
#include "platform/sys/wide_string.h"

class GxContentReaderBase;
class GxContentWriterBase;

class GxUserConfigBase : public GxCoreRemainder {
public:
    static constexpr int32_t kVoiceSwitchCount = 32;

    // The settings the core reads, with their defaults.
    int32_t m_GameDataPage = 0;      // page of the save and load lists shown last
    int32_t m_ScreenMode = 0;        // 0 window, 1 full screen
    int32_t m_WindowModeSize = 100;  // window size in percent; 0 means 100
    int32_t m_ScreenFix = 1;         // full screen keeps the 1280x720 picture and letterboxes it
    int32_t m_ScreenFilter = 0;      // smooths the letterboxed picture (bicubic)
    bool m_WaitVSYNC = true;
    bool m_UseCompiledShader = true;
    int32_t m_SoundEngineMode = 0;  // 0 automatic, 1 DirectSound, 2 XAudio2
    // Not stored with the settings: filled from the key-map table at each start.
    GxKeyBindings m_KeyBindings;
    uint8_t m_SystemVoice_Activated[kVoiceSwitchCount] = {};

    // Back to the default settings (the derived records reset their own
    // members too). The key bindings are not settings of the file: they stay.
    virtual void SetDefaults();
    // The volume movies play at, as the movie channels take it, from the
    // player's movie and master volumes; the save-data record computes it
    // (here: 0, no attenuation).
    virtual int32_t GetMovieAttenuation() const { return 0; }
    // The per-character system-voice switches from the voice-volume table.
    void InitVoiceFlags();

    // The members above as the settings file stores them (the key bindings
    // are not stored): the core's own file until the save-data library's
    // record takes over. A failed read leaves the member as it was.
    bool SaveSettings(GxContentWriterBase& writer) const;
    bool LoadSettings(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};

// What the running script waits for, as the game data keeps it.
struct GxUserDataHolds {
    int32_t m_Hold_WaitClick = 0;
    int32_t m_Hold_WaitTime = 0;
    int32_t m_Hold_EndOfMovie = 0;
    int32_t m_Hold_EndOfLayerActionAll = 0;
    int32_t m_Hold_EndOfLayerActionSeparate = 0;
    GxWString m_Hold_EndOfLayerActionSeparate_LayerName;
    int32_t m_Hold_EndOfBGM = 0;
    int32_t m_Hold_EndOfBGV = 0;
    int32_t m_Hold_EndOfSE = 0;
    int32_t m_Hold_EndOfVoice = 0;
};

class GxUserDataBase : public GxCoreRemainder {
public:
    // The scene to restart in after a load; empty when none was saved.
    virtual GxWString GetRestoreSequence() const = 0;
    // The debug overlay's status line reads them; none by default.
    virtual GxUserDataHolds GetHolds() const { return {}; }
};

class GxUserDataPermanBase : public GxCoreRemainder {};
