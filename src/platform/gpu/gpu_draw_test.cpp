// Fixed-function drawing from user memory, checked by reading back the pixels
// that Mesa's software renderer draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_render_states.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

using ScreenVertex = GxGpuTestScreenVertex;
using WorldVertex = GxGpuTestWorldVertex;
using Quad = GxGpuTestQuad;
using GpuDrawTest = GxGpuDrawFixture;

// ---------------------------------------------------------------------------
// Blending and texture stages

// The engine's blend modes, each as the render and stage-0 states it sets,
// over a known background. The texel 0x80FF8040 (alpha 128) is modulated by
// the diffuse 0xFF808080, giving the source colour (128, 64, 32) with alpha
// 128 (doubled in mode 4), over the background (32, 64, 128) of alpha 255.
// Written alpha is the larger of the two (the separate alpha operation max).
TEST_F(GpuDrawTest, BlendModesGiveTheirColoursOverAKnownBackground) {
    struct Mode {
        const char* name;
        uint32_t blend, op, blendOp, src, dest;
        uint32_t expected;
    };
    const Mode modes[] = {
        {"1 opaque", 0, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha,
         0x80804020},
        {"2 alpha", 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha,
         0xFF504050},
        {"3 additive", 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendOne,
         0xFF606090},
        {"4 additive x2", 1, kGxGpuTopModulate2X, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendOne,
         0xFFFFC0C0},
        {"5 subtractive", 1, kGxGpuTopModulate, kGxGpuBlendOpRevSubtract, kGxGpuBlendSrcAlpha, kGxGpuBlendOne,
         0xFF002070},
        {"6 multiply", 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendZero, kGxGpuBlendSrcColor,
         0xFF101010},
        {"7 inverse", 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendInvDestColor, kGxGpuBlendInvSrcColor,
         0xFF806080},
        {"8 alpha", 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha,
         0xFF504050},
        {"9 screen", 1, kGxGpuTopModulate, kGxGpuBlendOpAdd, kGxGpuBlendInvDestColor, kGxGpuBlendOne,
         0xFF907090},
        {"10 source minus destination", 1, kGxGpuTopModulate, kGxGpuBlendOpSubtract, kGxGpuBlendOne,
         kGxGpuBlendOne, 0xFF600000},
    };
    GxGpuRef<GxGpuSurface> target = BindTarget(8, 8);
    GxGpuRef<GxGpuTexture> texture = MakeTexture(2, 2, std::vector<uint32_t>(4, 0x80FF8040));
    Begin2D();
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        Clear(0xFF204080);
        Rs(kGxGpuRsAlphaBlendEnable, mode.blend);
        Tss(kGxGpuTssColorOp, mode.op);
        Tss(kGxGpuTssAlphaOp, mode.op);
        Rs(kGxGpuRsBlendOp, mode.blendOp);
        Rs(kGxGpuRsSrcBlend, mode.src);
        Rs(kGxGpuRsDestBlend, mode.dest);
        Draw(GxGpuTestSprite(0, 0, 8, 8, 0xFF808080), texture.Get());
        const std::vector<uint32_t> pixels = Read(target.Get());
        ASSERT_EQ(pixels.size(), 64u);
        EXPECT_TRUE(GxGpuColorNear(pixels[4 * 8 + 4], mode.expected));
        EXPECT_EQ(pixels[0], pixels[63]) << "the whole sprite blends alike";
    }
}

TEST_F(GpuDrawTest, SpecularBrightensAfterTexturingOnlyWhenEnabled) {
    GxGpuRef<GxGpuSurface> target = BindTarget(8, 8);
    GxGpuRef<GxGpuTexture> texture = MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFF8080FF));
    Begin2D();
    Clear(0xFF000000);
    Draw(GxGpuTestSprite(0, 0, 4, 8, 0xFF808080, 0x00402010), texture.Get());
    Rs(kGxGpuRsSpecularEnable, 0);
    Draw(GxGpuTestSprite(4, 0, 8, 8, 0xFF808080, 0x00402010), texture.Get());
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 64u);
    // texture (128, 128, 255) x diffuse (128, 128, 128) = (64, 64, 128), plus (64, 32, 16).
    EXPECT_TRUE(GxGpuColorNear(pixels[3 * 8 + 1], 0xFF806090));
    EXPECT_TRUE(GxGpuColorNear(pixels[3 * 8 + 6], 0xFF404080));
}

