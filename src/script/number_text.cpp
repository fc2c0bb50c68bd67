/*
 * Converts between script text and numbers without using the process locale. Integers are gathered
 * digit by digit with saturation, while floating-point text is first reduced to plain ASCII and
 * then given to std::from_chars. Nothing reports an error: text that is not a number gives zero,
 * and callers cannot tell it from a written zero.
 */
#include "script/number_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "foundation/format.h"

namespace {

constexpr size_t kFloatTextLimit = 69;

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
// ASCII digits only; a full-width digit ends the number like any other character.
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Gives text.size() when nothing but blanks is left, so callers check the index before reading.
size_t SkipBlanks(GxWStringView text, size_t i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

// Reads blanks, sign and digits; the magnitude saturates at the limit of the
// sign it carries (max for positive, -min for negative).
template <typename Int>
Int ParseDecimal(GxWStringView text) {
    using Limits = std::numeric_limits<Int>;
    size_t i = SkipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The negative side reaches one further: for int32_t the limit is 2147483647, or 2147483648
    // after a minus.
    const uint64_t limit =
        negative ? static_cast<uint64_t>(Limits::max()) + 1 : static_cast<uint64_t>(Limits::max());
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        uint64_t digit = static_cast<uint64_t>(text[i] - u'0');
        // Tests before multiplying, so magnitude never wraps. With the limit 2147483647 and
        // magnitude 214748364, digit 7 still fits, but digit 8 gives (limit - 8) / 10 = 214748363
        // and overflows.
        if (overflow || magnitude > (limit - digit) / 10) {
            overflow = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (overflow) return negative ? Limits::min() : Limits::max();
    // The magnitude fits the sign's range, so the unsigned negation is exact.
    return static_cast<Int>(negative ? 0 - magnitude : magnitude);
}

}  // namespace

int64_t GxKivTextToInt64(GxWStringView text) {
    return ParseDecimal<int64_t>(text);
}

int32_t GxKivTextToInt32(GxWStringView text) {
    return ParseDecimal<int32_t>(text);
}

double GxKivTextToDouble(GxWStringView text) {
    size_t i = SkipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The number is copied as ASCII so that the locale-free parser can read it.
    std::string ascii;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers but "." is not.
    int mantissaDigits = 0;
    int integerOrder = 0;   // digits before the point, from the first non-zero one
    int fractionZeros = 0;  // zeros after the point before the first non-zero digit
    bool seenNonZero = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        ascii.push_back(static_cast<char>(text[i]));
        ++mantissaDigits;
        if (text[i] != u'0') seenNonZero = true;
        if (seenNonZero) ++integerOrder;
    }
    if (i < text.size() && text[i] == u'.') {
        ascii.push_back('.');
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            ascii.push_back(static_cast<char>(text[i]));
            ++mantissaDigits;
            if (text[i] != u'0') seenNonZero = true;
            if (!seenNonZero) ++fractionZeros;
        }
    }
    // Returns before the sign is applied, so a lone "-" gives plain zero, while "-0" gives
    // negative zero.
    if (mantissaDigits == 0) return 0.0;
    int64_t exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) {
            negativeExponent = text[j] == u'-';
            ++j;
        }
        // An 'e' without digits after it is not part of the number: "1e+" reads as 1.
        if (j < text.size() && IsDigit(text[j])) {
            ascii.push_back('e');
            if (negativeExponent) ascii.push_back('-');
            for (; j < text.size() && IsDigit(text[j]); ++j) {
                ascii.push_back(static_cast<char>(text[j]));
                // Capped so that a very long exponent cannot overflow; the cap still lies far
                // outside a double's range.
                exponent = std::min<int64_t>(exponent * 10 + (text[j] - u'0'), 1000000);
            }
            if (negativeExponent) exponent = -exponent;
        }
    }
    double value = 0.0;
    auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars does not say which end was passed. "1e400" has order 0 + 400 and becomes
    // infinity; "0.001e-400" has order -400 - 2 - 1 = -403 and becomes zero.
    if (result.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow from the decimal order of magnitude.
        int64_t order = integerOrder > 0 ? integerOrder - 1 + exponent : exponent - fractionZeros - 1;
        value = order >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

GxWString GxKivDoubleToText(double value) {
    GxWString text = GxFormatString(u"%f", value);
    // For large values the cut falls inside the integer digits: 1e100 has 101 of them, so the text
    // keeps 69 digits and no point.
    if (text.size() > kFloatTextLimit) text.resize(kFloatTextLimit);
    return text;
}

GxWString GxKivInt64ToText(int64_t value) {
    return GxFormatString(u"%I64d", value);
}
