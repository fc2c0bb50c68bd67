/*
 * Pins down how script values convert, copy, grow as arrays, combine under operators, compare and
 * print. The conversion, operator and comparison tests are tables: a loop applies the methods to
 * each row and compares the outcome with the expected one, naming the row in any failure. Most
 * operator rows run twice, through the result form and the in-place form, so the two cannot drift
 * apart. Array tests build nested values step by step and check sizes, element addresses and
 * independence of copies. The last tests compare the dump text character by character.
 */
#include "script/value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "script/value_test_util.h"

namespace {

using namespace gx_kiv_test;

// The limits of both integer widths, used where a conversion saturates or falls back and where
// arithmetic wraps.
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GxKivVariableTest, NewAndClearedValuesAreNull) {
    GxKivVariable v;
    EXPECT_TRUE(v.IsNull());
    v.SetStr(u"abc");
    // The value holds text at this point, so Clear has to change the type and not just reset a
    // number.
    v.Clear();
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(v.ToStr(), u"");
    EXPECT_EQ(sizeof(GxKivVariable), 16u);  // an 8-byte payload and the type code
}

TEST(GxKivVariableTest, SetStrKeepsTheTextUpToItsFirstNul) {
    GxKivVariable v;
    // The explicit length of 5 carries the NUL into SetStr; a view built from the bare literal
    // would already end after "ab".
    v.SetStr(GxWStringView(u"ab\0cd", 5));
    EXPECT_EQ(v.GetText(), u"ab");
}

// One value with the expected result of four conversions. They are listed separately because one
// cannot be derived from another: text "1e400" reads as 1 through ToInt64 but as infinity through
// ToFloat.
struct ConversionCase {
    GxKivVariable value;
    int64_t toInt64;
    int32_t toInt;
    double toFloat;         // NaN: expect NaN
    const char16_t* toStr;  // null: not checked
};

