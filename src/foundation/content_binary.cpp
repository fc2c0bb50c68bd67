/*
 * Writes and reads typed values as a stream of records: a tag byte, then a big-endian payload,
 * with strings and binary data carrying a 32-bit length. The writer methods build records and pass
 * them to PutBytes, which sends them to a file or a growing buffer. The reader walks a memory
 * range from m_ReadPos to m_End, compares tags with the type asked for and reports mismatches and
 * overruns through CountError. Field names are ignored in both directions, so values must be read
 * back in the order they were written.
 */
#include "foundation/content_binary.h"

#include <cstring>
#include <limits>

#include "foundation/content_internal.h"
#include "foundation/content_value_size.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"

using namespace gx_content;

using BinWriter = GxContentBinaryRecordWriter;
using BinReader = GxContentBinaryReader;
// ---------------------------------------------------------------- writing

bool GxContentBinaryRecordWriter::CheckHeaderName(const char* name) const {
    if (std::strlen(name) <= kGxContentMagicLimit) return true;
    GxPrintError(u"%S/Header String Too Long(Limit=%d Chars)\n", m_ClassName,
                 static_cast<int32_t>(kGxContentMagicLimit));
    return false;
}

bool GxContentBinaryRecordWriter::WriteHeader(const char* name, uint32_t version) {
    if (!CheckHeaderName(name)) return false;
    m_Version = version;
    uint8_t header[20] = {};
    // The name sits zero-padded in the first 16 bytes and the version in the last 4.
    // CheckHeaderName must pass first, as a name beyond 16 bytes would run into the version or
    // past the array.
    std::memcpy(header, name, std::strlen(name));
    GxStoreBE(header + 16, version);
    return PutBytes(header, sizeof header);
}

// Builds tag and value in one array so they go out in a single PutBytes. A list count of 3 becomes
// the tag followed by 00 00 00 03.
template <typename T>
bool GxContentBinaryRecordWriter::PutScalar(uint8_t tag, T value) {
    uint8_t record[1 + sizeof(T)];
    record[0] = tag;
    GxStoreBE(record + 1, ScalarBits(value));
    return PutBytes(record, sizeof record);
}

// The word count comes from the tag, so words must point to at least that many 32-bit words. They
// are copied as raw bits, which lets integer and float structs share the path.
bool GxContentBinaryRecordWriter::PutWords(uint8_t tag, const void* words) {
    uint32_t count = WordCount(tag);
    uint32_t host[kMaxWords];
    std::memcpy(host, words, count * 4);
    uint8_t record[1 + kMaxWords * 4];
    record[0] = tag;
    for (uint32_t i = 0; i < count; ++i) GxStoreBE(record + 1 + 4 * i, host[i]);
    return PutBytes(record, 1 + count * 4);
}

bool GxContentBinaryRecordWriter::PutTag(uint8_t tag) {
    return PutBytes(&tag, 1);
}

bool GxContentBinaryRecordWriter::PutText(const std::string& utf8) {
    if (utf8.size() > std::numeric_limits<uint32_t>::max()) return false;
    uint8_t head[5];
    head[0] = VALTYPE_GxStringUTF8;
    // The length leaves out the terminator: "ab" is stored as the tag, 00 00 00 02, a, b and a
    // zero byte, 8 bytes in all.
    GxStoreBE(head + 1, static_cast<uint32_t>(utf8.size()));
    // The terminator goes with the text so that the piece is written whole.
    return PutBytes(head, sizeof head) && PutBytes(utf8.c_str(), utf8.size() + 1);
}

