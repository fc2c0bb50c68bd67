/*
 * Builds the scene's task tree in the constructor and later works on it, mostly by finding tasks
 * again by name. Windows missing from the UI tables leave null members, which the other methods
 * test before use. A background transition runs through m_BGTransit: StartBGTransit fills it, Draw
 * composes the picture from it, IsWidgetActive and IsUILockFree refuse input while it is set, and
 * EndBGTransit clears it. StartBGTransit replaces the background at once, so a capture of the old
 * picture has to be made before it. Game data is an optional service, and the code falls back to
 * defaults without it.
 */
#include <algorithm>

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/frame_render_targets.h"
#include "core/layer_content.h"
#include "core/layer_tree.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/log.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_services.h"
#include "novel/vyn_settings_internal.h"
#include "novel/vyn_tasks.h"
#include "ui/ui_message_window.h"

namespace {

// The module record that all the choice buttons are made from. The buttons themselves are named by
// kGxNovelSelectButtonName and an index.
constexpr GxWChar kSelectModuleName[] = u"btn_select0";
constexpr GxWChar kStandFolderName[] = u"$STAND:SeqVynMain";
constexpr int32_t kBlendAlpha = 2;
constexpr int32_t kBlendAdd = 3;

// The save and load buttons, hidden in a replay, and the replay's end button.
constexpr const GxWChar* kSaveButtons[] = {u"btn_save", u"btn_load", u"btn_qsave", u"btn_qload"};
constexpr GxWChar kReplayEndButton[] = u"btn_rend";

// The layer joins the tree through the parent given to its constructor. Callers use the returned
// pointer for further setup and do not delete it.
GxTaskLayer* MakeLayer(GxTaskBase* parent, const GxWChar* name, float z, int32_t blendMode) {
    auto* layer = new GxTaskLayer(parent, name, nullptr, 0);
    layer->SetOrderZ(z);
    layer->SetBlendMode(blendMode);
    return layer;
}

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

bool IsWindowName(const GxWString& name) {
    return name == kGxNovelMessageWindowName || name == kGxNovelNameWindowName;
}

}  // namespace

// The order matters where a step looks for the result of an earlier one: a folder has to exist
// before widgets are placed in it, and the root before everything else.
SeqVynMain::SeqVynMain(GxTaskBase* parent) : GxSeqTransitBase(parent, kGxNovelSceneName) {
    auto* root = new GxTaskFolder(this, kVynRootName, nullptr, 0);
    BuildVisualLayers(root);
    auto* ui = new GxTaskFolder(root, kVynUIName, nullptr, 0);
    auto* systemButtons = new GxTaskFolder(root, kVynSystemButtonsName, nullptr, 0);
    GxCreateUIFromLayout(kVynSystemButtonsName, systemButtons, this, nullptr);
    BuildWindows(ui);
    BuildChoiceButtons(ui);
    GxTaskLayer* transit = MakeLayer(root, kVynBGTransitName, kBGTransitZ, kBlendAlpha);
    // Draw composes the transition into this texture and returns early when there is none, so it
    // is made here at full logical size.
    transit->CreateBlankTexture(GxCore::kLogicalWidth, GxCore::kLogicalHeight, 0);
    transit->Hide();
    m_Proxy = new VynTaskProxyMain(root);
    SetAcceptUIEventFlag(true);
    m_SkippingFrame = false;
}

SeqVynMain::~SeqVynMain() = default;

void SeqVynMain::BuildVisualLayers(GxTaskFolder* root) {
    auto* visual = new GxTaskLayer(root, kVynVisualName, nullptr, 0);
    GxTaskLayer* background = MakeLayer(visual, kVynBGLayerName, kBGLayerZ, kBlendAlpha);
    MakeLayer(background, kVynBGWLayerName, kBGWLayerZ, kBlendAlpha)->Hide();
    GxTaskLayer* movie = MakeLayer(visual, kVynMovieLayerName, kMovieLayerZ, kBlendAlpha);
    movie->SetMovieAutoDisappearTime(Config().m_LocalTransitTime);
    GxTaskLayer* flash = MakeLayer(visual, kVynGlobalFlashName, kFlashZ, kBlendAdd);
    // White is added to the picture below, so at alpha 0 the flash changes nothing, and raising
    // the alpha brightens the screen towards white.
    flash->LoadSolidColor(0xFFFFFFFFu, 0);
    flash->SetAlpha(0);
    GxTaskLayer* fade = MakeLayer(visual, kVynGlobalFadeName, kFadeZ, kBlendAlpha);
    fade->LoadSolidColor(0xFF000000u, 0);
    fade->SetAlpha(0);
    BuildStandLayers(visual);
    // Has to follow BuildStandLayers, because it finds the folder and its layers by name in the
    // finished tree.
    HideStandSubLayers();
}

