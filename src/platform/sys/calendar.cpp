#include "platform/sys/calendar.h"

#include <ctime>
#include <limits>

int64_t GxSysCalendarNow() {
    return static_cast<int64_t>(std::time(nullptr));
}

bool GxSysLocalTime(int64_t time, GxSysDateFields& out) {
    if (time < std::numeric_limits<time_t>::min() || time > std::numeric_limits<time_t>::max()) return false;
    // localtime_r is not required to notice a changed TZ; tzset makes it do so,
    // and is cheap when nothing changed.
    ::tzset();
    time_t t = static_cast<time_t>(time);
    struct tm tm {};
    if (::localtime_r(&t, &tm) == nullptr) return false;
    if (tm.tm_year > std::numeric_limits<int32_t>::max() - 1900) return false;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.weekDay = tm.tm_wday;
    out.yearDay = tm.tm_yday;
    return true;
}
