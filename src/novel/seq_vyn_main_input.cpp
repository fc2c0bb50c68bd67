/*
 * Turns clicks, wheel turns, keys and button events into actions of the main novel scene. A left
 * click serves the first use that applies: releasing a hold, showing hidden windows, stopping skip
 * or auto mode, or advancing the text; a wheel turn toward the player and the advance keys share
 * that path. The wheel away and the right button press btn_log and btn_hide, so they end in
 * OnUIButtonEvent like a real press. The hidden flag, both modes and the input level live in
 * GxUIManage.
 */
#include <cstdint>
#include <vector>

#include "core/core.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/system_sound.h"
#include "core/task_manage.h"
#include "core/ui_event.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "foundation/log.h"
#include "foundation/system_files.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_services.h"
#include "novel/vyn_settings_internal.h"
#include "platform/window/virtual_key.h"
#include "ui/ui_button.h"
#include "ui/ui_key_focus.h"
#include "ui/ui_message_window.h"

namespace {

// One notch of the wheel, as Windows reports it.
constexpr int32_t kWheelStep = 120;
constexpr int32_t kButtonEvent = 1;

constexpr int32_t kVoiceTrackCount = GxUserDataBase::kTrackCount;
// The quick save's notices.
constexpr GxWChar kVynQuickSaved[] = u"快速存档完成";
constexpr GxWChar kVynQuickSaveFailed[] = u"存档失败";
constexpr GxWChar kVynNoQuickSave[] = u"没有快速存档";

// A button event of the widget, as a press of it delivers one.
void PressButton(GxTaskUIBase* button) {
    button->RaiseEvent(kButtonEvent);
}

}  // namespace

// Asks worker 0 for the change; the manager applies it later, so code after the call still runs in
// this scene. An unknown name is logged and the scene stays.
void SeqVynMain::ChangeTo(const GxWChar* sceneName) {
    GxTaskManage* manager = GetTaskManage();
    GxTaskBase* scene = manager->FindTaskByName(sceneName);
    if (!scene) {
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", GxWString(sceneName));
        return;
    }
    manager->ChangeSequence(0, scene, 0, 0);
}

// True only when the windows were hidden and now show, so callers can treat the input as used up.
bool SeqVynMain::ShowHiddenWindows() {
    GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    if (!ui || !ui->m_WindowHidden) return false;
    ui->m_WindowHidden = false;
    return true;
}

int32_t SeqVynMain::OnMouseLeftDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    // First in order: a click that ends a hold must not advance the text as well.
    if (ReleaseHold(kVynReleaseClick)) return 1;
    if (ShowHiddenWindows()) return 1;
    GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    if (ui && ui->m_SkipMode) {
        ui->StopSkipMode(m_MessageWindow);
        return 1;
    }
    if (ui && ui->m_AutoMode) {
        ui->StopAutoMode(m_MessageWindow);
        return 1;
    }
    // While a dialog has raised the level, the text must not move on beneath it. Advancing also
    // returns 0, so the result does not tell the two apart.
    if (ui && ui->m_InputLevel != 0) return 0;
    AdvanceMessage();
    return 0;
}

int32_t SeqVynMain::OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) {
    // Division drops part notches: 119 gives 0 and does nothing, -240 gives -2.
    const int32_t steps = delta / kWheelStep;
    if (steps != 0 && ShowHiddenWindows()) return 1;
    // One click however many notches were turned.
    if (steps < 0) return OnMouseLeftDown(pos, keys, false);
    if (steps > 0) {
        GxTaskUIBase* log = MessageWindowChild(u"btn_log");
        // The wheel obeys the button's own state: when btn_log may not take input, the log stays
        // closed.
        if (!log || !IsUIInputAllowed(log, 0)) return 0;
        PressButton(log);
        return 1;
    }
    return 0;
}

int32_t SeqVynMain::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    // Returns 0 here, unlike the left click, although the windows were shown.
    if (ShowHiddenWindows()) return 0;
    GxTaskUIBase* hide = MessageWindowChild(u"btn_hide");
    if (!hide || !IsUIInputAllowed(hide, 0)) return 0;
    PressButton(hide);
    return 1;
}

int32_t SeqVynMain::OnKeyDown(uint32_t virtualKey, uint32_t /*keyData*/) {
    // Choices come first, so a key that moves or confirms the focus does not also advance the
    // text.
    if (ChooseByKey(virtualKey)) return 1;
    switch (virtualKey) {
        case GX_VK_RETURN:
        case GX_VK_RIGHT:
        case GX_VK_DOWN:
            // The handler ignores the position, so one off the screen will do. Hidden windows are
            // tested before the call, so a key shows them even while a hold stands, whereas a
            // click would release the hold first.
            if (!ShowHiddenWindows()) OnMouseLeftDown(GxVector2(-1.0f, -1.0f), 0, false);
            return 1;
        case GX_VK_SPACE:
            if (!ShowHiddenWindows()) {
                const GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
                // No overlay counts as no dialog. The key is taken either way.
                if (!(overlay && overlay->IsShutdownDialogActive())) HideWindowsByPlayer();
            }
            return 1;
        default:
            return 0;
    }
}

