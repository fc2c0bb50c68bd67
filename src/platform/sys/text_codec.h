// Conversions between UTF-16 and the two 8-bit encodings the game data uses:
// code page 932 (Shift-JIS, the "ANSI" code page of the data) and UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/sys/wide_string.h"

enum class GxSysCodePage { Ansi, Utf8 };

// Characters that cannot be converted become '?' (to 8-bit) or U+FFFD (to UTF-16),
// never an error. Text stops at its first NUL, as the engine's C-string callers expect.
GxWString GxSysToWide(std::string_view text, GxSysCodePage from);
std::string GxSysFromWide(GxWStringView text, GxSysCodePage to);

// UTF-8 for native file names and the command line.
inline std::string GxSysNativePath(GxWStringView path) {
    return GxSysFromWide(path, GxSysCodePage::Utf8);
}
