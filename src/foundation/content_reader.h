// GxContentReaderBase: the reading side of the typed content stream. A record's
// read function reads its members in the order they were written, from any form:
//
//   if (!reader.ReadHeader("BGD", &version)) return false;
//   m_Alpha = reader.GetS32("m_Alpha");
//   uint32_t count = 0;
//   reader.ListBegin("m_List", &count);
//   for (uint32_t i = 0; i < count; ++i) { ... }
//   reader.ListEnd();
//   return reader.GetErrorCount() == 0;
//
// Readers count errors and keep going: a read that fails adds 1 to the error
// count, logs one line when the reader reports errors, returns false and leaves
// its destination as it was (a multi-word value may be partly filled). The
// caller checks the count once at the end. A reader reads memory it does not
// own; the caller keeps it alive until the reader is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/bin_buffer.h"
#include "foundation/content_value.h"
#include "foundation/log.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "foundation/text_convert.h"
#include "platform/sys/wide_string.h"

class GxContentReaderBase {
public:
    explicit GxContentReaderBase(bool reportErrors) : m_ReportErrors(reportErrors) {}
    virtual ~GxContentReaderBase() = default;
    GxContentReaderBase(const GxContentReaderBase&) = delete;
    GxContentReaderBase& operator=(const GxContentReaderBase&) = delete;

    // Reads from `data` on (the compressed reader takes it as its compressed
    // source). The error count, version and line counter are kept.
    virtual void SetRange(const void* data, size_t size) = 0;
    // Key checking (text forms only) is on while the value is 1.
    virtual void SetCheckNames(int32_t check) { m_CheckNames = check; }
    virtual uint32_t GetVersion() const { return m_Version; }
    // The next value's tag without consuming it; at the end 255 (binary forms)
    // or 0 (text forms).
    virtual int32_t PeekType() = 0;
    virtual bool ReadHeader(const char* name, uint32_t* version) = 0;

    virtual bool ReadBit32(const char* key, GxBit32* value) = 0;
    virtual bool ReadPoint4(const char* key, GxPoint4* value) = 0;
    virtual bool ReadPoint3(const char* key, GxPoint3* value) = 0;
    virtual bool ReadPoint2(const char* key, GxPoint2* value) = 0;
    virtual bool ReadFRect(const char* key, GxFRect* value) = 0;
    virtual bool ReadRect(const char* key, GxRect* value) = 0;
    virtual bool ReadMatrix(const char* key, GxMatrix* value) = 0;
    virtual bool ReadFColor(const char* key, GxFColor* value) = 0;
    virtual bool ReadQuat(const char* key, GxQuat* value) = 0;
    virtual bool ReadVector4(const char* key, GxVector4* value) = 0;
    virtual bool ReadVector3(const char* key, GxVector3* value) = 0;
    virtual bool ReadVector2(const char* key, GxVector2* value) = 0;
    virtual bool ReadBool(const char* key, bool* value) = 0;
    virtual bool ReadF64(const char* key, GxF64* value) = 0;
    virtual bool ReadF32(const char* key, GxF32* value) = 0;
    virtual bool ReadU64(const char* key, GxU64* value) = 0;
    virtual bool ReadS64(const char* key, GxS64* value) = 0;
    virtual bool ReadU32(const char* key, GxU32* value) = 0;
    virtual bool ReadS32(const char* key, GxS32* value) = 0;
    virtual bool ReadU16(const char* key, GxU16* value) = 0;
    virtual bool ReadS16(const char* key, GxS16* value) = 0;
    virtual bool ReadU8(const char* key, GxU8* value) = 0;
    virtual bool ReadS8(const char* key, GxS8* value) = 0;

    // Assign GetString / GetStringA; a failure assigns "".
    virtual void ReadString(const char* key, GxWString& value);
    virtual void ReadStringA(const char* key, std::string& value);
    // Text in the ANSI code page (932); "" on failure.
    virtual std::string GetStringA(const char* key) = 0;
    virtual GxWString GetString(const char* key) = 0;
    // The bytes go into `buffer` (GxBinBuffer::Allocate).
    virtual bool ReadBinary(const char* key, GxBinBuffer& buffer) = 0;

