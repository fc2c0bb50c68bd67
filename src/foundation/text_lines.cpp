/*
 * Loads text files, takes the encoding from the leading bytes and cuts the text into lines; it
 * also reads single lines and quoted tokens at a position held by the caller. File loaders and
 * single-line readers share one ReadLine template, so line ends follow the same rules in bytes and
 * in 16-bit units. Wide loading of 8-bit files cuts lines first and converts each one afterwards,
 * while UTF-16LE is cut directly in wide units. Nothing is kept between calls: position and line
 * count are passed by reference.
 */
#include "foundation/text_lines.h"

#include <cstring>

#include "foundation/file_load.h"
#include "foundation/log.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"

namespace {

// GxDetectTextEncoding returns these numbers to callers as a plain int32_t, so the values
// themselves are part of its contract.
enum TextEncoding : int32_t { kAnsi = 0, kUtf8 = 1, kUtf16Le = 2, kUtf16Be = 3 };

// The ranges include '\' (0x5C) but not '"', CR, LF, form feed or NUL. A double-byte character can
// therefore hide a backslash, but not a quote or a line end.
bool IsTrailByte932(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Steps a character of 8-bit text: whole double-byte characters of code page
// 932 when `ansi`, single bytes otherwise (UTF-8 is never read with the
// double-byte rules).
size_t CharLength(const char* p, const char* end, bool ansi) {
    // All bytes of a UTF-8 multi-byte sequence are 0x80 or above, so single steps cannot mistake a
    // part of one for a line end.
    return ansi ? GxAnsiCharLength(p, end) : 1;
}

// What a table reader keeps of a NUL: DEL, a character no table row holds,
// so the line stays a line of its own and is reported as damaged.
constexpr char kKeptNul = 0x7F;

// The line reader shared by both widths. `out` may be null (skip only).
// With `keepNul` a NUL is read as DEL instead of ending the text.
template <typename Char, typename Str>
void ReadLine(const Char*& pos, const Char* end, int32_t& lines, Str* out, bool ansi, bool keepNul = false) {
    // Running out of input also ends the line, but without raising `lines`: the count is of line
    // feeds passed, not of lines returned.
    while (pos < end) {
        Char c = *pos;
        if (c == 0) {
            if (keepNul) {
                if (out) out->push_back(static_cast<Char>(kKeptNul));
                ++pos;
                continue;
            }
            // Jumping to the end, rather than resting on the NUL, makes a caller's `pos < end`
            // loop stop and later calls return empty lines.
            pos = end;  // a NUL ends the text
            return;
        }
        if (c == '\n') {
            // CR and form feed behind the LF are consumed with it. Left in place at the end of a
            // file, as in "a\n\r", they would make the callers' loops read one more, empty line.
            ++pos;
            ++lines;
            while (pos < end && (*pos == '\r' || *pos == '\f')) ++pos;
            return;
        }
        // Dropped without ending the line, so "x\ry" reads as "xy".
        if (c == '\r' || c == '\f') {
            ++pos;
            continue;
        }
        size_t n = 1;
        // Only 8-bit text has characters to keep together here; wide text is copied unit by unit,
        // which keeps surrogate pairs in order. The `if constexpr` is needed because CharLength
        // takes byte pointers only.
        if constexpr (sizeof(Char) == 1) n = CharLength(pos, end, ansi);
        if (out) out->append(pos, n);
        pos += n;
    }
}

// Reads one double-quoted token and resolves its escapes. In the switch, `continue` means the
// escape is finished, while `break` goes on to the copy at the bottom of the loop, which takes the
// character at `pos` literally.
template <typename Char, typename Str>
Str ReadQuoted(const Char*& pos, const Char* end, int32_t& lines) {
    Str out;
    if (pos >= end || *pos != '"') return out;
    ++pos;
    // A NUL ends the token but is not consumed: `"ab` followed by NUL leaves `pos` on the NUL, 3
    // bytes on, unlike ReadLine, which jumps to the end.
    while (pos < end && *pos != 0) {
        Char c = *pos;
        if (c == '"') {
            ++pos;
            break;
        }
        if (c == '\\') {
            // A backslash with nothing after it is consumed and dropped, and the token ends there;
            // testing `pos + 1` first keeps the look at pos[1] inside the input.
            if (pos + 1 >= end || pos[1] == 0) {
                ++pos;
                break;
            }
            ++pos;
            switch (*pos) {
                case 'f':
                    out.push_back('\f');
                    ++pos;
                    continue;
                case 'n':
                    out.push_back('\n');
                    ++pos;
                    continue;
                case 'r':
                    out.push_back('\r');
                    ++pos;
                    continue;
                case 't':
                    out.push_back('\t');
                    ++pos;
                    continue;
                case 'v':
                    out.push_back('\v');
                    ++pos;
                    continue;
                case '\n':
                    ++lines;
                    break;  // an escaped line feed is kept, and still counted
                default:
                    break;  // the next character, literally
            }
        } else if (c == '\n') {
            // The LF is left out of the token but still counted, so line numbers stay right after
            // a token spread over several lines.
            ++lines;
            ++pos;
            continue;
        } else if (c == '\r' || c == '\f') {
            ++pos;
            continue;
        }
        size_t n = 1;
        // Copying both bytes at once matters for characters such as 0x95 0x5C: seen alone, the
        // second byte would start an escape and could swallow the closing quote.
        if constexpr (sizeof(Char) == 1) n = GxAnsiCharLength(pos, end);
        out.append(pos, n);
        pos += n;
    }
    return out;
}

// Splits 8-bit text into lines and hands each to `add`.
template <typename Add>
void ForEachLine(const char* pos, const char* end, bool ansi, Add add, bool keepNul = false) {
    // The count is needed only to call ReadLine and is thrown away.
    int32_t lines = 0;
    // Without `keepNul`, a NUL at the start of a line ends the text here, before ReadLine could
    // turn it into an extra empty line.
    while (pos < end && (keepNul || *pos != 0)) {
        std::string line;
        ReadLine(pos, end, lines, &line, ansi, keepNul);
        add(line);
    }
}

}  // namespace

int32_t GxDetectTextEncoding(const uint8_t* data, size_t size) {
    if (!data) return kAnsi;
    // Each size test comes before the bytes it covers are read. A mark cut short, such as EF BB
    // alone, counts as ANSI.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) return kUtf8;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) return kUtf16Le;
    if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) return kUtf16Be;
    return kAnsi;
}

