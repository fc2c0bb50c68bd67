// Building a model's geometry from other models: merging their mesh parts,
// baking what a scene renderer holds into one static mesh per material, and
// listing the lumps of a model's meshes.
#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/format.h"
#include "foundation/log.h"
#include "model3d/pme_mesh.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_model.h"
#include "model3d/pme_scene_renderer.h"
#include "model3d/pme_snapshot.h"

namespace {

// Both halves of the key must be equal, while names and unique IDs play no part: two materials of
// different names with one key count as the same. The first match wins, and -1 means none.
int32_t FindByHash(const GxPmeMaterialSet& set, const GxPmeMaterial& material) {
    for (int32_t i = 0; i < set.GetMaterialCount(); ++i) {
        const GxPmeMaterial* m = set.GetMaterial(i);
        if (m->m_Hash_High == material.m_Hash_High && m->m_Hash_Low == material.m_Hash_Low) return i;
    }
    return -1;
}

// Every material of the source whose hash key this set lacks, added once.
void AdoptMaterials(GxPmeMaterialSet& set, const GxPmeModelBase& source, bool renderable) {
    for (int32_t i = 0; i < source.GetMaterialCount(); ++i) {
        const GxPmeMaterial* from = source.GetMaterial(i);
        // The search covers what earlier rounds added, so a key that occurs twice in one source,
        // or in two sources, is still added once, under the first one's name.
        if (from == nullptr || FindByHash(set, *from) >= 0) continue;
        GxPmeMaterial* added = set.AddMaterial(from->m_Name, renderable);
        added->CopyFrom(*from);
        // The key is set outright because MatchMaterial later finds this material by nothing else;
        // with another key its lumps would be reported as having no material.
        added->m_Hash_High = from->m_Hash_High;
        added->m_Hash_Low = from->m_Hash_Low;
        // This counts on AddMaterial having put the new entry last, at count - 1. The ID comes
        // after the copy, so it is the final word on this material's ID.
        set.AssignUniqueID(set.GetMaterialCount() - 1);
    }
}

// The index in this set of the source lump's material; -1 reported.
int32_t MatchMaterial(const GxPmeMaterialSet& set, const GxPmeModelBase& source, int32_t sourceIndex) {
    // A material index is good only within its own model, so it is translated through the key. If
    // the source has "other" at 0 and "rock" at 1, and this set holds rock's key at 0, then index
    // 1 becomes 0.
    const GxPmeMaterial* from = source.GetMaterial(sourceIndex);
    const int32_t found = from ? FindByHash(set, *from) : -1;
    if (found < 0) GxPrintError(u"マテリアルが発見できませんでした[%s]\n", from ? from->m_Name : GxWString());
    return found;
}

// Adds a mesh part under the root, copies the mesh into it and gives it a new unique ID.
void AddCopiedMesh(GxPmePartsSet& parts, const GxPmeMeshMemory& mesh, bool renderable) {
    GxPmeMeshBase* part = parts.AddMeshPart(nullptr, mesh.m_Name, renderable);
    if (part == nullptr) return;
    // The same flag chose the part's class in AddMeshPart, so it must also choose the cast; the
    // two branches may not drift apart.
    if (renderable) {
        static_cast<GxPmeMeshRenderable*>(part)->CopyFrom(mesh, part->m_Node);
    } else {
        static_cast<GxPmeMeshMemory*>(part)->CopyFrom(mesh, part->m_Node);
    }
    // AssignUniqueID takes an index, not a pointer, so the part is looked up by address, starting
    // at the end where a new part is likely to be.
    for (int32_t i = parts.GetPartsCount() - 1; i >= 0; --i) {
        if (parts.GetParts(i) == part) {
            parts.AssignUniqueID(i);
            break;
        }
    }
}

// For use once the vertices carry the pose themselves: a pose left in place would move them a
// second time when applied again.
void ResetPose(GxPmePartsBase& part) {
    part.m_PosePreRotation = GxPmeAffineParam();
    part.m_PoseGeometryOffset = GxPmeAffineParam();
    part.m_PoseFirstFrame = GxPmeAffineParam();
    part.m_PoseLocalDefault = GxPmeAffineParam();
}

// A packet's own lump as memory: a GPU lump is read back from its buffers.
struct SourceLump {
    // Points either into the source mesh or at the copy member below, so the struct has to stay
    // where it was filled, and the source mesh must outlive it.
    const GxPmeLumpMemory* lump = nullptr;
    GxPmeLumpMemory copy;
    bool tangents = false;
};

// The part must already be known to be a mesh, since the cast comes before the look at its kind. A
// mesh of a kind other than the two below, or a GPU lump that can't be copied, leaves the pointer
// null and gives false.
bool FetchLump(const GxPmePartsBase* part, int32_t index, SourceLump& out) {
    if (part == nullptr) return false;
    const auto& mesh = static_cast<const GxPmeMeshBase&>(*part);
    out.tangents = (mesh.m_VertexLayerFlags & GXVERTEX_TANGENT) != 0;
    if (part->GetKind() == GXPARTS_MESH_MEMORY) {
        out.lump = static_cast<const GxPmeMeshMemory&>(mesh).GetLump(index);
    } else if (part->GetKind() == GXPARTS_MESH_RENDERABLE) {
        const GxPmeLumpRenderable* lump = static_cast<const GxPmeMeshRenderable&>(mesh).GetLump(index);
        if (lump && lump->CopyTo(out.copy, mesh.m_VertexLayerFlags)) out.lump = &out.copy;
    }
    return out.lump != nullptr;
}

}  // namespace

