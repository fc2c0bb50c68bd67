/*
 * Runs a text through a delay, a life and a fade. Update advances motion and life, SubmitDraw
 * enters the task for drawing by its z, and Draw reads the same fields. The start delay holds back
 * both motion and life.
 */
#include "core/task_cast_string.h"

#include "core/fonts.h"
#include "core/task_nc_effect.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"

GxTaskCastString2D::GxTaskCastString2D(GxTaskBase* parent) : GxTaskBase(parent, nullptr, nullptr, 0) {
    SetTaskType(kGxTaskTypeEffect2D);
}

GxTaskCastString2D::~GxTaskCastString2D() = default;

int32_t GxTaskCastString2D::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    if (m_StartDelay > 0) {
        --m_StartDelay;
        return 0;
    }
    // The position uses the velocity from before this step's acceleration: from 0 with velocity 2
    // and acceleration 1 it goes to 2, then 5.
    m_Position.Add(m_Position, m_Velocity);
    m_Velocity.Add(m_Velocity, m_Acceleration);
    // A life of 0 isn't counted down but still ends the task on this update.
    if (m_Life != 0) --m_Life;
    CountUpdate();
    if (m_Life <= 0) Kill();
    return 0;
}

int32_t GxTaskCastString2D::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitEffect2D(this, m_Z);
    return 0;
}

int32_t GxTaskCastString2D::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    // A negative delay counts as none.
    if (m_StartDelay > 0) return 0;
    GxGraphics::BeginScene();
    const GxVector3 world = GetWorldPos();
    GxSpritePlacement placement;
    placement.x = world.x;
    placement.y = world.y;
    placement.scale = m_Scale;
    placement.pivot = GxVector2(0.5f, 0.5f);
    GxGraphics::DrawString(m_Text.c_str(), GxGetBitmapFont(m_FontIndex), placement, GetDrawColor(), 0, 2);
    GxGraphics::EndScene();
    return 0;
}

uint32_t GxTaskCastString2D::GetDrawColor() const {
    GxFColor colour = m_Color;
    // Life 5 gives alpha 0.5, replacing the colour's own alpha.
    if (m_Life < kFadeSteps) colour.a = static_cast<float>(m_Life) / static_cast<float>(kFadeSteps);
    return colour.ToARGB();
}

GxVector3 GxTaskCastString2D::GetWorldPos() const {
    return GxEffect2DWorldPos(this, m_Position);
}
