// Mesh parts: the mesh record, exparam records, bounds, master bones, copies,
// transforms and the mesh-wide hit tests.
#include "model3d/pme_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

#include "foundation/auto_extend_bin_buffer.h"
#include "foundation/content_binary.h"
#include "foundation/content_sync.h"
#include "model3d/pme_mesh_internal.h"
#include "model3d/pme_record_sync.h"

// Carries mesh parts to and from content records and derives bounds and master bones from the lump
// vertices. The base Write and Read handle the common part record, the shared fields, the bone
// table and finally the lumps through the WriteLumps and ReadLumps hooks, so a mesh form replaces
// only the lump step. Exparam values travel in a record of their own, read after the lumps exist.
// Copies go through the ordinary mesh record in a buffer. TransformVertices leaves the stored
// bounds alone, so call ComputeBounds after it when they must match.
template class GxPmeLumpMesh<GxPmeLumpMemory>;

namespace {

// One field list serves both directions: Self is a const mesh when writing and a mutable one when
// reading. A field added here therefore lands at the same place in both.
template <typename Sync, typename Self>
void SyncMeshFields(Sync& sync, Self& self) {
    sync.Value("m_VertexLayerFlags", self.m_VertexLayerFlags);
    // Index and weight alternate under repeated names, so the order of these calls is part of the
    // record layout.
    for (int k = 0; k < 4; ++k) {
        sync.Value("m_MasterLocalBoneIndics", self.m_MasterLocalBoneIndics[k]);
        sync.Value("m_MasterLocalBoneWeights", self.m_MasterLocalBoneWeights[k]);
    }
    sync.Value("m_AABBMax", self.m_AABBMax);
    sync.Value("m_AABBMin", self.m_AABBMin);
    sync.Value("m_BoundSphere_Pos", self.m_BoundSphere_Pos);
    sync.Value("m_BoundSphere_Radius", self.m_BoundSphere_Radius);
    sync.Value("m_LocalCenter", self.m_LocalCenter);
}

}  // namespace

// ---------------------------------------------------------------------------
// GxPmeMeshBase

bool GxPmeMeshBase::Write(GxContentWriterBase& writer) const {
    // The base result is kept instead of returned at once, so the rest of the record is still
    // written after a failure and the result is combined at the end.
    const bool base = GxPmePartsBase::Write(writer);
    GxContentSyncWriter sync(writer);
    SyncMeshFields(sync, *this);
    sync.List("m_LocalBoneTableAry", "", m_LocalBoneTable,
              [&](const GxPmeLocalBoneTable& entry) { sync.Note(entry.Write(writer)); });
    sync.Note(WriteLumps(writer));
    return sync.Ok() && base;
}

bool GxPmeMeshBase::Read(GxContentReaderBase& reader) {
    const bool base = GxPmePartsBase::Read(reader);
    GxContentSyncReader sync(reader);
    SyncMeshFields(sync, *this);
    // The table grows entry by entry: a damaged count allocates nothing ahead.
    FreeLocalBoneTable();
    sync.Note(GxPmeReadList(reader, "m_LocalBoneTableAry",
                            [&] { sync.Note(m_LocalBoneTable.emplace_back().Read(reader)); }));
    // Has to follow the bone table: the lump reads take GetLocalBoneCount() as the limit for their
    // bone indices.
    sync.Note(ReadLumps(reader));
    // Extra per-vertex values come back only with their own record.
    m_VertexLayerFlags &= ~uint32_t{GXVERTEX_EXPARAM};
    return sync.Ok() && base && reader.GetErrorCount() == 0;
}

// Old entries go first, so the new ones are all default-constructed, none carried over. A zero or
// negative count just leaves the table empty.
void GxPmeMeshBase::AllocLocalBoneTable(int32_t count) {
    FreeLocalBoneTable();
    if (count > 0) m_LocalBoneTable.resize(static_cast<size_t>(count));
}

// A mesh without lumps still writes an empty list, which keeps the record in the shape ReadLumps
// expects.
bool GxPmeMeshBase::WriteLumps(GxContentWriterBase& writer) const {
    return writer.ListBegin("m_LumpAry", "", 0) && writer.ListEnd();
}

