// Cutting text into fields and putting it back together:
//   GxSplitString, GxSplitStringA, GxSplitStringFixed - fields at a delimiter
//   GxSplitTableRow        - one row of a tab-separated data table
//   GxIsDamagedTextLine    - a line no author wrote (control characters, undecodable text)
//   GxIsWholeInteger       - a cell that is one integer and nothing else
//   GxTrimStrings, GxJoinStrings
//   GxParseKeyValueLines   - key=value lines (the INI files)
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sys/wide_string.h"

// n delimiters give n + 1 fields, empty ones kept; an empty delimiter gives the
// whole text as one field. Returns the field count.
int32_t GxSplitString(std::vector<GxWString>& fields, const GxWString& text, const GxWString& delimiter);
// The same for 8-bit text, matching only at whole characters of code page 932.
int32_t GxSplitStringA(std::vector<std::string>& fields, const std::string& text,
                       const std::string& delimiter);
// Exactly `count` fields: missing ones are empty, the text after the last
// wanted field is dropped. Returns count (0 when count is 0 or below).
int32_t GxSplitStringFixed(std::vector<GxWString>& fields, const GxWString& text, const GxWString& delimiter,
                           int32_t count);

// A data-table row: the line cut at tabs into exactly `count` cells, and every
// cell that starts with '"' or '\'' unquoted, so a cell may keep outer blanks.
int32_t GxSplitTableRow(std::vector<GxWString>& cells, const GxWString& line, int32_t count);

// A line that no author of a table or settings file wrote: it holds a
// control character other than tab (a NUL that GxLoadTableLines kept reads
// as DEL) or a character the decoder could not read (U+FFFD). Such a line is
// damaged, whatever its cells would read as.
bool GxIsDamagedTextLine(GxWStringView line);
// Blanks, an integer as GxStringToInt reads it with automatic radix (at
// least one digit), blanks, and nothing else: "12", " 0x1F ", "-3". "12ab",
// "" and "x" are not.
bool GxIsWholeInteger(const GxWString& text);

// GxTrimString(element, mode) on every element; returns the element count.
int32_t GxTrimStrings(std::vector<GxWString>& lines, int32_t mode);
GxWString GxJoinStrings(const std::vector<GxWString>& strings, const GxWString& separator);

// Clears the map; each line holding '=' gives key (before the first '=') and
// value (after it), both trimmed of characters up to code 32 at both ends. The
// first occurrence of a key wins; lines without '=' are skipped. Returns 0.
int32_t GxParseKeyValueLines(std::map<GxWString, GxWString>& map, const std::vector<GxWString>& lines);
