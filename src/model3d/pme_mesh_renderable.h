// Mesh geometry on the device:
//   GxPmeLumpRenderable - a lump whose layers live in vertex buffers, one per
//                         layer, drawn as separate streams through a vertex
//                         declaration, with its indices in an index buffer
//   GxPmeMeshRenderable - the mesh part (kind 2) whose lumps are of that kind:
//                         what models loaded for display hold
// Buffers are made in the managed pool, so job workers fill them and a
// device reset keeps them. Records read and written are those of the memory
// forms (pme_mesh.h), checked the same way before any buffer is sized.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model3d/pme_mesh.h"
#include "platform/gpu/gpu_buffer.h"
#include "platform/gpu/gpu_ref.h"

class GxPmeMaterialRenderable;
class GxPmeModelSnapShot;
class GxPmePartsSnapShot;
class GxShaderEffect;

// The layer numbers of the lock operations and the buffer array.
enum GxPmeLumpLayer : int32_t {
    GXLAYER_POSITION = 0,
    GXLAYER_TANGENT = 1,
    GXLAYER_UV = 2,
    GXLAYER_COLOR = 3,
    GXLAYER_SKIN = 4,
    GXLAYER_EXPARAM = 5,
};
inline constexpr int32_t kGxPmeLumpLayerCount = 6;
// The skinning shader's bone array.
inline constexpr int32_t kGxPmeMaxShaderBones = 32;

// Bytes per vertex of a layer (UV and colour for n layers).
uint32_t GxPmeLayerStride(int32_t layer, int32_t uvLayers, int32_t colorLayers);

class GxPmeLumpRenderable {
public:
    GxPmeLumpRenderable() = default;
    virtual ~GxPmeLumpRenderable() = default;
    GxPmeLumpRenderable(const GxPmeLumpRenderable&) = delete;
    GxPmeLumpRenderable& operator=(const GxPmeLumpRenderable&) = delete;

    virtual void Clear();
    // The buffers' sizes summed.
    virtual uint32_t GetGpuMemorySize() const;
    // Releases everything, then makes the declaration, the index buffer and
    // the vertex buffers of the layers the flags and layer counts name, all
    // zero-filled; on any failure (each logged) nothing is kept.
    virtual bool CreateBuffers(uint32_t layerFlags, const GxWString& name);
    virtual bool Create(int32_t polygons, int32_t indices, int32_t vertices, uint32_t layerFlags,
                        int32_t uvLayers, int32_t colorLayers, const GxWString& name);
    // A new declaration for the flags and, with the EXPARAM flag, a
    // zero-filled EXPARAM buffer.
    virtual bool AddBufferExparam(uint32_t layerFlags, const GxWString& name);
    virtual void SetMaterial(const GxWString& name, int32_t index, uint64_t uniqueId);
    // The lump record of the memory lump, from the buffers.
    virtual bool Write(GxContentWriterBase& writer, uint32_t layerFlags, bool floatColors) const;
    virtual bool Read(GxContentReaderBase& reader, const GxPmeMeshBase& mesh);
    // The EXPARAM list of the mesh's exparam record; false without the buffer.
    virtual bool WriteLayerExparam(GxContentWriterBase& writer) const;
    virtual bool ReadLayerExparam(GxContentReaderBase& reader);
    // Clears the vertex format, sets the declaration, the indices and each
    // vertex buffer on its stream; the number of streams set (0 without a
    // device or a declaration).
    virtual int32_t BindStreams(uint32_t layerFlags);
    // The snapshot's material override when it has one (not -1), else the lump's own.
    virtual int32_t MaterialIndexFor(const GxPmePartsSnapShot* snapshot) const;

