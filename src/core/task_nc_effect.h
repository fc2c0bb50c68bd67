// Short-lived screen effects that play one motion of a layered 2D animation
// once at a screen position and then kill themselves:
//   GxTaskNcEffect2DBase        - what both effect tasks share: the fields, the
//                                 update that fires the motion's keys and
//                                 advances the frame, and the drawing
//   GxTaskNcEffect2D            - plays a motion of a project someone else keeps
//   GxTaskNcEffectInstantLoad2D - loads the project itself and gives it back
//                                 when it is killed
//   GxSubmitEffect2D, GxEffect2DWorldPos - shared with the cast strings
// Both enter render list 5 ordered by their z. Sound keys of the motion play
// "sounds/" + their name. Derived tasks (the battle's effects) change the
// velocity, acceleration and scale factor after the start.
#pragma once

#include <cstdint>

#include "core/anim2d_service.h"
#include "core/task_base.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

// Task type of the effect tasks and cast strings.
constexpr int32_t kGxTaskTypeEffect2D = 20;
// The render list they draw in.
constexpr int32_t kGxEffect2DRenderList = 5;

// Enters the task in render list 5 of the current render set at z (ascending,
// equal z in submission order).
void GxSubmitEffect2D(GxTaskBase* task, float z);
// position plus the world position of the task's parent (w dropped).
GxVector3 GxEffect2DWorldPos(const GxTaskBase* task, const GxVector4& position);

class GxTaskNcEffect2DBase : public GxTaskBase {
public:
    ~GxTaskNcEffect2DBase() override;

    // Kills the task when there is nothing to play; waits out the start
    // delay; otherwise fires the keys of the frame, moves, advances the
    // frame and kills the task after the motion's last frame.
    int32_t Update(int32_t step, int64_t elapsed) override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // The motion at the current frame, once the start delay is over.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The position plus the parent's world position.
    GxVector3 GetWorldPos() const override;

    // Starts playing: no frame yet, the position (x, y), scale factor 1, no
    // motion, identity transform, the update counter 0. A null motion makes
    // the next update kill the task.
    void Start(GxNcProjectEx* project, GxNcMotion* motion, float x, float y, float z, const GxVector4& scale,
               int32_t startDelay);

    GxNcProjectEx* GetProject() const { return m_Project; }
    GxNcMotion* GetMotion() const { return m_Motion; }
    int32_t GetFrame() const { return m_Frame; }
    int32_t GetStartDelay() const { return m_StartDelay; }
    const GxMatrix& GetTransform() const { return m_Transform; }

    float m_Z = 1000.0f;
    GxVector4 m_Position;
    GxVector4 m_Scale{1.0f, 1.0f, 1.0f, 0.0f};
    GxVector2 m_ScaleFactor{1.0f, 1.0f};
    GxVector4 m_Velocity;
    GxVector4 m_Acceleration;

protected:
    GxTaskNcEffect2DBase(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex);

    // The motion's frames; 0 without a motion.
    int32_t FrameCount() const;

    // Derived tasks (the battle's, which follow the battle speed) run their
    // own steps over these.
    GxNcProjectEx* m_Project = nullptr;
    GxNcMotion* m_Motion = nullptr;
    GxAnim2DSnapShotHolder m_SnapShot;
    int32_t m_StartDelay = 0;
    int32_t m_Frame = 0;
    GxMatrix m_Transform;
};

class GxTaskNcEffect2D : public GxTaskNcEffect2DBase {
public:
    // The project given to Start is not owned: the starter keeps it alive.
    explicit GxTaskNcEffect2D(GxTaskBase* parent);
};

class GxTaskNcEffectInstantLoad2D : public GxTaskNcEffect2DBase {
public:
    // owner is not kept.
    GxTaskNcEffectInstantLoad2D(GxTaskBase* parent, GxTaskBase* owner, const GxWChar* localName,
                                int32_t localIndex);
    // Gives the project back.
    ~GxTaskNcEffectInstantLoad2D() override;

    // Takes a reference of the project (fileName, secondPath) from the project
    // factory, finds the motion and starts without delay. False when the
    // motion is missing: the task then kills itself at its first update and
    // keeps the project reference until then. A project held from an earlier
    // call is given back first.
    bool LoadAndStart(const GxWString& fileName, const GxWString& secondPath,
                      const GxWString& motionGroupName, const GxWString& motionName, float x, float y,
                      float z, const GxVector4& scale);
    // Gives the project back.
    void OnKill() override;

private:
    void ReleaseProject();
};
