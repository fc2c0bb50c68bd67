// Operators and comparisons of script values.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "script/value.h"

namespace {

// Selects the rule inside Compute, so the result form and the in-place form of an operator share
// one implementation. The shifts have only the result form.
enum class BinaryOp { Add, Sub, Mul, Div, Mod, Concat, BitAnd, BitOr, BitXor, ShiftLeft, ShiftRight };

bool IsFloat(const GxKivVariable& v) {
    return v.IsType(GxKivValueType::Float);
}

// Integer arithmetic wraps in two's complement, done on unsigned values so
// that overflow is defined.
int64_t Wrap(uint64_t bits) {
    // The bit pattern is kept: an unsigned 2^63 becomes the smallest int64_t.
    return static_cast<int64_t>(bits);
}
uint64_t Bits(int64_t value) {
    return static_cast<uint64_t>(value);
}

// Both bounds count as zero, so a Float divisor of exactly DBL_EPSILON is refused while 2 *
// DBL_EPSILON divides. A NaN fails both tests and goes on to the division, which gives NaN.
bool IsFloatZero(double divisor) {
    return divisor >= -DBL_EPSILON && divisor <= DBL_EPSILON;
}

// The operand types are read once, before any conversion: a Float on either side selects double
// arithmetic for the five arithmetic operators, and everything else, text included, is read as
// int64_t. Text "1.5" plus Int 1 therefore gives Int 2. Concat and the bit operators ignore that
// choice.
GxKivVariable Compute(const GxKivVariable& a, const GxKivVariable& b, BinaryOp op) {
    // Stays Null on the paths that break without setting it, which are division and remainder by
    // zero.
    GxKivVariable result;
    const bool useFloat = IsFloat(a) || IsFloat(b);
    switch (op) {
        case BinaryOp::Add:
        case BinaryOp::Sub:
        case BinaryOp::Mul:
            if (useFloat) {
                double x = a.ToFloat(), y = b.ToFloat();
                result.SetFloat(op == BinaryOp::Add ? x + y : op == BinaryOp::Sub ? x - y : x * y);
            } else {
                uint64_t x = Bits(a.ToInt64()), y = Bits(b.ToInt64());
                result.SetInt(Wrap(op == BinaryOp::Add ? x + y : op == BinaryOp::Sub ? x - y : x * y));
            }
            break;
        case BinaryOp::Div:
        case BinaryOp::Mod:
            if (useFloat) {
                double y = b.ToFloat();
                if (IsFloatZero(y)) break;
                double x = a.ToFloat();
                result.SetFloat(op == BinaryOp::Div ? x / y : std::fmod(x, y));
            } else {
                // The divisor is tested after its conversion, so text "0.5" reads as 0 and gives
                // Null, unless the other operand is a Float.
                int64_t y = b.ToInt64();
                if (y == 0) break;
                int64_t x = a.ToInt64();
                // The one quotient that does not fit traps on the processor;
                // here it wraps, and its remainder is 0.
                if (y == -1) {
                    result.SetInt(op == BinaryOp::Div ? Wrap(0 - Bits(x)) : 0);
                } else {
                    // Rounds toward zero: -7 / 2 is -3 and -7 % 2 is -1.
                    result.SetInt(op == BinaryOp::Div ? x / y : x % y);
                }
            }
            break;
        case BinaryOp::Concat:
            result.SetStr(a.ToStr() + b.ToStr());
            break;
        case BinaryOp::BitAnd:
            result.SetInt(a.ToInt64() & b.ToInt64());
            break;
        case BinaryOp::BitOr:
            result.SetInt(a.ToInt64() | b.ToInt64());
            break;
        case BinaryOp::BitXor:
            result.SetInt(a.ToInt64() ^ b.ToInt64());
            break;
        case BinaryOp::ShiftLeft:
        case BinaryOp::ShiftRight: {
            // Only the low 8 bits of the count matter: 300 becomes 44 and -1 becomes 255. C++
            // leaves a 64-bit shift by 64 or more undefined, so those counts are answered with 0
            // before any shift.
            uint64_t count = Bits(b.ToInt64()) & 0xFF;
            uint64_t x = Bits(a.ToInt64());
            if (count >= 64) {
                result.SetInt(0);
            } else {
                // x is unsigned, so a right shift fills with zeros, not the sign: -8 shifted by 1
                // gives 9223372036854775804.
                result.SetInt(Wrap(op == BinaryOp::ShiftLeft ? x << count : x >> count));
            }
            break;
        }
    }
    return result;
}

}  // namespace

