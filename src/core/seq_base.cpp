/*
 * Gives a scene its default life as a task. While it prepares, UpdatePrepare calls StartMain,
 * which marks the main phase as started on the scene's worker; the render lists read that mark to
 * choose between DrawPrepare and Draw. SubmitDraw enters the scene itself into list 0, and its
 * Draw then clears the screen. On leaving, the scene closes the overlay's dialogs that must not
 * stay open over the next one.
 */
#include "core/seq_base.h"

#include "core/core.h"
#include "core/render_list.h"
#include "core/scene_render.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "foundation/log.h"

GxSeqBase::GxSeqBase(GxTaskBase* parent, const GxWChar* taskName)
    : GxTaskFolder(parent, taskName, nullptr, 0) {
    SetControlFlags(kGxTaskCtrlWalkEnd);
    AddKindFlags(kGxTaskKindSeq);
    // The render list finds a task's worker through its owner scene, so a scene has to be its own
    // owner for its clear to follow the same worker.
    SetOwnerSequence(this);
}

GxSeqBase::~GxSeqBase() = default;

void GxSeqBase::UpdateOwnerSequence() {
    SetOwnerSequence(this);
}

void GxSeqBase::OnSequenceLeave(int32_t workIndex) {
    GxTaskFolder::OnSequenceLeave(workIndex);
    GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    if (!overlay) return;
    overlay->HideHelpTip();
    if (overlay->IsShutdownDialogActive()) overlay->CloseShutdownDialog(false);
    // A user dialog that belongs to another owner stays open; the shut-down dialog above is closed
    // whoever opened it.
    if (overlay->IsUserDialogActive() && overlay->GetUserDialogOwner() == this)
        overlay->CloseUserDialog(false);
    if (overlay->GetTutorialMiniWindow() && overlay->GetTutorialState() == kGxTutorialStateOpen) {
        overlay->CloseTutorial(false);
    }
}

int32_t GxSeqBase::UpdatePrepare(int32_t /*step*/, int64_t /*elapsed*/) {
    StartMain();
    return 0;
}

void GxSeqBase::StartMain() {
    // A negative index means the scene is current in no worker, which is no error. The message
    // below is for an index whose worker is absent or not active.
    if (m_SeqWorkIndex < 0) return;
    GxTaskManage* manager = GetTaskManage();
    const GxSeqWorker* worker = manager ? manager->GetSeqWorker(m_SeqWorkIndex) : nullptr;
    if (worker && worker->m_Active) {
        manager->SetSeqMainStarted(m_SeqWorkIndex);
        return;
    }
    GxPrintError(u"GxTaskManage::StartMain/シーケンスの準備ができていません seqworkindex=%d\n",
                 m_SeqWorkIndex);
}

int32_t GxSeqBase::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxTaskManage* manager = GetTaskManage();
    GxCore* core = manager ? manager->GetCore() : nullptr;
    // The scene's clear goes before everything else in the list, at the
    // lowest depth: tasks drawn below z 0 (a battle's board and the enemy's
    // hand) would otherwise be wiped by it.
    if (core) core->GetRenderList(0)->AddTask(kGxSceneClearZ, this, 0, kGxRenderAddFront);
    return 0;
}

int32_t GxSeqBase::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    GxTaskManage* manager = GetTaskManage();
    GxCore* core = manager ? manager->GetCore() : nullptr;
    GxSceneRenderBase* render = core ? core->GetSceneRender() : nullptr;
    if (render) render->ClearScreen(core->GetSystemConfigOrDefaults().m_BackBufferColor, 1.0f, 0);
    return 0;
}
