// The machine's locale and time zone, in the terms the game scripts were
// written for (Windows locale identifiers, a bias in minutes):
//   GxSysGetLocaleId, GxSysGetTimeZoneName, GxSysGetTimeZoneBias
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

// Windows locale identifiers that the scripts compare against.
constexpr int32_t kGxSysLocaleEnglishUS = 0x0409;
// What Windows answers for a locale that has no identifier of its own.
constexpr int32_t kGxSysLocaleUnspecified = 0x1000;

// The user's locale as a Windows locale identifier (ja_JP gives 0x0411,
// zh_CN 0x0804 ...), read the way POSIX resolves the language of messages:
// LC_ALL, else LC_MESSAGES, else LANG. The "C" and "POSIX" locales (and no
// setting at all) give en-US; a language without a known identifier gives
// kGxSysLocaleUnspecified.
int32_t GxSysGetLocaleId();
// The identifier of one locale name such as "ja_JP.UTF-8" or "zh_TW@euro".
int32_t GxSysLocaleIdFromName(const char* name);

// The abbreviation of the local time zone's standard time ("JST", "CET",
// "UTC"), from TZ or the system's zone.
GxWString GxSysGetTimeZoneName();
// Minutes to add to local standard time to get UTC (Tokyo -540, New York
// 300), without daylight saving time.
int32_t GxSysGetTimeZoneBias();
