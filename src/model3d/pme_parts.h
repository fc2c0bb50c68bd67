// The geometry side of a model:
//   GxPmeAffineParam     - a stored placement (the matrix is the one used)
//   GxPmeSkeletonNode    - a node of the skeleton tree, linked to its part
//   GxPmeLocalBoneTable  - one entry of a skinned mesh's bone table
//   GxPmePartsBase       - a part: name, unique ID, colour, placements, its
//                          animation nodes, collision parameters and IK limits
//   GxPmePartsBone, GxPmePartsLight, GxPmePartsCamera, GxPmePartsMarker - the kinds
//   GxPmePartsSet        - the ordered parts, the skeleton, the animation
//                          descriptions, and the ".geo", ".ganm", ".cls" and
//                          ".ppr" contents
// Trees from files are walked with explicit stacks and at most
// kGxPmeMaxSkeletonDepth levels deep, so no file can overflow the call stack.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "foundation/tree.h"
#include "model3d/pme_anime.h"
#include "model3d/pme_collision.h"
#include "model3d/pme_parts_param.h"
#include "platform/sys/wide_string.h"

inline constexpr int32_t kGxPmeMaxSkeletonDepth = 1024;

enum GxPmePartsKind : int32_t {
    GXPARTS_PLAIN = 0,
    GXPARTS_MESH_MEMORY = 1,
    GXPARTS_MESH_RENDERABLE = 2,
    GXPARTS_MESH_MEMORY_UNIFIED = 4,
    GXPARTS_BONE = 5,
    GXPARTS_LIGHT = 6,
    GXPARTS_CAMERA = 7,
    GXPARTS_MARKER = 8,
};

class GxPmePartsBase;

class GxPmeAffineParam {
public:
    virtual ~GxPmeAffineParam() = default;
    // A tree under `key` holding the five fields.
    virtual bool Write(GxContentWriterBase& writer, const char* key) const;
    virtual bool Read(GxContentReaderBase& reader, const char* key);

    GxVector3 m_Trans;
    GxVector3 m_Rot;
    GxQuat m_RotQuat;
    GxVector3 m_Scale{1.0f, 1.0f, 1.0f};
    GxMatrix m_Matrix;
};

class GxPmeSkeletonNode : public GxBasicTreeNode {
public:
    explicit GxPmeSkeletonNode(GxPmeSkeletonNode* parent = nullptr) : GxBasicTreeNode(parent) {}

    // "[name](index=i) UID=u" to the debug log, four spaces per depth level.
    void Dump(int32_t depth) const override;
    virtual bool Write(GxContentWriterBase& writer) const;
    // Leaves the linked part null.
    virtual bool Read(GxContentReaderBase& reader);

    GxPmeSkeletonNode* GetParentNode() const { return static_cast<GxPmeSkeletonNode*>(GetParent()); }
    GxPmeSkeletonNode* GetFirstChildNode() const { return static_cast<GxPmeSkeletonNode*>(GetFirstChild()); }
    GxPmeSkeletonNode* GetNextSiblingNode() const {
        return static_cast<GxPmeSkeletonNode*>(GetNextSibling());
    }

    GxWString m_Name;
    int32_t m_Index = -1;
    uint64_t m_UniqueID = 0;
    GxPmePartsBase* m_Parts = nullptr;
};

class GxPmeLocalBoneTable {
public:
    virtual ~GxPmeLocalBoneTable() = default;
    virtual bool Write(GxContentWriterBase& writer) const;
    // The bind matrix becomes the identity.
    virtual bool Read(GxContentReaderBase& reader);

    int32_t m_PartsIndex = -1;
    GxPmeAffineParam m_PoseTransformLink;
    GxPmeAffineParam m_PoseInvTransformLink;
    GxMatrix m_BindMatrix;
};

class GxPmePartsBase {
public:
    explicit GxPmePartsBase(uint64_t uniqueId = 0) : GxPmePartsBase(GXPARTS_PLAIN, uniqueId) {}
    virtual ~GxPmePartsBase() = default;
    GxPmePartsBase(const GxPmePartsBase&) = delete;
    GxPmePartsBase& operator=(const GxPmePartsBase&) = delete;

