// The battle camera's channels, shake, input and the global camera it places.
#include "game/battlescene/vos_battle_camera.h"

#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "platform/window/virtual_key.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// One frame of a channel's progress; false for a channel at rest.
bool StepProgress(float& progress, float speed) {
    // Speed is in 1/4096 of the whole move per frame: 128 adds 0.03125, so a move takes 32 frames.
    // The frame that reaches 1 still returns true, letting the caller write the final value; from
    // the next frame on the channel is left alone.
    if (progress >= 1.0f) return false;
    progress = std::min(progress + speed / 4096.0f, 1.0f);
    return true;
}

// target - (target - start) x (1 - progress)^5: fast at first, settling at the end.
float Ease(float start, float target, float progress) {
    // From 0 to 100 at progress 0.5 the rest is 0.5^5 = 0.03125, giving 96.875. At progress 1 the
    // rest is zero and the result is exactly the target.
    const float rest = 1.0f - progress;
    return target - (target - start) * (rest * rest * rest * rest * rest);
}

GxVector4 EaseVector(const GxVector4& start, const GxVector4& target, float progress) {
    return GxVector4(Ease(start.x, target.x, progress), Ease(start.y, target.y, progress),
                     Ease(start.z, target.z, progress), Ease(start.w, target.w, progress));
}

// Height is left free; only the two ground axes are held within the limit.
void LimitPlane(GxVector4& v) {
    v.x = std::clamp(v.x, -VosTaskBattleCamera::kPlaneLimit, VosTaskBattleCamera::kPlaneLimit);
    v.z = std::clamp(v.z, -VosTaskBattleCamera::kPlaneLimit, VosTaskBattleCamera::kPlaneLimit);
}

GxVector4 Added(const GxVector4& a, const GxVector4& b) {
    return GxVector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

bool MainWindowActive() {
    return GxCore::GetInstance()->IsWindowActive();
}

}  // namespace

// Puts the eye 435 above the point and 450 towards +z. Progress and speeds are not touched here;
// StartMove sets them when the move is handed over.
void VosBattleCameraMove::SetLookAt(const GxVector4& point) {
    m_LookAt = point;
    m_CameraPos = GxVector4(point.x, point.y + 435.0f, point.z + 450.0f, point.w);
    m_Zoom = 1.4f;
}

VosTaskBattleCamera::VosTaskBattleCamera(GxTaskBase* parent)
    : GxTaskBase(parent, u"CAMERA:SeqVosBattle", nullptr, 0) {}

// A glide still running is brought to its end, so it does not go on when the battle is entered
// again.
void VosTaskBattleCamera::OnSequenceLeave(int32_t /*workIndex*/) {
    FinishMoves();
}

// Moves eye, look-at and zoom together. With a positive speed m_Current keeps its place and only
// its progress restarts; otherwise all three records take the move at once.
void VosTaskBattleCamera::StartMove(const VosBattleCameraMove& move, float speed) {
    if (speed > 0.0f) {
        m_Start = m_Current;
        m_Target = move;
        m_Current.m_PosProgress = m_Current.m_LookAtProgress = m_Current.m_ZoomProgress = 0.0f;
    } else {
        m_Start = m_Target = m_Current = move;
        // Set after the copy above, which also brought in the progress values of the move.
        m_Current.m_PosProgress = m_Current.m_LookAtProgress = m_Current.m_ZoomProgress = 1.0f;
    }
    m_Current.m_PosSpeed = m_Current.m_LookAtSpeed = m_Current.m_ZoomSpeed = speed;
}

void VosTaskBattleCamera::MoveTo(const GxVector4& position, float speed) {
    m_Current.m_PosSpeed = speed;
    if (speed > 0.0f) {
        // Starting from where the eye is now lets a new move take over a running one without a
        // jump.
        m_Start.m_CameraPos = m_Current.m_CameraPos;
        m_Current.m_PosProgress = 0.0f;
    } else {
        m_Current.m_PosProgress = 1.0f;
        m_Current.m_CameraPos = m_Start.m_CameraPos = position;
    }
    // Written in both cases, because FinishMoves takes its final place from m_Target.
    m_Target.m_CameraPos = position;
}

// Works as MoveTo does, on the look-at channel alone, so eye and look-at can run at different
// speeds.
void VosTaskBattleCamera::MoveLookAt(const GxVector4& point, float speed) {
    m_Current.m_LookAtSpeed = speed;
    if (speed > 0.0f) {
        m_Start.m_LookAt = m_Current.m_LookAt;
        m_Current.m_LookAtProgress = 0.0f;
    } else {
        m_Current.m_LookAtProgress = 1.0f;
        m_Current.m_LookAt = m_Start.m_LookAt = point;
    }
    m_Target.m_LookAt = point;
}

