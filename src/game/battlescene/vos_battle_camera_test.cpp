// The battle camera: easing, limits, wheel and keys, the shake and the global
// camera it places.
#include "game/battlescene/vos_battle_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/core.h"
#include "core/task_manage.h"
#include "foundation/random.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window_message.h"

namespace {

// One frame at about 60 per second, in microseconds. The shake counts it as 16 whole milliseconds,
// so another value would shift the frame counts expected in the shake tests below.
constexpr int64_t kCameraFrameUs = 16667;

class VosBattleCameraTest : public testing::Test {
protected:
    VosBattleCameraTest() : m_Root(new GxTaskBase(&m_Manager)), m_Camera(new VosTaskBattleCamera(m_Root)) {}
    // The focus is set through the GxCore singleton, which outlasts the fixture. Dropping it here
    // keeps a test that turned it on from leaving keys enabled for the next one.
    ~VosBattleCameraTest() override { SetWindowActive(false); }

    // Drives the camera directly, not through the manager: each turn is step 0 of a new frame with
    // the full frame time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_Camera->Update(0, kCameraFrameUs);
    }
    static void SetWindowActive(bool active) {
        GxSysWindowMessage message;
        message.m_Message = GX_WM_ACTIVATE;
        message.m_WParam = active ? 1 : 0;
        GxCore::GetInstance()->WndProc(message);
    }
    // The cap turns a move that never ends into a failure instead of a hang; a move of speed 64
    // needs 4096 / 64 = 64 frames. The ASSERT returns from this helper only, so the calling test
    // still runs on.
    void WaitStill() {
        for (int i = 0; i < 1000 && m_Camera->IsMoving(); ++i) Frames(1);
        ASSERT_FALSE(m_Camera->IsMoving());
    }

    // Members are initialised in the order declared: the root takes the manager's address and the
    // camera takes the root. Reordering them would hand on a pointer that is not set yet.
    GxTaskManage m_Manager{nullptr};
    GxTaskBase* m_Root;
    VosTaskBattleCamera* m_Camera;
};

// The default eye (0, 500, 500) and look-at (0, 0, 0) reach the global camera with the board
// offset of 100 added in x and z. The global camera gets them in Update, hence the call before the
// reads.
TEST_F(VosBattleCameraTest, TheDefaultsLookAtTheBoardCentreInTheMiddleOfTheScreen) {
    EXPECT_EQ(m_Camera->GetTaskName(), u"CAMERA:SeqVosBattle");
    EXPECT_FALSE(m_Camera->IsMoving());
    m_Camera->Update(0, kCameraFrameUs);
    GxCamera& camera = GxGraphics::GetCamera();
    EXPECT_FLOAT_EQ(camera.GetEye().x, 100);
    EXPECT_FLOAT_EQ(camera.GetEye().y, 500);
    EXPECT_FLOAT_EQ(camera.GetEye().z, 600);
    EXPECT_FLOAT_EQ(camera.GetTarget().x, 100);
    EXPECT_FLOAT_EQ(camera.GetTarget().y, 0);
    EXPECT_FLOAT_EQ(camera.GetTarget().z, 100);
    EXPECT_FLOAT_EQ(camera.m_Zoom, 1.0f);
    // (100, 0, 100) on a 1280 x 720 screen.
    const GxMatrix& m = camera.GetViewProjectionMatrix();
    // The row vector (100, 0, 100, 1) times the matrix; the second-row terms drop out because y is
    // 0. Results of 640 and 360 below mean that x / w and y / w are both 0.
    const float x = 100 * m.m11 + 100 * m.m31 + m.m41;
    const float y = 100 * m.m12 + 100 * m.m32 + m.m42;
    const float w = 100 * m.m14 + 100 * m.m34 + m.m44;
    EXPECT_NEAR((x / w + 1) * 640, 640, 0.01);
    EXPECT_NEAR((1 - y / w) * 360, 360, 0.01);
    // A point nearer the eye lies lower on the screen; the field of view follows the zoom.
    const float yNear = 100 * m.m12 + 300 * m.m32 + m.m42;
    const float wNear = 100 * m.m14 + 300 * m.m34 + m.m44;
    EXPECT_GT((1 - yNear / wNear) * 360, 360);
    const float wideScale = camera.GetProjectionMatrix().m22;
    m_Camera->ZoomBy(1.0f, 0);
    m_Camera->Update(0, kCameraFrameUs);
    EXPECT_FLOAT_EQ(camera.m_Zoom, 2.0f);
    // In a perspective matrix m22 is the cotangent of half the vertical field of view. Halving an
    // angle more than doubles its cotangent (22.5 degrees gives 2.41, 11.25 gives 5.03), so the
    // factor 2 is a strict lower bound here, not the expected value.
    EXPECT_GT(camera.GetProjectionMatrix().m22, wideScale * 2);
}

