/*
 * Checks how a layer loads, cross-fades, draws, shakes, saves and centres its content, with a fake
 * animation service in place of the real one. A layer has two content slots: a load takes the slot
 * that is not current and makes it current, and the former picture stays in the other slot only
 * while a fade runs. The tests move time on through Run, then read the layer's state, the draws
 * and frames the fake recorded, or its reference counts, which show whether a content was
 * released. The functions for fade weights, fade progress and motion frames are checked from
 * tables without a layer.
 */
#include "core/task_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/anim2d_test_fixture.h"
#include "core/ui_test_fixture.h"
#include "platform/sys/crt_random.h"
#include "support/core/task_test_fixture.h"
#include "support/foundation/content_fixture.h"

namespace {

// Gives each test a fresh fake service and one layer under the world's root. The image set holds
// sky with two patterns, 640x480 and 320x240, and sea with one of 100x50. In the hero project idle
// comes before walk, which the test for an unnamed group relies on, and empty.gnc has no groups at
// all.
class GxTaskLayerTest : public testing::Test {
protected:
    GxTaskLayerTest() {
        GxFakeAnim2DService::ImageSet& set = fake.AddImageSet(u"ui/bg.gis");
        set.images = {{u"sky", {{640, 480, 0, 0}, {320, 240, 4, 2}}}, {u"sea", {{100, 50, 0, 0}}}};
        GxFakeAnim2DService::Project& hero = fake.AddProject(u"gnc/hero.gnc");
        hero.groups = {{u"idle", {{u"loop", {12}}, {u"still", {0}}}}, {u"walk", {{u"loop", {8}}}}};
        fake.AddProject(u"gnc/empty.gnc");
        layer = new GxTaskLayer(world.root, nullptr, u"bg", 0);
    }
    // One update of the given milliseconds.
    void Run(int32_t ms, GxTaskLayer* target = nullptr) {
        (target ? target : layer)->Update(0, int64_t{ms} * 1000);
    }
    // Two slots that show the same set count as two references, so the number tells how many
    // contents still hold it.
    int32_t SetRefs() { return fake.FindSet(u"ui/bg.gis")->refs; }
    int32_t HeroRefs() { return fake.FindProject(u"gnc/hero.gnc")->refs; }

