// GxMatrix: the engine's 4×4 float matrix.
//
// Row vectors: a point p = (x, y, z, 1) is transformed as p × M, the translation
// lies in the fourth row, and A × B applies A first. The camera builders are
// right-handed with clip depth 0 to 1. The sixteen floats are stored row by row
// (m11, m12, ..., m44), the order of the content stream and of shader constants.
#pragma once

#include "foundation/math_vector.h"

struct GxMatrix {
    float m11 = 1.0f, m12 = 0.0f, m13 = 0.0f, m14 = 0.0f;
    float m21 = 0.0f, m22 = 1.0f, m23 = 0.0f, m24 = 0.0f;
    float m31 = 0.0f, m32 = 0.0f, m33 = 1.0f, m34 = 0.0f;
    float m41 = 0.0f, m42 = 0.0f, m43 = 0.0f, m44 = 1.0f;

    // The identity.
    GxMatrix() = default;

    GxMatrix& Assign(const GxMatrix& src);
    // Row by row.
    GxMatrix& Set(float m11_, float m12_, float m13_, float m14_, float m21_, float m22_, float m23_,
                  float m24_, float m31_, float m32_, float m33_, float m34_, float m41_, float m42_,
                  float m43_, float m44_);
    GxMatrix& SetZero();
    GxMatrix& SetIdentity();
    // The sixteen floats in storage order, and back.
    void ToArray(float out[16]) const;
    GxMatrix& FromArray(const float in[16]);

    GxMatrix& SetTranslation(const GxVector3& v);
    GxMatrix& SetTranslationXYZ(float x, float y, float z);
    GxMatrix& SetScaling(const GxVector3& v);
    GxMatrix& SetScalingXYZ(float x, float y, float z);
    GxMatrix& SetRotationX(float a);
    GxMatrix& SetRotationY(float a);
    GxMatrix& SetRotationZ(float a);
    // Rx × Ry × Rz: about X first, then Y, then Z.
    GxMatrix& SetRotationXYZ(float ax, float ay, float az);
    GxMatrix& SetRotationQuaternion(const GxQuat& q);

    // out = this × other. Any of the three may be the same matrix.
    GxMatrix& Multiply(GxMatrix& out, const GxMatrix& other) const;
    // this = this × other.
    GxMatrix& MultiplySelf(const GxMatrix& other);
    // this = this × rotation; an angle of exactly 0 leaves the matrix untouched.
    GxMatrix& RotateX(float a);
    GxMatrix& RotateY(float a);
    GxMatrix& RotateZ(float a);
    // this = this × scaling: columns 1, 2 and 3 times x, y and z.
    GxMatrix& ScaleSelf(const GxVector3& v);
    GxMatrix& ScaleSelfXYZ(float x, float y, float z);
    // Adds to the translation row (this × translation while column 4 is 0, 0, 0, 1).
    GxMatrix& Translate(const GxVector3& v);
    GxMatrix& TranslateXYZ(float x, float y, float z);

    // T(-pivot) × S × Rx × Ry × Rz × T(pivot) × T(position): the placement of
    // tasks, layers and widgets. rotation holds the angles about X, Y and Z.
    GxMatrix& SetTransform(const GxVector3& position, const GxVector3& rotation, const GxVector3& scale,
                           const GxVector3& pivot);
    // The same with the rotations in the order Z, X, Y (sprite and text drawing).
    GxMatrix& SetTransformZXY(const GxVector3& position, const GxVector3& rotation, const GxVector3& scale,
                              const GxVector3& pivot);
    // S × Rz × Rx × Ry × T(translation).
    GxMatrix& SetScaleRotateZXYTranslate(const GxVector3& translation, const GxVector3& rotation,
                                         const GxVector3& scale);

    GxMatrix& SetLookAt(const GxVector3& eye, const GxVector3& target, const GxVector3& up);
    GxMatrix& SetPerspectiveFov(float fovY, float aspect, float nearZ, float farZ);
    // Maps clip space to the pixels of a viewport; m43 stays 0 whatever minZ is.
    GxMatrix& SetViewport(float width, float height, float left, float top, float minZ, float maxZ);

    GxVector3& GetTranslation(GxVector3& out) const;
    // The lengths of the first three columns of the upper 3×3.
    GxVector3& GetScale(GxVector3& out) const;

    // The full inverse in place; returns the determinant. A determinant within
    // ±kGxEpsilon leaves the identity and returns 0.
    float Invert();
    // The inverse of a rigid placement: the exact inverse of the upper 3×3 and the
    // old translation through its transpose. Returns the 3×3 determinant, with
    // the same guard as Invert.
    float Invert3x3();
    // this = inverse of (a × b × c), guarded as Invert. Returns the determinant.
    float SetInverseOfProduct(const GxMatrix& a, const GxMatrix& b, const GxMatrix& c);
};

static_assert(sizeof(GxMatrix) == 16 * sizeof(float), "GxMatrix is sixteen packed floats");

GxMatrix& GxCopyMatrix(GxMatrix& dst, const GxMatrix& src);
