/*
 * Builds and runs the overlay that stands above the scenes: its dialogs, tips and layers are
 * created once in the constructor and afterwards only resumed or paused, so "running" is what
 * counts as open. Key, window and button events lead into the open and close methods, which share
 * one modal path that raises and lowers the input level in pairs. Each update moves the sound
 * factors, then notices, the loading indicator and queued UI events, and counts itself last.
 * GetNextWake repeats the update's conditions to decide whether frames may be skipped, and
 * OnFramesSlept makes up for the skipped ones.
 */
#include "scenes/system/seq_system.h"

#include <vector>

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/debug_console.h"
#include "core/debug_overlay.h"
#include "core/input.h"
#include "core/render_list.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "foundation/random.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "platform/window/message_pump.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window_message.h"
#include "scenes/developer_keys.h"
#include "scenes/savedata/user_data.h"
#include "scenes/system/seq_system_internal.h"
#include "sound/sound_front.h"
#include "ui/ui_button.h"
#include "ui/ui_key_focus.h"

namespace {

constexpr GxWChar kTaskName[] = u"SeqSystem";
constexpr float kSystemLayerOrderZ = 12500.0f;
constexpr int32_t kSystemLayerBlendMode = 2;
// Higher than the user dialog's order, so the quit question can open over a user question that is
// still unanswered.
constexpr float kShutdownOrderZ = 19000.0f;
constexpr float kUserDialogOrderZ = 18000.0f;
constexpr int32_t kDialogOffsetY = -120;
// Space between two buttons and below the buttons.
constexpr int32_t kButtonGap = 32;
constexpr int32_t kButtonMargin = 20;
// Fade change per second update: from 100 to 0 takes 10 changes, so 20 updates.
constexpr int32_t kFadeStep = 10;
// Restraint moves once a frame and unevenly: a voice pushes the music from 100 to 0 in 5 frames,
// while the release back to 100 takes 20.
constexpr int32_t kRestrainStep = 20;
constexpr int32_t kReleaseStep = 5;
constexpr int32_t kFactorMax = 100;
// The window event the scenes get after the display left full screen.
constexpr int32_t kWindowEventScreenMode = 2;
// Counted from F1, as the function keys have consecutive codes: F11 is ten after F1.
constexpr uint32_t kKeyF11 = GX_VK_F1 + 10;
constexpr uint32_t kKeyF12 = GX_VK_F1 + 11;

class GxOverlaySoundFront final : public GxOverlaySoundBase {
public:
    bool IsVoicePlaying() override { return GxIsVoicePlaying(); }
    void PlaySystemSound(int32_t soundIndex, int32_t systemVoiceID) override {
        GxPlaySystemSound(soundIndex, systemVoiceID);
    }
    void PlaySystemVoice(int32_t systemVoiceID) override { GxPlaySystemVoice(systemVoiceID); }
    // silentBGV is handed to the background voice alone; the other volumes take no argument here.
    void ApplyAllVolumes(bool silentBGV) override {
        GxApplyBGMVolume();
        GxApplyBGVVolume(silentBGV);
        GxApplyMovieVolume();
        GxApplySEVolume();
        GxApplyVoiceVolume();
        GxApplySystemVoiceVolume();
        GxApplyCharacterVoiceVolume();
    }
    void ApplyMusicVolumes(bool silentBGV) override {
        GxApplyBGMVolume();
        GxApplyBGVVolume(silentBGV);
    }
};

// The lookup's last argument has the opposite sense of required, hence the negation.
const DBUIModuleRecord* Module(const GxWChar* name, bool required) {
    return GxFindUIModule(name, kTaskName, !required);
}

// Accepts null, so a dialog whose module was not found simply counts as closed.
bool IsRunningWidget(const GxTaskBase* task) {
    return task && task->IsRunning();
}

GxUIManage* UIManage() {
    return GxCore::GetInstance()->GetUIManage();
}

// Left of two buttons side by side, the right one, and the top of both.
int32_t LeftPlace(int32_t dialogWidth, int32_t buttonWidth) {
    return (dialogWidth - 2 * buttonWidth - kButtonGap) / 2;
}
int32_t RightPlace(int32_t dialogWidth, int32_t buttonWidth) {
    return buttonWidth + LeftPlace(dialogWidth, buttonWidth) + kButtonGap;
}
// Measured up from the bottom edge: a dialog 200 high with a button of 40 puts the top at 200 - 40
// - 20 = 140.
int32_t ButtonTop(int32_t dialogHeight, int32_t buttonHeight) {
    return dialogHeight - buttonHeight - kButtonMargin;
}

// Null is let through because a button is null when its dialog or widget could not be made; the
// callers then need no tests of their own.
void Place(GxTaskUIBase* button, int32_t x, int32_t y, float orderZ) {
    if (!button) return;
    button->SetPos(GxVector3(static_cast<float>(x), static_cast<float>(y), 0.0f));
    button->SetOrderZ(orderZ);
}

// Compares by order, so every mode numbered from SCRMODE_FULLSCREEN upwards counts as full screen.
bool IsFullScreen() {
    return GxGraphics::Settings().screenMode >= SCRMODE_FULLSCREEN;
}

}  // namespace

