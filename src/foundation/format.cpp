/*
 * Turns a printf-style format and a list of typed arguments into wide or 8-bit text, with one
 * template serving both widths. FormatImpl copies plain text, parses each directive into a
 * Directive and takes arguments strictly in order; FormatOne then checks the argument's kind and
 * appends the result. Numbers go through the C library with a rebuilt directive, while texts and
 * characters are converted, cut and padded here. A directive that cannot be served leaves a marker
 * holding its own text, and scanning goes on behind it.
 */
#include "foundation/format.h"

#include <cstdio>
#include <vector>

#include "foundation/text_convert.h"

namespace {

// Widths and precisions beyond this are clamped: a format can never make the
// formatter allocate without bound.
constexpr int kMaxFieldWidth = 1 << 16;

using Kind = GxFormatArg::Kind;

// For integers only Hh, H, Ll, I64 and Size change the width; the others all mean 32 bits. For
// texts and characters only Hh, H, L and Wide matter.
enum class Length { Default, Hh, H, L, Ll, I32, I64, Size, LongDouble, Wide };

struct Directive {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    // -1 means not given, for the width and the precision alike. A precision of 0 is a real value:
    // it empties a text.
    int width = -1;
    int precision = -1;
    Length length = Length::Default;
    char conv = 0;
};

// Output buffer for either character width. Converted texts arrive as wide or
// 8-bit strings and are turned into the output's own width here.
template <typename Ch>
struct Out {
    std::basic_string<Ch> text;

    // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended when Ch
    // is 16 bits wide.
    void Ascii(std::string_view s) {
        for (char c : s) text.push_back(static_cast<Ch>(static_cast<unsigned char>(c)));
    }
    void Pad(int count, Ch c) {
        if (count > 0) text.append(static_cast<size_t>(count), c);
    }
};

// Declared without a body: only the two specialisations below exist, one per output width. When
// input and output widths agree the text is just copied; otherwise it passes through the code page
// conversion.
template <typename Ch>
std::basic_string<Ch> FromWide(GxWStringView s);
template <>
GxWString FromWide<char16_t>(GxWStringView s) {
    return GxWString(s);
}
template <>
std::string FromWide<char>(GxWStringView s) {
    return GxWideToAnsi(s);
}

template <typename Ch>
std::basic_string<Ch> FromNarrow(std::string_view s);
template <>
GxWString FromNarrow<char16_t>(std::string_view s) {
    return GxAnsiToWide(s);
}
template <>
std::string FromNarrow<char>(std::string_view s) {
    return std::string(s);
}

// Only the upper end is limited, so callers must deal with negative values first. The limit also
// makes the cast to int lossless.
int ClampField(int64_t v) {
    if (v > kMaxFieldWidth) return kMaxFieldWidth;
    return static_cast<int>(v);
}

// Rebuilds the directive for the C library's 8-bit formatter with a fixed
// length modifier; the process keeps the "C" numeric locale.
std::string CDirective(const Directive& d, const char* length, char conv) {
    // The original modifier is dropped because the caller has already cut the value to size. For
    // example %-5I64d becomes "%-5lld", and a width or precision of -1 is left out.
    std::string f = "%";
    if (d.left) f += '-';
    if (d.plus) f += '+';
    if (d.space) f += ' ';
    if (d.alt) f += '#';
    if (d.zero) f += '0';
    if (d.width >= 0) f += std::to_string(d.width);
    if (d.precision >= 0) {
        f += '.';
        f += std::to_string(d.precision);
    }
    f += length;
    f += conv;
    return f;
}

// Formats twice: the first call only measures, the second writes into a buffer with one extra byte
// for the terminator. A result of 0 is legitimate, as for "%.0lld" with the value 0, and gives an
// empty string just as an error does.
template <typename V>
std::string CFormat(const std::string& directive, V value) {
    int n = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::snprintf(buf.data(), buf.size(), directive.c_str(), value);
    return std::string(buf.data(), static_cast<size_t>(n));
}

// Reads the argument as signed whatever its captured kind, then cuts it to the width the directive
// names. With H, 70000 becomes 70000 - 65536 = 4464.
int64_t SignedOf(const GxFormatArg& a, Length len) {
    int64_t v = a.kind == Kind::Signed ? a.i : static_cast<int64_t>(a.u);
    switch (len) {
        case Length::Hh:
            return static_cast<int8_t>(v);
        case Length::H:
            return static_cast<int16_t>(v);
        case Length::Ll:
        case Length::I64:
        case Length::Size:
            return v;
        default:
            return static_cast<int32_t>(v);  // int and Windows' 32-bit long
    }
}

// The unsigned twin of SignedOf. Cutting to 32 bits by default is what makes -1 under %x print
// ffffffff and not sixteen digits.
uint64_t UnsignedOf(const GxFormatArg& a, Length len) {
    uint64_t v = a.kind == Kind::Signed ? static_cast<uint64_t>(a.i) : a.u;
    switch (len) {
        case Length::Hh:
            return static_cast<uint8_t>(v);
        case Length::H:
            return static_cast<uint16_t>(v);
        case Length::Ll:
        case Length::I64:
        case Length::Size:
            return v;
        default:
            return static_cast<uint32_t>(v);
    }
}

bool IsInteger(const GxFormatArg& a) {
    return a.kind == Kind::Signed || a.kind == Kind::Unsigned;
}

// Width counts units of the output string, so bytes in 8-bit output. A body longer than the width
// gives a negative pad, which Pad ignores. Zeros are used only on the left; left-aligned text is
// filled with spaces.
template <typename Ch>
void PadText(Out<Ch>& out, const Directive& d, const std::basic_string<Ch>& body) {
    int pad = d.width - static_cast<int>(body.size());
    if (!d.left) out.Pad(pad, static_cast<Ch>(d.zero ? '0' : ' '));
    out.text += body;
    if (d.left) out.Pad(pad, static_cast<Ch>(' '));
}

// Whether %s/%c name a wide argument, by the format's own width and the modifiers.
template <typename Ch>
bool WantsWide(const Directive& d) {
    // A length modifier beats the case of the letter, so %hs and %hS both name 8-bit text. Without
    // one, the lower-case letter follows the format's own width and the upper-case letter names
    // the other.
    bool upper = d.conv == 'S' || d.conv == 'C';
    if (d.length == Length::H || d.length == Length::Hh) return false;
    if (d.length == Length::L || d.length == Length::Wide) return true;
    bool formatIsWide = sizeof(Ch) == 2;
    return upper ? !formatIsWide : formatIsWide;
}

// Every failing path returns before anything is appended to out, so the caller can put its marker
// exactly where the value would have stood.
template <typename Ch>
bool FormatOne(Out<Ch>& out, const Directive& d, const GxFormatArg& a) {
    switch (d.conv) {
        case 'd':
        case 'i': {
            if (!IsInteger(a)) return false;
            // SignedOf has already applied the length, so the value always travels as long long
            // and the modifier must be "ll" to match it.
            out.Ascii(CFormat(CDirective(d, "ll", 'd'), static_cast<long long>(SignedOf(a, d.length))));
            return true;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            if (!IsInteger(a)) return false;
            out.Ascii(CFormat(CDirective(d, "ll", d.conv),
                              static_cast<unsigned long long>(UnsignedOf(a, d.length))));
            return true;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            // Integers are not converted to floating point: %f with the integer 1 counts as a
            // mismatch.
            if (a.kind != Kind::Float) return false;
            out.Ascii(CFormat(CDirective(d, "", d.conv), a.d));
            return true;
        }
        case 'p': {
            // Texts are accepted too; their address is printed, not their characters.
            if (a.kind != Kind::Pointer && a.kind != Kind::WideText && a.kind != Kind::NarrowText)
                return false;
            // Windows prints a pointer as upper-case hex, zero-padded to its full width.
            Directive p = d;
            // Two hex digits per byte give 16 digits with 64-bit pointers. This replaces a
            // precision from the format, while its width and left alignment still apply.
            p.precision = static_cast<int>(sizeof(void*) * 2);
            p.alt = false;
            out.Ascii(CFormat(CDirective(p, "ll", 'X'),
                              static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a.p))));
            return true;
        }
        case 'c':
        case 'C': {
            if (!IsInteger(a)) return false;
            // Takes the low 32 bits here; the casts below narrow them to one 16-bit unit or one
            // byte.
            uint64_t code = UnsignedOf(a, Length::Default);
            std::basic_string<Ch> body;
            if (WantsWide<Ch>(d)) {
                char16_t w = static_cast<char16_t>(code);
                body = FromWide<Ch>(GxWStringView(&w, 1));
                // Makes a zero code yield exactly one zero character, whatever the conversion
                // returned for it.
                if (code == 0) body.assign(1, static_cast<Ch>(0));
            } else {
                char c = static_cast<char>(code);
                body = FromNarrow<Ch>(std::string_view(&c, 1));
                if (code == 0) body.assign(1, static_cast<Ch>(0));
            }
            PadText(out, d, body);
            return true;
        }
        case 's':
        case 'S': {
            bool wide = WantsWide<Ch>(d);
            std::basic_string<Ch> body;
            // An untyped null such as nullptr has no text width, so it is accepted for both. Null
            // pointers of a text type keep their width and are handled in the branches below.
            if (a.kind == Kind::Pointer && a.p == nullptr) {
                for (char c : std::string_view("(null)")) body.push_back(static_cast<Ch>(c));
            } else if (wide && a.kind == Kind::WideText) {
                // The captured length is passed along because the text may hold no terminator.
                body = a.p ? FromWide<Ch>(GxWStringView(static_cast<const char16_t*>(a.p), a.length))
                           : FromWide<Ch>(u"(null)");
            } else if (!wide && a.kind == Kind::NarrowText) {
                body = a.p ? FromNarrow<Ch>(std::string_view(static_cast<const char*>(a.p), a.length))
                           : FromNarrow<Ch>("(null)");
            } else {
                return false;
            }
            // Precision is applied after conversion, so it counts output units, and it also
            // shortens "(null)". With a precision of 2, "abcdef" becomes "ab", which is then
            // padded to the width.
            if (d.precision >= 0 && body.size() > static_cast<size_t>(d.precision)) body.resize(d.precision);
            PadText(out, d, body);
            return true;
        }
        default:
            return false;
    }
}

