// A fixture that starts the graphics device on a
// hidden window with a fake adapter, captures message boxes and the device log,
// and shuts everything down afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "graphics/graphics_device.h"
#include "graphics/shader_factory.h"
#include "graphics/swap_chain.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/headless_window.h"
#include "platform/sys/message_box.h"
#include "support/platform/gpu_fake_adapter.h"
#include "support/platform/gpu_test_device.h"
#include "support/platform/temp_folder.h"

// A fake adapter with a 1920x1080 desktop and modes of the fixture's back
// buffer (320x180) at 59, 60 and 75 Hz.
inline std::unique_ptr<GxGpuFakeAdapter> GxGraphicsTestAdapter() {
    auto adapter = std::make_unique<GxGpuFakeAdapter>();
    adapter->modes = {
        {320, 180, 59, GxGpuFormat::X8R8G8B8}, {320, 180, 60, GxGpuFormat::X8R8G8B8},
        {320, 180, 75, GxGpuFormat::X8R8G8B8}, {1920, 1080, 60, GxGpuFormat::X8R8G8B8},
        {320, 180, 60, GxGpuFormat::R5G6B5},
    };
    adapter->caps.numSimultaneousRTs = 2;
    adapter->caps.rasterCaps = kGxGpuRasterCapsDepthBias;
    return adapter;
}

// The device started with the test adapter on a new hidden window of the
// size, for tests whose fixture derives from another test base; null when it
// fails. The caller keeps the window and ends with GxGraphics::Term.
inline std::unique_ptr<GxGpuHeadlessWindow> GxTestStartGraphicsDevice(uint32_t width, uint32_t height) {
    GxGraphics::Settings() = GxGraphicsSettings{};
    GxGraphics::Settings().backBufferWidth = width;
    GxGraphics::Settings().backBufferHeight = height;
    std::unique_ptr<GxGpuHeadlessWindow> window = GxGpuHeadlessWindow::Create(width, height);
    if (!window) return nullptr;
    GxGraphics::SetAdapterProviderForInit(GxGraphicsTestAdapter());
    if (!GxGraphics::Init(window->Handle(), nullptr, nullptr, nullptr)) return nullptr;
    return window;
}

// The started device's back buffer's pixel as last presented; 0 without a
// device or a back buffer, or outside it.
inline uint32_t GxTestBackBufferPixel(int32_t x, int32_t y) {
    GxGpuDevice* device = GxGraphics::Device();
    GxGpuRef<GxGpuSurface> backBuffer;
    if (!device || GxGpuFailed(device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, backBuffer.Out())))
        return 0;
    GxGpuSurfaceDesc desc;
    backBuffer->GetDesc(&desc);
    GxGpuRef<GxGpuSurface> copy;
    device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, GxGpuPool::SystemMem,
                                        copy.Out());
    if (!copy || GxGpuFailed(device->GetRenderTargetData(backBuffer.Get(), copy.Get()))) return 0;
    const std::vector<uint32_t> pixels = GxGpuLockRead32(copy.Get());
    const size_t index = static_cast<size_t>(y) * desc.width + static_cast<size_t>(x);
    return index < pixels.size() ? pixels[index] : 0;
}

// Draws and presents a frame three times: success when the device's frame
// comparison found the third the same as the second and presented nothing.
inline ::testing::AssertionResult GxTestThirdStillFrameIsSkipped(const std::function<void()>& frame) {
    GxGpuDevice* device = GxGraphics::Device();
    if (!device || !device->GetFrameComparison())
        return ::testing::AssertionFailure() << "no frame comparison";
    frame();
    frame();
    const GxGpuFrameStats before = device->GetFrameStats();
    frame();
    const GxGpuFrameStats after = device->GetFrameStats();
    if (after.framesPresented == before.framesPresented && after.framesSkipped == before.framesSkipped + 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "presented " << after.framesPresented - before.framesPresented
                                         << ", skipped " << after.framesSkipped - before.framesSkipped;
}

class GxGraphicsDeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GxGraphics::Settings() = GxGraphicsSettings{};
        GxGraphics::Settings().backBufferWidth = m_BackBufferWidth;
        GxGraphics::Settings().backBufferHeight = m_BackBufferHeight;
        m_Window = GxGpuHeadlessWindow::Create(static_cast<int>(m_BackBufferWidth),
                                               static_cast<int>(m_BackBufferHeight));
        ASSERT_NE(m_Window, nullptr);
        m_DeviceLog = m_Folder.Join(u"device.log");
        GxSetDeviceLogPath(m_DeviceLog);
        GxSysSetMessageBoxHook([this](const GxWString& caption, const GxWString& text) {
            m_Boxes.push_back(caption + u"|" + text);
            return kGxSysMessageBoxOk;
        });
    }
    void TearDown() override {
        GxGraphics::Term();
        GxSysSetMessageBoxHook(nullptr);
        GxSetDeviceLogPath(u"");
        GxGraphics::Settings() = GxGraphicsSettings{};
    }

    // Starts the device with the adapter (the test adapter when none is given).
    bool Start(std::unique_ptr<GxGpuAdapterProvider> adapter = nullptr) {
        GxGraphics::SetAdapterProviderForInit(adapter ? std::move(adapter) : GxGraphicsTestAdapter());
        return GxGraphics::Init(m_Window->Handle(), nullptr, nullptr, nullptr);
    }

    // Starts the device and the shaders, with stand-ins of the model effects
    // ("fx/gx_default.fx", "fx/gx_default_skin.fx") in the working folder: the
    // start of the tests that draw or bake models.
    ::testing::AssertionResult StartWithModelEffects() {
        if (!Start()) return ::testing::AssertionFailure() << "the graphics device did not start";
        GxShaderInit();
        m_Folder.WriteFile("fx/gx_default.fx", "effect");
        m_Folder.WriteFile("fx/gx_default_skin.fx", "effect");
        return ::testing::AssertionSuccess();
    }

    // The pixels of the default swap chain's back buffer.
    std::vector<uint32_t> ReadBackBuffer() {
        GxGpuRef<GxGpuSurface> back;
        GxGetDefaultSwapChain().GetD3DSwapChain()->GetBackBuffer(0, GxGpuBackBufferType::Mono, back.Out());
        return GxGpuReadPixels32(*GxGraphics::Device(), back.Get());
    }

    // The device log as UTF-8 with "\n" line ends.
    std::string DeviceLog() const { return GxWideToUtf8(m_Folder.ReadUtf16Text("device.log")); }

    // A small back buffer keeps the software renderer quick; a test of places on
    // the whole logical screen sets 1280 x 720 in its constructor.
    uint32_t m_BackBufferWidth = 320;
    uint32_t m_BackBufferHeight = 180;
    GxTestTempFolder m_Folder;
    GxWString m_DeviceLog;
    std::unique_ptr<GxGpuHeadlessWindow> m_Window;
    std::vector<GxWString> m_Boxes;
};
