// Merging models and baking a scene renderer's buckets into static meshes,
// and listing a model's lumps.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "graphics/shader_factory.h"
#include "model3d/pme_material.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_model.h"
#include "model3d/pme_scene_renderer.h"
#include "model3d/pme_snapshot.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

// A mesh of one triangle per lump, lump l at x = l, with material index lumpMaterials[l].
void ModelBakeFillMesh(GxPmeMeshMemory& mesh, const std::vector<int32_t>& lumpMaterials, GxFColor colour) {
    mesh.CreateLumps(static_cast<int32_t>(lumpMaterials.size()));
    for (size_t l = 0; l < lumpMaterials.size(); ++l) {
        GxPmeLumpMemory& lump = *mesh.GetLump(static_cast<int32_t>(l));
        ASSERT_TRUE(lump.Allocate(1, 3, 3, 1, 1));
        lump.SetMaterial(u"m", lumpMaterials[l], 0);
        const float x = static_cast<float>(l);
        for (int v = 0; v < 3; ++v) {
            lump.m_Vertices[static_cast<size_t>(v)].m_Pos =
                GxVector3(x + static_cast<float>(v & 1), static_cast<float>(v >> 1), 0);
            lump.m_Vertices[static_cast<size_t>(v)].m_Color[0] = colour;
        }
        const uint32_t indices[3] = {0, 1, 2};
        lump.AppendIndices(indices, 0, 3, 0);
    }
    mesh.ComputeBounds();
}

void SetHash(GxPmeMaterial& m, uint64_t key) {
    m.m_Hash_High = key;
    m.m_Hash_Low = ~key;
}

TEST(PmeMerge, SharedMaterialOnceAndPosesApplied) {
    GxPmeModel a, b, target;
    ASSERT_TRUE(a.Create(u"a"));
    ASSERT_TRUE(b.Create(u"b"));
    ASSERT_TRUE(target.Create(u"t"));
    SetHash(*a.GetMaterialSet()->AddMaterial(u"stone", false), 7);
    SetHash(*b.GetMaterialSet()->AddMaterial(u"other", false), 9);
    SetHash(*b.GetMaterialSet()->AddMaterial(u"rock", false), 7);  // same key as "stone"
    auto* moved = static_cast<GxPmeMeshMemory*>(a.GetPartsSet()->AddMeshPart(nullptr, u"moved", false));
    ModelBakeFillMesh(*moved, {0}, GxFColor(1, 1, 1, 1));
    moved->m_PoseFirstFrame.m_Matrix.SetTranslationXYZ(0, 5, 0);
    auto* still = static_cast<GxPmeMeshMemory*>(b.GetPartsSet()->AddMeshPart(nullptr, u"still", false));
    ModelBakeFillMesh(*still, {1, 0}, GxFColor(1, 1, 1, 1));
    still->m_IsStaticPose = true;
    still->m_PoseFirstFrame.m_Matrix.SetTranslationXYZ(0, 5, 0);

    ASSERT_TRUE(target.MergeModels({&a, &b}, false));
    ASSERT_EQ(target.GetMaterialCount(), 2);
    EXPECT_EQ(target.GetMaterial(0)->m_Name, u"stone");  // the first source to bring it
    EXPECT_EQ(target.GetMaterial(1)->m_Name, u"other");
    EXPECT_NE(target.GetMaterial(0)->m_UniqueID, target.GetMaterial(1)->m_UniqueID);

    std::vector<GxPmeLumpMemory*> lumps;
    const int32_t parts = target.CollectMemoryLumps(lumps);
    EXPECT_EQ(parts, target.GetPartsCount());
    ASSERT_EQ(lumps.size(), 3u);
    EXPECT_EQ(lumps[0]->m_MaterialIndex, 0);
    EXPECT_EQ(lumps[1]->m_MaterialIndex, 0);  // "rock" is "stone"
    EXPECT_EQ(lumps[1]->m_MaterialName, u"stone");
    EXPECT_EQ(lumps[2]->m_MaterialIndex, 1);
    EXPECT_EQ(lumps[2]->m_MaterialUniqueID, target.GetMaterial(1)->m_UniqueID);
    // Posed by the first frame, then static; the static part unchanged.
    EXPECT_FLOAT_EQ(lumps[0]->m_Vertices[2].m_Pos.y, 6.0f);
    EXPECT_FLOAT_EQ(lumps[1]->m_Vertices[2].m_Pos.y, 1.0f);
    const auto* merged = static_cast<const GxPmeMeshMemory*>(target.FindPartsByName(u"moved"));
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(merged->m_IsStaticPose);
    EXPECT_FLOAT_EQ(merged->m_PoseFirstFrame.m_Matrix.m42, 0.0f);
    // Unique IDs: each added part one above the largest before it.
    uint64_t previous = 0;
    for (int32_t p = 0; p < target.GetPartsCount(); ++p) {
        EXPECT_GT(target.GetParts(p)->m_UniqueID, previous);
        previous = target.GetParts(p)->m_UniqueID;
    }

    // A lump whose material the source lacks is reported and detached.
    GxPmeModel broken;
    ASSERT_TRUE(broken.Create(u"x"));
    auto* odd = static_cast<GxPmeMeshMemory*>(broken.GetPartsSet()->AddMeshPart(nullptr, u"odd", false));
    ModelBakeFillMesh(*odd, {4}, GxFColor(1, 1, 1, 1));
    GxTestLogCapture log;
    ASSERT_TRUE(target.MergeModels({&broken}, false));
    EXPECT_EQ(log.Errors().size(), 1u);
    lumps.clear();
    target.CollectMemoryLumps(lumps);
    EXPECT_EQ(lumps.back()->m_MaterialIndex, -1);
    EXPECT_EQ(lumps.back()->m_MaterialUniqueID, 0u);
    EXPECT_TRUE(lumps.back()->m_MaterialName.empty());
}

class PmeBakeTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(StartWithModelEffects());
        GxGraphics::GetCamera().LookAt(GxVector3(0, 0, -50), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
        GxGraphics::GetCamera().Update();
    }
    void TearDown() override {
        GxShaderTerm();
        GxGraphicsDeviceFixture::TearDown();
    }
};

TEST_F(PmeBakeTest, OneStaticMeshPerMaterialFromEachPacketsOwnLump) {
    // The source: one GPU part, lump 0 of material "A" (order 0), lump 1 of "B" (order 3).
    GxPmeModel source;
    ASSERT_TRUE(source.Create(u"s"));
    GxPmeMeshMemory memory;
    ModelBakeFillMesh(memory, {0, 1}, GxFColor(0.5f, 0.25f, 1.0f, 1.0f));
    auto* mesh = static_cast<GxPmeMeshRenderable*>(source.GetPartsSet()->AddMeshPart(nullptr, u"body", true));
    ASSERT_TRUE(mesh->CopyFrom(memory, mesh->m_Node));
    const GxWString fx = m_Folder.Join(u"fx") + u"/";
    for (int32_t i = 0; i < 2; ++i) {
        auto* m = static_cast<GxPmeMaterialRenderable*>(
            source.GetMaterialSet()->AddMaterial(i ? u"B" : u"A", true));
        m->m_RenderOrder = i ? 3 : 0;
        SetHash(*m, 100 + static_cast<uint64_t>(i));
        ASSERT_TRUE(m->LoadShader(fx, false));
    }
    GxPmeModelSnapShot first, second, elsewhere;
    GxMatrix world;
    first.SetupStatic(&source, nullptr);
    world.SetTranslationXYZ(10, 0, 0);
    second.SetupStatic(&source, &world);
    elsewhere.SetupStatic(&source, nullptr);
    for (GxPmeModelSnapShot* s : {&first, &second, &elsewhere}) {
        s->SetMaterialsOf(&source, 0);
        s->SetTechniqueIndexAll(0);
    }
    GxPmeSceneRenderer renderer;
    renderer.SetFrustumCulling(false);
    first.SubmitAll(renderer, false, 1, nullptr, nullptr, false, -1, 0, 0);
    second.SubmitAll(renderer, false, 1, nullptr, nullptr, false, -1, 0, 0);
    elsewhere.SubmitAll(renderer, false, 1, nullptr, nullptr, false, 9, 0, 0);  // buckets 9 and 12
    ASSERT_EQ(renderer.GetBucket(5)->GetCount(), 2);
    ASSERT_EQ(renderer.GetBucket(8)->GetCount(), 2);

    // The target already has a material no packet uses.
    GxPmeModel target;
    ASSERT_TRUE(target.Create(u"t"));
    SetHash(*target.GetMaterialSet()->AddMaterial(u"unused", false), 5);
    EXPECT_FALSE(target.BakeFromSceneRenderer(renderer, 14, false));
    EXPECT_EQ(target.GetPartsCount(), 0);
    ASSERT_TRUE(target.BakeFromSceneRenderer(renderer, -1, false));

    ASSERT_EQ(target.GetMaterialCount(), 3);
    std::vector<GxPmeLumpMemory*> lumps;
    target.CollectMemoryLumps(lumps);
    ASSERT_EQ(lumps.size(), 3u);
    const char16_t* names[3] = {u"mesh0000", u"mesh0001", u"mesh0002"};
    for (int32_t i = 0; i < 3; ++i) {
        const GxPmePartsBase* part = target.FindPartsByName(names[i]);
        ASSERT_NE(part, nullptr) << i;
        EXPECT_TRUE(part->m_IsStaticPose);
        EXPECT_EQ(static_cast<const GxPmeMeshBase*>(part)->m_VertexLayerFlags, uint32_t{GXVERTEX_POSITION});
        EXPECT_EQ(lumps[static_cast<size_t>(i)]->m_MaterialIndex, i);
        EXPECT_EQ(lumps[static_cast<size_t>(i)]->m_ColorLayerCount, 1);
    }
    EXPECT_EQ(lumps[0]->m_PolygonCount, 0);  // "unused": an empty lump
    // "A": lump 0 of both parts, once each (not every lump of the part), the
    // second offset by the first's three vertices and moved into the world.
    const GxPmeLumpMemory& a = *lumps[1];
    EXPECT_EQ(a.m_MaterialName, u"A");
    ASSERT_EQ(a.m_PolygonCount, 2);
    ASSERT_EQ(a.m_VertexCount, 6);
    EXPECT_EQ(a.m_Indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(a.m_Vertices[1].m_Pos.x, 1.0f);
    EXPECT_FLOAT_EQ(a.m_Vertices[4].m_Pos.x, 11.0f);
    EXPECT_NEAR(a.m_Vertices[4].m_Color[0].g, 0.25f, 0.01f);
    EXPECT_EQ(lumps[2]->m_PolygonCount, 2);  // "B" from bucket 8; bucket 12 was not read
    // Bucket 8 is back to front: the part at x 10 first (lump 1 sits at x 1).
    EXPECT_FLOAT_EQ(lumps[2]->m_Vertices[0].m_Pos.x, 11.0f);
    EXPECT_FLOAT_EQ(lumps[2]->m_Vertices[3].m_Pos.x, 1.0f);

    for (auto& m : source.GetMaterialSet()->m_Materials) m->ReleaseAll();
    renderer.ClearAll();
}

}  // namespace
