// Drawing the lumps of a GPU mesh for a posed snapshot: one lump with an
// effect (what render packets call), and every lump of a part directly.
#include "graphics/camera.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/shader_effect.h"
#include "model3d/pme_material.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_snapshot.h"

namespace {

// Finds each lump's material through the snapshot and issues its indexed draw calls. The lookup
// runs from the lump to a material index, then to the snapshot's state for that index, and yields
// a material only if it is ready. DrawLump sets no effect parameters itself, so its callers do
// that first: DrawWithEffect adds two per-lump values, while DrawAll sets technique, transforms,
// lighting and material as well.
GxVector4 V4(const GxVector3& v, float w) {
    return GxVector4(v.x, v.y, v.z, w);
}

}  // namespace

// The index is reported even when the result is null, so a caller can still reach the material
// state; it is -1 when the lump does not exist.
const GxPmeMaterialRenderable* GxPmeMeshRenderable::GetMaterialRenderable(int32_t* index,
                                                                          const GxPmeModelSnapShot& snapshot,
                                                                          int32_t part, int32_t lump) const {
    int32_t found = -1;
    const GxPmeMaterialRenderable* result = nullptr;
    const GxPmeLumpRenderable* l = GetLump(lump);
    if (l != nullptr) {
        found = l->MaterialIndexFor(snapshot.GetPartSnapshot(part));
        const GxPmeMaterialState* state = snapshot.GetMaterialState(found);
        if (state != nullptr && state->m_Material != nullptr && GxPmeMaterialIsReady(*state->m_Material))
            result = static_cast<const GxPmeMaterialRenderable*>(state->m_Material);
    }
    if (index != nullptr) *index = found;
    return result;
}

void GxPmeMeshRenderable::DrawLump(const GxPmeModelSnapShot& snapshot, int32_t part, int32_t lump) const {
    int32_t index = -1;
    const GxPmeMaterialRenderable* material = GetMaterialRenderable(&index, snapshot, part, lump);
    if (material == nullptr) return;
    GxShaderEffect* effect = material->GetEffect();
    // No null check is needed: a material was returned, so the state for this index and the lump
    // itself exist.
    const int32_t technique = snapshot.GetMaterialState(index)->m_Technique;
    GxGpuDevice* device = GxGraphics::Device();
    if (effect == nullptr || technique == -1 || device == nullptr) return;
    GxPmeLumpRenderable& l = *GetLump(lump);

    const uint32_t passes = effect->GetTechniquePassCount(technique);
    effect->Begin();
    // Bound once for all passes; the returned stream count drives the unbinding at the end.
    const int32_t streams = l.BindStreams(m_VertexLayerFlags);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        // Draws the whole lump from vertex 0 and index 0. The last argument counts triangles, not
        // indices: 12 for a lump with 36 indices.
        device->DrawIndexedPrimitive(GxGpuPrimitiveType::TriangleList, 0, 0,
                                     static_cast<uint32_t>(l.m_VertexCount), 0,
                                     static_cast<uint32_t>(l.m_PolygonCount));
        effect->EndPass();
    }
    effect->End();
    // Unbinds what was bound, so later draws do not inherit this lump's buffers.
    for (int32_t s = 0; s < streams; ++s) device->SetStreamSource(static_cast<uint32_t>(s), nullptr, 0, 0);
}

// DrawLump takes its effect from the material, so the values set here reach the draw only if the
// effect passed in is that same object.
void GxPmeMeshRenderable::DrawWithEffect(const GxPmeModelSnapShot& snapshot, int32_t part, int32_t lump,
                                         GxShaderEffect& effect) const {
    int32_t index = -1;
    GetMaterialRenderable(&index, snapshot, part, lump);
    effect.SetVector(effect.GetSceneParameter(7), V4(m_LocalCenter, 0.0f));
    if (const GxPmeMaterialState* state = snapshot.GetMaterialState(index))
        effect.SetFloat(effect.GetSceneParameter(8), static_cast<float>(state->m_LocalTime));
    DrawLump(snapshot, part, lump);
}

void GxPmeMeshRenderable::DrawAll(const GxPmeModelSnapShot& snapshot, int32_t part, bool localLightsOff,
                                  float alpha, const GxFColor* color, const GxFColor* emissive,
                                  bool flat) const {
    const GxPmePartsSnapShot* s = snapshot.GetPartSnapshot(part);
    if (s == nullptr) return;
    GxCamera& camera = GxGraphics::GetCamera();
    const float globalTime = GxGraphics::GetGlobalTime();
    bool first = true;
    for (int32_t lump = 0; lump < GetLumpCount(); ++lump) {
        const GxPmeMaterialState* state = snapshot.GetMaterialState(GetLump(lump)->MaterialIndexFor(s));
        GxShaderEffect* effect = state ? state->GetEffect() : nullptr;
        // Skipping here leaves first set, so the shared setup waits for the first lump that has an
        // effect and a technique.
        if (effect == nullptr || state->m_Technique == -1) continue;
        effect->SetTechnique(state->m_Technique);
        s->SetTransforms(*effect, camera.GetViewProjectionMatrix());
        if (first) {
            // Bones and camera, like the fog and lights below, are set for one lump only and not
            // repeated for later ones.
            s->SetBones(*effect);
            effect->SetCamera(camera.GetEye(), camera.GetDirection());
        }
        effect->SetVector(effect->GetSceneParameter(7), V4(m_LocalCenter, 0.0f));
        // Set per lump because each material state has its own local time.
        effect->SetFloat(effect->GetSceneParameter(8), static_cast<float>(state->m_LocalTime));
        effect->SetFloat(effect->GetSceneParameter(9), globalTime);
        if (first) {
            effect->SetFog();
            effect->SetHemisphereLight();
            effect->SetDirectionalLight();
            effect->SetPointLights(state->m_Technique, localLightsOff);
            effect->SetSpotLights(state->m_Technique, localLightsOff);
            first = false;
        }
        // Must come before DrawLump, which begins the effect and runs its passes with the
        // parameters set so far.
        state->ApplyMaterial(alpha, color, emissive, flat);
        DrawLump(snapshot, part, lump);
    }
}