TEST(GxKivVariableTest, ConversionsFollowTheTypeTable) {
    const std::string hugeText(
        "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864"
        "04370"
        "4443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234"
        "97079"
        "994508111903896764088007465274278014249457925878882005684283811566947219638686545940054016.000000");
    // The expected text of 1e300 is cut to its first 69 characters, so this row also checks the
    // length limit of the Float text form.
    const GxWString huge(hugeText.begin(), hugeText.begin() + 69);
    // The narrow conversion differs by source type. An Int keeps its low 32 bits, so 4294967297,
    // which is 2^32 + 1, becomes 1. A Float outside the range becomes the minimum whatever its
    // sign, so 3e9 gives kMin32. Text saturates toward its own sign, so "3000000000" gives kMax32.
    // Integer reading of text stops at the first character that is not a digit, hence 1 for
    // "1.5e3x" where ToFloat reads 1500. An Array converts as its element count.
    const std::vector<ConversionCase> cases = {
        {Int(4294967297), 4294967297, 1, 4294967297.0, u"4294967297"},
        {Int(-7), -7, -7, -7.0, u"-7"},
        {Int(kMin64), kMin64, 0, -9223372036854775808.0, u"-9223372036854775808"},
        {Flt(-2.9), -2, -2, -2.9, u"-2.900000"},
        {Flt(2.0), 2, 2, 2.0, u"2.000000"},
        {Flt(0.0000001), 0, 0, 0.0000001, u"0.000000"},
        {Flt(3e9), 3000000000, kMin32, 3e9, u"3000000000.000000"},
        {Flt(-2147483648.5), -2147483648, kMin32, -2147483648.5, u"-2147483648.500000"},
        {Flt(-2147483649.0), -2147483649, kMin32, -2147483649.0, nullptr},
        {Flt(9.3e18), kMin64, kMin32, 9.3e18, nullptr},
        {Flt(-9223372036854775808.0), kMin64, kMin32, -9223372036854775808.0, nullptr},
        {Flt(kNaN), kMin64, kMin32, kNaN, nullptr},
        {Flt(std::numeric_limits<double>::infinity()), kMin64, kMin32,
         std::numeric_limits<double>::infinity(), u"inf"},
        {Flt(1e300), kMin64, kMin32, 1e300, huge.c_str()},
        {Str(u" 42abc"), 42, 42, 42.0, u" 42abc"},
        {Str(u"\t\n-17x"), -17, -17, -17.0, nullptr},
        {Str(u"abc"), 0, 0, 0.0, u"abc"},
        {Str(u""), 0, 0, 0.0, u""},
        {Str(u"+-5"), 0, 0, 0.0, nullptr},
        {Str(u"- 5"), 0, 0, 0.0, nullptr},
        {Str(u"3000000000"), 3000000000, kMax32, 3e9, nullptr},
        {Str(u"-2147483649"), -2147483649, kMin32, -2147483649.0, nullptr},
        {Str(u"99999999999999999999"), kMax64, kMax32, 1e20, nullptr},
        {Str(u"-99999999999999999999"), kMin64, kMin32, -1e20, nullptr},
        {Str(u"-9223372036854775808"), kMin64, kMin32, -9223372036854775808.0, nullptr},
        {Str(u"9223372036854775807"), kMax64, kMax32, 9223372036854775807.0, nullptr},
        {Str(u"1.5e3x"), 1, 1, 1500.0, nullptr},
        {Str(u"  .5"), 0, 0, 0.5, nullptr},
        {Str(u"7."), 7, 7, 7.0, nullptr},
        {Str(u"2e"), 2, 2, 2.0, nullptr},
        {Str(u"2e+x"), 2, 2, 2.0, nullptr},
        {Str(u"-1.25E-2"), -1, -1, -0.0125, nullptr},
        {Str(u"1e400"), 1, 1, std::numeric_limits<double>::infinity(), nullptr},
        {Str(u"-1e400"), -1, -1, -std::numeric_limits<double>::infinity(), nullptr},
        {Str(u"1e-400"), 1, 1, 0.0, nullptr},
        {Str(u"1e-310"), 1, 1, 1e-310, nullptr},  // a subnormal still reads
        {Str(u"0.00000000000000000000000000000000000000000001e-300"), 0, 0, 0.0, nullptr},
        {Str(u"0x10"), 0, 0, 0.0, nullptr},  // decimal only
        {Str(u"inf"), 0, 0, 0.0, nullptr},   // decimal only
        {Str(u"１２"), 0, 0, 0.0, nullptr},  // full-width digits are not digits here
        {Str(u"\u3000"
             u"5"),
         0, 0, 0.0, nullptr},  // nor is the ideographic space a blank
        {Arr(3), 3, 3, 3.0, u"3"},
        {Arr(0), 0, 0, 0.0, u"0"},
        {Null(), 0, 0, 0.0, u""},
        {Ref(u"12"), 0, 0, 0.0, u"12"},
        {Opc(5), 0, 0, 0.0, u""},
        {Other(99), 0, 0, 0.0, u""},
    };
    for (const ConversionCase& c : cases) {
        // Adds the value's description to any failure below, since the line number is the same for
        // each row.
        SCOPED_TRACE(Describe(c.value));
        EXPECT_EQ(c.value.ToInt64(), c.toInt64);
        EXPECT_EQ(c.value.ToInt(), c.toInt);
        // NaN is unequal to itself, so EXPECT_EQ could not pass for that row.
        if (std::isnan(c.toFloat)) {
            EXPECT_TRUE(std::isnan(c.value.ToFloat()));
        } else {
            // Exact comparison on purpose: the text parser must land on the very double the
            // compiler produces for the literal.
            EXPECT_EQ(c.value.ToFloat(), c.toFloat);
        }
        if (c.toStr) {
            EXPECT_EQ(c.value.ToStr(), GxWString(c.toStr));
        }
    }
}

