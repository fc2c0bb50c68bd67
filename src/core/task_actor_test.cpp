/*
 * Feeds actors hand-picked slices of time and checks what their action lists leave in the visual
 * record, so results can be worked out on paper. The Action helper builds an entry, AddAction or a
 * named adder queues it, and Run or a direct Update spends time on it; no frame loop takes part.
 * Tasks are made with new under the fixture's world and are not deleted here, because deletion
 * belongs to the task manager. Later tests cover messages whose handlers change the running list,
 * shakes compared with a second generator of the same seed, and saving followed by loading.
 */
#include "core/task_actor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/task_message.h"
#include "core/ui_test_fixture.h"
#include "platform/sys/crt_random.h"
#include "support/core/task_test_fixture.h"
#include "support/foundation/content_fixture.h"

namespace {

// Time left starts equal to the total, so the action stands at its very beginning; with ms = 0 it
// completes at the first update that reaches it. The meaning of end depends on the type: a target,
// an offset, a shake amplitude, or a plain number in x such as an alpha or a sound number.
GxActionParam Action(int32_t type, int32_t ms, GxVector3 end = GxVector3(),
                     int32_t interMode = kGxInterLinear) {
    GxActionParam action;
    action.m_ActionType = type;
    action.m_TimeLeft = action.m_TimeTotal = ms;
    action.m_End = end;
    action.m_InterMode = interMode;
    return action;
}

// An actor whose update counts itself first, as widgets and layers do.
class CountingActor : public GxTaskActor {
public:
    using GxTaskActor::GxTaskActor;
    // Counting before the base update makes the first update number 1, which is odd. A shake draws
    // only on even counts, so the shake test depends on this order.
    int32_t Update(int32_t step, int64_t elapsed) override {
        CountUpdate();
        return GxTaskActor::Update(step, elapsed);
    }
};

// A task that keeps the messages sent to it and can run an action on each.
template <typename Base>
class MessageSink : public Base {
public:
    using Base::Base;
    // The message is copied before the hook runs, so received already holds it when the hook is
    // called, and no pointer to the sender's message is kept.
    int32_t OnMessage(const GxTaskMessage* message) override {
        received.push_back(*message);
        if (onMessage) onMessage();
        return 0;
    }
    std::vector<GxTaskMessage> received;
    std::function<void()> onMessage;
};

class GxTaskActorTest : public testing::Test {
protected:
    GxTaskActorTest() { actor = new CountingActor(world.root, nullptr, nullptr, 0); }
    // One update of the given milliseconds.
    void Run(int32_t ms) { actor->Update(0, int64_t{ms} * 1000); }

