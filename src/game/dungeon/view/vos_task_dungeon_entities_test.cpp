// The object and actor tasks' stepping rules, and the overlay's icon pulse
// and notices.
#include "game/dungeon/view/vos_task_dungeon_entities.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/battle/vos_user_settings.h"
#include "game/core/vos_user_config.h"
#include "game/dungeon/tasks/vos_dungeon_task_test_fixture.h"
#include "game/dungeon/view/vos_task_dungeon_overlay.h"

namespace {

// Sets up a stage with one treasure box and one guard added, entered by the player at block (2,
// 2), under a user config owned by the fixture so that tests can change the walk speed freely.
class VosDungeonEntityTasksTest : public VosDungeonTaskTest {
protected:
    VosDungeonEntityTasksTest() {
        // Installed before EnterCave, so the stage is entered under the fixture's config.
        m_PreviousConfig = VosSetUserConfig(&m_Config);
        auto box = std::make_unique<VosStageTreasure>();
        box->m_Name = u"box";
        box->m_ObjectID = 1;
        box->m_BlockPos = GxPoint2(10, 10);
        // std::move is only a cast here: the box gives up its pointer inside the assignment, after
        // the key has been made from it.
        Master().m_Objects[box->MakeDefaultName()] = std::move(box);
        auto actor = std::make_unique<VosStageActor>();
        actor->m_Name = u"guard";
        actor->m_ActorID = 1;
        actor->m_BlockPos = GxPoint2(6, 6);
        Master().m_Actors[actor->MakeDefaultName()] = std::move(actor);
        EnterCave(GxPoint2(2, 2));
    }
    ~VosDungeonEntityTasksTest() override {
        // The installed config is a member of this fixture, so it has to be replaced before the
        // members are destroyed.
        VosSetUserConfig(m_PreviousConfig == &VosGetUserConfig() ? nullptr : m_PreviousConfig);
    }
    // Takes the first entry of the map, which must therefore not be empty.
    VosUserStageEntityBase& Object() { return *User().GetObjects().begin()->second; }
    VosUserStageEntityBase& Actor() { return *User().GetActors().begin()->second; }