    // The value-returning forms: the default when the read fails. The scalar ones
    // are inline, for they are the most frequent reads of all.
    GxBit32 GetBit32(const char* key) {
        GxBit32 value = 0;
        ReadBit32(key, &value);
        return value;
    }
    GxPoint4 GetPoint4(const char* key);
    GxPoint3 GetPoint3(const char* key);
    GxPoint2 GetPoint2(const char* key);
    GxFRect GetFRect(const char* key);
    GxRect GetRect(const char* key);
    GxMatrix GetMatrix(const char* key);  // identity
    GxFColor GetFColor(const char* key);  // white (1, 1, 1, 1)
    GxQuat GetQuat(const char* key);      // (0, 0, 0, 1)
    GxVector4 GetVector4(const char* key);
    GxVector3 GetVector3(const char* key);
    GxVector2 GetVector2(const char* key);
    bool GetBool(const char* key) {
        bool value = false;
        ReadBool(key, &value);
        return value;
    }
    GxF64 GetF64(const char* key) {
        GxF64 value = 0;
        ReadF64(key, &value);
        return value;
    }
    GxF32 GetF32(const char* key) {
        GxF32 value = 0;
        ReadF32(key, &value);
        return value;
    }
    GxU64 GetU64(const char* key) {
        GxU64 value = 0;
        ReadU64(key, &value);
        return value;
    }
    GxS64 GetS64(const char* key) {
        GxS64 value = 0;
        ReadS64(key, &value);
        return value;
    }
    GxU32 GetU32(const char* key) {
        GxU32 value = 0;
        ReadU32(key, &value);
        return value;
    }
    GxS32 GetS32(const char* key) {
        GxS32 value = 0;
        ReadS32(key, &value);
        return value;
    }
    GxU16 GetU16(const char* key) {
        GxU16 value = 0;
        ReadU16(key, &value);
        return value;
    }
    GxS16 GetS16(const char* key) {
        GxS16 value = 0;
        ReadS16(key, &value);
        return value;
    }
    GxU8 GetU8(const char* key) {
        GxU8 value = 0;
        ReadU8(key, &value);
        return value;
    }
    GxS8 GetS8(const char* key) {
        GxS8 value = 0;
        ReadS8(key, &value);
        return value;
    }

    // The element count is stored in every form; nothing checks it against the
    // elements that follow.
    virtual bool ListBegin(const char* key, uint32_t* count) = 0;
    virtual bool ListEnd() = 0;
    virtual bool ListItemBegin() { return true; }
    virtual bool ListItemEnd() { return true; }
    virtual bool TreeBegin(const char* key) = 0;
    virtual bool TreeEnd() = 0;
    virtual bool TreeStratumBegin() = 0;
    virtual bool TreeStratumEnd() = 0;

    // Failed reads so far; it never decreases.
    virtual int32_t GetErrorCount() const { return m_ErrorCount; }
    virtual bool IsEnd() = 0;
    // Bytes left to read (for the compressed form, of the inflated records).
    // Every value takes at least one, so a stored count of values above this
    // cannot be genuine and is refused before anything is sized for it.
    virtual size_t GetRemainingSize() const = 0;
    // Skips one value or one bracket (a ListBegin without its elements).
    virtual bool SkipValue() = 0;
    // With this on, a read of the wrong kind (counted and reported as ever)
    // also skips the value it met, so reading goes on in step with the next
    // one: what the save files' readers want. Off, a binary reader takes the
    // payload of the mismatching value for the next tag. The text forms read
    // a line per value and stay in step either way.
    void SetSkipMismatches(bool skip) { m_SkipMismatches = skip; }
    // The file the data came from, named at the end of every error line
    // ("File=..."), so a damaged file among many is found by its log.
    void SetSourceName(GxWStringView name) { m_SourceName = GxWideToAnsi(name); }

protected:
    // Counts one failure and logs the message when this reader reports errors.
    template <typename... A>
    void CountError(std::string_view format, const A&... args) {
        ++m_ErrorCount;
        if (!m_ReportErrors) return;
        if (m_SourceName.empty()) return GxPrintErrorA(format, args...);
        std::string text = GxFormatStringA(format, args...);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        GxLogWriteErrorAnsi(text + " File=" + m_SourceName + "\n");
    }

    uint32_t m_Version = 0;
    bool m_ReportErrors = false;
    int32_t m_ErrorCount = 0;
    int32_t m_CheckNames = 1;
    bool m_SkipMismatches = false;
    std::string m_SourceName;  // in the ANSI code page, as the error lines
};

// Passes over everything up to the end of the stratum the reader is in (nested
// strata and lists included) and reads that end, so the values after it are
// read in step. False, with the error counted, when the data ends first.
bool GxContentSkipToStratumEnd(GxContentReaderBase& reader);