// ---- construction ----

SeqSystem::SeqSystem(GxTaskBase* parent)
    : GxSeqBase(parent, kTaskName), m_FrontSound(std::make_unique<GxOverlaySoundFront>()) {
    // Sound() dereferences m_Sound without a test, so it must point somewhere from here on;
    // SetSound keeps that rule by falling back to the same object.
    m_Sound = m_FrontSound.get();
    SetAcceptUIEventFlag(true);
    auto* root = new GxTaskFolder(this, u"$ROOT:SeqSystem", nullptr, 0);
    auto* visual = new GxTaskLayer(root, u"$VISUAL:SeqSystem", nullptr, 0);
    const GxWChar* layerNames[2] = {u"$SYSLAYER_0:SeqSystem", u"$SYSLAYER_1:SeqSystem"};
    for (int32_t n = 0; n < 2; ++n) {
        GxTaskLayer* layer = new GxTaskLayer(visual, layerNames[n], nullptr, 0);
        layer->SetOrderZ(kSystemLayerOrderZ);
        layer->SetBlendMode(kSystemLayerBlendMode);
        // Both layers start paused, as there is no picture to show yet.
        layer->Pause();
        m_SystemLayers[n] = layer;
    }
    auto* ui = new GxTaskFolder(root, u"$UI:SeqSystem", nullptr, 0);
    BuildDialogs(ui);
    BuildTutorial(ui);
    BuildTips(ui);
    // The overlay is never entered as a scene: its widgets take their images now.
    GxUIResetWidgetsInTree(ui->GetFirstChild());
}

SeqSystem::~SeqSystem() = default;

