// Random sequences of frames give, frame by frame, the same pixels with
// frame comparison on as with every operation done at once: sprites moving,
// appearing and disappearing, textures rewritten (also between two draws of a
// frame), a layer drawn into a render target and sampled (scaled, rotated,
// copied, sampled between two of its own passes), clears and no clears, blend
// modes, filters, depth tests, world-space draws, lines, readbacks in the
// middle of a frame, a stencil clip, the depth or the stencil kept from the
// frame before.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/gpu/gpu_render_states.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

constexpr uint32_t kRandomWidth = 96;
constexpr uint32_t kRandomHeight = 64;
constexpr uint32_t kLayerWidth = 40;
constexpr uint32_t kLayerHeight = 24;
// Each seed draws this many frames twice, once in each mode, so the eight seeds present 8 * 36 * 2
// = 576 frames in all.
constexpr int kFrames = 36;

// The layout has to match kWorldFvf: three floats, then the packed colour, 16 bytes with no
// padding. DrawWorldQuad passes the size of this struct as the stride, so a field added here needs
// its flag there.
struct RandomWorldVertex {
    float x, y, z;
    uint32_t diffuse;
};
constexpr uint32_t kWorldFvf = kGxGpuFvfXyz | kGxGpuFvfDiffuse;

struct ScreenLineVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
};
constexpr uint32_t kLineFvf = kGxGpuFvfXyzRhw | kGxGpuFvfDiffuse;

// Positions are in pixels of the target the sprite belongs to: the layer when inLayer is set, the
// frame texture otherwise. The order of the list is the order of drawing, which decides what
// blends over what.
struct Sprite {
    float x, y, w, h;
    uint32_t texture;  // index, or none past the textures
    uint32_t color;
    uint32_t blend;
    bool linear;
    bool depth;
    float z;
    bool inLayer;
};

struct BlendMode {
    uint32_t enable, src, dest, op;
};
// Sprite::blend indexes this table. The third row multiplies what is there by the sprite's colour,
// the fourth overwrites it, and the last subtracts: over 200, a source of 100 at half alpha leaves
// about 150. Adding rows changes what every seed draws, as the row is picked by the table's size.
constexpr BlendMode kBlends[] = {
    {1, kGxGpuBlendSrcAlpha, kGxGpuBlendInvSrcAlpha, kGxGpuBlendOpAdd},
    {1, kGxGpuBlendOne, kGxGpuBlendOne, kGxGpuBlendOpAdd},
    {1, kGxGpuBlendZero, kGxGpuBlendSrcColor, kGxGpuBlendOpAdd},
    {0, kGxGpuBlendOne, kGxGpuBlendZero, kGxGpuBlendOpAdd},
    {1, kGxGpuBlendSrcAlpha, kGxGpuBlendOne, kGxGpuBlendOpRevSubtract},
};

// What a frame does beyond its sprites, drawn at random.
struct FrameShape {
    // When false, the layer's sprites are blended over what the frame before left there, so the
    // layer's pixels depend on the whole history since its last clear.
    bool clearLayer = true;
    bool layerTwice = false;  // the layer drawn, sampled, cleared, drawn and sampled again
    int layerPlacement = 0;   // 0 scaled, 1 rotated, 2 copied, 3 wrapped beyond its edges
    bool rewriteBetweenDraws = false;
    bool readLayerMidFrame = false;
    bool worldQuad = false;
    // In radians, from 0 to 3. It turns the rotated layer and the world quad, and four times its
    // value shifts the lines.
    float angle = 0.0f;
    bool lines = false;
    // The frame texture's clear: 0 every plane, 1 the stencil kept, 2 the depth kept.
    int frameClear = 0;
    // A clip square written into the stencil (cleared alone first) through a
    // depth test that never passes, a sprite drawn inside it: after the
    // write, or before it (showing the clip of the frame before).
    bool clip = false;
    bool testFirst = false;
    float clipX = 20.0f;
};

