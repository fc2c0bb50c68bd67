// Short makers and checks for script values in the script tests.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "foundation/text_convert.h"
#include "script/value.h"

namespace gx_kiv_test {

// Builds script values for the script tests and compares two of them strictly. The makers each
// start from a default variable and apply at most one setter, so tests can nest their results as
// array elements. ExpectSameValue first requires equal types, then picks the comparison by the
// expected type and calls itself for array elements, with Describe supplying the failure text.
inline GxKivVariable Int(int64_t v) {
    GxKivVariable x;
    x.SetInt(v);
    return x;
}
inline GxKivVariable Flt(double v) {
    GxKivVariable x;
    x.SetFloat(v);
    return x;
}
inline GxKivVariable Str(GxWStringView v) {
    GxKivVariable x;
    x.SetStr(v);
    return x;
}
inline GxKivVariable Null() {
    return GxKivVariable();
}
inline GxKivVariable Arr(int64_t count) {
    GxKivVariable x;
    x.MakeArray(count);
    return x;
}
inline GxKivVariable Ref(GxWStringView v) {
    GxKivVariable x;
    x.SetRefVar(v);
    return x;
}
inline GxKivVariable Opc(int32_t v) {
    GxKivVariable x;
    x.SetOpcode(v);
    return x;
}
inline GxKivVariable Other(uint32_t code) {
    GxKivVariable x;
    x.SetOtherType(code);
    return x;
}

inline std::string Describe(const GxKivVariable& v) {
    return GxWideToUtf8(GxKivGetValueTypeName(v.GetValueType())) + "(" + GxWideToUtf8(v.ToStr()) + ")";
}

// Same type and same payload: Floats bit for bit, Arrays element by element.
inline void ExpectSameValue(const GxKivVariable& actual, const GxKivVariable& expected) {
    // The fatal check returns from this call only: after a mismatch in a nested element, the outer
    // loop still goes on to the next one.
    ASSERT_EQ(actual.GetValueType(), expected.GetValueType())
        << Describe(actual) << " vs " << Describe(expected);
    if (expected.IsType(GxKivValueType::Float)) {
        // Comparing bits tells 0.0 from -0.0 and lets a NaN equal an identical NaN, where == would
        // do the opposite.
        EXPECT_EQ(std::bit_cast<uint64_t>(actual.ToFloat()), std::bit_cast<uint64_t>(expected.ToFloat()))
            << Describe(actual) << " vs " << Describe(expected);
    } else if (expected.IsType(GxKivValueType::Array)) {
        // The loop indexes actual by expected's bounds, so a size difference has to stop here.
        ASSERT_EQ(actual.GetArraySize(), expected.GetArraySize());
        for (size_t i = 0; i < expected.GetElements().size(); ++i) {
            ExpectSameValue(actual.GetElements()[i], expected.GetElements()[i]);
        }
    } else {
        EXPECT_EQ(actual.ToInt64(), expected.ToInt64()) << Describe(actual);
        EXPECT_EQ(actual.GetText(), expected.GetText()) << Describe(actual);
        EXPECT_EQ(actual.GetOpcode(), expected.GetOpcode()) << Describe(actual);
    }
}

}  // namespace gx_kiv_test
