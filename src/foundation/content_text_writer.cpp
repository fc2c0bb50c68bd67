/*
 * Builds the text form of the content stream one line at a time. After a header of name and
 * version, a value line holds the tag as two hex digits, the key and the value fields, separated
 * by tabs. Each line is composed in the shared m_Line buffer and handed to PutText, which the two
 * classes at the end supply: one for a file, one for a string in memory. Those classes also choose
 * the string encoding, UTF-8 for the file and the ANSI code page for the memory string.
 */
#include <charconv>
#include <cstring>
#include <type_traits>

#include "foundation/content_internal.h"
#include "foundation/content_text.h"
#include "foundation/log.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"

using namespace gx_content;

using TextWriter = GxContentTextRecordWriter;
namespace {

// The escapes of a string value, applied in this order (the backslash first, so
// the backslashes the others add are not doubled).
struct Escape {
    const char* raw;
    const char* escaped;
};
constexpr Escape kEscapes[] = {{"\\", "\\\\"}, {"\n", "\\n"},  {"\r", "\\r"}, {"\f", "\\f"},
                               {"\t", "\\t"},  {"\"", "\\\""}, {"'", "\\'"}};

// Each pair runs over the result of the pairs before it. If the line feed came before the
// backslash, the backslash of its new \n would be doubled in turn.
GxWString EscapeWide(GxWString text) {
    for (const Escape& e : kEscapes) text = GxReplaceAll(text, GxAnsiToWide(e.raw), GxAnsiToWide(e.escaped));
    return text;
}

// Leaves a backslash that is the second byte of a double-byte character alone.
std::string EscapeAnsi(std::string text) {
    // In code page 932 a second byte can be 0x5C, the value of a backslash, as in 0x83 0x5C;
    // doubling it would corrupt the text.
    for (const Escape& e : kEscapes) text = GxReplaceAllA(text, e.raw, e.escaped);
    return text;
}

// A null key or type name becomes an empty field, so the tabs around it stay and later fields keep
// their places.
const char* KeyOf(const char* key) {
    return key ? key : "";
}

// Numbers in the "C" notation: std::to_chars ignores the process locale.
// Floats as "%f" does it: six decimals, a GxF32 widened to double first.
template <typename T>
void AppendNumber(std::string& line, T value) {
    char buffer[400];  // "%f" of the largest double needs 317 characters
    std::to_chars_result r;
    if constexpr (std::is_floating_point_v<T>) {
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                          std::chars_format::fixed, 6);
    } else if constexpr (std::is_same_v<T, bool>) {
        // std::to_chars does not accept a bool, so true is written as 1 and false as 0.
        r = std::to_chars(buffer, buffer + sizeof buffer, value ? 1 : 0);
    } else {
        // 8-bit values come out as numbers too: 200 gives three digits, not one character.
        r = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    line.append(buffer, r.ptr);
}

void AppendHexByte(std::string& line, uint8_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // The high digit comes first and is kept when zero: tag 5 gives 05, tag 26 gives 1a.
    line += kDigits[value >> 4];
    line += kDigits[value & 15];
}

}  // namespace

// ---------------------------------------------------------------- the line format

void GxContentTextRecordWriter::BeginLine(uint8_t tag, const char* key) {
    m_Line.clear();
    AppendHexByte(m_Line, tag);
    m_Line += '\t';
    m_Line += KeyOf(key);
}

bool GxContentTextRecordWriter::WriteHeader(const char* name, uint32_t version) {
    // A name of 15 characters passes; one of 16 is refused before m_Version or the output changes.
    // The name must not be null, since strlen reads it.
    if (std::strlen(name) > kGxContentMagicLimit) {
        GxPrintError(u"%S/Header String Too Long(Limit=%d Chars)\n", m_ClassName,
                     static_cast<int32_t>(kGxContentMagicLimit));
        return false;
    }
    m_Version = version;
    m_Line = name;
    m_Line += '\t';
    AppendNumber(m_Line, version);
    m_Line += '\n';
    return PutText(m_Line);
}

template <typename T>
bool GxContentTextRecordWriter::PutScalar(uint8_t tag, const char* key, T value) {
    BeginLine(tag, key);
    m_Line += '\t';
    AppendNumber(m_Line, value);
    m_Line += '\n';
    return PutText(m_Line);
}

