// The text forms of the typed content stream, one tab-separated line per value:
//   GxContentTextRecordWriter - the line format both text writers share
//   GxContentTextWriter       - writes UTF-8 strings (tag 26) to a file
//   GxContentStringWriter     - appends to an 8-bit string, strings in code page
//                               932 (tag 24)
//   GxContentTextRecordReader - the line reader both text readers share
//   GxContentTextReader       - reads a loaded GxBinBuffer
//   GxContentStringReader     - reads an 8-bit string
//
// The first line is "name<TAB>version"; every other line is the tag as two hex
// digits, the key, then the value fields. The text forms store keys and check
// them when reading. Numbers are written and parsed in the "C" notation whatever
// locale the process runs in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bin_buffer.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "platform/sys/write_file.h"

class GxContentTextRecordWriter : public GxContentWriterBase {
public:
    using GxContentWriterBase::WriteString;
    using GxContentWriterBase::WriteStringA;

    bool WriteHeader(const char* name, uint32_t version) override;
    bool WriteBit32(const char* key, const GxBit32& value) override;
    bool WritePoint4(const char* key, const GxPoint4& value) override;
    bool WritePoint3(const char* key, const GxPoint3& value) override;
    bool WritePoint2(const char* key, const GxPoint2& value) override;
    bool WriteFRect(const char* key, const GxFRect& value) override;
    bool WriteRect(const char* key, const GxRect& value) override;
    bool WriteMatrix(const char* key, const GxMatrix& value) override;
    bool WriteFColor(const char* key, const GxFColor& value) override;
    bool WriteQuat(const char* key, const GxQuat& value) override;
    bool WriteVector4(const char* key, const GxVector4& value) override;
    bool WriteVector3(const char* key, const GxVector3& value) override;
    bool WriteVector2(const char* key, const GxVector2& value) override;
    bool WriteBool(const char* key, bool value) override;
    bool WriteF64(const char* key, GxF64 value) override;
    bool WriteF32(const char* key, GxF32 value) override;
    bool WriteU64(const char* key, GxU64 value) override;
    bool WriteS64(const char* key, GxS64 value) override;
    bool WriteU32(const char* key, GxU32 value) override;
    bool WriteS32(const char* key, GxS32 value) override;
    bool WriteU16(const char* key, GxU16 value) override;
    bool WriteS16(const char* key, GxS16 value) override;
    bool WriteU8(const char* key, GxU8 value) override;
    bool WriteS8(const char* key, GxS8 value) override;
    bool WriteBinary(const char* key, const void* data, uint32_t size) override;
    bool ListBegin(const char* key, const char* typeName, uint32_t count) override;
    bool ListEnd() override;
    bool TreeBegin(const char* key, const char* typeName) override;
    bool TreeEnd() override;
    bool TreeStratumBegin() override;
    bool TreeStratumEnd() override;

protected:
    explicit GxContentTextRecordWriter(const char* className) : m_ClassName(className) {}
    // Where the text goes; false when it could not be written.
    virtual bool PutText(std::string_view text) = 0;
    // The line of a string value whose text is already escaped and encoded.
    bool PutStringLine(uint8_t tag, const char* key, const std::string& escaped);

private:
    void BeginLine(uint8_t tag, const char* key);
    template <typename T>
    bool PutScalar(uint8_t tag, const char* key, T value);
    bool PutWords(uint8_t tag, const char* key, const void* words);
    bool PutBracket(uint8_t tag);

    const char* m_ClassName;
    std::string m_Line;  // reused so that a value costs no allocation
};

class GxContentTextWriter : public GxContentTextRecordWriter {
public:
    using GxContentWriterBase::WriteString;
    using GxContentWriterBase::WriteStringA;

    explicit GxContentTextWriter(GxSysWriteFile* file)
        : GxContentTextRecordWriter("GxContentTextWriter"), m_File(file) {}
    void SetTarget(GxSysWriteFile* file) { m_File = file; }
    bool Flush() override;
    // Tag 26, UTF-8; 8-bit input is taken as code page 932.
    bool WriteString(const char* key, const GxWChar* value) override;
    bool WriteStringA(const char* key, const char* value) override;

protected:
    bool PutText(std::string_view text) override;

private:
    GxSysWriteFile* m_File;
};

class GxContentStringWriter : public GxContentTextRecordWriter {
public:
    using GxContentWriterBase::WriteString;
    using GxContentWriterBase::WriteStringA;

