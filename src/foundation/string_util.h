// Searching, cutting, trimming, replacing and case helpers for wide text, plus
// the 8-bit replace that respects double-byte characters of code page 932.
// Positions and lengths count 16-bit units; -1 means "not found" or "to the end".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/wide_string.h"

int GxStringCompareNoCase(const GxWString& a, const GxWString& b);
int32_t GxStringFind(const GxWString& text, const GxWString& pattern, int32_t start);
int32_t GxStringFindFirstOf(const GxWString& text, const GxWString& set, int32_t start);
int32_t GxStringFindLastOf(const GxWString& text, const GxWString& set, int32_t start = -1);
GxWString GxStringCharAt(const GxWString& text, int32_t index);
GxWString GxSubString(const GxWString& text, int32_t pos, int32_t count = -1);
GxWString GxUnquoteString(const GxWString& text, int32_t start = 0);

// mode 0 copy, 1 leading, 2 trailing, 3 both (codes <= 32); any other mode
// removes only CR and LF at both ends.
GxWString GxTrimString(const GxWString& text, int32_t mode);

GxWString GxReplaceAll(const GxWString& text, const GxWString& pattern, const GxWString& replacement);
std::string GxReplaceAllA(const std::string& text, const std::string& pattern,
                          const std::string& replacement);
GxWString GxReplaceChar(const GxWString& text, GxWChar from, GxWChar to);

// A-Z only: full-width and accented letters stay as they are.
GxWString GxStringToLower(const GxWString& text);
GxWString GxStringToUpper(const GxWString& text);
int GxStrCmpNoCaseW(const GxWChar* a, const GxWChar* b);

// Copies a NUL-terminated string into a buffer of `capacity` units, always
// terminating it; the text is cut when it does not fit. Returns the destination.
GxWChar* GxStrCopyW(GxWChar* destination, size_t capacity, const GxWChar* source);

// Whether byte `b` starts a double-byte character in code page 932.
bool GxIsLeadByte932(unsigned char b);

// Equality of two texts, as ==, inline: the standard comparison of 16-bit
// text orders as it goes and a library compare costs a call, while the
// script runner compares short label and script names on every jump.
inline bool GxWStringEquals(GxWStringView a, GxWStringView b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}
bool GxWStringVectorEquals(const std::vector<GxWString>& a, const std::vector<GxWString>& b);