void VosTaskBattleCamera::MoveBy(const GxVector4& delta, float speed) {
    // Counted from the present place, not from the running move's goal: an eye at x 40 on its way
    // to 100, moved by 5, now heads for 45.
    MoveTo(Added(m_Current.m_CameraPos, delta), speed);
}

void VosTaskBattleCamera::MoveLookAtBy(const GxVector4& delta, float speed) {
    MoveLookAt(Added(m_Current.m_LookAt, delta), speed);
}

void VosTaskBattleCamera::ZoomBy(float delta, float speed) {
    // The goal is limited before the glide starts, so easing does not aim past the zoom range and
    // stall at its edge.
    const float zoom = std::clamp(m_Current.m_Zoom + delta, kZoomMin, kZoomMax);
    m_Target.m_Zoom = zoom;
    m_Current.m_ZoomSpeed = speed;
    if (speed > 0.0f) {
        m_Start.m_Zoom = m_Current.m_Zoom;
        m_Current.m_ZoomProgress = 0.0f;
    } else {
        m_Current.m_ZoomProgress = 1.0f;
        m_Current.m_Zoom = m_Start.m_Zoom = zoom;
    }
}

void VosTaskBattleCamera::FinishMoves() {
    m_Current = m_Target;
    // The copy overwrote the progress too; at 1 all channels rest and Update leaves the places
    // alone.
    m_Current.m_PosProgress = m_Current.m_LookAtProgress = m_Current.m_ZoomProgress = 1.0f;
}

bool VosTaskBattleCamera::IsMoving() const {
    return m_Current.m_PosProgress < 1.0f || m_Current.m_LookAtProgress < 1.0f ||
           m_Current.m_ZoomProgress < 1.0f;
}

int64_t VosTaskBattleCamera::GetNextWake(int64_t /*frameUs*/) const {
    // A shake still waiting out its delay counts as shaking, since that delay is counted down by
    // Update.
    return IsMoving() || m_IsShaking ? kGxTaskWakeEveryFrame : kGxTaskWakeOnInput;
}

void VosTaskBattleCamera::StopShake() {
    m_IsShaking = false;
    m_ShakeElapsed = 0;
    m_ShakeAmplitude = GxVector4();
    m_ShakeLength = 0;
    // With the offset cleared, the next ApplyToGlobalCamera shows the camera at its true place.
    m_ShakeOffset = GxVector4();
}

int32_t VosTaskBattleCamera::Update(int32_t /*step*/, int64_t elapsed) {
    // A channel at rest keeps what was set: the default eye (0, 500, 500) and a
    // point placed at once stay where they are; moves keep within the board.
    VosBattleCameraMove& c = m_Current;
    if (StepProgress(c.m_PosProgress, c.m_PosSpeed)) {
        c.m_CameraPos = EaseVector(m_Start.m_CameraPos, m_Target.m_CameraPos, c.m_PosProgress);
        LimitPlane(c.m_CameraPos);
    }
    if (StepProgress(c.m_LookAtProgress, c.m_LookAtSpeed)) {
        c.m_LookAt = EaseVector(m_Start.m_LookAt, m_Target.m_LookAt, c.m_LookAtProgress);
        LimitPlane(c.m_LookAt);
    }
    if (StepProgress(c.m_ZoomProgress, c.m_ZoomSpeed)) {
        c.m_Zoom = std::clamp(Ease(m_Start.m_Zoom, m_Target.m_Zoom, c.m_ZoomProgress), kZoomMin, kZoomMax);
    }
    // The shake is stepped after the channels and before the camera is placed, so the same frame
    // shows both.
    StepShake(elapsed);
    ApplyToGlobalCamera();
    return 0;
}

