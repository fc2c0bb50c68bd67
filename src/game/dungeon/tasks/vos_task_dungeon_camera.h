// VosTaskDungeonCamera: the dungeon screen's camera. It orbits a look-at point
// on the floor at a fixed distance, with a yaw and a pitch, and eases the
// three towards targets set by scripts or by the other dungeon tasks. The
// current state is the player's saved camera record, so a save restores the
// view; the task keeps the start and the target of each move. While no script
// holds the camera and no look-at move runs, it follows the player.
// Speeds are in 1/4096 of a move per frame (64: 64 frames); 0 or less is at
// once. Angles in degrees. Main thread only.
#pragma once

#include <cstdint>

#include "core/task_base.h"
#include "foundation/math_vector.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"

class VosTaskDungeonCamera : public GxTaskBase {
public:
    static constexpr float kDistance = 300.0f;     // eye to look-at
    static constexpr float kLookAtLimit = 400.0f;  // look-at x and z within +-400
    static constexpr float kPitchMin = -60.0f;
    static constexpr float kPitchMax = -25.0f;
    static constexpr float kSpeedUnit = 4096.0f;

    explicit VosTaskDungeonCamera(GxTaskBase* parent);

    // The view stands at once where the saved record says.
    void OnSequenceEnter(int32_t workIndex) override;
    // A move still running is saved as finished.
    void OnSequenceLeave(int32_t workIndex) override;
    // Once a frame (step 0): Step, then the engine camera.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while a channel moves or the camera is still to follow the
    // player to where it stands; else on input.
    int64_t GetNextWake(int64_t frameUs) const override;

    // Towards the record (speed > 0) or onto it at once; the three moves take
    // the speed.
    void SetFromRecord(const VosUserStageCamera& record, float speed);
    // Start and target onto the current record, every move finished.
    void RestoreFromStageCamera();
    // The current record takes the targets, every move finished.
    void StoreToStageCamera();
    void MoveLookAt(const GxVector3& position, float speed);
    void SetYaw(float yaw, float speed);
    void SetPitch(float pitch, float speed);
    // The look-at moves to the player's position on the floor (height 0).
    void LookAtPlayer(float speed);
    GxVector3 GetLookAt() const;

    // One frame of the moves on the current record (following the player
    // when free), without touching the engine camera.
    void Step();
    // The engine camera from the current record: the eye, the lens, the
    // angles, and the device's view and projection.
    void ApplyToEngineCamera() const;
    // The eye of a look-at, yaw and pitch.
    static GxVector3 EyeOf(const GxVector3& lookAt, float yaw, float pitch);

    // From `from` to `to` the shorter way round, the result in 0..360.
    static float LerpAngle(float from, float to, float t);

    const VosUserStageCamera& GetStart() const { return m_Start; }
    const VosUserStageCamera& GetTarget() const { return m_Target; }

private:
    // The player's record; null without a dungeon record.
    static VosUserStagePlayer* Player();
    template <typename T>
    void StartMove(T VosUserStageCamera::*value, float VosUserStageCamera::*alpha,
                   float VosUserStageCamera::*speedOf, const T& to, float speed);

    VosUserStageCamera m_Start;
    VosUserStageCamera m_Target;
};
