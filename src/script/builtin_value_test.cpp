/*
 * Runs the script value built-ins and compares their results with fixed values. A table of cases
 * goes through RunCases to Call, which packs the arguments into an array value, invokes the
 * built-in and hands its result to ExpectSame. Some tests depend on process-wide state (the global
 * random generator, TZ and LC_ALL, the game folder, the log), so they set it up before the first
 * call.
 */
#include "script/builtin_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <set>

#include "foundation/random.h"
#include "foundation/system_files.h"
#include "script/value_test_util.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/platform/scoped_env.h"

namespace {

using gx_kiv_test::Arr;
using gx_kiv_test::Flt;
using gx_kiv_test::Int;
using gx_kiv_test::Null;
using gx_kiv_test::Str;

// Sizes the array before filling it, so element i is argument i. An empty list gives size 0: a
// call without arguments.
GxKivVariable Args(std::initializer_list<GxKivVariable> values) {
    GxKivVariable args;
    args.MakeArray(static_cast<int64_t>(values.size()));
    int64_t i = 0;
    for (const GxKivVariable& v : values) args.SetElement(v, i++);
    return args;
}

// Builds a new array for every call, because a built-in takes its arguments by non-const reference
// and may grow them while reading. A test that must see the growth keeps its own array.
GxKivVariable Call(GxKivValueBuiltin builtin, std::initializer_list<GxKivVariable> values) {
    GxKivVariable args = Args(values);
    GxKivVariable result;
    builtin(args, result);
    return result;
}

// The args list doesn't own its values: it refers to an array that lasts while the expression with
// the RunCases call runs. A Case kept longer would refer to destroyed values.
struct Case {
    const char* what;
    GxKivValueBuiltin builtin;
    std::initializer_list<GxKivVariable> args;
    GxKivVariable expected;
};

// Compares types first, since the integer 5 and the text 5 would otherwise pass as equal. The
// ASSERT leaves only this function, so RunCases goes on with the next case. NaN equals nothing
// here and -0.0 equals 0.0, so both need checks outside the tables.
void ExpectSame(const GxKivVariable& got, const GxKivVariable& expected, const char* what) {
    ASSERT_EQ(got.GetValueType(), expected.GetValueType()) << what;
    if (expected.IsType(GxKivValueType::Float)) {
        EXPECT_DOUBLE_EQ(got.ToFloat(), expected.ToFloat()) << what;
    } else {
        EXPECT_EQ(got.ToStr(), expected.ToStr()) << what;
    }
}

void RunCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) ExpectSame(Call(c.builtin, c.args), c.expected, c.what);
}

constexpr int64_t kMinInt64 = std::numeric_limits<int64_t>::min();

}  // namespace

TEST(KivValueBuiltinsTest, ConversionsAndArrays) {
    RunCases({
        {"ToInt of leading digits", GxKivBuiltinToInt, {Str(u"12abc")}, Int(12)},
        {"ToInt truncates", GxKivBuiltinToInt, {Flt(3.9)}, Int(3)},
        {"ToInt of an array counts it", GxKivBuiltinToInt, {Arr(4)}, Int(4)},
        {"ToInt without an argument", GxKivBuiltinToInt, {}, Int(0)},
        {"ToFloat of text", GxKivBuiltinToFloat, {Str(u"2.5")}, Flt(2.5)},
        {"ToFloat of Null", GxKivBuiltinToFloat, {Null()}, Flt(0.0)},
        {"ToStr of an integer", GxKivBuiltinToStr, {Int(-7)}, Str(u"-7")},
        {"IsArray of an array", GxKivBuiltinIsArray, {Arr(0)}, Int(1)},
        {"IsArray of text", GxKivBuiltinIsArray, {Str(u"x")}, Int(0)},
        {"ArraySize", GxKivBuiltinArraySize, {Arr(3)}, Int(3)},
        {"ArraySize of a non-array", GxKivBuiltinArraySize, {Int(9)}, Int(0)},
    });
}

