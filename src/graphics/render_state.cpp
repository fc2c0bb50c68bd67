/*
 * Sets the device's render states through a cache that drops repeated values, and holds the
 * scene's lights, fog, time and camera. The small setters end in SetRenderState or
 * SetTextureStageState, which record a value before sending it, so RestoreRenderStates can send
 * everything again. Samplers, textures and transforms go straight to the device and are not
 * recorded. All of it works on one shared module object. The stencil functions come in pairs: a
 * mask is drawn between the write calls, then used between the test calls.
 */
#include "graphics/render_state.h"

#include <array>
#include <cstring>

#include "graphics/graphics_device.h"
#include "graphics/graphics_state.h"
#include "graphics/render_target.h"
#include "platform/gpu/gpu_render_states.h"

namespace GxGraphics {

namespace {

// An entry that is not valid means that the device's value is unknown. The first set therefore
// goes through even when the value is 0, the same as the entry's default.
struct CacheEntry {
    uint32_t value = 0;
    bool valid = false;
};

struct RenderStateModule {
    std::array<CacheEntry, kGxRenderStateCount> renderStates{};
    std::array<std::array<CacheEntry, kGxTextureStageStateCount>, kGxTextureStageCount> stageStates{};
    // The last non-zero mode given to SetBlendMode for each stage, with 0 for none yet.
    std::array<uint32_t, kGxTextureStageCount> blendModes{};
    // There is one slot for the saved depth states, so stencil writes cannot be nested: a second
    // begin would overwrite what the first one saved.
    uint32_t savedZEnable = 0;
    uint32_t savedZFunc = 0;
    GxLight directional;
    GxLight hemisphere;
    GxFColor fogColor;
    bool fogEnabled = false;
    GxVector4 fogRange;
    float globalTime = 0.0f;
    GxCamera camera;
    GxLightTable lightTable;
};

// The module is built on first use and then shared by every function here, so a reference obtained
// from it stays valid until the program shuts down.
RenderStateModule& M() {
    static RenderStateModule module;
    return module;
}

// Render states take 32-bit integers, so a float travels as its bit pattern and not as a rounded
// number: 1.0f becomes 0x3F800000. Copying the bytes avoids reading a float through an integer
// pointer.
uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

GxGpuMatrix ToGpu(const GxMatrix& m) {
    GxGpuMatrix out;
    // A plain byte copy, so GxMatrix must start with its elements in the same order and size as
    // the device matrix.
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

void ClearStencil() {
    Clear(kGxGpuClearStencil, 0, 1.0f, 0, nullptr);
}

struct BlendRow {
    uint32_t alphaBlend;
    uint32_t stageOp;
    uint32_t blendOp;
    uint32_t src;
    uint32_t dest;
};

// Each row lists the blend switch, the texture stage operation, the blend operation and the source
// and destination factors. An unknown mode gets the same row as mode 2.
BlendRow BlendRowOf(uint32_t mode) {
    switch (mode) {
        case 1:
            // Mode 1 draws opaque: blending is off, so its factors have no effect.
            return {0, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha};
        case 2:
        case 8:
            return {1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha};
        case 3:
            // Additive, weighted by source alpha: a source of 0.4 with alpha 0.5 over 0.3 gives
            // 0.5. Mode 4 does the same with the texture stage's result doubled.
            return {1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendOne};
        case 4:
            return {1, kGxGpuTopModulate2X, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendOne};
        case 5:
            // The reversed subtraction takes the source from the destination: 0.4 with alpha 0.5
            // over 0.3 leaves 0.1.
            return {1, kGxGpuTopModulate, kGxGpuBlendOpRevSubtract, kGxGpuBlendSrcAlpha, kGxGpuBlendOne};
        case 6:
            // Multiplies the destination by the source colour, so white leaves the picture
            // unchanged and black blackens it.
            return {1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendZero, kGxGpuBlendSrcColor};
        case 7:
            return {1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendInvDestColor, kGxGpuBlendInvSrcColor};
        case 9:
            // A screen blend, source * (1 - destination) + destination: 0.5 over 0.5 gives 0.75,
            // and the sum cannot pass 1 for inputs from 0 to 1.
            return {1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendInvDestColor, kGxGpuBlendOne};
        case 10:
            return {1, kGxGpuTopModulate, kGxGpuBlendOpSubtract, kGxGpuBlendOne, kGxGpuBlendOne};
        default:
            return {1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha};
    }
}

}  // namespace

bool SetRenderState(uint32_t state, uint32_t value) {
    if (state >= kGxRenderStateCount) return false;
    CacheEntry& entry = M().renderStates[state];
    // An equal value returns true with no device call. The cache must therefore match the device:
    // after a state was changed on the device directly, the same value set here would be skipped
    // until ClearRenderStateCache is called.
    if (entry.valid && entry.value == value) return true;
    // Recorded before the device is asked for, so a value set while there is no device returns
    // false but is still sent by a later RestoreRenderStates.
    entry.value = value;
    entry.valid = true;
    GxGpuDevice* device = Device();
    return device && GxGpuSucceeded(device->SetRenderState(state, value));
}

bool SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    if (stage >= kGxTextureStageCount || type >= kGxTextureStageStateCount) return false;
    CacheEntry& entry = M().stageStates[stage][type];
    if (entry.valid && entry.value == value) return true;
    entry.value = value;
    entry.valid = true;
    GxGpuDevice* device = Device();
    return device && GxGpuSucceeded(device->SetTextureStageState(stage, type, value));
}

bool RestoreRenderStates() {
    GxGpuDevice* device = Device();
    if (!device) return false;
    for (uint32_t state = 0; state < kGxRenderStateCount; ++state) {
        const CacheEntry& entry = M().renderStates[state];
        // Goes to the device directly, because SetRenderState would find each value equal to its
        // cached one and skip it. States never set through the cache are left alone.
        if (entry.valid) device->SetRenderState(state, entry.value);
    }
    for (uint32_t stage = 0; stage < kGxTextureStageCount; ++stage) {
        for (uint32_t type = 0; type < kGxTextureStageStateCount; ++type) {
            const CacheEntry& entry = M().stageStates[stage][type];
            if (entry.valid) device->SetTextureStageState(stage, type, entry.value);
        }
    }
    return true;
}

void ClearRenderStateCache() {
    // Nothing is sent to the device here. The next set of each state goes through whatever its
    // value, and the stages forget their blend modes.
    M().renderStates.fill({});
    for (auto& stage : M().stageStates) stage.fill({});
    M().blendModes.fill(0);
}

bool GetCachedRenderState(uint32_t state, uint32_t* value) {
    // False means that the state is out of range or has not been set since the cache was last
    // cleared. The pointer may be null when only that answer is wanted.
    if (state >= kGxRenderStateCount || !M().renderStates[state].valid) return false;
    if (value) *value = M().renderStates[state].value;
    return true;
}

bool SetTexture(uint32_t stage, GxGpuTexture* texture) {
    GxGpuDevice* device = Device();
    return device && GxGpuSucceeded(device->SetTexture(stage, texture));
}

void SetTextureFilter(GxGpuTextureFilter filter) {
    if (GxGpuDevice* device = Device()) {
        // Sampler settings apply to stage 0 only and bypass the cache, so they have to be set
        // again after a device loses its states.
        device->SetSamplerState(0, kGxGpuSampMagFilter, static_cast<uint32_t>(filter));
        device->SetSamplerState(0, kGxGpuSampMinFilter, static_cast<uint32_t>(filter));
    }
}

void SetMipFilter(GxGpuTextureFilter filter) {
    if (GxGpuDevice* device = Device())
        device->SetSamplerState(0, kGxGpuSampMipFilter, static_cast<uint32_t>(filter));
}

void ApplyCameraTransform(const GxCamera& camera) {
    if (GxGpuDevice* device = Device()) {
        // Only the device's view and projection change. The shared camera behind GetCamera is not
        // updated from the argument.
        device->SetTransform(kGxGpuTsView, ToGpu(camera.GetViewMatrix()));
        device->SetTransform(kGxGpuTsProjection, ToGpu(camera.GetProjectionMatrix()));
    }
}

void SetWorldMatrix(const GxMatrix& matrix) {
    if (GxGpuDevice* device = Device()) device->SetTransform(kGxGpuTsWorld, ToGpu(matrix));
}

bool SetZEnable(bool enable) {
    return SetRenderState(kGxGpuRsZEnable, enable ? 1 : 0);
}
bool SetZWriteEnable(bool enable) {
    return SetRenderState(kGxGpuRsZWriteEnable, enable ? 1 : 0);
}
bool SetZFunc(uint32_t func) {
    return SetRenderState(kGxGpuRsZFunc, func);
}
bool SetAlphaTest(bool enable, uint32_t reference) {
    // Switching the test off leaves the reference and the comparison as they were, so the
    // reference argument counts only when enabling.
    if (!enable) return SetRenderState(kGxGpuRsAlphaTestEnable, 0);
    const bool a = SetRenderState(kGxGpuRsAlphaTestEnable, 1);
    const bool b = SetRenderState(kGxGpuRsAlphaRef, reference);
    // Pixels whose alpha equals the reference are kept: with 128, alpha 128 passes and 127 is
    // dropped.
    const bool c = SetRenderState(kGxGpuRsAlphaFunc, kGxGpuCmpGreaterEqual);
    return a && b && c;
}
bool SetCullMode(uint32_t cull) {
    return SetRenderState(kGxGpuRsCullMode, cull);
}
bool SetFillMode(uint32_t fill) {
    return SetRenderState(kGxGpuRsFillMode, fill);
}
bool SetLighting(bool enable) {
    return SetRenderState(kGxGpuRsLighting, enable ? 1 : 0);
}
bool SetSpecularEnable(bool enable) {
    return SetRenderState(kGxGpuRsSpecularEnable, enable ? 1 : 0);
}
bool SetMultiSampleAntialias(bool enable) {
    return SetRenderState(kGxGpuRsMultiSampleAntialias, enable ? 1 : 0);
}
bool SetDepthBias(float bias) {
    // Without the device capability the call returns false before the cache is touched, so no
    // unsupported state is recorded or restored later.
    if ((State().caps.rasterCaps & kGxGpuRasterCapsDepthBias) == 0) return false;
    return SetRenderState(kGxGpuRsDepthBias, FloatBits(bias));
}
bool SetSlopeScaleDepthBias(float bias) {
    if ((State().caps.rasterCaps & kGxGpuRasterCapsSlopeScaleDepthBias) == 0) return false;
    return SetRenderState(kGxGpuRsSlopeScaleDepthBias, FloatBits(bias));
}

bool SetBlendMode(uint32_t stage, uint32_t mode) {
    if (stage >= kGxTextureStageCount) return false;
    // Mode 0 applies the stage's remembered mode again, which puts back blend states that other
    // code has changed. A stage with nothing remembered gets the fallback row.
    if (mode != 0) M().blendModes[stage] = mode;
    const uint32_t applied = M().blendModes[stage];
    const BlendRow row = BlendRowOf(applied);
    // The blend switch, operation and factors exist once for the whole device, while the
    // operations and arguments belong to the stage. When several stages are set, the last call
    // decides how pixels are blended.
    bool ok = SetRenderState(kGxGpuRsAlphaBlendEnable, row.alphaBlend);
    // The call stands to the left of ok, so the remaining states are still set after one has
    // failed.
    ok = SetTextureStageState(stage, kGxGpuTssColorArg1, kGxGpuTaTexture) && ok;
    ok = SetTextureStageState(stage, kGxGpuTssColorOp, row.stageOp) && ok;
    // Modes 1 to 9 also select the texture's alpha; 10 and the fallback keep it.
    if (applied >= 1 && applied <= 9)
        ok = SetTextureStageState(stage, kGxGpuTssAlphaArg1, kGxGpuTaTexture) && ok;
    ok = SetTextureStageState(stage, kGxGpuTssAlphaOp, row.stageOp) && ok;
    ok = SetRenderState(kGxGpuRsBlendOp, row.blendOp) && ok;
    ok = SetRenderState(kGxGpuRsSrcBlend, row.src) && ok;
    ok = SetRenderState(kGxGpuRsDestBlend, row.dest) && ok;
    return ok;
}

uint32_t GetBlendMode(uint32_t stage) {
    // A stage out of range gives 0, the same answer as a stage with no mode yet.
    return stage < kGxTextureStageCount ? M().blendModes[stage] : 0;
}

void InitRenderState() {
    const GxRect whole{0, 0, static_cast<int32_t>(State().backBufferWidth),
                       static_cast<int32_t>(State().backBufferHeight)};
    SetViewport(&whole);
    for (uint32_t stage = 0; stage < kGxTextureStageCount; ++stage) {
        // After a cleared cache the remembered mode is 0, so this applies the fallback row. Its
        // values equal those of mode 2, and the alpha argument it leaves out is set just below, so
        // 2 can be recorded as the stage's mode.
        SetBlendMode(stage, 0);
        SetTextureStageState(stage, kGxGpuTssAlphaOp, kGxGpuTopModulate);
        SetTextureStageState(stage, kGxGpuTssAlphaArg1, kGxGpuTaTexture);
        SetTextureStageState(stage, kGxGpuTssAlphaArg2, kGxGpuTaDiffuse);
        M().blendModes[stage] = 2;
    }
    SetTextureFilter(GxGpuTextureFilter::Point);
    SetRenderState(kGxGpuRsAlphaBlendEnable, 1);
    SetRenderState(kGxGpuRsBlendOp, kGxGpuBlendOpAdd);
    // Alpha gets a blend operation of its own, the larger of source and destination: 0.3 drawn
    // over 0.7 leaves 0.7. SetBlendMode does not touch these two states, so the rule holds for
    // each blend mode.
    SetRenderState(kGxGpuRsSeparateAlphaBlendEnable, 1);
    SetRenderState(kGxGpuRsBlendOpAlpha, kGxGpuBlendOpMax);
    SetRenderState(kGxGpuRsColorVertex, 1);
    constexpr uint32_t kMaterial = 0;
    constexpr uint32_t kColor1 = 1;
    // The diffuse colour comes from the vertices, the other three from the material.
    SetRenderState(kGxGpuRsDiffuseMaterialSource, kColor1);
    SetRenderState(kGxGpuRsSpecularMaterialSource, kMaterial);
    SetRenderState(kGxGpuRsAmbientMaterialSource, kMaterial);
    SetRenderState(kGxGpuRsEmissiveMaterialSource, kMaterial);
    SelectVertexProcessing(0, 0);
    if (GxGpuDevice* device = Device()) device->SetProgram(nullptr);
    SetZEnable(false);
    SetZWriteEnable(false);
    SetRenderState(kGxGpuRsAlphaTestEnable, 0);
    // Set directly, because SetAlphaTest would return before storing a reference for a disabled
    // test.
    SetRenderState(kGxGpuRsAlphaRef, 128);
    SetMultiSampleAntialias(true);
    SetSpecularEnable(true);
    SetCullMode(kGxGpuCullNone);
    SetFillMode(kGxGpuFillSolid);
    SetLighting(false);
    SetDirectionalLight(GxFColor(1.0f, 1.0f, 1.0f, 1.0f), GxVector3(0.0f, -1.0f, 0.0f));
    SetHemisphereLight(GxFColor(0.3f, 0.3f, 0.3f, 0.3f), GxFColor(0.2f, 0.2f, 0.2f, 0.2f),
                       GxVector3(0.0f, 1.0f, 0.0f));
    // Only the counts are reset. The old records stay in the arrays and are overwritten as lights
    // are added.
    M().lightTable.m_PointLightCount = 0;
    M().lightTable.m_SpotLightCount = 0;
    SetFogEnable(false);
    SetFogRange(0.5f, 0.75f);
    SetFogColor(GxFColor(1.0f, 1.0f, 1.0f, 1.0f));
    M().globalTime = 0.0f;
}

// Covers fewer states than InitRenderState: blend modes, filters, lights, fog and global time keep
// their values. The states go through the cache, so those already at the default cost no device
// call.
void ResetRenderState() {
    SetZEnable(false);
    SetZWriteEnable(false);
    SetAlphaTest(false, 128);
    SetMultiSampleAntialias(true);
    SetSpecularEnable(true);
    SetCullMode(kGxGpuCullNone);
    SetFillMode(kGxGpuFillSolid);
    SetLighting(false);
    // The layer draws from user memory only, so there are no vertex streams to unbind.
    for (uint32_t stage = 0; stage < kGxTextureStageCount; ++stage) SetTexture(stage, nullptr);
}

void BeginStencilWrite(bool clear) {
    if (clear) ClearStencil();
    if (GxGpuDevice* device = Device()) {
        // Read from the device and not from the cache, which may hold no entry for these states.
        // EndStencilWrite puts both values back.
        device->GetRenderState(kGxGpuRsZEnable, &M().savedZEnable);
        device->GetRenderState(kGxGpuRsZFunc, &M().savedZFunc);
    }
    SetRenderState(kGxGpuRsZEnable, 1);
    // With depth testing on and a comparison that never passes, each pixel takes the depth-fail
    // path: no colour or depth is written, only the stencil. Depth testing must be on, since
    // otherwise the comparison would not apply.
    SetRenderState(kGxGpuRsZFunc, kGxGpuCmpNever);
    SetRenderState(kGxGpuRsStencilEnable, 1);
    SetRenderState(kGxGpuRsStencilFunc, kGxGpuCmpAlways);
    SetRenderState(kGxGpuRsStencilPass, kGxGpuStencilOpReplace);
    // This is the operation that draws the mask. Each covered pixel gets the reference value 1.
    SetRenderState(kGxGpuRsStencilZFail, kGxGpuStencilOpReplace);
    SetRenderState(kGxGpuRsStencilRef, 1);
    SetRenderState(kGxGpuRsStencilMask, 0xFFFFFFFF);
}

void EndStencilWrite() {
    SetRenderState(kGxGpuRsStencilEnable, 0);
    SetRenderState(kGxGpuRsZEnable, M().savedZEnable);
    SetRenderState(kGxGpuRsZFunc, M().savedZFunc);
}

void BeginStencilTest(bool outside) {
    SetRenderState(kGxGpuRsStencilEnable, 1);
    // The reference is 0, the cleared stencil value. Pixels marked 1 differ from it and pass when
    // drawing inside the mask, while unmarked pixels equal it and pass when drawing outside.
    SetRenderState(kGxGpuRsStencilFunc, outside ? kGxGpuCmpEqual : kGxGpuCmpNotEqual);
    SetRenderState(kGxGpuRsStencilRef, 0);
    // Keeping the stencil on both paths lets several draws use the same mask.
    SetRenderState(kGxGpuRsStencilPass, kGxGpuStencilOpKeep);
    SetRenderState(kGxGpuRsStencilZFail, kGxGpuStencilOpKeep);
    SetRenderState(kGxGpuRsStencilMask, 255);
}

void EndStencilTest(bool clear) {
    SetRenderState(kGxGpuRsStencilEnable, 0);
    // Clearing here removes the mask, so that the next one can begin without a clear of its own.
    // Otherwise old marks stay and add to it.
    if (clear) ClearStencil();
}

void SetDirectionalLight(const GxFColor& colour, const GxVector3& direction) {
    GxLight& light = M().directional;
    light.m_Visible = true;
    light.m_Type = GXLIGHT_DIRECTIONAL;
    light.m_LightColor0 = colour;
    light.m_Dir = direction;
    // Callers may pass a direction of any length. Changes made through GetDirectionalLight skip
    // this step and must keep the length at 1 themselves.
    light.m_Dir.Normalize();
}

void SetHemisphereLight(const GxFColor& sky, const GxFColor& ground, const GxVector3& groundToSky) {
    GxLight& light = M().hemisphere;
    light.m_Visible = true;
    light.m_Type = GXLIGHT_HEMISPHERE;
    light.m_LightColor0 = sky;
    light.m_LightColor1 = ground;
    // Unlike the directional light's, this direction is stored as given, so the caller supplies it
    // at unit length.
    light.m_Dir = groundToSky;
}

GxLight& GetDirectionalLight() {
    return M().directional;
}
GxLight& GetHemisphereLight() {
    return M().hemisphere;
}
void SetFogColor(const GxFColor& colour) {
    // Fog is only stored: its setters make no device call, and drawing code has to fetch the
    // values through the getters.
    M().fogColor = colour;
}
void GetFogColor(GxFColor* out) {
    *out = M().fogColor;
}
void SetFogEnable(bool enable) {
    M().fogEnabled = enable;
}
bool IsFogEnabled() {
    return M().fogEnabled;
}
void SetFogRange(float start, float end) {
    // Start goes in x and end in y, with z and w unused at 0, so the range can be handed on as one
    // vector.
    M().fogRange = GxVector4(start, end, 0.0f, 0.0f);
}
void GetFogRange(GxVector4* out) {
    *out = M().fogRange;
}
float GetGlobalTime() {
    return M().globalTime;
}
void SetGlobalTime(float time) {
    M().globalTime = time;
}
GxCamera& GetCamera() {
    return M().camera;
}
GxLightTable& GetLightTable() {
    // The table itself, not a copy: lights added through this reference stay until its counts are
    // reset, as InitRenderState does.
    return M().lightTable;
}

}  // namespace GxGraphics