bool BinWriter::WriteBit32(const char*, const GxBit32& v) {
    return PutScalar(VALTYPE_GxBit32, v);
}
bool BinWriter::WritePoint4(const char*, const GxPoint4& v) {
    return PutWords(VALTYPE_GxPoint4, &v);
}
bool BinWriter::WritePoint3(const char*, const GxPoint3& v) {
    return PutWords(VALTYPE_GxPoint3, &v);
}
bool BinWriter::WritePoint2(const char*, const GxPoint2& v) {
    return PutWords(VALTYPE_GxPoint2, &v);
}
bool BinWriter::WriteFRect(const char*, const GxFRect& v) {
    return PutWords(VALTYPE_GxFRect, &v);
}
bool BinWriter::WriteRect(const char*, const GxRect& v) {
    return PutWords(VALTYPE_GxRect, &v);
}
bool BinWriter::WriteMatrix(const char*, const GxMatrix& v) {
    return PutWords(VALTYPE_GxMatrix, &v);
}
bool BinWriter::WriteFColor(const char*, const GxFColor& v) {
    return PutWords(VALTYPE_GxFColor, &v);
}
bool BinWriter::WriteQuat(const char*, const GxQuat& v) {
    return PutWords(VALTYPE_GxQuat, &v);
}
bool BinWriter::WriteVector4(const char*, const GxVector4& v) {
    return PutWords(VALTYPE_GxVector4, &v);
}
bool BinWriter::WriteVector3(const char*, const GxVector3& v) {
    return PutWords(VALTYPE_GxVector3, &v);
}
bool BinWriter::WriteVector2(const char*, const GxVector2& v) {
    return PutWords(VALTYPE_GxVector2, &v);
}
bool BinWriter::WriteBool(const char*, bool v) {
    return PutScalar(VALTYPE_GxBool, v);
}
bool BinWriter::WriteF64(const char*, GxF64 v) {
    return PutScalar(VALTYPE_GxF64, v);
}
bool BinWriter::WriteF32(const char*, GxF32 v) {
    return PutScalar(VALTYPE_GxF32, v);
}
bool BinWriter::WriteU64(const char*, GxU64 v) {
    return PutScalar(VALTYPE_GxU64, v);
}
bool BinWriter::WriteS64(const char*, GxS64 v) {
    return PutScalar(VALTYPE_GxS64, v);
}
bool BinWriter::WriteU32(const char*, GxU32 v) {
    return PutScalar(VALTYPE_GxU32, v);
}
bool BinWriter::WriteS32(const char*, GxS32 v) {
    return PutScalar(VALTYPE_GxS32, v);
}
bool BinWriter::WriteU16(const char*, GxU16 v) {
    return PutScalar(VALTYPE_GxU16, v);
}
bool BinWriter::WriteS16(const char*, GxS16 v) {
    return PutScalar(VALTYPE_GxS16, v);
}
bool BinWriter::WriteU8(const char*, GxU8 v) {
    return PutScalar(VALTYPE_GxU8, v);
}
bool BinWriter::WriteS8(const char*, GxS8 v) {
    return PutScalar(VALTYPE_GxS8, v);
}

bool BinWriter::WriteString(const char*, const GxWChar* value) {
    return PutText(GxWideToUtf8(value ? value : u""));
}

bool BinWriter::WriteStringA(const char*, const char* value) {
    // ANSI text is converted to UTF-8 by way of wide text, so both string writers produce the same
    // tag. Null is stored as an empty string.
    return PutText(GxWideToUtf8(GxAnsiToWide(value ? value : "")));
}

bool BinWriter::WriteBinary(const char*, const void* data, uint32_t size) {
    uint8_t head[5];
    head[0] = VALTYPE_GxBinary;
    GxStoreBE(head + 1, size);
    // Unlike text, no terminator follows. With size 0 the head alone is written and data is not
    // touched, so it may be null.
    return PutBytes(head, sizeof head) && (size == 0 || PutBytes(data, size));
}

bool GxContentBinaryRecordWriter::ListBegin(const char*, const char*, uint32_t count) {
    // Only the count is stored and the names are dropped; nothing here compares it with the items
    // written afterwards.
    return PutScalar(VALTYPE_ListBegin, count);
}
bool GxContentBinaryRecordWriter::ListEnd() {
    return PutTag(VALTYPE_ListEnd);
}
bool GxContentBinaryRecordWriter::TreeBegin(const char*, const char*) {
    // Trees and strata carry no count or length, just paired begin and end tags.
    return PutTag(VALTYPE_TreeBegin);
}
bool GxContentBinaryRecordWriter::TreeEnd() {
    return PutTag(VALTYPE_TreeEnd);
}
bool GxContentBinaryRecordWriter::TreeStratumBegin() {
    return PutTag(VALTYPE_TreeStratumBegin);
}
bool GxContentBinaryRecordWriter::TreeStratumEnd() {
    return PutTag(VALTYPE_TreeStratumEnd);
}

bool GxContentBinaryWriter::Flush() {
    return m_File && m_File->Flush();
}

bool GxContentBinaryWriter::PutBytes(const void* data, size_t size) {
    return m_File && m_File->Write(data, size);
}

bool GxContentAutoExtendBinaryWriter::PutBytes(const void* data, size_t size) {
    // Append takes a 32-bit size, so a larger one is refused instead of being cut by the cast.
    if (!m_Buffer || size > std::numeric_limits<uint32_t>::max()) return false;
    return m_Buffer->Append(data, static_cast<uint32_t>(size));
}

// ---------------------------------------------------------------- reading

GxContentBinaryReader::GxContentBinaryReader(const GxBinBuffer& buffer, bool reportErrors)
    : GxContentBinaryReader(reportErrors, "GxContentBinaryReader") {
    SetRange(buffer.GetData(), buffer.GetSize());
}

