/*
 * Checks local date conversion in three time zones set through TZ, its failure on times too far
 * away to represent, and that the current time is plausible.
 */
#include "platform/sys/calendar.h"

#include <gtest/gtest.h>

#include "support/platform/scoped_env.h"

namespace {

// The year starts at -1 because the struct's defaults already equal time 0 in UTC, so a conversion
// that wrote nothing would otherwise pass.
GxSysDateFields Local(int64_t time) {
    GxSysDateFields f;
    f.year = -1;
    EXPECT_TRUE(GxSysLocalTime(time, f));
    return f;
}

}  // namespace

TEST(SysCalendarTest, LocalTimeFollowsTheTimeZone) {
    {
        GxScopedEnv tz("TZ", "UTC");
        GxSysDateFields f = Local(0);
        EXPECT_EQ(f.year, 1970);
        EXPECT_EQ(f.month, 1);
        EXPECT_EQ(f.day, 1);
        EXPECT_EQ(f.hour, 0);
        EXPECT_EQ(f.weekDay, 4);
        EXPECT_EQ(f.yearDay, 0);
    }
    {
        // Nine hours ahead of UTC (POSIX writes the offset west of Greenwich).
        GxScopedEnv tz("TZ", "JST-9");
        EXPECT_EQ(Local(0).hour, 9);
        // 2016-02-29 23:59:59 UTC is 1 March 08:59:59 there, a Tuesday, day 60.
        GxSysDateFields f = Local(1456790399);
        EXPECT_EQ(f.year, 2016);
        EXPECT_EQ(f.month, 3);
        EXPECT_EQ(f.day, 1);
        EXPECT_EQ(f.hour, 8);
        EXPECT_EQ(f.minute, 59);
        EXPECT_EQ(f.second, 59);
        EXPECT_EQ(f.weekDay, 2);
        EXPECT_EQ(f.yearDay, 60);
    }
    {
        // Five hours behind UTC, so time 0 is still 19:00 on 31 December 1969, day 364 counted
        // from 0.
        GxScopedEnv tz("TZ", "EST5");
        GxSysDateFields f = Local(0);
        EXPECT_EQ(f.year, 1969);
        EXPECT_EQ(f.day, 31);
        EXPECT_EQ(f.hour, 19);
        EXPECT_EQ(f.yearDay, 364);
    }
}

TEST(SysCalendarTest, UnrepresentableTimeFailsAndLeavesOutput) {
    GxSysDateFields f;
    f.year = 1234;
    // Either extreme is some 292 billion years from 1970, past the int year of struct tm.
    EXPECT_FALSE(GxSysLocalTime(INT64_MAX, f));
    EXPECT_FALSE(GxSysLocalTime(INT64_MIN, f));
    EXPECT_EQ(f.year, 1234);
}

TEST(SysCalendarTest, NowIsAfterThisCodeWasWritten) {
    EXPECT_GT(GxSysCalendarNow(), 1700000000);
}
