// The settings scene's events: what each press changes and when it takes
// effect, the restart notices, the title and reset questions, the back and
// exit buttons, the sliders while dragged, the right button and the wheel.
#include "core/core.h"
#include "core/system_sound.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "graphics/graphics_state.h"
#include "scenes/settings/seq_config.h"
#include "scenes/settings/seq_config_internal.h"
#include "scenes/system/seq_system.h"

namespace {

constexpr GxWChar kYes[] = u"btn_dlguser_yes";
constexpr GxWChar kNo[] = u"btn_dlguser_no";
constexpr GxWChar kOk[] = u"btn_dlguser_ok";
// The overlay's dialog kinds: a single OK, or Yes and No.
constexpr int32_t kDialogOk = 1;
constexpr int32_t kDialogYesNo = 3;
// How the title and the previous scene are started from here.
constexpr int32_t kTitleStartMode = 6;
constexpr int32_t kBackStartMode = 5;
constexpr int32_t kPushSound = 0;
constexpr int32_t kWheelStep = 120;

constexpr GxWChar kShaderNotice[] = u"コンパイル済みシェーダーの設定反映は|再起動が必要です";
constexpr GxWChar kEngineNotice[] = u"サウンドエンジンの設定反映は|再起動が必要です";

int32_t WindowSizeOf(int32_t index) {
    return index == 1 ? 80 : (index == 2 ? 75 : 100);
}

}  // namespace

int32_t SeqConfig::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqTransitBase::OnUIButtonEvent(sender, event)) return 0;
    if (!sender) return 0;
    if (sender->HasKind(kGxTaskKindPushSound)) {
        if (GxSystemSoundPlayerBase* player = GetTaskManage()->GetCore()->GetSystemSoundPlayer())
            player->PlaySystemSound(kPushSound, sender->GetSystemSoundID());
    }
    const GxWString& name = sender->GetTaskLocalName();
    const int32_t index = sender->GetTaskLocalIndex();
    if (IsTabButton(name)) {
        ShowSelectedPage();
        return 1;
    }
    OnDisplayButton(name, index);
    if (OnRestartButton(name, index)) return 1;
    if (const int32_t result = OnCommandButton(name); result >= 0) return result;

    // Volumes take effect while they are moved.
    const Page page = GetSelectedPage();
    if (page == Page::Sound) {
        ReadSoundPage();
    } else if (page == Page::Voice && (name == kGxConfigVoiceMaster || name == kGxConfigPlateVolume ||
                                       name == kGxConfigPlateSwitch)) {
        ReadVoicePage();
    }

    if (name == kGxConfigScrollUp || name == kGxConfigScrollDown) {
        ScrollVoiceGrid(name == kGxConfigScrollUp ? -1 : 1);
        return 1;
    }
    if (PlayTestSound(name, index)) return 1;

    if (page == Page::Game) m_GameTouched = true;
    if (page == Page::Graphics) {
        if (name == u"btn_conf3d_preset") {
            Config().Apply3DPreset(index);
            Config3DToControls();
        } else {
            Controls3DToConfig();
            Show3DPreset();
        }
        m_3DTouched = true;
    }
    return 0;
}

void SeqConfig::OnDisplayButton(const GxWString& name, int32_t index) {
    GxUserConfigBase& config = Config();
    // A refused change puts the setting back, shows the display switches again
    // (the other controls keep what the player set and has not stored yet)
    // and says so.
    if (name == u"btn_scrmode" && index != config.m_ScreenMode) {
        if (Display().ChangeScreenMode(index == 1)) {
            config.m_ScreenMode = index;
        } else {
            config.m_ScreenMode = 0;
            DisplayChangeRefused();
        }
    }
    if (name == u"btn_winsize") {
        const int32_t size = WindowSizeOf(index);
        config.m_WindowModeSize = size;
        // In full screen the size waits for the next change to a window.
        if (config.m_ScreenMode == 0) {
            const GxGraphicsSettings& display = GxGraphics::Settings();
            Display().ResizeWindow(display.logicalWidth * size / 100, display.logicalHeight * size / 100);
        }
    }
    if (name == u"btn_scrfix" && index != config.m_ScreenFix) {
        const int32_t previous = config.m_ScreenFix;
        config.m_ScreenFix = index != 0 ? 1 : 0;
        if (config.m_ScreenMode == 1 && !Display().ChangeScreenMode(true)) {
            config.m_ScreenFix = previous;
            DisplayChangeRefused();
        }
    }
    // The composition reads the filter at the next frame.
    if (name == u"btn_scrfilter" && index != config.m_ScreenFilter)
        config.m_ScreenFilter = index != 0 ? 1 : 0;
    if (name == u"btn_waitvsync" && (index != 0) != config.m_WaitVSYNC) {
        config.m_WaitVSYNC = index != 0;
        if (!Display().ChangeScreenMode(config.m_ScreenMode == 1)) {
            config.m_WaitVSYNC = !config.m_WaitVSYNC;
            DisplayChangeRefused();
        }
    }
}

void SeqConfig::DisplayChangeRefused() {
    DisplayToControls();
    GxNoticeFailure(kGxConfigDisplayRefused);
}

int32_t SeqConfig::OnRestartButton(const GxWString& name, int32_t index) {
    const GxUserConfigBase& config = Config();
    const GxWChar* notice = nullptr;
    // Only a choice away from the one this run uses needs a restart; the
    // setting itself is stored when the scene is left.
    if (name == u"btn_usecompshader" && index != (config.m_UseCompiledShaderInEffect ? 1 : 0)) {
        notice = kShaderNotice;
    } else if (name == u"btn_soundengine" && index != config.m_SoundEngineModeInEffect) {
        notice = kEngineNotice;
    } else {
        return 0;
    }
    if (!GxIsUserDialogActive()) OpenDialog(kGxConfigRebootDialogID, notice, kDialogOk);
    return 1;
}

