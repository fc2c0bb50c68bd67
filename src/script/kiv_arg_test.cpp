/*
 * Runs one table of argument values through GxKivArgIsNonEmpty, a row for each kind of value, and
 * checks the null pointer separately.
 */
#include "script/kiv_arg.h"

#include <gtest/gtest.h>

#include <functional>

#include "script/value.h"

namespace {

TEST(GxKivArgTest, AnArgumentCountsAsGivenWhenItsTextIsNotEmpty) {
    struct Case {
        const char* what;
        // Fills a fresh value; the "null value" row leaves it untouched, so it also relies on a
        // new value being Null.
        std::function<void(GxKivVariable&)> make;
        bool given;
    };
    const Case kCases[] = {
        {"null value", [](GxKivVariable&) {}, false},
        {"empty string", [](GxKivVariable& v) { v.SetStr(u""); }, false},
        {"opcode", [](GxKivVariable& v) { v.SetOpcode(12); }, false},
        {"integer 0", [](GxKivVariable& v) { v.SetInt(0); }, true},
        {"empty array", [](GxKivVariable& v) { v.MakeArray(0); }, true},
        {"float", [](GxKivVariable& v) { v.SetFloat(0.5); }, true},
        {"string", [](GxKivVariable& v) { v.SetStr(u"bg01"); }, true},
        {"reference", [](GxKivVariable& v) { v.SetRefVar(u"name"); }, true},
    };
    for (const Case& c : kCases) {
        GxKivVariable value;
        c.make(value);
        EXPECT_EQ(GxKivArgIsNonEmpty(&value), c.given) << c.what;
    }
    // A missing argument has no value object, so it cannot be a row.
    EXPECT_FALSE(GxKivArgIsNonEmpty(nullptr));
}

}  // namespace