TEST_F(GpuDrawTest, SelectArgumentModesPickTextureOrDiffuse) {
    GxGpuRef<GxGpuSurface> target = BindTarget(8, 8);
    GxGpuRef<GxGpuTexture> texture = MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFF10A0F0));
    Begin2D();
    Rs(kGxGpuRsAlphaBlendEnable, 0);
    Clear(0xFF000000);
    Tss(kGxGpuTssColorOp, kGxGpuTopSelectArg1);
    Draw(GxGpuTestSprite(0, 0, 4, 8, 0xFF406080), texture.Get());
    Tss(kGxGpuTssColorOp, kGxGpuTopSelectArg2);
    Draw(GxGpuTestSprite(4, 0, 8, 8, 0xFF406080), texture.Get());
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_TRUE(GxGpuColorNear(pixels[2 * 8 + 1], 0xFF10A0F0, 0));
    EXPECT_TRUE(GxGpuColorNear(pixels[2 * 8 + 6], 0xFF406080, 0));
}

TEST_F(GpuDrawTest, AlphaTestDropsPixelsBelowTheReference) {
    GxGpuRef<GxGpuSurface> target = BindTarget(16, 1);
    std::vector<uint32_t> ramp(16);
    for (uint32_t x = 0; x < 16; ++x) ramp[x] = ((x * 17) << 24) | 0x00FFFFFF;  // alpha 0, 17, ..., 255
    GxGpuRef<GxGpuTexture> texture = MakeTexture(16, 1, ramp);
    Begin2D();
    Rs(kGxGpuRsAlphaBlendEnable, 0);
    Clear(0xFF000000);
    Rs(kGxGpuRsAlphaTestEnable, 1);
    Rs(kGxGpuRsAlphaRef, 136);  // = 8 x 17
    Rs(kGxGpuRsAlphaFunc, kGxGpuCmpGreaterEqual);
    Draw(GxGpuTestSprite(0, 0, 16, 1, 0xFFFFFFFF), texture.Get());
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 16u);
    for (uint32_t x = 0; x < 16; ++x) {
        EXPECT_EQ(pixels[x], x >= 8 ? ramp[x] : 0xFF000000u) << "x " << x;
    }
}

// The stencil presets of the engine: a mask drawn with the depth test set to
// never (nothing reaches the colours, the stencil takes 1 where it covers),
// then content drawn where the stencil is not 0 (inside) or is 0 (outside).
TEST_F(GpuDrawTest, StencilMaskKeepsDrawingInsideOrOutside) {
    GxGpuRef<GxGpuSurface> target = BindTarget(16, 16);
    GxGpuRef<GxGpuSurface> depth = BindDepthStencil(16, 16);
    Begin2D();
    Clear(0xFF000000);

    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearStencil, 0, 1.0f, 0));
    WriteStencilClip(GxGpuTestSprite(4, 4, 12, 12, 0xFFFF0000), nullptr);

    Rs(kGxGpuRsStencilEnable, 1);
    Rs(kGxGpuRsStencilFunc, kGxGpuCmpNotEqual);  // inside
    Rs(kGxGpuRsStencilRef, 0);
    Rs(kGxGpuRsStencilPass, kGxGpuStencilOpKeep);
    Rs(kGxGpuRsStencilZFail, kGxGpuStencilOpKeep);
    Rs(kGxGpuRsStencilMask, 255);
    Draw(GxGpuTestSprite(0, 0, 16, 8, 0xFF00FF00), nullptr);
    Rs(kGxGpuRsStencilFunc, kGxGpuCmpEqual);  // outside
    Draw(GxGpuTestSprite(0, 8, 16, 16, 0xFF0000FF), nullptr);
    Rs(kGxGpuRsStencilEnable, 0);

    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 256u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inMask = x >= 4 && x < 12 && y >= 4 && y < 12;
            uint32_t expected = 0xFF000000;
            if (y < 8 && inMask) expected = 0xFF00FF00;
            if (y >= 8 && !inMask) expected = 0xFF0000FF;
            ASSERT_EQ(pixels[y * 16 + x], expected) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------
// Pixel placement and sampling

