// Memory meshes: the mesh and lump records with their layers and limits,
// bounds, master bones, hit tests, appending, copying and exparam records.
#include "model3d/pme_mesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "support/model3d/pme_record_fixture.h"

namespace {

// A triangle at (0,0), (1,0), (0,1) in the plane z = depth, wound so that a
// ray going +Z meets its front (or its back).
void AddTriangle(GxPmeLumpMemory& lump, float depth, bool front) {
    // The count before the resize is the number of the first new vertex, so the new indices can be
    // based on it. For a second triangle in the same lump it is 3, and the triangle uses vertices
    // 3, 4 and 5.
    const int32_t v = lump.m_VertexCount;
    const int32_t i = lump.m_VertexIndexCount;
    lump.m_Vertices.resize(static_cast<size_t>(v) + 3);
    lump.m_Vertices[v].m_Pos = GxVector3(0, 0, depth);
    lump.m_Vertices[v + 1].m_Pos = GxVector3(1, 0, depth);
    lump.m_Vertices[v + 2].m_Pos = GxVector3(0, 1, depth);
    const uint32_t a = static_cast<uint32_t>(v);
    // Vertex order decides the side. The front order runs (0,0), (0,1), (1,0), whose right-handed
    // cross product points to -Z, against a ray going +Z; swapping the last two turns it round.
    const uint32_t tri[3] = {a, front ? a + 2 : a + 1, front ? a + 1 : a + 2};
    lump.m_Indices.insert(lump.m_Indices.end(), tri, tri + 3);
    // The lump keeps its counts apart from the arrays, so each must be raised by hand whenever an
    // array grows. The array sizes and the counts have to agree.
    lump.m_VertexCount += 3;
    lump.m_VertexIndexCount += 3;
    lump.m_PolygonCount += 1;
}

// A mesh of one lump with skin, tangents, two UV and two colour layers.
void FillMesh(GxPmeMeshMemory& mesh) {
    mesh.m_Name = u"body";
    mesh.m_UniqueID = 12;
    // UV and colour layers have no bit here; the lump holds them as counts, set further down.
    mesh.m_VertexLayerFlags = GXVERTEX_POSITION | GXVERTEX_TANGENT | GXVERTEX_SKIN;
    // Two table entries cover the bone indices 0 and 1 that the vertices use below. An index at or
    // past the table size makes the lump unreadable.
    mesh.AllocLocalBoneTable(2);
    mesh.m_LocalBoneTable[1].m_PartsIndex = 3;
    mesh.CreateLumps(1);
    GxPmeLumpMemory& lump = *mesh.GetLump(0);
    lump.SetMaterial(u"skin", 1, 99);
    lump.m_UVLayerCount = 2;
    lump.m_ColorLayerCount = 2;
    AddTriangle(lump, 5, false);
    for (GxPmeVertex& v : lump.m_Vertices) {
        v.m_Normal = GxVector3(0, 0, -1);
        v.m_Tangent = GxVector3(1, 0, 0);
        v.m_UV[1] = GxVector2(0.5f, 0.25f);
        // Alpha is a whole number of 255ths, so it survives being packed into a byte. A value such
        // as 0.5 would fall between 127 and 128 and come back changed.
        v.m_Color[1] = GxFColor(1, 0, 0, 128.0f / 255.0f);
        v.m_Weight = GxVector4(0.75f, 0.25f, 0, 0);
        // Bone 1 carries 0.75 and bone 0 carries 0.25; -1 marks an influence slot without a bone.
        v.m_AffectBoneIndex = GxPoint4{1, 0, -1, -1};
    }
    // Bounds come from the vertex positions, so this has to follow the last change to them.
    mesh.ComputeBounds();
}

// Writes one mesh in every form of the fixture's table, reads it back into a fresh mesh and checks
// picked values. It then hands the same bytes to the damage helper.
TEST(PmeMesh, RecordRoundTripsWithPackedColours) {
    GxPmeMeshMemory mesh;
    FillMesh(mesh);
    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        const std::string bytes = GxTestPmeWrite(form, [&](auto& w) { return mesh.Write(w); });
        GxPmeMeshMemory read;
        // An ASSERT, because the lines after it reach into lump 0 and would dereference nothing if
        // the read had failed.
        ASSERT_TRUE(GxTestPmeRead(form, bytes, [&](auto& r) { return read.Read(r); }));
        ASSERT_EQ(read.GetLumpCount(), 1);
        const GxPmeVertex& v = read.GetLump(0)->m_Vertices[2];
        // Colour 1 went through a packed word: alpha 128, red 255.
        EXPECT_EQ(v.m_Color[1].r, 1.0f);
        EXPECT_EQ(v.m_Color[1].g, 0.0f);
        EXPECT_FLOAT_EQ(v.m_Color[1].a, 128.0f / 255.0f);
        EXPECT_EQ(v.m_Color[0].r, 1.0f);  // layer 0 white as stored
        EXPECT_EQ(v.m_UV[1].y, 0.25f);
        EXPECT_EQ(v.m_AffectBoneIndex.x, 1);
        EXPECT_EQ(read.m_LocalBoneTable[1].m_PartsIndex, 3);
        EXPECT_EQ(read.GetLump(0)->m_MaterialUniqueID, 99u);
        // Writing the mesh that was read must give the same bytes again. This catches a lost or
        // altered field that has no check of its own above.
        EXPECT_EQ(GxTestPmeWrite(form, [&](auto& w) { return read.Write(w); }), bytes);
        // The callback goes on to use the mesh even when the read failed, so a broken-off read has
        // to leave counts, indices and bone numbers that the bounds, bone and hit code can walk.
        GxTestPmeDamage(form, bytes, [](GxContentReaderBase& r) {
            GxPmeMeshMemory damaged;
            const bool ok = damaged.Read(r);
            damaged.ComputeBounds();
            damaged.ComputeMasterLocalBones();
            GxPmeHit hit;
            damaged.HitTestTwoSidedNearest(GxRay(GxVector3(0.2f, 0.2f, 0), GxVector3(0, 0, 1)), 100, 0, hit);
            return ok;
        });
    }
    // A layer the lump lacks keeps the default: colour 0 white.
    GxPmeLumpMemory plain;
    // One polygon, three indices, three vertices, and no UV or colour layers.
    ASSERT_TRUE(plain.Allocate(1, 3, 3, 0, 0));
    EXPECT_EQ(plain.m_Vertices[1].m_Color[0].a, 1.0f);
    const std::string text = GxTestWriteContent(GxTestContentWriter::String,
                                                [&](auto& w) { plain.Write(w, GXVERTEX_POSITION, false); });
    // The text form spells out field names, so a plain search shows which layer lists were
    // written. Lists for layers the lump lacks must be left out altogether, not written empty.
    EXPECT_NE(text.find("m_VertexIndexAry"), std::string::npos);
    EXPECT_NE(text.find("m_VertexLayerPos"), std::string::npos);
    EXPECT_EQ(text.find("m_VertexLayerUV"), std::string::npos);
    EXPECT_EQ(text.find("m_VertexLayerColor"), std::string::npos);
}