    // Members are destroyed in reverse order of declaration, so world goes first and its tasks can
    // still release what they hold. The reference below also needs anim to be constructed before
    // it.
    GxFakeAnim2DScope anim;  // outlives the task tree
    GxFakeAnim2DService& fake = anim.service;
    GxUITestWorld world;
    GxTaskLayer* layer;
};

// Loads a colour over a picture with a move still queued, for fade times on both sides of zero. A
// time of 1 or more starts a fade; 0 and -5 both replace the old content at once.
TEST_F(GxTaskLayerTest, EveryLoadFlushesSwapsAndFadesOrClearsTheOldContent) {
    const struct {
        int32_t fadeTime;
        bool fades;
    } rows[] = {{-5, false}, {0, false}, {1, true}, {500, true}};
    for (const auto& row : rows) {
        // A new layer for each row keeps one row's slot index and fade out of the next.
        auto* l = new GxTaskLayer(world.root, nullptr, nullptr, 0);
        ASSERT_TRUE(l->LoadImagePattern(u"ui/bg.gis", u"sky", 0, 0));
        const int32_t before = l->GetIndexPos();
        // The move would need 1000 ms and no update runs, so x can only reach 100 because the load
        // completes the queue.
        l->AddMoveTo(GxVector3(100, 0, 0), 1000, kGxInterLinear);

        EXPECT_TRUE(l->LoadSolidColor(0xFF000000, row.fadeTime)) << row.fadeTime;
        EXPECT_TRUE(l->IsActionIdle()) << "queued actions complete at once";
        EXPECT_FLOAT_EQ(l->GetPos().x, 100.0f);
        // The index is 0 or 1, so 1 - before is the other slot: from 1 it goes to 0, and from 0 to
        // 1.
        EXPECT_EQ(l->GetIndexPos(), 1 - before);
        EXPECT_EQ(l->GetCurrentContent().m_ContentType, kGxLayerContentSolidColor);
        EXPECT_EQ(l->IsTransiting(), row.fades) << row.fadeTime;
        // No update has run yet, so the time left still equals the total. For -5 both must read 0,
        // not the negative time.
        EXPECT_EQ(l->GetTransit().m_TransitTimeLeft, row.fades ? row.fadeTime : 0);
        EXPECT_EQ(l->GetTransit().m_TransitTimeTotal, row.fades ? row.fadeTime : 0);
        // The old picture stays (and keeps its image set) only while it fades out.
        EXPECT_EQ(l->GetOtherContent().m_ContentType,
                  row.fades ? kGxLayerContentImagePattern : kGxLayerContentNone);
        EXPECT_EQ(SetRefs(), row.fades ? 1 : 0) << row.fadeTime;
        // The layer stays in the tree after its row. Without this the row with fade time 1 would
        // keep its reference and the row with 500 would count 2.
        l->Clear();
    }
}

// Follows one 500 ms fade: 250 ms leave 250, an update of 0 ms changes nothing, and 300 ms
// overshoot the end.
TEST_F(GxTaskLayerTest, ACrossFadeRunsForItsTimeThenReleasesTheOldContent) {
    ASSERT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"sky", 0, 0));
    ASSERT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"sea", 0, 500));
    // Sky and sea come from the same set, but each slot holds its own reference while both are
    // shown.
    EXPECT_EQ(SetRefs(), 2);
    Run(250);
    EXPECT_TRUE(layer->IsTransiting());
    EXPECT_EQ(layer->GetTransit().m_TransitTimeLeft, 250);
    Run(0);  // catch-up steps carry no time
    EXPECT_EQ(layer->GetTransit().m_TransitTimeLeft, 250);
    Run(300);
    EXPECT_FALSE(layer->IsTransiting());
    // The last update was 50 ms longer than the rest of the fade; the time left stops at 0 and
    // does not become -50.
    EXPECT_EQ(layer->GetTransit().m_TransitTimeLeft, 0);
    EXPECT_EQ(layer->GetOtherContent().m_ContentType, kGxLayerContentNone);
    EXPECT_EQ(SetRefs(), 1);

    // EndTransit cuts a fade short, once.
    ASSERT_TRUE(layer->LoadSolidColor(0xFFFFFFFF, 800));
    EXPECT_TRUE(layer->EndTransit());
    EXPECT_FALSE(layer->IsTransiting());
    // Sea was the old content here and a colour holds no set, so ending the fade early gives back
    // the last reference.
    EXPECT_EQ(SetRefs(), 0);
    EXPECT_FALSE(layer->EndTransit());
}

// The failed load asks for no fade, yet the running one must keep its 400 ms. Sky was in the slot
// that the load takes and is gone; sea moves from current to other and holds the one reference
// left.
TEST_F(GxTaskLayerTest, AFailedLoadLeavesTheRunningCrossFadeAsItWas) {
    ASSERT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"sky", 0, 0));
    ASSERT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"sea", 0, 500));
    Run(100);
    EXPECT_FALSE(layer->LoadImagePattern(u"ui/missing.gis", u"sky", 0, 0));
    // The slot the load took is empty; the fade goes on from the last picture.
    EXPECT_EQ(layer->GetCurrentContent().m_ContentType, kGxLayerContentNone);
    EXPECT_EQ(layer->GetOtherContent().m_ImageName, u"sea");
    EXPECT_TRUE(layer->IsTransiting());
    EXPECT_EQ(layer->GetTransit().m_TransitTimeLeft, 400);
    EXPECT_EQ(SetRefs(), 1);
}

