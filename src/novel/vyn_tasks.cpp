/*
 * Draws the face layer under its two conditions, and lets the novel scene drive a task that hangs
 * elsewhere in the task tree. The proxy is not that task's parent, so each call goes first to the
 * target and then, through the task manager, to the tasks below it. The target is kept both by
 * name and by pointer: the names are saved, and a load looks the tasks up again from them.
 */
#include "novel/vyn_tasks.h"

#include "core/core.h"
#include "core/task_manage.h"
#include "core/user_config_base.h"
#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_settings_internal.h"
#include "ui/ui_message_window.h"

int32_t VynTaskFaceLayer::SubmitDraw(int32_t step, int64_t elapsed) {
    if (!VynUserConfig().m_ShowFaceWindow) return 0;
    if (!m_Owner || !m_Owner->IsWidgetActive(m_Owner->GetMessageWindow())) return 0;
    return GxTaskLayer::SubmitDraw(step, elapsed);
}

VynTaskProxyMain::VynTaskProxyMain(GxTaskBase* parent) : GxTaskBase(parent, kVynProxyName, nullptr, 0) {}

int32_t VynTaskProxyMain::Update(int32_t step, int64_t elapsed) {
    if (m_TargetTask && m_TargetTask->IsRunning()) {
        m_TargetTask->Update(step, elapsed);
        // Begins below the target, which has just had its own update.
        GetTaskManage()->UpdateWalk(m_TargetTask->GetFirstChild(), step, elapsed);
    }
    return 0;
}

int64_t VynTaskProxyMain::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class may do work of its own each frame, which this answer cannot know about.
    if (!IsExactly<VynTaskProxyMain>()) return kGxTaskWakeEveryFrame;
    return m_TargetTask && m_TargetTask->IsRunning() ? kGxTaskWakeEveryFrame : kGxTaskWakeOnInput;
}

int32_t VynTaskProxyMain::SubmitDraw(int32_t step, int64_t elapsed) {
    if (m_TargetTask && m_TargetTask->IsRunning()) {
        m_TargetTask->SubmitDraw(step, elapsed);
        GetTaskManage()->SubmitDrawSubtreeWalk(m_TargetTask->GetFirstChild(), step, elapsed);
    }
    return 0;
}

void VynTaskProxyMain::OnSequenceEnter(int32_t /*workIndex*/) {
    NotifyEnter();
}

void VynTaskProxyMain::OnSequenceStart(int32_t /*workIndex*/) {
    NotifyStart();
}

void VynTaskProxyMain::OnSequenceLeave(int32_t /*workIndex*/) {
    NotifyLeave();
}

void VynTaskProxyMain::NotifyEnter() {
    // Unlike Update, this does not ask whether the target is running, so a stopped one is notified
    // too.
    if (!m_TargetTask) return;
    m_TargetTask->OnSequenceEnter(-1);
    GetTaskManage()->NotifySequenceEnterWalk(m_TargetTask->GetFirstChild(), -1);
}

void VynTaskProxyMain::NotifyStart() {
    if (!m_TargetTask) return;
    m_TargetTask->OnSequenceStart(-1);
    GetTaskManage()->NotifySequenceStartWalk(m_TargetTask->GetFirstChild(), -1);
}

void VynTaskProxyMain::NotifyLeave() {
    if (!m_TargetTask) return;
    m_TargetTask->OnSequenceLeave(-1);
    GetTaskManage()->NotifySequenceLeaveWalk(m_TargetTask->GetFirstChild(), -1);
}

void VynTaskProxyMain::SetTarget(const GxWString& sequenceName, const GxWString& taskName) {
    if (sequenceName.empty() && taskName.empty()) {
        ClearTarget();
        return;
    }
    GxTaskManage* manager = GetTaskManage();
    GxTaskBase* sequence = manager->FindTaskByNameString(sequenceName);
    GxTaskBase* target = manager->FindTaskByNameString(taskName);
    if (!sequence || !target) {
        // Reported before clearing: LoadState passes the member names by reference, and
        // ClearTarget would empty them before they were printed.
        GxPrintError(u"无法向VynTaskProxyMain指定任务(%s/%s)\n", sequenceName, taskName);
        ClearTarget();
        return;
    }
    m_ReceiveSequenceName = sequenceName;
    m_ReceiveTaskName = taskName;
    m_Sequence = sequence;
    m_TargetTask = target;
}

void VynTaskProxyMain::ClearTarget() {
    m_ReceiveSequenceName.clear();
    m_ReceiveTaskName.clear();
    m_Sequence = nullptr;
    m_TargetTask = nullptr;
}

template <typename Sync, typename Self>
bool VynTaskProxyMain::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_ReceiveSequenceName", self.m_ReceiveSequenceName);
    sync.Value("m_ReceiveTaskName", self.m_ReceiveTaskName);
    return sync.Ok();
}

bool VynTaskProxyMain::SaveState(GxContentWriterBase& writer) {
    const bool baseSaved = GxTaskBase::SaveState(writer);
    GxContentSyncWriter sync(writer);
    // SyncFields stands left of the &&, so the names are written even when the base part failed.
    return SyncFields(sync, *this) && baseSaved;
}

bool VynTaskProxyMain::LoadState(GxContentReaderBase& reader) {
    const bool baseLoaded = GxTaskBase::LoadState(reader);
    GxContentSyncReader sync(reader);
    const bool loaded = SyncFields(sync, *this);
    // The tasks must exist by now. One that is not found is reported and clears the target, but
    // does not make the load fail.
    SetTarget(m_ReceiveSequenceName, m_ReceiveTaskName);
    return loaded && baseLoaded;
}
