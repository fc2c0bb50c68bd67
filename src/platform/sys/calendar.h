// Calendar time: seconds since 1970-01-01 00:00:00 UTC in 64 bits, and its
// fields in the machine's local time zone (the TZ variable, else the system's).
#pragma once

#include <cstdint>

struct GxSysDateFields {
    int32_t year = 1970;  // full year
    int32_t month = 1;    // 1-12
    int32_t day = 1;      // 1-31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t weekDay = 4;  // 0-6, Sunday = 0 (1970-01-01 was a Thursday)
    int32_t yearDay = 0;  // 0-365, 1 January = 0
};

// The current calendar time.
int64_t GxSysCalendarNow();

// The local date and time of a calendar time. False when the system cannot
// convert it (a year beyond what it represents); out is left unchanged then.
bool GxSysLocalTime(int64_t time, GxSysDateFields& out);
