/*
 * Fades one scene into the next over a set time. The scene being left has the frame shown last
 * captured and starts the fade on the pending scene. That scene counts the time down in its
 * prepare phase with some of its events masked, and starts its main phase when the time is up.
 * Until then each SubmitDraw also queues a draw that lays the captured picture over the scene with
 * falling alpha.
 */
#include "core/seq_transit.h"

#include <algorithm>

#include "core/core.h"
#include "core/render_list.h"
#include "core/scene_render.h"
#include "core/system_config.h"
#include "core/task_manage.h"

GxSeqTransitBase::GxSeqTransitBase(GxTaskBase* parent, const GxWChar* taskName)
    : GxSeqBase(parent, taskName) {
    AddKindFlags(kGxTaskKindSeqTransit);
}

GxSeqTransitBase::~GxSeqTransitBase() = default;

void GxSeqTransitBase::OnSequenceLeave(int32_t workIndex) {
    GxSeqBase::OnSequenceLeave(workIndex);
    // Ends a fade into this scene that is still running, so that its event mask does not stay
    // behind.
    EndTransit();
    if (!FadesIntoNextScene()) return;
    // The manager leaves a scene before it installs the one replacing it.
    GxTaskManage* manager = GetTaskManage();
    const GxSeqWorker* worker = manager ? manager->GetSeqWorker(GetSeqWorkIndex()) : nullptr;
    GxSeqBase* next = worker ? worker->m_PendingSeq : nullptr;
    if (!next || !next->HasKind(kGxTaskKindSeqTransit)) return;
    auto* transit = dynamic_cast<GxSeqTransitBase*>(next);
    if (!transit) return;
    GxCore* core = manager->GetCore();
    if (!core) return;
    // The fade starts from the picture the player saw: the frame shown last,
    // not the scene drawn again as the leave left it (a closed dialog or help
    // tip would vanish at once instead of fading with the rest).
    if (GxSceneRenderBase* render = core->GetSceneRender()) render->CaptureShownFrameForTransit();
    transit->StartTransitIn(core->GetSystemConfigOrDefaults().m_SeqTransitTime);
}

int32_t GxSeqTransitBase::UpdatePrepare(int32_t /*step*/, int64_t elapsed) {
    if (m_TransitParam.m_Transit) {
        // The time left is in milliseconds and elapsed is divided by 1000 to match: 300 left and
        // an elapsed of 16667 give 284.
        const int64_t left = int64_t{m_TransitParam.m_TransitTimeLeft} - elapsed / 1000;
        if (left <= 0) {
            m_TransitParam.m_TransitTimeLeft = 0;
            m_TransitParam.m_Transit = false;
        } else {
            m_TransitParam.m_TransitTimeLeft = static_cast<int32_t>(left);
        }
        if (m_TransitParam.m_Transit) return 0;
    }
    // Without a fade this is reached on the first update, as in a plain scene.
    ClearEventMask(kTransitEventMask);
    StartMain();
    return 0;
}

int32_t GxSeqTransitBase::SubmitDraw(int32_t step, int64_t elapsed) {
    GxSeqBase::SubmitDraw(step, elapsed);
    GxTaskManage* manager = GetTaskManage();
    GxCore* core = manager ? manager->GetCore() : nullptr;
    // Parameter 1 marks the fade; Draw passes 0 on to the base class's clear.
    if (core && m_TransitParam.m_Transit) core->GetRenderList(9)->AddTask(0.0f, this, 1, 0);
    return 0;
}

int32_t GxSeqTransitBase::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam == 0) GxSeqBase::Draw(drawParam, listIndex);
    if (drawParam == 1) DrawTransit();
    return 0;
}

bool GxSeqTransitBase::StartTransitIn(int32_t milliseconds) {
    // A time of 0 draws with alpha 0 and ends at the next UpdatePrepare.
    m_TransitParam.m_TransitTimeLeft = m_TransitParam.m_TransitTimeTotal = milliseconds;
    m_TransitParam.m_Transit = true;
    SetEventMask(kTransitEventMask);
    return true;
}

bool GxSeqTransitBase::EndTransit() {
    if (!m_TransitParam.m_Transit) return false;
    m_TransitParam.m_TransitTimeLeft = 0;
    m_TransitParam.m_Transit = false;
    ClearEventMask(kTransitEventMask);
    return true;
}

void GxSeqTransitBase::DrawTransit() {
    if (!m_TransitParam.m_Transit) return;
    GxTaskManage* manager = GetTaskManage();
    GxCore* core = manager ? manager->GetCore() : nullptr;
    GxSceneRenderBase* render = core ? core->GetSceneRender() : nullptr;
    if (render) render->DrawTransitImage(GxTransitAlpha(m_TransitParam));
}

int32_t GxTransitAlpha(const GxTransitParam& transit) {
    float p = 1.0f;
    // With a total of 400 and 100 left, p is 0.75 and the alpha 63. A total below 1 keeps p at 1,
    // so the alpha is 0.
    if (transit.m_TransitTimeTotal >= 1) {
        const int64_t done = int64_t{transit.m_TransitTimeTotal} - transit.m_TransitTimeLeft;
        p = std::clamp(static_cast<float>(done) / static_cast<float>(transit.m_TransitTimeTotal), 0.0f, 1.0f);
    }
    return static_cast<int32_t>((1.0f - p) * 255.0f);
}