TEST(GxLayerTransitWeightsTest, WeightsOfEachCurve) {
    const float s25 = std::sin(0.25f * 3.1415927f) * 0.31830987f;  // about 0.225
    const float s50 = 0.31830987f;
    const struct {
        int32_t mode;
        float p;
        float oldWeight;
        float newWeight;
    } rows[] = {
        {1, 0.0f, 1.0f, 0.0f},
        {1, 0.25f, 1.0f - (0.25f - s25), 0.25f + s25},
        {1, 0.5f, 0.5f + s50, 0.5f + s50},  // both above 0.8: no dip in the middle
        {1, 1.0f, 0.0f, 1.0f},
        {2, 0.5f, 0.5f + 0.75f * s50, 0.5f + 0.75f * s50},
        {3, 0.25f, 0.5f, 0.0f},  // out first
        {3, 0.5f, 0.0f, 0.0f},
        {3, 0.75f, 0.0f, 0.5f},  // then in
        {0, 0.25f, 0.75f, 0.25f},
        {7, 0.25f, 0.75f, 0.25f},
    };
    for (const auto& row : rows) {
        // No row expects -1, so a weight that the function leaves unwritten fails the comparison.
        float oldWeight = -1.0f;
        float newWeight = -1.0f;
        GxLayerTransitWeights(row.mode, row.p, &oldWeight, &newWeight);
        EXPECT_NEAR(oldWeight, row.oldWeight, 1e-6f) << row.mode << " at " << row.p;
        EXPECT_NEAR(newWeight, row.newWeight, 1e-6f) << row.mode << " at " << row.p;
    }
}

// Progress is 1 - left / total, held within 0 to 1: 250 of 1000 gives 0.75, -10 of 100 would give
// 1.1 and is cut to 1, and 200 of 100 would give -1 and is raised to 0. A total of zero or less
// counts as finished, which also avoids a division by zero.
TEST(GxLayerTransitWeightsTest, ProgressIsClampedAndWholeWithoutATotal) {
    const struct {
        int32_t left;
        int32_t total;
        float progress;
    } rows[] = {{250, 1000, 0.75f}, {0, 0, 1.0f}, {50, -3, 1.0f}, {-10, 100, 1.0f}, {200, 100, 0.0f}};
    for (const auto& row : rows) {
        GxTransitParam transit;
        transit.m_Transit = true;
        transit.m_TransitTimeLeft = row.left;
        transit.m_TransitTimeTotal = row.total;
        EXPECT_FLOAT_EQ(GxLayerTransitProgress(transit), row.progress) << row.left << "/" << row.total;
    }
}

// Draws the same fade at a quarter, at the middle and after its end. The alpha of a draw is the
// layer's alpha times the curve's weight, and position, additive colour and blend mode come from
// the layer.
TEST_F(GxTaskLayerTest, ACrossFadeDrawsTheOldPictureFirstWithTheCurveWeights) {
    layer->SetAlpha(128);
    layer->SetPos(GxVector3(10, 20, 0));
    layer->GetVisual().m_Color1 = GxFColor(0.5f, 0.0f, 0.0f, 1.0f);
    layer->SetBlendMode(3);
    layer->SetLocalTransitMode(0);
    ASSERT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"sky", 0, 0));
    ASSERT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"sea", 0, 400));
    // 100 of 400 ms is a progress of 0.25. In linear mode 0 the weights are 0.75 and 0.25, so with
    // a layer alpha of about 0.502 the draws carry about 0.376 and 0.125.
    Run(100);
    layer->Draw(0, kGxLayerRenderList);
    ASSERT_EQ(fake.patternDraws.size(), 2u);
    const float alpha = 128.0f / 255.0f;
    EXPECT_EQ(fake.patternDraws[0].image, u"sky");
    EXPECT_NEAR(fake.patternDraws[0].diffuse.a, alpha * 0.75f, 1e-6f);
    EXPECT_EQ(fake.patternDraws[1].image, u"sea");
    EXPECT_NEAR(fake.patternDraws[1].diffuse.a, alpha * 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(fake.patternDraws[1].matrix.m41, 10.0f);
    EXPECT_FLOAT_EQ(fake.patternDraws[1].matrix.m42, 20.0f);
    EXPECT_FLOAT_EQ(fake.patternDraws[1].additive.r, 0.5f);
    EXPECT_EQ(fake.patternDraws[1].blendMode, 3u);

    // The default curve at the middle.
    fake.patternDraws.clear();
    // The mode may change while a fade runs. At 200 of 400 ms mode 1 gives both pictures a weight
    // of about 0.818, so the two weights add up to more than 1.
    layer->SetLocalTransitMode(1);
    Run(100);
    layer->Draw(0, kGxLayerRenderList);
    ASSERT_EQ(fake.patternDraws.size(), 2u);
    EXPECT_NEAR(fake.patternDraws[0].diffuse.a, alpha * (0.5f + 0.31830987f), 1e-5f);
    EXPECT_NEAR(fake.patternDraws[1].diffuse.a, alpha * (0.5f + 0.31830987f), 1e-5f);

    // After the fade only the new picture, at full weight; a hidden layer draws nothing.
    fake.patternDraws.clear();
    Run(200);
    layer->Draw(0, kGxLayerRenderList);
    ASSERT_EQ(fake.patternDraws.size(), 1u);
    EXPECT_EQ(fake.patternDraws[0].image, u"sea");
    EXPECT_NEAR(fake.patternDraws[0].diffuse.a, alpha, 1e-6f);
    layer->Hide();
    layer->Draw(0, kGxLayerRenderList);
    layer->Show();
    layer->SetAlpha(0);
    layer->Draw(0, kGxLayerRenderList);
    // The list was not cleared after the previous draw, so a count of 1 means that neither the
    // hidden layer nor the one with alpha 0 added anything.
    EXPECT_EQ(fake.patternDraws.size(), 1u);
}

