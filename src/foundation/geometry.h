// Geometry records and intersection tests for picking, collision, model bounds
// and view culling:
//   GxRay, GxTriangle  - ray and its triangle tests (two-sided, front, back)
//   GxPlane            - normal · p + d = 0
//   GxSphere           - bounding sphere
//   GxAABB             - axis-aligned box
//   GxFrustum          - six inward-facing planes: top, bottom, left, right, near, far
// Plain records; the tests allocate nothing and report nothing. kGxEpsilon is
// the tolerance of every test.
#pragma once

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

// Three corners, laid out as three consecutive vectors.
struct GxTriangle {
    GxVector3 a;
    GxVector3 b;
    GxVector3 c;
};

struct GxRay {
    GxVector3 origin;
    GxVector3 direction;  // need not have unit length; t counts in its lengths

    GxRay() = default;
    GxRay(const GxVector3& origin_, const GxVector3& direction_);

    // Rescales the direction; one shorter than kGxEpsilon stays as it is.
    void SetDirectionLength(float length);

    // Whether the ray meets the triangle A, B, C at a parameter minDist <= t <= maxDist.
    // t and the barycentric weights of B and C (u, v; may be null) are stored
    // whenever the ray meets the triangle's plane inside it, even when t is out of range.
    bool IntersectTriangle(const GxVector3& a, const GxVector3& b, const GxVector3& c, float maxDist,
                           float minDist, float& t, GxVector2* barycentric) const;
    // Only triangles whose corners run so that (B − A) · (direction × (C − A)) > 0.
    bool IntersectTriangleFront(const GxVector3& a, const GxVector3& b, const GxVector3& c, float maxDist,
                                float minDist, float& t, GxVector2* barycentric) const;
    // Only triangles of the other winding.
    bool IntersectTriangleBack(const GxVector3& a, const GxVector3& b, const GxVector3& c, float maxDist,
                               float minDist, float& t, GxVector2* barycentric) const;
    bool IntersectTriangleRecord(const GxTriangle& triangle, float maxDist, float minDist, float& t,
                                 GxVector2* barycentric) const;
};

struct GxPlane {
    GxVector3 normal;
    float d = 0.0f;

    GxPlane() = default;
    GxPlane(const GxVector3& point, const GxVector3& normal_);

    // normal · p + d: a signed distance when the normal has unit length.
    float Distance(const GxVector3& p) const { return normal.Dot(p) + d; }
    // Scales normal and d so that |normal| = length; a normal shorter than
    // kGxEpsilon stays as it is.
    void Normalize(float length = 1.0f);
    // False for a ray parallel to the plane (t and point untouched). Otherwise t
    // and the point are stored (each when not null) and the result is t >= 0.
    bool IntersectRay(const GxRay& ray, float* t, GxVector3* point) const;
};

struct GxSphere {
    GxVector3 centre;
    float radius = 0.0f;

    void SetFromSegment(const GxVector3& a, const GxVector3& b);
    // Touching counts.
    bool Intersects(const GxSphere& other) const;
    bool operator!=(const GxSphere& o) const { return radius != o.radius || centre != o.centre; }
    bool operator==(const GxSphere& o) const { return !(*this != o); }
    // Centre as a point; radius times the largest column scale of the matrix.
    void Transform(const GxMatrix& m);
    // Grows to enclose the other sphere as well.
    void Merge(const GxSphere& other);
};

struct GxAABB {
    GxVector3 min;
    GxVector3 max;

    void SetFromSphere(const GxSphere& s);
    // (min.x, max.y, max.z), (max.x, max.y, max.z), (max.x, min.y, max.z), (min.x, min.y, max.z),
    // then the same four with min.z.
    void GetCorners(GxVector3 out[8]) const;
    // The box around the eight corners transformed as points.
    void Transform(const GxMatrix& m);
    void Merge(const GxAABB& other);
};

struct GxFrustum {
    enum Side { kTop, kBottom, kLeft, kRight, kNear, kFar, kSides };
    GxPlane planes[kSides];

    // The planes of a view-projection matrix (row vectors), normalised.
    void SetFromMatrix(const GxMatrix& m);
    // False as soon as the sphere lies wholly outside a plane (its index stored
    // when asked); a sphere touching a plane from outside counts as inside.
    bool IsSphereInside(const GxSphere& sphere, int* outsidePlane) const;
};
