// The demos' texts measured as a text panel lays them out, for the layout
// tests: a panel wraps its text in its client box at the character that
// fills a line (word or not) and never cuts it, so a text must fit its box
// in height and give its lines explicit breaks ("|") where a word would be
// cut.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text_convert.h"
#include "graphics/gdi_font_map.h"
#include "graphics/text_columns.h"

namespace demo_text {

// A font map's character width: half its size per column.
inline int32_t MapCharWidth(const void* size, char16_t code) {
    return *static_cast<const int32_t*>(size) * GxGetCharColumns(code) / 2;
}

inline bool IsWordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

struct Wrapped {
    int32_t height = 0;      // the lines (a last empty one is not drawn) times the font size
    std::string brokenWord;  // the first word a filled line cut ("Bo|lt"); empty when none
};

inline Wrapped Wrap(const GxWString& text, int32_t boxWidth, int32_t fontSize, char16_t newline = u'|') {
    int32_t size = fontSize;
    bool lastEmpty = false;
    const auto lines = GxWrapText(text.c_str(), boxWidth, size, MapCharWidth, &size, newline, &lastEmpty);
    Wrapped out;
    out.height = (static_cast<int32_t>(lines.size()) - (lastEmpty ? 1 : 0)) * size;
    // Walk the text line by line: after a line the text goes on either with
    // the newline that ended it or, when the line was full, with the
    // character that opens the next.
    size_t at = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const GxWString& line = lines[k].text;
        at += line.size();
        if (at >= text.size()) break;
        if (text[at] == newline) {
            ++at;
            continue;
        }
        if (!line.empty() && IsWordChar(line.back()) && IsWordChar(text[at]) && out.brokenWord.empty()) {
            size_t from = at - 1;
            while (from > 0 && IsWordChar(text[from - 1])) --from;
            size_t to = at;
            while (to < text.size() && IsWordChar(text[to])) ++to;
            out.brokenWord =
                GxWideToUtf8(text.substr(from, at - from)) + "|" + GxWideToUtf8(text.substr(at, to - at));
        }
    }
    return out;
}

}  // namespace demo_text
