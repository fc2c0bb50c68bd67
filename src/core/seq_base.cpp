#include "core/seq_base.h"

#include "core/core.h"
#include "core/render_list.h"
#include "core/task_manage.h"
#include "foundation/log.h"

GxSeqBase::GxSeqBase(GxTaskBase* parent, const GxWChar* taskName)
    : GxTaskFolder(parent, taskName, nullptr, 0) {
    SetControlFlags(kGxTaskCtrlWalkEnd);
    AddKindFlags(kGxTaskKindSeq);
    SetOwnerSequence(this);
}

GxSeqBase::~GxSeqBase() = default;

void GxSeqBase::UpdateOwnerSequence() {
    SetOwnerSequence(this);
}

int32_t GxSeqBase::UpdatePrepare(int32_t /*step*/, int64_t /*elapsed*/) {
    StartMain();
    return 0;
}

void GxSeqBase::StartMain() {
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
    if (core) core->GetRenderList(0)->AddTask(0.0f, this, 0, 0);
    return 0;
}
