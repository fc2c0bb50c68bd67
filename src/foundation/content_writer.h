// GxContentWriterBase: the writing side of the typed content stream. A record
// writes its members in a fixed order under their member names (`m_Pos`); the
// same write function serves every form (binary, compressed, in-memory, text).
//
//   writer.WriteHeader("BGD", 100);
//   writer.WriteS32("m_Alpha", alpha);
//   writer.ListBegin("m_List", "", count);
//   for (...) { writer.ListItemBegin(); ...; writer.ListItemEnd(); }
//   writer.ListEnd();
//
// Every write returns whether the form wrote it. Keys are 8-bit text without tab,
// line feed or NUL; only the text forms store them.
//
// Saving a file: open a GxSysWriteFile on the path, build the form's writer on it,
// write, delete the writer (the compressed writer compresses and writes at that
// point), then Commit the file only when every write succeeded and the writer
// counted no error. Until the commit the old file stays as it was.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/content_value.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxContentWriterBase {
public:
    GxContentWriterBase() = default;
    virtual ~GxContentWriterBase() = default;
    GxContentWriterBase(const GxContentWriterBase&) = delete;
    GxContentWriterBase& operator=(const GxContentWriterBase&) = delete;

    // The version given to WriteHeader; 0 before it.
    virtual uint32_t GetVersion() const { return m_Version; }
    virtual bool Flush() = 0;
    // False, writing nothing, for a name longer than 15 characters.
    virtual bool WriteHeader(const char* name, uint32_t version) = 0;

    virtual bool WriteBit32(const char* key, const GxBit32& value) = 0;
    virtual bool WritePoint4(const char* key, const GxPoint4& value) = 0;
    virtual bool WritePoint3(const char* key, const GxPoint3& value) = 0;
    virtual bool WritePoint2(const char* key, const GxPoint2& value) = 0;
    virtual bool WriteFRect(const char* key, const GxFRect& value) = 0;
    virtual bool WriteRect(const char* key, const GxRect& value) = 0;
    virtual bool WriteMatrix(const char* key, const GxMatrix& value) = 0;
    virtual bool WriteFColor(const char* key, const GxFColor& value) = 0;
    virtual bool WriteQuat(const char* key, const GxQuat& value) = 0;
    virtual bool WriteVector4(const char* key, const GxVector4& value) = 0;
    // Carries x, y and z; w is not stored.
    virtual bool WriteVector3(const char* key, const GxVector3& value) = 0;
    virtual bool WriteVector2(const char* key, const GxVector2& value) = 0;
    virtual bool WriteBool(const char* key, bool value) = 0;
    virtual bool WriteF64(const char* key, GxF64 value) = 0;
    virtual bool WriteF32(const char* key, GxF32 value) = 0;
    virtual bool WriteU64(const char* key, GxU64 value) = 0;
    virtual bool WriteS64(const char* key, GxS64 value) = 0;
    virtual bool WriteU32(const char* key, GxU32 value) = 0;
    virtual bool WriteS32(const char* key, GxS32 value) = 0;
    virtual bool WriteU16(const char* key, GxU16 value) = 0;
    virtual bool WriteS16(const char* key, GxS16 value) = 0;
    virtual bool WriteU8(const char* key, GxU8 value) = 0;
    virtual bool WriteS8(const char* key, GxS8 value) = 0;

    // The string objects are written up to their first NUL, like the C strings.
    virtual bool WriteString(const char* key, const GxWString& value);
    virtual bool WriteStringA(const char* key, const std::string& value);
    virtual bool WriteString(const char* key, const GxWChar* value) = 0;
    // `value` is text in the ANSI code page (932).
    virtual bool WriteStringA(const char* key, const char* value) = 0;
    virtual bool WriteBinary(const char* key, const void* data, uint32_t size) = 0;

    // `typeName` is stored by the text forms only; readers ignore it.
    virtual bool ListBegin(const char* key, const char* typeName, uint32_t count) = 0;
    virtual bool ListEnd() = 0;
    // Hooks around each list element; no form writes anything for them.
    virtual bool ListItemBegin() { return true; }
    virtual bool ListItemEnd() { return true; }
    virtual bool TreeBegin(const char* key, const char* typeName) = 0;
    virtual bool TreeEnd() = 0;
    virtual bool TreeStratumBegin() = 0;
    virtual bool TreeStratumEnd() = 0;

    // Failures the writer counted; only the compressed writer counts any.
    virtual int32_t GetErrorCount() const { return 0; }

protected:
    uint32_t m_Version = 0;
};
