// Model snapshots: the per-instance material states and technique choice.
#include <algorithm>

#include "graphics/shader_effect.h"
#include "model3d/pme_material.h"
#include "model3d/pme_snapshot.h"

namespace {

// Fills a snapshot's array of material states and chooses the technique each state draws with.
// Each refill goes through AllocMaterialStates, which readies the array and leaves the used count
// at 0, then sets that count and fills the states from their materials. Techniques have to be
// chosen after a refill, since a refill drops earlier choices. The technique setters reach a state
// through TechniqueTarget or EffectTarget and change nothing when these return null.
int32_t CountOf(const GxPmeMaterialSet* list) {
    return list ? list->GetMaterialCount() : 0;
}

}  // namespace

void GxPmeModelSnapShot::ResetMaterials() {
    for (GxPmeMaterialState& state : m_Materials) state.Reset();
    // The array keeps its size, but with a used count of 0 GetMaterialState returns null until a
    // refill sets the count again.
    m_UsedMaterials = 0;
    m_Changed = true;
}

// With 5 states held, a list of 3 resets all five and keeps them, while a list of 8 replaces them
// with eight new ones. After such growth, earlier state pointers dangle.
void GxPmeModelSnapShot::AllocMaterialStates(const GxPmeMaterialSet* list) {
    const size_t wanted = static_cast<size_t>(CountOf(list));
    if (m_Materials.size() >= wanted) {
        ResetMaterials();
        return;
    }
    // Emptied first, so that resize builds every state afresh and carries no old one over.
    m_Materials.clear();
    m_Materials.shrink_to_fit();
    m_Materials.resize(wanted);
    m_UsedMaterials = 0;
}

void GxPmeModelSnapShot::SetMaterialsStatic(const GxPmeMaterialSet* list, int32_t frame) {
    AllocMaterialStates(list);
    // Must follow the allocation, which sets the count to 0. A null list gives 0, so the loop
    // never touches it.
    m_UsedMaterials = CountOf(list);
    for (int32_t i = 0; i < m_UsedMaterials; ++i) {
        GxPmeMaterialState& state = m_Materials[static_cast<size_t>(i)];
        // A missing material leaves its state at the defaults but still takes up its index, so
        // later states stay in step with their materials.
        if (const GxPmeMaterial* material = list->GetMaterial(i)) {
            state.CopyFromMaterial(*material, frame);
        }
    }
}

void GxPmeModelSnapShot::SetMaterialsFromAnimation(const GxPmeMaterialSet* list, int32_t anime,
                                                   int32_t frame) {
    AllocMaterialStates(list);
    m_UsedMaterials = CountOf(list);
    for (int32_t i = 0; i < m_UsedMaterials; ++i) {
        GxPmeMaterialState& state = m_Materials[static_cast<size_t>(i)];
        if (const GxPmeMaterial* material = list->GetMaterial(i)) {
            state.EvaluateAnimation(*material, anime, frame);
        }
    }
}

void GxPmeModelSnapShot::SetMaterials(const GxPmeMaterialSet* list, int32_t frame) {
    SetMaterialsStatic(list, frame);
}

void GxPmeModelSnapShot::SetMaterialsOf(const GxPmeModelBase* model, int32_t frame) {
    SetMaterials(model ? model->GetMaterialSet() : nullptr, frame);
}

void GxPmeModelSnapShot::SetMaterialsAnimated(const GxPmeMaterialSet* list, int32_t anime, int32_t frame) {
    // Whether materials animate at all is decided by the first one alone.
    const GxPmeMaterial* first = list ? list->GetMaterial(0) : nullptr;
    if (first == nullptr || first->m_AnimeNodes.empty()) {
        SetMaterials(list, frame);
    } else {
        SetMaterialsFromAnimation(list, anime, frame);
    }
}

void GxPmeModelSnapShot::SetMaterialsAnimatedOf(const GxPmeModelBase* model, int32_t anime, int32_t frame) {
    GxPmeMaterialSet* list = model ? model->GetMaterialSet() : nullptr;
    // Here the model's animation count decides, not the first material. The list may still be null
    // in either branch, because both count it as empty.
    if (model == nullptr || model->GetMaterialAnimeCount() == 0) {
        SetMaterials(list, frame);
    } else {
        SetMaterialsFromAnimation(list, anime, frame);
    }
}

GxPmeMaterialState* GxPmeModelSnapShot::TechniqueTarget(int32_t material) {
    // Checked against the used count, not the array size, as states beyond it are leftovers from a
    // larger list.
    if (m_Model == nullptr || material < 0 || material >= m_UsedMaterials) return nullptr;
    return &m_Materials[static_cast<size_t>(material)];
}

// Writes the effect only when it returns a state, so callers test the result first. The material
// comes from the current model, whichever list filled the states.
GxPmeMaterialState* GxPmeModelSnapShot::EffectTarget(int32_t material, GxShaderEffect** effect) {
    GxPmeMaterialState* state = TechniqueTarget(material);
    if (state == nullptr) return nullptr;
    const GxPmeMaterial* source = m_Model->GetMaterial(material);
    if (source == nullptr || !GxPmeMaterialIsReady(*source)) return nullptr;
    *effect = static_cast<const GxPmeMaterialRenderable*>(source)->GetEffect();
    return state;
}

void GxPmeModelSnapShot::SetTechniqueByName(int32_t material, const GxWString& name) {
    GxShaderEffect* effect = nullptr;
    if (GxPmeMaterialState* state = EffectTarget(material, &effect))
        state->m_Technique = effect->FindTechnique(name);
}

void GxPmeModelSnapShot::SetTechniqueIndex(int32_t material, int32_t technique) {
    if (GxPmeMaterialState* state = TechniqueTarget(material)) state->m_Technique = technique;
}

void GxPmeModelSnapShot::SelectTechnique(int32_t material, int32_t optionFlags) {
    GxShaderEffect* effect = nullptr;
    GxPmeMaterialState* state = EffectTarget(material, &effect);
    if (state == nullptr) return;
    // Bit 0 asks for skinning: flags of 4 become 5 on a skinned model, and 5 stays 5.
    const int32_t wanted = m_Model->UsesSkin() ? (optionFlags | 1) : optionFlags;
    // No matching technique still draws, with the effect's first.
    state->m_Technique = std::max(effect->SelectTechnique(wanted), 0);
}

void GxPmeModelSnapShot::SetTechniqueByNameAll(const GxWString& name) {
    // Counts the model's materials, not the states. With 6 materials and 4 used states, the last
    // two calls do nothing.
    const int32_t count = m_Model ? m_Model->GetMaterialCount() : 0;
    for (int32_t i = 0; i < count; ++i) SetTechniqueByName(i, name);
}

void GxPmeModelSnapShot::SetTechniqueIndexAll(int32_t technique) {
    const int32_t count = m_Model ? m_Model->GetMaterialCount() : 0;
    for (int32_t i = 0; i < count; ++i) SetTechniqueIndex(i, technique);
}

void GxPmeModelSnapShot::SelectTechniqueAll(int32_t optionFlags) {
    const int32_t count = m_Model ? m_Model->GetMaterialCount() : 0;
    for (int32_t i = 0; i < count; ++i) SelectTechnique(i, optionFlags);
}
