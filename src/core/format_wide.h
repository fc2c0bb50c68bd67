// GxFormatWide: the formatter (foundation/format.h) into a caller's buffer of
// a fixed number of characters. The text always ends in a terminator inside
// the buffer: a text that does not fit is cut to capacity - 1 characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/format.h"

// Copies the text; its length, or -1 when it was cut (or nothing fits).
int32_t GxCopyWideBounded(GxWChar* buffer, size_t capacity, const GxWString& text);

// The length of the formatted text, or -1 when it was cut or the buffer is
// null or has no room.
template <typename... Args>
int32_t GxFormatWide(GxWChar* buffer, size_t capacity, GxWStringView format, const Args&... args) {
    return GxCopyWideBounded(buffer, capacity, GxFormatString(format, args...));
}