// Lengths and positions are UTF-16 units: U+1F600 takes two, so the length with the letter before
// it is 3. For StrSub a missing count and -1 both run to the end, while Null reads as 0. A start
// of 2^32 + 1 has the low 32 bits 1 and gives bcdef.
TEST(KivValueBuiltinsTest, Text) {
    RunCases({
        {"StrLen counts UTF-16 units", GxKivBuiltinStrLen, {Str(u"a\U0001F600")}, Int(3)},
        {"StrLen of a number's text", GxKivBuiltinStrLen, {Int(1234)}, Int(4)},
        {"StrSub start and count", GxKivBuiltinStrSub, {Str(u"abcdef"), Int(2), Int(3)}, Str(u"cde")},
        {"StrSub without a count", GxKivBuiltinStrSub, {Str(u"abcdef"), Int(2)}, Str(u"cdef")},
        {"StrSub negative count", GxKivBuiltinStrSub, {Str(u"abcdef"), Int(2), Int(-1)}, Str(u"cdef")},
        {"StrSub Null count is 0", GxKivBuiltinStrSub, {Str(u"abcdef"), Int(2), Null()}, Str(u"")},
        {"StrSub count past the end", GxKivBuiltinStrSub, {Str(u"abcdef"), Int(4), Int(10)}, Str(u"ef")},
        {"StrSub start at the end", GxKivBuiltinStrSub, {Str(u"abcdef"), Int(6)}, Str(u"")},
        {"StrSub negative start", GxKivBuiltinStrSub, {Str(u"abcdef"), Int(-1), Int(2)}, Str(u"")},
        {"StrSub start past the end", GxKivBuiltinStrSub, {Str(u"abcdef"), Int(7), Int(1)}, Str(u"")},
        {"StrSub start's low 32 bits",
         GxKivBuiltinStrSub,
         {Str(u"abcdef"), Int((int64_t{1} << 32) + 1)},
         Str(u"bcdef")},
        {"StrLower A-Z only", GxKivBuiltinStrLower, {Str(u"AbC\u00C4\uFF21")}, Str(u"abc\u00C4\uFF21")},
        {"StrUpper a-z only", GxKivBuiltinStrUpper, {Str(u"aBc\u00E4")}, Str(u"ABC\u00E4")},
        {"StrFind from a start", GxKivBuiltinStrFind, {Str(u"abcabc"), Str(u"c"), Int(3)}, Int(5)},
        {"StrFind without a start", GxKivBuiltinStrFind, {Str(u"abcabc"), Str(u"c")}, Int(2)},
        {"StrFind none", GxKivBuiltinStrFind, {Str(u"abcabc"), Str(u"x")}, Int(-1)},
        {"StrFind negative start", GxKivBuiltinStrFind, {Str(u"abc"), Str(u"a"), Int(-5)}, Int(0)},
    });
}

// StrFind reads arguments 0, 1 and 2, so an array of one grows to three and the last slot holds
// Null. A built-in that must tell a missing argument from a Null one has to take the size before
// reading.
TEST(KivValueBuiltinsTest, ReadingAMissingArgumentGrowsTheArray) {
    GxKivVariable args = Args({Str(u"abcdef")});
    GxKivVariable result;
    GxKivBuiltinStrFind(args, result);
    EXPECT_EQ(args.GetArraySize(), 3);
    EXPECT_TRUE(args.GetElement(2)->IsNull());
}

// 2^40 has only zeros in its low 32 bits, so a Max that compared just those would pick 1 in the
// last case.
TEST(KivValueBuiltinsTest, IntegerArithmetic) {
    RunCases({
        {"Sgn negative", GxKivBuiltinSgn, {Int(-5)}, Int(-1)},
        {"Sgn zero", GxKivBuiltinSgn, {Int(0)}, Int(0)},
        {"Sgn of text", GxKivBuiltinSgn, {Str(u"8")}, Int(1)},
        {"Abs", GxKivBuiltinAbs, {Int(-5)}, Int(5)},
        {"Abs of the most negative value", GxKivBuiltinAbs, {Int(kMinInt64)}, Int(kMinInt64)},
        {"Max signed", GxKivBuiltinMax, {Int(-3), Int(2)}, Int(2)},
        {"Min signed", GxKivBuiltinMin, {Int(-3), Int(2)}, Int(-3)},
        {"Max of 64-bit values", GxKivBuiltinMax, {Int(int64_t{1} << 40), Int(1)}, Int(int64_t{1} << 40)},
    });
}