// Writes a value made of 32-bit words as one line, with a tab before each word. The tag alone
// decides how many words are read and whether they print as integers or floats, so it must match
// the type behind the pointer.
bool GxContentTextRecordWriter::PutWords(uint8_t tag, const char* key, const void* words) {
    uint32_t count = WordCount(tag);
    uint32_t bits[kMaxWords];
    // Copying the bytes avoids reading the caller's floats through an integer pointer. The count
    // must not exceed kMaxWords, the size of the array.
    std::memcpy(bits, words, count * 4);
    BeginLine(tag, key);
    for (uint32_t i = 0; i < count; ++i) {
        m_Line += '\t';
        if (WordsAreIntegers(tag)) {
            AppendNumber(m_Line, static_cast<int32_t>(bits[i]));
        } else {
            AppendNumber(m_Line, std::bit_cast<float>(bits[i]));
        }
    }
    m_Line += '\n';
    return PutText(m_Line);
}

bool GxContentTextRecordWriter::PutBracket(uint8_t tag) {
    m_Line.clear();
    AppendHexByte(m_Line, tag);
    // ListEnd and TreeEnd come here too and get the closing brace; ListBegin and TreeBegin have
    // more fields and build their own lines.
    m_Line += tag == VALTYPE_TreeStratumBegin ? "\t{\n" : "\t}\n";
    return PutText(m_Line);
}

// The length counts the bytes after escaping, without the enclosing quotes: a"b has three bytes,
// becomes a\"b and is written with length 4. The text must arrive escaped, or a line feed in it
// would split the line.
bool GxContentTextRecordWriter::PutStringLine(uint8_t tag, const char* key, const std::string& escaped) {
    BeginLine(tag, key);
    m_Line += '\t';
    AppendNumber(m_Line, static_cast<uint32_t>(escaped.size()));
    m_Line += "\t\"";
    m_Line += escaped;
    m_Line += "\"\n";
    return PutText(m_Line);
}

bool TextWriter::WriteBit32(const char* k, const GxBit32& v) {
    return PutScalar(VALTYPE_GxBit32, k, v);
}
bool TextWriter::WritePoint4(const char* k, const GxPoint4& v) {
    return PutWords(VALTYPE_GxPoint4, k, &v);
}
bool TextWriter::WritePoint3(const char* k, const GxPoint3& v) {
    return PutWords(VALTYPE_GxPoint3, k, &v);
}
bool TextWriter::WritePoint2(const char* k, const GxPoint2& v) {
    return PutWords(VALTYPE_GxPoint2, k, &v);
}
bool TextWriter::WriteFRect(const char* k, const GxFRect& v) {
    return PutWords(VALTYPE_GxFRect, k, &v);
}
bool TextWriter::WriteRect(const char* k, const GxRect& v) {
    return PutWords(VALTYPE_GxRect, k, &v);
}
bool TextWriter::WriteMatrix(const char* k, const GxMatrix& v) {
    return PutWords(VALTYPE_GxMatrix, k, &v);
}
bool TextWriter::WriteFColor(const char* k, const GxFColor& v) {
    return PutWords(VALTYPE_GxFColor, k, &v);
}
bool TextWriter::WriteQuat(const char* k, const GxQuat& v) {
    return PutWords(VALTYPE_GxQuat, k, &v);
}
bool TextWriter::WriteVector4(const char* k, const GxVector4& v) {
    return PutWords(VALTYPE_GxVector4, k, &v);
}
bool TextWriter::WriteVector3(const char* k, const GxVector3& v) {
    return PutWords(VALTYPE_GxVector3, k, &v);
}
bool TextWriter::WriteVector2(const char* k, const GxVector2& v) {
    return PutWords(VALTYPE_GxVector2, k, &v);
}
bool TextWriter::WriteBool(const char* k, bool v) {
    return PutScalar(VALTYPE_GxBool, k, v);
}
bool TextWriter::WriteF64(const char* k, GxF64 v) {
    return PutScalar(VALTYPE_GxF64, k, v);
}
bool TextWriter::WriteF32(const char* k, GxF32 v) {
    return PutScalar(VALTYPE_GxF32, k, v);
}
bool TextWriter::WriteU64(const char* k, GxU64 v) {
    return PutScalar(VALTYPE_GxU64, k, v);
}
bool TextWriter::WriteS64(const char* k, GxS64 v) {
    return PutScalar(VALTYPE_GxS64, k, v);
}
bool TextWriter::WriteU32(const char* k, GxU32 v) {
    return PutScalar(VALTYPE_GxU32, k, v);
}
bool TextWriter::WriteS32(const char* k, GxS32 v) {
    return PutScalar(VALTYPE_GxS32, k, v);
}
bool TextWriter::WriteU16(const char* k, GxU16 v) {
    return PutScalar(VALTYPE_GxU16, k, v);
}
bool TextWriter::WriteS16(const char* k, GxS16 v) {
    return PutScalar(VALTYPE_GxS16, k, v);
}
bool TextWriter::WriteU8(const char* k, GxU8 v) {
    return PutScalar(VALTYPE_GxU8, k, v);
}
bool TextWriter::WriteS8(const char* k, GxS8 v) {
    return PutScalar(VALTYPE_GxS8, k, v);
}