// A run is MakeResources, then kFrames calls of DrawFrame, then DropResources. The drawing helpers
// share the device's state: they draw into whatever target is bound, and those that set no
// blending of their own count on ResetBlend having been called after the last sprite.
class GpuFrameRandomTest : public GxGpuDrawFixture {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the window size is already in
    // place by then.
    GpuFrameRandomTest() {
        m_WindowWidth = kRandomWidth;
        m_WindowHeight = kRandomHeight;
    }

    // The resources of one run, made anew so that the run starts from nothing.
    void MakeResources() {
        ASSERT_EQ(kGxGpuOk, Dev().GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, m_BackBuffer.Out()));
        ASSERT_EQ(kGxGpuOk,
                  Dev().CreateTexture(kRandomWidth, kRandomHeight, 1, kGxGpuUsageRenderTarget,
                                      GxGpuFormat::A8R8G8B8, GxGpuPool::Default, m_FrameTexture.Out()));
        ASSERT_EQ(kGxGpuOk, m_FrameTexture->GetSurfaceLevel(0, m_Frame.Out()));
        ASSERT_EQ(kGxGpuOk,
                  Dev().CreateTexture(kLayerWidth, kLayerHeight, 1, kGxGpuUsageRenderTarget,
                                      GxGpuFormat::A8R8G8B8, GxGpuPool::Default, m_LayerTexture.Out()));
        ASSERT_EQ(kGxGpuOk, m_LayerTexture->GetSurfaceLevel(0, m_Layer.Out()));
        // The same size as the frame texture and the back buffer, so DrawClipped can leave it
        // bound while it switches between the two. The format has the stencil plane the clip
        // needs.
        ASSERT_EQ(kGxGpuOk, Dev().CreateDepthStencilSurface(kRandomWidth, kRandomHeight, GxGpuFormat::D24S8,
                                                            0, 0, false, m_Depth.Out()));
        m_Textures.clear();
        // Seeds 1, 8 and 15. Texture 0 is the one rewritten in the middle of a frame, 1 and 2 are
        // rewritten between frames, and 2 also fills the clip, so there must be at least three.
        for (uint32_t t = 0; t < 3; ++t) m_Textures.push_back(MakeTexture(4, 4, TexturePixels(t * 7 + 1)));
    }

    void DropResources() {
        m_BackBuffer.Reset();
        m_Frame.Reset();
        m_FrameTexture.Reset();
        m_Layer.Reset();
        m_LayerTexture.Reset();
        m_Depth.Reset();
        m_Textures.clear();
    }

    static std::vector<uint32_t> TexturePixels(uint32_t seed) {
        std::vector<uint32_t> pixels(16);
        // The products wrap modulo 2^32, which is well defined for unsigned values, so a seed
        // gives the same texels in both runs. The bit set at the end keeps alpha at 0x40 or more:
        // no texel is fully transparent.
        for (uint32_t i = 0; i < 16; ++i) pixels[i] = (seed * 2654435761u + i * 0x9E3779B9u) | 0x40000000u;
        return pixels;
    }

    // Sets every blend, depth and filter state a sprite varies, so nothing carries over from the
    // sprite before. It puts nothing back: ResetBlend has to follow the last sprite.
    void DrawSprite(const Sprite& s) {
        const BlendMode& b = kBlends[s.blend];
        Rs(kGxGpuRsAlphaBlendEnable, b.enable);
        Rs(kGxGpuRsSrcBlend, b.src);
        Rs(kGxGpuRsDestBlend, b.dest);
        Rs(kGxGpuRsBlendOp, b.op);
        Rs(kGxGpuRsZEnable, s.depth ? 1 : 0);
        Rs(kGxGpuRsZWriteEnable, s.depth ? 1 : 0);
        const auto filter =
            static_cast<uint32_t>(s.linear ? GxGpuTextureFilter::Linear : GxGpuTextureFilter::Point);
        Samp(kGxGpuSampMagFilter, filter);
        Samp(kGxGpuSampMinFilter, filter);
        GxGpuTestQuad quad = GxGpuTestSprite(s.x, s.y, s.x + s.w, s.y + s.h, s.color);
        for (GxGpuTestScreenVertex& v : quad) v.z = s.z;
        // Run picks indices 0 to 3 while there are three textures, so index 3 draws the sprite
        // with its colour alone.
        Draw(quad, s.texture < m_Textures.size() ? m_Textures[s.texture].Get() : nullptr);
    }

    // Without this, the layer's placement, the world quad, the lines and the final copy to the
    // back buffer would be drawn with the last sprite's blend mode, depth test and filter. Stencil
    // states are not touched; DrawInsideClip switches its own test off.
    void ResetBlend() {
        Rs(kGxGpuRsAlphaBlendEnable, 1);
        Rs(kGxGpuRsSrcBlend, kGxGpuBlendSrcAlpha);
        Rs(kGxGpuRsDestBlend, kGxGpuBlendInvSrcAlpha);
        Rs(kGxGpuRsBlendOp, kGxGpuBlendOpAdd);
        Rs(kGxGpuRsZEnable, 0);
        Rs(kGxGpuRsZWriteEnable, 0);
        Samp(kGxGpuSampMagFilter, static_cast<uint32_t>(GxGpuTextureFilter::Point));
        Samp(kGxGpuSampMinFilter, static_cast<uint32_t>(GxGpuTextureFilter::Point));
    }

    // Leaves the layer bound and no depth surface. The caller must bind another target before it
    // samples the layer, and bind the depth surface again if it needs one.
    void DrawLayerPass(const std::vector<Sprite>& sprites, bool clear, uint32_t clearColor) {
        ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Layer.Get()));
        ASSERT_EQ(kGxGpuOk, Dev().SetDepthStencilSurface(nullptr));
        if (clear) Clear(clearColor);
        for (const Sprite& s : sprites) {
            if (!s.inLayer) continue;
            // No depth surface is bound here, so depth is switched off, on a copy: the same list
            // is used again by a second pass and by later frames.
            Sprite flat = s;
            flat.depth = false;
            DrawSprite(flat);
        }
        ResetBlend();
    }

    void PlaceLayer(const FrameShape& shape, float offset) {
        GxGpuTexture* layer = m_LayerTexture.Get();
        switch (shape.layerPlacement) {
            case 0:
                Draw(GxGpuTestSprite(8 + offset, 30, 8 + offset + kLayerWidth * 1.5f,
                                     30 + kLayerHeight * 1.25f, 0xFFFFFFFF),
                     layer);
                break;
            case 1: {
                GxGpuTestQuad quad = GxGpuTestSprite(50, 10, 50 + kLayerWidth, 10 + kLayerHeight, 0xFFFFFFFF);
                // Turns the quad about its centre, (50 + 40 / 2, 10 + 24 / 2) = (70, 22). The
                // corner at (50, 10) lies at (-20, -12) from it, and a quarter turn takes it to
                // (82, 2). Both distances are taken first because x is overwritten before y is
                // computed.
                const float c = std::cos(shape.angle);
                const float s = std::sin(shape.angle);
                for (GxGpuTestScreenVertex& v : quad) {
                    const float dx = v.x - 70;
                    const float dy = v.y - 22;
                    v.x = 70 + dx * c - dy * s;
                    v.y = 22 + dx * s + dy * c;
                }
                Draw(quad, layer);
                break;
            }
            case 2: {
                // The copy is made between two scenes. The second has to be begun because more
                // draws may follow and DrawFrame ends a scene at its end.
                EXPECT_EQ(kGxGpuOk, Dev().EndScene());
                const GxGpuRect from{0, 0, static_cast<int32_t>(kLayerWidth),
                                     static_cast<int32_t>(kLayerHeight)};
                // The right edge is 40 + 80 - 30 = 90, so 40x24 pixels are stretched to 50x40. The
                // scale differs by axis and is not whole, and with linear filtering a changed
                // source pixel reaches beyond its own scaled square.
                const GxGpuRect to{40, 20, 40 + 2 * static_cast<int32_t>(kLayerWidth) - 30, 60};
                EXPECT_EQ(kGxGpuOk, Dev().StretchRect(m_Layer.Get(), &from, m_Frame.Get(), &to,
                                                      GxGpuTextureFilter::Linear));
                EXPECT_EQ(kGxGpuOk, Dev().BeginScene());
                break;
            }
            default:
                // Coordinates past 1 repeat the layer.
                Draw(GxGpuTestSprite(0, 40, 90, 64, 0xFFFFFFFF, 0, -0.5f, 0.0f, 1.75f, 1.0f), layer);
                break;
        }
    }

    void DrawWorldQuad(float angle) {
        GxGpuMatrix identity{};
        for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
        GxGpuMatrix projection{};
        // Makes one world unit one pixel, with y pointing down. The point (30, 40) becomes 60 / 96
        // - 1 = -0.375 and 1 - 80 / 64 = -0.25, which the viewport maps back to pixel (30, 40).
        projection.m[0][0] = 2.0f / kRandomWidth;
        projection.m[1][1] = -2.0f / kRandomHeight;
        projection.m[2][2] = 1.0f;
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        projection.m[3][3] = 1.0f;
        GxGpuMatrix world = identity;
        // Vectors are rows here, so the translation in the last row applies after the rotation:
        // the quad spins about its own centre, which stays at (30, 40).
        world.m[0][0] = std::cos(angle);
        world.m[0][1] = std::sin(angle);
        world.m[1][0] = -std::sin(angle);
        world.m[1][1] = std::cos(angle);
        world.m[3][0] = 30;
        world.m[3][1] = 40;
        ASSERT_EQ(kGxGpuOk, Dev().SetTransform(kGxGpuTsWorld, world));
        ASSERT_EQ(kGxGpuOk, Dev().SetTransform(kGxGpuTsView, identity));
        ASSERT_EQ(kGxGpuOk, Dev().SetTransform(kGxGpuTsProjection, projection));
        const RandomWorldVertex quad[4] = {{-9, -6, 0.5f, 0xC040E080},
                                           {-9, 6, 0.5f, 0xC040E080},
                                           {9, 6, 0.5f, 0xC0E04080},
                                           {9, -6, 0.5f, 0xC0E04080}};
        // The layer may still be bound from PlaceLayer, and these vertices carry no texture
        // coordinates to sample it with.
        ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, nullptr));
        ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kWorldFvf));
        ASSERT_EQ(kGxGpuOk,
                  Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad, sizeof(RandomWorldVertex)));
        ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kGxGpuTestScreenFvf));
    }

    // The shift is at most 3 * 4 = 12, so the strip reaches x = 52 at most and stays inside the
    // frame. It is seldom whole, so the lines also start between pixels.
    void DrawLines(float shift) {
        const ScreenLineVertex strip[4] = {{2 + shift, 2, 0, 1, 0xFFFFFF00},
                                           {30 + shift, 12, 0, 1, 0xFF00FFFF},
                                           {12 + shift, 28, 0, 1, 0xFFFF00FF},
                                           {40 + shift, 50, 0, 1, 0xFFFFFFFF}};
        ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, nullptr));
        ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kLineFvf));
        ASSERT_EQ(kGxGpuOk,
                  Dev().DrawPrimitiveUP(GxGpuPrimitiveType::LineStrip, 3, strip, sizeof(ScreenLineVertex)));
        ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kGxGpuTestScreenFvf));
    }

    // The clip is written while the back buffer is bound (it draws no
    // colour, and the back buffer is cleared later): the frame texture sees
    // the clip through the stencil alone.
    void DrawClipped(const FrameShape& shape) {
        // Drawn first, the sprite tests the stencil as the frame's clear left it. Only with
        // frameClear 1 does the earlier clip survive to be seen; otherwise the plane is all zero
        // and no pixel passes.
        if (shape.testFirst) DrawInsideClip();
        ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_BackBuffer.Get()));
        ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearStencil, 0, 1.0f, 0));
        WriteStencilClip(GxGpuTestSprite(shape.clipX, 8, shape.clipX + 24, 40, 0xFFFFFFFF), nullptr);
        // The draws that follow belong to the frame texture, so it has to be bound again whichever
        // order was chosen.
        ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Frame.Get()));
        if (!shape.testFirst) DrawInsideClip();
    }

    void DrawInsideClip() {
        Rs(kGxGpuRsStencilEnable, 1);
        // With a reference of 0, pixels pass where the stencil is not zero. Passing pixels keep
        // their value, so the clip is still there for a later frame that does not clear the
        // stencil.
        Rs(kGxGpuRsStencilFunc, kGxGpuCmpNotEqual);
        Rs(kGxGpuRsStencilRef, 0);
        Rs(kGxGpuRsStencilPass, kGxGpuStencilOpKeep);
        Rs(kGxGpuRsStencilZFail, kGxGpuStencilOpKeep);
        Draw(GxGpuTestSprite(0, 0, kRandomWidth, kRandomHeight, 0xA0FFFFFF), m_Textures[2].Get());
        Rs(kGxGpuRsStencilEnable, 0);
    }

    // One frame; the pixels of the back buffer, the frame texture and the layer after it.
    std::vector<uint32_t> DrawFrame(const std::vector<Sprite>& sprites, const FrameShape& shape, int frame) {
        // Pixels flow from the layer to the frame texture to the back buffer, so a change to one
        // layer sprite has to be carried through two samplings before it shows. Checks here are
        // EXPECT, since ASSERT returns without a value and cannot be used in a function that
        // returns one.
        Begin2D();
        DrawLayerPass(sprites, shape.clearLayer, 0x20304050);
        if (shape.readLayerMidFrame) {
            // Only the size is checked, 40 * 24 = 960 pixels. The point is the read itself, which
            // needs the layer's draws finished while the frame is still being built.
            EXPECT_EQ(Read(m_Layer.Get()).size(), size_t{kLayerWidth} * kLayerHeight);
        }

        EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Frame.Get()));
        EXPECT_EQ(kGxGpuOk, Dev().SetDepthStencilSurface(m_Depth.Get()));
        const uint32_t planes[] = {kGxGpuClearZBuffer | kGxGpuClearStencil, kGxGpuClearZBuffer,
                                   kGxGpuClearStencil};
        EXPECT_EQ(kGxGpuOk,
                  Dev().Clear(0, nullptr, kGxGpuClearTarget | planes[shape.frameClear], 0xFF101820, 1.0f, 0));
        size_t drawn = 0;
        for (const Sprite& s : sprites) {
            if (s.inLayer) continue;
            DrawSprite(s);
            // The count advances only in frames with the rewrite on. The first two sprites outside
            // the layer see the old texels and later ones the new; with fewer than two such
            // sprites nothing is rewritten.
            if (shape.rewriteBetweenDraws && ++drawn == 2)
                Fill(m_Textures[0].Get(), TexturePixels(frame * 13 + 5));
        }
        ResetBlend();
        PlaceLayer(shape, 0);
        if (shape.worldQuad) DrawWorldQuad(shape.angle);
        if (shape.lines) DrawLines(shape.angle * 4);
        if (shape.clip) DrawClipped(shape);
        if (shape.layerTwice) {
            // What PlaceLayer put into the frame came from the first pass and must stay so, while
            // the draw below must show this second one. The layer also ends the frame with these
            // pixels, which the next frame builds on if it does not clear.
            DrawLayerPass(sprites, true, 0x80FF0000);
            EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Frame.Get()));
            EXPECT_EQ(kGxGpuOk, Dev().SetDepthStencilSurface(m_Depth.Get()));
            Draw(GxGpuTestSprite(60, 44, 60 + kLayerWidth / 2, 44 + kLayerHeight / 2, 0xFFFFFFFF),
                 m_LayerTexture.Get());
        }

        EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_BackBuffer.Get()));
        EXPECT_EQ(kGxGpuOk, Dev().SetDepthStencilSurface(nullptr));
        Clear(0xFF000000);
        Draw(GxGpuTestSprite(0, 0, kRandomWidth, kRandomHeight, 0xFFFFFFFF), m_FrameTexture.Get());
        EXPECT_EQ(kGxGpuOk, Dev().EndScene());
        m_InScene = false;
        EXPECT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));

        // The result holds 6144 back buffer pixels, 6144 of the frame texture and 960 of the
        // layer, in that order. An index in a failure message therefore tells the target: 12300 is
        // pixel 12 of the layer. Comparing all three catches an error that a later draw covers up.
        std::vector<uint32_t> pixels = Read(m_BackBuffer.Get());
        for (GxGpuSurface* target : {m_Frame.Get(), m_Layer.Get()}) {
            const std::vector<uint32_t> more = Read(target);
            pixels.insert(pixels.end(), more.begin(), more.end());
        }
        return pixels;
    }

    // Runs the seeded sequence; the pixels of every frame.
    std::vector<std::vector<uint32_t>> Run(uint32_t seed) {
        MakeResources();
        // Both runs of a seed must ask the generators for the same values in the same order.
        // Nothing here may depend on whether comparison is on, and a call added or moved changes
        // every sequence after it.
        std::mt19937 random(seed);
        std::mt19937 planes(seed + 1000);
        auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
        auto between = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        // Gives 0 to n - 1. n must not be 0, as n - 1 would wrap to the largest value.
        auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
        auto makeSprite = [&] {
            Sprite s;
            s.inLayer = chance(0.3);
            const float maxX = s.inLayer ? kLayerWidth : kRandomWidth;
            const float maxY = s.inLayer ? kLayerHeight : kRandomHeight;
            s.w = std::round(between(3, 20));
            s.h = std::round(between(3, 16));
            // Sprites may hang over any edge or miss the target altogether: one 3 wide at -4 ends
            // at -1.
            s.x = std::round(between(-4, maxX - 2));
            s.y = std::round(between(-4, maxY - 2));
            if (chance(0.2)) s.x += 0.37f;  // between pixels
            s.texture = pick(4);
            // Alpha is a multiple of 0x30 from 0x30 to 0xF0, so no sprite starts fully transparent
            // or fully opaque.
            s.color = 0x30000000u * (1 + pick(5)) | (random() & 0xFFFFFF);
            s.blend = pick(static_cast<uint32_t>(std::size(kBlends)));
            s.linear = chance(0.3);
            s.depth = chance(0.3);
            s.z = between(0, 1);
            return s;
        };
        std::vector<Sprite> sprites;
        for (int i = 0; i < 8; ++i) sprites.push_back(makeSprite());
        FrameShape shape;
        std::vector<std::vector<uint32_t>> frames;
        for (int frame = 0; frame < kFrames; ++frame) {
            // Most frames change little or nothing, as in a game waiting for a click.
            if (chance(0.35)) {
                Sprite& s = sprites[pick(static_cast<uint32_t>(sprites.size()))];
                // Steps are whole pixels, so a sprite placed between pixels keeps its fraction as
                // it moves.
                s.x += std::round(between(-6, 6));
                s.y += std::round(between(-4, 4));
            }
            if (chance(0.12)) sprites.push_back(makeSprite());
            // The chance is drawn before the size is looked at, so it takes its number whatever
            // the size. At least two sprites always remain, which keeps the picks from the list
            // valid.
            if (chance(0.12) && sprites.size() > 2)
                sprites.erase(sprites.begin() + pick(static_cast<uint32_t>(sprites.size())));
            // Alpha is left alone, and a second hit on the same sprite brings its first colour
            // back.
            if (chance(0.08)) sprites[pick(static_cast<uint32_t>(sprites.size()))].color ^= 0x00203040;
            if (chance(0.08))
                sprites[pick(static_cast<uint32_t>(sprites.size()))].blend =
                    pick(static_cast<uint32_t>(std::size(kBlends)));
            if (chance(0.08))
                Fill(m_Textures[1 + pick(2)].Get(), TexturePixels(static_cast<uint32_t>(frame) * 3 + 2));
            if (chance(0.1)) shape.clearLayer = !shape.clearLayer;
            if (chance(0.1)) shape.layerPlacement = static_cast<int>(pick(4));
            if (chance(0.1)) shape.angle = between(0, 3);
            if (chance(0.08)) shape.layerTwice = !shape.layerTwice;
            if (chance(0.08)) shape.worldQuad = !shape.worldQuad;
            if (chance(0.08)) shape.lines = !shape.lines;
            // The planes and the clip from a generator of their own: the
            // sequences above stay those of the seed.
            auto other = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(planes) < p; };
            if (other(0.1)) shape.frameClear = std::uniform_int_distribution<int>(0, 2)(planes);
            if (other(0.12)) shape.clip = !shape.clip;
            if (other(0.1)) shape.testFirst = !shape.testFirst;
            if (other(0.15))
                shape.clipX =
                    std::round(std::uniform_real_distribution<float>(-10, kRandomWidth - 10)(planes));
            // Decided afresh for each frame, unlike the switches above, which hold until they are
            // flipped again.
            shape.rewriteBetweenDraws = chance(0.06);
            shape.readLayerMidFrame = chance(0.06);
            frames.push_back(DrawFrame(sprites, shape, frame));
        }
        DropResources();
        return frames;
    }

    GxGpuRef<GxGpuSurface> m_BackBuffer;
    GxGpuRef<GxGpuTexture> m_FrameTexture;
    GxGpuRef<GxGpuSurface> m_Frame;
    GxGpuRef<GxGpuTexture> m_LayerTexture;
    GxGpuRef<GxGpuSurface> m_Layer;
    GxGpuRef<GxGpuSurface> m_Depth;
    std::vector<GxGpuRef<GxGpuTexture>> m_Textures;
};