// At `end` this reads nothing and still returns 1, so callers must test `pos < end` before
// stepping. A lead byte without a valid trail byte is also one byte long, which leaves the byte
// after it to be read on its own.
size_t GxAnsiCharLength(const char* p, const char* end) {
    if (p + 1 < end && GxIsLeadByte932(static_cast<unsigned char>(p[0])) &&
        IsTrailByte932(static_cast<unsigned char>(p[1]))) {
        return 2;
    }
    return 1;
}

std::string GxReadLineA(const char*& pos, const char* end, int32_t& lines) {
    std::string out;
    ReadLine(pos, end, lines, &out, true);
    return out;
}

GxWString GxReadLineW(const GxWChar*& pos, const GxWChar* end, int32_t& lines) {
    GxWString out;
    ReadLine(pos, end, lines, &out, false);
    return out;
}

void GxSkipLineA(const char*& pos, const char* end, int32_t& lines) {
    // The cast gives the template its string type, which a bare nullptr could not.
    ReadLine(pos, end, lines, static_cast<std::string*>(nullptr), true);
}

std::string GxReadQuotedTokenA(const char*& pos, const char* end, int32_t& lines) {
    return ReadQuoted<char, std::string>(pos, end, lines);
}

GxWString GxReadContentToken(const GxWChar*& pos, const GxWChar* end, int32_t& lines) {
    return ReadQuoted<GxWChar, GxWString>(pos, end, lines);
}

