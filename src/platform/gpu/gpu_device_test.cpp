// Clearing, copying, locking and the formats, on a real device over Mesa's
// software renderer.
#include "platform/gpu/gpu_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gpu/gpu_format.h"
#include "platform/gpu/gpu_render_states.h"
#include "platform/gpu/gpu_vertex_format.h"
#include "support/platform/gpu_test_device.h"

namespace {

// A colour worked out from the position, so that a shifted, swapped or flipped texel shows up as a
// wrong value. Pattern(1, 0) is 0xFF010307, Pattern(0, 1) is 0xFF070301 and Pattern(1, 1) is
// 0xFF060006. Alpha is forced to 0xFF, so the same image also fits formats without alpha.
uint32_t Pattern(uint32_t x, uint32_t y) {
    return 0xFF000000u | ((x * 0x00010307u) ^ (y * 0x00070301u));
}

// Rows follow each other without padding, so pixel (x, y) sits at y * width + x. The tests index
// the pixels read back in the same way, which lets whole images be compared as vectors.
std::vector<uint32_t> PatternImage(uint32_t width, uint32_t height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) pixels[y * width + x] = Pattern(x, y);
    }
    return pixels;
}

// GoogleTest builds a new fixture for each test, so each one starts with a device of its own and
// no render state, binding or texture carries over from the test before.
class GpuDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Test = GxGpuTestDevice::Create(64, 64);
        // A fatal failure in SetUp keeps the test body from running, so Dev() is not reached with
        // a null m_Test.
        ASSERT_NE(m_Test, nullptr);
    }

    GxGpuDevice& Dev() { return m_Test->Device(); }

    // Creates a texture and hands its only reference to the caller. EXPECT is used because
    // GoogleTest's ASSERT macros cannot stand in a function that returns a value; after a failure
    // the test goes on with whatever reference came out.
    GxGpuRef<GxGpuTexture> Texture(uint32_t w, uint32_t h, uint32_t usage, GxGpuFormat format, GxGpuPool pool,
                                   uint32_t levels = 1) {
        GxGpuRef<GxGpuTexture> texture;
        EXPECT_EQ(kGxGpuOk, Dev().CreateTexture(w, h, levels, usage, format, pool, texture.Out()));
        return texture;
    }

    // The surface counts on its texture, so the result keeps the texture alive even when the
    // caller's own reference goes first. Several tests pass in a temporary and rely on this.
    static GxGpuRef<GxGpuSurface> Level(GxGpuTexture* texture, uint32_t level = 0) {
        GxGpuRef<GxGpuSurface> surface;
        EXPECT_EQ(kGxGpuOk, texture->GetSurfaceLevel(level, surface.Out()));
        return surface;
    }

    // An A8R8G8B8 render-target texture bound as render target 0.
    GxGpuRef<GxGpuSurface> BoundTarget(uint32_t w, uint32_t h, GxGpuFormat format = GxGpuFormat::A8R8G8B8) {
        // This local reference ends on return; the surface handed back keeps the texture alive.
        // Binding also sets the viewport to the target's size, so a Clear that follows covers all
        // of it.
        GxGpuRef<GxGpuTexture> texture = Texture(w, h, kGxGpuUsageRenderTarget, format, GxGpuPool::Default);
        GxGpuRef<GxGpuSurface> surface = Level(texture.Get());
        EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, surface.Get()));
        return surface;
    }

    // Owns the device. The references a test holds are locals of its body, so they are released
    // before this member is destroyed.
    std::unique_ptr<GxGpuTestDevice> m_Test;
};

// A count of zero with null rectangles clears the whole viewport, which here is the whole target.
TEST_F(GpuDeviceTest, ClearedRenderTargetReadsBackExactly) {
    GxGpuRef<GxGpuSurface> target = BoundTarget(32, 16);
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF336699, 1.0f, 0));
    const std::vector<uint32_t> pixels = m_Test->ReadPixels32(target.Get());
    // The size is checked first, since an empty result would pass the loop below without comparing
    // anything.
    ASSERT_EQ(pixels.size(), 32u * 16u);
    for (uint32_t p : pixels) ASSERT_EQ(p, 0xFF336699u);
}