TEST_F(GpuDrawTest, OneToOneSpriteWithPointFilteringEqualsItsTexels) {
    constexpr uint32_t kW = 24;
    constexpr uint32_t kH = 18;
    std::vector<uint32_t> texels(kW * kH);
    for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | (i * 2654435761u >> 8);
    GxGpuRef<GxGpuSurface> target = BindTarget(40, 30);
    GxGpuRef<GxGpuTexture> texture = MakeTexture(kW, kH, texels);
    Begin2D();
    Clear(0xFF000000);
    Samp(kGxGpuSampMagFilter, static_cast<uint32_t>(GxGpuTextureFilter::Point));
    Samp(kGxGpuSampMinFilter, static_cast<uint32_t>(GxGpuTextureFilter::Point));
    Draw(GxGpuTestSprite(0, 0, kW, kH, 0xFFFFFFFF), texture.Get());
    // Linear filtering at texel centres gives the texels too.
    Samp(kGxGpuSampMagFilter, static_cast<uint32_t>(GxGpuTextureFilter::Linear));
    Samp(kGxGpuSampMinFilter, static_cast<uint32_t>(GxGpuTextureFilter::Linear));
    Draw(GxGpuTestSprite(13, 11, 13 + kW, 11 + kH, 0xFFFFFFFF), texture.Get());
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 40u * 30u);
    for (uint32_t y = 0; y < kH; ++y) {
        for (uint32_t x = 0; x < kW; ++x) {
            if (x < 13 || y < 11) {
                ASSERT_EQ(pixels[y * 40 + x], texels[y * kW + x]) << "point " << x << "," << y;
            }
            ASSERT_TRUE(GxGpuColorNear(pixels[(y + 11) * 40 + x + 13], texels[y * kW + x], 1))
                << "linear " << x << "," << y;
        }
    }
    EXPECT_EQ(pixels[(11 + kH) * 40 + 13 + kW], 0xFF000000u) << "nothing beyond the sprite";
}

TEST_F(GpuDrawTest, NullTextureFillShowsItsVertexColours) {
    GxGpuRef<GxGpuSurface> target = BindTarget(16, 16);
    Begin2D();
    Clear(0xFF000000);
    // Solid colours in two fans of the engine's five-point fill.
    Draw(GxGpuTestSprite(0, 0, 8, 16, 0xFF336699), nullptr);
    // A gradient from the left edge (red) to the right edge (blue).
    Quad gradient = GxGpuTestSprite(8, 0, 16, 16, 0xFFFF0000);
    gradient[2].diffuse = gradient[3].diffuse = 0xFF0000FF;
    Draw(gradient, nullptr);
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 256u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_EQ(pixels[y * 16 + x], 0xFF336699u) << x << "," << y;
    }
    // Pixel centre x + 0.5 lies (x - 7.5) / 8 of the way across the gradient.
    for (int x = 8; x < 16; ++x) {
        const float t = (static_cast<float>(x) - 7.5f) / 8.0f;
        const uint32_t red = static_cast<uint32_t>(std::lround(255.0f * (1.0f - t)));
        const uint32_t blue = static_cast<uint32_t>(std::lround(255.0f * t));
        EXPECT_TRUE(GxGpuColorNear(pixels[5 * 16 + x], 0xFF000000u | red << 16 | blue)) << x;
    }
}

// The engine leaves stages 1 to 7 modulating the texture with the diffuse
// colour and binds nothing there: such a stage ends the cascade, so a texel's
// alpha survives (else stage 1 would put the vertex alpha in its place).
TEST_F(GpuDrawTest, AStageWithoutATextureEndsTheCascadeAndKeepsTheTexelAlpha) {
    GxGpuRef<GxGpuSurface> target = BindTarget(8, 4);
    // Left half transparent, right half half-transparent white.
    GxGpuRef<GxGpuTexture> texture = MakeTexture(2, 1, {0x00FF0000u, 0x80FFFFFFu});
    Begin2D();
    Clear(0xFF0000FF);
    Samp(kGxGpuSampMagFilter, static_cast<uint32_t>(GxGpuTextureFilter::Point));
    for (uint32_t stage = 1; stage < 8; ++stage) {
        Tss(kGxGpuTssColorOp, kGxGpuTopModulate, stage);
        Tss(kGxGpuTssColorArg1, kGxGpuTaTexture, stage);
        Tss(kGxGpuTssAlphaOp, kGxGpuTopModulate, stage);
        Tss(kGxGpuTssAlphaArg1, kGxGpuTaTexture, stage);
        Tss(kGxGpuTssAlphaArg2, kGxGpuTaDiffuse, stage);
    }
    Draw(GxGpuTestSprite(0, 0, 8, 4, 0xFFFFFFFF), texture.Get());
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 32u);
    EXPECT_EQ(pixels[1 * 8 + 1], 0xFF0000FFu) << "a transparent texel leaves the background";
    EXPECT_TRUE(GxGpuColorNear(pixels[1 * 8 + 6], 0xFF7F7FFFu, 3)) << "half alpha blends half";
}