void SeqVynMain::BuildStandLayers(GxTaskBase* visual) {
    auto* stand = new GxTaskFolder(visual, kStandFolderName, nullptr, 0);
    const DBVynChar& characters = GxGetEngineTables().m_VynChar;
    // Runs over the table's capacity and not its record count, so unused ids come back as null and
    // are skipped.
    for (int32_t id = 0; id < characters.GetRecordCapacity(); ++id) {
        const DBVynCharRecord* record = characters.PeekRecord(id);
        if (!record || record->CharName.empty() || record->CharName == u"*") continue;
        // The local name is the key by which a standing picture is found. A second layer of that
        // name could not be told from the first, so the first record wins.
        if (stand->FindTaskLocalByString(record->CharName, 0)) {
            GxPrintError(u"立绘图层名 [%s] 已被占用无法生成\n", record->CharName);
            continue;
        }
        auto* layer = new GxTaskLayer(stand, nullptr, record->CharName.c_str(), 0);
        layer->SetOrderZ(kStandZ);
        layer->GetCurrentContent().SetSubLayerCount(1);
        layer->GetOtherContent().SetSubLayerCount(1);
        layer->SetBlendMode(kBlendAlpha);
    }
}

void SeqVynMain::BuildWindows(GxTaskFolder* ui) {
    const GxUserConfigBase& settings = VynUserConfig();
    const GxWString context = GetTaskName();
    const DBUILayoutRecord* messageLayout = GxFindUILayout(kGxNovelMessageWindowName, context, false);
    // The pointer is null if the record is missing or the widget is not a message window. The rest
    // of the class treats that as a scene without one.
    m_MessageWindow = dynamic_cast<GxTaskUIMessageWindowFx*>(
        CreateUIWidgetFromLayout(ui, messageLayout, kGxNovelMessageWindowName, -1));
    if (m_MessageWindow) {
        m_MessageWindow->SetImageAlpha(settings.m_TextWindowOpacity);
        m_MessageWindow->SetEventBlockFlag(false);
        m_MessageWindow->SetLetterMarginWidth(Config().m_MeswinLetterMarginWidth);
        // Fills the window with its child widgets. The face window is one of them, so this has to
        // come before the MessageWindowChild lookup below.
        GxCreateUIFromLayout(kGxNovelMessageWindowName, m_MessageWindow, this, nullptr);
    }
    const DBUILayoutRecord* nameLayout = GxFindUILayout(kGxNovelNameWindowName, context, false);
    m_NameWindow = CreateUIWidgetFromLayout(ui, nameLayout, kGxNovelNameWindowName, -1);
    if (m_NameWindow) {
        m_NameWindow->SetImageAlpha(settings.m_TextWindowOpacity);
        m_NameWindow->SetEventBlockFlag(false);
        m_NameWindow->Hide();
        m_NameImageLayer = new GxTaskLayer(m_NameWindow, kVynNameImageName, nullptr, 0);
        m_NameImageLayer->SetOrderZ(m_NameWindow->GetOrderZ() + 1.0f);
        m_NameImageLayer->Hide();
    }
    m_FaceWindow = MessageWindowChild(kVynFaceWindowName);
    if (m_FaceWindow) {
        // A saved game finds the face window by its task name, which a window
        // made under its local name does not have yet.
        if (m_FaceWindow->GetTaskName().empty()) m_FaceWindow->SetTaskName(kVynFaceWindowName);
        m_FaceWindow->Hide();
        m_FaceLayer = new VynTaskFaceLayer(m_FaceWindow, kVynFaceLayerName, this);
        m_FaceLayer->SetOrderZ(m_FaceWindow->GetOrderZ() + 1.0f);
    }
}

