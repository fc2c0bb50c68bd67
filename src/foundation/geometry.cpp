/*
 * Geometry arithmetic on plain records: each method works on its own fields and arguments, with no
 * state shared between calls. The ray-triangle tests all go through one helper and differ only in
 * which sign of the determinant they accept. Transforming a box reuses its corner listing and its
 * merge, so those two fix its result. A frustum has to be filled from a matrix before spheres are
 * tested against it, because the test compares plane distances with radii and relies on the unit
 * normals set there.
 */
#include "foundation/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Selects the accepted sign of det in RayTriangle: Front needs det >= eps, Back det <= -eps, Both
// either one. Swapping two corners of a triangle flips the sign.
enum class Winding { Both, Front, Back };

// One scheme (Möller–Trumbore without the early division) for the three
// acceptance rules; the bounds are widened by kGxEpsilon so that a ray through
// an edge shared by two triangles hits at least one of them.
bool RayTriangle(const GxRay& ray, const GxVector3& a, const GxVector3& b, const GxVector3& c, float maxDist,
                 float minDist, float& t, GxVector2* barycentric, Winding winding) {
    const float eps = kGxEpsilon;
    GxVector3 e1, e2;
    b.Sub(e1, a);
    c.Sub(e2, a);
    GxVector3 p = ray.direction.Cross(e2);
    float det = e1.Dot(p);
    // A det near zero means a ray parallel to the triangle or a triangle without area. Each branch
    // rejects it, which also keeps the later division by det away from zero.
    switch (winding) {
        case Winding::Front:
            if (det < eps) return false;
            break;
        case Winding::Back:
            if (det > -eps) return false;
            break;
        case Winding::Both:
            if (std::fabs(det) < eps) return false;
            break;
    }

    GxVector3 s;
    ray.origin.Sub(s, a);
    float u = s.Dot(p);
    // u and v are still multiplied by det here, so they are bounded by det instead of 1, and a
    // negative det reverses the comparisons. With det = -4, u = -1 lies within -4..0 and becomes
    // 0.25 after the division.
    if (det > 0.0f ? (u < -eps || u > det + eps) : (u < det - eps || u > eps)) return false;

    GxVector3 q = s.Cross(e1);
    float v = ray.direction.Dot(q);
    if (det > 0.0f ? (v < -eps || u + v > det + eps) : (v > eps || u + v < det - eps)) return false;

    float inv = 1.0f / det;
    t = e2.Dot(q) * inv;
    if (barycentric) *barycentric = GxVector2(u * inv, v * inv);
    return maxDist >= t && t >= minDist;
}

}  // namespace

// ---- GxRay ----

GxRay::GxRay(const GxVector3& origin_, const GxVector3& direction_) {
    GxCopyVector3(origin, origin_);
    GxCopyVector3(direction, direction_);
}

void GxRay::SetDirectionLength(float length) {
    direction.Normalize(length);
}

bool GxRay::IntersectTriangle(const GxVector3& a, const GxVector3& b, const GxVector3& c, float maxDist,
                              float minDist, float& t, GxVector2* barycentric) const {
    return RayTriangle(*this, a, b, c, maxDist, minDist, t, barycentric, Winding::Both);
}

bool GxRay::IntersectTriangleFront(const GxVector3& a, const GxVector3& b, const GxVector3& c, float maxDist,
                                   float minDist, float& t, GxVector2* barycentric) const {
    return RayTriangle(*this, a, b, c, maxDist, minDist, t, barycentric, Winding::Front);
}

bool GxRay::IntersectTriangleBack(const GxVector3& a, const GxVector3& b, const GxVector3& c, float maxDist,
                                  float minDist, float& t, GxVector2* barycentric) const {
    return RayTriangle(*this, a, b, c, maxDist, minDist, t, barycentric, Winding::Back);
}

bool GxRay::IntersectTriangleRecord(const GxTriangle& tri, float maxDist, float minDist, float& t,
                                    GxVector2* barycentric) const {
    return IntersectTriangle(tri.a, tri.b, tri.c, maxDist, minDist, t, barycentric);
}

// ---- GxPlane ----

GxPlane::GxPlane(const GxVector3& point, const GxVector3& normal_) : d(-point.Dot(normal_)) {
    // The normal keeps its given length and d is scaled to match: point (0, 0, 2) with normal (0,
    // 0, 2) gives d = -4, so Distance counts in doubled units until Normalize runs.
    GxCopyVector3(normal, normal_);
}

void GxPlane::Normalize(float length) {
    float current = normal.Length();
    if (current < kGxEpsilon) return;
    float f = length / current;
    normal.ScaleSelf(f);
    // d must shrink or grow with the normal, or the plane would move: normal length 2 with d = -4
    // becomes length 1 with d = -2.
    d *= f;
}

bool GxPlane::IntersectRay(const GxRay& ray, float* t, GxVector3* point) const {
    float a = normal.Dot(ray.direction);
    if (std::fabs(a) < kGxEpsilon) return false;
    // Solves normal · (origin + t * direction) + d = 0 for t. From z = 0 along +Z to the plane
    // with normal.z = 1 and d = -2, t is 2.
    float hit = -(normal.Dot(ray.origin) + d) / a;
    if (t) *t = hit;
    if (point) {
        GxVector3 step;
        ray.direction.Scale(step, hit);
        ray.origin.Add(*point, step);
    }
    return hit >= 0.0f;
}

// ---- GxSphere ----

