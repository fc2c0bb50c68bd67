/*
 * Backs the GxFormatWide template with one bounded copy, so each instantiation shares the same
 * cutting and terminating rules.
 */
#include "core/format_wide.h"

#include <algorithm>

int32_t GxCopyWideBounded(GxWChar* buffer, size_t capacity, const GxWString& text) {
    if (!buffer || capacity == 0) return -1;
    // One place is held back for the terminator: capacity 4 keeps 3 characters of "abcde" and
    // returns -1.
    const size_t kept = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), kept, buffer);
    buffer[kept] = 0;
    return kept == text.size() ? static_cast<int32_t>(kept) : -1;
}
