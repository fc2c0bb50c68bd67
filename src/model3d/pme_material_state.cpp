// Material states: copying and animating a material's values for one
// instance, and handing them to the material's effect.
#include "model3d/pme_material_state.h"

#include <algorithm>
#include <cstring>

#include "graphics/shader_effect.h"
#include "graphics/texture.h"
#include "model3d/pme_material.h"

namespace {

// Copies a material's values into a per-instance state, lays animated values over them, and sends
// the result to the material's shader effect. CopyFromMaterial or EvaluateAnimation has to run
// first, because ApplyMaterial reaches the effect, the stored parameters and the textures through
// the m_Material pointer they leave behind. That pointer is borrowed, so the material must outlive
// the state's use of it. Colours and scalars come from the state, while stored parameters and
// textures are read from the material at the moment of applying.
GxVector4 V4(const GxFColor& c) {
    return GxVector4(c.r, c.g, c.b, c.a);
}
GxFColor Color(const GxVector4& v) {
    return GxFColor(v.x, v.y, v.z, v.w);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

GxGpuEffectHandle Material(const GxShaderEffect& effect, int32_t index) {
    return effect.GetMaterialParameter(index);
}

// Indices into the effect's material parameter table.
enum : int32_t {
    kUVChannel = 0,
    kAlpha,
    kDiffuse,
    kSpecular,
    kAmbient,
    kEmissive,
    kPower,
    kOffsetU,
    kOffsetV,
    kPatternIndex
};

// The type number picks the setter, and 2 to 5 share the four-word vector path. Any other number
// sets nothing, so the effect keeps the value it had.
void SetStoredParam(GxShaderEffect& effect, const GxShaderParamElement& param) {
    switch (param.m_ParamType) {
        case 1:
            effect.SetFloat(param.m_Handle, param.GetFloat());
            break;
        case 2:
        case 3:
        case 4:
        case 5: {
            uint32_t words[4];
            param.GetVector(words);
            GxVector4 v;
            static_assert(sizeof v == sizeof words);
            // The words are raw float bits and must be copied as bytes: 0x3F800000 has to arrive
            // as 1.0, not as the integer's value.
            std::memcpy(&v, words, sizeof v);
            effect.SetVector(param.m_Handle, v);
            break;
        }
        case 6:
            effect.SetBool(param.m_Handle, param.GetBool());
            break;
        case 7:
            effect.SetInt(param.m_Handle, param.GetInt());
            break;
        default:
            break;
    }
}

}  // namespace

bool GxPmeMaterialIsReady(const GxPmeMaterial& material) {
    // This test must come before the cast, since static_cast does not verify that the object is a
    // renderable.
    if (!material.IsRenderable()) return false;
    return static_cast<const GxPmeMaterialRenderable&>(material).GetEffect() != nullptr;
}

void GxPmeMaterialState::CopyFromMaterial(const GxPmeMaterial& material, int32_t frame) {
    m_Alpha = material.m_Alpha;
    m_Diffuse = material.m_Diffuse;
    m_Specular = material.m_Specular;
    m_Ambient = material.m_Ambient;
    m_Emissive = material.m_Emissive;
    m_Power = material.m_Power;
    m_OffsetUV = material.m_OffsetUV;
    m_PatternIndex = material.m_PatternIndex;
    m_RenderOrder = material.m_RenderOrder;
    m_BlendMode = material.m_BlendMode;
    m_RenderableReady = GxPmeMaterialIsReady(material);
    // Each copy drops the chosen technique, so a technique has to be set after copying or
    // evaluating, not before.
    m_Technique = -1;
    m_Material = &material;
    m_LocalTime = frame;
}

void GxPmeMaterialState::EvaluateAnimation(const GxPmeMaterial& material, int32_t anime, int32_t frame) {
    // What no track animates is the material's own.
    CopyFromMaterial(material, frame);
    const GxPmeAnimeNodeBase* node = material.GetAnimeNode(anime);
    if (node == nullptr) return;
    // The defaults are the material's values rather than the state's, so repeated evaluations do
    // not build on each other. Render order and blend mode have no track here and stay as copied.
    m_Alpha = node->GetTrack0Float(material.m_Alpha, frame, true);
    m_Diffuse = Color(node->GetTracks1to3W1(V4(material.m_Diffuse), frame, true));
    m_Specular = Color(node->GetTracks4to6W1(V4(material.m_Specular), frame, true));
    m_Ambient = Color(node->GetTracks7to9W1(V4(material.m_Ambient), frame, true));
    m_Emissive = Color(node->GetTracks10to12W1(V4(material.m_Emissive), frame, true));
    m_OffsetUV = node->GetTracks13to14(material.m_OffsetUV, frame, true);
    m_Power = node->GetTrack16Float(material.m_Power, frame, true);
    m_PatternIndex = node->GetTrack17IntInterpolated(material.m_PatternIndex, frame, true);
}

GxShaderEffect* GxPmeMaterialState::GetEffect() const {
    // Asks the material again instead of using m_RenderableReady, which only tells how things
    // stood at the last copy.
    if (m_Material == nullptr || !GxPmeMaterialIsReady(*m_Material)) return nullptr;
    return static_cast<const GxPmeMaterialRenderable*>(m_Material)->GetEffect();
}

bool GxPmeMaterialState::ApplyMaterial(float alphaFactor, const GxFColor* color, const GxFColor* emissive,
                                       bool flat) const {
    GxShaderEffect* effect = GetEffect();
    if (effect == nullptr) return false;
    const GxFColor factor = color ? *color : GxFColor(1.0f, 1.0f, 1.0f, 1.0f);
    const GxFColor term = emissive ? *emissive : GxFColor(0.0f, 0.0f, 0.0f, 1.0f);

    effect->SetFloat(Material(*effect, kAlpha), m_Alpha * alphaFactor);
    if (flat) {
        effect->SetVector(Material(*effect, kDiffuse), V4(factor));
        effect->SetVector(Material(*effect, kSpecular), GxVector4());
        effect->SetVector(Material(*effect, kAmbient), GxVector4());
        effect->SetVector(Material(*effect, kEmissive), V4(term));
        effect->SetFloat(Material(*effect, kPower), 100.0f);
    } else {
        // The diffuse product goes out unclamped, while the emissive sum is held to 0..1: 0.8 +
        // 0.5 is sent as 1.0.
        const GxVector4 diffuse(m_Diffuse.r * factor.r, m_Diffuse.g * factor.g, m_Diffuse.b * factor.b,
                                m_Diffuse.a * factor.a);
        const GxVector4 glow(Clamp01(m_Emissive.r + term.r), Clamp01(m_Emissive.g + term.g),
                             Clamp01(m_Emissive.b + term.b), Clamp01(m_Emissive.a + term.a));
        effect->SetVector(Material(*effect, kDiffuse), diffuse);
        effect->SetVector(Material(*effect, kSpecular), V4(m_Specular));
        effect->SetVector(Material(*effect, kAmbient), V4(m_Ambient));
        effect->SetVector(Material(*effect, kEmissive), glow);
        effect->SetFloat(Material(*effect, kPower), m_Power);
    }
    effect->SetFloat(Material(*effect, kOffsetU), m_OffsetUV.x);
    effect->SetFloat(Material(*effect, kOffsetV), m_OffsetUV.y);
    effect->SetInt(Material(*effect, kPatternIndex), m_PatternIndex);

    // Must follow the values set above, so that a stored parameter bound to the same handle
    // overrides them.
    for (const GxShaderParamElement& param : m_Material->m_ShaderParams) SetStoredParam(*effect, param);

    // A stored count outside 0..8 must not read past the slots.
    const int32_t count = std::clamp(m_Material->m_TextureCount, 0, kGxPmeTextureSlotCount);
    // Texture parameters live in the shared pool: a material without a
    // texture in a slot must not draw with the texture the last material left there.
    static const char* const kSlots[kGxPmeTextureSlotCount] = {
        "Texture0", "Texture1", "Texture2", "Texture3", "Texture4", "Texture5", "Texture6", "Texture7"};
    if (GxGpuEffect* gpu = effect->GetEffect()) {
        // Clears all eight slots, not just the first count, and does so before the loop below
        // binds textures; afterwards it would wipe them.
        for (const char* slot : kSlots) effect->SetTexture(gpu->GetParameterByName(slot), nullptr);
    }
    int32_t channels[kGxPmeTextureSlotCount] = {};
    for (int32_t i = 0; i < count; ++i) {
        const GxPmeTexture& slot = m_Material->m_Textures[i];
        // Recorded even for a slot without a texture, so that entry i keeps describing slot i.
        channels[i] = slot.m_UVChannel;
        if (slot.m_Texture != nullptr) effect->SetTexture(slot.m_Handle, slot.m_Texture->GetD3DTexture());
    }
    // Sends only the first count entries. With a count of 0 the parameter keeps the channels it
    // already held.
    if (count > 0) effect->SetIntArray(Material(*effect, kUVChannel), channels, static_cast<uint32_t>(count));
    return true;
}
