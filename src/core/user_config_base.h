// What the core keeps of the player's data. Every library from the core up
// reads the settings and the sound-track records, so they live here; the
// save-data library (the system scenes' layer, above the core) derives the
// real records from these and stores them:
//   GxUserConfigBase     - the user settings: display, text and reading,
//                          sound engine and volumes with their attenuations,
//                          per-voice volumes and system-voice switches, the
//                          worker count, the 3D options and their presets,
//                          and the key bindings (not stored); with its file
//                          "userconf.dat". Volumes and attenuations:
//                          user_config_volume.cpp; the file: user_config_file.cpp.
//   GxUserDataBase       - the game data of the save slots: the ten sound-track
//                          records the sound front keeps current, and the
//                          script's waits (GxUserDataHolds)
//   GxUserDataPermanBase - the data kept across games ("permanent.dat")
#pragma once

#include <cstdint>

#include "core/key_bindings.h"
#include "core/module_core.h"
#include "core/sound_track_state.h"
#include "platform/sys/wide_string.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxCore;

class GxUserConfigBase : public GxCoreRemainder {
public:
    static constexpr int32_t kVoiceSwitchCount = 32;
    // An attenuation in hundredths of a decibel: 0 full, this silent.
    static constexpr int32_t kSilentAttenuation = -9600;

    // Constructed with the defaults, the key bindings empty.
    GxUserConfigBase() { SetDefaults(); }

    // Members in the order "userconf.dat" stores them; the ones marked "not
    // stored" are not in the file.
    int32_t m_GameDataPage = 0;          // page of the save and load lists shown last
    int32_t m_LastGameDataFileNum = -1;  // slot saved last; -1 none
    int32_t m_ScreenMode = 0;            // 0 window, 1 full screen
    int32_t m_WindowModeSize = 100;      // window size in percent; 0 means 100
    int32_t m_ScreenFix = 1;             // full screen keeps the 1280x720 picture and letterboxes it
    int32_t m_ScreenFilter = 0;          // smooths the letterboxed picture (bicubic)
    bool m_WaitVSYNC = true;
    bool m_UseCompiledShader = true;
    bool m_UseCompiledShaderInEffect = true;  // not stored: the choice this run uses
    int32_t m_TextWaitTime = 60;              // ms per laid-out character
    int32_t m_TextLongWaitTime = 480;         // ms of a long wait in the text
    int32_t m_AutoWaitTime = 3000;            // auto mode's wait, ms
    int32_t m_TextWindowOpacity = 255;        // message and name windows, 0-255
    bool m_AllowSkipUnreadText = false;
    bool m_ShowFaceWindow = true;
    bool m_UseAutoSave = true;
    bool m_FastShowReadText = true;
    bool m_ChangeColorReadText = true;
    bool m_ChangeColorSelectedMenu = true;
    bool m_KeepAutoModeAfterSelect = false;
    bool m_KeepSkipModeAfterSelect = false;
    bool m_StopScreenSaver = true;
    bool m_VoiceStopTiming = false;
    bool m_WaitVoiceEndOnAutoMode = true;
    bool m_NoVoiceSkipMode = true;
    bool m_MuteOnInactive = true;  // fade all sound out while the window is inactive
    bool m_UseSystemVoice = true;
    int32_t m_SoundEngineMode = 0;          // 0 automatic, 1 ring-buffer back end, 2 voice back end
    int32_t m_SoundEngineModeInEffect = 0;  // not stored: the choice this run uses
    // Volumes 0-100.
    int32_t m_Volume_Master = 100;
    int32_t m_Volume_BGM = 80;
    int32_t m_Volume_BGV = 100;
    int32_t m_Volume_System = 100;
    int32_t m_Volume_Sound = 100;
    int32_t m_Volume_Movie = 100;
    int32_t m_Volume_RestrainBGM =
        100;  // music level, in percent of m_Volume_BGM, while a voice restrains it
    int32_t m_Volume_VoiceMaster = 100;
    int32_t m_Volume_SystemVoice = 100;
    // One volume and one system-voice switch per voice-volume slot (the
    // VoiceVolumeID of a DBVynChar row; the ID of a DBVoiceVolume row).
    int32_t m_Volume_Voice[kVoiceSwitchCount] = {};
    uint8_t m_SystemVoice_Activated[kVoiceSwitchCount] = {};
    int32_t m_AsyncThreadNum = 2;  // 1-6; kept only (the job workers are always two)
    int32_t m_3D_Preset = 1;       // 0, 1, 2, or -1 custom
    int32_t m_3D_TextureFilter = 1;
    int32_t m_3D_AntiAlias = 1;
    int32_t m_3D_Shadow = 1;
    int32_t m_3D_ShadowMap = 1;
    int32_t m_3D_Reflection = 1;
    int32_t m_3D_SSAO = 0;
    int32_t m_3D_SoftFog = 1;
    int32_t m_3D_SoftParticle = 1;
    int32_t m_3D_Lighting = 1;
    int32_t m_3D_PostEffect = 1;
    // Not stored: filled from the key-map table at each start, with the pad words.
    GxKeyBindings m_KeyBindings;

