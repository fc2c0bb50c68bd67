// Integer and float arithmetic, random numbers and colours.
#include <cmath>

#include "foundation/math_vector.h"
#include "foundation/random.h"
#include "script/builtin_value.h"
#include "script/builtin_value_internal.h"

using gx_kiv_builtin::Low32;

namespace {

// Computes numbers and packed colours from the argument array and stores one Int or Float in the
// result. The helpers fetch an argument and convert it to a plain number at once, so a later read
// that grows the array cannot disturb a value already taken. Nothing reports a bad operand: the
// float functions pass on the NaN or infinity that the maths library gives. Only the random draw
// touches shared state, the global generator.
double Float(GxKivVariable& args, int32_t i) {
    return GxKivArgument(args, i).ToFloat();
}
int64_t Int(GxKivVariable& args, int32_t i) {
    return GxKivArgument(args, i).ToInt64();
}

}  // namespace

void GxKivBuiltinSgn(GxKivVariable& args, GxKivVariable& result) {
    const int64_t x = Int(args, 0);
    result.SetInt(x < 0 ? -1 : x > 0 ? 1 : 0);
}

void GxKivBuiltinAbs(GxKivVariable& args, GxKivVariable& result) {
    // Negated in unsigned arithmetic: the most negative value stays itself
    // instead of overflowing.
    const int64_t x = Int(args, 0);
    result.SetInt(x < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(x)) : x);
}

void GxKivBuiltinMax(GxKivVariable& args, GxKivVariable& result) {
    const int64_t a = Int(args, 0);
    const int64_t b = Int(args, 1);
    result.SetInt(a > b ? a : b);
}

void GxKivBuiltinMin(GxKivVariable& args, GxKivVariable& result) {
    const int64_t a = Int(args, 0);
    const int64_t b = Int(args, 1);
    result.SetInt(a < b ? a : b);
}

void GxKivBuiltinRand(GxKivVariable& args, GxKivVariable& result) {
    const int32_t a = Low32(GxKivArgument(args, 0));
    const int32_t b = Low32(GxKivArgument(args, 1));
    const int32_t lo = a < b ? a : b;
    const int32_t hi = a < b ? b : a;
    // Leaving early keeps the generator's state unchanged, so later draws do not shift.
    if (lo == hi) {
        result.SetInt(lo);
        return;
    }
    // The width in 32 bits, wrapping as the game scripts were written for:
    // bounds more than 2^31 apart give no valid width, the draw then yields 0
    // and the result is lo.
    const int32_t width = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u);
    // Bounds 7 and 3 give lo 3, hi 7 and width 5; a draw of 0 to 4 then lands on 3 to 7.
    result.SetInt(int64_t{lo} + GxRandomRange(width, GxGetGlobalMTState()));
}

void GxKivBuiltinFsgn(GxKivVariable& args, GxKivVariable& result) {
    const double x = Float(args, 0);
    // NaN fails both comparisons and gives 0.0, as negative zero does.
    result.SetFloat(x < 0.0 ? -1.0 : x > 0.0 ? 1.0 : 0.0);
}

void GxKivBuiltinFabs(GxKivVariable& args, GxKivVariable& result) {
    result.SetFloat(std::fabs(Float(args, 0)));
}

void GxKivBuiltinFmod(GxKivVariable& args, GxKivVariable& result) {
    const double x = Float(args, 0);
    // The result takes the sign of x: -7 and 3 give -1. A zero divisor gives NaN.
    result.SetFloat(std::fmod(x, Float(args, 1)));
}

void GxKivBuiltinPow(GxKivVariable& args, GxKivVariable& result) {
    const double x = Float(args, 0);
    result.SetFloat(std::pow(x, Float(args, 1)));
}

void GxKivBuiltinSqrt(GxKivVariable& args, GxKivVariable& result) {
    result.SetFloat(std::sqrt(Float(args, 0)));
}

void GxKivBuiltinExp(GxKivVariable& args, GxKivVariable& result) {
    result.SetFloat(std::exp(Float(args, 0)));
}

void GxKivBuiltinLog(GxKivVariable& args, GxKivVariable& result) {
    // Natural logarithm: 0 gives minus infinity, a negative number NaN.
    result.SetFloat(std::log(Float(args, 0)));
}

void GxKivBuiltinFmax(GxKivVariable& args, GxKivVariable& result) {
    const double a = Float(args, 0);
    const double b = Float(args, 1);
    // A NaN on either side makes the comparison false, so b is the result; std::fmax would pick
    // the number instead.
    result.SetFloat(a > b ? a : b);
}

void GxKivBuiltinFmin(GxKivVariable& args, GxKivVariable& result) {
    const double a = Float(args, 0);
    const double b = Float(args, 1);
    result.SetFloat(a < b ? a : b);
}

void GxKivBuiltinLinear(GxKivVariable& args, GxKivVariable& result) {
    const double a = Float(args, 0);
    const double b = Float(args, 1);
    // The weight is single precision and so is 1 - t; the sum is double.
    const float t = GxNarrowToFloat(Float(args, 2));
    const float rest = 1.0f - t;
    // The weight is not clamped, so it can extrapolate: a 10, b 20 and t 1.5 give -0.5 * 10 + 1.5
    // * 20 = 25.
    result.SetFloat(static_cast<double>(rest) * a + static_cast<double>(t) * b);
}

void GxKivBuiltinColorRGBA(GxKivVariable& args, GxKivVariable& result) {
    // Channels wrap to their low 8 bits rather than saturate: 256 becomes 0 and -1 becomes 255.
    const uint32_t r = static_cast<uint32_t>(GxKivArgument(args, 0).ToInt()) & 0xFFu;
    const uint32_t g = static_cast<uint32_t>(GxKivArgument(args, 1).ToInt()) & 0xFFu;
    const uint32_t b = static_cast<uint32_t>(GxKivArgument(args, 2).ToInt()) & 0xFFu;
    const uint32_t a = static_cast<uint32_t>(GxKivArgument(args, 3).ToInt()) & 0xFFu;
    // Packed unsigned before widening, so an alpha of 128 or more does not turn the Int negative:
    // 255, 128, 0, 255 give 0xFFFF8000, which is 4294934528.
    result.SetInt(static_cast<int64_t>((a << 24) | (r << 16) | (g << 8) | b));
}

void GxKivBuiltinColorFRGBA(GxKivVariable& args, GxKivVariable& result) {
    const float r = GxNarrowToFloat(Float(args, 0));
    const float g = GxNarrowToFloat(Float(args, 1));
    const float b = GxNarrowToFloat(Float(args, 2));
    const float a = GxNarrowToFloat(Float(args, 3));
    result.SetInt(static_cast<int64_t>(GxFColor(r, g, b, a).ToARGB()));
}