// Linear weighs its first two arguments by 1 - t and t: 10 * 0.75 + 20 * 0.25 = 12.5. Rounding the
// weights to float explains why t = 0.1 doesn't give 11.
TEST(KivValueBuiltinsTest, FloatArithmetic) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RunCases({
        {"Fsgn", GxKivBuiltinFsgn, {Flt(-0.5)}, Flt(-1.0)},
        {"Fsgn of NaN", GxKivBuiltinFsgn, {Flt(nan)}, Flt(0.0)},
        {"Fabs", GxKivBuiltinFabs, {Int(-3)}, Flt(3.0)},
        {"Fmod", GxKivBuiltinFmod, {Flt(7.5), Flt(2.0)}, Flt(1.5)},
        {"Pow", GxKivBuiltinPow, {Int(2), Flt(0.5)}, Flt(std::sqrt(2.0))},
        {"Sqrt", GxKivBuiltinSqrt, {Int(9)}, Flt(3.0)},
        {"Exp", GxKivBuiltinExp, {Int(1)}, Flt(std::exp(1.0))},
        {"Log", GxKivBuiltinLog, {Flt(std::exp(2.0))}, Flt(2.0)},
        {"Log of 0", GxKivBuiltinLog, {Int(0)}, Flt(-inf)},
        {"Fmax", GxKivBuiltinFmax, {Flt(1.5), Int(1)}, Flt(1.5)},
        {"Fmax with a NaN first", GxKivBuiltinFmax, {Flt(nan), Int(1)}, Flt(1.0)},
        {"Fmin", GxKivBuiltinFmin, {Flt(1.5), Int(1)}, Flt(1.0)},
        {"Linear", GxKivBuiltinLinear, {Int(10), Int(20), Flt(0.25)}, Flt(12.5)},
        // t = 0.1 and 1 - t are single precision: 0.1f and 0.9f.
        {"Linear weighs in single precision",
         GxKivBuiltinLinear,
         {Int(10), Int(20), Flt(0.1)},
         Flt(10.999999791383743)},
    });
    EXPECT_TRUE(std::isnan(Call(GxKivBuiltinSqrt, {Int(-1)}).ToFloat()));
    EXPECT_FALSE(std::signbit(Call(GxKivBuiltinFabs, {Flt(-0.0)}).ToFloat()));
    // A weight beyond the float range is infinite rather than undefined.
    EXPECT_TRUE(std::isnan(Call(GxKivBuiltinLinear, {Int(1), Int(1), Flt(1e300)}).ToFloat()));
}

// The result holds alpha, red, green and blue from the top byte down, though alpha is the last
// argument. A float channel is scaled by 255 and truncated: 0.5 gives 127 (0x7F), and 1.2 gives
// 306 (0x132), of which the low byte 0x32 stays.
TEST(KivValueBuiltinsTest, Colours) {
    RunCases({
        {"ColorRGBA", GxKivBuiltinColorRGBA, {Int(255), Int(128), Int(0), Int(255)}, Int(0xFFFF8000)},
        {"ColorRGBA keeps low bytes",
         GxKivBuiltinColorRGBA,
         {Int(0x1FF), Int(-1), Int(0x100), Int(0x80)},
         Int(0x80FFFF00)},
        {"ColorFRGBA truncates",
         GxKivBuiltinColorFRGBA,
         {Flt(1.0), Flt(0.5), Flt(0.0), Flt(1.0)},
         Int(0xFFFF7F00)},
        {"ColorFRGBA wraps over 1.0",
         GxKivBuiltinColorFRGBA,
         {Flt(1.2), Int(0), Int(0), Flt(1e300)},
         Int(0x00320000)},
    });
}

TEST(KivValueBuiltinsTest, RandStaysInsideEitherOrderOfBounds) {
    // A fixed seed repeats the same 200 draws on every run, so the check that all five values turn
    // up can't fail by chance.
    GxMTSeed(1234, GxGetGlobalMTState());
    std::set<int64_t> seen;
    for (int i = 0; i < 200; ++i) {
        const int64_t v = Call(GxKivBuiltinRand, {Int(5), Int(1)}).ToInt64();
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);

    // One draw of the global generator per call.
    GxMTSeed(99, GxGetGlobalMTState());
    // Copied after seeding and before the call, so the copy predicts the draw: -3 to 3 has 7
    // values, reached by adding an offset of 0 to 6 to -3.
    GxMTState copy = GxGetGlobalMTState();
    EXPECT_EQ(Call(GxKivBuiltinRand, {Int(-3), Int(3)}).ToInt64(), -3 + GxRandomRange(7, copy));
    // Equal next outputs show that the built-in moved the global generator as far as GxRandomRange
    // moved the copy.
    EXPECT_EQ(GxMTGenerate(GxGetGlobalMTState()), GxMTGenerate(copy));
}

TEST(KivValueBuiltinsTest, RandWithEqualBoundsDrawsNothing) {
    GxMTSeed(7, GxGetGlobalMTState());
    GxMTState before = GxGetGlobalMTState();
    EXPECT_EQ(Call(GxKivBuiltinRand, {Int(7), Int(7)}).ToInt64(), 7);
    EXPECT_EQ(GxMTGenerate(GxGetGlobalMTState()), GxMTGenerate(before));
}

