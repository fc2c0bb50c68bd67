// Collision shapes (bounds and records), collision parameters and parts
// parameters.
#include "model3d/pme_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model3d/pme_parts_param.h"
#include "support/model3d/pme_record_fixture.h"

namespace {

struct Box {
    GxVector3 min;
    GxVector3 max;
};

// The corners start at 7 and 8, values no shape in ShapeBounds would produce, so a GetAABB that
// writes nothing leaves a box that can be recognised.
Box Bounds(const GxShapeBase& shape) {
    Box box{GxVector3(7, 7, 7), GxVector3(8, 8, 8)};
    shape.GetAABB(box.min, box.max);
    return box;
}

// The tolerance is a tenth of the default margin of 0.0001, so a margin left out, or added to the
// ray, fails the comparison.
void ExpectBox(const Box& box, GxVector3 min, GxVector3 max) {
    EXPECT_NEAR(box.min.x, min.x, 1e-5);
    EXPECT_NEAR(box.min.y, min.y, 1e-5);
    EXPECT_NEAR(box.min.z, min.z, 1e-5);
    EXPECT_NEAR(box.max.x, max.x, 1e-5);
    EXPECT_NEAR(box.max.y, max.y, 1e-5);
    EXPECT_NEAR(box.max.z, max.z, 1e-5);
}

TEST(PmeCollision, ShapeBounds) {
    const float m = 0.0001f;
    GxShapeSphere sphere;
    // Radius 2 times m_Scale.x 3 gives 6, plus the margin. The 5s in y and z would give 10 if
    // either were used.
    sphere.m_Size = GxVector3(2, 0, 0);
    sphere.m_Scale = GxVector3(3, 5, 5);
    ExpectBox(Bounds(sphere), GxVector3(-6.0001f, -6.0001f, -6.0001f), GxVector3(6.0001f, 6.0001f, 6.0001f));

    // Half extents (1, 2, 3) turned 90 degrees about Z, placed at (10, 0, 0).
    GxShapeBox box;
    box.m_Size = GxVector3(1, 2, 3);
    // The quarter turn swaps the x and y half extents, (1, 2, 3) to (2, 1, 3), so x runs 10 ± 2
    // and y 0 ± 1.
    box.m_RotMat.SetRotationZ(std::numbers::pi_v<float> / 2);
    box.m_Trans = GxVector3(10, 0, 0);
    ExpectBox(Bounds(box), GxVector3(8 - m, -1 - m, -3 - m), GxVector3(12 + m, 1 + m, 3 + m));

    GxShapeCapsule capsule;
    capsule.m_UpAxis = 1;
    capsule.m_Size = GxVector3(1, 2, 0);
    // Along y the rounded end adds the radius to the straight half, 2 + 1 = 3; across it only the
    // radius 1 counts.
    ExpectBox(Bounds(capsule), GxVector3(-1 - m, -3 - m, -1 - m), GxVector3(1 + m, 3 + m, 1 + m));

    GxShapeCylinder cylinder;  // Z up by default
    cylinder.m_Size = GxVector3(1, 2, 0);
    // Flat ends add no radius, so z stops at 2 where the capsule reached 3.
    ExpectBox(Bounds(cylinder), GxVector3(-1 - m, -1 - m, -2 - m), GxVector3(1 + m, 1 + m, 2 + m));

    GxShapePlane plane;
    // Neighbouring floats near 1e19 lie about 1e12 apart, so here the tolerance amounts to an
    // exact match.
    ExpectBox(Bounds(plane), GxVector3(-1e19f, -1e19f, -1e19f), GxVector3(1e19f, 1e19f, 1e19f));

    // A ray from (1, 1, 1) along -X turned to -Y, with no margin.
    GxShapeRay ray;
    ray.m_Trans = GxVector3(1, 1, 1);
    ray.m_Size = GxVector3(-4, 0, 0);
    ray.m_RotMat.SetRotationZ(std::numbers::pi_v<float> / 2);
    // The turned vector is (0, -4, 0), which ends the ray at (1, -3, 1). The end lies below the
    // start, so the two points have to be sorted into min and max.
    ExpectBox(Bounds(ray), GxVector3(1, -3, 1), GxVector3(1, 1, 1));

    // The base shape and an unknown type leave the output as it was.
    for (int32_t type : {0, 7, -1}) {
        auto shape = GxCreateShape(type);
        // A size other than zero would show up in the box if one of these shapes used it.
        shape->m_Size = GxVector3(1, 1, 1);
        ExpectBox(Bounds(*shape), GxVector3(7, 7, 7), GxVector3(8, 8, 8));
    }
    for (int32_t type = 1; type <= 6; ++type) EXPECT_EQ(GxCreateShape(type)->m_ShapeType, type);
}

// Node 0 keeps its defaults and node 1 gets a duration and a key, which the round trip looks up
// again through GetKeys(2)[1].
GxPmeCollParam& WithNodes(GxPmeCollParam& param) {
    GxPmeAddAnimeNodes(param.m_AnimeNodes, 2, false);
    param.m_AnimeNodes[1]->m_TotalDuration = 30;
    param.m_AnimeNodes[1]->SetKeyCount(2, 2)[1].m_Value = 4.0f;
    return param;
}

// The shape goes first because ReadShape clears the nodes while ReadAnimeNodes appends them; in
// the other order the nodes just read would be lost.
bool WriteParam(const GxPmeCollParam& param, GxContentWriterBase& w) {
    return param.WriteShape(w) && param.WriteAnimeNodes(w);
}
bool ReadParam(GxPmeCollParam& param, GxContentReaderBase& r) {
    // The result is kept aside so that the nodes are read even after the shape has failed.
    const bool shape = param.ReadShape(r);
    return param.ReadAnimeNodes(r, false) && shape;
}

TEST(PmeCollision, ParametersRoundTripWithAndWithoutAShape) {
    GxPmeCollParam with_shape;
    auto capsule = GxCreateShape(GXSHAPE_CAPSULE);
    capsule->m_BodyID = -5;
    capsule->m_Rot_Rad = GxVector3(0.5f, 0, 1);
    // The angles and the matrix are separate fields, and the bounds use the matrix, so both are
    // set to the same rotation.
    capsule->m_RotMat.SetRotationXYZ(0.5f, 0, 1);
    with_shape.SetShape(std::move(capsule));
    WithNodes(with_shape);
    GxPmeCollParam without_shape;
    WithNodes(without_shape);

    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        for (GxPmeCollParam* param : {&with_shape, &without_shape}) {
            const std::string bytes = GxTestPmeWrite(form, [&](auto& w) { return WriteParam(*param, w); });
            GxPmeCollParam read;
            read.SetShape(GxCreateShape(GXSHAPE_BOX));  // dropped by the read
            ASSERT_TRUE(GxTestPmeRead(form, bytes, [&](auto& r) { return ReadParam(read, r); }));
            // For the parameter without a shape this fails if the box set beforehand survives the
            // read.
            EXPECT_EQ(read.GetShape() != nullptr, param->GetShape() != nullptr);
            ASSERT_EQ(read.m_AnimeNodes.size(), 2u);
            EXPECT_EQ(read.m_AnimeNodes[1]->GetKeys(2)[1].m_Value, 4.0f);
            // Writing the result again compares everything the record stores, including fields not
            // checked one by one, such as the body ID.
            EXPECT_EQ(GxTestPmeWrite(form, [&](auto& w) { return WriteParam(read, w); }), bytes);
            GxTestPmeDamage(form, bytes, [](GxContentReaderBase& r) {
                GxPmeCollParam damaged;
                const bool ok = ReadParam(damaged, r);
                // A failed read can still leave a shape behind, so its bounds must be computable
                // from whatever values it holds.
                if (damaged.GetShape()) Bounds(*damaged.GetShape());
                return ok;
            });
        }
    }
    // The class made from the first type keeps its own when the record's copy differs.
    const std::string mixed = GxTestBinaryRecords([](GxContentWriterBase& w) {
        // The flag and the type that picks the class are written by hand; the box then adds its
        // own record, whose type disagrees with the sphere's.
        w.WriteBool("m_ShapeOrigin", true);
        w.WriteS32("m_ShapeType", GXSHAPE_SPHERE);
        GxShapeBox box;
        box.Write(w);
    });
    GxTestContentSource source(GxTestContentReader::Binary, mixed);
    GxPmeCollParam read;
    EXPECT_TRUE(read.ReadShape(*source));
    ASSERT_NE(dynamic_cast<GxShapeSphere*>(read.GetShape()), nullptr);
    EXPECT_EQ(read.GetShape()->m_ShapeType, GXSHAPE_SPHERE);
}