int32_t SeqConfig::OnCommandButton(const GxWString& name) {
    if (CurrentDialogID() == kGxConfigRebootDialogID && name == kOk) CloseDialog();
    if (name == u"btn_title" && !GxIsUserDialogActive())
        OpenDialog(kGxConfigTitleDialogID, u"要返回标题画面吗？", kDialogYesNo);
    if (CurrentDialogID() == kGxConfigTitleDialogID) {
        if (name == kYes) {
            CloseDialog();
            GetTaskManage()->ChangeSequenceByName(GetSeqWorkIndex(), u"SeqTitle", 0, kTitleStartMode);
            return 1;
        }
        if (name == kNo) CloseDialog();
    }
    if (name == u"btn_reset") {
        // Yes puts every choice the player made back to its default: the question opens on No.
        if (!GxIsUserDialogActive())
            OpenDialog(kGxConfigResetDialogID, BuildResetText(), kDialogYesNo, GxQuestionFocus::kSafeAnswer);
        return 1;
    }
    if (CurrentDialogID() == kGxConfigResetDialogID) {
        if (name == kYes) {
            CloseDialog();
            ResetToDefaults();
            m_GameTouched = true;
            m_3DTouched = true;
        } else if (name == kNo) {
            CloseDialog();
        }
    }
    if (name == u"btn_exit") {
        // The overlay asks whether to end the program.
        if (SeqSystem* overlay = GxFindSeqSystem()) overlay->OnWindowClose();
        return 1;
    }
    if (name == u"btn_back") {
        ReturnToPrevious();
        ClearUIEvents();
        return 1;
    }
    return -1;
}

void SeqConfig::ReturnToPrevious() {
    GxTaskManage* manager = GetTaskManage();
    const GxSeqWorker* worker = manager->GetSeqWorker(GetSeqWorkIndex());
    if (worker && worker->m_Previous)
        manager->ChangeSequenceByNameString(GetSeqWorkIndex(), worker->m_PreviousName, kBackStartMode);
}

// ---- dialogs ----

GxWString SeqConfig::BuildResetText() const {
    const GxUserConfigBase& config = Config();
    const bool shader = !config.m_UseCompiledShaderInEffect;
    const bool engine = config.m_SoundEngineModeInEffect != 0;
    GxWString text = u"要将设置初始化吗？";
    if (shader || engine) text += u"|※下列设置需要重启游戏才会启用";
    if (shader) text += u"|·コンパイル済みシェーダーの設定";
    if (engine) text += u"|·サウンドエンジンの設定";
    return text;
}

void SeqConfig::OpenDialog(const GxWChar* dialogID, const GxWString& text, int32_t type,
                           GxQuestionFocus focus) {
    if (SeqSystem* overlay = GxFindSeqSystem()) overlay->OpenUserDialog(this, dialogID, text, type, focus);
}

void SeqConfig::CloseDialog() {
    if (SeqSystem* overlay = GxFindSeqSystem()) overlay->CloseUserDialog(true);
}

GxWString SeqConfig::CurrentDialogID() const {
    const SeqSystem* overlay = GxFindSeqSystem();
    return overlay ? overlay->GetUserDialogID() : GxWString();
}

// ---- reset ----

void SeqConfig::ResetToDefaults() {
    GxUserConfigBase& config = Config();
    // The choices this run started with stay in effect until the next start.
    const bool shaderInEffect = config.m_UseCompiledShaderInEffect;
    const int32_t engineInEffect = config.m_SoundEngineModeInEffect;
    config.SetDefaults();
    GetTaskManage()->GetCore()->ForEachModule([](GxModuleCoreBase& module) { module.ResetConfig(); });
    config.InitVoiceFlags();
    config.m_UseCompiledShaderInEffect = shaderInEffect;
    config.m_SoundEngineModeInEffect = engineInEffect;
    // A refused change leaves the display as it is.
    Display().ChangeScreenMode(config.m_ScreenMode == 1);
    ConfigToControls();
    ApplyWindowOpacity();
    ApplyAllVolumes();
}

// ---- sliders and the mouse ----

int32_t SeqConfig::OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (!sender) return 0;
    const GxWString& name = sender->GetTaskLocalName();
    switch (GetSelectedPage()) {
        case Page::Sound:
            ReadSoundPage();
            break;
        case Page::Voice:
            if (name == kGxConfigScrollSlider) RefreshVoicePlates();
            if (name == kGxConfigVoiceMaster || name == kGxConfigPlateVolume) ReadVoicePage();
            break;
        default:
            break;
    }
    return 0;
}

int32_t SeqConfig::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    GxTaskUIBase* back = Control(m_UI, u"btn_back");
    if (back && IsUIInputAllowed(back, 0)) back->RaiseEvent(kUIEventLButtonDown);
    return 0;
}

int32_t SeqConfig::OnMouseWheel(const GxVector2& /*pos*/, int32_t delta, uint32_t /*keys*/) {
    if (GetSelectedPage() != Page::Voice) return 0;
    // One row a turn, however far the wheel turned.
    const int32_t steps = delta / kWheelStep;
    if (steps > 0) ScrollVoiceGrid(-1);
    if (steps < 0) ScrollVoiceGrid(1);
    return 0;
}