TEST_F(GpuDrawTest, TextureAddressingWrapsOrClampsAndLinearFilteringBlends) {
    GxGpuRef<GxGpuSurface> target = BindTarget(8, 3);
    GxGpuRef<GxGpuTexture> texture = MakeTexture(2, 1, {0xFF000000, 0xFFFFFFFF});
    Begin2D();
    Clear(0xFF000000);
    // u runs 0..2 over 8 pixels: wrapping repeats the two texels, clamping holds the last.
    Draw(GxGpuTestSprite(0, 0, 8, 1, 0xFFFFFFFF, 0, 0, 0, 2, 1), texture.Get());
    Samp(kGxGpuSampAddressU, kGxGpuTaddressClamp);
    Draw(GxGpuTestSprite(0, 1, 8, 2, 0xFFFFFFFF, 0, 0, 0, 2, 1), texture.Get());
    // Linear, clamped, the two texels stretched over 4 pixels.
    Samp(kGxGpuSampMagFilter, static_cast<uint32_t>(GxGpuTextureFilter::Linear));
    Draw(GxGpuTestSprite(0, 2, 4, 3, 0xFFFFFFFF), texture.Get());
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 24u);
    const uint32_t k = 0xFF000000;
    const uint32_t w = 0xFFFFFFFF;
    const std::vector<uint32_t> wrapRow = {k, k, w, w, k, k, w, w};
    const std::vector<uint32_t> clampRow = {k, k, w, w, w, w, w, w};
    EXPECT_EQ(std::vector<uint32_t>(pixels.begin(), pixels.begin() + 8), wrapRow);
    EXPECT_EQ(std::vector<uint32_t>(pixels.begin() + 8, pixels.begin() + 16), clampRow);
    EXPECT_TRUE(GxGpuColorNear(pixels[16], 0xFF000000));
    EXPECT_TRUE(GxGpuColorNear(pixels[17], 0xFF404040));
    EXPECT_TRUE(GxGpuColorNear(pixels[18], 0xFFBFBFBF));
    EXPECT_TRUE(GxGpuColorNear(pixels[19], 0xFFFFFFFF));
}

// Formats whose channels OpenGL holds elsewhere are sampled through the
// texture's swizzle: X formats read alpha 1 whatever their spare byte holds,
// luminance spreads over red, green and blue, alpha-only reads black. Both a
// plain texel copy (select, no blending) and the 2D state must see that.
TEST_F(GpuDrawTest, TextureFormatsSampleAsDirect3DSeesThem) {
    struct Case {
        GxGpuFormat format;
        std::vector<uint8_t> texel;  // one texel's bytes in memory
        uint32_t copied;             // selected, written as it is
        uint32_t blended;            // modulated by white and alpha-blended over 0xFF204080
    };
    const Case cases[] = {
        {GxGpuFormat::X8R8G8B8, {0x30, 0x60, 0x90, 0x00}, 0xFF906030, 0xFF906030},
        {GxGpuFormat::A8R8G8B8, {0x30, 0x60, 0x90, 0x00}, 0x00906030, 0xFF204080},
        {GxGpuFormat::L8, {0x40}, 0xFF404040, 0xFF404040},
        {GxGpuFormat::A8, {0x80}, 0x80000000, 0xFF102040},
    };
    GxGpuRef<GxGpuSurface> target = BindTarget(4, 4);
    Begin2D();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.format));
        GxGpuRef<GxGpuTexture> texture;
        ASSERT_EQ(kGxGpuOk, Dev().CreateTexture(2, 2, 1, 0, c.format, GxGpuPool::Managed, texture.Out()));
        GxGpuLockedRect locked;
        ASSERT_EQ(kGxGpuOk, texture->LockRect(0, &locked, nullptr, 0));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                uint8_t* at = static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * c.texel.size();
                std::copy(c.texel.begin(), c.texel.end(), at);
            }
        }
        ASSERT_EQ(kGxGpuOk, texture->UnlockRect(0));

        Clear(0xFF204080);
        Rs(kGxGpuRsAlphaBlendEnable, 0);
        Tss(kGxGpuTssColorOp, kGxGpuTopSelectArg1);
        Tss(kGxGpuTssAlphaOp, kGxGpuTopSelectArg1);
        Draw(GxGpuTestSprite(0, 0, 4, 4, 0xFFFFFFFF), texture.Get());
        std::vector<uint32_t> pixels = Read(target.Get());
        ASSERT_EQ(pixels.size(), 16u);
        EXPECT_TRUE(GxGpuColorNear(pixels[5], c.copied, 1)) << "copied";

        Clear(0xFF204080);
        Rs(kGxGpuRsAlphaBlendEnable, 1);
        Tss(kGxGpuTssColorOp, kGxGpuTopModulate);
        Tss(kGxGpuTssAlphaOp, kGxGpuTopModulate);
        Draw(GxGpuTestSprite(0, 0, 4, 4, 0xFFFFFFFF), texture.Get());
        pixels = Read(target.Get());
        ASSERT_EQ(pixels.size(), 16u);
        EXPECT_TRUE(GxGpuColorNear(pixels[5], c.blended)) << "blended";
    }
}

