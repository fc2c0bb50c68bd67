// Mesh geometry in system memory:
//   GxPmeVertex            - one vertex with room for every layer
//   GxPmeLumpMemory        - the triangles and vertices drawn with one material
//   GxPmeMeshBase          - what every mesh part shares: layer flags, the local
//                            bone table, master bones and bounds
//   GxPmeLumpMesh          - a mesh of one form of lumps: the list, counts, hits
//   GxPmeMeshMemory        - a mesh whose lumps live in memory (the editable form)
//   GxPmeMeshMemoryUnified - a mesh part that holds no geometry
// Every count a record stores is checked before anything is sized from it:
// lists are read element by element and must hold exactly the counts they
// belong to; indices must name a vertex and bone indices a table entry.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/geometry.h"
#include "foundation/math_vector.h"
#include "model3d/pme_parts.h"

enum GxPmeVertexLayer : uint32_t {
    GXVERTEX_POSITION = 0x0001,
    GXVERTEX_TANGENT = 0x0002,
    GXVERTEX_SKIN = 0x4000,
    GXVERTEX_EXPARAM = 0x8000,
};

inline constexpr int32_t kGxPmeMaxUVLayers = 8;
inline constexpr int32_t kGxPmeMaxColorLayers = 4;
// Bone indices travel as bytes to the skinning shader.
inline constexpr int32_t kGxPmeMaxBoneIndex = 255;

struct GxPmeVertex {
    GxVector3 m_Pos;
    GxVector3 m_Normal;
    GxVector3 m_Tangent;
    GxVector3 m_Binormal;
    GxVector2 m_UV[kGxPmeMaxUVLayers];
    GxFColor m_Color[kGxPmeMaxColorLayers] = {{1.0f, 1.0f, 1.0f, 1.0f}, {}, {}, {}};
    GxVector4 m_Weight;
    GxPoint4 m_AffectBoneIndex;
    float m_Exparam = 0.0f;
};

// Where a hit test found its triangle.
struct GxPmeHit {
    float distance = 0.0f;
    GxVector2 barycentric;
    int32_t lump = -1;
    int32_t indexPos = -1;  // three times the triangle number
};

// The three triangle tests of a ray: front faces, back faces, both.
enum class GxPmeHitSide { Front, Back, TwoSided };

class GxPmeLumpMemory {
public:
    GxPmeLumpMemory() = default;
    virtual ~GxPmeLumpMemory() = default;
    GxPmeLumpMemory(const GxPmeLumpMemory&) = delete;
    GxPmeLumpMemory& operator=(const GxPmeLumpMemory&) = delete;

    virtual void Clear();
    virtual uint32_t GetGpuMemorySize() const { return 0; }
    // Zeroed indices and default vertices; false for a negative count or
    // layer counts out of range.
    virtual bool Allocate(int32_t polygons, int32_t indices, int32_t vertices, int32_t uvLayers,
                          int32_t colorLayers);
    virtual void SetMaterial(const GxWString& name, int32_t index, uint64_t uniqueId);
    // Copies count records from start on, stopping at the vertex count; with a
    // matrix positions move as points and normals (tangents too when asked)
    // turn and are normalised. Returns the position after the last record.
    virtual int32_t AppendVertices(const GxPmeVertex* source, const GxMatrix* matrix, bool tangents,
                                   int32_t count, int32_t start);
    // Writes base + source[i] from start on, stopping at the index count.
    virtual int32_t AppendIndices(const uint32_t* source, uint32_t base, int32_t count, int32_t start);
    virtual bool Write(GxContentWriterBase& writer, uint32_t layerFlags, bool floatColors) const;
    // boneCount: the owning mesh's bone table size, which bone indices must stay below.
    virtual bool Read(GxContentReaderBase& reader, int32_t boneCount);

    // The first triangle hit between min and max distance (any: the first
    // found; nearest: the nearest, the earlier of equal ones).
    bool HitTest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist, float& distance) const;
    bool HitTestNearest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                        GxPmeHit& best) const;

    int32_t m_PolygonCount = 0;
    int32_t m_VertexIndexCount = 0;
    int32_t m_VertexCount = 0;
    GxWString m_MaterialName;
    // As stored; an index outside the model's material set means none.
    int32_t m_MaterialIndex = -1;
    uint64_t m_MaterialUniqueID = 0;
    int32_t m_UVLayerCount = 0;
    int32_t m_ColorLayerCount = 0;
    std::vector<uint32_t> m_Indices;
    std::vector<GxPmeVertex> m_Vertices;
    // The layer flags of the record Read last read (which lists it held).
    uint32_t m_LayerFlags = 0;
};

class GxPmeMeshBase : public GxPmePartsBase {
public:
    // The mesh record after the common part record.
    bool Write(GxContentWriterBase& writer) const override;
    bool Read(GxContentReaderBase& reader) override;

