// Script lines written as source, for the tests of the statement executor:
//
//   GxTestKivSource(main, {u"*start", u"IF ($x == 1) {", u"'one", u"} ELSE {", u"'other", u"}"});
//
// A line starting with '*' declares a label, one starting with "'" is a text
// line, an empty one is empty; any other is code, tokenized as
// GxTestTokenizeLine does, with IF, ELSE, WHILE, FOR, DO, CONTINUE and BREAK
// as keywords. The blocks are resolved as the script compiler does: IF and
// ELSE IF point (jump position 1) at the first token of their condition, a
// plain ELSE at line -1, each "{" (jump position 0) at its matching "}", and
// each "}" carries the block it closes: 3 IF, 4 ELSE or ELSE IF, 1 a loop.
// A "{" or "}" without its partner stays without a jump position.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>

#include "platform/sys/wide_string.h"
#include "support/script/kiv_program_builder.h"

void GxTestKivSource(GxTestKivScriptBuilder& builder, std::initializer_list<GxWStringView> lines,
                     const std::map<GxWString, int64_t>& builtinIndexes = {});
