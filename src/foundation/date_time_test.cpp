/*
 * Checks the date functions under a time zone set through the TZ variable, so the expected values
 * do not depend on the machine. The last test reads the real clock and checks only the shape of
 * the text.
 */
#include "foundation/date_time.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/platform/scoped_env.h"

TEST(DateTimeTest, FieldsAndTextInAFixedTimeZone) {
    GxScopedEnv tz("TZ", "JST-9");  // nine hours ahead of UTC
    EXPECT_EQ(GxTimeToString(0), u"1970/01/01 09:00:00");

    // 2015-03-08 07:05:09 UTC is 16:05:09 there, a Sunday, day 66 of the year.
    const int64_t t = 1425798309;
    EXPECT_EQ(GxTimeToString(t), u"2015/03/08 16:05:09");
    EXPECT_EQ(GxTimeGetYear(t), 2015);
    EXPECT_EQ(GxTimeGetMonth(t), 3);
    EXPECT_EQ(GxTimeGetDay(t), 8);
    EXPECT_EQ(GxTimeGetHour(t), 16);
    EXPECT_EQ(GxTimeGetMinute(t), 5);
    EXPECT_EQ(GxTimeGetSecond(t), 9);
    EXPECT_EQ(GxTimeGetWeekDay(t), 0);
    // January and February 2015 have 31 + 28 days, and 7 days of March precede the 8th: 66.
    EXPECT_EQ(GxTimeGetYearDay(t), 66);
}

TEST(DateTimeTest, UnconvertibleTimeFallsBackToTheEpoch) {
    GxScopedEnv tz("TZ", "JST-9");
    // Midnight and not 09:00: the fallback fields are not shifted into the local zone.
    EXPECT_EQ(GxTimeToString(INT64_MAX), u"1970/01/01 00:00:00");
    EXPECT_EQ(GxTimeGetWeekDay(INT64_MIN), 4);
    EXPECT_EQ(GxTimeGetYear(INT64_MIN), 1970);
}

TEST(DateTimeTest, NowStringHasTheFixedShape) {
    GxWString now = GxGetNowString();
    ASSERT_EQ(now.size(), 19u);
    EXPECT_EQ(now[4], u'/');
    EXPECT_EQ(now[7], u'/');
    EXPECT_EQ(now[10], u' ');
    EXPECT_EQ(now[13], u':');
    EXPECT_EQ(now[16], u':');
}