// A pass that would only make the target's pixels opaque may be left out
// while the device knows them opaque: its knowledge must never claim more
// than the pixels hold.
TEST_F(GpuDeviceTest, TargetAlphaIsKnownOpaqueOnlyFromAnOpaqueClearThroughDrawsThatKeepIt) {
    GxGpuRef<GxGpuSurface> target = BoundTarget(32, 16);
    // Looks at the pixels themselves, to be set against what the device claims through
    // IsTargetAlphaOpaque. The claim may be false for opaque pixels, but not true for translucent
    // ones.
    auto allOpaque = [&] {
        for (uint32_t p : m_Test->ReadPixels32(target.Get())) {
            if ((p >> 24) != 0xFF) return false;
        }
        return true;
    };
    // The members must match the vertex format passed to SetFVF in order and size: four floats and
    // a 32-bit colour, 20 bytes, which is also the stride given to the draw.
    struct Vertex {
        float x, y, z, rhw;
        uint32_t diffuse;
    };
    // The corners are in pixels, already transformed, and cover the whole 32 by 16 target as a fan
    // of two triangles. Alpha 0x40 is far from 0xFF, so any pixel that takes it shows.
    const Vertex quad[4] = {{0, 0, 0, 1, 0x40FF0000},
                            {32, 0, 0, 1, 0x40FF0000},
                            {32, 16, 0, 1, 0x40FF0000},
                            {0, 16, 0, 1, 0x40FF0000}};
    // The scene and the vertex format come first, because DrawPrimitiveUP refuses a draw outside a
    // scene or without a format. An ASSERT in here leaves only the lambda; the test itself goes
    // on.
    auto draw = [&] {
        ASSERT_EQ(kGxGpuOk, Dev().BeginScene());
        ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kGxGpuFvfXyzRhw | kGxGpuFvfDiffuse));
        ASSERT_EQ(kGxGpuOk, Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad, sizeof(Vertex)));
        ASSERT_EQ(kGxGpuOk, Dev().EndScene());
    };
    // Without a rectangle the count must be zero; with one it is one, and only that part is
    // cleared.
    auto clear = [&](GxGpuColor colour, const GxGpuRect* rect = nullptr) {
        ASSERT_EQ(kGxGpuOk, Dev().Clear(rect ? 1 : 0, rect, kGxGpuClearTarget, colour, 1.0f, 0));
    };
    // Without culling the winding of the fan does not matter; a culled quad would leave the target
    // untouched and make the later checks meaningless.
    Dev().SetRenderState(kGxGpuRsCullMode, kGxGpuCullNone);
    // The quads' own translucent alpha, not the missing texture's white.
    Dev().SetTextureStageState(0, kGxGpuTssAlphaOp, kGxGpuTopSelectArg1);
    Dev().SetTextureStageState(0, kGxGpuTssAlphaArg1, kGxGpuTaDiffuse);
    // Nothing has been cleared since the target was bound, so nothing is known of its alpha yet.
    EXPECT_FALSE(Dev().IsTargetAlphaOpaque());
    clear(0xFF000000);
    EXPECT_TRUE(Dev().IsTargetAlphaOpaque());

    // Translucent draws whose blend keeps the larger alpha, or that leave alpha unwritten, keep it.
    Dev().SetRenderState(kGxGpuRsAlphaBlendEnable, 1);
    Dev().SetRenderState(kGxGpuRsSrcBlend, kGxGpuBlendSrcAlpha);
    Dev().SetRenderState(kGxGpuRsDestBlend, kGxGpuBlendInvSrcAlpha);
    // The alpha operation counts only while separate alpha blending is on. The maximum of the
    // quad's 0x40 and the target's 0xFF is 0xFF, so the target stays opaque although its colours
    // change.
    Dev().SetRenderState(kGxGpuRsSeparateAlphaBlendEnable, 1);
    Dev().SetRenderState(kGxGpuRsBlendOpAlpha, kGxGpuBlendOpMax);
    draw();
    EXPECT_TRUE(Dev().IsTargetAlphaOpaque());
    EXPECT_TRUE(allOpaque());
    Dev().SetRenderState(kGxGpuRsAlphaBlendEnable, 0);
    // Blending is off by now, so it is the missing alpha bit in the write mask alone that keeps
    // the quad's 0x40 out of the target.
    Dev().SetRenderState(kGxGpuRsColorWriteEnable,
                         kGxGpuColorWriteRed | kGxGpuColorWriteGreen | kGxGpuColorWriteBlue);
    draw();
    EXPECT_TRUE(Dev().IsTargetAlphaOpaque());
    EXPECT_TRUE(allOpaque());

    // An unblended draw writes its translucent alpha; so does an added one.
    Dev().SetRenderState(kGxGpuRsColorWriteEnable, 0xF);
    draw();
    EXPECT_FALSE(Dev().IsTargetAlphaOpaque());
    EXPECT_FALSE(allOpaque());
    // Starting again from a known opaque target makes the draw below the only thing that can end
    // the knowledge.
    clear(0xFF000000);
    Dev().SetRenderState(kGxGpuRsAlphaBlendEnable, 1);
    // With the maximum gone, the blend no longer promises to keep the larger alpha, so the device
    // has to give up its claim.
    Dev().SetRenderState(kGxGpuRsBlendOpAlpha, kGxGpuBlendOpAdd);
    draw();
    EXPECT_FALSE(Dev().IsTargetAlphaOpaque());

    // Clears: a part cleared opaque neither makes nor ends it, a translucent part ends it.
    const GxGpuRect part{0, 0, 8, 8};
    // The base is translucent first, so the opaque corner must not make the device take the whole
    // target for opaque.
    clear(0x00000000);
    clear(0xFF000000, &part);
    EXPECT_FALSE(Dev().IsTargetAlphaOpaque());
    clear(0xFF000000);
    clear(0xFF000000, &part);
    EXPECT_TRUE(Dev().IsTargetAlphaOpaque());
    // One 8 by 8 corner at alpha 0x80 is enough to end the claim for the whole target.
    clear(0x80000000, &part);
    EXPECT_FALSE(Dev().IsTargetAlphaOpaque());
    EXPECT_FALSE(allOpaque());

    // Another target bound forgets it, even when this one comes back.
    clear(0xFF000000);
    // The first target's pixels are still opaque at this point. The device keeps the knowledge for
    // the current binding only, not with each surface, so binding the first one again starts from
    // not knowing.
    GxGpuRef<GxGpuSurface> other = BoundTarget(32, 16);
    EXPECT_FALSE(Dev().IsTargetAlphaOpaque());
    ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, target.Get()));
    EXPECT_FALSE(Dev().IsTargetAlphaOpaque());
}

TEST_F(GpuDeviceTest, ClearKeepsToRectanglesAndViewport) {
    GxGpuRef<GxGpuSurface> target = BoundTarget(16, 16);
    // This clear comes before the viewport is narrowed; otherwise the pixels outside 12 by 12
    // would never get a known colour to compare with.
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF000000, 1.0f, 0));
    // Right and bottom edges are exclusive: the first rectangle covers x 2 to 4 and y 3 to 5, nine
    // pixels. The viewport cuts the second down to x and y 10 to 11, four pixels.
    const GxGpuRect rects[2] = {{2, 3, 5, 6}, {10, 10, 40, 40}};  // the second runs past the viewport
    ASSERT_EQ(kGxGpuOk, Dev().SetViewport(GxGpuViewport{0, 0, 12, 12, 0.0f, 1.0f}));
    ASSERT_EQ(kGxGpuOk, Dev().Clear(2, rects, kGxGpuClearTarget, 0xFFFF0000, 1.0f, 0));
    const std::vector<uint32_t> pixels = m_Test->ReadPixels32(target.Get());
    ASSERT_EQ(pixels.size(), 256u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inFirst = x >= 2 && x < 5 && y >= 3 && y < 6;
            const bool inSecond = x >= 10 && x < 12 && y >= 10 && y < 12;
            EXPECT_EQ(pixels[y * 16 + x], inFirst || inSecond ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
        }
    }
}