TEST_F(GpuFrameRandomTest, EveryFrameEqualsTheFrameDrawnWithoutComparison) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Dev().SetFrameComparison(false);
        const std::vector<std::vector<uint32_t>> expected = Run(seed);
        Dev().SetFrameComparison(true);
        // Taken after the reference run, so that only the compared run counts in the differences
        // below.
        const GxGpuFrameStats before = Dev().GetFrameStats();
        const std::vector<std::vector<uint32_t>> actual = Run(seed);
        const GxGpuFrameStats after = Dev().GetFrameStats();
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t f = 0; f < actual.size(); ++f) {
            ASSERT_EQ(actual[f].size(), expected[f].size());
            size_t differ = 0;
            size_t first = 0;
            for (size_t i = 0; i < actual[f].size(); ++i) {
                // The counter is stepped only for a differing pixel, so first keeps the earliest:
                // differences at 5 and 9 give first 5 and a count of 2.
                if (actual[f][i] != expected[f][i] && differ++ == 0) first = i;
            }
            // Stops at the first bad frame, since targets that are not cleared would carry the
            // error into the frames after it.
            ASSERT_EQ(differ, 0u) << "frame " << f << ": " << differ << " pixels differ, first at " << first;
        }
        // Not a trivial pass: some frames were skipped, and redrawing stayed
        // well below drawing everything.
        EXPECT_GT(after.framesSkipped, before.framesSkipped);
        // The limit is each of the three targets drawn whole once per frame: 36 * (2 * 6144 + 960)
        // = 476928 pixels for a seed.
        EXPECT_LT(after.damagedPixels - before.damagedPixels,
                  uint64_t{kFrames} * (2 * kRandomWidth * kRandomHeight + kLayerWidth * kLayerHeight));
    }
}

}  // namespace