    virtual void FreeLocalBoneTable() { m_LocalBoneTable.clear(); }
    virtual void AllocLocalBoneTable(int32_t count);
    // The lump forms report the index of the first lump with a hit.
    virtual bool HitTestFront(const GxRay& ray, float maxDist, float minDist, float& distance,
                              int32_t* lump) const;
    virtual bool HitTestBack(const GxRay& ray, float maxDist, float minDist, float& distance,
                             int32_t* lump) const;
    virtual bool HitTestTwoSided(const GxRay& ray, float maxDist, float minDist, float& distance,
                                 int32_t* lump) const;
    virtual bool HitTestFrontNearest(const GxRay& ray, float maxDist, float minDist, GxPmeHit& hit) const;
    virtual bool HitTestBackNearest(const GxRay& ray, float maxDist, float minDist, GxPmeHit& hit) const;
    virtual bool HitTestTwoSidedNearest(const GxRay& ray, float maxDist, float minDist, GxPmeHit& hit) const;
    virtual int32_t GetPolygonCount() const = 0;
    virtual int32_t GetVertexIndexCount() const = 0;
    virtual int32_t GetVertexCount() const = 0;
    virtual uint32_t GetGpuMemorySize() const { return 0; }

    int32_t GetLocalBoneCount() const { return static_cast<int32_t>(m_LocalBoneTable.size()); }

    uint32_t m_VertexLayerFlags = GXVERTEX_POSITION;
    std::vector<GxPmeLocalBoneTable> m_LocalBoneTable;
    int32_t m_MasterLocalBoneIndics[4] = {-1, -1, -1, -1};
    float m_MasterLocalBoneWeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GxVector3 m_AABBMin;
    GxVector3 m_AABBMax;
    GxVector3 m_BoundSphere_Pos;
    float m_BoundSphere_Radius = 0.0f;
    GxVector3 m_LocalCenter;

protected:
    explicit GxPmeMeshBase(int32_t kind) : GxPmePartsBase(kind, 0) {}
    // The lump list of the mesh record; the memory mesh reads and writes its lumps.
    virtual bool WriteLumps(GxContentWriterBase& writer) const;
    virtual bool ReadLumps(GxContentReaderBase& reader);
    virtual bool HitTestAny(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                            float& distance, int32_t* lump) const;
    virtual bool HitTestBest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                             GxPmeHit& hit) const;
};

// A mesh whose lumps are of one form: the lump list, its counts, its
// record's writing and the mesh-wide hit tests. Each form reads its lumps in
// its own way (pme_mesh_internal.h has the shared definitions).
template <typename Lump>
class GxPmeLumpMesh : public GxPmeMeshBase {
public:
    virtual void ClearLumps() { m_Lumps.clear(); }
    virtual void CreateLumps(int32_t count);
    int32_t GetLumpCount() const { return static_cast<int32_t>(m_Lumps.size()); }
    Lump* GetLump(int32_t index) const {
        return index >= 0 && index < GetLumpCount() ? m_Lumps[static_cast<size_t>(index)].get() : nullptr;
    }

    int32_t GetPolygonCount() const override;
    int32_t GetVertexIndexCount() const override;
    int32_t GetVertexCount() const override;

    std::vector<std::unique_ptr<Lump>> m_Lumps;

protected:
    using GxPmeMeshBase::GxPmeMeshBase;
    // One count of every lump, added up.
    int32_t SumOverLumps(int32_t Lump::*count) const;
    bool WriteLumps(GxContentWriterBase& writer) const override;
    bool HitTestAny(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist, float& distance,
                    int32_t* lump) const override;
    bool HitTestBest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                     GxPmeHit& hit) const override;
};

extern template class GxPmeLumpMesh<GxPmeLumpMemory>;

class GxPmeMeshMemory : public GxPmeLumpMesh<GxPmeLumpMemory> {
public:
    GxPmeMeshMemory() : GxPmeLumpMesh(GXPARTS_MESH_MEMORY) {}

    virtual bool WriteExparam(GxContentWriterBase& writer) const;
    virtual bool ReadExparam(GxContentReaderBase& reader);
    // This mesh becomes a copy of the source's mesh record; with a node, the
    // node takes this mesh's name and unique ID and points back to it.
    virtual bool CopyFrom(const GxPmeMeshBase& source, GxPmeSkeletonNode* node);
    virtual void TransformVertices(const GxMatrix& matrix);
    virtual void ComputeBounds();
    // The up to four bones that carry the most weight; the first or -1.
    virtual int32_t ComputeMasterLocalBones();

protected:
    bool ReadLumps(GxContentReaderBase& reader) override;
};

// A mesh part without geometry: only the common part record, no hits, no counts.
class GxPmeMeshMemoryUnified : public GxPmeMeshBase {
public:
    GxPmeMeshMemoryUnified() : GxPmeMeshBase(GXPARTS_MESH_MEMORY_UNIFIED) {}
    bool Write(GxContentWriterBase& writer) const override { return GxPmePartsBase::Write(writer); }
    bool Read(GxContentReaderBase& reader) override { return GxPmePartsBase::Read(reader); }
    int32_t GetPolygonCount() const override { return 0; }
    int32_t GetVertexIndexCount() const override { return 0; }
    int32_t GetVertexCount() const override { return 0; }
};
