/*
 * Checks the panner by value: the bare stereo pan, then the curve-driven calculation, then the
 * distance, cone and mode rules of GxSysSound3DGains. The listener stands at the origin facing +z
 * unless a step moves it, so x decides the side and z the distance ahead or behind. Expected gains
 * follow from the pan law times the attenuation.
 */
#include "platform/audio/panner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// What each side gets from a centred source: the cosine and sine of pi/4.
constexpr float kHalf = 0.70710678f;
}  // namespace

TEST(AudioPannerTest, StereoPanKeepsThePowerAndMirrorsTheBack) {
    struct Case {
        float azimuth, left, right;
    };
    const Case cases[] = {
        {0.0f, kHalf, kHalf},
        {kPi / 2, 0.0f, 1.0f},
        {-kPi / 2, 1.0f, 0.0f},
        {kPi, kHalf, kHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.azimuth);
        GxSysStereoGains g = GxSysAudioStereoPan(c.azimuth);
        EXPECT_NEAR(g.left, c.left, 1e-5f);
        EXPECT_NEAR(g.right, c.right, 1e-5f);
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 1.0f, 1e-5f);
    }
    GxSysStereoGains back = GxSysAudioStereoPan(3 * kPi / 4), front = GxSysAudioStereoPan(kPi / 4);
    EXPECT_NEAR(back.right, front.right, 1e-6f) << "behind-right sounds like front-right";
}

