#include "app/frame_limit.h"

#include "core/core.h"

GxPlayerFrameLimit::GxPlayerFrameLimit(int32_t frames, std::string screenshot)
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