// A lump record with the given counts and lists, for the limits the reader keeps.
struct LumpShape {
    // The defaults describe a sound lump of one triangle, so a test case names just the field it
    // spoils. Declared counts and real list lengths are separate fields, which lets them disagree.
    int32_t polygons = 1, indices = 3, vertices = 3, uvLayers = 0, colorLayers = 0;
    uint32_t indexList = 3, posList = 3, uvList = 3;
    // Takes the place of the first index. The default 0 gives the indices 0, 1, 2; a 3 points one
    // past the last of three vertices.
    uint32_t badIndex = 0;
    int32_t bone = 0;
};

// Writes the record field by field instead of through a lump, so that counts and lists can
// contradict each other. The names and their order have to follow what the lump's reader expects.
std::string LumpRecord(const LumpShape& s) {
    return GxTestBinaryRecords([&](GxContentWriterBase& w) {
        // These two bits go with the position and skin lists below; there is no tangent list
        // because its bit is not set.
        w.WriteU32("m_VertexLayerFlags", GXVERTEX_POSITION | GXVERTEX_SKIN);
        w.WriteS32("m_PolygonCount", s.polygons);
        w.WriteS32("m_VertexIndexCount", s.indices);
        w.WriteS32("m_VertexCount", s.vertices);
        w.WriteString("m_MaterialName", GxWString(u"m"));
        w.WriteS32("m_MaterialIndex", 0);
        w.WriteU64("m_MaterialUniqueID", 0);
        w.WriteS32("m_UVLayerCount", s.uvLayers);
        // No colour list is written for this count. The one case that sets it, with five layers,
        // expects the read to fail.
        w.WriteS32("m_ColorLayerCount", s.colorLayers);
        w.ListBegin("m_VertexIndexAry", "", s.indexList);
        // The remainder keeps later indices within 0 to 2. A list of six reads 0, 1, 2, 0, 1, 2,
        // so it can be refused for its length but not for its values.
        for (uint32_t i = 0; i < s.indexList; ++i) w.WriteU32("m_Index", i == 0 ? s.badIndex : i % 3);
        w.ListEnd();
        w.ListBegin("m_VertexLayerPos", "", s.posList);
        for (uint32_t i = 0; i < s.posList; ++i) {
            w.WriteVector3("m_Pos", GxVector3());
            w.WriteVector3("m_Normal", GxVector3());
        }
        w.ListEnd();
        // With no UV layers the list is left out, not written with length 0.
        if (s.uvLayers > 0) {
            w.ListBegin("m_VertexLayerUV", "", s.uvList);
            for (uint32_t i = 0; i < s.uvList; ++i) {
                // The list counts vertices, not UV values: each vertex writes all its layers in a
                // row. Eight layers and three vertices give a list of 3 holding 24 pairs.
                for (int32_t l = 0; l < s.uvLayers; ++l) w.WriteVector2("m_UV", GxVector2());
            }
            w.ListEnd();
        }
        w.ListBegin("m_VertexLayerSkin", "", 3);
        for (int i = 0; i < 3; ++i) {
            w.WriteVector4("m_Weight", GxVector4(1, 0, 0, 0));
            // All three vertices use the same bone in the first slot, so a bad number is met at
            // the first vertex.
            w.WritePoint4("m_AffectBoneIndex", GxPoint4{s.bone, -1, -1, -1});
        }
        w.ListEnd();
    });
}

