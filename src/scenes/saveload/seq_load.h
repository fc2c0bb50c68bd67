// The scenes that resume a saved game:
//   SeqLoad      - the load scene: the plates of the slots that hold a file
//                  ask "load?" and, on yes, the game of that slot is read and
//                  its saved scene made current
//   SeqQuickLoad - shows nothing of its own: 31 frames after entering it
//                  reads the quick save once and hands over to its scene
//   GxLoadSavedGame, GxReportDamagedSave - the read both share
// A save whose header or body does not read is refused: the play state is
// left reset (never half restored), the error is logged and counted, and a
// system notice tells the player.
#pragma once

#include <cstdint>

#include "scenes/saveload/seq_slot_list.h"

class GxCore;

inline constexpr GxWChar kGxLoadConfirmDialogID[] = u"SeqLoad_LOADCONFIRM";
inline constexpr GxWChar kGxLoadQuestion[] = u"确定读取存档吗？";

class SeqLoad : public GxSeqSlotList {
public:
    explicit SeqLoad(GxTaskBase* parent);

    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // The game of the slot read into the game data (GxLoadSavedGame), then
    // the system voice stopped. Whether it was read whole.
    virtual bool LoadFromSlot(int32_t slot);
};

class SeqQuickLoad : public GxSeqTransitBase {
public:
    // The update that reads the quick save: the 32nd after entering.
    static constexpr int32_t kWaitUpdates = 30;

    explicit SeqQuickLoad(GxTaskBase* parent);

    // The update count from 0; one logic step per frame while it waits.
    void OnSequenceEnter(int32_t workIndex) override;
    // The frame timer restarted and catching up allowed again.
    void OnSequenceLeave(int32_t workIndex) override;
    // The queued UI events; after the wait, the quick save read once and its
    // scene made current, or back to the scene that opened this one when
    // that fails.
    int32_t Update(int32_t step, int64_t elapsed) override;

    // The quick save read into the game data when its file exists (a missing
    // file leaves the game data as it is). Whether nothing failed.
    virtual bool LoadQuickSave();

private:
    void ReturnToOpener();

    bool m_Loaded = false;
};

// Reads the saved game at the path: the title's animation dropped, the play
// state reset, every module told, the file read. A file whose header does not
// read is refused before anything is touched; one whose body does not read
// leaves the play state reset again. Whether the game was read whole.
bool GxLoadSavedGame(GxCore& core, const GxWString& path);
// The counted error and the player's notice of a save that could not be read.
void GxReportDamagedSave(const GxWString& path);