// Lumps found in the record are read into a temporary and dropped, which moves the reader past
// them. They still have to read correctly for the result to be true.
bool GxPmeMeshBase::ReadLumps(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    sync.Note(GxPmeReadList(reader, "m_LumpAry", [&] {
        GxPmeLumpMemory discarded;
        sync.Note(discarded.Read(reader, GetLocalBoneCount()));
    }));
    return sync.Ok();
}

// With no lumps there is nothing to hit; distance is left as the caller had it.
bool GxPmeMeshBase::HitTestAny(GxPmeHitSide, const GxRay&, float, float, float&, int32_t* lump) const {
    if (lump) *lump = -1;
    return false;
}

// A miss resets the whole hit: distance FLT_MAX, lump and indexPos -1.
bool GxPmeMeshBase::HitTestBest(GxPmeHitSide, const GxRay&, float, float, GxPmeHit& hit) const {
    hit = GxPmeHit{FLT_MAX};
    return false;
}

// The public tests differ only in the side they pass on. HitTestAny and HitTestBest do the work,
// so a mesh form can change all six by overriding those two.
bool GxPmeMeshBase::HitTestFront(const GxRay& ray, float maxDist, float minDist, float& distance,
                                 int32_t* lump) const {
    return HitTestAny(GxPmeHitSide::Front, ray, maxDist, minDist, distance, lump);
}
bool GxPmeMeshBase::HitTestBack(const GxRay& ray, float maxDist, float minDist, float& distance,
                                int32_t* lump) const {
    return HitTestAny(GxPmeHitSide::Back, ray, maxDist, minDist, distance, lump);
}
bool GxPmeMeshBase::HitTestTwoSided(const GxRay& ray, float maxDist, float minDist, float& distance,
                                    int32_t* lump) const {
    return HitTestAny(GxPmeHitSide::TwoSided, ray, maxDist, minDist, distance, lump);
}
bool GxPmeMeshBase::HitTestFrontNearest(const GxRay& ray, float maxDist, float minDist, GxPmeHit& hit) const {
    return HitTestBest(GxPmeHitSide::Front, ray, maxDist, minDist, hit);
}
bool GxPmeMeshBase::HitTestBackNearest(const GxRay& ray, float maxDist, float minDist, GxPmeHit& hit) const {
    return HitTestBest(GxPmeHitSide::Back, ray, maxDist, minDist, hit);
}
bool GxPmeMeshBase::HitTestTwoSidedNearest(const GxRay& ray, float maxDist, float minDist,
                                           GxPmeHit& hit) const {
    return HitTestBest(GxPmeHitSide::TwoSided, ray, maxDist, minDist, hit);
}

// ---------------------------------------------------------------------------
// GxPmeMeshMemory

bool GxPmeMeshMemory::ReadLumps(GxContentReaderBase& reader) {
    // Reading replaces the lumps of an earlier read rather than adding to them.
    ClearLumps();
    GxContentSyncReader sync(reader);
    sync.Note(GxPmeReadList(reader, "m_LumpAry", [&] {
        // Lumps are appended one at a time, so a damaged count reserves no memory ahead of the
        // data.
        m_Lumps.push_back(std::make_unique<GxPmeLumpMemory>());
        sync.Note(m_Lumps.back()->Read(reader, GetLocalBoneCount()));
    }));
    return sync.Ok();
}

bool GxPmeMeshMemory::WriteExparam(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    const bool has = (m_VertexLayerFlags & GXVERTEX_EXPARAM) != 0;
    // Written even when there are no values, because ReadExparam uses it to decide whether a lump
    // list follows.
    sync.Value("m_ExparamFlags", has);
    if (has) {
        sync.List("m_LumpAry", "", m_Lumps, [&](const std::unique_ptr<GxPmeLumpMemory>& lump) {
            sync.List("m_VertexLayerExparam", "", lump->m_Vertices,
                      [&](const GxPmeVertex& v) { sync.Value("m_Exparam", v.m_Exparam); });
        });
    }
    return sync.Ok();
}

