// The battle's 2D tasks frame by frame at battle speeds 1, 2 and 3, over
// fixture motions of known lengths; the message box through the device.
#include "game/battlescene/vos_battle_effects_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/anim2d_test_fixture.h"
#include "core/fonts.h"
#include "core/ui_test_fixture.h"
#include "game/battle/vos_user_settings.h"
#include "game/core/vos_user_config.h"
#include "graphics/gdi_font_map.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

// The battle speed for the test's span.
class VosSpeedScope {
public:
    // Installs its own config and remembers the one it displaced, so that the destructor can put
    // it back.
    explicit VosSpeedScope(int32_t speed) : m_Previous(VosSetUserConfig(&m_Config)) {
        m_Config.m_Battle_GameSpeed = speed;
    }
    ~VosSpeedScope() { VosSetUserConfig(m_Previous == &VosGetUserConfig() ? nullptr : m_Previous); }
    void Set(int32_t speed) { m_Config.m_Battle_GameSpeed = speed; }

private:
    // Declared before m_Previous, whose initialiser passes this object's address on; the other way
    // round the config would be installed before it was constructed.
    VosUserConfig m_Config;
    VosUserConfig* m_Previous;
};

// Gives each test a fake animation service with one project, a task root and battle speed 1.
// Members are built in declaration order, so fake, which refers into anim, has to follow it, and
// the destructor body releases the project while the service still exists.
class VosBattleEffects2DTest : public testing::Test {
protected:
    VosBattleEffects2DTest() {
        // The numbers are the motions' frame counts, on which the expected values of the tests
        // rest. EMPTY has 0 to reach the path for a motion without frames.
        fake.AddProject(u"gnc/fx.gnc").groups = {
            {u"00", {{u"FIVE", {5}}, {u"SIXTY", {60}}, {u"EMPTY", {0}}, {u"THREE", {3}}}}};
        project = fake.CreateProject(u"gnc/fx.gnc", u"");
    }
    ~VosBattleEffects2DTest() override { fake.ReleaseProject(project); }
    GxNcMotion* Motion(const GxWString& name) { return fake.FindMotion(project, u"00", name); }
    // Updates the task until it dies, at most `limit` frames; the number of frames it lived.
    static int32_t FramesToDeath(GxTaskBase* task, int32_t limit = 500) {
        // Counting starts at 1, so a task dead after its first Update yields 1, and one that
        // outlives the limit yields -1. The tasks under test ignore both Update arguments, so
        // calls with 0, 0 behave the same.
        for (int32_t frame = 1; frame <= limit; ++frame) {
            task->Update(0, 16'667);
            if (task->IsDead()) return frame;
        }
        return -1;
    }

    GxFakeAnim2DScope anim;
    GxFakeAnim2DService& fake = anim.service;
    GxUITestWorld world;
    VosSpeedScope speed{1};
    GxNcProjectEx* project = nullptr;
};

TEST_F(VosBattleEffects2DTest, ACastStringCountsItsLifeInStepsAndItsDelayInFrames) {
    struct Case {
        int32_t speed;
        int32_t lifetime;
        int32_t delay;
        int32_t frames;
    };
    // At speed 2 a delay of 4 costs four frames and a life of 30 another 15, hence 19. Speed 0
    // plays like speed 1, and a life of 0 or -5 still has one step before the task dies.
    for (const Case& c : {Case{0, 30, 0, 30}, Case{1, 30, 0, 30}, Case{2, 30, 0, 15}, Case{2, 30, 4, 19},
                          Case{3, 30, 0, 10}, Case{2, 0, 0, 1}, Case{2, -5, 0, 1}}) {
        speed.Set(c.speed);
        auto* number = new VosTaskBattleCastString2D(world.root);
        number->Setup(u"42", 100, 200, 11020, GxVector2(1, 1), c.lifetime, c.delay, GxFColor(1, 1, 1, 1),
                      GxVector4(0, -2.5f, 0, 0), GxVector4(0, 0.05f, 0, 0));
        EXPECT_EQ(number->m_FontIndex, kVosCastStringFont);
        EXPECT_EQ(FramesToDeath(number), c.frames) << c.speed << " " << c.lifetime << " " << c.delay;
    }
}

TEST_F(VosBattleEffects2DTest, ACastStringScaleGrowsTowardItsTargetAndDropsToIt) {
    speed.Set(1);
    auto* number = new VosTaskBattleCastString2D(world.root);
    number->Setup(u"7", 0, 0, 11020, GxVector2(1, 1), 60, 0, GxFColor(0.8f, 0, 0, 1), GxVector4(),
                  GxVector4());
    // Set after Setup, which would otherwise put the target back to the starting scale of 1.
    number->m_TargetScale = GxVector4(2, 2, 2, 0);
    number->m_ScaleSpeed = 0.05f;
    number->m_ScaleAccel = 0.02f;
    number->Update(0, 0);
    // y grows with the speed x left it.
    EXPECT_NEAR(number->m_Scale.x, 1.05f, 1e-5f);
    EXPECT_NEAR(number->m_Scale.y, 1.07f, 1e-5f);
    // Traced on, y passes the target at 2.02 on the sixth step and x at 2.19 on the seventh, and
    // each is set to 2 on the step after. The life of 60 outlasts these 21 steps.
    for (int i = 0; i < 20; ++i) number->Update(0, 0);
    EXPECT_FLOAT_EQ(number->m_Scale.x, 2.0f);
    EXPECT_FLOAT_EQ(number->m_Scale.y, 2.0f);

    auto* shrinking = new VosTaskBattleCastString2D(world.root);
    shrinking->Setup(u"7", 0, 0, 11020, GxVector2(3, 2.5f), 60, 0, GxFColor(1, 1, 1, 1), GxVector4(),
                     GxVector4());
    shrinking->m_TargetScale = GxVector4(1.5f, 1, 0, 0);
    shrinking->m_ScaleSpeed = 0.5f;
    // Both scales start above their targets, so a single step puts them there without a gradual
    // shrink.
    shrinking->Update(0, 0);
    EXPECT_FLOAT_EQ(shrinking->m_Scale.x, 1.5f);
    EXPECT_FLOAT_EQ(shrinking->m_Scale.y, 1.0f);
    EXPECT_FLOAT_EQ(shrinking->m_ScaleSpeed, 0.5f) << "a scale at its target uses no speed";
}

TEST_F(VosBattleEffects2DTest, AnEffectPlaysItsMotionOnceAtTheBattleSpeedFiringEachFrameOnce) {
    struct Case {
        int32_t speed;
        int32_t delay;
        bool speedScaled;
        int32_t frames;
    };
    // Delay 10 at speed 3 fills three frames and one step of the fourth, which then plays 0 and 1,
    // and the fifth plays 2, 3 and 4. Speed 2 without scaling takes one step a frame and needs
    // five.
    for (const Case& c : {Case{1, 0, true, 5}, Case{2, 0, true, 3}, Case{2, 3, true, 4}, Case{3, 10, true, 5},
                          Case{2, 0, false, 5}}) {
        speed.Set(c.speed);
        // The cases share one service, so frames fired by the previous effect would spoil the
        // comparison.
        fake.firedFrames.clear();
        auto* effect = new VosTaskBattleNcEffect2D(world.root);
        effect->Start(project, Motion(u"FIVE"), 10, 20, 11010, GxVector4(1, 1, 1, 0), c.delay);
        effect->m_IsSpeedScaled = c.speedScaled;
        EXPECT_EQ(FramesToDeath(effect), c.frames) << c.speed << " " << c.delay;
        EXPECT_EQ(fake.firedFrames, (std::vector<int32_t>{0, 1, 2, 3, 4})) << c.speed << " " << c.delay;
    }
}

TEST_F(VosBattleEffects2DTest, ALoopingEffectLivesUntilKilledAndAnEffectWithoutFramesEndsAtOnce) {
    speed.Set(2);
    auto* loop = new VosTaskBattleNcEffect2D(world.root);
    loop->Start(project, Motion(u"THREE"), 0, 0, 11010, GxVector4(1, 1, 1, 0), 0);
    loop->m_IsKillAtEnd = false;
    for (int i = 0; i < 100; ++i) loop->Update(0, 0);
    EXPECT_FALSE(loop->IsDead());
    // 100 updates of two steps fire 200 times. The order is 0, 1, 2, 0, so the fourth entry is
    // frame 0 again, and the count ends at 200 % 3 = 2.
    EXPECT_EQ(fake.firedFrames.size(), 200u);
    EXPECT_EQ(fake.firedFrames[3], 0);
    EXPECT_LT(loop->GetFrame(), 3);
    loop->Kill();

    // A null motion counts as one without frames. The delay of 5 does not postpone the end,
    // because the frame count is tested before the delay.
    for (GxNcMotion* motion : {Motion(u"EMPTY"), static_cast<GxNcMotion*>(nullptr)}) {
        auto* none = new VosTaskBattleNcEffect2D(world.root);
        none->Start(project, motion, 0, 0, 11010, GxVector4(1, 1, 1, 0), 5);
        EXPECT_EQ(FramesToDeath(none), 1);
    }
}

TEST_F(VosBattleEffects2DTest, APhotonFliesFiftyStepsEasingInAndStaysAtTheEnd) {
    struct Case {
        int32_t speed;
        int32_t frames;
    };
    // 16 frames at speed 3 cover just 48 of the 50 steps, so arrival falls in the 17th.
    for (const Case& c : {Case{1, 50}, Case{3, 17}}) {
        speed.Set(c.speed);
        auto* photon = new VosTaskBattleNcEffect2DLocus(world.root);
        photon->Setup(project, Motion(u"THREE"), GxVector2(100, 600), GxVector2(900, 20), 14010,
                      GxVector4(0.5f, 0.5f, 0.5f, 0), 0);
        EXPECT_EQ(photon->m_LocusLeft, 50);
        int32_t frame = 0;
        while (!photon->IsDead() && frame < 100) {
            photon->Update(0, 0);
            ++frame;
            // After 25 of 50 steps the rate is 0.5 to the power 2.6, about 0.165, which puts the
            // effect near (232, 504): a sixth of the way in half the time.
            if (c.speed == 1 && frame == 25) {
                const float rate = std::pow(0.5f, 2.6f);
                EXPECT_NEAR(photon->m_Position.x, 100 + 800 * rate, 1e-3f);
                EXPECT_NEAR(photon->m_Position.y, 600 - 580 * rate, 1e-3f);
            }
        }
        EXPECT_EQ(frame, c.frames) << c.speed;
        // Speed 3 runs a 51st step after arrival, and these end coordinates show that it does not
        // overshoot.
        EXPECT_FLOAT_EQ(photon->m_Position.x, 900.0f);
        EXPECT_FLOAT_EQ(photon->m_Position.y, 20.0f);
        EXPECT_EQ(photon->m_LocusRate, 0.0f);
    }
    // A start delay holds the flight back by its steps.
    speed.Set(2);
    auto* late = new VosTaskBattleNcEffect2DLocus(world.root);
    late->Setup(project, Motion(u"THREE"), GxVector2(0, 0), GxVector2(10, 10), 14010, GxVector4(1, 1, 1, 0),
                10);
    // Delay 10 at speed 2 takes 5 frames and the 50 steps take 25.
    EXPECT_EQ(FramesToDeath(late), 30);
}

TEST_F(VosBattleEffects2DTest, AOneShotEffectPopsInFromItsScaleAndGivesItsProjectBackWhenKilled) {
    struct Case {
        int32_t speed;
        std::vector<float> scales;
    };
    // Speed 2 adds 0.2 a frame and passes 1 once, at 1.1, before the scale is set to 1.
    for (const Case& c : {Case{1, {0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f}}, Case{2, {0.7f, 0.9f, 1.1f, 1.0f}}}) {
        speed.Set(c.speed);
        auto* once = new VosTaskBattleNcEffectInstant2D(world.root);
        ASSERT_TRUE(once->Setup(u"gnc/fx.gnc", u"", u"00", u"SIXTY", 640, 360, 14010,
                                GxVector4(0.5f, 0.5f, 1, 0), GxVector2(1, 1), GxVector4(), GxVector4()));
        EXPECT_EQ(once->m_LoopEnd, 60);
        // One reference is the fixture's and one the effect's, so a count of 1 after OnKill means
        // that the effect returned its own.
        EXPECT_EQ(fake.FindProject(u"gnc/fx.gnc")->refs, 2);
        for (size_t i = 0; i < c.scales.size(); ++i) {
            once->Update(0, 0);
            EXPECT_NEAR(once->m_Scale.x, c.scales[i], 1e-5f) << c.speed << " frame " << i;
            EXPECT_NEAR(once->m_Scale.y, c.scales[i], 1e-5f) << c.speed << " frame " << i;
        }
        EXPECT_EQ(once->GetFrame(), static_cast<int32_t>(c.scales.size()) * c.speed);
        EXPECT_EQ(FramesToDeath(once), (60 - once->GetFrame() + c.speed - 1) / c.speed);
        once->OnKill();
        EXPECT_EQ(fake.FindProject(u"gnc/fx.gnc")->refs, 1);
    }
    auto* missing = new VosTaskBattleNcEffectInstant2D(world.root);
    // The project exists but the motion does not, so Setup answers false, and the first Update
    // finds no frames and kills the task.
    EXPECT_FALSE(missing->Setup(u"gnc/fx.gnc", u"", u"00", u"NOPE", 0, 0, 14010, GxVector4(1, 1, 1, 0),
                                GxVector2(1, 1), GxVector4(), GxVector4()));
    EXPECT_EQ(FramesToDeath(missing), 1);
}

TEST_F(VosBattleEffects2DTest, ALoopingOneShotStaysInsideItsMotionWhateverTheLoopRange) {
    speed.Set(2);
    auto* once = new VosTaskBattleNcEffectInstant2D(world.root);
    ASSERT_TRUE(once->Setup(u"gnc/fx.gnc", u"", u"00", u"FIVE", 0, 0, 14010, GxVector4(1, 1, 1, 0),
                            GxVector2(1, 1), GxVector4(), GxVector4()));
    // Needed because this loop runs up to the motion's end, where the task would otherwise be
    // killed before it could jump back.
    once->m_IsKillAtEnd = false;
    once->m_IsLoop = true;
    // Clamped to 0 on the jump, while the loop end of 40 counts as 5, the motion's length.
    once->m_LoopStart = -3;
    once->m_LoopEnd = 40;  // longer than the motion
    fake.firedFrames.clear();
    for (int i = 0; i < 50; ++i) once->Update(0, 0);
    EXPECT_FALSE(once->IsDead());
    for (int32_t frame : fake.firedFrames) {
        EXPECT_GE(frame, 0);
        EXPECT_LT(frame, 5);
    }
    EXPECT_EQ(fake.firedFrames[3], 0) << "0, 2, 4, then back to the clamped start";
    once->Kill();
}

TEST_F(VosBattleEffects2DTest, AMessageFadesInLivesItsFramesAndRisesAsItFadesOut) {
    for (int32_t n : {1, 2}) {
        speed.Set(n);
        auto* message = new VosTaskMessageString2D(world.root);
        message->Setup(u"Knight使用【Strike】", 460, 60, GxVector4(), 11020);
        std::vector<float> alphas;
        std::vector<float> rises;
        // The cap turns a message that does not die into a failed size check instead of an endless
        // loop.
        while (!message->IsDead() && alphas.size() < 300) {
            message->Update(0, 0);
            alphas.push_back(message->m_Alpha);
            rises.push_back(-message->m_TextOffset.y);
        }
        ASSERT_EQ(alphas.size(), 120u / static_cast<size_t>(n)) << n;
        // The fade-out lasts 10 updates at speed 1 and 5 at speed 2, each lifting the text by 1.
        EXPECT_FLOAT_EQ(rises.back(), 10.0f / static_cast<float>(n)) << n;
        // At speed 1 the index equals the frames shown before that update. Index 109 has 11 frames
        // left and is still opaque, 110 has 10 left, so the rise starts while alpha is still 10 /
        // 10, and 119 has one left, which gives 0.1.
        if (n == 1) {
            EXPECT_FLOAT_EQ(alphas[0], 0.0f);
            EXPECT_FLOAT_EQ(alphas[5], 0.5f);
            EXPECT_FLOAT_EQ(alphas[10], 1.0f);  // the 11th frame
            EXPECT_FLOAT_EQ(alphas[109], 1.0f);
            EXPECT_FLOAT_EQ(rises[109], 0.0f);
            EXPECT_FLOAT_EQ(rises[110], 1.0f);
            EXPECT_FLOAT_EQ(alphas[119], 0.1f);
        }
    }
    // A start delay counts steps.
    speed.Set(2);
    auto* late = new VosTaskMessageString2D(world.root);
    late->Setup(u"x", 0, 0, GxVector4(), 11020);
    late->m_StartDelay = 5;
    // Delay 5 at speed 2 goes 3, 1, -1, which holds three whole frames before the 60 of play.
    EXPECT_EQ(FramesToDeath(late), 3 + 60);
}

// The box behind the text, from the glyphs of font map 3, drawn through the device.
class VosMessageBoxTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        // Size 22 is what the expected bottom edge of the box is built on.
        GxGetFontMap(kVosMessageFontMap)->SetFont(22, nullptr);
    }
    void TearDown() override {
        // The map comes from a lookup and is not a member of the fixture, so it is cleared here,
        // before the base class tears the device down.
        GxGetFontMap(kVosMessageFontMap)->Clear();
        GxGraphicsDeviceFixture::TearDown();
    }
    GxUITestWorld world;
    VosSpeedScope speed{1};
};

