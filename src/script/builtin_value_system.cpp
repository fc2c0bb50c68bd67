// Files, log output, locale and time.
#include "foundation/date_time.h"
#include "foundation/file_handle.h"
#include "foundation/log.h"
#include "foundation/system_files.h"
#include "platform/sys/locale_info.h"
#include "script/builtin_value.h"
#include "script/function_binder.h"

namespace {

// One date field of the argument's UTime. The range is the one the game
// scripts were written against; outside it there is no date, so 0.
void DateField(GxKivVariable& args, GxKivVariable& result, int32_t (*field)(int64_t)) {
    const int64_t time = GxKivArgument(args, 0).ToInt64();
    result.SetInt(time < 0 || time > kGxKivLastUTime ? 0 : field(time));
}

}  // namespace

void GxKivBuiltinIsFileExist(GxKivVariable& args, GxKivVariable& result) {
    result.SetInt(GxFileExists(GxKivArgument(args, 0).ToStr()));
}

void GxKivBuiltinGetFileSize(GxKivVariable& args, GxKivVariable& result) {
    result.SetInt(GxGetFileSize(GxKivArgument(args, 0).ToStr()));
}

void GxKivBuiltinGetCurrentDir(GxKivVariable&, GxKivVariable& result) {
    result.SetStr(GxGetCurrentDirectory());
}

void GxKivBuiltinDebug(GxKivVariable& args, GxKivVariable&) {
    GxPrintDebug(u"%s\n", GxKivArgument(args, 0).ToStr());
}

void GxKivBuiltinError(GxKivVariable& args, GxKivVariable&) {
    GxPrintError(u"%s\n", GxKivArgument(args, 0).ToStr());
}

void GxKivBuiltinGetLocaleID(GxKivVariable&, GxKivVariable& result) {
    result.SetInt(GxSysGetLocaleId());
}

void GxKivBuiltinGetTimeZoneName(GxKivVariable&, GxKivVariable& result) {
    result.SetStr(GxSysGetTimeZoneName());
}

void GxKivBuiltinGetTimeZoneBias(GxKivVariable&, GxKivVariable& result) {
    result.SetInt(GxSysGetTimeZoneBias());
}

void GxKivBuiltinGetUTime(GxKivVariable&, GxKivVariable& result) {
    result.SetInt(GxTimeNow());
}

void GxKivBuiltinGetYearFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetYear);
}
void GxKivBuiltinGetMonthFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetMonth);
}
void GxKivBuiltinGetDayFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetDay);
}
void GxKivBuiltinGetHourFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetHour);
}
void GxKivBuiltinGetMinFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetMinute);
}
void GxKivBuiltinGetSecFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetSecond);
}
void GxKivBuiltinGetWeekFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetWeekDay);
}
void GxKivBuiltinGetYDayFromUtime(GxKivVariable& args, GxKivVariable& result) {
    DateField(args, result, GxTimeGetYearDay);
}
