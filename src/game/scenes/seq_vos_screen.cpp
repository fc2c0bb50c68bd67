#include "game/scenes/seq_vos_screen.h"

#include "core/core.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "core/render_list.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/system_sound.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "game/battle/vos_user_data.h"
#include "game/scenes/vos_core.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "graphics/draw.h"
#include "novel/vyn_core.h"
#include "scenes/savedata/user_data.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "ui/ui_button.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr float kBackgroundZ = -10.0f;
constexpr GxWChar kDefaultUIImageFolder[] = u"cg/uivos/";
constexpr int32_t kScrollRepeatFrames = 7;

GxWString TreeName(const GxWChar* role, const GxWChar* className) {
    return GxWString(role) + className;
}

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

}  // namespace

SeqVosScreen::SeqVosScreen(GxTaskBase* parent, const GxWChar* className) : SeqVosBase(parent, className) {
    auto* root = new GxTaskFolder(this, TreeName(u"$ROOT:", className).c_str(), nullptr, 0);
    const GxWString uiName = TreeName(u"$UI:", className);
    m_UI = new GxTaskFolder(root, uiName.c_str(), nullptr, 0);
    m_BGLayer = new GxTaskLayer(root, TreeName(u"$BGLAYER:", className).c_str(), nullptr, 0);
    m_BGLayer->SetOrderZ(kBackgroundZ);
    SetAcceptUIEventFlag(true);
    GxCreateUIFromLayout(uiName, m_UI, this, nullptr);
}

SeqVosScreen::~SeqVosScreen() = default;

int32_t SeqVosScreen::Update(int32_t step, int64_t elapsed) {
    SeqVosBase::Update(step, elapsed);
    CountUpdate();
    return 0;
}

void SeqVosScreen::OnSequenceLeave(int32_t workIndex) {
    SeqVosBase::OnSequenceLeave(workIndex);
    m_BGLayer->Clear();
    if (!m_VisitImageSet.empty()) {
        GxNcImageSetPool::Release(m_VisitImageSet);
        m_VisitImageSet.clear();
    }
}

GxTaskBase* SeqVosScreen::RequireTask(const GxWChar* localName, int32_t index, GxTaskFolder* folder) const {
    GxTaskFolder* in = folder != nullptr ? folder : m_UI;
    return in->GetTaskLocal(localName, index);
}

GxTaskUIBase* SeqVosScreen::FindWidget(const GxWChar* localName, int32_t index, GxTaskFolder* folder) const {
    GxTaskFolder* in = folder != nullptr ? folder : m_UI;
    return dynamic_cast<GxTaskUIBase*>(in->FindTaskLocal(localName, index));
}

void SeqVosScreen::PlaySound(int32_t soundIndex, const GxTaskUIBase* sender) const {
    GxSystemSoundPlayerBase* player = GetTaskManage()->GetCore()->GetSystemSoundPlayer();
    if (player != nullptr)
        player->PlaySystemSound(soundIndex, sender != nullptr ? sender->GetSystemSoundID() : 0);
}

void SeqVosScreen::LoadBackground(const GxWChar* fileName) {
    GxWString folder = VosCore::GetInstance()->GetUIImageFolder();
    if (folder.empty()) folder = kDefaultUIImageFolder;
    m_BGLayer->LoadImage(folder + fileName, 0);
}

void SeqVosScreen::AddVisitImageSet(const GxWChar* fileName) {
    // A visit holds one reference: an entry without a leave does not add a second.
    if (!m_VisitImageSet.empty()) return;
    m_VisitImageSet = Config().m_DirUIGis + fileName;
    GxNcImageSetPool::Add(m_VisitImageSet);
}

void SeqVosScreen::ChangeTo(const GxWChar* sceneName) {
    GetTaskManage()->ChangeSequenceByName(0, sceneName, 0, 0);
}

void SeqVosScreen::JumpToLabel(const GxWString& label) {
    VynJumpToLabel(WorkSlot(), label);
}

