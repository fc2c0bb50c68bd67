/*
 * Pins down the numeric behaviour of the vectors, quaternions, colours, integer points and scalar
 * helpers, mostly against values worked out by hand. Many operations both write to an out
 * parameter and return the result, so a check can wrap the call directly. Rounded results are
 * compared within a tolerance, while values that must stay untouched, be cleared or wrap are
 * compared exactly. The tests share no state; each builds its own operands.
 */
#include "foundation/math_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/math_matrix.h"

namespace {

// An absolute tolerance, which suits the small values used here: near 30, neighbouring floats are
// about 2e-6 apart, so 1e-5 allows only a few rounding steps.
constexpr float kVectorTol = 1e-5f;

// w gets no tolerance: it has to be cleared, not merely come out close to zero.
void ExpectVec(const GxVector3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, kVectorTol);
    EXPECT_NEAR(v.y, y, kVectorTol);
    EXPECT_NEAR(v.z, z, kVectorTol);
    EXPECT_EQ(v.w, 0.0f);
}

// Compares component by component, so q and -q count as different although they describe the same
// rotation; the expected signs matter.
void ExpectQuat(const GxQuat& q, float x, float y, float z, float w) {
    EXPECT_NEAR(q.x, x, kVectorTol);
    EXPECT_NEAR(q.y, y, kVectorTol);
    EXPECT_NEAR(q.z, z, kVectorTol);
    EXPECT_NEAR(q.w, w, kVectorTol);
}

}  // namespace

TEST(MathVectorTest, NormalizeRescalesAndLeavesTinyVectors) {
    GxVector3 zero;
    zero.Normalize(1);
    ExpectVec(zero, 0, 0, 0);

    GxVector3 tiny(1e-8f, 0, 0);
    tiny.Normalize(1);
    EXPECT_EQ(tiny.x, 1e-8f) << "shorter than epsilon stays unchanged";

    GxVector3 v(3, 0, 4);
    // The length of (3, 0, 4) is 5, so the factor is 1/5 for length 1 and 2/5 for length 2, giving
    // 3 * 0.4 = 1.2 and 4 * 0.4 = 1.6. Each call works on a temporary copy because Normalize
    // changes its object.
    ExpectVec(GxVector3(v).Normalize(1), 0.6f, 0, 0.8f);
    ExpectVec(GxVector3(v).Normalize(2), 1.2f, 0, 1.6f);
}

TEST(MathVectorTest, EveryVector3ResultClearsW) {
    GxVector3 a(1, 2, 3), b(4, 5, 6), out;
    // Non-zero w values in the operands and the target reveal a result that computes, copies or
    // leaves w. out.w goes back to 5 between calls because the previous one has cleared it.
    a.w = 7;
    b.w = 9;
    out.w = 5;
    GxMatrix m;
    m.SetTranslationXYZ(1, 1, 1);
    EXPECT_EQ(a.Add(out, b).w, 0.0f);
    out.w = 5;
    EXPECT_EQ(a.Sub(out, b).w, 0.0f);
    out.w = 5;
    EXPECT_EQ(a.Scale(out, 2).w, 0.0f);
    out.w = 5;
    EXPECT_EQ(a.Negate(out).w, 0.0f);
    out.w = 5;
    EXPECT_EQ(a.TransformPoint(out, m).w, 0.0f);
    out.w = 5;
    EXPECT_EQ(a.TransformNormal(out, m).w, 0.0f);
    EXPECT_EQ(GxCopyVector3(out, a).w, 0.0f);
    EXPECT_EQ(GxVector3(a).AddSelf(b).w, 0.0f);
    EXPECT_EQ(GxVector3(a).DivSelf(2).w, 0.0f);

    // Assign is the one copy that keeps the target's w.
    GxVector3 target;
    target.w = 3;
    // a.w is 7, so a full copy would show in w; the z check proves that the copy took place at
    // all.
    GxVector3::Assign(target, a);
    EXPECT_EQ(target.w, 3.0f);
    EXPECT_EQ(target.z, 3.0f);
}