// Draws under equal state are sent together (one upload, one multi-draw)
// and must give the pixels each gives sent alone: a software rasterizer fills
// a draw of two triangles forming a rectangle otherwise than the same
// triangles within a longer draw, which shows under linear filtering. The
// scene: filtered sprites of many sizes at fractional places, some corners
// moved off the rectangle, then a strip, a fan, a list and a line strip, so
// that each draw's indices must find its own vertices.
TEST_F(GpuDrawTest, DrawsSentTogetherGiveThePixelsOfEachSentAlone) {
    constexpr uint32_t kSide = 256;
    GxGpuRef<GxGpuSurface> target = BindTarget(kSide, kSide);
    std::vector<uint32_t> texels(64 * 64);
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x)
            texels[y * 64 + x] = ((x + y) * 4u << 24) | (x * 0x10203u) ^ (y * 0x30201u);
    }
    GxGpuRef<GxGpuTexture> texture = MakeTexture(64, 64, texels);
    Begin2D();
    Samp(kGxGpuSampMinFilter, static_cast<uint32_t>(GxGpuTextureFilter::Linear));
    Samp(kGxGpuSampMagFilter, static_cast<uint32_t>(GxGpuTextureFilter::Linear));
    auto frame = [&](bool eachAlone) -> std::vector<uint32_t> {
        Clear(0xFF203040);
        auto sent = [&] {
            if (eachAlone) Dev().Finish();  // runs the kept draw and sends it
        };
        uint32_t seed = 1;
        auto next = [&seed](uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>(((seed >> 8) & 0xFFFF) % range);
        };
        for (uint32_t i = 0; i < 300; ++i) {
            const float x = next(2400) / 10.0f - 10.0f;
            const float y = next(2400) / 10.0f - 10.0f;
            const float w = 1.0f + next(700) / 10.0f;
            const float h = 1.0f + next(700) / 10.0f;
            const float u0 = next(100) / 100.0f;
            const float v0 = next(100) / 100.0f;
            const float u1 = u0 + next(300) / 100.0f - 1.0f;
            const float v1 = v0 + next(300) / 100.0f - 1.0f;
            Quad quad = GxGpuTestSprite(x, y, x + w, y + h, 0xC0FFFFFF - i * 0x00010203u, 0, u0, v0, u1, v1);
            if (i % 7 == 3) {
                quad[1].x += 3.3f;
                quad[2].y += 1.7f;
            }
            Draw(quad, texture.Get());
            sent();
        }
        ScreenVertex strip[6];
        for (uint32_t k = 0; k < 6; ++k) {
            strip[k] = {10.25f + 20.0f * static_cast<float>(k / 2),
                        90.5f + 25.0f * static_cast<float>(k % 2),
                        0,
                        1,
                        0xFF80FF40 + k,
                        0,
                        0.3f * static_cast<float>(k),
                        static_cast<float>(k % 2)};
        }
        EXPECT_EQ(kGxGpuOk,
                  Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleStrip, 4, strip, sizeof strip[0]));
        sent();
        EXPECT_EQ(kGxGpuOk,
                  Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 4, strip, sizeof strip[0]));
        sent();
        EXPECT_EQ(kGxGpuOk,
                  Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleList, 2, strip, sizeof strip[0]));
        sent();
        EXPECT_EQ(kGxGpuOk, Dev().DrawPrimitiveUP(GxGpuPrimitiveType::LineStrip, 5, strip, sizeof strip[0]));
        sent();
        Draw(GxGpuTestSprite(100.5f, 3.25f, 124.0f, 60.75f, 0xFFFFFFFF), texture.Get());
        return Read(target.Get());
    };
    const std::vector<uint32_t> alone = frame(true);
    const std::vector<uint32_t> together = frame(false);
    ASSERT_EQ(alone.size(), kSide * kSide);
    ASSERT_EQ(together.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        ASSERT_EQ(together[i], alone[i]) << "pixel " << i % kSide << "," << i / kSide;
    }
}

