// Turns one line of script source into tokens with our script compiler
// (script/kiv_source.h), so that script tests can write expressions as text:
//
//   GxTestTokenizeLine(u"$a[$i] = f(1, \"x\") + 2.5")
//
// Anything the tokenizer does not know fails the test that asked.
#pragma once

#include <vector>

#include "platform/sys/wide_string.h"
#include "script/kiv_source.h"
#include "script/token.h"

std::vector<GxKivToken> GxTestTokenizeLine(GxWStringView text,
                                           const GxKivBuiltinIndexes& builtinIndexes = {});