bool GxPmeModel::MergeModels(const std::vector<const GxPmeModelBase*>& sources, bool makeGpuMeshes) {
    GxPmePartsSet* parts = GetPartsSet();
    GxPmeMaterialSet* materials = GetMaterialSet();
    if (parts == nullptr || materials == nullptr) return false;
    // Materials of all sources go in before any mesh, because the lumps below are matched against
    // the finished set.
    for (const GxPmeModelBase* source : sources)
        if (source) AdoptMaterials(*materials, *source, makeGpuMeshes);
    for (const GxPmeModelBase* source : sources) {
        if (source == nullptr) continue;
        for (int32_t p = 0; p < source->GetPartsCount(); ++p) {
            const GxPmePartsBase* part = source->GetParts(p);
            if (part == nullptr || !part->IsMesh()) continue;
            // The sources are const, so posing and renumbering happen on a memory copy.
            GxPmeMeshMemory copy;
            copy.CopyFrom(static_cast<const GxPmeMeshBase&>(*part), nullptr);
            // A part already static keeps its vertices as they are, even if its first frame holds
            // a translation. For the others the order matters: the matrix is used before ResetPose
            // overwrites it, and the bounds follow the moved vertices.
            if (!copy.m_IsStaticPose) {
                copy.TransformVertices(copy.m_PoseFirstFrame.m_Matrix);
                ResetPose(copy);
                copy.m_IsStaticPose = true;
                copy.ComputeBounds();
            }
            for (int32_t l = 0; l < copy.GetLumpCount(); ++l) {
                GxPmeLumpMemory& lump = *copy.GetLump(l);
                const int32_t found = MatchMaterial(*materials, *source, lump.m_MaterialIndex);
                if (found >= 0) {
                    const GxPmeMaterial* m = materials->GetMaterial(found);
                    lump.SetMaterial(m->m_Name, found, m->m_UniqueID);
                } else {
                    lump.SetMaterial(GxWString(), -1, 0);
                }
            }
            AddCopiedMesh(*parts, copy, makeGpuMeshes);
        }
    }
    return true;
}