TEST_F(GpuDeviceTest, ClearOfDepthAndStencilNeedsAFittingSurface) {
    // The returned reference is dropped at once, so the device's binding alone has to keep the
    // target alive through the test.
    BoundTarget(16, 16);
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Clear(0, nullptr, kGxGpuClearZBuffer, 0, 1.0f, 0));  // none bound
    GxGpuRef<GxGpuSurface> depthOnly;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateDepthStencilSurface(16, 16, GxGpuFormat::D24X8, 0, 0, true, depthOnly.Out()));
    ASSERT_EQ(kGxGpuOk, Dev().SetDepthStencilSurface(depthOnly.Get()));
    // The format has depth bits but no stencil bits, so colour and depth clear together while the
    // stencil clear below is refused.
    EXPECT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget | kGxGpuClearZBuffer, 0, 0.5f, 0));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Clear(0, nullptr, kGxGpuClearStencil, 0, 1.0f, 0));
    // Depth has to lie within 0 to 1; 1.5 is refused although a fitting surface is bound.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Clear(0, nullptr, kGxGpuClearZBuffer, 0, 1.5f, 0));
    GxGpuRef<GxGpuSurface> depthStencil;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateDepthStencilSurface(16, 16, GxGpuFormat::D24S8, 0, 0, true, depthStencil.Out()));
    ASSERT_EQ(kGxGpuOk, Dev().SetDepthStencilSurface(depthStencil.Get()));
    EXPECT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget | kGxGpuClearZBuffer | kGxGpuClearStencil,
                                    0, 1.0f, 0));
}

TEST_F(GpuDeviceTest, StretchRectWithPointFilterCopiesTexelsExactly) {
    GxGpuRef<GxGpuTexture> source = Texture(16, 16, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed);
    ASSERT_TRUE(GxGpuFillSurface32(Level(source.Get()).Get(), PatternImage(16, 16)));
    GxGpuRef<GxGpuSurface> target = BoundTarget(32, 32);
    // Gives the pixels that neither copy touches a known value, which the last check of the test
    // depends on.
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0, 1.0f, 0));

    // 1:1 into the top-left corner, and doubled into the bottom-right quarter.
    const GxGpuRect whole{0, 0, 16, 16};
    const GxGpuRect doubled{16, 16, 32, 32};
    // The middle 8 by 8 texels of the source, which the second copy stretches to 16 by 16.
    const GxGpuRect quarter{4, 4, 12, 12};
    ASSERT_EQ(kGxGpuOk, Dev().StretchRect(Level(source.Get()).Get(), &whole, target.Get(), &whole,
                                          GxGpuTextureFilter::Point));
    // Each texel must come out as a 2 by 2 block of equal pixels, with no blending at the borders
    // between them.
    ASSERT_EQ(kGxGpuOk, Dev().StretchRect(Level(source.Get()).Get(), &quarter, target.Get(), &doubled,
                                          GxGpuTextureFilter::Point));
    const std::vector<uint32_t> pixels = m_Test->ReadPixels32(target.Get());
    ASSERT_EQ(pixels.size(), 32u * 32u);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(pixels[y * 32 + x], Pattern(x, y)) << x << "," << y;
    }
    for (uint32_t y = 16; y < 32; ++y) {
        for (uint32_t x = 16; x < 32; ++x) {
            // Integer division undoes the doubling: the target pixel at (19, 16) comes from the
            // source texel at (4 + 3 / 2, 4 + 0), which is (5, 4).
            ASSERT_EQ(pixels[y * 32 + x], Pattern(4 + (x - 16) / 2, 4 + (y - 16) / 2)) << x << "," << y;
        }
    }
    EXPECT_EQ(pixels[0 * 32 + 20], 0u);  // outside both copies
}

TEST_F(GpuDeviceTest, StretchRectWithLinearFilterBlendsNeighbours) {
    // Two texels, black and white, are stretched over eight pixels, so each pixel steps a quarter
    // of a texel through the source.
    GxGpuRef<GxGpuTexture> source = Texture(2, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed);
    ASSERT_TRUE(GxGpuFillSurface32(Level(source.Get()).Get(), {0xFF000000, 0xFFFFFFFF}));
    GxGpuRef<GxGpuSurface> target = BoundTarget(8, 1);
    ASSERT_EQ(kGxGpuOk, Dev().StretchRect(Level(source.Get()).Get(), nullptr, target.Get(), nullptr,
                                          GxGpuTextureFilter::Linear));
    const std::vector<uint32_t> pixels = m_Test->ReadPixels32(target.Get());
    ASSERT_EQ(pixels.size(), 8u);
    // The centres of the outermost pixels lie beyond the texel centres, at 0.125 and 1.875 texels,
    // so clamping gives the pure end colours.
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[7], 0xFFFFFFFFu);
    // The centre of pixel 4 lies at 4.5 / 8 * 2 = 1.125 texels, 0.625 of the way from black to
    // white, or about 0x9F. The wide bounds leave room for rounding but still rule out a point
    // copy, which would give 0x00 or 0xFF.
    const uint32_t middle = pixels[4] & 0xFF;
    EXPECT_GT(middle, 0x20u);
    EXPECT_LT(middle, 0xE0u);
}

// Each format cleared on the GPU reads back in Direct3D's bit layout, and a
// texture written through a lock arrives on the GPU with the same meaning.
struct FormatCase {
    GxGpuFormat format;
    uint32_t pixel;        // the cleared colour 0xFF336699 in this format
    uint32_t significant;  // bits that carry the colour
};

// GoogleTest finds this by its name and prints the format number for a failing case instead of the
// bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << "format " << static_cast<uint32_t>(c.format);
}

