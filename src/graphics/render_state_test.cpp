// The render-state cache, the blend-mode and stencil presets, the render-target
// stacks and the viewport, on a started device.
#include "graphics/render_state.h"

#include <gtest/gtest.h>

#include "graphics/render_target.h"
#include "graphics/texture.h"
#include "platform/gpu/gpu_render_states.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

// Starts a device before each test body, so the cases can go straight to setting states. Tss asks
// the device itself, not the cache, so it shows what really arrived there.
class GraphicsRenderState : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    GxGpuDevice& Dev() { return *GxGraphics::Device(); }
    uint32_t Rs(uint32_t state) {
        uint32_t value = 0;
        // A failed read is reported but does not stop the test; the caller then compares against
        // 0.
        EXPECT_TRUE(GxGraphics::GetRenderState(state, &value));
        return value;
    }
    uint32_t Tss(uint32_t stage, uint32_t type) {
        uint32_t value = 0;
        EXPECT_EQ(kGxGpuOk, Dev().GetTextureStageState(stage, type, &value));
        return value;
    }
    // An untextured quad in back-buffer pixels.
    void Quad(float left, float top, float right, float bottom, uint32_t color) {
        const GxGpuTestQuad quad = GxGpuTestSprite(left, top, right, bottom, color);
        // The texture goes through the module's setter, while the vertex format and the draw go
        // straight to the device. A fan of 2 triangles takes the four corners in order around the
        // quad.
        GxGraphics::SetTexture(0, nullptr);
        Dev().SetFVF(kGxGpuTestScreenFvf);
        Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad.data(), sizeof(GxGpuTestScreenVertex));
    }
};

TEST_F(GraphicsRenderState, CacheSkipsRepeatsAndRefusesNumbersOutsideIt) {
    // The widgets' 2D preset after the start state changes nothing on the device.
    const uint64_t preset = Dev().GetStateCallCount();
    GxGraphics::ResetRenderState();
    EXPECT_EQ(Dev().GetStateCallCount() - preset, 0u);

    // Four setter calls carry two distinct settings. Each repeat must be absorbed by the cache,
    // which leaves 2 device calls.
    const uint64_t before = Dev().GetStateCallCount();
    EXPECT_TRUE(GxGraphics::SetCullMode(kGxGpuCullCw));
    EXPECT_TRUE(GxGraphics::SetCullMode(kGxGpuCullCw));
    EXPECT_TRUE(GxGraphics::SetTextureStageState(1, kGxGpuTssColorOp, kGxGpuTopAdd));
    EXPECT_TRUE(GxGraphics::SetTextureStageState(1, kGxGpuTssColorOp, kGxGpuTopAdd));
    EXPECT_EQ(Dev().GetStateCallCount() - before, 2u);  // once each

    // Each number is the first one past its range: states run 0 to 209, stages 0 to 7 and stage
    // states 0 to 32.
    EXPECT_FALSE(GxGraphics::SetRenderState(210, 1));
    EXPECT_FALSE(GxGraphics::SetTextureStageState(8, kGxGpuTssColorOp, 1));
    EXPECT_FALSE(GxGraphics::SetTextureStageState(0, 33, 1));
    EXPECT_FALSE(GxGraphics::SetBlendMode(8, 2));

    // The fake adapter has depth bias but no slope-scale bias: that setter
    // changes nothing, not even the cache.
    EXPECT_TRUE(GxGraphics::SetDepthBias(0.5f));
    EXPECT_FALSE(GxGraphics::SetSlopeScaleDepthBias(0.5f));
    EXPECT_FALSE(GxGraphics::GetCachedRenderState(kGxGpuRsSlopeScaleDepthBias, nullptr));

    // Everything set through the cache comes back after a reset; the filter does not.
    GxGraphics::SetZEnable(true);
    GxGraphics::SetAlphaTest(true, 77);
    // This sampler state is set on the device directly, past the cache, so nothing remembers
    // Linear and the reset brings back Point.
    Dev().SetSamplerState(0, kGxGpuSampMagFilter, static_cast<uint32_t>(GxGpuTextureFilter::Linear));
    ASSERT_TRUE(GxGraphics::ResetDevice(true, 0, 0, nullptr));
    EXPECT_EQ(Rs(kGxGpuRsZEnable), 1u);
    EXPECT_EQ(Rs(kGxGpuRsAlphaRef), 77u);
    // The test never sets the alpha compare function itself; 77 was only the reference handed to
    // SetAlphaTest.
    EXPECT_EQ(Rs(kGxGpuRsAlphaFunc), kGxGpuCmpGreaterEqual);
    EXPECT_EQ(Rs(kGxGpuRsCullMode), kGxGpuCullCw);
    EXPECT_EQ(Tss(1, kGxGpuTssColorOp), kGxGpuTopAdd);
    uint32_t filter = 0;
    Dev().GetSamplerState(0, kGxGpuSampMagFilter, &filter);
    EXPECT_EQ(filter, static_cast<uint32_t>(GxGpuTextureFilter::Point));  // the device default
}