TEST_F(GxTaskLayerTest, AnImagePatternTakesItsPatternSize) {
    // The image name is looked up lower-cased.
    EXPECT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"SKY", 1, 0));
    // This refers to the slot that is current now. The next load switches slots, which is why the
    // later checks ask the layer for its current content again.
    const GxLayerContent& content = layer->GetCurrentContent();
    EXPECT_EQ(content.m_ImageName, u"sky");
    EXPECT_EQ(content.m_Width, 320);
    EXPECT_EQ(content.m_Height, 240);
    EXPECT_TRUE(layer->HasContent());

    // A pattern past the image's patterns has no size.
    EXPECT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"sky", 2, 0));
    // The load still succeeds: a pattern index past the end costs the size, not the content.
    EXPECT_EQ(layer->GetCurrentContent().m_Width, 0);
    EXPECT_EQ(layer->GetCurrentContent().m_Height, 0);

    // A missing image: false, yet the set is held and shown as a content without a picture.
    EXPECT_FALSE(layer->LoadImagePattern(u"ui/bg.gis", u"moon", 0, 0));
    EXPECT_EQ(layer->GetCurrentContent().m_ContentType, kGxLayerContentImagePattern);
    EXPECT_TRUE(layer->HasContent());
    // The two earlier pictures were replaced without a fade, so the one reference belongs to the
    // load that returned false. Unlike a missing set, a missing image leaves its slot filled.
    EXPECT_EQ(SetRefs(), 1);
    layer->Draw(0, kGxLayerRenderList);
    EXPECT_TRUE(fake.patternDraws.empty());
}

// The group name is passed in and out: an empty one is filled with the name of the project's first
// group, while a name that was given comes back unchanged, even on failure.
TEST_F(GxTaskLayerTest, AnAnimationTakesTheFirstGroupWhenNoneIsNamed) {
    GxWString group;
    EXPECT_TRUE(layer->LoadNcAnimation(u"gnc/hero.gnc", u"gnc/gis/", group, u"loop", 3, 0));
    EXPECT_EQ(group, u"idle");
    const GxLayerContent& content = layer->GetCurrentContent();
    EXPECT_EQ(content.m_ContentType, kGxLayerContentNcAnimation);
    EXPECT_EQ(content.m_MotionGroupName, u"idle");
    EXPECT_EQ(content.m_ContentFileName, u"gnc/hero.gnc");
    // For an animation this field keeps the second path of the load call, not the name of an
    // image.
    EXPECT_EQ(content.m_ImageName, u"gnc/gis/");
    EXPECT_EQ(content.m_FrameCount, 3);
    EXPECT_TRUE(layer->HasContent());
    EXPECT_EQ(HeroRefs(), 1);

    // A group the project lacks, or a project without groups: false, nothing held.
    GxWString missing = u"run";
    EXPECT_FALSE(layer->LoadNcAnimation(u"gnc/hero.gnc", u"", missing, u"loop", 0, 0));
    EXPECT_EQ(missing, u"run");
    EXPECT_EQ(layer->GetCurrentContent().m_ContentType, kGxLayerContentNone);
    EXPECT_FALSE(layer->HasContent());
    GxWString none;
    EXPECT_FALSE(layer->LoadNcAnimation(u"gnc/empty.gnc", u"", none, u"loop", 0, 0));
    // A project without groups has no first name to hand back, so the caller's string stays empty.
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(fake.FindProject(u"gnc/empty.gnc")->refs, 0);
    layer->Clear();
    EXPECT_EQ(HeroRefs(), 0);
}

