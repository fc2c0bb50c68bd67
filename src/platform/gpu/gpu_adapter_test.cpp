// The adapter queries, from the real system and from a fake provider, and the
// device's creation rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_message.h"
#include "platform/gpu/gpu_system.h"
#include "platform/gpu/headless_window.h"
#include "support/platform/gpu_fake_adapter.h"
#include "support/platform/gpu_test_device.h"

namespace {

using F = GxGpuFormat;
using R = GxGpuResourceType;

// Runs the queries against the adapter that GxGpuSystem makes itself. Limits that depend on the
// machine are checked as lower bounds or single flags, while exact values are kept for answers the
// layer fixes itself, such as the display format and the adapter count.
TEST(GpuAdapterTest, RealAdapterDescribesTheOpenGLBackEnd) {
    auto window = GxGpuHeadlessWindow::Create(64, 64);
    ASSERT_NE(window, nullptr);
    auto system = GxGpuSystem::Create(window->Handle());
    ASSERT_NE(system, nullptr);
    GxGpuAdapterProvider& adapter = system->Adapter();
    EXPECT_EQ(adapter.GetAdapterCount(), 1u);
    GxGpuAdapterIdentifier id;
    ASSERT_EQ(kGxGpuOk, adapter.GetAdapterIdentifier(0, 0, &id));
    EXPECT_FALSE(id.description.empty());
    // Shifting by 48 leaves only the bits above the low 48, where the major version sits. A
    // context of version 3.3 therefore yields 3 here, and the minor part cannot disturb the
    // comparison.
    EXPECT_GE(id.driverVersion >> 48, 3);  // the context's major version leads
    GxGpuDisplayMode desktop;
    ASSERT_EQ(kGxGpuOk, adapter.GetAdapterDisplayMode(0, &desktop));
    EXPECT_GT(desktop.width, 0u);
    EXPECT_EQ(desktop.format, F::X8R8G8B8);
    // One of the two formats may have no modes at all, so only their sum has to be above zero.
    EXPECT_EQ(adapter.GetAdapterModeCount(0, F::R5G6B5) + adapter.GetAdapterModeCount(0, F::X8R8G8B8) > 0,
              true);
    EXPECT_EQ(kGxGpuOk, adapter.CheckDeviceType(0, GxGpuDevType::Hal, F::X8R8G8B8, F::A8R8G8B8, true));
    // The format pair is a plain match, so the refusal comes from the device type and not from the
    // formats.
    EXPECT_EQ(kGxGpuErrNotAvailable,
              adapter.CheckDeviceType(0, GxGpuDevType::Ref, F::X8R8G8B8, F::X8R8G8B8, true));

    // One question to CheckDeviceFormat with its answer; usage 0 asks about a texture that is only
    // sampled.
    struct FormatCheck {
        uint32_t usage;
        R type;
        F format;
        GxGpuResult expected;
    };
    // Each usage appears with accepted and refused formats, so an adapter that answers by usage
    // alone, or says yes to everything, fails some row.
    const FormatCheck checks[] = {
        {0, R::Texture, F::A8R8G8B8, kGxGpuOk},
        {0, R::Texture, F::A4R4G4B4, kGxGpuOk},
        {kGxGpuUsageRenderTarget, R::Texture, F::A8R8G8B8, kGxGpuOk},
        {kGxGpuUsageRenderTarget, R::Texture, F::R32F, kGxGpuOk},
        {kGxGpuUsageRenderTarget, R::Texture, F::G16R16F, kGxGpuOk},
        {kGxGpuUsageDepthStencil, R::Surface, F::D24S8, kGxGpuOk},
        {kGxGpuUsageDepthStencil, R::Surface, F::D24X8, kGxGpuOk},
        {kGxGpuUsageDepthStencil, R::Surface, F::D15S1, kGxGpuErrNotAvailable},
        {kGxGpuUsageRenderTarget, R::Texture, F::L8, kGxGpuErrNotAvailable},
        {0, R::Texture, F::DXT1, kGxGpuErrNotAvailable},
    };
    // The rows share one expectation, so the message prints the format and usage numbers to tell
    // which row failed.
    for (const FormatCheck& c : checks) {
        EXPECT_EQ(adapter.CheckDeviceFormat(0, GxGpuDevType::Hal, F::X8R8G8B8, c.usage, c.type, c.format),
                  c.expected)
            << "format " << static_cast<uint32_t>(c.format) << " usage " << c.usage;
    }
    // Starts at 0 so that the 1 expected below proves the call wrote it. Sample type 0 means no
    // multisampling and has one quality level.
    uint32_t levels = 0;
    ASSERT_EQ(kGxGpuOk,
              adapter.CheckDeviceMultiSampleType(0, GxGpuDevType::Hal, F::A8R8G8B8, true, 0, &levels));
    EXPECT_EQ(levels, 1u);
    // Direct3D 9 numbers its sample types up to 16, so 17 is the first value out of range. That is
    // a malformed call, not a missing feature, hence the different error from the refused formats
    // above.
    EXPECT_EQ(kGxGpuErrInvalidCall,
              adapter.CheckDeviceMultiSampleType(0, GxGpuDevType::Hal, F::A8R8G8B8, true, 17, &levels));

    GxGpuCaps caps;
    ASSERT_EQ(kGxGpuOk, adapter.GetDeviceCaps(0, GxGpuDevType::Hal, &caps));
    EXPECT_GE(caps.maxTextureWidth, 2048u);
    EXPECT_GE(caps.numSimultaneousRTs, 1u);
    // The driver may offer more targets than the layer has slots for; the reported count must stay
    // within the layer's own maximum.
    EXPECT_LE(caps.numSimultaneousRTs, kGxGpuMaxRenderTargets);
    EXPECT_GE(caps.vertexShaderVersion, GxGpuVertexShaderVersion(2, 0));
    // Both restriction flags must be clear: textures need be neither a power of two nor square.
    EXPECT_EQ(caps.textureCaps & (kGxGpuTextureCapsPow2 | kGxGpuTextureCapsSquareOnly), 0u);
    EXPECT_NE(caps.caps2 & kGxGpuCaps2DynamicTextures, 0u);
    EXPECT_NE(caps.devCaps & kGxGpuDevCapsHwTransformAndLight, 0u);
    EXPECT_NE(caps.rasterCaps & kGxGpuRasterCapsDepthBias, 0u);
    // Only what the fixed-function emulation does: no fog, no scissor, no lights.
    EXPECT_EQ(caps.rasterCaps & (kGxGpuRasterCapsFogVertex | kGxGpuRasterCapsFogTable |
                                 kGxGpuRasterCapsFogRange | kGxGpuRasterCapsScissorTest),
              0u);
    EXPECT_EQ(caps.shadeCaps & kGxGpuShadeCapsFogGouraud, 0u);
    EXPECT_EQ(caps.maxActiveLights, 0u);
    EXPECT_EQ(caps.vertexProcessingCaps, 0u);
    // Masking and comparing with the whole constant checks its bits without demanding that no
    // other interval is offered.
    EXPECT_EQ(caps.presentationIntervals & kGxGpuPresentIntervalFour, kGxGpuPresentIntervalFour);

    // The 7 is a marker: the query fails, yet it must still overwrite the output with 0 rather
    // than leave the caller's old value.
    uint32_t megabytes = 7;
    EXPECT_EQ(kGxGpuErrNotAvailable, adapter.GetVideoMemory(0, &megabytes));
    EXPECT_EQ(megabytes, 0u);
}

// Shows that the device takes its limits from the provider it was given. The fake's restrictions
// are stricter than the real adapter's, so a texture the OpenGL driver would accept is refused
// here.
TEST(GpuAdapterTest, FakeProviderDecidesWhatTheDeviceReports) {
    auto fake = std::make_unique<GxGpuFakeAdapter>();
    fake->caps.textureCaps |= kGxGpuTextureCapsSquareOnly;
    fake->caps.maxTextureWidth = 512;
    // Sample type 4 gets two quality levels, 0 and 1, so the quality of 1 asked for below is the
    // highest that passes.
    fake->multiSampleLevels[4] = 2;
    GxGpuPresentParams params;
    params.multiSampleType = 4;
    params.multiSampleQuality = 1;
    // The fake is moved into the device here, so its settings have to be complete before this
    // call.
    auto test = GxGpuTestDevice::Create(32, 32, std::move(fake), &params);
    ASSERT_NE(test, nullptr);
    GxGpuCaps caps;
    ASSERT_EQ(kGxGpuOk, test->Device().GetDeviceCaps(&caps));
    EXPECT_EQ(caps.maxTextureWidth, 512u);
    GxGpuRef<GxGpuTexture> texture;
    // 8 by 4 breaks the square-only rule. The 8 by 8 call after it differs only in height and
    // succeeds, so shape is what decided.
    EXPECT_EQ(kGxGpuErrInvalidCall,
              test->Device().CreateTexture(8, 4, 1, 0, F::A8R8G8B8, GxGpuPool::Managed, texture.Out()));
    EXPECT_EQ(kGxGpuOk,
              test->Device().CreateTexture(8, 8, 1, 0, F::A8R8G8B8, GxGpuPool::Managed, texture.Out()));
    // Square this time, but 1024 is over the fake's width limit of 512.
    EXPECT_EQ(kGxGpuErrInvalidCall,
              test->Device().CreateTexture(1024, 1024, 1, 0, F::A8R8G8B8, GxGpuPool::Managed, texture.Out()));
    GxGpuDisplayMode mode;
    ASSERT_EQ(kGxGpuOk, test->Device().GetDisplayMode(0, &mode));
    // The window is only 32 wide, so 1920 can come from the provider alone.
    EXPECT_EQ(mode.width, 1920u);
}

// Breaks one creation argument at a time on a shared params object. Each step puts its field back
// before the next one, otherwise a later refusal could have an earlier cause.
TEST(GpuAdapterTest, DeviceCreationChecksItsArguments) {
    auto window = GxGpuHeadlessWindow::Create(32, 32);
    ASSERT_NE(window, nullptr);
    auto fake = std::make_unique<GxGpuFakeAdapter>();
    fake->refusedFormats.push_back(F::R5G6B5);
    auto system = GxGpuSystem::Create(window->Handle(), std::move(fake));
    ASSERT_NE(system, nullptr);
    GxGpuPresentParams params;
    std::unique_ptr<GxGpuDevice> device;
    const GxWindowHandle handle = window->Handle();
    EXPECT_EQ(kGxGpuErrNotAvailable, system->CreateDevice(0, GxGpuDevType::Ref, handle, 0, &params, &device));
    EXPECT_EQ(kGxGpuErrInvalidCall, system->CreateDevice(1, GxGpuDevType::Hal, handle, 0, &params, &device));
    // The address of a local gives a handle that is not null but is not the system's window
    // either.
    int other = 0;
    EXPECT_EQ(kGxGpuErrInvalidCall,
              system->CreateDevice(0, GxGpuDevType::Hal, reinterpret_cast<GxWindowHandle>(&other), 0, &params,
                                   &device));
    params.backBufferFormat = F::R5G6B5;
    EXPECT_EQ(kGxGpuErrInvalidCall, system->CreateDevice(0, GxGpuDevType::Hal, handle, 0, &params, &device));
    params.backBufferFormat = F::Unknown;
    params.multiSampleType = 4;  // the fake adapter has no multisampling
    EXPECT_EQ(kGxGpuErrInvalidCall, system->CreateDevice(0, GxGpuDevType::Hal, handle, 0, &params, &device));
    // None of the refused calls may have left a device behind.
    EXPECT_EQ(device, nullptr);
    params.multiSampleType = 0;
    // Asking for an automatic depth buffer also changes the initial state: depth testing starts
    // enabled, which the render state read below confirms.
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = F::D24S8;
    ASSERT_EQ(kGxGpuOk, system->CreateDevice(0, GxGpuDevType::Hal, handle, 0, &params, &device));
    EXPECT_EQ(params.backBufferWidth, 32u);  // written back
    uint32_t zEnable = 0;
    ASSERT_EQ(kGxGpuOk, device->GetRenderState(kGxGpuRsZEnable, &zEnable));
    EXPECT_EQ(zEnable, 1u);
    // A system has one device at a time; while the first lives, a second request with valid
    // arguments is refused.
    std::unique_ptr<GxGpuDevice> second;
    EXPECT_EQ(kGxGpuErrNotAvailable, system->CreateDevice(0, GxGpuDevType::Hal, handle, 0, &params, &second));

    // A resource that outlives its device is released without harm.
    GxGpuTexture* survivor = nullptr;
    // Held as a raw pointer because the test releases this reference by hand after the device is
    // gone.
    ASSERT_EQ(kGxGpuOk, device->CreateTexture(4, 4, 1, 0, F::A8R8G8B8, GxGpuPool::Managed, &survivor));
    survivor->PreLoad();
    device.reset();
    // The test held the last reference, so the count drops to 0 and the texture is destroyed
    // without its device.
    EXPECT_EQ(survivor->Release(), 0u);
    // The same request that failed above succeeds once the first device has been destroyed.
    EXPECT_EQ(kGxGpuOk, system->CreateDevice(0, GxGpuDevType::Hal, handle, 0, &params, &second));
}

TEST(GpuAdapterTest, SystemWithoutAWindowReportsWhy) {
    std::vector<std::string> messages;
    // The hook refers to the local vector, so it has to be removed before the vector goes out of
    // scope. The text is copied because a string view does not own its characters.
    GxGpuSetMessageHook([&](GxGpuMessageLevel level, std::string_view text) {
        if (level == GxGpuMessageLevel::Error) messages.emplace_back(text);
    });
    EXPECT_EQ(GxGpuSystem::Create(nullptr), nullptr);
    GxGpuSetMessageHook(nullptr);
    // Stops the test unless exactly one error arrived, which also makes reading messages[0] below
    // valid.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("no window"), std::string::npos);
}

}  // namespace
