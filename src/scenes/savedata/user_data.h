// GxUserData: the engine's record of the game in progress, owned by the core:
// the save title and the scene to restart after a load, sixteen option
// strings, the novel scene's choice menu, the waits it holds, the message
// window's bookkeeping, the backlog, the user notices, the tutorial window's
// state and (in its base) the ten sound-track records the sound front keeps
// current. A save to a slot writes it with the script's in-game state, the
// novel scene's layers, windows and choice buttons and each module's record.
//   by file: user_data.cpp (resets, backlog), user_data_file.cpp (the game
//   data files and the auto-save)
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/user_config_base.h"
#include "platform/sys/wide_string.h"
#include "scenes/savedata/game_data_file.h"
#include "scenes/savedata/tutorial_state.h"
#include "scenes/savedata/user_data_records.h"

class GxCore;
class GxTaskBase;

class GxUserData : public GxUserDataBase {
public:
    // Empty texts, option flags 0, then ResetGameState.
    explicit GxUserData(GxCore& core);

    // The new-game state: as many choice items as the configuration allows
    // choices plus one, every member back to its start, the name-window
    // positions from the configuration, backlog, notices and tutorial pages
    // empty, the sound records cleared. The option flags and strings stay.
    void ResetGameState();
    // The choice menu closed and every item reset; the last choice taken
    // stays. Returns the item count.
    int32_t ResetSelectMenu();
    // Appends a backlog entry carrying the voices of the four voice records,
    // then drops the oldest entries beyond the configuration's backlog limit.
    void AddMessageLog(const GxWString& name, const GxWString& message, bool ignoreKinsoku,
                       bool disableAutoNewline);
    // Empty for an index outside 0-15.
    GxWString GetOptionString(int32_t index) const;
    GxWString GetRestoreSequence() const override { return m_RestoreSequence; }
    GxUserDataHolds GetHolds() const override { return m_Holds; }
    GxCore& GetCore() const { return m_Core; }

    // Before a new game or a load: the sound stopped (the music only when
    // asked), every movie stopped, the record reset, the novel scene's
    // windows and layers reset, the script's run state and in-game and
    // no-save variables dropped, the window marked hidden by command and the
    // global fade made opaque at once.
    void ResetPlayState(bool stopBGM);
    // Before a game scene hands over to the novel scene: the background
    // voice (and the effect tracks when asked) stopped, the waits and voice
    // records cleared, the novel scene's layers and windows reset. The music,
    // backlog, choice state and title stay.
    void ResetForScene(bool stopSETracks);

    // A game data file, in the binary ("BGD") or text ("TGD") form, written to
    // a temporary file and put in place only when whole: a failed write keeps
    // the file that was there. True when the stream is whole and every module
    // wrote its record. The music, background voice and finite sound-effect
    // records are cleared first unless they still play.
    bool Write(bool binary, const GxWString& path);
    // Reads a file of either form straight into the record and, when full,
    // into the script, the sound, the novel scene's layers, windows and choice
    // buttons; each module then reads its record. False, changing nothing,
    // for a missing or empty file or a foreign header; false, keeping what
    // was read, for a damaged one.
    bool Read(bool full, const GxWString& path);
    // The leading values only (game_data_file.h).
    static bool ReadHeader(const GxWString& path, GxGameDataHeader& header) {
        return GxReadGameDataHeader(path, header);
    }
    // Moves the auto-saves down one slot and writes the newest; false without
    // a save folder.
    bool AutoSave();

    // The text colour of choice button `index` (1 up) of the open menu: the
    // colour of choices taken before when the settings mark them and the
    // permanent data holds the choice, else the normal one. Nothing while no
    // menu is open, for a hidden item or for a task that is no text button.
    void ColorChoiceButton(int32_t index, GxTaskBase& button) const;

    // The record's own part of a game data file, after the header, for both
    // directions; saveTime is written, or read and dropped (user_data_file.cpp).
    template <typename Sync, typename Self, typename Time>
    static bool SyncFields(Sync& sync, Self& self, Time& saveTime);

    GxWString m_GameDataTitle;    // shown in the slot lists
    GxWString m_RestoreSequence;  // the scene to start after a load
    GxWString m_RestoreSubParam;
    uint32_t m_OptionFlags = 0;  // saved and read back only
    GxGameDataOptionStrings m_OptionStrings;

    bool m_IsSelecting = false;  // a choice menu is open
    int32_t m_LastSelectNum = 0;
    int32_t m_CancelSelectNum = 0;
    GxWString m_SelectHash;                           // key of the open menu's selected-menu flags
    std::vector<GxSelectMenuItem> m_SelectMenuItems;  // item 0 is not a button

    GxUserDataHolds m_Holds;  // what the novel scene waits for

    GxWString m_MessageCharName;
    GxWString m_MessageSyncLayerName;
    int32_t m_NameIdentifyMode = 0;
    bool m_IgnoreKinsoku = false;
    int32_t m_NamewinPos_NofaceX = 0;
    int32_t m_NamewinPos_NofaceY = 0;
    int32_t m_NamewinPos_WithfaceX = 0;
    int32_t m_NamewinPos_WithfaceY = 0;
    int32_t m_FaceSyncMode = 0;
    int32_t m_LastDialogResult = 0;

    std::deque<GxMessageLogElement> m_MessageLog;  // oldest first
    std::deque<GxNoticeParam> m_Notices;           // first to show first
    GxTutorialState m_TutorialState;
    bool m_ReplayMode = false;  // a replay scene plays; not saved
    bool m_HideWindowByCommandFlag = false;

private:
    // The ten sound records in their stored order.
    template <typename Each>
    void ForEachSoundTrack(Each&& each);
    // Items 14-18 of a full read.
    bool ReadPlayState(GxContentReaderBase& reader);

    GxCore& m_Core;
};