// Needs the mesh record loaded first, since the values go into existing vertices. A false result
// can leave some of them already overwritten.
bool GxPmeMeshMemory::ReadExparam(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    bool has = false;
    sync.Value("m_ExparamFlags", has);
    if (!has) return sync.Ok() && reader.GetErrorCount() == 0;
    // More lumps or values than the mesh holds are refused, not guessed at.
    uint32_t lumps = 0;
    bool ok = reader.ListBegin("m_LumpAry", &lumps) && lumps <= m_Lumps.size();
    for (uint32_t l = 0; ok && l < lumps; ++l) {
        std::vector<GxPmeVertex>& vertices = m_Lumps[l]->m_Vertices;
        uint32_t count = 0;
        // The lump count may be smaller than the mesh's, but each vertex count must match exactly:
        // a mesh of 3 lumps accepts 2 lists, while a lump of 100 vertices refuses 99 values.
        ok = reader.ListBegin("m_VertexLayerExparam", &count) && count == vertices.size();
        for (uint32_t i = 0; ok && i < count; ++i) {
            // Checked before every value so that a record cut short ends the loop.
            ok = !reader.IsEnd() && sync.Ok();
            if (ok) sync.Value("m_Exparam", vertices[i].m_Exparam);
        }
        ok = ok && reader.ListEnd();
    }
    ok = ok && reader.ListEnd();
    if (ok) m_VertexLayerFlags |= GXVERTEX_EXPARAM;
    return ok && sync.Ok() && reader.GetErrorCount() == 0;
}

// Copies by writing the source into a buffer and reading it back, so source and target may be
// different mesh forms. GxPmeMeshBase::Read clears GXVERTEX_EXPARAM, so a memory mesh copy starts
// without that flag even if the source had it.
bool GxPmeCopyMeshRecord(GxPmeMeshBase& target, const GxPmeMeshBase& source, GxPmeSkeletonNode* node) {
    GxAutoExtendBinBuffer buffer;
    {
        GxContentAutoExtendBinaryWriter writer(&buffer);
        source.Write(writer);
    }
    GxContentBinaryReader reader(buffer, false);
    // Data pointer and size are taken only after the writer's scope has ended, when the buffer no
    // longer grows.
    reader.SetRange(buffer.GetData(), buffer.GetUsedSize());
    const bool ok = target.Read(reader);
    // The node link is set whatever Read returned, and a null node clears it. The node receives
    // the target's address, so the target must stay alive while the node uses it.
    target.m_Node = node;
    if (node) {
        node->m_Name = target.m_Name;
        node->m_UniqueID = target.m_UniqueID;
        node->m_Parts = &target;
    }
    return ok;
}

bool GxPmeMeshMemory::CopyFrom(const GxPmeMeshBase& source, GxPmeSkeletonNode* node) {
    return GxPmeCopyMeshRecord(*this, source, node);
}

void GxPmeMeshMemory::TransformVertices(const GxMatrix& matrix) {
    const bool tangents = (m_VertexLayerFlags & GXVERTEX_TANGENT) != 0;
    for (auto& lump : m_Lumps) {
        for (GxPmeVertex& v : lump->m_Vertices) {
            // Works from a copy so that input and output of each transform are never the same
            // vector.
            const GxPmeVertex source = v;
            source.m_Pos.TransformPoint(v.m_Pos, matrix);
            // Rescaled to length 1 because a matrix with scale would otherwise change the length.
            source.m_Normal.TransformNormal(v.m_Normal, matrix).Normalize(1.0f);
            if (tangents) {
                source.m_Tangent.TransformNormal(v.m_Tangent, matrix).Normalize(1.0f);
                source.m_Binormal.TransformNormal(v.m_Binormal, matrix).Normalize(1.0f);
            }
        }
    }
}

