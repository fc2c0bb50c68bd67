/*
 * Checks how effects play a motion update by update, how they move and load, and how cast strings
 * fade and wait. The fixture runs effects against a fake animation service that records the keys
 * fired and the snapshots drawn, so a playback is compared as a list of short step strings. Tasks
 * hang below the root of a test world, and the tests call Update, Draw or SubmitDraw themselves,
 * so one Update is one step. The cast string tests need the world but not the animation service.
 */
#include "core/task_nc_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/anim2d_test_fixture.h"
#include "core/task_cast_string.h"
#include "core/task_layer.h"
#include "core/ui_test_fixture.h"

namespace {

// Offers one project whose group "hit" holds motions of 4, 1 and 0 frames. The destructor body
// releases the project before any member is destroyed, so the service is still there to take it
// back.
class GxTaskNcEffectTest : public testing::Test {
protected:
    GxTaskNcEffectTest() {
        GxFakeAnim2DService::Project& p = fake.AddProject(u"gnc/fx.gnc");
        p.groups = {{u"hit", {{u"four", {4}}, {u"one", {1}}, {u"none", {0}}}}};
        project = fake.CreateProject(u"gnc/fx.gnc", u"");
    }
    ~GxTaskNcEffectTest() override { fake.ReleaseProject(project); }
    GxNcMotion* Motion(const GxWString& name) { return fake.FindMotion(project, u"hit", name); }