// The frame count given to the load is the first frame shown, and each of these updates then moves
// on by one. From 10 in a motion of 12 frames that makes 10, 11, 0, 1.
TEST_F(GxTaskLayerTest, AnAnimationPlaysItsFramesAroundTheMotionAndFromTheScreenCentre) {
    layer->SetPos(GxVector3(-40, 0, 0));
    GxWString group = u"idle";
    ASSERT_TRUE(layer->LoadNcAnimation(u"gnc/hero.gnc", u"", group, u"loop", 10, 0));
    for (int i = 0; i < 4; ++i) Run(16);
    EXPECT_EQ(fake.evaluatedFrames, (std::vector<int32_t>{10, 11, 0, 1}));
    // An animation is placed from the centre of the 1280x720 screen, so a layer at x = -40 and y =
    // 0 lands at 640 - 40 = 600 and 360.
    EXPECT_FLOAT_EQ(layer->GetCurrentContent().m_MatWorld.m41, 600.0f);
    EXPECT_FLOAT_EQ(layer->GetCurrentContent().m_MatWorld.m42, 360.0f);

    // A stored frame count below zero still gives a frame of the motion.
    fake.evaluatedFrames.clear();
    // In a motion of 12 frames, -3 wraps to -3 + 12 = 9.
    layer->GetCurrentContent().m_FrameCount = -3;
    Run(16);
    EXPECT_EQ(fake.evaluatedFrames, (std::vector<int32_t>{9}));

    // A motion without frames is never evaluated (and so draws nothing).
    fake.evaluatedFrames.clear();
    ASSERT_TRUE(layer->LoadNcAnimation(u"gnc/hero.gnc", u"", group, u"still", 5, 0));
    Run(16);
    Run(16);
    EXPECT_TRUE(fake.evaluatedFrames.empty());
}

// The remainder in C++ takes the sign of the dividend, so a negative count needs the length added
// afterwards: INT32_MIN % 7 is -2, which becomes 5. An exact multiple such as -24 of 12 must stay
// 0 and not become 12. A length of zero or less gives frame 0 without dividing.
TEST(GxLayerMotionFrameTest, FramesWrapIntoTheMotion) {
    const struct {
        int32_t count;
        int32_t frames;
        int32_t frame;
    } rows[] = {{0, 12, 0}, {13, 12, 1}, {-1, 12, 11},     {-24, 12, 0},
                {5, 0, 0},  {5, -4, 0},  {INT32_MIN, 7, 5}};
    for (const auto& row : rows) {
        EXPECT_EQ(GxLayerMotionFrame(row.count, row.frames), row.frame) << row.count << " of " << row.frames;
    }
}

