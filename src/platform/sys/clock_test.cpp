/*
 * Two spin pauses of 250 us each move the installed fake clock from 5,000 to 5,500 us without a
 * sleep.
 */
#include "platform/sys/clock.h"

#include <gtest/gtest.h>

#include "support/platform/fake_clock.h"

TEST(SysClockTest, SpinPauseReachesTheInstalledSource) {
    GxFakeClock clock(5'000);
    clock.SetSpinStepUs(250);
    GxSysSpinPause();
    GxSysSpinPause();
    EXPECT_EQ(GxSysTimeUs(), 5'500);
    EXPECT_EQ(clock.Spins(), 2);
    EXPECT_TRUE(clock.Sleeps().empty()) << "a spin is not a sleep";
}
