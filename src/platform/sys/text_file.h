// Small whole-file operations for the log writers.
#pragma once

#include "platform/sys/wide_string.h"

// Appends text to a UTF-16LE text file the way the C runtime's "a, ccs=UTF-16LE"
// mode does: a new (empty) file gets the byte-order mark FF FE first, every "\n"
// is written as CR LF. The file is opened and closed for this one call.
// Returns false when the file cannot be opened or written.
bool GxSysAppendUtf16Text(GxWStringView path, GxWStringView text);

// Writes a whole UTF-16LE text file as the C runtime's "w, ccs=UTF-16LE" mode
// does (byte-order mark FF FE, "\n" as CR LF), replacing any file of that name.
// The text goes to a temporary file that is renamed over the old one, so a
// failed write leaves the old file as it was. False when the file cannot be
// created or written.
bool GxSysWriteUtf16Text(GxWStringView path, GxWStringView text);

// Deletes a file; false when it did not exist or could not be removed.
bool GxSysDeleteFile(GxWStringView path);

// The absolute form of a path (relative to the working folder); empty on failure.
GxWString GxSysGetFullPath(GxWStringView path);

// An environment variable as UTF-16; empty when unset.
GxWString GxSysGetEnv(const char* name);
// The same by a UTF-16 name, telling an unset variable (false, *value
// untouched) from one set to an empty text.
bool GxSysFindEnv(GxWStringView name, GxWString* value);
