#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kGeometryTol = 1e-5f;

// Counter-clockwise seen from +Z.
const GxVector3 kA(-1, -1, 0), kB(1, -1, 0), kC(0, 1, 0);

}  // namespace

TEST(GeometryRayTest, TriangleTestsByWinding) {
    const GxRay ray(GxVector3(0, 0, -5), GxVector3(0, 0, 1));
    // (B − A) · (direction × (C − A)) is negative for this ray and winding.
    float t = 0;
    GxVector2 uv;
    EXPECT_TRUE(ray.IntersectTriangle(kA, kB, kC, 100, 0, t, &uv));
    EXPECT_NEAR(t, 5, kGeometryTol);
    EXPECT_NEAR(uv.x, 0.25f, kGeometryTol);  // the hit (0, 0, 0) = A + u (B − A) + v (C − A)
    EXPECT_NEAR(uv.y, 0.5f, kGeometryTol);
    EXPECT_TRUE(ray.IntersectTriangleBack(kA, kB, kC, 100, 0, t, nullptr));
    EXPECT_FALSE(ray.IntersectTriangleFront(kA, kB, kC, 100, 0, t, nullptr));
    // The other winding swaps the two one-sided answers.
    EXPECT_TRUE(ray.IntersectTriangleFront(kA, kC, kB, 100, 0, t, nullptr));
    EXPECT_FALSE(ray.IntersectTriangleBack(kA, kC, kB, 100, 0, t, nullptr));
    EXPECT_TRUE(ray.IntersectTriangleRecord(GxTriangle{kA, kB, kC}, 100, 0, t, nullptr));
    EXPECT_NEAR(t, 5, kGeometryTol);

    // t counts in direction lengths.
    const GxRay longRay(GxVector3(0, 0, -5), GxVector3(0, 0, 2));
    EXPECT_TRUE(longRay.IntersectTriangle(kA, kB, kC, 100, 0, t, nullptr));
    EXPECT_NEAR(t, 2.5f, kGeometryTol);
}

TEST(GeometryRayTest, TriangleDistanceEdgeAndParallelCases) {
    const GxRay ray(GxVector3(0, 0, -5), GxVector3(0, 0, 1));
    float t = -1;
    // Out of the distance range: false, but t is still delivered.
    EXPECT_FALSE(ray.IntersectTriangle(kA, kB, kC, 4, 0, t, nullptr));
    EXPECT_NEAR(t, 5, kGeometryTol);
    EXPECT_FALSE(ray.IntersectTriangle(kA, kB, kC, 100, 6, t, nullptr));
    EXPECT_TRUE(ray.IntersectTriangle(kA, kB, kC, 5, 5, t, nullptr)) << "both bounds are inclusive";

    // Along the triangle's plane: det is 0.
    const GxRay along(GxVector3(-5, 0, 0), GxVector3(1, 0, 0));
    EXPECT_FALSE(along.IntersectTriangle(kA, kB, kC, 100, -100, t, nullptr));

    // Through the edge A-C of a unit triangle (u' = 0), up to epsilon beyond it
    // (|det| = 1 here, so u' is the distance from the edge), and clearly beyond.
    const GxVector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case {
        float x;
        bool hit;
    };
    const Case cases[] = {{0.0f, true}, {-1e-7f, true}, {-2e-7f, false}, {0.5f, true}, {-0.1f, false}};
    for (const Case& k : cases) {
        const GxRay r(GxVector3(k.x, 0.25f, -5), GxVector3(0, 0, 1));
        EXPECT_EQ(r.IntersectTriangle(a, b, c, 100, 0, t, nullptr), k.hit) << k.x;
    }
}

TEST(GeometryRayTest, DirectionLength) {
    GxRay ray(GxVector3(1, 2, 3), GxVector3(0, 3, 4));
    ray.SetDirectionLength(10);
    EXPECT_NEAR(ray.direction.y, 6, kGeometryTol);
    EXPECT_NEAR(ray.direction.z, 8, kGeometryTol);
    GxRay still{GxVector3(), GxVector3()};
    still.SetDirectionLength(1);
    EXPECT_EQ(still.direction, GxVector3());
}