TEST(GxKivVariableTest, QueriesByType) {
    EXPECT_EQ(Str(u"abc").GetStrLength(), 3);
    EXPECT_EQ(Str(u"\U0002000B").GetStrLength(), 2);  // counted in 16-bit units
    EXPECT_EQ(Int(-7).GetStrLength(), 2);
    // The length is that of the text form, and Float 2 prints as "2.000000", 8 units.
    EXPECT_EQ(Flt(2).GetStrLength(), 8);
    EXPECT_EQ(Null().GetStrLength(), 0);
    EXPECT_EQ(Opc(42).GetOpcode(), 42);
    // Asking for something the type does not hold gives 0 rather than a reading of the payload;
    // GetArraySize on a text below does the same.
    EXPECT_EQ(Int(42).GetOpcode(), 0);
    EXPECT_EQ(Arr(4).GetArraySize(), 4);
    EXPECT_EQ(Str(u"abcd").GetArraySize(), 0);
}

// Uses an array within an array because a copy of just the outer level would still share the inner
// text.
TEST(GxKivVariableTest, CopiesAreDeep) {
    GxKivVariable nested = Arr(2);
    nested.SetElement(Str(u"inner"), 0);
    GxKivVariable outer = Arr(1);
    outer.SetElement(nested, 0);

    GxKivVariable copy(outer);
    // Writes through the copy, two levels down; the original must still read "inner" on the next
    // line.
    copy.GetElement(0)->GetElement(0)->SetStr(u"changed");
    EXPECT_EQ(outer.GetElement(0)->GetElement(0)->GetText(), u"inner");

    // Assigning a value from its own element must not read freed memory.
    outer.Assign(*outer.GetElement(0));
    // The size goes from 1 to 2 because outer has become its former element. A wrong size ends the
    // test here, before the element is read.
    ASSERT_EQ(outer.GetArraySize(), 2);
    EXPECT_EQ(outer.GetElement(0)->GetText(), u"inner");

    // The move takes the array over and leaves the source Null, so the source stays usable as a
    // value.
    GxKivVariable moved(std::move(copy));
    EXPECT_TRUE(copy.IsNull());  // NOLINT(bugprone-use-after-move): a moved-from value is Null
    EXPECT_EQ(moved.GetArraySize(), 1);
}

