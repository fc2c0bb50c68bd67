// Presentation, the scene bracket, and the lost / not-reset / reset cycle that
// the test hook drives.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_message.h"
#include "platform/gpu/gpu_window.h"
#include "support/platform/gpu_test_device.h"

namespace {

// Gives each test a device of its own with a 64x48 back buffer, and the presentation parameters
// that device ended up with. Tests copy those parameters, change what they need and pass the copy
// to Reset, so a failed or altered reset cannot affect the next test.
class GpuResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Test = GxGpuTestDevice::Create(64, 48);
        ASSERT_NE(m_Test, nullptr);
        // Local on purpose: the reference goes back when SetUp returns. A chain reference kept in
        // the fixture would make each Reset fail, as HeldBackBufferOrChainBlocksTheReset shows.
        GxGpuRef<GxGpuSwapChain> chain;
        ASSERT_EQ(kGxGpuOk, Dev().GetSwapChain(0, chain.Out()));
        ASSERT_EQ(kGxGpuOk, chain->GetPresentParameters(&m_Params));
    }

    GxGpuDevice& Dev() { return m_Test->Device(); }

    // Fetches the back buffer anew on each call, since a reset may replace it. Callers mostly use
    // the result as a temporary, which gives its reference back at the end of the statement;
    // storing it across a Reset blocks that Reset.
    GxGpuRef<GxGpuSurface> BackBuffer() {
        GxGpuRef<GxGpuSurface> surface;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns one.
        EXPECT_EQ(kGxGpuOk, Dev().GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, surface.Out()));
        return surface;
    }

    // Owns the device. The fixture outlives the test body, so references held in a test's local
    // variables are given back before the device goes.
    std::unique_ptr<GxGpuTestDevice> m_Test;
    GxGpuPresentParams m_Params;
};

TEST_F(GpuResetTest, DeviceFillsInWindowSizeAndDesktopFormat) {
    EXPECT_EQ(m_Params.backBufferWidth, 64u);
    EXPECT_EQ(m_Params.backBufferHeight, 48u);
    EXPECT_EQ(m_Params.backBufferFormat, GxGpuFormat::X8R8G8B8);
    GxGpuSurfaceDesc desc;
    ASSERT_EQ(kGxGpuOk, BackBuffer()->GetDesc(&desc));
    EXPECT_EQ(desc.width, 64u);
    EXPECT_EQ(desc.usage, kGxGpuUsageRenderTarget);
    GxGpuRef<GxGpuSurface> bound;
    ASSERT_EQ(kGxGpuOk, Dev().GetRenderTarget(0, bound.Out()));
    // Compares addresses: render target 0 must be the very back buffer object, not a surface that
    // merely looks like it.
    EXPECT_EQ(bound.Get(), BackBuffer().Get());
}

TEST_F(GpuResetTest, SceneBracketAndPresentFollowDirect3D) {
    // No scene is open yet, so ending one is an error; likewise scenes do not nest, as the second
    // BeginScene below shows.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().EndScene());
    ASSERT_EQ(kGxGpuOk, Dev().BeginScene());
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().BeginScene());
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF204060, 1.0f, 0));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Present(nullptr, nullptr, nullptr, nullptr));  // inside the scene
    ASSERT_EQ(kGxGpuOk, Dev().EndScene());
    EXPECT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    const GxGpuRect part{8, 8, 40, 40};
    EXPECT_EQ(kGxGpuOk, Dev().Present(&part, &part, m_Test->Window(), nullptr));
    // The right edge is exclusive, so 64 would still fit; 65 reaches one column past the back
    // buffer and is refused rather than clipped.
    const GxGpuRect outside{0, 0, 65, 48};
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Present(&outside, nullptr, nullptr, nullptr));
    // Its address serves only as a handle that differs from the device's window; presenting to a
    // foreign window must fail.
    int other = 0;
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().Present(nullptr, nullptr, reinterpret_cast<GxWindowHandle>(&other), nullptr));
    // The copy swap effect keeps the back buffer after presenting.
    const std::vector<uint32_t> pixels = m_Test->ReadPixels32(BackBuffer().Get());
    ASSERT_EQ(pixels.size(), 64u * 48u);
    // The X8 format gives its top byte no meaning, so only the 24 colour bits are compared.
    EXPECT_EQ(pixels[0] & 0x00FFFFFF, 0x204060u);
}

