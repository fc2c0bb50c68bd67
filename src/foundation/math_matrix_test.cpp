/*
 * Checks GxMatrix against two kinds of reference: numbers worked out by hand, and the same matrix
 * built from simpler steps such as Multiply and the single-axis rotations. ExpectMatrixNear
 * compares entry by entry, while ExpectPoint sends a point through the matrix and so also depends
 * on GxVector3::TransformPoint. Because Multiply serves as a reference in several tests, a break
 * in it shows up well beyond the composition test. Each test builds its own matrices, so the order
 * of the tests does not matter.
 */
#include "foundation/math_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// An absolute tolerance, suited to entries near 1. Floats around 200 are already about 1.5e-5
// apart, so the pivoted ZXY comparison passes 1e-4 instead.
constexpr float kMatrixTol = 1e-5f;
const float kPi = static_cast<float>(M_PI);

// With tol 0 the entries must be equal in value, though 0 and -0 still match; a NaN entry fails at
// any tolerance. The message names the entry: i = 6 prints m23.
void ExpectMatrixNear(const GxMatrix& a, const GxMatrix& b, float tol = kMatrixTol) {
    float fa[16], fb[16];
    a.ToArray(fa);
    b.ToArray(fb);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(fa[i], fb[i], tol) << "m" << (i / 4 + 1) << (i % 4 + 1);
}

// TransformPoint drops the fourth result, so this suits placements and views but not a perspective
// matrix.
void ExpectPoint(const GxVector3& p, const GxMatrix& m, float x, float y, float z) {
    GxVector3 out;
    p.TransformPoint(out, m);
    EXPECT_NEAR(out.x, x, 1e-4f);
    EXPECT_NEAR(out.y, y, 1e-4f);
    EXPECT_NEAR(out.z, z, 1e-4f);
}

// Column 4 is not (0, 0, 0, 1), so a shortcut that assumes a plain placement fails on this matrix.
// Its determinant is -38.75, far from the singularity guard.
GxMatrix General() {
    GxMatrix m;
    m.Set(2, 1, 0, 0.5f, -1, 3, 1, 0, 0.5f, 0, 4, 1, 7, -2, 3, 1);
    return m;
}

}  // namespace

TEST(MathMatrixTest, RotateByZeroLeavesEveryBitEvenNaN) {
    GxMatrix m = General();
    // The NaN exposes a multiplication by an identity rotation: NaN × 0 is NaN, so m22 would be
    // spoilt too.
    m.m23 = std::numeric_limits<float>::quiet_NaN();
    GxMatrix before = m;
    m.RotateX(0).RotateY(0).RotateZ(0);
    // Bytes are compared because NaN never equals itself by value.
    EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
}

TEST(MathMatrixTest, RowVectorConventionAndComposition) {
    GxMatrix rz;
    rz.SetRotationZ(kPi / 2);
    ExpectPoint(GxVector3(1, 0, 0), rz, 0, 1, 0);

    // A × B applies A first: rotate, then move.
    GxMatrix t, rt;
    t.SetTranslationXYZ(5, 0, 0);
    rz.Multiply(rt, t);
    // (1, 0, 0) turns to (0, 1, 0) and then moves to (5, 1, 0). The opposite order would give (0,
    // 6, 0).
    ExpectPoint(GxVector3(1, 0, 0), rt, 5, 1, 0);

    // Multiply may write into one of its operands.
    GxMatrix alias = rz;
    alias.Multiply(alias, t);
    // Tolerance 0 holds because the arithmetic is the same as for rt; an entry overwritten before
    // its last use would show here.
    ExpectMatrixNear(alias, rt, 0);
    GxMatrix self = rz;
    self.MultiplySelf(t);
    ExpectMatrixNear(self, rt, 0);

    // The explicit rotations and their composition.
    GxMatrix rx, ry, composed, xyz;
    rx.SetRotationX(0.3f);
    ry.SetRotationY(-1.2f);
    rz.SetRotationZ(2.0f);
    GxMatrix tmp;
    rx.Multiply(tmp, ry);
    tmp.Multiply(composed, rz);
    xyz.SetRotationXYZ(0.3f, -1.2f, 2.0f);
    ExpectMatrixNear(xyz, composed);
    // The composition check cannot notice a wrong sign shared by both sides, so these two points
    // pin the direction of each turn: +Z goes to about (0, -0.296, 0.955) here.
    ExpectPoint(GxVector3(0, 0, 1), rx, 0, -std::sin(0.3f), std::cos(0.3f));
    ExpectPoint(GxVector3(1, 0, 0), ry, std::cos(-1.2f), 0, -std::sin(-1.2f));
}