    virtual void ClearAnimeNodes() { m_AnimeNodes.clear(); }
    virtual void RemoveAnimeNode(int32_t index);
    // The common part record; each kind adds its own fields after it.
    virtual bool Write(GxContentWriterBase& writer) const;
    virtual bool Read(GxContentReaderBase& reader);
    virtual bool WriteAnimeNodes(GxContentWriterBase& writer) const;
    // Appends the stored nodes.
    virtual bool ReadAnimeNodes(GxContentReaderBase& reader, bool editable);
    virtual void AddAnimeNodes(int32_t count, bool editable);
    virtual bool WriteCollParams(GxContentWriterBase& writer) const;
    // Replaces the collision parameters.
    virtual bool ReadCollParams(GxContentReaderBase& reader);
    virtual bool WriteParam(GxContentWriterBase& writer) const { return m_Param.Write(writer); }
    virtual bool ReadParam(GxContentReaderBase& reader) { return m_Param.Read(reader); }

    GxPmeAnimeNodeBase* GetAnimeNode(int32_t index) const { return GxPmeGetAnimeNode(m_AnimeNodes, index); }
    int32_t GetKind() const { return m_Kind; }
    bool IsMesh() const { return m_Kind >= 1 && m_Kind <= 4; }

    GxWString m_Name;
    uint64_t m_UniqueID = 0;
    GxPmeSkeletonNode* m_Node = nullptr;
    bool m_Visible = true;
    bool m_IsStaticPose = false;
    GxFColor m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_RenderOrder = -1;
    GxPmeAffineParam m_PosePreRotation;
    GxPmeAffineParam m_PoseGeometryOffset;
    GxPmeAffineParam m_PoseFirstFrame;
    GxPmeAffineParam m_PoseLocalDefault;
    GxPmeAnimeNodeList m_AnimeNodes;
    std::vector<std::unique_ptr<GxPmeCollParam>> m_CollParams;
    GxPmePartsParam m_Param;

protected:
    GxPmePartsBase(int32_t kind, uint64_t uniqueId) : m_UniqueID(uniqueId), m_Kind(kind) {}

private:
    int32_t m_Kind;
};

class GxPmePartsBone : public GxPmePartsBase {
public:
    explicit GxPmePartsBone(uint64_t uniqueId = 0) : GxPmePartsBase(GXPARTS_BONE, uniqueId) {
        m_Visible = false;
    }
    bool Write(GxContentWriterBase& writer) const override;
    bool Read(GxContentReaderBase& reader) override;

    float m_LimbLength = 0.0f;
    float m_Size = 0.0f;
};

class GxPmePartsLight : public GxPmePartsBase {
public:
    explicit GxPmePartsLight(uint64_t uniqueId = 0) : GxPmePartsBase(GXPARTS_LIGHT, uniqueId) {}
    bool Write(GxContentWriterBase& writer) const override;
    bool Read(GxContentReaderBase& reader) override;

    int32_t m_LightType = 0;
    GxVector3 m_TargetPos;
    bool m_CastShadows = false;
    float m_ConeAngle = 45.0f;
    float m_Intensity = 100.0f;
    float m_NearAttenuationStart = 0.0f;
    float m_NearAttenuationEnd = 0.0f;
    float m_FarAttenuationStart = 30.0f;
    float m_FarAttenuationEnd = 60.0f;
};

class GxPmePartsCamera : public GxPmePartsBase {
public:
    explicit GxPmePartsCamera(uint64_t uniqueId = 0) : GxPmePartsBase(GXPARTS_CAMERA, uniqueId) {
        m_Visible = false;
    }
    bool Write(GxContentWriterBase& writer) const override;
    bool Read(GxContentReaderBase& reader) override;

    GxVector3 m_Pos;
    GxVector3 m_UpVector{0.0f, 1.0f, 0.0f};
    GxVector3 m_TargetPos;
    float m_Yaw = 0.0f;
    float m_Roll = 0.0f;
    float m_FovY = 40.0f;
    float m_FocusDist = 200.0f;
    float m_Zoom = 1.0f;
};

class GxPmePartsMarker : public GxPmePartsBase {
public:
    explicit GxPmePartsMarker(uint64_t uniqueId = 0) : GxPmePartsBase(GXPARTS_MARKER, uniqueId) {}
    bool Write(GxContentWriterBase& writer) const override;
    bool Read(GxContentReaderBase& reader) override;

