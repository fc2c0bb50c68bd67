// What the memory and GPU forms of lumps and meshes share: the triangle hit
// tests over any index and position source, the hit tests over a mesh's lumps,
// the lump mesh's shared members, and copying a mesh record from another mesh. Internal to model3d.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>

#include "foundation/content_sync.h"
#include "model3d/pme_mesh.h"

inline bool GxPmeIntersect(GxPmeHitSide side, const GxRay& ray, const GxVector3& a, const GxVector3& b,
                           const GxVector3& c, float maxDist, float minDist, float& t, GxVector2* uv) {
    switch (side) {
        case GxPmeHitSide::Front:
            return ray.IntersectTriangleFront(a, b, c, maxDist, minDist, t, uv);
        case GxPmeHitSide::Back:
            return ray.IntersectTriangleBack(a, b, c, maxDist, minDist, t, uv);
        default:
            return ray.IntersectTriangle(a, b, c, maxDist, minDist, t, uv);
    }
}

// The triangles of a lump: `triangles` of them, indexAt(i) the i-th index,
// positionAt(v) the position of vertex v (< vertexCount); triangles with an
// index past the vertices are skipped.
template <typename IndexAt, typename PositionAt>
bool GxPmeTrianglesHitAny(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                          int32_t triangles, uint32_t vertexCount, IndexAt indexAt, PositionAt positionAt,
                          float& distance) {
    for (int32_t t = 0; t < triangles; ++t) {
        const uint32_t i[3] = {indexAt(t * 3), indexAt(t * 3 + 1), indexAt(t * 3 + 2)};
        if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount) continue;
        float d = 0.0f;
        if (GxPmeIntersect(side, ray, positionAt(i[0]), positionAt(i[1]), positionAt(i[2]), maxDist, minDist,
                           d, nullptr)) {
            distance = d;
            return true;
        }
    }
    return false;
}

template <typename IndexAt, typename PositionAt>
bool GxPmeTrianglesHitNearest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                              int32_t triangles, uint32_t vertexCount, IndexAt indexAt, PositionAt positionAt,
                              GxPmeHit& best) {
    bool hit = false;
    for (int32_t t = 0; t < triangles; ++t) {
        const uint32_t i[3] = {indexAt(t * 3), indexAt(t * 3 + 1), indexAt(t * 3 + 2)};
        if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount) continue;
        float d = 0.0f;
        GxVector2 uv;
        if (GxPmeIntersect(side, ray, positionAt(i[0]), positionAt(i[1]), positionAt(i[2]), maxDist, minDist,
                           d, &uv) &&
            d < best.distance) {
            best.distance = d;
            best.barycentric = uv;
            best.indexPos = t * 3;
            hit = true;
        }
    }
    return hit;
}

// The mesh-wide tests over a list of lump pointers.
template <typename Lumps>
bool GxPmeLumpsHitAny(const Lumps& lumps, GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                      float& distance, int32_t* lump) {
    for (size_t i = 0; i < lumps.size(); ++i) {
        if (lumps[i]->HitTest(side, ray, maxDist, minDist, distance)) {
            if (lump) *lump = static_cast<int32_t>(i);
            return true;
        }
    }
    if (lump) *lump = -1;
    return false;
}

template <typename Lumps>
bool GxPmeLumpsHitBest(const Lumps& lumps, GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                       GxPmeHit& hit) {
    hit = GxPmeHit{};
    hit.distance = FLT_MAX;
    for (size_t i = 0; i < lumps.size(); ++i) {
        if (lumps[i]->HitTestNearest(side, ray, maxDist, minDist, hit)) hit.lump = static_cast<int32_t>(i);
    }
    if (hit.lump < 0) hit.indexPos = -1;
    return hit.lump >= 0;
}

template <typename Lump>
void GxPmeLumpMesh<Lump>::CreateLumps(int32_t count) {
    ClearLumps();
    for (int32_t i = 0; i < count; ++i) m_Lumps.push_back(std::make_unique<Lump>());
}

template <typename Lump>
int32_t GxPmeLumpMesh<Lump>::SumOverLumps(int32_t Lump::*count) const {
    int32_t sum = 0;
    for (const auto& lump : m_Lumps) sum += (*lump).*count;
    return sum;
}

template <typename Lump>
int32_t GxPmeLumpMesh<Lump>::GetPolygonCount() const {
    return SumOverLumps(&Lump::m_PolygonCount);
}

template <typename Lump>
int32_t GxPmeLumpMesh<Lump>::GetVertexIndexCount() const {
    return SumOverLumps(&Lump::m_VertexIndexCount);
}

template <typename Lump>
int32_t GxPmeLumpMesh<Lump>::GetVertexCount() const {
    return SumOverLumps(&Lump::m_VertexCount);
}

// Both forms write the memory form's lump records; the geometry file packs
// colours into words.
template <typename Lump>
bool GxPmeLumpMesh<Lump>::WriteLumps(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    sync.List("m_LumpAry", "", m_Lumps, [&](const std::unique_ptr<Lump>& lump) {
        sync.Note(lump->Write(writer, m_VertexLayerFlags, false));
    });
    return sync.Ok();
}

template <typename Lump>
bool GxPmeLumpMesh<Lump>::HitTestAny(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                                     float& distance, int32_t* lump) const {
    return GxPmeLumpsHitAny(m_Lumps, side, ray, maxDist, minDist, distance, lump);
}

template <typename Lump>
bool GxPmeLumpMesh<Lump>::HitTestBest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                                      GxPmeHit& hit) const {
    return GxPmeLumpsHitBest(m_Lumps, side, ray, maxDist, minDist, hit);
}

// `target` becomes a copy of the source's mesh record (written and read back
// in binary); with a node, the node takes the target's name and unique ID and
// points back to it.
bool GxPmeCopyMeshRecord(GxPmeMeshBase& target, const GxPmeMeshBase& source, GxPmeSkeletonNode* node);