// A script can nest arrays as deep as it loops (a = [a]); copying and
// dropping such a value must not need a stack frame per level.
TEST(GxKivVariableTest, DeeplyNestedArraysCopyAndFreeWithoutRecursion) {
    // Deep enough that a recursive copy or destructor would be likely to exhaust an ordinary
    // thread stack.
    constexpr int32_t kDepth = 300000;
    GxKivVariable root;
    GxKivVariable* level = &root;
    for (int32_t i = 0; i < kDepth; ++i) {
        // Each level has two elements: element 0 holds the next level and element 1 a marker text.
        // The walk further down checks the marker to show that siblings are copied as well as the
        // chain.
        ASSERT_TRUE(level->MakeArray(2));
        level->SetElement(Str(u"at"), 1);
        // The pointer stays valid because the parent array is not resized again after this step.
        level = level->GetElement(0);
    }
    // The innermost element becomes an Int, which is what ends the walk over the copy.
    level->SetInt(7);

    GxKivVariable copy(root);
    // Changes the marker one level down in the original after the copy was made. The walk expects
    // "at" at every level, so a shared level would show up at depth 1.
    root.GetElement(0)->GetElement(1)->SetStr(u"changed");
    int32_t depth = 0;
    const GxKivVariable* walk = &copy;
    // Iterates with a pointer, so the check itself needs no recursion either.
    while (walk->IsType(GxKivValueType::Array)) {
        ASSERT_EQ(walk->GetElements()[1].GetText(), u"at") << depth;
        walk = &walk->GetElements()[0];
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(walk->ToInt(), 7);

    // Frees the original explicitly; the copy is freed by its destructor when the test ends, which
    // covers both ways of dropping a deep value.
    root.Clear();
    EXPECT_TRUE(root.IsNull());
}

// Reading past the end grows the array just as writing does, so GetElement on an Array is not a
// pure query.
TEST(GxKivVariableTest, ElementsGrowOnReadAndWrite) {
    GxKivVariable a = Arr(2);
    // Index 5 on an array of 2 grows it to 6, with the new elements Null. ASSERT is used because
    // the pointer is followed below.
    ASSERT_NE(a.GetElement(5), nullptr);
    EXPECT_EQ(a.GetArraySize(), 6);
    EXPECT_TRUE(a.GetElement(5)->IsNull());
    // Index -1 stands for the value itself, while lower indexes give a null pointer. A value that
    // is not an Array has no element 0 and is not converted by a read.
    EXPECT_EQ(a.GetElement(-1), &a);
    EXPECT_EQ(a.GetElement(-2), nullptr);
    EXPECT_EQ(Int(3).GetElement(0), nullptr);

    GxKivVariable v = Int(9);
    // Unlike a read, a write turns the Int into an Array just large enough for index 2. The old 9
    // is lost: element 0 is Null afterwards.
    GxKivVariable* set = v.SetElement(Str(u"x"), 2);
    ASSERT_EQ(v.GetArraySize(), 3);
    EXPECT_EQ(set, v.GetElement(2));
    EXPECT_EQ(v.GetElement(2)->GetText(), u"x");
    EXPECT_TRUE(v.GetElement(0)->IsNull());

    // A refused index must leave the array as it was, hence the size check that follows.
    EXPECT_EQ(v.SetElement(Int(1), -3), nullptr);
    EXPECT_EQ(v.GetArraySize(), 3);
    // Writing at -1 replaces the whole value, so the Array of 3 becomes Int 1 and the returned
    // pointer is v itself.
    EXPECT_EQ(v.SetElement(Int(1), -1), &v);
    EXPECT_TRUE(v.IsType(GxKivValueType::Int));

    // A value stored into one of its own elements is copied before the array changes.
    GxKivVariable self = Arr(1);
    self.SetElement(Int(7), 0);
    // The stored copy shows the array as it was before growing: element 3 has size 1, not 4.
    self.SetElement(self, 3);
    ASSERT_EQ(self.GetArraySize(), 4);
    EXPECT_EQ(self.GetElement(3)->GetArraySize(), 1);
    // The source lives inside the array that must grow from 4 to 101 elements, so reading it after
    // the growth could touch storage that has moved.
    self.SetElement(*self.GetElement(0), 100);
    EXPECT_EQ(self.GetElement(100)->ToInt64(), 7);
}

// Refusal is checked together with the unchanged state, because a caller gets only a null pointer
// or false and goes on using the value.
TEST(GxKivVariableTest, IndexesPastTheElementLimitAreRefused) {
    constexpr int64_t limit = GxKivVariable::kMaxArrayElements;
    GxKivVariable a = Arr(2);
    // Valid indexes end at limit - 1, so the limit itself is the first one refused.
    EXPECT_EQ(a.GetElement(limit), nullptr);
    EXPECT_EQ(a.GetElement(kMax64), nullptr);
    EXPECT_EQ(a.SetElement(Int(1), limit), nullptr);
    EXPECT_EQ(a.GetArraySize(), 2);

    GxKivVariable s = Str(u"kept");
    // The index is far too large, and the refusal must come before the text is converted to an
    // Array; otherwise "kept" would be gone.
    EXPECT_EQ(s.SetElement(Int(1), 1LL << 40), nullptr);
    EXPECT_EQ(s.GetText(), u"kept");

    EXPECT_FALSE(a.SetArraySize(-1));
    // As a size, limit is not the value under test; the first size expected to fail is limit + 1.
    EXPECT_FALSE(a.SetArraySize(limit + 1));
    EXPECT_EQ(a.GetArraySize(), 2);
    EXPECT_FALSE(s.MakeArray(-5));
    EXPECT_EQ(s.GetText(), u"kept");

    // SetArraySize also shrinks, here from 2 to 1, which element access never does in these tests.
    EXPECT_TRUE(a.SetArraySize(1));
    EXPECT_EQ(a.GetArraySize(), 1);
    EXPECT_TRUE(s.SetArraySize(2));  // not an Array: a fresh one
    EXPECT_EQ(s.GetArraySize(), 2);
}

// A local list of operators, so that a table row can name one; the two functions below map it to
// the methods.
enum class Op { Add, Sub, Mul, Div, Mod, Concat, And, Or, Xor, Shl, Shr };

struct OperatorCase {
    GxKivVariable a;
    Op op;
    GxKivVariable b;
    GxKivVariable expected;
};

GxKivVariable Apply(const GxKivVariable& a, Op op, const GxKivVariable& b) {
    switch (op) {
        case Op::Add:
            return a.Add(b);
        case Op::Sub:
            return a.Sub(b);
        case Op::Mul:
            return a.Mul(b);
        case Op::Div:
            return a.Div(b);
        case Op::Mod:
            return a.Mod(b);
        case Op::Concat:
            return a.Concat(b);
        case Op::And:
            return a.BitAnd(b);
        case Op::Or:
            return a.BitOr(b);
        case Op::Xor:
            return a.BitXor(b);
        case Op::Shl:
            return a.ShiftLeft(b);
        case Op::Shr:
            return a.ShiftRight(b);
    }
    // Reached only if op holds none of the listed values; it gives the function a return on every
    // path.
    return GxKivVariable();
}

// The in-place form of every operator that has one; false for the shifts.
bool ApplyInPlace(GxKivVariable& a, Op op, const GxKivVariable& b) {
    switch (op) {
        case Op::Add:
            a.AddAssign(b);
            return true;
        case Op::Sub:
            a.SubAssign(b);
            return true;
        case Op::Mul:
            a.MulAssign(b);
            return true;
        case Op::Div:
            a.DivAssign(b);
            return true;
        case Op::Mod:
            a.ModAssign(b);
            return true;
        case Op::Concat:
            a.ConcatAssign(b);
            return true;
        case Op::And:
            a.BitAndAssign(b);
            return true;
        case Op::Or:
            a.BitOrAssign(b);
            return true;
        case Op::Xor:
            a.BitXorAssign(b);
            return true;
        // Takes in Shl and Shr, for which the caller then skips the in-place check.
        default:
            return false;
    }
}

TEST(GxKivVariableTest, TwoOperandOperators) {
    // Expected values carry the type as well as the number. Text "1.5" plus Int 1 is Int 2,
    // because with no Float present the text reads as 1, whereas plus Float 1 it is 2.5. The shift
    // by 300 keeps the low 8 bits, 44, and 2^44 is 17592186044416. Dividing by 2 * DBL_EPSILON,
    // which is 2^-51, gives 2^51, or 2251799813685248.
    const std::vector<OperatorCase> cases = {
        // The rule is chosen from the operand types before any conversion.
        {Str(u"3"), Op::Add, Str(u"4"), Int(7)},
        {Str(u"1.5"), Op::Add, Int(1), Int(2)},
        {Str(u"1.5"), Op::Add, Flt(1), Flt(2.5)},
        {Null(), Op::Add, Int(5), Int(5)},
        {Arr(3), Op::Mul, Int(2), Int(6)},
        {Ref(u"9"), Op::Add, Int(1), Int(1)},
        {Int(2), Op::Add, Flt(0.5), Flt(2.5)},
        {Int(2), Op::Sub, Int(5), Int(-3)},
        {Flt(0.5), Op::Mul, Str(u"3"), Flt(1.5)},
        // Integers wrap.
        {Int(kMax64), Op::Add, Int(1), Int(kMin64)},
        {Int(kMin64), Op::Sub, Int(1), Int(kMax64)},
        {Int(kMax64), Op::Mul, Int(2), Int(-2)},
        {Int(kMin64), Op::Mul, Int(-1), Int(kMin64)},
        // Division and remainder.
        {Int(7), Op::Div, Int(2), Int(3)},
        {Int(-7), Op::Div, Int(2), Int(-3)},
        {Int(-7), Op::Mod, Int(2), Int(-1)},
        {Int(7), Op::Mod, Int(-2), Int(1)},
        {Flt(7.0), Op::Div, Int(2), Flt(3.5)},
        {Flt(5.5), Op::Mod, Int(2), Flt(1.5)},
        {Flt(-5.5), Op::Mod, Int(2), Flt(-1.5)},
        {Int(kMin64), Op::Div, Int(-1), Int(kMin64)},
        {Int(kMin64), Op::Mod, Int(-1), Int(0)},
        {Int(1), Op::Div, Int(0), Null()},
        {Int(1), Op::Mod, Int(0), Null()},
        {Int(1), Op::Div, Str(u"0.5"), Null()},  // integer rule: the divisor reads as 0
        {Int(1), Op::Div, Null(), Null()},
        {Flt(1.0), Op::Div, Flt(1e-17), Null()},
        {Flt(1.0), Op::Div, Flt(-DBL_EPSILON), Null()},
        {Flt(1.0), Op::Mod, Flt(DBL_EPSILON), Null()},
        {Int(1), Op::Div, Flt(2 * DBL_EPSILON), Flt(2251799813685248.0)},  // just past the zero test
        {Flt(1.0), Op::Div, Flt(0.25), Flt(4.0)},
        // Text.
        {Str(u"3"), Op::Concat, Str(u"4"), Str(u"34")},
        {Int(1), Op::Concat, Flt(2), Str(u"12.000000")},
        {Null(), Op::Concat, Arr(2), Str(u"2")},
        {Ref(u"x"), Op::Concat, Opc(3), Str(u"x")},
        // Bits: never the Float rule.
        {Int(6), Op::And, Flt(3.9), Int(2)},
        {Int(6), Op::Or, Str(u"1"), Int(7)},
        {Int(6), Op::Xor, Int(3), Int(5)},
        {Flt(2.5), Op::Xor, Null(), Int(2)},
        {Int(1), Op::Shl, Int(64), Int(0)},
        {Int(1), Op::Shl, Int(300), Int(17592186044416)},
        {Int(1), Op::Shl, Int(-1), Int(0)},  // the count is 255
        {Int(1), Op::Shl, Int(63), Int(kMin64)},
        {Flt(2.9), Op::Shl, Int(1), Int(4)},
        {Int(-8), Op::Shr, Int(1), Int(9223372036854775804)},
        {Int(-1), Op::Shr, Int(63), Int(1)},
        {Int(-1), Op::Shr, Int(320), Int(0)},  // 320 keeps its low 8 bits, 64
    };
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(Describe(c.a) + " op" + std::to_string(static_cast<int>(c.op)) + " " + Describe(c.b));
        // Works on copies, so that the row itself remains untouched as the reference for the two
        // operand checks.
        const GxKivVariable a = c.a, b = c.b;
        ExpectSameValue(Apply(a, c.op, b), c.expected);
        ExpectSameValue(a, c.a);  // the result form leaves its operands alone
        ExpectSameValue(b, c.b);
        // A fresh copy is needed because the in-place form overwrites its left operand.
        GxKivVariable inPlace = c.a;
        if (ApplyInPlace(inPlace, c.op, b)) ExpectSameValue(inPlace, c.expected);
    }
}