// Joins the device fixture with the parameter, so each format runs on a fresh device.
class GpuFormatTest : public GpuDeviceTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(GpuFormatTest, ClearAndUploadUseDirect3DLayout) {
    const FormatCase& c = GetParam();
    const uint32_t bpp = GxGpuFormatBytesPerPixel(c.format);
    GxGpuRef<GxGpuSurface> target = BoundTarget(4, 4, c.format);
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF336699, 1.0f, 0));
    GxGpuRef<GxGpuSurface> copy;
    // The render target is read through a system memory surface, which has to match it in size and
    // must not be locked during the copy.
    ASSERT_EQ(kGxGpuOk, Dev().CreateOffscreenPlainSurface(4, 4, c.format, GxGpuPool::SystemMem, copy.Out()));
    ASSERT_EQ(kGxGpuOk, Dev().GetRenderTargetData(target.Get(), copy.Get()));
    GxGpuLockedRect locked;
    ASSERT_EQ(kGxGpuOk, copy->LockRect(&locked, nullptr, kGxGpuLockReadOnly));
    // Starts at zero because a 16-bit format fills only the low two bytes; the upper half would
    // otherwise hold garbage.
    uint32_t read = 0;
    std::memcpy(&read, locked.bits, bpp);
    copy->UnlockRect();
    // The mask drops the bits an X format leaves undefined: X8R8G8B8 is compared on the low 24
    // bits only.
    EXPECT_EQ(read & c.significant, c.pixel & c.significant);

    // The same value uploaded through a managed texture and converted to
    // A8R8G8B8 by a copy: the channels keep their meaning.
    GxGpuRef<GxGpuTexture> texture = Texture(4, 4, 0, c.format, GxGpuPool::Managed);
    ASSERT_EQ(kGxGpuOk, texture->LockRect(0, &locked, nullptr, 0));
    // Rows are stepped by the pitch and not by 4 * bpp, since a locked row may be longer than its
    // pixels.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * bpp, &c.pixel, bpp);
    }
    ASSERT_EQ(kGxGpuOk, texture->UnlockRect(0));
    // Replaces the first target with an A8R8G8B8 one, so that the copy has to convert the format
    // under test.
    GxGpuRef<GxGpuSurface> wide = BoundTarget(4, 4);
    ASSERT_EQ(kGxGpuOk, Dev().StretchRect(Level(texture.Get()).Get(), nullptr, wide.Get(), nullptr,
                                          GxGpuTextureFilter::Point));
    const std::vector<uint32_t> pixels = m_Test->ReadPixels32(wide.Get());
    ASSERT_EQ(pixels.size(), 16u);
    // Pixel (1, 1) stands for all, as every texel holds the same value. Alpha is left out because
    // some of the formats have none.
    const uint32_t rgb = pixels[5] & 0x00FFFFFF;
    // Fewer bits per channel give the nearest value of the wider format.
    for (int shift : {0, 8, 16}) {
        // Narrow channels do not come back exactly, hence the tolerance. Blue 0x99 is 153 and
        // becomes 19 in five bits, since 153 * 31 / 255 is 18.6; 19 widens again to about 156.
        const int expected = static_cast<int>((0x336699u >> shift) & 0xFF);
        EXPECT_NEAR(static_cast<int>((rgb >> shift) & 0xFF), expected, 9) << "channel at bit " << shift;
    }
}

// The pixel values are 0xFF336699 rounded per channel. In R5G6B5 red becomes 6, green 25 and blue
// 19, and 6 << 11 | 25 << 5 | 19 is 0x3333. In A1R5G5B5 green is 12, and the set alpha bit turns
// 0x1993 into 0x9993.
INSTANTIATE_TEST_SUITE_P(Formats, GpuFormatTest,
                         ::testing::Values(FormatCase{GxGpuFormat::A8R8G8B8, 0xFF336699, 0xFFFFFFFF},
                                           FormatCase{GxGpuFormat::X8R8G8B8, 0xFF336699, 0x00FFFFFF},
                                           FormatCase{GxGpuFormat::A4R4G4B4, 0xF369, 0xFFFF},
                                           FormatCase{GxGpuFormat::X4R4G4B4, 0xF369, 0x0FFF},
                                           FormatCase{GxGpuFormat::R5G6B5, 0x3333, 0xFFFF},
                                           FormatCase{GxGpuFormat::X1R5G5B5, 0x1993, 0x7FFF},
                                           FormatCase{GxGpuFormat::A1R5G5B5, 0x9993, 0xFFFF}));

TEST_F(GpuDeviceTest, FloatTargetsHoldTheClearedValue) {
    // The format has a single 32-bit float per pixel, so ReadPixels32 hands back the raw bits of
    // the red channel.
    GxGpuRef<GxGpuSurface> target = BoundTarget(2, 2, GxGpuFormat::R32F);
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF336699, 1.0f, 0));
    const std::vector<uint32_t> bits = m_Test->ReadPixels32(target.Get());
    ASSERT_EQ(bits.size(), 4u);
    float red = 0.0f;
    // The bits are copied into a float rather than converted, as a cast would turn the bit pattern
    // into a huge number.
    std::memcpy(&red, &bits[0], 4);
    EXPECT_FLOAT_EQ(red, 0x33 / 255.0f);
    GxGpuRef<GxGpuTexture> two;
    // For this format only the creation is checked, not its contents.
    EXPECT_EQ(kGxGpuOk, Dev().CreateTexture(8, 8, 1, kGxGpuUsageRenderTarget, GxGpuFormat::G16R16F,
                                            GxGpuPool::Default, two.Out()));
}

// ---------------------------------------------------------------------------
// Locks on every pool

struct PoolCase {
    const char* name;
    GxGpuPool pool;
    // Used for textures only; the plain surface cases leave it at zero.
    uint32_t usage;
    bool surface;  // an offscreen plain surface rather than a texture
};