// The layer draws its offsets from the shared generator, so a second generator with the same seed
// can predict them. This holds only while nothing else draws a number between the seeding and the
// first update.
TEST_F(GxTaskLayerTest, ShakeDrawsFromTheSeededGeneratorAndEndsAtRest) {
    GxSysSrand(77);
    GxSysCrtRandom same(77);
    layer->StartShake(GxVector3(10, 4, 0), 1000);
    Run(400);
    // Each offset is amplitude × d² × sign(d), truncated, with d = r / 32767 × 2 − 1.
    auto expected = [&](float amplitude) {
        // A draw of 32767 gives d = 1 and the full amplitude, and 0 gives d = -1. With d near 0.5
        // and an amplitude of 10 the result is about 2.5, cut to 2, so squaring favours small
        // offsets.
        const float d = (static_cast<float>(same.Next()) / 32767.0f - 0.5f) * 2.0f;
        return std::trunc(amplitude * d * d * (d > 0 ? 1.0f : (d < 0 ? -1.0f : 0.0f)));
    };
    // Each call uses up one number, so x must be computed before y, as the layer does.
    const float x = expected(10);
    const float y = expected(4);
    EXPECT_FLOAT_EQ(layer->GetVisual().m_ShakeOffsetPos.x, x);
    EXPECT_FLOAT_EQ(layer->GetVisual().m_ShakeOffsetPos.y, y);
    EXPECT_EQ(layer->GetShakeTimeLeft(), 600);

    // Over many updates the offsets take both signs and stay within the amplitude.
    layer->StartShake(GxVector3(10, 4, 0), -1);
    bool left = false;
    bool right = false;
    for (int i = 0; i < 200; ++i) {
        Run(1000);
        const float ox = layer->GetVisual().m_ShakeOffsetPos.x;
        EXPECT_LE(std::abs(ox), 10.0f);
        EXPECT_LE(std::abs(layer->GetVisual().m_ShakeOffsetPos.y), 4.0f);
        left = left || ox < 0;
        right = right || ox > 0;
    }
    EXPECT_TRUE(layer->IsShaking()) << "a negative time shakes until stopped";
    EXPECT_TRUE(left && right);

    // A timed shake stops once its time has run out, and the layer is back in place.
    layer->StartShake(GxVector3(10, 4, 0), 1000);
    Run(600);
    EXPECT_TRUE(layer->IsShaking());
    // 600 + 400 reaches the 1000 ms exactly, and that already ends the shake. Offsets and
    // amplitude all go back to zero.
    Run(400);
    EXPECT_FALSE(layer->IsShaking());
    EXPECT_EQ(layer->GetVisual().m_ShakeOffsetPos.x, 0.0f);
    EXPECT_EQ(layer->GetVisual().m_ShakeOffsetPos.y, 0.0f);
    EXPECT_EQ(layer->GetShakeAmplitude(), GxVector3());
}

// The current content has two sub-layers and the other has one. The current one decides whether an
// index is valid, so showing index 1 succeeds without an error although the other content has no
// such entry.
TEST_F(GxTaskLayerTest, SubLayersOutsideTheContentAreReported) {
    GxTaskErrorLog errors;
    layer->GetCurrentContent().SetSubLayerCount(2);
    layer->GetOtherContent().SetSubLayerCount(1);

    EXPECT_TRUE(layer->ShowSubLayer(0));
    EXPECT_TRUE(layer->GetOtherContent().GetSubLayer(0)->m_Visible) << "the other content follows";
    EXPECT_TRUE(layer->ShowSubLayer(1));
    EXPECT_TRUE(layer->IsSubLayerVisible(1));
    EXPECT_TRUE(layer->HideSubLayer(0));
    EXPECT_FALSE(layer->IsSubLayerVisible(0));
    EXPECT_FALSE(layer->GetOtherContent().GetSubLayer(0)->m_Visible);
    EXPECT_TRUE(errors.Take().empty());

    // 2 is the first index past the end and -1 lies below the start. The three calls on each index
    // must leave exactly two messages.
    for (int32_t index : {2, -1}) {
        EXPECT_FALSE(layer->ShowSubLayer(index));
        EXPECT_FALSE(layer->HideSubLayer(index));
        EXPECT_FALSE(layer->IsSubLayerVisible(index));
        const GxWString message =
            u"GxTaskLayer:サブレイヤーにアクセスできません。インデックスを超えている可能性がありますindex:" +
            GxUtf8ToWide(std::to_string(index)) + u"\n";
        EXPECT_EQ(errors.Take(), (std::vector<GxWString>{message, message}));
    }

    // A load clears the sub-layers of its content but keeps them.
    ASSERT_TRUE(layer->LoadSolidColor(0xFF102030, 0));
    // The second load comes back to the slot that has the two sub-layers. Index 1 was visible
    // there before, so finding it hidden shows that the load reset it.
    ASSERT_TRUE(layer->LoadSolidColor(0xFF102030, 0));
    EXPECT_EQ(layer->GetCurrentContent().GetSubLayerCount(), 2);
    EXPECT_FALSE(layer->IsSubLayerVisible(1));
}

