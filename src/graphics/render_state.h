// Render states through GxGraphics: a write-through cache of render and
// texture-stage states (repeated settings cost no device call, and everything
// set comes back after a device reset), the numbered blend modes 1 to 10, the
// start state, the 2D preset, the stencil mask presets, transforms, and the
// module-wide lights, fog and time that shader parameters read.
#pragma once

#include <cstdint>

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "graphics/camera.h"
#include "graphics/light.h"
#include "platform/gpu/gpu_resource.h"

constexpr uint32_t kGxRenderStateCount = 210;
constexpr uint32_t kGxTextureStageCount = 8;
constexpr uint32_t kGxTextureStageStateCount = 33;

namespace GxGraphics {

// States and stages outside the caches are refused with false.
bool SetRenderState(uint32_t state, uint32_t value);
bool SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
// Every valid cached state back on the device (after a reset).
bool RestoreRenderStates();
// Forgets every cached value (a new device starts from its defaults).
void ClearRenderStateCache();
// The cached value; false when the state was never set through the cache.
bool GetCachedRenderState(uint32_t state, uint32_t* value);

bool SetTexture(uint32_t stage, GxGpuTexture* texture);
void SetTextureFilter(GxGpuTextureFilter filter);
void SetMipFilter(GxGpuTextureFilter filter);
void ApplyCameraTransform(const GxCamera& camera);
void SetWorldMatrix(const GxMatrix& matrix);

bool SetZEnable(bool enable);
bool SetZWriteEnable(bool enable);
bool SetZFunc(uint32_t func);
bool SetAlphaTest(bool enable, uint32_t reference);
bool SetCullMode(uint32_t cull);
bool SetFillMode(uint32_t fill);
bool SetLighting(bool enable);
bool SetSpecularEnable(bool enable);
bool SetMultiSampleAntialias(bool enable);
// Only when the capabilities report the bias; otherwise nothing, not even the cache.
bool SetDepthBias(float bias);
bool SetSlopeScaleDepthBias(float bias);
// Mode 1 to 10 (0: the stage's stored mode); stages past 7 are refused.
bool SetBlendMode(uint32_t stage, uint32_t mode);
uint32_t GetBlendMode(uint32_t stage);

void InitRenderState();
void ResetRenderState();
void BeginStencilWrite(bool clear);
void EndStencilWrite();
void BeginStencilTest(bool outside);
void EndStencilTest(bool clear);

void SetDirectionalLight(const GxFColor& colour, const GxVector3& direction);
void SetHemisphereLight(const GxFColor& sky, const GxFColor& ground, const GxVector3& groundToSky);
GxLight& GetDirectionalLight();
GxLight& GetHemisphereLight();
void SetFogColor(const GxFColor& colour);
void GetFogColor(GxFColor* out);
void SetFogEnable(bool enable);
bool IsFogEnabled();
void SetFogRange(float start, float end);
void GetFogRange(GxVector4* out);
float GetGlobalTime();
void SetGlobalTime(float time);
GxCamera& GetCamera();
GxLightTable& GetLightTable();

}  // namespace GxGraphics