// Creates both dialogs with their buttons and leaves them paused. A dialog that cannot be created
// leaves its member null, which the open, close and query methods check.
void SeqSystem::BuildDialogs(GxTaskFolder* ui) {
    GxUIManage* manage = UIManage();
    // Index -1 is used for the top widgets; the buttons get real indices, since two of them share
    // a name.
    auto makeDialog = [&](const GxWChar* name, const GxWChar* text, float orderZ) {
        GxTaskUIBase* dialog = CreateUIWidgetFromModule(ui, Module(name, true), name, -1);
        if (dialog) {
            if (manage) manage->ResetWidgets(dialog);
            dialog->SetModalFlag(true);
            dialog->SetText(text);
            dialog->SetCenterPosX(0);
            dialog->SetCenterPosY(kDialogOffsetY);
            dialog->SetOrderZ(orderZ);
        }
        return dialog;
    };
    auto makeButton = [&](GxTaskUIBase* dialog, const GxWChar* module, const GxWChar* name, int32_t index) {
        GxTaskUIBase* button =
            dialog ? CreateUIWidgetFromModule(dialog, Module(module, true), name, index) : nullptr;
        // The answer the keys chose stays chosen while the pointer wanders.
        if (auto* keyed = dynamic_cast<GxTaskUIButtonIs*>(button)) keyed->SetHoverMovesKeyFocus(true);
        return button;
    };
    auto width = [](const GxTaskUIBase* w) { return w ? w->GetContentWidth() : 0; };
    auto height = [](const GxTaskUIBase* w) { return w ? w->GetContentHeight() : 0; };

    m_ShutdownDialog = makeDialog(u"dlg_shutdown", u"确定要结束游戏吗？", kShutdownOrderZ);
    if (GxTaskUIBase* dialog = m_ShutdownDialog) {
        dialog->SetTopMostFlag(true);
        const int32_t w = dialog->GetContentWidth();
        const int32_t h = dialog->GetContentHeight();
        // Yes is created before No because DialogButtons reads the children in this order: the
        // first is the first answer, the last the safe one.
        GxTaskUIBase* yes = makeButton(dialog, u"btn_yes", u"btn_dlgshutdown_yes", 0);
        GxTaskUIBase* no = makeButton(dialog, u"btn_no", u"btn_dlgshutdown_no", 0);
        Place(yes, LeftPlace(w, width(yes)), ButtonTop(h, height(yes)), kShutdownOrderZ + 1.0f);
        Place(no, RightPlace(w, width(no)), ButtonTop(h, height(no)), kShutdownOrderZ + 1.0f);
        // Paused is the closed state: OpenModal resumes the dialog and CloseModal pauses it again.
        dialog->Pause();
    }

    m_UserDialog = makeDialog(u"dlg_user", u"用户窗口", kUserDialogOrderZ);
    if (GxTaskUIBase* dialog = m_UserDialog) {
        const int32_t w = dialog->GetContentWidth();
        const int32_t h = dialog->GetContentHeight();
        // All five buttons exist from the start and OpenUserDialog shows the ones its type needs.
        // Keep each pair in the order agree, refuse, since focus and keys go by the creation
        // order.
        GxTaskUIBase* yes = makeButton(dialog, u"btn_yes", u"btn_dlguser_yes", 0);
        GxTaskUIBase* no = makeButton(dialog, u"btn_no", u"btn_dlguser_no", 0);
        GxTaskUIBase* ok = makeButton(dialog, u"btn_ok", u"btn_dlguser_ok", 0);
        GxTaskUIBase* cancel = makeButton(dialog, u"btn_cancel", u"btn_dlguser_cancel", 0);
        // Same name as the other OK; only index 1 tells them apart when OpenUserDialog looks them
        // up.
        GxTaskUIBase* single = makeButton(dialog, u"btn_ok", u"btn_dlguser_ok", 1);
        const float z = kUserDialogOrderZ + 1.0f;
        // OK and Cancel stand where Yes and No do, with their sizes; the single
        // OK is centred at the height of Yes.
        Place(yes, LeftPlace(w, width(yes)), ButtonTop(h, height(yes)), z);
        Place(no, RightPlace(w, width(no)), ButtonTop(h, height(no)), z);
        Place(ok, LeftPlace(w, width(yes)), ButtonTop(h, height(yes)), z);
        Place(cancel, RightPlace(w, width(no)), ButtonTop(h, height(no)), z);
        // Uses the width of the paired OK, which comes from the same module: a dialog 600 wide and
        // a button of 150 give 225.
        Place(single, (w - width(ok)) / 2, ButtonTop(h, height(yes)), z);
        for (GxTaskUIBase* button : {yes, no, ok, cancel, single}) GxShowWidgetIf(button, false);
        dialog->Pause();
    }
}