bool SeqVynMain::ChooseByKey(uint32_t virtualKey) {
    const VynGameDataBase* data = VynGetServices().m_GameData;
    if (!data || !data->IsSelecting()) return false;
    auto* folder = dynamic_cast<GxTaskFolder*>(GetTaskManage()->FindTaskByName(kGxNovelSelectFolderName));
    if (!folder) return false;
    // One entry for each choice from 1 to kChoiceCount. A missing button stays in the list as
    // null, so entry i - 1 is always choice i.
    std::vector<GxTaskUIButtonIs*> buttons;
    for (int32_t i = 1; i <= kChoiceCount; ++i)
        buttons.push_back(
            dynamic_cast<GxTaskUIButtonIs*>(folder->FindTaskLocal(kGxNovelSelectButtonName, i)));
    return GxUIKeyFocusKey(buttons, virtualKey) != 0;
}

// One named track is enough; without user data there is no record.
bool SeqVynMain::HasVoiceTrackRecord() const {
    const GxUserDataBase* data = GetTaskManage()->GetCore()->GetUserData();
    if (!data) return false;
    for (const GxSoundTrackState& track : data->m_VoiceTracks) {
        if (!track.m_FileName.empty()) return true;
    }
    return false;
}

void SeqVynMain::HideWindowsByPlayer() {
    if (GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage()) ui->m_WindowHidden = true;
}

int32_t SeqVynMain::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    // The base class goes first, and whatever it handles never reaches the names below.
    if (const int32_t handled = GxSeqTransitBase::OnUIButtonEvent(sender, event)) return handled;
    if (!sender) return 0;
    GxCore* core = GetTaskManage()->GetCore();
    // Played before the name is examined, so a quick load that finds no file still sounds.
    if (sender->HasKind(kGxTaskKindPushSound)) {
        if (GxSystemSoundPlayerBase* player = core->GetSystemSoundPlayer())
            player->PlaySystemSound(0, sender->GetSystemSoundID());
    }
    GxUIManage* ui = core->GetUIManage();
    const GxWString& name = sender->GetTaskLocalName();
    if (name == u"btn_rend") {
        ChangeTo(u"SeqRPMode");
    } else if (name == u"btn_auto") {
        if (ui) {
            ui->m_AutoMode = !ui->m_AutoMode;
            // Loaded on switching on, so auto mode starts with a full wait and not with what an
            // earlier run left.
            if (ui->m_AutoMode) ui->m_AutoCountdown = VynUserConfig().m_AutoWaitTime;
        }
    } else if (name == u"btn_skip") {
        if (ui) ui->m_SkipMode = !ui->m_SkipMode;
    } else if (name == u"btn_log") {
        ChangeTo(u"SeqVynLog");
    } else if (name == u"btn_voice") {
        VynSoundBase* sound = VynGetServices().m_Sound;
        // Playing voices are cut before the replay. Every track is then asked, including those
        // with no file name.
        if (sound && HasVoiceTrackRecord()) {
            sound->FadeOutVoiceTracks(0);
            for (int32_t track = 0; track < kVoiceTrackCount; ++track) sound->ReplayVoiceTrack(track);
        }
    } else if (name == u"btn_qsave") {
        // The player sees that the quick save was written, or that it was not.
        GxNoticePlayer(GetTaskManage(), QuickSave() ? kVynQuickSaved : kVynQuickSaveFailed);
    } else if (name == u"btn_qload") {
        // Checked before the change, so the scene is not left for a load that has no file.
        if (!GxFileExistsOnDisk(core->GetSystemConfigOrDefaults().GetSaveFilePath(kQuickSaveSlot))) {
            // Nothing to load; the player sees why nothing happens.
            GxNoticePlayer(GetTaskManage(), kVynNoQuickSave);
            return 0;
        }
        ChangeTo(u"SeqQuickLoad");
    } else if (name == u"btn_save") {
        // Taken before the change is asked for, while this scene is still the current one.
        CaptureThumbnail();
        ChangeTo(u"SeqSave");
    } else if (name == u"btn_load") {
        ChangeTo(u"SeqLoad");
    } else if (name == u"btn_config") {
        ChangeTo(u"SeqConfig");
    } else if (name == u"btn_hide") {
        HideWindowsByPlayer();
    } else if (name == kGxNovelSelectButtonName) {
        // The choice buttons share one name; the local index tells which was pressed.
        DecideSelect(sender->GetTaskLocalIndex());
    } else {
        return 0;
    }
    return 1;
}