GxKivVariable GxKivVariable::Add(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::Add);
}
GxKivVariable GxKivVariable::Sub(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::Sub);
}
GxKivVariable GxKivVariable::Mul(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::Mul);
}
GxKivVariable GxKivVariable::Div(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::Div);
}
GxKivVariable GxKivVariable::Mod(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::Mod);
}
GxKivVariable GxKivVariable::Concat(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::Concat);
}
GxKivVariable GxKivVariable::BitAnd(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::BitAnd);
}
GxKivVariable GxKivVariable::BitOr(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::BitOr);
}
GxKivVariable GxKivVariable::BitXor(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::BitXor);
}
GxKivVariable GxKivVariable::ShiftLeft(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::ShiftLeft);
}
GxKivVariable GxKivVariable::ShiftRight(const GxKivVariable& b) const {
    return Compute(*this, b, BinaryOp::ShiftRight);
}

// The in-place forms finish the whole result before assigning it, so b may be *this itself. The
// assignment replaces the type too: a division by zero leaves *this Null.
void GxKivVariable::AddAssign(const GxKivVariable& b) {
    *this = Compute(*this, b, BinaryOp::Add);
}
void GxKivVariable::SubAssign(const GxKivVariable& b) {
    *this = Compute(*this, b, BinaryOp::Sub);
}
void GxKivVariable::MulAssign(const GxKivVariable& b) {
    *this = Compute(*this, b, BinaryOp::Mul);
}
void GxKivVariable::DivAssign(const GxKivVariable& b) {
    *this = Compute(*this, b, BinaryOp::Div);
}
void GxKivVariable::ModAssign(const GxKivVariable& b) {
    *this = Compute(*this, b, BinaryOp::Mod);
}
void GxKivVariable::ConcatAssign(const GxKivVariable& b) {
    *this = Compute(*this, b, BinaryOp::Concat);
}
void GxKivVariable::BitAndAssign(const GxKivVariable& b) {
    *this = Compute(*this, b, BinaryOp::BitAnd);
}
void GxKivVariable::BitOrAssign(const GxKivVariable& b) {
    *this = Compute(*this, b, BinaryOp::BitOr);
}
void GxKivVariable::BitXorAssign(const GxKivVariable& b) {
    *this = Compute(*this, b, BinaryOp::BitXor);
}

// Only Int and Float keep their type. Text is read as an integer and becomes Int, and the
// remaining types become Int 0.
void GxKivVariable::Negate() {
    if (IsType(GxKivValueType::Int)) {
        m_Value.bits = Wrap(0 - Bits(m_Value.bits));
    } else if (IsType(GxKivValueType::Float)) {
        // The payload holds the double's own bits, so flipping bit 63 changes just the sign. It
        // turns 0.0 into -0.0, which subtracting from 0 would not.
        m_Value.bits = Wrap(Bits(m_Value.bits) ^ (uint64_t{1} << 63));
    } else if (IsType(GxKivValueType::Str)) {
        SetInt(Wrap(0 - Bits(ToInt64())));
    } else {
        SetInt(0);
    }
}

// A Float is truncated first, so 2.5 becomes ~2, which is -3. Types outside the three tested count
// as 0, even an Array whose ToInt64 is not 0.
void GxKivVariable::BitNot() {
    if (IsType(GxKivValueType::Int) || IsType(GxKivValueType::Float) || IsType(GxKivValueType::Str)) {
        SetInt(~ToInt64());
    } else {
        SetInt(-1);
    }
}

// Tests the integer reading, so Float 0.5 truncates to 0 and yields 1.
void GxKivVariable::LogicalNot() {
    if (IsType(GxKivValueType::Int) || IsType(GxKivValueType::Float) || IsType(GxKivValueType::Str)) {
        SetInt(ToInt64() == 0 ? 1 : 0);
    } else {
        SetInt(1);
    }
}