// With the same object on both sides, a form that wrote its result early would read a half-changed
// operand.
TEST(GxKivVariableTest, InPlaceOperatorsAcceptThemselves) {
    GxKivVariable v = Int(21);
    v.AddAssign(v);
    EXPECT_EQ(v.ToInt64(), 42);
    GxKivVariable s = Str(u"ab");
    s.ConcatAssign(s);
    EXPECT_EQ(s.GetText(), u"abab");
    GxKivVariable z = Int(3);
    // A failed division replaces the old value: z is Null, not 3.
    z.DivAssign(Int(0));
    EXPECT_TRUE(z.IsNull());
}

enum class Unary { Negate, BitNot, LogicalNot };

TEST(GxKivVariableTest, OneOperandOperators) {
    struct Case {
        GxKivVariable value;
        Unary op;
        GxKivVariable expected;
    };
    // Null and Array ignore their content here. Negating an Array of 2 gives 0 although it
    // converts to 2, and its logical not is 1. Text "-9223372036854775808" reads as the minimum,
    // whose negation wraps back to itself.
    const std::vector<Case> cases = {
        {Int(5), Unary::Negate, Int(-5)},
        {Int(kMin64), Unary::Negate, Int(kMin64)},
        {Flt(0.0), Unary::Negate, Flt(-0.0)},
        {Flt(-2.5), Unary::Negate, Flt(2.5)},
        {Str(u"12"), Unary::Negate, Int(-12)},
        {Str(u"-9223372036854775808"), Unary::Negate, Int(kMin64)},
        {Str(u"x"), Unary::Negate, Int(0)},
        {Null(), Unary::Negate, Int(0)},
        {Arr(2), Unary::Negate, Int(0)},
        {Int(0), Unary::BitNot, Int(-1)},
        {Flt(2.5), Unary::BitNot, Int(-3)},
        {Str(u"5"), Unary::BitNot, Int(-6)},
        {Null(), Unary::BitNot, Int(-1)},
        {Arr(3), Unary::BitNot, Int(-1)},
        {Int(0), Unary::LogicalNot, Int(1)},
        {Int(7), Unary::LogicalNot, Int(0)},
        {Flt(0.5), Unary::LogicalNot, Int(1)},
        {Flt(kNaN), Unary::LogicalNot, Int(0)},  // NaN reads as the minimum, not 0
        {Str(u"0"), Unary::LogicalNot, Int(1)},
        {Str(u"3"), Unary::LogicalNot, Int(0)},
        {Str(u"a"), Unary::LogicalNot, Int(1)},
        {Null(), Unary::LogicalNot, Int(1)},
        {Arr(3), Unary::LogicalNot, Int(1)},
        {Ref(u"1"), Unary::LogicalNot, Int(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.value) + " unary" + std::to_string(static_cast<int>(c.op)));
        // The operators change their object, so each row is run on a copy.
        GxKivVariable v = c.value;
        switch (c.op) {
            case Unary::Negate:
                v.Negate();
                break;
            case Unary::BitNot:
                v.BitNot();
                break;
            case Unary::LogicalNot:
                v.LogicalNot();
                break;
        }
        ExpectSameValue(v, c.expected);
    }
}