    // Updates the effect until it dies (at most 20 times); each step notes
    // "fire N" for the keys fired, "draw N" for the frame a draw after the
    // update shows, "dead" once killed.
    std::vector<std::string> Play(GxTaskNcEffect2DBase* effect) {
        // Both records are emptied before each update, so a step holds only what that update and
        // its draw produced; an empty string is an update that fired and drew nothing. An effect
        // that does not die yields 20 steps and fails the comparison instead of looping on.
        std::vector<std::string> steps;
        for (int i = 0; i < 20 && !effect->IsDead(); ++i) {
            fake.firedFrames.clear();
            fake.drawnSnapShots.clear();
            effect->Update(0, 16'000);
            std::string step;
            for (int32_t f : fake.firedFrames) step += "fire " + std::to_string(f) + ";";
            // Asked after the update that may have killed the effect, so the object has to outlive
            // its own kill. A dead effect is not drawn.
            if (effect->IsDead()) {
                step += "dead";
            } else {
                effect->Draw(0, kGxEffect2DRenderList);
                for (const auto& s : fake.drawnSnapShots) step += "draw " + std::to_string(s.frame);
            }
            steps.push_back(step);
        }
        return steps;
    }

    GxFakeAnim2DScope anim;
    // Refers into anim, so anim must stay declared above it. world comes later still and is
    // therefore destroyed before the service.
    GxFakeAnim2DService& fake = anim.service;
    GxUITestWorld world;
    GxNcProjectEx* project;
};

// A motion of n frames with a positive delay d takes d + n updates: 4 frames after a delay of 3
// give the seven steps of the first row. A negative delay plays like 0.
TEST_F(GxTaskNcEffectTest, DelayFramesAndKill) {
    using Steps = std::vector<std::string>;
    const struct {
        const char16_t* motion;
        int32_t delay;
        Steps steps;
    } rows[] = {
        // First drawn after the third update, at frame 0; the fourth fires frame 0's keys.
        {u"four", 3, {"", "", "draw 0", "fire 0;draw 1", "fire 1;draw 2", "fire 2;draw 3", "fire 3;dead"}},
        {u"four", 0, {"fire 0;draw 1", "fire 1;draw 2", "fire 2;draw 3", "fire 3;dead"}},
        {u"four", -2, {"fire 0;draw 1", "fire 1;draw 2", "fire 2;draw 3", "fire 3;dead"}},
        // One frame: its keys fire and the effect ends without being drawn.
        {u"one", 0, {"fire 0;dead"}},
        // No frames: ended before any key, whatever the delay.
        {u"none", 0, {"dead"}},
        {u"none", 2, {"dead"}},
        // No motion at all.
        {u"missing", 1, {"dead"}},
    };
    for (const auto& row : rows) {
        auto* effect = new GxTaskNcEffect2D(world.root);
        EXPECT_EQ(effect->GetTaskType(), kGxTaskTypeEffect2D);
        effect->Start(project, Motion(row.motion), 0, 0, 10, GxVector4(1, 1, 1, 0), row.delay);
        // The message takes four characters of the name: "missing" shows as "miss", and "one"
        // includes its terminating null, which is still inside the literal.
        EXPECT_EQ(Play(effect), row.steps)
            << std::string(row.motion, row.motion + 4) << " delay " << row.delay;
    }
}

TEST_F(GxTaskNcEffectTest, AnEffectMovesScalesAndFollowsItsParent) {
    auto* parent = new GxTaskActor(world.root, nullptr, nullptr, 0);
    parent->SetPos(GxVector3(100, 50, 0));
    auto* effect = new GxTaskNcEffect2D(parent);
    effect->Start(project, Motion(u"four"), 10, 20, 5, GxVector4(2, 3, 1, 0), 0);
    effect->m_Velocity = GxVector4(1, 0, 0, 0);
    effect->m_Acceleration = GxVector4(0, 2, 0, 0);
    effect->m_ScaleFactor = GxVector2(1, 0.5f);
    effect->Update(0, 16'000);
    effect->Update(0, 16'000);
    // Two steps: x + 1 + 1, y + 0 + 2.
    EXPECT_FLOAT_EQ(effect->m_Position.x, 12.0f);
    // y shows the order within a step: the position takes the velocity first, then the velocity
    // takes the acceleration, so the steps add 0 and 2. The other order would add 2 and 4 and end
    // at 26.
    EXPECT_FLOAT_EQ(effect->m_Position.y, 22.0f);
    // Moved after the last update, so the draw must read the parent's position itself: 200 + 12 =
    // 212 and 50 + 22 = 72. A position kept from Start or Update would give x = 112.
    parent->SetPos(GxVector3(200, 50, 0));
    effect->Draw(0, kGxEffect2DRenderList);
    // ASSERT, because the next line indexes the first element.
    ASSERT_EQ(fake.drawnSnapShots.size(), 1u);
    const GxFakeAnim2DService::SnapShot& drawn = fake.drawnSnapShots[0];
    EXPECT_EQ(drawn.frame, 2);
    EXPECT_FLOAT_EQ(drawn.position.x, 212.0f);
    EXPECT_FLOAT_EQ(drawn.position.y, 72.0f);
    EXPECT_FLOAT_EQ(drawn.matrix.m11, 2.0f);
    // The scale given to Start times m_ScaleFactor: 3 * 0.5 = 1.5, and 2 * 1 = 2 for x.
    EXPECT_FLOAT_EQ(drawn.matrix.m22, 1.5f);
    EXPECT_FLOAT_EQ(drawn.matrix.m33, 1.0f);

    // Start puts everything back.
    effect->Start(project, Motion(u"one"), 1, 2, 7, GxVector4(1, 1, 1, 0), 4);
    EXPECT_EQ(effect->GetFrame(), 0);
    EXPECT_EQ(effect->GetUpdateCount(), 0);
    EXPECT_FLOAT_EQ(effect->m_ScaleFactor.y, 1.0f);
    EXPECT_FLOAT_EQ(effect->m_Velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(effect->m_Z, 7.0f);
}

TEST_F(GxTaskNcEffectTest, AnInstantLoadEffectHoldsItsProjectUntilItIsKilled) {
    // A project of its own, so refs counts the references of the effects in this test and not the
    // one the fixture holds on its project.
    GxFakeAnim2DService::Project& own = fake.AddProject(u"gnc/own.gnc");
    own.groups = {{u"g", {{u"m", {2}}}}};
    auto* scene = new GxTaskFolder(world.root, nullptr, nullptr, 0);
    auto* effect = new GxTaskNcEffectInstantLoad2D(scene, scene, u"fx", 3);
    EXPECT_EQ(scene->FindTaskLocal(u"fx", 3), effect);
    EXPECT_EQ(effect->GetTaskLocalIndex(), 3);
    GxFrameTimer& timer = world.core.GetFrameTimer();
    // A nonzero time makes the reset visible: a load that succeeds sets it to 0, while the failed
    // one further down leaves 250'000 in place.
    timer.SetFrameTime(250'000);
    EXPECT_TRUE(
        effect->LoadAndStart(u"gnc/own.gnc", u"gnc/gis/", u"g", u"m", 5, 6, 7, GxVector4(1, 1, 1, 0)));
    EXPECT_EQ(own.refs, 1);
    EXPECT_EQ(timer.GetFrameTime(), 0) << "the load's time is not caught up";
    // Loading again gives the first reference back.
    EXPECT_TRUE(
        effect->LoadAndStart(u"gnc/own.gnc", u"gnc/gis/", u"g", u"m", 5, 6, 7, GxVector4(1, 1, 1, 0)));
    // Still 1 after two loads; 2 would mean that the first reference was kept, and the single kill
    // below could not bring the count to 0.
    EXPECT_EQ(own.refs, 1);
    EXPECT_EQ(Play(effect), (std::vector<std::string>{"fire 0;draw 1", "fire 1;dead"}));
    EXPECT_EQ(own.refs, 0) << "the kill gave the project back";

    // A motion that does not exist: false, the reference is held until the first update kills the task.
    auto* missing = new GxTaskNcEffectInstantLoad2D(world.root, nullptr, nullptr, 0);
    timer.SetFrameTime(250'000);
    EXPECT_FALSE(missing->LoadAndStart(u"gnc/own.gnc", u"", u"g", u"gone", 0, 0, 0, GxVector4(1, 1, 1, 0)));
    EXPECT_EQ(own.refs, 1);
    EXPECT_EQ(timer.GetFrameTime(), 250'000);
    EXPECT_EQ(Play(missing), (std::vector<std::string>{"dead"}));
    EXPECT_EQ(own.refs, 0);
}

TEST_F(GxTaskNcEffectTest, LayersEffectsAndCastStringsShareRenderListFiveByZ) {
    auto* effect = new GxTaskNcEffect2D(world.root);
    effect->Start(project, Motion(u"four"), 0, 0, 5, GxVector4(1, 1, 1, 0), 0);
    auto* text = new GxTaskCastString2D(world.root);
    text->m_Z = 1;
    auto* second = new GxTaskNcEffect2D(world.root);
    second->Start(project, Motion(u"four"), 0, 0, 5, GxVector4(1, 1, 1, 0), 0);
    auto* layer = new GxTaskLayer(world.root, nullptr, nullptr, 0);
    layer->SetOrderZ(3);
    for (GxTaskBase* task : std::vector<GxTaskBase*>{effect, text, second, layer}) task->SubmitDraw(0, 0);
    // Z ascends: text 1, layer 3, then both effects at 5 in the order they were submitted. The
    // submission order differs from the expected one, so an unsorted list would fail.
    std::vector<GxTaskBase*> order;
    for (const GxTaskRenderEntry& entry : world.core.GetRenderList(5)->GetEntries())
        order.push_back(entry.m_Task);
    EXPECT_EQ(order, (std::vector<GxTaskBase*>{text, layer, effect, second}));
}

TEST(GxTaskCastString2DTest, TheLastTenStepsFadeOut) {
    GxUITestWorld world;
    auto* text = new GxTaskCastString2D(world.root);
    text->m_Life = 25;
    std::vector<int> alphas;
    for (int i = 0; i < 30 && !text->IsDead(); ++i) {
        text->Update(0, 16'000);
        if (!text->IsDead()) alphas.push_back(static_cast<int>(text->GetDrawColor() >> 24));
    }
    // Life 25 drops by one per update. The first 15 updates leave it at 24 to 10, fully opaque;
    // from 9 on the alpha is 255 * life / 10 cut to an integer, so 9 gives 229 and 1 gives 25. The
    // 25th update kills the text, which adds no alpha.
    std::vector<int> expected(15, 255);
    for (int a : {229, 204, 178, 153, 127, 102, 76, 51, 25}) expected.push_back(a);
    EXPECT_EQ(alphas, expected);
    EXPECT_TRUE(text->IsDead());
}

TEST(GxTaskCastString2DTest, DelayMovementAndColour) {
    GxUITestWorld world;
    auto* parent = new GxTaskActor(world.root, nullptr, nullptr, 0);
    parent->SetPos(GxVector3(100, 0, 0));
    auto* text = new GxTaskCastString2D(parent);
    EXPECT_EQ(text->GetTaskType(), kGxTaskTypeEffect2D);
    text->m_StartDelay = 2;
    text->m_Life = 30;
    text->m_Position = GxVector4(10, 10, 0, 0);
    text->m_Velocity = GxVector4(0, -2, 0, 0);
    text->m_Acceleration = GxVector4(0, 1, 0, 0);
    // The delay of 2 uses up these two updates, during which neither position nor life changes.
    // Movement starts with the third.
    text->Update(0, 16'000);
    text->Update(0, 16'000);
    EXPECT_FLOAT_EQ(text->m_Position.y, 10.0f) << "still waiting";
    EXPECT_EQ(text->m_Life, 30);
    text->Update(0, 16'000);
    text->Update(0, 16'000);
    EXPECT_FLOAT_EQ(text->m_Position.y, 7.0f);  // 10 - 2 - 1
    EXPECT_EQ(text->m_Life, 28);
    EXPECT_FLOAT_EQ(text->GetWorldPos().x, 110.0f);

    // Each channel keeps the low 8 bits of its product: 1.5 gives 126.
    text->m_Color = GxFColor(1.5f, 0.0f, 1.0f, 1.0f);
    // 1.5 * 255 is 382 once cut, 0x17E, whose low byte is 0x7E. The life of 28 is above the fade
    // range, so alpha stays 0xFF.
    EXPECT_EQ(text->GetDrawColor(), 0xFF7E00FFu);

    // Life 0 at the first real step: killed in that step.
    auto* brief = new GxTaskCastString2D(world.root);
    // Nothing was set on this text, so no delay holds it back and its first update is already a
    // real step.
    brief->Update(0, 16'000);
    EXPECT_TRUE(brief->IsDead());
}

}  // namespace
