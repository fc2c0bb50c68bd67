/*
 * Runs the title scene, from building its widgets to acting on its buttons. The constructor makes
 * a background layer and the widget folder; entering loads the configured picture, image set,
 * music and animation and resets the play state, and leaving releases the image set again. A
 * button press is matched by widget name and ends in a scene change on worker 0, a script jump or
 * a dialog of the overlay scene. The dialogs' buttons come back through the same handler, which
 * tells them apart by the overlay's dialog ID.
 */
#include "scenes/title/seq_title.h"

#include <vector>

#include "anim2d/nc_project_factory.h"
#include "anim2d/nc_snapshot.h"
#include "core/core.h"
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/image_set_pool.h"
#include "core/input.h"
#include "core/system_config.h"
#include "core/system_sound.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/file_handle.h"
#include "foundation/log.h"
#include "foundation/missing_file_report.h"
#include "foundation/string_util.h"
#include "foundation/text_lines.h"
#include "graphics/graphics_state.h"
#include "novel/vyn_core.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "scenes/shell/shell_access.h"
#include "scenes/system/seq_system.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "sound/sound_front.h"
#include "ui/ui_button.h"
#include "ui/ui_key_focus.h"

namespace {

// Both the name of the widget folder and the parent name by which TitleWidgetsUseImageSet picks
// the layout's rows.
constexpr GxWChar kUIName[] = u"$UI:SeqTitle";
constexpr GxWChar kImageSetName[] = u"ui_title.gis";
constexpr GxWChar kEnterCallbackLabel[] = u"CALLBACK_ENTER_SEQ_TITLE";
constexpr GxWChar kMainLabel[] = u"MAIN";
// The permanent data's extra-option bit that opens the extras button.
constexpr uint32_t kExtraUnlockedBit = 0x400;
// The start mode with which a scene asks for the title's greeting.
constexpr int32_t kStartModeGreeting = 6;
constexpr int32_t kSystemVoiceTitle = 1;

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

void PlaySystemSound(const GxCore& core, int32_t soundIndex, int32_t systemVoiceID) {
    if (GxSystemSoundPlayerBase* player = core.GetSystemSoundPlayer())
        player->PlaySystemSound(soundIndex, systemVoiceID);
}

// The lines of "version.txt" joined by the dialog's line break, then the program's version.
GxWString VersionText() {
    const GxWString path = Config().m_DirData + u"version.txt";
    std::vector<GxWString> lines;
    // Without the file the list stays empty and only the version line is left. Lines A and B come
    // out as A|B| followed by the program's version.
    if (GxFileExists(path) != 0) GxReadTextLines(lines, path, false);
    GxWString text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? u"" : u"|") + lines[i];
    return text + u"|系统版本" + GxCore::GetVersionString();
}

// Whether a widget of the title's layout draws from the title's image set.
bool TitleWidgetsUseImageSet() {
    const DBUILayout& layout = GxGetEngineTables().m_UILayout;
    // Every slot up to the capacity is tried, as PeekRecord may give null. Rows with Create 0 do
    // not count, and the first match ends the search.
    for (int32_t id = 0; id < layout.GetRecordCapacity(); ++id) {
        const DBUILayoutRecord* row = layout.PeekRecord(id);
        if (!row || row->ParentName != kUIName || row->Create == 0) continue;
        const DBUIModuleRecord* module = GxFindUIModule(row->ModuleName, kGxTitleSceneName, true);
        if (module && module->ImageSetName + u".gis" == kImageSetName) return true;
    }
    return false;
}

}  // namespace

bool GxRequestTitleScene(GxTaskManage* manager) {
    if (!manager) return false;
    GxTaskBase* title = manager->FindTaskByName(kGxTitleSceneName);
    if (!title) {
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", GxWString(kGxTitleSceneName));
        return false;
    }
    return manager->ChangeSequence(0, title, 0, 0);
}

// The reset runs before the modules' hooks, so a hook finds the play state already reset. User
// data of another type is left alone, and the hooks run all the same.
void GxPrepareForTitle(GxCore& core) {
    if (auto* data = dynamic_cast<GxUserData*>(core.GetUserData())) data->ResetPlayState(false);
    core.ForEachModule([](GxModuleCoreBase& module) { module.OnEnterTitle(); });
}

SeqTitle* GxFindSeqTitle() {
    GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    return manager ? dynamic_cast<SeqTitle*>(manager->FindTaskByName(kGxTitleSceneName)) : nullptr;
}

