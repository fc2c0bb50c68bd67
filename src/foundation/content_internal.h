// Helpers shared by the content stream's forms: scalar bits and the word view
// of the maths records. Numbers are stored through foundation/byte_order.h:
// the binary payloads big-endian, the compressed form's own header little-endian.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/byte_order.h"
#include "foundation/content_value.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

namespace gx_content {

// The unsigned integer of the same width, for storing any scalar's bits.
template <typename T>
using BitsOf = std::conditional_t<
    sizeof(T) == 1, uint8_t,
    std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

template <typename T>
inline BitsOf<T> ScalarBits(T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? 1 : 0;
    } else {
        return std::bit_cast<BitsOf<T>>(value);
    }
}

template <typename T>
inline T ScalarFromBits(BitsOf<T> bits) {
    if constexpr (std::is_same_v<T, bool>) {
        return bits != 0;
    } else {
        return std::bit_cast<T>(bits);
    }
}

// The maths records travel as their first N 32-bit words in field order (a
// GxVector3 leaves its fourth word behind). Floats as their bit patterns.
constexpr uint32_t kMaxWords = 16;

inline uint32_t WordCount(uint32_t tag) {
    switch (tag) {
        case VALTYPE_GxVector2:
        case VALTYPE_GxPoint2:
            return 2;
        case VALTYPE_GxVector3:
        case VALTYPE_GxPoint3:
            return 3;
        case VALTYPE_GxVector4:
        case VALTYPE_GxQuat:
        case VALTYPE_GxFColor:
        case VALTYPE_GxRect:
        case VALTYPE_GxFRect:
        case VALTYPE_GxPoint4:
            return 4;
        case VALTYPE_GxMatrix:
            return 16;
        default:
            return 0;
    }
}

// The rectangle and the points hold integers, the other records floats.
inline bool WordsAreIntegers(uint32_t tag) {
    return tag == VALTYPE_GxRect || tag == VALTYPE_GxPoint2 || tag == VALTYPE_GxPoint3 ||
           tag == VALTYPE_GxPoint4;
}

}  // namespace gx_content

// The word view copies the records' bytes, so their layout must be plain words.
static_assert(std::is_trivially_copyable_v<GxVector2> && sizeof(GxVector2) == 8);
static_assert(std::is_trivially_copyable_v<GxVector3> && sizeof(GxVector3) == 16);
static_assert(std::is_trivially_copyable_v<GxVector4> && sizeof(GxVector4) == 16);
static_assert(std::is_trivially_copyable_v<GxQuat> && sizeof(GxQuat) == 16);
static_assert(std::is_trivially_copyable_v<GxFColor> && sizeof(GxFColor) == 16);
static_assert(std::is_trivially_copyable_v<GxMatrix> && sizeof(GxMatrix) == 64);
static_assert(std::is_trivially_copyable_v<GxRect> && sizeof(GxRect) == 16);
static_assert(std::is_trivially_copyable_v<GxFRect> && sizeof(GxFRect) == 16);
static_assert(std::is_trivially_copyable_v<GxPoint2> && sizeof(GxPoint2) == 8);
static_assert(std::is_trivially_copyable_v<GxPoint3> && sizeof(GxPoint3) == 12);
static_assert(std::is_trivially_copyable_v<GxPoint4> && sizeof(GxPoint4) == 16);
