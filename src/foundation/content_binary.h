// The binary form of the typed content stream:
//   GxContentBinaryRecordWriter     - the record encoding the binary writers share
//   GxContentBinaryWriter           - writes to a file
//   GxContentAutoExtendBinaryWriter - writes into a GxAutoExtendBinBuffer in memory
//   GxContentBinaryReader           - reads a loaded GxBinBuffer (or any byte range)
//
// A stream is an optional 20-byte header (16 bytes of magic, zero-padded, and the
// version) and then one record per value: a tag byte and its payload, every number
// big-endian, no keys. The compressed form (content_compressed.h) wraps the same
// records in zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/auto_extend_bin_buffer.h"
#include "foundation/bin_buffer.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "platform/sys/write_file.h"

class GxContentBinaryRecordWriter : public GxContentWriterBase {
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
    // Always tag 26 with UTF-8 text; 8-bit input is taken as code page 932.
    bool WriteString(const char* key, const GxWChar* value) override;
    bool WriteStringA(const char* key, const char* value) override;
    bool WriteBinary(const char* key, const void* data, uint32_t size) override;
    bool ListBegin(const char* key, const char* typeName, uint32_t count) override;
    bool ListEnd() override;
    bool TreeBegin(const char* key, const char* typeName) override;
    bool TreeEnd() override;
    bool TreeStratumBegin() override;
    bool TreeStratumEnd() override;

protected:
    // `className` names the writer in its messages.
    explicit GxContentBinaryRecordWriter(const char* className) : m_ClassName(className) {}
    // Where the bytes go; false when they could not be written.
    virtual bool PutBytes(const void* data, size_t size) = 0;
    // Refuses (with the message) a magic longer than the header can hold.
    bool CheckHeaderName(const char* name) const;

private:
    template <typename T>
    bool PutScalar(uint8_t tag, T value);
    bool PutWords(uint8_t tag, const void* words);
    bool PutTag(uint8_t tag);
    bool PutText(const std::string& utf8);

    const char* m_ClassName;
};

class GxContentBinaryWriter : public GxContentBinaryRecordWriter {
public:
    // The file stays the caller's: it commits or discards it after the writer is gone.
    explicit GxContentBinaryWriter(GxSysWriteFile* file)
        : GxContentBinaryRecordWriter("GxContentBinaryWriter"), m_File(file) {}
    void SetTarget(GxSysWriteFile* file) { m_File = file; }
    // False without a file or when the file has failed.
    bool Flush() override;

protected:
    bool PutBytes(const void* data, size_t size) override;

private:
    GxSysWriteFile* m_File;
};

class GxContentAutoExtendBinaryWriter : public GxContentBinaryRecordWriter {
public:
    // The buffer is the caller's and keeps the bytes after the writer is gone.
    explicit GxContentAutoExtendBinaryWriter(GxAutoExtendBinBuffer* buffer)
        : GxContentBinaryRecordWriter("GxContentAutoExtendBinaryWriter"), m_Buffer(buffer) {}
    void SetTarget(GxAutoExtendBinBuffer* buffer) { m_Buffer = buffer; }
    bool Flush() override { return true; }

protected:
    bool PutBytes(const void* data, size_t size) override;

private:
    GxAutoExtendBinBuffer* m_Buffer;
};

class GxContentBinaryReader : public GxContentReaderBase {
public:
    using GxContentReaderBase::ReadString;
    using GxContentReaderBase::ReadStringA;

    // Reads the buffer's GetSize() bytes; for a GxAutoExtendBinBuffer that is its
    // capacity, so the zero bytes after the used ones read as tag 0.
    GxContentBinaryReader(const GxBinBuffer& buffer, bool reportErrors);

    void SetRange(const void* data, size_t size) override;
    int32_t PeekType() override;
    bool ReadHeader(const char* name, uint32_t* version) override;
    bool ReadBit32(const char* key, GxBit32* value) override;
    bool ReadPoint4(const char* key, GxPoint4* value) override;
    bool ReadPoint3(const char* key, GxPoint3* value) override;
    bool ReadPoint2(const char* key, GxPoint2* value) override;
    bool ReadFRect(const char* key, GxFRect* value) override;
    bool ReadRect(const char* key, GxRect* value) override;
    bool ReadMatrix(const char* key, GxMatrix* value) override;
    // Also accept a GxVector4 (tag 14).
    bool ReadFColor(const char* key, GxFColor* value) override;
    bool ReadQuat(const char* key, GxQuat* value) override;
    // Also accepts a GxVector3 (tag 13), which leaves w as it was.
    bool ReadVector4(const char* key, GxVector4* value) override;
    // Also accepts a GxVector4 (tag 14), dropping its w; w is 0 after a read.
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
    bool IsEnd() override;
    size_t GetRemainingSize() const override { return Remaining(); }
    bool SkipValue() override;

protected:
    GxContentBinaryReader(bool reportErrors, const char* className)
        : GxContentReaderBase(reportErrors), m_ClassName(className) {}

    size_t Remaining() const { return static_cast<size_t>(m_End - m_ReadPos); }
    void CountOverrun();

    const uint8_t* m_ReadPos = nullptr;
    const uint8_t* m_End = nullptr;
    const char* m_ClassName;

private:
    template <typename T>
    bool ReadScalar(uint8_t tag, T* value);
    template <typename T>
    bool ReadNumber(T* value);
    // The tag byte; 255 with an overrun error at the end of the data.
    uint32_t TakeTag();
    // Takes the tag and counts the type error when it is not `tag`.
    bool TakeExpectedTag(uint8_t tag);
    // After a type error at `at`: the whole value skipped when mismatches are skipped.
    void SkipMismatch(const uint8_t* at);
    bool ReadWords(uint8_t tag, void* words, uint32_t count);
    bool ReadText(std::string* text, uint32_t* tag);
    bool SkipBytes(size_t count);
};