// The loading icon and the notice panels are optional and may be missing without harm to the rest;
// the help tip is looked up as required.
void SeqSystem::BuildTips(GxTaskFolder* ui) {
    GxUIManage* manage = UIManage();
    auto make = [&](const GxWChar* name, bool required, float orderZ) {
        GxTaskUIBase* widget = CreateUIWidgetFromModule(ui, Module(name, required), name, -1);
        if (widget) {
            if (manage) manage->ResetWidgets(widget);
            widget->SetOrderZ(orderZ);
        }
        return widget;
    };
    if (GxTaskUIBase* indicator = make(u"icon_asload", false, 16000.0f)) {
        indicator->SetPos(GxVector3(1240.0f, 0.0f, 0.0f));
        indicator->Pause();
    }
    if (GxTaskUIBase* tip = make(u"tip_help", true, 17000.0f)) {
        tip->SetModalFlag(true);
        // A fixed priority, unlike the dialogs, which take theirs from the input level when they
        // open.
        tip->SetModalPriority(0xFFFF);
        tip->Pause();
    }
    for (const GxWChar* name : {u"tip_sysnotice", u"tip_usernotice"}) {
        if (GxTaskUIBase* panel = make(name, false, 18000.0f)) {
            // Hidden as well as paused, so a panel has to be both shown and resumed before a
            // notice appears.
            panel->Hide();
            panel->Pause();
        }
    }
}

// ---- dialogs ----

void SeqSystem::OpenModal(GxTaskUIBase* dialog) {
    GxUIManage* manage = UIManage();
    if (manage) manage->ResetWidgets(dialog);
    // The level goes up only on the change from closed to open. CloseModal lowers it once, so a
    // second raise for a dialog already open would leave the input level too high after closing.
    // The test therefore has to come before Resume.
    if (!dialog->IsRunning()) {
        const int32_t level = manage ? manage->RaiseInputLevel() : 0;
        dialog->SetModalPriority(level);
    }
    dialog->Resume();
}

// The reverse of OpenModal. The early return keeps the level balanced: closing twice, or closing a
// dialog never opened, neither lowers it nor plays the sound.
bool SeqSystem::CloseModal(GxTaskUIBase* dialog, bool playSound) {
    if (!IsRunningWidget(dialog)) return false;
    dialog->Pause();
    if (playSound) Sound().PlaySystemSound(kGxSoundClose, 0);
    if (GxUIManage* manage = UIManage()) manage->LowerInputLevel();
    dialog->SetModalPriority(0);
    return true;
}

// Also serves to replace a question that is already open: everything below is set anew, while
// OpenModal leaves the input level as it is.
void SeqSystem::OpenUserDialog(GxSeqBase* receiver, const GxWString& dialogID, const GxWString& text,
                               int32_t type, GxQuestionFocus focus) {
    m_UserDialogID = dialogID;
    m_AnswerReceiver = receiver;
    GxTaskUIBase* dialog = m_UserDialog;
    if (!dialog) return;
    OpenModal(dialog);
    dialog->SetText(text);
    auto* folder = static_cast<GxTaskFolder*>(dialog);
    auto button = [&](const GxWChar* name, int32_t index) {
        return dynamic_cast<GxTaskUIBase*>(folder->FindTaskLocal(name, index));
    };
    GxTaskUIBase* yes = button(u"btn_dlguser_yes", 0);
    GxTaskUIBase* no = button(u"btn_dlguser_no", 0);
    GxTaskUIBase* ok = button(u"btn_dlguser_ok", 0);
    GxTaskUIBase* cancel = button(u"btn_dlguser_cancel", 0);
    GxTaskUIBase* single = button(u"btn_dlguser_ok", 1);
    // Hidden buttons get the receiver too, so none keeps the scene of an earlier question as its
    // listener.
    for (GxTaskUIBase* b : {yes, no, ok, cancel, single}) {
        if (b) b->SetEventListener(receiver);
    }
    // Exactly one set is shown: type 2 gives OK and Cancel, type 3 Yes and No, and for instance 0
    // or 1 the single OK.
    GxShowWidgetIf(ok, type == 2);
    GxShowWidgetIf(cancel, type == 2);
    GxShowWidgetIf(yes, type == 3);
    GxShowWidgetIf(no, type == 3);
    GxShowWidgetIf(single, type != 2 && type != 3);
    // Must follow the show and hide calls, since FocusAnswer considers only buttons that take key
    // input at that moment.
    FocusAnswer(dialog, focus);
    Sound().PlaySystemSound(kGxSoundOpen, 0);
}