void PrintTo(const PoolCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the same lock test on textures and plain surfaces through one surface pointer.
class GpuLockTest : public GpuDeviceTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(GpuLockTest, WrittenPixelsReadBackAfterUnlock) {
    const PoolCase& c = GetParam();
    GxGpuRef<GxGpuSurface> surface;
    GxGpuRef<GxGpuTexture> texture;
    if (c.surface) {
        ASSERT_EQ(kGxGpuOk,
                  Dev().CreateOffscreenPlainSurface(8, 4, GxGpuFormat::A8R8G8B8, c.pool, surface.Out()));
    } else {
        // Two levels, so that the end of the test can check the smaller one apart from the first.
        texture = Texture(8, 4, c.usage, GxGpuFormat::A8R8G8B8, c.pool, 2);
        surface = Level(texture.Get());
    }
    ASSERT_TRUE(GxGpuFillSurface32(surface.Get(), PatternImage(8, 4)));
    EXPECT_EQ(GxGpuLockRead32(surface.Get()), PatternImage(8, 4));

    // A sub-rectangle lock points into the same rows.
    const GxGpuRect rect{2, 1, 5, 3};
    GxGpuLockedRect locked;
    // The pointer handed back is that of the rectangle's own top-left pixel (2, 1), not of the
    // surface. Writing index 0 must therefore show up at 1 * 8 + 2 = 10 in the whole image.
    ASSERT_EQ(kGxGpuOk, surface->LockRect(&locked, &rect, 0));
    EXPECT_TRUE(surface->IsLocked());
    static_cast<uint32_t*>(locked.bits)[0] = 0xFF010203;
    ASSERT_EQ(kGxGpuOk, surface->UnlockRect());
    EXPECT_FALSE(surface->IsLocked());
    EXPECT_EQ(GxGpuLockRead32(surface.Get())[1 * 8 + 2], 0xFF010203u);

    // Level 1 halves both sides of 8 by 4 to 4 by 2. Plain surfaces have no texture here and skip
    // this part.
    if (texture) {  // the smaller level has its own pixels
        GxGpuSurfaceDesc desc;
        ASSERT_EQ(kGxGpuOk, texture->GetLevelDesc(1, &desc));
        EXPECT_EQ(desc.width, 4u);
        EXPECT_EQ(desc.height, 2u);
        ASSERT_TRUE(GxGpuFillSurface32(Level(texture.Get(), 1).Get(), PatternImage(4, 2)));
        EXPECT_EQ(GxGpuLockRead32(Level(texture.Get(), 1).Get()), PatternImage(4, 2));
    }
}

// The default pool texture is dynamic because without that usage it could not be locked at all.
// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pools, GpuLockTest,
    ::testing::Values(PoolCase{"Managed", GxGpuPool::Managed, 0, false},
                      PoolCase{"SystemMem", GxGpuPool::SystemMem, 0, false},
                      PoolCase{"Scratch", GxGpuPool::Scratch, 0, false},
                      PoolCase{"DefaultDynamic", GxGpuPool::Default, kGxGpuUsageDynamic, false},
                      PoolCase{"DefaultPlainSurface", GxGpuPool::Default, 0, true},
                      PoolCase{"SystemMemPlainSurface", GxGpuPool::SystemMem, 0, true},
                      PoolCase{"ScratchPlainSurface", GxGpuPool::Scratch, 0, true}),
    [](const ::testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

// Goes back and forth between GPU and CPU: a lock must see the last clear, a write through a lock
// must be seen by the GPU, and a later clear must replace what the lock left behind.
TEST_F(GpuDeviceTest, LockableRenderTargetShowsWhatWasDrawnAndTakesWrites) {
    GxGpuRef<GxGpuSurface> target;
    ASSERT_EQ(kGxGpuOk, Dev().CreateRenderTarget(4, 4, GxGpuFormat::A8R8G8B8, 0, 0, true, target.Out()));
    ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, target.Get()));
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF00FF00, 1.0f, 0));
    EXPECT_EQ(GxGpuLockRead32(target.Get()), std::vector<uint32_t>(16, 0xFF00FF00));
    ASSERT_TRUE(GxGpuFillSurface32(target.Get(), PatternImage(4, 4)));
    EXPECT_EQ(m_Test->ReadPixels32(target.Get()), PatternImage(4, 4));  // the write reached the GPU
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF0000FF, 1.0f, 0));
    // The CPU side was written just before, so a lock that trusted it without fetching the new
    // clear would show the pattern.
    EXPECT_EQ(GxGpuLockRead32(target.Get()), std::vector<uint32_t>(16, 0xFF0000FF));
}

// A discard lock gives up the old contents, so the test writes all sixteen pixels before it
// unlocks.
TEST_F(GpuDeviceTest, DynamicTextureDiscardLockReachesTheGpu) {
    GxGpuRef<GxGpuTexture> texture =
        Texture(4, 4, kGxGpuUsageDynamic, GxGpuFormat::X8R8G8B8, GxGpuPool::Default);
    GxGpuLockedRect locked;
    ASSERT_EQ(kGxGpuOk, texture->LockRect(0, &locked, nullptr, kGxGpuLockDiscard));
    // The pitch is in bytes, so the row is found on a byte pointer before it is used as 32-bit
    // pixels.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            static_cast<uint32_t*>(
                static_cast<void*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch))[x] = Pattern(x, y);
    }
    ASSERT_EQ(kGxGpuOk, texture->UnlockRect(0));
    GxGpuRef<GxGpuSurface> target = BoundTarget(4, 4, GxGpuFormat::X8R8G8B8);
    ASSERT_EQ(kGxGpuOk, Dev().StretchRect(Level(texture.Get()).Get(), nullptr, target.Get(), nullptr,
                                          GxGpuTextureFilter::None));
    // All 32 bits are compared, so the unused byte has to read back as 0xFF, as the pattern has
    // it.
    EXPECT_EQ(m_Test->ReadPixels32(target.Get()), PatternImage(4, 4));
}

// Pixels handed to a level become its CPU copy without a copy, go up to the
// GPU like a written lock, and outlive the copy's release; a level that cannot
// take them leaves them with the caller.
TEST_F(GpuDeviceTest, AdoptedPixelsAreTheLevelsCopyAndReachTheGpu) {
    GxGpuRef<GxGpuTexture> texture = Texture(4, 4, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed);
    std::vector<uint32_t> pixels = PatternImage(4, 4);
    // The address is noted before the move. A moved vector keeps its buffer, so the lock below has
    // to give the very same address if nothing was copied.
    const uint32_t* memory = pixels.data();
    ASSERT_TRUE(texture->AdoptLevelPixels(0, std::move(pixels)));
    EXPECT_TRUE(pixels.empty());
    GxGpuLockedRect locked;
    ASSERT_EQ(kGxGpuOk, texture->LockRect(0, &locked, nullptr, kGxGpuLockReadOnly));
    EXPECT_EQ(locked.bits, memory) << "the pixels were copied";
    ASSERT_EQ(kGxGpuOk, texture->UnlockRect(0));
    GxGpuRef<GxGpuSurface> target = BoundTarget(4, 4);
    ASSERT_EQ(kGxGpuOk, Dev().StretchRect(Level(texture.Get()).Get(), nullptr, target.Get(), nullptr,
                                          GxGpuTextureFilter::None));
    EXPECT_EQ(m_Test->ReadPixels32(target.Get()), PatternImage(4, 4));
    // Freed once uploaded, then read back from the GPU.
    ASSERT_TRUE(texture->ReleaseCpuCopyOnceUploaded());
    // After the release has been asked for, this makes sure the level has been uploaded, so the
    // lock that follows finds no CPU copy to read.
    texture->PreLoad();
    EXPECT_EQ(GxGpuLockRead32(Level(texture.Get()).Get()), PatternImage(4, 4));

    // One row for each reason to refuse the pixels. Each row differs in one point from the case
    // accepted above, which was a managed, unlocked A8R8G8B8 level given exactly 4 * 4 = 16
    // pixels.
    struct Refusal {
        const char* what;
        GxGpuFormat format;
        GxGpuPool pool;
        size_t pixels;
        bool lock;
    };
    const Refusal refusals[] = {
        {"too few pixels", GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, 15, false},
        {"16 bits a pixel", GxGpuFormat::A4R4G4B4, GxGpuPool::Managed, 16, false},
        {"no CPU copy", GxGpuFormat::A8R8G8B8, GxGpuPool::Default, 16, false},
        {"locked", GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, 16, true},
    };
    for (const Refusal& r : refusals) {
        // Names the row in the message of a failure inside the loop.
        SCOPED_TRACE(r.what);
        GxGpuRef<GxGpuTexture> other = Texture(4, 4, 0, r.format, r.pool);
        if (r.lock) ASSERT_EQ(kGxGpuOk, other->LockRect(0, &locked, nullptr, 0));
        std::vector<uint32_t> kept(r.pixels, 0xFF123456u);
        // std::move by itself moves nothing; the call may take the buffer only when it succeeds.
        // The contents are therefore still valid to read and compare afterwards.
        EXPECT_FALSE(other->AdoptLevelPixels(0, std::move(kept)));
        EXPECT_EQ(kept, std::vector<uint32_t>(r.pixels, 0xFF123456u));
        if (r.lock) EXPECT_EQ(kGxGpuOk, other->UnlockRect(0));
    }
}

