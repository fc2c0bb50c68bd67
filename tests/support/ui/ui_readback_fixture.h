// A test of widgets drawn on the graphics device (header only): the device on
// a hidden 320 by 180 window, a core world with a current scene that records
// its events, and the back buffer read after a widget's draw.
//   GxUIReadbackFixture
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/ui_test_fixture.h"
#include "graphics/graphics_device.h"
#include "graphics/texture_factory.h"
#include "platform/gpu/gpu_device.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_test_device.h"

class GxUIReadbackFixture : public GxGraphicsDeviceFixture {
protected:
    static constexpr uint32_t kBlack = 0xFF000000u;

    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        m_Scene = new GxRecordingScene(m_World.root, u"SeqTest");
    }
    void TearDown() override {
        m_World.core.DeleteTaskManage();
        GxGetTextureFactory().Clear();
        GxGraphicsDeviceFixture::TearDown();
    }

    // Clears to black, draws the widget and reads the back buffer.
    const std::vector<uint32_t>& DrawAndRead(GxTaskUIBase* widget) {
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, kBlack, 1.0f, 0, nullptr);
        GxGraphics::EndScene();
        widget->Draw(0, GxTaskUIBase::kRenderList);
        return ReadBackBuffer();
    }
    // One frame of the current scenes: their tasks entered into the render
    // lists, which are drawn over a black screen; the back buffer read.
    void DrawScene() {
        DrawLists();
        ReadBackBuffer();
    }
    // One frame as the main loop runs it: a step, the lists drawn over a
    // black screen, presented. Nothing is read back: a readback runs every
    // kept draw at once, and the frame comparison draws such a frame whole.
    void RunFrame() {
        m_World.manager->UpdateAll(0, 16667);
        DrawLists();
        ASSERT_TRUE(GxGraphics::Present(nullptr, nullptr, m_Window->Handle()));
    }
    void DrawLists() {
        m_World.core.ClearRenderLists();
        m_World.manager->SubmitDrawAll(0, 16667);
        ASSERT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, kBlack, 1.0f, 0, nullptr);
        GxGraphics::EndScene();
        m_World.core.DrawRenderLists();
    }
    const std::vector<uint32_t>& ReadBackBuffer() {
        GxGpuDevice* device = GxGraphics::Device();
        GxGpuRef<GxGpuSurface> back;
        device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out());
        m_Pixels = GxGpuReadPixels32(*device, back.Get());
        return m_Pixels;
    }
    // A pixel of the last read; black outside the back buffer.
    uint32_t At(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= 320 || y >= 180) return kBlack;
        return m_Pixels.at(static_cast<size_t>(y) * 320 + static_cast<size_t>(x));
    }

    GxUITestWorld m_World;
    GxTestCursor m_Cursor;
    GxRecordingScene* m_Scene = nullptr;
    std::vector<uint32_t> m_Pixels;
};
