/*
 * Plays a motion once per task. Start sets the whole playing state, each Update after the delay
 * moves the effect and advances one frame, SubmitDraw queues the task by z, and Draw builds the
 * picture from the state Update left. The instant-load variant also holds a project reference,
 * which it returns when killed, destroyed or loaded anew.
 */
#include "core/task_nc_effect.h"

#include "core/core.h"
#include "core/render_list.h"
#include "graphics/graphics_device.h"

void GxSubmitEffect2D(GxTaskBase* task, float z) {
    // Without that render list the effect is simply not drawn this time.
    if (GxTaskRenderManage* list = GxCore::GetInstance()->GetRenderList(kGxEffect2DRenderList)) {
        list->AddTask(z, task, 0, kGxRenderAddAscending);
    }
}

GxVector3 GxEffect2DWorldPos(const GxTaskBase* task, const GxVector4& position) {
    GxVector3 world(position.x, position.y, position.z);
    if (const GxTaskBase* parent = task->GetParent()) {
        // Only the parent's position is added; its rotation or scale has no influence.
        const GxVector3 p = parent->GetWorldPos();
        world = GxVector3(world.x + p.x, world.y + p.y, world.z + p.z);
    }
    return world;
}

// ---- GxTaskNcEffect2DBase ----

GxTaskNcEffect2DBase::GxTaskNcEffect2DBase(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex)
    : GxTaskBase(parent, nullptr, localName, localIndex) {
    SetTaskType(kGxTaskTypeEffect2D);
}

GxTaskNcEffect2DBase::~GxTaskNcEffect2DBase() = default;

void GxTaskNcEffect2DBase::Start(GxNcProjectEx* project, GxNcMotion* motion, float x, float y, float z,
                                 const GxVector4& scale, int32_t startDelay) {
    m_SnapShot.Clear();
    m_Project = project;
    m_Motion = motion;
    m_Z = z;
    m_StartDelay = startDelay;
    m_Frame = 0;
    // z is not part of the position: it goes to m_Z and only orders the drawing.
    m_Position = GxVector4(x, y, 0.0f, 0.0f);
    m_Scale = scale;
    m_ScaleFactor = GxVector2(1.0f, 1.0f);
    m_Velocity = GxVector4();
    m_Acceleration = GxVector4();
    m_Transform.SetIdentity();
    ResetUpdateCount();
}

int32_t GxTaskNcEffect2DBase::FrameCount() const {
    return m_Motion ? GxGetAnim2DService().GetMotionFrameCount(m_Motion) : 0;
}

int32_t GxTaskNcEffect2DBase::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    // Nothing to play: no motion, or a motion without frames.
    const int32_t frames = FrameCount();
    if (frames <= 0) {
        Kill();
        return 0;
    }
    // A delay of 3 lets three updates pass, and the fourth plays frame 0.
    if (m_StartDelay > 0) {
        --m_StartDelay;
        return 0;
    }
    // Rebuilt on every played update, so a changed scale factor shows after the next one.
    m_Transform.SetScalingXYZ(m_Scale.x * m_ScaleFactor.x, m_Scale.y * m_ScaleFactor.y, m_Scale.z);
    GxGetAnim2DService().FireSystemSoundKeys(m_SnapShot.Get(), m_Motion, m_Frame % frames);
    // The position moves before the velocity changes: velocity 2 with acceleration 1 gives steps
    // of 2, 3, 4.
    m_Position.Add(m_Position, m_Velocity);
    m_Velocity.Add(m_Velocity, m_Acceleration);
    ++m_Frame;
    CountUpdate();
    // A motion of 10 frames ends in its tenth played update. The kill stays last because it can
    // release the project and clear the motion.
    if (m_Frame >= frames) Kill();
    return 0;
}

int32_t GxTaskNcEffect2DBase::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitEffect2D(this, m_Z);
    return 0;
}

int32_t GxTaskNcEffect2DBase::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    // A negative start delay counts as none.
    const int32_t frames = FrameCount();
    if (frames <= 0 || m_StartDelay > 0) return 0;
    GxNcMotionSnapShotEx* snapshot = m_SnapShot.Get();
    if (!snapshot) return 0;
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    GxGraphics::BeginScene();
    const GxVector3 world = GetWorldPos();
    // The modulo keeps the index inside the motion even when m_Frame has reached the frame count.
    service.UpdateSnapShot(snapshot, m_Project, m_Motion, m_Frame % frames,
                           GxVector4(world.x, world.y, world.z, 0.0f), m_Transform,
                           GxFColor(1.0f, 1.0f, 1.0f, 1.0f), 4);
    service.DrawSnapShot(snapshot);
    GxGraphics::EndScene();
    return 0;
}

GxVector3 GxTaskNcEffect2DBase::GetWorldPos() const {
    return GxEffect2DWorldPos(this, m_Position);
}

// ---- GxTaskNcEffect2D ----

GxTaskNcEffect2D::GxTaskNcEffect2D(GxTaskBase* parent) : GxTaskNcEffect2DBase(parent, nullptr, 0) {}

// ---- GxTaskNcEffectInstantLoad2D ----

GxTaskNcEffectInstantLoad2D::GxTaskNcEffectInstantLoad2D(GxTaskBase* parent, GxTaskBase* /*owner*/,
                                                         const GxWChar* localName, int32_t localIndex)
    : GxTaskNcEffect2DBase(parent, localName, localIndex) {}

GxTaskNcEffectInstantLoad2D::~GxTaskNcEffectInstantLoad2D() {
    ReleaseProject();
}

// Clearing the pointers makes a second call harmless, as when the destructor follows OnKill.
// Without a motion the frame count is 0, so Draw stops early.
void GxTaskNcEffectInstantLoad2D::ReleaseProject() {
    if (m_Project) GxGetAnim2DService().ReleaseProject(m_Project);
    m_Project = nullptr;
    m_Motion = nullptr;
}

void GxTaskNcEffectInstantLoad2D::OnKill() {
    ReleaseProject();
}

bool GxTaskNcEffectInstantLoad2D::LoadAndStart(const GxWString& fileName, const GxWString& secondPath,
                                               const GxWString& motionGroupName, const GxWString& motionName,
                                               float x, float y, float z, const GxVector4& scale) {
    // Has to come before Start, which overwrites m_Project and would lose the old reference.
    ReleaseProject();
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    GxNcProjectEx* project = service.CreateProject(fileName, secondPath);
    GxNcMotion* motion = project ? service.FindMotion(project, motionGroupName, motionName) : nullptr;
    // Runs without a motion too, so that the project is stored and can be given back later.
    Start(project, motion, x, y, z, scale, 0);
    if (!motion) return false;
    // The time the load took is not made up by catch-up steps.
    GxCore::GetInstance()->GetFrameTimer().Reset();
    return true;
}