// Tries both sides of several limits: eight UV layers pass and nine fail, bone 255 passes and 256
// fails. Those two bone cases have a table of 300, so the table size is not what refuses 256.
TEST(PmeMesh, LumpLimitsFailTheRead) {
    struct Case {
        const char* name;
        LumpShape shape;
        int32_t bones;
        bool ok;
    } cases[] = {
        {"sound", {}, 2, true},
        {"nine UV layers", {.uvLayers = 9}, 2, false},
        {"eight UV layers", {.uvLayers = 8}, 2, true},
        {"five colour layers", {.colorLayers = 5}, 2, false},
        {"UV list longer than the vertices", {.uvLayers = 1, .uvList = 4}, 2, false},
        {"index list longer than its count", {.indexList = 6}, 2, false},
        {"position list longer", {.posList = 4}, 2, false},
        {"vertex count beyond the data", {.vertices = 100000000, .posList = 3}, 2, false},
        {"index at the vertex count", {.badIndex = 3}, 2, false},
        {"bone index at the table size", {.bone = 2}, 2, false},
        {"bone index below -1", {.bone = -2}, 2, false},
        {"bone index above 255", {.bone = 256}, 300, false},
        {"bone index 255", {.bone = 255}, 300, true},
        {"more triangles than indices", {.polygons = 2}, 2, false},
        {"negative count", {.indices = -3}, 2, false},
    };
    for (const Case& c : cases) {
        GxTestContentSource source(GxTestContentReader::Binary, LumpRecord(c.shape), false);
        // A fresh lump for each case, so nothing read earlier can hide a failure.
        GxPmeLumpMemory lump;
        // EXPECT lets the checks below run after a refused read as well, which is where counts and
        // arrays could drift apart.
        EXPECT_EQ(lump.Read(*source, c.bones), c.ok) << c.name;
        // Whatever happened, the counts describe the arrays.
        EXPECT_EQ(lump.m_Indices.size(), static_cast<size_t>(lump.m_VertexIndexCount)) << c.name;
        EXPECT_EQ(lump.m_Vertices.size(), static_cast<size_t>(lump.m_VertexCount)) << c.name;
        // A triangle takes three indices, so code walking the triangles stays inside the index
        // array. Two triangles would need 6 indices where the record has 3.
        EXPECT_LE(lump.m_PolygonCount * 3, lump.m_VertexIndexCount) << c.name;
    }
}