void GxContentBinaryReader::SetRange(const void* data, size_t size) {
    // The range is borrowed, not copied: the bytes must stay in place while the reader is used.
    // Null data gives a null end too, so the range is empty whatever size says.
    m_ReadPos = static_cast<const uint8_t*>(data);
    m_End = m_ReadPos ? m_ReadPos + size : nullptr;
}

void GxContentBinaryReader::CountOverrun() {
    CountError("%s/ReadPos Overrun\n", m_ClassName);
}

int32_t GxContentBinaryReader::PeekType() {
    // Looking past the end yields the end tag without counting an error, unlike TakeTag.
    return m_ReadPos < m_End ? *m_ReadPos : kGxContentEndTag;
}

bool GxContentBinaryReader::IsEnd() {
    return m_ReadPos >= m_End;
}

uint32_t GxContentBinaryReader::TakeTag() {
    if (m_ReadPos >= m_End) {
        CountOverrun();
        return kGxContentEndTag;
    }
    return *m_ReadPos++;
}

bool GxContentBinaryReader::TakeExpectedTag(uint8_t tag) {
    // Kept so SkipMismatch can go back to the tag. At the end of the range TakeTag counts an
    // overrun and the mismatch is counted as well.
    const uint8_t* at = m_ReadPos;
    if (TakeTag() == tag) return true;
    CountError("%s/ValueType Isn't %s\n", m_ClassName, GxContentValueTypeName(tag));
    SkipMismatch(at);
    return false;
}

void GxContentBinaryReader::SkipMismatch(const uint8_t* at) {
    // Without m_SkipMismatches the position stays just after the wrong tag. With it, the reader
    // goes back and steps over the whole record, so the next read starts at the following one.
    // When at is the end there was no tag to skip.
    if (!m_SkipMismatches || at >= m_End) return;
    m_ReadPos = at;
    SkipValue();
}

// One number of a payload; a number cut short by the end counts an overrun and
// leaves the destination and the position as they were.
template <typename T>
bool GxContentBinaryReader::ReadNumber(T* value) {
    if (Remaining() < sizeof(T)) {
        CountOverrun();
        return false;
    }
    *value = ScalarFromBits<T>(GxLoadBE<BitsOf<T>>(m_ReadPos));
    m_ReadPos += sizeof(T);
    return true;
}

// Writes to value only when both tag and payload are there. More than sizeof(T) bytes must remain
// because of the tag: a 4-byte number needs 5.
template <typename T>
bool GxContentBinaryReader::ReadScalar(uint8_t tag, T* value) {
    // The common case first: the right tag with its whole payload in range.
    if (Remaining() > sizeof(T) && *m_ReadPos == tag) {
        *value = ScalarFromBits<T>(GxLoadBE<BitsOf<T>>(m_ReadPos + 1));
        m_ReadPos += 1 + sizeof(T);
        return true;
    }
    // Reached for a wrong tag or a short payload. In the second case the tag is consumed and value
    // keeps its old contents.
    return TakeExpectedTag(tag) && ReadNumber(value);
}

// count is the room in words, while the stored tag decides how many are read. Four words on the
// fast path need 17 bytes: the tag and 16 of payload.
bool GxContentBinaryReader::ReadWords(uint8_t tag, void* words, uint32_t count) {
    auto* out = static_cast<uint8_t*>(words);
    if (Remaining() > count * 4 && *m_ReadPos == tag) {
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t word = GxLoadBE<uint32_t>(m_ReadPos + 1 + 4 * i);
            std::memcpy(out + 4 * i, &word, 4);
        }
        m_ReadPos += 1 + count * 4;
        return true;
    }
    const uint8_t* at = m_ReadPos;
    uint32_t found = TakeTag();
    bool accepted = found == tag;
    // A stored GxVector4 also serves GxVector3, GxQuat and GxFColor, and a stored GxVector3 serves
    // GxVector4. In the latter case the fourth destination word is not written and keeps what the
    // caller had.
    if (found == VALTYPE_GxVector4) {
        accepted = accepted || tag == VALTYPE_GxVector3 || tag == VALTYPE_GxQuat || tag == VALTYPE_GxFColor;
    } else if (found == VALTYPE_GxVector3) {
        accepted = accepted || tag == VALTYPE_GxVector4;
    }
    if (!accepted) {
        CountError("%s/ValueType Isn't %s\n", m_ClassName, GxContentValueTypeName(tag));
        SkipMismatch(at);
        return false;
    }
    // Every stored word is attempted, so a value cut short counts one overrun per
    // missing word; words the destination has no room for are read and dropped.
    bool ok = true;
    for (uint32_t i = 0, stored = WordCount(found); i < stored; ++i) {
        uint32_t word = 0;
        if (!ReadNumber(&word)) {
            ok = false;
        } else if (i < count) {
            std::memcpy(out + 4 * i, &word, 4);
        }
    }
    // False can come with part of the destination already filled, as words are stored while they
    // are read.
    return ok;
}