TEST_F(GpuResetTest, PresentShowsTheTopRowAtTheTopOfTheWindow) {
    // Red above and blue below make a vertical flip visible, which a single colour would hide.
    const GxGpuRect top{0, 0, 64, 24};
    const GxGpuRect bottom{0, 24, 64, 48};
    ASSERT_EQ(kGxGpuOk, Dev().Clear(1, &top, kGxGpuClearTarget, 0xFFFF0000, 1.0f, 0));
    ASSERT_EQ(kGxGpuOk, Dev().Clear(1, &bottom, kGxGpuClearTarget, 0xFF0000FF, 1.0f, 0));
    ASSERT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    // The window's own framebuffer counts its rows from the bottom.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The front buffer holds what was presented; reading the back one would not prove that Present
    // showed anything.
    glReadBuffer(GL_FRONT);
    uint32_t lowest = 0;
    uint32_t highest = 0;
    // Row 0 is the bottom of the window and must be blue; row 47, the last of 48, is the top and
    // must be red. BGRA bytes read into a little-endian integer give 0xAARRGGBB, the order of the
    // clear colours.
    glReadPixels(10, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &lowest);
    glReadPixels(10, 47, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &highest);
    EXPECT_EQ(lowest & 0x00FFFFFF, 0x0000FFu);
    EXPECT_EQ(highest & 0x00FFFFFF, 0xFF0000u);
}

// Full screen shows the whole back buffer scaled to fit the window, its
// proportions kept, with black bars on the long side. (The hidden window of
// the offscreen driver keeps its size: it stands for a display of another
// shape than the back buffer.)
TEST_F(GpuResetTest, FullScreenFitsTheWholeBackBufferIntoTheDisplay) {
    GxGpuPresentParams params = m_Params;
    params.windowed = false;
    params.backBufferWidth = 64;
    params.backBufferHeight = 24;
    ASSERT_EQ(kGxGpuOk, Dev().Reset(&params));
    const GxGpuWindowPlacement window = GxGpuGetWindowPlacement(m_Test->Window());
    // Compares the two aspect ratios by cross-multiplication, without division. With a 64x48
    // window it is 64 * 24 = 1536 against 48 * 64 = 3072. Equal products would leave no bars to
    // test.
    ASSERT_NE(window.width * 24, window.height * 64) << "the test needs a window of another shape";
    // In a 64x48 window the 64x24 picture keeps its size and is centred: 24 spare rows, 12 above
    // and 12 below, so shown is {0, 12, 64, 36}.
    const GxGpuRect shown = GxGpuFitRect(64, 24, window.width, window.height);

    const GxGpuRect left{0, 0, 32, 24};
    const GxGpuRect right{32, 0, 64, 24};
    ASSERT_EQ(kGxGpuOk, Dev().Clear(1, &left, kGxGpuClearTarget, 0xFFFF0000, 1.0f, 0));
    ASSERT_EQ(kGxGpuOk, Dev().Clear(1, &right, kGxGpuClearTarget, 0xFF0000FF, 1.0f, 0));
    ASSERT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_FRONT);
    // Takes window coordinates counted from the top and turns them into OpenGL's rows from the
    // bottom: with a height of 48, y = 24 reads row 23. It reads whichever framebuffer and read
    // buffer are bound at the time of the call.
    const auto pixel = [&](int32_t x, int32_t y) {
        uint32_t p = 0;
        glReadPixels(x, window.height - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &p);
        return p & 0x00FFFFFF;
    };
    const int32_t middle = (shown.top + shown.bottom) / 2;
    // The samples lie one pixel inside the picture's edge, away from the border with the bars. The
    // right and bottom edges are exclusive, hence - 2 there against + 1 at the left and top.
    EXPECT_EQ(pixel(shown.left + 1, middle), 0xFF0000u) << "the left of the picture";
    EXPECT_EQ(pixel(shown.right - 2, middle), 0x0000FFu) << "its right";
    EXPECT_EQ(pixel(shown.left + 1, shown.top + 1), 0xFF0000u) << "its top";
    EXPECT_EQ(pixel(shown.left + 1, shown.bottom - 2), 0xFF0000u) << "its bottom";
    // Without a bar above, the next two samples would fall inside the picture, so the test stops
    // here.
    ASSERT_GT(shown.top, 0);
    EXPECT_EQ(pixel(window.width / 2, shown.top / 2), 0u) << "the bar above";
    // Halfway between the picture's bottom and the window's: (36 + 48) / 2 = 42 in a 64x48 window.
    EXPECT_EQ(pixel(window.width / 2, (shown.bottom + window.height) / 2), 0u) << "the bar below";

    // Back in a window, the back buffer fills the client area again.
    params = m_Params;
    ASSERT_EQ(kGxGpuOk, Dev().Reset(&params));
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF00FF00, 1.0f, 0));
    ASSERT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    // Row 1 lay in the upper bar while in full screen; green here shows that no bar is left.
    EXPECT_EQ(pixel(window.width / 2, 1), 0x00FF00u);
}