TEST(MathMatrixTest, ScaleAndTranslateActOnColumnsAndLastRow) {
    GxMatrix m = General();
    GxMatrix s, expected;
    s.SetScalingXYZ(2, 3, 4);
    m.Multiply(expected, s);
    GxMatrix scaled = m;
    scaled.ScaleSelfXYZ(2, 3, 4);
    // The fourth column must stay as it was: row 1 goes from (2, 1, 0, 0.5) to (4, 3, 0, 0.5).
    ExpectMatrixNear(scaled, expected);

    GxMatrix placed;
    placed.SetScalingXYZ(2, 2, 2).TranslateXYZ(1, 2, 3);
    // The translation is added after the scale and is not scaled itself: x = 1 × 2 + 1 = 3.
    ExpectPoint(GxVector3(1, 1, 1), placed, 3, 4, 5);
}

TEST(MathMatrixTest, TransformScalesAndRotatesAboutThePivot) {
    const GxVector3 position(100, 200, 0), pivot(10, 0, 0), scale(2, 2, 2);
    GxMatrix m;
    m.SetTransform(position, GxVector3(), scale, pivot);
    // The pivot itself is moved by position alone: (10 - 10) × 2 + 10 + 100 = 110. The next point,
    // one unit away, lands two units away at 112.
    ExpectPoint(GxVector3(10, 0, 0), m, 110, 200, 0);
    ExpectPoint(GxVector3(11, 0, 0), m, 112, 200, 0);

    // A quarter turn about Z around the pivot.
    m.SetTransform(position, GxVector3(0, 0, kPi / 2), GxVector3(1, 1, 1), pivot);
    ExpectPoint(GxVector3(11, 0, 0), m, 110, 201, 0);

    // The ZXY forms apply Z before X and Y.
    const GxVector3 rot(0.5f, -0.7f, 1.3f);
    GxMatrix zxy, byHand, r;
    zxy.SetTransformZXY(position, rot, scale, pivot);
    // ScaleSelf also scales the translation row, turning -10 into -20. That is what scaling about
    // the pivot needs, so the move by -pivot has to come first.
    byHand.SetTranslationXYZ(-10, 0, 0).ScaleSelf(scale);
    // r is scratch space: each SetRotation call must overwrite the whole matrix, or the previous
    // turn would leak into the next.
    byHand.MultiplySelf(r.SetRotationZ(rot.z));
    byHand.MultiplySelf(r.SetRotationX(rot.x));
    byHand.MultiplySelf(r.SetRotationY(rot.y));
    byHand.Translate(pivot).Translate(position);
    ExpectMatrixNear(zxy, byHand, 1e-4f);

    GxMatrix srt, expected;
    srt.SetScaleRotateZXYTranslate(position, rot, scale);
    expected.SetScaling(scale).RotateZ(rot.z).RotateX(rot.x).RotateY(rot.y).Translate(position);
    ExpectMatrixNear(srt, expected);
}

