// Numbers read from and written to script text. Scripts were written against
// the Windows C runtime's wide-text conversions in the C locale; these
// functions give the same results for UTF-16 text on any platform, whatever
// locale the process runs in.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

// Base-10 text to integer: leading blanks (tab to carriage return, space), an
// optional sign, then ASCII digits up to the first other character. No digits
// give 0; a number out of range saturates at the type's limits.
int64_t GxKivTextToInt64(GxWStringView text);
int32_t GxKivTextToInt32(GxWStringView text);

// The leading decimal number: blanks, sign, digits, an optional decimal point
// with digits, an optional exponent. No number gives 0.0; a number too large
// for a double gives an infinity, one too small a zero.
double GxKivTextToDouble(GxWStringView text);

// "%f" (six decimals), cut to its first 69 characters as the fixed buffer of
// the C-runtime conversion did.
GxWString GxKivDoubleToText(double value);

GxWString GxKivInt64ToText(int64_t value);
