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

}  // namespace
