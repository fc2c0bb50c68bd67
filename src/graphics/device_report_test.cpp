// Names of formats and errors, bytes per pixel, the adapter searches and the
// device log that start-up writes.
#include "graphics/device_report.h"

#include <gtest/gtest.h>

#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/test_data.h"

namespace {

using F = GxGpuFormat;

// Checks the lookups directly, then the adapter searches against a fake adapter, and finally the
// complete device log of a start. The search tests shape the fake's modes, refused formats or
// failures, run the search on a fresh state and read the results from GxGraphics::State(). The
// last test goes through Start instead and compares the whole log with stored data.
TEST(GraphicsDeviceNames, FormatNamesErrorTextsAndBytesPerPixel) {
    // Uses the raw number so that the enum's value is checked too: 75 is Direct3D's own code for
    // D24S8.
    EXPECT_EQ(GxGraphics::GetFormatName(static_cast<F>(75)), u"D3DFMT_D24S8");
    EXPECT_EQ(GxGraphics::GetFormatName(F::A8R8G8B8), u"D3DFMT_A8R8G8B8");
    EXPECT_EQ(GxGraphics::GetFormatName(F::DXT5), u"D3DFMT_DXT5");
    EXPECT_EQ(GxGraphics::GetFormatName(F::Unknown), u"D3DFMT_UNKNOWN");
    EXPECT_EQ(GxGraphics::GetFormatName(static_cast<F>(999)), u"ERROR");
    EXPECT_EQ(GxGraphics::GetFormatName(F::S8_LOCKABLE), u"ERROR");  // not in the named list

    EXPECT_EQ(GxGraphics::GetErrorText(kGxGpuErrDeviceLost),
              u"デバイスは消失していますが現在リセットできません。レンダリングは不可能です。");
    EXPECT_EQ(GxGraphics::GetErrorText(kGxGpuOk), u"エラーは発生していません");
    EXPECT_EQ(GxGraphics::GetErrorText(kGxGpuErrInvalidData), u"データが無効です。");
    EXPECT_EQ(GxGraphics::GetErrorText(0x12345678), u"未知のエラーです。(code:0x12345678)");

    const struct {
        F format;
        uint32_t bytes;
    } sizes[] = {{F::A8R8G8B8, 4},    {F::X8R8G8B8, 4}, {F::D24S8, 4},         {F::A8, 1},
                 {F::S8_LOCKABLE, 1}, {F::A4R4G4B4, 2}, {F::D16, 2},           {F::R16F, 2},
                 {F::INDEX16, 2},     {F::G32R32F, 8},  {F::A16B16G16R16F, 8}, {F::A32B32G32R32F, 16},
                 {F::DXT1, 4},        {F::Unknown, 4},  {F::INDEX32, 4}};
    for (const auto& s : sizes) {
        // Adds the format name to a failure message; for S8_LOCKABLE that name is "ERROR".
        EXPECT_EQ(GxD3DFormatBytesPerPixel(s.format), s.bytes)
            << GxWideToUtf8(GxGraphics::GetFormatName(s.format));
    }
}

// Runs the searches without creating a device, so a test can inspect their results in isolation.
class GraphicsAdapterSearch : public GxGraphicsDeviceFixture {
protected:
    // The searches alone, on a connection to the given adapter (no device).
    bool Search(std::unique_ptr<GxGpuFakeAdapter> adapter) {
        // The searches only raise their flags, so a result from an earlier call would otherwise
        // remain. The settings are not reset and carry over between calls within a test.
        GxGraphics::State() = GxGraphicsState{};
        GxGraphics::State().system = GxGpuSystem::Create(m_Window->Handle(), std::move(adapter));
        // The system is tested first because the search dereferences it.
        return GxGraphics::State().system && GxGraphics::SearchAdapterModes();
    }
};

TEST_F(GraphicsAdapterSearch, FullScreenModeTakesThePreferredRefreshRate) {
    GxGraphics::Settings().backBufferWidth = 1280;
    GxGraphics::Settings().backBufferHeight = 720;
    // With setting 60 and modes 59 and 75, the rates 60, 70 and 72 find nothing and 75 matches.
    // With setting 50 and modes 85 and 72, 72 wins although 85 is listed first, since the order of
    // the rates decides.
    const struct {
        std::vector<uint32_t> rates;
        int32_t setting;
        uint32_t chosen;
    } cases[] = {
        {{59, 60, 75}, 60, 60},                      // the setting first
        {{59, 60, 75}, 75, 75}, {{59, 75}, 60, 75},  // then 60, 70, 72, 75, 85 in turn
        {{59}, 60, 59},                              // none preferred: the first kept mode
        {{85, 72}, 50, 72},
    };
    for (const auto& c : cases) {
        auto adapter = std::make_unique<GxGpuFakeAdapter>();
        // Removes the fake's default modes, so that only the rates of the case can be found.
        adapter->modes.clear();
        for (uint32_t rate : c.rates) adapter->modes.push_back({1280, 720, rate, F::X8R8G8B8});
        GxGraphics::Settings().refreshRate = c.setting;
        ASSERT_TRUE(Search(std::move(adapter)));
        EXPECT_TRUE(GxGraphics::State().fullScreenFound);
        EXPECT_EQ(GxGraphics::State().fullScreenMode.refreshRate, c.chosen) << "setting " << c.setting;
        // The desktop (1920x1080) has no mode in this list: no fixed full-screen mode.
        EXPECT_FALSE(GxGraphics::State().fullScreenFixedFound);
    }
}

TEST_F(GraphicsAdapterSearch, FormatsFollowTheBitSettingsAndTheAdapter) {
    auto adapter = GxGraphicsTestAdapter();
    ASSERT_TRUE(Search(std::move(adapter)));
    // Search assigns a new value to the same state object, so this reference also shows the
    // results of the later searches.
    const GxGraphicsState& s = GxGraphics::State();
    EXPECT_EQ(s.textureFormat, F::A8R8G8B8);
    EXPECT_EQ(s.renderTargetFormat, F::A8R8G8B8);
    EXPECT_EQ(s.depthStencilFormat, F::D24S8);
    EXPECT_EQ(s.floatTextureFormat, F::R32F);
    EXPECT_EQ(s.float2TextureFormat, F::G32R32F);
    EXPECT_TRUE(s.windowPossible);
    EXPECT_EQ(s.windowedMode.width, 320u);  // the back-buffer setting
    EXPECT_EQ(s.desktopMode.width, 1920u);

    GxGraphics::Settings().textureBits = 16;
    GxGraphics::Settings().floatTextureBits = 16;
    adapter = GxGraphicsTestAdapter();
    // Refusing D24S8 moves the depth choice to the next entry, D24X8. Refusing both two-channel
    // formats leaves nothing to accept, hence Unknown.
    adapter->refusedFormats = {F::D24S8, F::G32R32F, F::G16R16F};
    ASSERT_TRUE(Search(std::move(adapter)));
    EXPECT_EQ(s.textureFormat, F::A4R4G4B4);
    EXPECT_EQ(s.depthStencilFormat, F::D24X8);
    EXPECT_EQ(s.floatTextureFormat, F::R16F);
    EXPECT_EQ(s.float2TextureFormat, F::Unknown);

    adapter = GxGraphicsTestAdapter();
    adapter->identifierFails = true;
    // Must exist before the search, as it has to catch the error written during it.
    GxTestLogCapture log;
    EXPECT_FALSE(Search(std::move(adapter)));
    EXPECT_TRUE(log.HasError(u"GetAdapterIdentifierに失敗。ビデオカード情報が取得できません\n"));
}

TEST_F(GxGraphicsDeviceFixture, StartWritesTheFullDeviceReport) {
    auto adapter = GxGraphicsTestAdapter();
    adapter->multiSampleLevels = {{2, 3}, {4, 1}};
    adapter->videoMemoryMB = 512;
    // Sets just a few bits, so the log shows both 1 and 0 rows, and two of the four filter lines.
    adapter->caps.textureOpCaps = kGxGpuTexOpCapsModulate | kGxGpuTexOpCapsSelectArg1;
    adapter->caps.primitiveMiscCaps = kGxGpuMiscCapsSeparateAlphaBlend;
    adapter->caps.stretchRectFilterCaps = kGxGpuFilterCapsMinPoint | kGxGpuFilterCapsMagLinear;
    adapter->caps.maxPointSize = 64.0f;
    ASSERT_TRUE(Start(std::move(adapter)));
    EXPECT_EQ(GxGraphics::State().videoMemoryMB, 512u);
    // Compares the complete text: a changed label, order or number format in the reports also
    // needs new stored data.
    EXPECT_EQ(DeviceLog(), GxTestReadData("graphics/device_log_fake_adapter.txt"));
}

}  // namespace
