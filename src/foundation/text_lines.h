// Text files as lines, with the encoding taken from the byte-order mark, and
// the line and quoted-token readers of the text content streams.
//   GxDetectTextEncoding                       - 0 ANSI, 1 UTF-8, 2 UTF-16LE, 3 UTF-16BE
//   GxLoadTextLines, GxReadTextLines           - a file as wide lines
//   GxLoadTableLines                           - a data table's file as wide lines
//   GxLoadTextLinesA, GxReadTextLinesA         - a file as raw 8-bit lines
//   GxReadLineA, GxReadLineW, GxSkipLineA      - one line at a position
//   GxReadQuotedTokenA, GxReadContentToken     - one double-quoted token
//   GxAnsiCharLength                           - 1 or 2 bytes of code page 932
//
// Line ends: LF ends a line; CR and form feed are dropped wherever they stand;
// CR and form feed right after an LF belong to that line end. A NUL ends the
// text. The readers move `pos` past what they read, never past `end`, and add
// every LF they pass to `lines`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/wide_string.h"

int32_t GxDetectTextEncoding(const uint8_t* data, size_t size);

// Bytes of the character at p: 2 for a lead byte followed by a trail byte of
// code page 932, else 1. A line end or NUL is never taken as a trail byte.
size_t GxAnsiCharLength(const char* p, const char* end);

// Appends (Load) or replaces (Read) the file's lines. False when the file does
// not load, is empty, or is UTF-16 big-endian (reported, not supported).
bool GxLoadTextLines(std::vector<GxWString>& lines, const GxWString& path, bool skipEmpty);
bool GxReadTextLines(std::vector<GxWString>& lines, const GxWString& path, bool skipEmpty);
// GxLoadTextLines with empty lines kept, except that a NUL does not end the
// text: a damaged table must lose only its damaged line, not every row after
// it. The NUL is read as DEL (U+007F), which no row holds, so the table
// reader finds the line by GxIsDamagedTableLine and names it.
bool GxLoadTableLines(std::vector<GxWString>& lines, const GxWString& path);
// No conversion and no byte-order mark handling; true for an empty file.
bool GxLoadTextLinesA(std::vector<std::string>& lines, const GxWString& path, bool skipEmpty);
bool GxReadTextLinesA(std::vector<std::string>& lines, const GxWString& path, bool skipEmpty);

std::string GxReadLineA(const char*& pos, const char* end, int32_t& lines);
GxWString GxReadLineW(const GxWChar*& pos, const GxWChar* end, int32_t& lines);
void GxSkipLineA(const char*& pos, const char* end, int32_t& lines);

// The token must start at pos with '"', else the result is empty and pos stays.
// It runs to the next unescaped '"' (consumed), the end or a NUL; \f \n \r \t \v
// give their control characters, a backslash before anything else gives that
// character; raw LF (counted), CR and form feed are dropped.
std::string GxReadQuotedTokenA(const char*& pos, const char* end, int32_t& lines);
GxWString GxReadContentToken(const GxWChar*& pos, const GxWChar* end, int32_t& lines);
