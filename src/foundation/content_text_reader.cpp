/*
 * Turns the text form of the content stream back into values. A read takes one line, splits it at
 * tabs into m_Fields, checks the tag, then the key, then the number of fields, and parses the
 * value fields only after that; a blob goes on to consume the hex lines below its own. The read
 * methods share m_ReadPos, m_End and m_Lines, so values must be asked for in the order they stand
 * in the text. A line that fails a check is still consumed, and the next read starts on the line
 * after it. The text is not copied: the reader points into memory that its owner must keep alive
 * and unchanged.
 */
#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

#include "foundation/content_internal.h"
#include "foundation/content_text.h"
#include "foundation/text_convert.h"
#include "foundation/text_lines.h"
#include "foundation/text_table.h"

using namespace gx_content;

using TextReader = GxContentTextRecordReader;
namespace {

// The fields are parsed the way the C runtime's atoi, strtoul, _strtoi64 and atof
// do (blanks first, an optional sign, then digits up to the first other
// character, nothing parsed giving 0), but always in the "C" notation and with
// out-of-range numbers saturated instead of left undefined.

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    return p;
}

// Sign and magnitude stay apart so that one digit parser can serve both signed and unsigned
// targets, which treat a minus sign and an excess differently.
struct Decimal {
    bool negative = false;
    bool overflow = false;  // the magnitude did not fit 64 bits
    uint64_t magnitude = 0;
};

Decimal ParseDecimal(const std::string& field) {
    Decimal d;
    const char* end = field.data() + field.size();
    const char* p = SkipBlanks(field.data(), end);
    if (p < end && (*p == '+' || *p == '-')) d.negative = *p++ == '-';
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        uint64_t digit = static_cast<uint64_t>(*p - '0');
        // Tested before multiplying, because the product itself could wrap. With a magnitude of
        // 1844674407370955161 a further digit 5 still fits and gives the 64-bit maximum, while a 6
        // sets overflow. The flag is never cleared, and both conversions look at it before they
        // use the magnitude.
        if (d.magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            d.overflow = true;
        } else {
            d.magnitude = d.magnitude * 10 + digit;
        }
    }
    return d;
}

template <typename S>
S SignedOf(const Decimal& d) {
    using Limits = std::numeric_limits<S>;
    constexpr uint64_t kMax = static_cast<uint64_t>(Limits::max());
    if (d.negative) {
        // The lowest value has a magnitude one above the highest: for 32 bits, -2147483648 is
        // still exact and -2147483649 saturates to the same number. Negating in uint64_t avoids
        // the signed overflow that negating the minimum would cause.
        return d.overflow || d.magnitude > kMax + 1 ? Limits::min() : static_cast<S>(0 - d.magnitude);
    }
    return d.overflow || d.magnitude > kMax ? Limits::max() : static_cast<S>(d.magnitude);
}

// strtoul: a negative number wraps, a number too large for the type saturates.
template <typename U>
U UnsignedOf(const Decimal& d) {
    constexpr U kMax = std::numeric_limits<U>::max();
    // The limit applies to the magnitude before the sign. For 32 bits "-1" gives 4294967295 by
    // wrapping, and "-4294967297" gives the maximum instead of wrapping twice.
    if (d.overflow || d.magnitude > kMax) return kMax;
    return d.negative ? static_cast<U>(0 - d.magnitude) : static_cast<U>(d.magnitude);
}

int32_t ParseInt(const std::string& field) {
    return SignedOf<int32_t>(ParseDecimal(field));
}

// std::from_chars ignores the locale, which keeps the decimal point a point. It accepts a leading
// minus but not a plus, so the plus is stepped over here. Parsing stops at the first character
// that cannot continue the number: "-2.5e1x" gives -25.
double ParseFloat(const std::string& field) {
    const char* end = field.data() + field.size();
    const char* p = SkipBlanks(field.data(), end);
    if (p < end && *p == '+') ++p;
    double value = 0.0;
    if (std::from_chars(p, end, value).ec != std::errc()) return 0.0;
    return value;
}

