/*
 * Builds, combines and inverts 4x4 matrices for row vectors: the translation lies in the fourth
 * row, and in a product the left matrix acts first. The Set methods overwrite the whole matrix,
 * while Rotate, ScaleSelf and Translate add a step after what the matrix already does, so the
 * order of calls is the order in which a point is transformed. Most methods return the matrix for
 * chaining; the inversions return the determinant instead, with 0 for a matrix they could not
 * invert.
 */
#include "foundation/math_matrix.h"

#include <cmath>
#include <cstring>

namespace {

// Works in double and rounds once to float at the end.
float Sin(float a) {
    return static_cast<float>(std::sin(static_cast<double>(a)));
}
float Cos(float a) {
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

// The loops below work on a plain array; copying through memcpy keeps that well
// defined for a record of sixteen named floats.
struct Rows {
    float a[16];
    // Takes a copy, so a method can read the old values through it while it overwrites the matrix.
    explicit Rows(const GxMatrix& m) { m.ToArray(a); }
    // Row by row from zero: (3, 0) is a[12], the field m41.
    float& operator()(int r, int c) { return a[r * 4 + c]; }
    float operator()(int r, int c) const { return a[r * 4 + c]; }
};

// The bound is absolute, not relative to the size of the entries: a uniform scale of 0.01 already
// has a determinant near 0.000001. A NaN fails both comparisons and so does not count as near
// zero.
bool NearZero(float det) {
    return det > -kGxEpsilon && det < kGxEpsilon;
}

}  // namespace

GxMatrix& GxMatrix::Assign(const GxMatrix& src) {
    *this = src;
    return *this;
}

GxMatrix& GxCopyMatrix(GxMatrix& dst, const GxMatrix& src) {
    return dst.Assign(src);
}

GxMatrix& GxMatrix::Set(float m11_, float m12_, float m13_, float m14_, float m21_, float m22_, float m23_,
                        float m24_, float m31_, float m32_, float m33_, float m34_, float m41_, float m42_,
                        float m43_, float m44_) {
    const float v[16] = {m11_, m12_, m13_, m14_, m21_, m22_, m23_, m24_,
                         m31_, m32_, m33_, m34_, m41_, m42_, m43_, m44_};
    return FromArray(v);
}

GxMatrix& GxMatrix::SetZero() {
    const float v[16] = {};
    return FromArray(v);
}

// Rests on the default constructor giving the identity. The translation and scaling setters fill
// in three fields and depend on the others coming from here.
GxMatrix& GxMatrix::SetIdentity() {
    *this = GxMatrix();
    return *this;
}

// Copies the object as raw memory, so GxMatrix must stay exactly sixteen floats in the order m11,
// m12 to m44, with no further field and no virtual method.
void GxMatrix::ToArray(float out[16]) const {
    std::memcpy(out, this, sizeof(GxMatrix));
}

GxMatrix& GxMatrix::FromArray(const float in[16]) {
    std::memcpy(static_cast<void*>(this), in, sizeof(GxMatrix));
    return *this;
}

GxMatrix& GxMatrix::SetTranslation(const GxVector3& v) {
    return SetTranslationXYZ(v.x, v.y, v.z);
}

GxMatrix& GxMatrix::SetTranslationXYZ(float x, float y, float z) {
    SetIdentity();
    m41 = x;
    m42 = y;
    m43 = z;
    return *this;
}

GxMatrix& GxMatrix::SetScaling(const GxVector3& v) {
    return SetScalingXYZ(v.x, v.y, v.z);
}

GxMatrix& GxMatrix::SetScalingXYZ(float x, float y, float z) {
    SetIdentity();
    m11 = x;
    m22 = y;
    m33 = z;
    return *this;
}

// The second row is where the y axis goes, (0, c, s): a quarter turn takes +y to +z. Angles are in
// radians.
GxMatrix& GxMatrix::SetRotationX(float a) {
    float s = Sin(a), c = Cos(a);
    return Set(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

// The minus sign sits in the first row here, so a quarter turn takes +z to +x and +x to -z.
GxMatrix& GxMatrix::SetRotationY(float a) {
    float s = Sin(a), c = Cos(a);
    return Set(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

// A quarter turn takes +x to +y.
GxMatrix& GxMatrix::SetRotationZ(float a) {
    float s = Sin(a), c = Cos(a);
    return Set(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

GxMatrix& GxMatrix::SetRotationXYZ(float ax, float ay, float az) {
    SetIdentity();
    RotateX(ax);
    RotateY(ay);
    return RotateZ(az);
}

// Expects a quaternion of unit length and does not normalize it. With z = w = 0.7071 and x = y =
// 0, m11 is 1 - 2 * 0.5 = 0 and m12 is 2 * 0.5 = 1, the same quarter turn as SetRotationZ gives.
GxMatrix& GxMatrix::SetRotationQuaternion(const GxQuat& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return Set(1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y, 0,  //
               2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x, 0,  //
               2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0,  //
               0, 0, 0, 1);
}

// Gives this * other, so a row vector meets this matrix first and other second. Both inputs are
// copied and the result is gathered in r before out is written, so out may be either of them;
// MultiplySelf depends on that.
GxMatrix& GxMatrix::Multiply(GxMatrix& out, const GxMatrix& other) const {
    const Rows a(*this), b(other);
    float r[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r[i * 4 + j] = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
        }
    }
    return out.FromArray(r);
}

GxMatrix& GxMatrix::MultiplySelf(const GxMatrix& other) {
    return Multiply(*this, other);
}

GxMatrix& GxMatrix::RotateX(float a) {
    // A zero angle would multiply by the identity, so the product is skipped.
    if (a == 0.0f) return *this;
    GxMatrix r;
    return MultiplySelf(r.SetRotationX(a));
}

GxMatrix& GxMatrix::RotateY(float a) {
    if (a == 0.0f) return *this;
    GxMatrix r;
    return MultiplySelf(r.SetRotationY(a));
}

GxMatrix& GxMatrix::RotateZ(float a) {
    if (a == 0.0f) return *this;
    GxMatrix r;
    return MultiplySelf(r.SetRotationZ(a));
}

GxMatrix& GxMatrix::ScaleSelf(const GxVector3& v) {
    return ScaleSelfXYZ(v.x, v.y, v.z);
}

// Same result as multiplying by a scaling matrix on the right: each of the first three columns is
// scaled, fourth row included. An existing translation therefore grows too; m41 = 5 scaled by x =
// 2 becomes 10.
GxMatrix& GxMatrix::ScaleSelfXYZ(float x, float y, float z) {
    m11 *= x, m21 *= x, m31 *= x, m41 *= x;
    m12 *= y, m22 *= y, m32 *= y, m42 *= y;
    m13 *= z, m23 *= z, m33 *= z, m43 *= z;
    return *this;
}

GxMatrix& GxMatrix::Translate(const GxVector3& v) {
    return TranslateXYZ(v.x, v.y, v.z);
}

// Adding to the fourth row equals a product with a translation matrix only while the fourth column
// is 0, 0, 0, 1. It is not a substitute for that product on a perspective matrix.
GxMatrix& GxMatrix::TranslateXYZ(float x, float y, float z) {
    m41 += x;
    m42 += y;
    m43 += z;
    return *this;
}

// Scales and rotates about the pivot: the pivot is moved to the origin, the point is scaled,
// turned about X, Y and Z, moved back and then placed. With pivot x = 10, scale 2, no rotation and
// position x = 5, the pivot itself ends at 15, and a point at 11 goes through 1, 2 and 12 to 17.
GxMatrix& GxMatrix::SetTransform(const GxVector3& position, const GxVector3& rotation, const GxVector3& scale,
                                 const GxVector3& pivot) {
    SetTranslationXYZ(-pivot.x, -pivot.y, -pivot.z);
    ScaleSelf(scale);
    RotateX(rotation.x);
    RotateY(rotation.y);
    RotateZ(rotation.z);
    Translate(pivot);
    return Translate(position);
}

// Differs from SetTransform only in turning about Z, then X, then Y. The results differ in general
// once more than one angle is non-zero, so the two are not interchangeable.
GxMatrix& GxMatrix::SetTransformZXY(const GxVector3& position, const GxVector3& rotation,
                                    const GxVector3& scale, const GxVector3& pivot) {
    SetTranslationXYZ(-pivot.x, -pivot.y, -pivot.z);
    ScaleSelf(scale);
    RotateZ(rotation.z);
    RotateX(rotation.x);
    RotateY(rotation.y);
    Translate(pivot);
    return Translate(position);
}

// Gives what SetTransformZXY gives for a pivot at the origin, without the two pivot moves.
GxMatrix& GxMatrix::SetScaleRotateZXYTranslate(const GxVector3& translation, const GxVector3& rotation,
                                               const GxVector3& scale) {
    SetScaling(scale);
    RotateZ(rotation.z);
    RotateX(rotation.x);
    RotateY(rotation.y);
    return Translate(translation);
}

// Builds a right-handed view: z points from the target back to the eye, so the camera looks along
// -z. With the eye at (0, 0, 5), the target at the origin and up along +y, the axes stay unchanged
// and m43 is -5, which puts the target at z = -5. The up vector must not be parallel to the line
// of sight, because the cross product would then be zero and give no x axis.
GxMatrix& GxMatrix::SetLookAt(const GxVector3& eye, const GxVector3& target, const GxVector3& up) {
    GxVector3 z;
    eye.Sub(z, target).Normalize(1.0f);
    GxVector3 x = up.Cross(z);
    x.Normalize(1.0f);
    GxVector3 y = z.Cross(x);
    y.Normalize(1.0f);
    // The axes fill the columns, which inverts the camera's rotation, and the negated dot products
    // bring the eye to the origin.
    return Set(x.x, y.x, z.x, 0,  //
               x.y, y.y, z.y, 0,  //
               x.z, y.z, z.z, 0,  //
               -x.Dot(eye), -y.Dot(eye), -z.Dot(eye), 1);
}

GxMatrix& GxMatrix::SetPerspectiveFov(float fovY, float aspect, float nearZ, float farZ) {
    SetZero();
    // The cotangent of half the angle: a vertical field of 90 degrees gives 1. The angle must not
    // be 0, as its sine is the divisor.
    float h = Cos(fovY * 0.5f) / Sin(fovY * 0.5f);
    m11 = h / aspect;
    m22 = h;
    // Together with m43 this maps depth to 0..1 after the division by w: z = -nearZ gives 0 and z
    // = -farZ gives farZ / farZ = 1. The two distances must differ.
    m33 = farZ / (nearZ - farZ);
    // Makes w equal to -z, which is positive in front of a camera looking along -z.
    m34 = -1.0f;
    m43 = nearZ * farZ / (nearZ - farZ);
    m44 = 0.0f;
    return *this;
}

GxMatrix& GxMatrix::SetViewport(float width, float height, float left, float top, float minZ, float maxZ) {
    SetZero();
    m11 = width / 2;
    m22 = -height / 2;
    // Negative because y points up before the viewport and down on the screen: y = 1 lands on top
    // and y = -1 on top + height.
    m33 = maxZ - minZ;
    m41 = left + width / 2;
    m42 = top + height / 2;
    m43 = 0.0f;
    m44 = 1.0f;
    return *this;
}

GxVector3& GxMatrix::GetTranslation(GxVector3& out) const {
    out = GxVector3(m41, m42, m43);
    return out;
}

// Measures the first three columns, the ones ScaleSelfXYZ multiplies. The root drops the sign, so
// a scale of -2 reads as 2; the translation row is left out.
GxVector3& GxMatrix::GetScale(GxVector3& out) const {
    out =
        GxVector3(std::sqrt(m11 * m11 + m21 * m21 + m31 * m31), std::sqrt(m12 * m12 + m22 * m22 + m32 * m32),
                  std::sqrt(m13 * m13 + m23 * m23 + m33 * m33));
    return out;
}

// Inverts the full 4x4 matrix, projections included, by dividing the adjugate by the determinant.
// Returns the determinant of the old matrix. When that is near zero, the matrix becomes the
// identity and 0 is returned, so a caller must test the result to tell this from a real inverse.
float GxMatrix::Invert() {
    const Rows m(*this);
    const float* a = m.a;
    float inv[16];
    // Cofactors (the adjugate, already transposed).
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Expands along the first row, reusing the cofactors already held in the first column of inv.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (NearZero(det)) {
        SetIdentity();
        return 0.0f;
    }
    float f = 1.0f / det;
    for (float& v : inv) v *= f;
    FromArray(inv);
    return det;
}

// Inverts only the upper 3x3 part by cofactors and tests only that part's determinant, which is
// also the result. A near-zero one gives the identity and 0, as in Invert.
float GxMatrix::Invert3x3() {
    const Rows m(*this);
    float det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    if (NearZero(det)) {
        SetIdentity();
        return 0.0f;
    }
    float f = 1.0f / det;
    Rows r = m;
    r(0, 0) = (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) * f;
    r(0, 1) = (m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2)) * f;
    r(0, 2) = (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) * f;
    r(1, 0) = (m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2)) * f;
    r(1, 1) = (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) * f;
    r(1, 2) = (m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2)) * f;
    r(2, 0) = (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0)) * f;
    r(2, 1) = (m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)) * f;
    r(2, 2) = (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) * f;
    // The fourth column is forced to 0, 0, 0, 1 whatever it held, so a perspective part does not
    // survive.
    r(0, 3) = r(1, 3) = r(2, 3) = 0.0f;
    r(3, 3) = 1.0f;
    // The old translation through the transposed 3×3: the inverse translation
    // when the 3×3 is a pure rotation.
    for (int i = 0; i < 3; ++i) {
        // Reads m rather than r, whose 3x3 part has been replaced by the inverse at this point.
        r(3, i) = -(m(3, 0) * m(i, 0) + m(3, 1) * m(i, 1) + m(3, 2) * m(i, 2) + m(3, 3) * m(i, 3));
    }
    FromArray(r.a);
    return det;
}

// Sets this matrix to the inverse of a * b * c, which undoes c first and a last. The first product
// goes to a temporary, and Multiply copies its inputs before writing, so this matrix may itself be
// a, b or c. The result is the determinant of the product, or 0 with the identity left here when
// it is near zero.
float GxMatrix::SetInverseOfProduct(const GxMatrix& a, const GxMatrix& b, const GxMatrix& c) {
    GxMatrix ab;
    a.Multiply(ab, b);
    ab.Multiply(*this, c);
    return Invert();
}