    // Every member from m_ScreenMode to m_3D_PostEffect back to its default,
    // both in-effect copies included, then the preset they match. The save
    // page, the last slot, the key bindings and the pad words stay.
    void SetDefaults();
    // The system-voice switches from the voice-volume table: on for a slot
    // whose row has SystemVoiceExist and SystemVoiceEnabled set.
    void InitVoiceFlags();
    // "userconf.dat" in the save folder: one binary content stream, magic
    // "BCD", version 100, the 112 stored values in member order, then each
    // module core's settings record in slot order. Read is false, with
    // nothing changed, when the file is missing, empty or of another magic; a
    // value of the wrong kind keeps its member, makes the result false and the
    // rest is still read. Write goes to a temporary file put in place at the
    // end (a failed write keeps the old file); a failing module record makes
    // the result false and stays in the file.
    static GxWString GetFilePath(const GxCore& core);
    bool Read(GxCore& core);
    bool Write(GxCore& core) const;
    // The stored values in file order; reading also sets the in-effect copies
    // and holds the worker count to 1-6.
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // The key bindings from the engine's key-map table, handed to the input
    // layer with the pad words.
    void SetDefaultKeyBindings();
    // The stored key bindings and pad words handed to the input layer.
    void ApplyKeyBindings() const;

    // The preset (0, 1, 2) the ten 3D options match; -1 for none.
    int32_t Match3DPreset() const;
    // The ten 3D options of preset 0, 1 or 2; another value changes nothing.
    // m_3D_Preset is the caller's to set.
    void Apply3DPreset(int32_t preset);

    // Attenuations in hundredths of a decibel for the ring-buffer back end and
    // movie audio, from these volumes and the core's two runtime factors.
    // Every level is held to 0-100 first (the stored values stay as they
    // are); a character or slot outside its table reports a slight error and
    // gives silence.
    int32_t GetBGMAttenuation() const;
    int32_t GetBGVAttenuation(bool silent) const;
    int32_t GetSEAttenuation() const;
    int32_t GetMovieAttenuation() const;
    int32_t GetSystemVoiceAttenuation() const;
    int32_t GetCharVoiceAttenuation(int32_t charID) const;
    int32_t GetVoiceSlotAttenuation(int32_t slot) const;

    // The same volumes as linear factors (1 full, 0 silent) for the voice back end.
    float GetBGMVolume() const;
    float GetBGVVolume(bool silent) const;
    float GetSEVolume() const;
    float GetSystemVoiceVolume() const;
    float GetVoiceSlotVolume(int32_t slot) const;

    // The voice-volume slot of a DBVynChar row; false (with a slight error
    // naming `caller`) for a row outside the table or a slot outside 0-31.
    static bool GetCharVoiceSlot(int32_t charID, int32_t* slot, GxWStringView caller);
    // False (with a slight error naming `caller`) for a slot outside 0-31.
    static bool CheckVoiceSlot(int32_t slot, GxWStringView caller);
    // A level from 0 to 100 as an attenuation: trunc(100 - 100 x (L/100)^0.2) x -96.
    static int32_t LevelToAttenuation(int32_t level);
};

// What the running script waits for, as the game data keeps it.
struct GxUserDataHolds {
    int32_t m_Hold_WaitClick = 0;
    int32_t m_Hold_WaitTime = 0;
    int32_t m_Hold_WaitTime_TimeLeft = 0;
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
    static constexpr int32_t kTrackCount = 4;

    GxUserDataBase() = default;

    // The scene to restart in after a load; empty when none was saved.
    virtual GxWString GetRestoreSequence() const = 0;
    // The debug overlay's status line reads them; none by default.
    virtual GxUserDataHolds GetHolds() const { return {}; }

    // The sound the sound front keeps current, in stored order: the music, the
    // background voice, the sound-effect tracks 0-3 and the voice tracks 0-3.
    GxSoundTrackState m_BGMTrack;
    GxSoundTrackState m_BGVTrack;
    GxSoundTrackState m_SETracks[kTrackCount];
    GxSoundTrackState m_VoiceTracks[kTrackCount];

    // All ten records cleared.
    void ClearSoundTracks();
    // The four voice records cleared; no sound is touched.
    void ClearVoiceTrackRecords();
};

class GxUserDataPermanBase : public GxCoreRemainder {};