// The receiver is dropped even when the dialog was not open, so no scene stays recorded as owner.
// The dialog ID is kept and can still be read after closing.
void SeqSystem::CloseUserDialog(bool playSound) {
    CloseModal(m_UserDialog, playSound);
    m_AnswerReceiver = nullptr;
}

bool SeqSystem::IsUserDialogActive() const {
    return IsRunningWidget(m_UserDialog);
}

// The result is stored in the game data rather than in the overlay; without game data it is
// dropped.
void SeqSystem::SetUserDialogResult(int32_t result) {
    if (GxUserData* data = GxFindUserData()) data->m_LastDialogResult = result;
}

void SeqSystem::OpenShutdownDialog() {
    // Matters for the window's close request: Escape returns early while m_WindowHidden is set,
    // but OnWindowClose comes here regardless.
    if (GxUIManage* manage = UIManage(); manage && manage->m_WindowHidden) manage->m_WindowHidden = false;
    m_ShutdownDialogID = kGxShutdownDialogID;
    if (!m_ShutdownDialog) return;
    OpenModal(m_ShutdownDialog);
    FocusAnswer(m_ShutdownDialog, GxQuestionFocus::kFirstAnswer);
    Sound().PlaySystemSound(kGxSoundOpen, 0);
}

void SeqSystem::CloseShutdownDialog(bool playSound) {
    CloseModal(m_ShutdownDialog, playSound);
}

bool SeqSystem::IsShutdownDialogActive() const {
    return IsRunningWidget(m_ShutdownDialog);
}

// ---- window, keys and buttons ----

std::vector<GxTaskUIButtonIs*> SeqSystem::DialogButtons(GxTaskUIBase* dialog) {
    std::vector<GxTaskUIButtonIs*> buttons;
    if (!dialog) return buttons;
    // The order the dialog was built in is the order on screen: Yes before
    // No, OK before Cancel; the hidden ones take no input.
    for (GxTaskBase* child = dialog->GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* button = dynamic_cast<GxTaskUIButtonIs*>(child);
        if (button && button->TakesKeyInput()) buttons.push_back(button);
    }
    return buttons;
}

// The old focus is taken away first, so that one of the buttons now shown ends up with it. With
// Yes and No, the safe answer is No; with a single OK, front and back are the same button and both
// choices focus it.
void SeqSystem::FocusAnswer(GxTaskUIBase* dialog, GxQuestionFocus focus) {
    const std::vector<GxTaskUIButtonIs*> buttons = DialogButtons(dialog);
    for (GxTaskUIButtonIs* button : buttons) button->SetKeyFocus(false);
    if (buttons.empty()) return;
    (focus == GxQuestionFocus::kSafeAnswer ? buttons.back() : buttons.front())->SetKeyFocus(true);
}

// 1 refuses the close and 0 lets it pass. A close request that arrives while the question is
// already open is therefore let through, and the Yes button relies on this.
int32_t SeqSystem::OnWindowClose() {
    if (IsShutdownDialogActive()) return 0;
    Sound().PlaySystemVoice(kGxSystemVoiceQuit);
    OpenShutdownDialog();
    return 1;
}

