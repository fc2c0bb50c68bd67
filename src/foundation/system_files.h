// Folder and file operations on the local disk, and numbers as text, for the
// parts of the engine that would otherwise call the system directly. Paths are
// wide strings; the engine writes '/' between folders and '\' is accepted too.
// Failures are reported by the result only; nothing is logged here.
#pragma once

#include "platform/sys/wide_string.h"

// "%d" and "%f" (six decimals); a text longer than 69 characters is cut there.
GxWString GxIntToString(int value);
GxWString GxFloatToString(double value);

// Creates the folder with all missing parents. False when it already existed.
bool GxCreateDirectory(GxWStringView path);
bool GxDeleteFile(GxWStringView path);
// Renames or moves a file; fails when the target exists.
bool GxMoveFile(GxWStringView from, GxWStringView to);
bool GxIsDirectory(GxWStringView path);
// The file opens for reading on disk; pack files are not consulted.
bool GxFileExistsOnDisk(GxWStringView path);
// The working folder with '/' separators and one '/' appended (the root gives "//").
GxWString GxGetCurrentDirectory();
bool GxSetCurrentDirectory(GxWStringView path);
// The user's documents folder with '/' separators and no trailing one; empty
// when it is unknown.
GxWString GxGetMyDocumentsPath();
