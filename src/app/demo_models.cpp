#include "app/demo_models.h"

#include "foundation/text_convert.h"
#include "model3d/pme_material.h"
#include "model3d/pme_mesh.h"
#include "model3d/pme_model.h"

bool GxDemoWriteFlatModel(const std::string& base, const char16_t* name, float x0, float z0, float x1,
                          float z1, const char16_t* texture) {
    GxPmeModel model;
    if (!model.Create(name)) return false;
    GxPmePartsSet& parts = *model.GetPartsSet();
    auto* mesh = static_cast<GxPmeMeshMemory*>(parts.AddMeshPart(nullptr, name, false));
    mesh->m_VertexLayerFlags = GXVERTEX_POSITION;
    mesh->CreateLumps(1);
    GxPmeLumpMemory& lump = *mesh->GetLump(0);
    if (!lump.Allocate(2, 6, 4, 1, 0)) return false;
    lump.SetMaterial(u"surface", 0, 1);
    for (int32_t i = 0; i < 4; ++i) {
        GxPmeVertex& v = lump.m_Vertices[static_cast<size_t>(i)];
        v.m_Pos = GxVector3(i & 1 ? x1 : x0, 0.0f, i & 2 ? z1 : z0);
        v.m_Normal = GxVector3(0.0f, 1.0f, 0.0f);
        v.m_UV[0] = GxVector2(static_cast<float>(i & 1), static_cast<float>(i >> 1 & 1));
    }
    const uint32_t faces[6] = {0, 2, 1, 1, 2, 3};
    lump.AppendIndices(faces, 0, 6, 0);
    mesh->ComputeBounds();
    GxPmeMaterialSet& materials = *model.GetMaterialSet();
    GxPmeMaterial* surface = materials.AddMaterial(u"surface", false);
    surface->m_Diffuse = GxFColor(1, 1, 1, 1);
    // The default effect samples its first texture as "Texture0".
    surface->m_TextureCount = 1;
    surface->m_Textures[0].m_FileName = texture;
    surface->m_Textures[0].m_ShaderParamName = u"Texture0";
    const GxWString path = GxUtf8ToWide(base);
    return model.WriteGeo(path + u".geo", 0) && model.WriteMtl(path + u".mtl", 0);
}