TEST_F(VosBattleCameraTest, AMoveOfSpeed128EasesOutOver32FramesWithinItsLimits) {
    VosBattleCameraMove from;
    from.m_CameraPos = GxVector4(0, 500, 0, 0);
    // Speed 0 puts the camera at a known start, eye z 0, look-at (0, 0, 0) and zoom 1, so that the
    // shares checked below can be worked out by hand.
    m_Camera->StartMove(from, 0);
    VosBattleCameraMove to;
    to.m_CameraPos = GxVector4(0, 500, 320, 0);
    to.m_LookAt = GxVector4(100, 0, -50, 0);
    to.m_Zoom = 1.5f;
    m_Camera->StartMove(to, 128);
    EXPECT_TRUE(m_Camera->IsMoving());
    Frames(1);
    // Each frame adds 128 / 4096 = 1/32 of progress p, and the eased share is 1 - (1 - p)^5. After
    // one frame the eye's z is about 320 * 0.1468 = 47.0 and the zoom about 1.073.
    const float share = 1 - std::pow(31.0f / 32.0f, 5.0f);  // about 14.7 %
    EXPECT_NEAR(share, 0.147f, 0.001f);
    EXPECT_NEAR(m_Camera->m_Current.m_CameraPos.z, 320 * share, 1e-3);
    EXPECT_NEAR(m_Camera->m_Current.m_LookAt.x, 100 * share, 1e-3);
    EXPECT_NEAR(m_Camera->m_Current.m_Zoom, 1 + 0.5f * share, 1e-5);
    // The end of a move is told by its progress, not its position: after 31 frames only 320 *
    // (1/32)^5, about 0.00001, is left, which is less than a float can show near 320.
    for (int frame = 2; frame <= 31; ++frame) {
        Frames(1);
        EXPECT_TRUE(m_Camera->IsMoving()) << frame;
    }
    EXPECT_GT(m_Camera->m_Current.m_CameraPos.z, 319.99f);  // the last per cents crawl in
    Frames(1);
    EXPECT_FALSE(m_Camera->IsMoving());
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.z, 320);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_LookAt.z, -50);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_Zoom, 1.5f);

    // Far outside the board: eye and look-at stop at +-400 in x and z, y is free.
    to.m_CameraPos = GxVector4(-900, 2000, 30, 0);
    to.m_LookAt = GxVector4(700, -60, -700, 0);
    // 4096 / 4096 is full progress in one frame, but the move still passes through Update, where
    // the limits apply. A speed of 0 skips them, as the eye z of 510 in the speed-zero test shows.
    m_Camera->StartMove(to, 4096);
    Frames(1);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.x, -400);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.y, 2000);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_LookAt.x, 400);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_LookAt.z, -400);
    // Zoom targets stay within 0.5..2.0.
    m_Camera->ZoomBy(-10, 64);
    EXPECT_FLOAT_EQ(m_Camera->m_Target.m_Zoom, 0.5f);
    // No frame has run since the last call, so the current zoom is still 1.5: the sum 11.5 is cut
    // to 2.0, just as -8.5 was cut to 0.5 before.
    m_Camera->ZoomBy(10, 64);
    EXPECT_FLOAT_EQ(m_Camera->m_Target.m_Zoom, 2.0f);
}

