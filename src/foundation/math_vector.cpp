/*
 * Carries out the vector, quaternion, colour and integer point operations that are not inline in
 * the header. Results are computed in full before the out record is written, so out may be one of
 * the operands, and the Self forms rely on this by passing *this as out. Most GxVector3 results
 * pass through Set3, which clears w, and integer results pass through Wrap. Divisions by a
 * caller's value are not guarded; just the Normalize methods and the interpolation test for values
 * near zero.
 */
#include "foundation/math_vector.h"

#include <cmath>

#include "foundation/math_matrix.h"

namespace {

// Sines and cosines are taken in double precision and stored as floats, so that
// results match on every compiler whatever its float maths.
float Sin(float a) {
    return static_cast<float>(std::sin(static_cast<double>(a)));
}
float Cos(float a) {
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

// Keeps the low 32 bits, going through unsigned types so that no signed overflow occurs:
// 2147483647 + 1 comes out as -2147483648.
int32_t Wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// The components arrive by value, already computed, so out may be the vector they were read from.
GxVector3& Set3(GxVector3& out, float x, float y, float z) {
    out.x = x;
    out.y = y;
    out.z = z;
    out.w = 0.0f;
    return out;
}

}  // namespace

// ---- GxVector2 ----

GxVector2& GxVector2::SetFrom(GxVector2& dst, const GxVector2& src) {
    dst = GxVector2(src.x, src.y);
    return dst;
}

GxVector2& GxVector2::Sub(GxVector2& out, const GxVector2& other) const {
    out = GxVector2(x - other.x, y - other.y);
    return out;
}

GxVector2& GxVector2::Div(GxVector2& out, float s) const {
    out = GxVector2(x / s, y / s);
    return out;
}

GxVector2& GxVector2::Transform(GxVector2& out, const GxMatrix& m) const {
    // The third row and fourth column play no part. Both sums are finished before the assignment,
    // which lets TransformCoord pass *this as out.
    out = GxVector2(x * m.m11 + y * m.m21 + m.m41, x * m.m12 + y * m.m22 + m.m42);
    return out;
}

GxVector2& GxVector2::TransformCoord(const GxMatrix& m) {
    // Unlike GxVector3::TransformCoord, there is no division by a fourth result here.
    return Transform(*this, m);
}

GxVector2& GxCopyVector2(GxVector2& dst, const GxVector2& src) {
    dst = src;
    return dst;
}

// ---- GxVector3 ----

GxVector3& GxVector3::SetXY(const GxVector2& v) {
    // z and w keep their values.
    x = v.x;
    y = v.y;
    return *this;
}

GxVector3& GxVector3::Assign(GxVector3& dst, const GxVector3& src) {
    dst.x = src.x;
    dst.y = src.y;
    dst.z = src.z;
    return dst;
}

GxVector3& GxVector3::Add(GxVector3& out, const GxVector3& o) const {
    return Set3(out, x + o.x, y + o.y, z + o.z);
}
GxVector3& GxVector3::Sub(GxVector3& out, const GxVector3& o) const {
    return Set3(out, x - o.x, y - o.y, z - o.z);
}
GxVector3& GxVector3::Scale(GxVector3& out, float s) const {
    return Set3(out, x * s, y * s, z * s);
}
GxVector3& GxVector3::Negate(GxVector3& out) const {
    return Set3(out, -x, -y, -z);
}
GxVector3& GxVector3::AddSelf(const GxVector3& o) {
    return Add(*this, o);
}
GxVector3& GxVector3::SubSelf(const GxVector3& o) {
    return Sub(*this, o);
}
GxVector3& GxVector3::ScaleSelf(float s) {
    return Scale(*this, s);
}
GxVector3& GxVector3::DivSelf(float s) {
    // With s = 0, (1, 0, 0) becomes (infinity, NaN, NaN).
    return Set3(*this, x / s, y / s, z / s);
}

GxVector3 GxVector3::Cross(const GxVector3& o) const {
    // Order matters, as swapping the operands flips the sign: X × Y gives +Z, because 1 × 1 - 0 ×
    // 0 = 1.
    return GxVector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
}

float GxVector3::Length() const {
    return std::sqrt(LengthSq());
}

GxVector3& GxVector3::Normalize(float length) {
    float current = Length();
    // Avoids dividing by zero. The caller gets the short vector back unchanged, so the result need
    // not have the requested length. Otherwise (3, 4, 0) rescaled to 10 has current 5 and f 2,
    // giving (6, 8, 0).
    if (current < kGxEpsilon) return *this;
    float f = length / current;
    return Set3(*this, x * f, y * f, z * f);
}

GxVector3& GxVector3::TransformPoint(GxVector3& out, const GxMatrix& m) const {
    return Set3(out, x * m.m11 + y * m.m21 + z * m.m31 + m.m41, x * m.m12 + y * m.m22 + z * m.m32 + m.m42,
                x * m.m13 + y * m.m23 + z * m.m33 + m.m43);
}

GxVector3 GxVector3::operator*(const GxMatrix& m) const {
    GxVector3 out;
    return TransformPoint(out, m);
}

GxVector3& GxVector3::TransformPointSelf(const GxMatrix& m) {
    return TransformPoint(*this, m);
}

GxVector3& GxVector3::TransformCoord(GxVector3& out, const GxMatrix& m) const {
    // Taken from the original x, y and z, before anything is written to out. With m34 = -1 and m44
    // = 0, a point at z = -100 gets w4 = 100, so x = 50 ends as 0.5.
    float w4 = x * m.m14 + y * m.m24 + z * m.m34 + m.m44;
    GxVector3 p;
    TransformPoint(p, m);
    return Set3(out, p.x / w4, p.y / w4, p.z / w4);
}

GxVector3& GxVector3::TransformNormal(GxVector3& out, const GxMatrix& m) const {
    // The result is not renormalised: under a scale of 2 a unit direction comes out with length 2.
    return Set3(out, x * m.m11 + y * m.m21 + z * m.m31, x * m.m12 + y * m.m22 + z * m.m32,
                x * m.m13 + y * m.m23 + z * m.m33);
}

GxVector3& GxCopyVector3(GxVector3& dst, const GxVector3& src) {
    // Clears w even when src.w is not 0, whereas Assign leaves the target's w alone.
    return Set3(dst, src.x, src.y, src.z);
}

// ---- GxVector4 ----

GxVector4& GxVector4::Add(GxVector4& out, const GxVector4& o) const {
    // Here w is a full component and takes part in the arithmetic, unlike in GxVector3.
    out = GxVector4(x + o.x, y + o.y, z + o.z, w + o.w);
    return out;
}

GxVector4& GxVector4::Sub(GxVector4& out, const GxVector4& o) const {
    out = GxVector4(x - o.x, y - o.y, z - o.z, w - o.w);
    return out;
}

GxVector4& GxVector4::Scale(GxVector4& out, float s) const {
    out = GxVector4(x * s, y * s, z * s, w * s);
    return out;
}

GxVector4& GxVector4::ScaleSelf(float s) {
    return Scale(*this, s);
}

GxVector4& GxVector4::Modulate(GxVector4& out, const GxVector4& o) const {
    out = GxVector4(x * o.x, y * o.y, z * o.z, w * o.w);
    return out;
}

GxVector4& GxVector4::ModulateSelf(const GxVector4& o) {
    return Modulate(*this, o);
}

GxVector4& GxCopyVector4(GxVector4& dst, const GxVector4& src) {
    dst = src;
    return dst;
}

// ---- GxQuat ----

GxQuat& GxQuat::SetIdentity() {
    *this = GxQuat(0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

GxQuat& GxQuat::SetRotation(const GxVector3& angles) {
    return SetRotationXYZ(angles.x, angles.y, angles.z);
}

GxQuat& GxQuat::SetRotationXYZ(float ax, float ay, float az) {
    // A unit quaternion holds the sine and cosine of half the turn, hence the factor 0.5.
    float sx = Sin(ax * 0.5f), cx = Cos(ax * 0.5f);
    float sy = Sin(ay * 0.5f), cy = Cos(ay * 0.5f);
    float sz = Sin(az * 0.5f), cz = Cos(az * 0.5f);
    // The product qz · qy · qx of the three single-axis quaternions, written out; the rightmost
    // turn acts first. A quarter turn about Z alone gives z = w = 0.7071 and x = y = 0.
    x = cy * sx * cz - sy * cx * sz;
    y = sy * cx * cz + cy * sx * sz;
    z = cy * cx * sz - sy * sx * cz;
    w = sy * sx * sz + cy * cx * cz;
    return *this;
}

GxMatrix& GxQuat::GetMatrix(GxMatrix& out) const {
    return out.SetRotationQuaternion(*this);
}

float GxQuat::Length() const {
    return std::sqrt(x * x + y * y + z * z + w * w);
}

GxQuat& GxQuat::Normalize(float length) {
    float current = Length();
    // A vector this short is left alone, but a quaternion has a neutral value to fall back on: no
    // rotation.
    if (current < kGxEpsilon) {
        *this = GxQuat(0.0f, 0.0f, 0.0f, length);
        return *this;
    }
    float f = length / current;
    *this = GxQuat(x * f, y * f, z * f, w * f);
    return *this;
}

GxQuat& GxQuatSlerp(GxQuat& out, const GxQuat& q0, const GxQuat& q1, float t) {
    // The cosine of the angle between the two, provided both have unit length; nothing here
    // normalises them.
    float c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    // Rounding can push the dot product of two nearly equal unit quaternions just past 1, where
    // acos would return NaN.
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    float theta = static_cast<float>(std::acos(static_cast<double>(c)));
    float sign = 1.0f;
    // q1 and -q1 are the same rotation, so an obtuse angle can be replaced by its supplement: c =
    // -0.5 gives theta = π/3 instead of 2π/3, and the sign moves to q1's weight.
    if (c < 0.0f && std::fabs(theta) >= kGxEpsilon) {
        // The shorter way leads to -q1.
        theta = static_cast<float>(std::acos(static_cast<double>(-c)));
        sign = -1.0f;
    }
    // Sin(theta) would be 0 in the division below. The nearest float under 1 already has an angle
    // of about 3.5e-4, so this is reached when c is exactly 1 or -1; both ends are then the same
    // rotation and q1 serves for every t.
    if (std::fabs(theta) < kGxEpsilon) {
        out = q1;
        return out;
    }
    // The weights are sin((1 - t)θ) / sin θ and sin(tθ) / sin θ: both 0.577 for θ = π/3 and t =
    // 0.5. t is not clamped. After a sign flip, t = 1 yields -q1, the same rotation as q1.
    float inv = 1.0f / Sin(theta);
    float a = Sin((1.0f - t) * theta);
    float b = Sin(t * theta) * sign;
    out = GxQuat((q0.x * a + q1.x * b) * inv, (q0.y * a + q1.y * b) * inv, (q0.z * a + q1.z * b) * inv,
                 (q0.w * a + q1.w * b) * inv);
    return out;
}

// ---- GxFColor ----

GxFColor& GxFColor::SetARGB(uint32_t argb) {
    // Dividing by 255 rather than 256 makes a full byte exactly 1.0.
    r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>(argb & 0xFF) / 255.0f;
    a = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    return *this;
}

uint32_t GxFColor::ToARGB() const {
    // Each byte is widened to unsigned before shifting; as a plain int, 0xFF << 24 would not fit.
    return (static_cast<uint32_t>(GxColorChannelByte(a)) << 24) |
           (static_cast<uint32_t>(GxColorChannelByte(r)) << 16) |
           (static_cast<uint32_t>(GxColorChannelByte(g)) << 8) | GxColorChannelByte(b);
}

GxFColor& GxFColor::SetWhiteBoth(GxFColor& out) {
    *this = GxFColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The reference returned is out, so a chained call continues on out and not on this object.
    out = *this;
    return out;
}

uint8_t GxColorChannelByte(float channel) {
    float v = channel * 255.0f;
    // Converting a float outside the int range (or NaN) is undefined; every such
    // float is a multiple of 256 or not a number, so its low byte is 0 anyway.
    if (!(std::fabs(v) < 2147483648.0f)) return 0;
    // The steps truncate, wrap to unsigned and keep the low byte. For -0.5: -127.5 becomes -127,
    // then 0xFFFFFF81, then 0x81 = 129.
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFu);
}

// ---- GxPoint2 ----

GxPoint2& GxPoint2::Add(GxPoint2& out, const GxPoint2& o) const {
    // Widening x and y first makes the sum exact, and the wrap happens in one defined place.
    out = GxPoint2(Wrap(int64_t{x} + o.x), Wrap(int64_t{y} + o.y));
    return out;
}

GxPoint2& GxPoint2::Sub(GxPoint2& out, const GxPoint2& o) const {
    out = GxPoint2(Wrap(int64_t{x} - o.x), Wrap(int64_t{y} - o.y));
    return out;
}

GxPoint2& GxPoint2::Mul(GxPoint2& out, int32_t n) const {
    // A product of two 32-bit values fits in 64 bits: 65536 × 65536 is 2^32 there and wraps to 0.
    out = GxPoint2(Wrap(int64_t{x} * n), Wrap(int64_t{y} * n));
    return out;
}

GxPoint2& GxPoint2::AddSelf(const GxPoint2& o) {
    return Add(*this, o);
}

uint32_t GxNextPowerOfTwo(uint32_t n) {
    // Zero needs this exit, since n - 1 would wrap to all ones and the result would be 0.
    if (n <= 1) return 1;
    // The next power would be 2^32, which does not fit, so 0 stands for no result.
    if (n > 0x80000000u) return 0;
    // Subtracting 1 keeps exact powers as they are: 8 becomes 7 and returns to 8, while 9 becomes
    // 8 and ends at 16.
    uint32_t p = n - 1;
    // Each step doubles the run of ones below the top bit, 2, 4, 8, 16 and then 32 long. For n =
    // 100, 99 fills up to 127 and the result is 128.
    p |= p >> 1;
    p |= p >> 2;
    p |= p >> 4;
    p |= p >> 8;
    p |= p >> 16;
    return p + 1;
}
