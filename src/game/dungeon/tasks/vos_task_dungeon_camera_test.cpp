// The dungeon camera: how long its moves take, the angle the short way round,
// the limits it shows, the eye it places and the player it follows.
#include "game/dungeon/tasks/vos_task_dungeon_camera.h"

#include <gtest/gtest.h>

#include "game/dungeon/tasks/vos_dungeon_task_test_fixture.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"

namespace {

class VosTaskDungeonCameraTest : public VosDungeonTaskTest {
protected:
    VosTaskDungeonCameraTest() : m_Camera(new VosTaskDungeonCamera(m_Root)) {}

    VosUserStageCamera& Current() { return Player().m_Camera; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_Camera->Step();
    }

    VosTaskDungeonCamera* m_Camera;
};

TEST_F(VosTaskDungeonCameraTest, AMoveOfSpeedSEndsAfter4096OverSFrames) {
    struct Case {
        float speed;
        int frames;
    };
    // 4096 / d is how the script built-ins ask for a move of d frames.
    for (const Case& c : {Case{64.0f, 64}, Case{4096.0f, 1}, Case{9000.0f, 1}, Case{4096.0f / 30.0f, 30},
                          Case{4096.0f / 7.0f, 7}, Case{4096.0f / 1000.0f, 1000}}) {
        SCOPED_TRACE(c.speed);
        Player().m_LockCameraControl = 1;  // no following
        m_Camera->MoveLookAt(GxVector3(0.0f, 0.0f, 0.0f), 0.0f);
        m_Camera->SetYaw(0.0f, 0.0f);
        m_Camera->MoveLookAt(GxVector3(100.0f, 0.0f, -50.0f), c.speed);
        m_Camera->SetYaw(90.0f, c.speed);
        Frames(c.frames - 1);
        EXPECT_LT(Current().m_Alpha_LookAt, 1.0f);
        EXPECT_LT(Current().m_Yaw, 90.0f);
        Frames(1);
        EXPECT_EQ(Current().m_Alpha_LookAt, 1.0f);
        EXPECT_EQ(Current().m_Alpha_Yaw, 1.0f);
        EXPECT_EQ(Current().m_LookAt, GxVector3(100.0f, 0.0f, -50.0f));
        EXPECT_FLOAT_EQ(Current().m_Yaw, 90.0f);
    }
    // Speed 0 sets the value at once, before any frame.
    m_Camera->SetPitch(-30.0f, 0.0f);
    EXPECT_EQ(Current().m_Pitch, -30.0f);
    EXPECT_EQ(Current().m_Alpha_Pitch, 1.0f);
    // A saved move of speed 0 still under way ends on the next frame.
    Current().m_Alpha_Pitch = 0.5f;
    Current().m_Speed_Pitch = 0.0f;
    Frames(1);
    EXPECT_EQ(Current().m_Alpha_Pitch, 1.0f);
}

TEST_F(VosTaskDungeonCameraTest, AnglesMeetTheShortWayRound) {
    struct Case {
        float from, to, t, result;
    };
    for (const Case& c : {Case{350, 10, 0.5f, 0}, Case{10, 350, 0.5f, 0}, Case{0, 180, 1, 180},
                          Case{-90, 90, 0.25f, 315}, Case{720, 45, 1, 45}, Case{300, 60, 0.5f, 0}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(VosTaskDungeonCamera::LerpAngle(c.from, c.to, c.t), c.result, 1e-3f);
    }
}

TEST_F(VosTaskDungeonCameraTest, PitchAndLookAtAreShownWithinTheirLimits) {
    Player().m_LockCameraControl = 1;
    struct Case {
        float pitch, shown;
    };
    for (const Case& c : {Case{-80, -60}, Case{-10, -25}, Case{-40, -40}}) {
        m_Camera->SetPitch(c.pitch, 0.0f);
        Frames(1);
        EXPECT_EQ(Current().m_Pitch, c.shown) << c.pitch;
    }
    m_Camera->MoveLookAt(GxVector3(500.0f, 0.0f, -450.0f), 0.0f);
    Frames(1);
    EXPECT_EQ(Current().m_LookAt, GxVector3(400.0f, 0.0f, -400.0f));
}

TEST_F(VosTaskDungeonCameraTest, TheEyeOrbitsTheLookAtAtYawAndPitch) {
    Player().m_LockCameraControl = 1;
    m_Camera->MoveLookAt(GxVector3(), 0.0f);
    m_Camera->SetYaw(0.0f, 0.0f);
    m_Camera->SetPitch(-45.0f, 0.0f);
    m_Camera->Update(0, 16667);
    const GxCamera& camera = GxGraphics::GetCamera();
    EXPECT_NEAR(camera.GetEye().x, 0.0f, 1e-3f);
    EXPECT_NEAR(camera.GetEye().y, 212.13f, 1e-2f);
    EXPECT_NEAR(camera.GetEye().z, 212.13f, 1e-2f);
    EXPECT_EQ(camera.GetTarget(), GxVector3());
    EXPECT_EQ(camera.m_User[1], -45.0f);
    // Yaw 90 swings the eye round to +x.
    const GxVector3 eye = VosTaskDungeonCamera::EyeOf(GxVector3(10.0f, 0.0f, 0.0f), 90.0f, -45.0f);
    EXPECT_NEAR(eye.x, 222.13f, 1e-2f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-2f);
}

TEST_F(VosTaskDungeonCameraTest, FollowsThePlayerUnlessAScriptHoldsIt) {
    EnterCave(GxPoint2(5, 6));  // centre (-290, 0, -270)
    Player().m_Pos.y = 7.0f;
    const GxVector3 onPlayer(-290.0f, 0.0f, -270.0f);
    Frames(1);
    EXPECT_EQ(m_Camera->GetLookAt(), onPlayer);

    Player().m_LockCameraControl = 1;
    m_Camera->MoveLookAt(GxVector3(20.0f, 0.0f, 20.0f), 64.0f);
    Frames(100);
    EXPECT_EQ(m_Camera->GetLookAt(), GxVector3(20.0f, 0.0f, 20.0f)) << "held where the script put it";

    // Free again: back on the player at once; not while a look-at move still runs.
    Player().m_LockCameraControl = 0;
    m_Camera->MoveLookAt(GxVector3(60.0f, 0.0f, 0.0f), 64.0f);
    Frames(1);
    EXPECT_NE(m_Camera->GetLookAt(), onPlayer);
    Frames(64);
    EXPECT_EQ(m_Camera->GetLookAt(), onPlayer);
}

TEST_F(VosTaskDungeonCameraTest, LeavingSavesAMoveAsFinishedAndEnteringStandsThere) {
    Player().m_LockCameraControl = 1;
    m_Camera->SetYaw(120.0f, 16.0f);
    Frames(3);
    m_Camera->OnSequenceLeave(0);
    EXPECT_EQ(Current().m_Yaw, 120.0f);
    EXPECT_EQ(Current().m_Alpha_Yaw, 1.0f);

    Current().m_Yaw = 200.0f;
    Current().m_Alpha_Yaw = 0.25f;
    m_Camera->OnSequenceEnter(0);
    EXPECT_EQ(m_Camera->GetTarget().m_Yaw, 200.0f);
    EXPECT_EQ(m_Camera->GetStart().m_Yaw, 200.0f);
    EXPECT_EQ(Current().m_Alpha_Yaw, 1.0f);
    Frames(1);
    EXPECT_EQ(Current().m_Yaw, 200.0f);
}

// The loop may sleep once the camera stands on the player; a move, a player
// moved on, or a script's look-at moving asks for every frame until it ends.
TEST_F(VosTaskDungeonCameraTest, AsksForFramesOnlyWhileItMovesOrFollows) {
    Frames(1);
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeOnInput) << "on the player";
    Player().m_Pos.x += 20.0f;
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeEveryFrame) << "the player moved on";
    Frames(1);
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeOnInput) << "caught up";
    m_Camera->SetYaw(Current().m_Yaw + 90.0f, 64.0f);
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeEveryFrame) << "turning";
    Frames(64);
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeOnInput) << "turned";
    // Held by a script away from the player, it stays where it was put.
    Player().m_LockCameraControl = 1;
    m_Camera->MoveLookAt(GxVector3(100.0f, 0.0f, 100.0f), 0.0f);
    EXPECT_EQ(m_Camera->GetNextWake(0), kGxTaskWakeOnInput) << "held";
}

}  // namespace
