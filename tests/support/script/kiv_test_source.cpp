/*
 * Compiles source lines into the builder's script and program, then reports each collected compile
 * error as a gtest failure of its own, so one run shows them together.
 */
#include "support/script/kiv_test_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/text_convert.h"

void GxTestKivSource(GxTestKivScriptBuilder& builder, std::initializer_list<GxWStringView> lines,
                     const GxKivBuiltinIndexes& builtinIndexes) {
    std::vector<GxWString> errors;
    GxKivCompileSourceLines(builder.Kiv(), builder.Script(), std::span(lines.begin(), lines.size()),
                            builtinIndexes, &errors, true);
    for (const GxWString& error : errors) ADD_FAILURE() << "test script source: " << GxWideToUtf8(error);
}
