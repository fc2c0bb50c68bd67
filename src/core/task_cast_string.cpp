#include "core/task_cast_string.h"

#include "core/task_nc_effect.h"

GxTaskCastString2D::GxTaskCastString2D(GxTaskBase* parent) : GxTaskBase(parent, nullptr, nullptr, 0) {
    SetTaskType(kGxTaskTypeEffect2D);
}

GxTaskCastString2D::~GxTaskCastString2D() = default;

int32_t GxTaskCastString2D::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    if (m_StartDelay > 0) {
        --m_StartDelay;
        return 0;
    }
    m_Position.Add(m_Position, m_Velocity);
    m_Velocity.Add(m_Velocity, m_Acceleration);
    if (m_Life != 0) --m_Life;
    CountUpdate();
    if (m_Life <= 0) Kill();
    return 0;
}

int32_t GxTaskCastString2D::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitEffect2D(this, m_Z);
    return 0;
}

uint32_t GxTaskCastString2D::GetDrawColor() const {
    GxFColor colour = m_Color;
    if (m_Life < kFadeSteps) colour.a = static_cast<float>(m_Life) / static_cast<float>(kFadeSteps);
    return colour.ToARGB();
}

GxVector3 GxTaskCastString2D::GetWorldPos() const {
    return GxEffect2DWorldPos(this, m_Position);
}
