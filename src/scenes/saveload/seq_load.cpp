/*
 * Runs the load scene's clicks and the reading of a saved game behind them. A plate click opens
 * the confirm dialog and notes the slot; yes hands that slot to LoadFromSlot, which turns it into
 * a path for GxLoadSavedGame. Success goes on to the core's OnAfterLoad, while failure reports the
 * save and refreshes the page. The dialog belongs to the system overlay, so without an overlay a
 * plate click opens nothing.
 */
#include "scenes/saveload/seq_load.h"

#include "core/core.h"
#include "core/system_config.h"
#include "core/system_sound.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/log.h"
#include "scenes/boot/seq_boot.h"
#include "scenes/savedata/user_data.h"
#include "scenes/system/seq_system.h"
#include "scenes/title/seq_title.h"
#include "sound/sound_front.h"

bool GxLoadSavedGame(GxCore& core, const GxWString& path) {
    auto* data = dynamic_cast<GxUserData*>(core.GetUserData());
    GxGameDataHeader header;
    if (!data || !GxUserData::ReadHeader(path, header)) return false;
    if (SeqTitle* title = GxFindSeqTitle()) title->ReleaseTitleAnimation();
    data->ResetPlayState(true);
    core.OnBeforeQuickLoad();
    if (data->Read(true, path)) return true;
    // A body that fails part-way may already have filled some of the record; the second reset
    // clears that again.
    data->ResetPlayState(true);
    return false;
}

void GxReportDamagedSave(const GxWString& path) {
    GxPrintError(u"GxLoadSavedGame/ゲームデータを読み込めません(%s)\n", path);
    if (SeqSystem* overlay = GxFindSeqSystem())
        overlay->AddSystemNotice(kGxDamagedGameDataTitle, u"", 1, kGxStartupNoticeColor);
}

SeqLoad::SeqLoad(GxTaskBase* parent) : GxSeqSlotList(parent, u"SeqLoad", true) {}

bool SeqLoad::LoadFromSlot(int32_t slot) {
    GxCore& core = *GetTaskManage()->GetCore();
    const bool read = GxLoadSavedGame(core, core.GetSystemConfigOrDefaults().GetSaveFilePath(slot));
    GxStopSystemVoice(0);
    return read;
}

int32_t SeqLoad::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqSlotList::OnUIButtonEvent(sender, event)) return 0;
    if (!sender) return 0;
    const GxWString& name = sender->GetTaskLocalName();
    SeqSystem* overlay = GxFindSeqSystem();
    // The ID check keeps the yes and no buttons of some other dialog from starting a load.
    if (overlay && overlay->GetUserDialogID() == kGxLoadConfirmDialogID) {
        if (name == u"btn_dlguser_yes") {
            overlay->CloseUserDialog(false);
            GxCore& core = *GetTaskManage()->GetCore();
            if (!LoadFromSlot(m_SelectedSlot)) {
                // The scene stays, its plates read anew.
                GxReportDamagedSave(core.GetSystemConfigOrDefaults().GetSaveFilePath(m_SelectedSlot));
                RefreshPage();
                return 1;
            }
            core.OnAfterLoad();
            if (GxSystemSoundPlayerBase* player = core.GetSystemSoundPlayer())
                player->PlaySystemSound(3, sender->GetSystemSoundID());
            core.GetFrameTimer().Reset();
            return 1;
        }
        // There is no return here, so a no goes on to the push sound below, which yes skips by
        // returning early.
        if (name == u"btn_dlguser_no") overlay->CloseUserDialog(true);
    }
    PlayPushSound(sender);
    const int32_t index = sender->GetTaskLocalIndex();
    if (HandlePageButton(name, index)) return 1;
    if (name == u"btn_fileplate") {
        if (overlay && !overlay->IsUserDialogActive()) {
            overlay->OpenUserDialog(this, kGxLoadConfirmDialogID, kGxLoadQuestion, 3);
            // Slots count from 1, plates and pages from 0: plate 2 on page 0 is slot 3, on page 1
            // it is slot kPlateCount + 3. The number is kept until yes is pressed.
            m_SelectedSlot = index + CurrentPage() * kPlateCount + 1;
        }
        return 1;
    }
    if (name == u"btn_back") {
        GoBack(4);
        return 1;
    }
    return 0;
}