// Needs no device: GxGpuFitRect is checked on numbers alone. The second case traced: the width
// allows a scale of 1920 / 1280 = 1.5, which makes the height 1080; the 120 rows left over are
// halved, so the picture runs from 60 to 1140.
TEST(GpuFitRectTest, KeepsTheProportionsWithBarsOnTheLongSide) {
    struct Case {
        // The picture's size (sw, sh) comes first, then the area it has to fit (aw, ah).
        int32_t sw, sh, aw, ah;
        GxGpuRect expected;
    };
    const Case kCases[] = {
        {1280, 720, 1920, 1080, {0, 0, 1920, 1080}},   // same shape: the whole area
        {1280, 720, 1920, 1200, {0, 60, 1920, 1140}},  // taller area: bars above and below
        {1280, 720, 1024, 768, {0, 96, 1024, 672}},
        {1280, 720, 2560, 1080, {320, 0, 2240, 1080}},  // wider area: bars left and right
        {1280, 720, 0, 720, {0, 0, 0, 0}},              // no area
        {0, 720, 1280, 720, {0, 0, 0, 0}},              // no picture
    };
    for (const Case& c : kCases) {
        const GxGpuRect r = GxGpuFitRect(c.sw, c.sh, c.aw, c.ah);
        EXPECT_EQ(r.left, c.expected.left) << c.aw << "x" << c.ah;
        EXPECT_EQ(r.top, c.expected.top) << c.aw << "x" << c.ah;
        EXPECT_EQ(r.right, c.expected.right) << c.aw << "x" << c.ah;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.aw << "x" << c.ah;
    }
}

// A window on a display too small for it keeps the picture's shape: scaled
// down until it fits the free area, never squeezed in one direction.
TEST(GpuFitClientTest, AWindowTooLargeForTheDisplayKeepsItsShape) {
    struct Case {
        int32_t freeWidth, freeHeight, width, height;
    };
    // The tighter of the two limits decides. For 1600x560 the height does: 560 * 1280 / 720 =
    // 995.6, rounded to 996. For 800x400 the width alone would allow 800x450, still too high, so
    // the height gives 711x400.
    const Case kCases[] = {
        {1920, 1040, 1280, 720},  // fits: unchanged
        {1024, 738, 1024, 576},   // too narrow
        {1600, 560, 996, 560},    // too low
        {800, 400, 711, 400},     // both
        {0, 0, 1280, 720},        // an unknown display limits nothing
    };
    for (const Case& c : kCases) {
        const GxGpuWindowPlacement client = GxGpuFitClient(1280, 720, c.freeWidth, c.freeHeight);
        EXPECT_EQ(client.width, c.width) << c.freeWidth << "x" << c.freeHeight;
        EXPECT_EQ(client.height, c.height) << c.freeWidth << "x" << c.freeHeight;
    }
}

