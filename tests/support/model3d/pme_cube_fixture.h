// The cube set the model tests, fuzz seeds and benchmarks start from, made
// by the writers:
//   GxTestBuildCube - a root part; a mesh with one lump of 8 vertices and 12
//                     triangles, one UV and one packed colour layer, skinned
//                     to a bone; two materials; one animation; a sphere
//                     collision; parameters
//   GxTestWriteSet  - the model's six files at a base path in one form
#pragma once

#include <gtest/gtest.h>

#include "model3d/pme_mesh.h"
#include "model3d/pme_model.h"

// Fills a model in dependency order: parts first, then the lump's geometry, the materials, and
// last the animation nodes, which hang on the parts and materials already added. GxTestWriteSet
// then takes the finished model as const and writes it out. A failed ASSERT here returns only from
// this function, so the caller goes on with a half-built model unless it checks for the failure
// itself.
inline void GxTestBuildCube(GxPmeModel& model) {
    ASSERT_TRUE(model.Create(u"Cube"));
    GxPmePartsSet& parts = *model.GetPartsSet();
    parts.m_UseSkin = true;
    auto* mesh = static_cast<GxPmeMeshMemory*>(parts.AddMeshPart(nullptr, u"cube", false));
    GxPmePartsBone* bone = parts.AddBone(parts.GetRootNode(), u"bone");
    bone->m_LimbLength = 2;
    mesh->m_VertexLayerFlags = GXVERTEX_POSITION | GXVERTEX_SKIN;
    mesh->AllocLocalBoneTable(1);
    // The bone is part 2, after the root (0) and the mesh (1), so adding parts in another order
    // would change this index.
    mesh->m_LocalBoneTable[0].m_PartsIndex = 2;
    mesh->m_PoseFirstFrame.m_Matrix.SetTranslationXYZ(0, 1, 0);
    mesh->CreateLumps(1);
    GxPmeLumpMemory& lump = *mesh->GetLump(0);
    // 12 triangles need 36 indices; the loop below relies on the 8 vertices and the single UV and
    // colour layers.
    ASSERT_TRUE(lump.Allocate(12, 36, 8, 1, 1));
    lump.SetMaterial(u"red", 0, 1);
    for (int32_t i = 0; i < 8; ++i) {
        GxPmeVertex& v = lump.m_Vertices[static_cast<size_t>(i)];
        // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 5 gives (1, -1, 1) and UV (1, 0).
        v.m_Pos = GxVector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
        v.m_UV[0] = GxVector2(static_cast<float>(i & 1), static_cast<float>(i >> 1 & 1));
        v.m_Color[0] = GxFColor(1, 0, 0, 128.0f / 255.0f);
        v.m_Weight = GxVector4(1, 0, 0, 0);
        // Slot 0 of the local bone table takes the full weight; -1 marks the unused slots.
        v.m_AffectBoneIndex = GxPoint4{0, -1, -1, -1};
    }
    // Two triangles a side, all wound the same way seen from outside.
    const uint32_t faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    lump.AppendIndices(faces, 0, 36, 0);
    mesh->ComputeBounds();
    mesh->ComputeMasterLocalBones();
    auto sphere = GxCreateShape(GXSHAPE_SPHERE);
    sphere->m_Size = GxVector3(1.5f, 0, 0);
    mesh->m_CollParams.push_back(std::make_unique<GxPmeCollParam>());
    mesh->m_CollParams[0]->SetShape(std::move(sphere));
    bone->m_Param.m_Flags = 7;

    GxPmeMaterialSet& materials = *model.GetMaterialSet();
    materials.AddMaterial(u"red", false)->m_Diffuse = GxFColor(1, 0, 0, 1);
    materials.AddMaterial(u"glass#TRN", false)->m_Textures[0].m_FileName = u"glass.png";
    for (auto& m : materials.m_Materials) {
        m->UpdateBlendModeFromTag();
        m->UpdateRenderOrderFromTag();
    }

    parts.m_AnimeInfos.m_Infos.resize(1);
    parts.m_AnimeInfos.m_Infos[0].m_AnimeName = u"spin";
    parts.m_AnimeInfos.m_Infos[0].m_TotalDuration = 60;
    // One node for each part, matching the single info entry above.
    for (auto& part : parts.m_Parts) part->AddAnimeNodes(1, false);
    mesh->GetAnimeNode(0)->m_TotalDuration = 60;
    mesh->GetAnimeNode(0)->SetKeyCount(5, 2)[1].m_Value = 3.14f;
    materials.m_AnimeInfos.m_Infos.resize(1);
    for (auto& m : materials.m_Materials) m->AddAnimeNodes(1, false);
    // Material 1 is the glass one, added second; red keeps a node without keys set here.
    materials.GetMaterial(1)->GetAnimeNode(0)->SetKeyCount(0, 1)->m_Value = 0.5f;
}

// EXPECT lets the remaining files be written after one fails.
inline void GxTestWriteSet(const GxPmeModel& model, const GxWString& base, int32_t kind) {
    EXPECT_TRUE(model.WriteGeo(base + u".geo", kind));
    EXPECT_TRUE(model.WriteMtl(base + u".mtl", kind));
    EXPECT_TRUE(model.WriteGeoAnime(base + u".ganm", kind));
    EXPECT_TRUE(model.WriteMtlAnime(base + u".manm", kind));
    EXPECT_TRUE(model.WriteCls(base + u".cls", kind));
    EXPECT_TRUE(model.WritePpr(base + u".ppr", kind));
}