    // Built before the constructor body runs, which needs world.root as the parent of the actor.
    GxUITestWorld world;
    CountingActor* actor;
};

// Compares the actor's own position, which leaves out the shake offset and the parent's position
// that GetWorldPos adds.
void ExpectPos(const GxTaskActor* actor, float x, float y, float z) {
    const GxVector3 pos = actor->GetPos();
    EXPECT_FLOAT_EQ(pos.x, x);
    EXPECT_FLOAT_EQ(pos.y, y);
    EXPECT_FLOAT_EQ(pos.z, z);
}

TEST(GxActionWeightTest, HalfwayWeightOfEveryMode) {
    // Halfway, the linear mode and the S-curve both give 0.5 and cannot be told apart here. The
    // quarter-way check at the end separates them: linear would give 0.25, the S-curve about
    // 0.091.
    const struct {
        int32_t mode;
        float weight;
    } rows[] = {
        {0, 0.5f},
        {kGxInterLinear, 0.5f},
        {kGxInterEaseOut, 1.0f - std::pow(0.5f, 2.6f)},  // about 0.835
        {kGxInterEaseIn, std::pow(0.5f, 2.6f)},          // about 0.165
        {kGxInterEaseInOut, 0.5f},
        {99, 0.5f},
    };
    for (const auto& row : rows) {
        EXPECT_NEAR(GxActionWeight(row.mode, 0.5f), row.weight, 1e-6f) << "mode " << row.mode;
    }
    EXPECT_NEAR(GxActionWeight(kGxInterEaseOut, 0.5f), 0.835f, 0.001f);
    EXPECT_NEAR(GxActionWeight(kGxInterEaseIn, 0.5f), 0.165f, 0.001f);
    // The S-curve leaves both ends flat: a quarter of the way it has done far less than a quarter.
    EXPECT_NEAR(GxActionWeight(kGxInterEaseInOut, 0.25f), 0.25f - 1.0f / 6.2831855f, 1e-6f);
}

TEST_F(GxTaskActorTest, AMoveRunsByElapsedTimeAndEndsExactlyOnItsTarget) {
    actor->AddMoveTo(GxVector3(100, 40, 0), 500, kGxInterLinear);
    Run(250);
    ExpectPos(actor, 50, 20, 0);
    EXPECT_FALSE(actor->IsActionIdle());
    Run(250);
    ExpectPos(actor, 100, 40, 0);
    EXPECT_TRUE(actor->IsActionIdle());

    // The interpolation mode shapes the way there.
    actor->AddMoveTo(GxVector3(0, 40, 0), 500, kGxInterEaseOut);
    // This move starts at x = 100, where the first one ended, and heads for 0. At half time
    // ease-out has covered about 0.835 of the way, so x is near 16.5, where a linear move would
    // stand at 50.
    Run(250);
    EXPECT_NEAR(actor->GetPos().x, 100.0f * (1.0f - GxActionWeight(kGxInterEaseOut, 0.5f)), 1e-4f);
}

TEST_F(GxTaskActorTest, BudgetSpillsIntoTheNextActionOfTheList) {
    actor->AddAction(0, Action(kGxActionMoveTo, 100, GxVector3(100, 0, 0)));
    actor->AddAction(0, Action(kGxActionMoveTo, 100, GxVector3(200, 0, 0)));
    Run(150);
    // The first completed at 100; the second began there and spent 50 of its 100 ms.
    ExpectPos(actor, 150, 0, 0);
    ASSERT_EQ(actor->GetActionList(0).size(), 1u);
    // The begun flag means the start value is already taken: x = 100, the end of the first move.
    // Half of the way from there to 200 gives the 150 above.
    EXPECT_TRUE(actor->GetActionList(0).front().m_InitCompleted);
    EXPECT_EQ(actor->GetActionList(0).front().m_TimeLeft, 50);
}

TEST_F(GxTaskActorTest, AZeroBudgetLooksAtTheFrontActionOnly) {
    // The wait, the hide and the move all stand in list 0, so each can run only after the one
    // before it has completed.
    actor->AddWait(0, 100);
    actor->AddHide();
    actor->AddMoveTo(GxVector3(10, 0, 0), 100, kGxInterLinear);
    Run(100);  // the wait completes with nothing left for the hide
    EXPECT_TRUE(actor->IsVisible());
    EXPECT_EQ(actor->GetActionList(0).size(), 2u);
    Run(0);  // the zero-length hide completes even without time ...
    EXPECT_FALSE(actor->IsVisible());
    // ... and the move behind it does not begin.
    ASSERT_EQ(actor->GetActionList(0).size(), 1u);
    EXPECT_FALSE(actor->GetActionList(0).front().m_InitCompleted);
}

TEST_F(GxTaskActorTest, ANegativeTimeLeftGivesNoBudgetToTheActionsBehind) {
    // The overshoot of a completed action is what the next one may spend. Taken plainly as elapsed
    // minus time left, 0 - (-500) would hand on 500 ms and finish the 100 ms move; the expected
    // budget is 0, so the move does not even begin.
    GxActionParam odd = Action(kGxActionWait, 0);
    odd.m_TimeLeft = -500;
    actor->AddAction(0, odd);
    actor->AddAction(0, Action(kGxActionMoveTo, 100, GxVector3(100, 0, 0)));
    Run(0);
    EXPECT_EQ(actor->GetActionList(0).size(), 1u);
    ExpectPos(actor, 0, 0, 0);
    EXPECT_FALSE(actor->GetActionList(0).front().m_InitCompleted);
}

TEST_F(GxTaskActorTest, RelativeKindsTakeTheirStartWhenTheyBegin) {
    actor->SetPos(GxVector3(100, 0, 0));
    actor->AddAction(0, Action(kGxActionMoveTo, 100, GxVector3(200, 0, 0)));
    // Had the start been taken when the action was queued, at x = 100, the actor would end at 110.
    // It is taken after the move to 200, hence 210.
    actor->AddAction(0, Action(kGxActionMoveBy, 100, GxVector3(10, 0, 0)));
    // The scale offset is added, not multiplied: from the initial (1, 1), adding (1, 2) gives (2,
    // 3). The zero-length rotation behind it waits for the second update, because the scaling uses
    // up all of the first.
    actor->AddAction(1, Action(kGxActionScaleBy, 100, GxVector3(1, 2, 0)));
    actor->AddAction(1, Action(kGxActionRotateBy, 0, GxVector3(0, 0, 90)));
    Run(100);
    Run(100);
    ExpectPos(actor, 210, 0, 0);
    const GxVector3 scale = actor->GetScale();
    EXPECT_FLOAT_EQ(scale.x, 2.0f);
    EXPECT_FLOAT_EQ(scale.y, 3.0f);
    EXPECT_FLOAT_EQ(actor->GetRot().z, 90.0f);
    EXPECT_TRUE(actor->IsActionIdle());
}

TEST_F(GxTaskActorTest, ALengthlessMoveJumpsAtOnceAndListsRunSideBySide) {
    actor->AddAction(0, Action(kGxActionMoveTo, 0, GxVector3(7, 8, 9)));
    actor->AddRotateTo(GxVector3(0, 0, 180), 100);
    // With no time to spend, the zero-length move still completes, while the 100 ms rotation
    // begins at weight 0 and leaves the angle alone.
    Run(0);
    ExpectPos(actor, 7, 8, 9);
    EXPECT_FLOAT_EQ(actor->GetRot().z, 0.0f);  // list 1 begun at t = 0
    Run(100);
    EXPECT_FLOAT_EQ(actor->GetRot().z, 180.0f);
}

TEST_F(GxTaskActorTest, AFadeTruncatesAlphaAndAtTheEndKindsActOnlyWhenTheirTimeIsUp) {
    // The fade runs from the initial alpha of 255 to 0, so half of its time gives 127.5.
    actor->AddAction(0, Action(kGxActionAlpha, 100, GxVector3(0, 0, 0)));
    Run(50);
    EXPECT_EQ(actor->GetAlpha(), 127);  // 127.5 truncated

    struct Row {
        const char* name;
        GxActionParam action;
        std::function<bool(const GxTaskActor&)> applied;
    };
    // The fractions show that whole-number settings are truncated: 64.9 gives alpha 64 and 3.7
    // gives mode 3. The two colours treat alpha differently: colour 0 is set with alpha 1, colour
    // 1 with alpha 0.
    const Row rows[] = {
        {"show", Action(kGxActionShow, 50), [](const GxTaskActor& a) { return a.IsVisible(); }},
        {"set alpha", Action(kGxActionSetAlpha, 50, GxVector3(64.9f, 0, 0)),
         [](const GxTaskActor& a) { return a.GetAlpha() == 64; }},
        {"colour 0", Action(kGxActionSetColor0, 50, GxVector3(0.25f, 0.5f, 0.75f)),
         [](const GxTaskActor& a) {
             const GxFColor c = a.GetColor0();
             return c.r == 0.25f && c.g == 0.5f && c.b == 0.75f && c.a == 1.0f;
         }},
        {"colour 1", Action(kGxActionSetColor1, 50, GxVector3(1, 0, 1)),
         [](const GxTaskActor& a) {
             const GxFColor& c = a.GetVisual().m_Color1;
             return c.r == 1.0f && c.g == 0.0f && c.b == 1.0f && c.a == 0.0f;
         }},
        {"blend mode", Action(kGxActionSetBlendMode, 50, GxVector3(3.7f, 0, 0)),
         [](const GxTaskActor& a) { return a.GetBlendMode() == 3; }},
    };
    for (const Row& row : rows) {
        auto* a = new GxTaskActor(world.root, nullptr, nullptr, 0);
        // An actor starts visible, so without this the "show" row would already hold before its
        // action ran.
        a->Hide();
        a->AddAction(1, row.action);
        // 49 of the 50 ms: one millisecond short of the end, nothing may have changed yet. The
        // next update supplies the last one.
        a->Update(0, 49'000);
        EXPECT_FALSE(row.applied(*a)) << row.name;
        a->Update(0, 1'000);
        EXPECT_TRUE(row.applied(*a)) << row.name;
        EXPECT_TRUE(a->IsActionIdle()) << row.name;
    }
}

TEST_F(GxTaskActorTest, TaskKindsPauseKillAndPlayAtTheEnd) {
    auto* child = new GxTaskActor(actor, nullptr, nullptr, 0);
    actor->AddAction(0, Action(kGxActionPauseChildren, 0));
    actor->AddAction(0, Action(kGxActionPlaySound, 10, GxVector3(3.9f, 0, 0)));
    // The zero-length pause costs nothing, so all 5 ms reach the sound, which plays only when its
    // 10 ms are used up. Its number 3.9 is truncated to 3.
    Run(5);
    EXPECT_TRUE(child->IsPaused());
    EXPECT_TRUE(world.sound.m_Played.empty());
    Run(5);
    EXPECT_EQ(world.sound.m_Played, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}}));

