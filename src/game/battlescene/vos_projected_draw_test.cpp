// Quads in a card's plane: recorded corners, order and texture coordinates of
// each helper, and two readbacks through the device under a 3D camera.
#include "game/battlescene/vos_projected_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "anim2d/nc_image_set.h"
#include "graphics/font_data.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

// Also what At returns for points off the screen, so those count as uncovered.
constexpr uint32_t kClearProjectedDraw = 0xFF000000;
constexpr uint32_t kDrawWhite = 0xFFFFFFFF;

// Texture coordinates get a tighter tolerance than positions, because they are fractions of 1
// where a small error already spans texels.
void ExpectVertex(const GxVertex3D& v, float x, float y, float z, float u, float vv) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
    EXPECT_NEAR(v.u, u, 1e-6f);
    EXPECT_NEAR(v.v, vv, 1e-6f);
}

TEST(VosProjectedCornersTest, ACardRectangleUnderIdentityAndMoved) {
    std::array<GxVector4, 4> c;
    VosCalcProjectedQuadCorners(c, GxMatrix(), GxFRect{4, 4, 264, 366});
    // The rectangle is 260 x 362, hence 130 and 181; its own offset of 4 must not show.
    const float expected[4][3] = {{-130, 0, -181}, {-130, 0, 181}, {130, 0, 181}, {130, 0, -181}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(c[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(c[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(c[i].z, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(c[i].w, 1.0f) << i;
    }
    GxMatrix moved;
    moved.m41 = 10;
    moved.m42 = 20;
    moved.m43 = 30;
    VosCalcProjectedQuadCorners(c, moved, GxFRect{264, 366, 4, 4});  // reversed: the same size
    // -130 + 10 = -120 for x, and below 181 + 30 = 211 for z.
    EXPECT_FLOAT_EQ(c[0].x, -120);
    EXPECT_FLOAT_EQ(c[0].y, 20);
    EXPECT_FLOAT_EQ(c[2].z, 211);
}

// Runs the draw helpers against a real texture but records the quads, so corners can be compared
// as numbers without reading pixels.
class VosProjectedDrawTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        // Sides that are powers of two make the expected fractions exact, and unequal sides show
        // up a mix-up of u and v.
        ASSERT_TRUE(m_Texture.CreateTexture(u"cells", 256, 128, GxGpuFormat::A8R8G8B8, 1));
        m_Crammed.m_Texture = &m_Texture;
        // The lambda holds this fixture's address, so TearDown has to remove it before the fixture
        // goes.
        VosSetProjectedQuadSink([this](const VosProjectedQuad& q) { m_Quads.push_back(q); });
    }
    void TearDown() override {
        VosSetProjectedQuadSink(nullptr);
        GxGraphicsDeviceFixture::TearDown();
    }
    // Saves the pixels in the fixture's folder and returns the path. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    GxWString Png(const char* name, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
        const GxWString path = m_Folder.Join(GxUtf8ToWide(name));
        EXPECT_EQ(GxSavePngFile(path, width, height, pixels.data()), 1);
        return path;
    }
    // An image with one pattern of logical width W and height H, packed at
    // (x, y) w x h with the trim (ox, oy).
    GxNcOriginImage Cell(int32_t W, int32_t H, int32_t x, int32_t y, int32_t w, int32_t h, int32_t ox,
                         int32_t oy) {
        GxNcOriginImage image;
        GxNcImagePattern p;
        p.m_Width = W;
        p.m_Height = H;
        p.m_CrammedLeft = x;
        p.m_CrammedTop = y;
        p.m_CrammedWidth = w;
        p.m_CrammedHeight = h;
        p.m_CrammedOffsetLeft = ox;
        p.m_CrammedOffsetTop = oy;
        p.m_CrammedImageIndex = 0;
        // Every cell made here shares the fixture's packed image, so a copy of the returned image
        // keeps a valid pointer as long as the fixture lives.
        p.m_CrammedImage = &m_Crammed;
        image.m_Patterns.push_back(p);
        return image;
    }

    GxTexture m_Texture;
    GxNcCrammedImage m_Crammed;
    std::vector<VosProjectedQuad> m_Quads;
};

// The source's half sizes, 32 and 16, about centre (10, 20) give x from -22 to 42 and z from 4 to
// 36. Its edges over the 256 x 128 texture give 32/256 = 16/128 = 0.125 and 96/256 = 48/128 =
// 0.375.
TEST_F(VosProjectedDrawTest, TextureQuadsKeepTheirCornerOrderAndMirrorOnlyThePositions) {
    GxFRect src{32, 16, 96, 48};  // 64 x 32 pixels of the 256 x 128 texture
    VosDrawTextureQuadProjected(&m_Texture, GxMatrix(), src, GxVector2(10, 20), false, kDrawWhite, 0x00112233,
                                3);
    VosDrawTextureQuadProjected(&m_Texture, GxMatrix(), src, GxVector2(10, 20), true, kDrawWhite, 0, 3);
    VosDrawTextureQuadProjected(nullptr, GxMatrix(), src, GxVector2(), false, kDrawWhite, 0, 3);
    // Three calls but two quads: the null texture sends none.
    ASSERT_EQ(m_Quads.size(), 2u);
    const auto& q = m_Quads[0].m_Vertices;
    ExpectVertex(q[0], -22, 0, 4, 0.125f, 0.125f);
    ExpectVertex(q[1], -22, 0, 36, 0.125f, 0.375f);
    ExpectVertex(q[2], 42, 0, 36, 0.375f, 0.375f);
    ExpectVertex(q[3], 42, 0, 4, 0.375f, 0.125f);
    EXPECT_EQ(m_Quads[0].m_BlendMode, 3u);
    EXPECT_EQ(m_Quads[0].m_Texture, m_Texture.GetD3DTexture());
    for (const GxVertex3D& v : q) {
        EXPECT_EQ(v.diffuse, kDrawWhite);
        EXPECT_EQ(v.specular, 0x00112233u);
    }
    const auto& m = m_Quads[1].m_Vertices;
    // x is exchanged between left and right while u keeps its order, so the texture's left edge
    // now lies on the right.
    ExpectVertex(m[0], 42, 0, 4, 0.125f, 0.125f);
    ExpectVertex(m[1], 42, 0, 36, 0.125f, 0.375f);
    ExpectVertex(m[2], -22, 0, 36, 0.375f, 0.375f);
    ExpectVertex(m[3], -22, 0, 4, 0.375f, 0.125f);
}

TEST_F(VosProjectedDrawTest, GlyphsStepByTheirAdvanceAndAnEmptyTextDrawsNothing) {
    const GxWString image = Png("font.png", 16, 8, std::vector<uint32_t>(16 * 8, kDrawWhite));
    GxFontData font;
    // Cells 8 x 8, advance 6, line height 10.
    ASSERT_TRUE(font.CreateFixed(u"FONTAB", image, 'A', 'B', 8, 8, 2, 6, 10, 1));
    GxMatrix world;
    world.m41 = 100;  // moved along x
    EXPECT_EQ(VosDrawFontTextProjected(0, &font, u"ABA", world, GxVector2(5, 7), kDrawWhite, 0, 1), 0);
    ASSERT_EQ(m_Quads.size(), 3u);
    // World shift 100 plus pen start 5, then one advance of 6 for each glyph before it.
    const float lefts[3] = {105, 111, 117};
    for (int i = 0; i < 3; ++i) {
        const auto& q = m_Quads[i].m_Vertices;
        const float w = static_cast<float>(font.GetGlyphWidth(u'A'));
        EXPECT_FLOAT_EQ(q[0].x, lefts[i]) << i;
        EXPECT_FLOAT_EQ(q[0].z, 7) << i;
        // 7 plus the line height of 10: the quad is as tall as the line, not as the 8 pixel cell.
        EXPECT_FLOAT_EQ(q[1].z, 17) << i;
        EXPECT_FLOAT_EQ(q[2].x, lefts[i] + w) << i;
        EXPECT_EQ(m_Quads[i].m_Texture, font.GetD3DTexture());
    }
    GxFRect uvB;
    ASSERT_TRUE(font.GetGlyphUVRect(&uvB, u'B'));
    // The second quad is the B. Its vertex 0 carries the left edge and vertex 1, on the far side,
    // the bottom.
    EXPECT_FLOAT_EQ(m_Quads[1].m_Vertices[0].u, uvB.left);
    EXPECT_FLOAT_EQ(m_Quads[1].m_Vertices[1].v, uvB.bottom);

    m_Quads.clear();
    EXPECT_EQ(VosDrawFontTextProjected(0, &font, u"", world, GxVector2(), kDrawWhite, 0, 1), 0);
    EXPECT_EQ(VosDrawFontTextProjected(0, nullptr, u"AB", world, GxVector2(), kDrawWhite, 0, 1), 0);
    EXPECT_EQ(VosDrawFontTextProjected(0, &font, nullptr, world, GxVector2(), kDrawWhite, 0, 1), 0);
    EXPECT_TRUE(m_Quads.empty());
}

TEST_F(VosProjectedDrawTest, ImagesAreCentredAndGaugesCutFromTheLeft) {
    GxNcOriginImage whole = Cell(64, 32, 128, 64, 64, 32, 0, 0);
    VosDrawImageProjected(&whole, GxMatrix(), GxVector2(100, 50), kDrawWhite, 0, 1);
    ASSERT_EQ(m_Quads.size(), 1u);
    // 100 - 64/2 = 68 and 50 - 32/2 = 34. In the texture 128/256 and 64/128 are both 0.5, and the
    // opposite corner reaches 192/256 = 96/128 = 0.75.
    ExpectVertex(m_Quads[0].m_Vertices[0], 68, 0, 34, 0.5f, 0.5f);
    ExpectVertex(m_Quads[0].m_Vertices[2], 132, 0, 66, 0.75f, 0.75f);

    struct Case {
        float ratio;
        float width;
    };
    // Widths are 64 times the ratio once it is held to 0..1: 7 counts as 1, while -1 and NaN count
    // as 0.
    const Case cases[] = {{1.0f, 64}, {0.0f, 0},  {0.25f, 16},
                          {7.0f, 64}, {-1.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        m_Quads.clear();
        VosDrawImageGaugeProjected(&whole, c.ratio, GxMatrix(), GxVector2(100, 50), kDrawWhite, 0, 1);
        // A ratio of 0 still sends its quad, only without width, so the count is 1 in every case.
        ASSERT_EQ(m_Quads.size(), 1u) << c.ratio;
        const auto& q = m_Quads[0].m_Vertices;
        EXPECT_FLOAT_EQ(q[0].x, 68) << c.ratio;
        EXPECT_FLOAT_EQ(q[2].x - q[0].x, c.width) << c.ratio;
        EXPECT_FLOAT_EQ(q[1].z - q[0].z, 32) << c.ratio;
        // The right texture edge moves with the width, (128 + 16) / 256 = 0.5625 at a quarter: the
        // picture is cut, not squeezed.
        EXPECT_FLOAT_EQ(q[2].u, (128 + c.width) / 256) << c.ratio;
    }

    // Width 100 packed 90 wide, trimmed 10 on the left, at half: 50 wide from
    // centre x - 45, its texture 10 pixels in.
    m_Quads.clear();
    GxNcOriginImage trimmed = Cell(100, 20, 16, 8, 90, 20, -10, 0);
    VosDrawImageGaugeProjected(&trimmed, 0.5f, GxMatrix(), GxVector2(100, 50), kDrawWhite, 0, 1);
    ASSERT_EQ(m_Quads.size(), 1u);
    const auto& t = m_Quads[0].m_Vertices;
    EXPECT_FLOAT_EQ(t[0].x, 55);
    EXPECT_FLOAT_EQ(t[2].x, 105);
    // 16 + 10 trimmed pixels start the texture at 26, and the 50 visible ones end it at 76.
    EXPECT_FLOAT_EQ(t[0].u, 26.0f / 256);
    EXPECT_FLOAT_EQ(t[2].u, 76.0f / 256);

    m_Quads.clear();
    GxNcOriginImage empty;
    VosDrawImageProjected(nullptr, GxMatrix(), GxVector2(), kDrawWhite, 0, 1);
    VosDrawImageProjected(&empty, GxMatrix(), GxVector2(), kDrawWhite, 0, 1);
    VosDrawImageGaugeProjected(&empty, 1.0f, GxMatrix(), GxVector2(), kDrawWhite, 0, 1);
    // A pattern exists here but has no packed image, the other way for an image to have nothing to
    // draw.
    GxNcOriginImage unbound = Cell(8, 8, 0, 0, 8, 8, 0, 0);
    unbound.m_Patterns[0].m_CrammedImage = nullptr;
    VosDrawImageProjected(&unbound, GxMatrix(), GxVector2(), kDrawWhite, 0, 1);
    EXPECT_TRUE(m_Quads.empty());
}

// Through the device: a quad lying on the board, seen by a tilted camera.
class VosProjectedReadbackTest : public VosProjectedDrawTest {
protected:
    void SetUp() override {
        VosProjectedDrawTest::SetUp();
        // The base SetUp installs the recording sink; without this the quads would never reach the
        // device.
        VosSetProjectedQuadSink(nullptr);
        // The scene opened here is closed by Read, so a test's draws belong between SetUp and
        // Read.
        ASSERT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, kClearProjectedDraw, 1.0f, 0, nullptr);
        GxGraphics::ResetRenderState();
        GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
        GxCamera& camera = GxGraphics::GetCamera();
        // At relies on this size for its bounds and for its row length, and the aspect ratio below
        // has to match it.
        camera.m_Viewport = GxRect{0, 0, 320, 180};
        camera.LookAt(GxVector3(30, 300, 320), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
        camera.SetPerspective(40.0f * 3.14159265f / 180.0f, 320.0f / 180.0f, 10.0f, 5000.0f);
        GxGraphics::ApplyCameraTransform(camera);
        // Identity, because the quads arrive already transformed by their own matrix.
        GxGraphics::SetWorldMatrix(GxMatrix());
    }
    void Read() {
        ASSERT_TRUE(GxGraphics::EndScene());
        m_Pixels = ReadBackBuffer();
        ASSERT_EQ(m_Pixels.size(), 320u * 180u);
    }
    uint32_t At(float x, float y) const {
        // floor, not a plain cast: -0.5 must become -1 and count as off the screen, where a cast
        // would give column 0.
        const int ix = static_cast<int>(std::floor(x));
        const int iy = static_cast<int>(std::floor(y));
        if (ix < 0 || iy < 0 || ix >= 320 || iy >= 180) return kClearProjectedDraw;
        return m_Pixels[static_cast<size_t>(iy) * 320 + static_cast<size_t>(ix)];
    }
    // Multiplies the point as a row vector with w taken as 1, then divides by the resulting w for
    // the perspective. Depth is not needed and is left out.
    GxVector2 Screen(const GxVector4& p) {
        const GxMatrix& m = GxGraphics::GetCamera().GetWorldToScreenMatrix();
        const float x = p.x * m.m11 + p.y * m.m21 + p.z * m.m31 + m.m41;
        const float y = p.x * m.m12 + p.y * m.m22 + p.z * m.m32 + m.m42;
        const float w = p.x * m.m14 + p.y * m.m24 + p.z * m.m34 + m.m44;
        return GxVector2(x / w, y / w);
    }
    std::vector<uint32_t> m_Pixels;
};

TEST_F(VosProjectedReadbackTest, ATiltedQuadCoversWhatTheCameraProjectsAndAddsItsSpecular) {
    GxTexture grey;
    ASSERT_TRUE(grey.CreateFromFile(Png("grey.png", 128, 128, std::vector<uint32_t>(128 * 128, 0xFF808080)),
                                    GxGpuFormat::A8R8G8B8, 1, 0, true));
    // It maps (x, 0, z) to (z + 20, 0, -x), so corner (-60, -40) lands at x = -20, z = 60.
    GxMatrix turned;  // a quarter turn about y, then moved along x
    turned.m11 = 0.0f;
    turned.m13 = -1.0f;
    turned.m31 = 1.0f;
    turned.m33 = 0.0f;
    turned.m41 = 20.0f;
    // Unequal sides, so a quad drawn without the quarter turn would miss the expected corners.
    const GxFRect source{0, 0, 120, 80};
    // The centre has to be zero here, since the corner function places its rectangle about the
    // origin.
    VosDrawTextureQuadProjected(&grey, turned, source, GxVector2(), false, kDrawWhite, 0x00400000, 1);
    std::array<GxVector4, 4> corners;
    VosCalcProjectedQuadCorners(corners, turned, source);
    Read();
    GxVector2 screen[4];
    GxVector2 centre;
    for (int i = 0; i < 4; ++i) {
        screen[i] = Screen(corners[i]);
        // The mean of the four projected corners lies inside the quad, which makes it a point that
        // must be covered.
        centre.x += screen[i].x / 4;
        centre.y += screen[i].y / 4;
    }
    // Texel 128 times white plus specular (64, 0, 0).
    EXPECT_TRUE(GxGpuColorNear(At(centre.x, centre.y), 0xFFC08080, 1));
    // Each projected corner, within a pixel: covered just inside, clear just outside.
    for (int i = 0; i < 4; ++i) {
        // The unit vector from the corner towards the centre gives both test points: 2.5 pixels
        // along it is inside, 1.5 pixels against it is outside.
        const float dx = centre.x - screen[i].x;
        const float dy = centre.y - screen[i].y;
        const float len = std::sqrt(dx * dx + dy * dy);
        // Keeps the division sound and the inner point well short of the centre.
        ASSERT_GT(len, 10.0f);
        const float ux = dx / len;
        const float uy = dy / len;
        EXPECT_TRUE(GxGpuColorNear(At(screen[i].x + 2.5f * ux, screen[i].y + 2.5f * uy), 0xFFC08080, 1)) << i;
        EXPECT_TRUE(
            GxGpuColorNear(At(screen[i].x - 1.5f * ux, screen[i].y - 1.5f * uy), kClearProjectedDraw, 1))
            << i;
    }
}

}  // namespace