TEST_F(GxTaskLayerTest, WhatHasContentAndWhatClearResets) {
    EXPECT_FALSE(layer->HasContent());
    ASSERT_TRUE(layer->LoadSolidColor(0xFF000000, 0));
    EXPECT_FALSE(layer->HasContent()) << "a colour holds no resource";
    // A colour has no size of its own and takes that of the logical screen.
    EXPECT_EQ(layer->GetCurrentContent().m_Width, 1280);
    EXPECT_EQ(layer->GetCurrentContent().m_Height, 720);
    // The colour word has alpha in its top byte: 0xFF000000 is opaque black.
    EXPECT_FLOAT_EQ(layer->GetCurrentContent().m_SolidColor.a, 1.0f);
    EXPECT_FLOAT_EQ(layer->GetCurrentContent().m_SolidColor.r, 0.0f);

    ASSERT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"sky", 0, 300));
    layer->StartShake(GxVector3(5, 5, 0), -1);
    layer->SetMovieAutoDisappearTime(700);
    layer->SetLocalTransitMode(3);
    layer->Clear();
    EXPECT_FALSE(layer->HasContent());
    EXPECT_FALSE(layer->IsShaking());
    EXPECT_EQ(layer->GetMovieAutoDisappearTime(), 0);
    EXPECT_EQ(layer->GetLocalTransitMode(), 1);
    EXPECT_EQ(SetRefs(), 0);
    EXPECT_TRUE(layer->IsTransiting()) << "Clear leaves the cross-fade flag";

    // Unlike Clear, Unload also takes back the fade flag.
    layer->Unload(0);
    EXPECT_FALSE(layer->IsTransiting());
    EXPECT_EQ(layer->GetCurrentContent().m_ContentType, kGxLayerContentNone);
}