TEST_F(GraphicsRenderState, BlendModesSetTheirStates) {
    // Each row gives a mode and the states it must leave behind. Mode 1 turns blending off but
    // still sets the same factors as mode 2. Row 11 lies past the last mode and expects the
    // fallback, which differs from mode 2 only in leaving the alpha argument alone.
    const struct {
        uint32_t mode;
        uint32_t alphaBlend, op, blendOp, src, dest;
    } rows[] = {
        {1, 0, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha},
        {2, 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha},
        {3, 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendOne},
        {4, 1, kGxGpuTopModulate2X, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendOne},
        {5, 1, kGxGpuTopModulate, kGxGpuBlendOpRevSubtract, kGxGpuBlendSrcAlpha, kGxGpuBlendOne},
        {6, 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendZero, kGxGpuBlendSrcColor},
        {7, 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendInvDestColor, kGxGpuBlendInvSrcColor},
        {8, 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha},
        {9, 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendInvDestColor, kGxGpuBlendOne},
        {10, 1, kGxGpuTopModulate, kGxGpuBlendOpSubtract, kGxGpuBlendOne, kGxGpuBlendOne},
        {11, 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha},
    };
    for (const auto& r : rows) {
        // Puts a value other than Texture in the alpha argument before each mode. Without this,
        // the Texture left by mode 9 would still be there for mode 10, and a mode that leaves the
        // argument alone could not be told from one that sets it.
        GxGraphics::SetTextureStageState(2, kGxGpuTssAlphaArg1, kGxGpuTaDiffuse);
        ASSERT_TRUE(GxGraphics::SetBlendMode(2, r.mode));
        EXPECT_EQ(Rs(kGxGpuRsAlphaBlendEnable), r.alphaBlend) << r.mode;
        EXPECT_EQ(Tss(2, kGxGpuTssColorOp), r.op) << r.mode;
        EXPECT_EQ(Tss(2, kGxGpuTssAlphaOp), r.op) << r.mode;
        EXPECT_EQ(Tss(2, kGxGpuTssColorArg1), kGxGpuTaTexture) << r.mode;
        // 10 and the fallback keep the alpha argument.
        EXPECT_EQ(Tss(2, kGxGpuTssAlphaArg1), r.mode <= 9 ? kGxGpuTaTexture : kGxGpuTaDiffuse) << r.mode;
        EXPECT_EQ(Rs(kGxGpuRsBlendOp), r.blendOp) << r.mode;
        EXPECT_EQ(Rs(kGxGpuRsSrcBlend), r.src) << r.mode;
        EXPECT_EQ(Rs(kGxGpuRsDestBlend), r.dest) << r.mode;
    }
    // Mode 0 applies the stage's stored mode again.
    GxGraphics::SetBlendMode(0, 3);
    GxGraphics::SetBlendMode(0, 1);
    // Changes the destination factor behind the stored mode, so mode 0 has to write it again. The
    // stored mode is the last one applied, 1 and not 3: blending is off and the factor returns to
    // InvSrcAlpha, where mode 3 would give One.
    GxGraphics::SetRenderState(kGxGpuRsDestBlend, kGxGpuBlendZero);
    GxGraphics::SetBlendMode(0, 0);
    EXPECT_EQ(Rs(kGxGpuRsAlphaBlendEnable), 0u);
    EXPECT_EQ(Rs(kGxGpuRsDestBlend), kGxGpuBlendInvSrcAlpha);
    EXPECT_EQ(GxGraphics::GetBlendMode(5), 2u);  // the start state stores 2 without applying it
    // The start state's separate alpha blend takes the larger alpha.
    EXPECT_EQ(Rs(kGxGpuRsSeparateAlphaBlendEnable), 1u);
    EXPECT_EQ(Rs(kGxGpuRsBlendOpAlpha), kGxGpuBlendOpMax);
}

