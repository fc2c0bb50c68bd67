#include "foundation/content_reader.h"

#include <cstring>
#include <type_traits>

namespace {

using Reader = GxContentReaderBase;

// All-zero value of a maths record, whatever its constructors do.
template <typename T>
T Zeroed() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memset(static_cast<void*>(&value), 0, sizeof value);
    return value;
}

// Each value-returning form reads into a local that holds its default, so a
// failed read (or the unread part of a cut value) gives the default.
template <typename T>
T ReadOr(Reader* reader, bool (Reader::*read)(const char*, T*), const char* key, T value) {
    (reader->*read)(key, &value);
    return value;
}

}  // namespace

void Reader::ReadString(const char* key, GxWString& value) { value = GetString(key); }
void Reader::ReadStringA(const char* key, std::string& value) { value = GetStringA(key); }

GxMatrix Reader::GetMatrix(const char* key) { return ReadOr(this, &Reader::ReadMatrix, key, GxMatrix()); }

GxFColor Reader::GetFColor(const char* key) {
    GxFColor white = Zeroed<GxFColor>();
    white.r = white.g = white.b = white.a = 1.0f;
    return ReadOr(this, &Reader::ReadFColor, key, white);
}

GxQuat Reader::GetQuat(const char* key) {
    GxQuat identity = Zeroed<GxQuat>();
    identity.w = 1.0f;
    return ReadOr(this, &Reader::ReadQuat, key, identity);
}

GxBit32 Reader::GetBit32(const char* key) { return ReadOr(this, &Reader::ReadBit32, key, GxBit32(0)); }
GxPoint4 Reader::GetPoint4(const char* key) { return ReadOr(this, &Reader::ReadPoint4, key, Zeroed<GxPoint4>()); }
GxPoint3 Reader::GetPoint3(const char* key) { return ReadOr(this, &Reader::ReadPoint3, key, Zeroed<GxPoint3>()); }
GxPoint2 Reader::GetPoint2(const char* key) { return ReadOr(this, &Reader::ReadPoint2, key, Zeroed<GxPoint2>()); }
GxFRect Reader::GetFRect(const char* key) { return ReadOr(this, &Reader::ReadFRect, key, Zeroed<GxFRect>()); }
GxRect Reader::GetRect(const char* key) { return ReadOr(this, &Reader::ReadRect, key, Zeroed<GxRect>()); }
GxVector4 Reader::GetVector4(const char* key) { return ReadOr(this, &Reader::ReadVector4, key, Zeroed<GxVector4>()); }
GxVector3 Reader::GetVector3(const char* key) { return ReadOr(this, &Reader::ReadVector3, key, Zeroed<GxVector3>()); }
GxVector2 Reader::GetVector2(const char* key) { return ReadOr(this, &Reader::ReadVector2, key, Zeroed<GxVector2>()); }
bool Reader::GetBool(const char* key) { return ReadOr(this, &Reader::ReadBool, key, false); }
GxF64 Reader::GetF64(const char* key) { return ReadOr(this, &Reader::ReadF64, key, GxF64(0)); }
GxF32 Reader::GetF32(const char* key) { return ReadOr(this, &Reader::ReadF32, key, GxF32(0)); }
GxU64 Reader::GetU64(const char* key) { return ReadOr(this, &Reader::ReadU64, key, GxU64(0)); }
GxS64 Reader::GetS64(const char* key) { return ReadOr(this, &Reader::ReadS64, key, GxS64(0)); }
GxU32 Reader::GetU32(const char* key) { return ReadOr(this, &Reader::ReadU32, key, GxU32(0)); }
GxS32 Reader::GetS32(const char* key) { return ReadOr(this, &Reader::ReadS32, key, GxS32(0)); }
GxU16 Reader::GetU16(const char* key) { return ReadOr(this, &Reader::ReadU16, key, GxU16(0)); }
GxS16 Reader::GetS16(const char* key) { return ReadOr(this, &Reader::ReadS16, key, GxS16(0)); }
GxU8 Reader::GetU8(const char* key) { return ReadOr(this, &Reader::ReadU8, key, GxU8(0)); }
GxS8 Reader::GetS8(const char* key) { return ReadOr(this, &Reader::ReadS8, key, GxS8(0)); }
