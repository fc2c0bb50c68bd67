#include "anim2d/nc_render_packet.h"

#include <gtest/gtest.h>

#include "graphics/graphics_device.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_render_states.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_draw_fixture.h"
#include "support/platform/gpu_test_device.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlackRenderPacket = 0xFF000000u;

// The graphics device on a 320 by 180 back buffer with identity view and
// projection, so world x and y from -1 to 1 cover the screen; one image set
// whose packed texture is a red device texture.
class NcRenderPacketTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        GxGpuDevice* device = GxGraphics::Device();
        GxGpuMatrix identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        device->SetTransform(kGxGpuTsView, identity);
        device->SetTransform(kGxGpuTsProjection, identity);
        ASSERT_EQ(kGxGpuOk, device->CreateTexture(8, 8, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed,
                                                  m_Texture.Out()));
        GxGpuRef<GxGpuSurface> level;
        ASSERT_EQ(kGxGpuOk, m_Texture->GetSurfaceLevel(0, level.Out()));
        ASSERT_TRUE(GxGpuFillSurface32(level.Get(), std::vector<uint32_t>(64, kRed)));
        m_Game = std::make_unique<GxTestAnimGame>();
        m_Game->textures.gpuTextures[u"cells.png"] = m_Texture.Get();

        GxTestGis gis;
        gis.crammedFiles = {u"cells.png"};
        GxNcImagePattern cell = GxTestPattern(0, 0, 0, 8, 8, 0, 0, 4, 4);
        cell.m_CrammedRawUV = {0, 0, 1, 1};
        gis.images.push_back({u"cell.png", {cell}});
        m_Game->Write("cells.gis", GxTestGisBytes(gis));
    }
    void TearDown() override {
        m_Game.reset();
        m_Texture = {};
        GxGraphicsDeviceFixture::TearDown();
    }

    // A motion "m" whose layers show the cell scaled to 0.4 by 0.4 of world space,
    // each at its x at frame 0 and moving right by 0.03 a frame to frame 20.
    GxNcMotion* LoadMotion(const std::vector<float>& xs) {
        GxTestMotion m;
        m.name = u"m";
        for (size_t i = 0; i < xs.size(); ++i) {
            GxNcLayer layer =
                GxTestImageLayer(u"l" + GxUtf8ToWide(std::to_string(i)), u"cells.gis", u"cell.png");
            layer.ScaleKeys.resize(1);
            layer.ScaleKeys[0].m_Value = GxVector4(0.05f, 0.05f, 1, 1);
            layer.PositionKeys.resize(2);
            layer.PositionKeys[0].m_Value = GxVector4(xs[i], 0, 0, 0);
            layer.PositionKeys[0].m_InterMode = 1;
            layer.PositionKeys[1].m_Time = 20;
            layer.PositionKeys[1].m_Value = GxVector4(xs[i] + 0.6f, 0, 0, 0);
            m.layers.push_back(layer);
        }
        m.tree = GxTestFlatTree(m.layers);
        GxTestGnc gnc;
        gnc.imageSets = {u"cells.gis"};
        gnc.groups.push_back({u"g", {m}});
        m_Game->Write("p.gnc", GxTestGncBytes(gnc));
        EXPECT_TRUE(m_Project.Load(u"p.gnc", u"", true));
        return m_Project.FindMotion(u"g", u"m");
    }

    // Clears to black, draws the packet, and reads the back buffer.
    std::vector<uint32_t> DrawAndRead(GxNcRenderPacket& packet) {
        GxGpuDevice* device = GxGraphics::Device();
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, kBlackRenderPacket, 1.0f, 0, nullptr);
        packet.Draw(0, nullptr);
        GxGraphics::EndScene();
        GxGpuRef<GxGpuSurface> back;
        device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out());
        return GxGpuReadPixels32(*device, back.Get());
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels.at(static_cast<size_t>(y) * 320 + static_cast<size_t>(x));
    }

    std::unique_ptr<GxTestAnimGame> m_Game;
    GxGpuRef<GxGpuTexture> m_Texture;
    GxNcProjectEx m_Project;
};