TEST_F(GpuDeviceTest, UpdateSurfaceAndUpdateTextureCopyOnlyWhatChanged) {
    GxGpuRef<GxGpuTexture> memory = Texture(8, 8, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::SystemMem);
    GxGpuRef<GxGpuTexture> target =
        Texture(8, 8, kGxGpuUsageRenderTarget, GxGpuFormat::A8R8G8B8, GxGpuPool::Default);
    ASSERT_TRUE(GxGpuFillSurface32(Level(memory.Get()).Get(), PatternImage(8, 8)));
    // Filling the texture through a plain lock marked it dirty, so this first update carries the
    // whole image and leaves nothing marked.
    ASSERT_EQ(kGxGpuOk, Dev().UpdateTexture(memory.Get(), target.Get()));
    EXPECT_EQ(m_Test->ReadPixels32(Level(target.Get()).Get()), PatternImage(8, 8));

    // Changes made without a dirty mark stay behind; one marked pixel goes over.
    GxGpuLockedRect locked;
    // The whole level is set to zero, but this flag keeps the lock from marking it, so the next
    // update has no reason to copy it.
    ASSERT_EQ(kGxGpuOk, memory->LockRect(0, &locked, nullptr, kGxGpuLockNoDirtyUpdate));
    std::memset(locked.bits, 0, static_cast<size_t>(locked.pitch) * 8);
    ASSERT_EQ(kGxGpuOk, memory->UnlockRect(0));
    // Right and bottom are exclusive, so this covers the single pixel (3, 2).
    const GxGpuRect one{3, 2, 4, 3};
    ASSERT_EQ(kGxGpuOk, memory->AddDirtyRect(&one));
    ASSERT_EQ(kGxGpuOk, Dev().UpdateTexture(memory.Get(), target.Get()));
    std::vector<uint32_t> expected = PatternImage(8, 8);
    // Only the marked pixel, at index 2 * 8 + 3 = 19, takes the zero; the others must still hold
    // the first image although the source is zero everywhere.
    expected[2 * 8 + 3] = 0;
    EXPECT_EQ(m_Test->ReadPixels32(Level(target.Get()).Get()), expected);

    // UpdateSurface: a rectangle to a point.
    GxGpuRef<GxGpuSurface> plain;
    ASSERT_EQ(kGxGpuOk, Dev().CreateOffscreenPlainSurface(8, 8, GxGpuFormat::A8R8G8B8, GxGpuPool::SystemMem,
                                                          plain.Out()));
    ASSERT_TRUE(GxGpuFillSurface32(plain.Get(), std::vector<uint32_t>(64, 0xFF123456)));
    const GxGpuRect part{0, 0, 2, 2};
    const GxGpuPoint at{6, 6};
    // The 2 by 2 part placed at (6, 6) fills x and y 6 to 7, ending exactly at the target's edge.
    ASSERT_EQ(kGxGpuOk, Dev().UpdateSurface(plain.Get(), &part, Level(target.Get()).Get(), &at));
    const std::vector<uint32_t> after = m_Test->ReadPixels32(Level(target.Get()).Get());
    // The last pixel of the copied part and the nearest diagonal neighbour outside it show both
    // where the copy lands and where it stops.
    EXPECT_EQ(after[7 * 8 + 7], 0xFF123456u);
    EXPECT_EQ(after[5 * 8 + 5], Pattern(5, 5));
}

// ---------------------------------------------------------------------------
// Bad input: each call fails with the Direct3D code and changes nothing.

TEST_F(GpuDeviceTest, BadCreationsFailWithInvalidCall) {
    // Starts as a non-null pointer that is never followed, so the check for null after the first
    // failure proves that the call cleared it.
    GxGpuTexture* texture = reinterpret_cast<GxGpuTexture*>(1);
    GxGpuSurface* surface = reinterpret_cast<GxGpuSurface*>(1);
    using F = GxGpuFormat;
    using P = GxGpuPool;
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateTexture(0, 4, 1, 0, F::A8R8G8B8, P::Managed, &texture));
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateTexture(4, 0, 1, 0, F::A8R8G8B8, P::Managed, &texture));
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().CreateTexture(1u << 20, 4, 1, 0, F::A8R8G8B8, P::Managed, &texture));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateTexture(4, 4, 1, 0, F::DXT1, P::Managed, &texture));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateTexture(4, 4, 1, 0, F::Unknown, P::SystemMem, &texture));
    // A 4 by 4 texture has three levels, 4, 2 and 1 pixels wide, so a fourth cannot exist.
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().CreateTexture(4, 4, 4, 0, F::A8R8G8B8, P::Managed, &texture));  // > chain
    // Render targets and dynamic textures are refused in the managed pool; the same usages succeed
    // in the default pool elsewhere in these tests.
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().CreateTexture(4, 4, 1, kGxGpuUsageRenderTarget, F::A8R8G8B8, P::Managed, &texture));
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().CreateTexture(4, 4, 1, kGxGpuUsageDynamic, F::A8R8G8B8, P::Managed, &texture));
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().CreateTexture(4, 4, 1, kGxGpuUsageRenderTarget, F::L8, P::Default, &texture));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateTexture(4, 4, 1, 0, F::A8R8G8B8, P::Managed, nullptr));
    // A depth format cannot be a colour target, and further down a colour format cannot be a depth
    // surface.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateRenderTarget(4, 4, F::D24S8, 0, 0, false, &surface));
    EXPECT_EQ(surface, nullptr);
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateRenderTarget(4, 4, F::A8R8G8B8, 4, 7, false, &surface));
    // A multisampled target cannot be lockable as well.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateRenderTarget(4, 4, F::A8R8G8B8, 4, 0, true, &surface));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateDepthStencilSurface(4, 4, F::A8R8G8B8, 0, 0, true, &surface));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateDepthStencilSurface(4, 4, F::D15S1, 0, 0, true, &surface));
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().CreateOffscreenPlainSurface(4, 4, F::A8R8G8B8, P::Managed, &surface));
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().CreateOffscreenPlainSurface(0, 4, F::A8R8G8B8, P::SystemMem, &surface));
}

