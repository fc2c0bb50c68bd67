/*
 * Eases the dungeon view's look-at, yaw and pitch from m_Start to m_Target, one frame per Step,
 * and writes the result into the player's camera record. StartMove sets out one channel and
 * SetFromRecord all three; each has its own alpha, which reaches 1 when its move is over. Update
 * runs Step and then passes the record to the engine camera, while GetNextWake tells the loop
 * whether more frames are needed. Step works the three values out anew from start and target, so
 * one written straight into the record is lost at the next Step unless RestoreFromStageCamera
 * takes it over first.
 */
#include "game/dungeon/tasks/vos_task_dungeon_camera.h"

#include <algorithm>
#include <cmath>

#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kPi = 3.14159265358979f;

// fmod keeps the sign of its argument, so a negative remainder is raised by one turn: -90 gives
// 270, 720 gives 0.
float Wrap360(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a;
}

// One frame of a move's progress. A move whose step is not positive (a speed
// of 0 left in a save) ends at once rather than hold the camera for good. The
// last step also ends a move that rounding left short by less than half a
// step, so a move of d frames ends on frame d.
void Advance(float& alpha, float speed) {
    if (alpha >= 1.0f) return;
    const float step = speed / VosTaskDungeonCamera::kSpeedUnit;
    // Negated so that a NaN step ends the move too; with `step <= 0` it would pass, and alpha
    // would never reach 1.
    if (!(step > 0.0f)) {
        alpha = 1.0f;
        return;
    }
    alpha += step;
    // At speed 4096 / 7 a step is about 0.143. If seven of them add up to slightly under 1, the
    // gap is far below half a step (0.071) and alpha becomes exactly 1, the value Step tests for.
    // Speed 9000 gives a step of about 2.2 and is over in one frame.
    if (alpha >= 1.0f || 1.0f - alpha < step * 0.5f) alpha = 1.0f;
}

// target - (target - start) x (1 - alpha)^5: fast at first, settling softly.
float EaseOut(float start, float target, float alpha) {
    // At alpha 0.5 the move is already 1 - 0.5^5 = 0.969 of the way; at alpha 1 the power is 0 and
    // the result is the target itself.
    return target - (target - start) * std::pow(1.0f - alpha, 5.0f);
}

void SetMovesFinished(VosUserStageCamera& camera) {
    camera.m_Alpha_LookAt = camera.m_Alpha_Yaw = camera.m_Alpha_Pitch = 1.0f;
}

}  // namespace

VosTaskDungeonCamera::VosTaskDungeonCamera(GxTaskBase* parent)
    : GxTaskBase(parent, u"VosTaskDungeonCamera", u"", 0) {}

// Looked up on every call and never kept, so the task holds no pointer into a dungeon record that
// may be replaced. The callers do nothing when it is null.
VosUserStagePlayer* VosTaskDungeonCamera::Player() {
    VosUserDungeon* dungeon = VosGetUserDungeon();
    return dungeon != nullptr ? &dungeon->GetPlayer() : nullptr;
}

void VosTaskDungeonCamera::OnSequenceEnter(int32_t /*workIndex*/) {
    // The record passed in is the current one, so the view does not jump: start and target are
    // brought onto it and a half-run alpha is set to 1.
    if (VosUserStagePlayer* player = Player()) SetFromRecord(player->m_Camera, 0.0f);
}

void VosTaskDungeonCamera::OnSequenceLeave(int32_t /*workIndex*/) {
    // The start and target live in this task and not in the player's record, so a move cut off
    // here could not be resumed from the record alone.
    StoreToStageCamera();
}

int32_t VosTaskDungeonCamera::Update(int32_t step, int64_t /*elapsed*/) {
    if (step != 0) return 0;
    Step();
    ApplyToEngineCamera();
    return 0;
}

int64_t VosTaskDungeonCamera::GetNextWake(int64_t /*frameUs*/) const {
    const VosUserStagePlayer* player = Player();
    if (player == nullptr) return kGxTaskWakeOnInput;
    const VosUserStageCamera& current = player->m_Camera;
    if (current.m_Alpha_LookAt < 1.0f || current.m_Alpha_Yaw < 1.0f || current.m_Alpha_Pitch < 1.0f)
        return kGxTaskWakeEveryFrame;
    // The comparison uses the clamped position because that is what Step stores. For a player at x
    // 450 the look-at rests at 400; compared with 450 it would never match, and the loop would
    // never sleep.
    const bool following = player->m_LockCameraControl == 0;
    // Where Step would put the look-at: on the player, within the limits.
    const bool behind = current.m_LookAt.x != std::clamp(player->m_Pos.x, -kLookAtLimit, kLookAtLimit) ||
                        current.m_LookAt.y != 0.0f ||
                        current.m_LookAt.z != std::clamp(player->m_Pos.z, -kLookAtLimit, kLookAtLimit);
    return following && behind ? kGxTaskWakeEveryFrame : kGxTaskWakeOnInput;
}

