/*
 * Supplies the parts of the content reader that are the same for every form, built on its virtual
 * Read, Peek and Skip calls. The value-returning getters fill a local with a default, let the
 * matching Read call overwrite it and ignore the result, so a failure shows only in the error
 * count. The skip function at the end walks the tags to leave a tree level early.
 */
#include "foundation/content_reader.h"

#include <cstring>
#include <type_traits>

#include "foundation/content_value.h"

namespace {

// All-zero value of a maths record, whatever its constructors do.
template <typename T>
T Zeroed() {
    // Clearing an object by its bytes is only valid for a trivially copyable type.
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memset(static_cast<void*>(&value), 0, sizeof value);
    return value;
}

}  // namespace

void GxContentReaderBase::ReadString(const char* key, GxWString& value) {
    value = GetString(key);
}

void GxContentReaderBase::ReadStringA(const char* key, std::string& value) {
    value = GetStringA(key);
}

// Each value-returning form reads into a local that holds its default, so a failed
// read (or the unread part of a value cut short) gives the default.

GxMatrix GxContentReaderBase::GetMatrix(const char* key) {
    GxMatrix value;  // identity
    ReadMatrix(key, &value);
    return value;
}

GxFColor GxContentReaderBase::GetFColor(const char* key) {
    GxFColor value = Zeroed<GxFColor>();
    // White is set before the read, so a colour cut short after r and g keeps b and a at 1.
    value.r = value.g = value.b = value.a = 1.0f;
    ReadFColor(key, &value);
    return value;
}

GxQuat GxContentReaderBase::GetQuat(const char* key) {
    GxQuat value = Zeroed<GxQuat>();
    value.w = 1.0f;
    ReadQuat(key, &value);
    return value;
}

GxPoint4 GxContentReaderBase::GetPoint4(const char* key) {
    GxPoint4 value = Zeroed<GxPoint4>();
    ReadPoint4(key, &value);
    return value;
}

GxPoint3 GxContentReaderBase::GetPoint3(const char* key) {
    GxPoint3 value = Zeroed<GxPoint3>();
    ReadPoint3(key, &value);
    return value;
}

GxPoint2 GxContentReaderBase::GetPoint2(const char* key) {
    GxPoint2 value = Zeroed<GxPoint2>();
    ReadPoint2(key, &value);
    return value;
}

GxFRect GxContentReaderBase::GetFRect(const char* key) {
    GxFRect value = Zeroed<GxFRect>();
    ReadFRect(key, &value);
    return value;
}

GxRect GxContentReaderBase::GetRect(const char* key) {
    GxRect value = Zeroed<GxRect>();
    ReadRect(key, &value);
    return value;
}

GxVector4 GxContentReaderBase::GetVector4(const char* key) {
    GxVector4 value = Zeroed<GxVector4>();
    ReadVector4(key, &value);
    return value;
}

GxVector3 GxContentReaderBase::GetVector3(const char* key) {
    // The stream carries three of the four words of this type; zeroing first gives the fourth a
    // fixed value.
    GxVector3 value = Zeroed<GxVector3>();
    ReadVector3(key, &value);
    return value;
}

GxVector2 GxContentReaderBase::GetVector2(const char* key) {
    GxVector2 value = Zeroed<GxVector2>();
    ReadVector2(key, &value);
    return value;
}

// The reader must already be inside the stratum. With a value, a begin, an end and an end still to
// come, `depth` goes 0, 1, 0, and the last end is the one that closes the caller's stratum.
bool GxContentSkipToStratumEnd(GxContentReaderBase& reader) {
    int32_t depth = 0;
    while (!reader.IsEnd()) {
        const int32_t tag = reader.PeekType();
        if (tag == VALTYPE_TreeStratumEnd) {
            // Tested before the decrement, so `depth` never falls below 0.
            if (depth == 0) return reader.TreeStratumEnd();
            --depth;
        } else if (tag == VALTYPE_TreeStratumBegin) {
            ++depth;
        }
        // Peeking consumes nothing, so nested brackets are passed here too. A failed skip ends the
        // walk, as the loop might otherwise meet the same tag again without end.
        if (!reader.SkipValue()) return false;
    }
    // Counts the missing end.
    return reader.TreeStratumEnd();
}