TEST_F(GpuDeviceTest, BadLocksFailAndLeaveTheOpenLockValid) {
    GxGpuRef<GxGpuTexture> texture = Texture(8, 8, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed);
    GxGpuLockedRect locked;
    // The right edge of 9 is one past the 8 pixel wide level. The next two rectangles fail for
    // having no width, as left equals right, and for a negative left edge.
    const GxGpuRect outside{4, 4, 9, 8};
    const GxGpuRect empty{2, 2, 2, 5};
    const GxGpuRect negative{-1, 0, 2, 2};
    EXPECT_EQ(kGxGpuErrInvalidCall, texture->LockRect(0, &locked, &outside, 0));
    EXPECT_EQ(kGxGpuErrInvalidCall, texture->LockRect(0, &locked, &empty, 0));
    EXPECT_EQ(kGxGpuErrInvalidCall, texture->LockRect(0, &locked, &negative, 0));
    EXPECT_EQ(kGxGpuErrInvalidCall, texture->LockRect(1, &locked, nullptr, 0));  // no such level
    EXPECT_EQ(kGxGpuErrInvalidCall,
              texture->LockRect(0, &locked, nullptr, kGxGpuLockDiscard));  // not dynamic
    EXPECT_EQ(kGxGpuErrInvalidCall, texture->UnlockRect(0));               // never locked

    ASSERT_EQ(kGxGpuOk, texture->LockRect(0, &locked, nullptr, 0));
    void* first = locked.bits;
    GxGpuLockedRect second;
    // A level takes one lock at a time, so even a read-only second one is refused, and the refusal
    // must not disturb the first.
    EXPECT_EQ(kGxGpuErrInvalidCall, texture->LockRect(0, &second, nullptr, kGxGpuLockReadOnly));
    static_cast<uint32_t*>(first)[0] = 0xFFABCDEF;  // the first lock still writes
    EXPECT_EQ(kGxGpuOk, texture->UnlockRect(0));
    // The refused second lock was not counted, so one unlock closes the level and another has
    // nothing left to close.
    EXPECT_EQ(kGxGpuErrInvalidCall, texture->UnlockRect(0));
    EXPECT_EQ(GxGpuLockRead32(Level(texture.Get()).Get())[0], 0xFFABCDEFu);

    // Default-pool textures without the dynamic usage have no CPU side.
    GxGpuRef<GxGpuTexture> target =
        Texture(8, 8, kGxGpuUsageRenderTarget, GxGpuFormat::A8R8G8B8, GxGpuPool::Default);
    GxGpuRef<GxGpuTexture> plain = Texture(8, 8, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Default);
    EXPECT_EQ(kGxGpuErrInvalidCall, target->LockRect(0, &locked, nullptr, 0));
    EXPECT_EQ(kGxGpuErrInvalidCall, plain->LockRect(0, &locked, nullptr, 0));
    GxGpuRef<GxGpuSurface> depth;
    ASSERT_EQ(kGxGpuOk, Dev().CreateDepthStencilSurface(8, 8, GxGpuFormat::D24S8, 0, 0, true, depth.Out()));
    EXPECT_EQ(kGxGpuErrInvalidCall, depth->LockRect(&locked, nullptr, 0));
}

TEST_F(GpuDeviceTest, BadCopiesAndBindingsFail) {
    GxGpuRef<GxGpuSurface> target = BoundTarget(8, 8);
    // The temporary texture is released at the end of this statement; the surface keeps it alive.
    GxGpuRef<GxGpuSurface> other =
        Level(Texture(8, 8, kGxGpuUsageRenderTarget, GxGpuFormat::A8R8G8B8, GxGpuPool::Default).Get());
    GxGpuRef<GxGpuSurface> memory;
    ASSERT_EQ(kGxGpuOk, Dev().CreateOffscreenPlainSurface(8, 8, GxGpuFormat::A8R8G8B8, GxGpuPool::SystemMem,
                                                          memory.Out()));
    GxGpuRef<GxGpuSurface> small;
    ASSERT_EQ(kGxGpuOk, Dev().CreateOffscreenPlainSurface(4, 4, GxGpuFormat::A8R8G8B8, GxGpuPool::SystemMem,
                                                          small.Out()));
    const GxGpuRect outside{0, 0, 9, 8};
    const auto point = GxGpuTextureFilter::Point;
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().StretchRect(target.Get(), &outside, other.Get(), nullptr, point));
    // A surface cannot be copied onto itself.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().StretchRect(target.Get(), nullptr, target.Get(), nullptr, point));
    // StretchRect works between GPU surfaces, so one in system memory is refused both as source
    // and as target.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().StretchRect(memory.Get(), nullptr, other.Get(), nullptr, point));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().StretchRect(target.Get(), nullptr, memory.Get(), nullptr, point));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().StretchRect(target.Get(), nullptr, other.Get(), nullptr,
                                                      GxGpuTextureFilter::Anisotropic));
    // The sizes must be equal: 8 by 8 does not go into 4 by 4. In the next call the sizes match,
    // but the source is no render target.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().GetRenderTargetData(target.Get(), small.Get()));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().GetRenderTargetData(memory.Get(), memory.Get()));
    GxGpuLockedRect locked;
    ASSERT_EQ(kGxGpuOk, memory->LockRect(&locked, nullptr, 0));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().GetRenderTargetData(target.Get(), memory.Get()));  // locked
    memory->UnlockRect();
    // Without a rectangle the whole 8 by 8 source is meant, which placed at (6, 6) would reach to
    // 14 in a target of 8.
    const GxGpuPoint past{6, 6};
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().UpdateSurface(memory.Get(), nullptr, other.Get(), &past));

    // Target 0 cannot be unbound, only replaced.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetRenderTarget(0, nullptr));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetRenderTarget(0, memory.Get()));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetRenderTarget(kGxGpuMaxRenderTargets, other.Get()));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetDepthStencilSurface(other.Get()));
    // The viewport must fit in the target: 4 + 8 = 12 runs past its 8 pixels.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetViewport(GxGpuViewport{4, 4, 8, 8, 0.0f, 1.0f}));
    // A count without rectangles is refused, while zero with null means the whole viewport.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Clear(1, nullptr, kGxGpuClearTarget, 0, 1.0f, 0));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Clear(0, nullptr, 0x10, 0, 1.0f, 0));
    GxGpuRef<GxGpuSurface> bound;
    ASSERT_EQ(kGxGpuOk, Dev().GetRenderTarget(0, bound.Out()));
    EXPECT_EQ(bound.Get(), target.Get());  // the failed calls left the binding alone
    // Having no depth surface is reported with a code of its own, apart from the one for bad
    // arguments.
    EXPECT_EQ(kGxGpuErrNotFound, Dev().GetDepthStencilSurface(bound.Out()));
}