TEST(MathVectorTest, EqualityIgnoresWAndNaNIsUnequal) {
    GxVector3 a(1, 2, 3), b(1, 2, 3);
    a.w = 1;
    EXPECT_TRUE(a == b);
    b.z = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(a != b);
    // NaN differs even from itself, so the comparison may not take a shortcut for equal addresses.
    EXPECT_FALSE(b == b);
}

TEST(MathVectorTest, TransformsThroughMatrix) {
    GxMatrix m;
    // Rotation comes first: (1, 0, 0) turns into (0, 1, 0) and then moves to (10, 21, 30). The
    // other order would rotate the offset as well and end at (-20, 11, 30). A normal takes the
    // rotation only.
    m.SetRotationZ(static_cast<float>(M_PI / 2)).TranslateXYZ(10, 20, 30);
    GxVector3 out;
    ExpectVec(GxVector3(1, 0, 0).TransformPoint(out, m), 10, 21, 30);
    ExpectVec(GxVector3(1, 0, 0).TransformNormal(out, m), 0, 1, 0);
    GxVector2 p;
    GxVector2(1, 0).Transform(p, m);
    EXPECT_NEAR(p.x, 10, kVectorTol);
    EXPECT_NEAR(p.y, 21, kVectorTol);

    // Projection divides by the fourth result.
    GxMatrix proj;
    // The identity's own last 1 supplies the + 1. For (2, 4, 3) w' is 4, hence 2/4, 4/4 and 3/4.
    proj.m34 = 1.0f;  // w' = z + 1
    ExpectVec(GxVector3(2, 4, 3).TransformCoord(out, proj), 0.5f, 1.0f, 0.75f);
}

TEST(MathQuatTest, NormalizeOfZeroGivesIdentityScaled) {
    // Unlike a zero vector, which stays zero, a zero quaternion becomes the identity times the
    // requested length.
    ExpectQuat(GxQuat(0, 0, 0, 0).Normalize(1), 0, 0, 0, 1);
    ExpectQuat(GxQuat(0, 0, 0, 0).Normalize(3), 0, 0, 0, 3);
    ExpectQuat(GxQuat(0, 0, 3, 4).Normalize(1), 0, 0, 0.6f, 0.8f);
}

TEST(MathQuatTest, RotationMatchesMatrixRotationXYZ) {
    const float angles[][3] = {
        {0.3f, 0, 0}, {0, -1.1f, 0}, {0, 0, 2.5f}, {0.4f, 0.9f, -1.7f}, {3.0f, -2.0f, 1.0f}};
    for (const auto& a : angles) {
        GxQuat q;
        q.SetRotationXYZ(a[0], a[1], a[2]);
        GxMatrix fromQuat, direct;
        // Comparing matrices makes the sign of q irrelevant, since q and -q give the same matrix.
        q.GetMatrix(fromQuat);
        direct.SetRotationXYZ(a[0], a[1], a[2]);
        float fq[16], fd[16];
        fromQuat.ToArray(fq);
        direct.ToArray(fd);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(fq[i], fd[i], 1e-5f)
                << "element " << i << " for " << a[0] << "," << a[1] << "," << a[2];
    }
}

TEST(MathQuatTest, SlerpEdgeCases) {
    const GxQuat identity;
    const GxQuat halfTurnZ(0, 0, 1, 0);
    GxQuat out;

    // Equal inputs enclose an angle of zero, where the usual sine weights would divide by zero;
    // the input must come back bit for bit.
    GxQuat q(0.1f, 0.2f, 0.3f, 0.927362f);
    GxQuatSlerp(out, q, q, 0.37f);
    EXPECT_EQ(out.x, q.x);
    EXPECT_EQ(out.w, q.w);

    const float h = std::sqrt(0.5f);
    ExpectQuat(GxQuatSlerp(out, identity, halfTurnZ, 0.5f), 0, 0, h, h);
    ExpectQuat(GxQuatSlerp(out, identity, halfTurnZ, 0.0f), 0, 0, 0, 1);
    ExpectQuat(GxQuatSlerp(out, identity, halfTurnZ, 1.0f), 0, 0, 1, 0);

    // Opposite signs describe the same rotation: the result is q1.
    GxQuat neg(-q.x, -q.y, -q.z, -q.w);
    GxQuatSlerp(out, q, neg, 0.5f);
    EXPECT_EQ(out.x, neg.x);
    EXPECT_EQ(out.w, neg.w);

    // A negative dot product goes the short way, towards -q1.
    GxQuat q1(0, 0, -h, -h);  // the same rotation as (0, 0, h, h)
    // The dot product is -h, about -0.707, so q1 is negated before blending and t = 1 ends at (0,
    // 0, h, h).
    ExpectQuat(GxQuatSlerp(out, identity, q1, 1.0f), 0, 0, h, h);
}

