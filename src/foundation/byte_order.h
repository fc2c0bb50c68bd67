// Fixed-width integers stored in a given byte order, whatever the machine is:
// every file layout (packs, WAV chunks, the compressed content header, the
// binary content records) reads and writes its numbers through these.
//
//   uint32_t size = GxLoadLE<uint32_t>(header + 4);
//   GxStoreBE<uint16_t>(out, value);
//
// Pointers need no alignment. The string forms serve builders that assemble a
// file in a std::string (test fixtures, writers).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace gx_byte_order {

template <typename U>
constexpr U Swap(U value) {
    static_assert(std::is_unsigned_v<U>);
    if constexpr (sizeof(U) == 1) {
        return value;
    } else if constexpr (sizeof(U) == 2) {
        return static_cast<U>(__builtin_bswap16(value));
    } else if constexpr (sizeof(U) == 4) {
        return static_cast<U>(__builtin_bswap32(value));
    } else {
        static_assert(sizeof(U) == 8);
        return static_cast<U>(__builtin_bswap64(value));
    }
}

// The unsigned type of T's width; signed values travel as their bits.
template <typename T>
using Unsigned = std::make_unsigned_t<T>;

template <typename T, std::endian Order>
inline T Load(const void* in) {
    static_assert(std::is_integral_v<T>);
    Unsigned<T> bits;
    std::memcpy(&bits, in, sizeof bits);
    if constexpr (Order != std::endian::native) bits = Swap(bits);
    return static_cast<T>(bits);
}

template <typename T, std::endian Order>
inline void Store(void* out, T value) {
    static_assert(std::is_integral_v<T>);
    auto bits = static_cast<Unsigned<T>>(value);
    if constexpr (Order != std::endian::native) bits = Swap(bits);
    std::memcpy(out, &bits, sizeof bits);
}

}  // namespace gx_byte_order

template <typename T>
inline T GxLoadLE(const void* in) {
    return gx_byte_order::Load<T, std::endian::little>(in);
}

template <typename T>
inline T GxLoadBE(const void* in) {
    return gx_byte_order::Load<T, std::endian::big>(in);
}

template <typename T>
inline void GxStoreLE(void* out, T value) {
    gx_byte_order::Store<T, std::endian::little>(out, value);
}

template <typename T>
inline void GxStoreBE(void* out, T value) {
    gx_byte_order::Store<T, std::endian::big>(out, value);
}

// Appends `value` to `bytes` little-endian.
template <typename T>
inline void GxAppendLE(std::string& bytes, T value) {
    char raw[sizeof(T)];
    GxStoreLE<T>(raw, value);
    bytes.append(raw, sizeof raw);
}

// Overwrites sizeof(T) bytes at `offset`, which must lie inside `bytes`.
template <typename T>
inline void GxPutLE(std::string& bytes, size_t offset, T value) {
    GxStoreLE<T>(bytes.data() + offset, value);
}

// Reads sizeof(T) bytes at `offset`, which must lie inside `bytes`.
template <typename T>
inline T GxGetLE(const std::string& bytes, size_t offset) {
    return GxLoadLE<T>(bytes.data() + offset);
}