// Direct3D calls a triangle clockwise when it turns clockwise on the screen.
TEST_F(GpuDrawTest, CullModesRemoveTrianglesByTheirWindingOnScreen) {
    GxGpuRef<GxGpuSurface> target = BindTarget(8, 8);
    Begin2D();
    const ScreenVertex clockwise[3] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                                       {16, 0, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                                       {0, 16, 0, 1, 0xFFFFFFFF, 0, 0, 0}};
    const ScreenVertex counterClockwise[3] = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case {
        uint32_t cull;
        bool clockwiseShows, counterClockwiseShows;
    };
    for (const Case& c : {Case{kGxGpuCullNone, true, true}, Case{kGxGpuCullCw, false, true},
                          Case{kGxGpuCullCcw, true, false}}) {
        Rs(kGxGpuRsCullMode, c.cull);
        for (const auto* triangle : {clockwise, counterClockwise}) {
            Clear(0xFF000000);
            ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, nullptr));
            ASSERT_EQ(kGxGpuOk, Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleList, 1, triangle,
                                                      sizeof(ScreenVertex)));
            const bool shows = triangle == clockwise ? c.clockwiseShows : c.counterClockwiseShows;
            const std::vector<uint32_t> pixels = Read(target.Get());
            ASSERT_EQ(pixels.size(), 64u);
            EXPECT_EQ(pixels[9], shows ? 0xFFFFFFFFu : 0xFF000000u)
                << "cull " << c.cull << (triangle == clockwise ? " clockwise" : " counter-clockwise");
        }
    }
}

TEST_F(GpuDrawTest, LinesAndStripsCoverTheirPixels) {
    GxGpuRef<GxGpuSurface> target = BindTarget(16, 16);
    Begin2D();
    Clear(0xFF000000);
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, nullptr));
    // A line strip along row 2 and down column 14, as the engine's line
    // drawing sends it (no half-pixel move).
    const ScreenVertex strip[3] = {{2, 2, 0, 1, 0xFFFF0000, 0, 0, 0},
                                   {14, 2, 0, 1, 0xFFFF0000, 0, 0, 0},
                                   {14, 10, 0, 1, 0xFFFF0000, 0, 0, 0}};
    ASSERT_EQ(kGxGpuOk, Dev().DrawPrimitiveUP(GxGpuPrimitiveType::LineStrip, 2, strip, sizeof(ScreenVertex)));
    // Two separate lines along rows 5 and 7.
    const ScreenVertex list[4] = {{1, 5, 0, 1, 0xFF00FF00, 0, 0, 0},
                                  {9, 5, 0, 1, 0xFF00FF00, 0, 0, 0},
                                  {1, 7, 0, 1, 0xFF00FF00, 0, 0, 0},
                                  {9, 7, 0, 1, 0xFF00FF00, 0, 0, 0}};
    ASSERT_EQ(kGxGpuOk, Dev().DrawPrimitiveUP(GxGpuPrimitiveType::LineList, 2, list, sizeof(ScreenVertex)));
    // A strip of two triangles filling rows 12..15, columns 0..7.
    const ScreenVertex tri[4] = {{-0.5f, 11.5f, 0, 1, 0xFF0000FF, 0, 0, 0},
                                 {-0.5f, 15.5f, 0, 1, 0xFF0000FF, 0, 0, 0},
                                 {7.5f, 11.5f, 0, 1, 0xFF0000FF, 0, 0, 0},
                                 {7.5f, 15.5f, 0, 1, 0xFF0000FF, 0, 0, 0}};
    ASSERT_EQ(kGxGpuOk,
              Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleStrip, 2, tri, sizeof(ScreenVertex)));
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 256u);
    auto at = [&](int x, int y) { return pixels[y * 16 + x]; };
    for (int x = 2; x < 14; ++x) EXPECT_EQ(at(x, 2), 0xFFFF0000u) << "row 2, x " << x;
    for (int y = 3; y < 10; ++y) EXPECT_EQ(at(14, y), 0xFFFF0000u) << "column 14, y " << y;
    EXPECT_EQ(at(14, 11), 0xFF000000u) << "the last pixel of a strip is left out";
    for (int x = 1; x < 9; ++x) {
        EXPECT_EQ(at(x, 5), 0xFF00FF00u) << "row 5, x " << x;
        EXPECT_EQ(at(x, 7), 0xFF00FF00u) << "row 7, x " << x;
        EXPECT_EQ(at(x, 6), 0xFF000000u) << "row 6, x " << x;
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inStrip = y >= 12 && x < 8;
            if (y >= 11) {
                ASSERT_EQ(at(x, y) == 0xFF0000FFu, inStrip) << x << "," << y;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// World space

// D3DX-style left-handed camera matrices, for row vectors.
GxGpuMatrix LookAtLH(const float eye[3], const float at[3], const float up[3]) {
    auto normalize = [](float v[3]) {
        const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i) v[i] /= n;
    };
    auto cross = [](const float a[3], const float b[3], float out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto dot = [](const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    float z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    normalize(z);
    float x[3];
    cross(up, z, x);
    normalize(x);
    float y[3];
    cross(z, x, y);
    return GxGpuMatrix{{{x[0], y[0], z[0], 0},
                        {x[1], y[1], z[1], 0},
                        {x[2], y[2], z[2], 0},
                        {-dot(x, eye), -dot(y, eye), -dot(z, eye), 1}}};
}

GxGpuMatrix PerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    return GxGpuMatrix{
        {{xScale, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, zf / (zf - zn), 1}, {0, 0, -zn * zf / (zf - zn), 0}}};
}

void Transform(const GxGpuMatrix& m, const float in[4], float out[4]) {
    for (int c = 0; c < 4; ++c)
        out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
}

TEST_F(GpuDrawTest, WorldQuadThroughAPerspectiveCameraLandsWhereTheMatricesSay) {
    constexpr int kSize = 48;
    GxGpuRef<GxGpuSurface> target = BindTarget(kSize, kSize);
    const float eye[3] = {0.4f, 1.0f, -6.0f};
    const float at[3] = {0.4f, 1.0f, 0.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    const GxGpuMatrix view = LookAtLH(eye, at, up);
    const GxGpuMatrix proj = PerspectiveFovLH(3.14159265f / 3.0f, 1.0f, 0.5f, 50.0f);
    // Scaled by 1.5 along x, then moved to (0.3, 0.8, 1).
    const GxGpuMatrix world{{{1.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.3f, 0.8f, 1.0f, 1}}};
    ASSERT_EQ(kGxGpuOk, Dev().SetTransform(kGxGpuTsWorld, world));
    ASSERT_EQ(kGxGpuOk, Dev().SetTransform(kGxGpuTsView, view));
    ASSERT_EQ(kGxGpuOk, Dev().SetTransform(kGxGpuTsProjection, proj));
    Begin2D();
    Clear(0xFF000000);
    ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kGxGpuTestWorldFvf));
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, nullptr));
    const WorldVertex quad[4] = {{-1, 1, 0, 0xFF20C040, 0, 0, 0},
                                 {-1, -1, 0, 0xFF20C040, 0, 0, 0},
                                 {1, -1, 0, 0xFF20C040, 0, 0, 0},
                                 {1, 1, 0, 0xFF20C040, 0, 0, 0}};
    ASSERT_EQ(kGxGpuOk, Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad, sizeof(WorldVertex)));

    // Where Direct3D puts the corners: screen = (ndc + 1) / 2 * size, y down,
    // and a pixel is covered when its centre (integer coordinates) is inside.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const WorldVertex& v : quad) {
        const float p[4] = {v.x, v.y, v.z, 1};
        float w[4], e[4], c[4];
        Transform(world, p, w);
        Transform(view, w, e);
        Transform(proj, e, c);
        const float sx = (c[0] / c[3] + 1.0f) * 0.5f * kSize;
        const float sy = (1.0f - c[1] / c[3]) * 0.5f * kSize;
        left = std::min(left, sx);
        right = std::max(right, sx);
        top = std::min(top, sy);
        bottom = std::max(bottom, sy);
    }
    ASSERT_GT(left, 1.0f);
    ASSERT_LT(right, kSize - 1.0f);
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize));
    int inside = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            constexpr float kEdge = 0.02f;  // centres this close to an edge may go either way
            const bool in =
                fx > left + kEdge && fx < right - kEdge && fy > top + kEdge && fy < bottom - kEdge;
            const bool out =
                fx < left - kEdge || fx > right + kEdge || fy < top - kEdge || fy > bottom + kEdge;
            if (in) {
                ++inside;
                ASSERT_EQ(pixels[y * kSize + x], 0xFF20C040u) << x << "," << y;
            }
            if (out) {
                ASSERT_EQ(pixels[y * kSize + x], 0xFF000000u) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 100);
}