// Walks the whole cycle in order: lost, where even Reset is refused; not reset, where Reset works
// once the default-pool resources are gone; then a working device on which they are created again.
// The managed texture is held throughout and must neither block the reset nor lose its pixels.
TEST_F(GpuResetTest, LostDeviceHookDrivesAResetThatRecreatesDefaultPoolResources) {
    // What the engine holds: a managed texture, a default-pool render target
    // and depth buffer, and a changed render state.
    GxGpuRef<GxGpuTexture> managed;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateTexture(4, 4, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, managed.Out()));
    GxGpuRef<GxGpuSurface> managedLevel;
    ASSERT_EQ(kGxGpuOk, managed->GetSurfaceLevel(0, managedLevel.Out()));
    // One value for each of the 4 * 4 texels; the same colour is looked for again at the end of
    // the test.
    ASSERT_TRUE(GxGpuFillSurface32(managedLevel.Get(), std::vector<uint32_t>(16, 0xFF445566)));
    GxGpuRef<GxGpuTexture> target;
    ASSERT_EQ(kGxGpuOk, Dev().CreateTexture(4, 4, 1, kGxGpuUsageRenderTarget, GxGpuFormat::A8R8G8B8,
                                            GxGpuPool::Default, target.Out()));
    GxGpuRef<GxGpuSurface> depth;
    ASSERT_EQ(kGxGpuOk, Dev().CreateDepthStencilSurface(4, 4, GxGpuFormat::D24S8, 0, 0, true, depth.Out()));
    // State 22 is the cull mode and 1 turns culling off. It differs from the start value, so the
    // check after the reset can tell whether the states were restored.
    ASSERT_EQ(kGxGpuOk, Dev().SetRenderState(22, 1));

    Dev().SetSimulatedLoss(GxGpuSimulatedLoss::Lost);
    EXPECT_EQ(kGxGpuErrDeviceLost, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(kGxGpuErrDeviceLost, Dev().TestCooperativeLevel());
    GxGpuPresentParams params = m_Params;
    EXPECT_EQ(kGxGpuErrDeviceLost, Dev().Reset(&params));

    Dev().SetSimulatedLoss(GxGpuSimulatedLoss::NotReset);
    EXPECT_EQ(kGxGpuErrDeviceNotReset, Dev().TestCooperativeLevel());
    // Present goes on reporting a lost device in this phase; only TestCooperativeLevel tells that
    // a reset may now be tried.
    EXPECT_EQ(kGxGpuErrDeviceLost, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    GxGpuRef<GxGpuSurface> memory;
    // Matches the back buffer in size and format, so the copy below can only be refused because of
    // the device's condition. Being in system memory, it may stay alive across the reset.
    ASSERT_EQ(kGxGpuOk, Dev().CreateOffscreenPlainSurface(64, 48, GxGpuFormat::X8R8G8B8, GxGpuPool::SystemMem,
                                                          memory.Out()));
    EXPECT_EQ(kGxGpuErrDeviceLost, Dev().GetRenderTargetData(BackBuffer().Get(), memory.Get()));

    // Default-pool resources still alive block the reset, which leaves the
    // device waiting for another.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Reset(&params));
    EXPECT_EQ(kGxGpuErrDeviceNotReset, Dev().TestCooperativeLevel());
    // This is the holder's Reset, which gives back the texture's only reference, not the device's.
    target.Reset();
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Reset(&params));  // the depth buffer is left
    depth.Reset();
    // The same parameters that were refused twice now succeed, so the live resources were the sole
    // obstacle.
    ASSERT_EQ(kGxGpuOk, Dev().Reset(&params));
    EXPECT_EQ(kGxGpuOk, Dev().TestCooperativeLevel());
    EXPECT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));

    // The states are back at their start values and the back buffer is bound.
    uint32_t cull = 0;
    ASSERT_EQ(kGxGpuOk, Dev().GetRenderState(22, &cull));
    // 3 is kGxGpuCullCcw, the start value, in place of the 1 set before the loss.
    EXPECT_EQ(cull, 3u);
    GxGpuRef<GxGpuSurface> bound;
    ASSERT_EQ(kGxGpuOk, Dev().GetRenderTarget(0, bound.Out()));
    EXPECT_EQ(bound.Get(), BackBuffer().Get());
    bound.Reset();

    // The engine makes its default-pool resources again; they work, and the
    // managed texture kept its pixels.
    ASSERT_EQ(kGxGpuOk, Dev().CreateTexture(4, 4, 1, kGxGpuUsageRenderTarget, GxGpuFormat::A8R8G8B8,
                                            GxGpuPool::Default, target.Out()));
    ASSERT_EQ(kGxGpuOk, Dev().CreateDepthStencilSurface(4, 4, GxGpuFormat::D24S8, 0, 0, true, depth.Out()));
    GxGpuRef<GxGpuSurface> targetLevel;
    ASSERT_EQ(kGxGpuOk, target->GetSurfaceLevel(0, targetLevel.Out()));
    // Target and depth buffer are both 4x4 and are bound together, so that one Clear exercises
    // colour, depth and stencil of the new resources.
    ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, targetLevel.Get()));
    ASSERT_EQ(kGxGpuOk, Dev().SetDepthStencilSurface(depth.Get()));
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget | kGxGpuClearZBuffer | kGxGpuClearStencil,
                                    0xFF112233, 1.0f, 0));
    EXPECT_EQ(m_Test->ReadPixels32(targetLevel.Get()), std::vector<uint32_t>(16, 0xFF112233));
    // Source and target have the same size, so point filtering copies each texel unchanged and the
    // comparison can be exact, alpha included.
    ASSERT_EQ(kGxGpuOk, Dev().StretchRect(managedLevel.Get(), nullptr, targetLevel.Get(), nullptr,
                                          GxGpuTextureFilter::Point));
    EXPECT_EQ(m_Test->ReadPixels32(targetLevel.Get()), std::vector<uint32_t>(16, 0xFF445566));
}

