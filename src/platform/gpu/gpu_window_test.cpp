#include "platform/gpu/gpu_window.h"

#include <gtest/gtest.h>

#include "platform/gpu/headless_window.h"

namespace {

TEST(GpuWindow, PlacesAFramedWindowCentredOrACoveringOne) {
    auto window = GxGpuHeadlessWindow::Create(64, 64);
    ASSERT_NE(window, nullptr);
    const GxGpuWindowPlacement screen = GxGpuGetDisplayBounds(window->Handle());
    ASSERT_GT(screen.width, 200);
    ASSERT_GT(screen.height, 100);

    GxGpuPlaceWindow(window->Handle(), true, 200, 100, false);
    GxGpuWindowPlacement placed = GxGpuGetWindowPlacement(window->Handle());
    EXPECT_EQ(placed.width, 200);
    EXPECT_EQ(placed.height, 100);
    // Centred (the headless driver draws no frame).
    EXPECT_EQ(placed.x, screen.x + screen.width / 2 - 100);
    EXPECT_EQ(placed.y, screen.y + screen.height / 2 - 50);

    // Kept where it is. A real display cuts a larger size to itself; the
    // headless driver's made-up display does not, so that a 1280x720 game
    // keeps its client size.
    GxGpuPlaceWindow(window->Handle(), true, screen.width + 500, 80, true);
    placed = GxGpuGetWindowPlacement(window->Handle());
    EXPECT_EQ(placed.width, screen.width + 500);
    EXPECT_EQ(placed.height, 80);
    EXPECT_EQ(placed.x, screen.x + screen.width / 2 - 100);

    // Full screen covers the display whatever the back buffer's size: a
    // fixed 1280x720 picture on a larger display is fitted into all of it.
    GxGpuPlaceWindow(window->Handle(), false, 320, 240, false);
    placed = GxGpuGetWindowPlacement(window->Handle());
    EXPECT_EQ(placed.x, screen.x);
    EXPECT_EQ(placed.y, screen.y);
    EXPECT_EQ(placed.width, screen.width);
    EXPECT_EQ(placed.height, screen.height);

    GxGpuPlaceWindow(nullptr, true, 10, 10, false);  // no window: nothing
}

// The frame, borders and title bar included, lies inside the display's free
// area, centred in it beside the panels: a 1280x720 client on a 1024x600
// display and on a 1280x800 one, with a window manager's frame of a 30-row
// title bar and 4-pixel sides, under a 24-row top panel or none.
TEST(GpuWindow, AFramedClientIsFittedWithItsWholeFrameInsideTheFreeArea) {
    struct Case {
        GxGpuWindowPlacement area;
        GxGpuWindowPlacement client;
    };
    const GxGpuFrameBorders frame{30, 4, 4, 4};
    const Case kCases[] = {
        {{0, 0, 1024, 600}, {9, 30, 1006, 566}},          // the height limits
        {{0, 24, 1024, 576}, {30, 54, 964, 542}},         // under a panel at the top
        {{0, 0, 1280, 800}, {4, 55, 1272, 716}},          // the width limits: the sides need room too
        {{1280, 0, 1920, 1080}, {1600, 193, 1280, 720}},  // a second display: fits unscaled
    };
    for (const Case& c : kCases) {
        const GxGpuWindowPlacement placed = GxGpuPlaceFramedClient(1280, 720, frame, c.area, true);
        EXPECT_EQ(placed.x, c.client.x) << c.area.width << "x" << c.area.height;
        EXPECT_EQ(placed.y, c.client.y) << c.area.width << "x" << c.area.height;
        EXPECT_EQ(placed.width, c.client.width) << c.area.width << "x" << c.area.height;
        EXPECT_EQ(placed.height, c.client.height) << c.area.width << "x" << c.area.height;
        EXPECT_GE(placed.x - frame.left, c.area.x);
        EXPECT_GE(placed.y - frame.top, c.area.y);
        EXPECT_LE(placed.x + placed.width + frame.right, c.area.x + c.area.width);
        EXPECT_LE(placed.y + placed.height + frame.bottom, c.area.y + c.area.height);
    }
    // Without fitting (a made-up display) the client keeps its size.
    const GxGpuWindowPlacement kept = GxGpuPlaceFramedClient(1280, 720, frame, {0, 0, 1024, 600}, false);
    EXPECT_EQ(kept.width, 1280);
    EXPECT_EQ(kept.height, 720);
}

}  // namespace
