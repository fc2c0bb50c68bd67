// The life of the one graphics device: start on the main window, the scene
// bracket, clearing, presenting each frame, recovery from a lost device,
// screen-mode changes, and the scaling between the 1280x720 logical screen and
// the back buffer. All on the main thread.
#pragma once

#include <cstdint>

#include "graphics/graphics_state.h"

// The override of ChangeScreenMode; -1 and 0 keep as each field says.
struct GxScreenModeRequest {
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t backBufferWidth = 0;   // 0 keeps the mode's
    int32_t backBufferHeight = 0;  // 0 keeps the mode's
    int32_t backBufferFormat = 0;  // 0 keeps
    int32_t presentInterval = -1;  // 0..4 as the VSYNC setting, else keeps
    int32_t lockable = -1;         // -1 keeps, 0 off, other on
    int32_t multiSampleMode = -1;  // -1 keeps, 2 or 4, other values off
};

// The exit code of a program ended by a fatal driver error at presentation.
constexpr int32_t kGxExitCodeDriverError = 3;

namespace GxGraphics {

bool Init(GxWindowHandle window, GxGraphicsDeviceListener* listener, GxGraphicsResetCallback beforeReset,
          GxGraphicsResetCallback afterReset);
void Term();
bool BeginScene();
bool EndScene();
bool Clear(uint32_t flags, GxGpuColor color, float depth, uint32_t stencil, const GxGpuRect* rect);
bool Present(const GxGpuRect* source, const GxGpuRect* dest, GxWindowHandle window);
bool ResetDevice(bool force, int32_t newMode, int32_t oldMode, GxGpuPresentParams* params);
bool ChangeScreenMode(int32_t mode, const GxScreenModeRequest* request, bool keepPosition);
// Width or height 0 means the logical size.
void ApplyWindowStyle(bool windowed, int32_t width, int32_t height, bool keepPosition);
void UpdateViewScale();
void SelectVertexProcessing(uint32_t major, uint32_t minor);
bool NeedsSoftwareVertexProcessing(uint32_t major, uint32_t minor);
GxGpuFormat GetTextureFormat();
GxGpuFormat GetRenderTargetFormat();
GxGpuFormat GetDepthStencilFormat();
// Reads the device directly, not the cache.
bool GetRenderState(uint32_t state, uint32_t* value);

// Fills one mode's presentation parameters from the settings (Init does this
// for modes 0 to 3).
void BuildPresentParams(int32_t mode);

}  // namespace GxGraphics