TEST_F(GraphicsRenderState, StencilPresetsMaskInsideOrOutside) {
    const uint32_t red = 0xFFFF0000;
    // The same scene is drawn twice, first keeping what lies inside the mask, then what lies
    // outside it.
    for (bool outside : {false, true}) {
        ASSERT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000, 1.0f, 0, nullptr);
        GxGraphics::ResetRenderState();
        GxGraphics::BeginStencilWrite(true);
        Quad(100, 50, 200, 120, 0xFF00FF00);  // writes only the mask
        GxGraphics::EndStencilWrite();
        EXPECT_EQ(Rs(kGxGpuRsZEnable), 0u);  // the kept depth test is back
        GxGraphics::BeginStencilTest(outside);
        // Red covers the whole 320 by 180 back buffer, so the stencil test alone decides which
        // pixels change.
        Quad(0, 0, 320, 180, red);
        GxGraphics::EndStencilTest(true);
        ASSERT_TRUE(GxGraphics::EndScene());
        const std::vector<uint32_t> pixels = ReadBackBuffer();
        ASSERT_EQ(pixels.size(), 320u * 180u);
        // Pixels are stored row by row, 320 to a row. This one is x 150, y 80, within the mask
        // quad of 100 to 200 by 50 to 120; the next is x 10, y 10, well outside it. Neither may
        // show the green of the mask quad, only red or the black of the clear.
        const uint32_t inside = pixels[80 * 320 + 150];
        const uint32_t border = pixels[10 * 320 + 10];
        EXPECT_TRUE(GxGpuColorNear(inside, outside ? 0xFF000000 : red)) << outside;
        EXPECT_TRUE(GxGpuColorNear(border, outside ? red : 0xFF000000)) << outside;
    }
}

TEST_F(GraphicsRenderState, RenderTargetStacksAndTheViewport) {
    GxTexture target;
    ASSERT_TRUE(target.CreateRenderTarget(u"rt", 200, 100, GxGpuFormat::Unknown));
    EXPECT_EQ(target.GetWidth(), 200u);  // a render target keeps its own size on this device
    GxTexture second;
    ASSERT_TRUE(second.CreateRenderTarget(u"rt2", 200, 250, GxGpuFormat::Unknown));
    GxRect r;

    // With no viewport given, the whole target is used, so the rectangle ends at 200 by 100.
    ASSERT_TRUE(GxGraphics::PushRenderTarget(0, &target, nullptr, nullptr));
    GxGraphics::GetViewportRect(&r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 100);
    // Edges, not sizes: 10 to 110 and 20 to 220 give a viewport 100 wide and 200 high. The second
    // target is 250 high so that this fits.
    const GxRect part{10, 20, 110, 220};
    ASSERT_TRUE(GxGraphics::PushRenderTarget(0, &second, nullptr, &part));
    GxGpuViewport v;
    Dev().GetViewport(&v);
    EXPECT_EQ(v.x, 10u);
    EXPECT_EQ(v.y, 20u);
    EXPECT_EQ(v.width, 100u);
    EXPECT_EQ(v.height, 200u);
    GxGraphics::GetViewportRect(&r);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 220);
    GxGpuRef<GxGpuSurface> bound;
    Dev().GetRenderTarget(0, bound.Out());
    EXPECT_EQ(bound.Get(), second.GetD3DSurface());

    // A reset while targets are pushed binds the top again.
    bound.Reset();
    ASSERT_TRUE(GxGraphics::ResetDevice(true, 0, 0, nullptr));
    Dev().GetRenderTarget(0, bound.Out());
    EXPECT_EQ(bound.Get(), second.GetD3DSurface());

    // Removes the second target and binds the first again, together with its whole-target
    // viewport, so the right edge goes from 110 back to 200.
    ASSERT_TRUE(GxGraphics::PopRenderTarget(0));
    Dev().GetRenderTarget(0, bound.Out());
    EXPECT_EQ(bound.Get(), target.GetD3DSurface());
    GxGraphics::GetViewportRect(&r);
    EXPECT_EQ(r.right, 200);
    ASSERT_TRUE(GxGraphics::PopRenderTarget(0));
    GxGraphics::GetViewportRect(&r);
    EXPECT_EQ(r.right, 320);  // the back buffer
    EXPECT_EQ(r.bottom, 180);
    EXPECT_TRUE(GxGraphics::PopRenderTarget(0));                               // empty: the defaults again
    EXPECT_FALSE(GxGraphics::PushRenderTarget(2, &target, nullptr, nullptr));  // only two stacks

    GxGraphics::SetViewport(nullptr);
    GxGraphics::GetViewportRect(&r);
    // The logical screen is larger than the 320 by 180 back buffer; a null rectangle means the
    // former.
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 720);
    bound.Reset();
    // The stacks are empty by now, so no entry still points at the textures being released.
    target.Release();
    second.Release();
}

}  // namespace