TEST_F(GpuDrawTest, DepthTestAndDepthWriteFollowTheirStates) {
    GxGpuRef<GxGpuSurface> target = BindTarget(8, 8);
    GxGpuRef<GxGpuSurface> depth = BindDepthStencil(8, 8);
    Begin2D();
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget | kGxGpuClearZBuffer, 0xFF000000, 1.0f, 0));
    Rs(kGxGpuRsAlphaBlendEnable, 0);
    Rs(kGxGpuRsZEnable, 1);
    Rs(kGxGpuRsZWriteEnable, 1);
    const auto at = GxGpuTestAtDepth;
    Draw(at(GxGpuTestSprite(0, 0, 4, 8, 0xFFFF0000), 0.3f), nullptr);  // near, left half
    Draw(at(GxGpuTestSprite(0, 0, 8, 8, 0xFF00FF00), 0.6f), nullptr);  // far, everywhere
    std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(pixels[2 * 8 + 1], 0xFFFF0000u);
    EXPECT_EQ(pixels[2 * 8 + 6], 0xFF00FF00u);

    Rs(kGxGpuRsZWriteEnable, 0);
    Draw(at(GxGpuTestSprite(0, 0, 8, 8, 0xFF0000FF), 0.1f), nullptr);   // nearest, not written to depth
    Draw(at(GxGpuTestSprite(0, 0, 8, 8, 0xFFFFFF00), 0.45f), nullptr);  // behind red, before green
    pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(pixels[2 * 8 + 1], 0xFF0000FFu);
    EXPECT_EQ(pixels[2 * 8 + 6], 0xFFFFFF00u);
}

