// Calendar dates of 64-bit time values (seconds since 1970-01-01 00:00:00 UTC),
// always in the machine's local time zone. A time the system cannot convert
// gives the fields of the epoch (1970-01-01 00:00:00, a Thursday).
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

// The current calendar time.
int64_t GxTimeNow();

int32_t GxTimeGetYear(int64_t time);     // full year
int32_t GxTimeGetMonth(int64_t time);    // 1-12
int32_t GxTimeGetDay(int64_t time);      // 1-31
int32_t GxTimeGetHour(int64_t time);     // 0-23
int32_t GxTimeGetMinute(int64_t time);   // 0-59
int32_t GxTimeGetSecond(int64_t time);   // 0-59
int32_t GxTimeGetWeekDay(int64_t time);  // 0-6, Sunday = 0
int32_t GxTimeGetYearDay(int64_t time);  // 0-365, 1 January = 0

// "YYYY/MM/DD hh:mm:ss", as the save screens show it.
GxWString GxTimeToString(int64_t time);
GxWString GxGetNowString();