// The layout's widgets go into m_UI, where OnKeyDown walks them and OnSequenceEnter finds the
// extras button. Pictures, music and animation wait for OnSequenceEnter.
SeqTitle::SeqTitle(GxTaskBase* parent)
    : GxSeqTransitBase(parent, kGxTitleSceneName), m_SnapShot(std::make_unique<GxNcMotionSnapShotEx>()) {
    SetAcceptUIEventFlag(true);
    auto* root = new GxTaskFolder(this, u"$ROOT:SeqTitle", nullptr, 0);
    m_UI = new GxTaskFolder(root, kUIName, nullptr, 0);
    m_BGLayer = new GxTaskLayer(root, u"$BGLAYER:SeqTitle", nullptr, 0);
    m_BGLayer->SetOrderZ(-10.0f);
    GxCreateUIFromLayout(kUIName, m_UI, this, nullptr);
}

SeqTitle::~SeqTitle() {
    ReleaseTitleAnimation();
}

void SeqTitle::OnSequenceEnter(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceEnter(workIndex);
    GxCore& core = *GetTaskManage()->GetCore();
    const GxSystemConfig& config = core.GetSystemConfigOrDefaults();
    // The game's own preparations; a game without the label has none.
    GxKivRunLabelToEnd(kEnterCallbackLabel);
    m_BGLayer->LoadImage(config.m_DirUI + config.m_BgTitle, 0);
    // Without its image set the title shows none of its buttons and the
    // player has no way in: the file is named and the run ends.
    // The box names the picture that is missing when the set itself is there.
    const GxWString imageSet = config.m_DirUIGis + kImageSetName;
    // The watch is made before the image set is loaded, so that its list can hold the files that
    // fail during Add.
    GxMissingFileWatch missing;
    // The layout is searched only when Add fails, and the failure is reported only if a created
    // title widget needs the set.
    if (!GxNcImageSetPool::Add(imageSet) && TitleWidgetsUseImageSet()) {
        std::vector<GxWString> files;
        for (const GxWString& file : missing.Files()) {
            if (file != imageSet) files.push_back(file);
        }
        core.ReportBrokenGameFiles(files.empty() ? std::vector<GxWString>{imageSet} : files, true);
    }
    GxClearUserNotices();
    // The reset keeps the music playing; its record must go on saying so, or
    // the same title music would start again on every return to the title.
    auto* data = dynamic_cast<GxUserData*>(core.GetUserData());
    // A copy, not a reference, because GxPrepareForTitle resets the data it comes from.
    const GxSoundTrackState music = data ? data->m_BGMTrack : GxSoundTrackState();
    GxPrepareForTitle(core);
    if (data) data->m_BGMTrack = music;
    if (!config.m_BgmNameTitle.empty()) {
        // The same title music already playing goes on undisturbed.
        GxPlayBGM(config.m_DirBgm + config.m_BgmNameTitle, 0, 0, 50,
                  static_cast<uint32_t>(config.m_BgmLoopTitle), true);
    } else {
        GxStopBGM(1000);
    }
    // The other bits do not matter: 0x401 & 0x400 leaves 0x400 and enables the button, 0x3FF
    // leaves 0 and disables it, as missing permanent data does.
    if (auto* extra = dynamic_cast<GxTaskUIBase*>(m_UI->FindTaskLocal(u"btn_title_extra", 0))) {
        const auto* perman = dynamic_cast<const GxUserDataPerman*>(core.GetUserDataPerman());
        extra->SetEnabled(perman && (perman->m_ExtraOption & kExtraUnlockedBit) != 0);
    }
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(0);
    // The greeting is for arrivals from the boot or opening scene, or on request by the start
    // mode. A return from SeqConfig with parameter 0 plays nothing.
    if (worker && (worker->m_PreviousName == u"SeqBoot" || worker->m_PreviousName == u"SeqOpening" ||
                   worker->m_CurrentParam1 == kStartModeGreeting))
        PlaySystemSound(core, -1, kSystemVoiceTitle);
    // When the same animation is still loaded this keeps it, and it goes on from the frame set in
    // OnSequenceLeave.
    if (!config.m_GncNameTitle.empty()) LoadTitleAnimation(config.m_GncNameTitle);
    core.GetFrameTimer().Reset();
}

void SeqTitle::OnSequenceLeave(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceLeave(workIndex);
    m_BGLayer->Clear();
    const GxSystemConfig& config = Config();
    // Gives back what GxNcImageSetPool::Add took on entering; both build the path from the same
    // parts and must go on doing so.
    GxNcImageSetPool::Release(config.m_DirUIGis + kImageSetName);
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(0);
    // The scene to come decides over the animation: SeqDebug and SeqVynMain drop it, others keep
    // it. Without a worker the name is empty, which counts among the others.
    const GxWString next = worker ? worker->m_PendingName : GxWString();
    if (next != u"SeqDebug" && next != u"SeqVynMain") {
        // Back from a system scene the loop goes on without the intro.
        m_Frame = config.m_GncLoopTitle;
    } else {
        ReleaseTitleAnimation();
    }
}