// The set-up the game's positional voices use: a linear volume curve over 550
// units, a listener cone of 150 and 330 degrees with 0.75 outside.
TEST(AudioPannerTest, VoiceCalculationAppliesTheCurveTheListenerConeAndTheDirection) {
    GxSysAudio3DInstance instance;
    ASSERT_TRUE(GxSysAudio3DInitialize(0x3, 343.5f, instance));
    EXPECT_FALSE(GxSysAudio3DInitialize(0x3, 0.0f, instance));

    GxSysAudio3DCone listenerCone{2.617994f, 5.759587f, 1.0f, 0.75f, 0.0f, 0.25f, 0.708f, 1.0f};
    GxSysAudio3DListener listener;
    listener.cone = &listenerCone;
    GxSysAudio3DCurvePoint volumePoints[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    GxSysAudio3DCurve volumeCurve{volumePoints, 2};
    // Both angles are 0, so each direction counts as outside, and the outer volume of 1 leaves the
    // result to the curve and the listener's cone.
    GxSysAudio3DCone emitterCone{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    GxSysAudio3DEmitter emitter;
    emitter.cone = &emitterCone;
    emitter.volumeCurve = &volumeCurve;
    emitter.curveDistanceScaler = 550.0f;

    struct Case {
        const char* name;
        GxSysVec3 position;
        float left, right;
    };
    const float half = 0.5f * kHalf;
    const Case cases[] = {
        {"ahead, half the curve", {0.0f, 0.0f, 275.0f}, half, half},
        // 90 degrees lies a sixth of the way from the cone's inner 75 to its outer 165.
        {"right, half the curve", {275.0f, 0.0f, 0.0f}, 0.0f, 0.5f * (1.0f - 0.25f / 6.0f)},
        {"behind: outside the listener cone", {0.0f, 0.0f, -275.0f}, 0.75f * half, 0.75f * half},
        {"beyond the curve", {0.0f, 0.0f, 600.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emitter.position = c.position;
        // Starts at -1, which no expected gain equals, so an entry left unwritten fails the
        // checks.
        float matrix[2] = {-1.0f, -1.0f};
        GxSysAudio3DDsp dsp;
        dsp.matrix = matrix;
        dsp.sourceChannels = 1;
        dsp.destinationChannels = 2;
        // 0x3D asks for the matrix, both filters, reverb and Doppler. For the source on the right,
        // 275 / 550 gives 0.5 on the curve and the cone gives 1 - 0.25 / 6, so about 0.479 goes
        // right and nothing left.
        GxSysAudio3DCalculate(instance, listener, emitter, 0x3D, dsp);
        EXPECT_NEAR(matrix[0], c.left, 1e-4f);
        EXPECT_NEAR(matrix[1], c.right, 1e-4f);
    }

    // Two channels spread around the emitter; Doppler from an approaching source.
    float azimuths[2] = {-kPi / 2, kPi / 2};
    emitter.channelCount = 2;
    emitter.channelRadius = 100.0f;
    emitter.channelAzimuths = azimuths;
    // The emitter faces +z, so its channels sit at (-100, 0, 100) and (100, 0, 100), 45 degrees to
    // either side of the listener's front.
    emitter.position = {0.0f, 0.0f, 100.0f};
    emitter.velocity = {0.0f, 0.0f, -34.35f};
    float matrix[4] = {};
    GxSysAudio3DDsp dsp;
    dsp.matrix = matrix;
    dsp.sourceChannels = 2;
    GxSysAudio3DCalculate(instance, listener, emitter, 0x3D, dsp);
    EXPECT_GT(matrix[0], matrix[1]) << "the left channel sits to the left";
    EXPECT_GT(matrix[3], matrix[2]) << "the right channel sits to the right";
    // The emitter moves towards a listener who stands still, so the denominator alone shrinks and
    // the factor is about 1.11.
    EXPECT_NEAR(dsp.dopplerFactor, 343.5f / (343.5f - 34.35f), 1e-4f);
    EXPECT_NEAR(dsp.emitterToListenerDistance, 100.0f, 1e-4f);
}

TEST(AudioPannerTest, BufferRulesFollowDistanceConeAndMode) {
    GxSysSoundListenerParams listener;
    GxSysSound3DParams source;
    source.minDistance = 100.0f;
    source.maxDistance = 500.0f;
    struct Case {
        const char* name;
        GxSysVec3 position;
        uint32_t mode;
        bool mute;
        float left, right;
    };
    const Case cases[] = {
        {"inside the minimum", {0.0f, 0.0f, 50.0f}, kGxSysSound3DModeNormal, false, kHalf, kHalf},
        {"twice the minimum",
         {0.0f, 0.0f, 200.0f},
         kGxSysSound3DModeNormal,
         false,
         0.5f * kHalf,
         0.5f * kHalf},
        {"held past the maximum",
         {0.0f, 0.0f, 1000.0f},
         kGxSysSound3DModeNormal,
         false,
         0.2f * kHalf,
         0.2f * kHalf},
        {"muted past the maximum", {0.0f, 0.0f, 1000.0f}, kGxSysSound3DModeNormal, true, 0.0f, 0.0f},
        {"left", {-100.0f, 0.0f, 0.0f}, kGxSysSound3DModeNormal, false, 1.0f, 0.0f},
        {"disabled", {-100.0f, 0.0f, 0.0f}, kGxSysSound3DModeDisable, false, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.position = c.position;
        source.mode = c.mode;
        // The distance gain is 100 / 200 = 0.5 at twice the minimum and 100 / 500 = 0.2 when held.
        // The source at -100 lies exactly at the minimum, so it is not lowered.
        GxSysStereoGains g = GxSysSound3DGains(listener, source, c.mute);
        EXPECT_NEAR(g.left, c.left, 1e-5f);
        EXPECT_NEAR(g.right, c.right, 1e-5f);
    }

    // Head-relative positions ignore where the listener stands.
    listener.position = {1000.0f, 0.0f, 0.0f};
    source.mode = kGxSysSound3DModeHeadRelative;
    source.position = {100.0f, 0.0f, 0.0f};
    // Taken as a world position, this source would lie 900 to the left and be muted past the
    // maximum of 500; full gain on the right shows that the listener's position was not used.
    EXPECT_NEAR(GxSysSound3DGains(listener, source, true).right, 1.0f, 1e-5f);

    // A cone pointing away: the outside volume.
    listener = GxSysSoundListenerParams{};
    source.mode = kGxSysSound3DModeNormal;
    source.position = {0.0f, 0.0f, 50.0f};
    source.coneOrientation = {0.0f, 0.0f, 1.0f};
    source.insideConeAngle = 90;
    source.outsideConeAngle = 180;
    source.coneOutsideVolume = -2000;
    // The listener is 180 degrees off the cone's axis, past the outer half angle of 90, so all of
    // -2000 applies: 10^(-2000 / 2000) = 0.1. At 50, inside the minimum, distance takes nothing
    // away.
    EXPECT_NEAR(GxSysSound3DGains(listener, source, false).left, 0.1f * kHalf, 1e-5f);
}
