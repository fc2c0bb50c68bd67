/*
 * Keeps each render list in draw order as tasks are added, so drawing is a plain walk from front
 * to back. GxSubmitTaskDraw reaches the list through the task's manager and core, AddTask picks
 * the place by mode and z, and DrawAll decides for each entry whether to skip, prepare or draw it.
 * Entries hold bare pointers, so a task must stay alive until the list is drawn or cleared.
 */
#include "core/render_list.h"

#include <algorithm>

#include "core/core.h"
#include "core/seq_base.h"
#include "core/task_manage.h"

namespace {

// Whether the new entry goes before an existing one of z `other`.
bool GoesBefore(int32_t mode, float z, float other) {
    // For a new z of 2 in the list 1, 2, 2, 3 the strict ascending test first holds at 3, the
    // inclusive one at the first 2.
    switch (mode) {
        case kGxRenderAddAscending:
            return other > z;
        case kGxRenderAddDescending:
            return other < z;
        case kGxRenderAddAscendingFirst:
            return other >= z;
        case kGxRenderAddDescendingFirst:
            return other <= z;
        // Back mode and unknown modes match no entry, so the search runs to the end of the list.
        default:
            return false;
    }
}

}  // namespace

bool GxTaskRenderManage::AddTask(float z, GxTaskBase* task, int32_t drawParam, int32_t mode) {
    const GxTaskRenderEntry entry{task, z, drawParam};
    if (mode == kGxRenderAddDefault) mode = m_DefaultMode;
    if (mode == kGxRenderAddFront) {
        m_Entries.push_front(entry);
        return true;
    }
    auto at = std::find_if(m_Entries.begin(), m_Entries.end(),
                           [&](const GxTaskRenderEntry& e) { return GoesBefore(mode, z, e.m_Z); });
    m_Entries.insert(at, entry);
    return true;
}

void GxTaskRenderManage::DrawAll(GxTaskManage* manager, int32_t listIndex) {
    for (const GxTaskRenderEntry& entry : m_Entries) {
        GxTaskBase* task = entry.m_Task;
        // Checked here and not on entry, because a task can be paused or flagged after it was
        // submitted.
        if (!task || !task->IsRunning() || (task->GetControlFlags() & kGxTaskCtrlNoDraw)) continue;
        // An effect under the root has no scene: it draws as a task of no worker.
        const GxSeqBase* owner = task->GetOwnerSequence();
        const int32_t workIndex = owner ? owner->GetSeqWorkIndex() : -1;
        const GxSeqWorker* worker = (workIndex >= 0 && manager) ? manager->GetSeqWorker(workIndex) : nullptr;
        if (worker && !worker->m_MainStarted) {
            task->DrawPrepare(entry.m_DrawParam, listIndex);
        } else {
            task->Draw(entry.m_DrawParam, listIndex);
        }
    }
}

void GxSubmitTaskDraw(GxTaskBase* task, int32_t listIndex, float z) {
    GxTaskManage* manager = task != nullptr ? task->GetTaskManage() : nullptr;
    GxCore* core = manager != nullptr ? manager->GetCore() : nullptr;
    if (GxTaskRenderManage* list = core != nullptr ? core->GetRenderList(listIndex) : nullptr)
        list->AddTask(z, task, 0, kGxRenderAddAscending);
}
