// The graphics device as one module-wide state: the display settings that
// start-up fills in before GxGraphics::Init, and the device state that Init,
// the device report, the render-state cache and the render-target stacks work
// on. GxGraphics is a set of free functions over this state (graphics_device.h,
// device_report.h, ...); other graphics code reads the fields directly.
//   GxGraphicsSettings, GxGraphicsState, GxScreenMode, GxGraphicsDeviceListener
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu/gpu_adapter.h"
#include "platform/gpu/gpu_caps.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_system.h"
#include "platform/gpu/gpu_types.h"
#include "platform/sys/wide_string.h"

class GxSwapChain;

// Screen-mode numbers; only the first four have presentation parameters.
enum GxScreenMode : int32_t {
    SCRMODE_WINDOW = 0,
    SCRMODE_WINDOWSIZE = 1,
    SCRMODE_FULLSCREEN = 2,
    SCRMODE_FULLSCREENFIXED = 3,
    SCRMODE_FULL320X240 = 4,
    SCRMODE_FULL640X480 = 5,
    SCRMODE_FULL800X600 = 6,
    SCRMODE_FULL1024X576 = 7,
    SCRMODE_FULL1024X768 = 8,
    SCRMODE_FULL1280X720 = 9,
    SCRMODE_FULL1280X800 = 10,
    SCRMODE_FULL1280X960 = 11,
    SCRMODE_FULL1280X1024 = 12,
    SCRMODE_FULL1920X1080 = 13,
};
constexpr int32_t kGxScreenModeCount = 14;
constexpr int32_t kGxPresentParamCount = 15;

// The name printed by the device report ("SCRMODE_WINDOW"...); "" outside 0..13.
const char16_t* GxGetScreenModeName(int32_t mode);

// Told before and after every device reset, after the device's resources were
// dropped and before they are rebuilt (before) or after they were (after).
class GxGraphicsDeviceListener {
public:
    virtual ~GxGraphicsDeviceListener() = default;
    virtual void OnBeforeReset(int32_t newMode, int32_t oldMode) = 0;
    virtual void OnAfterReset(int32_t newMode, int32_t oldMode) = 0;
};
using GxGraphicsResetCallback = void (*)(int32_t newMode, int32_t oldMode);

// Start values as the engine starts; the core sets them before Init.
struct GxGraphicsSettings {
    int32_t logicalWidth = 1280;
    int32_t logicalHeight = 720;
    int32_t backBufferWidth = 1280;
    int32_t backBufferHeight = 720;
    int32_t screenMode = SCRMODE_WINDOW;           // current
    int32_t requestedScreenMode = SCRMODE_WINDOW;  // the mode Init starts in
    int32_t vsyncInterval = 1;                     // 0 immediate, 1..4 blanks
    bool lockableBackBuffer = false;
    int32_t multiSampleMode = 0;  // 0, 2 or 4
    int32_t swapEffect = static_cast<int32_t>(GxGpuSwapEffect::Copy);
    int32_t textureBits = 32;
    int32_t backBufferBits = 32;
    int32_t depthStencilBits = 24;
    int32_t floatTextureBits = 32;
    int32_t float2TextureBits = 32;
    int32_t refreshRate = 60;
    bool forceSquareTextures = false;
};

struct GxGraphicsState {
    // The connection (stands for the Direct3D object) and the device.
    std::unique_ptr<GxGpuSystem> system;
    std::unique_ptr<GxGpuDevice> device;
    uint32_t adapter = 0;
    uint32_t adapterCount = 0;
    GxWindowHandle window = nullptr;
    GxGraphicsDeviceListener* listener = nullptr;
    GxGraphicsResetCallback beforeReset = nullptr;
    GxGraphicsResetCallback afterReset = nullptr;
    int32_t sceneFlag = 0;
    bool windowImpossible = false;
    bool forceSquareTextures = false;
    bool referenceDevice = false;
    bool softwareVertexProcessing = false;

    // Adapter strings for the report.
    GxWString adapterDescription;
    GxWString driverName;
    GxWString driverVersion;

    GxGpuCaps caps;
    // Chosen formats.
    GxGpuFormat textureFormat = GxGpuFormat::Unknown;
    GxGpuFormat renderTargetFormat = GxGpuFormat::Unknown;
    GxGpuFormat depthStencilFormat = GxGpuFormat::Unknown;
    GxGpuFormat floatTextureFormat = GxGpuFormat::Unknown;
    GxGpuFormat float2TextureFormat = GxGpuFormat::Unknown;
    // Mode availability.
    bool windowPossible = false;
    bool windowSizePossible = false;
    bool fullScreenFound = false;
    bool fullScreenFixedFound = false;
    // Display modes.
    GxGpuDisplayMode windowedMode;
    GxGpuDisplayMode desktopMode;
    GxGpuDisplayMode fullScreenMode;
    GxGpuDisplayMode fullScreenFixedMode;
    // Multisample quality counts by sample type, full screen and windowed.
    std::array<uint32_t, 17> multiSampleFull{};
    std::array<uint32_t, 17> multiSampleWindowed{};

    std::array<GxGpuPresentParams, kGxPresentParamCount> presentParams{};
    uint32_t backBufferWidth = 0;  // current
    uint32_t backBufferHeight = 0;
    uint32_t desktopWidth = 0;
    uint32_t desktopHeight = 0;
    uint32_t videoMemoryMB = 0;        // 0 when unknown
    GxSwapChain* swapChain = nullptr;  // current, not owned

    // View scaling between the logical screen and the back buffer.
    float viewLogicalWidth = 0.0f;
    float viewLogicalHeight = 0.0f;
    float viewBackBufferWidth = 0.0f;
    float viewBackBufferHeight = 0.0f;
    float viewScaleX = 1.0f;
    float viewScaleY = 1.0f;
    float viewOffsetX = 0.0f;
    float viewOffsetY = 0.0f;
};

namespace GxGraphics {

GxGraphicsSettings& Settings();
GxGraphicsState& State();
// The device, or null when none is running.
inline GxGpuDevice* Device() {
    return State().device.get();
}

// Tests: the adapter the next Init asks instead of the real one (taken by
// that Init).
void SetAdapterProviderForInit(std::unique_ptr<GxGpuAdapterProvider> provider);
std::unique_ptr<GxGpuAdapterProvider> TakeAdapterProviderForInit();

}  // namespace GxGraphics
