// What the novel module asks of the libraries above it. The module sits below
// the sound front and the save data, so it declares here the little its scenes
// need of them; the program implements these and installs them at set-up
// (VynSetServices). A service left null is one the program runs without: no
// sound plays, and the story state holds no waits, no open menu and no replay.
//   VynGameDataBase - the story state that the game data keeps for the main scene
//   VynLogEntry     - one backlog entry with the voices of its line
//   VynSoundBase    - music, background voice, effects and voices of the sound front
//   VynServices     - the set the module holds
#pragma once

#include <cstdint>

#include "core/user_config_base.h"
#include "platform/sys/wide_string.h"

struct VynLogEntry {
    static constexpr int32_t kVoiceCount = 4;

    GxWString m_Name;  // empty for a line without a speaker
    GxWString m_Message;
    bool m_IgnoreKinsoku = false;
    bool m_DisenableAutoNewline = false;
    // One voice per voice track; an empty name: that track had none.
    GxWString m_VoiceFileName[kVoiceCount];
    int32_t m_VoiceCharID[kVoiceCount] = {};
};

class VynRecordsBase;

class VynGameDataBase {
public:
    virtual ~VynGameDataBase() = default;

    // The wait holds: release masks, 0 for none.
    virtual GxUserDataHolds GetHolds() const = 0;
    virtual void SetHolds(const GxUserDataHolds& holds) = 0;
    // A choice menu is open.
    virtual bool IsSelecting() const = 0;
    // The script hid the message window and the name plate.
    virtual bool IsWindowHiddenByCommand() const = 0;
    virtual void SetWindowHiddenByCommand(bool hidden) = 0;
    // The scene plays a replay of the extras (not saved).
    virtual bool IsReplayMode() const = 0;
    // The scene a load restarts in.
    virtual void SetRestoreSequence(const GxWString& name) = 0;
    // The name plate's position with the face window shown or without it.
    virtual void GetNameWindowPos(bool withFace, int32_t* x, int32_t* y) const = 0;
    // The speaker of the line and the standing picture the face follows, emptied.
    virtual void ClearSpeaker() = 0;
    // Writes the running game to the file at the path; the writer's result.
    virtual bool WriteGameData(bool binary, const GxWString& path) = 0;

    // ---- The backlog, oldest entry first
    virtual int32_t GetMessageLogCount() const = 0;
    // False, leaving the entry as it was, for an index outside the log.
    virtual bool GetMessageLog(int32_t index, VynLogEntry* entry) const = 0;
};

class VynSoundBase {
public:
    virtual ~VynSoundBase() = default;

    virtual bool IsBGMPlaying() = 0;
    virtual bool IsBGVPlaying() = 0;
    virtual bool IsSEPlaying() = 0;
    virtual bool IsVoicePlaying() = 0;
    virtual void StopBGM(int32_t fadeMilliseconds) = 0;
    virtual void StopBGV(int32_t fadeMilliseconds) = 0;
    virtual void StopAllSETracks() = 0;
    virtual void StopAllVoiceTracks() = 0;
    virtual void FadeOutVoiceTracks(int32_t fadeMilliseconds) = 0;
    // Plays the voice recorded for the track (0-3) again.
    virtual bool ReplayVoiceTrack(int32_t track) = 0;
    // Every movie player stops.
    virtual void StopAllMovies() = 0;
    // Plays on the voice channel of the track (0-3) with the character's
    // voice volume, without recording it for the track.
    virtual void PlayVoiceTrackUnrecorded(int32_t track, int32_t charID, const GxWString& path) = 0;
};

struct VynServices {
    VynGameDataBase* m_GameData = nullptr;
    VynSoundBase* m_Sound = nullptr;
    VynRecordsBase* m_Records = nullptr;  // vyn_records.h
};

// The installed services (none until set); returns the ones it replaces.
VynServices VynSetServices(const VynServices& services);
const VynServices& VynGetServices();