    uint32_t m_MarkerType = 0;
    float m_Size = 1.0f;
    GxVector3 m_IKPivot;
};

class GxPmeMeshBase;

class GxPmePartsSet {
public:
    GxPmePartsSet() = default;
    virtual ~GxPmePartsSet();
    GxPmePartsSet(const GxPmePartsSet&) = delete;
    GxPmePartsSet& operator=(const GxPmePartsSet&) = delete;

    virtual void Clear();
    virtual void ClearAnimations();
    virtual void RemoveAnimation(int32_t index);
    virtual bool WriteGeo(GxContentWriterBase& writer) const;
    // Parts, skeleton, bone-table bind matrices and totals; the skeleton is not
    // linked to the parts here (LinkSkeleton).
    virtual bool ReadGeo(GxContentReaderBase& reader, bool renderable);
    virtual bool WriteGeoAnime(GxContentWriterBase& writer) const;
    // 0 on a read error, 1 when a stored entry matched a part by name, 2 when none did.
    virtual int32_t ReadGeoAnime(GxContentReaderBase& reader, bool editable);
    virtual bool WriteCls(GxContentWriterBase& writer) const;
    virtual bool ReadCls(GxContentReaderBase& reader);
    virtual bool WritePpr(GxContentWriterBase& writer) const;
    virtual bool ReadPpr(GxContentReaderBase& reader);
    // A null parent puts the mesh under the root node (made with a plain
    // "RootNode" part when the tree has none).
    virtual GxPmeMeshBase* AddMeshPart(GxPmeSkeletonNode* parent, const GxWString& name, bool renderable);
    // These need a parent node: null without one.
    virtual GxPmePartsBase* AddPart(GxPmeSkeletonNode* parent, const GxWString& name);
    virtual GxPmePartsBone* AddBone(GxPmeSkeletonNode* parent, const GxWString& name);
    virtual GxPmePartsLight* AddLight(GxPmeSkeletonNode* parent, const GxWString& name);
    virtual GxPmePartsCamera* AddCamera(GxPmeSkeletonNode* parent, const GxWString& name);
    virtual GxPmePartsMarker* AddMarker(GxPmeSkeletonNode* parent, const GxWString& name);
    // The largest unique ID of all parts + 1, stored in the part at index and
    // its node.
    virtual uint64_t AssignUniqueID(int32_t index);

    // Links nodes and parts by unique ID (the first part of an ID wins);
    // nodes without a match get index -1.
    void LinkSkeleton();
    // Every node, depth first, to the debug log.
    void DumpSkeleton() const;

    int32_t GetPartsCount() const { return static_cast<int32_t>(m_Parts.size()); }
    GxPmePartsBase* GetParts(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_Parts.size() ? m_Parts[index].get() : nullptr;
    }
    GxPmeSkeletonNode* GetRootNode() const { return static_cast<GxPmeSkeletonNode*>(m_Skeleton.GetRoot()); }
    uint32_t GetTotalPolygonCount() const { return m_TotalPolygonCount; }
    uint32_t GetTotalVertexIndexCount() const { return m_TotalVertexIndexCount; }
    uint32_t GetTotalVertexCount() const { return m_TotalVertexCount; }
    uint32_t GetTotalGpuBytes() const { return m_TotalGpuBytes; }
    // Recomputes the four totals over the mesh parts.
    void ComputeTotals();

    std::vector<std::unique_ptr<GxPmePartsBase>> m_Parts;
    GxBasicTree m_Skeleton;
    bool m_UseSkin = false;
    GxPmeAnimeInfoSet m_AnimeInfos;

private:
    bool ReadSkeleton(GxContentReaderBase& reader);
    bool WriteSkeleton(GxContentWriterBase& writer) const;
    template <typename Part>
    Part* Attach(std::unique_ptr<Part> part, GxPmeSkeletonNode* parent, const GxWString& name);

    uint32_t m_TotalPolygonCount = 0;
    uint32_t m_TotalVertexIndexCount = 0;
    uint32_t m_TotalVertexCount = 0;
    uint32_t m_TotalGpuBytes = 0;
};

// The part a ".geo" kind makes (1 to 3 a mesh: kind 2 when renderable, else 1).
std::unique_ptr<GxPmePartsBase> GxPmeCreateParts(int32_t kind, bool renderable);