TEST(PmeMesh, BoundsAndMasterBones) {
    GxPmeMeshMemory empty;
    // Stale values are planted first, so the zeros checked below must come from ComputeBounds and
    // not from the constructor.
    empty.m_AABBMax = GxVector3(5, 5, 5);
    empty.m_BoundSphere_Radius = 3;
    empty.ComputeBounds();
    EXPECT_EQ(empty.m_AABBMax, GxVector3());
    EXPECT_EQ(empty.m_BoundSphere_Radius, 0.0f);
    EXPECT_EQ(empty.ComputeMasterLocalBones(), -1);

    GxPmeMeshMemory mesh;
    mesh.CreateLumps(2);
    AddTriangle(*mesh.GetLump(0), 2, false);
    AddTriangle(*mesh.GetLump(1), -4, false);
    mesh.ComputeBounds();
    EXPECT_EQ(mesh.m_AABBMin, GxVector3(0, 0, -4));
    EXPECT_EQ(mesh.m_AABBMax, GxVector3(1, 1, 2));
    EXPECT_EQ(mesh.m_LocalCenter, GxVector3(0.5f, 0.5f, -1));
    // The sphere is half the diagonal of the box: sides 1, 1 and 6 give the root of 38, halved to
    // about 3.08.
    EXPECT_FLOAT_EQ(mesh.m_BoundSphere_Radius, std::sqrt(1 + 1 + 36.0f) / 2);

    // Bones 0..3; summed weights 0.5 (bone 1), 0.5 (bone 2), 0.3 (bone 0), 0.01 (bone 3):
    // the equal pair goes higher index first, and 0.01 × 4 / 4 influences is exactly 0.01: not stored.
    mesh.AllocLocalBoneTable(4);
    auto& v = mesh.GetLump(0)->m_Vertices;
    v[0].m_AffectBoneIndex = GxPoint4{1, 2, 0, 3};
    // Bone 2 ties with bone 1 because weights are summed by their size; with the sign kept it
    // would rank last.
    v[0].m_Weight = GxVector4(0.5f, -0.5f, 0.3f, 0.01f);
    // The remaining vertices get no bones, so the four influences of vertex 0 are the whole input
    // to the sums and to the threshold.
    for (size_t i = 1; i < v.size(); ++i) v[i].m_AffectBoneIndex = GxPoint4{-1, -1, -1, -1};
    for (auto& w : mesh.GetLump(1)->m_Vertices) w.m_AffectBoneIndex = GxPoint4{-1, -1, -1, -1};
    EXPECT_EQ(mesh.ComputeMasterLocalBones(), 2);
    EXPECT_EQ(mesh.m_MasterLocalBoneIndics[1], 1);
    EXPECT_EQ(mesh.m_MasterLocalBoneIndics[2], 0);
    // Bone 3 fell at the threshold, and a master slot left over reads -1.
    EXPECT_EQ(mesh.m_MasterLocalBoneIndics[3], -1);
    EXPECT_FLOAT_EQ(mesh.m_MasterLocalBoneWeights[0], 0.5f);
    // The stored weights are the plain sums. They add up to 1.3 here and are not rescaled;
    // rescaling would turn 0.3 into about 0.23.
    EXPECT_FLOAT_EQ(mesh.m_MasterLocalBoneWeights[2], 0.3f);
}