bool BinReader::ReadBit32(const char*, GxBit32* v) {
    return ReadScalar(VALTYPE_GxBit32, v);
}
bool BinReader::ReadPoint4(const char*, GxPoint4* v) {
    return ReadWords(VALTYPE_GxPoint4, v, 4);
}
bool BinReader::ReadPoint3(const char*, GxPoint3* v) {
    return ReadWords(VALTYPE_GxPoint3, v, 3);
}
bool BinReader::ReadPoint2(const char*, GxPoint2* v) {
    return ReadWords(VALTYPE_GxPoint2, v, 2);
}
bool BinReader::ReadFRect(const char*, GxFRect* v) {
    return ReadWords(VALTYPE_GxFRect, v, 4);
}
bool BinReader::ReadRect(const char*, GxRect* v) {
    return ReadWords(VALTYPE_GxRect, v, 4);
}
bool BinReader::ReadMatrix(const char*, GxMatrix* v) {
    return ReadWords(VALTYPE_GxMatrix, v, 16);
}
bool BinReader::ReadFColor(const char*, GxFColor* v) {
    return ReadWords(VALTYPE_GxFColor, v, 4);
}
bool BinReader::ReadQuat(const char*, GxQuat* v) {
    return ReadWords(VALTYPE_GxQuat, v, 4);
}
bool BinReader::ReadVector4(const char*, GxVector4* v) {
    return ReadWords(VALTYPE_GxVector4, v, 4);
}
bool BinReader::ReadVector2(const char*, GxVector2* v) {
    return ReadWords(VALTYPE_GxVector2, v, 2);
}
bool BinReader::ReadBool(const char*, bool* v) {
    return ReadScalar(VALTYPE_GxBool, v);
}
bool BinReader::ReadF64(const char*, GxF64* v) {
    return ReadScalar(VALTYPE_GxF64, v);
}
bool BinReader::ReadF32(const char*, GxF32* v) {
    return ReadScalar(VALTYPE_GxF32, v);
}
bool BinReader::ReadU64(const char*, GxU64* v) {
    return ReadScalar(VALTYPE_GxU64, v);
}
bool BinReader::ReadS64(const char*, GxS64* v) {
    return ReadScalar(VALTYPE_GxS64, v);
}
bool BinReader::ReadU32(const char*, GxU32* v) {
    return ReadScalar(VALTYPE_GxU32, v);
}
bool BinReader::ReadS32(const char*, GxS32* v) {
    return ReadScalar(VALTYPE_GxS32, v);
}
bool BinReader::ReadU16(const char*, GxU16* v) {
    return ReadScalar(VALTYPE_GxU16, v);
}
bool BinReader::ReadS16(const char*, GxS16* v) {
    return ReadScalar(VALTYPE_GxS16, v);
}
bool BinReader::ReadU8(const char*, GxU8* v) {
    return ReadScalar(VALTYPE_GxU8, v);
}
bool BinReader::ReadS8(const char*, GxS8* v) {
    return ReadScalar(VALTYPE_GxS8, v);
}

bool BinReader::ReadVector3(const char*, GxVector3* v) {
    if (!ReadWords(VALTYPE_GxVector3, v, 3)) return false;
    // Three words are asked for above, so w gets a fixed value; on failure it is left alone.
    v->w = 0.0f;
    return true;
}

bool GxContentBinaryReader::SkipBytes(size_t count) {
    if (Remaining() < count) {
        CountOverrun();
        return false;
    }
    m_ReadPos += count;
    return true;
}