// World x from -1 to 1 over 320 pixels: x = (wx + 1) * 160.
TEST_F(NcRenderPacketTest, ThreeDimensionalDrawAtAFrameMovesEveryLayerByThePosition) {
    GxNcMotionSnapShotEx snapshot;
    snapshot.Update(&m_Project, LoadMotion({-0.9f, -0.3f}), 10, {}, nullptr, 1, GxFColor(1, 1, 1, 1), 4,
                    nullptr);
    GxNcRenderPacket packet;
    packet.Init3D(&snapshot, GxVector4(0.5f, 0, 0, 0), 7.0f, 2, 0);
    EXPECT_EQ(packet.m_Key, 7.0f);
    EXPECT_EQ(packet.m_DrawMode, 3);
    std::vector<uint32_t> pixels = DrawAndRead(packet);
    ASSERT_EQ(pixels.size(), 320u * 180u);
    // At frame 10 layer 0 is at -0.9 + 0.3 + 0.5 = -0.1 (pixel 144) and layer 1 at
    // 0.5 (pixel 240); each 0.4 wide (64 pixels) and 0.4 high (36 pixels) about y 90.
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 144, 90), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 240, 90), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 96, 90), kBlackRenderPacket))
        << "where the first layer is at frame 0";
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 144 + 40, 90), kBlackRenderPacket)) << "between the layers";
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 144, 90 + 24), kBlackRenderPacket)) << "below the layer";
}

// The sprite's world matrix holds only while it draws: a world-space quad
// drawn after it (a floor's walk range) keeps the device's world as it was.
TEST_F(NcRenderPacketTest, ThreeDimensionalDrawPutsTheDevicesWorldBack) {
    GxNcMotionSnapShotEx snapshot;
    snapshot.Update(&m_Project, LoadMotion({0.0f}), 0, {}, nullptr, 1, GxFColor(1, 1, 1, 1), 4, nullptr);
    GxGpuDevice* device = GxGraphics::Device();
    const GxGpuMatrix before{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.25f, -0.5f, 0, 1}}};
    device->SetTransform(kGxGpuTsWorld, before);
    GxNcRenderPacket packet;
    packet.Init3D(&snapshot, GxVector4(), 0, 2, 0);
    packet.m_WorldMatrix.SetScalingXYZ(0.1f, -0.1f, 0.1f);
    const std::vector<uint32_t> pixels = DrawAndRead(packet);
    // Through its own matrix the cell is a tenth of its 64 x 36 pixels each way.
    size_t red = 0;
    for (uint32_t pixel : pixels) red += GxGpuColorNear(pixel, kRed) ? 1 : 0;
    EXPECT_GT(red, 0u);
    EXPECT_LT(red, 100u);
    GxGpuMatrix after{};
    ASSERT_EQ(device->GetTransform(kGxGpuTsWorld, &after), kGxGpuOk);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(after.m[r][c], before.m[r][c]) << r << "," << c;
    }
}

TEST_F(NcRenderPacketTest, ColoursAndAdditiveColourReachTheFans) {
    GxNcMotionSnapShotEx snapshot;
    snapshot.Update(&m_Project, LoadMotion({0.0f}), 0, {}, nullptr, 1, GxFColor(1, 1, 1, 1), 4, nullptr);
    GxNcRenderPacket packet;
    packet.Init3D(&snapshot, GxVector4(), 0, 2, 0);
    packet.m_Color = GxFColor(0, 1, 1, 1);     // takes the red away
    packet.m_AddColor = GxFColor(0, 1, 0, 0);  // adds green
    std::vector<uint32_t> pixels = DrawAndRead(packet);
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 160, 90), kGreen));

    GxNcRenderPacket none;  // mode 0 draws nothing
    none.m_SnapShot = &snapshot;
    pixels = DrawAndRead(none);
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 160, 90), kBlackRenderPacket));
}

}  // namespace
