// Turns one line of script source into tokens as the external script compiler
// would, so that script tests can write expressions as text:
//
//   GxTestTokenizeLine(u"$a[$i] = f(1, \"x\") + 2.5")
//
// Understood: $name (an array variable when "[" follows), integers (decimal
// and 0x), floats with a point, "strings" without escapes, NULL, ARRAY, other
// words as built-in names (lower-cased, index from the map or 0), and every
// operator and punctuation mark of the language. A leading + - ++ -- is
// unary/prefix unless a term ends just before it. Anything else fails the
// test that asked.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/sys/wide_string.h"
#include "script/token.h"

std::vector<GxKivToken> GxTestTokenizeLine(GxWStringView text,
                                           const std::map<GxWString, int64_t>& builtinIndexes = {});