    actor->AddAction(0, Action(kGxActionKillChildren, 0));
    actor->AddPauseSelf();
    // An update of 0 ms completes no more than the front action of a list, so an action queued
    // behind another needs a second update.
    Run(0);
    Run(0);
    EXPECT_TRUE(child->IsDead());
    EXPECT_TRUE(actor->IsPaused());
    actor->Resume();
    actor->AddAction(0, Action(kGxActionKillSelf, 0));
    Run(0);
    EXPECT_TRUE(actor->IsDead());
}

TEST_F(GxTaskActorTest, MessageKindsReachTheActorOrTheWorkersSceneUnlessItRefusesMessages) {
    auto* scene = new MessageSink<GxSeqBase>(world.root, u"SeqA");
    world.MakeCurrent(1, scene);
    auto* sender = new MessageSink<GxTaskActor>(scene, nullptr, nullptr, 0);

    GxActionParam toScene = Action(kGxActionMessageScene, 10, GxVector3(4, 5, 6));
    // A message to a scene uses the interpolation fields for other things: m_InterMode picks the
    // worker whose current scene receives it, and m_InterParam becomes the message's kind.
    toScene.m_InterMode = 1;
    toScene.m_InterParam = -7;
    toScene.m_Text = u"done";
    sender->SetPos(GxVector3(1, 2, 3));
    sender->AddAction(0, toScene);
    GxActionParam toSelf = Action(kGxActionMessageSelf, 0);
    toSelf.m_InterParam = 2;
    sender->AddAction(0, toSelf);
    sender->Update(0, 5'000);
    EXPECT_TRUE(scene->received.empty());  // at the end only
    // 5 + 6 = 11 ms: the scene message completes at 10, and the remaining 1 ms lets the
    // zero-length message to the sender itself go out in the same update.
    sender->Update(0, 6'000);

    ASSERT_EQ(scene->received.size(), 1u);
    const GxTaskMessage& message = scene->received[0];
    EXPECT_EQ(message.m_Sender, sender);
    EXPECT_EQ(message.m_Text, u"done");
    EXPECT_EQ(message.m_Kind, -7);  // widened with its sign
    EXPECT_EQ(message.m_Value, 0);
    EXPECT_FLOAT_EQ(message.m_Vector1.y, 5.0f);
    ASSERT_EQ(sender->received.size(), 1u);
    EXPECT_EQ(sender->received[0].m_Kind, 2);

    // Worker 0 has no scene, another worker index names none, a refusing target is skipped.
    for (int32_t worker : {0, 5}) {
        // The list takes a copy of the action, so one variable can be changed and queued again
        // without touching the entries already there.
        toScene.m_InterMode = worker;
        sender->AddAction(0, toScene);
    }
    scene->SetControlFlags(kGxTaskCtrlNoMessage);
    toScene.m_InterMode = 1;
    sender->AddAction(0, toScene);
    sender->FlushActions();
    EXPECT_EQ(scene->received.size(), 1u);
}

TEST_F(GxTaskActorTest, AHandlerThatEmptiesOrRunsTheListStopsTheExecutorSafely) {
    auto* sink = new MessageSink<GxTaskActor>(world.root, nullptr, nullptr, 0);
    sink->AddAction(0, Action(kGxActionMessageSelf, 0));
    sink->AddAction(0, Action(kGxActionMoveTo, 100, GxVector3(50, 0, 0)));
    sink->onMessage = [&] { sink->ClearActions(); };
    // 200 ms would be plenty for the 100 ms move, so a position still at 0 shows that the cleared
    // move was dropped and not merely delayed.
    sink->Update(0, 200'000);
    EXPECT_TRUE(sink->IsActionIdle());
    ExpectPos(sink, 0, 0, 0);

    // A handler that flushes the list it was called from: each action runs once.
    sink->AddAction(0, Action(kGxActionMessageSelf, 0));
    sink->AddAction(0, Action(kGxActionMessageSelf, 0));
    sink->AddAction(0, Action(kGxActionMoveTo, 100, GxVector3(50, 0, 0)));
    sink->received.clear();
    sink->onMessage = [&] {
        sink->onMessage = nullptr;
        sink->FlushActions();
    };
    sink->Update(0, 0);
    // The update delivers the first message; the flush inside its handler delivers the second and
    // finishes the move. A third message would mean the first action was still at the front and
    // ran again.
    EXPECT_EQ(sink->received.size(), 2u);
    EXPECT_TRUE(sink->IsActionIdle());
    ExpectPos(sink, 50, 0, 0);
}

// The reference shake offset for one even update: four draws in the order
// ax, mx, ay, my from the generator, the angle turning 20 degrees per 16 ms.
GxVector2 ReferenceShake(GxSysCrtRandom& random, int32_t elapsedMs, float ampX, float ampY) {
    // Whole-number division makes the angle turn in steps: at 50 ms, 50 / 16 = 3, so the phase is
    // 60 degrees.
    const int32_t phase = 20 * (elapsedMs / 16);
    // Each draw has its own statement because the order decides which random number goes where;
    // inside one expression the order would not be fixed.
    const int32_t ax = random.Next() % 360;
    const int32_t mx = random.Next() % 10000;
    const int32_t ay = random.Next() % 360;
    const int32_t my = random.Next() % 10000;
    // The result is cut to whole units towards zero and cannot exceed the amplitude. With ax = 30,
    // phase 60, mx = 5300 and an amplitude of 20, the sine is 1 and 10.6 becomes 10.
    const double x = std::trunc(mx * std::sin((ax + phase) * 3.14159265358979 / 180.0) / 10000.0 * ampX);
    const double y = std::trunc(my * std::cos((ay + phase) * 3.14159265358979 / 180.0) / 10000.0 * ampY);
    return GxVector2(static_cast<float>(x), static_cast<float>(y));
}

TEST_F(GxTaskActorTest, ShakeDrawsFromTheSeededGeneratorOnEvenUpdatesAndEndsAtRest) {
    GxSysSrand(12345);
    GxSysCrtRandom reference(12345);
    actor->AddAction(1, Action(kGxActionShake, 100, GxVector3(20, 8, 0)));
    actor->SetPos(GxVector3(300, 200, 0));

    Run(40);  // update 1: odd, nothing drawn
    // The next number is still the first of the seed, so the odd update drew nothing. This check
    // itself uses up that number, which is why the generator is seeded again.
    EXPECT_EQ(GxSysRand(), GxSysCrtRandom(12345).Next());
    GxSysSrand(12345);
    EXPECT_FLOAT_EQ(actor->GetVisual().m_ShakeOffsetPos.x, 0.0f);

    Run(10);  // update 2, 50 ms in
    GxVector2 expected = ReferenceShake(reference, 50, 20, 8);
    GxVector3 offset = actor->GetVisual().m_ShakeOffsetPos;
    // A tolerance of one unit, since a tiny rounding difference just before the cut to whole units
    // can shift the result by a full unit.
    EXPECT_NEAR(offset.x, expected.x, 1.0f);
    EXPECT_NEAR(offset.y, expected.y, 1.0f);
    EXPECT_LE(std::fabs(offset.x), 20.0f);
    EXPECT_LE(std::fabs(offset.y), 8.0f);
    EXPECT_EQ(offset.x, std::trunc(offset.x));
    // The offset moves the actor where it is drawn.
    EXPECT_FLOAT_EQ(actor->GetWorldPos().x, 300.0f + offset.x);
    EXPECT_FLOAT_EQ(actor->GetPos().x, 300.0f);

    Run(10);  // update 3: odd, the offset stays
    EXPECT_EQ(actor->GetVisual().m_ShakeOffsetPos, offset);

    // The same seed gives the same shake on a second actor.
    auto* twin = new CountingActor(world.root, nullptr, nullptr, 0);
    twin->AddAction(1, Action(kGxActionShake, 100, GxVector3(20, 8, 0)));
    // The first actor has already drawn from the shared generator, so it is seeded again. The twin
    // also needs the same split of 40 and 10 ms, as both the update count and the elapsed time
    // enter the offset.
    GxSysSrand(12345);
    twin->Update(0, 40'000);
    twin->Update(0, 10'000);
    EXPECT_EQ(twin->GetVisual().m_ShakeOffsetPos, offset);

    // 40 + 10 + 10 + 40 = 100 ms. The count is even, but completion resets the offset to zero
    // instead of leaving a last random one.
    Run(40);  // update 4 ends the shake
    EXPECT_TRUE(actor->IsActionIdle());
    EXPECT_EQ(actor->GetVisual().m_ShakeOffsetPos, GxVector3());
}

TEST_F(GxTaskActorTest, FlushRunsEverythingToTheEndAtOnce) {
    actor->AddAction(0, Action(kGxActionAlpha, 5000, GxVector3(30, 0, 0), kGxInterEaseIn));
    actor->AddHide();
    // Longer than one flush pass of 10000 ms: the shake takes six passes, and the move behind it
    // runs in the seventh. The flush must therefore repeat until both lists are empty.
    actor->AddAction(1, Action(kGxActionShake, 60000, GxVector3(50, 50, 0)));
    actor->AddAction(1, Action(kGxActionMoveBy, 200, GxVector3(5, 0, 0)));
    actor->FlushActions();
    EXPECT_TRUE(actor->IsActionIdle());
    EXPECT_EQ(actor->GetAlpha(), 30);
    EXPECT_FALSE(actor->IsVisible());
    ExpectPos(actor, 5, 0, 0);
    EXPECT_EQ(actor->GetVisual().m_ShakeOffsetPos, GxVector3());
}

TEST(GxActorVisualParamTest, ColourWordsTruncateTheWholeAlphaProduct) {
    GxActorVisualParam visual;
    visual.m_Color1 = GxFColor(1.0f, 0.5f, 0.0f, 1.0f);
    visual.m_Alpha = 128;
    // Colour 1 is used here: 128 × 1.0 gives 0x80, and green 0.5 × 255 = 127.5 is truncated to
    // 0x7F.
    EXPECT_EQ(visual.GetColorARGB(), 0x80FF7F00u);
    visual.m_Color1.a = 0.5f;
    EXPECT_EQ(visual.GetColorARGB() >> 24, 64u);

    visual.m_Alpha = 255;
    visual.m_Color0 = GxFColor(0.0f, 0.0f, 1.0f, 1.0f);
    // The scaled form uses colour 0 and a scale out of 255, so 255 leaves the alpha unchanged. At
    // scale 1 the product is 255 × 1 / 255 = 1; cutting 1 / 255 to a whole number first would give
    // 0.
    EXPECT_EQ(visual.GetColorARGBScaled(255.0f), 0xFF0000FFu);
    EXPECT_EQ(visual.GetColorARGBScaled(128.0f), 0x800000FFu);
    EXPECT_EQ(visual.GetColorARGBScaled(1.0f) >> 24, 1u);
    visual.m_Alpha = 200;
    EXPECT_EQ(visual.GetColorARGBScaled(100.0f) >> 24, 78u);  // 200 × 100 / 255 = 78.4
}

TEST_F(GxTaskActorTest, ASavedActorResumesAHalfRunMoveFromItsSavedStart) {
    for (const auto& form : kGxTestSaveForms) {
        auto* saved = new GxTaskActor(world.root, nullptr, nullptr, 0);
        saved->SetAlpha(90);
        saved->SetColor0ARGB(0x80FF0000);
        saved->AddMoveTo(GxVector3(100, 0, 0), 500, kGxInterLinear);
        GxActionParam message = Action(kGxActionMessageSelf, 1000);
        message.m_Text = u"next page";
        saved->AddAction(1, message);
        saved->AddAction(1, Action(kGxActionWait, 5));
        // The update below moves the actor all the same; the flag is set to see that it survives
        // the save.
        saved->m_ActionPause = true;
        saved->Update(0, 250'000);
        ExpectPos(saved, 50, 0, 0);
        const std::string bytes = GxTestWriteContent(
            form.writer, [&](GxContentWriterBase& w) { EXPECT_TRUE(saved->SaveState(w)); });

        auto* loaded = new GxTaskActor(world.root, nullptr, nullptr, 0);
        loaded->SetPos(GxVector3(-400, 0, 0));  // replaced by the saved position
        loaded->AddWait(0, 1);                  // replaced by the saved lists
        GxTestContentSource reader(form.reader, bytes);
        ASSERT_TRUE(loaded->LoadState(*reader)) << GxTestContentReaderName(form.reader);
        ExpectPos(loaded, 50, 0, 0);
        EXPECT_EQ(loaded->GetAlpha(), 90);
        EXPECT_EQ(loaded->GetColor0().ToARGB(), 0x80FF0000u);
        EXPECT_TRUE(loaded->m_ActionPause);
        ASSERT_EQ(loaded->GetActionList(1).size(), 2u);
        EXPECT_EQ(loaded->GetActionList(1).front().m_Text, u"next page");
        // The message had 1000 ms and spent 250 of them before the save.
        EXPECT_EQ(loaded->GetActionList(1).front().m_TimeLeft, 750);

        // Moved away meanwhile: the move still runs from its saved start (0), not from here.
        loaded->SetPos(GxVector3(400, 0, 0));
        loaded->Update(0, 125'000);
        ExpectPos(loaded, 75, 0, 0);
        loaded->Update(0, 125'000);
        ExpectPos(loaded, 100, 0, 0);
        // Only list 0 is expected to be empty: the message in list 1 still has 750 - 250 = 500 ms
        // to go.
        EXPECT_TRUE(loaded->GetActionList(0).empty());
    }
}

TEST_F(GxTaskActorTest, ADamagedSaveFailsToLoad) {
    actor->AddMoveTo(GxVector3(100, 0, 0), 500, kGxInterLinear);
    const std::string bytes =
        GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { actor->SaveState(w); });
    // The cuts lose the last byte, the second half, and all but three bytes. A single missing byte
    // must already be reported as a failure.
    for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t{3}}) {
        auto* loaded = new GxTaskActor(world.root, nullptr, nullptr, 0);
        GxTestContentSource reader(GxTestContentReader::Binary, bytes.substr(0, cut), false);
        EXPECT_FALSE(loaded->LoadState(*reader)) << cut;
        loaded->FlushActions();  // whatever was read runs and ends
        EXPECT_TRUE(loaded->IsActionIdle());
    }
}

}  // namespace
