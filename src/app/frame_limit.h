// GxPlayerFrameLimit: the developer options --frames and --screenshot. It
// counts presented frames, asks the core to quit so that the quit's own pass
// runs the last frame, and writes that frame's back buffer as a PNG file.
#pragma once

#include <cstdint>

#include "core/core_services.h"
#include "platform/sys/wide_string.h"

class GxPlayerFrameLimit final : public GxFrameObserverBase {
public:
    GxPlayerFrameLimit(int32_t frames, GxWString screenshot);
    void OnFramePresented(GxCore& core) override;

    int32_t GetPresentedFrames() const { return m_Presented; }
    // True when no screenshot was asked for or it was written.
    bool ScreenshotWritten() const { return m_Screenshot.empty() || m_Written; }

private:
    int32_t m_Frames;
    GxWString m_Screenshot;
    int32_t m_Presented = 0;
    bool m_QuitRequested = false;
    bool m_Written = false;
};

// Writes the back buffer as it was last presented; false (with a log line) on failure.
bool GxSaveBackBufferPng(const GxWString& path);
