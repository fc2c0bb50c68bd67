// SeqSave: the save scene. A plate asks "overwrite?" or "save here?" and, on
// yes, the running game is written into that slot with its thumbnail, the user
// settings and the permanent data; the scene stays until "btn_back". The
// auto-save and quick-save plates are shown but cannot be chosen.
#pragma once

#include <cstdint>

#include "scenes/saveload/seq_slot_list.h"

inline constexpr GxWChar kGxSaveConfirmDialogID[] = u"SeqSave_SAVECONFIRM";
inline constexpr GxWChar kGxSaveOverwriteQuestion[] = u"确定覆盖存档吗？";
inline constexpr GxWChar kGxSaveNewQuestion[] = u"确定记录存档吗？";
// The notice of a save that could not be written.
inline constexpr GxWChar kGxSaveFailedNotice[] = u"存档失败";

class SeqSave : public GxSeqSlotList {
public:
    explicit SeqSave(GxTaskBase* parent);

    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // In this order: the game data, the thumbnail (only when the shared
    // thumbnail buffer holds a whole picture), the newest slot, the page
    // refresh, the user settings, the permanent data. Results are not checked:
    // the plate shows what the files hold.
    virtual void SaveToSlot(int32_t slot);
};