// Damaged weights (NaN) among many bones: the bones rank in a strict order,
// the NaN sums last, so the heaviest real bones are the masters.
TEST(PmeMesh, NaNWeightsRankBelowEveryBone) {
    constexpr int32_t kBones = 40;
    GxPmeMeshMemory mesh;
    mesh.CreateLumps(1);
    GxPmeLumpMemory& lump = *mesh.GetLump(0);
    // Twenty triangles make 60 vertices, 40 with a bone of their own and 20 without.
    for (int32_t t = 0; t < kBones / 2; ++t) AddTriangle(lump, 1, false);
    mesh.AllocLocalBoneTable(kBones);
    for (size_t i = 0; i < lump.m_Vertices.size(); ++i) {
        GxPmeVertex& v = lump.m_Vertices[i];
        // One vertex per bone; the rest none.
        const int32_t bone = i < kBones ? static_cast<int32_t>(i) : -1;
        v.m_AffectBoneIndex = GxPoint4{bone, -1, -1, -1};
        // Every third bone damaged; the others weigh by their index.
        v.m_Weight = GxVector4(bone % 3 == 0 ? NAN : 0.1f + 0.02f * static_cast<float>(bone), 0, 0, 0);
    }
    // Bones 39 and 36 divide by 3 and carry NaN, so the ranking is 38, 37, 35, 34 with weights
    // 0.86, 0.84, 0.80 and 0.78. NaN compares false both ways, so a plain less-than would give a
    // sort no valid order.
    EXPECT_EQ(mesh.ComputeMasterLocalBones(), 38);
    EXPECT_EQ(mesh.m_MasterLocalBoneIndics[1], 37);
    EXPECT_EQ(mesh.m_MasterLocalBoneIndics[2], 35);
    EXPECT_EQ(mesh.m_MasterLocalBoneIndics[3], 34);
}

TEST(PmeMesh, HitTests) {
    GxPmeMeshMemory mesh;
    mesh.CreateLumps(2);
    AddTriangle(*mesh.GetLump(0), 8, true);   // front, far
    AddTriangle(*mesh.GetLump(0), 3, false);  // back, near
    AddTriangle(*mesh.GetLump(1), 5, true);   // front, middle
    AddTriangle(*mesh.GetLump(1), 5, true);   // the same again: the earlier one stays
    // The ray starts at z = 0 with a direction of length 1, so each distance equals the triangle's
    // depth. The point (0.2, 0.2) lies inside the triangles, as 0.4 is below 1.
    const GxRay ray(GxVector3(0.2f, 0.2f, 0), GxVector3(0, 0, 1));
    float distance = 0;
    // Starts at a number that is no lump, so a call that forgets to set it shows up.
    int32_t lump = 7;
    // Any hit: the first found, lump by lump.
    ASSERT_TRUE(mesh.HitTestFront(ray, 100, 0, distance, &lump));
    // The front at depth 5 is nearer but sits in lump 1; this kind of test stops at the first hit.
    EXPECT_EQ(lump, 0);
    EXPECT_FLOAT_EQ(distance, 8);
    ASSERT_TRUE(mesh.HitTestBack(ray, 100, 0, distance, &lump));
    EXPECT_FLOAT_EQ(distance, 3);
    // Both fronts, at 8 and 5, lie beyond the limit of 4, and the triangle at 3 shows its back. A
    // miss also sets the lump to -1.
    EXPECT_FALSE(mesh.HitTestFront(ray, 4, 0, distance, &lump));
    EXPECT_EQ(lump, -1);

    GxPmeHit hit;
    ASSERT_TRUE(mesh.HitTestFrontNearest(ray, 100, 0, hit));
    EXPECT_FLOAT_EQ(hit.distance, 5);
    EXPECT_EQ(hit.lump, 1);
    // This is a place in the lump's index array, not a triangle number: the first triangle starts
    // at 0, the second at 3. The twin at the same distance must not replace the first.
    EXPECT_EQ(hit.indexPos, 0);
    // The hit splits into 0.6 for the corner at the origin and 0.2 for each of the others, so x is
    // not the origin's share.
    EXPECT_FLOAT_EQ(hit.barycentric.x, 0.2f);
    ASSERT_TRUE(mesh.HitTestTwoSidedNearest(ray, 100, 0, hit));
    EXPECT_FLOAT_EQ(hit.distance, 3);
    EXPECT_EQ(hit.lump, 0);
    EXPECT_EQ(hit.indexPos, 3);
    // With 4 as the fourth argument, the back at depth 3 no longer counts. The miss must also wipe
    // the lump 0 and position 3 left by the call before.
    ASSERT_TRUE(mesh.HitTestBackNearest(ray, 100, 4, hit) == false);
    EXPECT_EQ(hit.lump, -1);
    EXPECT_EQ(hit.indexPos, -1);
    // A mesh part without geometry hits nothing.
    EXPECT_FALSE(GxPmeMeshMemoryUnified().HitTestTwoSided(ray, 100, 0, distance, &lump));
}

