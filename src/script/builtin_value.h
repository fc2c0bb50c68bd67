// The value built-ins of the default set, as functions of their arguments:
//   conversions and arrays  ToInt ToFloat ToStr IsArray ArraySize
//   text                    StrLen StrSub StrLower StrUpper StrFind
//   files and logs          IsFileExist GetFileSize GetCurrentDir Debug Error
//   locale and time         GetLocaleID GetTimeZoneName GetTimeZoneBias GetUTime
//                           Get{Year,Month,Day,Hour,Min,Sec,Week,YDay}FromUtime
//   integers                Sgn Abs Max Min Rand
//   floats                  Fsgn Fabs Fmod Pow Sqrt Exp Log Fmax Fmin Linear
//   colours                 ColorRGBA ColorFRGBA
//
// Each function gets the call's argument Array (element i is argument i; an
// argument the script left out reads as Null, and reading it grows the array)
// and sets the result. None of them fails or stops the script. The default
// built-in set binds them by name; "Print" and "DumpVarToFile" need the
// running interpreter and are handlers of the set itself.
#pragma once

#include <cstdint>

#include "foundation/date_time.h"
#include "platform/sys/wide_string.h"
#include "script/value.h"

using GxKivValueBuiltin = void (*)(GxKivVariable& args, GxKivVariable& result);

// Conversions and arrays.
void GxKivBuiltinToInt(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinToFloat(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinToStr(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinIsArray(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinArraySize(GxKivVariable& args, GxKivVariable& result);

// Text. Positions and lengths count UTF-16 units.
void GxKivBuiltinStrLen(GxKivVariable& args, GxKivVariable& result);
// (text, start, count): a start outside the text gives the empty text; a
// count left out or negative takes the rest.
void GxKivBuiltinStrSub(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinStrLower(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinStrUpper(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinStrFind(GxKivVariable& args, GxKivVariable& result);

// Files and logs. The log texts are written as they are, never as a format.
void GxKivBuiltinIsFileExist(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinGetFileSize(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinGetCurrentDir(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinDebug(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinError(GxKivVariable& args, GxKivVariable& result);

// Locale and time. A UTime counts seconds from 1970-01-01 00:00:00 UTC; the
// date fields are those of local time.
void GxKivBuiltinGetLocaleID(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinGetTimeZoneName(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinGetTimeZoneBias(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinGetUTime(GxKivVariable& args, GxKivVariable& result);
// One date field of the UTime (the foundation's field function, say
// GxTimeGetYear); times before 1970 or after the year 3000 (UTC) give 0.
void GxKivBuiltinDateField(GxKivVariable& args, GxKivVariable& result, int32_t (*field)(int64_t));
template <int32_t (*Field)(int64_t)>
void GxKivBuiltinFromUtime(GxKivVariable& args, GxKivVariable& result) {
    GxKivBuiltinDateField(args, result, Field);
}
inline constexpr GxKivValueBuiltin GxKivBuiltinGetYearFromUtime = GxKivBuiltinFromUtime<GxTimeGetYear>;
inline constexpr GxKivValueBuiltin GxKivBuiltinGetMonthFromUtime = GxKivBuiltinFromUtime<GxTimeGetMonth>;
inline constexpr GxKivValueBuiltin GxKivBuiltinGetDayFromUtime = GxKivBuiltinFromUtime<GxTimeGetDay>;
inline constexpr GxKivValueBuiltin GxKivBuiltinGetHourFromUtime = GxKivBuiltinFromUtime<GxTimeGetHour>;
inline constexpr GxKivValueBuiltin GxKivBuiltinGetMinFromUtime = GxKivBuiltinFromUtime<GxTimeGetMinute>;
inline constexpr GxKivValueBuiltin GxKivBuiltinGetSecFromUtime = GxKivBuiltinFromUtime<GxTimeGetSecond>;
inline constexpr GxKivValueBuiltin GxKivBuiltinGetWeekFromUtime = GxKivBuiltinFromUtime<GxTimeGetWeekDay>;
inline constexpr GxKivValueBuiltin GxKivBuiltinGetYDayFromUtime = GxKivBuiltinFromUtime<GxTimeGetYearDay>;
// The last second the date built-ins accept: 3000-12-31 23:59:59 UTC.
constexpr int64_t kGxKivLastUTime = 32535215999;

// Integers (64-bit, wrapping).
void GxKivBuiltinSgn(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinAbs(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinMax(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinMin(GxKivVariable& args, GxKivVariable& result);
// (a, b): uniform between the two (32-bit) bounds, inclusive, drawn from the
// engine's global generator; equal bounds draw nothing.
void GxKivBuiltinRand(GxKivVariable& args, GxKivVariable& result);

// Floats (double precision).
void GxKivBuiltinFsgn(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinFabs(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinFmod(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinPow(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinSqrt(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinExp(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinLog(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinFmax(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinFmin(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinLinear(GxKivVariable& args, GxKivVariable& result);

// Colours, packed as 0xAARRGGBB in a non-negative Int.
void GxKivBuiltinColorRGBA(GxKivVariable& args, GxKivVariable& result);
void GxKivBuiltinColorFRGBA(GxKivVariable& args, GxKivVariable& result);
