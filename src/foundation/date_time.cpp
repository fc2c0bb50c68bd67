/*
 * Splits a time value into local calendar fields, and builds the single-field getters and the text
 * form on that one conversion. Each call converts afresh and nothing is cached.
 */
#include "foundation/date_time.h"

#include "foundation/format.h"
#include "platform/sys/calendar.h"

namespace {

GxSysDateFields Fields(int64_t time) {
    GxSysDateFields f;  // the epoch, kept when the conversion fails
    // The result is not checked: on failure f is returned with its initial values.
    GxSysLocalTime(time, f);
    return f;
}

}  // namespace

int64_t GxTimeNow() {
    return GxSysCalendarNow();
}

int32_t GxTimeGetYear(int64_t time) {
    return Fields(time).year;
}
int32_t GxTimeGetMonth(int64_t time) {
    return Fields(time).month;
}
int32_t GxTimeGetDay(int64_t time) {
    return Fields(time).day;
}
int32_t GxTimeGetHour(int64_t time) {
    return Fields(time).hour;
}
int32_t GxTimeGetMinute(int64_t time) {
    return Fields(time).minute;
}
int32_t GxTimeGetSecond(int64_t time) {
    return Fields(time).second;
}
int32_t GxTimeGetWeekDay(int64_t time) {
    return Fields(time).weekDay;
}
int32_t GxTimeGetYearDay(int64_t time) {
    return Fields(time).yearDay;
}

GxWString GxTimeToString(int64_t time) {
    // One conversion supplies all six fields, so they belong to the same moment.
    GxSysDateFields f = Fields(time);
    // At most 25 characters even for the largest 32-bit year.
    return GxFormatString(u"%04d/%02d/%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                          f.second);
}

GxWString GxGetNowString() {
    return GxTimeToString(GxTimeNow());
}