    VosUserConfig m_Config;
    VosUserConfig* m_PreviousConfig = nullptr;
};

TEST_F(VosDungeonEntityTasksTest, ObjectsStepUnlessTheScreenIsLocked) {
    auto* task = new VosTaskDungeonObject(m_Root, &m_Scene, m_Dungeon);
    // The entity's frame count rises by one per step, which makes it the step counter of these
    // tests.
    const int32_t start = Object().m_FrameCount;
    task->Update(0, 0);
    task->Update(0, 0);
    EXPECT_EQ(Object().m_FrameCount, start + 2);
    m_Scene.m_UILocked = true;
    task->Update(0, 0);
    EXPECT_EQ(Object().m_FrameCount, start + 2);
    // Without a screen nothing is locked.
    VosTaskDungeonObject alone(nullptr, nullptr, m_Dungeon);
    alone.Update(0, 0);
    // The scene's lock is still set, yet the count moves from start + 2 to start + 3, because this
    // task was given no scene.
    EXPECT_EQ(Object().m_FrameCount, start + 3);
}

TEST_F(VosDungeonEntityTasksTest, ActorsTakeThePlayersStepsUnlessAnActionWaits) {
    auto* task = new VosTaskDungeonActor(m_Root, &m_Scene, m_Dungeon);
    // Speeds below 1 give one step and huge ones stop at 8, up to the largest int32_t; a waiting
    // action gives none whatever the speed.
    const struct {
        int32_t walkSpeed;
        bool noPending;
        int32_t steps;
    } cases[] = {{1, true, 1},  {3, true, 3},       {0, true, 1},         {3, false, 0},
                 {-2, true, 1}, {1000000, true, 8}, {2147483647, true, 8}};
    for (const auto& c : cases) {
        m_Config.m_Dungeon_WalkSpeed = c.walkSpeed;
        m_Scene.m_NoPendingActions = c.noPending;
        // Read again for each case, since the count carries on from the one before.
        const int32_t start = Actor().m_FrameCount;
        task->Update(0, 0);
        EXPECT_EQ(Actor().m_FrameCount, start + c.steps) << c.walkSpeed << " " << c.noPending;
    }
}

TEST_F(VosDungeonEntityTasksTest, OverlayIconPulsesAndNoticesShowWithEncountersOff) {
    VosUserStageEntityBase& box = Object();
    box.m_Pos = GxVector3(100, 5, 200);
    box.m_ActionIconType = 6;
    GxMatrix flat;  // screen = (x, y) of the point
    flat.SetIdentity();
    VosOverlayPlan plan;
    // The scale follows 0.5 * |sin(2 * frame degrees)| + 0.5. Frame 45 gives sin 90 = 1 and scale
    // 1, frame 90 gives 0 and 0.5, and frame 135 gives sin 270 = -1, whose absolute value brings 1
    // again, so the pulse repeats every 90 frames.
    const struct {
        int32_t frame;
        float scale;
    } pulses[] = {{0, 0.5f},
                  {45, 1.0f},
                  {90, 0.5f},
                  {135, 1.0f},
                  {68, 0.5f * std::sin(136 * 3.14159265f / 180) + 0.5f}};
    for (const auto& p : pulses) {
        VosBuildOverlayPlan(plan, p.frame, &box, flat, false);
        ASSERT_NE(plan.m_Icon, nullptr);
        EXPECT_EQ(GxWString(plan.m_Icon), u"icon_item");
        EXPECT_NEAR(plan.m_IconScale, p.scale, 1e-5f) << p.frame;
        // The offset shrinks with the scale, giving x = 88 at scale 0.5 and 76 at scale 1, so the
        // icon grows about a fixed point.
        EXPECT_NEAR(plan.m_IconPos.x, 100 - 24 * p.scale, 1e-3f) << p.frame;
        EXPECT_NEAR(plan.m_IconPos.y, 20 - 24 * p.scale, 1e-3f) << p.frame;
        EXPECT_TRUE(plan.m_Texts.empty());
    }
    // Kinds 0 and outside 0-7 show no icon.
    for (int32_t kind : {0, 8, -1, 1000}) {
        box.m_ActionIconType = kind;
        VosBuildOverlayPlan(plan, 45, &box, flat, false);
        EXPECT_EQ(plan.m_Icon, nullptr) << kind;
    }
    EXPECT_EQ(GxWString(VosEntityIconName(7)), u"icon_move");

    VosBuildOverlayPlan(plan, 0, nullptr, flat, true);
    // With no hovered entity the encounter notice is the only text; the ASSERT also guards the
    // indexing below.
    ASSERT_EQ(plan.m_Texts.size(), 1u);
    EXPECT_EQ(plan.m_Texts[0].m_Text, u"自动遇敌关闭中");
    EXPECT_EQ(plan.m_Texts[0].m_Pos.x, 1050);
    EXPECT_EQ(plan.m_Texts[0].m_Pos.y, 540);
    VosBuildOverlayPlan(plan, 0, &box, flat, true);
    // The same plan object is filled again, so a count of two rather than three shows that a build
    // discards the earlier texts. The name line appears although the icon kind left by the loop,
    // 1000, shows no icon.
    ASSERT_EQ(plan.m_Texts.size(), 2u);
    EXPECT_EQ(plan.m_Texts[1].m_Text, u"OBJ:box");
    EXPECT_EQ(plan.m_Texts[1].m_Pos.y, 24);
    EXPECT_EQ(plan.m_Texts[1].m_FontSlot, 1);

    // The task counts its frames; its draw takes the hovered entity from the screen.
    auto* overlay = new VosTaskDungeonOverlay(m_Root, &m_Scene, m_Dungeon);
    // The step and elapsed arguments are zero, so the frame number counts calls, not time.
    for (int32_t k = 0; k < 45; ++k) overlay->Update(0, 0);
    EXPECT_EQ(overlay->GetFrame(), 45);
}

}  // namespace