void GxPmeMeshMemory::ComputeBounds() {
    m_AABBMin = m_AABBMax = m_BoundSphere_Pos = m_LocalCenter = GxVector3();
    m_BoundSphere_Radius = 0.0f;
    bool first = true;
    for (auto& lump : m_Lumps) {
        for (const GxPmeVertex& v : lump->m_Vertices) {
            // The first vertex sets both corners. Starting from the zero vector would pull the
            // origin into the box: x values from 5 to 8 would give a minimum of 0 instead of 5.
            if (first) {
                m_AABBMin = m_AABBMax = GxVector3(v.m_Pos.x, v.m_Pos.y, v.m_Pos.z);
                first = false;
                continue;
            }
            m_AABBMin = GxVector3(std::min(m_AABBMin.x, v.m_Pos.x), std::min(m_AABBMin.y, v.m_Pos.y),
                                  std::min(m_AABBMin.z, v.m_Pos.z));
            m_AABBMax = GxVector3(std::max(m_AABBMax.x, v.m_Pos.x), std::max(m_AABBMax.y, v.m_Pos.y),
                                  std::max(m_AABBMax.z, v.m_Pos.z));
        }
    }
    if (m_Lumps.empty()) return;
    GxSphere sphere;
    // The sphere comes from the two box corners, not from the vertices, so the box must be
    // complete by now.
    sphere.SetFromSegment(m_AABBMin, m_AABBMax);
    m_BoundSphere_Pos = sphere.centre;
    m_BoundSphere_Radius = sphere.radius;
    m_LocalCenter = sphere.centre;
}

int32_t GxPmeMeshMemory::ComputeMasterLocalBones() {
    const int32_t bones = GetLocalBoneCount();
    if (bones == 0) {
        m_MasterLocalBoneIndics[0] = -1;
        return -1;
    }
    std::vector<float> sums(static_cast<size_t>(bones), 0.0f);
    int64_t influences = 0;
    for (auto& lump : m_Lumps) {
        for (const GxPmeVertex& v : lump->m_Vertices) {
            const int32_t index[4] = {v.m_AffectBoneIndex.x, v.m_AffectBoneIndex.y, v.m_AffectBoneIndex.z,
                                      v.m_AffectBoneIndex.w};
            const float weight[4] = {v.m_Weight.x, v.m_Weight.y, v.m_Weight.z, v.m_Weight.w};
            for (int k = 0; k < 4; ++k) {
                // Slots that name no table entry add neither weight nor influence.
                if (index[k] < 0 || index[k] >= bones) continue;
                // The absolute value keeps every sum at or above zero, which lets the sort use -1
                // as the rank below all of them.
                sums[static_cast<size_t>(index[k])] += std::fabs(weight[k]);
                ++influences;
            }
        }
    }
    if (influences == 0) return m_MasterLocalBoneIndics[0];
    std::vector<int32_t> order(static_cast<size_t>(bones));
    std::iota(order.begin(), order.end(), 0);
    // Heaviest first; of equal sums the higher bone index first. A sum made
    // NaN by a damaged weight ranks below every other (the sums are never
    // negative), so the order stays a strict weak one, as the sort requires.
    const auto rank = [&sums](int32_t bone) {
        const float sum = sums[static_cast<size_t>(bone)];
        return std::isnan(sum) ? -1.0f : sum;
    };
    std::sort(order.begin(), order.end(), [&rank](int32_t a, int32_t b) {
        const float ra = rank(a);
        const float rb = rank(b);
        // Sums of 0.5, 2 and 2 for bones 0, 1 and 2 give the order 2, 1, 0.
        return ra != rb ? ra > rb : a > b;
    });
    int32_t slot = 0;
    for (size_t i = 0; i < order.size() && i < 4; ++i) {
        // Influences count vertex slots, four per vertex at most, hence the factor 4. With 100
        // vertices and all slots valid there are 400 influences, and a bone with sum 60 gets 60 /
        // 400 * 4 = 0.6.
        const float w = sums[static_cast<size_t>(order[i])] / static_cast<float>(influences) * 4.0f;
        // Negligible bones are passed over; slot advances separately from i, so the stored bones
        // stay without gaps.
        if (std::fabs(w) <= 0.01f) continue;
        m_MasterLocalBoneIndics[slot] = order[i];
        m_MasterLocalBoneWeights[slot] = w;
        ++slot;
    }
    return m_MasterLocalBoneIndics[0];
}