// A reference to something the device itself owns blocks a reset just as a default-pool resource
// does. The braces end each holder's life, so the last Reset, with the same parameters, goes
// through.
TEST_F(GpuResetTest, HeldBackBufferOrChainBlocksTheReset) {
    GxGpuPresentParams params = m_Params;
    {
        GxGpuRef<GxGpuSurface> held = BackBuffer();
        EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Reset(&params));
        // The refused Reset has an effect of its own: the device was never lost here, yet it now
        // waits for a successful reset.
        EXPECT_EQ(kGxGpuErrDeviceNotReset, Dev().TestCooperativeLevel());
    }
    {
        GxGpuRef<GxGpuSwapChain> chain;
        ASSERT_EQ(kGxGpuOk, Dev().GetSwapChain(0, chain.Out()));
        EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Reset(&params));
    }
    EXPECT_EQ(kGxGpuOk, Dev().Reset(&params));
    EXPECT_EQ(kGxGpuOk, Dev().TestCooperativeLevel());
}

TEST_F(GpuResetTest, ResetTakesANewBackBufferSize) {
    GxGpuPresentParams params = m_Params;
    params.backBufferWidth = 32;
    params.backBufferHeight = 16;
    ASSERT_EQ(kGxGpuOk, Dev().Reset(&params));
    GxGpuSurfaceDesc desc;
    ASSERT_EQ(kGxGpuOk, BackBuffer()->GetDesc(&desc));
    EXPECT_EQ(desc.width, 32u);
    EXPECT_EQ(desc.height, 16u);
    // The viewport was not set by the test; Reset must have spread it over the new back buffer.
    GxGpuViewport viewport;
    ASSERT_EQ(kGxGpuOk, Dev().GetViewport(&viewport));
    EXPECT_EQ(viewport.width, 32u);
    EXPECT_EQ(viewport.height, 16u);
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF00FF00, 1.0f, 0));
    EXPECT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));  // scaled onto the 64x48 window

    // A block-compressed format cannot be a back buffer. After the refused Reset the device does
    // not fall back to its former 32x16 setup: Present reports it lost.
    params.backBufferFormat = GxGpuFormat::DXT1;
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().Reset(&params));
    EXPECT_EQ(kGxGpuErrDeviceLost, Dev().Present(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(GpuResetTest, PresentIntervalsOfTwoToFourBlanksAreKept) {
    EXPECT_EQ(Dev().GetBlanksPerPresent(), 1u);
    // Default, One and Immediate all count as 1, so this number alone does not tell whether
    // Present waits for a blank. They come after the longer intervals, which shows that the count
    // goes back down.
    const struct {
        uint32_t interval;
        uint32_t blanks;
    } cases[] = {{kGxGpuPresentIntervalTwo, 2},     {kGxGpuPresentIntervalThree, 3},
                 {kGxGpuPresentIntervalFour, 4},    {kGxGpuPresentIntervalImmediate, 1},
                 {kGxGpuPresentIntervalDefault, 1}, {kGxGpuPresentIntervalOne, 1}};
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one case's interval, and anything Reset writes back,
        // out of the next.
        GxGpuPresentParams params = m_Params;
        params.presentationInterval = c.interval;
        ASSERT_EQ(kGxGpuOk, Dev().Reset(&params));
        EXPECT_EQ(Dev().GetBlanksPerPresent(), c.blanks) << c.interval;
        EXPECT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    }
}

// Unlike a simulated loss, a driver error needs no step through NotReset: the first Reset clears
// it.
TEST_F(GpuResetTest, DriverErrorIsReportedUntilReset) {
    Dev().SetSimulatedLoss(GxGpuSimulatedLoss::DriverError);
    EXPECT_EQ(kGxGpuErrDriverInternalError, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(kGxGpuErrDriverInternalError, Dev().TestCooperativeLevel());
    GxGpuPresentParams params = m_Params;
    ASSERT_EQ(kGxGpuOk, Dev().Reset(&params));
    EXPECT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(GpuResetTest, LockableBackBufferShowsTheClearedColour) {
    GxGpuLockedRect locked;
    // Back buffers cannot be locked, even for reading, unless the parameters ask for it with the
    // flag set below.
    EXPECT_EQ(kGxGpuErrInvalidCall, BackBuffer()->LockRect(&locked, nullptr, kGxGpuLockReadOnly));
    GxGpuPresentParams params = m_Params;
    params.flags = kGxGpuPresentFlagLockableBackBuffer;
    params.backBufferFormat = GxGpuFormat::A8R8G8B8;
    ASSERT_EQ(kGxGpuOk, Dev().Reset(&params));
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF808000, 1.0f, 0));
    const std::vector<uint32_t> pixels = GxGpuLockRead32(BackBuffer().Get());
    ASSERT_EQ(pixels.size(), 64u * 48u);
    // Row 47, column 63 is the last pixel, index 3071, so the read must have covered the whole
    // surface. The format now has real alpha, hence no mask.
    EXPECT_EQ(pixels[47 * 64 + 63], 0xFF808000u);
}

// A multisampled surface has several samples per pixel and no single value to copy to memory. The
// test goes the way that works: StretchRect resolves it into an ordinary render target, which can
// then be read.
TEST_F(GpuResetTest, MultisampledBackBufferResolvesForCopiesAndPresent) {
    GxGpuPresentParams params = m_Params;
    params.multiSampleType = 4;
    ASSERT_EQ(kGxGpuOk, Dev().Reset(&params));
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF405060, 1.0f, 0));
    EXPECT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    GxGpuRef<GxGpuSurface> memory;
    ASSERT_EQ(kGxGpuOk, Dev().CreateOffscreenPlainSurface(64, 48, GxGpuFormat::X8R8G8B8, GxGpuPool::SystemMem,
                                                          memory.Out()));
    // Size and format match, so multisampling is what makes this copy fail.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().GetRenderTargetData(BackBuffer().Get(), memory.Get()));
    GxGpuRef<GxGpuSurface> target;
    ASSERT_EQ(kGxGpuOk, Dev().CreateRenderTarget(64, 48, GxGpuFormat::X8R8G8B8, 0, 0, false, target.Out()));
    ASSERT_EQ(kGxGpuOk, Dev().StretchRect(BackBuffer().Get(), nullptr, target.Get(), nullptr,
                                          GxGpuTextureFilter::None));
    const std::vector<uint32_t> pixels = m_Test->ReadPixels32(target.Get());
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[100] & 0x00FFFFFF, 0x405060u);
}