int32_t SeqSystem::OnKeyDown(uint32_t virtualKey, uint32_t keyData) {
    // An open question takes the keys a player answers it with. The quit
    // question stands over the user's: it answers first. A key held down
    // comes again as its auto-repeat: that never answers, so a Return held
    // on the button that opened a question leaves the question open.
    const GxUIKeyPress press{virtualKey, GxInputIsShiftDown(), (keyData & GX_KF_REPEAT) != 0};
    if (IsShutdownDialogActive()) {
        // Closing is the same as answering No here, so these keys need no button; only a fresh
        // press counts.
        if ((virtualKey == GX_VK_ESCAPE || virtualKey == GX_VK_BACK) && !press.repeat) {
            CloseShutdownDialog(true);
            return 1;
        }
        const std::vector<GxTaskUIButtonIs*> buttons = DialogButtons(m_ShutdownDialog);
        if (GxUIDialogKey(buttons, nullptr, press) != 0) return 1;
    } else if (IsUserDialogActive()) {
        const std::vector<GxTaskUIButtonIs*> buttons = DialogButtons(m_UserDialog);
        // No, Cancel or the lone OK: the last button shown.
        GxTaskUIButtonIs* answerNo = buttons.empty() ? nullptr : buttons.back();
        if (GxUIDialogKey(buttons, answerNo, press) != 0) return 1;
    }
    if (virtualKey == GX_VK_ESCAPE) {
        const GxUIManage* manage = UIManage();
        // With m_WindowHidden set, Escape is left unhandled and no quit question opens.
        if (manage && manage->m_WindowHidden) return 0;
        if (IsShutdownDialogActive()) {
            CloseShutdownDialog(true);
        } else {
            Sound().PlaySystemVoice(kGxSystemVoiceQuit);
            OpenShutdownDialog();
        }
        return 1;
    }
    // F12 and the developer keys act but still return 0, so the key is not reported as used up.
    if (virtualKey == kKeyF12) {
        ReturnToWindowMode();
        return 0;
    }
    if (virtualKey >= GX_VK_F1 && virtualKey <= kKeyF11) {
        GxCore* core = GxCore::GetInstance();
        // Both conditions are needed: the debug flag in the system configuration, and Shift held
        // at the time of the press.
        if (core->GetSystemConfigOrDefaults().m_DebugModeFlag && GxInputIsShiftDown())
            GxRunDeveloperKey(*core, virtualKey);
    }
    return 0;
}

int32_t SeqSystem::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    // Dialog answers and tutorial buttons whose receiver is the overlay itself.
    if (GxSeqBase::OnUIButtonEvent(sender, event) != 0) return 1;
    // The extra null test is not redundant: without a shutdown dialog, a sender that has no parent
    // would compare equal to it.
    if (!sender || sender->GetParent() != m_ShutdownDialog || !m_ShutdownDialog) return 0;
    const GxWString& name = sender->GetTaskLocalName();
    if (name == u"btn_dlgshutdown_yes") {
        // The close request comes back through the window and passes, as the dialog is open.
        GxSysGetMessagePump().PostMessage({GX_WM_CLOSE, 0, 0});
        return 1;
    }
    if (name == u"btn_dlgshutdown_no") {
        // Two sounds are asked for: the push with the button's own sound ID here, then the closing
        // sound from CloseModal.
        Sound().PlaySystemSound(kGxSoundPush, sender->GetSystemSoundID());
        CloseShutdownDialog(true);
        return 1;
    }
    return 0;
}

void SeqSystem::ReturnToWindowMode() {
    // Already in a window there is nothing to change, and neither the user configuration nor the
    // scenes are touched.
    if (!IsFullScreen()) return;
    GxCore* core = GxCore::GetInstance();
    GxScreenModeRequest request;
    const int32_t mode = GxBuildScreenModeRequest(false, &request);
    const bool changed = GxGraphics::ChangeScreenMode(mode, &request, false);
    if (GxUserConfigBase* user = core->GetUserConfig()) {
        user->m_ScreenMode = 0;
        if (!changed) user->m_ScreenFilter = 0;
    }
    // Sent last, so whoever reacts to the event finds the display request carried out and the user
    // configuration already updated.
    if (GxTaskManage* manager = GetTaskManage()) manager->OnWindowEvent(kWindowEventScreenMode, 0);
}

