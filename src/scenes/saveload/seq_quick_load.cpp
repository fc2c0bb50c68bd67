/*
 * Waits a fixed number of updates, then reads the quick save once and lets the loaded game name
 * the scene to go to. Entering clears the done flag and the update count, so the same task can be
 * used again on the next visit. A damaged save, or a load after which no scene change is pending,
 * leads back to the scene that opened this one.
 */
#include "core/core.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "foundation/log.h"
#include "foundation/system_files.h"
#include "scenes/saveload/seq_load.h"

SeqQuickLoad::SeqQuickLoad(GxTaskBase* parent) : GxSeqTransitBase(parent, u"SeqQuickLoad") {
    SetAcceptUIEventFlag(true);
    auto* root = new GxTaskFolder(this, u"$ROOT:SeqQuickLoad", nullptr, 0);
    new GxTaskFolder(root, u"$UI:SeqQuickLoad", nullptr, 0);
    auto* layer = new GxTaskLayer(root, u"$BGLAYER:SeqQuickLoad", nullptr, 0);
    layer->SetOrderZ(-10.0f);
}

void SeqQuickLoad::OnSequenceEnter(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceEnter(workIndex);
    ResetUpdateCount();
    m_Loaded = false;
    // Off while waiting, so a frame makes one step; OnSequenceLeave turns it on again.
    GetTaskManage()->GetCore()->GetFrameTimer().SetCatchUp(false);
}

void SeqQuickLoad::OnSequenceLeave(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceLeave(workIndex);
    GxFrameTimer& timer = GetTaskManage()->GetCore()->GetFrameTimer();
    timer.Reset();
    timer.SetCatchUp(true);
}

int32_t SeqQuickLoad::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    ProcessUIEvents(this);
    // Once only: a load that hands over to no scene must not run again on every update.
    if (GetUpdateCount() > kWaitUpdates && !m_Loaded) {
        m_Loaded = true;
        GxCore& core = *GetTaskManage()->GetCore();
        if (!LoadQuickSave()) {
            GxReportDamagedSave(
                core.GetSystemConfigOrDefaults().GetSaveFilePath(GxSystemConfig::kQuickSaveSlot));
            ReturnToOpener();
        } else {
            core.OnAfterLoad();
            // OnAfterLoad should have requested the saved scene by now; a change pending on worker
            // 0 is the proof.
            const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(0);
            if (!worker || !worker->m_Pending) {
                GxPrintError(u"SeqQuickLoad::Update/ロード後の遷移先がありません\n");
                ReturnToOpener();
            }
        }
    }
    CountUpdate();
    return 0;
}

bool SeqQuickLoad::LoadQuickSave() {
    GxCore& core = *GetTaskManage()->GetCore();
    const GxWString path = core.GetSystemConfigOrDefaults().GetSaveFilePath(GxSystemConfig::kQuickSaveSlot);
    // A missing file is not damage: true skips the damage report and leaves the rest to Update's
    // check for a pending scene.
    if (!GxFileExistsOnDisk(path)) return true;
    return GxLoadSavedGame(core, path);
}

void SeqQuickLoad::ReturnToOpener() {
    GxTaskManage* manager = GetTaskManage();
    const GxSeqWorker* worker = manager->GetSeqWorker(0);
    if (worker && worker->m_Previous) manager->ChangeSequence(0, worker->m_Previous, 0, 0);
}