// The year day counts from 0: 31 + 28 + 31 + 30 days come before May and 14 more before the 15th,
// giving 134. Week days start with Sunday as 0, so the epoch, a Thursday, is 4.
TEST(KivValueBuiltinsTest, DateFieldsOfLocalTime) {
    GxScopedEnv tz("TZ", "UTC");
    const GxKivVariable t = Int(1431697530);  // 2015-05-15 13:45:30 UTC, a Friday
    RunCases({
        {"year", GxKivBuiltinGetYearFromUtime, {t}, Int(2015)},
        {"month", GxKivBuiltinGetMonthFromUtime, {t}, Int(5)},
        {"day", GxKivBuiltinGetDayFromUtime, {t}, Int(15)},
        {"hour", GxKivBuiltinGetHourFromUtime, {t}, Int(13)},
        {"minute", GxKivBuiltinGetMinFromUtime, {t}, Int(45)},
        {"second", GxKivBuiltinGetSecFromUtime, {t}, Int(30)},
        {"week day", GxKivBuiltinGetWeekFromUtime, {t}, Int(5)},
        {"year day", GxKivBuiltinGetYDayFromUtime, {t}, Int(134)},
        {"the last second accepted", GxKivBuiltinGetYearFromUtime, {Int(kGxKivLastUTime)}, Int(3000)},
        {"the epoch", GxKivBuiltinGetWeekFromUtime, {Int(0)}, Int(4)},
    });
    // A POSIX TZ offset is what must be added to local time to reach UTC, so JST-9 lies nine hours
    // ahead. A built-in that kept the first zone would still give 13.
    GxScopedEnv tokyo("TZ", "JST-9");
    ExpectSame(Call(GxKivBuiltinGetHourFromUtime, {t}), Int(22), "local hour in Tokyo");
}

// The accepted range includes both 0 and kGxKivLastUTime, so the inputs start one step outside
// either end. Zero is also a valid hour or Sunday: those fields alone don't reveal a rejected
// time.
TEST(KivValueBuiltinsTest, TimesOutsideTheAcceptedRangeGiveZero) {
    GxScopedEnv tz("TZ", "UTC");
    const GxKivValueBuiltin fields[] = {GxKivBuiltinGetYearFromUtime, GxKivBuiltinGetMonthFromUtime,
                                        GxKivBuiltinGetDayFromUtime,  GxKivBuiltinGetHourFromUtime,
                                        GxKivBuiltinGetMinFromUtime,  GxKivBuiltinGetSecFromUtime,
                                        GxKivBuiltinGetWeekFromUtime, GxKivBuiltinGetYDayFromUtime};
    for (GxKivValueBuiltin field : fields) {
        EXPECT_EQ(Call(field, {Int(-1)}).ToInt64(), 0);
        EXPECT_EQ(Call(field, {Int(kGxKivLastUTime + 1)}).ToInt64(), 0);
        EXPECT_EQ(Call(field, {Int(std::numeric_limits<int64_t>::max())}).ToInt64(), 0);
    }
}

TEST(KivValueBuiltinsTest, LocaleAndTimeZoneOfTheMachine) {
    GxScopedEnv all("LC_ALL", "ja_JP.UTF-8");
    GxScopedEnv tz("TZ", "JST-9");
    ExpectSame(Call(GxKivBuiltinGetLocaleID, {}), Int(0x0411), "locale");
    ExpectSame(Call(GxKivBuiltinGetTimeZoneName, {}), Str(u"JST"), "zone name");
    // The bias is in minutes and negative for zones ahead of UTC: -9 * 60 = -540.
    ExpectSame(Call(GxKivBuiltinGetTimeZoneBias, {}), Int(-540), "zone bias");
    EXPECT_GT(Call(GxKivBuiltinGetUTime, {}).ToInt64(), 1431697530);
}

TEST(KivValueBuiltinsTest, FilesOfTheGameFolder) {
    GxTestGameFolder game;
    game.Write("data/a.txt", "12345");
    ExpectSame(Call(GxKivBuiltinIsFileExist, {Str(u"data/a.txt")}), Int(1), "exists");
    ExpectSame(Call(GxKivBuiltinIsFileExist, {Str(u"data/none.txt")}), Int(0), "missing");
    ExpectSame(Call(GxKivBuiltinGetFileSize, {Str(u"data/a.txt")}), Int(5), "size");
    ExpectSame(Call(GxKivBuiltinGetFileSize, {Str(u"data/none.txt")}), Int(0), "missing size");
    ExpectSame(Call(GxKivBuiltinGetCurrentDir, {}), Str(GxGetCurrentDirectory()), "current folder");
}

// If these texts were used as formats, %% would shrink to % and %s would read an argument that was
// not passed. They must come out unchanged but for the added line break.
TEST(KivValueBuiltinsTest, LogTextsAreNeverFormats) {
    GxTestLogCapture log;
    Call(GxKivBuiltinError, {Str(u"100% done %s %d")});
    Call(GxKivBuiltinDebug, {Str(u"%s%%")});
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], u"100% done %s %d\n");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1], std::make_pair(2, GxWString(u"%s%%\n")));
}