// The base class has the first say, and what it handles goes no further. The push sound comes
// before the button acts, also for a name that HandleButton does not know.
int32_t SeqTitle::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (const int32_t handled = GxSeqTransitBase::OnUIButtonEvent(sender, event)) return handled;
    if (!sender) return 0;
    PlayPushSound(sender);
    return HandleButton(sender, sender->GetTaskLocalName()) ? 1 : 0;
}

int32_t SeqTitle::OnKeyDown(uint32_t virtualKey, uint32_t /*keyData*/) {
    std::vector<GxTaskUIButtonIs*> buttons;
    // The list keeps the order of the children. One that is no GxTaskUIButtonIs goes in as null
    // rather than being left out.
    for (GxTaskBase* task = m_UI->GetFirstChild(); task; task = task->GetNextSibling())
        buttons.push_back(dynamic_cast<GxTaskUIButtonIs*>(task));
    return GxUIKeyFocusKey(buttons, virtualKey);
}

// Returns whether the name was handled. The order counts: scene changes, start and extras need no
// overlay and come before it is looked up. After that, any button but the version button first
// closes an open version dialog, and only then do web and exit act.
bool SeqTitle::HandleButton(GxTaskUIBase* sender, const GxWString& name) {
    static constexpr struct {
        const GxWChar* button;
        const GxWChar* scene;
    } kSceneButtons[] = {
        {u"btn_title_load", u"SeqLoad"},     {u"btn_title_visual", u"SeqCGMode"},
        {u"btn_title_event", u"SeqRPMode"},  {u"btn_title_music", u"SeqBGMMode"},
        {u"btn_title_config", u"SeqConfig"},
    };
    GxTaskManage* manager = GetTaskManage();
    for (const auto& entry : kSceneButtons) {
        if (name != entry.button) continue;
        manager->ChangeSequenceByName(0, entry.scene, 0, 0);
        return true;
    }
    if (name == u"btn_title_start") {
        StartGame();
        return true;
    }
    if (name == u"btn_title_extra") {
        VynJumpToLabel(0, Config().m_LabelNameExtra);
        return true;
    }
    SeqSystem* overlay = GxFindSeqSystem();
    if (!overlay) return false;
    if (name == u"btn_title_version") {
        if (!overlay->IsUserDialogActive()) ShowVersionDialog();
        return true;
    }
    // The overlay keeps the last dialog's ID: only an open dialog is closed.
    const bool dialogOpen = overlay->IsUserDialogActive();
    if (dialogOpen && overlay->GetUserDialogID() == kGxTitleVersionDialogID) overlay->CloseUserDialog(true);
    if (name == u"btn_title_web") {
        // Asked anew rather than taken from dialogOpen, since a version dialog may have been
        // closed just above.
        if (!overlay->IsUserDialogActive())
            overlay->OpenUserDialog(this, kGxTitleWebDialogID, kGxTitleWebQuestion, 3);
        return true;
    }
    // A name not matched so far, pressed while the web question is open, is taken as its answer.
    if (dialogOpen && overlay->GetUserDialogID() == kGxTitleWebDialogID) {
        AnswerWebQuestion(sender);
        return true;
    }
    if (name == u"btn_title_exit") {
        overlay->OnWindowClose();
        return true;
    }
    return false;
}

void SeqTitle::StartGame() {
    GxCore& core = *GetTaskManage()->GetCore();
    // Shift counts only in debug mode; both together lead to SeqDebug, and no script is started
    // here.
    if (core.GetSystemConfigOrDefaults().m_DebugModeFlag && GxInputIsShiftDown()) {
        GetTaskManage()->ChangeSequenceByName(0, u"SeqDebug", 0, 0);
        return;
    }
    GxKivWorker* worker = GxGetKivSystem().GetWorker();
    if (!worker || !worker->Start(kMainLabel))
        GxPrintError(u"スクリプトにラベル MAIN が存在しないため実行できません\n");
    GetTaskManage()->ChangeSequenceByName(0, u"SeqVynMain", 0, 1);
}

void SeqTitle::ShowVersionDialog() {
    if (SeqSystem* overlay = GxFindSeqSystem())
        overlay->OpenUserDialog(this, kGxTitleVersionDialogID, VersionText(), 1);
}

// Needs the overlay and a sender, both checked on the way here. The dialog closes on either
// answer, and every button but btn_dlguser_yes means no.
void SeqTitle::AnswerWebQuestion(GxTaskUIBase* sender) {
    SeqSystem* overlay = GxFindSeqSystem();
    overlay->CloseUserDialog(true);
    if (sender->GetTaskLocalName() != u"btn_dlguser_yes") return;
    // A browser cannot come up over a full-screen game.
    overlay->ReturnToWindowMode();
    GxOpenWebAddress(Config().m_WebsiteUrl);
}