TEST(MathColorTest, ToARGBTruncatesAndWraps) {
    struct Case {
        float channel;
        uint8_t byte;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The channel is multiplied by 255, truncated towards zero and cut to its low byte: 1.2 gives
    // 306 = 256 + 50, and -0.5 gives -127, which wraps to 129. Products outside the 32-bit range,
    // and NaN, give 0.
    const Case cases[] = {
        {0.0f, 0},         {1.0f, 255},  {0.5f, 127},  // truncated, not rounded
        {1.2f, 50},        {-0.5f, 129}, {2.0f, 254},  // low eight bits of 306, -127, 510
        {8421504.0f, 128},                             // 0x7FFFFF80, just inside the 32-bit range
        {8421506.0f, 0},   {1e30f, 0},   {-1e30f, 0},  // beyond it
        {inf, 0},          {-inf, 0},    {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GxColorChannelByte(c.channel), c.byte) << c.channel;

    EXPECT_EQ(GxFColor(0.5f, 0, 0, 1).ToARGB(), 0xFF7F0000u);
    EXPECT_EQ(GxFColor(0, 1.2f, 0, 1).ToARGB(), 0xFF003200u);

    GxFColor c;
    c.SetARGB(0x80FF4000u);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    // Packing truncates, so a byte whose b / 255 * 255 came out slightly low would drop by one.
    EXPECT_EQ(c.ToARGB(), 0x80FF4000u) << "whole bytes survive the round trip";

    GxFColor other;
    GxFColor& white = c.SetWhiteBoth(other);
    EXPECT_EQ(&white, &other);
    EXPECT_EQ(c.ToARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(other.ToARGB(), 0xFFFFFFFFu);
}

TEST(MathPointTest, ArithmeticWrapsOnOverflow) {
    GxPoint2 out;
    GxPoint2 big(INT32_MAX, INT32_MIN);
    // INT32_MAX + 1 and INT32_MIN - 1 each wrap to the opposite end.
    big.Add(out, GxPoint2(1, -1));
    EXPECT_EQ(out, GxPoint2(INT32_MIN, INT32_MAX));
    big.Sub(out, GxPoint2(-1, 1));
    EXPECT_EQ(out, GxPoint2(INT32_MIN, INT32_MAX));
    GxPoint2(0x40000000, 3).Mul(out, 4);
    EXPECT_EQ(out, GxPoint2(0, 12));
    GxPoint2 p(1, 2);
    p.AddSelf(GxPoint2(3, 4));
    EXPECT_EQ(p, GxPoint2(4, 6));
    EXPECT_NE(p, GxPoint2(4, 7));
}

TEST(MathVectorTest, NextPowerOfTwo) {
    // A power of two maps to itself. Above 2^31 the next power no longer fits 32 bits and the
    // result is 0, which a caller must expect.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 1},
        {1, 1},
        {2, 2},
        {3, 4},
        {256, 256},
        {257, 512},
        {0x80000000u, 0x80000000u},
        {0x80000001u, 0},
        {0xFFFFFFFFu, 0},
    };
    for (const auto& [n, expected] : cases) EXPECT_EQ(GxNextPowerOfTwo(n), expected) << n;
}

TEST(MathNarrowToFloatTest, BeyondTheFloatRangeGivesTheInfinity) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(GxNarrowToFloat(0.25), 0.25f);
    EXPECT_EQ(GxNarrowToFloat(1e300), inf);
    EXPECT_EQ(GxNarrowToFloat(-1e300), -inf);
    EXPECT_EQ(GxNarrowToFloat(FLT_MAX), FLT_MAX);
    EXPECT_TRUE(std::isnan(GxNarrowToFloat(std::nan(""))));
}
