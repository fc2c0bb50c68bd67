// Model snapshots: putting the packets of posed parts into a scene
// renderer's buckets, and drawing parts at once without buckets.
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "model3d/pme_material.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_snapshot.h"

// Turns posed parts into drawing work by two routes. Submit fills one packet per lump and hands
// its address to the renderer's buckets, while DrawPart calls the mesh directly. A packet points
// at the model snapshot and names the part and lump by index, so the snapshot must stay alive and
// unmoved until the buckets are drawn. Culling and sort keys read the bounds found by posing, so
// an animated snapshot needs Update first.
void GxPmePartsSnapShot::Submit(GxPmeSceneRenderer& renderer, const GxPmeModelSnapShot& model,
                                int32_t partIndex, bool localLightsOff, float alpha, const GxFColor* color,
                                const GxFColor* emissive, bool flat, int32_t bucketType, int32_t packetValue,
                                uint32_t mask) {
    // The second kind test guards the cast below, which relies on the part itself and not on the
    // kind stored in the snapshot.
    if (m_Kind != GXPARTS_MESH_RENDERABLE || m_Part == nullptr ||
        m_Part->GetKind() != GXPARTS_MESH_RENDERABLE)
        return;
    const auto& mesh = static_cast<const GxPmeMeshRenderable&>(*m_Part);
    const int32_t lumps = mesh.GetLumpCount();
    // Sized before the loop because buckets receive addresses of elements, and growing the array
    // later would move them. Submitting the part again rewrites these same packets.
    if (m_Packets.size() < static_cast<size_t>(lumps)) m_Packets.resize(static_cast<size_t>(lumps));
    const GxVector3& eye = GxGraphics::GetCamera().GetEye();
    // One key serves all lumps of the part: a centre at (3, 4, 0) seen from the origin gives 5.
    const float key =
        GxVector3(m_WorldCenter.x - eye.x, m_WorldCenter.y - eye.y, m_WorldCenter.z - eye.z).Length();
    for (int32_t i = 0; i < lumps; ++i) {
        const GxPmeMaterialRenderable* material = mesh.GetMaterialRenderable(nullptr, model, partIndex, i);
        if (material == nullptr) continue;
        // An order of -1 counts as 1, both for the bucket and for the sort choice.
        const int32_t r = material->m_RenderOrder == -1 ? 1 : material->m_RenderOrder;
        GxPmeRenderPacket& packet = m_Packets[static_cast<size_t>(i)];
        packet.m_Key = key;
        packet.m_Mask = mask;
        // The packet is an element of m_Packets, so the renderer must not free it.
        packet.m_AutoDelete = false;
        packet.m_Snapshot = &model;
        packet.m_PartIndex = partIndex;
        packet.m_LumpIndex = i;
        packet.m_Alpha = alpha;
        // With null, a colour from an earlier submission can still apply, because the packets are
        // reused.
        if (color) packet.m_Color = *color;
        if (emissive) packet.m_Emissive = *emissive;
        packet.m_Flat = flat;
        packet.m_PacketValue = packetValue;
        packet.m_LocalLightsOff = localLightsOff;
        // Render order 3 is translucent: back to front, equal distances in
        // submission order. Everything else draws in submission order.
        renderer.AddPacket(GxPmeBucketFor(bucketType, r), &packet, r == 3 ? GXSORT_DESCENDING : 1);
    }
}

void GxPmeModelSnapShot::SubmitAll(GxPmeSceneRenderer& renderer, bool localLightsOff, float alpha,
                                   const GxFColor* color, const GxFColor* emissive, bool flat,
                                   int32_t bucketType, int32_t packetValue, uint32_t mask) {
    if (m_Model == nullptr || m_FirstMeshPart < 0) return;
    GxCamera& camera = GxGraphics::GetCamera();
    for (int32_t i = m_FirstMeshPart; i < m_UsedParts; ++i) {
        GxPmePartsSnapShot& s = m_Parts[static_cast<size_t>(i)];
        if (!s.m_Visible) continue;
        // The sphere is tested only while the renderer culls; otherwise each visible part is
        // submitted.
        if (renderer.IsFrustumCulling() && !camera.IsSphereVisible(s.m_Sphere)) continue;
        // An alpha of 0.8 at a snapshot scale of 0.5 is submitted as 0.4.
        s.Submit(renderer, *this, i, localLightsOff, alpha * m_Scale, color, emissive, flat, bucketType,
                 packetValue, mask);
    }
}

void GxPmeModelSnapShot::SubmitPart(int32_t part, GxPmeSceneRenderer& renderer, bool localLightsOff,
                                    float alpha, const GxFColor* color, const GxFColor* emissive, bool flat,
                                    int32_t bucketType, int32_t packetValue, uint32_t mask) {
    // An index outside the used parts gives null and submits nothing.
    if (GxPmePartsSnapShot* s = GetPartSnapshot(part))
        s->Submit(renderer, *this, part, localLightsOff, alpha, color, emissive, flat, bucketType,
                  packetValue, mask);
}

void GxPmeModelSnapShot::DrawPart(int32_t part, bool localLightsOff, float alpha, const GxFColor* color,
                                  const GxFColor* emissive, bool flat) const {
    const GxPmePartsSnapShot* s = GetPartSnapshot(part);
    // Visibility is not looked at here, so a hidden part can be drawn by index; DrawAllParts makes
    // that test itself.
    if (s == nullptr || s->m_Part == nullptr || s->m_Part->GetKind() != GXPARTS_MESH_RENDERABLE) return;
    static_cast<const GxPmeMeshRenderable*>(s->m_Part)->DrawAll(*this, part, localLightsOff, alpha, color,
                                                                emissive, flat);
}

void GxPmeModelSnapShot::DrawAllParts(bool localLightsOff, float alpha, const GxFColor* color,
                                      const GxFColor* emissive, bool flat) const {
    if (m_Model == nullptr || m_FirstMeshPart < 0) return;
    // Unlike SubmitAll, this loop has no frustum test, so visible parts outside the view are drawn
    // too.
    for (int32_t i = m_FirstMeshPart; i < m_UsedParts; ++i) {
        if (m_Parts[static_cast<size_t>(i)].m_Visible)
            DrawPart(i, localLightsOff, alpha * m_Scale, color, emissive, flat);
    }
}