// The bytes of a string value, up to its first zero byte. The length is checked
// against what remains before anything is copied.
bool GxContentBinaryReader::ReadText(std::string* text, uint32_t* tag) {
    const uint8_t* at = m_ReadPos;
    *tag = TakeTag();
    if (*tag != VALTYPE_GxStringSJIS && *tag != VALTYPE_GxStringUTF8) {
        CountError("%s/ValueType Isn't VALTYPE_GxStringSJIS or VALTYPE_GxStringUTF8\n", m_ClassName);
        SkipMismatch(at);
        return false;
    }
    uint32_t length = 0;
    if (!ReadNumber(&length)) return false;
    if (Remaining() < length) {
        CountOverrun();
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(m_ReadPos);
    const void* nul = std::memchr(bytes, 0, length);
    text->assign(bytes, nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : length);
    // The full length is passed even when the text stopped earlier: bytes a, b, 0, c, d with
    // length 5 give "ab", yet 5 bytes are consumed.
    m_ReadPos += length;
    // A terminator missing at the very end counts, but the position stays in range.
    SkipBytes(1);
    return true;
}

std::string GxContentBinaryReader::GetStringA(const char*) {
    std::string text;
    uint32_t tag = 0;
    // A failed read returns an empty string, the same as a stored empty one; only the counted
    // error tells them apart.
    if (!ReadText(&text, &tag)) return {};
    // SJIS bytes are returned as stored; UTF-8 is converted to ANSI through wide text.
    return tag == VALTYPE_GxStringUTF8 ? GxWideToAnsi(GxUtf8ToWide(text)) : text;
}

GxWString GxContentBinaryReader::GetString(const char*) {
    std::string text;
    uint32_t tag = 0;
    if (!ReadText(&text, &tag)) return {};
    return tag == VALTYPE_GxStringUTF8 ? GxUtf8ToWide(text) : GxAnsiToWide(text);
}

bool BinReader::ReadBinary(const char*, GxBinBuffer& buffer) {
    uint32_t size = 0;
    if (!TakeExpectedTag(VALTYPE_GxBinary) || !ReadNumber(&size)) return false;
    // Checked before Allocate, so a length larger than the data neither allocates nor discards
    // what buffer held.
    if (Remaining() < size) {
        CountOverrun();
        return false;
    }
    void* data = buffer.Allocate(size);
    if (size > 0) std::memcpy(data, m_ReadPos, size);
    m_ReadPos += size;
    return true;
}

bool GxContentBinaryReader::ListBegin(const char*, uint32_t* count) {
    // count is set only when the tag matches and its four bytes are there.
    return TakeExpectedTag(VALTYPE_ListBegin) && ReadNumber(count);
}
bool GxContentBinaryReader::ListEnd() {
    return TakeExpectedTag(VALTYPE_ListEnd);
}
bool GxContentBinaryReader::TreeBegin(const char*) {
    return TakeExpectedTag(VALTYPE_TreeBegin);
}
bool GxContentBinaryReader::TreeEnd() {
    return TakeExpectedTag(VALTYPE_TreeEnd);
}
bool GxContentBinaryReader::TreeStratumBegin() {
    return TakeExpectedTag(VALTYPE_TreeStratumBegin);
}
bool GxContentBinaryReader::TreeStratumEnd() {
    return TakeExpectedTag(VALTYPE_TreeStratumEnd);
}

bool GxContentBinaryReader::ReadHeader(const char* name, uint32_t* version) {
    if (Remaining() < 16) {
        CountOverrun();
        return false;
    }
    char magic[17] = {};
    std::memcpy(magic, m_ReadPos, 15);  // the sixteenth byte counts as the terminator
    // A mismatch leaves the position where it was, so another name can be tried on the same bytes.
    // Names longer than 15 characters do not match.
    if (std::strcmp(magic, name) != 0) {
        CountError("%s/FileHeader Isn't %s\n", m_ClassName, name);
        return false;
    }
    m_ReadPos += 16;
    if (!ReadNumber(&m_Version)) return false;
    if (version) *version = m_Version;
    return true;
}

// Steps over one record without decoding it; SkipMismatch relies on it to stay on record
// boundaries. If the payload is cut short, the tag and a length already read stay consumed.
bool GxContentBinaryReader::SkipValue() {
    if (m_ReadPos >= m_End) {
        CountOverrun();
        return false;
    }
    uint32_t tag = *m_ReadPos++;
    // GxBit32 gets its 4 bytes here; for the other tags, a size of 0 means the payload, if there
    // is one, is handled by the switch below.
    uint32_t size = tag == VALTYPE_GxBit32 ? 4 : GxContentValueSize(tag);
    if (size > 0) return SkipBytes(size);
    uint32_t length = 0;
    switch (tag) {
        case VALTYPE_GxStringSJIS:
        case VALTYPE_GxStringUTF8:
            if (!ReadNumber(&length) || !SkipBytes(length)) return false;
            return SkipBytes(1);
        case VALTYPE_GxBinary:
            return ReadNumber(&length) && SkipBytes(length);
        case VALTYPE_ListBegin:
            // Only the count is passed; the items and the ListEnd tag remain as records of their
            // own.
            return ReadNumber(&length);
        default:
            return true;  // a bracket, or a tag without a payload we know of
    }
}