void GxSphere::SetFromSegment(const GxVector3& a, const GxVector3& b) {
    GxVector3 sum, diff;
    a.Add(sum, b).Scale(centre, 0.5f);
    radius = b.Sub(diff, a).Length() / 2;
}

bool GxSphere::Intersects(const GxSphere& other) const {
    GxVector3 diff;
    float dist2 = other.centre.Sub(diff, centre).LengthSq();
    float r1 = radius, r2 = other.radius;
    // The right side is (r1 + r2) squared, which spares a square root. Two unit spheres 2 apart
    // give 4 <= 4.
    return dist2 <= r1 * r1 + 2 * r1 * r2 + r2 * r2;
}

void GxSphere::Transform(const GxMatrix& m) {
    centre.TransformPointSelf(m);
    GxVector3 scale;
    m.GetScale(scale);
    // The result has to stay a sphere under uneven scaling, so the largest factor wins: radius 5
    // scaled by (1, 3, 2) becomes 15.
    radius *= std::max(scale.x, std::max(scale.y, scale.z));
}

void GxSphere::Merge(const GxSphere& other) {
    GxVector3 diff;
    other.centre.Sub(diff, centre);
    float dist = diff.Length();
    float r1 = radius, r2 = other.radius;
    // Together with the next test this leaves only dist > |r1 - r2|, so dist is above zero when it
    // divides below. Concentric spheres always return early.
    if (dist <= r1 - r2) return;  // already encloses the other
    if (dist <= r2 - r1) {        // lies inside the other
        *this = other;
        return;
    }
    // Both extremes along the line through the centres, measured from this centre.
    float lo = std::min(-r1, dist - r2);
    // For radius 2 here and radius 1 at distance 2, the extremes are -2 and 3, giving a new radius
    // of 2.5.
    float hi = std::max(r1, dist + r2);
    float newRadius = (hi - lo) / 2;
    GxVector3 step;
    // lo + newRadius is how far the centre moves towards the other one, and dividing by dist turns
    // diff into a unit step. In the same example that is 0.5.
    diff.Scale(step, (lo + newRadius) / dist);
    centre.AddSelf(step);
    radius = newRadius;
}

// ---- GxAABB ----

void GxAABB::SetFromSphere(const GxSphere& s) {
    min = GxVector3(s.centre.x - s.radius, s.centre.y - s.radius, s.centre.z - s.radius);
    max = GxVector3(s.centre.x + s.radius, s.centre.y + s.radius, s.centre.z + s.radius);
}

void GxAABB::GetCorners(GxVector3 out[8]) const {
    out[0] = GxVector3(min.x, max.y, max.z);
    out[1] = GxVector3(max.x, max.y, max.z);
    out[2] = GxVector3(max.x, min.y, max.z);
    out[3] = GxVector3(min.x, min.y, max.z);
    out[4] = GxVector3(min.x, max.y, min.z);
    out[5] = GxVector3(max.x, max.y, min.z);
    out[6] = GxVector3(max.x, min.y, min.z);
    out[7] = GxVector3(min.x, min.y, min.z);
}

void GxAABB::Transform(const GxMatrix& m) {
    GxVector3 corners[8];
    GetCorners(corners);
    GxAABB box;
    for (int i = 0; i < 8; ++i) {
        GxVector3 p;
        corners[i].TransformPoint(p, m);
        // The first corner seeds the box, since merging into the default box would draw that box's
        // own bounds into the result.
        if (i == 0) {
            box.min = box.max = p;
        } else {
            box.Merge(GxAABB{p, p});
        }
    }
    *this = box;
}

void GxAABB::Merge(const GxAABB& o) {
    min = GxVector3(std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z));
    max = GxVector3(std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z));
}

// ---- GxFrustum ----

void GxFrustum::SetFromMatrix(const GxMatrix& m) {
    // Column j of the matrix, read as (normal x, normal y, normal z, d).
    const float c1[4] = {m.m11, m.m21, m.m31, m.m41};
    const float c2[4] = {m.m12, m.m22, m.m32, m.m42};
    const float c3[4] = {m.m13, m.m23, m.m33, m.m43};
    const float c4[4] = {m.m14, m.m24, m.m34, m.m44};
    // With row vectors, a point times column j is its clip coordinate j, so c4 ± c is the
    // condition w ± coordinate >= 0, which holds on the inner side. The identity gives a top plane
    // with normal (0, -1, 0) and d = 1.
    auto make = [&c4](GxPlane& plane, const float* c, float sign) {
        plane.normal = GxVector3(c4[0] + sign * c[0], c4[1] + sign * c[1], c4[2] + sign * c[2]);
        plane.d = c4[3] + sign * c[3];
        plane.Normalize(1.0f);
    };
    make(planes[kTop], c2, -1.0f);
    make(planes[kBottom], c2, 1.0f);
    make(planes[kLeft], c1, 1.0f);
    make(planes[kRight], c1, -1.0f);
    make(planes[kNear], c3, 1.0f);
    make(planes[kFar], c3, -1.0f);
}

bool GxFrustum::IsSphereInside(const GxSphere& sphere, int* outsidePlane) const {
    for (int i = 0; i < kSides; ++i) {
        // Distances are negative outside, so the sphere is out only when its centre lies more than
        // a radius behind. Passing all six planes does not prove overlap: a sphere near a corner
        // can pass while outside the frustum.
        if (planes[i].Distance(sphere.centre) < -sphere.radius) {
            if (outsidePlane) *outsidePlane = i;
            return false;
        }
    }
    return true;
}
