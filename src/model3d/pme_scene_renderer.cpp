// The scene renderer's buckets and the drawing of one render packet.
#include "model3d/pme_scene_renderer.h"

#include "foundation/log.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "graphics/shader_effect.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_snapshot.h"

int32_t GxPmeBucketFor(int32_t bucketType, int32_t renderOrder) {
    const int32_t r = renderOrder == -1 ? 1 : renderOrder;
    switch (bucketType) {
        case 0:
            return 0;
        case 1:
            return r + 1;
        case 9:
            return r + 9;
        case 13:
            return 13;
        default:
            return r + 5;
    }
}

// ---------------------------------------------------------------------------
// Packet lists

void GxPmeSortedPacketList::RenderWith(uint32_t mask, GxPmeSceneRenderer& renderer) {
    GxSortedElementList& list = GetList();
    // By index: the pool may grow should a packet add packets while it draws.
    int32_t position = 0;
    for (int32_t i = list.GetHead(); i >= 0; i = list.GetPool().At(i).m_Next, ++position) {
        GxRenderPacketBase* packet = list.GetPool().At(i).m_Packet;
        if (!packet || (mask != 0 && (packet->m_Mask & mask) == 0)) continue;
        // Only model packets know the scene renderer; anything else added to
        // a bucket draws as it would in a plain list.
        if (auto* model = dynamic_cast<GxPmeRenderPacket*>(packet)) {
            model->DrawInScene(position, renderer);
        } else {
            packet->Draw(position, this);
        }
    }
}

// ---------------------------------------------------------------------------
// Light state

void GxPmeSceneLightParam::Reset() {
    *this = GxPmeSceneLightParam();
}

// ---------------------------------------------------------------------------
// Scene renderer

GxPmeSceneRenderer::~GxPmeSceneRenderer() {
    ClearAll();
}

GxPmeSortedPacketList* GxPmeSceneRenderer::GetBucketOf(int32_t set, int32_t bucket) {
    if (set < 0 || set >= kGxPmeBucketSets || bucket < 0 || bucket >= kGxPmeBucketCount) return nullptr;
    return &m_Buckets[set][bucket];
}

bool GxPmeSceneRenderer::AddPacket(int32_t bucket, GxPmeRenderPacket* packet, int32_t mode) {
    GxPmeSortedPacketList* list = GetBucket(bucket);
    if (list == nullptr) {
        // A render order too large for its bucket type: there is no such
        // bucket, and drawing it elsewhere would break the order.
        GxPrintSlightError(u"GxPmeSceneRenderer: no bucket %d, packet dropped\n", bucket);
        return false;
    }
    return list->Add(packet, mode);
}

void GxPmeSceneRenderer::RenderBucket(int32_t bucket, uint32_t mask) {
    m_LightState.Reset();
    if (GxPmeSortedPacketList* list = GetBucket(bucket)) list->RenderWith(mask, *this);
}

void GxPmeSceneRenderer::ClearCurrent() {
    for (GxPmeSortedPacketList& list : m_Buckets[m_CurrentSet]) list.Clear();
}

void GxPmeSceneRenderer::ClearAll() {
    for (auto& set : m_Buckets)
        for (GxPmeSortedPacketList& list : set) list.Clear();
}

// ---------------------------------------------------------------------------
// Packets

void GxPmeRenderPacket::Draw(int32_t, GxSortedRenderer*) {
    // A packet list is not a scene renderer: it holds no light state.
}

void GxPmeRenderPacket::DrawInScene(int32_t, GxPmeSceneRenderer& renderer) {
    if (m_Snapshot == nullptr || renderer.GetRendererKind() != kGxPmeRendererKindScene) return;
    const GxPmeModelBase* model = m_Snapshot->GetModel();
    if (model == nullptr) return;
    const GxPmePartsBase* part = model->GetParts(m_PartIndex);
    const GxPmePartsSnapShot* s = m_Snapshot->GetPartSnapshot(m_PartIndex);
    if (part == nullptr || s == nullptr || !part->m_Visible || part->GetKind() != GXPARTS_MESH_RENDERABLE)
        return;
    const auto& mesh = static_cast<const GxPmeMeshRenderable&>(*part);
    const GxPmeLumpRenderable* lump = mesh.GetLump(m_LumpIndex);
    if (lump == nullptr) return;
    const GxPmeMaterialState* m = m_Snapshot->GetMaterialState(lump->MaterialIndexFor(s));
    if (m == nullptr) return;
    GxShaderEffect* effect = m->GetEffect();
    if (effect == nullptr || m->m_Technique == -1) return;

    GxCamera& camera = GxGraphics::GetCamera();
    effect->SetTechnique(m->m_Technique);
    s->SetTransforms(*effect, camera.GetViewProjectionMatrix());

    GxPmeSceneLightParam& light = renderer.GetLightState();
    if (!light.m_CameraSet) light.m_CameraSet = effect->SetCamera(camera.GetEye(), camera.GetDirection());
    if (!light.m_FogSet) light.m_FogSet = effect->SetFog();
    if (!light.m_HemisphereLightSet) light.m_HemisphereLightSet = effect->SetHemisphereLight();
    if (!light.m_DirectionalLightSet) light.m_DirectionalLightSet = effect->SetDirectionalLight();
    if (m_LocalLightsOff) {
        // The shader gets empty light arrays: a part drawn without local
        // lights is lit by the directional and hemisphere lights alone. They
        // are written again only for another part, and the next packet with
        // local lights sets the table's lights anew.
        if (s->m_Sphere != light.m_LightSphere) {
            effect->SetPointLights(m->m_Technique, true);
            effect->SetSpotLights(m->m_Technique, true);
            light.m_LightSphere = s->m_Sphere;
        }
        light.m_PointLightsSet = 0;
        light.m_SpotLightsSet = 0;
    } else {
        // An empty light sphere again: a later lights-off packet of the same
        // part must clear the arrays once more.
        if (light.m_PointLightsSet == 0)
            light.m_PointLightsSet = effect->SetPointLights(m->m_Technique, false);
        if (light.m_SpotLightsSet == 0) light.m_SpotLightsSet = effect->SetSpotLights(m->m_Technique, false);
        light.m_LightSphere = GxPmeSceneLightParam().m_LightSphere;
    }
    if (s != light.m_LastPartSnapshot) s->SetBones(*effect);
    if (m != light.m_LastMaterialState) m->ApplyMaterial(m_Alpha, &m_Color, &m_Emissive, m_Flat);
    mesh.DrawWithEffect(*m_Snapshot, m_PartIndex, m_LumpIndex, *effect);
    light.m_LastPartSnapshot = s;
    light.m_LastMaterialState = m;
}