struct ComparisonCase {
    GxKivVariable a;
    GxKivVariable b;
    // Expected results of ==, !=, <, >, <=, >= as six '0'/'1' characters.
    const char* results;
};

TEST(GxKivVariableTest, ComparisonsFollowTheFirstMatchingRule) {
    // All six results are spelled out because none can be assumed from the others. "010000" is the
    // NaN pattern, with only != true. "010011" is Null against a value with empty text: not equal,
    // yet both <= and >=. "101010" is 1 against 1.0000000000000002, equal by tolerance and still
    // less. Text "1.5" is less than Float 1.5 because the Float prints as "1.500000", which is
    // longer.
    const std::vector<ComparisonCase> cases = {
        // Both Null.
        {Null(), Null(), "100011"},
        // Null against a number counts as 0.
        {Null(), Int(0), "100011"},
        {Null(), Flt(0.0), "100011"},
        {Null(), Int(1), "011010"},
        {Int(-1), Null(), "011010"},
        {Flt(0.5), Null(), "010101"},
        {Null(), Flt(kNaN), "010000"},
        // Null against a text counts as the empty text.
        {Null(), Str(u""), "100011"},
        {Null(), Str(u"a"), "011010"},
        {Str(u""), Null(), "100011"},
        {Str(u"a"), Null(), "010101"},
        // Null against anything else: never equal, ordered as texts.
        {Null(), Arr(0), "011010"},
        {Arr(0), Null(), "010101"},
        {Null(), Opc(3), "010011"},
        {Null(), Ref(u""), "010011"},
        {Null(), Other(99), "010011"},
        // Same types.
        {Int(10), Int(9), "010101"},
        {Int(kMin64), Int(kMax64), "011010"},
        {Flt(1.5), Flt(2.5), "011010"},
        {Flt(kNaN), Flt(kNaN), "010000"},
        {Flt(kNaN), Flt(1.0), "010000"},
        {Str(u"abc"), Str(u"abd"), "011010"},
        {Str(u"10"), Str(u"9"), "011010"},
        {Str(u"ab"), Str(u"abc"), "011010"},
        {Str(u"abc"), Str(u"abc"), "100011"},
        {Str(u"Abc"), Str(u"abc"), "011010"},            // case counts
        {Str(u"\U0002000B"), Str(u"\uFF00"), "011010"},  // 16-bit units, not code points
        // Int against Float: == has a tolerance, the orderings have none.
        {Int(1), Flt(1.0000000000000002), "101010"},
        {Flt(1.0000000000000002), Int(1), "100101"},
        {Int(1), Flt(1.0), "100011"},
        {Int(3), Flt(2.5), "010101"},
        {Int(1), Flt(kNaN), "010000"},
        // Anything else compares as text.
        {Int(10), Str(u"9"), "011010"},
        {Str(u"1"), Int(1), "100011"},
        {Str(u"1.5"), Flt(1.5), "011010"},
        {Arr(2), Arr(2), "100011"},
        {Arr(2), Arr(10), "010101"},
        {Arr(2), Int(2), "100011"},
        {Ref(u"a"), Str(u"a"), "100011"},
        {Opc(1), Opc(2), "100011"},
    };
    for (const ComparisonCase& c : cases) {
        SCOPED_TRACE(Describe(c.a) + " vs " + Describe(c.b));
        // The braces build a string of six characters in the order used by the table, so one
        // comparison covers all operators and a failure shows the full pattern.
        const std::string actual = {
            c.a.IsEqual(c.b) ? '1' : '0',     c.a.IsNotEqual(c.b) ? '1' : '0',
            c.a.IsLess(c.b) ? '1' : '0',      c.a.IsGreater(c.b) ? '1' : '0',
            c.a.IsLessEqual(c.b) ? '1' : '0', c.a.IsGreaterEqual(c.b) ? '1' : '0',
        };
        EXPECT_EQ(actual, c.results) << "order: == != < > <= >=";
    }
}

