// Cells and snapshots drawn in 2D through the graphics layer, read back from the
// back buffer.
#include <gtest/gtest.h>

#include "anim2d/nc_draw.h"
#include "graphics/graphics_device.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/texture_factory.h"
#include "platform/gpu/gpu_device.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_draw_fixture.h"
#include "support/platform/gpu_test_device.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// The strip's texel of column x: red 16 x, blue full.
constexpr uint32_t Column(uint32_t x) {
    return 0xFF0000FFu | ((x * 16) << 16);
}

// The graphics device on a 320 by 180 back buffer and an image set over a real
// 16 by 8 texture whose columns differ: pattern 0 is its right half, packed
// with the trim offset (2, 3); pattern 1 its left half.
class NcDrawReadbackTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        m_Game = std::make_unique<GxTestAnimGame>(false);
        std::vector<uint32_t> strip(16 * 8);
        for (uint32_t i = 0; i < strip.size(); ++i) strip[i] = Column(i % 16);
        ASSERT_EQ(GxSavePngFile(m_Game->Path(u"strip.png"), 16, 8, strip.data()), 1);

        GxTestGis gis;
        gis.crammedFiles = {u"strip.png"};
        GxNcImagePattern right = GxTestPattern(0, 8, 0, 8, 8, 2, 3, 6, 7);
        right.m_CrammedRawUV = {0.5f, 0, 1, 1};
        GxNcImagePattern left = GxTestPattern(0, 0, 0, 8, 8, 0, 0, 4, 4);
        left.m_CrammedRawUV = {0, 0, 0.5f, 1};
        gis.images.push_back({u"strip.png", {right, left}});
        m_Game->Write("strip.gis", GxTestGisBytes(gis));
    }
    void TearDown() override {
        m_Game.reset();
        GxGetTextureFactory().Clear();
        GxGraphicsDeviceFixture::TearDown();
    }

    const GxNcOriginImage* Strip() {
        GxNcCrammedImageSet* set = GxNcGetCrammedImageSetFactory().GetCrammedImageSet(u"strip.gis", true);
        return set ? set->FindOriginImage(u"strip.png") : nullptr;
    }
    // Clears to black in the 2D preset, draws, and reads the back buffer.
    template <typename DrawFn>
    std::vector<uint32_t> DrawAndRead(DrawFn draw) {
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, kBlack, 1.0f, 0, nullptr);
        GxGraphics::ResetRenderState();
        draw();
        GxGraphics::EndScene();
        GxGpuDevice* device = GxGraphics::Device();
        GxGpuRef<GxGpuSurface> back;
        device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out());
        std::vector<uint32_t> pixels = GxGpuReadPixels32(*device, back.Get());
        EXPECT_EQ(pixels.size(), 320u * 180u);
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels.at(static_cast<size_t>(y) * 320 + static_cast<size_t>(x));
    }

    std::unique_ptr<GxTestAnimGame> m_Game;
    const GxFColor white{1, 1, 1, 1};
    const GxFColor none{0, 0, 0, 0};
};

TEST_F(NcDrawReadbackTest, CellLandsAtItsOffsetShowingItsOwnTexels) {
    const GxNcOriginImage* strip = Strip();
    ASSERT_NE(strip, nullptr);
    GxMatrix at = GxMatrix().SetTranslationXYZ(100, 50, 0);
    std::vector<uint32_t> pixels =
        DrawAndRead([&] { GxNcDrawImagePattern(strip, 0, 1, at, white, none, 2); });
    // Offset (2, 3): pixels 102 to 109 across, 53 to 60 down; texel columns 8 to 15.
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 102, 53), Column(8)));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 109, 60), Column(15)));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 101, 53), kBlack));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 110, 53), kBlack));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 102, 52), kBlack));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 102, 61), kBlack));
}

TEST_F(NcDrawReadbackTest, ClippedCellStartsAtItsTopLeftWithTheClippedTexels) {
    const GxNcOriginImage* strip = Strip();
    ASSERT_NE(strip, nullptr);
    GxMatrix at = GxMatrix().SetTranslationXYZ(100, 50, 0);
    // Clip left 4 is 2 pixels into the cell (offset 2): 6 pixels from x 102
    // showing columns 10 to 15.
    std::vector<uint32_t> pixels = DrawAndRead([&] {
        GxNcDrawImagePatternClipped(strip, {4, 0, 100, 8}, 0, at, 1, white, none, 2);
    });
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 102, 53), Column(10)));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 107, 53), Column(15)));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 108, 53), kBlack));

    // A clip past the cell draws nothing at all.
    pixels = DrawAndRead([&] {
        GxNcDrawImagePatternClipped(strip, {40, 0, 60, 8}, 0, at, 1, white, none, 2);
    });
    for (int x = 90; x < 130; ++x) ASSERT_TRUE(GxGpuColorNear(At(pixels, x, 55), kBlack)) << x;
}

// Layer "top" (first, drawn last) shows the right half moving from x 100 at frame 0
// to x 120 at frame 20; layer "under" shows the left half at x 110. Both at y 50,
// each 8 by 8 about its centre.
TEST_F(NcDrawReadbackTest, SnapshotAtAFrameDrawsItsFirstLayerOnTop) {
    GxNcLayer top = GxTestImageLayer(u"top", u"strip.gis", u"strip.png", 0);
    top.PositionKeys.resize(2);
    top.PositionKeys[0].m_Value = GxVector4(100, 50, 0, 0);
    top.PositionKeys[0].m_InterMode = 1;
    top.PositionKeys[1].m_Time = 20;
    top.PositionKeys[1].m_Value = GxVector4(120, 50, 0, 0);
    GxNcLayer under = GxTestImageLayer(u"under", u"strip.gis", u"strip.png", 1);
    under.PositionKeys.resize(1);
    under.PositionKeys[0].m_Value = GxVector4(110, 50, 0, 0);
    GxTestMotion m;
    m.name = u"m";
    m.layers = {top, under};
    m.tree = GxTestFlatTree(m.layers);
    GxTestGnc gnc;
    gnc.imageSets = {u"strip.gis"};
    gnc.groups.push_back({u"g", {m}});
    m_Game->Write("p.gnc", GxTestGncBytes(gnc));
    GxNcProjectEx project;
    ASSERT_TRUE(project.Load(u"p.gnc", u"", true));
    GxNcMotionSnapShotEx snapshot;
    auto drawAt = [&](int32_t frame) {
        snapshot.Update(&project, project.FindMotion(u"g", u"m"), frame, {}, nullptr, 1, white, 4, nullptr);
        return DrawAndRead(
            [&] { GxNcDrawMotionSnapShot(&snapshot, GxMatrix(), 1, white, none, 0, 0, nullptr); });
    };

    // Frame 10: "top" at 110 covers "under" (pattern 0's centre (6, 7) with offset
    // (2, 3) puts its quad at -4 .. 4 about the layer).
    std::vector<uint32_t> pixels = drawAt(10);
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 106, 46), Column(8)));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 113, 53), Column(15)));
    // Frame 0: "top" at 96 .. 103, "under" shows at 106 .. 113.
    pixels = drawAt(0);
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 96, 46), Column(8)));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 106, 46), Column(0)));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 113, 46), Column(7)));
    project.Release();
}

}  // namespace
