/*
 * Checks the number readers against tables of texts. The first test sends each row through the
 * 32-bit and the 64-bit conversion, then tries the digit limit of GxParseDigits directly; the
 * second compares the kind and length from GxScanNumber, including an end that falls inside the
 * number.
 */
#include "foundation/text_number.h"

#include <gtest/gtest.h>

namespace {

// One row serves both widths, but `end` is compared for the 32-bit call only. The widths can stop
// at different places: of "12345678901" the 32-bit call takes ten digits, the 64-bit call all
// eleven.
struct IntCase {
    GxWString text;
    int32_t radix;
    bool noOctal;
    int64_t value32;  // GxStringToInt
    int64_t value64;  // GxStringToInt64
    size_t end;       // characters taken
};

// The last row shows limit and wrap together: ten digits give 9223372036, and taking away 2 *
// 4294967296 leaves 633437444.
TEST(GxStringToIntTest, SignsPrefixesRadixesAndDigitLimits) {
    const IntCase cases[] = {
        {u"  +12abc", 0, false, 12, 12, 5},
        {u"\t-7", 0, false, -7, -7, 3},
        {u"\uFF0D7", 0, false, -7, -7, 2},  // full-width minus
        {u"\uFF0B7", 0, false, 7, 7, 2},    // full-width plus
        {u"0b101", 0, false, 5, 5, 5},
        {u"0x10", 0, false, 16, 16, 4},
        {u"0X1f", 0, true, 31, 31, 4},
        {u"010", 0, false, 8, 8, 3},
        {u"010", 0, true, 10, 10, 3},
        {u"08", 0, false, 0, 0, 1},  // octal: the 8 is not taken
        {u"-0x10", 0, false, -16, -16, 5},
        {u"12345678901", 10, false, 1234567890, 12345678901, 10},  // ten digits at most in 32 bits
        {u"4294967297", 10, false, 1, 4294967297, 10},             // beyond 32 bits wraps
        {u"0xFFFFFFFF", 16, false, -1, 0xFFFFFFFF, 10},
        {u"123456789", 16, false, 0x12345678, 0x123456789, 8},
        {u"ff", 16, false, 255, 255, 2},
        {u"0b11", 2, false, 3, 3, 4},
        {u"017", 8, false, 15, 15, 3},
        {u"zz", 35, false, 0, 0, 0},  // z is 35: not below the radix
        {u"yy", 35, false, 34 * 35 + 34, 34 * 35 + 34, 2},
        {u"12", 1, false, 0, 0, 0},
        {u"-12", 36, false, 0, 0, 1},  // no digits: the end is after the sign
        {u"abc", 0, false, 0, 0, 0},
        {u"", 0, false, 0, 0, 0},
        {u"9223372036854775807", 0, false, 633437444, INT64_MAX, 10},  // 9223372036 wrapped
    };
    for (const IntCase& c : cases) {
        const GxWChar* end = nullptr;
        EXPECT_EQ(GxStringToInt(c.text.c_str(), &end, c.radix, c.noOctal), c.value32) << "radix " << c.radix;
        EXPECT_EQ(static_cast<size_t>(end - c.text.c_str()), c.end) << "radix " << c.radix;
        EXPECT_EQ(GxStringToInt64(c.text.c_str(), nullptr, c.radix, c.noOctal), c.value64)
            << "radix " << c.radix;
    }
    const GxWString digits = u"123456789012345678901234";
    const GxWChar* end = nullptr;
    EXPECT_EQ(GxParseDigits(digits.c_str(), &end, 10, 3), 123u);
    // The end stands right after the third digit although more digits follow.
    EXPECT_EQ(end, digits.c_str() + 3);
}

TEST(GxScanNumberTest, KindsAndLengths) {
    // "-0x1F" has length 2 because a sign rules out the hexadecimal form: only "-0" is taken.
    struct Case {
        GxWString text;
        int32_t kind;
        int32_t length;
    } cases[] = {
        {u"0x1F)", 2, 4}, {u"0X1g", 2, 3}, {u"-0x1F", 1, 2}, {u"+12)", 1, 3}, {u"0x", 1, 1},
        {u"x12", 0, 0},   {u"-", 0, 0},    {u"", 0, 0},      {u"007", 1, 3},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the length is written even when no number is found.
        int32_t length = -1;
        EXPECT_EQ(GxScanNumber(c.text.c_str(), &length, c.text.c_str() + c.text.size()), c.kind);
        EXPECT_EQ(length, c.length);
    }
    // Never past the end it is given.
    const GxWString text = u"12345";
    int32_t length = 0;
    // Five digits are in the buffer, but the end lets the scan see two.
    EXPECT_EQ(GxScanNumber(text.c_str(), &length, text.c_str() + 2), 1);
    EXPECT_EQ(length, 2);
    const GxWString hex = u"0x5";
    EXPECT_EQ(GxScanNumber(hex.c_str(), &length, hex.c_str() + 2),
              1);  // the digit after "0x" is past the end
    EXPECT_EQ(length, 1);
}

}  // namespace
