// The battle camera: the one task that places the engine's global 3D camera
// while a battle is shown.
//   VosBattleCameraMove - eye, look-at and zoom with each channel's progress and speed
//   VosTaskBattleCamera - eases the three channels toward their targets every
//                         frame, shakes on a hit, zooms on the wheel and moves
//                         on a few developer keys
// Main thread only.
#pragma once

#include <cstdint>

#include "core/task_base.h"
#include "foundation/math_vector.h"
#include "platform/sys/crt_random.h"

struct VosBattleCameraMove {
    GxVector4 m_CameraPos{0.0f, 500.0f, 500.0f, 0.0f};
    GxVector4 m_LookAt{0.0f, 0.0f, 0.0f, 0.0f};
    float m_Zoom = 1.0f;
    // 0 to 1; a channel moves while its progress is below 1.
    float m_PosProgress = 1.0f;
    float m_LookAtProgress = 1.0f;
    float m_ZoomProgress = 1.0f;
    // Progress per frame in 1/4096: 128 arrives in 32 frames.
    float m_PosSpeed = 64.0f;
    float m_LookAtSpeed = 64.0f;
    float m_ZoomSpeed = 64.0f;

    // Look at the point from 435 above and 450 behind it, zoomed to 1.4.
    void SetLookAt(const GxVector4& point);
};

class VosTaskBattleCamera : public GxTaskBase {
public:
    // The limits the eye and look-at keep in x and z, and the zoom range.
    static constexpr float kPlaneLimit = 400.0f;
    static constexpr float kZoomMin = 0.5f;
    static constexpr float kZoomMax = 2.0f;
    // The board's centre; the channels are kept relative to it.
    static constexpr float kBoardOffset = 100.0f;

    explicit VosTaskBattleCamera(GxTaskBase* parent);

    void OnSequenceLeave(int32_t workIndex) override;
    // Every logic step, as the battle's states that wait for it count them: a
    // late frame's catch-up steps move it on too, so a move keeps its pace.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // At rest and still, only input (the wheel, the keys) or a caller changes it.
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) override;
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;

    static void InitMoveParams(VosBattleCameraMove& move) { move = VosBattleCameraMove(); }
    // All three channels toward the record's eye, look-at and zoom; a speed of
    // 0 or less puts them there at once.
    void StartMove(const VosBattleCameraMove& move, float speed);
    void MoveTo(const GxVector4& position, float speed);
    void MoveLookAt(const GxVector4& point, float speed);
    void MoveBy(const GxVector4& delta, float speed);
    void MoveLookAtBy(const GxVector4& delta, float speed);
    // The target zoom is the current one plus delta, within 0.5..2.0.
    void ZoomBy(float delta, float speed);
    void FinishMoves();
    bool IsMoving() const;
    void StopShake();
    // The shake draws from a generator of its own; the battle seeds it with the duel.
    void SeedShake(uint32_t seed) { m_ShakeRandom.Seed(seed); }

    VosBattleCameraMove m_Start;
    VosBattleCameraMove m_Target;
    VosBattleCameraMove m_Current;
    // Above 0 the input manager's card-select follow runs and wheel and keys do nothing.
    int32_t m_FollowMode = 0;
    // Callers start a shake by setting these directly.
    bool m_IsShaking = false;
    int32_t m_ShakeElapsed = 0;  // milliseconds
    GxVector4 m_ShakeAmplitude;
    int32_t m_ShakeLength = 0;  // milliseconds; negative: no end by time
    GxVector4 m_ShakeOffset;
    int32_t m_ShakeDelay = 0;  // frames before the shake starts moving

private:
    void StepShake(int64_t elapsedUs);
    void ApplyToGlobalCamera();

    GxSysCrtRandom m_ShakeRandom;
};