// A late frame runs several logic steps to keep the game's pace; the battle's
// states count steps while they wait for the camera, so a move lasts 32 steps
// however they fall into frames, and the view placed is the last step's.
TEST_F(VosBattleCameraTest, AMoveKeepsItsPaceInStepsWhenFramesRunSeveralSteps) {
    VosBattleCameraMove to;
    to.m_LookAt = GxVector4(0, 0, -200, 0);
    m_Camera->StartMove(to, 128);
    // Only the first step of a frame carries elapsed time. A move that eased by time instead of by
    // steps would stand still in the catch-up steps and fail the counts below.
    const auto frameOfSteps = [&](int steps) {
        for (int step = 0; step < steps; ++step) m_Camera->Update(step, step == 0 ? kCameraFrameUs : 0);
    };
    // 7 frames of 4 steps and one of 3 make 31 steps, one short of the 32 the move needs.
    for (int frame = 0; frame < 7; ++frame) frameOfSteps(4);
    frameOfSteps(3);
    EXPECT_TRUE(m_Camera->IsMoving());  // 31 steps
    EXPECT_NEAR(m_Camera->m_Current.m_LookAt.z, -200 * (1 - std::pow(1.0f / 32.0f, 5.0f)), 1e-3);
    // The first of these 15 steps completes the move; the other 14 must leave the camera on its
    // target.
    frameOfSteps(15);
    EXPECT_FALSE(m_Camera->IsMoving());
    EXPECT_FLOAT_EQ(GxGraphics::GetCamera().GetTarget().z, -200 + VosTaskBattleCamera::kBoardOffset);
}

TEST_F(VosBattleCameraTest, SpeedZeroMovesAtOnceAndLeavingTheSceneFinishesMoves) {
    VosBattleCameraMove to;
    // From (50, 0, 60) this gives an eye at y 435 and z 60 + 450 = 510, deliberately beyond the
    // 400 that limits an eased move.
    to.SetLookAt(GxVector4(50, 0, 60, 0));
    m_Camera->StartMove(to, 0);
    EXPECT_FALSE(m_Camera->IsMoving());
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.y, 435);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.z, 510);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_Zoom, 1.4f);
    Frames(1);  // placed at once, so not limited to the board
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.z, 510);

    m_Camera->MoveTo(GxVector4(10, 20, 30, 0), -1);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.x, 10);
    EXPECT_FALSE(m_Camera->IsMoving());

    m_Camera->MoveLookAt(GxVector4(-30, 0, 0, 0), 64);
    m_Camera->ZoomBy(0.2f, 64);
    Frames(3);
    EXPECT_TRUE(m_Camera->IsMoving());
    // Leaving puts the unfinished channels on their targets instead of freezing them part-way:
    // look-at x becomes -30 and the zoom 1.4 + 0.2 = 1.6.
    m_Camera->OnSequenceLeave(0);
    EXPECT_FALSE(m_Camera->IsMoving());
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_LookAt.x, -30);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_Zoom, 1.6f);
}

// A notch changes the zoom by a tenth of its current value, so the steps compound: 1.1, 1.21,
// 1.331. The eighth would give 1.9487 * 1.1 = 2.14 and is cut to 2.0. Each move is waited out,
// since a notch during one would start from a zoom still on its way.
TEST_F(VosBattleCameraTest, WheelNotchesZoomByATenthUpToTwo) {
    const float expected[] = {1.1f, 1.21f, 1.331f, 1.4641f, 1.61051f, 1.771561f, 1.9487171f, 2.0f};
    for (float zoom : expected) {
        m_Camera->OnMouseWheel(GxVector2(), 120, 0);
        EXPECT_TRUE(m_Camera->IsMoving());
        WaitStill();
        EXPECT_NEAR(m_Camera->m_Current.m_Zoom, zoom, 1e-5f);
    }
    m_Camera->OnMouseWheel(GxVector2(), 60, 0);  // less than a notch
    EXPECT_FALSE(m_Camera->IsMoving());
    // Two notches in one message still make one step of a tenth: 2.0 becomes 1.8, not 1.6. The
    // sign of the delta counts, not how many notches it holds.
    m_Camera->OnMouseWheel(GxVector2(), -240, 0);
    WaitStill();
    EXPECT_NEAR(m_Camera->m_Current.m_Zoom, 1.8f, 1e-5f);
}