// Calls the device from a second thread and expects each call to be refused with a message rather
// than reach OpenGL, whose context is current on the render thread.
TEST_F(GpuResetTest, RenderThreadOperationsRefuseOtherThreads) {
    std::vector<std::string> messages;
    GxGpuSetMessageHook([&](GxGpuMessageLevel, std::string_view text) { messages.emplace_back(text); });
    GxGpuRef<GxGpuSurface> target;
    ASSERT_EQ(kGxGpuOk, Dev().CreateRenderTarget(8, 8, GxGpuFormat::A8R8G8B8, 0, 0, true, target.Out()));
    ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, target.Get()));
    // Drawing to the target puts its newest pixels on the GPU, so that a lock would have to read
    // them back, which is work for the render thread.
    ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0xFF000000, 1.0f, 0));
    // The results start as success, so a call that failed to store its result would fail the
    // checks below.
    GxGpuResult clear = kGxGpuOk;
    GxGpuResult lock = kGxGpuOk;
    GxGpuResult present = kGxGpuOk;
    std::thread worker([&] {
        // Clear comes first because the first message is expected to name it.
        clear = Dev().Clear(0, nullptr, kGxGpuClearTarget, 0, 1.0f, 0);
        present = Dev().Present(nullptr, nullptr, nullptr, nullptr);
        GxGpuLockedRect locked;
        lock = target->LockRect(&locked, nullptr, 0);  // its pixels are on the GPU
    });
    // The worker writes the results without a lock; they may be read only after the join.
    worker.join();
    GxGpuSetMessageHook(nullptr);
    EXPECT_EQ(clear, kGxGpuErrInvalidCall);
    EXPECT_EQ(present, kGxGpuErrInvalidCall);
    EXPECT_EQ(lock, kGxGpuErrInvalidCall);
    // One message for each refused call. The assertion is fatal because the next line reads the
    // first element.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("Clear"), std::string::npos);
    // A refused LockRect must not leave the surface marked as locked.
    EXPECT_FALSE(target->IsLocked());
}

}  // namespace