TEST(MathMatrixTest, CameraBuilders) {
    GxMatrix p;
    p.SetPerspectiveFov(kPi / 2, 1, 1, 100);
    GxMatrix expected;
    expected.SetZero();
    expected.m11 = expected.m22 = 1;
    // The two entries are equal just because the near distance is 1. At z = -1 the depth is 0 / 1
    // = 0, and at z = -100 it is 100 / 100 = 1.
    expected.m33 = expected.m43 = -100.0f / 99.0f;
    expected.m34 = -1;
    ExpectMatrixNear(p, expected);

    GxMatrix v;
    v.SetViewport(1280, 720, 0, 0, 0, 1);
    expected.SetZero();
    expected.m11 = 640;
    // Negative because clip y points up and pixel y down: y = 1 gives -360 + 360 = 0, the top row.
    expected.m22 = -360;
    expected.m33 = 1;
    expected.m41 = 640;
    expected.m42 = 360;
    expected.m44 = 1;
    ExpectMatrixNear(v, expected, 0);
    v.SetViewport(100, 50, 10, 20, 0.25f, 0.75f);
    EXPECT_EQ(v.m33, 0.5f);
    EXPECT_EQ(v.m43, 0.0f) << "minZ does not move the depth";
    // The centre of the viewport: 10 + 100 / 2 = 60, and below 20 + 50 / 2 = 45.
    EXPECT_EQ(v.m41, 60.0f);
    EXPECT_EQ(v.m42, 45.0f);

    // Right-handed view: the eye goes to the origin, the target down -Z.
    GxMatrix look;
    look.SetLookAt(GxVector3(0, 0, 10), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
    ExpectPoint(GxVector3(0, 0, 10), look, 0, 0, 0);
    ExpectPoint(GxVector3(0, 0, 0), look, 0, 0, -10);
    ExpectPoint(GxVector3(1, 0, 0), look, 1, 0, -10);
    look.SetLookAt(GxVector3(3, 4, 5), GxVector3(-1, 2, 0), GxVector3(0, 1, 0));
    GxVector3 out;
    GxVector3(-1, 2, 0).TransformPoint(out, look);
    // An oblique view has no simple entries to compare, so the target is checked instead: it must
    // lie on the view axis at the eye's distance, √45 or about 6.71.
    EXPECT_NEAR(out.x, 0, 1e-4f);
    EXPECT_NEAR(out.y, 0, 1e-4f);
    EXPECT_NEAR(out.z, -std::sqrt(16.0f + 4.0f + 25.0f), 1e-4f);
}

TEST(MathMatrixTest, TranslationAndScaleQueriesReadColumns) {
    GxMatrix m, r;
    m.SetScalingXYZ(2, 3, 4).MultiplySelf(r.SetRotationZ(kPi / 2));
    m.TranslateXYZ(7, 8, 9);
    GxVector3 s, t;
    m.GetScale(s);
    // The quarter turn moves the x scale into column 2 and the y scale into column 1, so the
    // column lengths read 3, 2, 4 where row lengths would read 2, 3, 4.
    EXPECT_NEAR(s.x, 3, kMatrixTol);
    EXPECT_NEAR(s.y, 2, kMatrixTol);
    EXPECT_NEAR(s.z, 4, kMatrixTol);
    EXPECT_EQ(s.w, 0.0f);
    m.GetTranslation(t);
    EXPECT_EQ(t, GxVector3(7, 8, 9));
    // Checked separately because GxVector3's == ignores w.
    EXPECT_EQ(t.w, 0.0f);
}

TEST(MathMatrixTest, InvertGivesInverseOrIdentityWhenSingular) {
    GxMatrix m = General();
    GxMatrix inv = m;
    float det = inv.Invert();
    // fabs because the determinant is negative.
    EXPECT_GT(std::fabs(det), 1.0f);
    GxMatrix product;
    m.Multiply(product, inv);
    ExpectMatrixNear(product, GxMatrix(), 1e-5f);

    // Determinant 1e-8: below the guard.
    GxMatrix tiny;
    tiny.SetScalingXYZ(1e-4f, 1e-4f, 1.0f);
    // The guard looks at the determinant, not at the single scales, so small but regular matrices
    // are caught as well: a uniform scale of 0.004 has determinant 6.4e-8 and counts as singular.
    EXPECT_EQ(tiny.Invert(), 0.0f);
    ExpectMatrixNear(tiny, GxMatrix(), 0);

    GxMatrix zero;
    zero.SetZero();
    EXPECT_EQ(zero.Invert(), 0.0f);
    ExpectMatrixNear(zero, GxMatrix(), 0);

    // Inverse of a product: the matrices are applied in reverse.
    GxMatrix a, b, c, ab, abc, inverse;
    a.SetRotationX(0.4f);
    b.SetScalingXYZ(2, 3, 0.5f);
    c.SetTranslationXYZ(1, -2, 3);
    a.Multiply(ab, b);
    ab.Multiply(abc, c);
    // The determinants multiply: 1 × (2 × 3 × 0.5) × 1 = 3.
    EXPECT_NEAR(inverse.SetInverseOfProduct(a, b, c), 3.0f, 1e-5f);
    GxMatrix back;
    abc.Multiply(back, inverse);
    ExpectMatrixNear(back, GxMatrix(), 1e-5f);
}

TEST(MathMatrixTest, Invert3x3ForRigidAndScaledPlacements) {
    GxMatrix rigid;
    rigid.SetRotationY(0.8f).TranslateXYZ(3, -4, 5);
    GxMatrix full = rigid, fast = rigid;
    full.Invert();
    EXPECT_NEAR(fast.Invert3x3(), 1.0f, 1e-5f);
    ExpectMatrixNear(fast, full);

    // With a scale the 3×3 is still exact, the translation row is not the full inverse's.
    GxMatrix scaled;
    scaled.SetScalingXYZ(2, 2, 2).RotateY(0.8f).TranslateXYZ(3, -4, 5);
    full = scaled;
    fast = scaled;
    full.Invert();
    EXPECT_NEAR(fast.Invert3x3(), 8.0f, 1e-4f);
    EXPECT_NEAR(fast.m11, full.m11, kMatrixTol);
    EXPECT_NEAR(fast.m13, full.m13, kMatrixTol);
    EXPECT_NEAR(fast.m22, full.m22, kMatrixTol);
    EXPECT_NEAR(fast.m31, full.m31, kMatrixTol);
    // The full inverse divides the translation by the scale where Invert3x3 multiplies by it, so
    // at scale 2 they differ fourfold: about 0.75 against 2.99.
    EXPECT_GT(std::fabs(fast.m41 - full.m41), 0.1f);
    // The old translation through the transposed 3×3: -(t · row i).
    EXPECT_NEAR(fast.m41, -(3 * scaled.m11 + -4 * scaled.m12 + 5 * scaled.m13), 1e-4f);

    GxMatrix flat;
    flat.SetScalingXYZ(1, 1, 0).TranslateXYZ(1, 2, 3);
    EXPECT_EQ(flat.Invert3x3(), 0.0f);
    // The guard resets the translation row too, so (1, 2, 3) is gone.
    ExpectMatrixNear(flat, GxMatrix(), 0);
}
