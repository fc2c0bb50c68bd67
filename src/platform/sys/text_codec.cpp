/*
 * Converts text between UTF-16 and CP932 or UTF-8 through iconv, substituting a replacement for
 * what cannot be converted. Both public functions cut the text at its first NUL, fetch the calling
 * thread's converter for the direction and code page, and let Convert fill a byte buffer. The
 * UTF-16 side of that buffer is little-endian byte pairs, packed and unpacked by hand, so the
 * result does not depend on the machine's byte order. A converter that iconv cannot open gives an
 * empty string.
 */
#include "platform/sys/text_codec.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>
#include <vector>

namespace {

constexpr char16_t kWideReplacementAnsi = 0x30FB;  // what the data's code page maps unknown bytes to
constexpr char16_t kWideReplacementUtf8 = 0xFFFD;

const char* CharsetName(GxSysCodePage cp) {
    return cp == GxSysCodePage::Ansi ? "CP932" : "UTF-8";
}

// One converter per direction, code page and thread: iconv descriptors keep
// state and must not be shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : m_Handle(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) iconv_close(m_Handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1 cast to the handle type, not as null.
    bool Valid() const { return m_Handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return m_Handle; }
    void ResetState() { iconv(m_Handle, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_Handle;
};

Converter& ToWideConverter(GxSysCodePage cp) {
    // Naming UTF-16LE rather than UTF-16 fixes the byte order and keeps iconv from adding a byte
    // order mark to the output.
    thread_local Converter ansi("UTF-16LE", CharsetName(GxSysCodePage::Ansi));
    thread_local Converter utf8("UTF-16LE", CharsetName(GxSysCodePage::Utf8));
    return cp == GxSysCodePage::Ansi ? ansi : utf8;
}

Converter& FromWideConverter(GxSysCodePage cp) {
    thread_local Converter ansi(CharsetName(GxSysCodePage::Ansi), "UTF-16LE");
    thread_local Converter utf8(CharsetName(GxSysCodePage::Utf8), "UTF-16LE");
    return cp == GxSysCodePage::Ansi ? ansi : utf8;
}

// Runs iconv over the whole input, replacing what cannot be converted. `unitIn`
// is the size of one input unit: a bad sequence is skipped one unit at a time.
void Convert(Converter& conv, const char* in, size_t inBytes, size_t unitIn, std::vector<char>& out,
             const char* replacement, size_t replacementBytes) {
    // The descriptor is reused between calls, so state left by an earlier text must not leak into
    // this one.
    conv.ResetState();
    out.resize(inBytes * 4 + 16);
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inBytes;
    size_t used = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        // iconv moves inPtr and inLeft past what it converted even when it stops early, so each
        // further round resumes there. The UTF-8 bytes 41 FF give "A", then fail at FF, which
        // becomes U+FFFD.
        size_t r = iconv(conv.Handle(), &inPtr, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut off at the end): replace and skip one unit.
        if (out.size() - used < replacementBytes) out.resize(out.size() * 2 + replacementBytes);
        std::memcpy(out.data() + used, replacement, replacementBytes);
        used += replacementBytes;
        size_t skip = inLeft < unitIn ? inLeft : unitIn;
        inPtr += skip;
        inLeft -= skip;
        conv.ResetState();
    }
    out.resize(used);
}

}  // namespace

GxWString GxSysToWide(std::string_view text, GxSysCodePage from) {
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    if (text.empty()) return {};
    Converter& conv = ToWideConverter(from);
    if (!conv.Valid()) return {};
    char16_t repl = from == GxSysCodePage::Ansi ? kWideReplacementAnsi : kWideReplacementUtf8;
    char replBytes[2] = {static_cast<char>(repl & 0xFF), static_cast<char>(repl >> 8)};
    std::vector<char> out;
    Convert(conv, text.data(), text.size(), 1, out, replBytes, 2);
    GxWString result(out.size() / 2, u'\0');
    for (size_t i = 0; i < result.size(); ++i) {
        // Without the unsigned casts a high byte would sign-extend where char is signed: the pair
        // FB 30 would give 0xFFFB instead of 0x30FB.
        result[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                          (static_cast<unsigned char>(out[2 * i + 1]) << 8));
    }
    return result;
}

std::string GxSysFromWide(GxWStringView text, GxSysCodePage to) {
    size_t nul = text.find(u'\0');
    if (nul != GxWStringView::npos) text = text.substr(0, nul);
    if (text.empty()) return {};
    Converter& conv = FromWideConverter(to);
    if (!conv.Valid()) return {};
    std::vector<char> in(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        in[2 * i] = static_cast<char>(text[i] & 0xFF);
        in[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    std::vector<char> out;
    const char* repl = to == GxSysCodePage::Ansi ? "?" : "\xEF\xBF\xBD";
    Convert(conv, in.data(), in.size(), 2, out, repl, std::strlen(repl));
    return std::string(out.begin(), out.end());
}
