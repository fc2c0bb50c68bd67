/*
 * Cuts text into fields, judges lines and cells, and joins strings again. A table row goes through
 * GxSplitTableRow, which has GxSplitStringFixed cut it and then unquotes the cells;
 * GxIsWholeInteger lets GxStringToInt do the reading and looks at where it stopped. The functions
 * share no state, and the splitters and the key reader empty their output first.
 */
#include "foundation/text_table.h"

#include "foundation/string_util.h"
#include "foundation/text_lines.h"
#include "foundation/text_number.h"

int32_t GxSplitString(std::vector<GxWString>& fields, const GxWString& text, const GxWString& delimiter) {
    // Cleared before `text` is read, so `text` must not be an element of `fields`.
    fields.clear();
    // An empty delimiter would be found at `start` each time without moving it on, and the loop
    // would not end.
    if (delimiter.empty()) {
        fields.push_back(text);
        return 1;
    }
    size_t start = 0;
    for (;;) {
        size_t hit = text.find(delimiter, start);
        if (hit == GxWString::npos) break;
        fields.push_back(text.substr(start, hit - start));
        start = hit + delimiter.size();
    }
    // With a delimiter at the very end, start equals the size and this adds an empty field: "a\t"
    // gives "a" and "".
    fields.push_back(text.substr(start));
    return static_cast<int32_t>(fields.size());
}

int32_t GxSplitStringA(std::vector<std::string>& fields, const std::string& text,
                       const std::string& delimiter) {
    fields.clear();
    if (delimiter.empty()) {
        fields.push_back(text);
        return 1;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, delimiter.size(), delimiter) == 0) {
            fields.push_back(text.substr(start, i - start));
            i += delimiter.size();
            start = i;
        } else {
            // Advances by a whole character, so the second byte of a double-byte character is
            // never compared with the delimiter.
            i += GxAnsiCharLength(begin + i, end);
        }
    }
    fields.push_back(text.substr(start));
    return static_cast<int32_t>(fields.size());
}

int32_t GxSplitStringFixed(std::vector<GxWString>& fields, const GxWString& text, const GxWString& delimiter,
                           int32_t count) {
    fields.clear();
    // Must come before the casts to size_t, which would turn a negative count into a huge one.
    if (count <= 0) return 0;
    fields.reserve(static_cast<size_t>(count));
    size_t start = 0;
    // An empty delimiter never "occurs again": the whole text is the first field.
    while (!delimiter.empty() && fields.size() < static_cast<size_t>(count)) {
        size_t hit = text.find(delimiter, start);
        if (hit == GxWString::npos) break;
        fields.push_back(text.substr(start, hit - start));
        start = hit + delimiter.size();
    }
    // Reached with room left only when the delimiters ran out: the remainder is one field and
    // resize adds the empty ones. "a\tb\tc\td" with count 3 fills up in the loop, so "d" is
    // dropped.
    if (fields.size() < static_cast<size_t>(count)) {
        fields.push_back(text.substr(start));
        fields.resize(static_cast<size_t>(count));
    }
    return count;
}

int32_t GxSplitTableRow(std::vector<GxWString>& cells, const GxWString& line, int32_t count) {
    int32_t n = GxSplitStringFixed(cells, line, u"\t", count);
    for (GxWString& cell : cells) {
        // Quotes come off after the cut, so a tab between quotes still separates cells.
        if (!cell.empty() && (cell[0] == u'"' || cell[0] == u'\'')) cell = GxUnquoteString(cell, 0);
    }
    return n;
}

bool GxIsDamagedTextLine(GxWStringView line) {
    for (GxWChar c : line) {
        if ((c < 0x20 && c != u'\t') || c == 0x7F || c == 0xFFFD) return true;
    }
    return false;
}

bool GxIsWholeInteger(const GxWString& text) {
    const auto blank = [](GxWChar c) { return c == u' ' || c == u'\t'; };
    const GxWChar* pos = text.c_str();
    while (blank(*pos)) ++pos;
    const GxWChar* end = nullptr;
    // The value is ignored; only the end matters. The 32-bit digit limit applies too, so an
    // eleven-digit decimal leaves a digit over and is refused.
    GxStringToInt(pos, &end, 0, false);
    bool digit = false;
    // A lone "-" moves the end without any digit, so the taken characters are searched for one.
    for (const GxWChar* p = pos; p < end; ++p) digit = digit || (*p >= u'0' && *p <= u'9');
    if (!digit) return false;
    while (blank(*end)) ++end;
    return *end == 0;
}

int32_t GxTrimStrings(std::vector<GxWString>& lines, int32_t mode) {
    for (GxWString& line : lines) line = GxTrimString(line, mode);
    return static_cast<int32_t>(lines.size());
}

GxWString GxJoinStrings(const std::vector<GxWString>& strings, const GxWString& separator) {
    GxWString out;
    for (size_t i = 0; i < strings.size(); ++i) {
        if (i > 0) out += separator;
        out += strings[i];
    }
    return out;
}

int32_t GxParseKeyValueLines(std::map<GxWString, GxWString>& map, const std::vector<GxWString>& lines) {
    map.clear();
    for (const GxWString& line : lines) {
        // Only the first '=' cuts: "a=b=c" gives the value "b=c".
        size_t eq = line.find(u'=');
        if (eq == GxWString::npos) continue;
        map.emplace(GxTrimString(line.substr(0, eq), 3), GxTrimString(line.substr(eq + 1), 3));  // first wins
    }
    return 0;
}