void SeqVynMain::BuildChoiceButtons(GxTaskFolder* ui) {
    auto* select = new GxTaskFolder(ui, kGxNovelSelectFolderName, nullptr, 0);
    const DBUIModuleRecord* module = GxFindUIModule(kSelectModuleName, GetTaskName(), false);
    for (int32_t i = 1; i <= kChoiceCount; ++i) {
        GxTaskUIBase* button = CreateUIWidgetFromModule(select, module, kGxNovelSelectButtonName, i);
        // A button that could not be made leaves a gap and the loop goes on, so the other buttons
        // keep their index.
        if (!button) continue;
        button->SetOrderZ(kChoiceZ);
        button->Hide();
    }
}

void SeqVynMain::OnSequenceEnter(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceEnter(workIndex);
    // Drops what an earlier visit may have left, since the same scene object can be entered more
    // than once.
    m_BGTransit = GxTransitParam();
    m_SkippingFrame = false;
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (data) data->SetRestoreSequence(kGxNovelSceneName);
    // Without game data this is false, so the save buttons are shown as in the normal story.
    const bool replay = data && data->IsReplayMode();
    for (const GxWChar* name : kSaveButtons) SetSystemButtonVisible(name, !replay);
    SetSystemButtonVisible(kReplayEndButton, replay);
}

// Ends whatever is still running, so that nothing is left half done when the scene is entered
// again.
void SeqVynMain::OnSequenceLeave(int32_t workIndex) {
    m_SkippingFrame = false;
    EndBGTransit();
    if (GxTaskBase* select = GetTaskManage()->FindTaskByName(kGxNovelSelectFolderName)) {
        // Flushing carries the buttons' actions to their end values, so a fade cut short does not
        // leave a button transparent. The folder's own actions are a separate list and are flushed
        // after it.
        GxFlushActionsInSiblings(select->GetFirstChild());
        if (auto* actor = dynamic_cast<GxTaskActor*>(select)) actor->FlushActions();
    }
    GxSeqTransitBase::OnSequenceLeave(workIndex);
    // The flag is shared through the UI manager and would otherwise keep windows hidden in the
    // next sequence.
    if (GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage()) ui->m_WindowHidden = false;
}

int32_t SeqVynMain::Draw(int32_t drawParam, int32_t listIndex) {
    GxSeqTransitBase::Draw(drawParam, listIndex);
    // The transition is composed in pass 0 alone, so other draw passes do not repeat the work.
    if (drawParam != 0 || !m_BGTransit.m_Transit) return 0;
    auto* layer = dynamic_cast<GxTaskLayer*>(GetTaskManage()->FindTaskByName(kVynBGTransitName));
    GxTexture* target = layer ? layer->GetCurrentContent().GetTexture() : nullptr;
    if (!target) return 0;
    const int32_t total = m_BGTransit.m_TransitTimeTotal;
    // With a total of 400 and 300 left, progress is 100 / 400 = 0.25. A total below 1 counts as
    // finished, which avoids dividing by zero, and the clamp holds the value at 1.0 if the time
    // left drops below zero.
    const float progress = total < 1 ? 1.0f
                                     : std::clamp(static_cast<float>(total - m_BGTransit.m_TransitTimeLeft) /
                                                      static_cast<float>(total),
                                                  0.0f, 1.0f);
    GxComposeRuleTransition(target, progress);
    return 0;
}

// Decides whether a widget may react at present. The tests go from the global states to the
// widget's own, and the first that applies answers false.
bool SeqVynMain::IsWidgetActive(const GxTaskUIBase* widget) const {
    if (!widget) return false;
    const GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    if (ui && ui->m_WindowHidden) return false;
    const VynGameDataBase* data = VynGetServices().m_GameData;
    if (data && data->IsWindowHiddenByCommand()) {
        if (IsWindowName(widget->GetTaskName())) return false;
        // Looks one level up, so a widget nested deeper inside a window is not covered by the
        // script's hiding here.
        const GxTaskBase* parent = widget->GetParent();
        if (parent && IsWindowName(parent->GetTaskName())) return false;
    }
    if (m_BGTransit.m_Transit) return false;
    if (widget->IsPaused()) return false;
    return widget->IsVisibleInTree();
}

