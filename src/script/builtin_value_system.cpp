// Files, log output, locale and time.
#include "foundation/date_time.h"
#include "foundation/file_handle.h"
#include "foundation/log.h"
#include "foundation/system_files.h"
#include "platform/sys/locale_info.h"
#include "script/builtin_value.h"
#include "script/function_binder.h"

// Connects scripts to the file system, the logs, the locale and the clock by handing converted
// arguments to foundation and platform calls and storing what they return. Nothing is cached, so
// each call asks again.
void GxKivBuiltinIsFileExist(GxKivVariable& args, GxKivVariable& result) {
    result.SetInt(GxFileExists(GxKivArgument(args, 0).ToStr()));
}

void GxKivBuiltinGetFileSize(GxKivVariable& args, GxKivVariable& result) {
    result.SetInt(GxGetFileSize(GxKivArgument(args, 0).ToStr()));
}

void GxKivBuiltinGetCurrentDir(GxKivVariable&, GxKivVariable& result) {
    result.SetStr(GxGetCurrentDirectory());
}

// The result is left untouched, so its value after the call is whatever the caller put there.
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

// The range test comes first, so the field function never sees a time outside it; both end seconds
// are accepted. A 0 can also be a real field value, such as the hour at midnight, so scripts
// cannot use it alone to detect a bad time.
void GxKivBuiltinDateField(GxKivVariable& args, GxKivVariable& result, int32_t (*field)(int64_t)) {
    const int64_t time = GxKivArgument(args, 0).ToInt64();
    // The range the game scripts were written against; outside it there is
    // no date, so 0.
    result.SetInt(time < 0 || time > kGxKivLastUTime ? 0 : field(time));
}