// Works in passes: gather the packets, adopt their models' materials, add up sizes per material,
// allocate one mesh each, then fill the meshes in packet order. The sizes must be known first
// because each lump is allocated once.
bool GxPmeModel::BakeFromSceneRenderer(GxPmeSceneRenderer& renderer, int32_t first, bool makeGpuMeshes) {
    GxPmePartsSet* parts = GetPartsSet();
    GxPmeMaterialSet* materials = GetMaterialSet();
    if (first == -1) first = 5;
    // Four buckets from the first: past 13 they would run off the set.
    if (parts == nullptr || materials == nullptr || first < 0 || first > kGxPmeBucketCount - 4) return false;

    struct Source {
        const GxPmeRenderPacket* packet;
        const GxPmeModelBase* model;
        const GxPmePartsBase* part;
        const GxPmePartsSnapShot* snapshot;
        int32_t target;
    };
    std::vector<Source> sources;
    for (int32_t b = first; b < first + 4; ++b) {
        GxPmeSortedPacketList* list = renderer.GetBucket(b);
        for (GxSortedElement* e = list->First(); e; e = list->Next(*e)) {
            // A bucket may hold other kinds of packet; those give null here and are skipped, as
            // are packets without a snapshot or model.
            const auto* packet = dynamic_cast<const GxPmeRenderPacket*>(e->m_Packet);
            const GxPmeModelBase* model =
                packet && packet->m_Snapshot ? packet->m_Snapshot->GetModel() : nullptr;
            if (model == nullptr) continue;
            const GxPmePartsSnapShot* snapshot = packet->m_Snapshot->GetPartSnapshot(packet->m_PartIndex);
            const GxPmePartsBase* part = model->GetParts(packet->m_PartIndex);
            if (snapshot == nullptr || part == nullptr || !part->IsMesh()) continue;
            sources.push_back({packet, model, part, snapshot, -1});
        }
    }
    for (const Source& s : sources) AdoptMaterials(*materials, *s.model, makeGpuMeshes);

    // What each material's mesh will hold. Each packet gives its own lump
    // only, so a part with several lumps is not baked several times over.
    struct Size {
        int32_t polygons = 0, vertices = 0, uvLayers = 0;
    };
    // Sized after the last material was adopted: the material index also serves as the index into
    // sizes and meshes, so the count must not change from here on.
    std::vector<Size> sizes(static_cast<size_t>(materials->GetMaterialCount()));
    for (Source& s : sources) {
        SourceLump lump;
        // A GPU lump is read back here for its sizes and again when filling, so only one copy is
        // held at a time.
        if (!FetchLump(s.part, s.packet->m_LumpIndex, lump)) continue;
        s.target = MatchMaterial(*materials, *s.model, lump.lump->m_MaterialIndex);
        if (s.target < 0) continue;
        Size& size = sizes[static_cast<size_t>(s.target)];
        // Two packets of one triangle and three vertices each give 2 polygons and 6 vertices. UV
        // layers take the maximum instead, as the shared lump needs room for its richest
        // contributor.
        size.polygons += lump.lump->m_PolygonCount;
        size.vertices += lump.lump->m_VertexCount;
        size.uvLayers = std::max(size.uvLayers, lump.lump->m_UVLayerCount);
    }

    std::vector<std::unique_ptr<GxPmeMeshMemory>> meshes;
    // A material without packets gets a mesh too, with an empty lump, which keeps mesh number and
    // material index equal.
    for (int32_t i = 0; i < materials->GetMaterialCount(); ++i) {
        auto mesh = std::make_unique<GxPmeMeshMemory>();
        mesh->m_Name = GxFormatString(u"mesh%04d", i);
        mesh->m_IsStaticPose = true;
        mesh->m_VertexLayerFlags = GXVERTEX_POSITION;
        mesh->CreateLumps(1);
        const Size& size = sizes[static_cast<size_t>(i)];
        GxPmeLumpMemory& lump = *mesh->GetLump(0);
        lump.Allocate(size.polygons, 3 * size.polygons, size.vertices, size.uvLayers, 1);
        const GxPmeMaterial* m = materials->GetMaterial(i);
        lump.SetMaterial(m->m_Name, i, m->m_UniqueID);
        meshes.push_back(std::move(mesh));
    }

    // Write positions per mesh, moved on by what each append returns.
    std::vector<int32_t> vertexAt(meshes.size(), 0), indexAt(meshes.size(), 0);
    for (const Source& s : sources) {
        SourceLump from;
        if (s.target < 0 || !FetchLump(s.part, s.packet->m_LumpIndex, from)) continue;
        const auto t = static_cast<size_t>(s.target);
        GxPmeLumpMemory& into = *meshes[t]->GetLump(0);
        const GxPmeLumpMemory& src = *from.lump;
        const int32_t indices =
            std::min<int32_t>(3 * src.m_PolygonCount, static_cast<int32_t>(src.m_Indices.size()));
        // Indices go first, while vertexAt still holds the number of vertices before this lump,
        // which is added to each: with 3 vertices in place, 0, 1, 2 become 3, 4, 5.
        indexAt[t] =
            into.AppendIndices(src.m_Indices.data(), static_cast<uint32_t>(vertexAt[t]), indices, indexAt[t]);
        vertexAt[t] = into.AppendVertices(src.m_Vertices.data(), &s.snapshot->m_World, from.tangents,
                                          static_cast<int32_t>(src.m_Vertices.size()), vertexAt[t]);
    }
    for (auto& mesh : meshes) {
        mesh->ComputeBounds();
        AddCopiedMesh(*parts, *mesh, makeGpuMeshes);
    }
    return true;
}

// The list is added to, not cleared, so a caller reusing it clears it first. The result counts
// parts of every kind, not the lumps found, and the pointers stay owned by the model.
int32_t GxPmeModel::CollectMemoryLumps(std::vector<GxPmeLumpMemory*>& lumps) const {
    for (int32_t p = 0; p < GetPartsCount(); ++p) {
        GxPmePartsBase* part = GetParts(p);
        if (part == nullptr || part->GetKind() != GXPARTS_MESH_MEMORY) continue;
        auto& mesh = static_cast<GxPmeMeshMemory&>(*part);
        for (int32_t l = 0; l < mesh.GetLumpCount(); ++l) lumps.push_back(mesh.GetLump(l));
    }
    return GetPartsCount();
}

int32_t GxPmeModel::CollectRenderableLumps(std::vector<GxPmeLumpRenderable*>& lumps) const {
    for (int32_t p = 0; p < GetPartsCount(); ++p) {
        GxPmePartsBase* part = GetParts(p);
        if (part == nullptr || part->GetKind() != GXPARTS_MESH_RENDERABLE) continue;
        auto& mesh = static_cast<GxPmeMeshRenderable&>(*part);
        for (int32_t l = 0; l < mesh.GetLumpCount(); ++l) lumps.push_back(mesh.GetLump(l));
    }
    return GetPartsCount();
}
