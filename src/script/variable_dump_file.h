// GxKivDumpVariablesToFile: every script variable of the running system in
// one text file, for developers ("DumpVarToFile" and the debug scene).
#pragma once

#include "platform/sys/wide_string.h"

class GxKiv;
class GxKivWorker;

// The interpreter's EXTERN variables (indent 0), then the worker's GLOBAL,
// STATIC and LOCAL ones (indent 1).
GxWString GxKivDumpAllVariables(const GxKiv& kiv, const GxKivWorker& worker);

// A script names the file, so only a relative path that stays inside the
// game folder (the working folder) or the save folder may be written.
bool GxKivIsDumpPathAllowed(const GxWString& path, const GxWString& saveFolder);

// Writes the dump as UTF-16LE text with a byte-order mark and CR LF line
// ends, replacing the file. A path that is not allowed is refused with a line
// in the error log. False when refused or when the file cannot be written
// (then nothing is written).
bool GxKivDumpVariablesToFile(const GxWString& path, const GxKiv& kiv, const GxKivWorker& worker,
                              const GxWString& saveFolder);
