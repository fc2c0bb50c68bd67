#include "platform/gpu/gpu_state.h"

#include <cstring>

uint32_t GxGpuFloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

namespace {

// Direct3D 9's start values of the render states that do not start at 0.
struct RenderStateDefault {
    uint32_t state;
    uint32_t value;
};

const RenderStateDefault kRenderStateDefaults[] = {
    {8, 3},             // fill mode: solid
    {9, 2},             // shade mode: Gouraud
    {14, 1},            // z write enable
    {16, 1},            // last pixel
    {19, 2},            // source blend: one
    {20, 1},            // destination blend: zero
    {22, 3},            // cull mode: counter-clockwise
    {23, 4},            // z function: less or equal
    {25, 8},            // alpha function: always
    {53, 1},            // stencil fail: keep
    {54, 1},            // stencil z fail: keep
    {55, 1},            // stencil pass: keep
    {56, 8},            // stencil function: always
    {58, 0xFFFFFFFF},   // stencil mask
    {59, 0xFFFFFFFF},   // stencil write mask
    {60, 0xFFFFFFFF},   // texture factor
    {136, 1},           // clipping
    {137, 1},           // lighting
    {141, 1},           // colour vertex
    {142, 1},           // local viewer
    {145, 1},           // diffuse material source: colour 1
    {146, 2},           // specular material source: colour 2
    {161, 1},           // multisample antialias
    {162, 0xFFFFFFFF},  // multisample mask
    {168, 0x0000000F},  // colour write enable
    {171, 1},           // blend operation: add
    {172, 3},           // position degree: cubic
    {173, 1},           // normal degree: linear
    {186, 1},           // counter-clockwise stencil fail: keep
    {187, 1},           // counter-clockwise stencil z fail: keep
    {188, 1},           // counter-clockwise stencil pass: keep
    {189, 8},           // counter-clockwise stencil function: always
    {190, 0x0000000F},  // colour write enable 1
    {191, 0x0000000F},  // colour write enable 2
    {192, 0x0000000F},  // colour write enable 3
    {193, 0xFFFFFFFF},  // blend factor
    {207, 2},           // source blend alpha: one
    {208, 1},           // destination blend alpha: zero
    {209, 1},           // blend operation alpha: add
};

struct FloatStateDefault {
    uint32_t state;
    float value;
};

const FloatStateDefault kFloatStateDefaults[] = {
    {37, 1.0f},    // fog end
    {38, 1.0f},    // fog density
    {154, 1.0f},   // point size
    {155, 1.0f},   // point size minimum
    {158, 1.0f},   // point scale a
    {166, 64.0f},  // point size maximum
    {178, 1.0f},   // minimum tessellation level
    {179, 1.0f},   // maximum tessellation level
    {182, 1.0f},   // adaptive tessellation z
};

GxGpuMatrix Identity() {
    GxGpuMatrix m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

}  // namespace

void GxGpuStateBlock::Reset(bool autoDepthStencil) {
    m_RenderStates.fill(0);
    for (const RenderStateDefault& d : kRenderStateDefaults) m_RenderStates[d.state] = d.value;
    for (const FloatStateDefault& d : kFloatStateDefaults) m_RenderStates[d.state] = GxGpuFloatBits(d.value);
    m_RenderStates[kGxGpuRsZEnable] = autoDepthStencil ? 1 : 0;

    for (uint32_t stage = 0; stage < kGxGpuTextureStageCount; ++stage) {
        auto& s = m_StageStates[stage];
        s.fill(0);
        s[1] = stage == 0 ? 4 : 1;  // colour operation: modulate on stage 0, else disable
        s[2] = 2;                   // colour argument 1: texture
        s[3] = 1;                   // colour argument 2: current
        s[4] = stage == 0 ? 2 : 1;  // alpha operation: select argument 1 on stage 0, else disable
        s[5] = 2;                   // alpha argument 1: texture
        s[6] = 1;                   // alpha argument 2: current
        s[11] = stage;              // texture coordinate index
        s[26] = 1;                  // colour argument 0: current
        s[27] = 1;                  // alpha argument 0: current
        s[28] = 1;                  // result argument: current
    }
    for (auto& s : m_SamplerStates) {
        s.fill(0);
        s[1] = 1;   // address u: wrap
        s[2] = 1;   // address v: wrap
        s[3] = 1;   // address w: wrap
        s[5] = 1;   // magnification filter: point
        s[6] = 1;   // minification filter: point
        s[10] = 1;  // maximum anisotropy
    }
    m_Transforms.fill(Identity());
}

bool GxGpuStateBlock::SetRenderState(uint32_t state, uint32_t value) {
    if (state > kGxGpuRsLastDefined) return false;
    m_RenderStates[state] = value;
    return true;
}

bool GxGpuStateBlock::GetRenderState(uint32_t state, uint32_t* value) const {
    if (state > kGxGpuRsLastDefined || !value) return false;
    *value = m_RenderStates[state];
    return true;
}

bool GxGpuStateBlock::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    if (stage >= kGxGpuTextureStageCount || type >= kGxGpuTextureStageStateCount) return false;
    m_StageStates[stage][type] = value;
    return true;
}

bool GxGpuStateBlock::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const {
    if (stage >= kGxGpuTextureStageCount || type >= kGxGpuTextureStageStateCount || !value) return false;
    *value = m_StageStates[stage][type];
    return true;
}

bool GxGpuStateBlock::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
    if (sampler >= kGxGpuSamplerCount || type >= kGxGpuSamplerStateCount) return false;
    m_SamplerStates[sampler][type] = value;
    return true;
}

bool GxGpuStateBlock::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) const {
    if (sampler >= kGxGpuSamplerCount || type >= kGxGpuSamplerStateCount || !value) return false;
    *value = m_SamplerStates[sampler][type];
    return true;
}

bool GxGpuStateBlock::SetTransform(uint32_t index, const GxGpuMatrix& matrix) {
    if (index >= kGxGpuTransformCount) return false;
    m_Transforms[index] = matrix;
    return true;
}

bool GxGpuStateBlock::GetTransform(uint32_t index, GxGpuMatrix* matrix) const {
    if (index >= kGxGpuTransformCount || !matrix) return false;
    *matrix = m_Transforms[index];
    return true;
}

void GxGpuStateBlock::GetDrawingStates(GxGpuDrawingStates* out) const {
    out->renderStates = m_RenderStates;
    out->stageStates = m_StageStates;
    out->samplerStates = m_SamplerStates;
    out->world = m_Transforms[kGxGpuTsWorld];
    out->view = m_Transforms[kGxGpuTsView];
    out->projection = m_Transforms[kGxGpuTsProjection];
}

void GxGpuStateBlock::SetDrawingStates(const GxGpuDrawingStates& in) {
    m_RenderStates = in.renderStates;
    m_StageStates = in.stageStates;
    m_SamplerStates = in.samplerStates;
    m_Transforms[kGxGpuTsWorld] = in.world;
    m_Transforms[kGxGpuTsView] = in.view;
    m_Transforms[kGxGpuTsProjection] = in.projection;
}