    // Appends to the caller's string.
    explicit GxContentStringWriter(std::string* target)
        : GxContentTextRecordWriter("GxContentStringWriter"), m_Target(target) {}
    void SetTarget(std::string* target) { m_Target = target; }
    bool Flush() override { return true; }
    // Tag 24, code page 932.
    bool WriteString(const char* key, const GxWChar* value) override;
    bool WriteStringA(const char* key, const char* value) override;

protected:
    bool PutText(std::string_view text) override;

private:
    std::string* m_Target;
};

class GxContentTextRecordReader : public GxContentReaderBase {
public:
    using GxContentReaderBase::ReadString;
    using GxContentReaderBase::ReadStringA;

    void SetRange(const void* data, size_t size) override;
    // Looks at the next line without moving the position or the line counter.
    int32_t PeekType() override;
    bool ReadHeader(const char* name, uint32_t* version) override;
    bool ReadBit32(const char* key, GxBit32* value) override;
    bool ReadPoint4(const char* key, GxPoint4* value) override;
    bool ReadPoint3(const char* key, GxPoint3* value) override;
    bool ReadPoint2(const char* key, GxPoint2* value) override;
    bool ReadFRect(const char* key, GxFRect* value) override;
    bool ReadRect(const char* key, GxRect* value) override;
    bool ReadMatrix(const char* key, GxMatrix* value) override;
    bool ReadFColor(const char* key, GxFColor* value) override;
    bool ReadQuat(const char* key, GxQuat* value) override;
    bool ReadVector4(const char* key, GxVector4* value) override;
    // w is 0 after a read.
    bool ReadVector3(const char* key, GxVector3* value) override;
    bool ReadVector2(const char* key, GxVector2* value) override;
    bool ReadBool(const char* key, bool* value) override;
    bool ReadF64(const char* key, GxF64* value) override;
    bool ReadF32(const char* key, GxF32* value) override;
    bool ReadU64(const char* key, GxU64* value) override;
    bool ReadS64(const char* key, GxS64* value) override;
    bool ReadU32(const char* key, GxU32* value) override;
    bool ReadS32(const char* key, GxS32* value) override;
    bool ReadU16(const char* key, GxU16* value) override;
    bool ReadS16(const char* key, GxS16* value) override;
    bool ReadU8(const char* key, GxU8* value) override;
    bool ReadS8(const char* key, GxS8* value) override;
    std::string GetStringA(const char* key) override;
    GxWString GetString(const char* key) override;
    bool ReadBinary(const char* key, GxBinBuffer& buffer) override;
    bool ListBegin(const char* key, uint32_t* count) override;
    bool ListEnd() override;
    bool TreeBegin(const char* key) override;
    bool TreeEnd() override;
    bool TreeStratumBegin() override;
    bool TreeStratumEnd() override;
    // At or past the end, or at a NUL byte.
    bool IsEnd() override;
    size_t GetRemainingSize() const override {
        return m_ReadPos && m_End > m_ReadPos ? static_cast<size_t>(m_End - m_ReadPos) : 0;
    }
    // Skips one line, and a blob's data lines with it.
    bool SkipValue() override;

protected:
    GxContentTextRecordReader(bool reportErrors, const char* className)
        : GxContentReaderBase(reportErrors), m_ClassName(className) {}

private:
    // Reads the next line into m_Fields; the tag in its first field (0 for none).
    uint32_t NextLine();
    // Reads a value line of `tag` whose key matches and that has `fields` fields
    // (0: a bracket line without key); counts and reports the error otherwise.
    // The line is consumed either way.
    bool TakeValueLine(uint8_t tag, const char* key, size_t fields);
    bool TakeStringLine(const char* key, uint32_t* tag);
    bool KeyMatches(const char* key) const;
    void CountTypeError(uint8_t tag);
    template <typename T>
    bool ReadScalar(uint8_t tag, const char* key, T* value);
    bool ReadWords(uint8_t tag, const char* key, void* words);

    const char* m_ReadPos = nullptr;
    const char* m_End = nullptr;
    int32_t m_Lines = 0;
    const char* m_ClassName;
    std::string m_Line;
    std::vector<std::string> m_Fields;
};

class GxContentTextReader : public GxContentTextRecordReader {
public:
    GxContentTextReader(const GxBinBuffer& buffer, bool reportErrors);
};

class GxContentStringReader : public GxContentTextRecordReader {
public:
    // Reads the caller's string, which must outlive the reader.
    GxContentStringReader(const std::string& source, bool reportErrors);
    GxContentStringReader(std::string&& source, bool reportErrors) = delete;  // would dangle
    // Reads another string from its start; the error and line counts go on.
    void SetSource(const std::string& source);
    void SetSource(std::string&& source) = delete;
};