template <typename Ch>
std::basic_string<Ch> FormatImpl(std::basic_string_view<Ch> format, std::span<const GxFormatArg> args) {
    Out<Ch> out;
    // 16 characters per argument is only a starting guess; the string grows when results are
    // longer.
    out.text.reserve(format.size() + 16 * args.size());
    size_t next = 0;
    // Widths and precisions given as '*' draw from the same sequence as values, so the order is
    // width, precision, value. Returns null once the list is used up.
    auto takeArg = [&]() -> const GxFormatArg* { return next < args.size() ? &args[next++] : nullptr; };

    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        Ch c = format[i];
        if (c != static_cast<Ch>('%')) {
            out.text.push_back(c);
            ++i;
            continue;
        }
        size_t start = i++;
        if (i < n && format[i] == static_cast<Ch>('%')) {
            out.text.push_back(c);
            ++i;
            continue;
        }
        Directive d;
        bool bad = false;
        for (; i < n; ++i) {
            char f = static_cast<char>(format[i]);
            if (f == '-')
                d.left = true;
            else if (f == '+')
                d.plus = true;
            else if (f == ' ')
                d.space = true;
            else if (f == '#')
                d.alt = true;
            else if (f == '0')
                d.zero = true;
            else
                break;
        }
        if (i < n && format[i] == static_cast<Ch>('*')) {
            ++i;
            const GxFormatArg* w = takeArg();
            if (w && IsInteger(*w)) {
                int64_t v = SignedOf(*w, Length::Default);
                if (v < 0) {
                    // A negative width means left alignment with its absolute value: -5 gives left
                    // and 5. SignedOf returned a 32-bit value, so negating it in 64 bits cannot
                    // overflow.
                    d.left = true;
                    v = -v;
                }
                d.width = ClampField(v);
            } else {
                // Parsing carries on after a bad '*', so that the marker can show the whole
                // directive.
                bad = true;
            }
        } else {
            // Stays -1 when no digit follows. Clamping after each digit keeps a long run of digits
            // from overflowing.
            int64_t v = -1;
            while (i < n && format[i] >= static_cast<Ch>('0') && format[i] <= static_cast<Ch>('9')) {
                v = (v < 0 ? 0 : v) * 10 + (format[i] - static_cast<Ch>('0'));
                if (v > kMaxFieldWidth) v = kMaxFieldWidth;
                ++i;
            }
            d.width = static_cast<int>(v);
        }
        if (i < n && format[i] == static_cast<Ch>('.')) {
            ++i;
            if (i < n && format[i] == static_cast<Ch>('*')) {
                ++i;
                const GxFormatArg* pr = takeArg();
                if (pr && IsInteger(*pr)) {
                    int64_t v = SignedOf(*pr, Length::Default);
                    // A negative precision from an argument counts as none given.
                    d.precision = v < 0 ? -1 : ClampField(v);
                } else {
                    bad = true;
                }
            } else {
                // Starts at 0, not -1: a '.' without digits means precision 0.
                int64_t v = 0;
                while (i < n && format[i] >= static_cast<Ch>('0') && format[i] <= static_cast<Ch>('9')) {
                    v = v * 10 + (format[i] - static_cast<Ch>('0'));
                    if (v > kMaxFieldWidth) v = kMaxFieldWidth;
                    ++i;
                }
                d.precision = static_cast<int>(v);
            }
        }
        // Looks ahead without moving i and yields '\0' past the end, so the tests below need no
        // bounds checks.
        auto at = [&](size_t k) -> char { return i + k < n ? static_cast<char>(format[i + k]) : '\0'; };
        // Longer modifiers must be tested before their prefixes: with 'I' first, %I64d would leave
        // "64d" behind and take '6' as the conversion.
        if (at(0) == 'I' && at(1) == '6' && at(2) == '4') {
            d.length = Length::I64;
            i += 3;
        } else if (at(0) == 'I' && at(1) == '3' && at(2) == '2') {
            d.length = Length::I32;
            i += 3;
        } else if (at(0) == 'I') {
            d.length = Length::Size;
            i += 1;
        } else if (at(0) == 'h' && at(1) == 'h') {
            d.length = Length::Hh;
            i += 2;
        } else if (at(0) == 'h') {
            d.length = Length::H;
            i += 1;
        } else if (at(0) == 'l' && at(1) == 'l') {
            d.length = Length::Ll;
            i += 2;
        } else if (at(0) == 'l') {
            d.length = Length::L;
            i += 1;
        } else if (at(0) == 'w') {
            d.length = Length::Wide;
            i += 1;
        } else if (at(0) == 'z' || at(0) == 'j' || at(0) == 't') {
            d.length = Length::Size;
            i += 1;
        } else if (at(0) == 'L') {
            d.length = Length::LongDouble;
            i += 1;
        }
        if (i >= n) {
            // A lone '%' at the end: keep the text as written.
            out.text.append(format.substr(start));
            break;
        }
        d.conv = static_cast<char>(format[i]);
        ++i;
        // The directive as written, from '%' to the conversion letter, for use in a marker.
        std::basic_string_view<Ch> written = format.substr(start, i - start);

        const GxFormatArg* a = nullptr;
        // A bad directive and %n take no value, so the next directive gets it: "%n|%d" with 1 ends
        // in "|1".
        if (!bad && d.conv != 'n') a = takeArg();
        const char* problem = nullptr;
        if (bad) {
            problem = ":mismatch>";
        } else if (d.conv == 'n') {
            problem = ":refused>";
        } else if (!a) {
            // This last test does the actual formatting; the branches before it keep FormatOne
            // from being called without an argument.
            problem = ":missing>";
        } else if (!FormatOne(out, d, *a)) {
            problem = ":mismatch>";
        }
        if (problem) {
            out.text.push_back(static_cast<Ch>('<'));
            out.text.append(written);
            out.Ascii(problem);
        }
    }
    // A member of a local is not moved implicitly on return, so the move is spelled out to avoid
    // copying the text.
    return std::move(out.text);
}

}  // namespace

GxWString GxFormatWideArgs(GxWStringView format, std::span<const GxFormatArg> args) {
    return FormatImpl<char16_t>(format, args);
}

std::string GxFormatNarrowArgs(std::string_view format, std::span<const GxFormatArg> args) {
    return FormatImpl<char>(format, args);
}

// Conversion comes after formatting, so widths and precisions in the 8-bit format have counted
// bytes, not wide characters.
GxWString GxFormatAnsiResult(const std::string& narrow) {
    return GxAnsiToWide(narrow);
}