// ---- queries for the scene in worker 0 ----

GxSeqBase* SeqSystem::CurrentScene() const {
    const GxTaskManage* manager = GetTaskManage();
    const GxSeqWorker* worker = manager ? manager->GetSeqWorker(0) : nullptr;
    return worker ? worker->m_Current : nullptr;
}

bool SeqSystem::IsUIInputAllowed(const GxTaskUIBase* widget, uint32_t ignoreFlags) const {
    const GxSeqBase* scene = CurrentScene();
    return !scene || scene->IsUIInputAllowed(widget, ignoreFlags);
}

bool SeqSystem::IsWidgetActive(const GxTaskUIBase* widget) const {
    const GxSeqBase* scene = CurrentScene();
    return !scene || scene->IsWidgetActive(widget);
}

bool SeqSystem::IsUIReady() const {
    const GxSeqBase* scene = CurrentScene();
    return !scene || scene->IsUIReady();
}

bool SeqSystem::IsUILockClear1() const {
    const GxSeqBase* scene = CurrentScene();
    return !scene || scene->IsUILockClear1();
}

bool SeqSystem::IsUILockClear2() const {
    const GxSeqBase* scene = CurrentScene();
    return !scene || scene->IsUILockClear2();
}

bool SeqSystem::IsUILockClear3() const {
    const GxSeqBase* scene = CurrentScene();
    return !scene || scene->IsUILockClear3();
}

// ---- update and draw ----

int32_t SeqSystem::Update(int32_t step, int64_t /*elapsed*/) {
    UpdateSoundFactors(step);
    UpdateNotices();
    UpdateLoadIndicator();
    ProcessUIEvents(this);
    CountUpdate();
    return 0;
}

// Any condition here that falls behind Update would let the loop sleep in the middle of a fade or
// a load. When Update gains work that runs by itself, add its test here too.
int64_t SeqSystem::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class may do work of its own in each frame, which these tests know nothing of, so
    // only the exact type may sleep.
    if (!IsExactly<SeqSystem>() || FolderWake() == kGxTaskWakeEveryFrame) return kGxTaskWakeEveryFrame;
    GxCore* core = GxCore::GetInstance();
    const GxUserConfigBase* user = core->GetUserConfig();
    // The same condition as in UpdateSoundFactors; the two must agree, or the factor could be left
    // short of its aim or the overlay kept awake for nothing.
    const bool fadeOut = !core->IsWindowActive() && user && user->m_MuteOnInactive;
    if (core->GetSoundFadeFactor() != (fadeOut ? 0 : kFactorMax)) return kGxTaskWakeEveryFrame;
    if (Sound().IsVoicePlaying() || core->GetBGMRestraintFactor() != kFactorMax) return kGxTaskWakeEveryFrame;
    if (HasNoticeToShow()) return kGxTaskWakeEveryFrame;
    GxSharedAssetManage* assets = core->GetSharedAssetManage();
    if (assets && assets->GetJobManage().HasJobs()) return kGxTaskWakeEveryFrame;
    // Everything has settled, so only input can give the overlay something to do.
    return kGxTaskWakeOnInput;
}

// Steps and frames are made up separately: the update count follows the steps, while the generator
// moves once a frame. Three slept frames with six steps count six updates but advance the
// generator three times, as if the overlay had run.
void SeqSystem::OnFramesSlept(int32_t frames, int32_t steps, int64_t /*us*/) {
    CountSleptUpdates(steps);
    for (int32_t frame = 0; frame < frames; ++frame) GxMTGenerate(GxGetGlobalMTState());
}

