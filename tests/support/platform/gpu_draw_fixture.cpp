/*
 * Draws with a real device and checks the result by pixel. SetUp makes the device, a test binds
 * its targets and textures, Begin2D sets the drawing state and opens a scene, and TearDown closes
 * that scene if it was opened. Render states stay on the device from one call to the next, so the
 * order of helper calls matters. Failed calls are reported through gtest, by assertions inside the
 * helpers.
 */
#include "support/platform/gpu_draw_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gpu/gpu_render_states.h"

// Eight fields of four bytes without padding: Draw passes this size as the stride, and the vertex
// format describes the same packed order.
static_assert(sizeof(GxGpuTestScreenVertex) == 32);
// One float less than the screen vertex, as a world position carries no rhw.
static_assert(sizeof(GxGpuTestWorldVertex) == 28);

// Adding 0.5 undoes the shift that GxGpuTestSprite applies. In a target 64 wide, x = -0.5 becomes
// 0 and then -1 in clip space, while x = 63.5 becomes 1 and then +1. The y axis is turned over, so
// row 0 lands at the top, at +1.
const char* const kGxGpuTestPixelVertexShader =
    "layout(location = 0) in vec4 a_Position;\n"
    "layout(location = 5) in vec4 a_TexCoord0;\n"
    "uniform vec2 u_Size;\n"
    "out vec2 v_Uv;\n"
    "void main() {\n"
    "    vec2 p = (a_Position.xy + 0.5) / u_Size;\n"
    "    gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);\n"
    "    v_Uv = a_TexCoord0.xy;\n"
    "}\n";

GxGpuTestQuad GxGpuTestSprite(float left, float top, float right, float bottom, uint32_t diffuse,
                              uint32_t specular, float u0, float v0, float u1, float v1) {
    // A sprite from 0 to 64 gets corners at -0.5 and 63.5, while its texture coordinates stay
    // unshifted.
    const float l = left - 0.5f;
    const float t = top - 0.5f;
    const float r = right - 0.5f;
    const float b = bottom - 0.5f;
    return {{{l, t, 0, 1, diffuse, specular, u0, v0},
             {l, b, 0, 1, diffuse, specular, u0, v1},
             {r, b, 0, 1, diffuse, specular, u1, v1},
             {r, t, 0, 1, diffuse, specular, u1, v0}}};
}

::testing::AssertionResult GxGpuColorNear(uint32_t actual, uint32_t expected, int tolerance) {
    // Channels are compared one byte at a time, alpha included, so a large error in one cannot
    // hide behind the others. With tolerance 2, 0x80 against 0x82 passes and 0x80 against 0x83
    // fails.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

void GxGpuDrawFixture::SetUp() {
    m_Test = GxGpuTestDevice::Create(m_WindowWidth, m_WindowHeight);
    ASSERT_NE(m_Test, nullptr);
}

void GxGpuDrawFixture::TearDown() {
    // m_Test is still null here when SetUp could not make a device, and gtest runs TearDown even
    // then.
    if (m_Test && m_InScene) Dev().EndScene();
}

GxGpuRef<GxGpuSurface> GxGpuDrawFixture::BindTarget(uint32_t width, uint32_t height,
                                                    GxGpuRef<GxGpuTexture>* texture) {
    GxGpuRef<GxGpuTexture> made;
    GxGpuRef<GxGpuSurface> level;
    EXPECT_EQ(kGxGpuOk, Dev().CreateTexture(width, height, 1, kGxGpuUsageRenderTarget, GxGpuFormat::A8R8G8B8,
                                            GxGpuPool::Default, made.Out()));
    // EXPECT lets the function run on after a failure, and ASSERT cannot be used in a function
    // that returns a value, so the empty texture has to be caught by hand.
    if (!made) return level;
    EXPECT_EQ(kGxGpuOk, made->GetSurfaceLevel(0, level.Out()));
    EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, level.Get()));
    if (texture) *texture = made;
    return level;
}

GxGpuRef<GxGpuSurface> GxGpuDrawFixture::BindDepthStencil(uint32_t width, uint32_t height) {
    GxGpuRef<GxGpuSurface> depth;
    EXPECT_EQ(kGxGpuOk,
              Dev().CreateDepthStencilSurface(width, height, GxGpuFormat::D24S8, 0, 0, false, depth.Out()));
    EXPECT_EQ(kGxGpuOk, Dev().SetDepthStencilSurface(depth.Get()));
    return depth;
}

GxGpuTestQuad GxGpuTestAtDepth(GxGpuTestQuad quad, float z) {
    for (GxGpuTestScreenVertex& v : quad) v.z = z;
    return quad;
}