// Field 0: the leading hexadecimal digits; 0 when there are none.
uint32_t ParseTag(const std::string& field) {
    const char* end = field.data() + field.size();
    const char* p = SkipBlanks(field.data(), end);
    uint32_t value = 0;
    auto r = std::from_chars(p, end, value, 16);
    // An oversized number becomes the 32-bit maximum, which no 8-bit tag can equal, so such a line
    // fails the type check instead of matching by truncation.
    if (r.ec == std::errc::result_out_of_range) return std::numeric_limits<uint32_t>::max();
    return r.ec == std::errc() ? value : 0;
}

// A field's value in the destination's width, by the function the format uses.
template <typename T>
T ParseField(const std::string& field) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(ParseFloat(field));
    } else if constexpr (std::is_same_v<T, bool>) {
        return ParseInt(field) != 0;
    } else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, uint64_t>) {
        // These two types need the unsigned path: through ParseInt anything above 2147483647 would
        // be cut to that value.
        return UnsignedOf<T>(ParseDecimal(field));
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return SignedOf<int64_t>(ParseDecimal(field));
    } else {
        // The field is first limited to 32 bits and then cut to the target's width, so "300" read
        // as an 8-bit value gives 44 (300 - 256) and is not treated as an error.
        return static_cast<T>(ParseInt(field));  // 8- and 16-bit values and GxS32
    }
}

// Gives -1 for a character that is no hex digit; callers must test for it before combining two
// digits into a byte.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A full data line is 64 hex digits. The writer has to break lines at the same width, since both
// reading and skipping a blob derive its line count from this constant.
constexpr uint32_t kBlobBytesPerLine = 32;

