// Helpers shared by the content stream's forms: big-endian numbers and the
// word view of the maths records.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/content_value.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

namespace gx_content {

// The binary payloads are big-endian whatever the machine is.
template <typename U>
inline U ToBigEndian(U value) {
    static_assert(std::is_unsigned_v<U>);
    if constexpr (std::endian::native == std::endian::big || sizeof(U) == 1) {
        return value;
    } else if constexpr (sizeof(U) == 2) {
        return static_cast<U>(__builtin_bswap16(value));
    } else if constexpr (sizeof(U) == 4) {
        return static_cast<U>(__builtin_bswap32(value));
    } else {
        return static_cast<U>(__builtin_bswap64(value));
    }
}

template <typename U>
inline void StoreBE(uint8_t* out, U value) {
    U be = ToBigEndian(value);
    std::memcpy(out, &be, sizeof be);
}

template <typename U>
inline U LoadBE(const uint8_t* in) {
    U be;
    std::memcpy(&be, in, sizeof be);
    return ToBigEndian(be);
}

// The compressed form's own header is little-endian.
inline void StoreLE32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint32_t LoadLE32(const uint8_t* in) {
    return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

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
        case VALTYPE_GxVector2: case VALTYPE_GxPoint2: return 2;
        case VALTYPE_GxVector3: case VALTYPE_GxPoint3: return 3;
        case VALTYPE_GxVector4: case VALTYPE_GxQuat: case VALTYPE_GxFColor:
        case VALTYPE_GxRect: case VALTYPE_GxFRect: case VALTYPE_GxPoint4: return 4;
        case VALTYPE_GxMatrix: return 16;
        default: return 0;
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