TEST(PmeMesh, AppendCopyTransformAndExparam) {
    GxPmeLumpMemory lump;
    // Room for three indices and four vertices, so both appends below run out of space.
    ASSERT_TRUE(lump.Allocate(1, 3, 4, 1, 0));
    GxPmeVertex source[3];
    source[0].m_Pos = GxVector3(1, 0, 0);
    source[0].m_Normal = GxVector3(0, 2, 0);
    GxMatrix move;
    // The turn comes first: (1,0,0) goes to (0,1,0) and then to (10,1,0). The other order would
    // end at (0,11,0).
    move.SetRotationZ(3.14159265f / 2).Translate(GxVector3(10, 0, 0));
    // Three from position 2 stop at the end (4).
    EXPECT_EQ(lump.AppendVertices(source, &move, false, 3, 2), 4);
    EXPECT_NEAR(lump.m_Vertices[2].m_Pos.x, 10, 1e-5);
    EXPECT_NEAR(lump.m_Vertices[2].m_Pos.y, 1, 1e-5);
    // The move of 10 must not reach a normal: (0,2,0) turns to (-2,0,0) and is brought to length
    // 1.
    EXPECT_NEAR(lump.m_Vertices[2].m_Normal.x, -1, 1e-5);  // turned and normalised
    const uint32_t indices[4] = {0, 1, 2, 3};
    // Adds the base 10 to each index and starts at position 1. Only positions 1 and 2 are free, so
    // 0 and 1 go in as 10 and 11, and the result is the end position 3, not the number written.
    EXPECT_EQ(lump.AppendIndices(indices, 10, 4, 1), 3);
    EXPECT_EQ(lump.m_Indices[1], 10u);
    EXPECT_EQ(lump.m_Indices[2], 11u);
    EXPECT_FALSE(lump.Allocate(1, 3, 3, 9, 0));

    GxPmeMeshMemory mesh;
    FillMesh(mesh);
    mesh.m_VertexLayerFlags |= GXVERTEX_EXPARAM;
    mesh.GetLump(0)->m_Vertices[1].m_Exparam = 0.5f;
    // A copy reads the record: the exparam bit does not come with it.
    GxPmeSkeletonNode node;
    GxPmeMeshMemory copy;
    ASSERT_TRUE(copy.CopyFrom(mesh, &node));
    EXPECT_EQ(copy.m_VertexLayerFlags & GXVERTEX_EXPARAM, 0u);
    EXPECT_EQ(node.m_Name, u"body");
    EXPECT_EQ(node.m_UniqueID, 12u);
    // The node points at the copy, not at the mesh it was copied from.
    EXPECT_EQ(node.m_Parts, &copy);
    EXPECT_EQ(copy.GetVertexCount(), 3);
    // Its own record brings it back.
    const std::string exparam = GxTestBinaryRecords([&](GxContentWriterBase& w) { mesh.WriteExparam(w); });
    GxTestContentSource source_stream(GxTestContentReader::Binary, exparam);
    ASSERT_TRUE(copy.ReadExparam(*source_stream));
    EXPECT_NE(copy.m_VertexLayerFlags & GXVERTEX_EXPARAM, 0u);
    EXPECT_EQ(copy.GetLump(0)->m_Vertices[1].m_Exparam, 0.5f);
    // More lumps than the mesh has: refused.
    GxPmeMeshMemory smaller;
    GxTestContentSource again(GxTestContentReader::Binary, exparam, false);
    EXPECT_FALSE(smaller.ReadExparam(*again));
    // A refused read must not set the bit, or the flags would claim values that were not read.
    EXPECT_EQ(smaller.m_VertexLayerFlags & GXVERTEX_EXPARAM, 0u);

    // Vertex 1 at (1,0,5) ends at (10,1,5).
    copy.TransformVertices(move);
    EXPECT_NEAR(copy.GetLump(0)->m_Vertices[1].m_Pos.y, 1, 1e-5);
    EXPECT_NEAR(copy.GetLump(0)->m_Vertices[1].m_Tangent.y, 1, 1e-5);  // tangents turn too
}

}  // namespace