// Rounds up without adding to size first, which could wrap for sizes near the 32-bit limit. 0
// bytes take no line, 32 take one, 33 take two.
uint32_t BlobLineCount(uint32_t size) {
    return size / kBlobBytesPerLine + (size % kBlobBytesPerLine ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------- lines

void GxContentTextRecordReader::SetRange(const void* data, size_t size) {
    // Null data makes both pointers null, which IsEnd and GetRemainingSize treat as an empty text.
    // The line counter is left alone, so line numbers in messages continue from an earlier range.
    m_ReadPos = static_cast<const char*>(data);
    m_End = m_ReadPos ? m_ReadPos + size : nullptr;
}

// Overwrites m_Line and m_Fields, so whatever is needed from the previous line must be taken out
// before the next call.
uint32_t GxContentTextRecordReader::NextLine() {
    m_Line = GxReadLineA(m_ReadPos, m_End, m_Lines);
    GxSplitStringA(m_Fields, m_Line, "\t");
    return m_Fields.empty() ? 0 : ParseTag(m_Fields[0]);
}

// Reads the line in full and then puts position and counter back. m_Fields is not restored and
// holds the peeked line afterwards. At the end of the text the result is 0.
int32_t GxContentTextRecordReader::PeekType() {
    const char* pos = m_ReadPos;
    int32_t lines = m_Lines;
    uint32_t tag = NextLine();
    m_ReadPos = pos;
    m_Lines = lines;
    return static_cast<int32_t>(tag);
}

bool GxContentTextRecordReader::IsEnd() {
    // The bounds test has to come first: it keeps an empty or null range from being dereferenced.
    return m_ReadPos >= m_End || *m_ReadPos == '\0';
}

// Only the setting 1 compares keys; other values, such as 0 or 2, accept any key. A null key is
// compared as an empty one.
bool GxContentTextRecordReader::KeyMatches(const char* key) const {
    if (m_CheckNames != 1) return true;
    return m_Fields.size() >= 2 && m_Fields[1] == (key ? key : "");
}

void GxContentTextRecordReader::CountTypeError(uint8_t tag) {
    // m_Lines has already moved past the line in question, so the message carries the number of
    // the line just read.
    CountError("%s/ValueType Isn't %s Line=%d\n", m_ClassName, GxContentValueTypeName(tag), m_Lines);
}

bool GxContentTextRecordReader::TakeValueLine(uint8_t tag, const char* key, size_t fields) {
    if (NextLine() != tag) {
        CountTypeError(tag);
        return false;
    }
    // Bracket lines pass 0 because their second field is the brace itself, which would never match
    // an empty key.
    if (fields > 0 && !KeyMatches(key)) {
        CountError("%s/ValueName does not match Line=%d\n", m_ClassName, m_Lines);
        return false;
    }
    // A line cut before its value fields is damaged: it fails like a wrong type
    // rather than reading the missing fields as zeros.
    if (m_Fields.size() < fields) {
        CountTypeError(tag);
        return false;
    }
    return true;
}

bool GxContentTextRecordReader::ReadHeader(const char* name, uint32_t* version) {
    NextLine();
    // The header has no tag, so the result of NextLine is ignored and field 0 is compared as text.
    // On a mismatch neither m_Version nor the caller's version changes.
    if (m_Fields.size() < 2 || m_Fields[0] != name) {
        CountError("%s/FileHeader Isn't %s Line=%d\n", m_ClassName, name, m_Lines);
        return false;
    }
    m_Version = static_cast<uint32_t>(ParseInt(m_Fields[1]));
    if (version) *version = m_Version;
    return true;
}

// Reports success even at the end of the text and counts no error, so a loop that skips values
// must test IsEnd itself.
bool GxContentTextRecordReader::SkipValue() {
    if (NextLine() == VALTYPE_GxBinary && m_Fields.size() >= 3) {
        uint32_t lines = BlobLineCount(ParseField<uint32_t>(m_Fields[2]));
        // The IsEnd test bounds the loop by the real text, so a damaged size of billions does not
        // keep it running after the last line.
        for (uint32_t i = 0; i < lines && !IsEnd(); ++i) GxSkipLineA(m_ReadPos, m_End, m_Lines);
    }
    return true;
}

// ---------------------------------------------------------------- values

template <typename T>
bool GxContentTextRecordReader::ReadScalar(uint8_t tag, const char* key, T* value) {
    // Three fields are the tag, the key and the value. On failure the caller's variable keeps its
    // old content.
    if (!TakeValueLine(tag, key, 3)) return false;
    *value = ParseField<T>(m_Fields[2]);
    return true;
}

// Reads a compound value as consecutive 32-bit words, one field each after the tag and key: a
// GxRect needs 4 words and so 6 fields. All fields are known to exist before the first word is
// stored, so a failed read leaves the target untouched.
bool GxContentTextRecordReader::ReadWords(uint8_t tag, const char* key, void* words) {
    uint32_t count = WordCount(tag);
    if (!TakeValueLine(tag, key, 2 + count)) return false;
    auto* out = static_cast<uint8_t*>(words);
    for (uint32_t i = 0; i < count; ++i) {
        const std::string& field = m_Fields[2 + i];
        uint32_t bits = WordsAreIntegers(tag)
                            ? static_cast<uint32_t>(ParseInt(field))
                            : std::bit_cast<uint32_t>(static_cast<float>(ParseFloat(field)));
        // Copies the raw bits to byte offset 4 * i, which relies on the target struct starting
        // with its words in the order of the fields and without gaps.
        std::memcpy(out + 4 * i, &bits, 4);
    }
    return true;
}

bool TextReader::ReadBit32(const char* k, GxBit32* v) {
    return ReadScalar(VALTYPE_GxBit32, k, v);
}
bool TextReader::ReadPoint4(const char* k, GxPoint4* v) {
    return ReadWords(VALTYPE_GxPoint4, k, v);
}
bool TextReader::ReadPoint3(const char* k, GxPoint3* v) {
    return ReadWords(VALTYPE_GxPoint3, k, v);
}
bool TextReader::ReadPoint2(const char* k, GxPoint2* v) {
    return ReadWords(VALTYPE_GxPoint2, k, v);
}
bool TextReader::ReadFRect(const char* k, GxFRect* v) {
    return ReadWords(VALTYPE_GxFRect, k, v);
}
bool TextReader::ReadRect(const char* k, GxRect* v) {
    return ReadWords(VALTYPE_GxRect, k, v);
}
bool TextReader::ReadMatrix(const char* k, GxMatrix* v) {
    return ReadWords(VALTYPE_GxMatrix, k, v);
}
bool TextReader::ReadFColor(const char* k, GxFColor* v) {
    return ReadWords(VALTYPE_GxFColor, k, v);
}
bool TextReader::ReadQuat(const char* k, GxQuat* v) {
    return ReadWords(VALTYPE_GxQuat, k, v);
}
bool TextReader::ReadVector4(const char* k, GxVector4* v) {
    return ReadWords(VALTYPE_GxVector4, k, v);
}
bool TextReader::ReadVector2(const char* k, GxVector2* v) {
    return ReadWords(VALTYPE_GxVector2, k, v);
}
bool TextReader::ReadBool(const char* k, bool* v) {
    return ReadScalar(VALTYPE_GxBool, k, v);
}
bool TextReader::ReadF64(const char* k, GxF64* v) {
    return ReadScalar(VALTYPE_GxF64, k, v);
}
bool TextReader::ReadF32(const char* k, GxF32* v) {
    return ReadScalar(VALTYPE_GxF32, k, v);
}
bool TextReader::ReadU64(const char* k, GxU64* v) {
    return ReadScalar(VALTYPE_GxU64, k, v);
}
bool TextReader::ReadS64(const char* k, GxS64* v) {
    return ReadScalar(VALTYPE_GxS64, k, v);
}
bool TextReader::ReadU32(const char* k, GxU32* v) {
    return ReadScalar(VALTYPE_GxU32, k, v);
}
bool TextReader::ReadS32(const char* k, GxS32* v) {
    return ReadScalar(VALTYPE_GxS32, k, v);
}
bool TextReader::ReadU16(const char* k, GxU16* v) {
    return ReadScalar(VALTYPE_GxU16, k, v);
}
bool TextReader::ReadS16(const char* k, GxS16* v) {
    return ReadScalar(VALTYPE_GxS16, k, v);
}
bool TextReader::ReadU8(const char* k, GxU8* v) {
    return ReadScalar(VALTYPE_GxU8, k, v);
}
bool TextReader::ReadS8(const char* k, GxS8* v) {
    return ReadScalar(VALTYPE_GxS8, k, v);
}

bool TextReader::ReadVector3(const char* k, GxVector3* v) {
    if (!ReadWords(VALTYPE_GxVector3, k, v)) return false;
    // The line holds only x, y and z, and ReadWords writes no more than those; without this, w
    // would keep what the caller had in it.
    v->w = 0.0f;
    return true;
}

// Makes the checks of TakeValueLine in the same order but accepts either string tag, and hands the
// tag back so that the caller can pick the decoding.
bool GxContentTextRecordReader::TakeStringLine(const char* key, uint32_t* tag) {
    *tag = NextLine();
    if (*tag != VALTYPE_GxStringSJIS && *tag != VALTYPE_GxStringUTF8) {
        CountError("%s/ValueType Isn't VALTYPE_GxStringSJIS or VALTYPE_GxStringUTF8 Line=%d\n", m_ClassName,
                   m_Lines);
        return false;
    }
    if (!KeyMatches(key)) {
        CountError("%s/ValueName does not match Line=%d\n", m_ClassName, m_Lines);
        return false;
    }
    // The fields are tag, key, length and quoted text. The length is not used when reading; the
    // text ends at its closing quote. Tabs inside a string are written as escapes, so they do not
    // split the last field.
    if (m_Fields.size() < 4) {
        CountError("%s/ValueType Isn't VALTYPE_GxStringSJIS or VALTYPE_GxStringUTF8 Line=%d\n", m_ClassName,
                   m_Lines);
        return false;
    }
    return true;
}

std::string GxContentTextRecordReader::GetStringA(const char* key) {
    uint32_t tag = 0;
    if (!TakeStringLine(key, &tag)) return {};
    // The text is brought into the code page while still quoted and escaped; quotes and escapes
    // are resolved last. An empty result can mean a stored empty string or a failed read, and only
    // the error count tells them apart.
    std::string quoted = tag == VALTYPE_GxStringUTF8 ? GxWideToAnsi(GxUtf8ToWide(m_Fields[3])) : m_Fields[3];
    const char* pos = quoted.data();
    int32_t lines = 0;
    return GxReadQuotedTokenA(pos, pos + quoted.size(), lines);
}

GxWString GxContentTextRecordReader::GetString(const char* key) {
    uint32_t tag = 0;
    if (!TakeStringLine(key, &tag)) return {};
    // Widening comes before the escapes are resolved, so a double-byte character whose second byte
    // equals a backslash is already a single unit and is not mistaken for the start of an escape.
    GxWString quoted = tag == VALTYPE_GxStringUTF8 ? GxUtf8ToWide(m_Fields[3]) : GxAnsiToWide(m_Fields[3]);
    const GxWChar* pos = quoted.data();
    int32_t lines = 0;
    return GxReadContentToken(pos, pos + quoted.size(), lines);
}

bool GxContentTextRecordReader::ReadBinary(const char* key, GxBinBuffer& buffer) {
    if (!TakeValueLine(VALTYPE_GxBinary, key, 3)) return false;
    uint32_t size = ParseField<uint32_t>(m_Fields[2]);
    // Every byte needs two digits of what is left: a larger count is damage, and
    // must not make us allocate it.
    if (size > static_cast<size_t>(m_End - m_ReadPos) / 2) {
        CountTypeError(VALTYPE_GxBinary);
        return false;
    }
    uint8_t* data = buffer.Allocate(size);
    // The last line may be partial: for 70 bytes there are three lines, and the third starts at
    // byte 64 and fills 6. A size of 0 consumes no data line at all.
    for (uint32_t line = 0, lines = BlobLineCount(size); line < lines; ++line) {
        std::string digits = GxReadLineA(m_ReadPos, m_End, m_Lines);
        uint32_t first = line * kBlobBytesPerLine;
        for (uint32_t j = 0; j < kBlobBytesPerLine && first + j < size && 2 * j + 1 < digits.size(); ++j) {
            int high = HexDigit(digits[2 * j]);
            int low = HexDigit(digits[2 * j + 1]);
            if (high < 0 || low < 0) break;  // the rest of the line stays zero
            data[first + j] = static_cast<uint8_t>(high << 4 | low);
        }
    }
    return true;
}

bool GxContentTextRecordReader::ListBegin(const char* key, uint32_t* count) {
    // The count is the fourth field, after the type name, so the split must keep an empty type
    // name as a field. Neither the type name nor the brace that follows the count is checked.
    if (!TakeValueLine(VALTYPE_ListBegin, key, 4)) return false;
    *count = ParseField<uint32_t>(m_Fields[3]);
    return true;
}

bool TextReader::TreeBegin(const char* key) {
    // Two fields suffice, tag and key; the type name on the line is not compared.
    return TakeValueLine(VALTYPE_TreeBegin, key, 2);
}

// The closing brackets and the stratum opening carry no key: no field is checked.
bool GxContentTextRecordReader::ListEnd() {
    return TakeValueLine(VALTYPE_ListEnd, "", 0);
}
bool GxContentTextRecordReader::TreeEnd() {
    return TakeValueLine(VALTYPE_TreeEnd, "", 0);
}
bool GxContentTextRecordReader::TreeStratumBegin() {
    return TakeValueLine(VALTYPE_TreeStratumBegin, "", 0);
}
bool GxContentTextRecordReader::TreeStratumEnd() {
    return TakeValueLine(VALTYPE_TreeStratumEnd, "", 0);
}

// ---------------------------------------------------------------- sources

GxContentTextReader::GxContentTextReader(const GxBinBuffer& buffer, bool reportErrors)
    : GxContentTextRecordReader(reportErrors, "GxContentTextReader") {
    SetRange(buffer.GetData(), buffer.GetSize());
}

GxContentStringReader::GxContentStringReader(const std::string& source, bool reportErrors)
    : GxContentTextRecordReader(reportErrors, "GxContentStringReader") {
    SetSource(source);
}

// Pointer and size are taken once. If the string is changed afterwards, this must be called again
// before the next read, since its storage may have moved.
void GxContentStringReader::SetSource(const std::string& source) {
    SetRange(source.data(), source.size());
}
