/*
 * Compares, searches, slices and rewrites wide strings, plus one replacement for byte strings with
 * double-byte characters. Positions are int32_t with -1 for "not found", and negative ones are
 * dealt with before the cast to size_t, where they would turn into huge offsets. The
 * string-returning functions build new strings; GxStrCopyW instead fills a buffer the caller owns.
 */
#include "foundation/string_util.h"

#include <algorithm>

namespace {

// The C runtime's case-free wide compare folds with towlower in the "C"
// locale, which changes A-Z only.
GxWChar FoldAscii(GxWChar c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<GxWChar>(c + 32) : c;
}
GxWChar UpperAscii(GxWChar c) {
    return (c >= u'a' && c <= u'z') ? static_cast<GxWChar>(c - 32) : c;
}

}  // namespace

// Bytes 0xA0 to 0xDF, between the two ranges, are not lead bytes and count as one character each.
bool GxIsLeadByte932(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

int GxStringCompareNoCase(const GxWString& a, const GxWString& b) {
    // Going through c_str() ends the comparison at the first zero unit, even if a string holds
    // more after it.
    return GxStrCmpNoCaseW(a.c_str(), b.c_str());
}

int32_t GxStringFind(const GxWString& text, const GxWString& pattern, int32_t start) {
    if (start < 0) start = 0;
    size_t r = text.find(pattern, static_cast<size_t>(start));
    return r == GxWString::npos ? -1 : static_cast<int32_t>(r);
}

int32_t GxStringFindFirstOf(const GxWString& text, const GxWString& set, int32_t start) {
    if (start < 0) start = 0;
    size_t r = text.find_first_of(set, static_cast<size_t>(start));
    return r == GxWString::npos ? -1 : static_cast<int32_t>(r);
}

int32_t GxStringFindLastOf(const GxWString& text, const GxWString& set, int32_t start) {
    // A negative start searches from the end of the text, whereas the forward searches clamp it to
    // 0.
    size_t from = start < 0 ? GxWString::npos : static_cast<size_t>(start);
    size_t r = text.find_last_of(set, from);
    return r == GxWString::npos ? -1 : static_cast<int32_t>(r);
}

GxWString GxStringCharAt(const GxWString& text, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= text.size()) return {};
    return GxWString(1, text[static_cast<size_t>(index)]);
}

GxWString GxSubString(const GxWString& text, int32_t pos, int32_t count) {
    // A position equal to the size is valid and gives an empty string; beyond it substr would
    // throw.
    if (pos < 0 || static_cast<size_t>(pos) > text.size()) return {};
    size_t n = count < 0 ? GxWString::npos : static_cast<size_t>(count);
    return text.substr(static_cast<size_t>(pos), n);
}

GxWString GxUnquoteString(const GxWString& text, int32_t start) {
    if (start < 0 || static_cast<size_t>(start) >= text.size()) return {};
    size_t s = static_cast<size_t>(start);
    GxWChar quote = text[s];
    // Text without an opening quote is returned from start to its end, unchanged.
    if (quote != u'"' && quote != u'\'') return text.substr(s);
    size_t i = s + 1;
    for (; i < text.size(); ++i) {
        GxWChar c = text[i];
        if (c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'"' || text[i + 1] == u'\'')) {
            ++i;  // an escaped quote of either kind is ordinary text
            continue;
        }
        if (c == quote) break;
    }
    // Backslashes before escaped quotes stay in the result: "a\"b"c gives a\"b. With no closing
    // quote, i has reached the end and the rest is taken.
    return text.substr(s + 1, i - (s + 1));
}

