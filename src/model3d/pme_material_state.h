// GxPmeMaterialState - what one material looks like on one model instance at
// its animation frame: colours, values, the technique chosen for the instance
// and the frame given to the shader. A model snapshot keeps one per material
// of its model and refreshes them every frame after posing; drawing applies a
// state to its material's effect before drawing that material's lumps.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"

class GxPmeMaterial;
class GxShaderEffect;

class GxPmeMaterialState {
public:
    virtual ~GxPmeMaterialState() = default;

    // The material's values; technique -1 until one is chosen.
    void CopyFromMaterial(const GxPmeMaterial& material, int32_t frame);
    // The material's animation `anime` at the frame (looping), each value
    // defaulting to the material's own; without such an animation, the copy.
    void EvaluateAnimation(const GxPmeMaterial& material, int32_t anime, int32_t frame);
    // Back to a new state's values (no material).
    void Reset() { *this = GxPmeMaterialState(); }
    // The material renderable's effect; null without a material or when its
    // renderable is not ready.
    GxShaderEffect* GetEffect() const;
    // Sets the material parameters, the stored shader parameters and the
    // textures on the effect. colour null: white; emissive null: (0, 0, 0, 1).
    // A flat material takes the colour as its diffuse and no specular or
    // ambient light. False without an effect.
    bool ApplyMaterial(float alphaFactor, const GxFColor* color, const GxFColor* emissive, bool flat) const;

    float m_Alpha = 1.0f;
    GxFColor m_Diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    GxFColor m_Specular{0.0f, 0.0f, 0.0f, 1.0f};
    GxFColor m_Ambient{0.5f, 0.5f, 0.5f, 1.0f};
    GxFColor m_Emissive{0.0f, 0.0f, 0.0f, 1.0f};
    float m_Power = 10.0f;
    GxVector2 m_OffsetUV;
    int32_t m_PatternIndex = 0;
    int32_t m_RenderOrder = -1;
    int32_t m_BlendMode = 0;
    bool m_RenderableReady = false;
    int32_t m_Technique = -1;  // -1: do not draw
    const GxPmeMaterial* m_Material = nullptr;
    int32_t m_LocalTime = 0;
};

// True when the material is a material renderable whose effect is loaded.
bool GxPmeMaterialIsReady(const GxPmeMaterial& material);