// The common condition for accepting UI input: nothing hidden, no dialog level, no scene change or
// transition under way, and no time wait.
bool SeqVynMain::IsUILockFree() const {
    const GxTaskManage* manager = GetTaskManage();
    const GxUIManage* ui = manager->GetCore()->GetUIManage();
    if (ui && (ui->m_WindowHidden || ui->m_InputLevel != 0)) return false;
    for (int32_t slot = 0; slot < GxTaskManage::kSeqWorkerCount; ++slot) {
        if (manager->GetSeqWorker(slot)->m_Pending) return false;
    }
    // Between a change of sequence and the start of its main phase, the slot has no pending change
    // any more but the scene is not running yet.
    if (!manager->GetSeqWorker(0)->m_MainStarted) return false;
    if (IsTransiting() || m_BGTransit.m_Transit) return false;
    return Holds().m_Hold_WaitTime == 0;
}

// Returns a copy. A caller that changes it has to hand it to SetHolds for the change to reach the
// game data.
GxUserDataHolds SeqVynMain::Holds() const {
    const VynGameDataBase* data = VynGetServices().m_GameData;
    return data ? data->GetHolds() : GxUserDataHolds();
}

void SeqVynMain::SetHolds(const GxUserDataHolds& holds) {
    if (VynGameDataBase* data = VynGetServices().m_GameData) data->SetHolds(holds);
}

GxTaskUIBase* SeqVynMain::MessageWindowChild(const GxWChar* localName) const {
    return m_MessageWindow ? dynamic_cast<GxTaskUIBase*>(m_MessageWindow->FindTaskLocal(localName, 0))
                           : nullptr;
}

bool SeqVynMain::CaptureSceneForBGTransit() {
    GxCaptureReadableScene();
    return true;
}

bool SeqVynMain::StartBGTransit(const GxWString& imageFile, const GxWString& ruleFile, int32_t milliseconds,
                                bool clearStands) {
    GxLoadTransitionRule(ruleFile.c_str());
    m_BGTransit.m_Transit = true;
    // Left and total start equal, so the first drawn progress is 0. With 0 milliseconds the total
    // is below 1 and Draw goes straight to the finished picture.
    m_BGTransit.m_TransitTimeLeft = milliseconds;
    m_BGTransit.m_TransitTimeTotal = milliseconds;
    GxTaskManage* manager = GetTaskManage();
    // Clears the standing pictures at the start of the transition, so they belong to the old
    // picture and not to the new one.
    if (clearStands) {
        if (GxTaskBase* stand = manager->FindTaskByName(kStandFolderName)) {
            GxResetLayersInTreeByType(stand->GetFirstChild(), 0);
            if (auto* layer = dynamic_cast<GxTaskLayer*>(stand)) layer->Clear();
        }
    }
    if (auto* transit = dynamic_cast<GxTaskActor*>(manager->FindTaskByName(kVynBGTransitName)))
        transit->Show();
    if (auto* background = dynamic_cast<GxTaskLayer*>(manager->FindTaskByName(kVynBGLayerName)))
        background->LoadImage(imageFile, 0);
    return true;
}

bool SeqVynMain::EndBGTransit() {
    // Reports whether a transition was running. Calling it with none is harmless, which
    // OnSequenceLeave relies on.
    if (!m_BGTransit.m_Transit) return false;
    m_BGTransit.m_Transit = false;
    m_BGTransit.m_TransitTimeLeft = 0;
    if (auto* layer = dynamic_cast<GxTaskActor*>(GetTaskManage()->FindTaskByName(kVynBGTransitName)))
        layer->Hide();
    return true;
}

void SeqVynMain::UpdateNameWindowPos() {
    // Comes before the null test, because the text has to follow the face even in a scene without
    // a name window.
    UpdateTextIndent();
    if (!m_NameWindow) return;
    m_NameWindow->SetPos(NameWindowPos());
}

bool SeqVynMain::IsFaceShown() const {
    return m_FaceLayer && VynUserConfig().m_ShowFaceWindow && m_FaceLayer->HasContent();
}

