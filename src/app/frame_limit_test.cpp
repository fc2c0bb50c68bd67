#include "app/frame_limit.h"

#include <gtest/gtest.h>

#include "core/core.h"
#include "platform/window/message_pump.h"

namespace {

int32_t QuitMessagesWaiting() {
    int32_t quits = 0;
    GxSysWindowMessage message;
    while (GxSysGetMessagePump().PeekMessage(message)) quits += message.m_Message == GX_WM_QUIT ? 1 : 0;
    return quits;
}

TEST(GxPlayerFrameLimitTest, TheQuitIsAskedOneFrameAheadSoExactlyNFramesRun) {
    // A core without a window: its quit request posts the quit message itself.
    GxCore core;
    QuitMessagesWaiting();
    GxPlayerFrameLimit limit(4, GxWString());
    for (int32_t frame = 1; frame <= 4; ++frame) {
        limit.OnFramePresented(core);
        // The quit asked after frame 3 arrives in the pass of frame 4, the last.
        EXPECT_EQ(QuitMessagesWaiting(), frame == 3 ? 1 : 0) << frame;
    }
    EXPECT_EQ(limit.GetPresentedFrames(), 4);
    EXPECT_TRUE(limit.ScreenshotWritten()) << "none was asked for";
}

TEST(GxPlayerFrameLimitTest, AScreenshotWithoutADeviceIsReportedAsNotWritten) {
    GxCore core;
    GxPlayerFrameLimit limit(1, u"/nonexistent/shot.png");
    limit.OnFramePresented(core);
    EXPECT_EQ(QuitMessagesWaiting(), 1);
    EXPECT_FALSE(limit.ScreenshotWritten());
}

}  // namespace