TEST(GeometryPlaneTest, DistanceNormalizeAndRay) {
    GxPlane p(GxVector3(0, 0, 2), GxVector3(0, 0, 2));
    EXPECT_EQ(p.d, -4.0f);
    p.Normalize(1);
    EXPECT_NEAR(p.normal.z, 1, kGeometryTol);
    EXPECT_NEAR(p.d, -2, kGeometryTol);
    EXPECT_NEAR(p.Distance(GxVector3(5, 5, 7)), 5, kGeometryTol);

    float t = 0;
    GxVector3 hit;
    EXPECT_TRUE(p.IntersectRay(GxRay(GxVector3(1, 1, 0), GxVector3(0, 0, 1)), &t, &hit));
    EXPECT_NEAR(t, 2, kGeometryTol);
    EXPECT_NEAR(hit.x, 1, kGeometryTol);
    EXPECT_NEAR(hit.z, 2, kGeometryTol);

    // Pointing away: false, but the negative t is delivered.
    EXPECT_FALSE(p.IntersectRay(GxRay(GxVector3(0, 0, 0), GxVector3(0, 0, -1)), &t, nullptr));
    EXPECT_NEAR(t, -2, kGeometryTol);

    // Parallel: false, outputs untouched.
    t = 123;
    EXPECT_FALSE(p.IntersectRay(GxRay(GxVector3(0, 0, 0), GxVector3(1, 0, 0)), &t, &hit));
    EXPECT_EQ(t, 123.0f);

    GxPlane flat;
    flat.d = 3;
    flat.Normalize(1);
    EXPECT_EQ(flat.d, 3.0f) << "a zero normal is left alone";
}

TEST(GeometrySphereTest, IntersectsMergeAndTransform) {
    GxSphere a, b;
    a.radius = b.radius = 1;
    b.centre = GxVector3(2, 0, 0);
    EXPECT_TRUE(a.Intersects(b)) << "touching counts";
    b.centre = GxVector3(2.001f, 0, 0);
    EXPECT_FALSE(a.Intersects(b));

    // Two unit spheres 4 apart: radius 3, midway.
    GxSphere m = a;
    b.centre = GxVector3(4, 0, 0);
    m.Merge(b);
    EXPECT_NEAR(m.radius, 3, kGeometryTol);
    EXPECT_NEAR(m.centre.x, 2, kGeometryTol);
    EXPECT_EQ(m.centre.w, 0.0f);

    // Already enclosed: unchanged; enclosing: becomes the other.
    GxSphere big;
    big.radius = 5;
    GxSphere small;
    small.radius = 1;
    small.centre = GxVector3(1, 1, 1);
    GxSphere kept = big;
    kept.Merge(small);
    EXPECT_FALSE(kept != big);
    GxSphere grown = small;
    grown.Merge(big);
    EXPECT_FALSE(grown != big);

    // Partly overlapping spheres of different size.
    GxSphere c;
    c.radius = 2;
    GxSphere d;
    d.radius = 1;
    d.centre = GxVector3(0, 2, 0);
    c.Merge(d);
    EXPECT_NEAR(c.radius, 2.5f, kGeometryTol);
    EXPECT_NEAR(c.centre.y, 0.5f, kGeometryTol);

    GxSphere s;
    s.SetFromSegment(GxVector3(0, 0, 0), GxVector3(0, 6, 8));
    EXPECT_NEAR(s.radius, 5, kGeometryTol);
    EXPECT_NEAR(s.centre.y, 3, kGeometryTol);

    GxMatrix mtx;
    mtx.SetScalingXYZ(1, 3, 2).TranslateXYZ(10, 0, 0);
    s.Transform(mtx);
    EXPECT_NEAR(s.radius, 15, kGeometryTol) << "grows by the largest column scale";
    EXPECT_NEAR(s.centre.x, 10, kGeometryTol);
    EXPECT_NEAR(s.centre.y, 9, kGeometryTol);
    EXPECT_NEAR(s.centre.z, 8, kGeometryTol);
}