// Saves a layer 200 ms into a 600 ms fade and a 900 ms shake, so the copy must come back with 400
// and 700 ms left. The round trip is repeated for each pair of writer and reader.
TEST_F(GxTaskLayerTest, ALayerSavedMidCrossFadeComesBackWithItsImagePattern) {
    for (const auto& form : kGxTestSaveForms) {
        auto* saved = new GxTaskLayer(world.root, nullptr, nullptr, 0);
        saved->SetLayerType(3);
        saved->SetPos(GxVector3(30, 40, 0));
        saved->SetLocalTransitMode(2);
        saved->StartShake(GxVector3(6, 2, 0), 900);
        ASSERT_TRUE(saved->LoadSolidColor(0x80FF0000, 0));
        ASSERT_TRUE(saved->LoadImagePattern(u"ui/bg.gis", u"sky", 1, 600));
        // The sub-layer is set up after the loads, because a load would clear its values.
        saved->GetCurrentContent().SetSubLayerCount(1);
        saved->GetCurrentContent().GetSubLayer(0)->m_ContentFileName = u"cg/ev/window";
        saved->GetCurrentContent().GetSubLayer(0)->m_OffsetPos = GxVector2(8, 9);
        saved->ShowSubLayer(0);
        Run(200, saved);
        const std::string bytes = GxTestWriteContent(
            form.writer, [&](GxContentWriterBase& w) { EXPECT_TRUE(saved->SaveState(w)); });

        auto* loaded = new GxTaskLayer(world.root, nullptr, nullptr, 0);
        ASSERT_TRUE(loaded->LoadImagePattern(u"ui/bg.gis", u"sea", 0, 0));  // replaced by the saved state
        GxTestContentSource reader(form.reader, bytes);
        ASSERT_TRUE(loaded->LoadState(*reader)) << GxTestContentReaderName(form.reader);
        // The loaded layer held sea before. A count of 3 would mean that loading the state did not
        // release it.
        EXPECT_EQ(SetRefs(), 2) << "the saved layer's and the loaded layer's";
        EXPECT_EQ(loaded->GetLayerType(), 3);
        EXPECT_EQ(loaded->GetLocalTransitMode(), 2);
        EXPECT_TRUE(loaded->IsShaking());
        EXPECT_EQ(loaded->GetShakeTimeLeft(), 700);
        EXPECT_TRUE(loaded->IsTransiting());
        EXPECT_EQ(loaded->GetTransit().m_TransitTimeLeft, 400);
        const GxLayerContent& current = loaded->GetCurrentContent();
        EXPECT_EQ(current.m_ContentType, kGxLayerContentImagePattern);
        EXPECT_EQ(current.m_Width, 320);
        ASSERT_EQ(current.GetSubLayerCount(), 1);
        EXPECT_TRUE(current.GetSubLayer(0)->m_Visible);
        EXPECT_EQ(current.GetSubLayer(0)->m_ContentFileName, u"cg/ev/window");
        EXPECT_FLOAT_EQ(current.GetSubLayer(0)->m_OffsetPos.x, 8.0f);
        EXPECT_FLOAT_EQ(current.GetSubLayer(0)->m_OffsetPos.y, 9.0f);
        EXPECT_EQ(loaded->GetOtherContent().m_SolidColor.ToARGB(), 0x80FF0000u);

        // Both layers draw the same thing.
        fake.patternDraws.clear();
        saved->Draw(0, kGxLayerRenderList);
        loaded->Draw(0, kGxLayerRenderList);
        // The fading colour is not recorded among the pattern draws, so each layer adds one entry:
        // first the saved layer, then the loaded one.
        ASSERT_EQ(fake.patternDraws.size(), 2u);
        EXPECT_EQ(fake.patternDraws[1].image, u"sky");
        EXPECT_EQ(fake.patternDraws[1].index, 1);
        EXPECT_FLOAT_EQ(fake.patternDraws[1].diffuse.a, fake.patternDraws[0].diffuse.a);
        EXPECT_FLOAT_EQ(fake.patternDraws[1].matrix.m41, fake.patternDraws[0].matrix.m41);
        // Both layers stay in the tree, so their references must go before the next form counts
        // again.
        saved->Clear();
        loaded->Clear();
        EXPECT_EQ(SetRefs(), 0);
    }
}

TEST_F(GxTaskLayerTest, ASavedContentIndexOtherThanZeroOrOneIsRefused) {
    ASSERT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"sky", 0, 0));
    std::string text =
        GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) { layer->SaveState(w); });
    const size_t key = text.find("m_IndexPos");
    ASSERT_NE(key, std::string::npos);
    const size_t end = text.find('\n', key);
    // The search is limited to this one line, so that the digit replaced cannot belong to a later
    // field. The last 0 or 1 on the line is taken as the value.
    const std::string line = text.substr(key, end - key);
    const size_t digit = line.find_last_of("01");
    ASSERT_NE(digit, std::string::npos) << line;
    text.replace(key + digit, 1, "7");

    auto* loaded = new GxTaskLayer(world.root, nullptr, nullptr, 0);
    GxTestContentSource reader(GxTestContentReader::String, text);
    EXPECT_FALSE(loaded->LoadState(*reader));
    // The refused 7 must not be stored, since the index selects one of two slots.
    EXPECT_EQ(loaded->GetIndexPos(), 0);
    loaded->Clear();
}

// Centring by the pattern's 640x480 would give 320 and 120. The expected 640 and 360 are the
// middle of the screen itself, and z is reset from 9 to 0.
TEST_F(GxTaskLayerTest, CentringUsesTheContentSize) {
    ASSERT_TRUE(layer->LoadImagePattern(u"ui/bg.gis", u"sky", 0, 0));
    layer->SetPos(GxVector3(5, 5, 9));
    layer->CenterOnScreen();
    // An image-set pattern reports no content size, so it centres its origin.
    EXPECT_EQ(layer->GetPos(), GxVector3(640, 360, 0));
}

}  // namespace