TEST(PmePartsParam, DefaultsAndRecords) {
    GxPmePartsParam param;
    EXPECT_EQ(param.m_IKAxisActive.x + param.m_IKAxisActive.y + param.m_IKAxisActive.z, 3);
    // The OR is zero only when both flags are zero.
    EXPECT_EQ(param.m_IKMinActive.x | param.m_IKMaxActive.z, 0);
    EXPECT_EQ(param.m_Flags, 0u);
    param.m_IKAxisActive = GxPoint3{1, 0, 1};
    param.m_IKMinActive = GxPoint3{0, 1, 0};
    param.m_IKMin = GxVector3(-1.5f, 0, 0);
    param.m_IKMax = GxVector3(0, 2.5f, 0);
    param.m_Flags = 0x80000001u;
    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        const std::string bytes = GxTestPmeWrite(form, [&](auto& w) { return param.Write(w); });
        GxPmePartsParam read;
        ASSERT_TRUE(GxTestPmeRead(form, bytes, [&](auto& r) { return read.Read(r); }));
        // The default is 1, so a 0 here must have come from the record.
        EXPECT_EQ(read.m_IKAxisActive.y, 0);
        EXPECT_EQ(read.m_IKMax.y, 2.5f);
        EXPECT_EQ(GxTestPmeWrite(form, [&](auto& w) { return read.Write(w); }), bytes);
        GxTestPmeDamage(form, bytes, [](GxContentReaderBase& r) {
            GxPmePartsParam damaged;
            return damaged.Read(r);
        });
    }
    // The three fields checked below were all changed above, so a Reset that did nothing would
    // fail.
    param.Reset();
    EXPECT_EQ(param.m_IKAxisActive.y, 1);
    EXPECT_EQ(param.m_IKMin.x, 0.0f);
    EXPECT_EQ(param.m_Flags, 0u);
}

}  // namespace
