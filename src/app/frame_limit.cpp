#include "app/frame_limit.h"

#include "core/core.h"
#include "foundation/log.h"
#include "graphics/device_report.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_image.h"

GxPlayerFrameLimit::GxPlayerFrameLimit(int32_t frames, GxWString screenshot)
    : m_Frames(frames), m_Screenshot(std::move(screenshot)) {}

void GxPlayerFrameLimit::OnFramePresented(GxCore& core) {
    ++m_Presented;
    // A quit asked for now arrives in the next pass, whose frame still runs:
    // asked one frame ahead, the run ends after exactly N frames.
    if (!m_QuitRequested && m_Presented + 1 >= m_Frames) {
        m_QuitRequested = true;
        core.RequestQuit();
    }
    if (m_Presented == m_Frames && !m_Screenshot.empty()) m_Written = GxSaveBackBufferPng(m_Screenshot);
}

bool GxSaveBackBufferPng(const GxWString& path) {
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) {
        GxPrintError(u"GxSaveBackBufferPng/デバイスがありません(%s)\n", path);
        return false;
    }
    // The back buffer cannot be locked: it is read through a system-memory copy.
    GxGpuRef<GxGpuSurface> backBuffer;
    GxGpuRef<GxGpuSurface> copy;
    GxGpuSurfaceDesc desc;
    GxGpuResult result = device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, backBuffer.Out());
    if (GxGpuSucceeded(result)) result = backBuffer->GetDesc(&desc);
    if (GxGpuSucceeded(result)) {
        result = device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                     GxGpuPool::SystemMem, copy.Out());
    }
    if (GxGpuSucceeded(result)) result = device->GetRenderTargetData(backBuffer.Get(), copy.Get());
    if (GxGpuSucceeded(result)) result = GxGpuSaveSurfaceToPngFile(path, copy.Get());
    if (GxGpuFailed(result)) {
        GxPrintError(u"GxSaveBackBufferPng/保存できません(%s %s)\n", path, GxGraphics::GetErrorText(result));
        return false;
    }
    return true;
}