void SeqSystem::UpdateSoundFactors(int32_t step) {
    GxCore* core = GxCore::GetInstance();
    const bool voice = Sound().IsVoicePlaying();
    // Only each second update moves the fade; the clamps hold the factor between 0 and 100.
    if (GetUpdateCount() % 2 == 0) {
        const GxUserConfigBase* user = core->GetUserConfig();
        const bool fadeOut = !core->IsWindowActive() && user && user->m_MuteOnInactive;
        const int32_t old = core->GetSoundFadeFactor();
        const int32_t now = fadeOut ? std::max(old - kFadeStep, 0) : std::min(old + kFadeStep, kFactorMax);
        // Volumes are applied only on a change, and after the new factor is stored.
        if (now != old) {
            core->SetSoundFadeFactor(now);
            Sound().ApplyAllVolumes(voice);
        }
    }
    // A frame may run several steps; using the first alone ties the restraint to frames. A voice
    // that ends with the factor at 40 gives 45, 50 and so on, reaching 100 after 12 frames.
    if (step == 0) {
        const int32_t old = core->GetBGMRestraintFactor();
        const int32_t now =
            voice ? std::max(old - kRestrainStep, 0) : std::min(old + kReleaseStep, kFactorMax);
        if (now != old) {
            core->SetBGMRestraintFactor(now);
            Sound().ApplyMusicVolumes(voice);
        }
        // The engine's generator moves on once a frame, whatever else draws from it.
        GxMTGenerate(GxGetGlobalMTState());
    }
}

void SeqSystem::UpdateLoadIndicator() {
    // The icon is optional, so finding none is a normal case.
    GxTaskUIBase* indicator = GxFindWidget(u"icon_asload");
    if (!indicator) return;
    GxSharedAssetManage* assets = GxCore::GetInstance()->GetSharedAssetManage();
    const bool busy = assets && assets->GetJobManage().HasJobs();
    // While jobs run the two branches alternate: a paused icon is resumed in this update and a
    // running one paused in the next, which makes it blink. Once the jobs are done only the second
    // branch can apply, and the icon stays paused.
    if (busy && indicator->IsPaused()) {
        indicator->Resume();
    } else if (!indicator->IsPaused()) {
        indicator->Pause();
    }
}

int32_t SeqSystem::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    // The last list puts the overlay after the tasks of the earlier lists; being added there is
    // what brings about the call to Draw.
    if (GxTaskRenderManage* list = GxCore::GetInstance()->GetRenderList(GxCore::kRenderListCount - 1))
        list->AddTask(0.0f, this, -1, 0);
    return 0;
}

int32_t SeqSystem::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    GxCore& core = *GxCore::GetInstance();
    // Tested before BeginScene, so no drawing is opened when the debug overlay is not wanted.
    if (!GxDebugOverlay::IsWanted(core)) return 0;
    if (!GxGraphics::BeginScene()) return 0;
    // Clears whatever state earlier drawing left, so the debug text does not depend on it.
    GxGraphics::ResetRenderState();
    GxDebugOverlay::Draw(GxGetDebugConsole(), 0.0f, 0.0f, core);
    GxGraphics::EndScene();
    return 0;
}

// ---- helpers ----

GxOverlaySoundBase& SeqSystem::Sound() const {
    return *m_Sound;
}

// The object passed in is not owned: it must outlive its use here, or be replaced with null before
// it is destroyed.
void SeqSystem::SetSound(GxOverlaySoundBase* sound) {
    m_Sound = sound ? sound : m_FrontSound.get();
}

// ---- free forms ----

SeqSystem* GxFindSeqSystem() {
    // The cast gives null both when there is no system overlay and when it is of another type, so
    // callers have to test the result.
    return dynamic_cast<SeqSystem*>(GxFindSystemOverlay(GxCore::GetInstance()->GetTaskManage()));
}

bool GxIsUserDialogActive() {
    const SeqSystem* overlay = GxFindSeqSystem();
    return overlay && overlay->IsUserDialogActive();
}

bool GxIsShutdownDialogActive() {
    const SeqSystem* overlay = GxFindSeqSystem();
    return overlay && overlay->IsShutdownDialogActive();
}