TEST_F(VosBattleCameraTest, KeysNudgeEyeAndLookAtAndAnyKeyStopsAMove) {
    SetWindowActive(true);
    // The keys change the current values by 5 units at once, so no frame is run before the checks.
    m_Camera->OnKeyDown(GX_VK_LEFT, 0);
    m_Camera->OnKeyDown('S', 0);
    m_Camera->OnKeyDown('K', 0);
    m_Camera->OnKeyDown('N', 0);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.x, -5);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.y, 505);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_LookAt.z, 5);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_LookAt.y, -5);
    EXPECT_FALSE(m_Camera->IsMoving());

    VosBattleCameraMove to;
    to.SetLookAt(GxVector4(200, 0, 0, 0));
    // SetLookAt set the zoom to 1.4; this makes it equal to the current zoom. The zoom channel
    // still runs its 64 frames, which is why its progress can be checked after the key.
    to.m_Zoom = 1.0f;
    m_Camera->StartMove(to, 64);
    Frames(5);
    const GxVector4 eye = m_Camera->m_Current.m_CameraPos;
    const GxVector4 at = m_Camera->m_Current.m_LookAt;
    m_Camera->OnKeyDown('X', 0);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_PosProgress, 1.0f);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_LookAtProgress, 1.0f);
    EXPECT_LT(m_Camera->m_Current.m_ZoomProgress, 1.0f);  // keys leave the zoom alone
    // If the key had not stopped the move, five more frames would carry both x values on toward
    // 200.
    Frames(5);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.x, eye.x);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_LookAt.x, at.x);

    // Keys need the window's focus.
    SetWindowActive(false);
    m_Camera->OnKeyDown(GX_VK_RIGHT, 0);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.x, eye.x);
}

TEST_F(VosBattleCameraTest, OnlyAMovingOrShakingCameraKeepsTheLoopAwake) {
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeOnInput);
    m_Camera->OnMouseWheel(GxVector2(), 120, 0);
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeEveryFrame);
    WaitStill();
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeOnInput);
    m_Camera->m_IsShaking = true;
    m_Camera->m_ShakeAmplitude = GxVector4(5, 5, 0, 0);
    // With 16 ms counted per frame, 100 ms are reached in the 7th frame, so the 10 frames below
    // are enough.
    m_Camera->m_ShakeLength = 100;
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeEveryFrame);
    Frames(10);
    EXPECT_FALSE(m_Camera->m_IsShaking);
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeOnInput);
}

TEST_F(VosBattleCameraTest, FollowModeLeavesWheelAndKeysIdle) {
    // With the focus given, follow mode is the one thing left that can hold back the keys.
    SetWindowActive(true);
    m_Camera->m_FollowMode = 1;
    m_Camera->OnMouseWheel(GxVector2(), 120, 0);
    m_Camera->OnKeyDown(GX_VK_LEFT, 0);
    m_Camera->OnKeyDown('J', 0);
    EXPECT_FALSE(m_Camera->IsMoving());
    EXPECT_FLOAT_EQ(m_Camera->m_Target.m_Zoom, 1.0f);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_CameraPos.x, 0);
    EXPECT_FLOAT_EQ(m_Camera->m_Current.m_LookAt.x, 0);
}