void VosTaskDungeonCamera::SetFromRecord(const VosUserStageCamera& record, float speed) {
    VosUserStagePlayer* player = Player();
    if (player == nullptr) return;
    VosUserStageCamera& current = player->m_Camera;
    if (speed > 0.0f) {
        // The start is the view as shown now, even in the middle of another move, so a new move
        // begins without a jump.
        m_Start = current;
        m_Target = record;
        current.m_Alpha_LookAt = current.m_Alpha_Yaw = current.m_Alpha_Pitch = 0.0f;
    } else {
        m_Start = m_Target = current = record;
        SetMovesFinished(current);
    }
    // Set after the branch, since copying the whole record above also copies the speeds saved in
    // it.
    current.m_Speed_LookAt = current.m_Speed_Yaw = current.m_Speed_Pitch = speed;
}

// Drops a running move where it stands: the targets take the shown values. StoreToStageCamera goes
// the other way and jumps to the targets.
void VosTaskDungeonCamera::RestoreFromStageCamera() {
    VosUserStagePlayer* player = Player();
    if (player == nullptr) return;
    m_Start = m_Target = player->m_Camera;
    SetMovesFinished(player->m_Camera);
}

void VosTaskDungeonCamera::StoreToStageCamera() {
    VosUserStagePlayer* player = Player();
    if (player == nullptr) return;
    // Copies the whole target record, m_FovY included, and not just the three eased channels.
    player->m_Camera = m_Target;
    SetMovesFinished(player->m_Camera);
}

// One channel of the camera (look-at, yaw or pitch) set out towards a value:
// eased from where it is at a positive speed, else placed at once.
template <typename T>
void VosTaskDungeonCamera::StartMove(T VosUserStageCamera::*value, float VosUserStageCamera::*alpha,
                                     float VosUserStageCamera::*speedOf, const T& to, float speed) {
    VosUserStagePlayer* player = Player();
    if (player == nullptr) return;
    VosUserStageCamera& current = player->m_Camera;
    if (speed > 0.0f) {
        // Only this channel's fields are touched, so a yaw move can start while a look-at move
        // runs on undisturbed.
        m_Start.*value = current.*value;
        current.*alpha = 0.0f;
        m_Target.*value = to;
    } else {
        current.*value = m_Start.*value = m_Target.*value = to;
        current.*alpha = 1.0f;
    }
    current.*speedOf = speed;
}

void VosTaskDungeonCamera::MoveLookAt(const GxVector3& position, float speed) {
    StartMove(&VosUserStageCamera::m_LookAt, &VosUserStageCamera::m_Alpha_LookAt,
              &VosUserStageCamera::m_Speed_LookAt, position, speed);
}

void VosTaskDungeonCamera::SetYaw(float yaw, float speed) {
    StartMove(&VosUserStageCamera::m_Yaw, &VosUserStageCamera::m_Alpha_Yaw, &VosUserStageCamera::m_Speed_Yaw,
              yaw, speed);
}

void VosTaskDungeonCamera::SetPitch(float pitch, float speed) {
    StartMove(&VosUserStageCamera::m_Pitch, &VosUserStageCamera::m_Alpha_Pitch,
              &VosUserStageCamera::m_Speed_Pitch, pitch, speed);
}

void VosTaskDungeonCamera::LookAtPlayer(float speed) {
    VosUserStagePlayer* player = Player();
    if (player == nullptr) return;
    MoveLookAt(GxVector3(player->m_Pos.x, 0.0f, player->m_Pos.z), speed);
}

GxVector3 VosTaskDungeonCamera::GetLookAt() const {
    const VosUserStagePlayer* player = Player();
    return player != nullptr ? player->m_Camera.m_LookAt : GxVector3();
}