// A 2D frame clears the depth-stencil surface and never tests it: the surface
// gets no storage until a draw uses depth or stencil, and then holds what the
// kept clears wrote.
TEST_F(GpuDrawTest, DepthStencilIsMadeByItsFirstUseWithTheClearsKeptForIt) {
    GxGpuRef<GxGpuSurface> target = BindTarget(8, 8);
    GxGpuRef<GxGpuSurface> depth = BindDepthStencil(8, 8);
    Begin2D();
    Rs(kGxGpuRsAlphaBlendEnable, 0);
    const uint32_t all = kGxGpuClearTarget | kGxGpuClearZBuffer | kGxGpuClearStencil;
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, all, 0xFF000000, 0.5f, 3));
    // Clearing part of it again with the same values keeps it without storage.
    const GxGpuRect part{0, 0, 4, 4};
    ASSERT_EQ(kGxGpuOk, Dev().Clear(1, &part, kGxGpuClearZBuffer | kGxGpuClearStencil, 0, 0.5f, 3));
    Draw(GxGpuTestSprite(0, 0, 8, 8, 0xFF202020), nullptr);
    std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(pixels[0], 0xFF202020u);
    EXPECT_FALSE(GxGpuBackend::HasStorage(*depth));

    const auto at = GxGpuTestAtDepth;
    Rs(kGxGpuRsZEnable, 1);
    Rs(kGxGpuRsZWriteEnable, 0);
    Rs(kGxGpuRsZFunc, kGxGpuCmpLess);
    Draw(at(GxGpuTestSprite(0, 0, 4, 8, 0xFFFF0000), 0.6f), nullptr);  // behind the cleared 0.5
    Draw(at(GxGpuTestSprite(4, 0, 8, 8, 0xFF00FF00), 0.4f), nullptr);  // in front of it
    Rs(kGxGpuRsZEnable, 0);
    Rs(kGxGpuRsStencilEnable, 1);
    Rs(kGxGpuRsStencilFunc, kGxGpuCmpEqual);
    Rs(kGxGpuRsStencilPass, kGxGpuStencilOpKeep);
    Rs(kGxGpuRsStencilMask, 255);
    Rs(kGxGpuRsStencilRef, 2);
    Draw(GxGpuTestSprite(0, 0, 8, 4, 0xFFFFFFFF), nullptr);  // the stencil holds 3: nothing
    Rs(kGxGpuRsStencilRef, 3);
    Draw(GxGpuTestSprite(0, 4, 8, 8, 0xFF0000FF), nullptr);
    Rs(kGxGpuRsStencilEnable, 0);
    pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_TRUE(GxGpuBackend::HasStorage(*depth));
    EXPECT_EQ(pixels[1 * 8 + 1], 0xFF202020u);
    EXPECT_EQ(pixels[1 * 8 + 6], 0xFF00FF00u);
    EXPECT_EQ(pixels[6 * 8 + 1], 0xFF0000FFu);
    EXPECT_EQ(pixels[6 * 8 + 6], 0xFF0000FFu);
}

// A partial clear to another value than the kept one cannot be kept: the
// surface is made with the kept clear, then cleared in part.
TEST_F(GpuDrawTest, APartialClearToAnotherValueMakesTheDepthStencil) {
    GxGpuRef<GxGpuSurface> target = BindTarget(8, 8);
    GxGpuRef<GxGpuSurface> depth = BindDepthStencil(8, 8);
    Begin2D();
    Rs(kGxGpuRsAlphaBlendEnable, 0);
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget | kGxGpuClearZBuffer, 0xFF000000, 1.0f, 0));
    const GxGpuRect left{0, 0, 4, 8};
    ASSERT_EQ(kGxGpuOk, Dev().Clear(1, &left, kGxGpuClearZBuffer, 0, 0.0f, 0));
    Rs(kGxGpuRsZEnable, 1);
    Rs(kGxGpuRsZFunc, kGxGpuCmpLess);
    Draw(GxGpuTestAtDepth(GxGpuTestSprite(0, 0, 8, 8, 0xFF00FF00), 0.5f), nullptr);
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(pixels[3 * 8 + 1], 0xFF000000u);
    EXPECT_EQ(pixels[3 * 8 + 6], 0xFF00FF00u);
}

}  // namespace
