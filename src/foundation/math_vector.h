// The small value types of the engine's 2D and 3D maths:
//   GxVector2, GxVector3, GxVector4  - float vectors (a GxVector3 keeps a fourth word w = 0)
//   GxQuat, GxQuatSlerp              - rotation quaternion and its interpolation
//   GxFColor                         - float colour (r, g, b, a)
//   GxPoint2, GxPoint3, GxPoint4     - integer points
//   GxRect, GxFRect                  - integer and float rectangles
//   GxNextPowerOfTwo, GxNarrowToFloat
// Plain records: trivially copyable, no allocation, no locks, no logging.
// Operations that produce a value write it into an out record and return it;
// the "Self" forms change the object itself. Angles are radians.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

struct GxMatrix;

// The tolerance below which a length counts as zero.
inline constexpr float kGxEpsilon = FLT_EPSILON;

struct GxVector2 {
    float x = 0.0f;
    float y = 0.0f;

    GxVector2() = default;
    GxVector2(float x_, float y_) : x(x_), y(y_) {}

    static GxVector2& SetFrom(GxVector2& dst, const GxVector2& src);
    GxVector2& Sub(GxVector2& out, const GxVector2& other) const;
    // No guard against s = 0: the caller's float rules apply.
    GxVector2& Div(GxVector2& out, float s) const;
    // The point through the matrix's 2D part: x·m11 + y·m21 + m41, x·m12 + y·m22 + m42.
    GxVector2& Transform(GxVector2& out, const GxMatrix& m) const;
    GxVector2& TransformCoord(const GxMatrix& m);
};

GxVector2& GxCopyVector2(GxVector2& dst, const GxVector2& src);

// Every operation that writes a GxVector3 sets w to 0, so that the vector can go
// to a shader as four floats with a zero fourth component. Assign is the one
// exception: it keeps the target's w.
struct GxVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    GxVector3() = default;
    GxVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}

    GxVector3& SetXY(const GxVector2& v);
    static GxVector3& Assign(GxVector3& dst, const GxVector3& src);

    // x, y and z only; a NaN component makes two vectors unequal.
    bool operator==(const GxVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const GxVector3& o) const { return !(*this == o); }

    GxVector3& Add(GxVector3& out, const GxVector3& other) const;
    GxVector3& Sub(GxVector3& out, const GxVector3& other) const;
    GxVector3& Scale(GxVector3& out, float s) const;
    GxVector3& Negate(GxVector3& out) const;
    GxVector3& AddSelf(const GxVector3& other);
    GxVector3& SubSelf(const GxVector3& other);
    GxVector3& ScaleSelf(float s);
    GxVector3& DivSelf(float s);

    float Dot(const GxVector3& other) const { return x * other.x + y * other.y + z * other.z; }
    // this × other, right-handed (the camera builder and the ray tests use it).
    GxVector3 Cross(const GxVector3& other) const;
    float LengthSq() const { return x * x + y * y + z * z; }
    float Length() const;
    // Rescales to the given length; a vector shorter than kGxEpsilon stays as it is.
    GxVector3& Normalize(float length = 1.0f);

    // (x, y, z, 1) × m without the division by the fourth result.
    GxVector3& TransformPoint(GxVector3& out, const GxMatrix& m) const;
    GxVector3 operator*(const GxMatrix& m) const;
    GxVector3& TransformPointSelf(const GxMatrix& m);
    // (x, y, z, 1) × m divided by the fourth result (projection; no guard against 0).
    GxVector3& TransformCoord(GxVector3& out, const GxMatrix& m) const;
    // (x, y, z, 0) × m: rotation and scale, no translation.
    GxVector3& TransformNormal(GxVector3& out, const GxMatrix& m) const;
};

GxVector3& GxCopyVector3(GxVector3& dst, const GxVector3& src);

struct GxVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    GxVector4() = default;
    GxVector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    GxVector4& Add(GxVector4& out, const GxVector4& other) const;
    GxVector4& Sub(GxVector4& out, const GxVector4& other) const;
    GxVector4& Scale(GxVector4& out, float s) const;
    GxVector4& ScaleSelf(float s);
    // Component-wise product (colour modulation).
    GxVector4& Modulate(GxVector4& out, const GxVector4& other) const;
    GxVector4& ModulateSelf(const GxVector4& other);
};

GxVector4& GxCopyVector4(GxVector4& dst, const GxVector4& src);

struct GxQuat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    GxQuat() = default;
    GxQuat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    GxQuat& SetIdentity();
    // Turns about X first, then Y, then Z: the same rotation as
    // GxMatrix::SetRotationXYZ with these angles.
    GxQuat& SetRotation(const GxVector3& angles);
    GxQuat& SetRotationXYZ(float ax, float ay, float az);
    GxMatrix& GetMatrix(GxMatrix& out) const;
    float Length() const;
    // Rescales to the given length; a quaternion shorter than kGxEpsilon becomes (0, 0, 0, length).
    GxQuat& Normalize(float length = 1.0f);
};

// Spherical interpolation from q0 (t = 0) to q1 (t = 1) along the shorter way;
// the result is not renormalised.
GxQuat& GxQuatSlerp(GxQuat& out, const GxQuat& q0, const GxQuat& q1, float t);

struct GxFColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    GxFColor() = default;
    GxFColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    // From a 0xAARRGGBB word.
    GxFColor& SetARGB(uint32_t argb);
    // The 0xAARRGGBB word; each channel by GxColorChannelByte.
    uint32_t ToARGB() const;
    // Makes this and out opaque white; returns out.
    GxFColor& SetWhiteBoth(GxFColor& out);
};

// One colour channel as a byte: channel × 255 truncated toward zero, then its
// low eight bits, with no clamping (1.2 gives 50, -0.5 gives 129). NaN, the
// infinities and values whose product leaves the 32-bit range give 0, the byte
// the 32-bit conversion of those values always ended in.
uint8_t GxColorChannelByte(float channel);

// A double as the nearest float; beyond the float range (where the plain
// conversion is undefined) the infinity of its sign. NaN stays NaN.
inline float GxNarrowToFloat(double value) {
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

// Integer arithmetic wraps on overflow.
struct GxPoint2 {
    int32_t x = 0;
    int32_t y = 0;

    GxPoint2() = default;
    GxPoint2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    bool operator==(const GxPoint2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const GxPoint2& o) const { return !(*this == o); }
    GxPoint2& Add(GxPoint2& out, const GxPoint2& other) const;
    GxPoint2& Sub(GxPoint2& out, const GxPoint2& other) const;
    GxPoint2& Mul(GxPoint2& out, int32_t n) const;
    GxPoint2& AddSelf(const GxPoint2& other);
};

struct GxPoint3 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

struct GxPoint4 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t w = 0;
};

// Used as left, top, right, bottom where the engine treats it as a rectangle.
struct GxRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct GxFRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The smallest power of two at least n: 1 for 0 and 1, 2^31 for 2^31, 0 above 2^31.
uint32_t GxNextPowerOfTwo(uint32_t n);
