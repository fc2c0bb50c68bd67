/*
 * Checks the default built-in table from the script's side: the names and their order, that each
 * value name gives its own function's answer, and that the output functions write their text
 * unchanged and let the script go on. The fixture registers the set with a real binder, and Call
 * sends each request through it by name, so a wrong row shows up as a wrong result. The jumps and
 * returns are checked here by name and handler only.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "script/builtin_default.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/foundation/log_capture.h"
#include "support/platform/scoped_env.h"
#include "support/script/recording_kiv.h"

namespace {

using namespace gx_kiv_test;

// The names scripts know, in the order they are bound.
const char16_t* const kDefaultNames[] = {
    u"ToInt",
    u"ToFloat",
    u"ToStr",
    u"IsArray",
    u"ArraySize",
    u"Print",
    u"Debug",
    u"Error",
    u"IsFileExist",
    u"GetFileSize",
    u"StrLen",
    u"StrSub",
    u"StrLower",
    u"StrUpper",
    u"StrFind",
    u"IsLabelExist",
    u"DumpVarToFile",
    u"GetLocaleID",
    u"GetTimeZoneName",
    u"GetTimeZoneBias",
    u"GetUTime",
    u"GetYearFromUtime",
    u"GetMonthFromUtime",
    u"GetDayFromUtime",
    u"GetHourFromUtime",
    u"GetMinFromUtime",
    u"GetSecFromUtime",
    u"GetWeekFromUtime",
    u"GetYDayFromUtime",
    u"GetCurrentDir",
    u"GO",
    u"GOIF",
    u"GOSUB",
    u"GOSUBIF",
    u"RETURN",
    u"RETURNIF",
    u"EXIT",
    u"RETVAL",
    u"Sgn",
    u"Abs",
    u"Fsgn",
    u"Fabs",
    u"Fmod",
    u"Pow",
    u"Sqrt",
    u"Exp",
    u"Log",
    u"Rand",
    u"Max",
    u"Min",
    u"Fmax",
    u"Fmin",
    u"Linear",
    u"ColorRGBA",
    u"ColorFRGBA",
};

// Holds one interpreter, worker, binder and built-in set per test. The worker is constructed from
// m_Kiv, so m_Kiv has to be declared before it.
class KivBuiltinDefaultTableTest : public testing::Test {
protected:
    void SetUp() override { m_Builtins.Register(m_Binder); }

    // Calls the built-in through the binder, by its lower-case name, as a
    // compiled call does.
    GxKivVariable Call(const char16_t* name, std::initializer_list<GxKivVariable> values,
                       bool* ok = nullptr) {
        // The arguments travel as one array variable with exactly as many elements as were passed,
        // so a handler sees the count a script's call would give it.
        GxKivVariable args = Arr(static_cast<int64_t>(values.size()));
        int64_t i = 0;
        for (const GxKivVariable& v : values) args.SetElement(v, i++);
        GxKivVariable result;
        // The binder is asked for the lower-case name, while the table spells it as scripts write
        // it. No script entity is given, so Call does not suit built-ins that look for labels in
        // the running script.
        const bool called = m_Binder.Invoke(GxStringToLower(name), 0, args, &m_Worker, nullptr,
                                            &m_Worker.GetExecStack(), &result);
        // The binder's success flag is kept apart from the result, since a call such as Print
        // succeeds and still returns a null variable.
        if (ok) *ok = called;
        return result;
    }

    GxTestRecordingKiv m_Kiv;
    GxKivWorker m_Worker{m_Kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder m_Binder;
    GxKivBuiltinDefault m_Builtins;
};

}  // namespace

TEST_F(KivBuiltinDefaultTableTest, TheTableHoldsTheFiftyFiveNamesInTheirOrder) {
    std::vector<GxWString> names;
    for (const GxKivBuiltinEntry<GxKivBuiltinDefault>& entry : GxKivBuiltinDefault::GetTable()) {
        names.emplace_back(entry.name);
        EXPECT_NE(entry.handler, nullptr) << GxWideToUtf8(entry.name);
    }
    // Comparing whole lists catches a missing, added, renamed or moved entry alike.
    EXPECT_EQ(names, std::vector<GxWString>(std::begin(kDefaultNames), std::end(kDefaultNames)));
    // The table alone does not show that SetUp bound it, so the binder's own count is checked too.
    EXPECT_EQ(m_Binder.GetFunctions().size(), 55u);
}

// Each value built-in reached through its name gives its own answer, so no
// table entry is bound to a neighbour's function. A script's call carries no
// more than the arguments it wrote.
TEST_F(KivBuiltinDefaultTableTest, EveryValueNameReachesItsOwnBuiltin) {
    // The time zone and the locale are fixed for this test, as the calendar parts, the zone name
    // and bias, and the locale id would otherwise follow the machine. 1028 is the Windows locale
    // id of zh_TW.
    GxScopedEnv tz("TZ", "UTC");
    GxScopedEnv locale("LC_ALL", "zh_TW.UTF-8");
    const GxKivVariable t = Int(1431697530);  // 2015-05-15 13:45:30 UTC, a Friday
    struct Case {
        const char16_t* name;
        // The argument lists live as long as the cases array, because its rows are
        // brace-initialised in place. A Case built elsewhere and copied in would point at dead
        // elements.
        std::initializer_list<GxKivVariable> args;
        GxWString expected;  // the result's text
        GxKivValueType type;
    };
    // Some expected values need working out. The day of the year counts from 0, so 15 May 2015 is
    // 31+28+31+30+14 = 134. ColorRGBA(1, 2, 3, 4) packs alpha, red, green and blue from the top
    // byte down: 0x04010203 = 67174915. ColorFRGBA turns 0.5 into 127, cutting off 127.5, which
    // gives 0xFFFF7F00 = 4294934272, a positive number although the top bit of 32 is set. Rand
    // with equal bounds has one possible answer.
    const Case cases[] = {
        {u"ToInt", {Str(u"12abc")}, u"12", GxKivValueType::Int},
        {u"ToFloat", {Int(2)}, u"2.000000", GxKivValueType::Float},
        {u"ToStr", {Int(7)}, u"7", GxKivValueType::Str},
        {u"IsArray", {Arr(2)}, u"1", GxKivValueType::Int},
        {u"ArraySize", {Arr(2)}, u"2", GxKivValueType::Int},
        {u"IsFileExist", {Str(u"no such file")}, u"0", GxKivValueType::Int},
        {u"GetFileSize", {Str(u"no such file")}, u"0", GxKivValueType::Int},
        {u"StrLen", {Str(u"abcd")}, u"4", GxKivValueType::Int},
        {u"StrSub", {Str(u"abcdef"), Int(2), Int(3)}, u"cde", GxKivValueType::Str},
        {u"StrLower", {Str(u"AbC")}, u"abc", GxKivValueType::Str},
        {u"StrUpper", {Str(u"AbC")}, u"ABC", GxKivValueType::Str},
        {u"StrFind", {Str(u"abcabc"), Str(u"c"), Int(3)}, u"5", GxKivValueType::Int},
        {u"GetLocaleID", {}, u"1028", GxKivValueType::Int},
        {u"GetTimeZoneName", {}, u"UTC", GxKivValueType::Str},
        {u"GetTimeZoneBias", {}, u"0", GxKivValueType::Int},
        {u"GetYearFromUtime", {t}, u"2015", GxKivValueType::Int},
        {u"GetMonthFromUtime", {t}, u"5", GxKivValueType::Int},
        {u"GetDayFromUtime", {t}, u"15", GxKivValueType::Int},
        {u"GetHourFromUtime", {t}, u"13", GxKivValueType::Int},
        {u"GetMinFromUtime", {t}, u"45", GxKivValueType::Int},
        {u"GetSecFromUtime", {t}, u"30", GxKivValueType::Int},
        {u"GetWeekFromUtime", {t}, u"5", GxKivValueType::Int},
        {u"GetYDayFromUtime", {t}, u"134", GxKivValueType::Int},
        {u"Sgn", {Int(-4)}, u"-1", GxKivValueType::Int},
        {u"Abs", {Int(-4)}, u"4", GxKivValueType::Int},
        {u"Fsgn", {Flt(-4.0)}, u"-1.000000", GxKivValueType::Float},
        {u"Fabs", {Flt(-4.5)}, u"4.500000", GxKivValueType::Float},
        {u"Fmod", {Flt(7.5), Int(2)}, u"1.500000", GxKivValueType::Float},
        {u"Pow", {Int(2), Int(10)}, u"1024.000000", GxKivValueType::Float},
        {u"Sqrt", {Int(16)}, u"4.000000", GxKivValueType::Float},
        {u"Exp", {Int(0)}, u"1.000000", GxKivValueType::Float},
        {u"Log", {Int(1)}, u"0.000000", GxKivValueType::Float},
        {u"Rand", {Int(6), Int(6)}, u"6", GxKivValueType::Int},
        {u"Max", {Int(3), Int(8)}, u"8", GxKivValueType::Int},
        {u"Min", {Int(3), Int(8)}, u"3", GxKivValueType::Int},
        {u"Fmax", {Flt(3.5), Int(1)}, u"3.500000", GxKivValueType::Float},
        {u"Fmin", {Flt(3.5), Int(1)}, u"1.000000", GxKivValueType::Float},
        {u"Linear", {Int(10), Int(20), Flt(0.25)}, u"12.500000", GxKivValueType::Float},
        {u"ColorRGBA", {Int(1), Int(2), Int(3), Int(4)}, u"67174915", GxKivValueType::Int},
        {u"ColorFRGBA", {Flt(1.0), Flt(0.5), Flt(0.0), Flt(1.0)}, u"4294934272", GxKivValueType::Int},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const GxKivVariable result = Call(c.name, c.args, &ok);
        EXPECT_TRUE(ok) << GxWideToUtf8(c.name);
        // The type is compared as well as the text, because an integer 1 and a string "1" read the
        // same through ToStr.
        EXPECT_EQ(result.GetValueType(), static_cast<uint32_t>(c.type)) << GxWideToUtf8(c.name);
        EXPECT_EQ(result.ToStr(), c.expected) << GxWideToUtf8(c.name);
    }
    // The current folder and the present time differ from run to run, so one is checked by its
    // type and the other by being later than the fixed time above.
    bool ok = false;
    EXPECT_EQ(Call(u"GetCurrentDir", {}, &ok).GetValueType(), static_cast<uint32_t>(GxKivValueType::Str));
    EXPECT_TRUE(ok);
    EXPECT_GT(Call(u"GetUTime", {}).ToInt64(), 1431697530);
}

TEST_F(KivBuiltinDefaultTableTest, OutputBuiltinsWriteTextsLiterallyAndGoOn) {
    GxTestLogCapture log;
    bool ok = false;
    // The texts here contain format marks; if one were used as a format, the marks would be
    // replaced or read arguments that do not exist.
    EXPECT_TRUE(Call(u"Print", {Str(u"50% %s")}, &ok).IsNull());
    EXPECT_TRUE(ok);
    EXPECT_EQ(m_Kiv.reports, std::vector<GxWString>{u"msg 50% %s"}) << "a message of the interpreter";
    Call(u"Debug", {Str(u"d %d")}, &ok);
    EXPECT_TRUE(ok);
    Call(u"Error", {Str(u"e %s")}, &ok);
    EXPECT_TRUE(ok) << "an Error line does not stop the script";
    // Debug writes at level 2 and Error at level 1, each with a line end added. This is compared
    // before the dump below adds a line of its own.
    EXPECT_EQ(log.Lines(), (std::vector<std::pair<int32_t, GxWString>>{{2, u"d %d\n"}, {1, u"e %s\n"}}));

    Call(u"DumpVarToFile", {Str(u"/no/such/place.txt")}, &ok);
    EXPECT_TRUE(ok) << "a refused dump does not stop the script";
    // One of the two is the line written by Error, the other reports the refused dump.
    EXPECT_EQ(log.Errors().size(), 2u);
}
