// Conversions between wide (UTF-16) text and the 8-bit encodings met at the
// edges: the "ANSI" code page of the game data (932, Shift-JIS) and UTF-8.
// Each stops at the input's first NUL; what the target cannot hold is replaced.
#pragma once

#include <string>
#include <string_view>

#include "platform/sys/wide_string.h"

GxWString GxAnsiToWide(std::string_view text);
std::string GxWideToAnsi(GxWStringView text);
GxWString GxUtf8ToWide(std::string_view text);
std::string GxWideToUtf8(GxWStringView text);
inline GxWString GxWideToWide(GxWStringView text) {
    size_t nul = text.find(u'\0');
    return GxWString(nul == GxWStringView::npos ? text : text.substr(0, nul));
}
