// Integers as the data tables and settings files write them:
//   GxParseDigits    - digits in a radix, with a digit limit
//   GxStringToInt,
//   GxStringToInt64  - blanks, a sign (full-width signs too), a radix prefix, digits
//   GxScanNumber     - the kind and length of a number at a position
// Malformed text never fails: no digits gives 0, with the end at the first
// character not taken. The pointer forms need NUL-terminated text.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

// Takes digits ('0'-'9', then 'a'-'z' / 'A'-'Z' as 10 to 35) while each is below
// the radix and at most maxDigits were taken; value = value * radix + digit,
// wrapping in 64 bits.
uint64_t GxParseDigits(const GxWChar* text, const GxWChar** end, int32_t radix, int32_t maxDigits);

// radix 0 chooses by prefix: "0x" hexadecimal, "0b" binary, a leading '0'
// octal unless noOctal, else decimal. A value beyond 32 bits wraps.
int32_t GxStringToInt(const GxWChar* text, const GxWChar** end, int32_t radix, bool noOctal);
int64_t GxStringToInt64(const GxWChar* text, const GxWChar** end, int32_t radix, bool noOctal);
inline int32_t GxStringToInt(const GxWString& text, int32_t radix = 0, bool noOctal = false) {
    return GxStringToInt(text.c_str(), nullptr, radix, noOctal);
}
inline int64_t GxStringToInt64(const GxWString& text, int32_t radix = 0, bool noOctal = false) {
    return GxStringToInt64(text.c_str(), nullptr, radix, noOctal);
}

// An optional '+' or '-', then "0x"/"0X" and at least one hexadecimal digit
// (2), or decimal digits (1); 0 with *length 0 when there is no number. After
// a sign "0x" is not recognised. Never reads at or past `end`.
int32_t GxScanNumber(const GxWChar* text, int32_t* length, const GxWChar* end);
