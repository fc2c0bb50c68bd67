/*
 * Runs one source line through the tokenizer; a refused line fails the test, yet the tokens stored
 * so far are still returned.
 */
#include "support/script/kiv_test_tokenizer.h"

#include <gtest/gtest.h>

#include "foundation/text_convert.h"

std::vector<GxKivToken> GxTestTokenizeLine(GxWStringView text, const GxKivBuiltinIndexes& builtinIndexes) {
    std::vector<GxKivToken> tokens;
    GxWString error;
    if (!GxKivTokenizeLine(text, builtinIndexes, &tokens, &error)) {
        ADD_FAILURE() << "a test expression the tokenizer does not take: " << GxWideToUtf8(error);
    }
    return tokens;
}
