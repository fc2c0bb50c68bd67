/*
 * Loads the title's animation, steps it once per update, draws it and tells the loop whether it
 * may sleep. LoadTitleAnimation takes a project from the factory and points m_Motion at the first
 * motion of its first group. Stepping, waking and drawing all test both pointers, so a project
 * without motions counts as no animation. AdvanceAnimation moves m_Frame, and Draw takes its
 * snapshot at that frame.
 */
#include "anim2d/nc_draw.h"
#include "anim2d/nc_project_factory.h"
#include "anim2d/nc_snapshot.h"
#include "core/core.h"
#include "core/render_list.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "scenes/title/seq_title.h"

namespace {

const GxFColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace

void SeqTitle::ReleaseTitleAnimation() {
    m_AnimationName.clear();
    if (m_Project) GxNcGetProjectFactory().Release(m_Project);
    m_Project = nullptr;
    // The motion belongs to the project, so this pointer must not outlive the release.
    m_Motion = nullptr;
    m_Frame = 0;
}

void SeqTitle::LoadTitleAnimation(const GxWString& name) {
    // Asking for the loaded name again keeps the project and leaves m_Frame where it is.
    if (m_Project && m_AnimationName == name) return;
    ReleaseTitleAnimation();
    m_AnimationName = name;
    const GxSystemConfig& config = GetTaskManage()->GetCore()->GetSystemConfigOrDefaults();
    m_Project = GxNcGetProjectFactory().GetProject(config.m_DirGnc + name, config.m_DirGncGis, true);
    if (!m_Project->m_MotionGroups.empty() && !m_Project->m_MotionGroups.front()->m_Motions.empty())
        m_Motion = m_Project->m_MotionGroups.front()->m_Motions.front().get();
    m_SnapShot->Clear();
    m_Frame = 0;
}

int32_t SeqTitle::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    if (ProcessUIEvents(this) == 0 && m_Project && m_Motion) AdvanceAnimation();
    CountUpdate();
    return 0;
}

int64_t SeqTitle::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class may change in ways this test cannot see, so only an exact SeqTitle may
    // sleep.
    if (!IsExactly<SeqTitle>() || IsTransiting() || FolderWake() == kGxTaskWakeEveryFrame)
        return kGxTaskWakeEveryFrame;
    return m_Project && m_Motion ? kGxTaskWakeEveryFrame : kGxTaskWakeOnInput;
}

void SeqTitle::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t /*us*/) {
    CountSleptUpdates(steps);
}

void SeqTitle::AdvanceAnimation() {
    m_SnapShot->FireCallbacks(m_Motion, m_Frame, this);
    // The end time itself is not shown: with m_EndTime 5 and loop frame 2, m_Frame goes 3, 4, 2,
    // 3.
    if (++m_Frame >= m_Motion->m_EndTime)
        m_Frame = GetTaskManage()->GetCore()->GetSystemConfigOrDefaults().m_GncLoopTitle;
}

int32_t SeqTitle::SubmitDraw(int32_t step, int64_t elapsed) {
    GxSeqTransitBase::SubmitDraw(step, elapsed);
    if (GxTaskRenderManage* list = GetTaskManage()->GetCore()->GetRenderList(5))
        list->AddTask(5000.0f, this, 2, 3);
    return 0;
}

int32_t SeqTitle::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam != 2) return GxSeqTransitBase::Draw(drawParam, listIndex);
    if (!m_Project || !m_Motion || !GxGraphics::BeginScene()) return 0;
    GxGraphics::ResetRenderState();
    m_SnapShot->Update(m_Project, m_Motion, m_Frame, GxVector4(640.0f, 360.0f, 0.0f, 0.0f), nullptr, 1.0f,
                       kWhite, 4, nullptr);
    GxNcDrawMotionSnapShot(m_SnapShot.get(), GxMatrix(), 1.0f, kWhite, GxFColor(), 0, 0, nullptr);
    GxGraphics::EndScene();
    return 0;
}