void VosTaskBattleCamera::StepShake(int64_t elapsedUs) {
    if (!m_IsShaking) return;
    if (m_ShakeDelay > 0) {
        // The delay is counted in frames, while the length below is in milliseconds.
        --m_ShakeDelay;
        return;
    }
    // Maps a draw of 0 to -1 and one of 32767 to 1.
    const float d = (static_cast<float>(m_ShakeRandom.Next()) / 32767.0f - 0.5f) * 2.0f;
    const float e = (static_cast<float>(m_ShakeRandom.Next()) / 32767.0f - 0.5f) * 2.0f;
    // Squaring with the sign kept favours small shifts: amplitude 20 with d = 0.5 gives 5, with d
    // = -1 gives -20. Truncation leaves whole units.
    m_ShakeOffset.x = std::trunc(m_ShakeAmplitude.x * d * std::fabs(d));
    m_ShakeOffset.y = std::trunc(m_ShakeAmplitude.y * e * std::fabs(e));
    m_ShakeAmplitude.x -= 0.01f;
    m_ShakeAmplitude.y -= 0.01f;
    // A negative length has no end of its own: the time and amplitude tests below are passed over.
    if (m_ShakeLength < 0) return;
    // Whole milliseconds only: a 16667 us frame adds 16, so a length of 100 ends on the seventh
    // step.
    m_ShakeElapsed += static_cast<int32_t>(elapsedUs / 1000);
    const GxVector4& a = m_ShakeAmplitude;
    if (m_ShakeElapsed >= m_ShakeLength || std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z) <= 0.1f) StopShake();
}

void VosTaskBattleCamera::ApplyToGlobalCamera() {
    GxCamera& camera = GxGraphics::GetCamera();
    GxGraphics::GetViewportRect(&camera.m_Viewport);
    const GxVector4& s = m_ShakeOffset;
    const GxVector4& eye = m_Current.m_CameraPos;
    const GxVector4& at = m_Current.m_LookAt;
    // Shake and board offset go to eye and look-at alike, so the view slides without turning. They
    // are added only here and never stored in m_Current, so they do not build up.
    camera.LookAt(GxVector3(eye.x + s.x + kBoardOffset, eye.y + s.y, eye.z + s.z + kBoardOffset),
                  GxVector3(at.x + s.x + kBoardOffset, at.y + s.y, at.z + s.z + kBoardOffset),
                  GxVector3(0.0f, 1.0f, 0.0f));
    // Zoom 1 gives 40 degrees, 1.4 about 28.6. Zoom is a divisor here and must stay above zero.
    const float fovDegrees = 40.0f / m_Current.m_Zoom;
    camera.SetPerspective(fovDegrees * kPi / 180.0f, 1280.0f / 720.0f, 10.0f, 5000.0f);
    camera.m_User[0] = camera.m_User[1] = camera.m_User[2] = 0.0f;
    camera.m_Zoom = m_Current.m_Zoom;
    GxGraphics::ApplyCameraTransform(camera);
}

int32_t VosTaskBattleCamera::OnMouseWheel(const GxVector2& /*pos*/, int32_t delta, uint32_t /*keys*/) {
    if (m_FollowMode != 0) return 0;
    // One wheel notch is 120. Integer division drops smaller turns, and several notches in one
    // message count as a single step.
    const int32_t notches = delta / 120;
    // A larger zoom narrows the field of view.
    if (notches > 0) ZoomBy(0.1f * m_Current.m_Zoom, 128.0f);
    if (notches < 0) ZoomBy(-0.1f * m_Current.m_Zoom, 128.0f);
    return 0;
}

int32_t VosTaskBattleCamera::OnKeyDown(uint32_t virtualKey, uint32_t /*keyData*/) {
    if (m_FollowMode != 0 || !MainWindowActive()) return 0;
    GxVector4 eye;
    switch (virtualKey) {
        case GX_VK_LEFT:
            eye.x = -5.0f;
            break;
        case GX_VK_RIGHT:
            eye.x = 5.0f;
            break;
        case GX_VK_UP:
            eye.z = -5.0f;
            break;
        case GX_VK_DOWN:
            eye.z = 5.0f;
            break;
        case 'S':
            eye.y = 5.0f;
            break;
        case 'W':
            eye.y = -5.0f;
            break;
        default:
            break;
    }
    // Both run for every key, so any key stops a running eye or look-at move where it stands.
    MoveBy(eye, 0.0f);
    GxVector4 at;
    // Letter keys carry the code of their capital letter, whether or not shift is held. These move
    // only the look-at point, so the viewing angle changes against a standing eye.
    switch (virtualKey) {
        case 'J':
            at.x = -5.0f;
            break;
        case 'L':
            at.x = 5.0f;
            break;
        case 'I':
            at.z = -5.0f;
            break;
        case 'K':
            at.z = 5.0f;
            break;
        case 'M':
            at.y = 5.0f;
            break;
        case 'N':
            at.y = -5.0f;
            break;
        default:
            break;
    }
    MoveLookAtBy(at, 0.0f);
    return 0;
}
