// A fixture for tests that draw through the gpu layer and read the pixels
// back: the engine's two vertex records, sprites placed as the engine places
// them, a colour comparison with a tolerance, and a device with helpers for
// render targets, textures and the engine's 2D starting state.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "support/platform/gpu_test_device.h"

// The engine's 2D vertex: pixels with 1/w, diffuse, specular, one coordinate pair.
struct GxGpuTestScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};
constexpr uint32_t kGxGpuTestScreenFvf =
    kGxGpuFvfXyzRhw | kGxGpuFvfDiffuse | kGxGpuFvfSpecular | kGxGpuFvfTex1;

// The engine's 3D vertex: a world position, diffuse, specular, one coordinate pair.
struct GxGpuTestWorldVertex {
    float x, y, z;
    uint32_t diffuse, specular;
    float u, v;
};
constexpr uint32_t kGxGpuTestWorldFvf = kGxGpuFvfXyz | kGxGpuFvfDiffuse | kGxGpuFvfSpecular | kGxGpuFvfTex1;

using GxGpuTestQuad = std::array<GxGpuTestScreenVertex, 4>;

// A rectangle of pixels as the engine's sprite code sends it: a fan of
// top-left, bottom-left, bottom-right, top-right, moved by half a pixel.
GxGpuTestQuad GxGpuTestSprite(float left, float top, float right, float bottom, uint32_t diffuse,
                              uint32_t specular = 0, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f,
                              float v1 = 1.0f);

// The quad with every corner at depth z.
GxGpuTestQuad GxGpuTestAtDepth(GxGpuTestQuad quad, float z);

// The vertex stage of test shader programs: pixel positions in a target of
// u_Size pixels, moved by half a pixel as the layer moves them, and
// coordinate pair 0 passed on as v_Uv.
extern const char* const kGxGpuTestPixelVertexShader;

// Each 8-bit channel within the tolerance (blending and filtering round).
::testing::AssertionResult GxGpuColorNear(uint32_t actual, uint32_t expected, int tolerance = 2);

class GxGpuDrawFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    GxGpuDevice& Dev() { return m_Test->Device(); }

    // An A8R8G8B8 render-target texture, bound as render target 0; the
    // texture itself when asked for.
    GxGpuRef<GxGpuSurface> BindTarget(uint32_t width, uint32_t height,
                                      GxGpuRef<GxGpuTexture>* texture = nullptr);
    // A D24S8 depth-stencil surface, bound.
    GxGpuRef<GxGpuSurface> BindDepthStencil(uint32_t width, uint32_t height);
    // A managed A8R8G8B8 texture holding the pixels, row by row.
    GxGpuRef<GxGpuTexture> MakeTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);
    static void Fill(GxGpuTexture* texture, const std::vector<uint32_t>& pixels);

    void Rs(uint32_t state, uint32_t value);
    void Tss(uint32_t type, uint32_t value, uint32_t stage = 0);
    void Samp(uint32_t type, uint32_t value, uint32_t sampler = 0);

    // The state the engine starts drawing with (stage 0 alpha-blending the
    // texture times the diffuse colour, no depth test, no culling, specular
    // on, the 2D vertex format), then BeginScene.
    void Begin2D();
    // The quad as one fan with the texture on stage 0.
    void Draw(const GxGpuTestQuad& quad, GxGpuTexture* texture);
    void Clear(uint32_t color);
    // A stencil clip as the minimap writes one: stencil 1 under the quad
    // through a depth test that never passes, so neither colour nor depth is
    // touched; the depth and stencil tests are off again afterwards.
    void WriteStencilClip(const GxGpuTestQuad& clip, GxGpuTexture* texture);
    std::vector<uint32_t> Read(GxGpuSurface* target) { return m_Test->ReadPixels32(target); }

    std::unique_ptr<GxGpuTestDevice> m_Test;
    bool m_InScene = false;
    // The window's (and back buffer's) size; a fixture may change it before SetUp.
    uint32_t m_WindowWidth = 64;
    uint32_t m_WindowHeight = 64;
};