namespace {

// Appends the file's lines as wide text. Every failure returns before the first line is added, so
// `lines` is then unchanged.
bool LoadLines(std::vector<GxWString>& lines, const GxWString& path, bool skipEmpty, bool keepNul) {
    GxBinBuffer buffer;
    if (!GxLoadFile(buffer, path, false, false)) return false;
    // An empty file fails without a message. One that holds only a byte-order mark is not empty
    // and succeeds with no lines.
    if (buffer.GetSize() == 0) return false;
    const uint8_t* data = buffer.GetData();
    size_t size = buffer.GetSize();
    auto append = [&lines, skipEmpty](GxWString line) {
        if (skipEmpty && line.empty()) return;
        lines.push_back(std::move(line));
    };

    const char* bytes = reinterpret_cast<const char*>(data);
    // Must run before the trimming below, which depends on the result. UTF-16LE is left out there
    // because its zero bytes may be half of a character: "a" is 61 00. In UTF-8 the mark's last
    // byte, 0xBF, stops the trimming, so `size` stays at 3 or more.
    const int32_t encoding = GxDetectTextEncoding(data, size);
    // NULs that only pad the end of a table are no damaged line.
    if (keepNul && encoding != kUtf16Le) {
        while (size > 0 && data[size - 1] == 0) --size;
    }
    switch (encoding) {
        case kUtf8:
            // Starts behind the three bytes of the mark, which would otherwise become part of the
            // first line.
            ForEachLine(
                bytes + 3, bytes + size, false, [&](const std::string& l) { append(GxUtf8ToWide(l)); },
                keepNul);
            return true;
        case kUtf16Le: {
            // Copied into 16-bit units (the buffer carries no alignment
            // promise); an odd last byte is not a character.
            GxWString text((size - 2) / 2, u'\0');
            // Detection guarantees at least two bytes, so `size - 2` cannot wrap. A file of 7
            // bytes gives (7 - 2) / 2 = 2 units, and 4 bytes are copied.
            std::memcpy(text.data(), data + 2, text.size() * 2);
            // The padding of a UTF-16LE table is removed here in whole units, where a zero really
            // is a NUL.
            if (keepNul) {
                while (!text.empty() && text.back() == 0) text.pop_back();
            }
            const GxWChar* pos = text.data();
            const GxWChar* end = pos + text.size();
            int32_t counter = 0;
            while (pos < end && (keepNul || *pos != 0)) {
                GxWString line;
                ReadLine(pos, end, counter, &line, false, keepNul);
                append(std::move(line));
            }
            return true;
        }
        case kUtf16Be:
            GxPrintDebug(
                u"GxLoadTextLines/UTF-16BE text is not supported, save it as UTF-16LE, UTF-8 or ANSI:%s\n",
                path);
            return false;
        default:
            ForEachLine(
                bytes, bytes + size, true, [&](const std::string& l) { append(GxAnsiToWide(l)); }, keepNul);
            return true;
    }
}

}  // namespace

bool GxLoadTextLines(std::vector<GxWString>& lines, const GxWString& path, bool skipEmpty) {
    return LoadLines(lines, path, skipEmpty, false);
}

bool GxLoadTableLines(std::vector<GxWString>& lines, const GxWString& path) {
    return LoadLines(lines, path, false, true);
}

bool GxReadTextLines(std::vector<GxWString>& lines, const GxWString& path, bool skipEmpty) {
    // Cleared before loading, so a failed load leaves an empty list, not the old lines.
    lines.clear();
    return GxLoadTextLines(lines, path, skipEmpty);
}

bool GxLoadTextLinesA(std::vector<std::string>& lines, const GxWString& path, bool skipEmpty) {
    GxBinBuffer buffer;
    if (!GxLoadFile(buffer, path, false, false)) return false;
    const char* bytes = reinterpret_cast<const char*>(buffer.GetData());
    // Lines are cut by the double-byte rules and kept as bytes, so a byte-order mark stays at the
    // front of the first line.
    ForEachLine(bytes, bytes + buffer.GetSize(), true, [&](const std::string& l) {
        if (!(skipEmpty && l.empty())) lines.push_back(l);
    });
    return true;
}

bool GxReadTextLinesA(std::vector<std::string>& lines, const GxWString& path, bool skipEmpty) {
    lines.clear();
    return GxLoadTextLinesA(lines, path, skipEmpty);
}