TEST(GeometryBoxTest, CornersTransformAndMerge) {
    GxSphere s;
    s.centre = GxVector3(1, 2, 3);
    s.radius = 1;
    GxAABB box;
    box.SetFromSphere(s);
    EXPECT_EQ(box.min, GxVector3(0, 1, 2));
    EXPECT_EQ(box.max, GxVector3(2, 3, 4));

    GxVector3 corners[8];
    box.GetCorners(corners);
    const GxVector3 expected[8] = {{0, 3, 4}, {2, 3, 4}, {2, 1, 4}, {0, 1, 4},
                                   {0, 3, 2}, {2, 3, 2}, {2, 1, 2}, {0, 1, 2}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(corners[i], expected[i]) << i;

    // A unit box turned 45° about Z widens to ±√2 times its half-size.
    GxAABB unit{GxVector3(-1, -1, -1), GxVector3(1, 1, 1)};
    GxMatrix r;
    r.SetRotationZ(static_cast<float>(M_PI / 4));
    unit.Transform(r);
    const float root2 = std::sqrt(2.0f);
    EXPECT_NEAR(unit.min.x, -root2, kGeometryTol);
    EXPECT_NEAR(unit.max.y, root2, kGeometryTol);
    EXPECT_NEAR(unit.max.z, 1, kGeometryTol);

    GxAABB other{GxVector3(-5, 0, 0), GxVector3(0, 10, 0)};
    box.Merge(other);
    EXPECT_EQ(box.min, GxVector3(-5, 0, 0));
    EXPECT_EQ(box.max, GxVector3(2, 10, 4));
}

TEST(GeometryFrustumTest, PlanesOfAViewProjection) {
    // An orthographic-like clip space: the identity keeps -1..1 in x and y and
    // -1..1 in z (far = c4 - c3, near = c4 + c3), all planes at distance 1.
    GxFrustum f;
    f.SetFromMatrix(GxMatrix());
    struct Case {
        GxVector3 centre;
        float radius;
        bool inside;
        int plane;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0.1f, true, -1},
        {{0, 3, 0}, 1.0f, false, GxFrustum::kTop},
        {{0, -3, 0}, 1.0f, false, GxFrustum::kBottom},
        {{-3, 0, 0}, 1.0f, false, GxFrustum::kLeft},
        {{3, 0, 0}, 1.0f, false, GxFrustum::kRight},
        {{0, 0, -3}, 1.0f, false, GxFrustum::kNear},
        {{0, 0, 3}, 1.0f, false, GxFrustum::kFar},
        {{0, 0, 2}, 1.0f, true, -1},                // behind the far plane by exactly its radius
        {{3, 3, 0}, 1.0f, false, GxFrustum::kTop},  // the first plane in order wins
    };
    for (const Case& c : cases) {
        GxSphere s;
        s.centre = c.centre;
        s.radius = c.radius;
        int plane = -1;
        EXPECT_EQ(f.IsSphereInside(s, &plane), c.inside)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
        EXPECT_EQ(plane, c.plane);
    }

    // A perspective camera: the planes are normalised and face inward.
    GxMatrix view, proj, viewProj;
    view.SetLookAt(GxVector3(0, 0, 10), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
    proj.SetPerspectiveFov(static_cast<float>(M_PI / 2), 1, 1, 100);
    view.Multiply(viewProj, proj);
    f.SetFromMatrix(viewProj);
    for (const GxPlane& p : f.planes) EXPECT_NEAR(p.normal.Length(), 1, kGeometryTol);
    EXPECT_GT(f.planes[GxFrustum::kFar].Distance(GxVector3(0, 0, 0)), 0);
    GxSphere s;
    s.radius = 0.5f;
    EXPECT_TRUE(f.IsSphereInside(s, nullptr));
    s.centre = GxVector3(0, 0, -200);
    int plane = -1;
    EXPECT_FALSE(f.IsSphereInside(s, &plane));
    EXPECT_EQ(plane, GxFrustum::kFar);
    s.centre = GxVector3(30, 0, 0);  // 10 in front of the eye, far to the right of a 90° view
    EXPECT_FALSE(f.IsSphereInside(s, &plane));
    EXPECT_EQ(plane, GxFrustum::kRight);
}