namespace {

// None of the four ordering methods accepts Unordered, so they are all false for it.
enum class Order { Less, Equal, Greater, Unordered };

// What the six comparisons need: == and != read `equal`, the orderings read
// `order`. The two differ only where Int meets Float (== has a tolerance) and
// where Null meets a non-text value (never equal, yet ordered as texts).
struct Comparison {
    bool equal;
    Order order;
};

template <typename T>
Order OrderOf(const T& a, const T& b) {
    if (a < b) return Order::Less;
    if (b < a) return Order::Greater;
    if (a == b) return Order::Equal;
    return Order::Unordered;  // a NaN
}

Comparison Same(Order order) {
    return {order == Order::Equal, order};
}

bool IsNumber(const GxKivVariable& v) {
    return v.IsType(GxKivValueType::Int) || IsFloat(v);
}

// A Null against a number counts as 0, compared in the number's own type.
Order NullAgainstNumber(const GxKivVariable& number, bool nullFirst) {
    Order order = number.IsType(GxKivValueType::Int) ? OrderOf<int64_t>(0, number.ToInt64())
                                                     : OrderOf<double>(0.0, number.ToFloat());
    // The order above has the zero on the left. With the Null on the right it is mirrored: for 0.5
    // against Null, 0 < 0.5 gives Less and the caller gets Greater.
    if (nullFirst || order == Order::Equal || order == Order::Unordered) return order;
    return order == Order::Less ? Order::Greater : Order::Less;
}

// The first matching rule decides, so the Null tests must stay ahead of the text fallback at the
// end. That fallback makes Int 10 less than text "9".
Comparison Compare(const GxKivVariable& a, const GxKivVariable& b) {
    const bool aNull = a.IsNull(), bNull = b.IsNull();
    if (aNull && bNull) return Same(Order::Equal);
    if (aNull || bNull) {
        const GxKivVariable& other = aNull ? b : a;
        if (IsNumber(other)) return Same(NullAgainstNumber(other, aNull));
        // The Null counts as the empty text against anything else.
        GxWString text = other.ToStr();
        Order order = aNull ? OrderOf<GxWString>(GxWString(), text) : OrderOf<GxWString>(text, GxWString());
        if (other.IsType(GxKivValueType::Str)) return Same(order);
        // The order may still be Equal, when the other value's text is empty; <= and >= are then
        // true although == is false.
        return {false, order};
    }
    using T = GxKivValueType;
    if (a.IsType(T::Int) && b.IsType(T::Int)) return Same(OrderOf(a.ToInt64(), b.ToInt64()));
    if (IsFloat(a) && IsFloat(b)) return Same(OrderOf(a.ToFloat(), b.ToFloat()));
    if (a.IsType(T::Str) && b.IsType(T::Str)) return Same(OrderOf(a.GetText(), b.GetText()));
    if (IsNumber(a) && IsNumber(b)) {
        double x = a.ToFloat(), y = b.ToFloat();
        // The tolerance applies to `equal` alone. Int 1 and Float 1.0000000000000002 are equal and
        // Less at once, so == holds while >= does not.
        return {x >= y - DBL_EPSILON && y + DBL_EPSILON >= x, OrderOf(x, y)};
    }
    return Same(OrderOf(a.ToStr(), b.ToStr()));
}

}  // namespace

bool GxKivVariable::IsEqual(const GxKivVariable& b) const {
    return Compare(*this, b).equal;
}
bool GxKivVariable::IsNotEqual(const GxKivVariable& b) const {
    return !Compare(*this, b).equal;
}
bool GxKivVariable::IsLess(const GxKivVariable& b) const {
    return Compare(*this, b).order == Order::Less;
}
bool GxKivVariable::IsGreater(const GxKivVariable& b) const {
    return Compare(*this, b).order == Order::Greater;
}
// Reads the order alone, so a pair that is equal only by tolerance can fail here. With a NaN it is
// false, hence not the negation of IsGreater.
bool GxKivVariable::IsLessEqual(const GxKivVariable& b) const {
    Order order = Compare(*this, b).order;
    return order == Order::Less || order == Order::Equal;
}
bool GxKivVariable::IsGreaterEqual(const GxKivVariable& b) const {
    Order order = Compare(*this, b).order;
    return order == Order::Greater || order == Order::Equal;
}
