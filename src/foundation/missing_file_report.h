// Missing files said once per run.
#pragma once

#include "platform/sys/wide_string.h"

// True the first time a missing file is named since the error log was set:
// a file asked for again and again (one picture on many cards, a sound at
// every play) is reported once per run, not at every try.
bool GxIsFirstMissingFileReport(const GxWString& path);