TEST_F(GpuDeviceTest, RenderTargetSetsTheViewportToItsSize) {
    BoundTarget(40, 30);
    GxGpuViewport viewport;
    ASSERT_EQ(kGxGpuOk, Dev().GetViewport(&viewport));
    EXPECT_EQ(viewport.width, 40u);
    EXPECT_EQ(viewport.height, 30u);
    // Ends exactly at the edges, 10 + 30 = 40 and 20 + 10 = 30, and is therefore accepted.
    ASSERT_EQ(kGxGpuOk, Dev().SetViewport(GxGpuViewport{10, 20, 30, 10, 0.0f, 1.0f}));
    ASSERT_EQ(kGxGpuOk, Dev().GetViewport(&viewport));
    EXPECT_EQ(viewport.x, 10u);
    EXPECT_EQ(viewport.y, 20u);
}

// ---------------------------------------------------------------------------
// Reference counts

TEST_F(GpuDeviceTest, ReferencesFollowDirect3DRules) {
    // Plain pointers are used instead of GxGpuRef, so that each count comes only from the calls
    // shown here.
    GxGpuTexture* texture = nullptr;
    // Zero levels asks for the full chain; 4 by 4 gives the levels 4, 2 and 1, hence three.
    ASSERT_EQ(kGxGpuOk, Dev().CreateTexture(4, 4, 0, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, &texture));
    EXPECT_EQ(texture->GetRefCount(), 1u);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    GxGpuSurface* level = nullptr;
    ASSERT_EQ(kGxGpuOk, texture->GetSurfaceLevel(2, &level));
    EXPECT_EQ(level->GetContainer(), texture);
    EXPECT_EQ(texture->GetRefCount(), 2u);  // a level counts on its texture
    // The count is shared: a reference added to the level raises the same number the texture
    // reports. The two releases give back this reference and the one from GetSurfaceLevel.
    EXPECT_EQ(level->AddRef(), 3u);
    EXPECT_EQ(level->Release(), 2u);
    EXPECT_EQ(level->Release(), 1u);
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(3, texture));
    EXPECT_EQ(texture->GetRefCount(), 2u);  // the device holds bound textures
    // The test's own reference goes, and the one left belongs to the device, so the texture stays
    // usable through the binding.
    EXPECT_EQ(texture->Release(), 1u);
    GxGpuTexture* bound = nullptr;
    ASSERT_EQ(kGxGpuOk, Dev().GetTexture(3, &bound));
    EXPECT_EQ(bound, texture);
    // GetTexture had added a reference for the caller, making two; giving it back leaves the
    // device's.
    EXPECT_EQ(bound->Release(), 1u);
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(3, nullptr));  // the last reference goes: the texture is freed
    ASSERT_EQ(kGxGpuOk, Dev().GetTexture(3, &bound));
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(kGxGpuOk, Dev().BeginScene());  // deletes the freed texture's OpenGL object
    EXPECT_EQ(kGxGpuOk, Dev().EndScene());
}

TEST_F(GpuDeviceTest, StoredStatesReadBackAndRejectUnknownNumbers) {
    uint32_t value = 0;
    ASSERT_EQ(kGxGpuOk, Dev().GetRenderState(kGxGpuRsZFunc, &value));
    EXPECT_EQ(value, 4u);  // less or equal
    ASSERT_EQ(kGxGpuOk, Dev().GetRenderState(kGxGpuRsZEnable, &value));
    EXPECT_EQ(value, 0u);  // no automatic depth buffer
    // The value just has to come back as it was stored; nothing is drawn with it.
    ASSERT_EQ(kGxGpuOk, Dev().SetRenderState(22, 1));
    ASSERT_EQ(kGxGpuOk, Dev().GetRenderState(22, &value));
    EXPECT_EQ(value, 1u);
    // The store does not know this number, so the read of the old value inside SetRenderState
    // fails and no state is written.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetRenderState(210, 1));
    ASSERT_EQ(kGxGpuOk, Dev().GetTextureStageState(0, 1, &value));
    EXPECT_EQ(value, 4u);  // stage 0 modulates
    ASSERT_EQ(kGxGpuOk, Dev().GetTextureStageState(1, 1, &value));
    EXPECT_EQ(value, 1u);  // later stages are off
    // Stages and sampler types are held to their ranges in the same way, by the lookup that
    // precedes the store.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetTextureStageState(8, 1, 1));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetSamplerState(0, 14, 1));
    GxGpuMatrix m{};
    // One cell away from zero is enough to tell the stored matrix from an empty one when it is
    // read back.
    m.m[3][0] = 5.0f;
    ASSERT_EQ(kGxGpuOk, Dev().SetTransform(256, m));
    GxGpuMatrix back{};
    ASSERT_EQ(kGxGpuOk, Dev().GetTransform(256, &back));
    EXPECT_EQ(back.m[3][0], 5.0f);
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetTransform(512, m));
}

}  // namespace