TEST_F(VosMessageBoxTest, TheBoxGrowsToHoldTheTextAndItsBlackIsHalfOpaque) {
    // A text of about 50 pixels: its width is what font map 3's glyphs add up to.
    const GxWString text = u"HHHH";
    float width = 0.0f;
    for (char16_t code : text) {
        GxGDIFontMapGlyph glyph;
        // Setup skips a missing glyph without notice; here it stops the test, so the expected
        // width covers all four letters.
        ASSERT_TRUE(GxGetFontMap(kVosMessageFontMap)->GetGlyph(&glyph, code));
        width += static_cast<float>(glyph.width);
    }
    // Rules out glyphs of no width, with which the box check would pass without showing any
    // growth.
    ASSERT_GT(width, 20.0f);
    auto* message = new VosTaskMessageString2D(world.root);
    message->Setup(text, 100, 200, GxVector4(), 11020);
    EXPECT_FLOAT_EQ(message->m_TextWidth, width);
    EXPECT_FLOAT_EQ(message->m_Box.x, 0.0f);
    EXPECT_FLOAT_EQ(message->m_Box.y, 0.0f);
    EXPECT_FLOAT_EQ(message->m_Box.z, 100.0f + width + 2.0f);
    // The text's y of 200, the font size of 22 and the margin of 2.
    EXPECT_FLOAT_EQ(message->m_Box.w, 224.0f);
    // A box already larger keeps its edges; an empty text still has its box.
    auto* wide = new VosTaskMessageString2D(world.root);
    wide->Setup(u"", 10, 20, GxVector4(5, 6, 400, 300), 11020);
    // The empty text asks for no more than 10 + 0 + 2 = 12 to the right and 20 + 22 + 2 = 44
    // below, so the given edges win.
    EXPECT_FLOAT_EQ(wide->m_Box.z, 400.0f);
    EXPECT_FLOAT_EQ(wide->m_Box.w, 300.0f);
    wide->Kill();

    // Full alpha: black at alpha 128 over white reads 127 within 1, outside the text.
    for (int i = 0; i < 11; ++i) message->Update(0, 0);
    // The first update shows alpha 0, so it takes the eleventh to reach 10 / 10.
    ASSERT_FLOAT_EQ(message->m_Alpha, 1.0f);
    // Position and box are set separately because Draw does not derive one from the other. Both
    // now fit the 320 by 180 target, with the text starting at the top left.
    message->m_Position = GxVector2(10, 10);
    message->m_Box = GxVector4(0, 0, 300, 160);
    ASSERT_TRUE(GxGraphics::BeginScene());
    GxGraphics::Clear(kGxGpuClearTarget, 0xFFFFFFFF, 1.0f, 0, nullptr);
    GxGraphics::EndScene();
    message->Draw(0, 0);
    ASSERT_TRUE(GxGraphics::BeginScene());
    GxGraphics::EndScene();
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), 320u * 180u);
    // Column 250, row 150 lies inside the 300 by 160 box and away from the text, while column 310,
    // row 170 lies beyond both edges and has to keep the cleared white.
    EXPECT_TRUE(GxGpuColorNear(pixels[150 * 320 + 250], 0xFF7F7F7F, 1))
        << std::hex << pixels[150 * 320 + 250];
    EXPECT_EQ(pixels[170 * 320 + 310], 0xFFFFFFFFu) << "outside the box";
}

}  // namespace
