// Script lines written as source, for the tests of the statement executor:
//
//   GxTestKivSource(main, {u"*start", u"IF ($x == 1) {", u"'one", u"} ELSE {", u"'other", u"}"});
//
// The lines are compiled by our script compiler (script/kiv_source.h, which
// describes the source); a fault in them fails the test that wrote them. A
// "{" or "}" without its partner is allowed and stays without a jump position.
#pragma once

#include <initializer_list>

#include "platform/sys/wide_string.h"
#include "script/kiv_source.h"
#include "support/script/kiv_program_builder.h"

void GxTestKivSource(GxTestKivScriptBuilder& builder, std::initializer_list<GxWStringView> lines,
                     const GxKivBuiltinIndexes& builtinIndexes = {});