GxWString GxTrimString(const GxWString& text, int32_t mode) {
    if (mode == 0) return text;
    auto blank = [](GxWChar c) { return c <= 32; };
    auto newline = [](GxWChar c) { return c == u'\r' || c == u'\n'; };
    // Modes 1, 2 and 3 strip units up to 32 from the front, the back or both. Any other nonzero
    // mode strips only line breaks, from both ends.
    bool anyMode = mode < 0 || mode > 3;
    size_t begin = 0, end = text.size();
    if (mode == 1 || mode == 3 || anyMode) {
        while (begin < end && (anyMode ? newline(text[begin]) : blank(text[begin]))) ++begin;
    }
    if (mode == 2 || mode == 3 || anyMode) {
        while (end > begin && (anyMode ? newline(text[end - 1]) : blank(text[end - 1]))) --end;
    }
    return text.substr(begin, end - begin);
}

GxWString GxReplaceAll(const GxWString& text, const GxWString& pattern, const GxWString& replacement) {
    // An empty pattern would match at pos without moving it on, and the loop would never end.
    if (pattern.empty()) return text;
    GxWString out;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(pattern, pos);
        if (hit == GxWString::npos) break;
        out.append(text, pos, hit - pos);
        out += replacement;
        // The search resumes behind the match, so inserted text is not scanned again: "aaa" with
        // "aa" replaced by "a" gives "aa".
        pos = hit + pattern.size();
    }
    out.append(text, pos, GxWString::npos);
    return out;
}

std::string GxReplaceAllA(const std::string& text, const std::string& pattern,
                          const std::string& replacement) {
    if (pattern.empty()) return text;
    // Mark the bytes that are the second half of a double-byte character, so a
    // match starting there (a trail byte equal to '\\', say) is not replaced.
    std::vector<bool> trail(text.size(), false);
    for (size_t i = 0; i < text.size(); ++i) {
        if (GxIsLeadByte932(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            trail[i + 1] = true;
            // Trail bytes can fall in the lead range too. In 0x83 0x83 0x5C the first two form a
            // character; without this skip the backslash would be marked as a trail.
            ++i;
        }
    }
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t hit = text.find(pattern, pos);
        if (hit == std::string::npos) break;
        if (trail[hit]) {
            // Copies up to and including the trail byte, then searches on from the next one.
            // Replacing '\' by '/' in 0x83 0x5C 0x5C changes only the last byte.
            out.append(text, pos, hit + 1 - pos);
            pos = hit + 1;
            continue;
        }
        out.append(text, pos, hit - pos);
        out += replacement;
        pos = hit + pattern.size();
    }
    if (pos < text.size()) out.append(text, pos, std::string::npos);
    return out;
}

GxWString GxReplaceChar(const GxWString& text, GxWChar from, GxWChar to) {
    GxWString out = text;
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

GxWString GxStringToLower(const GxWString& text) {
    GxWString out = text;
    for (GxWChar& c : out) c = FoldAscii(c);
    return out;
}

GxWString GxStringToUpper(const GxWString& text) {
    GxWString out = text;
    for (GxWChar& c : out) c = UpperAscii(c);
    return out;
}

int GxStrCmpNoCaseW(const GxWChar* a, const GxWChar* b) {
    // Null sorts before any string, and two nulls are equal.
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    for (;; ++a, ++b) {
        int ca = FoldAscii(*a), cb = FoldAscii(*b);
        // Unequal lengths need no check of their own, as the shorter string's terminator differs
        // from the other's unit. Folding to lower case puts '_' (95) before 'A' (folded to 97).
        if (ca != cb || ca == 0) return ca - cb;
    }
}

GxWChar* GxStrCopyW(GxWChar* destination, size_t capacity, const GxWChar* source) {
    if (!destination || capacity == 0) return destination;
    size_t i = 0;
    if (source) {
        // Capacity counts the terminator, so one unit is kept free for it: capacity 4 turns
        // "abcdef" into "abc". A null source leaves an empty string.
        for (; i + 1 < capacity && source[i] != 0; ++i) destination[i] = source[i];
    }
    destination[i] = 0;
    return destination;
}

bool GxWStringVectorEquals(const std::vector<GxWString>& a, const std::vector<GxWString>& b) {
    return a == b;
}
