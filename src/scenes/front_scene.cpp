/*
 * Builds the task tree shared by the front-end screens and supplies their common actions. The
 * constructor creates the folders first and then fills the widget folder from the layout; the
 * other methods find widgets there by local name and raise presses on them. Leaving the scene
 * empties the background layer but keeps the tree, so the same object can be entered again. Both
 * ways out request the change from the task manager and then drop the queued UI events, so that a
 * press still waiting is not handled after the request.
 */
#include "scenes/front_scene.h"

#include "core/core.h"
#include "core/system_config.h"
#include "core/system_sound.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"

namespace {

constexpr float kBackgroundZ = -10.0f;

GxWString TreeName(const GxWChar* role, const GxWChar* className) {
    return GxWString(role) + className;
}

}  // namespace

GxSeqFrontBase::GxSeqFrontBase(GxTaskBase* parent, const GxWChar* className)
    : GxSeqTransitBase(parent, className) {
    auto* root = new GxTaskFolder(this, TreeName(u"$ROOT:", className).c_str(), nullptr, 0);
    // One string serves as both the folder's name and the name of the layout group, so the two
    // cannot drift apart.
    const GxWString uiName = TreeName(u"$UI:", className);
    m_UI = new GxTaskFolder(root, uiName.c_str(), nullptr, 0);
    m_BGLayer = new GxTaskLayer(root, TreeName(u"$BGLAYER:", className).c_str(), nullptr, 0);
    m_BGLayer->SetOrderZ(kBackgroundZ);
    GxCreateUIFromLayout(uiName, m_UI, this, nullptr);
    SetAcceptUIEventFlag(true);
}

GxSeqFrontBase::~GxSeqFrontBase() = default;

int32_t GxSeqFrontBase::Update(int32_t step, int64_t elapsed) {
    GxSeqTransitBase::Update(step, elapsed);
    CountUpdate();
    return 0;
}

void GxSeqFrontBase::OnSequenceLeave(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceLeave(workIndex);
    m_BGLayer->Clear();
}

GxTaskUIBase* GxSeqFrontBase::FindWidget(const GxWChar* localName, int32_t index) const {
    // A task that is found but is not a widget gives null, the same as one that is not found.
    return dynamic_cast<GxTaskUIBase*>(m_UI->FindTaskLocal(localName, index));
}

void GxSeqFrontBase::PlayPushSound(const GxTaskUIBase* sender) const {
    if (!sender || !sender->HasKind(kGxTaskKindPushSound)) return;
    GxTaskManage* manager = GetTaskManage();
    GxSystemSoundPlayerBase* player = manager ? manager->GetCore()->GetSystemSoundPlayer() : nullptr;
    if (player) player->PlaySystemSound(0, sender->GetSystemSoundID());
}

bool GxSeqFrontBase::RaiseButtonIfAllowed(const GxWChar* localName) {
    GxTaskUIBase* button = FindWidget(localName);
    if (!button || !IsUIInputAllowed(button, 0)) return false;
    // The press is raised as an event of the button, so it takes the same route through the
    // scene's button handler as a click.
    button->RaiseEvent(kUIEventLButtonDown);
    return true;
}

void GxSeqFrontBase::LoadBackground(const GxWString& fileName) {
    const GxSystemConfig& config = GetTaskManage()->GetCore()->GetSystemConfigOrDefaults();
    m_BGLayer->LoadImage(config.m_DirUI + fileName, 0);
}

void GxSeqFrontBase::ReturnToPreviousScene() {
    GxTaskManage* manager = GetTaskManage();
    // A negative index means the scene has no worker slot of its own; worker 0 is then asked for
    // the previous scene.
    const GxSeqWorker* worker = manager->GetSeqWorker(GetSeqWorkIndex() < 0 ? 0 : GetSeqWorkIndex());
    if (worker && worker->m_Previous) manager->ChangeSequenceByNameString(0, worker->m_PreviousName, 0);
    ClearUIEvents();
}

void GxSeqFrontBase::ChangeToScene(const GxWChar* taskName, int32_t startValue) {
    GetTaskManage()->ChangeSequenceByName(0, taskName, startValue, 0);
    ClearUIEvents();
}