    // False for a missing buffer (or layer number), a range outside the
    // buffer, or a failed lock.
    bool LockIndexBuffer(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    bool UnlockIndexBuffer();
    bool LockVertexBuffer(int32_t layer, uint32_t offset, uint32_t size, void** data, uint32_t flags);
    bool UnlockVertexBuffer(int32_t layer);
    GxGpuFormat GetIndexFormat() const { return m_IndexFormat; }
    int32_t GetLayerStream(int32_t layer) const { return m_LayerStreams[layer]; }
    GxGpuVertexDeclaration* GetDeclaration() const { return m_Declaration.Get(); }

    // Fills the buffers (made for the same counts) from a memory lump; the
    // layers the flags name.
    bool FillFrom(const GxPmeLumpMemory& memory, uint32_t layerFlags);
    // The geometry back as a memory lump.
    bool CopyTo(GxPmeLumpMemory& memory, uint32_t layerFlags) const;

    // As the memory lump's, reading the index and position buffers.
    bool HitTest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist, float& distance) const;
    bool HitTestNearest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                        GxPmeHit& best) const;

    int32_t m_PolygonCount = 0;
    int32_t m_VertexIndexCount = 0;
    int32_t m_VertexCount = 0;
    GxWString m_MaterialName;
    int32_t m_MaterialIndex = 0;
    uint64_t m_MaterialUniqueID = 0;
    int32_t m_UVLayerCount = 0;
    int32_t m_ColorLayerCount = 0;

private:
    void ReleaseBuffers();
    // The element list of the flags and layer counts, with each layer's stream.
    bool BuildElements(uint32_t layerFlags, std::vector<GxGpuVertexElement>* elements,
                       int32_t streams[6]) const;
    bool CreateDeclaration(uint32_t layerFlags, const GxWString& name, const char16_t* elementMessage,
                           const char16_t* declarationMessage);
    // Calls visit(indexAt, positionAt, vertexCount) with both buffers locked
    // read-only; false without them.
    template <typename Visit>
    bool WithTriangles(Visit visit) const;

    GxGpuFormat m_IndexFormat = GxGpuFormat::INDEX32;
    int32_t m_LayerStreams[kGxPmeLumpLayerCount] = {};
    GxGpuRef<GxGpuVertexDeclaration> m_Declaration;
    GxGpuRef<GxGpuVertexBuffer> m_VertexBuffers[kGxPmeLumpLayerCount];
    GxGpuRef<GxGpuIndexBuffer> m_IndexBuffer;
};

extern template class GxPmeLumpMesh<GxPmeLumpRenderable>;

class GxPmeMeshRenderable : public GxPmeLumpMesh<GxPmeLumpRenderable> {
public:
    GxPmeMeshRenderable() : GxPmeLumpMesh(GXPARTS_MESH_RENDERABLE) {}

    uint32_t GetGpuMemorySize() const override;
    virtual bool WriteExparam(GxContentWriterBase& writer) const;
    virtual bool ReadExparam(GxContentReaderBase& reader);
    virtual bool CopyFrom(const GxPmeMeshBase& source, GxPmeSkeletonNode* node);

    // Drawing a lump of this mesh as the part `part` of a posed snapshot
    // (pme_mesh_draw.cpp). The material is the snapshot's override or the
    // lump's own; none when its index has no state or its renderable is not
    // ready. index receives the material index (-1 for none).
    virtual const GxPmeMaterialRenderable* GetMaterialRenderable(int32_t* index,
                                                                 const GxPmeModelSnapShot& snapshot,
                                                                 int32_t part, int32_t lump) const;
    // Every pass of the state's technique over the lump's triangles.
    virtual void DrawLump(const GxPmeModelSnapShot& snapshot, int32_t part, int32_t lump) const;
    // LocalCenter and LocalTime, then DrawLump.
    virtual void DrawWithEffect(const GxPmeModelSnapShot& snapshot, int32_t part, int32_t lump,
                                GxShaderEffect& effect) const;
    // Every lump with a technique, outside any bucket: the scene parameters
    // once, the material for each lump. Local lights off gives the shader
    // empty light arrays.
    virtual void DrawAll(const GxPmeModelSnapShot& snapshot, int32_t part, bool localLightsOff, float alpha,
                         const GxFColor* color, const GxFColor* emissive, bool flat) const;

protected:
    bool ReadLumps(GxContentReaderBase& reader) override;
};