// The size goes on a line of its own, followed by bare hex lines without tag or key. 70 bytes give
// lines of 32, 32 and 6 bytes; size 0 gives the size line alone, and data is not read. A failure
// stops the loop with the earlier lines already written.
bool TextWriter::WriteBinary(const char* key, const void* data, uint32_t size) {
    if (!PutScalar(VALTYPE_GxBinary, key, size)) return false;
    // 32 bytes (64 hex digits) per line, the last line holding the rest.
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t start = 0; start < size; start += 32) {
        m_Line.clear();
        for (uint32_t i = start; i < size && i < start + 32; ++i) AppendHexByte(m_Line, bytes[i]);
        m_Line += '\n';
        if (!PutText(m_Line)) return false;
    }
    return true;
}

bool GxContentTextRecordWriter::ListBegin(const char* key, const char* typeName, uint32_t count) {
    BeginLine(VALTYPE_ListBegin, key);
    m_Line += '\t';
    m_Line += KeyOf(typeName);
    m_Line += '\t';
    AppendNumber(m_Line, count);
    m_Line += "\t{\n";
    return PutText(m_Line);
}

bool GxContentTextRecordWriter::TreeBegin(const char* key, const char* typeName) {
    BeginLine(VALTYPE_TreeBegin, key);
    m_Line += '\t';
    m_Line += KeyOf(typeName);
    m_Line += "\t{\n";
    return PutText(m_Line);
}

bool GxContentTextRecordWriter::ListEnd() {
    return PutBracket(VALTYPE_ListEnd);
}
bool GxContentTextRecordWriter::TreeEnd() {
    return PutBracket(VALTYPE_TreeEnd);
}
bool GxContentTextRecordWriter::TreeStratumBegin() {
    return PutBracket(VALTYPE_TreeStratumBegin);
}
bool GxContentTextRecordWriter::TreeStratumEnd() {
    return PutBracket(VALTYPE_TreeStratumEnd);
}

// ---------------------------------------------------------------- the two targets

bool GxContentTextWriter::Flush() {
    return m_File && m_File->Flush();
}

bool GxContentTextWriter::PutText(std::string_view text) {
    return m_File && m_File->Write(text.data(), text.size());
}

bool GxContentTextWriter::WriteString(const char* key, const GxWChar* value) {
    // Escaping comes before the conversion, so the written length counts UTF-8 bytes. A null value
    // is written as an empty string.
    return PutStringLine(VALTYPE_GxStringUTF8, key, GxWideToUtf8(EscapeWide(GxWString(value ? value : u""))));
}

bool GxContentTextWriter::WriteStringA(const char* key, const char* value) {
    // Going through wide text puts these strings under the UTF-8 tag as well.
    return WriteString(key, GxAnsiToWide(value ? value : "").c_str());
}

bool GxContentStringWriter::PutText(std::string_view text) {
    if (!m_Target) return false;
    m_Target->append(text);
    return true;
}

bool GxContentStringWriter::WriteString(const char* key, const GxWChar* value) {
    // The text is converted first and escaped in WriteStringA, so the double-byte rule of
    // EscapeAnsi covers it.
    return WriteStringA(key, GxWideToAnsi(value ? value : u"").c_str());
}

bool GxContentStringWriter::WriteStringA(const char* key, const char* value) {
    return PutStringLine(VALTYPE_GxStringSJIS, key, EscapeAnsi(value ? value : ""));
}