TEST_F(VosBattleCameraTest, AShakeWaitsItsDelayThenRunsItsLengthOnItsOwnGenerator) {
    // Two runs of the same seed give the same offsets; neither touches the
    // game's generator nor the C-runtime one.
    std::vector<GxVector4> runs[2];
    for (std::vector<GxVector4>& offsets : runs) {
        const GxMTState before = GxGetGlobalMTState();
        const int32_t crtBefore = GxSysGlobalCrtRandom().Next();
        // Seeds the C-runtime generator so that its next draw is known. A draw by the shake would
        // shift the sequence, and the comparison with a fresh generator of seed 5 below would
        // fail.
        GxSysSrand(5);
        m_Camera->SeedShake(77);
        m_Camera->m_IsShaking = true;
        m_Camera->m_ShakeAmplitude = GxVector4(18, 18, 0, 0);
        m_Camera->m_ShakeElapsed = 0;
        m_Camera->m_ShakeLength = 400;
        // The delay is counted in frames and does not use up the length: 10 still frames, then the
        // full 400 ms.
        m_Camera->m_ShakeDelay = 10;
        for (int frame = 1; frame <= 10; ++frame) {
            Frames(1);
            EXPECT_TRUE(m_Camera->m_IsShaking);
            EXPECT_FLOAT_EQ(m_Camera->m_ShakeOffset.x, 0) << frame;
            EXPECT_FLOAT_EQ(m_Camera->m_ShakeOffset.y, 0) << frame;
        }
        bool moved = false;
        for (int frame = 1; frame <= 25; ++frame) {
            // Checked before the frame runs: ahead of the 25th only 24 * 16 = 384 ms have passed.
            // Counting the full 16.667 ms would already have ended the shake here.
            EXPECT_TRUE(m_Camera->m_IsShaking) << frame;
            Frames(1);
            offsets.push_back(m_Camera->m_ShakeOffset);
            const GxVector4& o = m_Camera->m_ShakeOffset;
            EXPECT_LE(std::fabs(o.x), 18.0f);
            EXPECT_LE(std::fabs(o.y), 18.0f);
            EXPECT_EQ(o.x, std::trunc(o.x));
            // Without this, a shake that stayed at zero would meet every bound in the loop.
            moved = moved || o.x != 0 || o.y != 0;
        }
        EXPECT_TRUE(moved);
        // 25 frames of 16 ms reach 400 ms.
        EXPECT_FALSE(m_Camera->m_IsShaking);
        EXPECT_FLOAT_EQ(m_Camera->m_ShakeOffset.x, 0);
        EXPECT_FLOAT_EQ(m_Camera->m_ShakeAmplitude.x, 0);
        const GxMTState& after = GxGetGlobalMTState();
        EXPECT_EQ(std::memcmp(before.m_State, after.m_State, sizeof(before.m_State)), 0);
        EXPECT_EQ(before.m_Index, after.m_Index);
        GxSysCrtRandom reference(5);
        EXPECT_EQ(GxSysRand(), reference.Next());  // the C-runtime generator untouched too
        (void)crtBefore;
    }
    // An ASSERT, because the loop below indexes both runs by the size of the first.
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_EQ(runs[0][i].x, runs[1][i].x) << i;
        EXPECT_EQ(runs[0][i].y, runs[1][i].y) << i;
    }

    // The eye and look-at the global camera gets carry the offset.
    m_Camera->m_IsShaking = true;
    m_Camera->m_ShakeAmplitude = GxVector4(30, 30, 30, 0);
    m_Camera->m_ShakeLength = -1;  // no end by time; z keeps it above 0.1
    for (int i = 0; i < 50; ++i) Frames(1);
    EXPECT_TRUE(m_Camera->m_IsShaking);
    // Taken right after the last frame, so it is the offset that the placed view contains. It
    // comes on top of the board offset: eye x is 0 + 100 + o.x, and look-at y, which has no board
    // offset, is just o.y.
    const GxVector4 o = m_Camera->m_ShakeOffset;
    EXPECT_FLOAT_EQ(GxGraphics::GetCamera().GetEye().x, 100 + o.x);
    EXPECT_FLOAT_EQ(GxGraphics::GetCamera().GetTarget().y, o.y);
    m_Camera->StopShake();
    EXPECT_FALSE(m_Camera->m_IsShaking);
}

}  // namespace