GxGpuRef<GxGpuTexture> GxGpuDrawFixture::MakeTexture(uint32_t width, uint32_t height,
                                                     const std::vector<uint32_t>& pixels) {
    GxGpuRef<GxGpuTexture> texture;
    EXPECT_EQ(kGxGpuOk, Dev().CreateTexture(width, height, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed,
                                            texture.Out()));
    if (texture) Fill(texture.Get(), pixels);
    return texture;
}

void GxGpuDrawFixture::Fill(GxGpuTexture* texture, const std::vector<uint32_t>& pixels) {
    GxGpuRef<GxGpuSurface> level;
    ASSERT_EQ(kGxGpuOk, texture->GetSurfaceLevel(0, level.Out()));
    ASSERT_TRUE(GxGpuFillSurface32(level.Get(), pixels));
}

void GxGpuDrawFixture::Rs(uint32_t state, uint32_t value) {
    // A failed ASSERT leaves only this helper: the test is marked as failed, but the caller goes
    // on with its next line.
    ASSERT_EQ(kGxGpuOk, Dev().SetRenderState(state, value));
}

void GxGpuDrawFixture::Tss(uint32_t type, uint32_t value, uint32_t stage) {
    ASSERT_EQ(kGxGpuOk, Dev().SetTextureStageState(stage, type, value));
}

void GxGpuDrawFixture::Samp(uint32_t type, uint32_t value, uint32_t sampler) {
    ASSERT_EQ(kGxGpuOk, Dev().SetSamplerState(sampler, type, value));
}

void GxGpuDrawFixture::Begin2D() {
    Rs(kGxGpuRsAlphaBlendEnable, 1);
    Rs(kGxGpuRsBlendOp, kGxGpuBlendOpAdd);
    Rs(kGxGpuRsSrcBlend, kGxGpuBlendSrcAlpha);
    Rs(kGxGpuRsDestBlend, kGxGpuBlendInvSrcAlpha);
    // Alpha gets its own blend operation: the target keeps the larger of the two alphas, while
    // colour is mixed by source alpha.
    Rs(kGxGpuRsSeparateAlphaBlendEnable, 1);
    Rs(kGxGpuRsBlendOpAlpha, kGxGpuBlendOpMax);
    Tss(kGxGpuTssColorArg1, kGxGpuTaTexture);
    Tss(kGxGpuTssColorOp, kGxGpuTopModulate);
    Tss(kGxGpuTssAlphaArg1, kGxGpuTaTexture);
    Tss(kGxGpuTssAlphaArg2, kGxGpuTaDiffuse);
    Tss(kGxGpuTssAlphaOp, kGxGpuTopModulate);
    Rs(kGxGpuRsZEnable, 0);
    Rs(kGxGpuRsZWriteEnable, 0);
    Rs(kGxGpuRsSpecularEnable, 1);
    Rs(kGxGpuRsCullMode, kGxGpuCullNone);
    Rs(kGxGpuRsLighting, 0);
    ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kGxGpuTestScreenFvf));
    ASSERT_EQ(kGxGpuOk, Dev().BeginScene());
    // Reached only when BeginScene succeeded, since the ASSERT above returns early, so TearDown
    // never ends a scene that was not begun.
    m_InScene = true;
}

void GxGpuDrawFixture::Draw(const GxGpuTestQuad& quad, GxGpuTexture* texture) {
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, texture));
    // Two triangles use all four corners, as the fan shares the first corner and the diagonal.
    ASSERT_EQ(kGxGpuOk, Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad.data(),
                                              sizeof(GxGpuTestScreenVertex)));
}

void GxGpuDrawFixture::WriteStencilClip(const GxGpuTestQuad& clip, GxGpuTexture* texture) {
    Rs(kGxGpuRsZEnable, 1);
    // With the depth comparison at never, pixels under the quad take the depth-fail path, so the
    // replace set for that case is what writes the reference value 1.
    Rs(kGxGpuRsZFunc, kGxGpuCmpNever);
    Rs(kGxGpuRsStencilEnable, 1);
    Rs(kGxGpuRsStencilFunc, kGxGpuCmpAlways);
    Rs(kGxGpuRsStencilPass, kGxGpuStencilOpReplace);
    Rs(kGxGpuRsStencilZFail, kGxGpuStencilOpReplace);
    Rs(kGxGpuRsStencilRef, 1);
    Draw(clip, texture);
    // The stencil function, operations and reference are left as set above, so a test that turns
    // the stencil test on again to draw inside the clip must choose its own comparison.
    Rs(kGxGpuRsZEnable, 0);
    Rs(kGxGpuRsZFunc, kGxGpuCmpLessEqual);
    Rs(kGxGpuRsStencilEnable, 0);
}

void GxGpuDrawFixture::Clear(uint32_t color) {
    // Only the colour target is named in the flags, so the depth of 1.0 and stencil of 0 are not
    // applied.
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, color, 1.0f, 0));
}
