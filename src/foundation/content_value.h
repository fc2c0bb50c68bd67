// The value model of the typed content stream shared by every form:
//   GxS8 ... GxBit32        - the scalar value types the stream carries
//   VALTYPE_GxS8 ...        - the value tags (one byte in the binary forms, two hex
//                             digits in the text forms); their numbers are in files
//   GxContentValueTypeName  - the tag's constant name, as the readers' messages say it
#pragma once

#include <cstddef>
#include <cstdint>

using GxS8 = int8_t;
using GxU8 = uint8_t;
using GxS16 = int16_t;
using GxU16 = uint16_t;
using GxS32 = int32_t;
using GxU32 = uint32_t;
using GxS64 = int64_t;
using GxU64 = uint64_t;
using GxF32 = float;
using GxF64 = double;
using GxBool = bool;
using GxBit32 = uint32_t;

enum GxContentValueType : uint8_t {
    VALTYPE_GxS8 = 1,
    VALTYPE_GxU8 = 2,
    VALTYPE_GxS16 = 3,
    VALTYPE_GxU16 = 4,
    VALTYPE_GxS32 = 5,
    VALTYPE_GxU32 = 6,
    VALTYPE_GxS64 = 7,
    VALTYPE_GxU64 = 8,
    VALTYPE_GxF32 = 9,
    VALTYPE_GxF64 = 10,
    VALTYPE_GxBool = 11,
    VALTYPE_GxVector2 = 12,
    VALTYPE_GxVector3 = 13,
    VALTYPE_GxVector4 = 14,
    VALTYPE_GxQuat = 15,
    VALTYPE_GxFColor = 16,
    VALTYPE_GxMatrix = 17,
    VALTYPE_GxRect = 18,
    VALTYPE_GxFRect = 19,
    VALTYPE_GxBit32 = 21,
    VALTYPE_GxStringSJIS = 24,
    VALTYPE_GxStringUTF8 = 26,
    VALTYPE_GxBinary = 27,
    VALTYPE_ListBegin = 32,
    VALTYPE_ListEnd = 33,
    VALTYPE_TreeBegin = 34,
    VALTYPE_TreeEnd = 35,
    VALTYPE_TreeStratumBegin = 36,
    VALTYPE_TreeStratumEnd = 37,
    VALTYPE_GxPoint2 = 50,
    VALTYPE_GxPoint3 = 51,
    VALTYPE_GxPoint4 = 52,
};

// What the binary readers' PeekType gives at the end of the data.
constexpr int32_t kGxContentEndTag = 255;

// Longest header magic the writers accept.
constexpr size_t kGxContentMagicLimit = 15;

// "VALTYPE_GxS8" and so on; "" for a number that is not a tag.
const char* GxContentValueTypeName(uint32_t tag);
