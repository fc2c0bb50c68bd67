// Command lines written the Windows way, as the developer settings and the
// desktop's associations hold them, turned into argument vectors that are
// started without a shell:
//   GxSplitCommandLine        - the Windows quoting rules
//   GxExpandEnvironmentText   - "%NAME%" from the environment
#pragma once

#include <vector>

#include "platform/sys/wide_string.h"

// Splits a command line into the program and its arguments. The program is
// the text up to the first space or tab, or, when it begins with a double
// quote, the text up to the next one. Each further argument ends at a space
// or tab outside double quotes; double quotes group and are dropped; inside
// quotes a doubled quote is one quote; backslashes are literal except before
// a double quote, where each pair gives one backslash and an odd one makes the
// quote literal. Empty text gives no arguments.
std::vector<GxWString> GxSplitCommandLine(GxWStringView commandLine);

// Replaces each "%NAME%" whose variable is set by its value; an unset name is
// kept as written, with both signs, and a lone '%' stays. Values are not
// scanned again.
GxWString GxExpandEnvironmentText(GxWStringView text);
