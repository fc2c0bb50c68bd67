/*
 * Reads integers out of wide text and measures numbers in place. Both conversions run through
 * ToInteger, which steps over blanks, one sign and a radix prefix, then leaves the digits to
 * GxParseDigits; the 32-bit form keeps the low half of the 64-bit result. GxScanNumber works apart
 * from them: it yields a kind and a length, never a value.
 */
#include "foundation/text_number.h"

namespace {

// The 99 for anything else is above every radix ToInteger lets through, so a stray character or
// the closing NUL ends the digit loop.
int32_t DigitValue(GxWChar c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    return 99;
}

bool IsHex(GxWChar c) {
    return DigitValue(c) < 16;
}

// The shared body of the 32- and 64-bit conversions; `wide` picks the digit limits.
uint64_t ToInteger(const GxWChar* text, const GxWChar** end, int32_t radix, bool noOctal, bool wide) {
    const GxWChar* p = text;
    while (*p == u' ' || *p == u'\t') ++p;
    bool negative = false;
    if (*p == u'+' || *p == 0xFF0B) {
        ++p;
    } else if (*p == u'-' || *p == 0xFF0D) {
        negative = true;
        ++p;
    }
    // Captures p by value, so it has to be created after the sign is skipped: "-0x10" is tested
    // from the '0'. p[1] is read only after p[0] proved to be '0', never past the NUL.
    auto prefixed = [p](GxWChar lower) { return p[0] == u'0' && (p[1] == lower || p[1] == lower - 32); };

    int32_t base = radix;
    int32_t maxDigits = 0;
    if (radix == 0) {
        if (prefixed(u'x')) {
            p += 2;
            base = 16;
        } else if (prefixed(u'b')) {
            p += 2;
            base = 2;
        } else if (p[0] == u'0' && !noOctal) {
            // The leading zero is consumed here and does not count against the digit limit. A
            // plain "0" then has no digits left and still gives 0.
            p += 1;
            base = 8;
        } else {
            base = 10;
        }
    } else if (radix == 16) {
        if (prefixed(u'x')) p += 2;
    } else if (radix == 2) {
        if (prefixed(u'b')) p += 2;
    } else if (radix == 8) {
        if (p[0] == u'0') p += 1;
    } else if (radix < 2 || radix > 35) {
        if (end) *end = p;
        return 0;
    }
    switch (base) {
        case 16:
            // Eight hexadecimal digits fill 32 bits exactly, sixteen fill 64. Digits over a limit
            // stay untaken at *end.
            maxDigits = wide ? 16 : 8;
            break;
        case 8:
            maxDigits = wide ? 21 : 11;
            break;
        case 10:
            maxDigits = wide ? 19 : 10;
            break;
        default:
            maxDigits = wide ? 64 : 32;
            break;  // 2 and the other radixes
    }
    uint64_t value = GxParseDigits(p, end, base, maxDigits);
    // Unsigned negation wraps: 7 becomes 2^64 - 7, whose low 32 bits read as -7.
    return negative ? 0 - value : value;
}

}  // namespace

uint64_t GxParseDigits(const GxWChar* text, const GxWChar** end, int32_t radix, int32_t maxDigits) {
    uint64_t value = 0;
    const GxWChar* p = text;
    for (int32_t taken = 0; taken < maxDigits; ++taken, ++p) {
        int32_t digit = DigitValue(*p);
        if (digit >= radix) break;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    }
    if (end) *end = p;
    return value;
}

int32_t GxStringToInt(const GxWChar* text, const GxWChar** end, int32_t radix, bool noOctal) {
    return static_cast<int32_t>(static_cast<uint32_t>(ToInteger(text, end, radix, noOctal, false)));
}

int64_t GxStringToInt64(const GxWChar* text, const GxWChar** end, int32_t radix, bool noOctal) {
    return static_cast<int64_t>(ToInteger(text, end, radix, noOctal, true));
}

int32_t GxScanNumber(const GxWChar* text, int32_t* length, const GxWChar* end) {
    // Without an end the text runs to its NUL.
    auto at = [&](int32_t i) -> GxWChar { return (!end || text + i < end) ? text[i] : 0; };
    int32_t n = 0;
    bool sign = at(0) == u'+' || at(0) == u'-';
    if (sign) n = 1;
    // Without a digit after the 'x' this is skipped, and the decimal scan below takes just the '0'
    // of "0x".
    if (!sign && at(0) == u'0' && (at(1) == u'x' || at(1) == u'X') && IsHex(at(2))) {
        n = 2;
        while (IsHex(at(n))) ++n;
        if (length) *length = n;
        return 2;
    }
    int32_t digits = 0;
    while (at(n) >= u'0' && at(n) <= u'9') {
        ++n;
        ++digits;
    }
    if (digits == 0) {
        // A lone sign is no number either, so the length goes back to 0 although n is 1.
        if (length) *length = 0;
        return 0;
    }
    if (length) *length = n;
    return 1;
}