TEST(GxKivDumpVariableTest, TextByType) {
    struct Case {
        GxKivVariable value;
        const char16_t* expected;
    };
    // The text with "%s" must come out unchanged, which fails if a value is ever used as a format
    // string. Opcode 10 prints by name and 99 as ERROR. Null has no type suffix, and types without
    // a form of their own print as Unknown.
    const std::vector<Case> cases = {
        {Int(-7), u"$v=-7(Int)\n"},
        {Flt(2), u"$v=2.000000(Float)\n"},
        {Str(u"a%sb"), u"$v=\"a%sb\"(Str)\n"},
        {Opc(10), u"$v=CALL_BUILTIN(Opcode)\n"},
        {Opc(99), u"$v=ERROR(Opcode)\n"},
        {Null(), u"$v=Null\n"},
        {Ref(u"x"), u"$v=Unknown\n"},
        {Other(3), u"$v=Unknown\n"},
    };
    const GxWString name = u"v";
    for (const Case& c : cases) {
        GxWString out;
        // The output string starts empty for each row, so the comparison sees the text of one
        // value only.
        GxKivDumpVariable(out, c.value, &name, 0);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(GxKivDumpVariableTest, ArraysNestWithIndentAndIndexNames) {
    GxKivVariable inner = Arr(1);
    inner.SetElement(Str(u"s"), 0);
    GxKivVariable outer = Arr(2);
    outer.SetElement(Int(5), 0);
    outer.SetElement(inner, 1);
    GxWString out;
    const GxWString name = u"arr";
    // Starts at level 1, so the first line is already indented by two spaces and each nested level
    // adds two more.
    GxKivDumpVariable(out, outer, &name, 1);
    // An element is named by its index in brackets, and an Array adds its size after the name. In
    // "$[1][1]" the first bracket is therefore the index and the second the element count.
    EXPECT_EQ(out,
              u"  $arr[2]=(Array)\n"
              u"    $[0]=5(Int)\n"
              u"    $[1][1]=(Array)\n"
              u"      $[0]=\"s\"(Str)\n");

    GxWString unnamed;
    // With a null name pointer the "$" disappears along with the name, and the line begins at the
    // equals sign.
    GxKivDumpVariable(unnamed, Int(1), nullptr, 0);
    EXPECT_EQ(unnamed, u"=1(Int)\n");
}

}  // namespace