// The follow test comes before the look-at advances, so a finished move is shown on its target for
// one frame before the camera goes back to the player: a move of 64 frames ends on frame 64, and
// frame 65 stands on the player. Following uses speed 0, which leaves alpha at 1, so the easing
// below simply returns the target.
void VosTaskDungeonCamera::Step() {
    VosUserStagePlayer* player = Player();
    if (player == nullptr) return;
    VosUserStageCamera& current = player->m_Camera;
    // The camera follows the player as long as no script holds it.
    if (player->m_LockCameraControl == 0 && current.m_Alpha_LookAt == 1.0f) LookAtPlayer(0.0f);

    Advance(current.m_Alpha_LookAt, current.m_Speed_LookAt);
    const float a = current.m_Alpha_LookAt;
    GxVector3 lookAt(EaseOut(m_Start.m_LookAt.x, m_Target.m_LookAt.x, a),
                     EaseOut(m_Start.m_LookAt.y, m_Target.m_LookAt.y, a),
                     EaseOut(m_Start.m_LookAt.z, m_Target.m_LookAt.z, a));
    // Only the shown value is limited; m_Target keeps what was asked for. A look-at placed at x
    // 500 shows at 400. Pitch below is treated the same way: -80 shows as -60.
    lookAt.x = std::clamp(lookAt.x, -kLookAtLimit, kLookAtLimit);
    lookAt.z = std::clamp(lookAt.z, -kLookAtLimit, kLookAtLimit);
    current.m_LookAt = lookAt;

    Advance(current.m_Alpha_Yaw, current.m_Speed_Yaw);
    const float y = current.m_Alpha_Yaw;
    // The yaw has its own curve: it starts at twice the even speed and slows to a stop. At y 0.5
    // the turn is 0.5 + 1 / pi = 0.818 done.
    current.m_Yaw = Wrap360(LerpAngle(m_Start.m_Yaw, m_Target.m_Yaw, y + std::sin(kPi * y) / kPi));

    Advance(current.m_Alpha_Pitch, current.m_Speed_Pitch);
    current.m_Pitch =
        std::clamp(EaseOut(m_Start.m_Pitch, m_Target.m_Pitch, current.m_Alpha_Pitch), kPitchMin, kPitchMax);
}

// Pitch has to be applied before yaw, so that yaw swings the raised eye round the vertical axis. A
// negative pitch lifts the eye: at yaw 0 and pitch -45 the offset is (0, 212.13, 212.13), and yaw
// 90 turns it to (212.13, 212.13, 0).
GxVector3 VosTaskDungeonCamera::EyeOf(const GxVector3& lookAt, float yaw, float pitch) {
    GxMatrix rotation;
    rotation.RotateX(pitch * kDegToRad);
    rotation.RotateY(yaw * kDegToRad);
    GxVector3 offset;
    GxVector3(0.0f, 0.0f, kDistance).TransformCoord(offset, rotation);
    return GxVector3(lookAt.x + offset.x, lookAt.y + offset.y, lookAt.z + offset.z);
}

void VosTaskDungeonCamera::ApplyToEngineCamera() const {
    const VosUserStagePlayer* player = Player();
    if (player == nullptr) return;
    const VosUserStageCamera& current = player->m_Camera;
    GxCamera& camera = GxGraphics::GetCamera();
    GxGraphics::GetViewportRect(&camera.m_Viewport);
    camera.LookAt(EyeOf(current.m_LookAt, current.m_Yaw, current.m_Pitch), current.m_LookAt,
                  GxVector3(0.0f, 1.0f, 0.0f));
    // The record holds the field of view in degrees, and the lens takes radians.
    camera.SetPerspective(current.m_FovY * kDegToRad, 1280.0f / 720.0f, 10.0f, 5000.0f);
    camera.m_User[0] = current.m_Yaw;
    camera.m_User[1] = current.m_Pitch;
    camera.m_User[2] = 0.0f;
    GxGraphics::ApplyCameraTransform(camera);
}

// From 350 to 10, d is 370 - 350 = 20, and halfway is 360, wrapped to 0. From 10 to 350, d is 350
// - 370 = -20, which also meets at 0. A turn of exactly 180 goes upwards in both branches.
float VosTaskDungeonCamera::LerpAngle(float from, float to, float t) {
    const float a = Wrap360(from);
    const float b = Wrap360(to);
    float d = 0.0f;
    if (a < b) {
        d = b - a;
        if (d > 180.0f) d = b - (a + 360.0f);
    } else {
        d = a - b < 180.0f ? b - a : (b + 360.0f) - a;
    }
    return Wrap360(a + d * t);
}