void SeqVynMain::UpdateTextIndent() {
    if (!m_MessageWindow) return;
    // The module's client left is the region's left with a face (the other
    // three stay as the module set them).
    const int32_t left = m_MessageWindow->GetClientLeft();
    int32_t textLeft = left;
    if (m_FaceWindow && !IsFaceShown()) {
        const auto faceLeft = static_cast<int32_t>(m_FaceWindow->GetPos().x);
        // With a client left of 80, a face window at 10 moves the text to 10. One at 90 or at -5
        // leaves it at 80.
        if (faceLeft >= 0 && faceLeft < left) textLeft = faceLeft;
    }
    GxMessageLayout& layout = m_MessageWindow->GetLayout();
    m_MessageWindow->SetTextRegion(textLeft, layout.m_TextRegionTop, layout.m_TextRegionWidth,
                                   layout.m_TextRegionHeight);
}

// Needs m_NameWindow to be set, as it keeps the window's z. The configured position is the
// starting value, which the game data may overwrite through the pointers.
GxVector3 SeqVynMain::NameWindowPos() const {
    const bool withFace = IsFaceShown();
    int32_t x = withFace ? Config().m_NamewinPosWithfaceX : Config().m_NamewinPosNofaceX;
    int32_t y = withFace ? Config().m_NamewinPosWithfaceY : Config().m_NamewinPosNofaceY;
    if (const VynGameDataBase* data = VynGetServices().m_GameData) data->GetNameWindowPos(withFace, &x, &y);
    const GxVector3 pos = m_NameWindow->GetPos();
    return GxVector3(static_cast<float>(x), static_cast<float>(y), pos.z);
}

// Looks in the message window first and then in the system button folder, and switches the first
// match. An unknown name is ignored, so layouts may leave buttons out.
void SeqVynMain::SetSystemButtonVisible(const GxWChar* localName, bool visible) {
    GxTaskUIBase* button = MessageWindowChild(localName);
    if (!button) {
        auto* buttons = dynamic_cast<GxTaskFolder*>(GetTaskManage()->FindTaskByName(kVynSystemButtonsName));
        button = buttons ? dynamic_cast<GxTaskUIBase*>(buttons->FindTaskLocal(localName, 0)) : nullptr;
    }
    if (!button) return;
    if (visible) {
        button->Show();
    } else {
        button->Hide();
    }
}

void SeqVynMain::ShowStandSubLayers() {
    GxTaskBase* stand = GetTaskManage()->FindTaskByName(kStandFolderName);
    for (GxTaskBase* child = stand ? stand->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling()) {
        if (auto* layer = dynamic_cast<GxTaskLayer*>(child)) layer->ShowSubLayer(0);
    }
}

void SeqVynMain::HideStandSubLayers() {
    GxTaskBase* stand = GetTaskManage()->FindTaskByName(kStandFolderName);
    for (GxTaskBase* child = stand ? stand->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling()) {
        if (auto* layer = dynamic_cast<GxTaskLayer*>(child)) layer->HideSubLayer(0);
    }
}

void SeqVynMain::ShowBGWLayer() {
    if (auto* layer = dynamic_cast<GxTaskActor*>(GetTaskManage()->FindTaskByName(kVynBGWLayerName)))
        layer->Show();
}

void SeqVynMain::HideBGWLayer() {
    if (auto* layer = dynamic_cast<GxTaskActor*>(GetTaskManage()->FindTaskByName(kVynBGWLayerName)))
        layer->Hide();
}

bool SeqVynMain::QuickSave() {
    VynGameDataBase* data = VynGetServices().m_GameData;
    return data && data->WriteGameData(true, Config().GetSaveFilePath(kQuickSaveSlot));
}

// The extra layers are shown just for the length of the scene capture. Hiding them earlier would
// leave them out of the captured picture, and not hiding them would leave them on screen.
void SeqVynMain::CaptureThumbnail() {
    ShowBGWLayer();
    ShowStandSubLayers();
    GxCaptureReadableScene();
    HideBGWLayer();
    HideStandSubLayers();
    GxCaptureThumbnail();
}
