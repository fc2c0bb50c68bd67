// What the novel module asks of the libraries above it. The module sits below
// the sound front and the save data, so it declares here the little its scenes
// need of them; the program implements these and installs them at set-up
// (VynSetServices). A service left null is one the program runs without: no
// sound plays, and the story state holds no waits, no open menu and no replay.
//   VynGameDataBase - the story state that the game data keeps for the main scene
//   VynSelectItem   - one item of the choice menu, as the game data keeps it
//   VynLogEntry     - one backlog entry with the voices of its line
//   VynPermanentDataBase - the data kept across games: read lines, choices taken
//   VynSoundBase    - music, background voice, effects and voices of the sound front
//   VynServices     - the set the module holds
#pragma once

#include <cstdint>
#include <vector>

#include "core/user_config_base.h"
#include "platform/sys/wide_string.h"

struct VynSelectItem {
    GxWString m_Text;
    GxWString m_Label;  // the script label the choice leads to; empty: the script goes on
    GxWString m_Help;
    GxWString m_IconName;
    bool m_Enable = true;
    bool m_Visible = true;
    bool m_BeforeSelected = false;
    bool m_UseGosub = false;  // the label is called, not jumped to
};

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

    // ---- The line on screen: its speaker, how lines are shown, the backlog
    // The speaker and the character whose standing picture the face follows.
    virtual void SetSpeaker(const GxWString& name, const GxWString& syncName) = 0;
    virtual GxWString GetSpeakerName() const = 0;
    virtual GxWString GetSpeakerSyncName() const = 0;
    // The name mode of the script's text lines (0-3 mean something).
    virtual int32_t GetNameIdentifyMode() const = 0;
    virtual void SetNameIdentifyMode(int32_t mode) = 0;
    // Lines are shown without kinsoku processing.
    virtual bool IsIgnoreKinsoku() const = 0;
    // How the face window follows the speaker (0 not at all).
    virtual int32_t GetFaceSyncMode() const = 0;
    virtual void SetFaceSyncMode(int32_t mode) = 0;
    virtual void SetWindowHiddenByCommand(bool hidden) = 0;
    // The name plate's position with the face window shown or without it; a
    // null coordinate stays as it is.
    virtual void SetNameWindowPos(bool withFace, const int32_t* x, const int32_t* y) = 0;
    // A backlog entry with the voices the four voice tracks hold now.
    virtual void AddMessageLog(const GxWString& name, const GxWString& message, bool ignoreKinsoku,
                               bool disableAutoNewline) = 0;
    // A notice kept with the running game, shown by the system overlay.
    virtual void AddUserNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign,
                               uint32_t argb) = 0;

    // ---- The choice menu
    // Every item; item 0 is never a button.
    virtual std::vector<VynSelectItem> GetSelectMenuItems() const = 0;
    // The key of the menu's taken-choice flags in the permanent data.
    virtual GxWString GetSelectHash() const = 0;
    virtual void SetSelectState(bool selecting, int32_t lastSelectNum) = 0;
    // Every item back to empty and the menu closed.
    virtual void ResetSelectMenu() = 0;
    // The items as the script's choice built-ins fill them in.
    virtual void SetSelectMenuItems(const std::vector<VynSelectItem>& items) = 0;
    virtual void SetSelectHash(const GxWString& hash) = 0;
    // The item "SEL.CANCEL" names: kept and saved with the menu only.
    virtual void SetCancelSelectNum(int32_t item) = 0;
    // The chosen item, 1-based; 0 while choosing or when no menu opened.
    virtual int32_t GetLastSelectNum() const = 0;

    // ---- The backlog, oldest entry first
    virtual int32_t GetMessageLogCount() const = 0;
    // False, leaving the entry as it was, for an index outside the log.
    virtual bool GetMessageLog(int32_t index, VynLogEntry* entry) const = 0;
};

class VynPermanentDataBase {
public:
    virtual ~VynPermanentDataBase() = default;

    // The read-line flags: bit n of the script (a line index + 1).
    virtual bool IsReadMessageFlag(const GxWString& script, int32_t bit) const = 0;
    virtual void SetReadMessageFlag(const GxWString& script, int32_t bit) = 0;
    // The choices taken: item n of the menu of that key.
    virtual bool IsSelectedMenuFlag(const GxWString& key, int32_t item) const = 0;
    virtual void SetSelectedMenuFlag(const GxWString& key, int32_t item) = 0;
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

    // ---- The recorded tracks: each play is kept in the game data so that a
    // load restores it. Loop counts plays, 0 endless; times in ms.
    // With skipIfSame and the same music recorded nothing changes.
    virtual bool PlayBGM(const GxWString& path, int32_t loop, uint32_t start, int32_t fadeIn,
                         uint32_t loopPos, bool skipIfSame) = 0;
    virtual bool PlayBGV(const GxWString& path, int32_t loop, uint32_t start, int32_t fadeIn,
                         uint32_t loopPos) = 0;
    // Track 0-3; a busy track is stopped first.
    virtual bool PlaySETrack(int32_t track, const GxWString& path, int32_t loop, uint32_t start,
                             int32_t fadeIn, uint32_t loopPos) = 0;
    virtual void StopSETrack(int32_t track, int32_t fadeOut) = 0;
    // Records the voice of the character on the track (0-3) and, unless
    // recordOnly, plays it with the character's voice volume.
    virtual bool PlayVoiceTrack(int32_t track, int32_t charID, const GxWString& path, bool recordOnly) = 0;
    // The record cleared and the voice stopped at once.
    virtual void StopVoiceTrack(int32_t track) = 0;
    // Plays on the voice channel of the track (0-3) with the character's
    // voice volume, without recording it for the track.
    virtual void PlayVoiceTrackUnrecorded(int32_t track, int32_t charID, const GxWString& path) = 0;
};

struct VynServices {
    VynGameDataBase* m_GameData = nullptr;
    VynSoundBase* m_Sound = nullptr;
    VynPermanentDataBase* m_Perman = nullptr;
    VynRecordsBase* m_Records = nullptr;  // vyn_records.h
};

// The installed services (none until set); returns the ones it replaces.
VynServices VynSetServices(const VynServices& services);
const VynServices& VynGetServices();
