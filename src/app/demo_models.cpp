/*
 * Turns shapes given as lists of four-cornered faces into a textured model on disk. The box
 * builder only appends faces to the caller's list, so several boxes can be gathered before one
 * write. The writer builds mesh and material in memory, working out normals, texture coordinates
 * and triangles from corner order alone, then writes both files. The flat variant passes a single
 * face through the same writer.
 */
#include "app/demo_models.h"

#include <cmath>

#include "foundation/text_convert.h"
#include "model3d/pme_material.h"
#include "model3d/pme_mesh.h"
#include "model3d/pme_model.h"

namespace {

GxVector3 Minus(const GxVector3& a, const GxVector3& b) {
    return GxVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The face's unit normal; in double so an axis-aligned face gets exact unit components.
GxVector3 FaceNormal(const GxDemoQuad& quad) {
    const GxVector3 u = Minus(quad.m_Corners[1], quad.m_Corners[0]);
    const GxVector3 v = Minus(quad.m_Corners[2], quad.m_Corners[0]);
    const double x = static_cast<double>(v.y) * u.z - static_cast<double>(v.z) * u.y;
    const double y = static_cast<double>(v.z) * u.x - static_cast<double>(v.x) * u.z;
    const double z = static_cast<double>(v.x) * u.y - static_cast<double>(v.y) * u.x;
    const double length = std::sqrt(x * x + y * y + z * z);
    // Reached when the corners coincide or lie on a line; the negated test also catches NaN, so
    // the division below never sees a zero length.
    if (!(length > 0.0)) return GxVector3(0.0f, 1.0f, 0.0f);
    return GxVector3(static_cast<float>(x / length), static_cast<float>(y / length),
                     static_cast<float>(z / length));
}

}  // namespace

// Expects low to be below high on each axis: swapping just one, say x, reverses the top's corner
// order and turns its normal down.
void GxDemoAddBox(std::vector<GxDemoQuad>& quads, const GxVector3& low, const GxVector3& high) {
    const float x0 = low.x, y0 = low.y, z0 = low.z, x1 = high.x, y1 = high.y, z1 = high.z;
    // Top, then the sides facing -z, +z, -x and +x, each with its texture's
    // top edge along the box's top: corners 0 and 1 at the top from a to b,
    // 2 and 3 under them.
    quads.push_back(
        {{GxVector3(x0, y1, z0), GxVector3(x1, y1, z0), GxVector3(x0, y1, z1), GxVector3(x1, y1, z1)}});
    // The order of a and b decides which way a side faces: from (x1, z0) to (x0, z0) gives a
    // normal along -z, and the reverse would give +z.
    auto side = [&](float ax, float az, float bx, float bz) {
        quads.push_back(
            {{GxVector3(ax, y1, az), GxVector3(bx, y1, bz), GxVector3(ax, y0, az), GxVector3(bx, y0, bz)}});
    };
    side(x1, z0, x0, z0);
    side(x0, z1, x1, z1);
    side(x0, z0, x0, z1);
    side(x1, z1, x1, z0);
}

bool GxDemoWriteQuadModel(const std::string& base, const char16_t* name, const std::vector<GxDemoQuad>& quads,
                          const char16_t* texture, float ambient) {
    GxPmeModel model;
    if (!model.Create(name)) return false;
    GxPmePartsSet& parts = *model.GetPartsSet();
    auto* mesh = static_cast<GxPmeMeshMemory*>(parts.AddMeshPart(nullptr, name, false));
    mesh->m_VertexLayerFlags = GXVERTEX_POSITION;
    mesh->CreateLumps(1);
    GxPmeLumpMemory& lump = *mesh->GetLump(0);
    const auto count = static_cast<int32_t>(quads.size());
    if (!lump.Allocate(2 * count, 6 * count, 4 * count, 1, 0)) return false;
    lump.SetMaterial(u"surface", 0, 1);
    for (int32_t q = 0; q < count; ++q) {
        const GxDemoQuad& quad = quads[static_cast<size_t>(q)];
        const GxVector3 normal = FaceNormal(quad);
        // Faces share no vertices, even where corners meet, so each keeps its own flat normal.
        for (int32_t i = 0; i < 4; ++i) {
            GxPmeVertex& v = lump.m_Vertices[static_cast<size_t>(4 * q + i)];
            v.m_Pos = quad.m_Corners[static_cast<size_t>(i)];
            v.m_Normal = normal;
            v.m_UV[0] = GxVector2(static_cast<float>(i & 1), static_cast<float>(i >> 1 & 1));
        }
        // Both triangles wind the way the normal was computed; 1 and 2 are the shared diagonal.
        // For the second face (q = 1) the vertex base is 4 and the indices start at 6.
        const uint32_t faces[6] = {0, 2, 1, 1, 2, 3};
        lump.AppendIndices(faces, static_cast<uint32_t>(4 * q), 6, 6 * q);
    }
    mesh->ComputeBounds();
    GxPmeMaterialSet& materials = *model.GetMaterialSet();
    GxPmeMaterial* surface = materials.AddMaterial(u"surface", false);
    surface->m_Diffuse = GxFColor(1, 1, 1, 1);
    surface->m_Ambient = GxFColor(ambient, ambient, ambient, 1);
    // The default effect samples its first texture as "Texture0".
    surface->m_TextureCount = 1;
    surface->m_Textures[0].m_FileName = texture;
    surface->m_Textures[0].m_ShaderParamName = u"Texture0";
    const GxWString path = GxUtf8ToWide(base);
    // A failed geometry write skips the material file; a failed material write leaves the geometry
    // file behind.
    return model.WriteGeo(path + u".geo", 0) && model.WriteMtl(path + u".mtl", 0);
}

bool GxDemoWriteFlatModel(const std::string& base, const char16_t* name, float x0, float z0, float x1,
                          float z1, const char16_t* texture) {
    // With x0 < x1 and z0 < z1 the normal points up; reversing one pair turns it down.
    return GxDemoWriteQuadModel(base, name,
                                {{{GxVector3(x0, 0.0f, z0), GxVector3(x1, 0.0f, z0), GxVector3(x0, 0.0f, z1),
                                   GxVector3(x1, 0.0f, z1)}}},
                                texture);
}