void SeqVosScreen::LeaveEncounter(GxWString label) {
    VosUserStageEncountInfo& encounter = User().m_BattleParam.m_EncountInfo;
    if (label.empty()) {
        encounter.Reset();
        ChangeTo(u"SeqVosDungeon");
        return;
    }
    const GxWString script = encounter.m_ScriptName;
    VynJumpToScriptLabel(WorkSlot(), nullptr, label, script);
    encounter.Reset();
}

void SeqVosScreen::ResetForScene() {
    if (auto* data = dynamic_cast<GxUserData*>(GetTaskManage()->GetCore()->GetUserData()))
        data->ResetForScene(true);
    if (GxKivWorker* worker = GxGetKivSystem().GetWorker()) worker->ClearStacks();
}

int32_t SeqVosScreen::WorkSlot() const {
    return GetSeqWorkIndex() < 0 ? 0 : GetSeqWorkIndex();
}

int32_t SeqVosScreen::GetStartMode() const {
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(WorkSlot());
    return worker != nullptr && worker->m_Current == this ? worker->m_CurrentParam1 : 0;
}

void SeqVosScreen::ReleaseCardImages() {
    GxSharedAssetManage* assets = GxCore::GetInstance()->GetSharedAssetManage();
    GxSharedScope* scope = assets != nullptr ? assets->GetScope(GxSharedAssetManage::kScopeScene) : nullptr;
    if (scope != nullptr) scope->ReleaseAll();
}

GxSystemOverlayBase* SeqVosScreen::Overlay() const {
    return GxFindSystemOverlay(GetTaskManage());
}

GxWString SeqVosScreen::OpenDialogID() const {
    GxSystemOverlayBase* overlay = Overlay();
    return overlay != nullptr && overlay->IsUserDialogActive() ? overlay->GetUserDialogID() : GxWString();
}

void SeqVosScreen::OpenDialog(const GxWString& dialogID, const GxWString& text, int32_t type) {
    if (GxSystemOverlayBase* overlay = Overlay()) overlay->OpenUserDialog(this, dialogID, text, type);
}

void SeqVosScreen::CloseDialog() {
    if (GxSystemOverlayBase* overlay = Overlay()) overlay->CloseUserDialog(true);
}

VosUserData& SeqVosScreen::User() {
    return VosGetUserData();
}

void SeqVosScreen::DrawBitmapText(int32_t font, const GxWString& text, float x, float y, uint32_t argb) {
    GxFontData* data = GxGetBitmapFont(font);
    if (data == nullptr) return;
    GxUIDrawScope scope;
    GxSpritePlacement at;
    at.x = x;
    at.y = y;
    GxGraphics::DrawString(text.c_str(), data, at, argb, 0, 0);
}

void SeqVosScreen::SubmitOverWidgets() {
    if (GxTaskRenderManage* list = GetTaskManage()->GetCore()->GetRenderList(GxTaskUIBase::kRenderList))
        list->AddTask(kOverWidgetsZ, this, kDrawOverWidgets, kGxRenderAddAscending);
}

void SeqVosScreen::BindListScroll(VosTaskUIListViewFx& view, const GxWChar* upName, const GxWChar* downName,
                                  const GxWChar* sliderName) {
    const GxWChar* names[2] = {upName, downName};
    GxTaskUIBase** links[2] = {&view.m_pScrollUp, &view.m_pScrollDown};
    for (int32_t i = 0; i < 2; ++i) {
        auto* button = RequireWidget<GxTaskUIPressButtonIs>(names[i], 0, &view);
        if (button == nullptr) continue;
        button->SetEventIntervalFrame(kScrollRepeatFrames);
        button->SetEventListener(&view);
        *links[i] = button;
    }
    if (auto* slider = RequireWidget<GxTaskUIVSliderIs>(sliderName, 0, &view)) {
        view.m_pSlider = slider;
        slider->SetEventListener(&view);
        slider->SetLinkedWidget(&view);
    }
}

void SeqVosScreen::BuildChildLayout(GxTaskFolder& widget) {
    const GxWString& group = widget.GetTaskName().empty() ? widget.GetTaskLocalName() : widget.GetTaskName();
    GxCreateUIFromLayout(group, &widget, this, nullptr);
}
