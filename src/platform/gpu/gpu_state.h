// The device's fixed-function state, stored under Direct3D 9's numbers so that
// the graphics code can set, read back and re-apply it as it expects: render
// states, texture-stage states, sampler states and transforms, each with
// Direct3D's documented start value. Drawing turns the stored values into
// OpenGL state; this file only stores them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gpu/gpu_render_states.h"

constexpr uint32_t kGxGpuRenderStateCount = 256;  // numbers 0..209 are defined, the rest stay 0
constexpr uint32_t kGxGpuTextureStageCount = 8;
constexpr uint32_t kGxGpuTextureStageStateCount = 33;  // numbers 0..32
constexpr uint32_t kGxGpuSamplerCount = 16;
constexpr uint32_t kGxGpuSamplerStateCount = 14;  // numbers 0..13
constexpr uint32_t kGxGpuTransformCount = 512;    // view 2, projection 3, texture 16..23, world 256..511

// A float state is stored as its bit pattern.
uint32_t GxGpuFloatBits(float value);

struct GxGpuMatrix {
    float m[4][4];
};

// What drawing reads of the stored state, as one plain record: render,
// texture-stage and sampler states, and the world, view and projection
// transforms (frame recording keeps one for each change of state).
struct GxGpuDrawingStates {
    std::array<uint32_t, kGxGpuRenderStateCount> renderStates;
    std::array<std::array<uint32_t, kGxGpuTextureStageStateCount>, kGxGpuTextureStageCount> stageStates;
    std::array<std::array<uint32_t, kGxGpuSamplerStateCount>, kGxGpuSamplerCount> samplerStates;
    GxGpuMatrix world, view, projection;
};

class GxGpuStateBlock {
public:
    // Start values as after device creation or reset; autoDepthStencil decides
    // whether the depth test starts on.
    explicit GxGpuStateBlock(bool autoDepthStencil = false) { Reset(autoDepthStencil); }
    void Reset(bool autoDepthStencil);

    // False (and nothing stored) for numbers outside the tables.
    bool SetRenderState(uint32_t state, uint32_t value);
    bool GetRenderState(uint32_t state, uint32_t* value) const;
    bool SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
    bool GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const;
    bool SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
    bool GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) const;
    bool SetTransform(uint32_t index, const GxGpuMatrix& matrix);
    bool GetTransform(uint32_t index, GxGpuMatrix* matrix) const;

    void GetDrawingStates(GxGpuDrawingStates* out) const;
    void SetDrawingStates(const GxGpuDrawingStates& in);

    // Unchecked reads for the layer's own drawing, which passes known numbers.
    uint32_t Rs(uint32_t state) const { return m_RenderStates[state]; }
    uint32_t Tss(uint32_t stage, uint32_t type) const { return m_StageStates[stage][type]; }
    uint32_t Samp(uint32_t sampler, uint32_t type) const { return m_SamplerStates[sampler][type]; }
    const GxGpuMatrix& Transform(uint32_t index) const { return m_Transforms[index]; }

private:
    std::array<uint32_t, kGxGpuRenderStateCount> m_RenderStates{};
    std::array<std::array<uint32_t, kGxGpuTextureStageStateCount>, kGxGpuTextureStageCount> m_StageStates{};
    std::array<std::array<uint32_t, kGxGpuSamplerStateCount>, kGxGpuSamplerCount> m_SamplerStates{};
    std::array<GxGpuMatrix, kGxGpuTransformCount> m_Transforms{};
};
